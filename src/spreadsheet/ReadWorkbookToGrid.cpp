#include "spreadsheet/ReadWorkbookToGrid.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "shell/FrmSending.h"
#include "shell/windowprocs.h"

using namespace Qt::Literals::StringLiterals;

namespace {

SheetReader& Reader() {
    static SheetReader reader;
    return reader;
}

class BusyWindows {
public:
    // The main window is made busy first: a work window lies inside it, and
    // made busy first it would have its controls kept by the main window as
    // already disabled, and so left disabled when the main window is restored.
    BusyWindows(QWidget* window, QWidget* main) : m_window(window), m_main(main) {
        if (m_main) MouseBusy(m_main);
        if (m_window) MouseBusy(m_window);
    }
    // Calling window first, then the main window.
    ~BusyWindows() {
        if (m_window) MouseNormal(m_window);
        if (m_main) MouseNormal(m_main);
    }
    BusyWindows(const BusyWindows&) = delete;
    BusyWindows& operator=(const BusyWindows&) = delete;

private:
    QWidget* m_window;
    QWidget* m_main;
};

void AppendRow(FlexGrid* grid, const QStringList& cells) {
    // Column 0 is the check column; the sheet's columns fill 1, 2, ...
    // A cell holding a tab is written directly, so it stays one cell.
    bool hasTab = false;
    for (const QString& c : cells)
        if (c.contains(u'\t')) {
            hasTab = true;
            break;
        }
    if (!hasTab) {
        grid->AddItem(u"\t"_s + cells.join(u'\t'));
        return;
    }
    grid->AddItem(QString());
    const int row = grid->Rows() - 1;
    for (int c = 0; c < cells.size() && c + 1 < grid->Cols(); ++c)
        grid->SetTextMatrix(row, c + 1, cells[c]);
}

} // namespace

const QString& WorkbookFailureMessage(SheetStatus status, const WorkbookLoadOptions& options) {
    switch (status) {
    case SheetStatus::Missing:
        return options.missingMessage;
    case SheetStatus::NoSheet:
        return options.noSheetMessage;
    default:
        return options.cannotOpenMessage;
    }
}

SheetReader SetSheetReader(SheetReader reader) {
    SheetReader previous = std::move(Reader());
    Reader() = std::move(reader);
    return previous;
}

SheetContent ReadWorkbookSheet(const QString& path) {
    return Reader() ? Reader()(path) : ReadFirstSheet(path);
}

WorkbookLoadResult ReadWorkbookToGrid(QWidget* window, QWidget* mainWindow, FlexGrid* grid,
                                      const WorkbookLoadHooks& hooks, const WorkbookLoadOptions& options) {
    BusyWindows busy(window, mainWindow);

    const QString path = ChooseOpenFile(window, u"Open File"_s, u"Excel File(*.xls)"_s);
    if (path.isEmpty()) return WorkbookLoadResult::Cancelled;

    if (hooks.W1) hooks.W1();

    // The whole sheet is read, and the file closed, before the grid changes.
    BusyProgress reading(QString::fromUtf16(kWorkbookReadCaption));
    const SheetContent sheet = ReadWorkbookSheet(path);
    if (sheet.status != SheetStatus::Ok) {
        reading.Close();
        if (hooks.Failed) hooks.Failed();
        MsgInfo(WorkbookFailureMessage(sheet.status, options));
        return WorkbookLoadResult::Failed;
    }

    if (options.usedColumns) *options.usedColumns = sheet.columns;
    if (!options.keepRows) grid->SetRows(1);
    if (grid->Cols() < sheet.columns + 1) grid->SetCols(sheet.columns + 1);
    grid->SetRows(2);
    grid->SetColBoolean(0, true);
    if (hooks.W2) hooks.W2();

    const qsizetype total = sheet.rows.size();
    for (qsizetype i = 0; i < total; ++i) {
        AppendRow(grid, sheet.rows[i]);
        const int row = grid->Rows() - 1;
        grid->SetRow(row);
        grid->SetCol(0);
        grid->SetCellChecked(row, 0, FlexGrid::Checked);
        if (hooks.W3) hooks.W3(row);
        reading.SetProgress(i + 1, total);
    }

    if (hooks.W4) hooks.W4();
    return WorkbookLoadResult::Loaded;
}
