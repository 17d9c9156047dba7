#pragma once
// The template download of the message library: the emoticon lists (rows of
// type "T" in tblMyMsg, group "01", subject "01" for the first list "B" and
// "02" for the second "N") and the server library (type "W", with its groups
// in tblGroup and subjects in tblSubject).
//
// One download: CTQ -> CTR (the user's emoticon rows that the server no
// longer offers are deleted, the offered IDs the user lacks are collected)
// -> one CFQ per 907 missing IDs -> CFR parts up to the one marked "E", each
// part asking once for the group list (GRQ -> GRR) and once per group for its
// subjects (SUQ -> SUR) when it holds an item whose group or subject is not
// stored. Every downloaded template is stored twice: as the user's emoticon
// row and, unless the user holds it already, as the user's library row.
//
// All rows are written for the logged-in user (gUserID). Texts from the
// server are bound into the statements, so quotes are stored as sent. The
// handlers take their entry out of the receive queue before they wait for
// anything.

#include <QString>

#include <functional>

// Most items one CFQ asks for: 18 + 11 x 907 bytes is the largest frame the
// four length digits can state.
inline constexpr int kMaxCfqItems = 907;

// The share of the missing templates received so far, 0 to 100.
using DownloadProgress = std::function<void(int percent)>;

// "<percent>% 수신중", what the library window shows while parts arrive.
QString ReceivingText(int percent);

enum class DownloadOutcome {
    Completed,  // a CTR came, and nothing was missing or every CFR ran to "E"
    NoReply,    // no CTR after the second wait
    Refused,    // a refusal naming CTR (removed from the queue)
    Incomplete, // a CTR came, but a CFR part did not come or was refused; or the program is ending
};

// The download of the library window's button: sends CTQ (once more after a
// wait that ran out), drops stale CTR answers first, and hands the CTR to
// RecvCTR. Progress is reported after every CFR part.
DownloadOutcome DownloadTemplates(const DownloadProgress& progress = {});

// Handler of the CTR at queue position index (taken out of the queue at
// once). True when the download completed: nothing was missing, or every CFQ
// was answered by CFR parts up to "E". A CTR whose lists do not fit in its
// frame changes nothing and gives false.
bool RecvCTR(int index, const DownloadProgress& progress = {});

// Handler of the CFR part at index: stores its items, fetching missing groups
// and subjects first. Count receives the number of items of the part; the
// result is the part's EndFlag ("E" on the last part). When the program ends
// in one of those waits nothing is stored and the result is empty.
QString RecvCFR(int index, int* count);

// Handlers of the group list (replaces every "W" group) and of one group's
// subject list (replaces that group's "W" subjects); names are stored
// without their trailing blanks.
void RecvGRR(int index);
void RecvSUR(int index);
