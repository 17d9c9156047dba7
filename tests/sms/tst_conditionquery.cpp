// The condition search's statement over a small address book: which contacts
// each set of rows lists and in which order, the same for another select
// list, the refusals of bad rows, and the small rules of the inputs. The
// clock stands in 2020, whose lunar bounds the birthday rows use.

#include "sqlfixture.h"
#include "testhome.h"

#include "platform/clock.h"
#include "server/globals.h"
#include "shell/database.h"
#include "shell/lookups.h"
#include "shell/writelog.h"
#include "sms/conditionquery.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Rows = QList<ConditionRowInput>;
// The data columns hold Rows, ConditionRowInput and ConditionJoin values, and QTest can store a
// column type only after it is declared as a metatype. Rows is a QList of a declared type, so it
// needs no declaration of its own.
Q_DECLARE_METATYPE(ConditionRowInput)
Q_DECLARE_METATYPE(ConditionJoin)

namespace {

// matches runs every data row once with each select list. It then checks that each returned record
// has one cell more than the list has commas: 3 cells here, 4 for kMailSelect.
const QString kSmsSelect = u"m.ID, m.NAME, m.HANDPHONE"_s;
const QString kMailSelect = u"m.ID, m.NAME, m.HANDPHONE, m.EMAIL"_s;

// userA's field kinds: the list position of each field.
constexpr int kScore = 10;     // 점수, number
constexpr int kJoined = 11;    // 가입일, date
constexpr int kMemo = 12;      // 메모, text
// Position 13 carries the same caption as built-in position 5. Rows built on it therefore differ
// from address rows only by their kind number.
constexpr int kAddrField = 13; // 주소, number (named like a built-in kind)

// Indexed by kind number: position 0 is empty, 1 to 9 are the built-in captions, and 10 to 13 are
// userA's fields in list order. Value and Date read it with QList::value, which returns a default
// QString for a kind past the end instead of failing.
const QStringList kKindTexts = {u""_s,     u"그룹"_s,       u"나이"_s,   u"생일"_s, u"성별"_s,
                                u"주소"_s, u"결혼기념일"_s, u"회사명"_s, u"부서"_s, u"직위"_s,
                                u"점수"_s, u"가입일"_s,     u"메모"_s,   u"주소"_s};

// Builds a row for kinds that take one typed value. Year, month and day keep their defaults, and
// the operator defaults to "=".
ConditionRowInput Value(int kind, const QString& value, const QString& op = u"="_s) {
    ConditionRowInput row;
    row.kind = kind;
    row.kindText = kKindTexts.value(kind);
    row.value = value;
    row.op = op;
    return row;
}

// Builds a row from separate year, month and day parts, passed exactly as typed. This lets data
// rows such as "3" and "15" check that unpadded parts are read like "03" and "15".
ConditionRowInput Date(int kind, const QString& year, const QString& month, const QString& day,
                       const QString& op = u"="_s) {
    ConditionRowInput row;
    row.kind = kind;
    row.kindText = kKindTexts.value(kind);
    row.year = year;
    row.month = month;
    row.day = day;
    row.op = op;
    return row;
}

// Keeps the kind number of a user-field position but replaces the caption with the given name. The
// kind text and the kind number then disagree, and refusals expects NoField for a name userA has
// no definition for.
ConditionRowInput NamedField(const QString& name, const QString& value) {
    ConditionRowInput row = Value(kKindFirstUserField + 4, value);
    row.kindText = name;
    return row;
}

// Parses an expected list such as "104, 109" into {104, 109}. SkipEmptyParts turns a null QString
// into an empty list, which is how rows state that no contact matches.
QList<int> Ids(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}

// Keeps the first cell of each record in the order returned. Comparing against Ids therefore
// checks the sort order as well as membership.
QList<int> IdsOf(const PickerRecords& records) {
    QList<int> out;
    for (const QStringList& r : records)
        out << r.value(0).toInt();
    return out;
}

// Every contact of userA, in name order then number.
const QString kAll =
    u"104, 109, 110, 103, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, "
    "314, 315, 316, 317, 320, 321, 322, 323, 324, 325, 330, 331, 332, 333, 334, 340, 341, 342, "
    "343, 344, 345, 346, 347, 348, 349, 350, 351, 361, 360, 111, 102, 105, 106, 107, 101"_s;

// The refusals, as numbers for the table.
namespace M {
// The refusals table stores the message in an int column. These constants let its rows name each
// message, and refusals compares them against int(query.message).
constexpr int Age = int(ConditionMessage::Age);
constexpr int Anniversary = int(ConditionMessage::Anniversary);
constexpr int Value = int(ConditionMessage::Value);
constexpr int NoField = int(ConditionMessage::NoField);
constexpr int Date = int(ConditionMessage::Date);
} // namespace M

} // namespace

