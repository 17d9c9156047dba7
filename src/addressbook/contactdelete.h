#pragma once
// Deleting many contacts at once (the ticked rows of a contact list).

#include <QList>
#include <QString>

// Deletes the user's contacts Ids, and with WithFieldValues their
// tblFieldValue rows, in one transaction with one savepoint per contact: a
// contact whose statements fail keeps all its rows and the others are still
// deleted. An ID of no contact of the user deletes nothing. Returns the IDs
// that failed (all of them when the transaction could not be opened or
// committed).
QList<int> DeleteContacts(const QString& userId, const QList<int>& ids, bool withFieldValues);
