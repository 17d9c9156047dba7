#include "autosend/daterecord.h"

#include "autosend/autosendstatement.h"
#include "platform/clock.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "sms/clsSendObject.h"
#include "sms/sentpackets.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The pages message (laid out in pages) goes as.
int PageCount(const QString& message) {
    clsSendObject item;
    item.SendMessage(message);
    return item.MsgCount();
}

} // namespace

bool AutoSendDetailExists(const QString& userId, const QString& name, const QString& sendDate) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!RunAutoSendStatement(
            q, u"SELECT 1 FROM tblAutoSendDetail WHERE User_ID = ? AND SendName = ? AND SendDate = ?"_s,
            {userId, name, sendDate}, nullptr))
        return false;
    return q.next();
}

bool InsertAutoSendDetail(const QString& sendDate, const QString& requestDate, const QString& name,
                          int quantity, const QString& userId, AutoSendDateStart start, QSqlError* error) {
    return ExecuteAutoSendStatement(
               u"INSERT INTO tblAutoSendDetail (SendDate, RequestDate, SendName, SendQuant, User_ID) "
               "VALUES (?, ?, ?, ?, ?)"_s,
               {sendDate, requestDate, name, quantity, userId}, error) &&
           (start == AutoSendDateStart::Done || SetAutoSendDatePending(userId, name, sendDate, error));
}

AutoSendDateState ReadAutoSendDateState(const QString& userId, const QString& name, const QString& sendDate) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!RunAutoSendStatement(
            q,
            u"SELECT EXISTS (SELECT 1 FROM tblAutoSendPending p WHERE p.User_ID = d.User_ID AND "
            "p.SendName = d.SendName AND p.SendDate = d.SendDate) FROM tblAutoSendDetail d "
            "WHERE d.User_ID = ? AND d.SendName = ? AND d.SendDate = ?"_s,
            {userId, name, sendDate}, nullptr))
        return AutoSendDateState::Unknown;
    if (!q.next()) return AutoSendDateState::Open;
    return q.value(0).toInt() != 0 ? AutoSendDateState::Pending : AutoSendDateState::Done;
}

bool SetAutoSendDateDone(const QString& userId, const QString& name, const QString& sendDate,
                         QSqlError* error) {
    return ExecuteAutoSendStatement(
        u"DELETE FROM tblAutoSendPending WHERE User_ID = ? AND SendName = ? AND SendDate = ?"_s,
        {userId, name, sendDate}, error);
}

bool SetAutoSendDatePending(const QString& userId, const QString& name, const QString& sendDate,
                            QSqlError* error) {
    return ExecuteAutoSendStatement(
        u"INSERT OR IGNORE INTO tblAutoSendPending (User_ID, SendName, SendDate) VALUES (?, ?, ?)"_s,
        {userId, name, sendDate}, error);
}

bool KeepAutoSendDatePending(const QString& userId, const QString& name, const QString& sendDate,
                             AutoSendDateState state, int quantity, QSqlError* error) {
    return RunAutoSendChange(
        [&](QSqlError* failure) {
            return state == AutoSendDateState::Pending
                       ? SetAutoSendQuantity(userId, name, sendDate, quantity, failure)
                       : InsertAutoSendDetail(sendDate, Clock::Today().toString(u"yyyy-MM-dd"_s), name,
                                              quantity, userId, AutoSendDateStart::Pending, failure);
        },
        error);
}

namespace {

// Runs sql once per page with the values taken from it; stops at the first
// failure.
bool EachPage(const QString& sql, const QList<HandedOverPage>& pages,
              const std::function<QVariantList(const HandedOverPage&)>& values, QSqlError* error) {
    QSqlQuery q(gDBCon());
    for (const HandedOverPage& p : pages)
        if (!RunAutoSendStatement(q, sql, values(p), error)) return false;
    return true;
}

} // namespace

bool NotHeld(int untold) {
    return untold == int(PageResult::NotHeldToldNotKnown) || untold == int(PageResult::NotHeldAfterResend);
}

