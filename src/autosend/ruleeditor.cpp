/*
 * Turns the rule window's editor values into stored rules and back, builds the items of the
 * editor's lists, and runs the tests of a save. CheckRule applies its tests in a fixed order and
 * returns the first refusal. RuleFromEditor and EditorFromRule map between RuleEditorValues and
 * SendRule; EditorFromRule pulls stored values that fall outside the lists back to a valid
 * position. InputRule makes a single insert, while ChangeRule, DeleteRule and SaveUseFlags run
 * their database steps through InTransaction. PreviewRecipients passes the recipients to
 * RuleMessages and lists one row per message.
 */
#include "autosend/ruleeditor.h"

#include "autosend/autosendrun.h"
#include "autosend/autosendstatement.h"
#include "autosend/daterecord.h"
#include "autosend/modAutoSend.h"
#include "shell/userfields.h"
#include "shell/writelog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDateFormat = u"yyyy-MM-dd"_s;

QStringList Weekdays() {
    return {u"일요일"_s, u"월요일"_s, u"화요일"_s, u"수요일"_s, u"목요일"_s, u"금요일"_s, u"토요일"_s};
}

// An hour or minute box: one or two digits up to limit.
bool TimePart(const QString& text, int limit) {
    // The explicit checks refuse signs, blanks and more than two characters even where toInt reads
    // them: "7" passes, "+5", "007" and "24" for an hour do not.
    bool ok = false;
    const int n = text.toInt(&ok);
    return !text.isEmpty() && text.size() <= 2 && ok && n >= 0 && n <= limit && !text.contains(u'-') &&
           !text.contains(u'+') && !text.contains(u' ');
}

bool TimeValid(const RuleEditorValues& v) {
    return TimePart(v.hour, 23) && TimePart(v.minute, 59);
}

RuleStoreResult Failed(const QSqlError& error) {
    return {false, error, {}};
}

// Runs change inside one transaction; nothing stays of it on a failure.
template <class Change> RuleStoreResult InTransaction(Change change) {
    QSqlError error;
    // change gets the error object to fill; a false from change or from the transaction itself
    // becomes Failed carrying that error.
    if (!RunAutoSendChange([&](QSqlError* failure) { return change(*failure); }, &error))
        return Failed(error);
    return {true, {}, {}};
}

} // namespace

QStringList IntervalItems() {
    return {u"매일"_s, u"매주"_s, u"매월"_s};
}

QStringList JoinItems() {
    return {u"AND"_s, u"OR"_s};
}

QStringList SendDayItems(int interval) {
    switch (interval) {
    case kIntervalDaily:
        return {u"매일"_s};
    case kIntervalWeekly:
        return Weekdays();
    case kIntervalMonthly: {
        QStringList days;
        // Days 1 to kLastDayCode-1 come first and "말일" last, so "말일" sits at position
        // kLastDayCode-1 and is stored as code kLastDayCode after RuleFromEditor's +1.
        // RuleScheduleText checks for that code.
        for (int d = 1; d < kLastDayCode; ++d)
            days << QString::number(d) + u"일"_s;
        days << u"말일"_s;
        return days;
    }
    default:
        return {};
    }
}

QStringList PeriodItems(int interval) {
    switch (interval) {
    case kIntervalDaily:
        return {u"일전"_s, u"일후"_s};
    case kIntervalWeekly:
        return {u"전주"_s, u"금주"_s, u"다음주"_s};
    case kIntervalMonthly:
        return {u"전월"_s, u"당월"_s, u"익월"_s};
    default:
        return {};
    }
}

QStringList AttributeKindItems(const QString& userId) {
    // The empty first item lets a slot hold no condition.
    QStringList items{QString(), u"그룹"_s, u"회사명"_s, u"직위"_s, u"성별"_s};
    for (const UserFieldDef& field : ReadUserFields(userId))
        if (field.dataType != kUserFieldDate) items << field.name;
    return items;
}

QStringList DateKindItems(const QString& userId) {
    QStringList items{QString(), u"생년월일"_s, u"결혼기념일"_s};
    for (const UserFieldDef& field : ReadUserFields(userId))
        if (field.dataType == kUserFieldDate) items << field.name;
    return items;
}

int FindComboItem(const QStringList& items, const QString& text) {
    const qsizetype at = items.indexOf(text);
    // A missing text gives a position one past the end, which EditorFromRule detects and replaces
    // with 0.
    return int(at < 0 ? items.size() : at);
}

QString OperatorCaption(int code) {
    static const QStringList captions{u"="_s, u"<"_s, u"<="_s, u">"_s, u">="_s};
    // A code outside 0..4 shows "=".
    return captions.value(code, captions.first());
}

