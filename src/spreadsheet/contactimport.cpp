/*
 * Finds the folder that an address import goes into, and writes the imported contacts into
 * tblMyMdb, each with its user-field values in tblFieldValue. The two finders return the folder's
 * ID, name and level for one user. ContactImportWriter is driven as Begin, then Insert once per
 * row, then Commit or Abort. Begin prepares the statements once and opens one transaction, and
 * each Insert runs inside a savepoint of its own. A failed row is therefore undone alone, and the
 * rows already written wait for Commit.
 */
#include "spreadsheet/contactimport.h"

#include "shell/database.h"

#include <algorithm>

#include <QSqlDatabase>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

// Columns are read by position and must follow ID, Name, Lavel; a failed query and a missing row
// both give nullopt.
std::optional<ImportFolder> ReadFolder(QSqlQuery& q) {
    if (!q.exec() || !q.next()) return std::nullopt;
    return ImportFolder{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
}

} // namespace

std::optional<ImportFolder> DefaultImportFolder(const QString& userId) {
    QSqlQuery q(gDBCon());
    // Among several top-level folders of the user, the one with the lowest ID is taken.
    if (!q.prepare(u"SELECT ID, Name, Lavel FROM tblMyMdb WHERE Layer = 1 AND Lavel = 0 AND User_ID = ? "
                   "ORDER BY ID LIMIT 1"_s))
        return std::nullopt;
    q.addBindValue(userId);
    return ReadFolder(q);
}

std::optional<ImportFolder> FindImportFolder(const QString& userId, int id) {
    QSqlQuery q(gDBCon());
    // The user test means an ID that belongs to another user's folder is not found.
    if (!q.prepare(u"SELECT ID, Name, Lavel FROM tblMyMdb WHERE ID = ? AND Layer = 1 AND User_ID = ?"_s))
        return std::nullopt;
    q.addBindValue(id);
    q.addBindValue(userId);
    return ReadFolder(q);
}

// These queries are prepared once, in prepare, and bound again for every row, so each Insert does
// no parsing.
struct ContactImportWriter::Statements {
    QSqlQuery contact{gDBCon()};
    QSqlQuery values{gDBCon()};
    QSqlQuery savepoint{gDBCon()};
    QSqlQuery release{gDBCon()};
    QSqlQuery rollbackTo{gDBCon()};
    bool prepared = false;
};

ContactImportWriter::ContactImportWriter(const QString& userId, int folderId)
    : m_userId(userId), m_folderId(folderId), m_st(std::make_unique<Statements>()) {}

// Destroying a writer with an open transaction drops it without committing.
ContactImportWriter::~ContactImportWriter() {
    Abort();
}

