// Loading a 10,000-row x 6-column workbook, against FreeXL reading the same
// cells in the benchmark's own process (the client never does: its reads go
// through the reader program in a child process), each timed by turns with
// its baseline by processor time, this thread's and the reader program's
// (the children waited for), the median of 21 runs:
// - the grid load against starting the reader on a file it refuses, then
//   reading the cells in process and filling a plain QTableWidget with their
//   texts in one pass (row count set once): at most 2x; it reads about
//   1.45-1.75x, on a machine loaded well past its cores too (load 31-37 on
//   8 cores), and a reader writing each cell on its own about 2.9x;
// - ReadFirstSheet against reading the cells in process into the same rows
//   of texts: the cost of the child process alone, shown, not held to a
//   limit.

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
#include <QTemporaryDir>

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

// Counted by processor time, the reader program's included: the work the
// client hands it is the client's work. The baseline starts the reader too,
// on a file it refuses at once, so that both sides pay for a child process
// (its start and end), which the client pays by design.
void BM_ReadWorkbookToGrid(benchmark::State& state) {
    const QString path = WorkbookPath();
    QTemporaryDir dir;
    const QString refused = dir.filePath(u"refused.xls"_s);
    QFile file(refused);
    if (!file.open(QIODevice::WriteOnly) || file.write("not a workbook") < 0 || !file.flush())
        return state.SkipWithError("could not write the refused file");
    SetFileDialogResponder([path](const FileDialogRequest&) { return path; });
    QWidget window;
    FlexGrid grid(&window);
    grid.SetFixedRows(1);
    grid.SetCols(5);
    grid.SetRows(2);
    QTableWidget table;
    bool loaded = true;
    bool read = true;
    ByTurns(
        state, [] {},
        [&] {
            const WorkbookLoadResult r = ReadWorkbookToGrid(&window, nullptr, &grid, {});
            loaded = loaded && r == WorkbookLoadResult::Loaded && grid.Rows() == 10002;
        },
        [&] {
            read = read && ReadFirstSheet(refused).status == SheetStatus::CannotOpen;
            const SheetContent sheet = ReadInProcess(path);
            read = read && sheet.status == SheetStatus::Ok && sheet.rows.size() == 10000;
            table.clear();
            table.setColumnCount(sheet.columns + 1);
            table.setRowCount(int(sheet.rows.size()));
            for (int r = 0; r < sheet.rows.size(); ++r) {
                const QStringList& cells = sheet.rows[r];
                for (int c = 0; c < cells.size(); ++c)
                    table.setItem(r, c + 1, new QTableWidgetItem(cells[c]));
            }
        },
        CpuTime::ThreadAndChildren);
    SetFileDialogResponder(nullptr);
    if (!loaded) state.SkipWithError("the workbook did not load");
    if (!read) state.SkipWithError("the workbook did not read");
}

void BM_ReadFirstSheet(benchmark::State& state) {
    const QString path = WorkbookPath();
    bool read = true;
    const auto check = [&read](const SheetContent& sheet) {
        read = read && sheet.status == SheetStatus::Ok && sheet.rows.size() == 10000;
    };
    ByTurns(
        state, [] {}, [&] { check(ReadFirstSheet(path)); }, [&] { check(ReadInProcess(path)); },
        CpuTime::ThreadAndChildren);
    if (!read) state.SkipWithError("the workbook did not read");
}

BENCHMARK(BM_ReadWorkbookToGrid)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFirstSheet)->Iterations(21)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBuiltWorkbookReader();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return CounterAtMost(reporter, "BM_ReadWorkbookToGrid", "over_baseline", 2.0) ? EXIT_SUCCESS
                                                                                  : EXIT_FAILURE;
}