int NextOperatorCode(int code) {
    // 4, or any out-of-range code such as -1, wraps to 0.
    return code >= 0 && code < 4 ? code + 1 : 0;
}

bool KindHasOperator(const QString& userId, const QString& kind) {
    // Kinds offered for an empty user id never cycle an operator. That list includes the empty
    // item and the four fixed kinds.
    if (AttributeKindItems(QString()).contains(kind)) return false;
    for (const UserFieldDef& field : ReadUserFields(userId))
        if (field.name == kind) return field.dataType != kUserFieldDate;
    return false;
}

std::optional<RuleRefusal> CheckRule(const RuleEditorValues& v, const QString& userId,
                                     const QString& loadedName) {
    const QString sendDay = u"발송일을 입력하시오."_s;
    if (v.sendName.isEmpty()) return RuleRefusal{u"발송명을 입력하시오."_s, RuleField::SendName};
    if (v.target.isEmpty()) return RuleRefusal{u"대상을 입력하시오."_s, RuleField::Target};
    if (v.interval < 0) return RuleRefusal{u"주기를 입력하시오."_s, RuleField::Interval};
    if (v.kindIndex[2] < 0) return RuleRefusal{u"검색조건을 입력하시오."_s, RuleField::DateKind};
    // A daily rule checks only the time, with focus on the hour. The other intervals check the
    // period first, then the send day and time together with focus on cmbSendDate.
    if (v.interval == kIntervalDaily) {
        if (!TimeValid(v)) return RuleRefusal{sendDay, RuleField::Hour};
    } else {
        if (v.period < 0) return RuleRefusal{u"값을 입력하시오."_s, RuleField::Period};
        if (v.sendDay < 0 || !TimeValid(v)) return RuleRefusal{sendDay, RuleField::SendDay};
    }
    if (v.RuleMessage.isEmpty()) return RuleRefusal{u"메세지를 입력하시오."_s, RuleField::None};
    // The duplicate-name lookup runs last, so the database is asked only once every other test has
    // passed.
    if (SendNameTaken(v.sendName, userId, loadedName))
        return RuleRefusal{u"발송명이 중복됩니다."_s, RuleField::None};
    return std::nullopt;
}

SendRule RuleFromEditor(const RuleEditorValues& v, const QString& userId) {
    SendRule r;
    r.SendName = v.sendName;
    r.Target = v.target;
    r.Interval = v.interval;
    r.ConditionBit = v.andJoin;
    r.condition1 = v.kind[0];
    r.condition2 = v.kind[1];
    r.condition3 = v.kind[2];
    r.value1 = v.value[0];
    r.Value2 = v.value[1];
    r.value3 = v.value[2];
    // The period position is stored as its digit text; WindowOffset in modAutoSend reads "0", "1"
    // and "2" from it.
    r.Value4 = QString::number(v.period);
    r.message = v.RuleMessage;
    // List positions are 0-based and day codes 1-based: a daily rule's position 0 becomes code 1,
    // which RuleScheduleText shows as "매일".
    r.sendTime = EncodeSendTime(v.sendDay + 1, v.hour, v.minute);
    r.CompareValue0 = QString::number(v.OpCode[0]);
    r.CompareValue1 = QString::number(v.OpCode[1]);
    r.User_ID = userId;
    r.UseFlag = true;
    return r;
}

RuleLoad EditorFromRule(const SendRule& rule, const QStringList& attributeKinds,
                        const QStringList& dateKinds) {
    RuleLoad load;
    RuleEditorValues& v = load.values;
    v.sendName = rule.SendName;
    v.target = rule.Target;
    // An interval outside the three items sets intervalFound to false, and the editor then shows
    // the daily rule.
    load.intervalFound = rule.Interval >= 0 && rule.Interval < IntervalItems().size();
    v.interval = load.intervalFound ? rule.Interval : kIntervalDaily;
    v.andJoin = rule.ConditionBit;
    const std::array<QString, 3> kinds{rule.condition1, rule.condition2, rule.condition3};
    for (int i = 0; i < 3; ++i) {
        const QStringList& items = i < 2 ? attributeKinds : dateKinds;
        const int at = FindComboItem(items, kinds[i]);
        // A kind that is no longer offered leaves the list on its empty item.
        v.kindIndex[i] = at < items.size() ? at : 0;
        v.kind[i] = items.value(v.kindIndex[i]);
    }
    v.value = {rule.value1, rule.Value2, rule.value3};
    bool ok = false;
    const int period = rule.Value4.toInt(&ok);
    // The period is checked against the chosen interval's list: a stored "2" on a daily rule,
    // whose list has two items, becomes 0.
    v.period = ok && period >= 0 && period < PeriodItems(v.interval).size() ? period : 0;
    v.RuleMessage = rule.message;
    const SendTimeParts parts = DecodeSendTime(rule.sendTime);
    // A code of 0 or less selects nothing. A code past the list selects the first item: a weekly
    // rule with code 9 shows "일요일".
    if (parts.code <= 0)
        v.sendDay = -1;
    else
        v.sendDay = parts.code <= SendDayItems(v.interval).size() ? parts.code - 1 : 0;
    v.hour = parts.hour;
    v.minute = parts.minute;
    const std::array<QString, 2> ops{rule.CompareValue0, rule.CompareValue1};
    for (int i = 0; i < 2; ++i) {
        const int code = ops[i].toInt(&ok);
        // Codes outside 0..4 load as 0, shown as "=".
        v.OpCode[i] = ok && code >= 0 && code <= 4 ? code : 0;
    }
    return load;
}

