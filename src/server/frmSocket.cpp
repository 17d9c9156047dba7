#include "server/frmSocket.h"

#include "platform/cp949.h"
#include "platform/msgbox.h"
#include "server/connection.h"
#include "server/wire.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QMetaObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
frmSocket* g_instance = nullptr;
int g_connectionSerial = 0;

constexpr int kTickCeiling = 32767;

void LogDropped(const QByteArray& dropped) {
    WriteLog(u"[Recv][Dropped]◀ "_s + QString::number(dropped.size()) + u" bytes: "_s +
             cp949::Decode(dropped));
}
} // namespace

frmSocket* frmSocket::Load() {
    if (!g_instance) {
        g_instance = new frmSocket;
        delete gRecvInfo;
        gRecvInfo = new clsRecvInfo;
    }
    return g_instance;
}

void frmSocket::Unload() {
    frmSocket* s = g_instance;
    if (!s) return;
    g_instance = nullptr;
    s->CloseOwn();
    s->Timer1->stop();
    s->Timer2->stop();
    delete gRecvInfo;
    gRecvInfo = nullptr;
    // Unloading may happen inside one of the window's own handlers.
    s->deleteLater();
}

frmSocket* frmSocket::Instance() {
    return g_instance;
}

int frmSocket::ConnectionSerial() {
    return g_connectionSerial;
}

frmSocket::frmSocket() : wsClient(new QTcpSocket(this)), Timer1(new QTimer(this)), Timer2(new QTimer(this)) {
    setObjectName(u"frmSocket"_s);
    wsClient->setObjectName(u"wsClient"_s);
    Timer1->setObjectName(u"Timer1"_s);
    Timer2->setObjectName(u"Timer2"_s);
    Timer1->setInterval(1000);
    Timer2->setInterval(60000);
    connect(wsClient, &QTcpSocket::connected, this, &frmSocket::wsClient_Connect);
    connect(wsClient, &QTcpSocket::readyRead, this, &frmSocket::wsClient_DataArrival);
    connect(wsClient, &QTcpSocket::errorOccurred, this, &frmSocket::wsClient_Error);
    connect(Timer1, &QTimer::timeout, this, &frmSocket::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &frmSocket::Timer2_Timer);
    Timer2->start();
}

frmSocket::~frmSocket() {
    if (g_instance == this) g_instance = nullptr;
}

void frmSocket::CloseOwn() {
    ++m_generation;
    wsClient->abort();
}

void frmSocket::wsClient_Connect() {
    ++g_connectionSerial;
    m_peer = wsClient->peerAddress().toString() + u"||"_s + QString::number(wsClient->peerPort());
}

// readyRead is not emitted again while a slot connected to it runs, and a push
// handler may open a message box: so this slot only queues the receiver, which
// then runs wherever events are processed, nested loops included.
void frmSocket::wsClient_DataArrival() {
    if (m_receiveQueued) return;
    m_receiveQueued = true;
    QMetaObject::invokeMethod(this, &frmSocket::ReceiveAvailable, Qt::QueuedConnection);
}

void frmSocket::ReceiveAvailable() {
    m_receiveQueued = false;
    Receive(wsClient->readAll());
}

void frmSocket::Receive(const QByteArray& arrived) {
    RecvBuffer.append(arrived);
    CutPackets();
}

