#pragma once
// A server inside the test, on a loopback port: it records every frame the
// client sends (cut by their four length digits, its own framing), sends the
// literal bytes the test writes (whole, in chunks with pauses, or as the
// scripted answer to a request code) and closes the connection on demand.
// It plays the routing or the message server in byte-exact tests.
//
// In line mode it plays a line protocol (SMTP): each CR LF line the client
// sends is one frame (its CR LF kept), answers are keyed by the line's first
// word (up to a blank or ":", "." for the end of the data), and a greeting
// can greet every connection.

#include "timebounds.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

class ScriptedPeer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedPeer(QObject* parent = nullptr);
    ~ScriptedPeer() override;

    QString host() const;
    quint16 port() const;

    // Connections accepted so far; the latest is the one send() writes to.
    int connections() const { return m_connections; }
    bool waitForConnections(int count, int timeoutMs = ScaledMs(5000));

    // Frames received so far, in order, over every connection.
    const QList<QByteArray>& frames() const { return m_frames; }
    QList<QByteArray> framesOf(const QByteArray& code) const;
    bool waitForFrames(int count, int timeoutMs = ScaledMs(5000));
    void clearFrames() { m_frames.clear(); }

    // Writes bytes to the latest connection and lets them leave.
    void send(const QByteArray& bytes);
    // Writes each chunk, waiting pauseMs (events running) after each one, so
    // the client sees them as separate arrivals.
    void sendChunks(const QList<QByteArray>& chunks, int pauseMs = 50);

    // Answers the next frame of code with reply (once per call, in order).
    void answer(const QByteArray& code, const QByteArray& reply);
    // The same, with the reply in chunks: the first at once, each further one
    // pauseMs later (events run meanwhile), so the client reads them apart.
    void answerChunks(const QByteArray& code, const QList<QByteArray>& chunks, int pauseMs = 50);
    // Closes the connection in place of the next answer to code.
    void closeOn(const QByteArray& code);

    // Line mode (see above); frame mode when off (the default).
    void setLineMode(bool on) { m_lineMode = on; }
    // Sent to every connection as soon as it is accepted.
    void setGreeting(const QByteArray& greeting) { m_greeting = greeting; }
    // Every write leaves at once (no delay), even one following a write the
    // client has not acknowledged yet: send() returns with the bytes in the
    // client's socket. For connections accepted afterwards.
    void setNoDelay(bool on) { m_noDelay = on; }
    // Every byte received, over every connection, in order.
    const QByteArray& received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Received bytes are counted only (not kept as frames or bytes): for
    // large volumes.
    void setDiscard(bool on) { m_discard = on; }
    qint64 receivedCount() const { return m_receivedCount; }
    // Called for every frame received, after any scripted answer.
    void onFrame(std::function<void(const QByteArray& frame)> hook) { m_hook = std::move(hook); }

    // Closes the latest connection from this side.
    void closeConnection();
    // True once the client has closed the latest connection.
    bool clientClosed() const { return m_clientClosed; }
    bool waitForClientClosed(int timeoutMs = ScaledMs(5000));

    // Stops listening: a later connect is refused.
    void stopListening();

private:
    struct Answer {
        QList<QByteArray> chunks;
        int pauseMs = 0;
        bool close = false;
    };
    void accept();
    void readFrom(QTcpSocket* socket);
    void readLines(QTcpSocket* socket, QByteArray& buffer);
    void play(QTcpSocket* socket, const QByteArray& code);

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_socket;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QByteArray> m_frames;
    QHash<QByteArray, QList<Answer>> m_answers;
    QByteArray m_received;
    QByteArray m_greeting;
    qint64 m_receivedCount = 0;
    bool m_lineMode = false;
    bool m_discard = false;
    bool m_noDelay = false;
    std::function<void(const QByteArray&)> m_hook;
    int m_connections = 0;
    bool m_clientClosed = false;
};
