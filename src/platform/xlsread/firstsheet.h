#pragma once
// The first sheet of an .xls workbook read cell by cell with FreeXL. Only
// the workbook reader program (tessaro-xlsread) runs this for the client:
// FreeXL has memory faults on malformed files, so the client never opens a
// workbook in its own process.

#include "platform/sheetframe.h"

#include <freexl.h>

#include <cstdint>

class FirstSheetVisitor {
public:
    virtual ~FirstSheetVisitor() = default;
    // Once, before the cells: the rows and columns up to the last cell that
    // holds a value.
    virtual void Sheet(std::uint32_t rows, std::uint32_t columns) = 0;
    // Every cell that holds a value, row by row, left to right.
    virtual void Cell(std::uint32_t row, std::uint32_t column, const FreeXL_CellValue& value) = 0;
};

// Opens the workbook at Path, takes its first sheet (the first in the
// workbook's order, whichever was active when it was saved) and hands every
// cell holding a value to Visitor. A file that is no workbook, a protected
// one, or one whose structure states more than the file or the format can
// hold (sector counts beyond the file's size, a sheet claiming more than
// 65,536 rows or 256 columns) is CannotOpen; a workbook without a readable
// first sheet is NoSheet. Visitor hears of the sheet only when it is Ok. The
// workbook is closed again on every path.
sheetframe::Status ReadFirstSheetCells(const char* path, FirstSheetVisitor& visitor);