QString RuleScheduleText(const SendRule& rule) {
    // A damaged send time is shown as it is stored, not read as a day and time.
    if (!SendTimeValid(rule.sendTime)) return rule.sendTime;
    const SendTimeParts parts = DecodeSendTime(rule.sendTime);
    QString day;
    // If no branch matches, for example a weekly code of 9, the day stays empty and the text
    // starts with the blank before the time.
    if (rule.Interval == kIntervalDaily && parts.code == 1)
        day = u"매일"_s;
    else if (rule.Interval == kIntervalWeekly && parts.code >= 1 && parts.code <= 7)
        day = Weekdays().at(parts.code - 1);
    else if (rule.Interval == kIntervalMonthly && parts.code == kLastDayCode)
        day = u"매월 마지막날"_s;
    else if (rule.Interval == kIntervalMonthly)
        day = u"매월 "_s + QString::number(parts.code) + u"일"_s;
    // Example: a monthly rule with code 15, hour "10" and minute "30" gives "매월 15일 10:30".
    return day + u' ' + parts.hour + u':' + parts.minute;
}

RuleStoreResult InputRule(const RuleEditorValues& values, const QString& userId) {
    QSqlError error;
    // A single insert, so it needs no transaction.
    if (!InsertSendRule(RuleFromEditor(values, userId), &error)) return Failed(error);
    return {true, {}, {}};
}

RuleStoreResult ChangeRule(const RuleEditorValues& values, const QString& userId, const QString& loadedName) {
    return InTransaction([&](QSqlError& error) {
        // && stops at the first step that fails, and the transaction then keeps none of the
        // earlier steps. The detail rows are renamed only when the name changed.
        return DeleteSendRuleRow(userId, loadedName, &error) &&
               InsertSendRule(RuleFromEditor(values, userId), &error) &&
               (values.sendName == loadedName ||
                RenameAutoSendDetails(userId, loadedName, values.sendName, &error));
    });
}

RuleStoreResult DeleteRule(const QString& userId, const QString& name) {
    QSqlError error;
    // The cut dates are read before the transaction starts, so a read failure ends the call before
    // anything is deleted.
    const std::optional<QStringList> cut = CutDatesOfRule(userId, name, &error);
    if (!cut) return Failed(error);
    RuleStoreResult deleted =
        InTransaction([&](QSqlError& failure) { return DeleteSendRule(userId, name, &failure); });
    // The notice and log lines are written only when the delete succeeded and some date was cut.
    if (!deleted.ok || cut->isEmpty()) return deleted;
    for (const QString& line : *cut)
        WriteLog(u"[AutoSend] the rule was deleted: "_s + line);
    // The lines are joined by carriage returns into one notice.
    deleted.notice = cut->join(u'\r');
    return deleted;
}

RuleStoreResult SaveUseFlags(const QString& userId, const QList<QPair<QString, bool>>& flags) {
    return InTransaction([&](QSqlError& error) { return SetRuleUseFlags(userId, flags, &error); });
}

Preview PreviewRecipients(const QList<RuleRecipient>& recipients, const QDate& date, const QString& message) {
    Preview preview;
    // found counts every recipient, before RuleMessages drops those without a mobile number, so it
    // can exceed the number of rows.
    preview.found = int(recipients.size());
    const QString day = date.toString(kDateFormat);
    const QList<RuleMessage> messages = RuleMessages(recipients, message, &preview.unread);
    // With unread set no row is listed, because each row would show "**" in place of its values.
    if (preview.unread) return preview;
    for (const RuleMessage& m : messages)
        preview.rows << PreviewRow{m.NAME, day, m.text};
    return preview;
}
