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
// How long a logout may take to leave before the connection is closed.
constexpr int kLogoutFlushMs = 1000;

QHash<QString, PushHandler>& PushTable() {
    static QHash<QString, PushHandler> table;
    return table;
}

bool IsPushCode(const QString& code) {
    return code == u"DSC" || code == u"SIR" || code == u"SRR" || code == u"XCN";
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

// Goes through the queued replies of code in arrival order: the first that
// the claim owns is the result (0 when none); those of other requests are
// applied (and so removed) on the way. Before sending (beforeSend) an owned
// reply cannot be an answer and is dropped as stale instead.
int ClaimQueued(const QString& code, const ReplyClaim& claim, bool beforeSend) {
    int position = 1;
    while (gRecvInfo && !IsEnding() && position <= gRecvInfo->Quant()) {
        const RecvMsgPtr entry = gRecvInfo->Search(position);
        if (!entry || entry->Cmd() != code) {
            ++position;
            continue;
        }
        if (claim.isOwn(entry->RecvMessage())) {
            if (!beforeSend) return position;
            DropEntry(position);
        } else {
            claim.applyOther(position);
            // A handler that left the entry queued must not hold the walk.
            if (gRecvInfo && gRecvInfo->Search(position) == entry) ++position;
        }
    }
    return 0;
}

// WaitReceive for a request whose replies name what they answer.
int WaitOwnReply(const QString& code, const ReplyClaim& claim) {
    int r = 0;
    const bool found = WaitFor(
        [&r, &code, &claim] {
            r = ClaimQueued(code, claim, false);
            if (r == 0 && gRecvInfo) r = gRecvInfo->SearchNOS(code);
            return r != 0;
        },
        kReplyWaitTicks);
    if (IsEnding()) return kWaitEnded;
    return found ? r : 0;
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
// (removed when refusals are tested) or the reply's position.
ReplyResult Taken(int r, bool refusalTested) {
    if (r == kWaitEnded) return Ended();
    if (r == 0) return {};
    if (refusalTested && IsRefusal(r)) {
        gRecvInfo->Delete(r);
        return {0, true};
    }
    return {r, false};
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
    frmSocket::Instance()->wsClient->write(packet);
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
    if (!s || IsEnding()) return false;
    // An ending inside leaves the database to this wait's caller until the
    // outermost wait is back.
    const EventWaitScope scope;
    int ticks = 0;
    s->BeginWait(&ticks);
    bool held = false;
    // The first pass takes only what is pending, so that an answer already
    // queued is found at once; later passes block until something happens.
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    while (ticks < limitTicks) {
        QCoreApplication::processEvents(flags);
        flags = QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents;
        if (IsEnding()) break;
        if (done()) {
            held = true;
            break;
        }
    }
    if (s) s->EndWait(&ticks);
    return held && !IsEnding();
}

int WaitReceive(const QString& code) {
    int r = 0;
    const bool found = WaitFor(
        [&r, &code] {
            if (!gRecvInfo) return false;
            r = gRecvInfo->SearchCMD(code);
            if (r == 0) r = gRecvInfo->SearchNOS(code);
            return r != 0;
        },
        kReplyWaitTicks);
    if (IsEnding()) return kWaitEnded;
    return found ? r : 0;
}

ReplyResult RequestReply(const QByteArray& packet, const QString& replyCode, bool resendOnce,
                         bool refusalTested) {
    if (IsEnding()) return Ended();
    if (packet.isEmpty()) return {};
    DropStale(replyCode);
    SendPacket(packet);
    int r = WaitReceive(replyCode);
    if (r == 0 && resendOnce) {
        SendPacket(packet);
        r = WaitReceive(replyCode);
    }
    return Taken(r, refusalTested);
}

ReplyResult RequestOwnReply(const QByteArray& packet, const QString& replyCode, bool resendOnce,
                            const ReplyClaim& claim) {
    if (IsEnding()) return Ended();
    if (packet.isEmpty()) return {};
    ClaimQueued(replyCode, claim, true);
    if (IsEnding()) return Ended();
    while (gRecvInfo) {
        const int r = gRecvInfo->SearchNOS(replyCode);
        if (r == 0) break;
        DropEntry(r);
    }
    SendPacket(packet);
    int r = WaitOwnReply(replyCode, claim);
    if (r == 0 && resendOnce) {
        SendPacket(packet);
        r = WaitOwnReply(replyCode, claim);
    }
    return Taken(r, true);
}

void ApplyQueuedReplies(const QString& replyCode, const ReplyClaim& claim) {
    const ReplyClaim noneOwn{[](const QByteArray&) { return false; }, claim.applyOther};
    ClaimQueued(replyCode, noneOwn, true);
}

ReplyResult WaitNextPart(const QString& replyCode) {
    return Taken(WaitReceive(replyCode), true);
}

void SetPushHandler(const QString& code, PushHandler handler) {
    Q_ASSERT(IsPushCode(code));
    if (!IsPushCode(code)) return;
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
    delete gRecvInfo;
    gRecvInfo = nullptr;
}
