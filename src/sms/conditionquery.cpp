#include "sms/conditionquery.h"

#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/lookups.h"
#include "shell/lunar.h"
#include "shell/userfields.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

QStringList ConditionKindCaptions() {
    return {QString(), u"그룹"_s,       u"나이"_s,   u"생일"_s, u"성별"_s,
            u"주소"_s, u"결혼기념일"_s, u"회사명"_s, u"부서"_s, u"직위"_s};
}

QStringList ConditionOperators() {
    return {u"="_s, u"<"_s, u"<="_s, u">"_s, u">="_s};
}

QString NextConditionOperator(const QString& op) {
    const QStringList ops = ConditionOperators();
    const qsizetype at = ops.indexOf(op);
    // ">=" wraps round; a caption outside the cycle starts it again.
    if (at < 0 || at + 1 >= ops.size()) return ops.first();
    return ops.at(at + 1);
}

QString ConditionOperator(const QString& caption) {
    return ConditionOperators().contains(caption) ? caption : u"="_s;
}

QString ConditionPlaceholder() {
    return u"검색어"_s;
}

QString ConditionMessageText(ConditionMessage message) {
    switch (message) {
    case ConditionMessage::None:
        return {};
    case ConditionMessage::Age:
        return u"나이 조건값이 없거나 잘못 입력되었습니다."_s;
    case ConditionMessage::Anniversary:
        return u"생일 또는 결혼기념일 날짜가 없거나 잘못 입력되었습니다."_s;
    case ConditionMessage::Value:
        return u"조건값이 없습니다. 값을 입력후 다시 검색하세요."_s;
    case ConditionMessage::NoField:
        return u"지정하신 사용자 정의 항목이 없습니다."_s;
    case ConditionMessage::Date:
        return u"날짜 조건값 입력이 잘못되었습니다."_s;
    case ConditionMessage::Unread:
        return {}; // the database's own message
    }
    return {};
}

QString PadDatePart(const QString& text) {
    return text.size() == 1 ? u'0' + text : text;
}

namespace {

bool AllDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return !text.isEmpty();
}

