// The automatic-sending rule record: the send-time text, the days a rule
// sends on, and the statements on the two tables (round trip of every text,
// the name test over all users, order, delete, on/off).

#include "autosendfixture.h"
#include "testhome.h"

#include "autosend/SendRule.h"
#include "autosend/daterecord.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a prepared statement with positional binds and returns the first column of the first row. A
// failed exec or an empty result gives -1, so a failure cannot pass as a count of 0.
int Count(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
}

// Joins each name with + when UseFlag is on and - when it is off, so one comparison checks names,
// order and flags together.
QStringList Names(const QList<SendRule>& rules) {
    QStringList out;
    for (const SendRule& r : rules)
        out << r.SendName + (r.UseFlag ? u"+"_s : u"-"_s);
    return out;
}

} // namespace

class TestSendRule : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;

private slots:
    // Sets up a fresh home and database with the fixture loaded. The clock is not pinned, because
    // none of these tests depends on the time of day.
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadAutoSendBook();
    }
    void cleanup() {
        gUserID.clear();
        m_home.reset();
    }

    // The code is written without padding, and hour and minute are each padded to two digits. For
    // example, (1, "7", "5") gives "10705" and (28, "23", "59") gives "282359".
    void encode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("text");
        QTest::newRow("Saturday 07:05") << 7 << u"07"_s << u"05"_s << u"70705"_s;
        QTest::newRow("the 28th 23:59") << 28 << u"23"_s << u"59"_s << u"282359"_s;
        QTest::newRow("말일 18:00") << 29 << u"18"_s << u"00"_s << u"291800"_s;
        QTest::newRow("hour 7, minute 5") << 1 << u"7"_s << u"5"_s << u"10705"_s;
        QTest::newRow("daily 10:00") << 1 << u"10"_s << u"00"_s << u"11000"_s;
    }
    // Decoding what was encoded gives back the code, and a one-digit hour or minute comes back
    // with a leading zero.
    void encode() {
        QFETCH(int, code);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, text);
        QCOMPARE(EncodeSendTime(code, hour, minute), text);
        // What is written reads back with two-digit hour and minute.
        const SendTimeParts parts = DecodeSendTime(text);
        QCOMPARE(parts.code, code);
        QCOMPARE(parts.hour, hour.rightJustified(2, u'0'));
        QCOMPARE(parts.minute, minute.rightJustified(2, u'0'));
    }

    // The code is whatever comes before the last four digits. For "0930" nothing comes before
    // them, which gives code 0.
    void decode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::newRow("150930") << u"150930"_s << 15 << u"09"_s << u"30"_s;
        QTest::newRow("30930") << u"30930"_s << 3 << u"09"_s << u"30"_s;
        QTest::newRow("no code") << u"0930"_s << 0 << u"09"_s << u"30"_s;
    }
    void decode() {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        const SendTimeParts parts = DecodeSendTime(text);
        QCOMPARE(parts.code, code);
        QCOMPARE(parts.hour, hour);
        QCOMPARE(parts.minute, minute);
    }

    // The rows expect weekly codes 1–7 to mean Sunday to Saturday, with 0 and 8 never running.
    // Monthly codes 1–28 are the day of the month, and 29 is the last day, whether that is 02-28,
    // 02-29 or 04-30. Monthly 0 and 30 never run, and neither does any unknown interval.
    void runsOn_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("code");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("runs");
        const QDate wednesday(2024, 3, 13);
        QTest::newRow("daily, any code") << kIntervalDaily << 5 << wednesday << true;
        QTest::newRow("weekly 4 on Wednesday") << kIntervalWeekly << 4 << wednesday << true;
        QTest::newRow("weekly 4 on Tuesday") << kIntervalWeekly << 4 << wednesday.addDays(-1) << false;
        QTest::newRow("weekly 4 on Thursday") << kIntervalWeekly << 4 << wednesday.addDays(1) << false;
        QTest::newRow("weekly 1 on Sunday") << kIntervalWeekly << 1 << QDate(2024, 3, 17) << true;
        QTest::newRow("weekly 7 on Saturday") << kIntervalWeekly << 7 << QDate(2024, 3, 16) << true;
        QTest::newRow("weekly 0") << kIntervalWeekly << 0 << QDate(2024, 3, 16) << false;
        QTest::newRow("weekly 8") << kIntervalWeekly << 8 << QDate(2024, 3, 17) << false;
        QTest::newRow("monthly 15 on the 15th") << kIntervalMonthly << 15 << QDate(2024, 3, 15) << true;
        QTest::newRow("monthly 15 on the 16th") << kIntervalMonthly << 15 << QDate(2024, 3, 16) << false;
        QTest::newRow("말일 on 2024-02-29") << kIntervalMonthly << 29 << QDate(2024, 2, 29) << true;
        QTest::newRow("말일 on 2024-02-28") << kIntervalMonthly << 29 << QDate(2024, 2, 28) << false;
        QTest::newRow("말일 on 2023-02-28") << kIntervalMonthly << 29 << QDate(2023, 2, 28) << true;
        QTest::newRow("말일 on 2024-04-30") << kIntervalMonthly << 29 << QDate(2024, 4, 30) << true;
        QTest::newRow("말일 on 2024-04-29") << kIntervalMonthly << 29 << QDate(2024, 4, 29) << false;
        QTest::newRow("monthly 0") << kIntervalMonthly << 0 << QDate(2024, 4, 30) << false;
        QTest::newRow("monthly 30") << kIntervalMonthly << 30 << QDate(2024, 4, 30) << false;
        QTest::newRow("interval 3") << 3 << 1 << QDate(2024, 4, 1) << false;
    }
    void runsOn() {
        QFETCH(int, interval);
        QFETCH(int, code);
        QFETCH(QDate, date);
        QFETCH(bool, runs);
        // Only the code part of sendTime matters to RuleRunsOn here. The time of day stays fixed
        // at 09:30.
        SendRule rule = BlankRule(u"r"_s);
        rule.Interval = interval;
        rule.sendTime = EncodeSendTime(code, u"09"_s, u"30"_s);
        QCOMPARE(RuleRunsOn(rule, date), runs);
    }

    void roundTrip() {
        // Every text holds a quote and Hangul; nothing is escaped or changed.
        SendRule rule;
        rule.SendName = u"생일 'A'"_s;
        rule.Target = u"고객's"_s;
        rule.Interval = kIntervalWeekly;
        rule.ConditionBit = false;
        rule.condition1 = u"회사명"_s;
        rule.condition2 = u"메'모"_s;
        rule.condition3 = u"생년월일"_s;
        rule.value1 = u"A's 마트"_s;
        rule.Value2 = u"'; DROP TABLE tblAutoSend; --"_s;
        rule.value3 = u"'3"_s;
        rule.Value4 = u"1"_s;
        rule.message = u"[성명]님 '축하'\r\n드립니다"_s;
        rule.sendTime = EncodeSendTime(7, u"07"_s, u"05"_s);
        rule.CompareValue0 = u"0"_s;
        rule.CompareValue1 = u"3"_s;
        rule.User_ID = u"userA"_s;
        rule.UseFlag = false;
        // Inserts a rule whose every text field holds a quote and Hangul.
        QVERIFY(InsertSendRule(rule));
        QCOMPARE(ReadSendRule(u"userA"_s, rule.SendName), std::optional<SendRule>(rule));
        // The user ID in the lookup ignores letter case.
        QCOMPARE(ReadSendRule(u"USERA"_s, rule.SendName), std::optional<SendRule>(rule));
        // Another user's lookup of the same name finds nothing.
        QCOMPARE(ReadSendRule(u"userB"_s, rule.SendName), std::nullopt);
        // The table already held the fixture's one rule, and this insert adds a second.
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend"_s), 2);
        // A false ConditionBit would add 1 and a true UseFlag would add 2, so only 0 shows that
        // both were stored as false.
        QCOMPARE(Count(u"SELECT ConditionBit + 2 * UseFlag FROM tblAutoSend WHERE SendName = ?"_s,
                       {rule.SendName}),
                 0);
    }

    // The name is checked against every user's rules, ignoring case and comparing the whole name.
    // ownUser and ownName exempt only the rule being edited: the same name under another user
    // still counts as taken.
    void nameTaken_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ownUser");
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<bool>("taken");
        QTest::newRow("userB's name") << u"Birthday"_s << QString() << QString() << true;
        QTest::newRow("other letter case") << u"BIRTHDAY"_s << QString() << QString() << true;
        QTest::newRow("a longer name") << u"Birthdays"_s << QString() << QString() << false;
        QTest::newRow("a free name") << u"생일"_s << QString() << QString() << false;
        QTest::newRow("the rule being changed") << u"Birthday"_s << u"userB"_s << u"Birthday"_s << false;
        QTest::newRow("changed rule, its name in other case")
            << u"birthday"_s << u"userB"_s << u"Birthday"_s << false;
        QTest::newRow("another user's rule of that name")
            << u"birthday"_s << u"userA"_s << u"Birthday"_s << true;
    }
    void nameTaken() {
        QFETCH(QString, name);
        QFETCH(QString, ownUser);
        QFETCH(QString, ownName);
        QFETCH(bool, taken);
        // An empty ownUser and ownName exempt nothing.
        QCOMPARE(SendNameTaken(name, ownUser, ownName), taken);
    }

    void listDeleteAndFlags() {
        // The rules are inserted out of alphabetical order to show how the list is ordered.
        for (const QString& name : {u"b"_s, u"a"_s, u"c"_s})
            QVERIFY(InsertSendRule(BlankRule(name)));
        // Rules are listed in insertion order, not by name, and each new rule starts enabled.
        QCOMPARE(Names(ListSendRules(u"userA"_s)), (QStringList{u"b+"_s, u"a+"_s, u"c+"_s}));

        QVERIFY(InsertAutoSendDetail(u"2024-03-10"_s, u"2024-03-09"_s, u"a"_s, 3, u"userA"_s,
                                     AutoSendDateStart::Pending));
        QVERIFY(InsertAutoSendDetail(u"2024-03-10"_s, u"2024-03-09"_s, u"Birthday"_s, 1, u"userB"_s,
                                     AutoSendDateStart::Done));
        // Each date's row keeps the start state it was inserted with, separately for each user and
        // rule.
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"a"_s, u"2024-03-10"_s), AutoSendDateState::Pending);
        QCOMPARE(ReadAutoSendDateState(u"userB"_s, u"Birthday"_s, u"2024-03-10"_s), AutoSendDateState::Done);
        QVERIFY(AutoSendDetailExists(u"userA"_s, u"a"_s, u"2024-03-10"_s));
        QVERIFY(!AutoSendDetailExists(u"userA"_s, u"a"_s, u"2024-03-11"_s));
        // A date is recorded once per rule.
        QVERIFY(!InsertAutoSendDetail(u"2024-03-10"_s, u"2024-03-10"_s, u"a"_s, 3, u"userA"_s,
                                      AutoSendDateStart::Done));

        // What a date handed over goes with its rule: renamed and deleted.
        // Per contact: how far it got, the message it began with and the
        // number its pages went to.
        const auto Handed = [](const QString& name) {
            // The sentinel entry -1 marks a failed read. An empty hash means the read succeeded
            // and found nothing.
            QHash<int, QString> out{{-1, QString()}};
            if (const auto read = HandedOverMessages(u"userA"_s, name, u"2024-03-10"_s)) {
                out.clear();
                for (auto it = read->cbegin(); it != read->cend(); ++it)
                    out.insert(it.key(),
                               QString::number(it->lastPage) + u' ' + it->message + u' ' + it->number);
            }
            return out;
        };
        // Contact 370 gets pages 1 and 2 and contact 371 gets page 1. lastPage reports the highest
        // page recorded.
        QVERIFY(RecordHandedOver(u"userA"_s, u"a"_s, u"2024-03-10"_s,
                                 {{370, 1, u"2024-03-09 08:00:00"_s, 1, u"가나다"_s, u"01037000001"_s},
                                  {371, 1, u"2024-03-09 08:00:00"_s, 2, u"it's 'quoted'"_s, u"01037100001"_s},
                                  {370, 2, u"2024-03-09 08:00:01"_s, 1, u"가나다"_s, u"01037000001"_s}}));
        // userB's record shares the date, but it must not appear in userA's reads and must survive
        // userA's delete.
        QVERIFY(RecordHandedOver(u"userB"_s, u"Birthday"_s, u"2024-03-10"_s,
                                 {{9, 1, u"2024-03-09 08:00:00"_s, 1, u"x"_s, u"01099990000"_s}}));
        const QHash<int, QString> handed{{370, u"2 가나다 01037000001"_s},
                                         {371, u"1 it's 'quoted' 01037100001"_s}};
        QCOMPARE(Handed(u"a"_s), handed);
        // The date state and the handed-over rows move to the new name. The old name then reads
        // back empty rather than failing.
        QVERIFY(RenameAutoSendDetails(u"userA"_s, u"a"_s, u"d"_s));
        QVERIFY(AutoSendDetailExists(u"userA"_s, u"d"_s, u"2024-03-10"_s));
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"d"_s, u"2024-03-10"_s), AutoSendDateState::Pending);
        QCOMPARE(Handed(u"d"_s), handed);
        QCOMPARE(Handed(u"a"_s), (QHash<int, QString>()));
        // The rule is renamed back so the steps below work on "a" again.
        QVERIFY(RenameAutoSendDetails(u"userA"_s, u"d"_s, u"a"_s));
        // A refused page is owed again.
        QVERIFY(ForgetHandedOver(u"userA"_s, u"a"_s, u"2024-03-10"_s,
                                 {{370, 2, u"2024-03-09 08:00:01"_s, 1, {}, {}}}));
        // Forgetting 370's page 2 drops its lastPage back to 1.
        QCOMPARE(Handed(u"a"_s), (QHash<int, QString>{{370, u"1 가나다 01037000001"_s},
                                                      {371, u"1 it's 'quoted' 01037100001"_s}}));
        // A page taken back ends the run, whatever later page stands: the
        // message goes on from it.
        QVERIFY(ForgetHandedOver(u"userA"_s, u"a"_s, u"2024-03-10"_s,
                                 {{371, 1, u"2024-03-09 08:00:00"_s, 2, {}, {}}}));
        // With 371's page 1 forgotten, recording its page 2 counts for nothing: lastPage is 0,
        // because the run has to start from page 1.
        QVERIFY(
            RecordHandedOver(u"userA"_s, u"a"_s, u"2024-03-10"_s,
                             {{371, 2, u"2024-03-09 08:00:01"_s, 2, u"it's 'quoted'"_s, u"01037100001"_s}}));
        QCOMPARE(Handed(u"a"_s), (QHash<int, QString>{{370, u"1 가나다 01037000001"_s},
                                                      {371, u"0 it's 'quoted' 01037100001"_s}}));

        // Deleting the rule removes its detail and target rows. userB's single row in each table
        // remains.
        QVERIFY(DeleteSendRule(u"userA"_s, u"a"_s));
        QCOMPARE(Names(ListSendRules(u"userA"_s)), (QStringList{u"b+"_s, u"c+"_s}));
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendDetail WHERE SendName = 'a'"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendDetail"_s), 1);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE SendName = 'a'"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget"_s), 1);

        QVERIFY(DeleteSendRuleRow(u"userA"_s, u"b"_s));
        // userA cannot switch off userB's rule of the same name. Only the given user's rules are
        // changed.
        QVERIFY(SetRuleUseFlags(u"userA"_s, {{u"c"_s, false}, {u"Birthday"_s, false}}));
        QCOMPARE(Names(ListSendRules(u"userA"_s)), (QStringList{u"c-"_s}));
        QCOMPARE(Names(ListSendRules(u"userB"_s)), (QStringList{u"Birthday+"_s}));
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSendRule)
#include "tst_sendrule.moc"