namespace {

// The marks NotHeld names, for a statement's IN list.
QString NotHeldMarks() {
    return u"%1, %2"_s.arg(int(PageResult::NotHeldToldNotKnown)).arg(int(PageResult::NotHeldAfterResend));
}

} // namespace

bool RecordHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error) {
    return EachPage(
        // A page an answer took back after a box had told it not known keeps
        // that the user is to be told it went again; held after all, it
        // stands as before its take-back.
        u"INSERT INTO tblAutoSendTarget (User_ID, SendName, SendDate, ID, Page, SendTime, Layer, "
        "Message, HandPhone, Untold) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (User_ID, SendName, "
        "SendDate, ID, Page) DO UPDATE SET SendTime = excluded.SendTime, Layer = excluded.Layer, Message = "
        "excluded.Message, HandPhone = excluded.HandPhone, Untold = CASE WHEN Untold = %1 AND ? THEN %2 "
        "WHEN Untold IN (%3) THEN %4 ELSE excluded.Untold END"_s.arg(int(PageResult::NotHeldToldNotKnown))
            .arg(int(PageResult::NotKnownTold))
            .arg(NotHeldMarks())
            .arg(int(PageResult::ResentNotKnown)),
        pages,
        [&](const HandedOverPage& p) {
            return QVariantList{userId,
                                name,
                                sendDate,
                                p.contactId,
                                p.page,
                                p.sendTime,
                                p.layer,
                                p.message,
                                p.number,
                                int(p.untold ? PageResult::NotKnownUntold : PageResult::Held),
                                p.step == HandOverStep::HeldAfterAll};
        },
        error);
}

namespace {

// Runs change (a DELETE or UPDATE of tblAutoSendTarget up to its WHERE and
// a first condition followed by AND) on the row of each page; stops at the
// first failure.
bool EachPageRow(const QString& change, const QString& userId, const QString& name, const QString& sendDate,
                 const QList<HandedOverPage>& pages, QSqlError* error) {
    return EachPage(
        change + u" User_ID = ? AND SendName = ? AND SendDate = ? AND ID = ? AND Page = ?"_s, pages,
        [&](const HandedOverPage& p) {
            return QVariantList{userId, name, sendDate, p.contactId, p.page};
        },
        error);
}

} // namespace

bool ForgetHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error) {
    // A page a box told not known stays, marked not held (and whether it
    // had been sent again), so that the start that sends it again tells the
    // user; any other goes.
    return EachPageRow(u"UPDATE tblAutoSendTarget SET Untold = CASE WHEN Untold = %1 THEN %2 ELSE %3 END "
                       "WHERE Untold IN (%1, %4, %5) AND"_s.arg(int(PageResult::NotKnownTold))
                           .arg(int(PageResult::NotHeldToldNotKnown))
                           .arg(int(PageResult::NotHeldAfterResend))
                           .arg(int(PageResult::ResentNotKnown))
                           .arg(int(PageResult::ResentHeld)),
                       userId, name, sendDate, pages, error) &&
           EachPageRow(u"DELETE FROM tblAutoSendTarget WHERE Untold NOT IN (%1) AND"_s.arg(NotHeldMarks()),
                       userId, name, sendDate, pages, error);
}

bool SettleHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error) {
    // A page told not known held back the pages after it, and the user was
    // told they did not go: they may go now, and that is to be told when
    // they do. Pages alike share their message: each is laid out once.
    QHash<QString, int> pageCounts;
    return EachPage(
        u"UPDATE tblAutoSendTarget SET Untold = CASE WHEN Untold = %1 AND ? THEN %2 WHEN Untold IN (%3, "
        "%4) THEN %4 ELSE %5 END WHERE User_ID = ? AND SendName = ? AND SendDate = ? AND ID = ? AND Page = ? "
        "AND Untold NOT IN (%6)"_s.arg(int(PageResult::NotKnownTold))
            .arg(int(PageResult::HeldRestToldNotSent))
            .arg(int(PageResult::ResentNotKnown))
            .arg(int(PageResult::ResentHeld))
            .arg(int(PageResult::Held))
            .arg(NotHeldMarks()),
        pages,
        [&](const HandedOverPage& p) {
            auto count = pageCounts.constFind(p.message);
            if (count == pageCounts.cend()) count = pageCounts.insert(p.message, PageCount(p.message));
            const bool restAfter = !p.message.isEmpty() && p.page < *count;
            return QVariantList{restAfter, userId, name, sendDate, p.contactId, p.page};
        },
        error);
}