// Blanks around a number are ignored, as SQLite's trim() drops them.
QString TrimSpaces(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// A padded month: "01" to "12".
bool ValidMonth(const QString& month) {
    if (month.size() != 2 || !AllDigits(month)) return false;
    const int m = month.toInt();
    return m >= 1 && m <= 12;
}

// A padded day that exists in the month in some year (02-29 included).
bool ValidDay(const QString& month, const QString& day) {
    if (day.size() != 2 || !AllDigits(day)) return false;
    const int d = day.toInt();
    return d >= 1 && d <= DaysInMonth(2000, month.toInt());
}

bool NoValue(const QString& value) {
    return value.isEmpty() || value == ConditionPlaceholder();
}

// The date guard that keeps empty and malformed dates out of a comparison.
QString DateGuard(const QString& column) {
    return column + u" BETWEEN '0001-01-01' AND '9999-12-31' AND "_s;
}

SqlFragment Contains(const QString& column, const QString& value) {
    return {column + u" LIKE '%' || ? || '%' "_s, {value}};
}

// True, in SQL, when the text of expr is a number in the sense of
// IsConditionNumber.
QString NumberTest(const QString& expr) {
    const QString t = u"trim("_s + expr + u')';
    const QString u =
        u"(CASE WHEN substr("_s + t + u", 1, 1) = '-' THEN substr("_s + t + u", 2) ELSE "_s + t + u" END)"_s;
    return u'(' + u + u" GLOB '*[0-9]*' AND "_s + u + u" NOT GLOB '*[^0-9.]*' AND "_s + u +
           u" NOT GLOB '*.*.*')"_s;
}

// A checked row, ready to be written.
struct PassedRow {
    int kind = kKindNone;
    ConditionRowInput input;
    int fieldType = 0;     // user fields: 1 number, 2 date, other text
    int fieldPosition = 0; // user fields: the N of f.fieldN
};

// Step one for a single row; the message when it is refused. Fields: the
// user's field definitions in FieldCode order (read for user-field rows).
ConditionMessage CheckRow(const ConditionRowInput& in, const QList<UserFieldDef>& fields, PassedRow& out) {
    out.kind = in.kind;
    out.input = in;
    out.input.month = PadDatePart(in.month);
    out.input.day = PadDatePart(in.day);
    const QString& month = out.input.month;
    const QString& day = out.input.day;
    switch (in.kind) {
    case kKindAge:
        if (in.year.isEmpty()) return ConditionMessage::Age;
        if (!month.isEmpty() && !ValidMonth(month)) return ConditionMessage::Age;
        return ConditionMessage::None;
    case kKindBirthday:
    case kKindWedding:
        if (month.isEmpty() || !ValidMonth(month)) return ConditionMessage::Anniversary;
        if (!day.isEmpty() && !ValidDay(month, day)) return ConditionMessage::Anniversary;
        return ConditionMessage::None;
    case kKindSex:
        // A value naming neither sex would drop the row and widen the result.
        if (NoValue(in.value) || (!in.value.contains(u'남') && !in.value.contains(u'여')))
            return ConditionMessage::Value;
        return ConditionMessage::None;
    case kKindGroup:
    case kKindAddress:
    case kKindCompany:
    case kKindDepartment:
    case kKindPosition:
        return NoValue(in.value) ? ConditionMessage::Value : ConditionMessage::None;
    default:
        break;
    }
    // A user field: its type and its place among the user's fields, as the
    // field-type lookup finds it.
    const qsizetype position = FindUserField(fields, TrimBlanks(in.kindText));
    // tblFieldValue holds the columns field0 to field6 only.
    if (position < 0 || position >= kConditionRows) return ConditionMessage::NoField;
    out.fieldType = fields.at(position).dataType;
    out.fieldPosition = int(position);
    if (out.fieldType == 2) {
        if (in.year.isEmpty() || month.isEmpty() || day.isEmpty()) return ConditionMessage::Date;
        if (!ValidMonth(month) || !ValidDay(month, day)) return ConditionMessage::Date;
        return ConditionMessage::None;
    }
    return NoValue(in.value) ? ConditionMessage::Value : ConditionMessage::None;
}

SqlFragment RowCondition(const PassedRow& row, int year) {
    const ConditionRowInput& in = row.input;
    const QString op = ConditionOperator(in.op);
    switch (row.kind) {
    case kKindAge:
        if (in.month.isEmpty())
            return {DateGuard(u"m.BIRTHDAY"_s) + u"substr(m.BIRTHDAY, 1, 4) "_s + op + u" ? "_s, {in.year}};
        return {DateGuard(u"m.BIRTHDAY"_s) + u"substr(m.BIRTHDAY, 1, 7) "_s + op + u" ? "_s,
                {in.year + u'-' + in.month}};
    case kKindBirthday:
        return BirthdayCondition(op, in.month, in.day, year);
    case kKindSex:
        // "남" is looked for first, so a value holding both means male.
        return {in.value.contains(u'남') ? u"m.SEX = 1 "_s : u"m.SEX = 0 "_s, {}};
    case kKindAddress:
        return Contains(u"m.ADDRESS"_s, in.value);
    case kKindWedding:
        if (in.day.isEmpty())
            return {DateGuard(u"m.WEDDINGDAY"_s) + u"substr(m.WEDDINGDAY, 6, 2) "_s + op + u" ? "_s,
                    {in.month}};
        return {DateGuard(u"m.WEDDINGDAY"_s) + u"substr(m.WEDDINGDAY, 6, 5) "_s + op + u" ? "_s,
                {in.month + u'-' + in.day}};
    case kKindCompany:
        return Contains(u"m.OFFNAME"_s, in.value);
    case kKindDepartment:
        return Contains(u"m.OFFPART"_s, in.value);
    case kKindPosition:
        return Contains(u"m.OFFPOSITION"_s, in.value);
    default:
        break;
    }
    // The column comes from the field's place, never from typed text.
    const QString column = u"f.field"_s + QString::number(row.fieldPosition);
    if (row.fieldType == 2)
        return {DateGuard(column) + column + u' ' + op + u" ? "_s,
                {in.year + u'-' + in.month + u'-' + in.day}};
    if (row.fieldType == 1) return NumberCondition(column, op, in.value);
    return Contains(column, in.value);
}

void Append(SqlFragment& to, const SqlFragment& fragment) {
    to.sql += fragment.sql;
    to.values += fragment.values;
}

} // namespace

