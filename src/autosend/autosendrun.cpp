#include "autosend/autosendrun.h"

#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/startupwork.h"
#include "shell/writelog.h"
#include "sms/clsSendObject.h"
#include "sms/sendrecorder.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The log's prefix for a rule's date.
QString LogPrefix(const QString& name, const QString& sendDate) {
    return u"[AutoSend] "_s + name + u' ' + sendDate + u": "_s;
}

// Whether the server may hold the sending: a packet went out that it did not
// refuse, or one whose replies accepted some of its numbers before the
// refusal. An unanswered packet may have been accepted, so sending the date
// again could greet the same contacts twice.
bool MayHaveBeenAccepted(const SendReport& report) {
    return report.packetsAnswered > 0 || report.packetsSent > report.packetsRefused ||
           report.packetsHeldInPart > 0;
}

// The pages message (laid out in pages) goes as.
int PageCount(const QString& message) {
    clsSendObject item;
    item.SendMessage(message);
    return item.MsgCount();
}

// The pages of the rule's message as it is now, unmerged: what stands in
// for the message of a contact whose record kept none (it went by the text
// of its start, which is all there is to go by).
int PresentPageCount(const QString& ruleMessage) {
    return PageCount(MakeSMSPage(RuleText(ruleMessage)));
}

// Whether the contact's whole message left; presentPages stands in for a
// message the record did not keep.
bool Whole(const HandedOverMessage& h, int presentPages) {
    return h.lastPage >= (h.message.isEmpty() ? presentPages : PageCount(h.message));
}

// The first line of a box telling that count contacts of a rule's date did
// not get their message.
QString CutLine(const QString& name, const QString& sendDate, int count) {
    return u"자동발송 '"_s + name + u"'의 "_s + sendDate + u" 발송이 중단되어 "_s + QString::number(count) +
           u"명에게 메시지가 전송되지 못했습니다."_s;
}

// Whether a contact an earlier start began can be sent the rest of its
// message now, at number: only where its first pages went (a record that
// kept no number cannot tell, and goes by the contact).
bool SameNumber(const HandedOverMessage& begun, const QString& number) {
    return begun.number.isEmpty() || begun.number == number;
}

// What one message of the batch owes its contact.
struct Owed {
    int contactId = 0;
    int firstPage = 1; // the page position in the contact's message of the message's first page
    QString message;   // the contact's whole message, as it began to go
    QString number;    // where it goes
};

// What the date's earlier starts handed over. Nothing to resume for an open
// date; nothing at all (logged) when the record cannot be read, and the next
// start tries again.
std::optional<QHash<int, HandedOverMessage>> ReadHandedOver(AutoSendDateState state, const QString& name,
                                                            const QString& sendDate) {
    if (state != AutoSendDateState::Pending) return QHash<int, HandedOverMessage>();
    return HandedOverMessages(gUserID, name, sendDate);
}

int Quantity(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages);

// Nothing of the date went because the values its messages need cannot be
// read: it waits as a sending nothing of which went out does, pending, so
// that the next start of its day sends it, and once the day has passed the
// user is told how many did not get it. The count is what a sending would
// have recorded: the contacts the rule reaches now (with a mobile number)
// and those an earlier start began. A row that cannot be written leaves the
// date open, and the next start tries it again all the same (logged).
void KeepUnmergedDatePending(const QString& name, const QString& sendDate, AutoSendDateState state,
                             int quantity) {
    QSqlError error;
    const bool kept = state == AutoSendDateState::Pending
                          ? SetAutoSendQuantity(gUserID, name, sendDate, quantity, &error)
                          : InsertAutoSendDetail(sendDate, Clock::Today().toString(u"yyyy-MM-dd"_s), name,
                                                 quantity, gUserID, AutoSendDateStart::Pending, &error);
    WriteLog(LogPrefix(name, sendDate) +
             (kept ? u"nothing sent; the date waits for the next start"_s
                   : u"nothing sent; the date could not be kept pending: "_s + DatabaseErrorText(error)));
}

