#pragma once
// The automatic sending at start-up: one rule run for one send date, and the
// installation of that run in the main window's start-up work, which calls
// it for every enabled rule and each of today and the next two days not yet
// handed over.

#include "sms/clsSendInfo.h"
#include "sms/modSMSSend.h"

#include <QString>

#include <functional>

// What hands a batch over: SendSMS's signature (batch, level, send time by
// reference, title, report, the record written with the first packet). Tests
// put a recorder in its place.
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
// The date is recorded as done in tblAutoSendDetail before anything can
// reach the server: the row goes in with the sending's first packet (the
// companion record), so that a start after an ending in the middle of the
// sending (a disconnect push, the server closing, the user quitting) finds
// it and never reserves the greeting a second time. After the sending the
// row is taken back only when the server is known to hold none of it:
// nothing went out, or every packet sent was refused; that date is tried
// again at the next start, as after a balance refusal. A sending with an
// unanswered packet stays recorded (its page stays in the history without an
// answer, and the log says so). An empty batch (no valid number) is recorded
// once the dispatch has taken it. While the program is ending nothing is
// written or logged.
// Returns 1 when the dispatch refused for lack of balance, else 0.
int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch = {});

// Puts AutoSendRule (with dispatch, SendSMS when empty) in the start-up
// work's rule slot.
void InstallAutoSend(AutoSendDispatch dispatch = {});
