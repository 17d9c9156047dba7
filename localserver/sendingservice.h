#pragma once
// The local server's side of a sending: it accepts SCQ and MCQ packets,
// delivers the pages later and answers cancellations (CCQ) and result
// requests (XIQ).
//
// SCQ, MCQ (levels "1" to "4"): a frame that does not parse, a sender that is
//   not logged in, or a first balance that does not cover the new recipients
//   at the unit price is refused with a NOS naming SCR or MCR. Otherwise the
//   recipients are recorded under the user and SendTime (a resent packet adds
//   no recipient twice), their cost is taken from the first balance, and the
//   answer accepts every record ("00") or number (result "0") with the new
//   balance block.
// Delivery: an immediate page (level 1 or 3) the delivery delay after its last
//   packet, a reserved page (2 or 4) at its SetTime, once its user is
//   connected: SRR pushes with every recipient's result ("1"/"00"; "2"/"05"
//   for a number listed as failing), then a SIR with the completion time and
//   the failed and cancelled counts.
// CCQ: a reserved page not yet delivered is cancelled (its recipients get
//   status "3") and answered "0"; anything else "1".
// XIQ: XIR, then the page's results as XCN (recipients without a result yet
//   are left out), then XCN "000". XCA is logged.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class LocalServer;
class Session;
struct DemoAccount;

class SendingService : public QObject {
    Q_OBJECT
public:
    // The account a connection is logged in as (null when none).
    using AccountOf = std::function<DemoAccount*(Session& session)>;
    // The connection an ID is logged in on now (null when none).
    using SessionOf = std::function<Session*(const QString& id)>;

    SendingService(LocalServer* server, AccountOf accountOf, SessionOf sessionOf,
                   QSet<QString> failingNumbers, int deliveryDelayMs);

    // Told of every accepted packet that charged the account: the page's
    // SendTime and the cost taken (the account holds the new balances).
    using Charged = std::function<void(const DemoAccount& account, const QByteArray& sendTime, qint64 cost)>;
    void onCharged(Charged observer) { m_charged = std::move(observer); }

private:
    struct Recipient {
        QString number;
        QByteArray status; // empty until delivered or cancelled
        QByteArray detail;
    };
    struct Page {
        QString user; // the account's ID as stored
        QByteArray sendTime;
        bool reserved = false;
        QDateTime setTime;
        QMap<int, Recipient> recipients; // by running number
        bool done = false;               // delivered or cancelled
        qint64 due = 0;                  // msecs since epoch when delivery is due
    };

    struct Packet {
        QByteArray sendTime;
        QByteArray level;
        QDateTime setTime;
        QMap<int, QString> recipients;
    };
    static bool ParseSCQ(const QByteArray& frame, Packet* packet);
    static bool ParseMCQ(const QByteArray& frame, Packet* packet);

    void submit(Session& session, const QByteArray& frame, bool sameText);
    void cancel(Session& session, const QByteArray& frame);
    void results(Session& session, const QByteArray& frame);
    void deliverDue();
    void deliver(Page& page, DemoAccount& account, Session& session);

    static QString Key(const QString& user, const QByteArray& sendTime);
    static QByteArray BalanceBlock(const DemoAccount& account);

    AccountOf m_accountOf;
    SessionOf m_sessionOf;
    QSet<QString> m_failing;
    int m_delayMs;
    QHash<QString, Page> m_pages;
    Charged m_charged;
};
