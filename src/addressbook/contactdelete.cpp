/*
 * Deletes a list of the user's contacts inside one DbTransaction, wrapping each contact in a
 * savepoint that is reused for every contact, so one contact's failing statements are undone alone
 * while the others go ahead. All five statements are prepared once before the loop. An inactive
 * transaction, a failed prepare or a failed commit reports every ID as failed.
 */
#include "addressbook/contactdelete.h"

#include "shell/database.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

QList<int> DeleteContacts(const QString& userId, const QList<int>& ids, bool withFieldValues) {
    if (ids.isEmpty()) return {};
    DbTransaction txn;
    if (!txn.isActive()) return ids;
    QSqlQuery savepoint(gDBCon());
    QSqlQuery release(gDBCon());
    QSqlQuery rollbackTo(gDBCon());
    QSqlQuery contact(gDBCon());
    QSqlQuery values(gDBCon());
    if (!savepoint.prepare(u"SAVEPOINT delete_contact"_s) || !release.prepare(u"RELEASE delete_contact"_s) ||
        !rollbackTo.prepare(u"ROLLBACK TO delete_contact"_s) ||
        !contact.prepare(u"DELETE FROM tblMyMdb WHERE ID = ? AND User_ID = ? AND Layer = 0"_s) ||
        (withFieldValues && !values.prepare(u"DELETE FROM tblFieldValue WHERE ID = ?"_s)))
        return ids;

    QList<int> failed;
    for (int id : ids) {
        // Nothing has changed for this contact yet, so it is only recorded as failed.
        if (!savepoint.exec()) {
            failed << id;
            continue;
        }
        contact.bindValue(0, id);
        contact.bindValue(1, userId);
        bool ok = contact.exec();
        // Only the user's own contact takes its field row along.
        if (ok && withFieldValues && contact.numRowsAffected() > 0) {
            values.bindValue(0, id);
            ok = values.exec();
        }
        if (ok) {
            release.exec();
        } else {
            // Rolling back undoes this contact's deletes but leaves the savepoint open, and the
            // release closes it so the next contact's SAVEPOINT starts clean.
            rollbackTo.exec();
            release.exec();
            failed << id;
        }
    }
    if (!txn.commit()) return ids;
    return failed;
}