namespace {

// The rows of q, run, each a rule's name, a date and a count. Nothing,
// logged (and the database's error in *error), when a step fails.
template <typename Row> std::optional<QList<Row>> DateRows(QSqlQuery& q, QSqlError* error) {
    QList<Row> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    if (q.lastError().isValid()) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        if (error) *error = q.lastError();
        return std::nullopt;
    }
    return rows;
}

// A page of a contact told that the rest of its message did not go, held
// since, with a later page of the message handed over after it (the rest
// went): the condition on the row t.
QString RestWentAfter(const QString& t) {
    return t +
           u".Untold = %1 AND EXISTS (SELECT 1 FROM tblAutoSendTarget l WHERE l.User_ID = "_s.arg(
               int(PageResult::HeldRestToldNotSent)) +
           t + u".User_ID AND l.SendName = "_s + t + u".SendName AND l.SendDate = "_s + t +
           u".SendDate AND l.ID = "_s + t + u".ID AND l.Page > "_s + t + u".Page)"_s;
}

// The marks UntoldDates reads, each bound once by its name.
const QList<QPair<QString, PageResult>> kUntoldMarks = {
    {u"untold"_s, PageResult::NotKnownUntold},
    {u"told"_s, PageResult::NotKnownTold},
    {u"restToldNotSent"_s, PageResult::HeldRestToldNotSent},
    {u"notHeld"_s, PageResult::NotHeldToldNotKnown},
    {u"notHeldAgain"_s, PageResult::NotHeldAfterResend},
    {u"resentNotKnown"_s, PageResult::ResentNotKnown},
    {u"resentHeld"_s, PageResult::ResentHeld}};

// Per contact of userId's dates whose date the condition on t.SendDate,
// bound to :day, selects, with something to tell (an untold page, a page
// sent again after a box told it not known, or a rest sent after a box
// said it had not gone): what it holds, and whether its rule is enabled.
// Pages marked not held are not handed over.
QString UntoldSql(const QString& condition) {
    QStringList marks;
    for (const auto& [name, mark] : kUntoldMarks)
        marks << u":"_s + name + u" AS "_s + name;
    return u"WITH r AS (SELECT "_s + marks.join(u", "_s) +
           u") SELECT t.SendName AS name, t.SendDate AS sendDate, t.ID AS id, "
           "max(CASE WHEN t.Untold NOT IN (r.notHeld, r.notHeldAgain) THEN t.Page END) AS lastPage, "
           "max(t.Message) AS message, max(t.Untold IN (r.untold, r.resentNotKnown)) AS anyUntold, "
           "min(CASE WHEN t.Untold IN (r.untold, r.told, r.resentNotKnown) THEN t.Page END) AS "
           "firstNotKnown, "
           "min(CASE WHEN t.Untold = r.resentHeld THEN t.Page END) AS firstResent, "
           "coalesce((SELECT max(a.UseFlag) <> 0 FROM tblAutoSend a WHERE a.User_ID = t.User_ID AND "
           "a.SendName = t.SendName), 0) AS enabled FROM tblAutoSendTarget t, r WHERE t.User_ID = :user AND "_s +
           condition +
           u" GROUP BY t.SendName, t.SendDate, t.ID HAVING anyUntold = 1 OR firstResent IS NOT NULL OR "
           "max(t.Page) > min(CASE WHEN t.Untold = r.restToldNotSent THEN t.Page END) "
           "ORDER BY (SELECT min(a.rowid) FROM tblAutoSend a WHERE a.User_ID = t.User_ID AND "
           "a.SendName = t.SendName), t.SendName, t.SendDate"_s;
}

