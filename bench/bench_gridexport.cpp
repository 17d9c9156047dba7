// Export of a 10,000 x 10 grid to a workbook against writing the same texts
// with libxlsxwriter directly.

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "shell/gridexport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The grid is 10,000 rows by 10 columns; the direct baseline uses the same row count.
constexpr int kRows = 10000;
constexpr int kCols = 10;

// Each cell's text carries its row and column, so every cell differs; for example, r = 3 and c = 4
// gives a text ending in "3-4".
QString CellText(int r, int c) {
    return u"셀 %1-%2"_s.arg(r).arg(c);
}

// SetRows(1) leaves one row, and AddItem then appends rows 1 to 9,999, so the grid holds 10,000
// rows, each a tab-joined line of 10 texts.
void GridToExcelExport(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"grid.xlsx"_s);
    FlexGrid grid;
    grid.SetCols(kCols);
    grid.SetRows(1);
    for (int r = 1; r < kRows; ++r) {
        QStringList row;
        for (int c = 0; c < kCols; ++c)
            row << CellText(r, c);
        grid.AddItem(row.join(u'\t'));
    }
    // The file dialog is answered with the temporary path and every open request with true, so the
    // timed export runs with no prompt; both hooks are reset to nullptr afterwards.
    SetFileDialogResponder([&path](const FileDialogRequest&) { return path; });
    SetFileOpener([](const QString&) { return true; });
    for (auto _ : state)
        GridToExcel(&grid);
    SetFileDialogResponder(nullptr);
    SetFileOpener(nullptr);
}
BENCHMARK(GridToExcelExport)->Unit(benchmark::kMillisecond);

void LibxlsxwriterDirect(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"direct.xlsx"_s));
    // The same texts, already in UTF-8.
    std::vector<std::vector<QByteArray>> texts(kRows);
    // Only columns 1 to 9 are built. Each is stored at index c - 1 and later written at column c -
    // 1, so row r holds 9 texts and row 0 stays empty.
    for (int r = 1; r < kRows; ++r)
        for (int c = 1; c < kCols; ++c)
            texts[size_t(r)].push_back(CellText(r, c).toUtf8());
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "주소록");
        for (int r = 1; r < kRows; ++r)
            for (int c = 1; c < kCols; ++c)
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c - 1),
                                       texts[size_t(r)][size_t(c - 1)].constData(), nullptr);
        // The close writes the workbook, and DoNotOptimize on its result keeps that work in the
        // timing.
        benchmark::DoNotOptimize(workbook_close(workbook));
    }
}
BENCHMARK(LibxlsxwriterDirect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // With no platform set, the offscreen one is used, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
