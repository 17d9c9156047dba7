#include "autosend/autosendrun.h"

#include "autosend/SendRule.h"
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
#include "sms/modSMSSend.h"
#include "sms/sendrecorder.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The cases in which an automatic box ends with what the program will do of
// the contacts its lines name; ClosingLines gives each its line(s).
enum class Closing {
    // Results not known, of a day not passed: a late answer may show parts
    // not sent (they go again), or the start held (the rest goes); with the
    // rule not enabled, only once it is.
    LateResults,
    LateResultsAndRests,
    Rests,
    LateResultsRuleOff,
    LateResultsAndRestsRuleOff,
    RestsRuleOff,
    // The day has passed: nothing more goes.
    PassedDate,
    // The rule no longer reaches contacts that hold the first part(s), that
    // hold nothing, or both.
    OutOfReachRest,
    OutOfReachWhole,
    OutOfReachBoth,
    // The rule was deleted, the same three.
    DeletedRest,
    DeletedWhole,
    DeletedBoth,
    // Nothing of the date went: its merge values cannot be read.
    Unmerged,
};

// The one table of closing lines: each says what the program does in its
// case, and nothing it does not.
QStringList ClosingLines(Closing c) {
    const QString notSent = u"늦게 도착한 전송 결과로 전송되지 않은 것이 확인된 부분은 "_s;
    const QString notSentAndRests =
        u"늦게 도착한 전송 결과로 전송되지 않은 것이 확인된 부분과 앞부분이 전송된 것이 확인된 메시지의 나머지는 "_s;
    const QString rests = u"전송되지 않은 메시지의 나머지는 "_s;
    const QString restart = u"발송일에 프로그램을 다시 시작하면 자동으로 전송하고 알려 드립니다."_s;
    const QString enableFirst = u"자동발송을 사용하도록 설정한 후 "_s;
    const QString dayPassing = u"발송일이 지나면 더 전송하지 않습니다."_s;
    switch (c) {
    case Closing::LateResults:
        return {notSent + restart, dayPassing};
    case Closing::LateResultsAndRests:
        return {notSentAndRests + restart, dayPassing};
    case Closing::Rests:
        return {rests + restart, dayPassing};
    case Closing::LateResultsRuleOff:
        return {notSent + enableFirst + restart, dayPassing};
    case Closing::LateResultsAndRestsRuleOff:
        return {notSentAndRests + enableFirst + restart, dayPassing};
    case Closing::RestsRuleOff:
        return {rests + enableFirst + restart, dayPassing};
    case Closing::PassedDate:
        return {u"발송일이 지나 전송하지 않습니다."_s};
    case Closing::OutOfReachRest:
        return {u"대상에서 빠져 나머지를 전송하지 않습니다."_s};
    case Closing::OutOfReachWhole:
        return {u"대상에서 빠져 전송하지 않습니다."_s};
    case Closing::OutOfReachBoth:
        return {u"대상에서 빠져 더 전송하지 않습니다."_s};
    case Closing::DeletedRest:
        return {u"자동발송이 삭제되어 나머지를 전송하지 않습니다."_s};
    case Closing::DeletedWhole:
        return {u"자동발송이 삭제되어 전송하지 않습니다."_s};
    case Closing::DeletedBoth:
        return {u"자동발송이 삭제되어 더 전송하지 않습니다."_s};
    case Closing::Unmerged:
        return {u"주소록 정보를 읽을 수 없어 전송하지 않았습니다."_s,
                u"발송일까지 프로그램을 다시 시작하면 다시 전송합니다."_s};
    }
    return {};
}

// The case of a box naming contacts left without their whole message, by
// what they hold: the first of three cases for those holding the first
// part(s) alone, the second for those holding nothing, the third for both.
Closing ByHolding(const NotWholeCounts& counts, Closing inPart, Closing none, Closing both) {
    return counts.none == 0 ? inPart : counts.inPart == 0 ? none : both;
}

