/*
 * Accepts loopback connections, appends each socket's incoming bytes to a buffer of its own, and
 * cuts that buffer into frames (four ASCII length digits, then a three-byte code) or into CR LF
 * lines. It records every frame and plays the next scripted Answer queued for the frame's code.
 * answer, answerChunks and closeOn queue answers per code, and play takes them front first. Writes
 * go only to the latest accepted socket, so a delayed chunk meant for an older connection is
 * dropped. The wait helpers run the event loop until a counter or a flag reaches the wanted value.
 */
#include "ScriptedPeer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

// Listening on port 0 lets the system pick a free port, which port() reads back; if listening
// fails, qFatal aborts the whole test process.
ScriptedPeer::ScriptedPeer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("scripted peer cannot listen: %s", qPrintable(m_server->errorString()));
}

ScriptedPeer::~ScriptedPeer() = default;

QString ScriptedPeer::host() const {
    // Matches QHostAddress::LocalHost, the address the server listens on.
    return QStringLiteral("127.0.0.1");
}

quint16 ScriptedPeer::port() const {
    return m_server->serverPort();
}

bool ScriptedPeer::waitForConnections(int count, int timeoutMs) {
    // qWaitFor processes events while it polls, so accept and readFrom run during the wait; it
    // returns false on timeout.
    return QTest::qWaitFor([&] { return m_connections >= count; }, timeoutMs);
}

QList<QByteArray> ScriptedPeer::framesOf(const QByteArray& code) const {
    QList<QByteArray> out;
    for (const QByteArray& f : m_frames) {
        // Bytes 4 to 6 follow the four length digits. A buffer recorded whole as non-frame data
        // also matches if its bytes there happen to equal code.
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
    // Each round blocks up to a second until the pending bytes have left the socket; a round that
    // times out ends the loop with bytes still pending.
    while (m_socket && m_socket->bytesToWrite() > 0 && m_socket->waitForBytesWritten(1000)) {
    }
}

void ScriptedPeer::sendChunks(const QList<QByteArray>& chunks, int pauseMs) {
    for (const QByteArray& chunk : chunks) {
        send(chunk);
        // qWait runs events during the pause, so the client can read each chunk before the next
        // one arrives.
        QTest::qWait(pauseMs);
    }
}

void ScriptedPeer::answer(const QByteArray& code, const QByteArray& reply) {
    // A plain reply is a single chunk with no pause.
    m_answers[code].append(Answer{{reply}, 0, false});
}

void ScriptedPeer::answerChunks(const QByteArray& code, const QList<QByteArray>& chunks, int pauseMs) {
    m_answers[code].append(Answer{chunks, pauseMs, false});
}

void ScriptedPeer::closeOn(const QByteArray& code) {
    // An answer with no chunks and close set: play closes the connection instead of sending.
    m_answers[code].append(Answer{{}, 0, true});
}

void ScriptedPeer::play(QTcpSocket* socket, const QByteArray& code) {
    // operator[] creates an empty queue for a code nothing was scripted for, so the check below
    // returns.
    QList<Answer>& answers = m_answers[code];
    // Frames from any connection other than the latest are recorded but use up no answer.
    if (answers.isEmpty() || socket != m_socket) return;
    // Each answer is used once; a later frame with the same code takes the next queued answer.
    const Answer answer = answers.takeFirst();
    if (answer.close) {
        closeConnection();
        return;
    }
    for (int i = 0; i < answer.chunks.size(); ++i) {
        if (i == 0) {
            send(answer.chunks.at(i));
            continue;
        }
        // Chunk i is sent pauseMs*i after the first, so three chunks with pauseMs 50 go at 0, 50
        // and 100 ms. The QPointer drops a chunk if its socket was destroyed or a newer connection
        // has replaced it.
        QPointer<QTcpSocket> target = socket;
        QTimer::singleShot(answer.pauseMs * i, this, [this, target, chunk = answer.chunks.at(i)] {
            if (target && target == m_socket) send(chunk);
        });
    }
}

void ScriptedPeer::closeConnection() {
    // disconnectFromHost lets pending writes go out before the connection closes.
    if (m_socket) m_socket->disconnectFromHost();
}

bool ScriptedPeer::waitForClientClosed(int timeoutMs) {
    return QTest::qWaitFor([&] { return m_clientClosed; }, timeoutMs);
}

void ScriptedPeer::stopListening() {
    // Connections already accepted stay open.
    m_server->close();
}

void ScriptedPeer::accept() {
    // Drains every pending connection; each one in turn becomes the latest and clears
    // m_clientClosed.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_socket = socket;
        m_clientClosed = false;
        // Applies only to sockets accepted while m_noDelay is set.
        if (m_noDelay) socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Only the latest connection's close sets m_clientClosed. Removing the buffer also tells
        // readLines that this connection has gone.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_socket) m_clientClosed = true;
            m_buffers.remove(socket);
        });
        // The greeting goes to the socket just accepted, because m_socket was set to it above.
        if (!m_greeting.isEmpty()) send(m_greeting);
    }
}

void ScriptedPeer::readFrom(QTcpSocket* socket) {
    if (m_discard) {
        // In discard mode nothing is buffered, framed or answered; only the count grows.
        m_receivedCount += socket->skip(socket->bytesAvailable());
        return;
    }
    QByteArray& buffer = m_buffers[socket];
    const QByteArray bytes = socket->readAll();
    m_received += bytes;
    m_receivedCount += bytes.size();
    buffer.append(bytes);
    if (m_lineMode) {
        readLines(socket, buffer);
        return;
    }
    while (buffer.size() >= 4) {
        bool ok = false;
        // The four digits give the whole frame's length, the digits included; a length under 7
        // cannot hold the code. For example, "0010NOSXYZ" gives 10 and the code "NOS".
        const int length = buffer.left(4).toInt(&ok);
        if (!ok || length < 7) {
            // Not a frame: keep the rest as it is, for the test to see.
            m_frames << buffer;
            buffer.clear();
            return;
        }
        // An incomplete frame stays in the buffer until more bytes arrive.
        if (buffer.size() < length) return;
        const QByteArray frame = buffer.left(length);
        buffer.remove(0, length);
        m_frames << frame;
        // The answer is played before the hook runs, so the hook sees the state after any scripted
        // reply.
        play(socket, frame.mid(4, 3));
        if (m_hook) m_hook(frame);
    }
}

void ScriptedPeer::readLines(QTcpSocket* socket, QByteArray& buffer) {
    // Lines are cut by position and the buffer shortened once at the end:
    // large data stays linear.
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n", from);
        if (end < 0) break;
        const QByteArray line = buffer.mid(from, end + 2 - from);
        from = end + 2;
        m_frames << line;
        // For example, "MAIL FROM:<a>\r\n" gives the code "MAIL", "RCPT TO:<b>\r\n" gives "RCPT",
        // and a lone ".\r\n" gives ".".
        QByteArray code = line.chopped(2);
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (code.at(i) == ' ' || code.at(i) == ':') {
                code.truncate(i);
                break;
            }
        }
        play(socket, code);
        if (m_hook) m_hook(line);
        // The hook or an answer may have closed this connection.
        if (!m_buffers.contains(socket)) return;
    }
    // Removes only the lines consumed; a trailing partial line without CR LF waits for the next
    // read.
    buffer.remove(0, from);
}
