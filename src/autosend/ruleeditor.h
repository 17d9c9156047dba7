#pragma once
// The rule window's decisions without the window: the editor's values as a
// plain struct, the lists it offers, the tests of a save with their messages
// and focus, the mapping between the editor and a stored rule, the texts of
// the rule list, the input, change, delete and on/off save, and the preview
// rows. The window reads its controls into RuleEditorValues, calls these and
// shows the result.

#include "autosend/SendRule.h"
#include "autosend/modAutoSend.h"

#include <QDate>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The editor's controls that a refused save puts the focus in.
enum class RuleField {
    None, // the focus stays where it is
    SendName,
    Target,
    Interval,
    DateKind, // Combo1(2)
    Hour,
    Period,  // cmbFromTo
    SendDay, // cmbSendDate
};

// What the editor holds. List positions are -1 when nothing is selected.
struct RuleEditorValues {
    QString sendName;
    QString target;
    int interval = kIntervalDaily; // cmbInterval
    bool andJoin = true;           // Combo2 on "AND"
    // Combo1(0..2): the chosen kinds' texts and positions.
    std::array<QString, 3> kind;
    std::array<int, 3> kindIndex{0, 0, 0};
    std::array<QString, 3> value; // Text3(0..2)
    int period = 0;               // cmbFromTo
    int sendDay = 0;              // cmbSendDate
    QString hour = QStringLiteral("10");
    QString minute = QStringLiteral("00");
    std::array<int, 2> OpCode{0, 0};
    QString RuleMessage;
};

// The lists of the editor.
QStringList IntervalItems(); // "매일", "매주", "매월"
QStringList JoinItems();     // "AND", "OR"
QStringList SendDayItems(int interval);
QStringList PeriodItems(int interval);
// The attribute kinds: "", "그룹", "회사명", "직위", "성별", then userId's
// fields that are not of date type, in FieldCode order.
QStringList AttributeKindItems(const QString& userId);
// The date kinds: "", "생년월일", "결혼기념일", then userId's date fields.
QStringList DateKindItems(const QString& userId);
// The position of the first of items equal to text; items.size() when none.
int FindComboItem(const QStringList& items, const QString& text);

// The operator captions by code (0 "=" .. 4 ">=").
QString OperatorCaption(int code);
// The next operator code of a cycling button: 0 → 1 → 2 → 3 → 4 → 0.
int NextOperatorCode(int code);
// Whether the operator of kind cycles: a number or text field of userId.
bool KindHasOperator(const QString& userId, const QString& kind);

// A refused save: its message (information box titled "확인") and where
// the focus goes.
struct RuleRefusal {
    QString message;
    RuleField focus = RuleField::None;
};

// The tests of a save, in order; the first that fails. Test 9, the name
// already stored by any user (ASCII case ignored), leaves out the rule
// loadedName of userId when loadedName is given (a change).
std::optional<RuleRefusal> CheckRule(const RuleEditorValues& values, const QString& userId,
                                     const QString& loadedName = QString());

// The editor's rule for userId, enabled.
SendRule RuleFromEditor(const RuleEditorValues& values, const QString& userId);

// Where the editor's lists stand for a stored rule: -1 for a stored value
// that selects no item (a kind that is gone gives the list's empty start).
struct RuleLoad {
    RuleEditorValues values;
    bool intervalFound = true;
};
RuleLoad EditorFromRule(const SendRule& rule, const QStringList& attributeKinds,
                        const QStringList& dateKinds);

// Column 3 of the rule list: the day text, a blank and the time "HH:MM";
// an invalid sendTime (SendTimeValid) as it is stored.
QString RuleScheduleText(const SendRule& rule);

// The result of a store: ok, or the database's error.
struct RuleStoreResult {
    bool ok = false;
    QSqlError error;
    QString notice; // what the user is told once it is stored (empty: nothing)
};

// Input: the editor's rule stored as a new rule of userId.
RuleStoreResult InputRule(const RuleEditorValues& values, const QString& userId);
// Change: in one transaction the loaded rule is deleted, the editor's
// inserted and, when the name changed, the loaded rule's detail rows moved
// to the new name. Nothing changes on a failure.
RuleStoreResult ChangeRule(const RuleEditorValues& values, const QString& userId, const QString& loadedName);
// Delete: the rule and its detail rows in one transaction. When a date of
// the rule was cut with contacts holding part of their message, the notice
// tells them per date ("자동발송 '<rule>'의 <date> 발송이 중단되어 <n>명에게
// 메시지가 전송되지 못했습니다.", then what the program does of them:
// "자동발송이 삭제되어 나머지를 전송하지 않습니다." for those holding part,
// "…삭제되어 전송하지 않습니다." for those holding nothing, "…삭제되어 더
// 전송하지 않습니다." for both), and the log keeps it; a record that cannot
// be read stops the delete with the database's error.
RuleStoreResult DeleteRule(const QString& userId, const QString& name);
// The on/off boxes of the list in one transaction.
RuleStoreResult SaveUseFlags(const QString& userId, const QList<QPair<QString, bool>>& flags);

// One row of the preview.
struct PreviewRow {
    QString name;
    QString date; // yyyy-MM-dd
    QString message;
};
struct Preview {
    QList<PreviewRow> rows;
    int found = 0; // contacts found, the skipped ones included
    // The database's reason when the contacts' merge values cannot be read:
    // then no row is listed, since each would show "**" for its values.
    std::optional<QString> unread;
};
// The preview of a rule's recipients for date with message: what each
// contact with a mobile number would receive.
Preview PreviewRecipients(const QList<RuleRecipient>& recipients, const QDate& date, const QString& message);
