#pragma once
// Copy of a grid into a new workbook: rows 0 to Rows - 1 and columns 1 to
// Cols - 1 as texts from cell A1 of the one sheet "주소록". The user picks the
// file (default 주소록.xlsx); the written file is opened with the desktop's
// program for it, or, when none opens it, a box says where it was written.

#include <QString>

#include <functional>

class FlexGrid;

// Opens a written file; tests replace it. Returns the previous opener.
using FileOpener = std::function<bool(const QString& path)>;
FileOpener SetFileOpener(FileOpener opener);

void GridToExcel(FlexGrid* grid);
