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
// packet's pages (tblAutoSendTarget) with that packet, so that a
// start after an ending in the middle of the sending (a disconnect push, the
// server closing, the user quitting, the process killed) finds them. That
// start runs the pending date again and sends each contact only the pages
// whose packet never left; a page that left, answered or not, is never sent
// again. After the sending the date is done; only what the server is known
// to hold none of is taken back: when nothing went out or every packet sent
// was refused, the pages of the sending are owed again (the date is open
// again when nothing of it was ever handed over), as after a balance
// refusal. A sending with an unanswered packet counts as handed over (its
// page stays in the history without an answer, and the log says so), and so
// does a sending that a refusal stopped part-way. A sending the database
// stopped leaves the date pending. An empty batch (no valid number) is
// recorded done once the dispatch has taken it. While the program is ending
// nothing is written or logged. A date already done is not run.
// Returns 1 when the dispatch refused for lack of balance, else 0.
int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch = {});

// Puts AutoSendRule (with dispatch, SendSMS when empty) in the start-up
// work's rule slot.
void InstallAutoSend(AutoSendDispatch dispatch = {});
