#pragma once
// What the address import reads and writes in the database: the default
// and the chosen target folder, the user's own fields, and the writer that
// stores imported contacts with their own-field values. Every value is
// bound.

#include "shell/userfields.h"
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

// Stores contacts in one folder of one user. Rows are written inside
// transactions the caller opens and commits; each row (the contact and its
// field-value row) is one savepoint, so a failing row is undone alone and
// the rows before it can still be committed. Only the own fields defined
// when a transaction begins are written in it (read inside it), so a field
// the settings deleted meanwhile never gets a value.
class ContactImportWriter {
public:
    ContactImportWriter(const QString& userId, int folderId);
    ~ContactImportWriter();
    ContactImportWriter(const ContactImportWriter&) = delete;
    ContactImportWriter& operator=(const ContactImportWriter&) = delete;

    // Opens a transaction (and prepares the statements on first use) and
    // reads the user's own fields in it; false, with nothing open, when
    // either fails (error() tells why).
    bool Begin();
    // The own fields the open transaction writes, in FieldCode order: the
    // first kMaxUserFields definitions as read by Begin.
    const QList<UserFieldDef>& Fields() const { return m_fields; }
    // Stores one contact with its flag chkUserField and its field values
    // under a savepoint: value k into field<k> for each of Fields(), the
    // columns of no field left Null. On failure the row is rolled back,
    // error() tells why, and the rows before it in the transaction stay to
    // be committed.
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
    QList<UserFieldDef> m_fields;
    struct Statements;
    std::unique_ptr<Statements> m_st;
    QSqlError m_error;
};

// The text a database failure shows: the database's own message, else the
// driver's.
QString ImportErrorText(const QSqlError& error);