// Each data-driven slot pairs with its _data slot. The slots with no _data partner build their own
// state and undo what they change to the database within the same test function's fixture.
class TestConditionQuery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void matches_data();
    void matches();
    void refusals_data();
    void refusals();
    void refusedStatementIsLogged();

    void operatorCycle_data();
    void operatorCycle();
    void numbers_data();
    void numbers();
    void padding_data();
    void padding();
    void kindItems();
    void blankPaddedDefinitions_data();
    void blankPaddedDefinitions();
    void unreadDefinitions();

private:
    // Created in init before the database is opened and destroyed last in cleanup, so each test
    // function starts from a fresh home.
    std::unique_ptr<TestHome> m_home;
};

// The order matters: the home must exist before OpenDatabase, the address book fixture loads
// before the conditions fixture, and the clock is pinned last. A failing QVERIFY returns from init
// before the fixtures load.
void TestConditionQuery::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"sms_addressbook.sql"_s);
    LoadSqlFixture(u"sms_conditions.sql"_s);
    // kAll, the kind positions and the field lookups all describe userA, and every query is built
    // for gUserID.
    gUserID = u"userA"_s;
    Clock::SetNow(QDateTime(QDate(2020, 3, 15), QTime(10, 0)));
}

// Undoes init in reverse: real clock, no user, then the home is released.
void TestConditionQuery::cleanup() {
    Clock::Reset();
    gUserID.clear();
    m_home.reset();
}

