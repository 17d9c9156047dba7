#pragma once
// The contact lists of the two detail windows: which listing each of their
// actions runs (E2's contact list query with the window's choices) and the
// grid cells of a listed contact. The editable window (DetailEdit) shows ID,
// check, name, mobile and folder, then one column per user-defined field;
// the read-only one (DetailView) the registration list's ten columns.

#include "addressbook/contactform.h"
#include "addressbook/contactlist.h"
#include "shell/userfields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The editable window's fixed columns; the user-defined fields follow.
enum DetailEditColumn {
    kDetailColId,
    kDetailColCheck,
    kDetailColName,
    kDetailColHandPhone,
    kDetailColFolder
};
inline constexpr int kDetailFixedColumns = 5;

// How a listing was started: the index (and the tree click), the search
// button, or the re-listing by search that a save and the multi-delete run.
enum class DetailListing { Index, SearchButton, SearchAgain };

// The query of a listing. Policy DetailEdit: the search button breaks ties
// by the mobile number, the other two by the first telephone number, and
// every listing reads the user-defined values. DetailView: always the first
// telephone number, no values.
ContactListQuery DetailListQuery(PanelPolicy policy, DetailListing listing, const QString& userId,
                                 std::optional<int> folderId, int indexEntry, SearchColumn column,
                                 const QString& text);

// The grid column of each of the first seven definitions, by position: the
// k-th definition is column 5 + k (Headers.size() when the grid has no such
// column). Names are not looked up: several fields may share one.
QList<int> UserFieldColumns(const QList<UserFieldDef>& fields, const QStringList& headers);

// The cell of a stored user-defined value: a date-type value that is a date
// as yyyy-mm-dd, a mask's placeholder as "", anything else as stored.
QString DetailFieldCell(const UserFieldDef& field, const QString& stored);

// The cells of Row for a grid of Headers.size() columns. DetailEdit: ID,
// name, mobile as stored, folder name; when the contact's flag is set, the
// k-th definition's value in its column (DetailFieldCell). DetailView: the ten columns of the
// registration list, the numbers as stored, sex "남자" for True and "여자"
// otherwise. The check column stays empty.
QStringList DetailGridRow(PanelPolicy policy, const ContactListRow& row, const QStringList& headers,
                          const QList<UserFieldDef>& fields, const QList<int>& fieldColumns);

// The user's root folder (Layer 1, Lavel 0; the lowest ID of several):
// what the read-only window's panel shows when empty. Nothing when the
// user has none or the read fails.
struct FolderRef {
    int id = 0;
    QString name;
};
std::optional<FolderRef> ReadRootFolder(const QString& userId);
