#pragma once
// The contact list of the registration windows (and of the windows that
// repeat it): the user's contacts of one index entry or matching one search,
// in every folder or in one folder, each with its folder's name. One bound,
// joined query.

#include "addressbook/contactform.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// The column a search looks in; None adds no condition.
enum class SearchColumn { None, Name, HandPhone, OffName, OffPosition };

// The column of a search caption, compared exactly with the variant's four
// captions ("성명"/"이  름", "핸드폰", "회사명"/"회  사", "직위"/"직  위");
// any other text is None.
SearchColumn SearchColumnOf(const QString& caption, RegistVariant variant);

struct ContactListQuery {
    QString userId;
    // Only the contacts directly in this folder; nothing: every folder.
    std::optional<int> folderId;
    // Index entry: 0 every contact, 1 to 15 the contacts of that namekey.
    int indexEntry = 0;
    // A search: the column and the text it must contain ("%" and "_" act as
    // wildcards); a Null column is never matched.
    SearchColumn column = SearchColumn::None;
    QString text;
    // The detail window's search button breaks ties after name and sex by
    // the mobile number instead of the first telephone number.
    bool tieByHandphone = false;
    // Also read each contact's ChkUserField and, when it is set, its
    // tblFieldValue row (the first one), in the same query.
    bool withFieldValues = false;
};

struct ContactListRow {
    int id = 0;
    QString name, handphone, folderName, phone1, offname, offposition, address;
    QVariant sex; // null for Null
    // With withFieldValues: the flag and field0 to field6 (null texts for
    // Null, for no row, and while the flag is not set).
    bool chkUserField = false;
    std::array<QString, 7> field;
};

// Rows in the list's order: the name (ASCII letters without regard to
// case), then sex (Null, then male, then female), then phone1 (or
// handphone). Empty when
// nothing is found or the query fails.
QList<ContactListRow> RunContactList(const ContactListQuery& query);