// Each row gives the condition rows, the join, the date taken as today, and the expected contact
// numbers in result order.
void TestConditionQuery::matches_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ConditionJoin>("join");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    const auto And = ConditionJoin::And;
    const auto Or = ConditionJoin::Or;
    const QDate y2020(2020, 3, 15);

    QTest::newRow("no row, AND") << Rows{} << And << y2020 << kAll;
    // kConditionRows default rows, each counted as unused, so the search falls back to the whole
    // book exactly like the row with no condition rows.
    QTest::newRow("seven empty rows, OR") << Rows(kConditionRows, ConditionRowInput{}) << Or << y2020 << kAll;
    QTest::newRow("only a group row, OR")
        << Rows{Value(kKindGroup, u"결혼"_s)} << Or << y2020 << u"320, 321, 322, 323, 324, 325"_s;
    // Even under And, two folder rows list the contacts of either folder rather than only those in
    // both.
    QTest::newRow("two folders: the contacts of either")
        << Rows{Value(kKindGroup, u"친구"_s), Value(kKindGroup, u"동창"_s)} << And << y2020
        << u"104, 109, 110, 103, 102, 105, 106, 101"_s;
    QTest::newRow("no such folder") << Rows{Value(kKindGroup, u"없는폴더"_s)} << And << y2020 << QString();
    // The folder row limits the set, and under Or the address row and the wedding-month row widen
    // it within that folder. The next row shows that And over the same three rows leaves nothing.
    QTest::newRow("group with OR of address and wedding month")
        << Rows{Value(kKindGroup, u"결혼"_s), Value(kKindAddress, u"서울"_s),
                Date(kKindWedding, {}, u"05"_s, {})}
        << Or << y2020 << u"320, 321, 324"_s;
    QTest::newRow("the same with AND") << Rows{Value(kKindGroup, u"결혼"_s), Value(kKindAddress, u"서울"_s),
                                               Date(kKindWedding, {}, u"05"_s, {})}
                                       << And << y2020 << QString();
    // Unused rows ahead of a filled one do not end the list; the address row still applies.
    QTest::newRow("rows below unused rows count")
        << Rows{ConditionRowInput{}, ConditionRowInput{}, Value(kKindAddress, u"서울"_s)} << And << y2020
        << u"324, 330"_s;

    QTest::newRow("born 1980 or later") << Rows{Date(kKindAge, u"1980"_s, {}, {}, u">="_s)} << And << y2020
                                        << u"301, 304, 305, 312, 313, 314, 315, 317"_s;
    QTest::newRow("born 1988-02") << Rows{Date(kKindAge, u"1988"_s, u"2"_s, {})} << And << y2020
                                  << u"313, 314"_s;

    QTest::newRow("birthday in June")
        << Rows{Date(kKindBirthday, {}, u"06"_s, {})} << And << y2020 << u"301, 302, 315"_s;
    QTest::newRow("birthday on a day of the leap month: solar only")
        << Rows{Date(kKindBirthday, {}, u"06"_s, u"10"_s)} << And << y2020 << u"315"_s;
    QTest::newRow("January =") << Rows{Date(kKindBirthday, {}, u"01"_s, {}, u"="_s)} << And << y2020
                               << u"304, 305, 306"_s;
    // No month lies before January, so "<" on month 01 can match no contact, while "<=" matches
    // the same contacts as "=".
    QTest::newRow("January <") << Rows{Date(kKindBirthday, {}, u"01"_s, {}, u"<"_s)} << And << y2020
                               << QString();
    QTest::newRow("January <=") << Rows{Date(kKindBirthday, {}, u"01"_s, {}, u"<="_s)} << And << y2020
                                << u"304, 305, 306"_s;
    QTest::newRow("January >") << Rows{Date(kKindBirthday, {}, u"01"_s, {}, u">"_s)} << And << y2020
                               << u"301, 302, 303, 307, 311, 312, 313, 314, 315, 316, 317"_s;
    QTest::newRow("January >=") << Rows{Date(kKindBirthday, {}, u"01"_s, {}, u">="_s)} << And << y2020
                                << u"301, 302, 303, 304, 305, 306, 307, 311, 312, 313, 314, 315, 316, 317"_s;
    QTest::newRow("03-15 = (typed 3 and 15)")
        << Rows{Date(kKindBirthday, {}, u"3"_s, u"15"_s)} << And << y2020 << u"312, 313"_s;
    QTest::newRow("03-15 <") << Rows{Date(kKindBirthday, {}, u"03"_s, u"15"_s, u"<"_s)} << And << y2020
                             << u"304, 306, 307, 314, 317"_s;
    QTest::newRow("03-15 >") << Rows{Date(kKindBirthday, {}, u"03"_s, u"15"_s, u">"_s)} << And << y2020
                             << u"301, 302, 303, 305, 311, 315, 316"_s;
    // "=>" is none of the known operators, so the row reads as "=" and gives exactly the June
    // result above.
    QTest::newRow("an odd caption counts as =")
        << Rows{Date(kKindBirthday, {}, u"06"_s, {}, u"=>"_s)} << And << y2020 << u"301, 302, 315"_s;
    // The today column changes the year used for the birthday match, here 2021 and, in the next
    // row, 2050.
    QTest::newRow("02-29 in a year without it: solar only")
        << Rows{Date(kKindBirthday, {}, u"02"_s, u"29"_s)} << And << QDate(2021, 1, 1) << u"317"_s;
    QTest::newRow("a year outside the calendar: solar only")
        << Rows{Date(kKindBirthday, {}, u"06"_s, {})} << And << QDate(2050, 1, 1) << u"301, 315"_s;
    QTest::newRow("born 1980 or later AND in June")
        << Rows{Date(kKindAge, u"1980"_s, {}, {}, u">="_s), Date(kKindBirthday, {}, u"06"_s, {})} << And
        << y2020 << u"301, 315"_s;
    QTest::newRow("born 1980 or later OR in June")
        << Rows{Date(kKindAge, u"1980"_s, {}, {}, u">="_s), Date(kKindBirthday, {}, u"06"_s, {})} << Or
        << y2020 << u"301, 302, 304, 305, 312, 313, 314, 315, 317"_s;

    QTest::newRow("wedding in May (typed 5)")
        << Rows{Date(kKindWedding, {}, u"5"_s, {})} << And << y2020 << u"320, 321"_s;
    QTest::newRow("wedding after May")
        << Rows{Date(kKindWedding, {}, u"05"_s, {}, u">"_s)} << And << y2020 << u"322"_s;
    QTest::newRow("wedding on 05-20")
        << Rows{Date(kKindWedding, {}, u"05"_s, u"20"_s)} << And << y2020 << u"320"_s;
    QTest::newRow("wedding before 05-20")
        << Rows{Date(kKindWedding, {}, u"05"_s, u"20"_s, u"<"_s)} << And << y2020 << u"321"_s;

    QTest::newRow("men") << Rows{Value(kKindGroup, u"기타"_s), Value(kKindSex, u"남자"_s)} << And << y2020
                         << u"330, 332, 361, 360"_s;
    QTest::newRow("women") << Rows{Value(kKindGroup, u"기타"_s), Value(kKindSex, u"여자"_s)} << And << y2020
                           << u"331, 333, 334"_s;
    QTest::newRow("both letters: men") << Rows{Value(kKindGroup, u"기타"_s), Value(kKindSex, u"여남"_s)}
                                       << And << y2020 << u"330, 332, 361, 360"_s;

    // The apostrophe must reach the database as data. If the value broke the statement, matches
    // would fail on records.has_value() before comparing any numbers.
    QTest::newRow("address with an apostrophe")
        << Rows{Value(kKindAddress, u"O'Neil"_s)} << And << y2020 << u"333"_s;
    // A typed % is not escaped, so "100%" matches any address beginning with 100.
    QTest::newRow("address: a typed % stays a wildcard")
        << Rows{Value(kKindAddress, u"100%"_s)} << And << y2020 << u"331, 334"_s;
    QTest::newRow("company") << Rows{Value(kKindCompany, u"'s"_s)} << And << y2020 << u"110, 330"_s;
    QTest::newRow("department") << Rows{Value(kKindDepartment, u"영업"_s)} << And << y2020 << u"330"_s;
    QTest::newRow("position, own contacts only")
        << Rows{Value(kKindPosition, u"과장"_s)} << And << y2020 << u"101"_s;
    // For kinds searched by text pattern the operator is ignored, so ">" gives the same contact as
    // "=" would.
    QTest::newRow("an operator on a LIKE row changes nothing")
        << Rows{Value(kKindDepartment, u"영업"_s, u">"_s)} << And << y2020 << u"330"_s;

    QTest::newRow("number field > 5: compared as numbers")
        << Rows{Value(kScore, u"5"_s, u">"_s)} << And << y2020 << u"340, 341, 346, 350, 351"_s;
    QTest::newRow("number field < 3") << Rows{Value(kScore, u"3"_s, u"<"_s)} << And << y2020 << u"347, 348"_s;
    QTest::newRow("number field = 7") << Rows{Value(kScore, u"07"_s)} << And << y2020 << u"346, 350"_s;
    // A value that is not a number makes the number row match nothing rather than refusing it. The
    // next row shows that this does not stop an Or with another row.
    QTest::newRow("number field, a typed value that is no number")
        << Rows{Value(kScore, u"5a"_s, u">"_s)} << And << y2020 << QString();
    QTest::newRow("number field row OR an address row")
        << Rows{Value(kScore, u"5a"_s, u">"_s), Value(kKindAddress, u"O'Neil"_s)} << Or << y2020 << u"333"_s;
    QTest::newRow("date field on or after 2020-01-01")
        << Rows{Date(kJoined, u"2020"_s, u"01"_s, u"01"_s, u">="_s)} << And << y2020 << u"341"_s;
    QTest::newRow("date field before 2020-01-01")
        << Rows{Date(kJoined, u"2020"_s, u"1"_s, u"1"_s, u"<"_s)} << And << y2020 << u"340"_s;
    QTest::newRow("text field, another user's number field of that name does not apply")
        << Rows{Value(kMemo, u"VIP"_s)} << And << y2020 << u"340, 341"_s;
    QTest::newRow("a field named like a built-in kind is its own")
        << Rows{Value(kAddrField, u"1"_s)} << And << y2020 << u"340"_s;
}

