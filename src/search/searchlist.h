#pragma once
// The listings of the contact search window: the user's contacts of one
// initial-consonant entry, or those whose chosen field contains a text, in
// every folder or in one. Rows carry every tblMyMdb column in table order,
// the form the condition search hands over too, sorted by folder, then name
// (ASCII letters without regard to case), sex (unknown first, male before
// female) and first telephone number. Every value is bound.

#include "sms/PickerQueries.h"

#include <QString>

#include <optional>

// Where a listing looks: every folder, or only the folder whose ID is
// folderId (the contacts directly in it).
struct SearchScope {
    QString userId;
    bool allFolders = true;
    int folderId = 0;
};

// The contacts of index entry (0 every contact, 1 to 15 those whose namekey
// is the entry). Nothing when the database refuses the listing (the error is
// logged).
std::optional<PickerRecords> ListSearchIndex(const SearchScope& scope, int entry);

// The contacts whose field, named by its field list text ("성명", "핸드폰",
// "회사명", "직위"), contains text; "%" and "_" in text stay wildcards and a
// Null field never matches. Any other field text lists without a condition.
std::optional<PickerRecords> ListSearchField(const SearchScope& scope, const QString& fieldText,
                                             const QString& text);
