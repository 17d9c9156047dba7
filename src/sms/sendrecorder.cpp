/*
 * Writes one sending into the local database: a tblSend page row per page, and per recipient a
 * tblSendNo row and usually a tblFailMsg copy, then adds the packet's recipient count to its page
 * row. The constructor prepares the page, count and copy statements on gDBCon(); recipient
 * statements are prepared on first use, and every call only binds values and executes. A packet's
 * calls run in order: BeginPacket, then AddRecipient or AddCopy per recipient, CountPacket, and
 * finally CommitPacket or RollBack. The free functions change many recipients' rows in one
 * statement, passing their Layers as a JSON list.
 */
#include "sms/sendrecorder.h"

#include "server/globals.h"
#include "shell/database.h"
#include "shell/numberlist.h"
#include "shell/writelog.h"
#include "sms/clsSendObject.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

QString AddSeconds(const QString& moment, int seconds) {
    // Only the exact form "yyyy-MM-dd HH:mm:ss" passes: 19 characters with the space at index 10.
    // Adding 1 to a "23:59:59" moment rolls it over to the next day's "00:00:00".
    if (moment.size() != 19 || moment.at(10) != u' ') return QString();
    const QDate date = QDate::fromString(moment.left(10), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(moment.mid(11), u"HH:mm:ss"_s);
    if (!date.isValid() || !time.isValid()) return QString();
    // UTC has no offset changes: the arithmetic is that of the calendar and
    // clock as written, whatever the local zone does that night.
    return QDateTime(date, time, Qt::UTC).addSecs(seconds).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString WithoutDashes(const QString& number) {
    QString digits = number;
    digits.remove(u'-');
    return digits;
}

namespace {

// Runs sql, whose values are the user, SendTime and the layers as one JSON
// list, once for all the layers.
bool RunOverLayers(const QString& sql, const QString& sendTime, const QList<int>& layers, QSqlError* error) {
    // An empty list runs nothing and counts as success, so callers need not check for it.
    if (layers.isEmpty()) return true;
    QSqlQuery query(gDBCon());
    if (!query.prepare(sql)) {
        if (error) *error = query.lastError();
        return false;
    }
    query.bindValue(0, gUserID);
    query.bindValue(1, sendTime);
    // The Layers are bound as one JSON array, which the statement's json_each unpacks. The
    // statement therefore has three placeholders however many Layers there are.
    query.bindValue(2, JsonNumberList(layers));
    if (query.exec()) return true;
    if (error) *error = query.lastError();
    return false;
}

} // namespace

bool DropFailedCopies(const QString& sendTime, const QList<int>& layers, QSqlError* error) {
    return RunOverLayers(u"DELETE FROM tblFailMsg WHERE User_ID = ? AND SendTime = ? "
                         "AND Layer IN (SELECT value FROM json_each(?))"_s,
                         sendTime, layers, error);
}

bool MarkRecipientRows(const QString& sendTime, const QList<int>& layers, RowResult result,
                       QSqlError* error) {
    // The two updates undo each other, and both touch only rows whose "Return" is still '2'.
    // NotSent turns '' into '02', and NotKnown turns '02' back into ''.
    return RunOverLayers(result == RowResult::NotSent
                             ? u"UPDATE tblSendNo SET ReturnCode = '02' WHERE User_ID = ? AND SendTime = ? "
                               "AND Layer IN (SELECT value FROM json_each(?)) AND \"Return\" = '2' "
                               "AND ReturnCode = ''"_s
                             : u"UPDATE tblSendNo SET ReturnCode = '' WHERE User_ID = ? AND SendTime = ? "
                               "AND Layer IN (SELECT value FROM json_each(?)) AND \"Return\" = '2' "
                               "AND ReturnCode = '02'"_s,
                         sendTime, layers, error);
}

SendRecorder::SendRecorder() : m_page(gDBCon()), m_count(gDBCon()), m_copy(gDBCon()) {
    // Every counter starts at zero; CountPacket adds each packet's recipients later. The
    // placeholders follow WritePage's binding order: user, SendTime, message, level, SetTime.
    m_page.prepare(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                   "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                   "VALUES (?, ?, ?, ?, 0, '0', 0, 0, 0, ?, '')"_s);
    m_count.prepare(u"UPDATE tblSend SET TotCount = TotCount + ?, ErrCount = ErrCount + ? "
                    "WHERE User_Id = ? AND SendTime = ?"_s);
    m_copy.prepare(
        u"INSERT INTO tblFailMsg (User_ID, Layer, SendTime, HandPhone, CallBackNo, SetTime, SendMsg) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
}

SendRecorder::~SendRecorder() = default;

bool SendRecorder::WritePage(QString& sendTime, const QString& sendMsg, const QString& level,
                             const QString& setTime) {
    // sendTime is both input and output, so the caller keeps the second that succeeded. If
    // "…10:00:00" is taken, the loop tries "…10:00:01", and so on. It stops on any other error, or
    // when sendTime is not in AddSeconds' form.
    for (;;) {
        m_page.bindValue(0, gUserID);
        m_page.bindValue(1, sendTime);
        m_page.bindValue(2, sendMsg);
        m_page.bindValue(3, level);
        m_page.bindValue(4, setTime);
        if (m_page.exec()) return true;
        m_error = m_page.lastError();
        if (!IsUniqueViolation(m_error)) return false;
        // The user already has a page under this second: take the next one.
        const QString next = AddSeconds(sendTime, 1);
        if (next.isEmpty()) return false;
        sendTime = next;
    }
}

void SendRecorder::BeginPacket() {
    m_transaction = std::make_unique<DbTransaction>();
}

void SendRecorder::AddRecipient(const QString& sendTime, int layer, const clsSendObject& message,
                                const QString& pageText, Start start) {
    // The row's statement, prepared at its first use: a sending whose
    // packets all leave, or none, prepares one of the two.
    std::optional<QSqlQuery>& row = start == Start::Leaving ? m_recipient : m_recipientNotSent;
    // The optional stays empty until this kind of start is first used. It is then prepared once
    // and reused for every later recipient.
    if (!row) {
        row.emplace(gDBCon());
        row->prepare(
            start == Start::Leaving
                ? u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                  "VALUES (?, ?, ?, '2', ?, '')"_s
                : u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                  "VALUES (?, ?, ?, '2', ?, '02')"_s);
    }
    // The dashes are removed once, and the same number is passed to WriteCopy, so both rows store
    // the same HandPhone.
    const QString handPhone = WithoutDashes(message.SendTarget());
    row->bindValue(0, gUserID);
    row->bindValue(1, sendTime);
    row->bindValue(2, layer);
    row->bindValue(3, handPhone);
    // A failed insert is only logged; AddRecipient returns nothing, and the sending carries on.
    if (!row->exec())
        WriteLog(u"[SendSMS] tblSendNo "_s + sendTime + u" "_s + QString::number(layer) + u": "_s +
                 row->lastError().text());
    if (start != Start::NeverLeavesOwed) WriteCopy(sendTime, layer, handPhone, message, pageText);
}

void SendRecorder::AddCopy(const QString& sendTime, int layer, const clsSendObject& message,
                           const QString& pageText) {
    WriteCopy(sendTime, layer, WithoutDashes(message.SendTarget()), message, pageText);
}

void SendRecorder::WriteCopy(const QString& sendTime, int layer, const QString& handPhone,
                             const clsSendObject& message, const QString& pageText) {
    m_copy.bindValue(0, gUserID);
    m_copy.bindValue(1, layer);
    m_copy.bindValue(2, sendTime);
    m_copy.bindValue(3, handPhone);
    // The callback number is stored without dashes too. The SetTime column takes the message's own
    // sendTime(), not the page's SendTime.
    m_copy.bindValue(4, WithoutDashes(message.CallBackNo()));
    m_copy.bindValue(5, message.sendTime());
    m_copy.bindValue(6, pageText);
    if (!m_copy.exec())
        WriteLog(u"[SendSMS] tblFailMsg "_s + sendTime + u" "_s + QString::number(layer) + u": "_s +
                 m_copy.lastError().text());
}

bool SendRecorder::CountPacket(const QString& sendTime, int count) {
    m_count.bindValue(0, count);
    // The same count goes into TotCount and ErrCount, since each new recipient counts as an error
    // until it is answered.
    m_count.bindValue(1, count);
    m_count.bindValue(2, gUserID);
    m_count.bindValue(3, sendTime);
    if (m_count.exec()) return true;
    m_error = m_count.lastError();
    return false;
}

bool SendRecorder::CommitPacket() {
    // With no open packet there is nothing to commit, so this succeeds. An inactive transaction
    // counts as committed without commit() being called. On failure the error is read from the
    // connection.
    if (!m_transaction) return true;
    const bool committed = !m_transaction->isActive() || m_transaction->commit();
    if (!committed) m_error = gDBCon().lastError();
    m_transaction.reset();
    return committed;
}

void SendRecorder::RollBack() {
    m_transaction.reset();
}
