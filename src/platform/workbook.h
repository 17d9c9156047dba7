#pragma once
// Reading workbooks: the first sheet of an .xls (BIFF) workbook as rows of
// the texts its cells show, read with FreeXL. Nothing is written anywhere:
// no temporary file, nothing in the program folder.

#include <QList>
#include <QString>
#include <QStringList>

enum class SheetStatus {
    Ok,         // rows and columns hold the sheet
    Missing,    // no file at that path
    CannotOpen, // not a BIFF workbook (an .xlsx or a text file included), or protected
    NoSheet,    // a workbook without a readable first sheet
};

struct SheetContent {
    SheetStatus status = SheetStatus::CannotOpen;
    // Used columns of the sheet (counted from its first column).
    int columns = 0;
    // One entry per sheet row, in sheet order, each holding `columns` texts.
    // A line break inside a cell stays inside that cell's text.
    QList<QStringList> rows;
};

// The first sheet of the workbook at Path (the first in the workbook's order,
// whichever sheet was active when it was saved). The file is closed again on
// every path.
SheetContent ReadFirstSheet(const QString& path);

// What a cell holding a number shows: a whole value as plain integer digits,
// any other as plain decimal of at most 15 significant digits, never an
// exponent (1012345678, 0.1, 0.000001234).
QString NumberCellText(double value);
