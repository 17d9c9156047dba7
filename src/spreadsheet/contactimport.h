#pragma once
// What the address import reads and writes in the database: the default
// and the chosen target folder, the user's own fields, and the writer that
// stores imported contacts with their own-field values. Every value is
// bound.

#include "spreadsheet/ImportRow.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DbTransaction;

// A folder of the user: its ID, name and level.
struct ImportFolder {
    int id = 0;
    QString name;
    int lavel = 0;
};

// The user's root folder (the folder of level 0, the lowest ID when there
// are several); nothing when the user has none.
std::optional<ImportFolder> DefaultImportFolder(const QString& userId);

// The user's folder Id (a row with Layer 1); nothing when there is none.
std::optional<ImportFolder> FindImportFolder(const QString& userId, int id);

// One own field of the user, in FieldCode order.
struct UserFieldDef {
    QString name;
    int dataType = 3; // 1 number, 2 date, 3 text
};
inline constexpr int kUserFieldDate = 2;
// tblFieldValue holds field0 to field6.
inline constexpr int kMaxUserFields = 7;

// The user's own fields in FieldCode order; empty when none or unreadable.
QList<UserFieldDef> ReadUserFields(const QString& userId);

// Stores contacts in one folder of one user. Rows are written inside
// transactions the caller opens and commits; each row (the contact and its
// field-value row) is one savepoint, so a failing row is undone alone and
// the rows before it can still be committed.
class ContactImportWriter {
public:
    // FieldCount: the number of own-field values of every row (field0 to
    // field<FieldCount - 1>), at most kMaxUserFields.
    ContactImportWriter(const QString& userId, int folderId, int fieldCount);
    ~ContactImportWriter();
    ContactImportWriter(const ContactImportWriter&) = delete;
    ContactImportWriter& operator=(const ContactImportWriter&) = delete;

    // Opens a transaction (and prepares the statements on first use).
    bool Begin();
    // Stores one contact and its field values under a savepoint. On failure
    // the row is rolled back, error() tells why, and the rows before it in
    // the transaction stay to be committed.
    bool Insert(const ImportRow& row, bool chkUserField, const QStringList& fieldValues);
    // Commits the open transaction.
    bool Commit();
    // Rolls back whatever is open.
    void Abort();

    bool InTransaction() const;
    QSqlError error() const { return m_error; }

private:
    bool prepare();
    bool exec(QSqlQuery& query);

    QString m_userId;
    int m_folderId;
    std::unique_ptr<DbTransaction> m_txn;
    int m_fieldCount;
    struct Statements;
    std::unique_ptr<Statements> m_st;
    QSqlError m_error;
};

// The text a database failure shows: the database's own message, else the
// driver's.
QString ImportErrorText(const QSqlError& error);
