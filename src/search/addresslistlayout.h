#pragma once
// The printed address list: the listed columns of the search grid fitted on
// A4 in one or two strips, portrait or landscape, and the paged document
// written from them. Pure functions over the grid's texts; the print window
// only shows the result.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class PrintDoc;

// A strip holds at most this many cells (grid columns and the remarks cell),
// so a grid of more columns, the ID column included, cannot be laid out.
inline constexpr int kMaxStripCells = 21;

// The text of the overflow message.
QString AddressListOverflowText();

// One strip of cells side by side across the page, in printing order.
struct ColumnStrip {
    int usedWidth = 0;
    QList<int> gridCol;   // the grid column of each cell (-1 for the remarks cell)
    QList<int> cellWidth; // twips
    QList<int> cellAlign; // alignment code: 6 address columns, 7 the others
    int colCount() const { return int(gridCol.size()); }
};

// A paper set-up that fits, or fits == false.
struct AddressListLayout {
    bool fits = false;
    int trial = 0; // 1 to 4
    bool landscape = false;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int availableWidth = 0;
    int stripCount = 0;
    ColumnStrip strips[2];
    bool hasRemarks = false;
    bool cut = false; // widths were capped: longer values are cut in their cells
};

// The widths the cells of the grid columns need: for every column c from 1,
// the widest of its texts (row 0 in the title font "굴림" 10 pt, the others
// in "굴림" 9 pt) + 400, whole twips. Entry 0 (the ID column) is 0.
QList<int> MeasureColumnWidths(const QList<QStringList>& grid);

// Fits columns 1 to widths.size() - 1 on A4: the first of the four trials
// (one strip portrait, one landscape, two portrait, two landscape) whose
// first-fit packing places every column, then the two-strip edge alignment
// and the last-cell rule. homeAddressCol and officeAddressCol (-1: none)
// take the alignment code 6.
AddressListLayout LayoutAddressList(const QList<int>& widths, int homeAddressCol, int officeAddressCol);
// The same; when no trial places the columns at their widths, each column is
// capped (never below its entry in leastWidths, the width its title needs)
// at the largest cap with which a trial places them all: in the first trial
// where that cuts only the widest column, else in the trial with the largest
// cap. Longer values are then cut in their cells (cut). It does not fit only
// when the least widths fit no trial.
AddressListLayout LayoutAddressList(const QList<int>& widths, const QList<int>& leastWidths,
                                    int homeAddressCol, int officeAddressCol);
// The widths the titles alone need (row 0, as MeasureColumnWidths measures it).
QList<int> MeasureTitleWidths(const QList<QStringList>& grid);

// "yyyy년 M월 d일 dddd" with the Korean day name: "2024년 3월 10일 일요일".
QString KoreanLongDate(const QDate& date);

// Writes the whole list: grid row 0 holds the titles, rows 1 on one contact
// each. A layout that does not fit writes nothing. today is the date of
// the page header.
void BuildAddressListDocument(PrintDoc& doc, const AddressListLayout& layout, const QList<QStringList>& grid,
                              const QDate& today);
