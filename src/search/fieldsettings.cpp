/*
 * Keeps the user's field definitions in tblFreeField. Each change runs its checks first (count,
 * empty name, a duplicate name by trimmed, ASCII-case-insensitive comparison), then one prepared
 * statement through Run, which logs a failure with the "[FieldSet]" prefix. Only a stored change
 * reaches the open windows, through Announced. Type texts map to codes 1 to 3 by their place in
 * DataTypeTexts. A delete is allowed only for the user's highest FieldCode; in one transaction it
 * removes the definition and empties the matching fieldN value column of the user's contacts.
 */
#include "search/fieldsettings.h"

#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// A change that was stored is told to the open windows.
FieldChange Announced(FieldChange change) {
    // Only Done emits the notice. Refusals and failures pass through silently.
    if (change == FieldChange::Done) emit FieldDefinitionNotices().changed();
    return change;
}

// A statement that fails is logged here, so callers only turn false into Failed or nullopt.
bool Run(QSqlQuery& q) {
    if (q.exec()) return true;
    WriteLog(u"[FieldSet] "_s + q.lastError().text());
    return false;
}

// True when another field of the user than fieldCode (0: any field) has the
// name, both sides trimmed and ASCII case ignored. Nothing when unreadable.
std::optional<bool> NameTaken(const QString& userId, const QString& name, qint64 fieldCode) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT 1 FROM tblFreeField WHERE trim(FieldName) = ? COLLATE NOCASE AND USER_ID = ? "
                   "AND FieldCode <> ? LIMIT 1"_s))
        return std::nullopt;
    q.addBindValue(TrimBlanks(name));
    q.addBindValue(userId);
    q.addBindValue(fieldCode);
    if (!Run(q)) return std::nullopt;
    // The query carries LIMIT 1, so one row is enough to mean the name is taken.
    return q.next();
}

// The number of the user's fields; -1 when unreadable.
int FieldCount(const QString& userId) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT COUNT(*) FROM tblFreeField WHERE USER_ID = ?"_s)) return -1;
    q.addBindValue(userId);
    if (!Run(q) || !q.next()) return -1;
    // COUNT(*) yields a row even for a user with no fields, so 0 comes back rather than -1.
    return q.value(0).toInt();
}

} // namespace

QStringList DataTypeTexts() {
    return {u"숫  자"_s, u"날  짜"_s, u"문  자"_s};
}

int DataTypeCode(const QString& typeText) {
    const qsizetype i = DataTypeTexts().indexOf(typeText);
    // The comparison is exact. For example, "날  짜" is at index 1 and gives 2, while "날짜" with one
    // blank is not found and gives 3.
    return i >= 0 ? int(i) + 1 : 3;
}

QString DataTypeText(int code) {
    // Code 1 gives index 0, "숫  자". Codes 0 or 9 give index 2, "문  자". So
    // DataTypeText(DataTypeCode(t)) gives back every listed text.
    return DataTypeTexts().at(code == 1 || code == 2 ? code - 1 : 2);
}

std::optional<UserFieldDef> LookupField(const QString& userId, const QString& typedName) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT FieldCode, FieldName, DataType, UsedString FROM tblFreeField "
                   "WHERE trim(FieldName) = ? COLLATE NOCASE AND USER_ID = ? ORDER BY FieldCode LIMIT 1"_s))
        return std::nullopt;
    q.addBindValue(typedName);
    q.addBindValue(userId);
    if (!Run(q) || !q.next()) return std::nullopt;
    // The select order (FieldCode, FieldName, DataType, UsedString) differs from the order of
    // UserFieldDef, so each value is picked by its column index.
    return UserFieldDef{q.value(1).toString(), q.value(2).toInt(), q.value(0).toLongLong(),
                        q.value(3).toString()};
}

