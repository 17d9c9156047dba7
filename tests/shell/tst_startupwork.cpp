// The start-up work of the main window: purge of the user's old history, of
// the old automatic-sending log, and the run of the automatic-sending rules.
#include "testhome.h"

#include "autosend/daterecord.h"
#include "platform/clock.h"
#include "shell/database.h"
#include "shell/startupwork.h"
#include "shell/writelog.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed moment set as the clock's now in init, so every cut-off and rule date below is counted
// from Sunday 2024-03-10 10:00:00 whatever day the tests run.
const QDateTime kNow(QDate(2024, 3, 10), QTime(10, 0, 0));

// Binds values positionally in list order and only warns on failure; it returns isActive(), which
// is true only after a successful exec, so callers can wrap it in QVERIFY.
bool Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.isActive();
}

// Returns the first column of each row as text, sorted so comparisons do not depend on the order
// SQL returns rows. A failing query yields one "error: ..." entry, so a QCOMPARE fails and shows
// the message instead of matching an expected empty list.
QStringList Rows(const QString& sql) {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) return {u"error: "_s + q.lastError().text()};
    while (q.next())
        out << q.value(0).toString();
    out.sort();
    return out;
}

// One sending page of user at moment in the three history tables.
void AddSending(const QString& user, const QString& moment) {
    // The same user and moment go into all three tables, so one purge expectation can be checked
    // against each table; a failed insert here only warns.
    Exec(
        u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount) VALUES (?, ?, 'm', '1', 1)"_s,
        {user, moment});
    Exec(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, HandPhone) VALUES (?, ?, 1, '0101234567')"_s,
         {user, moment});
    Exec(u"INSERT INTO tblFailMsg (User_ID, Layer, SendTime, HandPhone) VALUES (?, 1, ?, '0101234567')"_s,
         {user, moment});
}

// "user date" of every row left in table.
QStringList HistoryLeft(const QString& table) {
    // substr(SendTime, 1, 10) keeps the "yyyy-MM-dd" part, so both 23:59:59 and 00:00:00 rows
    // reduce to their day.
    return Rows(u"SELECT User_ID || ' ' || substr(SendTime, 1, 10) FROM "_s + table);
}

struct Call {
    QString date;
    QString name;
    QString time; // send time as handed over
};

// Splits "yyyy-MM-dd hh:mm:ss" at characters 10 and 11 and works in UTC, so no daylight shift can
// move the result; e.g. "2024-02-29 23:59:59" plus 1 second gives "2024-03-01 00:00:00", since
// 2024 is a leap year.
QString AddSeconds(const QString& moment, int seconds) {
    const QDateTime t(QDate::fromString(moment.left(10), u"yyyy-MM-dd"_s),
                      QTime::fromString(moment.mid(11), u"hh:mm:ss"_s), Qt::UTC);
    return t.addSecs(seconds).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

} // namespace

