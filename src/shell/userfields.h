#pragma once
// The user's own contact fields: up to seven definitions per user in
// tblFreeField, in FieldCode order; the field at position K of that order
// keeps its values in column field<K> of tblFieldValue. Every window and
// writer reads the definitions here, and hears here when the field settings
// changed them.

#include <QList>
#include <QObject>
#include <QSqlError>
#include <QString>

#include <optional>

// One own field of the user.
struct UserFieldDef {
    QString name;
    int dataType = 3; // 1 number, 2 date, 3 text
    qint64 fieldCode = 0;
    QString usedString{}; // the description
};
inline constexpr int kUserFieldDate = 2;
// tblFieldValue holds field0 to field6.
inline constexpr int kMaxUserFields = 7;

// The user's definitions in FieldCode order (all of them, also beyond the
// seventh); empty when none or unreadable. For what is only shown.
QList<UserFieldDef> ReadUserFields(const QString& userId);
// The same, but nothing when the definitions cannot be read, Error then
// telling why. Whatever writes own-field values by the definitions reads
// them here: an unreadable table is not a user without fields.
std::optional<QList<UserFieldDef>> ReadUserFields(const QString& userId, QSqlError& error);

// The position (FieldCode order) of the first of Fields that Name names, -1
// when none. A field goes by its stored name without the blanks around it,
// as the field settings compare names, and by its stored name as it stands.
qsizetype FindUserField(const QList<UserFieldDef>& fields, const QString& name);

// Tells every open window that a user's definitions were added, changed or
// deleted, so windows that laid out slots or columns for them lay them out
// again.
class FieldDefinitionEvents : public QObject {
    Q_OBJECT
signals:
    void changed();
};
FieldDefinitionEvents& FieldDefinitionNotices();
