#include "server/connection.h"

#include "platform/cp949.h"
#include "server/frmSocket.h"
#include "server/packets.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

clsRecvInfo* gRecvInfo = nullptr;
QByteArray gRecvData;

namespace {

// What a wait gives when it gave up because the program is ending.
constexpr int kWaitEnded = -1;

// How long a logout may take to leave before the connection is closed.
constexpr int kLogoutFlushMs = 1000;

QHash<QString, PushHandler>& PushTable() {
    static QHash<QString, PushHandler> table;
    return table;
}

bool IsHandledOnArrival(const QString& code) {
    return code == u"DSC" || code == u"SIR" || code == u"SRR" || code == u"XCN" || code == u"SCR" ||
           code == u"MCR" || code == u"NOS";
}

void MaskRange(QByteArray& bytes, qsizetype from, qsizetype to) {
    for (qsizetype i = from - 1; i < to && i < bytes.size(); ++i)
        bytes[i] = '*';
}

void DropEntry(int position) {
    WriteLog(u"[Recv][Stale]◀ "_s + cp949::Decode(gRecvInfo->Search(position)->RecvMessage()));
    gRecvInfo->Delete(position);
}

// Removes every queued entry of code and every refusal naming it, each with a
// log line: answers to an earlier request that ran out.
void DropStale(const QString& code) {
    if (!gRecvInfo) return;
    for (;;) {
        int r = gRecvInfo->SearchCMD(code);
        if (r == 0) r = gRecvInfo->SearchNOS(code);
        if (r == 0) return;
        DropEntry(r);
    }
}

// Where a walk of the queued replies stands: before the request is sent (a
// reply the claim owns cannot answer it yet and is stale) or while it waits.
enum class Walk { BeforeSending, Waiting };

// Goes through the queued replies of code in arrival order: the first that
// the claim owns is the result (0 when none); those of other requests are
// applied (and so removed) on the way. Before sending an owned reply is
// dropped as stale instead. An ending that a reply applied here brings (a
// data mismatch) stops the walk: nothing runs after it. During an ending
// that came before, the walk goes on: what is queued arrived before it.
int ClaimQueued(const QString& code, const ReplyClaim& claim, Walk walk) {
    const bool endedBefore = IsEnding();
    int position = 1;
    while (gRecvInfo && (endedBefore || !IsEnding()) && position <= gRecvInfo->Quant()) {
        const RecvMsgPtr entry = gRecvInfo->Search(position);
        if (!entry || entry->Cmd() != code) {
            ++position;
            continue;
        }
        if (claim.isOwn(entry->RecvMessage())) {
            if (walk == Walk::Waiting) return position;
            DropEntry(position);
        } else {
            claim.applyOther(position);
            // A handler that left the entry queued must not hold the walk.
            if (gRecvInfo && gRecvInfo->Search(position) == entry) ++position;
        }
    }
    return 0;
}

// The oldest queued entry of code, else the oldest refusal naming it; 0
// when there is none.
int Queued(const QString& code) {
    if (!gRecvInfo) return 0;
    const int r = gRecvInfo->SearchCMD(code);
    return r != 0 ? r : gRecvInfo->SearchNOS(code);
}

// The position found by a wait, also one found at its last look after an
// ending; else kWaitEnded for an ending, 0 for a run-out. The caller holds
// an EventWaitScope, so the queue is still there when it reads the entry.
int Found(bool found, int r) {
    if (found) return r;
    return IsEnding() ? kWaitEnded : 0;
}

// The wait of the requesters: the queue position of the oldest entry with
// code, else of the oldest refusal naming it, looked for after every pass of
// events; 0 after kReplyWaitTicks ticks; kWaitEnded for an ending, unless a
// reply that arrived before it is found at the wait's last look.
int WaitQueued(const QString& code) {
    int r = 0;
    const bool found = WaitFor(
        [&r, &code] {
            r = Queued(code);
            return r != 0;
        },
        kReplyWaitTicks);
    return Found(found, r);
}

// WaitQueued for a request whose replies name what they answer: replies of
// other requests met on the way are applied.
int WaitOwnReply(const QString& code, const ReplyClaim& claim) {
    int r = 0;
    const bool found = WaitFor(
        [&r, &code, &claim] {
            r = ClaimQueued(code, claim, Walk::Waiting);
            if (r == 0 && gRecvInfo) r = gRecvInfo->SearchNOS(code);
            return r != 0;
        },
        kReplyWaitTicks);
    return Found(found, r);
}

bool IsRefusal(int position) {
    if (!gRecvInfo || position <= 0) return false;
    const RecvMsgPtr entry = gRecvInfo->Search(position);
    return entry && entry->Cmd() == u"NOS";
}

ReplyResult Ended() {
    ReplyResult result;
    result.ended = true;
    return result;
}

// The result of a wait that returned r: an ending, nothing, a refusal
// (removed when refusals are tested) or the reply's position. A reply taken
// during an ending keeps the queue and the database for its caller.
ReplyResult Taken(int r, bool refusalTested) {
    if (r == kWaitEnded) return Ended();
    ReplyResult result;
    result.ended = IsEnding();
    if (r == 0) return result;
    if (refusalTested && IsRefusal(r)) {
        gRecvInfo->Delete(r);
        result.refused = true;
        return result;
    }
    result.position = r;
    if (result.ended) result.keep = std::make_shared<const EventWaitScope>();
    return result;
}
} // namespace

