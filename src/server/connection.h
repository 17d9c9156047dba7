#pragma once
// The connection operations, the reply wait and the requester procedures
// every request of the program goes through.
//
// Requesters: RequestReply drops queued answers of the awaited code left over
// from earlier requests (so a late answer never answers a new request), sends,
// and waits for the reply or a refusal naming it. A handler given a position
// reads its entry with gRecvInfo->Search and removes it with Delete; one that
// waits for anything takes its entry out of the queue first, because a
// requester dropping stale entries inside that wait shifts positions.
//
// All of it needs the connection window loaded (frmSocket::Load); without it
// nothing connects or is sent, and every wait returns at once.

#include "server/clsRecvInfo.h"
#include "server/globals.h"
#include "shell/endprogram.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Ticks a reply wait lasts at most.
inline constexpr int kReplyWaitTicks = 30;

// Closes a connection that is not closed, starts connecting to host and port
// and logs "[Connect]◀ host||port". Returns at once; the caller waits for
// IsConnected. A port outside 1-65535 starts no connection.
void ConnectServer(const QString& host, int port);

// Sends the packet's bytes when connected, after the line "[Send]▶ " with the
// packet decoded and its password fields masked; otherwise nothing at all.
// The bytes are handed to the system at once (not at the next pass of
// events), so a close read later cannot drop a packet the caller counts as
// gone.
void SendPacket(const QByteArray& packet);

// When connected: sends the logout "0015LOQ" + ID8 of gUserID, lets the bytes
// leave, and closes. No reply is awaited.
void LogOut();

bool IsConnected();

// Processes events (blocking until one comes) until done() holds after a
// pass, limitTicks reply-wait ticks of this wait have passed, or the program
// is ending. True when done() held; after false, IsEnding() tells an ending
// from a wait that ran out. Packets that arrived before an ending count as
// if it came after them: done() is asked once more when the ending comes
// inside the wait, and once, without processing events, when the program
// was already ending.
bool WaitFor(const std::function<bool()>& done, int limitTicks);

// What a request came to. A caller that finds ended stops: the program is
// ending, and nothing more may be sent, shown or logged as done on its
// behalf. A reply (or refusal) that arrived before the ending is still
// given, with ended set: the caller applies it as it would have, then stops.
struct ReplyResult {
    int position = 0;     // queue position of the reply; 0 when none
    bool refused = false; // a refusal naming the reply came (and was removed)
    bool ended = false;   // the program is ending
    // Set with a reply taken during an ending: the receive queue and the
    // database stay while this result (or a copy) lives, so the caller can
    // apply the reply.
    std::shared_ptr<const EventWaitScope> keep;
};

// Drops queued entries of replyCode and refusals naming it (each logged),
// sends packet, waits; after a run-out sends once more and waits again when
// resendOnce. A refusal found is removed and reported when refusalTested,
// otherwise its position is handed on like a reply's. An empty packet (a
// builder refused) is sent nowhere and gives no position.
ReplyResult RequestReply(const QByteArray& packet, const QString& replyCode, bool resendOnce,
                         bool refusalTested);

// How a requester whose reply names what it answers (a CCR names the
// sending it answers) tells its own reply from another request's.
struct ReplyClaim {
    // True when the queued reply answers this request.
    std::function<bool(const QByteArray& frame)> isOwn;
    // Applies another request's reply at the queue position and removes it
    // (a late answer to an earlier request still counts for that request).
    std::function<void(int position)> applyOther;
};

// Whether a requester sends its request once more after a wait that ran out.
enum class Resend { Once, Never };

// RequestReply for a reply that names what it answers: the requester takes
// only its own. Before sending, queued replies of another request are
// applied and one naming this request (it cannot answer what was not sent
// yet) is dropped as stale, as are refusals naming replyCode. While waiting,
// each reply of another request that arrives is applied and the wait goes on
// within its limit; a refusal naming replyCode is removed and reported.
ReplyResult RequestOwnReply(const QByteArray& packet, const QString& replyCode, Resend resend,
                            const ReplyClaim& claim);

// After the last request of a series: the queued replies of replyCode that
// no request takes any more go to claim.applyOther, in arrival order (late
// answers to earlier requests that came with the last one's own).
void ApplyQueuedReplies(const QString& replyCode, const ReplyClaim& claim);

// The wait for a further part of a multi-part reply: no sending, no dropping;
// a refusal naming replyCode is removed and reported. During an ending it
// takes a part already queued (one that arrived before the ending), without
// waiting.
ReplyResult WaitNextPart(const QString& replyCode);

// Handlers of the frames taken the moment they arrive, given the queue
// position of the frame, in the order frames arrive: the pushes "DSC",
// "SIR", "SRR" and "XCN", and, once the dispatch engine has installed
// theirs, the answers to sending packets ("SCR", "MCR") and refusals
// ("NOS"). A frame without a handler, or one its handler leaves, stays
// queued for a requester.
using PushHandler = std::function<void(int index)>;
void SetPushHandler(const QString& code, PushHandler handler);
PushHandler PushHandlerFor(const QString& code);

// The ending's part of the connection: closes the socket without taking the
// close or error paths and stops both timers.
void CloseConnectionForEnd();

// Releases the receive queue (the ending's last step, with the database).
void ReleaseReceiveQueue();

// The logged form of a packet: its password fields (LIQ bytes 16-23, CPQ
// bytes 16-31) turned into "*" of the same width.
QByteArray MaskPasswords(const QByteArray& packet);
