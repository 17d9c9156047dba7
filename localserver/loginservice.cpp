/*
 * Serves the routing, login and notice requests from the demo data and tracks which connection
 * each ID is logged in on. The constructor registers three handlers on the LocalServer. Each
 * handler reads fixed-position fields from the request and builds its reply with Frame, Digits and
 * Padded. m_loggedIn is written by login and pruned when a session is destroyed, and accountOf and
 * sessionOf read it to find the account or connection behind an ID.
 */
#include "loginservice.h"

#include "localserver.h"
#include "platform/cp949.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNoticePieceBytes = 2000;

QByteArray Digits(qint64 value, int width) {
    // Zero-fills on the left, so Digits(20, 3) gives "020". A wider value would be cut, but
    // LoadDemoData has already checked that each value fits its width.
    return QByteArray::number(value).rightJustified(width, '0', true);
}

QByteArray Padded(const QString& text, int width) {
    // The width counts CP949 bytes; text fields were limited to their widths when the data was
    // loaded.
    return cp949::Encode(text).leftJustified(width, ' ', true);
}

// The text of bytes Pos..Pos+Width-1 (1-based) without trailing blanks.
QString Field(const QByteArray& frame, int pos, int width) {
    // Pos is 1-based, hence the minus one. mid stops at the end of the frame, so a short frame
    // gives a shorter text.
    QByteArray bytes = frame.mid(pos - 1, width);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return cp949::Decode(bytes);
}

} // namespace

LoginService::LoginService(LocalServer* server, DemoData data) : m_server(server), m_data(std::move(data)) {
    server->setHandler("RSQ", [this](Session& s, const QByteArray& f) { routing(s, f); });
    server->setHandler("LIQ", [this](Session& s, const QByteArray& f) { login(s, f); });
    server->setHandler("NFQ", [this](Session& s, const QByteArray& f) { notices(s, f); });
}

// Finds this session's entry by comparing pointers, then finds the account whose lower-cased ID
// equals the key. The result is a mutable pointer into m_data, so the services given this lookup
// can change its balances.
DemoAccount* LoginService::accountOf(const Session& session) {
    for (auto it = m_loggedIn.cbegin(); it != m_loggedIn.cend(); ++it) {
        if (it->data() != &session) continue;
        for (DemoAccount& a : m_data.accounts)
            if (a.id.toLower() == it.key()) return &a;
    }
    return nullptr;
}

Session* LoginService::sessionOf(const QString& id) const {
    // value() gives a null QPointer for an unknown ID, and the QPointer also becomes null once its
    // session is destroyed.
    return m_loggedIn.value(id.toLower()).data();
}

QByteArray LoginService::Frame(const QByteArray& code, const QByteArray& body) {
    // For example, Frame("RSR", "V") gives "0008RSRV".
    return Digits(7 + body.size(), 4) + code + body;
}

QList<QByteArray> LoginService::BodyPieces(const QByteArray& body, int maxBytes) {
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = start;
        while (end < body.size()) {
            // A lead byte of 0x81 or more starts a double-byte character.
            const qsizetype width = static_cast<unsigned char>(body.at(end)) >= 0x81 ? 2 : 1;
            // With a limit of 2000, a lead byte at index 1999 would end at 2001, so the piece
            // stops at 1999 bytes and the character starts the next piece.
            if (end + width - start > maxBytes) break;
            end += width;
        }
        pieces.append(body.mid(start, end - start));
        start = end;
    }
    // One empty piece keeps the rule that every notice ends with an E piece.
    if (pieces.isEmpty()) pieces.append(QByteArray());
    return pieces;
}

void LoginService::routing(Session& session, const QByteArray& frame) {
    // Index 15 holds the five version bytes, 1-based positions 16 to 20.
    if (frame.mid(15, 5) != "01001") {
        session.send(Frame("RSR", "V"));
        return;
    }
    // The body is 1 + 15 + 5 = 21 bytes, so the frame length reads 0028.
    session.send(Frame("RSR", "0" + Padded(u"127.0.0.1"_s, 15) + Digits(m_server->messagePort(), 5)));
}

