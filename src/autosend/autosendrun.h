#pragma once
// The automatic sending at start-up: one rule run for one send date, and the
// installation of that run in the main window's start-up work, which calls
// it for every enabled rule and each of today and the next two days not yet
// handed over.

#include "autosend/daterecord.h"
#include "sms/clsSendInfo.h"
#include "sms/modSMSSend.h"

#include <QDate>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What hands a batch over: SendSMS's signature (batch, level, send time by
// reference, title, report, the record written with each packet that
// leaves). Tests put a recorder in its place.
using AutoSendDispatch =
    std::function<int(clsSendInfo& batch, const QString& level, QString& sendTime, const QString& title,
                      SendReport* report, const SendCompanionRecord& companion)>;

// Runs the logged-in user's rule SendName for SendDate ("yyyy-MM-dd"): when
// the rule sends on that date (RuleRunsOn) and finds recipients, one reserved
// message per valid mobile number, delivered on SendDate at the rule's time
// of day, goes to dispatch (SendSMS when empty) as one sending of level "2"
// keyed by RequestTime, which the dispatch moves on, and titled "자동발송 : "
// + SendName.
//
// What was handed over is recorded before it can reach the server: the date
// row (tblAutoSendDetail), marked pending (tblAutoSendPending) until the
// sending is over, goes in with the sending's first packet, and each
// packet's pages (tblAutoSendTarget), with the whole message each contact
// began with, go with that packet, so that a start after an ending in the
// middle of the sending (a disconnect push, the server closing, the user
// quitting, the process killed) finds them. That start runs the pending
// date again: a contact whose whole message left is owed nothing, one cut
// between pages gets the rest of the text it began with (also when the
// rule was changed since), from its first page not handed over and only at
// the number its first pages went to, and one never reached the whole
// present text. One whose earlier page is not known held gets nothing more
// (the rest alone would reach it as a fragment) until an answer shows that
// page held; an answer that shows it held after a box told the user the
// rest did not go lets the rest go at the next start of the day, which
// tells it. A contact begun and not whole that the rule no longer
// reaches there (changed conditions, a number no longer valid or changed,
// the contact deleted) cannot get the rest: once the date closes, the user
// is told how many in one box (one whose earlier page is not known held is
// counted with the results not known instead; one whose pages an answer
// showed not held holds nothing), those that hold the first part(s) apart
// from those that hold nothing ("자동발송 '<rule>'의 <date> 발송이 중단되어
// <n>명에게는 메시지 앞부분만 전송되었고, 나머지는 전송되지 않았습니다." and
// "…<n>명에게 메시지가 전송되지 못했습니다."), then what the program does
// of them (the closing line of its case, below), and the log keeps it.
// A page that left, answered or not, is never sent again, unless the
// server said it holds none of it (a refusal, an MCR result digit that is
// no acceptance naming others or none: 8, a "9" that stood, any other; also
// such an answer that comes late, while the sending goes on, to a packet
// given up): such pages are owed again, the later pages of their messages
// stay out of the sending, the date stays pending for them, and their
// failed copies go, so that they are not also sent again by hand. A number
// any reply named is held by the server, also when the reply comes late
// after its packet was taken back. After
// the sending the date is done; when nothing went out or every packet sent
// was refused, the pages of the sending are owed again (the date is open
// again when nothing of it was ever handed over), as after a balance
// refusal. A sending with an unanswered packet counts as handed over (its
// page stays in the history without an answer, and the log says so), and
// so does a sending that a refusal stopped part-way. A sending the
// database stopped leaves the date pending. An empty batch (no valid
// number) is recorded done once the dispatch has taken it. While the
// program is ending nothing more is written or logged than what a reply
// that came with the ending brings. A date already done is not run.
// Returns 1 when the dispatch refused for lack of balance, else 0.
//
// Run by the start-up (InstallAutoSend), the date's state comes read, and
// the end of the start-up's automatic sending tells in one box (information
// icon, title "확인"), one line per rule and date:
// - the contacts a page of whose message went in a packet whose answer did
//   not tell (none came, or another sending of it is unanswered): the
//   server may hold it or not (it counts as held, and nothing of it goes
//   again), and only the send history can tell:
//   "자동발송 '<rule>'의 <date> 발송에서 <n>명의 전송 결과를 받지
//   못했습니다." (those whose message did not all go, its rest held back:
//   "…발송에서 <n>명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는
//   전송되지 않았습니다.", first; those whose start is held and a later page
//   not known: "…<n>명은 메시지 앞부분은 전송되었으나 그다음 부분의 전송
//   결과를 받지 못했고, 나머지는 전송되지 않았습니다." or, the whole handed
//   over, "…<n>명은 메시지 앞부분은 전송되었으나 나머지 부분의 전송 결과를
//   받지 못했습니다."), then what the program does of them by itself and
//   when, so that nothing is left for the user to send again (the closing
//   lines, one table of cases in the code: parts a late answer shows not
//   sent go again, and, when a rest was held back, the rest of a message
//   whose start a late answer shows held, at a start of the send day, and
//   once the rule is enabled again when it is not; then "발송일이 지나면 더
//   전송하지 않습니다."). The
//   record keeps such pages marked untold (an answer that shows them held
//   clears the mark, one that takes them back takes the mark with them)
//   until a box is about to tell them (marked told as it shows, so that an
//   answer read while it is up finds them told), so that a start cut before its end (the
//   program ended in a later wait, or killed) leaves them to the next start,
//   and so does a run on its own or a sending the database stopped (which
//   has shown the database's reason, and nothing more is said of it then);
// - the contacts a box told the rest did not go to, to whom it went since
//   (an answer showed their start held): "자동발송 '<rule>'의 <date> 발송에서
//   앞서 나머지가 전송되지 않았다고 안내한 <n>명은 메시지 앞부분이 전송된
//   것이 확인되어 나머지를 전송하였습니다." (a rest whose own result is not
//   known is counted with those instead); the record keeps them until a box
//   has told them, as it keeps results not known;
// - the contacts a box told their result was not known, an answer then
//   showed not held, and to whom it went again since: "자동발송 '<rule>'의
//   <date> 발송에서 앞서 전송 결과를 받지 못했다고 안내한 <n>명은 전송되지
//   않은 것이 확인되어 메시지를 전송하였습니다." (from a later page: "…<n>명은
//   메시지 뒷부분이 전송되지 않은 것이 확인되어 나머지를 전송하였습니다.";
//   its start sent again, the rest not yet: "…<n>명은 전송되지 않은 것이
//   확인되어 메시지 앞부분을 전송하였고, 나머지는 전송되지 않았습니다.",
//   whose rest, when it goes, is told as the rest sent above), kept and
//   counted as the rest sent above, whatever the packets of the sending
//   met ("9", no answer, a decline, a late answer): a result not known of
//   it is told by the lines of results not known;
// - a date nothing of which went (its merge values cannot be read) whose
//   pending mark could not be written either: no record names it at a later
//   start, and it goes only if a start by its day finds the values:
//   "자동발송 '<rule>'의 <date> 발송에서 <n>명에게 메시지가 전송되지
//   못했습니다.", then "주소록 정보를 읽을 수 없어 전송하지 않았습니다." and
//   "발송일까지 프로그램을 다시 시작하면 다시 전송합니다."; run on its own, it
//   only logs this.
int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch = {});

