#pragma once
// A local stand-in for the service: one listener for the routing connection
// and one for the message connection. Each connection cuts frames by their
// four length digits, logs every frame it receives and answers it from the
// table of requests: LOQ closes the connection, a request without an answer
// of its own is refused with a NOS naming its reply, any other code is logged
// and ignored.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

class LocalServer;

// One client connection.
class Session : public QObject {
    Q_OBJECT
public:
    Session(LocalServer* server, QTcpSocket* socket, const QString& name);

    const QString& name() const { return m_name; }
    void send(const QByteArray& frame);
    void close();

private:
    void onReadyRead();
    void cutFrames();

    LocalServer* m_server;
    QTcpSocket* m_socket;
    QString m_name;
    QByteArray m_buffer;
};

class LocalServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Session& session, const QByteArray& frame)>;

    explicit LocalServer(QObject* parent = nullptr);

    // Listens on the loopback; 0 picks a free port. False with a message in
    // errorString() when a port cannot be taken.
    bool listen(quint16 routingPort, quint16 messagePort);
    quint16 routingPort() const;
    quint16 messagePort() const;
    QString errorString() const { return m_error; }

    // The answer of a request code; replaces the refusal for that code.
    void setHandler(const QByteArray& code, Handler handler);

    // Called by a session for every frame it cut.
    void handleFrame(Session& session, const QByteArray& frame);

    // The log line of a frame: decoded, its password fields masked.
    static QString describe(const QByteArray& frame);
    static void log(const QString& line);

private:
    void accept(QTcpServer* listener, const QString& role);

    QTcpServer* m_routing;
    QTcpServer* m_message;
    QHash<QByteArray, Handler> m_handlers;
    QString m_error;
    int m_sessions = 0;
};
