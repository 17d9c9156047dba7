#pragma once
// A server inside the test, on a loopback port: it records every frame the
// client sends (cut by their four length digits, its own framing), sends the
// literal bytes the test writes (whole, in chunks with pauses, or as the
// scripted answer to a request code) and closes the connection on demand.
// It plays the routing or the message server in byte-exact tests.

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
    bool waitForConnections(int count, int timeoutMs = 5000);

    // Frames received so far, in order, over every connection.
    const QList<QByteArray>& frames() const { return m_frames; }
    QList<QByteArray> framesOf(const QByteArray& code) const;
    bool waitForFrames(int count, int timeoutMs = 5000);
    void clearFrames() { m_frames.clear(); }

    // Writes bytes to the latest connection and lets them leave.
    void send(const QByteArray& bytes);
    // Writes each chunk, waiting pauseMs (events running) after each one, so
    // the client sees them as separate arrivals.
    void sendChunks(const QList<QByteArray>& chunks, int pauseMs = 50);

    // Answers the next frame of code with reply (once per call, in order).
    void answer(const QByteArray& code, const QByteArray& reply);
    // Called for every frame received, after any scripted answer.
    void onFrame(std::function<void(const QByteArray& frame)> hook) { m_hook = std::move(hook); }

    // Closes the latest connection from this side.
    void closeConnection();
    // True once the client has closed the latest connection.
    bool clientClosed() const { return m_clientClosed; }
    bool waitForClientClosed(int timeoutMs = 5000);

    // Stops listening: a later connect is refused.
    void stopListening();

private:
    void accept();
    void readFrom(QTcpSocket* socket);

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_socket;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QByteArray> m_frames;
    QHash<QByteArray, QList<QByteArray>> m_answers;
    std::function<void(const QByteArray&)> m_hook;
    int m_connections = 0;
    bool m_clientClosed = false;
};
