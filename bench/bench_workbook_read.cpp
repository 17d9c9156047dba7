// Loading a 10,000-row x 6-column workbook into a grid, against its baseline
// in the same run: reading the sheet and filling a plain QTableWidget with
// its texts in one pass (row count set once).

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/workbook.h"
#include "spreadsheet/ReadWorkbookToGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QTableWidget>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {
QString WorkbookPath() {
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/workbook_10000x6.xls"_s;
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

void BM_ReadFirstSheetIntoTableWidget(benchmark::State& state) {
    const QString path = WorkbookPath();
    QTableWidget table;
    for (auto _ : state) {
        const SheetContent sheet = ReadFirstSheet(path);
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

BENCHMARK(BM_ReadWorkbookToGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFirstSheetIntoTableWidget)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
