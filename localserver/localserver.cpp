/*
 * Runs two loopback TCP listeners. Each accepted socket becomes a Session, owned by the server,
 * that buffers incoming bytes and cuts them into frames: four length digits, then three upper-case
 * letters. Each frame is passed to LocalServer::handleFrame, which closes the connection on LOQ,
 * otherwise calls a handler registered with setHandler, otherwise refuses a known request with
 * NOS, and otherwise logs the frame. Every frame received or sent is logged through describe,
 * which masks password bytes, and log writes each line time-stamped to standard error.
 */
#include "localserver.h"

#include "platform/cp949.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {
// Requests and the reply each one waits for; a request listed here is
// refused with "0010NOS" + its reply code until it has an answer of its own.
const QHash<QByteArray, QByteArray>& ReplyCodes() {
    // This function-local static is built once, on first use.
    static const QHash<QByteArray, QByteArray> codes{
        {"RSQ", "RSR"}, {"LIQ", "LIR"}, {"NFQ", "NFR"}, {"CHQ", "CHR"}, {"CPQ", "CPR"}, {"PMQ", "PMR"},
        {"CTQ", "CTR"}, {"CFQ", "CFR"}, {"GRQ", "GRR"}, {"SUQ", "SUR"}, {"SCQ", "SCR"}, {"MCQ", "MCR"},
        {"STQ", "STR"}, {"CCQ", "CCR"}, {"XIQ", "XIR"}, {"RGQ", "RGR"},
    };
    return codes;
}

// The caller must make sure From+Count does not exceed the buffer size.
bool Digits(const QByteArray& b, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i) {
        if (b.at(i) < '0' || b.at(i) > '9') return false;
    }
    return true;
}

bool Letters(const QByteArray& b, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i) {
        if (b.at(i) < 'A' || b.at(i) > 'Z') return false;
    }
    return true;
}
} // namespace

Session::Session(LocalServer* server, QTcpSocket* socket, const QString& name)
    : QObject(server), m_server(server), m_socket(socket), m_name(name) {
    // Reparenting makes the socket die with its Session, and the Session itself is a child of the
    // server.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        LocalServer::log(m_name + u" closed"_s);
        // deleteLater is used because this runs inside a signal emitted by the Session's own
        // socket.
        deleteLater();
    });
    LocalServer::log(m_name + u" connected from "_s + socket->peerAddress().toString());
}

void Session::send(const QByteArray& frame) {
    LocalServer::log(m_name + u" ▶ "_s + LocalServer::describe(frame));
    m_socket->write(frame);
}

void Session::close() {
    m_socket->disconnectFromHost();
}

void Session::onReadyRead() {
    m_buffer.append(m_socket->readAll());
    cutFrames();
}

void Session::cutFrames() {
    qsizetype skipped = 0;
    auto reportSkipped = [&] {
        if (skipped > 0)
            LocalServer::log(m_name + u" skipped "_s + QString::number(skipped) +
                             u" bytes that begin no frame"_s);
        skipped = 0;
    };
    while (m_buffer.size() >= 4) {
        // "0012" reads as 12; any non-digit in the first four bytes gives 0, which forces a
        // resync.
        const int length = Digits(m_buffer, 0, 4) ? m_buffer.left(4).toInt() : 0;
        // For example, in "x0010NOSRSR" the bytes "x001" are not digits, so the x is dropped and
        // the next pass finds "0010NOS". With fewer than 7 bytes buffered the code letters cannot
        // be checked yet, so a plausible length waits for more bytes.
        if (length < 7 || (m_buffer.size() >= 7 && !Letters(m_buffer, 4, 3))) {
            // No frame begins here (length below 7 or no upper-case code): try the
            // next byte.
            m_buffer.remove(0, 1);
            ++skipped;
            continue;
        }
        reportSkipped();
        // An incomplete frame stays buffered until the next readyRead appends the rest.
        if (m_buffer.size() < length) return;
        const QByteArray frame = m_buffer.left(length);
        m_buffer.remove(0, length);
        m_server->handleFrame(*this, frame);
        // A handler may have closed the connection (LOQ, or a login take-over), so the remaining
        // buffered frames are not handled.
        if (m_socket->state() != QAbstractSocket::ConnectedState) return;
    }
    reportSkipped();
}

