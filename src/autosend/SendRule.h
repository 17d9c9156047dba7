#pragma once
// The automatic-sending rule: one row of tblAutoSend, a named rule of one user
// that picks contacts by up to two attribute conditions and one date
// condition and sends each of them the rule's message at the rule's time of
// day; and tblAutoSendDetail, one row per rule and send date already handed
// to the dispatch, which keeps a rule from running twice for a date, with
// the dates whose sending is not over (tblAutoSendPending) and the pages a
// date's packets handed over (tblAutoSendTarget).
//
// Every statement on these tables is one function here: the rule window
// writes rules through them, the evaluation and the run read them. They run
// on gDBCon() inside whatever transaction the caller holds; a caller that
// changes several rows opens one (DbTransaction). Texts are stored exactly as
// typed; values are bound.

#include <QDate>
#include <QHash>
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
// fails (logged).
std::optional<SendRule> ReadSendRule(const QString& userId, const QString& name);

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

// Deletes userId's rule named name with its detail rows and the record of
// what they handed over: several statements, so the caller holds a
// transaction.
bool DeleteSendRule(const QString& userId, const QString& name, QSqlError* error = nullptr);

// Switches userId's named rules on or off, one statement each: the caller
// holds a transaction.
bool SetRuleUseFlags(const QString& userId, const QList<QPair<QString, bool>>& flags,
                     QSqlError* error = nullptr);

// Whether userId's rule name has been handed over for sendDate
// ("yyyy-MM-dd"). A failing read counts as not (logged).
bool AutoSendDetailExists(const QString& userId, const QString& name, const QString& sendDate);

// How a date row starts: done, or pending while its sending is under way
// (its messages not all handed over yet).
enum class AutoSendDateStart { Done, Pending };

// Records that userId's rule name was handed over for sendDate on
// requestDate with quantity messages.
bool InsertAutoSendDetail(const QString& sendDate, const QString& requestDate, const QString& name,
                          int quantity, const QString& userId, AutoSendDateStart start,
                          QSqlError* error = nullptr);

// What tblAutoSendDetail says of userId's rule name for sendDate.
enum class AutoSendDateState {
    Open,    // no row: never handed over (or opened again)
    Pending, // a sending was cut: the messages not handed over are still owed
    Done,    // every message handed over
    Unknown, // the read failed (logged)
};
AutoSendDateState ReadAutoSendDateState(const QString& userId, const QString& name, const QString& sendDate);

// Marks the date done: every message of it handed over.
bool SetAutoSendDateDone(const QString& userId, const QString& name, const QString& sendDate,
                         QSqlError* error = nullptr);

// One page of one contact's message handed to the server, and where its
// history rows stand.
struct HandedOverPage {
    int contactId = 0;
    int page = 1; // page position in the contact's message, 1 to 3
    QString sendTime;
    int layer = 0;
    QString message; // the contact's whole message as it began to go, laid out in pages
    QString number;  // the number the page went to, "-" and blanks removed
};

// Records pages of userId's rule name for sendDate as handed over.
bool RecordHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error = nullptr);

// Takes that record back for pages the server holds none of: they are owed
// again.
bool ForgetHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error = nullptr);

// What a contact was handed over of its message for a date.
struct HandedOverMessage {
    // How far the contact got: the pages from page 1 on handed over with no
    // page missing between them. A page taken back (the server held none of
    // it) ends the run there, whatever later page stands: the message goes
    // on from the first page not handed over.
    int lastPage = 0;
    QString message; // the whole message it began with; null in a record written before it was kept
    QString number;  // the number its pages went to; null in a record written before it was kept
};

// Per contact, what was handed over for userId's rule name and sendDate.
// Nothing, logged (and the database's error in *error), when the read fails.
std::optional<QHash<int, HandedOverMessage>> HandedOverMessages(const QString& userId, const QString& name,
                                                                const QString& sendDate,
                                                                QSqlError* error = nullptr);

// Sets the count of contacts a pending date's sending is made of (SendQuant)
// to what the latest start knows.
bool SetAutoSendQuantity(const QString& userId, const QString& name, const QString& sendDate, int quantity,
                         QSqlError* error = nullptr);

// A date whose sending was cut part-way and is still pending.
struct PendingAutoSendDate {
    QString name;
    QString sendDate;
    int quantity = 0; // the contacts its latest start's sending was made of (SendQuant)
};

// userId's pending dates whose send date is earlier than before
// ("yyyy-MM-dd"), by rule name and date. Nothing, logged, when the read fails.
std::optional<QList<PendingAutoSendDate>> PendingDatesBefore(const QString& userId, const QString& before);

// userId's pending dates of rule name, by date. Nothing, logged (and the
// database's error in *error), when the read fails.
std::optional<QList<PendingAutoSendDate>> PendingDatesOf(const QString& userId, const QString& name,
                                                         QSqlError* error = nullptr);

// Moves userId's detail rows of rule oldName, with the dates still pending
// and the record of what they handed over, to newName (a renamed rule keeps
// the dates it has already handed over): three statements, so the caller
// holds a transaction.
bool RenameAutoSendDetails(const QString& userId, const QString& oldName, const QString& newName,
                           QSqlError* error = nullptr);
