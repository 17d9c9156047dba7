#pragma once
// The condition search over the address book: up to seven condition rows,
// each a kind (folder, birth year, birthday, sex, address, wedding day,
// company, department, position or one of the user's own fields), a value or
// a year, month and day, and an operator, joined by AND or OR. The builder
// checks the rows and turns them into one statement over the user's contacts
// (tblMyMdb m, joined with tblFieldValue f when a user field is asked for)
// with its values bound. It reads the folder and field lookups and writes
// nothing, so every window with a condition search (SMS, mail, labels, the
// search window, automatic sending) shares it with its own select list.
//
// Column names and operators come from fixed lists of this file; every typed
// value is a bound parameter.

#include "sms/PickerQueries.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

inline constexpr int kConditionRows = 7;

// The kind positions of every row's kind list.
enum ConditionKind : int {
    kKindNone = 0,
    kKindGroup = 1,      // "그룹": directly in the named folder
    kKindAge = 2,        // "나이": birth year, or year and month
    kKindBirthday = 3,   // "생일": birthday month, or month and day, solar or lunar
    kKindSex = 4,        // "성별"
    kKindAddress = 5,    // "주소" contains
    kKindWedding = 6,    // "결혼기념일": month, or month and day
    kKindCompany = 7,    // "회사명" contains
    kKindDepartment = 8, // "부서" contains
    kKindPosition = 9,   // "직위" contains
    kKindFirstUserField = 10,
};

// The ten fixed items of a kind list, position 0 (the empty item) first.
QStringList ConditionKindCaptions();

// The operators in the order of the operator button's cycle.
QStringList ConditionOperators();
// The caption after op on the operator button: "=" → "<" → "<=" → ">" →
// ">=" → "="; any other caption becomes "=".
QString NextConditionOperator(const QString& op);
// The operator a caption stands for in a statement: one of the five, any
// other caption counts as "=".
QString ConditionOperator(const QString& caption);

// The text an untouched value box shows; it counts as no value.
QString ConditionPlaceholder();

// One row as the panel shows it.
struct ConditionRowInput {
    int kind = kKindNone; // the kind list's position; 0 or -1: the row is not used
    QString kindText;     // the kind list's text (the field name of kinds 10 and on)
    QString value;        // the value box
    QString year;
    QString month;
    QString day;
    QString op = QStringLiteral("="); // the operator button's caption
};

enum class ConditionJoin { And, Or };

// Why a row was refused.
enum class ConditionMessage {
    None,
    Age,         // "나이 조건값이 없거나 잘못 입력되었습니다."
    Anniversary, // "생일 또는 결혼기념일 날짜가 없거나 잘못 입력되었습니다."
    Value,       // "조건값이 없습니다. 값을 입력후 다시 검색하세요."
    NoField,     // "지정하신 사용자 정의 항목이 없습니다."
    Date,        // "날짜 조건값 입력이 잘못되었습니다."
    Unread,      // the user's field definitions could not be read: the database's message
};
QString ConditionMessageText(ConditionMessage message);

// A fragment of a statement and the values its "?" take, in order.
struct SqlFragment {
    QString sql;
    QVariantList values;
};

// The builder's answer: a statement, or the first refused row.
struct ConditionQuery {
    SqlFragment statement; // valid when failedRow is -1
    int failedRow = -1;
    ConditionMessage message = ConditionMessage::None;
    QString error; // the database's message, for Unread
    bool ok() const { return failedRow < 0; }
};

// Checks rows 0 to 6 and builds the statement "SELECT <selectList> FROM
// tblMyMdb m ... ORDER BY m.NAME, m.HANDPHONE" over the contacts of userId.
// selectList names the columns with the table alias m (f for user-field
// values), e.g. "m.ID, m.NAME, m.HANDPHONE". today gives "this year" of the
// birthday rows. The folder lookup reads the logged-in user (gUserID), which
// the caller passes as userId. A row of a user field names one of userId's
// field definitions as GetFieldType finds it (FindUserField, the kind's text
// without the blanks around it); definitions that cannot be read refuse the
// first such row with Unread rather than take the field for one the user
// does not have. Rows beyond seven are not read; missing rows count as not
// used.
ConditionQuery BuildConditionQuery(const QList<ConditionRowInput>& rows, ConditionJoin join,
                                   const QString& selectList, const QString& userId, const QDate& today);

