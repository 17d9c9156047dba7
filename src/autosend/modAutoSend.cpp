#include "autosend/modAutoSend.h"

#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/lookups.h"
#include "shell/lunar.h"
#include "shell/mergefields.h"
#include "shell/telephone.h"
#include "sms/RecipientLists.h"
#include "sms/messagepages.h"

using namespace Qt::Literals::StringLiterals;

QString gAutoSendTime;

namespace {

const QString kSelectList = u"m.ID, m.NAME, m.HANDPHONE"_s;

// The rule's attribute kinds; any other text names a user field.
const QString kGroup = u"그룹"_s;
const QString kCompany = u"회사명"_s;
const QString kPosition = u"직위"_s;
const QString kSex = u"성별"_s;
// The rule's date kinds.
const QString kBirthday = u"생년월일"_s;
const QString kWedding = u"결혼기념일"_s;

// A user field of the logged-in user: its type digit and the K of f.field<K>.
struct UserField {
    int type = 0;
    QString column;
};

std::optional<UserField> FindUserField(const QString& name) {
    const QString type = GetFieldType(name);
    if (type.size() < 2) return std::nullopt;
    bool ok = false;
    const int position = type.mid(1).toInt(&ok);
    // tblFieldValue holds field0 to field6 only.
    if (!ok || position < 0 || position > 6) return std::nullopt;
    return UserField{type.left(1).toInt(), u"f.field"_s + QString::number(position)};
}

// The operator of a code: "0" "=", "1" "<", "2" "<=", "3" ">", anything
// else ">=".
QString RuleOperator(const QString& code) {
    if (code == u"0"_s) return u"="_s;
    if (code == u"1"_s) return u"<"_s;
    if (code == u"2"_s) return u"<="_s;
    if (code == u"3"_s) return u">"_s;
    return u">="_s;
}

// The number a text begins with (blanks before it and a sign allowed); 0
// when it begins with none.
int LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) negative = text.at(i++) == u'-';
    qint64 value = 0;
    while (i < text.size() && IsAsciiDigit(text.at(i)) && value < 100000)
        value = value * 10 + (text.at(i++).unicode() - u'0');
    return int(negative ? -value : value);
}

// The window offset of the date condition: days for a daily rule, weeks or
// months for the others.
int WindowOffset(const SendRule& rule) {
    if (rule.Interval == kIntervalDaily) {
        if (TrimBlanks(rule.value3).isEmpty()) return 0;
        if (rule.Value4 == u"0"_s) return -LeadingNumber(rule.value3);
        if (rule.Value4 == u"1"_s) return LeadingNumber(rule.value3);
        return 0;
    }
    if (rule.Value4 == u"0"_s) return -1;
    if (rule.Value4 == u"2"_s) return 1;
    return 0;
}

struct DateWindow {
    QDate from;
    QDate to;
};

// The dates the date condition covers for sendDate; nothing for an interval
// the rule list does not offer.
std::optional<DateWindow> RuleWindow(const SendRule& rule, const QDate& sendDate) {
    const int offset = WindowOffset(rule);
    switch (rule.Interval) {
    case kIntervalDaily: {
        const QDate day = sendDate.addDays(offset);
        return DateWindow{day, day};
    }
    case kIntervalWeekly: {
        // The Sunday-to-Saturday week that holds the shifted day.
        const QDate day = sendDate.addDays(7 * qint64(offset));
        const int weekday = day.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
        return DateWindow{day.addDays(-(weekday - 1)), day.addDays(7 - weekday)};
    }
    case kIntervalMonthly: {
        const QDate first = QDate(sendDate.year(), sendDate.month(), 1).addMonths(offset);
        return DateWindow{first, first.addDays(DaysInMonth(first.year(), first.month()) - 1)};
    }
    default:
        return std::nullopt;
    }
}

QString MonthDay(const QDate& date) {
    return date.toString(u"MM-dd"_s);
}

// One attribute slot into conditions.
void AddAttribute(ResolvedConditions& conditions, const QString& kind, const QString& value,
                  const QString& operatorCode) {
    if (kind.isEmpty()) return;
    if (kind == kGroup) {
        conditions.folderIds << GetFolderID(value);
        return;
    }
    if (kind == kCompany) {
        conditions.tests << TextEqualsCondition(u"m.OFFNAME"_s, value);
    } else if (kind == kPosition) {
        conditions.tests << TextEqualsCondition(u"m.OFFPOSITION"_s, value);
    } else if (kind == kSex) {
        conditions.tests << SexCondition(value.contains(u'남'));
    } else if (const std::optional<UserField> field = FindUserField(kind)) {
        conditions.userField = true;
        const QString op = RuleOperator(operatorCode);
        conditions.tests << (field->type == 1 ? NumberCondition(field->column, op, value)
                                              : TextCompareCondition(field->column, op, value));
    } else {
        // A field that is gone still counts as a condition, with no test.
        conditions.tests << std::nullopt;
    }
}