// The rule's message merged for each recipient. Nothing (logged) when own
// fields it names, or the contacts' values, cannot be read: they would reach
// every contact as their brackets or as "**"; the date then waits
// (KeepUnmergedDatePending). With nobody to send to, nothing merged goes.
std::optional<QList<RuleMessage>> MergeMessages(const RuleEvaluation& evaluation, const QString& name,
                                                const QString& sendDate, AutoSendDateState state,
                                                const QHash<int, HandedOverMessage>& handed) {
    std::optional<QString> unread;
    QList<RuleMessage> messages = RuleMessages(evaluation.recipients, evaluation.message, &unread);
    if (unread && !messages.isEmpty()) {
        WriteLog(LogPrefix(name, sendDate) + *unread);
        KeepUnmergedDatePending(name, sendDate, state, Quantity(handed, messages));
        return std::nullopt;
    }
    return messages;
}

// The batch of what each contact is still owed, delivered at moment. A
// contact an earlier start began keeps the text it began with, whatever the
// rule says now: one whose whole message left is owed nothing, one cut
// between pages the rest of that text from its first page not handed over,
// and only at the number its first pages went to (at another number it is
// out of reach, OutOfReach). A record kept before messages were has none,
// and the present text stands in for it. A contact never reached gets the
// whole present text.
void BuildBatch(const QList<RuleMessage>& messages, const QHash<int, HandedOverMessage>& handed,
                const QString& moment, clsSendInfo& batch, QList<Owed>& owed) {
    for (const RuleMessage& m : messages) {
        const auto found = handed.constFind(m.ID);
        const bool begun = found != handed.cend();
        if (begun && !SameNumber(*found, m.number)) continue;
        const HandedOverMessage h = begun ? *found : HandedOverMessage();
        const QString message = !h.message.isEmpty() ? h.message : m.text;
        auto item = std::make_shared<clsSendObject>();
        item->SetSendTime(moment);
        item->SetSendTarget(m.number);
        item->SetCallBackNo(gCallBackNo);
        item->SendMessage(message);
        if (h.lastPage >= item->MsgCount()) continue;
        if (h.lastPage > 0) {
            // Only the pages that never went: each page is a message of its
            // own at the server.
            QString rest;
            for (int page = h.lastPage + 1; page <= item->MsgCount(); ++page)
                rest += item->Page(page);
            item->SendMessage(rest);
        }
        batch.Regist(item);
        owed.append({m.ID, h.lastPage + 1, message, m.number});
    }
}

// The contacts an earlier start began whose message is not whole and whom
// the rule no longer reaches where their message began (its conditions
// changed, the number was removed or changed, the contact was deleted): the
// rest of their message cannot go. presentPages stands in for a message the
// record did not keep.
int OutOfReach(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages,
               int presentPages) {
    QHash<int, QString> reached; // contact -> number
    for (const RuleMessage& m : messages)
        reached.insert(m.ID, m.number);
    int count = 0;
    for (auto it = handed.cbegin(); it != handed.cend(); ++it) {
        const auto now = reached.constFind(it.key());
        const bool within = now != reached.cend() && SameNumber(*it, *now);
        if (!within && !Whole(*it, presentPages)) ++count;
    }
    return count;
}

// The contacts the date's sending is made of as this start knows them: those
// the rule reaches now and those an earlier start began.
int Quantity(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages) {
    QSet<int> contacts;
    for (const RuleMessage& m : messages)
        contacts.insert(m.ID);
    for (auto it = handed.cbegin(); it != handed.cend(); ++it)
        contacts.insert(it.key());
    return int(contacts.size());
}

// Once the date is closed, the user is told of the contacts left with part
// of their message, and the log keeps it: said once, as the date closes once.
void TellOutOfReach(const QString& name, const QString& sendDate, int count) {
    if (count == 0 || ReadAutoSendDateState(gUserID, name, sendDate) != AutoSendDateState::Done) return;
    WriteLog(LogPrefix(name, sendDate) + QString::number(count) +
             u" contacts the rule no longer reaches did not get the rest of their message"_s);
    MsgInfo(CutLine(name, sendDate, count) + u'\r' + u"대상에서 빠져 나머지를 전송하지 않습니다."_s);
}

