#pragma once
// Loads a fixture of SQL statements from tests/fixtures/ into the open test
// database (gDBCon()). A statement ends with ";" at the end of a line; lines
// starting with "--" are comments.

#include <QString>

// Runs every statement of tests/fixtures/<fileName> in one transaction;
// fails the running test (and rolls back) on any error.
void LoadSqlFixture(const QString& fileName);