bool ContactImportWriter::prepare() {
    if (m_st->prepared) return true;
    if (!m_st->contact.prepare(
            u"INSERT INTO tblMyMdb (pID, Layer, Lavel, Name, HandPhone, Phone1, Phone2, Post, Address, Sex, "
            "BirthDay, Lunar, WeddingDay, Wedding, Email, HomePage, namekey, offname, offpost, offaddress, "
            "offPart, offPosition, fax, T_memo1, T_memo2, User_ID, chkUserField) "
            "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?)"_s)) {
        m_error = m_st->contact.lastError();
        return false;
    }
    if (!m_st->values.prepare(
            u"INSERT INTO tblFieldValue (ID, field0, field1, field2, field3, field4, field5, field6) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s) ||
        !m_st->savepoint.prepare(u"SAVEPOINT import_row"_s) ||
        !m_st->release.prepare(u"RELEASE import_row"_s) ||
        !m_st->rollbackTo.prepare(u"ROLLBACK TO import_row"_s)) {
        // The savepoint statements leave no error on a query, so the connection's error is used
        // for them.
        m_error = m_st->values.lastError().isValid() ? m_st->values.lastError() : gDBCon().lastError();
        return false;
    }
    m_st->prepared = true;
    return true;
}

bool ContactImportWriter::InTransaction() const {
    return m_txn && m_txn->isActive();
}

bool ContactImportWriter::exec(QSqlQuery& q) {
    if (q.exec()) return true;
    m_error = q.lastError();
    return false;
}

bool ContactImportWriter::Begin() {
    // A second Begin while the transaction is open does nothing, so it does not reread the field
    // definitions.
    if (InTransaction()) return true;
    if (!prepare()) return false;
    m_txn = std::make_unique<DbTransaction>();
    if (!m_txn->isActive()) {
        m_error = gDBCon().lastError();
        m_txn.reset();
        return false;
    }
    // Unreadable definitions are no user without fields: nothing is written.
    const std::optional<QList<UserFieldDef>> fields = ReadUserFields(m_userId, m_error);
    if (!fields) {
        m_txn.reset();
        return false;
    }
    // Only the first kMaxUserFields definitions count; their number decides how many value columns
    // Insert fills.
    m_fields = fields->mid(0, kMaxUserFields);
    return true;
}

bool ContactImportWriter::Insert(const ImportRow& row, bool chkUserField, const QStringList& fieldValues) {
    if (!InTransaction()) {
        m_error = QSqlError(u"no transaction"_s, QString(), QSqlError::TransactionError);
        return false;
    }
    // The per-row savepoint lets a failed row be undone while the rows before it stay in the open
    // transaction.
    if (!exec(m_st->savepoint)) return false;

    QSqlQuery& c = m_st->contact;
    int at = 0;
    // The order matches the 24 placeholders: pID is the target folder, Layer is fixed at 0, the
    // memos are fixed empty, and the flags are stored as 0 or 1.
    for (const QVariant& value :
         {QVariant(m_folderId),       QVariant(row.Lavel),      QVariant(row.Name),
          QVariant(row.handphone),    QVariant(row.phone1),     QVariant(row.phone2),
          QVariant(row.post),         QVariant(row.address),    QVariant(int(row.sex)),
          QVariant(row.birthday),     QVariant(int(row.lunar)), QVariant(row.weddingday),
          QVariant(int(row.wedding)), QVariant(row.email),      QVariant(row.homepage),
          QVariant(row.namekey),      QVariant(row.offname),    QVariant(row.offpost),
          QVariant(row.offaddress),   QVariant(row.offpart),    QVariant(row.offposition),
          QVariant(row.fax),          QVariant(m_userId),       QVariant(int(chkUserField))})
        c.bindValue(at++, value);
    bool ok = exec(c);
    if (ok) {
        // The new contact's own ID, whatever other users' rows the table holds.
        const QVariant id = c.lastInsertId();
        QSqlQuery& v = m_st->values;
        v.bindValue(0, id);
        const int written = int(m_fields.size());
        // With 3 definitions, field0 to field2 take fieldValues[0..2], with an empty string for
        // any value that is missing, and the later columns get a typed NULL.
        for (int k = 0; k < kMaxUserFields; ++k)
            v.bindValue(k + 1, k < written ? QVariant(fieldValues.value(k))
                                           : QVariant(QMetaType::fromType<QString>()));
        ok = exec(v);
    }
    if (!ok) {
        // Rolling back to the savepoint and then releasing it removes the savepoint and keeps the
        // transaction open for the next row. Errors from these two steps are not recorded, so
        // m_error keeps the first failure.
        m_st->rollbackTo.exec();
        m_st->release.exec();
        return false;
    }
    // A release that fails also undoes the row, so Insert never returns false with the row
    // written.
    if (!exec(m_st->release)) {
        m_st->rollbackTo.exec();
        m_st->release.exec();
        return false;
    }
    return true;
}

bool ContactImportWriter::Commit() {
    // Without a transaction there is nothing to commit, and the call counts as a success.
    if (!InTransaction()) return true;
    const bool ok = m_txn->commit();
    if (!ok) m_error = gDBCon().lastError();
    // The transaction object is dropped whether the commit worked or not, so a later Begin starts
    // a new one.
    m_txn.reset();
    return ok;
}

void ContactImportWriter::Abort() {
    m_txn.reset();
}

QString ImportErrorText(const QSqlError& error) {
    // The database's own message is preferred, and the driver's text is used only when the
    // database gave none.
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}