// Counts the contact of q's row in d by what it holds. A later page goes
// only once every page before it is known held: a first page not known past
// page 1 has its start held. A record kept without the message counts as
// whole.
void CountContact(const QSqlQuery& q, UntoldDate& d) {
    const QString message = q.value(u"message"_s).toString();
    const bool whole = message.isEmpty() || q.value(u"lastPage"_s).toInt() >= PageCount(message);
    if (q.value(u"anyUntold"_s).toInt() != 0) {
        const bool startHeld = q.value(u"firstNotKnown"_s).toInt() > 1;
        ++(startHeld ? (whole ? d.laterNotKnown : d.laterNotKnownRestBack)
                     : (whole ? d.notKnown : d.startNotKnown));
        return;
    }
    // Nothing of it is not known: what went since a box told it.
    const QVariant firstResent = q.value(u"firstResent"_s);
    if (firstResent.isNull()) {
        ++d.restSent;
    } else if (!whole) {
        d.resentInPart.append(q.value(u"id"_s).toInt());
    } else {
        ++(firstResent.toInt() > 1 ? d.resentRest : d.resentWhole);
    }
}

// userId's dates with contacts to tell (UntoldSql), each counted once.
std::optional<QList<UntoldDate>> UntoldDates(const QString& userId, const QString& condition,
                                             const QString& day) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    bool ok = q.prepare(UntoldSql(condition));
    if (ok) {
        for (const auto& [name, mark] : kUntoldMarks)
            q.bindValue(u":"_s + name, int(mark));
        q.bindValue(u":user"_s, userId);
        q.bindValue(u":day"_s, day);
        ok = q.exec();
    }
    QList<UntoldDate> dates;
    while (ok && q.next()) {
        const QString name = q.value(u"name"_s).toString(), sendDate = q.value(u"sendDate"_s).toString();
        if (dates.isEmpty() || dates.constLast().name != name || dates.constLast().sendDate != sendDate) {
            dates.append(UntoldDate());
            dates.last().name = name;
            dates.last().sendDate = sendDate;
        }
        dates.last().ruleEnabled = q.value(u"enabled"_s).toInt() != 0;
        CountContact(q, dates.last());
    }
    if (!ok || q.lastError().isValid()) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        return std::nullopt;
    }
    return dates;
}

} // namespace

std::optional<QList<UntoldDate>> UntoldDatesBefore(const QString& userId, const QString& day) {
    return UntoldDates(userId, u"t.SendDate < :day"_s, day);
}

std::optional<QList<UntoldDate>> UntoldDatesFrom(const QString& userId, const QString& day) {
    return UntoldDates(userId, u"t.SendDate >= :day"_s, day);
}

bool MarkUnknownTold(const QString& userId, const QString& name, const QString& sendDate,
                     const QList<int>& resentInPart, QSqlError* error) {
    const QString where = u" WHERE User_ID = ? AND SendName = ? AND SendDate = ? AND "_s;
    const QVariantList date{userId, name, sendDate};
    return RunAutoSendChange(
        [&](QSqlError* failure) {
            // A contact told its start went again while its rest did not is
            // told so when the rest goes, as one told the rest did not go.
            QSqlQuery q(gDBCon());
            for (const int id : resentInPart)
                if (!RunAutoSendStatement(q,
                                          u"UPDATE tblAutoSendTarget SET Untold = %1"_s.arg(
                                              int(PageResult::HeldRestToldNotSent)) +
                                              where +
                                              u"ID = ? AND Untold = %1"_s.arg(int(PageResult::ResentHeld)),
                                          date + QVariantList{id}, failure))
                    return false;
            return ExecuteAutoSendStatement(
                       u"UPDATE tblAutoSendTarget SET Untold = %1"_s.arg(int(PageResult::Held)) + where +
                           RestWentAfter(u"tblAutoSendTarget"_s),
                       date, failure) &&
                   ExecuteAutoSendStatement(
                       u"UPDATE tblAutoSendTarget SET Untold = %1"_s.arg(int(PageResult::NotKnownTold)) +
                           where +
                           u"Untold IN (%1, %2)"_s.arg(int(PageResult::NotKnownUntold))
                               .arg(int(PageResult::ResentNotKnown)),
                       date, failure) &&
                   ExecuteAutoSendStatement(
                       u"UPDATE tblAutoSendTarget SET Untold = %1"_s.arg(int(PageResult::Held)) + where +
                           u"Untold = %1"_s.arg(int(PageResult::ResentHeld)),
                       date, failure);
        },
        error);
}

