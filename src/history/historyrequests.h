#pragma once
// The send history's two requests to the server, made for each page key in
// turn: the cancellation of a reserved sending (CCQ, answered by CCR) and the
// request for a sending's results again (XIQ, answered by XIR; the results
// follow as XCN pushes, applied by their handler as they arrive).
//
// Each frame goes out once more after a wait that ran out; a key that gets
// no answer after the second wait is passed over. Before a frame goes out,
// stale answers are dropped; a refusal (NOS) comes back already removed from
// the queue. A refusal stops the loop, and so does the ending of the program
// (a data mismatch reported in a CCR ends it): the caller then touches
// nothing more. An answer that arrived before the ending is handled first.
//
// A CCR names the sending it answers, so each sending's state comes from its
// own reply: one arriving for a sending asked before, whose waits ran out,
// still counts for it; a further answer for a sending already answered, and
// one naming no sending of this cancellation, is dropped and logged. An XIR
// is taken as the answer to the frame awaited.
//
// The keys are the caller's copy, taken before the first frame, so whatever
// runs inside the waits cannot change which pages are asked for.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What became of one key.
enum class KeyState {
    NotAsked,   // left after a refusal or the ending stopped the loop
    Unanswered, // no answer to either frame (or no frame could be built)
    Accepted,   // the server answered with success (a cancellation: result "0")
    Rejected,   // the server answered otherwise, a refusal (NOS) included
};

struct HistoryRequestOutcome {
    int requested = 0;      // keys whose frame went out (once or twice)
    bool refused = false;   // a refusal stopped the loop
    bool ended = false;     // the program is ending: the caller stops at once
    QList<KeyState> states; // one per key, in the keys' order

    int Count(KeyState state) const { return int(states.count(state)); }
};

// Called before the frame of keys[index] goes out.
using HistoryRequestProgress = std::function<void(int index)>;

// CCQ for each key; a reply goes to RecvCCR; its result counts the key as
// accepted ("0", cancelled; also a blank or missing result character) or
// rejected (any other, a character that is no digit included: the server
// answered, but not that it cancelled).
HistoryRequestOutcome CancelSendings(const QString& userId, const QStringList& keys,
                                     const HistoryRequestProgress& progress = {});

// XIQ for each key; a reply goes to RecvXIR.
HistoryRequestOutcome RequerySendings(const QString& userId, const QStringList& keys,
                                      const HistoryRequestProgress& progress = {});

// What a cancellation did, for its one message box: the sendings cancelled,
// those the server refused and those it did not answer (and, after a
// refusal stopped the loop, those not asked).
QString CancelOutcomeText(const HistoryRequestOutcome& outcome);
