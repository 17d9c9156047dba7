#pragma once
// The evaluation of an automatic-sending rule: its conditions become one
// statement over the logged-in user's address book (the condition search's
// builder), which gives the contacts the rule addresses on one send date; and
// the messages each of them would receive. The start-up run and the rule
// window's preview both go through here, so they cannot drift apart.

#include "autosend/SendRule.h"
#include "sms/conditionquery.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The rule's time of day as the last evaluation of a stored rule left it:
// "HH:MM:00".
extern QString gAutoSendTime;

// One contact a rule addresses.
struct RuleRecipient {
    int ID = 0;
    QString NAME;
    QString HANDPHONE;
};

struct RuleEvaluation {
    QList<RuleRecipient> recipients; // ordered by name
    QString message;                 // the rule's message as stored
    QString timeOfDay;               // "HH:MM:00" from the rule's sendTime
    bool refused = false;            // the database refused the statement (logged): no recipients
};

// The time of day of a sendTime: the two characters before its last two,
// ":", its last two and ":00".
QString RuleTimeOfDay(const QString& sendTime);

// The statement that selects the rule's contacts (ID, NAME, HANDPHONE) of the
// logged-in user for sendDate.
SqlFragment BuildRuleQuery(const SendRule& rule, const QDate& sendDate);

// The rule evaluated for sendDate over the logged-in user's contacts.
RuleEvaluation EvaluateRule(const SendRule& rule, const QDate& sendDate);

// EvaluateRule on a date the rule sends on (RuleRunsOn, as the start-up run
// decides); on any other date, or for a rule that never sends, nobody.
RuleEvaluation EvaluateRuleOn(const SendRule& rule, const QDate& sendDate);

// The logged-in user's rule named SendName evaluated for SendDate
// ("yyyy-MM-dd") by EvaluateRuleOn; gMsgPage[1] becomes its message and gAutoSendTime its time
// of day. Nothing, and both left as they were, when the user has no such
// rule.
std::optional<RuleEvaluation> GetAutoSendList(const QString& SendDate, const QString& SendName);

// Writes an evaluation's message and time of day to gMsgPage[1] and
// gAutoSendTime.
void PublishRuleResults(const RuleEvaluation& evaluation);

// What one recipient is sent.
struct RuleMessage {
    int ID = 0;
    QString NAME;
    QString number; // the mobile number, "-" and blanks removed
    QString text;   // the message filled for the contact and laid out in pages
};

// The rule's message as it goes out, before its merge fields are filled:
// blanks at its end cut, line feeds removed (a line break goes as CR).
QString RuleText(const QString& message);

// The messages of a rule's recipients, in their order: the message with its
// trailing blanks cut and every line feed removed (carriage returns stay),
// its merge fields filled per contact and laid out in 80-byte pages. A
// recipient whose number is no mobile number is left out. Unread, when
// given, gets the database's message when the message names a field that is
// not fixed and the user's field definitions cannot be read (the messages
// then keep its bracket), or when the contacts' values cannot be read, even
// part-way (the messages then hold "**" for every field); else nothing.
// Messages with Unread set must not be sent.
QList<RuleMessage> RuleMessages(const QList<RuleRecipient>& recipients, const QString& message,
                                std::optional<QString>* unread = nullptr);
