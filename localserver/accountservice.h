#pragma once
// The local server's answers about the account of the logged-in connection:
//
// CHQ: a CHR with the account's balance block (unit price, three balances).
// CPQ: when the current password matches, the password changes for the rest
//   of the server's run and the CPR ends in "0"; otherwise in "1".
// PMQ: the account's cash movements of the period, oldest first, in PMR
//   parts of at most 50 records, the last part's EndFlag "E" (the others
//   "N"). The movements are those of the data file plus one "사용" entry for
//   each page of a sending accepted in this run; amounts are in tenths. A
//   period without movements gets one part "E" with "000".
// STQ: the account's daily figures for the days of the range it has figures
//   for, oldest first, in STR parts of at most 20 records, the last part's
//   EndFlag "E" (the others "N"). The figures are those of the data file and,
//   for the account "demo", one for each of the 90 days before the server's
//   today, derived from the day alone (a rerun gives the same numbers; every
//   seventh day has none sent). A day of the data file replaces the derived
//   one. A range without figures gets one part "E" with "000".
// A request from a connection that is not logged in, or one that does not
// parse, is refused with a NOS naming its reply.

#include "demodata.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class LocalServer;
class Session;

class AccountService : public QObject {
    Q_OBJECT
public:
    // The account a connection is logged in as (null when none).
    using AccountOf = std::function<DemoAccount*(Session& session)>;

    static constexpr int kRecordsPerPart = 50;
    static constexpr int kStatRecordsPerPart = 20;
    static constexpr int kDemoStatDays = 90;

    AccountService(LocalServer* server, AccountOf accountOf);

    // A sending accepted the recipients of one packet of the page User /
    // SendTime at the cost of Cost tenths, leaving Remaining: the page's
    // "사용" movement (one per page, its cost the sum of its packets).
    void recordUse(const QString& user, const QByteArray& sendTime, qint64 cost, qint64 remaining,
                   const QDateTime& when);

    // The PMR parts that answer a request for Movements (already chosen and
    // ordered); Id8 fills bytes 8-15.
    static QList<QByteArray> PaymentParts(const QByteArray& id8, const QList<DemoPayment>& movements);

    // The STR parts that answer a request for Days (already chosen and
    // ordered); Id8 fills bytes 8-15.
    static QList<QByteArray> StatisticsParts(const QByteArray& id8, const QList<DemoStat>& days);
    // The derived figures of the demo account for Day.
    static DemoStat DemoFigures(const QDate& day);

private:
    void statistics(Session& session, const QByteArray& frame);
    void balance(Session& session, const QByteArray& frame);
    void password(Session& session, const QByteArray& frame);
    void payments(Session& session, const QByteArray& frame);

    AccountOf m_accountOf;
    // The "사용" movements of this run by ID in lower case, oldest first, and
    // the page each belongs to.
    struct Use {
        QByteArray sendTime;
        DemoPayment movement;
    };
    QHash<QString, QList<Use>> m_uses;
};