// The record of what went, written by the dispatch with each packet that
// leaves: the date row (pending until the sending is over) with the first,
// or, when the row stands from an earlier start, the count of contacts this
// start knows; and each packet's pages with their contact's whole message
// and number. Pages the server holds none of are taken back (the dispatch
// deletes their failed copies with it): the next start sends them.
class SendingRecord {
public:
    SendingRecord(const QString& name, const QString& sendDate, int quantity, bool rowStands,
                  const QList<Owed>& owed)
        : m_name(name), m_sendDate(sendDate), m_quantity(quantity), m_rowStands(rowStands), m_owed(owed) {}

    QSqlError operator()(const PacketHandOver& packet) {
        switch (packet.step) {
        case HandOverStep::Leaving:
            return Record(packet);
        case HandOverStep::TakenBack:
            return TakeBack(packet);
        }
        return QSqlError();
    }

    // Whether the date row stands (written now or by an earlier start).
    bool RowStands() const { return m_rowStands; }
    // The pages this sending recorded and did not take back.
    const QList<HandedOverPage>& Recorded() const { return m_recorded; }
    // Whether pages the server holds none of were taken back and not sent
    // again: they are owed.
    bool Owing() const { return !m_takenBack.isEmpty(); }

private:
    using PageKey = QPair<int, int>; // contact, page

    QList<HandedOverPage> Pages(const PacketHandOver& packet) const {
        QList<HandedOverPage> pages;
        pages.reserve(packet.recipients.size());
        for (const auto& [position, layer] : packet.recipients) {
            const Owed& o = m_owed.at(position - 1);
            pages.append(
                {o.contactId, o.firstPage + packet.page - 1, packet.sendTime, layer, o.message, o.number});
        }
        return pages;
    }

    QSqlError Record(const PacketHandOver& packet) {
        QSqlError error;
        if (!m_rowStands) {
            if (!InsertAutoSendDetail(m_sendDate, Clock::Today().toString(u"yyyy-MM-dd"_s), m_name,
                                      m_quantity, gUserID, AutoSendDateStart::Pending, &error))
                return error;
            m_rowStands = true;
            m_quantityKept = true;
        } else if (!m_quantityKept) {
            if (!SetAutoSendQuantity(gUserID, m_name, m_sendDate, m_quantity, &error)) return error;
            m_quantityKept = true;
        }
        const QList<HandedOverPage> pages = Pages(packet);
        if (!RecordHandedOver(gUserID, m_name, m_sendDate, pages, &error)) return error;
        m_recorded += pages;
        for (const HandedOverPage& p : pages)
            m_takenBack.remove({p.contactId, p.page});
        return error;
    }

    QSqlError TakeBack(const PacketHandOver& packet) {
        const QList<HandedOverPage> pages = Pages(packet);
        QSqlError error;
        if (!ForgetHandedOver(gUserID, m_name, m_sendDate, pages, &error)) return error;
        m_recorded.removeIf([&](const HandedOverPage& r) {
            return std::any_of(pages.cbegin(), pages.cend(), [&](const HandedOverPage& p) {
                return p.contactId == r.contactId && p.page == r.page;
            });
        });
        for (const HandedOverPage& p : pages)
            m_takenBack.insert({p.contactId, p.page});
        WriteLog(LogPrefix(m_name, m_sendDate) + QString::number(pages.size()) +
                 u" pages the server holds none of are owed again"_s);
        return error;
    }

    const QString m_name;
    const QString m_sendDate;
    const int m_quantity;
    bool m_rowStands;
    bool m_quantityKept = false;
    const QList<Owed>& m_owed;
    QList<HandedOverPage> m_recorded;
    QSet<PageKey> m_takenBack;
};