void LoginService::login(Session& session, const QByteArray& frame) {
    // The raw ID bytes are echoed exactly as received, padded to 8 if the frame is short.
    const QByteArray id8 = frame.mid(7, 8).leftJustified(8, ' ', true);
    const QString id = Field(frame, 8, 8);
    const QString password = Field(frame, 16, 8);
    // Index 23 is the take-over flag at 1-based position 24.
    const bool force = frame.mid(23, 1) == "1";

    const DemoAccount* account = m_data.account(id);
    // The ID matches without regard to case, but the password must match exactly. An unknown ID
    // and a wrong password get the same "3".
    if (!account || account->password != password) {
        session.send(Frame("LIR", id8 + "3"));
        return;
    }

    // The lower-cased key makes "Demo" and "demo" the same login.
    const QString key = account->id.toLower();
    QPointer<Session> other = m_loggedIn.value(key);
    // A destroyed session reads as null, and logging in again on the same session skips this
    // block.
    if (other && other != &session) {
        if (!force) {
            session.send(Frame("LIR", id8 + "7"));
            return;
        }
        LocalServer::log(session.name() + u" takes the login of "_s + account->id + u" from "_s +
                         other->name());
        other->send(Frame("DSC", id8));
        other->close();
    }
    m_loggedIn.insert(key, &session);
    // The entry is removed only if it is null or still points to this session, so an old session's
    // late destruction does not undo a take-over.
    connect(&session, &QObject::destroyed, this, [this, key, s = &session] {
        const auto it = m_loggedIn.constFind(key);
        if (it != m_loggedIn.constEnd() && (it->isNull() || it->data() == s)) m_loggedIn.remove(key);
    });
    session.send(loginReply(*account, id8));
}

// The fixed part of the body is 120 bytes, plus 63 bytes per banner. With one banner the body is
// 183 bytes and the frame starts "0190LIR".
QByteArray LoginService::loginReply(const DemoAccount& a, const QByteArray& id8) const {
    QByteArray body = id8;
    body += '0';
    body += Digits(a.grade, 1);
    body += a.cashFlag ? '1' : '0';
    body += '0'; // a field the client does not read
    body += Digits(a.unitPrice, 3);
    for (qint64 balance : a.balances)
        body += Digits(balance, 10);
    body += Digits(m_data.noticeMax(), 10);
    body += Digits(a.idleMinutes, 3);
    body += Padded(a.homePage, 60);
    body += Digits(a.banners.size(), 2);
    for (const DemoBanner& b : a.banners) {
        body += Padded(b.url, 60);
        body += Digits(b.minutes, 3);
    }
    return Frame("LIR", body);
}

void LoginService::notices(Session& session, const QByteArray& frame) {
    const QByteArray id8 = frame.mid(7, 8).leftJustified(8, ' ', true);
    // Both bounds are inclusive. toLongLong returns 0 for non-digits, so an unreadable last bound
    // selects no notice.
    const qint64 first = frame.mid(15, 10).toLongLong();
    const qint64 last = frame.mid(25, 10).toLongLong();

    // Every piece of the answer, the very last one becoming "F".
    QList<QByteArray> pieces;
    // The notices are sorted, so the pieces follow ascending notice number.
    for (const DemoNotice& n : m_data.notices) {
        if (n.number < first || n.number > last) continue;
        const QByteArray head = id8 + Digits(n.number, 10);
        // The title goes out in one piece; its 2,000-byte limit was checked when the data was
        // loaded.
        pieces.append(head + 'S' + cp949::Encode(n.title));
        const QList<QByteArray> body = BodyPieces(cp949::Encode(n.body), kNoticePieceBytes);
        for (qsizetype i = 0; i < body.size(); ++i)
            pieces.append(head + (i + 1 == body.size() ? 'E' : 'C') + body.at(i));
    }
    if (pieces.isEmpty()) {
        session.send(Frame("NOS", "NFR"));
        return;
    }
    pieces.last()[18] = 'F'; // id8 (8) + number (10), then the piece letter
    for (const QByteArray& piece : pieces)
        session.send(Frame("NFR", piece));
}
