#pragma once
// Where the label screen's recipients come from: the contacts of one folder,
// those of an index entry, and the condition search, each reading the
// columns a label needs.

#include "sms/PickerQueries.h"

#include <QString>

// The label column list, in the order AppendRecipients reads the values:
// "ID, Name, Post, Address, OffName, OffPart, OffPosition, OffPost,
// OffAddress".
QString DmLabelColumns();
// The same columns taken from the condition search's alias m, the select
// list the label screen gives its condition panel.
QString DmConditionSelectList();

// The user's contacts directly in the folder, in name order.
PickerRecords DmFolderRecipients(const QString& userId, int folderId);
// Index entry 0: every contact of the user; entry 1 to 15: those whose
// namekey is the entry; in name order.
PickerRecords DmIndexRecipients(const QString& userId, int entry);