// Both select lists must give the same contacts in the same order. On failure the refusal text or
// the SQL statement is printed to help locate the cause.
void TestConditionQuery::matches() {
    QFETCH(Rows, rows);
    QFETCH(ConditionJoin, join);
    QFETCH(QDate, today);
    QFETCH(QString, expected);

    for (const QString& select : {kSmsSelect, kMailSelect}) {
        const ConditionQuery query = BuildConditionQuery(rows, join, select, gUserID, today);
        QVERIFY2(query.ok(), qPrintable(ConditionMessageText(query.message)));
        const std::optional<PickerRecords> records = RunConditionQuery(query.statement);
        QVERIFY2(records.has_value(), qPrintable(query.statement.sql));
        QCOMPARE(IdsOf(*records), Ids(expected));
        // Skipped for an empty result, since first() on an empty list is undefined.
        if (!records->isEmpty()) QCOMPARE(records->first().size(), select.count(u',') + 1);
    }
}

// row is the index of the refused row within the list, counting unused rows, and message is the
// refusal expected for it.
void TestConditionQuery::refusals_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("message");

    QTest::newRow("age without year") << Rows{Date(kKindAge, {}, u"05"_s, {})} << 0 << M::Age;
    QTest::newRow("age with month 13") << Rows{Date(kKindAge, u"1980"_s, u"13"_s, {})} << 0 << M::Age;
    QTest::newRow("birthday without month")
        << Rows{Date(kKindBirthday, {}, {}, u"01"_s)} << 0 << M::Anniversary;
    QTest::newRow("birthday month 00") << Rows{Date(kKindBirthday, {}, u"00"_s, {})} << 0 << M::Anniversary;
    QTest::newRow("birthday month 13") << Rows{Date(kKindBirthday, {}, u"13"_s, {})} << 0 << M::Anniversary;
    QTest::newRow("birthday 04-31") << Rows{Date(kKindBirthday, {}, u"04"_s, u"31"_s)} << 0 << M::Anniversary;
    QTest::newRow("wedding 02-30") << Rows{Date(kKindWedding, {}, u"02"_s, u"30"_s)} << 0 << M::Anniversary;
    QTest::newRow("wedding day 00") << Rows{Date(kKindWedding, {}, u"02"_s, u"0"_s)} << 0 << M::Anniversary;
    QTest::newRow("empty group") << Rows{Value(kKindGroup, {})} << 0 << M::Value;
    QTest::newRow("address still showing 검색어") << Rows{Value(kKindAddress, u"검색어"_s)} << 0 << M::Value;
    QTest::newRow("sex naming neither") << Rows{Value(kKindSex, u"abc"_s)} << 0 << M::Value;
    QTest::newRow("number field without value") << Rows{Value(kScore, {})} << 0 << M::Value;
    QTest::newRow("text field showing 검색어") << Rows{Value(kMemo, u"검색어"_s)} << 0 << M::Value;
    QTest::newRow("a field the user does not have")
        << Rows{NamedField(u"없는항목"_s, u"1"_s)} << 0 << M::NoField;
    QTest::newRow("date field without day") << Rows{Date(kJoined, u"2020"_s, u"01"_s, {})} << 0 << M::Date;
    QTest::newRow("date field without year") << Rows{Date(kJoined, {}, u"01"_s, u"01"_s)} << 0 << M::Date;
    QTest::newRow("date field month 13") << Rows{Date(kJoined, u"2020"_s, u"13"_s, u"01"_s)} << 0 << M::Date;
    QTest::newRow("date field 04-31") << Rows{Date(kJoined, u"2020"_s, u"04"_s, u"31"_s)} << 0 << M::Date;
    // Row 2 is reported although row 3 is also bad; the empty row 1 is passed over and is not
    // refused.
    QTest::newRow("only the first bad row") << Rows{Value(kKindGroup, u"친구"_s), ConditionRowInput{},
                                                    Date(kKindAge, {}, {}, {}), Value(kKindSex, {})}
                                            << 2 << M::Age;
    // The bad row sits at index 6 behind five unused rows, so the checks run to the last position.
    QTest::newRow("the last row")
        << Rows{Value(kKindAddress, u"서울"_s), {}, {}, {}, {}, {}, Value(kScore, {})} << 6 << M::Value;
}