// The first lines of a box telling what the contacts of a rule's date left
// without their whole message hold: the first part(s), or nothing.
QStringList CutLines(const QString& name, const QString& sendDate, const NotWholeCounts& counts) {
    const QString start = u"자동발송 '"_s + name + u"'의 "_s + sendDate + u" 발송이 중단되어 "_s;
    QStringList lines;
    if (counts.inPart > 0)
        lines << start + QString::number(counts.inPart) +
                     u"명에게는 메시지 앞부분만 전송되었고, 나머지는 전송되지 않았습니다."_s;
    if (counts.none > 0)
        lines << start + QString::number(counts.none) + u"명에게 메시지가 전송되지 못했습니다."_s;
    return lines;
}

// What the runs of one start keep for its end.
struct StartNotes {
    // One line per rule and date nothing of which was sent, and not kept
    // pending.
    QStringList unsent;
    // The rules' dates whose sending the database stopped: that showed the
    // database's reason, and nothing more is said of it at this start; its
    // results not known stay marked for a later start.
    QSet<QPair<QString, QString>> stopped;
};

// The start of a line of the box at the start's end.
QString NoteLine(const QString& name, const QString& sendDate, int count) {
    return u"자동발송 '"_s + name + u"'의 "_s + sendDate + u" 발송에서 "_s + QString::number(count);
}

// The lines that tell one date's contacts, each in one line of what it
// holds: results not known (the start not known held, the rest not sent;
// the start held, a later page not known, the rest after it not sent; the
// start held, the later part not known; the message not known), then what
// went since a box told them otherwise: the rest sent after a box said it
// had not gone, the message sent again after a box told it not known (in
// part: the rest after it not sent; once the day has passed the box of
// passed dates counts those with the contacts holding the first part).
QStringList DateLines(const UntoldDate& d, bool passed) {
    QStringList lines;
    const auto add = [&](int count, const QString& text) {
        if (count > 0) lines << NoteLine(d.name, d.sendDate, count) + text;
    };
    add(d.startNotKnown, u"명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다."_s);
    add(d.laterNotKnownRestBack, u"명은 메시지 앞부분은 전송되었으나 그다음 부분의 전송 결과를 받지 "
                                 "못했고, 나머지는 전송되지 않았습니다."_s);
    add(d.laterNotKnown, u"명은 메시지 앞부분은 전송되었으나 나머지 부분의 전송 결과를 받지 못했습니다."_s);
    add(d.notKnown, u"명의 전송 결과를 받지 못했습니다."_s);
    const auto addSent = [&](int count, const QString& before, const QString& after) {
        if (count > 0)
            lines << u"자동발송 '"_s + d.name + u"'의 "_s + d.sendDate + u" 발송에서 앞서 "_s + before +
                         QString::number(count) + after;
    };
    const QString toldNotKnown = u"전송 결과를 받지 못했다고 안내한 "_s;
    addSent(d.restSent, u"나머지가 전송되지 않았다고 안내한 "_s,
            u"명은 메시지 앞부분이 전송된 것이 확인되어 나머지를 전송하였습니다."_s);
    addSent(d.resentWhole, toldNotKnown, u"명은 전송되지 않은 것이 확인되어 메시지를 전송하였습니다."_s);
    addSent(d.resentRest, toldNotKnown,
            u"명은 메시지 뒷부분이 전송되지 않은 것이 확인되어 나머지를 전송하였습니다."_s);
    if (!passed)
        addSent(int(d.resentInPart.size()), toldNotKnown,
                u"명은 전송되지 않은 것이 확인되어 메시지 앞부분을 전송하였고, 나머지는 전송되지 "
                "않았습니다."_s);
    return lines;
}