// The date slot into conditions.
void AddDateCondition(ResolvedConditions& conditions, const SendRule& rule, const QDate& sendDate) {
    const QString& kind = rule.condition3;
    if (kind.isEmpty()) return;
    std::optional<UserField> field;
    if (kind != kBirthday && kind != kWedding) {
        field = FindUserField(kind);
        if (!field) {
            // A date field that is gone: no contact has the day, so nobody
            // is greeted (never the whole address book).
            conditions.restrictions << SqlFragment{u"0 = 1 "_s, {}};
            return;
        }
        conditions.userField = true;
    }
    const std::optional<DateWindow> window = RuleWindow(rule, sendDate);
    if (!window) {
        conditions.restrictions << SqlFragment{u"0 = 1 "_s, {}};
        return;
    }
    const QString from = MonthDay(window->from);
    QString to = MonthDay(window->to);
    // A common year has no 02-29: a window ending on 02-28 takes that day
    // too, so a contact born or married on 02-29 is greeted once a year.
    if (window->to.month() == 2 && window->to.day() == 28 && !QDate::isLeapYear(window->to.year()))
        to = u"02-29"_s;
    if (field) {
        conditions.restrictions << DateWindowCondition(field->column, window->from, window->to);
    } else if (kind == kWedding) {
        conditions.restrictions << MonthDayWindowCondition(u"m.WEDDINGDAY"_s, from, to);
    } else {
        std::optional<LunarBounds> lunar;
        LunarBounds bounds;
        const std::optional<bool> valid =
            GetLunarRange(window->from.year(), window->from.month(), window->from.day(), window->to.year(),
                          window->to.month(), window->to.day(), bounds.from, bounds.to);
        if (valid.value_or(false)) lunar = bounds;
        conditions.restrictions << BirthdayWindowCondition(from, to, lunar);
    }
}

} // namespace

QString RuleTimeOfDay(const QString& sendTime) {
    const SendTimeParts parts = DecodeSendTime(sendTime);
    return parts.hour + u':' + parts.minute + u":00"_s;
}

SqlFragment BuildRuleQuery(const SendRule& rule, const QDate& sendDate) {
    ResolvedConditions conditions;
    AddAttribute(conditions, rule.condition1, rule.value1, rule.CompareValue0);
    AddAttribute(conditions, rule.condition2, rule.Value2, rule.CompareValue1);
    AddDateCondition(conditions, rule, sendDate);
    return BuildResolvedConditionQuery(conditions, rule.ConditionBit ? ConditionJoin::And : ConditionJoin::Or,
                                       kSelectList, gUserID);
}

RuleEvaluation EvaluateRule(const SendRule& rule, const QDate& sendDate) {
    RuleEvaluation out;
    out.message = rule.message;
    out.timeOfDay = RuleTimeOfDay(rule.sendTime);
    const std::optional<PickerRecords> records = RunConditionQuery(BuildRuleQuery(rule, sendDate));
    if (!records) {
        out.refused = true;
        return out;
    }
    out.recipients.reserve(records->size());
    for (const QStringList& r : *records)
        out.recipients << RuleRecipient{r.value(0).toInt(), r.value(1), r.value(2)};
    return out;
}

RuleEvaluation EvaluateRuleOn(const SendRule& rule, const QDate& sendDate) {
    if (RuleRunsOn(rule, sendDate)) return EvaluateRule(rule, sendDate);
    RuleEvaluation out;
    out.message = rule.message;
    out.timeOfDay = RuleTimeOfDay(rule.sendTime);
    return out;
}

void PublishRuleResults(const RuleEvaluation& evaluation) {
    gMsgPage[1] = evaluation.message;
    gAutoSendTime = evaluation.timeOfDay;
}

std::optional<RuleEvaluation> GetAutoSendList(const QString& SendDate, const QString& SendName) {
    const std::optional<SendRule> rule = ReadSendRule(gUserID, SendName);
    if (!rule) return std::nullopt;
    RuleEvaluation evaluation = EvaluateRuleOn(*rule, QDate::fromString(SendDate, u"yyyy-MM-dd"_s));
    PublishRuleResults(evaluation);
    return evaluation;
}

QString RuleText(const QString& message) {
    QString text = message;
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    text.remove(u'\n');
    return text;
}

QList<RuleMessage> RuleMessages(const QList<RuleRecipient>& recipients, const QString& message,
                                std::optional<QString>* unread) {
    const QString text = RuleText(message);

    QList<int> ids;
    ids.reserve(recipients.size());
    for (const RuleRecipient& r : recipients)
        ids << r.ID;
    const MergeFieldBatch batch(ids, text);
    if (unread) *unread = batch.Unread();

    QList<RuleMessage> out;
    out.reserve(recipients.size());
    for (const RuleRecipient& r : recipients) {
        const QString number = RecipientLists::CleanNumber(r.HANDPHONE);
        if (CheckHandPhone(number) != 0) continue;
        out << RuleMessage{r.ID, r.NAME, number, MakeSMSPage(batch.Replace(r.ID))};
    }
    return out;
}
