// Loading a 10,000-row x 6-column workbook, against FreeXL reading the same
// cells in the benchmark's own process (the client never does: its reads go
// through the reader program in a child process):
// - the grid load against reading the cells in process and filling a plain
//   QTableWidget with their texts in one pass (row count set once);
// - ReadFirstSheet against reading the cells in process into the same rows
//   of texts: the cost of the child process alone (its start dominates on a
//   loaded machine), shown, not held to a limit.

#include "benchsupport.h"
#include "firstsheet.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/workbook.h"
#include "spreadsheet/ReadWorkbookToGrid.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {
QString WorkbookPath() {
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/workbook_10000x6.xls"_s;
}

// The sheet's texts as ReadFirstSheet gives them, read with FreeXL here.
class InProcessSheet : public FirstSheetVisitor {
public:
    SheetContent content;
    void Sheet(std::uint32_t rows, std::uint32_t columns) override {
        content.columns = int(columns);
        content.rows = QList<QStringList>(rows, QStringList(columns));
    }
    void Cell(std::uint32_t row, std::uint32_t column, const FreeXL_CellValue& value) override {
        QString text;
        switch (value.type) {
        case FREEXL_CELL_INT:
            text = QString::number(value.value.int_value);
            break;
        case FREEXL_CELL_DOUBLE:
            text = NumberCellText(value.value.double_value);
            break;
        default:
            text = QString::fromUtf8(value.value.text_value);
            break;
        }
        content.rows[row][column] = std::move(text);
    }
};

SheetContent ReadInProcess(const QString& path) {
    InProcessSheet sheet;
    const sheetframe::Status status = ReadFirstSheetCells(QFile::encodeName(path).constData(), sheet);
    sheet.content.status = status == sheetframe::Ok ? SheetStatus::Ok : SheetStatus::CannotOpen;
    return sheet.content;
}

void BM_ReadWorkbookToGrid(benchmark::State& state) {
    const QString path = WorkbookPath();
    SetFileDialogResponder([path](const FileDialogRequest&) { return path; });
    QWidget window;
    FlexGrid grid(&window);
    grid.SetFixedRows(1);
    grid.SetCols(5);
    grid.SetRows(2);
    for (auto _ : state) {
        const WorkbookLoadResult r = ReadWorkbookToGrid(&window, nullptr, &grid, {});
        if (r != WorkbookLoadResult::Loaded || grid.Rows() != 10002)
            state.SkipWithError("the workbook did not load");
        benchmark::DoNotOptimize(grid.Rows());
    }
    SetFileDialogResponder(nullptr);
}

void BM_InProcessIntoTableWidget(benchmark::State& state) {
    const QString path = WorkbookPath();
    QTableWidget table;
    for (auto _ : state) {
        const SheetContent sheet = ReadInProcess(path);
        if (sheet.status != SheetStatus::Ok || sheet.rows.size() != 10000)
            state.SkipWithError("the workbook did not read");
        table.clear();
        table.setColumnCount(sheet.columns + 1);
        table.setRowCount(int(sheet.rows.size()));
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QStringList& cells = sheet.rows[r];
            for (int c = 0; c < cells.size(); ++c)
                table.setItem(r, c + 1, new QTableWidgetItem(cells[c]));
        }
        benchmark::DoNotOptimize(table.rowCount());
    }
}

void BM_ReadFirstSheet(benchmark::State& state) {
    const QString path = WorkbookPath();
    for (auto _ : state) {
        const SheetContent sheet = ReadFirstSheet(path);
        if (sheet.status != SheetStatus::Ok || sheet.rows.size() != 10000)
            state.SkipWithError("the workbook did not read");
        benchmark::DoNotOptimize(sheet.rows.size());
    }
}

void BM_ReadInProcess(benchmark::State& state) {
    const QString path = WorkbookPath();
    for (auto _ : state) {
        const SheetContent sheet = ReadInProcess(path);
        if (sheet.status != SheetStatus::Ok || sheet.rows.size() != 10000)
            state.SkipWithError("the workbook did not read");
        benchmark::DoNotOptimize(sheet.rows.size());
    }
}

BENCHMARK(BM_ReadWorkbookToGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcessIntoTableWidget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFirstSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInProcess)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBuiltWorkbookReader();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return Ratio(reporter, "BM_ReadWorkbookToGrid", "BM_InProcessIntoTableWidget", 2.0) ? EXIT_SUCCESS
                                                                                        : EXIT_FAILURE;
}
