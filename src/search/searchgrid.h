#pragma once
// The columns of the contact search grid and its cells. Four columns are
// always shown (ID, name, mobile, home telephone); each ticked column box
// adds one column (the birthday box two), each ticked own-field box the
// column of that field. A listing fixes the column set from the boxes as
// they stand; rows are the contacts as a listing gives them (every column of
// tblMyMdb in table order).

#include "shell/userfields.h"
#include "sms/PickerQueries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The fourteen column boxes, in the order of their columns.
enum SearchBox : int {
    kBoxGroup,
    kBoxTelephone2,
    kBoxSex,
    kBoxBirthday,
    kBoxWeddingday,
    kBoxHomePost,
    kBoxHomeAddress,
    kBoxEmail,
    kBoxCompany,
    kBoxPart,
    kBoxPosition,
    kBoxFax,
    kBoxOfficePost,
    kBoxOfficeAddress,
    kSearchBoxes,
};

// The boxes' object names ("CheckGroup", …) and captions ("그룹", …), by
// SearchBox.
QStringList SearchBoxNames();
QStringList SearchBoxCaptions();

// The boxes as they stand when a listing is made.
struct SearchColumnChoice {
    std::array<bool, kSearchBoxes> box{};
    // Check1(k): ticked (a hidden box never is) and its caption, the field's name.
    std::array<bool, kMaxUserFields> userField{};
    std::array<QString, kMaxUserFields> userFieldCaption;

    static SearchColumnChoice All(const QStringList& userFieldNames);
};

// Where a grid column's cells come from.
enum class SearchCell {
    Id,
    Name,
    HandPhone,
    Phone1,
    Group,
    UserField, // with its field number
    Phone2,
    Sex,
    Lunar,
    Birthday,
    Weddingday,
    HomePost,
    HomeAddress,
    Email,
    Company,
    Part,
    Position,
    Fax,
    OfficePost,
    OfficeAddress,
};

struct SearchGridColumn {
    SearchCell cell;
    int userField = -1; // 0 to 6 for SearchCell::UserField
    QString header;
};

// The column properties of a listing: the grid column of each, -1 when its
// box is not ticked.
struct SearchColumnProperties {
    int birthdayCol = 0; // the solar/lunar marker; the birth date follows
    int homePostCol = 0;
    int homeAddressCol = 0;
    int officePostCol = 0;
    int officeAddressCol = 0;
};

// The columns a listing made now has, in grid order.
QList<SearchGridColumn> SearchColumns(const SearchColumnChoice& choice);
SearchColumnProperties SearchColumnProps(const QList<SearchGridColumn>& columns);
// The grid's format string: "^ID|^이  름  |^휴 대 폰     |^집 전 화      " and
// "|^" + the header of each further column.
QString SearchFormatString(const QList<SearchGridColumn>& columns);
// The columns a listing would have, column 0 not counted.
int CountCheckedColumns(const SearchColumnChoice& choice);

// The grid rows of the listed contacts (records: every tblMyMdb column in
// table order, as "SELECT *" and "SELECT m.*" give them). The folder names
// and the own-field value rows are read once for the whole listing, for
// userId; a read that fails leaves those cells empty.
QList<QStringList> SearchGridRows(const QList<SearchGridColumn>& columns, const PickerRecords& records,
                                  const QString& userId);