void frmSocket::CutPackets() {
    QPointer<frmSocket> self(this);
    qsizetype at = 0; // bytes at the head of RecvBuffer already taken
    QByteArray dropped;
    while (RecvBuffer.size() - at >= 4) {
        const int length = FrameLengthAt(RecvBuffer, at);
        if (length < 0) {
            dropped.append(RecvBuffer.at(at));
            ++at;
            continue;
        }
        if (!dropped.isEmpty()) {
            LogDropped(dropped);
            dropped.clear();
        }
        const qsizetype present = RecvBuffer.size() - at;
        if (present < length) {
            gRecvData = RecvBuffer.mid(at);
            gRecvData.append(QByteArray(length - present, ' '));
            WriteLog(u"[Recv]◀ "_s + cp949::Decode(gRecvData));
            break;
        }
        gRecvData = RecvBuffer.mid(at, length);
        at += length;
        WriteLog(u"[Recv]◀ "_s + cp949::Decode(gRecvData));
        // After the ending nothing more is received: what waits still takes
        // only what came before it.
        if (!gRecvInfo || IsEnding()) continue;
        const QString cmd = QString::fromLatin1(gRecvData.mid(4, 3));
        const RecvMsgPtr entry = std::make_shared<clsRecvMsg>(gRecvData, cmd);
        gRecvInfo->Regist(entry);
        const PushHandler handler = PushHandlerFor(cmd);
        if (!handler) continue;
        // The packet leaves the buffer before it is handed on: a receiver run
        // inside the handler (a message box) starts after it.
        RecvBuffer.remove(0, at);
        at = 0;
        // The frame's position: it was queued last, and is looked for from
        // the end in case the queue changed since.
        int index = gRecvInfo ? gRecvInfo->Quant() : 0;
        while (index > 0 && gRecvInfo->Search(index) != entry)
            --index;
        if (index == 0) continue;
        handler(index);
        if (!self || g_instance != this || IsEnding()) return;
    }
    if (!dropped.isEmpty()) LogDropped(dropped);
    RecvBuffer.remove(0, at);
}

void frmSocket::wsClient_Error(QAbstractSocket::SocketError error) {
    // Handled as a queued call, after any receiver run already queued, so that
    // packets that came with the close (a disconnect push) are handled first.
    const int generation = m_generation;
    const QString text = wsClient->errorString();
    QMetaObject::invokeMethod(
        this, [this, generation, error, text] { HandleError(generation, static_cast<int>(error), text); },
        Qt::QueuedConnection);
}

void frmSocket::HandleError(int generation, int error, const QString& text) {
    if (generation != m_generation || IsEnding()) return; // our own close or reconnect came in between
    ++m_generation;
    // What arrived before the close or the error is handled first, as it
    // would have been had the ending come later.
    Receive(wsClient->readAll());
    if (IsEnding()) return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        WriteLog(u"[Close]◀ "_s + m_peer);
        MsgInfo(u"서버로부터 접속이 중지되었습니다."_s);
        EndProgram();
        return;
    }
    const QString number = QString::number(error);
    WriteLog(u"[SOCKET ERROR]◀ "_s + number + u" "_s + text);
    MsgPlain(u"소켓에러 : "_s + number);
    wsClient->abort();
    EndProgram();
}

void frmSocket::BeginWait(RunningWait* wait) {
    wait->ticks = 0;
    m_waits.append(wait);
    TimeCount = 0;
    if (!Timer1->isActive()) Timer1->start();
}

void frmSocket::EndWait(RunningWait* wait) {
    m_waits.removeOne(wait);
    if (m_waits.isEmpty())
        Timer1->stop();
    else
        TimeCount = m_waits.constLast()->ticks;
}

void frmSocket::Timer1_Timer() {
    for (RunningWait* wait : std::as_const(m_waits)) {
        if (wait->ticks < kTickCeiling) ++wait->ticks;
    }
    if (!m_waits.isEmpty())
        TimeCount = m_waits.constLast()->ticks;
    else if (TimeCount < kTickCeiling)
        ++TimeCount;
}

void frmSocket::Timer2_Timer() {
    if (gLimitTime == 0 || IsEnding()) return;
    if (IdleCount < gLimitTime) {
        const QString left = QString::number(gLimitTime - IdleCount) + u"분 후"_s;
        ++IdleCount;
        emit idleMinutesLeft(left);
        return;
    }
    // The program ends from here (the main window closes): one logout only.
    Timer2->stop();
    LogOut();
    emit idleLimitReached();
}