// The join plays no part in refusals: each row must give the same failed row and message under And
// and Or.
void TestConditionQuery::refusals() {
    QFETCH(Rows, rows);
    QFETCH(int, row);
    QFETCH(int, message);
    for (const ConditionJoin join : {ConditionJoin::And, ConditionJoin::Or}) {
        const ConditionQuery query = BuildConditionQuery(rows, join, kSmsSelect, gUserID, Clock::Today());
        QVERIFY(!query.ok());
        QCOMPARE(query.failedRow, row);
        QCOMPARE(int(query.message), message);
    }
}

void TestConditionQuery::refusedStatementIsLogged() {
    // A select list the database does not know: no rows, and a log line.
    const ConditionQuery query =
        BuildConditionQuery({}, ConditionJoin::And, u"m.NoSuchColumn"_s, gUserID, Clock::Today());
    // Building does not check the select list against the database; the unknown column only fails
    // when the statement runs.
    QVERIFY(query.ok());
    QVERIFY(!RunConditionQuery(query.statement).has_value());
    // The whole log is read, so any line naming the column satisfies the check.
    QFile log(gLogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(u"NoSuchColumn"_s));
}

// Each caption steps to the next in the cycle = < <= > >= and back to =. Any other caption, empty
// included, restarts at =.
void TestConditionQuery::operatorCycle_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next");
    QTest::newRow("=") << u"="_s << u"<"_s;
    QTest::newRow("<") << u"<"_s << u"<="_s;
    QTest::newRow("<=") << u"<="_s << u">"_s;
    QTest::newRow(">") << u">"_s << u">="_s;
    QTest::newRow(">=") << u">="_s << u"="_s;
    QTest::newRow("odd") << u"<>"_s << u"="_s;
    QTest::newRow("empty") << QString() << u"="_s;
}

