#pragma once
// One workbook row of the address import on its way to tblMyMdb: the record,
// its reset, its reading from the row's cells, and the checks of the mobile
// number and of the dates that registration applies.
//
// Field numbers 1 to 19 are the fixed contact fields in the order of the
// import grid's header (1 name, 2 mobile, 3 telephone 1, ... 19 fax); a field
// is read from the grid column that FieldColumnMap names for it.

#include <QList>
#include <QString>
#include <QStringList>

struct ImportRow {
    QString Name;
    int namekey = 1;
    QString handphone;
    QString phone1;
    QString phone2;
    QString post;
    QString address;
    bool sex = false;   // true: 남자
    QString birthday;   // as read; registration applies the date rule
    bool lunar = false; // true: 양력
    QString weddingday;
    bool wedding = false; // true: 미혼
    QString email;
    QString homepage;
    QString offname;
    QString offpost;
    QString offaddress;
    QString offpart;
    QString offposition;
    QString fax;
    int Lavel = 0;       // level stored for the contact: FolderLavel + 1
    int FolderLavel = 0; // level of the target folder
};

// The fixed fields of an import.
inline constexpr int kImportNameField = 1;
inline constexpr int kImportMobileField = 2;
inline constexpr int kImportFixedFields = 19;

// Every field back to its reset value (texts empty, flags false, namekey 1,
// levels 0).
void ClearImportRow(ImportRow& row);

// Fills Row from the cells of one grid row (Cells[c] is the cell of grid
// column c). FieldColumnMap[n] is the column feeding field n, below 1 none;
// a field without a column keeps its reset value. The name and the mobile
// are always read: the name without leading and trailing blanks, the mobile
// without "-" and " ", then "000-000-0000" when nothing is left, else dashed
// by FormatHandPhone. Telephones and fax lose "-" and " " and are dashed by
// FormatTelNo. A number in a form of its own (anything but digits, dashes
// and blanks: "+82-10-…", "(02) 555-1234") is not laid out but kept as
// written, trimmed at its ends. Post codes lose "-" and " "; other texts lose their leading
// and trailing blanks; dates stay as read; the flags are true only for the
// exact texts "남"/"남자", "양"/"양력" and "미혼". namekey comes from the
// name (1 when empty); Lavel is FolderLavel + 1.
void ParseImportRow(ImportRow& row, const QStringList& cells, const QList<int>& fieldColumnMap,
                    int folderLavel);

// A mobile number as registration accepts it: 10 or 11 ASCII digits that
// begin with "0000000000" or one of 010 011 016 017 018 019 013.
bool IsValidMobileNumber(const QString& number);

// The mobile cell as the mobile check rewrites it: every "-" and every blank
// removed (blanks separate the groups as dashes do), then "0" put before a
// number that does not begin with it. Ok is false when the result is not
// empty and not a valid mobile number; otherwise the result is dashed (or
// empty).
QString NormalizeImportMobile(const QString& cell, bool* ok);

// The date rule of registration. An empty value stays empty. A valid
// calendar date written yyyymmdd or yyyy-mm-dd (ASCII digits) becomes
// "yyyy-mm-dd". Anything else becomes empty and the result is false (a date
// error).
bool ApplyImportDateRule(QString& value);
