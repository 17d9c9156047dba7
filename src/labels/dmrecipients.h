#pragma once
// The recipient grid of the label screen: one row per contact, its ID hidden
// in column 0, a mark in column 1 that says whether the row is printed, the
// name, and the home and company addresses. The rules live here, apart from
// the window, so they run over any grid that offers the four operations of
// RecipientGrid.

#include "sms/PickerQueries.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Columns of the grid.
enum DmColumn : int {
    kDmColId = 0,
    kDmColMark = 1,
    kDmColName = 2,
    kDmColPost = 3,    // home post code text
    kDmColAddress = 4, // home address
    kDmColOffName = 5,
    kDmColOffPart = 6,
    kDmColOffPosition = 7,
    kDmColOffPost = 8,    // company post code text
    kDmColOffAddress = 9, // company address
    kDmColumns = 10,
};

// The address kind of cmbAddress: 0 the company's, any other value home.
inline constexpr int kDmAddressCompany = 0;
inline constexpr int kDmAddressHome = 1;

// The marks: printed with a post code, printed without one, not printed.
QString DmMarkPrinted();    // "○"
QString DmMarkNoPost();     // "△"
QString DmMarkNotPrinted(); // "×"
bool IsPrintableMark(const QString& mark);

// The mark of a row from its address and post code of the chosen kind: no
// address "×", no post code ("" or a mask's placeholder such as "___-___"
// or "______") "△", else "○".
QString RecipientMark(const QString& address, const QString& post);

// The text a stored post code shows in the grid: six ASCII digits as
// "ddd-ddd", every digit kept; "" and a mask's placeholder (and a missing
// value, read as "") as ""; anything else unchanged.
QString PostCodeText(const QString& stored);

// The quantity step: text read as a number (blanks around it ignored, an
// optional sign, digits and at most one ".") plus delta, written back as
// text with every digit. Any other text comes back unchanged.
QString StepQuantity(const QString& text, int delta);
// The number a quantity text holds, or nothing when it holds none.
std::optional<double> QuantityValue(const QString& text);

// The columns ShowAddressColumns shows and hides for an address kind; 0, 1
// and 2 are in neither set.
struct DmColumnSet {
    QList<int> shown;
    QList<int> hidden;
};
DmColumnSet AddressColumnSet(int addressKind);
// The address and post-code columns the mark of a row is taken from.
int AddressColumnOf(int addressKind);
int PostColumnOf(int addressKind);

// What AppendRecipients needs of a grid: rows counted with the header row,
// cells addressed by grid row and column.
class RecipientGrid {
public:
    virtual ~RecipientGrid() = default;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0; // new rows empty
    virtual QString Cell(int row, int col) const = 0;
    virtual void SetCell(int row, int col, const QString& text) = 0;
};

// The IDs of the rows listed, as the text of column 0. The owner keeps it in
// step with the grid: appends, removals and clears.
using ListedRecipients = QSet<QString>;

// Appends the records, each the values of the label column list in its
// order (ID, Name, Post, Address, OffName, OffPart, OffPosition, OffPost,
// OffAddress), below the rows listed, skipping every ID already listed (also
// a second occurrence within records), marked for addressKind. Returns the
// number of printable rows appended.
int AppendRecipients(RecipientGrid& grid, ListedRecipients& listed, const PickerRecords& records,
                     int addressKind);