void TestConditionQuery::operatorCycle() {
    QFETCH(QString, caption);
    QFETCH(QString, next);
    QCOMPARE(NextConditionOperator(caption), next);
}

void TestConditionQuery::numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    // Each row is named by its own text; the refusal rows below are wrapped in "not '…'" so that
    // the empty and blank texts still get visible, distinct names.
    for (const char16_t* yes : {u"10", u" 7 ", u"007", u"-3", u"2.5", u"0"})
        QTest::newRow(QString::fromUtf16(yes).toUtf8().constData()) << QString::fromUtf16(yes) << true;
    for (const char16_t* no : {u"", u" ", u"abc", u"1,000", u"10a", u"-", u"1.2.3", u"--3", u"3-", u"."})
        QTest::newRow(("not '" + QString::fromUtf16(no).toUtf8() + "'").constData())
            << QString::fromUtf16(no) << false;
}

void TestConditionQuery::numbers() {
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(IsConditionNumber(text), number);

    // The stored side follows the same rule: a contact holding the text
    // matches "= text" exactly when it is a number.
    QSqlQuery q(gDBCon());
    // field0 of contact 340 is overwritten with the text under test. The query then searches the
    // score field for contacts in the 필드 folder.
    QVERIFY(q.prepare(u"UPDATE tblFieldValue SET field0 = ? WHERE ID = 340"_s));
    q.addBindValue(text);
    QVERIFY(q.exec());
    // For a non-number the row searches "= 0". With "abc" stored, contact 340 must still be
    // absent: a stored non-number is not read as 0. The text "0" itself is a number, so it
    // searches "0" and 340 matches.
    const Rows rows{Value(kKindGroup, u"필드"_s), Value(kScore, number ? text : u"0"_s)};
    const ConditionQuery query =
        BuildConditionQuery(rows, ConditionJoin::And, kSmsSelect, gUserID, Clock::Today());
    QVERIFY(query.ok());
    // A failed run gives an empty list here, so it shows up as 340 missing rather than as a crash.
    const QList<int> ids = IdsOf(RunConditionQuery(query.statement).value_or(PickerRecords{}));
    QCOMPARE(ids.contains(340), number);
}

// A single digit gains a leading zero, two digits stay as typed, and an empty part stays empty.
void TestConditionQuery::padding_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");
    QTest::newRow("7") << u"7"_s << u"07"_s;
    QTest::newRow("07") << u"07"_s << u"07"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestConditionQuery::padding() {
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QCOMPARE(PadDatePart(typed), read);
}

// userA's list is the built-in captions followed by its four fields in position order, and userC
// adds none. The same name 메모 has type 1 for userB and 3 for userA, so types are looked up per
// user. A name with no definition gives nullopt.
void TestConditionQuery::kindItems() {
    QStringList expected = ConditionKindCaptions();
    expected << u"점수"_s << u"가입일"_s << u"메모"_s << u"주소"_s;
    QCOMPARE(ConditionKindItems(u"userA"_s), expected);
    QCOMPARE(ConditionKindItems(u"userC"_s), ConditionKindCaptions());
    QCOMPARE(FreeFieldDataType(u"userB"_s, u"메모"_s), std::optional<int>(1));
    QCOMPARE(FreeFieldDataType(u"userA"_s, u"메모"_s), std::optional<int>(3));
    QCOMPARE(FreeFieldDataType(u"userA"_s, u"없는항목"_s), std::nullopt);
}