// The birthday condition of one row over the contact columns m.BIRTHDAY and
// m.LUNAR (1: kept in the solar calendar, 0: in the lunar one). Solar
// birthdays compare their month, or month and day, with the typed ones;
// lunar birthdays compare with the lunar bounds that the solar window (the
// month, or the single day) has in year. month and day are two-digit texts,
// day empty for a whole month; op is one of the five operators. The lunar
// part is left out when the window lies in leap months, when the day does
// not exist in year (02-29) or when the calendar cannot convert it.
SqlFragment BirthdayCondition(const QString& op, const QString& month, const QString& day, int year);

// Conditions that a caller has already resolved into column tests, for the
// same statement as the rows: the automatic-sending rules, whose slots name
// their kinds and values directly. Every test is one of the fragments below.
struct ResolvedConditions {
    // Folders a contact must sit in directly; they narrow the result
    // whatever the join word (-1: a folder that does not exist).
    QList<int> folderIds;
    // The attribute tests, joined by the join word. An empty entry is a
    // condition that adds no test (it names a field that is gone): under AND
    // it is left out; under OR with nothing else to test, two such
    // conditions select nobody rather than the whole book.
    QList<std::optional<SqlFragment>> tests;
    // Tests that always narrow the result, after the joined ones (a date
    // window).
    QList<SqlFragment> restrictions;
    // Some test reads a user field: tblFieldValue f is joined.
    bool userField = false;
};

// The statement over userId's contacts for resolved conditions, with the
// select list, user filter, folder list and order of BuildConditionQuery.
SqlFragment BuildResolvedConditionQuery(const ResolvedConditions& conditions, ConditionJoin join,
                                        const QString& selectList, const QString& userId);

// column equals value, ASCII case ignored (the panel's text rows test
// "contains" instead).
SqlFragment TextEqualsCondition(const QString& column, const QString& value);

// column compared with value by op (one of ConditionOperators(), any other
// counts as "="), as texts with ASCII case ignored. A missing value never
// matches.
SqlFragment TextCompareCondition(const QString& column, const QString& op, const QString& value);

// column, a number field, compared with value by op as numbers: a contact
// whose stored text is no number (empty, missing, "abc") does not match, and
// a value that is no number matches nobody. The value is bound.
SqlFragment NumberCondition(const QString& column, const QString& op, const QString& value);

// The contacts of one sex.
SqlFragment SexCondition(bool male);

// The month and day of the date in column ("yyyy-mm-dd") within the window
// from .. to, both "MM-DD"; a window whose first month is later than its
// last (across the new year) takes the days from "from" on or up to "to".
// Contacts without a stored date never match.
SqlFragment MonthDayWindowCondition(const QString& column, const QString& from, const QString& to);

// Lunar month-day bounds "MM-DD" of a solar window.
struct LunarBounds {
    QString from;
    QString to;
};

// The birthday within the solar window from .. to ("MM-DD"): birthdays kept
// in the solar calendar (m.LUNAR 1) by their month and day, those kept in
// the lunar calendar against the lunar bounds of the window (across the
// lunar new year when lunar.from is later than lunar.to). Without lunar
// bounds the lunar-kept birthdays match nothing: their solar month and day
// say nothing about the window.
SqlFragment BirthdayWindowCondition(const QString& from, const QString& to,
                                    const std::optional<LunarBounds>& lunar);

// The full date in column within from .. to, year included.
SqlFragment DateWindowCondition(const QString& column, const QDate& from, const QDate& to);

// Whether text is a number as number fields compare them: digits with blanks
// around them, an optional leading "-" and at most one ".".
bool IsConditionNumber(const QString& text);

// A month or day box's text as the builder reads it: one character gets a
// "0" in front.
QString PadDatePart(const QString& text);

// Runs a built statement on the database. Nothing when the database refuses
// it (the error is written to the daily log); else its rows, each as the
// texts of the selected columns.
std::optional<PickerRecords> RunConditionQuery(const SqlFragment& statement);

// A kind list's items for userId: the ten fixed items, then the names of the
// user's own fields in FieldCode order. A failing read gives the ten alone.
QStringList ConditionKindItems(const QString& userId);

// The DataType (1 number, 2 date, 3 text) of userId's field named fieldName,
// found as GetFieldType finds it; nothing when the user has no such field or
// the definitions cannot be read.
std::optional<int> FreeFieldDataType(const QString& userId, const QString& fieldName);