// The date after the dispatch came back (not ending, the batch recorded).
// Only what the server is known to hold none of is taken back: when nothing
// went out or every packet sent was refused, the pages of the sending are
// owed again (the date is open again when nothing of it was ever handed
// over). A sending with an unanswered packet counts as handed over (logged),
// and so does one that a refusal stopped part-way. A sending the database
// stopped, or one with pages the server holds none of, leaves the date
// pending.
void CloseDate(const QString& name, const QString& sendDate, const SendReport& report,
               const SendingRecord& record) {
    if (!record.RowStands()) return; // nothing recorded: the date is still open
    if (!MayHaveBeenAccepted(report)) {
        // The date stays pending, even when nothing of it was ever handed
        // over: the next start of the day sends it whole, and once the day
        // has passed the user is told who did not get it.
        ForgetHandedOver(gUserID, name, sendDate, record.Recorded());
        WriteLog(LogPrefix(name, sendDate) +
                 u"nothing of the sending reached the server; its messages are owed again"_s);
        return;
    }
    const int unanswered = report.packetsSent - report.packetsAnswered - report.packetsRefused;
    if (unanswered > 0)
        WriteLog(LogPrefix(name, sendDate) + QString::number(unanswered) + u" of "_s +
                 QString::number(report.packetsBuilt) + u" packets got no answer; the date counts as sent"_s);
    // Pages the server holds none of are owed at the next start.
    if (!report.stopped && !record.Owing()) SetAutoSendDateDone(gUserID, name, sendDate);
}

// The pages of userId's rule name as it is now (PresentPageCount); 1 when
// the rule cannot be read, so that a contact whose record kept no message
// counts as served as soon as a page of it left.
int PresentMessagePages(const QString& userId, const QString& name) {
    const std::optional<SendRule> rule = ReadSendRule(userId, name);
    return rule ? PresentPageCount(rule->message) : 1;
}

// How many contacts of a pending date did not get their whole message, as
// its record and the rule at its latest start know them: the contacts that
// start's sending was made of, less those whose whole message left.
// Nothing (logged) when the record cannot be read.
std::optional<int> NotWhole(const QString& userId, const PendingAutoSendDate& d) {
    const std::optional<QHash<int, HandedOverMessage>> handed =
        HandedOverMessages(userId, d.name, d.sendDate);
    if (!handed) return std::nullopt;
    const int presentPages = PresentMessagePages(userId, d.name);
    int served = 0;
    for (const HandedOverMessage& h : *handed)
        if (Whole(h, presentPages)) ++served;
    return std::max(0, d.quantity - served);
}

} // namespace

