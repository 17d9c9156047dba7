#pragma once
// Handlers of what the server says about a sending: the replies to the
// sending packets (SCR, MCR), the replies of the send history (CCR, XIR) and
// the delivery pushes (SIR, SRR, XCN, the last acknowledged with XCA). They
// keep the page row (tblSend), the recipient rows (tblSendNo) and the copies
// of unacknowledged messages (tblFailMsg) in step with the server.
//
// Every handler is given the queue position of its frame, takes the frame out
// of the receive queue first (on every path) and runs its statements in one
// transaction of its own, each value bound. A statement that fails is skipped
// and the next one runs. A running number that is not seven digits, or a
// SendTime that matches no page of gUserID, changes nothing.
//
// A recipient is unacknowledged while its tblFailMsg copy exists: an SCR or
// MCR marks the recipient row and deletes the copy; a delivery result (SRR,
// XCN) implies acceptance and deletes it too, so an answer handled after the
// result leaves the result alone. The counts of a page move by the rows each
// answer and result actually changed (each row's status read before it is
// written), never by what a frame names, so a recipient named twice (a
// resent packet, a late answer) is counted once and a page ends the same
// whatever order its answer and results are handled in, at a cost that does
// not grow with the page: the counts are those a recount of the rows would
// make. An answer does not reopen a page that a completion push (SIR) has
// closed as delivered; delivery results do, recounting its rows, and so does
// a row moved from or to a status no count reads, and an SRR naming none.

#include <QList>

#include <functional>
#include <optional>

// The result digits of an MCR that mean something of their own (an SCR's
// result is acceptance). RecvSCR and RecvMCR give the digit, or nothing when
// the frame is malformed and nothing was applied.
inline constexpr int kReplyAccepted = 0;  // the packet is accepted
inline constexpr int kReplyMismatch = 8;  // the data of server and client disagree: the program ends
inline constexpr int kReplySendAgain = 9; // the server asks for the packet once more

// Given, once a reply is found sound and before anything of it is written,
// its result (an SCR's is acceptance) and the running numbers it names, so
// that a caller's record of the packet stands as the reply says before the
// recipient rows are marked and before an ending the reply brings.
using ReplyFound = std::function<void(int result, const QList<int>& named)>;

// Reply to SCQ. 0 applied; nothing when ignored: a length field that differs from the
// frame's length, or a frame that ends before the records its count states
// and the balance block after them (nothing is written, the page stays
// unaccepted; the frame is logged). found, when given, is called before the
// named recipients are acknowledged.
std::optional<int> RecvSCR(int index, const ReplyFound& found = {});

// Reply to MCQ. The result digit: 0 accepted (the balance block is applied),
// 9 the caller sends the packet once more, 8 the data of server and client
// disagree (ShutDownOnMismatch; the program is ending when it returns);
// nothing when ignored as for RecvSCR, also when the frame ends before its result digit
// or, for 0, before its balance block. The named recipients are acknowledged
// whatever the digit is. found, when given, is called with the digit before
// the named recipients are acknowledged and before the digit takes effect
// (the balance applied, the program ended).
std::optional<int> RecvMCR(int index, const ReplyFound& found = {});

// Reply to CCQ: its result (ReadCCR: a blank or missing character reads 0,
// one that is no digit kCcrNotADigit); 8 shuts the program down as for
// RecvMCR. Nothing is written.
int RecvCCR(int index);

// Reply to XIQ: removed, nothing read.
void RecvXIR(int index);

// Push: a page is complete. Applies the balance block and stores the
// completion time; with no failed and no cancelled recipient the page is
// fully delivered. A frame cut short of its balance block is ignored whole
// (as for SRR), so the balances are never read from missing bytes.
void RecvSIR(int index);

// Push: delivery results. Applies the balance block, writes each record's
// result and moves the page's failed and cancelled counts by the rows it
// changed (the rest of TotCount is sent).
void RecvSRR(int index);

// Push: results asked for by XIQ. A count of 0 ends the download with a box,
// after the page it names is recounted from its rows (once per download);
// otherwise the records are written, the page's counts move by the rows
// changed (TotCount the sum of delivered, failed and cancelled) and the records
// stored are acknowledged with XCA: a record whose write failed is left out,
// and when the transaction does not commit no XCA is sent (the server sends
// the results again).
void RecvXCN(int index);

// Puts RecvSIR, RecvSRR and RecvXCN into the receiver's push table.
void InstallSendResultPushes();

// The server reports that its data and the client's disagree: closes the
// connection, shows the three-line box, closes every window but the main
// window, then the main window (whose close ends the program), and ends the
// program if that did not. When it returns the program is ending.
void ShutDownOnMismatch();

// How ShutDownOnMismatch reaches the windows: the gui fills the hooks at
// start-up; unfilled (core tests) a step does nothing.
struct MismatchWindowHooks {
    std::function<void()> closeAllForms;   // every window but the main and the socket window
    std::function<void()> closeMainWindow; // unloads the main window through its own close
};
// Installs the hooks; returns the previous ones.
MismatchWindowHooks SetMismatchWindowHooks(MismatchWindowHooks hooks);
