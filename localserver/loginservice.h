#pragma once
// The local server's answers to the routing request (RSQ), the login (LIQ)
// and the notice request (NFQ), from the demo data.
//
// RSQ: "V" for a client version other than "01001", else "0" with the host
//   "127.0.0.1" and the message port.
// LIQ: "3" for an unknown ID or a wrong password; "7" when the ID is logged
//   in on another connection and the request does not take it over; with the
//   take-over flag the other connection gets DSC and is closed; then "0" with
//   the account's values. A connection's login ends when it closes (LOQ).
// NFQ: for each notice of the range, "S" with its title, then its body in
//   pieces of at most 2,000 bytes; a notice's last piece is "E", the answer's
//   very last piece "F". A range without notices is refused (NOS naming NFR).

#include "demodata.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>

class LocalServer;
class Session;

class LoginService : public QObject {
    Q_OBJECT
public:
    LoginService(LocalServer* server, DemoData data);

    // The account a connection is logged in as (its balances are the ones
    // the sendings draw on); null when it is not logged in.
    DemoAccount* accountOf(const Session& session);
    // The connection an ID is logged in on; null when none.
    Session* sessionOf(const QString& id) const;

    // A frame: four length digits counting every byte, the code, the body.
    static QByteArray Frame(const QByteArray& code, const QByteArray& body);
    // The pieces of a notice body: at most MaxBytes each, never splitting a
    // double-byte character; an empty body gives one empty piece.
    static QList<QByteArray> BodyPieces(const QByteArray& body, int maxBytes);

private:
    void routing(Session& session, const QByteArray& frame);
    void login(Session& session, const QByteArray& frame);
    void notices(Session& session, const QByteArray& frame);
    QByteArray loginReply(const DemoAccount& account, const QByteArray& id8) const;

    LocalServer* m_server;
    DemoData m_data;
    // Logged-in connections by ID in lower case.
    QHash<QString, QPointer<Session>> m_loggedIn;
};