// The start-up's word on userId's dates whose sending was cut part-way and
// whose day passed before today: nothing is sent for them (a greeting late
// is not what the rule asked), so each is closed, logged, and the user is
// told in one box (information icon, title "확인") which rule, which date
// and how many contacts did not get their whole message (as the record and
// the rule at the date's latest start know them), those that hold its first
// part(s) apart from those that hold nothing (the lines above).
// A date closed is said once, also when the program is killed while the box
// is up. The same box tells the passed dates' results not known that a
// start cut before its end left untold (as the start's end does,
// AutoSendRule, without what the program will still do), and marks them
// told; it ends with "발송일이 지나 전송하지 않습니다.". A date whose record
// cannot be read stays as it is (logged) for a later start.
void ClosePassedAutoSendDates(const QString& userId, const QDate& today);

// What deleting userId's rule name leaves unsaid: for each of its pending
// dates where contacts did not get their whole message, the lines of those
// that hold its first part(s) and those that hold nothing ("자동발송
// '<rule>'의 <date> 발송이 중단되어 <n>명에게는 메시지 앞부분만
// 전송되었고, 나머지는 전송되지 않았습니다.", "…<n>명에게 메시지가 전송되지
// 못했습니다."), then the closing line of the rule deleted for what they hold
// (none without such dates). Nothing, with the database's error in *error,
// when the record cannot be read.
std::optional<QStringList> CutDatesOfRule(const QString& userId, const QString& name,
                                          QSqlError* error = nullptr);

// The contacts of a date left without their whole message: those that
// hold its first part(s), and those that hold nothing of it.
struct NotWholeCounts {
    int inPart = 0;
    int none = 0;
    // Contacts whose result is not known (whether the server holds a page
    // of theirs): not among those above, which are known not to hold it all.
    int notKnown = 0;
    int Total() const { return inPart + none; }
};

// How many contacts of a pending date did not get their whole message, as
// its record and the rule at its latest start know them: the contacts that
// start's sending was made of, less those whose whole message left and
// those whose earlier page is not known held (told as not known); those
// known to hold its first part(s) counted apart. Nothing (logged, the database's error in
// *error) when the record, or the rule its count is measured against, cannot be read.
std::optional<NotWholeCounts> NotWhole(const QString& userId, const PendingAutoSendDate& d,
                                       QSqlError* error = nullptr);

// Puts AutoSendRule (with dispatch, SendSMS when empty) in the start-up
// work's rule slot, ReadAutoSendDateState in its slot for the dates' state,
// ClosePassedAutoSendDates in its slot for passed dates, the box of what the
// start's runs kept for its end and of the results not known still untold
// (dates from today on) in its slot for the run's end, and
// PurgeAutoSendDates in its purge slot.
void InstallAutoSend(AutoSendDispatch dispatch = {});