// The lines that tell the dates' contacts (DateLines), per rule and date,
// and, for dates not passed, what the program will do by itself of those
// whose result is not known or whose rest did not go (ClosingLines). None
// for no date (or none read).
QStringList UnknownLines(const std::optional<QList<UntoldDate>>& dates, bool passed) {
    QStringList lines;
    if (!dates) return lines;
    bool notKnown = false, rests = false, ruleOff = false;
    for (const UntoldDate& d : *dates) {
        lines << DateLines(d, passed);
        const bool owes = d.AnyNotKnown() || d.AnyRestHeldBack();
        notKnown = notKnown || d.AnyNotKnown();
        rests = rests || d.AnyRestHeldBack();
        ruleOff = ruleOff || (owes && !d.ruleEnabled);
    }
    // Once the day has passed nothing more goes, which the box of passed
    // dates says itself.
    if (passed || !(notKnown || rests)) return lines;
    static const Closing kPromise[2][3] = {
        {Closing::LateResults, Closing::LateResultsAndRests, Closing::Rests},
        {Closing::LateResultsRuleOff, Closing::LateResultsAndRestsRuleOff, Closing::RestsRuleOff}};
    return lines << ClosingLines(kPromise[ruleOff ? 1 : 0][!rests ? 0 : notKnown ? 1 : 2]);
}

// The dates' results not known are about to be told in a box: nothing of
// them waits to be told any more. The marks go before the box shows, since
// an answer may come while it is up: one that shows such a page held then
// finds it told, and keeps that the user was told the rest did not go.
// Nothing is written while the program is ending; a date whose mark stays
// (logged) is told again at a later start.
void MarkTold(const QString& userId, const std::optional<QList<UntoldDate>>& dates) {
    if (!dates || IsEnding()) return;
    for (const UntoldDate& d : *dates) {
        QSqlError error;
        if (MarkUnknownTold(userId, d.name, d.sendDate, d.resentInPart, &error)) continue;
        WriteLog(LogPrefix(d.name, d.sendDate) + u"the results told as not known stay to be told again: "_s +
                 DatabaseErrorText(error));
    }
}

// The box at the end of a start (for userId, whose day is today): the
// results not known of the dates not yet passed, whether this start's
// sendings left them or an earlier start cut before its end did, and what
// the runs kept; the notes are emptied. Nothing is shown while the program
// is ending, and what was not told waits for a later start.
void TellStartNotes(StartNotes& notes, const QString& userId, const QDate& today) {
    const StartNotes kept = std::exchange(notes, StartNotes());
    if (IsEnding()) return;
    std::optional<QList<UntoldDate>> untold = UntoldDatesFrom(userId, today.toString(u"yyyy-MM-dd"_s));
    if (untold)
        untold->removeIf([&](const UntoldDate& d) { return kept.stopped.contains({d.name, d.sendDate}); });
    QStringList lines = UnknownLines(untold, false);
    if (!kept.unsent.isEmpty()) lines << kept.unsent << ClosingLines(Closing::Unmerged);
    if (lines.isEmpty()) return;
    MarkTold(userId, untold);
    MsgInfo(lines.join(u'\r'));
}

// The rule message's pages as it is now, unmerged: what stands in for the
// message of a contact whose record kept none (it went by the text of its
// start, which is all there is to go by).
int PresentPageCount(const QString& ruleMessage) {
    clsSendObject item;
    item.SendMessage(MakeSMSPage(RuleText(ruleMessage)));
    return item.MsgCount();
}

// The pages of userId's rule name as it is now (PresentPageCount); 1 when
// there is no such rule any more, so that a contact whose record kept no
// message counts as served as soon as a page of it left. Nothing, with the
// database's error in *error, when the rule cannot be read: a count made
// without it would be a guess.
std::optional<int> PresentMessagePages(const QString& userId, const QString& name, QSqlError* error) {
    QSqlError readError;
    const std::optional<SendRule> rule = ReadSendRule(userId, name, &readError);
    if (readError.isValid()) {
        if (error) *error = readError;
        return std::nullopt;
    }
    return rule ? PresentPageCount(rule->message) : 1;
}

// Whether a contact an earlier start began can be sent the rest of its
// message now, at number: only where its first pages went (a record that
// kept no number cannot tell, and goes by the contact). One that holds
// nothing (its pages were shown not held) gets the whole message wherever
// the rule reaches it.
bool SameNumber(const HandedOverMessage& begun, const QString& number) {
    return begun.lastPage == 0 || begun.number.isEmpty() || begun.number == number;
}

int Quantity(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages);