std::optional<QHash<int, HandedOverMessage>> HandedOverMessages(const QString& userId, const QString& name,
                                                                const QString& sendDate, QSqlError* error) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Every page row of a contact carries the same message and number (or
    // none, in a record kept before they were).
    if (!RunAutoSendStatement(
            q,
            u"SELECT ID, Page, Message, HandPhone, Untold FROM tblAutoSendTarget WHERE User_ID = ? AND "
            "SendName = ? AND SendDate = ? ORDER BY ID, Page"_s,
            {userId, name, sendDate}, error))
        return std::nullopt;
    QHash<int, HandedOverMessage> handed;
    while (q.next()) {
        // A page an answer showed not held was not handed over: a contact
        // with no other page holds nothing (lastPage 0).
        HandedOverMessage& h = handed[q.value(0).toInt()];
        // Pages come in order: a page right after the run continues it.
        if (!NotHeld(q.value(4).toInt()) && q.value(1).toInt() == h.lastPage + 1) {
            ++h.lastPage;
            const int result = q.value(4).toInt();
            if (result == int(PageResult::NotKnownUntold) || result == int(PageResult::NotKnownTold) ||
                result == int(PageResult::ResentNotKnown))
                h.notKnown = true;
        }
        if (h.message.isNull()) h.message = q.value(2).toString();
        if (h.number.isNull()) h.number = q.value(3).toString();
    }
    if (q.lastError().isValid()) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        if (error) *error = q.lastError();
        return std::nullopt;
    }
    return handed;
}

bool SetAutoSendQuantity(const QString& userId, const QString& name, const QString& sendDate, int quantity,
                         QSqlError* error) {
    return ExecuteAutoSendStatement(
        u"UPDATE tblAutoSendDetail SET SendQuant = ? WHERE User_ID = ? AND SendName = ? AND SendDate = ?"_s,
        {quantity, userId, name, sendDate}, error);
}

namespace {

// userId's pending dates that the condition on d (its date or its rule's
// name, bound to value) selects, in the order given.
std::optional<QList<PendingAutoSendDate>> PendingDates(const QString& userId, const QString& condition,
                                                       const QString& value, QSqlError* error) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!RunAutoSendStatement(
            q,
            u"SELECT d.SendName, d.SendDate, d.SendQuant FROM tblAutoSendDetail d JOIN tblAutoSendPending p "
            "ON p.User_ID = d.User_ID AND p.SendName = d.SendName AND p.SendDate = d.SendDate "
            "WHERE d.User_ID = ? AND "_s +
                condition,
            {userId, value}, error))
        return std::nullopt;
    return DateRows<PendingAutoSendDate>(q, error);
}

} // namespace

std::optional<QList<PendingAutoSendDate>> PendingDatesBefore(const QString& userId, const QString& before) {
    return PendingDates(userId, u"d.SendDate < ? ORDER BY d.SendName, d.SendDate"_s, before, nullptr);
}

std::optional<QList<PendingAutoSendDate>> PendingDatesOf(const QString& userId, const QString& name,
                                                         QSqlError* error) {
    return PendingDates(userId, u"d.SendName = ? ORDER BY d.SendDate"_s, name, error);
}

bool RenameAutoSendDetails(const QString& userId, const QString& oldName, const QString& newName,
                           QSqlError* error) {
    return ExecuteAutoSendStatement(
               u"UPDATE tblAutoSendDetail SET SendName = ? WHERE User_ID = ? AND SendName = ?"_s,
               {newName, userId, oldName}, error) &&
           ExecuteAutoSendStatement(
               u"UPDATE tblAutoSendPending SET SendName = ? WHERE User_ID = ? AND SendName = ?"_s,
               {newName, userId, oldName}, error) &&
           ExecuteAutoSendStatement(
               u"UPDATE tblAutoSendTarget SET SendName = ? WHERE User_ID = ? AND SendName = ?"_s,
               {newName, userId, oldName}, error);
}

