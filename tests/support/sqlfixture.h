#pragma once
// Loads a fixture of SQL statements from tests/fixtures/ into the open test
// database (gDBCon()). A statement ends with ";" at the end of a line; lines
// starting with "--" are comments. Reads rows back as text for comparisons.

#include <QString>
#include <QStringList>
#include <QVariantList>

// Runs every statement of tests/fixtures/<fileName> in one transaction;
// fails the running test (and rolls back) on any error.
void LoadSqlFixture(const QString& fileName);

// Every row Sql gives (Values bound in order), each as Label and its cells
// joined by "|", a Null cell as "<null>", so a comparison of two reads sees
// any byte that changed. {"<error>"} when the query fails.
QStringList RowTexts(const QString& label, const QString& sql, const QVariantList& values = {});

// Every row of the address book's tables (tblMyMdb, tblFieldValue,
// tblFreeField) as text, one "table|cell|cell..." line a row in rowid order;
// empty when a table cannot be read. The database runs in WAL mode, so its
// main file would not change on a write; the rows do.
QStringList AddressBookRows();