// Nothing of the date went because the values its messages need cannot be
// read: it waits as a sending nothing of which went out does, pending, so
// that the next start of its day sends it, and once the day has passed the
// user is told how many did not get it. The count is what a sending would
// have recorded: the contacts the rule reaches now (with a mobile number)
// and those an earlier start began. A row that cannot be written leaves the
// date as it stood (open, with no row at all), and the next start tries it
// again all the same (logged); no later start names an open date whose day
// has passed, so the start's end tells the user of it (notes, when given).
void KeepUnmergedDatePending(const QString& name, const QString& sendDate, AutoSendDateState state,
                             int quantity, StartNotes* notes) {
    QSqlError error;
    const bool kept = KeepAutoSendDatePending(gUserID, name, sendDate, state, quantity, &error);
    WriteLog(LogPrefix(name, sendDate) +
             (kept ? u"nothing sent; the date waits for the next start"_s
                   : u"nothing sent; the date could not be kept pending: "_s + DatabaseErrorText(error)));
    // A pending date keeps its mark whatever its count: it is named once
    // its day has passed.
    if (!kept && state == AutoSendDateState::Open && notes)
        notes->unsent << NoteLine(name, sendDate, quantity) + u"명에게 메시지가 전송되지 못했습니다."_s;
}

// The rule's message merged for each recipient. Nothing (logged) when own
// fields it names, or the contacts' values, cannot be read: they would reach
// every contact as their brackets or as "**"; the date then waits
// (KeepUnmergedDatePending). With nobody to send to, nothing merged goes.
std::optional<QList<RuleMessage>> MergeMessages(const RuleEvaluation& evaluation, const QString& name,
                                                const QString& sendDate, AutoSendDateState state,
                                                const QHash<int, HandedOverMessage>& handed,
                                                StartNotes* notes) {
    std::optional<QString> unread;
    QList<RuleMessage> messages = RuleMessages(evaluation.recipients, evaluation.message, &unread);
    if (unread && !messages.isEmpty()) {
        WriteLog(LogPrefix(name, sendDate) + *unread);
        KeepUnmergedDatePending(name, sendDate, state, Quantity(handed, messages), notes);
        return std::nullopt;
    }
    return messages;
}