// Definitions stored with blanks around their names, as the field settings
// store names typed so: the kind list shows them as stored, and the type
// lookup and the search find each by its name with or without the blanks,
// as the field-type lookup does; the search builds the very statement it
// builds for the names stored without them.
void TestConditionQuery::blankPaddedDefinitions_data() {
    // type is the data type the definition stores for the row's field, also the first character
    // GetFieldType returns for that name.
    QTest::addColumn<ConditionRowInput>("row");
    QTest::addColumn<int>("type");
    QTest::newRow("number") << Value(kScore, u"5"_s, u">"_s) << 1;
    QTest::newRow("date") << Date(kJoined, u"2020"_s, u"1"_s, u"15"_s, u"<="_s) << 2;
    QTest::newRow("text") << Value(kMemo, u"VIP"_s) << 3;
    QTest::newRow("named like a built-in kind") << Value(kAddrField, u"1"_s) << 1;
}

// The statement is built once before the names are padded. Each later build must give the same SQL
// and bound values, so the padding must not change what is searched.
void TestConditionQuery::blankPaddedDefinitions() {
    QFETCH(ConditionRowInput, row);
    QFETCH(int, type);
    const QString name = row.kindText;
    const ConditionQuery plain =
        BuildConditionQuery({row}, ConditionJoin::And, kSmsSelect, gUserID, Clock::Today());
    QVERIFY(plain.ok());

    QSqlQuery q(gDBCon());
    // SQLite's || wraps every userA field name in one blank on each side; other users' definitions
    // keep their names.
    QVERIFY(q.exec(u"UPDATE tblFreeField SET FieldName = ' ' || FieldName || ' ' WHERE USER_ID = 'userA'"_s));
    const QString padded = u' ' + name + u' ';
    // The kind number is the field's position in the list, so the padded caption is found at
    // row.kind.
    QCOMPARE(ConditionKindItems(u"userA"_s).at(row.kind), padded);
    QCOMPARE(GetFieldType(name).left(1), QString::number(type));
    for (const QString& kindText : {name, padded}) {
        QCOMPARE(FreeFieldDataType(u"userA"_s, kindText), std::optional<int>(type));
        row.kindText = kindText;
        const ConditionQuery query =
            BuildConditionQuery({row}, ConditionJoin::And, kSmsSelect, gUserID, Clock::Today());
        QVERIFY2(query.ok(), qPrintable(ConditionMessageText(query.message)));
        QCOMPARE(query.statement.sql, plain.statement.sql);
        QCOMPARE(query.statement.values, plain.statement.values);
    }
}

// The definitions cannot be read (their table gone for a while): the first
// row of a user field is refused with the database's message rather than
// taken for a field the user does not have; rows of the built-in kinds are
// searched as ever.
void TestConditionQuery::unreadDefinitions() {
    // Renaming the table makes every read of the definitions fail for the rest of this test
    // function; init recreates it for the next.
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s));
    const Rows rows{Value(kKindAddress, u"서울"_s), {}, Value(kMemo, u"VIP"_s), Value(kScore, u"5"_s)};
    for (const ConditionJoin join : {ConditionJoin::And, ConditionJoin::Or}) {
        const ConditionQuery query = BuildConditionQuery(rows, join, kSmsSelect, gUserID, Clock::Today());
        QVERIFY(!query.ok());
        // Index 2 is the first user-field row. The address row before it needs no definitions, and
        // the empty row 1 is skipped.
        QCOMPARE(query.failedRow, 2);
        QCOMPARE(query.message, ConditionMessage::Unread);
        QCOMPARE(query.error, u"no such table: tblFreeField"_s);
    }
    const ConditionQuery builtIn =
        BuildConditionQuery(rows.mid(0, 1), ConditionJoin::And, kSmsSelect, gUserID, Clock::Today());
    QVERIFY(builtIn.ok());
    QCOMPARE(IdsOf(RunConditionQuery(builtIn.statement).value_or(PickerRecords{})), Ids(u"324, 330"_s));
    QCOMPARE(ConditionKindItems(u"userA"_s), ConditionKindCaptions());
    QCOMPARE(FreeFieldDataType(u"userA"_s, u"메모"_s), std::nullopt);
}

// The tests need an event loop and the database but no windows, so a GUI-less application is
// enough.
QTEST_GUILESS_MAIN(TestConditionQuery)
#include "tst_conditionquery.moc"
