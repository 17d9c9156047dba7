#pragma once
// Small read-only address-book lookups shared by many windows. Every one reads
// only the logged-in user's rows (gUserID) and reads the first row it gets; a
// failing query gives the same result as finding nothing.

#include <QString>

// Name of the user's row ID (folder or contact); "" when there is none.
QString GetFolderName(int id);

// Name of the parent folder of the user's row ID; "" when the row does not
// exist.
QString GetParentName(int id);

// ID of the user's folder named exactly Name (the lowest ID when several share
// it); -1 when there is none.
int GetFolderID(const QString& name);

// Depth (Lavel) of the user's row ID, the root folder being 0; -1 when there is
// none.
int GetFolderLavel(int id);

// E-mail address of the user's row ID; "" when there is none.
QString GetEMail(int id);

// The user field named FieldName (both sides compared with blanks trimmed):
// its DataType digit (1 number, 2 date, 3 text) followed by its 0-based
// position in FieldCode order, which is the K of column field<K> of
// tblFieldValue ("32": a text field in the third place). "" when the user has
// no such field.
QString GetFieldType(const QString& fieldName);
