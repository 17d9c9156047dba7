#include "autosend/autosendrun.h"

#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "server/globals.h"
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
// refuse. An unanswered packet may have been accepted, so sending the date
// again could greet the same contacts twice.
bool MayHaveBeenAccepted(const SendReport& report) {
    return report.packetsAnswered > 0 || report.packetsSent > report.packetsRefused;
}

// The pages message (laid out in pages) goes as.
int PageCount(const QString& message) {
    clsSendObject item;
    item.SendMessage(message);
    return item.MsgCount();
}

// The first line of a box telling that count contacts of a rule's date did
// not get their message.
QString CutLine(const QString& name, const QString& sendDate, int count) {
    return u"자동발송 '"_s + name + u"'의 "_s + sendDate + u" 발송이 중단되어 "_s + QString::number(count) +
           u"명에게 메시지가 전송되지 못했습니다."_s;
}

// What one message of the batch owes its contact.
struct Owed {
    int contactId = 0;
    int firstPage = 1; // the page position in the contact's message of the message's first page
    QString message;   // the contact's whole message, as it began to go
};

// Step 1: what the date's earlier starts handed over. Nothing to resume for
// an open date; nothing at all (logged) when the record cannot be read, and
// the next start tries again.
std::optional<QHash<int, HandedOverMessage>> ReadHandedOver(AutoSendDateState state, const QString& name,
                                                            const QString& sendDate) {
    if (state != AutoSendDateState::Pending) return QHash<int, HandedOverMessage>();
    return HandedOverMessages(gUserID, name, sendDate);
}

// Step 2: the rule's message merged for each recipient. Nothing (logged)
// when own fields it names cannot be read: they would reach every contact
// as their brackets.
std::optional<QList<RuleMessage>> MergeMessages(const RuleEvaluation& evaluation, const QString& name,
                                                const QString& sendDate) {
    std::optional<QString> unread;
    QList<RuleMessage> messages = RuleMessages(evaluation.recipients, evaluation.message, &unread);
    if (unread) {
        WriteLog(LogPrefix(name, sendDate) + *unread);
        return std::nullopt;
    }
    return messages;
}

// Step 3: the batch of what each contact is still owed, delivered at moment.
// A contact an earlier start began keeps the text it began with, whatever
// the rule says now: one whose whole message left is owed nothing, one cut
// between pages the rest of that text. A record kept before messages were
// has none, and the present text stands in for it. A contact never reached
// gets the whole present text.
void BuildBatch(const QList<RuleMessage>& messages, const QHash<int, HandedOverMessage>& handed,
                const QString& moment, clsSendInfo& batch, QList<Owed>& owed) {
    for (const RuleMessage& m : messages) {
        const HandedOverMessage begun = handed.value(m.ID);
        const QString message = begun.lastPage > 0 && !begun.message.isEmpty() ? begun.message : m.text;
        auto item = std::make_shared<clsSendObject>();
        item->SetSendTime(moment);
        item->SetSendTarget(m.number);
        item->SetCallBackNo(gCallBackNo);
        item->SendMessage(message);
        if (begun.lastPage >= item->MsgCount()) continue;
        if (begun.lastPage > 0) {
            // Only the pages that never went: each page is a message of its
            // own at the server.
            QString rest;
            for (int page = begun.lastPage + 1; page <= item->MsgCount(); ++page)
                rest += item->Page(page);
            item->SendMessage(rest);
        }
        batch.Regist(item);
        owed.append({m.ID, begun.lastPage + 1, message});
    }
}

// The contacts an earlier start began whose message is not whole and whom
// the rule no longer reaches (its conditions changed, the number is no
// longer valid, the contact was deleted): the rest of their message cannot
// go.
int OutOfReach(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages) {
    QSet<int> reached;
    for (const RuleMessage& m : messages)
        reached.insert(m.ID);
    int count = 0;
    for (auto it = handed.cbegin(); it != handed.cend(); ++it)
        if (!reached.contains(it.key()) && !it->message.isEmpty() && it->lastPage < PageCount(it->message))
            ++count;
    return count;
}