LocalServer::LocalServer(QObject* parent)
    : QObject(parent), m_routing(new QTcpServer(this)), m_message(new QTcpServer(this)) {
    connect(m_routing, &QTcpServer::newConnection, this, [this] { accept(m_routing, u"routing"_s); });
    connect(m_message, &QTcpServer::newConnection, this, [this] { accept(m_message, u"message"_s); });
}

bool LocalServer::listen(quint16 routingPort, quint16 messagePort) {
    // Both listeners take the loopback only. If the message port fails, the routing listener is
    // closed again so that either both listen or neither does.
    if (!m_routing->listen(QHostAddress::LocalHost, routingPort)) {
        m_error = u"routing port "_s + QString::number(routingPort) + u": "_s + m_routing->errorString();
        return false;
    }
    if (!m_message->listen(QHostAddress::LocalHost, messagePort)) {
        m_error = u"message port "_s + QString::number(messagePort) + u": "_s + m_message->errorString();
        m_routing->close();
        return false;
    }
    return true;
}

quint16 LocalServer::routingPort() const {
    // When 0 was asked for, this reports the port the system actually picked.
    return m_routing->serverPort();
}

quint16 LocalServer::messagePort() const {
    return m_message->serverPort();
}

void LocalServer::setHandler(const QByteArray& code, Handler handler) {
    // A later call for the same code replaces the earlier handler.
    m_handlers.insert(code, std::move(handler));
}

void LocalServer::accept(QTcpServer* listener, const QString& role) {
    // One signal can cover several connections, so all pending ones are drained. The counter is
    // shared by both roles, giving names such as "routing #1" then "message #2".
    while (QTcpSocket* socket = listener->nextPendingConnection())
        new Session(this, socket, role + u" #"_s + QString::number(++m_sessions));
}

void LocalServer::handleFrame(Session& session, const QByteArray& frame) {
    log(session.name() + u" ◀ "_s + describe(frame));
    // These are the code bytes after the length digits; cutFrames has already checked they are
    // letters.
    const QByteArray code = frame.mid(4, 3);
    // LOQ is tested before the handler table, so a handler registered for LOQ would never run.
    if (code == "LOQ") {
        session.close();
        return;
    }
    if (const auto handler = m_handlers.constFind(code); handler != m_handlers.constEnd()) {
        (*handler)(session, frame);
        return;
    }
    if (const auto reply = ReplyCodes().constFind(code); reply != ReplyCodes().constEnd()) {
        // For example, an unanswered CHQ gets "0010NOSCHR": 4 length digits, 3 code letters and
        // the 3-letter reply code make 10.
        session.send("0010NOS" + *reply);
        return;
    }
    log(session.name() + u" ignored a frame of code "_s + QString::fromLatin1(code));
}

QString LocalServer::describe(const QByteArray& frame) {
    QByteArray shown = frame;
    const QByteArray code = frame.mid(4, 3);
    // For LIQ, indices 15 to 22 are masked, the eight password bytes login reads at 1-based
    // position 16. For CPQ, indices 15 to 30 are masked. Other codes give an end of 0, so nothing
    // is masked. Only the logged copy is altered.
    const qsizetype end = code == "LIQ" ? 23 : code == "CPQ" ? 31 : 0;
    for (qsizetype i = 15; i < end && i < shown.size(); ++i)
        shown[i] = '*';
    return cp949::Decode(shown);
}

void LocalServer::log(const QString& line) {
    // The time stamp is local time.
    const QString stamped = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss "_s) + line + u'\n';
    std::fputs(stamped.toUtf8().constData(), stderr);
    std::fflush(stderr);
}