QByteArray MaskPasswords(const QByteArray& packet) {
    QByteArray masked = packet;
    const QByteArray code = packet.mid(4, 3);
    if (code == "LIQ")
        MaskRange(masked, 16, 23);
    else if (code == "CPQ")
        MaskRange(masked, 16, 31);
    return masked;
}

void ConnectServer(const QString& host, int port) {
    frmSocket* s = frmSocket::Instance();
    if (!s || IsEnding()) return;
    if (s->wsClient->state() != QAbstractSocket::UnconnectedState) s->CloseOwn();
    const bool valid = port >= 1 && port <= 65535;
    if (valid) s->wsClient->connectToHost(host, static_cast<quint16>(port));
    WriteLog(u"[Connect]◀ "_s + host + u"||"_s + QString::number(port));
}

bool IsConnected() {
    frmSocket* s = frmSocket::Instance();
    return s && s->wsClient->state() == QAbstractSocket::ConnectedState;
}

void SendPacket(const QByteArray& packet) {
    if (!IsConnected() || packet.isEmpty()) return;
    WriteLog(u"[Send]▶ "_s + cp949::Decode(MaskPasswords(packet)));
    QTcpSocket* socket = frmSocket::Instance()->wsClient;
    socket->write(packet);
    socket->flush();
}

void LogOut() {
    if (!IsConnected()) return;
    SendPacket(BuildLOQ(gUserID)); // "0015LOQ" + ID8
    frmSocket* s = frmSocket::Instance();
    // The program often ends right after: let the bytes leave first.
    if (s->wsClient->bytesToWrite() > 0) s->wsClient->waitForBytesWritten(kLogoutFlushMs);
    s->CloseOwn();
}

bool WaitFor(const std::function<bool()>& done, int limitTicks) {
    QPointer<frmSocket> s = frmSocket::Instance();
    if (!s) return false;
    if (IsEnding()) return done();
    // An ending inside leaves the database to this wait's caller until the
    // outermost wait is back.
    const EventWaitScope scope;
    RunningWait wait;
    const int& ticks = wait.ticks;
    s->BeginWait(&wait);
    bool held = false;
    // The first pass takes only what is pending, so that an answer already
    // queued is found at once; later passes block until something happens.
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    while (ticks < limitTicks) {
        QCoreApplication::processEvents(flags);
        flags = QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents;
        // Also after an ending that came in this pass: what was queued
        // before it still counts.
        if (done()) {
            held = true;
            break;
        }
        if (IsEnding()) break;
    }
    if (s) s->EndWait(&wait);
    return held;
}

ReplyResult RequestReply(const QByteArray& packet, const QString& replyCode, bool resendOnce,
                         bool refusalTested) {
    if (IsEnding()) return Ended();
    if (packet.isEmpty()) return {};
    // The queue stays, should the program end inside, until the result is
    // taken.
    const EventWaitScope taking;
    DropStale(replyCode);
    SendPacket(packet);
    int r = WaitQueued(replyCode);
    if (r == 0 && resendOnce) {
        SendPacket(packet);
        r = WaitQueued(replyCode);
    }
    return Taken(r, refusalTested);
}

ReplyResult RequestOwnReply(const QByteArray& packet, const QString& replyCode, Resend resend,
                            const ReplyClaim& claim) {
    if (IsEnding()) return Ended();
    if (packet.isEmpty()) return {};
    const EventWaitScope taking;
    ClaimQueued(replyCode, claim, Walk::BeforeSending);
    if (IsEnding()) return Ended();
    while (gRecvInfo) {
        const int r = gRecvInfo->SearchNOS(replyCode);
        if (r == 0) break;
        DropEntry(r);
    }
    SendPacket(packet);
    int r = WaitOwnReply(replyCode, claim);
    if (r == 0 && resend == Resend::Once) {
        SendPacket(packet);
        r = WaitOwnReply(replyCode, claim);
    }
    return Taken(r, true);
}

void ApplyQueuedReplies(const QString& replyCode, const ReplyClaim& claim) {
    const ReplyClaim noneOwn{.isOwn = [](const QByteArray&) { return false; },
                             .applyOther = claim.applyOther};
    ClaimQueued(replyCode, noneOwn, Walk::BeforeSending);
}

ReplyResult WaitNextPart(const QString& replyCode) {
    const EventWaitScope taking;
    return Taken(WaitQueued(replyCode), true);
}

void SetPushHandler(const QString& code, PushHandler handler) {
    Q_ASSERT(IsHandledOnArrival(code));
    if (!IsHandledOnArrival(code)) return;
    if (handler)
        PushTable().insert(code, std::move(handler));
    else
        PushTable().remove(code);
}

PushHandler PushHandlerFor(const QString& code) {
    return PushTable().value(code);
}

void CloseConnectionForEnd() {
    if (frmSocket* s = frmSocket::Instance()) {
        s->CloseOwn();
        s->Timer1->stop();
        s->Timer2->stop();
    }
}

void ReleaseReceiveQueue() {
    delete gRecvInfo;
    gRecvInfo = nullptr;
}