bool IsConditionNumber(const QString& text) {
    QString t = TrimSpaces(text);
    if (t.startsWith(u'-')) t.remove(0, 1);
    bool digit = false;
    int dots = 0;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.')
            ++dots;
        else
            return false;
    }
    return digit && dots <= 1;
}

SqlFragment BirthdayCondition(const QString& op, const QString& month, const QString& day, int year) {
    const QString which = ConditionOperator(op);
    const int m = month.toInt();
    const bool wholeMonth = day.isEmpty();

    // The lunar month-days of this year's first and last day, and of the window.
    QString yearFrom, yearTo, from, to;
    bool lunar = m >= 1 && m <= 12 && GetLunarRange(year, 1, 1, year, 12, 31, yearFrom, yearTo).has_value();
    if (lunar) {
        std::optional<bool> ok;
        if (wholeMonth) {
            ok = GetLunarRange(year, m, 1, year, m, DaysInMonth(year, m), from, to);
        } else {
            const int d = day.toInt();
            // A day this year does not have (02-29) has no lunar date.
            if (d >= 1 && d <= DaysInMonth(year, m)) ok = GetLunarRange(year, m, d, year, m, d, from, to);
        }
        lunar = ok.value_or(false);
    }

    SqlFragment out;
    out.sql = DateGuard(u"m.BIRTHDAY"_s);
    if (lunar) out.sql += u'(';
    if (wholeMonth) {
        out.sql += u"m.LUNAR = 1 AND substr(m.BIRTHDAY, 6, 2) "_s + which + u" ? "_s;
        out.values << month;
    } else {
        out.sql += u"m.LUNAR = 1 AND substr(m.BIRTHDAY, 6, 5) "_s + which + u" ? "_s;
        out.values << month + u'-' + day;
    }
    if (!lunar) return out;

    // The lunar part: X against the bounds, by the operator and by whether
    // the window crosses the lunar new year (from after to).
    const QString x = u"substr(m.BIRTHDAY, 6, 5)"_s;
    const int order = from.compare(to);
    QString part;
    QVariantList values;
    // Each comparison binds its bound; two of them are written in this order.
    const auto cmp = [&](const QString& o, const QString& bound) {
        values << bound;
        return x + u' ' + o + u" ?"_s;
    };
    const auto both = [&](const QString& o1, const QString& b1, const QString& word, const QString& o2,
                          const QString& b2) {
        const QString first = cmp(o1, b1);
        const QString second = cmp(o2, b2);
        return first + u' ' + word + u' ' + second;
    };
    if (order == 0) {
        part = cmp(which, from);
    } else if (which == u"="_s) {
        if (order < 0) {
            part = x + u" BETWEEN ? AND ?"_s;
            values << from << to;
        } else {
            part = u'(' + both(u">="_s, from, u"OR"_s, u"<="_s, to) + u')';
        }
    } else if (which == u"<"_s) {
        if (order < 0)
            part = u'(' + both(u">="_s, yearFrom, u"OR"_s, u"<"_s, from) + u')';
        else
            part = both(u">="_s, yearFrom, u"AND"_s, u"<"_s, from);
    } else if (which == u"<="_s) {
        part = u'(' + both(u">="_s, yearFrom, u"OR"_s, u"<="_s, to) + u')';
    } else if (which == u">"_s) {
        part = both(u">"_s, to, u"AND"_s, u"<="_s, yearTo);
    } else { // ">="
        if (order < 0)
            part = both(u">="_s, from, u"AND"_s, u"<="_s, yearTo);
        else
            part = u'(' + both(u">="_s, from, u"OR"_s, u"<="_s, yearTo) + u')';
    }
    out.sql += u"OR m.LUNAR = 0 AND "_s + part + u") "_s;
    out.values += values;
    return out;
}

