#pragma once
// The send history's two requests to the server, made for each page key in
// turn: the cancellation of a reserved sending (CCQ, answered by CCR) and the
// request for a sending's results again (XIQ, answered by XIR; the results
// follow as XCN pushes, applied by their handler as they arrive).
//
// Each frame goes out through RequestReply: stale answers of the awaited
// code are dropped first, a wait that runs out sends the frame once more, a
// refusal (NOS) comes back already removed from the queue. A key that gets no
// answer after the second wait is passed over. A refusal stops the loop, and
// so does the ending of the program (a data mismatch reported in a CCR ends
// it): the caller then touches nothing more.
//
// The keys are the caller's copy, taken before the first frame, so whatever
// runs inside the waits cannot change which pages are asked for.

#include <QString>
#include <QStringList>

#include <functional>

struct HistoryRequestOutcome {
    int requested = 0;    // keys whose frame went out (once or twice)
    bool refused = false; // a refusal stopped the loop
    bool ended = false;   // the program is ending: the caller stops at once
    int accepted = 0;     // keys the server answered with success (a cancellation: result "0")
    int rejected = 0;     // keys the server answered otherwise, a refusal (NOS) included
    int unanswered = 0;   // keys without an answer to either frame
    int notAsked = 0;     // keys left after a refusal or the ending stopped the loop
};

// Called before the frame of keys[index] goes out.
using HistoryRequestProgress = std::function<void(int index)>;

// CCQ for each key; a reply goes to RecvCCR; its result counts the key as
// accepted ("0", cancelled) or rejected (any other).
HistoryRequestOutcome CancelSendings(const QString& userId, const QStringList& keys,
                                     const HistoryRequestProgress& progress = {});

// XIQ for each key; a reply goes to RecvXIR.
HistoryRequestOutcome RequerySendings(const QString& userId, const QStringList& keys,
                                      const HistoryRequestProgress& progress = {});

// What a cancellation did, for its one message box: the sendings cancelled,
// those the server refused and those it did not answer (and, after a
// refusal stopped the loop, those not asked).
QString CancelOutcomeText(const HistoryRequestOutcome& outcome);
