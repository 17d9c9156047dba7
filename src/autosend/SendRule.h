#pragma once
// The automatic-sending rule: one row of tblAutoSend, a named rule of one user
// that picks contacts by up to two attribute conditions and one date
// condition and sends each of them the rule's message at the rule's time of
// day. The record of each date a rule handed over is in daterecord.h.
//
// Every statement on the rule table is one function here: the rule window
// writes rules through them, the evaluation and the run read them. They run
// on gDBCon() inside whatever transaction the caller holds; a caller that
// changes several rows opens one (DbTransaction). Texts are stored exactly as
// typed; values are bound.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlError>
#include <QString>

#include <optional>

// Interval codes: the position in the interval list.
inline constexpr int kIntervalDaily = 0;   // "매일"
inline constexpr int kIntervalWeekly = 1;  // "매주"
inline constexpr int kIntervalMonthly = 2; // "매월"

// The send-day code of a monthly rule for the month's last day ("말일").
inline constexpr int kLastDayCode = 29;

// One rule, its 17 columns under their names, in their stored order.
struct SendRule {
    QString SendName; // unique over every user's rules
    QString Target;   // free description, never evaluated
    int Interval = kIntervalDaily;
    bool ConditionBit = true; // true: conditions 1 and 2 joined by AND, false: by OR
    QString condition1;       // "", "그룹", "회사명", "직위", "성별" or a number/text user field
    QString condition2;
    QString condition3; // "", "생년월일", "결혼기념일" or a date user field
    QString value1;
    QString Value2;
    QString value3; // daily rules: the day count of the date condition
    QString Value4; // period position '0'..'2' of the date condition
    QString message;
    QString sendTime;      // send-day code, then HHMM
    QString CompareValue0; // operator code '0'..'4' of condition 1
    QString CompareValue1; // operator code of condition 2
    QString User_ID;
    bool UseFlag = true;

    bool operator==(const SendRule&) const = default;
};

// The sendTime text: the send-day code without leading zeros, then hour and
// minute two digits each ("7" becomes "07").
QString EncodeSendTime(int code, const QString& hour, const QString& minute);

// sendTime read back: the last four characters are HHMM, everything before
// them the code (0 when it is no number).
struct SendTimeParts {
    int code = 0;
    QString hour;
    QString minute;
};
SendTimeParts DecodeSendTime(const QString& sendTime);

// Whether a stored sendTime is one EncodeSendTime writes: digits only, a
// send-day code of one or two digits, then the hour 00-23 and the minute
// 00-59. A rule whose sendTime fails (a damaged row, another program's) is
// listed as it is stored and never sends.
bool SendTimeValid(const QString& sendTime);

// Whether the rule sends on date (never with an invalid sendTime): a daily rule every day; a weekly rule on
// the weekday (1 Sunday .. 7 Saturday) its code names; a monthly rule on the
// day of the month its code names (1..28), code 29 on the month's last day.
// Any other interval or code never.
bool RuleRunsOn(const SendRule& rule, const QDate& date);

// Stores rule as a new row (UseFlag as the rule holds it). False, with the
// database's error in *error, when the insert fails.
bool InsertSendRule(const SendRule& rule, QSqlError* error = nullptr);

// userId's rule named exactly name; nothing when there is none or the read
// fails (logged, the database's error in *error: a caller that must tell a
// rule gone from one unread gives error).
std::optional<SendRule> ReadSendRule(const QString& userId, const QString& name, QSqlError* error = nullptr);

// userId's rules in the order they were stored; empty on a failing read
// (logged).
QList<SendRule> ListSendRules(const QString& userId);

// Whether any user's rule bears name, ASCII case ignored. A rule of
// ownUserId named exactly ownName (the rule being changed) is left out when
// ownName is given. A failing read counts as taken (logged).
bool SendNameTaken(const QString& name, const QString& ownUserId = QString(),
                   const QString& ownName = QString());

// Deletes userId's rule named name and nothing else (a change replaces it).
bool DeleteSendRuleRow(const QString& userId, const QString& name, QSqlError* error = nullptr);

// Deletes userId's rule named name with the record of its dates
// (DeleteAutoSendDetails): several statements, so the caller holds a
// transaction.
bool DeleteSendRule(const QString& userId, const QString& name, QSqlError* error = nullptr);

// Switches userId's named rules on or off, one statement each: the caller
// holds a transaction.
bool SetRuleUseFlags(const QString& userId, const QList<QPair<QString, bool>>& flags,
                     QSqlError* error = nullptr);