// Once the date is closed, the user is told of the contacts left with part
// of their message, and the log keeps it: said once, as the date closes once.
void TellOutOfReach(const QString& name, const QString& sendDate, int count) {
    if (count == 0 || ReadAutoSendDateState(gUserID, name, sendDate) != AutoSendDateState::Done) return;
    WriteLog(LogPrefix(name, sendDate) + QString::number(count) +
             u" contacts the rule no longer reaches did not get the rest of their message"_s);
    MsgInfo(CutLine(name, sendDate, count) + u'\r' + u"대상에서 빠져 나머지를 전송하지 않습니다."_s);
}

// Step 4: the record of what went, written by the dispatch with each packet
// that leaves: the date row (pending until the sending is over) with the
// first, and each packet's pages with their contact's whole message. Pages
// the server holds none of are taken back, with their failed copies: the
// next start sends them, so the history must not also invite a resend by
// hand.
class SendingRecord {
public:
    SendingRecord(const QString& name, const QString& sendDate, int quantity, bool rowStands,
                  const QList<Owed>& owed)
        : m_name(name), m_sendDate(sendDate), m_quantity(quantity), m_rowStands(rowStands), m_owed(owed) {}

    QSqlError operator()(const PacketHandOver& packet) {
        return packet.withdrawn ? TakeBack(packet) : Record(packet);
    }

    // Whether the date row stands (written now or by an earlier start).
    bool RowStands() const { return m_rowStands; }
    // The pages this sending recorded and did not take back.
    const QList<HandedOverPage>& Recorded() const { return m_recorded; }
    // How many pages were taken back.
    int Withdrawn() const { return m_withdrawn; }

private:
    QList<HandedOverPage> Pages(const PacketHandOver& packet) const {
        QList<HandedOverPage> pages;
        pages.reserve(packet.recipients.size());
        for (const auto& [position, layer] : packet.recipients) {
            const Owed& o = m_owed.at(position - 1);
            pages.append({o.contactId, o.firstPage + packet.page - 1, packet.sendTime, layer, o.message});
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
        }
        const QList<HandedOverPage> pages = Pages(packet);
        if (RecordHandedOver(gUserID, m_name, m_sendDate, pages, &error)) m_recorded += pages;
        return error;
    }

    QSqlError TakeBack(const PacketHandOver& packet) {
        const QList<HandedOverPage> pages = Pages(packet);
        QList<int> layers;
        for (const HandedOverPage& p : pages)
            layers.append(p.layer);
        QSqlError error;
        DbTransaction transaction;
        if (!ForgetHandedOver(gUserID, m_name, m_sendDate, pages, &error) ||
            !DropFailedCopies(packet.sendTime, layers, &error))
            return error;
        if (!transaction.commit()) return gDBCon().lastError();
        m_recorded.removeIf([&](const HandedOverPage& r) {
            return std::any_of(pages.cbegin(), pages.cend(), [&](const HandedOverPage& p) {
                return p.contactId == r.contactId && p.page == r.page;
            });
        });
        m_withdrawn += int(pages.size());
        WriteLog(LogPrefix(m_name, m_sendDate) + QString::number(pages.size()) +
                 u" pages the server holds none of are owed again"_s);
        return error;
    }

    const QString m_name;
    const QString m_sendDate;
    const int m_quantity;
    bool m_rowStands;
    const QList<Owed>& m_owed;
    QList<HandedOverPage> m_recorded;
    int m_withdrawn = 0;
};