bool DeleteAutoSendDetails(const QString& userId, const QString& name, QSqlError* error) {
    for (const QString& table : {u"tblAutoSendDetail"_s, u"tblAutoSendPending"_s, u"tblAutoSendTarget"_s})
        if (!ExecuteAutoSendStatement(u"DELETE FROM "_s + table + u" WHERE SendName = ? AND User_ID = ?"_s,
                                      {name, userId}, error))
            return false;
    return true;
}

bool PurgeAutoSendDates(const QString& requestedBefore) {
    QSqlError error;
    const bool purged = RunAutoSendChange(
        [&](QSqlError* failure) {
            // A pending date stays until its user has been told of it, and
            // so does a date with results not known, a rest sent after a box
            // said it had not gone, or a message sent again after a box told
            // it not known, that no start has told.
            return ExecuteAutoSendStatement(
                       u"DELETE FROM tblAutoSendDetail WHERE RequestDate < ? AND NOT EXISTS (SELECT 1 FROM "
                       "tblAutoSendPending p WHERE p.User_ID = tblAutoSendDetail.User_ID AND p.SendName = "
                       "tblAutoSendDetail.SendName AND p.SendDate = tblAutoSendDetail.SendDate) AND NOT "
                       "EXISTS (SELECT 1 FROM tblAutoSendTarget t WHERE (t.Untold IN (%1, %2, %3) OR "_s
                               .arg(int(PageResult::NotKnownUntold))
                               .arg(int(PageResult::ResentNotKnown))
                               .arg(int(PageResult::ResentHeld)) +
                           RestWentAfter(u"t"_s) +
                           u") AND t.User_ID = tblAutoSendDetail.User_ID AND t.SendName = "
                           "tblAutoSendDetail.SendName AND t.SendDate = tblAutoSendDetail.SendDate)"_s,
                       {requestedBefore}, failure) &&
                   // What a date handed over goes with its row.
                   ExecuteAutoSendStatement(
                       u"DELETE FROM tblAutoSendPending WHERE NOT EXISTS (SELECT 1 FROM tblAutoSendDetail d "
                       "WHERE d.User_ID = tblAutoSendPending.User_ID AND d.SendName = "
                       "tblAutoSendPending.SendName AND d.SendDate = tblAutoSendPending.SendDate)"_s,
                       {}, failure) &&
                   ExecuteAutoSendStatement(
                       u"DELETE FROM tblAutoSendTarget WHERE NOT EXISTS (SELECT 1 FROM tblAutoSendDetail d "
                       "WHERE d.User_ID = tblAutoSendTarget.User_ID AND d.SendName = "
                       "tblAutoSendTarget.SendName AND d.SendDate = tblAutoSendTarget.SendDate)"_s,
                       {}, failure);
        },
        &error);
    if (!purged) WriteLog(u"[Purge] automatic-sending log : "_s + error.text());
    return purged;
}

QString LogPrefix(const QString& name, const QString& sendDate) {
    return u"[AutoSend] "_s + name + u' ' + sendDate + u": "_s;
}

std::optional<QHash<int, HandedOverMessage>> ReadHandedOver(const QString& userId, AutoSendDateState state,
                                                            const QString& name, const QString& sendDate) {
    if (state != AutoSendDateState::Pending) return QHash<int, HandedOverMessage>();
    return HandedOverMessages(userId, name, sendDate);
}

bool Whole(const HandedOverMessage& h, int presentPages) {
    return h.lastPage >= (h.message.isEmpty() ? presentPages : PageCount(h.message));
}

