#include "autosend/autosendrun.h"

#include "autosend/daterecord.h"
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

int Quantity(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages);

// Nothing of the date went because the values its messages need cannot be
// read: it waits as a sending nothing of which went out does, pending, so
// that the next start of its day sends it, and once the day has passed the
// user is told how many did not get it. The count is what a sending would
// have recorded: the contacts the rule reaches now (with a mobile number)
// and those an earlier start began. A row that cannot be written leaves the
// date as it stood (open, with no row at all), and the next start tries it
// again all the same (logged).
void KeepUnmergedDatePending(const QString& name, const QString& sendDate, AutoSendDateState state,
                             int quantity) {
    QSqlError error;
    const bool kept = KeepAutoSendDatePending(gUserID, name, sendDate, state, quantity, &error);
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

} // namespace

int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch) {
    if (IsEnding()) return 0;
    const AutoSendDateState state = ReadAutoSendDateState(gUserID, SendName, SendDate);
    if (state == AutoSendDateState::Done || state == AutoSendDateState::Unknown) return 0;
    const std::optional<QHash<int, HandedOverMessage>> handed =
        ReadHandedOver(gUserID, state, SendName, SendDate);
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
    const DateRow row = state == AutoSendDateState::Pending ? DateRow::Stands : DateRow::New;
    if (row == DateRow::Stands && batch.Quant() == 0) {
        // Everything that can still go was handed over by an earlier start.
        SetAutoSendDateDone(gUserID, SendName, SendDate);
        TellOutOfReach(SendName, SendDate, outOfReach);
        return 0;
    }

    // The sending. The dispatch may keep the companion and call it after the
    // sending is over (an answer that comes late): it shares the record.
    const auto record = std::make_shared<SendingRecord>(gUserID, SendName, SendDate,
                                                        Quantity(*handed, *messages), row, std::move(owed));
    const SendCompanionRecord companion = [record](const PacketHandOver& packet) {
        return (*record)(packet);
    };
    SendReport report;
    const QString title = u"자동발송 : "_s + SendName;
    const int result = dispatch ? dispatch(batch, u"2"_s, RequestTime, title, &report, companion)
                                : SendSMS(batch, u"2"_s, RequestTime, title, &report, companion);
    const int refusedForCash = result == kSendNoCash ? 1 : 0;
    // The program is ending: whatever was recorded stays as it is, and the
    // next start sends what never went.
    if (report.Ended() || IsEnding() || result != kSendRecorded) return refusedForCash;
    if (messages->isEmpty()) {
        // Nothing to send: the date is done.
        InsertAutoSendDetail(SendDate, Clock::Today().toString(u"yyyy-MM-dd"_s), SendName, 0, gUserID,
                             AutoSendDateStart::Done);
        return 0;
    }
    CloseDate(gUserID, SendName, SendDate, report, *record);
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
        const std::optional<int> owed = NotWhole(userId, d, error);
        if (!owed) return std::nullopt;
        if (*owed > 0) lines.append(CutLine(d.name, d.sendDate, *owed));
    }
    return lines;
}

void InstallAutoSend(AutoSendDispatch dispatch) {
    SetAutoSendRule([dispatch = std::move(dispatch)](const QString& sendDate, const QString& sendName,
                                                     QString& sendTime) {
        return AutoSendRule(sendDate, sendName, sendTime, dispatch);
    });
    SetPassedAutoSendDates(ClosePassedAutoSendDates);
    SetAutoSendDateWaits(AutoSendDateWaits);
}