// Step 6: the date after the dispatch came back (not ending, the batch
// recorded). Only what the server is known to hold none of is taken back:
// when nothing went out or every packet sent was refused, the pages of the
// sending are owed again (the date is open again when nothing of it was
// ever handed over). A sending with an unanswered packet counts as handed
// over (logged), and so does one that a refusal stopped part-way. A sending
// the database stopped, or one with pages the server holds none of (and no
// refusal), leaves the date pending.
void CloseDate(const QString& name, const QString& sendDate, const SendReport& report,
               const SendingRecord& record) {
    if (!record.RowStands()) return; // nothing recorded: the date is still open
    if (!MayHaveBeenAccepted(report)) {
        ForgetHandedOver(gUserID, name, sendDate, record.Recorded());
        const std::optional<QHash<int, HandedOverMessage>> left = HandedOverMessages(gUserID, name, sendDate);
        if (left && left->isEmpty()) {
            WriteLog(LogPrefix(name, sendDate) +
                     u"nothing of the sending reached the server; the date is open again"_s);
            RemoveAutoSendDetail(gUserID, name, sendDate);
        } else {
            WriteLog(LogPrefix(name, sendDate) +
                     u"nothing of the sending reached the server; its messages are owed again"_s);
        }
        return;
    }
    const int unanswered = report.packetsSent - report.packetsAnswered - report.packetsRefused;
    if (unanswered > 0)
        WriteLog(LogPrefix(name, sendDate) + QString::number(unanswered) + u" of "_s +
                 QString::number(report.packetsBuilt) + u" packets got no answer; the date counts as sent"_s);
    // Pages the server holds none of are owed at the next start, unless a
    // refusal ended the sending (the rest then stays unsent).
    const bool owing = record.Withdrawn() > 0 && !report.refused;
    if (!report.stopped && !owing) SetAutoSendDateDone(gUserID, name, sendDate);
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
    if (evaluation.recipients.isEmpty()) return 0; // tried again at the next start

    const std::optional<QList<RuleMessage>> messages = MergeMessages(evaluation, SendName, SendDate);
    if (!messages) return 0;
    clsSendInfo batch;
    QList<Owed> owed;
    BuildBatch(*messages, *handed, SendDate + u' ' + evaluation.timeOfDay, batch, owed);
    const int outOfReach = OutOfReach(*handed, *messages);
    const bool resumed = state == AutoSendDateState::Pending;
    if (resumed && batch.Quant() == 0) {
        // Everything that can still go was handed over by an earlier start.
        SetAutoSendDateDone(gUserID, SendName, SendDate);
        TellOutOfReach(SendName, SendDate, outOfReach);
        return 0;
    }

    // Step 5: the sending.
    SendingRecord record(SendName, SendDate, int(messages->size()), resumed, owed);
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
        const std::optional<QHash<int, HandedOverMessage>> handed =
            HandedOverMessages(userId, d.name, d.sendDate);
        if (!handed) continue; // logged; told at the next start
        // A contact counts as served when its whole message left; one kept
        // without its message cannot be told apart and counts as served.
        int served = 0;
        for (const HandedOverMessage& h : *handed)
            if (h.message.isEmpty() || h.lastPage >= PageCount(h.message)) ++served;
        const int owed = std::max(0, d.quantity - served);
        if (!SetAutoSendDateDone(userId, d.name, d.sendDate)) continue; // told at the next start
        WriteLog(LogPrefix(d.name, d.sendDate) + u"the date has passed; "_s + QString::number(owed) +
                 u" of "_s + QString::number(d.quantity) + u" contacts did not get their message"_s);
        lines.append(CutLine(d.name, d.sendDate, owed));
    }
    if (lines.isEmpty()) return;
    lines.append(u"발송일이 지나 전송하지 않습니다."_s);
    MsgInfo(lines.join(u'\r'));
}

void InstallAutoSend(AutoSendDispatch dispatch) {
    SetAutoSendRule([dispatch = std::move(dispatch)](const QString& sendDate, const QString& sendName,
                                                     QString& sendTime) {
        return AutoSendRule(sendDate, sendName, sendTime, dispatch);
    });
    SetPassedAutoSendDates(ClosePassedAutoSendDates);
}
