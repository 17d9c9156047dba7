// A stored rule evaluated for a send date: which of userA's contacts it
// addresses and in which order, for every kind of condition, join and date
// window; the shared message and time of day; and the messages each
// recipient would receive.

#include "autosendfixture.h"
#include "testhome.h"

#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "sms/messagepages.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Registers SendRule with Qt's meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(SendRule)

namespace {

// Every contact of userA, in name order then number.
const QString kAll =
    u"104, 109, 110, 103, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, "
    "314, 315, 316, 317, 320, 321, 322, 323, 324, 325, 330, 331, 332, 333, 334, 340, 341, 342, "
    "343, 344, 345, 346, 347, 348, 349, 350, 351, 361, 360, 370, 371, 372, 373, 374, 375, 380, "
    "381, 382, 383, 384, 385, 386, 387, 111, 102, 105, 106, 107, 101"_s;

// A rule of userA: kinds, values and operator codes of its two attribute
// conditions, and the join.
SendRule Attributes(const QString& c1, const QString& v1, const QString& op1 = u"0"_s,
                    const QString& c2 = QString(), const QString& v2 = QString(), const QString& op2 = u"0"_s,
                    bool andJoin = true) {
    // Starts from BlankRule and overrides only the fields that the condition rows vary. Every
    // other field keeps the value BlankRule gives it.
    SendRule r = BlankRule(u"r"_s, u"10930"_s);
    // andJoin maps straight onto ConditionBit. The rows below expect true to join the two
    // conditions as AND and false as OR.
    r.ConditionBit = andJoin;
    r.condition1 = c1;
    r.value1 = v1;
    r.CompareValue0 = op1;
    r.condition2 = c2;
    r.Value2 = v2;
    r.CompareValue1 = op2;
    return r;
}

// Both operators are code 0, which the rows treat as equality, and the two conditions are joined
// with OR.
SendRule Either(const QString& c1, const QString& v1, const QString& c2, const QString& v2) {
    return Attributes(c1, v1, u"0"_s, c2, v2, u"0"_s, false);
}

// A rule with a date condition only.
SendRule Dated(int interval, const QString& kind, const QString& period, const QString& days = QString()) {
    // Both attribute conditions are left empty, so only the date window restricts. Going by the
    // row names, Value4 picks the window. For daily rules, 0 counts the value3 days before the day
    // and 1 counts them after. For weekly and monthly rules, 0 is the previous period, 1 this one
    // and 2 the next.
    SendRule r = Attributes({}, {});
    r.Interval = interval;
    r.condition3 = kind;
    r.Value4 = period;
    r.value3 = days;
    return r;
}

// SkipEmptyParts makes an empty expected string parse to an empty list, so a row expecting
// QString() asserts that there are no recipients at all.
QList<int> Ids(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}

// Keeps the recipients' order, so the comparison in recipients() checks the order of the addresses
// as well as which contacts are in the set.
QList<int> IdsOf(const QList<RuleRecipient>& recipients) {
    QList<int> out;
    for (const RuleRecipient& r : recipients)
        out << r.ID;
    return out;
}

} // namespace

class TestRuleEvaluation : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;