class TestStartupWork : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh home and database, so rows, triggers and hooks from one row of data
    // never reach the next.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        Clock::SetNow(kNow);
    }
    // The hooks are emptied before the home goes, because the rule lambda of ruleRun captures its
    // locals by reference and would dangle if a later test triggered it.
    void cleanup() {
        SetAutoSendRule({});
        SetAutoSendDateState({});
        SetAutoSendLogPurge({});
        Clock::Reset();
        delete m_home;
        m_home = nullptr;
    }

    void historyPurge_data() {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QVariant>("autoDel"); // null: no tblUser row
        QTest::addColumn<bool>("failOnFailMsg");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("left");
        const QStringList all{u"u1 2024-03-01"_s, u"u1 2024-03-03"_s, u"u1 2024-03-04"_s, u"u2 2024-03-01"_s,
                              u"u2 2024-03-03"_s};
        // Rows dated before today minus (AutoDel − 1) days go: with 7 the cut-off is 03-04
        // 00:00:00, so 03-03 23:59:59 goes and 03-04 00:00:00 stays; with 8 it is 03-03, so only
        // 03-01 goes.
        QTest::newRow("7 days: u1 up to 03-03 goes, u2 stays")
            << u"u1"_s << QVariant(7) << false << true
            << QStringList{u"u1 2024-03-04"_s, u"u2 2024-03-01"_s, u"u2 2024-03-03"_s};
        // The logged-in ID "U1" still finds the tblUser row of 'u1' and purges its rows, so the
        // user ID is matched without regard to case.
        QTest::newRow("ID in another case")
            << u"U1"_s << QVariant(7) << false << true
            << QStringList{u"u1 2024-03-04"_s, u"u2 2024-03-01"_s, u"u2 2024-03-03"_s};
        QTest::newRow("8 days: 03-03 and 03-04 stay")
            << u"u1"_s << QVariant(8) << false << true
            << QStringList{u"u1 2024-03-03"_s, u"u1 2024-03-04"_s, u"u2 2024-03-01"_s, u"u2 2024-03-03"_s};
        // AutoDel 0 and a missing settings row both leave every row, the same as no purge at all.
        QTest::newRow("AutoDel 0") << u"u1"_s << QVariant(0) << false << true << all;
        QTest::newRow("no settings row") << u"u1"_s << QVariant() << false << true << all;
        QTest::newRow("failing third delete: all or none") << u"u1"_s << QVariant(7) << true << false << all;
    }
    void historyPurge() {
        QFETCH(QString, loggedIn);
        QFETCH(QVariant, autoDel);
        QFETCH(bool, failOnFailMsg);
        QFETCH(bool, result);
        QFETCH(QStringList, left);
        // Every history row of both users lies at 23:59:59 of its day, plus one u1 row at the
        // first second of 03-04, so the cut-off is tested on both sides of midnight.
        for (const QString& user : {u"u1"_s, u"u2"_s})
            for (const QString& day : {u"2024-03-01"_s, u"2024-03-03"_s})
                AddSending(user, day + u" 23:59:59"_s);
        AddSending(u"u1"_s, u"2024-03-04 00:00:00"_s);
        if (!autoDel.isNull())
            QVERIFY(Exec(u"INSERT INTO tblUser (User_ID, AutoDel) VALUES ('u1', ?)"_s, {autoDel}));
        // u2 has AutoDel 1, which would take all of its rows, yet they stay in every case: only
        // the logged-in user's history is purged.
        QVERIFY(Exec(u"INSERT INTO tblUser (User_ID, AutoDel) VALUES ('u2', 1)"_s));
        // The trigger makes the delete on tblFailMsg abort with a known message, which must then
        // appear in the log file.
        if (failOnFailMsg)
            QVERIFY(Exec(u"CREATE TRIGGER no_delete BEFORE DELETE ON tblFailMsg "
                         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_s));

        QCOMPARE(PurgeSendHistory(loggedIn), result);
        // The same rows must be left in all three tables, so a failure in the third delete must
        // have undone the first two.
        for (const QString& table : {u"tblSendNo"_s, u"tblSend"_s, u"tblFailMsg"_s})
            QCOMPARE(HistoryLeft(table), left);
        if (failOnFailMsg) {
            QFile log(gLogFile);
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(QString::fromUtf8(log.readAll()).contains(u"refused by test"_s));
            // Nothing stays open: the next start can purge again.
            QVERIFY(Exec(u"DROP TRIGGER no_delete"_s));
            QVERIFY(PurgeSendHistory(loggedIn));
            QCOMPARE(HistoryLeft(u"tblFailMsg"_s),
                     (QStringList{u"u1 2024-03-04"_s, u"u2 2024-03-01"_s, u"u2 2024-03-03"_s}));
        }
    }

    // Rows requested before the day two days ago go, for every user, with
    // the record of what they handed over; a date still pending (u1's d0
    // and d4) stays until the rule run has told its user of it, and a
    // pending mark no row is left for goes. So does a date done whose pages
    // include one whose result is unknown and not yet told (u2's d2, when
    // marked so): it stays until a start has told it. The deletes go
    // together or not at all: one refused leaves every table as it stood,
    // and the next start purges again.
    void autoSendLogPurge_data() {
        QTest::addColumn<bool>("refuseTargets");
        QTest::addColumn<bool>("untold");
        QTest::newRow("purged") << false << false;
        QTest::newRow("the last delete refused") << true << false;
        QTest::newRow("a date with results not told stays") << false << true;
    }
    // The purge hook is installed only here, so other tests start with no log purge.
    void autoSendLogPurge() {
        QFETCH(bool, refuseTargets);
        QFETCH(bool, untold);
        SetAutoSendLogPurge(PurgeAutoSendDates);
        // Pairs of user and request date; inserted at even indices, they become send dates d0 (u1,
        // 03-07), d2 (u2, 03-07), d4 (u1, 03-08), d6 (u2, 03-08) and d8 (u1, 03-10). With now on
        // 03-10, only the 03-07 rows are before the cut-off of 03-08.
        const QVariantList rows{u"u1"_s, u"2024-03-07"_s, u"u2"_s, u"2024-03-07"_s, u"u1"_s, u"2024-03-08"_s,
                                u"u2"_s, u"2024-03-08"_s, u"u1"_s, u"2024-03-10"_s};
        for (qsizetype i = 0; i < rows.size(); i += 2)
            QVERIFY(
                Exec(u"INSERT INTO tblAutoSendDetail (SendDate, RequestDate, SendName, SendQuant, User_ID) "
                     "VALUES (?, ?, 'R', 1, ?)"_s,
                     {u"d"_s + QString::number(i), rows.at(i + 1), rows.at(i)}));
        // What each date handed over (one contact) goes with its row.
        for (qsizetype i = 0; i < rows.size(); i += 2)
            QVERIFY(Exec(u"INSERT INTO tblAutoSendTarget (User_ID, SendName, SendDate, ID, Page) "
                         "VALUES (?, 'R', ?, 7, 1)"_s,
                         {rows.at(i), u"d"_s + QString::number(i)}));
        if (untold)
            QVERIFY(
                Exec(u"UPDATE tblAutoSendTarget SET Untold = 1 WHERE User_ID = 'u2' AND SendDate = 'd2'"_s));
        // d0 and d4 keep u1's rows, while u2's mark on d9 matches no detail row and must go.
        for (const auto& [user, date] : {std::pair{u"u1"_s, u"d0"_s}, {u"u1"_s, u"d4"_s}, {u"u2"_s, u"d9"_s}})
            QVERIFY(Exec(u"INSERT INTO tblAutoSendPending (User_ID, SendName, SendDate) VALUES (?, 'R', ?)"_s,
                         {user, date}));
        // Snapshot of all three tables, compared before and after a refused purge.
        const auto tables = [] {
            return QList<QStringList>{Rows(u"SELECT User_ID || ' ' || RequestDate FROM tblAutoSendDetail"_s),
                                      Rows(u"SELECT User_ID || ' ' || SendDate FROM tblAutoSendTarget"_s),
                                      Rows(u"SELECT User_ID || ' ' || SendDate FROM tblAutoSendPending"_s)};
        };
        const QList<QStringList> before = tables();
        if (refuseTargets) {
            QVERIFY(Exec(u"CREATE TRIGGER keep BEFORE DELETE ON tblAutoSendTarget "
                         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_s));
            // With the target delete refused, the purge returns false and the snapshot must equal
            // the one taken before, so the detail and pending deletes are undone too.
            QVERIFY(!PurgeAutoSendLog());
            QCOMPARE(tables(), before);
            QVERIFY(Exec(u"DROP TRIGGER keep"_s));
        }
        QVERIFY(PurgeAutoSendLog());
        // d2 (u2, 03-07) goes with its target; d0 stays as pending, and d4, d6 and d8 are on or
        // after the cut-off.
        QStringList details{u"u1 2024-03-07"_s, u"u1 2024-03-08"_s, u"u1 2024-03-10"_s, u"u2 2024-03-08"_s};
        QStringList targets{u"u1 d0"_s, u"u1 d4"_s, u"u1 d8"_s, u"u2 d6"_s};
        if (untold) {
            details.append(u"u2 2024-03-07"_s);
            targets.append(u"u2 d2"_s);
        }
        details.sort();
        targets.sort();
        QCOMPARE(tables(), (QList<QStringList>{details, targets, {u"u1 d0"_s, u"u1 d4"_s}}));
    }

    void ruleRun_data() {
        // rules: "user|name|useflag"; done: "user|name|date[|pending]" rows of tblAutoSendDetail;
        // pages: "name|date|pages" moved by the recorder; calls: "date|name|time[|pending]".
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("calls");
        const QDateTime t = kNow;
        // The run covers today and the two days after; 03-10 and 03-11 are done, so only 03-12 is
        // handed over, at now.
        QTest::newRow("today and tomorrow done: only the day after")
            << t << QStringList{u"u1|R|1"_s} << QStringList{u"u1|R|2024-03-10"_s, u"u1|R|2024-03-11"_s}
            << QStringList{} << QStringList{u"2024-03-12|R|2024-03-10 10:00:00"_s};
        // UseFlag 0 switches the rule off, so nothing is called.
        QTest::newRow("switched off")
            << t << QStringList{u"u1|R|0"_s} << QStringList{} << QStringList{} << QStringList{};
        // u2's done rows for R and u1's done row for another rule S do not mark u1's R dates, so
        // all three run.
        QTest::newRow("another user's rule and rows do not count")
            << t << QStringList{u"u2|R|1"_s, u"u1|R|1"_s}
            << QStringList{u"u2|R|2024-03-10"_s, u"u2|R|2024-03-11"_s, u"u1|S|2024-03-12"_s} << QStringList{}
            << QStringList{u"2024-03-10|R|2024-03-10 10:00:00"_s, u"2024-03-11|R|2024-03-10 10:00:00"_s,
                           u"2024-03-12|R|2024-03-10 10:00:00"_s};
        // Each rule's dates get the time the previous call left, and the next rule starts one
        // second later: A on 03-10 takes 3 pages, 10:00:00 to 10:00:03, so B starts at 10:00:04
        // and then moves one second per page.
        QTest::newRow("three pages, then the next rule at T+4 s")
            << t << QStringList{u"u1|A|1"_s, u"u1|B|1"_s}
            << QStringList{u"u1|A|2024-03-11"_s, u"u1|A|2024-03-12"_s}
            << QStringList{u"A|2024-03-10|3"_s, u"B|2024-03-10|1"_s, u"B|2024-03-11|1"_s}
            << QStringList{u"2024-03-10|A|2024-03-10 10:00:00"_s, u"2024-03-10|B|2024-03-10 10:00:04"_s,
                           u"2024-03-11|B|2024-03-10 10:00:05"_s, u"2024-03-12|B|2024-03-10 10:00:06"_s};
        // A done date that is still pending runs again with the Pending state; 03-11, done and not
        // pending, is skipped.
        QTest::newRow("a sending cut part-way runs again for what it owes")
            << t << QStringList{u"u1|R|1"_s}
            << QStringList{u"u1|R|2024-03-10|pending"_s, u"u1|R|2024-03-11"_s, u"u1|R|2024-03-12|pending"_s}
            << QStringList{}
            << QStringList{u"2024-03-10|R|2024-03-10 10:00:00|pending"_s,
                           u"2024-03-12|R|2024-03-10 10:00:00|pending"_s};
        // The quote in the name must not break the match with its done rows, so all three dates
        // count as done.
        QTest::newRow("apostrophe in the name, all three dates done")
            << t << QStringList{u"u1|Kim's day|1"_s}
            << QStringList{u"u1|Kim's day|2024-03-10"_s, u"u1|Kim's day|2024-03-11"_s,
                           u"u1|Kim's day|2024-03-12"_s}
            << QStringList{} << QStringList{};
        // A's only date ends at 23:59:59 with no pages, so B's one-second step crosses midnight
        // and the end of February.
        QTest::newRow("request time over midnight and a month end")
            << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)) << QStringList{u"u1|A|1"_s, u"u1|B|1"_s}
            << QStringList{u"u1|A|2024-03-01"_s, u"u1|A|2024-03-02"_s, u"u1|B|2024-03-01"_s,
                           u"u1|B|2024-03-02"_s}
            << QStringList{}
            << QStringList{u"2024-02-29|A|2024-02-29 23:59:59"_s, u"2024-02-29|B|2024-03-01 00:00:00"_s};
    }
    void ruleRun() {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, rules);
        QFETCH(QStringList, done);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, calls);
        // Overrides the clock set in init for this row.
        Clock::SetNow(now);
        for (const QString& r : rules) {
            const QStringList f = r.split(u'|');
            QVERIFY(Exec(u"INSERT INTO tblAutoSend (User_ID, SendName, UseFlag) VALUES (?, ?, ?)"_s,
                         {f[0], f[1], f[2].toInt()}));
        }
        for (const QString& d : done) {
            const QStringList f = d.split(u'|');
            QVERIFY(
                Exec(u"INSERT INTO tblAutoSendDetail (SendDate, RequestDate, SendName, SendQuant, User_ID) "
                     "VALUES (?, '2024-03-09', ?, 1, ?)"_s,
                     {f[2], f[1], f[0]}));
            if (f.value(3) == u"pending"_s)
                QVERIFY(
                    Exec(u"INSERT INTO tblAutoSendPending (User_ID, SendName, SendDate) VALUES (?, ?, ?)"_s,
                         {f[0], f[1], f[2]}));
        }
        // Pages moved per "name|date"; a pair missing here reads as 0 through QHash::value.
        QHash<QString, int> pagesOf;
        for (const QString& p : pages) {
            const QStringList f = p.split(u'|');
            pagesOf.insert(f[0] + u'|' + f[1], f[2].toInt());
        }
        QStringList seen;
        // The record of the dates answers which still run, and the run is
        // handed the state it read.
        SetAutoSendDateState(ReadAutoSendDateState);
        // The recorder notes each call with its state, then advances the time by reference, and
        // the run reads it back for the next call.
        SetAutoSendRule(
            [&](const QString& date, const QString& name, QString& time, AutoSendDateState state) {
                seen << date + u'|' + name + u'|' + time +
                            (state == AutoSendDateState::Pending ? u"|pending"_s : QString());
                time = AddSeconds(time, pagesOf.value(name + u'|' + date));
                return 0;
            });
        RunAutoSendRules(u"u1"_s);
        QCOMPARE(seen, calls);
    }

private:
    TestHome* m_home = nullptr;
};

// The tests need no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestStartupWork)
#include "tst_startupwork.moc"
