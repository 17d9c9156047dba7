#pragma once
// Copy of a grid into a new workbook: rows 0 to Rows - 1 and columns 1 to
// Cols - 1 as texts from cell A1 of the one sheet "주소록", the captions
// without the blanks around them, the data cells as stored. The user picks the
// file (default 주소록.xlsx); a box says where the file was written, then the
// desktop is asked to open it with its program for it.

#include <QString>

#include <functional>

class FlexGrid;

// Opens a written file (true when a program was started for it); tests
// replace it. Returns the previous opener.
using FileOpener = std::function<bool(const QString& path)>;
FileOpener SetFileOpener(FileOpener opener);

void GridToExcel(FlexGrid* grid);