int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch) {
    if (IsEnding()) return 0;
    const AutoSendDateState state = ReadAutoSendDateState(gUserID, SendName, SendDate);
    if (state == AutoSendDateState::Done || state == AutoSendDateState::Unknown) return 0;
    const std::optional<QHash<int, HandedOverMessage>> handed = ReadHandedOver(state, SendName, SendDate);
    if (!handed) return 0;

    const std::optional<SendRule> rule = ReadSendRule(gUserID, SendName);
    if (!rule) {
        WriteLog(u"[AutoSend] no rule "_s + SendName);
        return 0;
    }
    const QDate date = QDate::fromString(SendDate, u"yyyy-MM-dd"_s);
    if (!RuleRunsOn(*rule, date)) return 0; // also a rule whose stored send time is damaged
    const RuleEvaluation evaluation = EvaluateRule(*rule, date);
    PublishRuleResults(evaluation);
    if (evaluation.recipients.isEmpty()) {
        // Tried again at the next start, unless an earlier start began the
        // date: then nothing more can go, and the contacts it left with part
        // of their message are told.
        if (state == AutoSendDateState::Pending && !evaluation.refused) {
            SetAutoSendDateDone(gUserID, SendName, SendDate);
            TellOutOfReach(SendName, SendDate, OutOfReach(*handed, {}, PresentPageCount(evaluation.message)));
        }
        return 0;
    }

    const std::optional<QList<RuleMessage>> messages =
        MergeMessages(evaluation, SendName, SendDate, state, *handed);
    if (!messages) return 0;
    clsSendInfo batch;
    QList<Owed> owed;
    BuildBatch(*messages, *handed, SendDate + u' ' + evaluation.timeOfDay, batch, owed);
    const int outOfReach = OutOfReach(*handed, *messages, PresentPageCount(evaluation.message));
    // A pending date's row stands from the start that began it.
    const bool rowStands = state == AutoSendDateState::Pending;
    if (rowStands && batch.Quant() == 0) {
        // Everything that can still go was handed over by an earlier start.
        SetAutoSendDateDone(gUserID, SendName, SendDate);
        TellOutOfReach(SendName, SendDate, outOfReach);
        return 0;
    }

    // The sending.
    SendingRecord record(SendName, SendDate, Quantity(*handed, *messages), rowStands, owed);
    const SendCompanionRecord companion = [&record](const PacketHandOver& packet) { return record(packet); };
    SendReport report;
    const QString title = u"자동발송 : "_s + SendName;
    const int result = dispatch ? dispatch(batch, u"2"_s, RequestTime, title, &report, companion)
                                : SendSMS(batch, u"2"_s, RequestTime, title, &report, companion);
    const int refusedForCash = result == kSendNoCash ? 1 : 0;
    // The program is ending: whatever was recorded stays as it is, and the
    // next start sends what never went.
    if (report.ended || IsEnding() || result != kSendRecorded) return refusedForCash;
    if (messages->isEmpty()) {
        // Nothing to send: the date is done.
        InsertAutoSendDetail(SendDate, Clock::Today().toString(u"yyyy-MM-dd"_s), SendName, 0, gUserID,
                             AutoSendDateStart::Done);
        return 0;
    }
    CloseDate(SendName, SendDate, report, record);
    TellOutOfReach(SendName, SendDate, outOfReach);
    return 0;
}

void ClosePassedAutoSendDates(const QString& userId, const QDate& today) {
    if (IsEnding()) return;
    const std::optional<QList<PendingAutoSendDate>> dates =
        PendingDatesBefore(userId, today.toString(u"yyyy-MM-dd"_s));
    if (!dates || dates->isEmpty()) return;
    QStringList lines;
    for (const PendingAutoSendDate& d : *dates) {
        const std::optional<int> owed = NotWhole(userId, d);
        if (!owed) continue;                                            // logged; told at the next start
        if (!SetAutoSendDateDone(userId, d.name, d.sendDate)) continue; // told at the next start
        WriteLog(LogPrefix(d.name, d.sendDate) + u"the date has passed; "_s + QString::number(*owed) +
                 u" of "_s + QString::number(d.quantity) + u" contacts did not get their message"_s);
        // Every contact got its whole message (the sending was cut after its
        // last page): closed without a word.
        if (*owed > 0) lines.append(CutLine(d.name, d.sendDate, *owed));
    }
    if (lines.isEmpty()) return;
    lines.append(u"발송일이 지나 전송하지 않습니다."_s);
    MsgInfo(lines.join(u'\r'));
}

std::optional<QStringList> CutDatesOfRule(const QString& userId, const QString& name, QSqlError* error) {
    const std::optional<QList<PendingAutoSendDate>> dates = PendingDatesOf(userId, name, error);
    if (!dates) return std::nullopt;
    QStringList lines;
    for (const PendingAutoSendDate& d : *dates) {
        const std::optional<QHash<int, HandedOverMessage>> handed =
            HandedOverMessages(userId, d.name, d.sendDate, error);
        if (!handed) return std::nullopt;
        const int presentPages = PresentMessagePages(userId, d.name);
        int begun = 0;
        for (const HandedOverMessage& h : *handed)
            if (!Whole(h, presentPages)) ++begun;
        if (begun > 0) lines.append(CutLine(d.name, d.sendDate, begun));
    }
    return lines;
}

void InstallAutoSend(AutoSendDispatch dispatch) {
    SetAutoSendRule([dispatch = std::move(dispatch)](const QString& sendDate, const QString& sendName,
                                                     QString& sendTime) {
        return AutoSendRule(sendDate, sendName, sendTime, dispatch);
    });
    SetPassedAutoSendDates(ClosePassedAutoSendDates);
}
