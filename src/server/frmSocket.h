#pragma once
// The hidden connection window: owns the one TCP connection, the receive
// buffer, the one-second reply-wait tick (Timer1) and the idle minute
// (Timer2). It is never shown; it is a plain object loaded at the first login
// press and kept for the run.
//
// Arrivals are cut into packets here (Receive): every packet is logged,
// queued in gRecvInfo and, when its code has a handler set with
// SetPushHandler (the pushes DSC, SIR, SRR and XCN; the answers to sending
// packets and the refusals once the dispatch engine installed theirs),
// handed at once to it, in arrival order (connection.h).

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// One running wait (connection.h): its tick count.
struct RunningWait {
    int ticks = 0;
};

class frmSocket : public QObject {
    Q_OBJECT
public:
    // Loads the window once (creating the receive queue gRecvInfo) and returns
    // it; later calls return the same window.
    static frmSocket* Load();
    // Closes the connection, stops both timers and releases gRecvInfo; the
    // object itself goes once control is back in the event loop.
    static void Unload();
    // The loaded window, or null.
    static frmSocket* Instance();
    // Changes each time a connection comes up: what was sent on an earlier
    // one is answered on it or never.
    static int ConnectionSerial();

    // One-second ticks of the innermost running wait.
    int TimeCount = 0;
    // Received bytes not yet cut into packets.
    QByteArray RecvBuffer;
    QTcpSocket* const wsClient;
    // Reply-wait tick, 1,000 ms, running only while a wait runs.
    QTimer* const Timer1;
    // Idle minute, 60,000 ms, running from the load.
    QTimer* const Timer2;

    // Appends bytes that arrived and cuts every complete packet off the head
    // of RecvBuffer. The connection feeds it; so may a caller holding bytes.
    void Receive(const QByteArray& arrived);

    // The running waits (connection.h): each has its own tick counter,
    // advanced by every tick, so an inner wait neither restarts nor stops an
    // outer one's limit. TimeCount follows the innermost.
    void BeginWait(RunningWait* wait);
    void EndWait(RunningWait* wait);

    // Drops the connection without taking the close or error paths (our own
    // closes: logout, reconnect, ending).
    void CloseOwn();

signals:
    // Idle minute: the minutes left ("N분 후"), then, after the logout at the
    // limit, idleLimitReached.
    void idleMinutesLeft(const QString& text);
    void idleLimitReached();

private:
    frmSocket();
    ~frmSocket() override;

    void wsClient_Connect();
    void wsClient_DataArrival();
    void wsClient_Error(QAbstractSocket::SocketError error);
    void ReceiveAvailable();
    void HandleError(int generation, int error, const QString& text);
    void Timer1_Timer();
    void Timer2_Timer();
    void CutPackets();

    QList<RunningWait*> m_waits;
    bool m_receiveQueued = false;
    int m_generation = 0; // changes with every connect and own close
    QString m_peer;       // address of the connection, for the close line
};