private slots:
    // Each test gets a fresh home and database with the fixture book loaded. Clock is pinned to
    // 2020-03-15 10:00 so nothing depends on the real time.
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadAutoSendBook();
        Clock::SetNow(QDateTime(QDate(2020, 3, 15), QTime(10, 0)));
    }
    // Undoes init and also clears gUserID, which sharedResults sets to userB, so that user does
    // not carry into the next test.
    void cleanup() {
        Clock::Reset();
        gUserID.clear();
        m_home.reset();
    }

    // Each row holds the rule, the send date, and the expected contact IDs in their expected
    // order. The date `any` is used only by rows whose rule has no date condition.
    void recipients_data() {
        QTest::addColumn<SendRule>("rule");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        const QDate any(2020, 3, 15);
        const QString group = u"그룹"_s;
        const QString company = u"회사명"_s;
        const QString position = u"직위"_s;
        const QString sex = u"성별"_s;
        const QString score = u"점수"_s; // number, field0
        const QString memo = u"메모"_s;  // text, field2
        const QString birthday = u"생년월일"_s;
        const QString wedding = u"결혼기념일"_s;

        // With no condition, the rule addresses the whole book in the order of kAll.
        QTest::newRow("no condition: every contact") << Attributes({}, {}) << any << kAll;

        // Two folder conditions give the union of the folders even under AND, the same as the OR
        // row that follows.
        QTest::newRow("two folders: the contacts of either")
            << Attributes(group, u"친구"_s, u"0"_s, group, u"동창"_s) << any
            << u"104, 109, 110, 103, 102, 105, 106, 101"_s;
        QTest::newRow("two folders under OR") << Either(group, u"친구"_s, group, u"동창"_s) << any
                                              << u"104, 109, 110, 103, 102, 105, 106, 101"_s;
        QTest::newRow("no such folder") << Attributes(group, u"없는폴더"_s) << any << QString();
        // Only userA's folder of this name counts: 104, 103, 102, 105 and 101.
        QTest::newRow("another user's folder of the same name is not userA's")
            << Attributes(group, u"친구"_s) << any << u"104, 103, 102, 105, 101"_s;

        // Lower-case "abc corp" still matches, while a longer or partial company text is not
        // expected to match.
        QTest::newRow("company, letter case ignored, whole text")
            << Attributes(company, u"abc corp"_s) << any << u"370, 371, 373"_s;
        // With OR, a group condition still narrows the result. Only the contacts that are both in
        // the folder and at the company remain.
        QTest::newRow("OR with a group: both restrict")
            << Either(group, u"자동"_s, company, u"ABC CORP"_s) << any << u"370, 371"_s;
        // Here OR is a plain union. The company gives 370, 371 and 373, position adds 331 and 102,
        // and the result stays in kAll order.
        QTest::newRow("OR of company and position")
            << Either(company, u"abc corp"_s, position, u"사원"_s) << any << u"331, 370, 371, 373, 102"_s;
        // AND keeps only the contact that passes both the company and the position condition.
        QTest::newRow("AND of company and position")
            << Attributes(company, u"abc corp"_s, u"0"_s, position, u"과장"_s) << any << u"370"_s;

        // All four sex rows stay inside one folder. Both 남자 and 남 select men. 여자 and any other
        // value, such as "abc", select women.
        QTest::newRow("남자: men") << Attributes(group, u"기타"_s, u"0"_s, sex, u"남자"_s) << any
                                   << u"330, 332, 361, 360"_s;
        QTest::newRow("남: men") << Attributes(group, u"기타"_s, u"0"_s, sex, u"남"_s) << any
                                 << u"330, 332, 361, 360"_s;
        QTest::newRow("여자: women") << Attributes(group, u"기타"_s, u"0"_s, sex, u"여자"_s) << any
                                     << u"331, 333, 334, 373"_s;
        QTest::newRow("neither: women")
            << Attributes(group, u"기타"_s, u"0"_s, sex, u"abc"_s) << any << u"331, 333, 334, 373"_s;

        // Operator code 3 acts as >. A contact with no value row for the field never matches.
        QTest::newRow("number > 5: numbers only, no row no match")
            << Attributes(score, u"5"_s, u"3"_s) << any << u"340, 341, 346, 350, 351"_s;
        // Operator code 2 acts as <=.
        QTest::newRow("number <= 9") << Attributes(score, u"9"_s, u"2"_s) << any
                                     << u"341, 342, 346, 347, 348, 350"_s;
        // Code 7 falls back to >=, so only 340 and 351 reach 10.
        QTest::newRow("number, any other code is >=")
            << Attributes(score, u"10"_s, u"7"_s) << any << u"340, 351"_s;
        // A value that is not a number matches nobody when compared against a number field, and
        // this includes a value shaped like an SQL clause.
        QTest::newRow("number field compared with abc: nobody")
            << Attributes(score, u"abc"_s, u"0"_s) << any << QString();
        QTest::newRow("number field compared with '30 OR 1=1': nobody")
            << Attributes(score, u"30 OR 1=1"_s, u"3"_s) << any << QString();
        // For a text field, = ignores letter case, and > compares the values as text.
        QTest::newRow("text field =, letter case ignored") << Attributes(memo, u"VIP"_s) << any << u"341"_s;
        QTest::newRow("text field >") << Attributes(memo, u"vip"_s, u"3"_s) << any << u"340, 343"_s;

        // Under AND, a condition on an unknown field is dropped, and the company condition alone
        // decides.
        QTest::newRow("a field that is gone, under AND: ignored")
            << Attributes(u"없는항목"_s, u"1"_s, u"0"_s, company, u"abc corp"_s) << any << u"370, 371, 373"_s;
        // When both fields are unknown under AND, nothing restricts the rule, so every contact is
        // addressed.
        QTest::newRow("both fields gone under AND: everyone")
            << Attributes(u"없는항목"_s, u"1"_s, u"0"_s, u"지운항목"_s, u"2"_s) << any << kAll;
        // Under OR the outcome is the reverse: when both conditions are unknown, nobody passes.
        QTest::newRow("both fields gone under OR: nobody")
            << Either(u"없는항목"_s, u"1"_s, u"지운항목"_s, u"2"_s) << any << QString();
        QTest::newRow("one field gone under OR: the other decides")
            << Either(u"없는항목"_s, u"1"_s, company, u"abc corp"_s) << any << u"370, 371, 373"_s;
        // The second condition is empty rather than unknown, so the rule ends up with no condition
        // and addresses every contact.
        QTest::newRow("the only condition gone under OR: everyone")
            << Either(u"없는항목"_s, u"1"_s, {}, {}) << any << kAll;

        // Windows of the wedding days, which have no lunar side.
        QTest::newRow("daily, no day count: the send date")
            << Dated(kIntervalDaily, wedding, u"0"_s) << QDate(2007, 3, 10) << u"380"_s;
        // With value3 set to 3, a different contact is chosen than with no day count on the same
        // send date.
        QTest::newRow("daily, 3 days before")
            << Dated(kIntervalDaily, wedding, u"0"_s, u"3"_s) << QDate(2007, 3, 10) << u"381"_s;
        QTest::newRow("daily, 3 days after")
            << Dated(kIntervalDaily, wedding, u"1"_s, u"3"_s) << QDate(2007, 3, 10) << u"382"_s;
        // The week of 2007-01-03 starts in 2006, so the month-and-day comparison has to wrap the
        // year end.
        QTest::newRow("weekly, this week across the new year")
            << Dated(kIntervalWeekly, wedding, u"1"_s) << QDate(2007, 1, 3) << u"383, 384"_s;
        // The week after 2006-12-27 is the same week that contains 2007-01-03, so both rows expect
        // 383 and 384.
        QTest::newRow("weekly, next week")
            << Dated(kIntervalWeekly, wedding, u"2"_s) << QDate(2006, 12, 27) << u"383, 384"_s;
        // The month before January 2007 is December 2006.
        QTest::newRow("monthly, previous month across the year")
            << Dated(kIntervalMonthly, wedding, u"0"_s) << QDate(2007, 1, 20) << u"383, 386"_s;
        // February 2008 has a 29th, so 387's 02-29 falls in it as an ordinary day.
        QTest::newRow("monthly, next month of a leap year")
            << Dated(kIntervalMonthly, wedding, u"2"_s) << QDate(2008, 1, 15) << u"387"_s;
        // 02-29 in a common year: the window ending on 02-28 takes it.
        QTest::newRow("monthly, next month of a common year: 02-29 with 02-28")
            << Dated(kIntervalMonthly, wedding, u"2"_s) << QDate(2007, 1, 15) << u"387"_s;
        // From 2007-03-15, the previous month is February of a common year. Its last day, 02-28,
        // takes the 02-29 anniversary.
        QTest::newRow("monthly, last month of a common year: 02-29 with 02-28")
            << Dated(kIntervalMonthly, wedding, u"0"_s) << QDate(2007, 3, 15) << u"387"_s;
        QTest::newRow("daily on 02-28 of a common year")
            << Dated(kIntervalDaily, wedding, u"0"_s) << QDate(2007, 2, 28) << u"387"_s;
        // In a leap year, 02-29 exists, so the anniversary is not due on 02-28.
        QTest::newRow("daily on 02-28 of a leap year: not yet")
            << Dated(kIntervalDaily, wedding, u"0"_s) << QDate(2008, 2, 28) << QString();
        // In a common year, 03-01 is past the 02-28 that took the anniversary.
        QTest::newRow("daily on 03-01 of a common year: past")
            << Dated(kIntervalDaily, wedding, u"0"_s) << QDate(2007, 3, 1) << QString();
        QTest::newRow("the week ending on 02-28 of a common year")
            << Dated(kIntervalWeekly, wedding, u"1"_s) << QDate(2015, 2, 25) << u"387"_s;
        // The same 02-28 rule applies to a solar-kept 02-29 birthday.
        QTest::newRow("solar birthday 02-29, daily on 02-28 of a common year")
            << Dated(kIntervalDaily, birthday, u"0"_s) << QDate(2007, 2, 28) << u"317"_s;
        // Both contacts are found whose wedding day falls in May, the month of the send date.
        QTest::newRow("monthly, this month")
            << Dated(kIntervalMonthly, wedding, u"1"_s) << QDate(2020, 5, 1) << u"320, 321"_s;

        // Birthdays: solar-kept by month and day, lunar-kept by the lunar bounds.
        QTest::newRow("daily birthday: the solar day and its lunar day")
            << Dated(kIntervalDaily, birthday, u"0"_s) << QDate(2020, 3, 15) << u"312, 313"_s;
        // Inside a lunar leap month, only the solar-kept birthday (315) is expected to match.
        QTest::newRow("daily birthday in a leap month: solar-kept only")
            << Dated(kIntervalDaily, birthday, u"0"_s) << QDate(2020, 6, 10) << u"315"_s;
        QTest::newRow("monthly birthday, June 2020")
            << Dated(kIntervalMonthly, birthday, u"1"_s) << QDate(2020, 6, 20) << u"301, 302, 315"_s;
        // January 2020 spans the lunar new year, so the lunar bounds of the window fall in two
        // lunar years.
        QTest::newRow("monthly birthday, January 2020: lunar bounds across the lunar new year")
            << Dated(kIntervalMonthly, birthday, u"1"_s) << QDate(2020, 1, 31) << u"304, 305, 306"_s;
        QTest::newRow("weekly birthday across the new year")
            << Dated(kIntervalWeekly, birthday, u"1"_s) << QDate(2007, 1, 3) << u"311"_s;

        // Unlike birthdays and wedding days, a plain date field is compared with its year
        // included: 340 matches May 2019 but not May 2020.
        QTest::newRow("date field: the full date, daily")
            << Dated(kIntervalDaily, u"가입일"_s, u"0"_s) << QDate(2020, 1, 15) << u"341"_s;
        QTest::newRow("date field: the month of its year")
            << Dated(kIntervalMonthly, u"가입일"_s, u"1"_s) << QDate(2019, 5, 20) << u"340"_s;
        QTest::newRow("date field: the same month a year later")
            << Dated(kIntervalMonthly, u"가입일"_s, u"1"_s) << QDate(2020, 5, 20) << QString();
        // A date condition on an unknown field matches nobody, even beside a company condition.
        // This differs from unknown attribute fields, which AND simply drops.
        QTest::newRow("date field that is gone: nobody")
            << Dated(kIntervalMonthly, u"없는날짜"_s, u"1"_s) << QDate(2020, 5, 20) << QString();
        SendRule goneDateWithCompany = Dated(kIntervalDaily, u"없는날짜"_s, u"0"_s);
        goneDateWithCompany.condition1 = company;
        goneDateWithCompany.value1 = u"abc corp"_s;
        QTest::newRow("date field that is gone beside a company: nobody")
            << goneDateWithCompany << QDate(2020, 5, 20) << QString();

        // The folder and the date window must both hold. The result equals the month window alone,
        // so folder 결혼 contains both contacts.
        SendRule both = Dated(kIntervalMonthly, wedding, u"1"_s);
        both.condition1 = group;
        both.value1 = u"결혼"_s;
        QTest::newRow("a folder and a date window") << both << QDate(2020, 5, 1) << u"320, 321"_s;
    }
    // The evaluation must not be refused, and the IDs must match the expected list in both
    // membership and order.
    void recipients() {
        QFETCH(SendRule, rule);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        const RuleEvaluation evaluation = EvaluateRule(rule, date);
        QVERIFY(!evaluation.refused);
        QCOMPARE(IdsOf(evaluation.recipients), Ids(expected));
    }

    // Checks what GetAutoSendList writes into the shared globals gMsgPage and gAutoSendTime, and
    // which user's rule it evaluates.
    void sharedResults() {
        // Known values set in advance show whether a call overwrites these globals.
        gMsgPage[1] = u"before"_s;
        gAutoSendTime = u"00:00:00"_s;
        // userB's rule does not exist for userA: nothing changes.
        QVERIFY(!GetAutoSendList(u"2020-03-15"_s, u"Birthday"_s).has_value());
        // A lookup that returns nullopt leaves both globals untouched.
        QCOMPARE(gMsgPage[1], u"before"_s);
        QCOMPARE(gAutoSendTime, u"00:00:00"_s);

        // userB evaluates it over its own folder of that name.
        gUserID = u"userB"_s;
        // As userB, the rule is found, addresses contact 203, and writes its message to
        // gMsgPage[1] and its time of day to gAutoSendTime.
        const std::optional<RuleEvaluation> b = GetAutoSendList(u"2020-03-15"_s, u"Birthday"_s);
        QVERIFY(b.has_value());
        QCOMPARE(IdsOf(b->recipients), QList<int>{203});
        QCOMPARE(gMsgPage[1], u"B의 인사"_s);
        QCOMPARE(gAutoSendTime, u"10:00:00"_s);

        // Whatever precedes the last four digits is dropped, whether it is one digit or two. Both
        // "30930" and "150930" give 09:30, with the seconds set to 00.
        QCOMPARE(RuleTimeOfDay(u"30930"_s), u"09:30:00"_s);
        QCOMPARE(RuleTimeOfDay(u"150930"_s), u"09:30:00"_s);
    }

    // The recipients come from the two folders of userA. The eight recipients yield five messages,
    // still in recipient order. Merge fields are filled per contact, an empty position merges as
    // "**", \r\n comes out as \r, and numbers lose their dashes and blanks.
    void messages() {
        // 친구 and 동창: dashed, blank-separated, 070, letters and empty numbers.
        const RuleEvaluation evaluation =
            EvaluateRule(Attributes(u"그룹"_s, u"친구"_s, u"0"_s, u"그룹"_s, u"동창"_s), QDate(2020, 3, 15));
        const QList<RuleMessage> messages =
            RuleMessages(evaluation.recipients, u"[성명]님\r\n[직위] 안녕하세요   "_s);
        QStringList got;
        for (const RuleMessage& m : messages)
            got << u"%1 %2 %3|%4"_s.arg(m.ID).arg(m.NAME, m.number, m.text.trimmed());
        QCOMPARE(got, (QStringList{u"109 Carol 01012345678|Carol님\r** 안녕하세요"_s,
                                   u"110 O'Brien 0185551234|O'Brien님\r** 안녕하세요"_s,
                                   u"102 김철수 0112345678|김철수님\r사원 안녕하세요"_s,
                                   u"106 이민호 0161234567|이민호님\r대리 안녕하세요"_s,
                                   u"101 홍길동 01012345678|홍길동님\r과장 안녕하세요"_s}));
        // Each text is padded to a multiple of 80 bytes as LenByte counts them, which is why the
        // comparison above trims the text first.
        for (const RuleMessage& m : messages)
            QCOMPARE(LenByte(m.text) % 80, 0);

        // A long message is laid out in whole pages, at most three.
        const QList<RuleMessage> longOnes = RuleMessages(evaluation.recipients, QString(300, u'가'));
        // A long text still gives one message per recipient.
        QCOMPARE(longOnes.size(), 5);
        // The 300 characters exceed three pages, so each message is cut to 3 × 80 = 240 bytes.
        QCOMPARE(LenByte(longOnes.first().text), 240);
    }

    // 가입일 holding a mask's placeholder, as files of older versions hold an
    // untouched box, is sent as no value.
    void placeholderDateMergesAsEmpty() {
        QSqlQuery q(gDBCon());
        // Writes the mask placeholder into 342's 가입일 field directly, bypassing the application's
        // own writes.
        QVERIFY(q.exec(u"UPDATE tblFieldValue SET field1 = '____-__-__' WHERE ID = 342"_s));
        // Recipients are built by hand, so no rule is evaluated. Only the merging is tested.
        const QList<RuleMessage> messages =
            RuleMessages({{342, u"c342"_s, u"010-3420-0001"_s}, {340, u"c340"_s, u"010-3400-0001"_s}},
                         u"가입일: [가입일] [메모]"_s);
        QCOMPARE(messages.size(), 2);
        // The placeholder merges as "**", the same as a missing value, and 342 has no memo either.
        QCOMPARE(messages[0].text.trimmed(), u"가입일: ** **"_s);
        // 340 keeps its real date and memo, which shows that the placeholder handling is per
        // contact.
        QCOMPARE(messages[1].text.trimmed(), u"가입일: 2019-05-01 VIP 고객"_s);
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestRuleEvaluation)
#include "tst_ruleevaluation.moc"