SendingRecord::SendingRecord(const QString& userId, const QString& name, const QString& sendDate,
                             int quantity, DateRow row, QList<Owed> owed)
    : m_userId(userId), m_name(name), m_sendDate(sendDate), m_quantity(quantity),
      m_rowStands(row == DateRow::Stands), m_owed(std::move(owed)) {}

QSqlError SendingRecord::operator()(const PacketHandOver& packet) {
    switch (packet.step) {
    case HandOverStep::Leaving:
    case HandOverStep::HeldAfterAll:
        return Record(packet);
    case HandOverStep::TakenBack:
        return TakeBack(packet);
    case HandOverStep::Settled:
        return Settle(packet);
    }
    return QSqlError();
}

QList<HandedOverPage> SendingRecord::Pages(const PacketHandOver& packet) const {
    QList<HandedOverPage> pages;
    pages.reserve(packet.recipients.size());
    for (const auto& [position, layer] : packet.recipients) {
        const Owed& o = m_owed.at(position - 1);
        // Until an answer settles it, whether the server holds the page is
        // not known.
        pages.append({o.contactId, o.firstPage + packet.page - 1, packet.sendTime, layer, o.message, o.number,
                      true, packet.step});
    }
    return pages;
}

QSqlError SendingRecord::Record(const PacketHandOver& packet) {
    QSqlError error;
    if (!m_rowStands) {
        if (!InsertAutoSendDetail(m_sendDate, Clock::Today().toString(u"yyyy-MM-dd"_s), m_name, m_quantity,
                                  m_userId, AutoSendDateStart::Pending, &error))
            return error;
        m_rowStands = true;
        m_quantityKept = true;
    } else if (!m_quantityKept) {
        if (!SetAutoSendQuantity(m_userId, m_name, m_sendDate, m_quantity, &error)) return error;
        m_quantityKept = true;
    }
    RecordHandedOver(m_userId, m_name, m_sendDate, Pages(packet), &error);
    return error;
}

QSqlError SendingRecord::TakeBack(const PacketHandOver& packet) {
    const QList<HandedOverPage> pages = Pages(packet);
    QSqlError error;
    // During the sending the date is pending already; after it, a late
    // answer may take back pages of a date closed as done: they are owed.
    if (ForgetHandedOver(m_userId, m_name, m_sendDate, pages, &error))
        SetAutoSendDatePending(m_userId, m_name, m_sendDate, &error);
    return error;
}

QSqlError SendingRecord::Settle(const PacketHandOver& packet) {
    QSqlError error;
    SettleHandedOver(m_userId, m_name, m_sendDate, Pages(packet), &error);
    return error;
}

AutoSendDateState CloseDate(const QString& userId, const QString& name, const QString& sendDate,
                            const SendReport& report, const SendingRecord& record) {
    if (!record.RowStands()) return AutoSendDateState::Open; // nothing recorded: the date is still open
    const int unanswered = report.packetsSent - report.packetsAnswered - report.packetsRefused;
    if (unanswered > 0)
        WriteLog(LogPrefix(name, sendDate) + QString::number(unanswered) + u" of "_s +
                 QString::number(report.packetsBuilt) + u" packets got no answer; the date counts as sent"_s);
    // The dispatch's ledger says which pages the server holds none of.
    const int owedPages = report.ledger ? report.ledger->OwedPages() : 0;
    if (owedPages > 0)
        WriteLog(LogPrefix(name, sendDate) + QString::number(owedPages) +
                 u" pages the server holds none of, or that did not go, are owed again"_s);
    const int neverLeft = report.packetsBuilt - report.packetsSent;
    if (neverLeft > 0)
        WriteLog(LogPrefix(name, sendDate) + QString::number(neverLeft) +
                 u" packets built after a refusal never left; their messages are owed"_s);
    // A message can lack a later page whose earlier one the server was
    // found to hold only after that page had gone without it (a late
    // acceptance): it is owed as well.
    if (!report.Stopped() && owedPages == 0 && neverLeft == 0 && report.recipientsNotWhole == 0 &&
        SetAutoSendDateDone(userId, name, sendDate))
        return AutoSendDateState::Done;
    return AutoSendDateState::Pending;
}