ConditionQuery BuildConditionQuery(const QList<ConditionRowInput>& rows, ConditionJoin join,
                                   const QString& selectList, const QString& userId, const QDate& today) {
    ConditionQuery result;

    // Step one: the rows in order; the first refused row ends the search.
    ResolvedConditions resolved;
    QList<PassedRow> passed;
    // The user's field definitions, read at the first user-field row.
    std::optional<QList<UserFieldDef>> fields;
    for (int i = 0; i < kConditionRows && i < rows.size(); ++i) {
        const ConditionRowInput& in = rows.at(i);
        if (in.kind <= kKindNone) continue;
        if (in.kind >= kKindFirstUserField && !fields) {
            QSqlError error;
            fields = ReadUserFields(userId, error);
            if (!fields) {
                result.failedRow = i;
                result.message = ConditionMessage::Unread;
                result.error = DatabaseErrorText(error);
                return result;
            }
        }
        PassedRow row;
        const ConditionMessage message = CheckRow(in, fields.value_or(QList<UserFieldDef>()), row);
        if (message != ConditionMessage::None) {
            result.failedRow = i;
            result.message = message;
            return result;
        }
        if (row.kind == kKindGroup) {
            resolved.folderIds << GetFolderID(in.value);
            continue;
        }
        if (row.kind >= kKindFirstUserField) resolved.userField = true;
        passed << row;
    }

    // Step two: the statement.
    const int year = today.year();
    for (const PassedRow& row : passed)
        resolved.tests << RowCondition(row, year);
    result.statement = BuildResolvedConditionQuery(resolved, join, selectList, userId);
    return result;
}

SqlFragment BuildResolvedConditionQuery(const ResolvedConditions& conditions, ConditionJoin join,
                                        const QString& selectList, const QString& userId) {
    SqlFragment s;
    s.sql = u"SELECT "_s + selectList + u" FROM tblMyMdb m "_s;
    if (conditions.userField) s.sql += u"LEFT OUTER JOIN tblFieldValue f ON m.ID = f.ID "_s;
    s.sql += u"WHERE m.USER_ID = ? AND m.Layer = 0 "_s;
    s.values << userId;
    // The folders always narrow the result, whatever the join.
    if (!conditions.folderIds.isEmpty()) {
        QStringList marks;
        for (int id : conditions.folderIds) {
            marks << u"?"_s;
            s.values << id;
        }
        s.sql += u"AND m.pID IN ("_s + marks.join(u", "_s) + u") "_s;
    }
    QList<SqlFragment> tests;
    for (const std::optional<SqlFragment>& test : conditions.tests)
        if (test) tests << *test;
    if (join == ConditionJoin::Or) {
        if (!tests.isEmpty()) {
            s.sql += u"AND ( "_s;
            for (qsizetype k = 0; k < tests.size(); ++k) {
                if (k > 0) s.sql += u"OR "_s;
                Append(s, tests.at(k));
            }
            s.sql += u") "_s;
        } else if (conditions.tests.size() > 1) {
            // Two alternatives, neither of which can be tested.
            s.sql += u"AND 0 = 1 "_s;
        }
    } else {
        for (const SqlFragment& test : tests) {
            s.sql += u"AND "_s;
            Append(s, test);
        }
    }
    for (const SqlFragment& restriction : conditions.restrictions) {
        s.sql += u"AND "_s;
        Append(s, restriction);
    }
    s.sql += u"ORDER BY m.NAME, m.HANDPHONE"_s;
    return s;
}

