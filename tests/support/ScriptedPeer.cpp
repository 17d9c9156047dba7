#include "ScriptedPeer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

ScriptedPeer::ScriptedPeer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("scripted peer cannot listen: %s", qPrintable(m_server->errorString()));
}

ScriptedPeer::~ScriptedPeer() = default;

QString ScriptedPeer::host() const {
    return QStringLiteral("127.0.0.1");
}

quint16 ScriptedPeer::port() const {
    return m_server->serverPort();
}

bool ScriptedPeer::waitForConnections(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_connections >= count; }, timeoutMs);
}

QList<QByteArray> ScriptedPeer::framesOf(const QByteArray& code) const {
    QList<QByteArray> out;
    for (const QByteArray& f : m_frames) {
        if (f.mid(4, 3) == code) out << f;
    }
    return out;
}

bool ScriptedPeer::waitForFrames(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_frames.size() >= count; }, timeoutMs);
}

void ScriptedPeer::send(const QByteArray& bytes) {
    if (!m_socket) return;
    m_socket->write(bytes);
    while (m_socket && m_socket->bytesToWrite() > 0 && m_socket->waitForBytesWritten(1000)) {
    }
}

void ScriptedPeer::sendChunks(const QList<QByteArray>& chunks, int pauseMs) {
    for (const QByteArray& chunk : chunks) {
        send(chunk);
        QTest::qWait(pauseMs);
    }
}

void ScriptedPeer::answer(const QByteArray& code, const QByteArray& reply) {
    m_answers[code].append(reply);
}

void ScriptedPeer::closeConnection() {
    if (m_socket) m_socket->disconnectFromHost();
}

bool ScriptedPeer::waitForClientClosed(int timeoutMs) {
    return QTest::qWaitFor([&] { return m_clientClosed; }, timeoutMs);
}

void ScriptedPeer::stopListening() {
    m_server->close();
}

void ScriptedPeer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_socket = socket;
        m_clientClosed = false;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_socket) m_clientClosed = true;
            m_buffers.remove(socket);
        });
    }
}

void ScriptedPeer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    while (buffer.size() >= 4) {
        bool ok = false;
        const int length = buffer.left(4).toInt(&ok);
        if (!ok || length < 7) {
            // Not a frame: keep the rest as it is, for the test to see.
            m_frames << buffer;
            buffer.clear();
            return;
        }
        if (buffer.size() < length) return;
        const QByteArray frame = buffer.left(length);
        buffer.remove(0, length);
        m_frames << frame;
        QList<QByteArray>& answers = m_answers[frame.mid(4, 3)];
        if (!answers.isEmpty() && socket == m_socket) send(answers.takeFirst());
        if (m_hook) m_hook(frame);
    }
}