// The batch of what each contact is still owed, delivered at moment. A
// contact an earlier start began keeps the text it began with, whatever the
// rule says now: one whose whole message left is owed nothing, one cut
// between pages the rest of that text from its first page not handed over,
// and only at the number its first pages went to (at another number it is
// out of reach, OutOfReach). One whose earlier page is not known held gets
// nothing more: the server may hold none of it, and the rest alone would be
// a fragment; an answer that shows that page held lets the rest go at a
// later start. A record kept before messages were has none,
// and the present text stands in for it. A contact never reached gets the
// whole present text.
void BuildBatch(const QList<RuleMessage>& messages, const QHash<int, HandedOverMessage>& handed,
                const QString& moment, clsSendInfo& batch, QList<Owed>& owed) {
    for (const RuleMessage& m : messages) {
        const auto found = handed.constFind(m.ID);
        const bool begun = found != handed.cend();
        if (begun && !SameNumber(*found, m.number)) continue;
        const HandedOverMessage h = begun ? *found : HandedOverMessage();
        const QString message = h.lastPage > 0 && !h.message.isEmpty() ? h.message : m.text;
        auto item = std::make_shared<clsSendObject>();
        item->SetSendTime(moment);
        item->SetSendTarget(m.number);
        item->SetCallBackNo(gCallBackNo);
        item->SendMessage(message);
        if (h.lastPage >= item->MsgCount() || h.notKnown) continue;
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
// record did not keep. One whose earlier page is not known held is left
// out: the server may hold it, and the box of results not known counts it.
NotWholeCounts OutOfReach(const QHash<int, HandedOverMessage>& handed, const QList<RuleMessage>& messages,
                          int presentPages) {
    QHash<int, QString> reached; // contact -> number
    for (const RuleMessage& m : messages)
        reached.insert(m.ID, m.number);
    NotWholeCounts counts;
    for (auto it = handed.cbegin(); it != handed.cend(); ++it) {
        const auto now = reached.constFind(it.key());
        const bool within = now != reached.cend() && SameNumber(*it, *now);
        if (!within && !Whole(*it, presentPages) && !it->notKnown)
            ++(it->lastPage > 0 ? counts.inPart : counts.none);
    }
    return counts;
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

// When the date closes (closed: how it stands after this start), the user is
// told of the contacts left with part of their message, and the log keeps
// it. A date closed is not run again, so this is said once; only a late
// answer that takes pages back reopens a date, and a later start that
// closes it again then tells the count it finds.
void TellOutOfReach(const QString& name, const QString& sendDate, AutoSendDateState closed,
                    const NotWholeCounts& counts) {
    if (counts.Total() == 0 || closed != AutoSendDateState::Done) return;
    WriteLog(LogPrefix(name, sendDate) + QString::number(counts.Total()) +
             u" contacts the rule no longer reaches did not get the rest of their message ("_s +
             QString::number(counts.inPart) + u" hold its first part)"_s);
    MsgInfo((CutLines(name, sendDate, counts) << ClosingLines(ByHolding(
                 counts, Closing::OutOfReachRest, Closing::OutOfReachWhole, Closing::OutOfReachBoth)))
                .join(u'\r'));
}

// AutoSendRule for a date that stands as state; what the start's end tells
// goes to notes (when given).
int RunRule(const QString& SendDate, const QString& SendName, QString& RequestTime, AutoSendDateState state,
            const AutoSendDispatch& dispatch, StartNotes* notes) {
    if (IsEnding()) return 0;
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
        if (state == AutoSendDateState::Pending && !evaluation.refused &&
            SetAutoSendDateDone(gUserID, SendName, SendDate))
            TellOutOfReach(SendName, SendDate, AutoSendDateState::Done,
                           OutOfReach(*handed, {}, PresentPageCount(evaluation.message)));
        return 0;
    }

    const std::optional<QList<RuleMessage>> messages =
        MergeMessages(evaluation, SendName, SendDate, state, *handed, notes);
    if (!messages) return 0;
    clsSendInfo batch;
    QList<Owed> owed;
    BuildBatch(*messages, *handed, SendDate + u' ' + evaluation.timeOfDay, batch, owed);
    const NotWholeCounts outOfReach = OutOfReach(*handed, *messages, PresentPageCount(evaluation.message));
    // A pending date's row stands from the start that began it.
    const DateRow row = state == AutoSendDateState::Pending ? DateRow::Stands : DateRow::New;
    if (row == DateRow::Stands && batch.Quant() == 0) {
        // Everything that can still go was handed over by an earlier start.
        if (SetAutoSendDateDone(gUserID, SendName, SendDate))
            TellOutOfReach(SendName, SendDate, AutoSendDateState::Done, outOfReach);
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
    const AutoSendDateState closed = CloseDate(gUserID, SendName, SendDate, report, *record);
    // Counted as held: nothing of it goes again, and only the send history
    // can tell. Their pages stay marked untold in the record until a start's
    // end tells them.
    if (report.recipientsUnknown > 0)
        WriteLog(LogPrefix(SendName, SendDate) + QString::number(report.recipientsUnknown) +
                 u" contacts' results are unknown (no answer came)"_s);
    if (notes && report.Stopped()) notes->stopped.insert({SendName, SendDate});
    TellOutOfReach(SendName, SendDate, closed, outOfReach);
    return 0;
}

} // namespace

int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch) {
    if (IsEnding()) return 0;
    return RunRule(SendDate, SendName, RequestTime, ReadAutoSendDateState(gUserID, SendName, SendDate),
                   dispatch, nullptr);
}

void ClosePassedAutoSendDates(const QString& userId, const QDate& today) {
    if (IsEnding()) return;
    const QString day = today.toString(u"yyyy-MM-dd"_s);
    QStringList lines;
    if (const std::optional<QList<PendingAutoSendDate>> dates = PendingDatesBefore(userId, day)) {
        for (const PendingAutoSendDate& d : *dates) {
            const std::optional<NotWholeCounts> owed = NotWhole(userId, d);
            if (!owed) continue;                                            // logged; told at the next start
            if (!SetAutoSendDateDone(userId, d.name, d.sendDate)) continue; // told at the next start
            WriteLog(LogPrefix(d.name, d.sendDate) + u"the date has passed; "_s +
                     QString::number(owed->Total()) + u" of "_s + QString::number(d.quantity) +
                     u" contacts did not get their message ("_s + QString::number(owed->inPart) +
                     u" hold its first part; "_s + QString::number(owed->notKnown) +
                     u" whose result is not known are not counted)"_s);
            // Every contact got its whole message (the sending was cut after
            // its last page): closed without a word.
            lines << CutLines(d.name, d.sendDate, *owed);
        }
    }
    // The passed dates' results not known that a start cut before its end
    // left untold go in the same box.
    const std::optional<QList<UntoldDate>> untold = UntoldDatesBefore(userId, day);
    const bool notKnown = untold && std::any_of(untold->cbegin(), untold->cend(),
                                                [](const UntoldDate& d) { return d.AnyNotKnown(); });
    // Nothing more goes of a passed date: what the lines name stays as it is.
    const bool nothingMore = notKnown || !lines.isEmpty();
    lines << UnknownLines(untold, true);
    if (lines.isEmpty()) return;
    if (nothingMore) lines << ClosingLines(Closing::PassedDate);
    MarkTold(userId, untold);
    MsgInfo(lines.join(u'\r'));
}

std::optional<QStringList> CutDatesOfRule(const QString& userId, const QString& name, QSqlError* error) {
    const std::optional<QList<PendingAutoSendDate>> dates = PendingDatesOf(userId, name, error);
    if (!dates) return std::nullopt;
    QStringList lines;
    NotWholeCounts all;
    for (const PendingAutoSendDate& d : *dates) {
        const std::optional<NotWholeCounts> owed = NotWhole(userId, d, error);
        if (!owed) return std::nullopt;
        lines << CutLines(d.name, d.sendDate, *owed);
        all.inPart += owed->inPart;
        all.none += owed->none;
    }
    if (all.Total() > 0)
        lines << ClosingLines(
            ByHolding(all, Closing::DeletedRest, Closing::DeletedWhole, Closing::DeletedBoth));
    return lines;
}

std::optional<NotWholeCounts> NotWhole(const QString& userId, const PendingAutoSendDate& d,
                                       QSqlError* error) {
    const std::optional<QHash<int, HandedOverMessage>> handed =
        HandedOverMessages(userId, d.name, d.sendDate, error);
    if (!handed) return std::nullopt;
    const std::optional<int> presentPages = PresentMessagePages(userId, d.name, error);
    if (!presentPages) return std::nullopt;
    // A contact whose earlier page is not known held is told as such, not
    // as one the sending left without its message.
    int served = 0;
    NotWholeCounts counts;
    for (const HandedOverMessage& h : *handed) {
        if (h.notKnown) ++counts.notKnown;
        if (Whole(h, *presentPages) || h.notKnown)
            ++served;
        else if (h.lastPage > 0)
            ++counts.inPart;
    }
    counts.none = std::max(0, d.quantity - served - counts.inPart);
    return counts;
}

void InstallAutoSend(AutoSendDispatch dispatch) {
    // What the runs of a start keep for its end; the run's end empties it.
    const auto notes = std::make_shared<StartNotes>();
    SetAutoSendRule([dispatch = std::move(dispatch), notes](const QString& sendDate, const QString& sendName,
                                                            QString& sendTime, AutoSendDateState state) {
        return RunRule(sendDate, sendName, sendTime, state, dispatch, notes.get());
    });
    SetAutoSendDateState(ReadAutoSendDateState);
    SetPassedAutoSendDates(ClosePassedAutoSendDates);
    SetAutoSendRunEnds(
        [notes](const QString& userId, const QDate& today) { TellStartNotes(*notes, userId, today); });
    SetAutoSendLogPurge(PurgeAutoSendDates);
}
