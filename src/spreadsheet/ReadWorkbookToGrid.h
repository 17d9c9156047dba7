#pragma once
// Loading a workbook into a grid: the user picks an .xls file, its first
// sheet is read whole, and the grid is refilled with a header row, an empty
// mapping row and one checked data row per sheet row. The calling window
// plugs its own steps in at four fixed points.

#include "platform/workbook.h"

#include <QString>

#include <functional>

class FlexGrid;
class QWidget;

// The calling window's own steps, each optional.
struct WorkbookLoadHooks {
    // After a file was chosen, before it is read. Its effect stays when the
    // read then fails, unless Failed undoes it.
    std::function<void()> W1;
    // After the grid has been reset to its header and an empty mapping row,
    // with column 0 turned into the check column.
    std::function<void()> W2;
    // On each new data row, right after it has been added, made the current
    // row (column 0 current) and checked.
    std::function<void(int row)> W3;
    // After every row has been added. A grid with a MappingRow writes its
    // mapping here (MappingRow::SetMappingCells), which rebuilds the map
    // from the fresh, empty or kept, mapping row.
    std::function<void()> W4;
    // After a read that failed, before its message: the grid is as it was.
    std::function<void()> Failed;
};

struct WorkbookLoadOptions {
    // Keep the grid's rows while widening (only the data rows of an earlier
    // read go; the header row and the mapping row keep their cells). Off: the
    // grid is cut back to its header row first.
    bool keepRows = false;
    // The message (information icon, title "확인") for each way a read fails.
    // A file that is there but cannot be read (an .xlsx, a text file, a
    // damaged workbook) is told which files can be read.
    QString missingMessage = QStringLiteral("선택하신 Excel 문서를 열지 못했습니다.");
    QString cannotOpenMessage = QStringLiteral(
        "선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다.");
    QString noSheetMessage = QStringLiteral("Excel Sheet를 열지 못했습니다.");
    // When given, receives the sheet's used column count once it has been
    // read, before the grid changes (for a W4 that maps by it).
    int* usedColumns = nullptr;
};

enum class WorkbookLoadResult { Loaded, Cancelled, Failed };

// The message of Options for a read that ended with Status (not Ok). Every
// window that reads a workbook shows its failure through this.
const QString& WorkbookFailureMessage(SheetStatus status, const WorkbookLoadOptions& options = {});

// Caption of the progress window while a workbook is read.
inline constexpr char16_t kWorkbookReadCaption[] = u"읽는중";

// Runs one load on Grid for Window. Window and MainWindow (which may be null)
// are busy from the start until the end, whatever the outcome. From the
// chosen file's read until the last window step the progress window shows,
// its bar following the rows put into the grid; it is gone before a failure
// message. A cancelled choice shows nothing and runs no step; a failed read
// runs Failed, shows its message and leaves the grid as it was. The grid is
// never narrowed: it is widened to the sheet's used columns + 1 when it has
// fewer.
WorkbookLoadResult ReadWorkbookToGrid(QWidget* window, QWidget* mainWindow, FlexGrid* grid,
                                      const WorkbookLoadHooks& hooks,
                                      const WorkbookLoadOptions& options = {});

// The sheet reader every workbook read of the program uses: ReadFirstSheet
// unless a test installs a double. Returns the previous one; an empty
// function restores the real one.
using SheetReader = std::function<SheetContent(const QString& path)>;
SheetReader SetSheetReader(SheetReader reader);

// The first sheet of the workbook at Path, read by the sheet reader. Callers
// show the read with a BusyProgress captioned kWorkbookReadCaption.
SheetContent ReadWorkbookSheet(const QString& path);