FieldChange AddField(const QString& userId, const QString& name, const QString& typeText,
                     const QString& description) {
    // The count is checked before the name, so a user with seven fields gets TooMany even when the
    // name is empty.
    const int count = FieldCount(userId);
    if (count < 0) return FieldChange::Failed;
    if (count >= kMaxUserFields) return FieldChange::TooMany;
    if (name.isEmpty()) return FieldChange::EmptyName;
    const std::optional<bool> taken = NameTaken(userId, name, 0);
    if (!taken) return FieldChange::Failed;
    if (*taken) return FieldChange::Duplicate;
    QSqlQuery q(gDBCon());
    if (!q.prepare(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType, UsedString) VALUES (?, ?, ?, ?)"_s))
        return FieldChange::Failed;
    q.addBindValue(userId);
    q.addBindValue(name);
    q.addBindValue(DataTypeCode(typeText));
    q.addBindValue(description);
    return Announced(Run(q) ? FieldChange::Done : FieldChange::Failed);
}

FieldChange ChangeField(const QString& userId, qint64 fieldCode, const QString& name, const QString& typeText,
                        const QString& description) {
    if (fieldCode == 0) return FieldChange::NotSelected;
    // An empty name skips the duplicate check, so several fields may be renamed to empty.
    if (!name.isEmpty()) {
        const std::optional<bool> taken = NameTaken(userId, name, fieldCode);
        if (!taken) return FieldChange::Failed;
        if (*taken) return FieldChange::Duplicate;
    }
    QSqlQuery q(gDBCon());
    // USER_ID in the condition keeps the update to the user's own fields. Done reports only that
    // the statement ran, not that a row changed.
    if (!q.prepare(u"UPDATE tblFreeField SET FieldName = ?, DataType = ?, UsedString = ? "
                   "WHERE FieldCode = ? AND USER_ID = ?"_s))
        return FieldChange::Failed;
    q.addBindValue(name);
    q.addBindValue(DataTypeCode(typeText));
    q.addBindValue(description);
    q.addBindValue(fieldCode);
    q.addBindValue(userId);
    return Announced(Run(q) ? FieldChange::Done : FieldChange::Failed);
}

FieldChange CheckDeleteField(const QString& userId, qint64 fieldCode) {
    if (fieldCode == 0) return FieldChange::NotSelected;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT MAX(FieldCode) FROM tblFreeField WHERE USER_ID = ?"_s))
        return FieldChange::Failed;
    q.addBindValue(userId);
    if (!Run(q) || !q.next()) return FieldChange::Failed;
    // MAX over no rows is NULL. A user without fields therefore gets Done for any nonzero code,
    // and the delete then removes nothing.
    if (!q.value(0).isNull() && q.value(0).toLongLong() != fieldCode) return FieldChange::NotLast;
    return FieldChange::Done;
}

FieldChange DeleteField(const QString& userId, qint64 fieldCode) {
    const FieldChange allowed = CheckDeleteField(userId, fieldCode);
    if (allowed != FieldChange::Done) return allowed;

    // An early return leaves without commit, so nothing done after this point is kept.
    DbTransaction txn;
    if (!txn.isActive()) return FieldChange::Failed;
    // The field's position among the user's fields names its value column.
    QSqlQuery position(gDBCon());
    position.setForwardOnly(true);
    // This counts the user's fields with lower codes, giving a zero-based position. For example,
    // with codes 4, 9 and 12, deleting 12 gives k = 2 and column field2. It is counted before the
    // delete, while the field still exists.
    if (!position.prepare(u"SELECT COUNT(*) FROM tblFreeField WHERE USER_ID = ? AND FieldCode < ?"_s))
        return FieldChange::Failed;
    position.addBindValue(userId);
    position.addBindValue(fieldCode);
    if (!Run(position) || !position.next()) return FieldChange::Failed;
    const int k = position.value(0).toInt();

    QSqlQuery del(gDBCon());
    if (!del.prepare(u"DELETE FROM tblFreeField WHERE FieldCode = ? AND USER_ID = ?"_s))
        return FieldChange::Failed;
    del.addBindValue(fieldCode);
    del.addBindValue(userId);
    if (!Run(del)) return FieldChange::Failed;

    // A selection kept from an earlier delete deletes nothing and empties
    // nothing.
    if (del.numRowsAffected() > 0 && k < kMaxUserFields) {
        // tblFieldValue has no user column: its rows are the user's by the
        // contact IDs. The column name comes from the fixed range field0-6.
        QSqlQuery empty(gDBCon());
        // The column name is formatted in, not bound, because placeholders cannot name columns.
        // The check k < kMaxUserFields bounds it.
        if (!empty.prepare(u"UPDATE tblFieldValue SET field%1 = '' "
                           "WHERE ID IN (SELECT ID FROM tblMyMdb WHERE User_ID = ?)"_s.arg(k)))
            return FieldChange::Failed;
        empty.addBindValue(userId);
        if (!Run(empty)) return FieldChange::Failed;
    }
    // Done requires the commit itself, so Announced fires only when both statements are stored.
    return Announced(txn.commit() ? FieldChange::Done : FieldChange::Failed);
}