SqlFragment TextEqualsCondition(const QString& column, const QString& value) {
    return {column + u" = ? COLLATE NOCASE "_s, {value}};
}

SqlFragment TextCompareCondition(const QString& column, const QString& op, const QString& value) {
    return {column + u' ' + ConditionOperator(op) + u" ? COLLATE NOCASE "_s, {value}};
}

SqlFragment NumberCondition(const QString& column, const QString& op, const QString& value) {
    // Numbers compare as numbers; a value that is none matches nothing.
    if (!IsConditionNumber(value)) return {u"0 = 1 "_s, {}};
    return {NumberTest(column) + u" AND CAST(trim("_s + column + u") AS REAL) "_s + ConditionOperator(op) +
                u" ? "_s,
            {TrimSpaces(value).toDouble()}};
}

SqlFragment SexCondition(bool male) {
    return {male ? u"m.SEX = 1 "_s : u"m.SEX = 0 "_s, {}};
}

namespace {

// The month and day of column from "from" to "to" ("MM-DD"), without the
// date guard; across the year's end: from "from" on, or up to "to".
SqlFragment MonthDayRange(const QString& column, const QString& from, const QString& to, bool acrossYearEnd) {
    const QString x = u"substr("_s + column + u", 6, 5)"_s;
    if (acrossYearEnd) return {u'(' + x + u" >= ? OR "_s + x + u" <= ?) "_s, {from, to}};
    return {x + u" BETWEEN ? AND ? "_s, {from, to}};
}

// A solar window crosses the new year when its first month is the later one.
SqlFragment MonthDayTest(const QString& column, const QString& from, const QString& to) {
    return MonthDayRange(column, from, to, from.left(2) > to.left(2));
}

} // namespace

SqlFragment MonthDayWindowCondition(const QString& column, const QString& from, const QString& to) {
    SqlFragment out{DateGuard(column), {}};
    Append(out, MonthDayTest(column, from, to));
    return out;
}

SqlFragment BirthdayWindowCondition(const QString& from, const QString& to,
                                    const std::optional<LunarBounds>& lunar) {
    const QString column = u"m.BIRTHDAY"_s;
    SqlFragment out{DateGuard(column), {}};
    if (!lunar) {
        out.sql += u"m.LUNAR = 1 AND "_s;
        Append(out, MonthDayTest(column, from, to));
        return out;
    }
    out.sql += u"(m.LUNAR = 1 AND "_s;
    Append(out, MonthDayTest(column, from, to));
    out.sql += u"OR m.LUNAR = 0 AND "_s;
    // The lunar bounds carry no year: a later "from" crosses the lunar new year.
    Append(out, MonthDayRange(column, lunar->from, lunar->to, lunar->from > lunar->to));
    out.sql += u") "_s;
    return out;
}

SqlFragment DateWindowCondition(const QString& column, const QDate& from, const QDate& to) {
    const QString format = u"yyyy-MM-dd"_s;
    return {DateGuard(column) + column + u" BETWEEN ? AND ? "_s,
            {from.toString(format), to.toString(format)}};
}

std::optional<PickerRecords> RunConditionQuery(const SqlFragment& statement) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    bool ok = q.prepare(statement.sql);
    if (ok) {
        for (const QVariant& v : statement.values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        WriteLog(u"[Condition][Failed]◀ "_s + q.lastError().text());
        return std::nullopt;
    }
    return ReadPickerRecords(q);
}

QStringList ConditionKindItems(const QString& userId) {
    QStringList items = ConditionKindCaptions();
    for (const UserFieldDef& field : ReadUserFields(userId))
        items << field.name;
    return items;
}

std::optional<int> FreeFieldDataType(const QString& userId, const QString& fieldName) {
    const QList<UserFieldDef> fields = ReadUserFields(userId);
    const qsizetype k = FindUserField(fields, TrimBlanks(fieldName));
    if (k < 0) return std::nullopt;
    return fields.at(k).dataType;
}
