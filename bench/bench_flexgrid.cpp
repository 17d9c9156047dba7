// Filling a grid row by row (a workbook, a large address list) against
// filling a plain QTableWidget of the same size with the same texts.

#include "platform/flexgrid.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 5;

const QList<QStringList>& Texts() {
    // Built once on first use as a function-local static and shared by both benchmarks, so
    // building the texts is never timed. Column 0 is left empty.
    static const QList<QStringList> texts = [] {
        QList<QStringList> rows;
        for (int r = 0; r < kRows; ++r) {
            QStringList row;
            row << QString() << u"이름%1"_s.arg(r)
                << u"010-%1-%2"_s.arg(1000 + r % 9000).arg(r % 10000, 4, 10, QChar(u'0'))
                << u"서울시 강남구 %1번지"_s.arg(r) << u"메모 %1"_s.arg(r);
            rows << row;
        }
        return rows;
    }();
    return texts;
}

const QStringList& TabLines() {
    // One tab-joined line per row, the form AddItem takes. Row 0 becomes an empty field, then 이름0,
    // 010-1000-0000 and so on.
    static const QStringList lines = [] {
        QStringList out;
        for (const QStringList& row : Texts())
            out << row.join(u'\t');
        return out;
    }();
    return lines;
}

void FlexGridAddItem(benchmark::State& state) {
    const QStringList& lines = TabLines();
    for (auto _ : state) {
        FlexGrid grid;
        grid.SetCols(kCols);
        grid.SetRows(1);
        // Arg 0 fills a hidden grid and Arg 1 a shown one, so the cost of a visible widget is
        // measured separately.
        if (state.range(0)) grid.show();
        for (const QString& line : lines)
            grid.AddItem(line);
        // Pending events, such as layout and paint for a shown widget, run inside the timed
        // region.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid.Rows());
    }
}
BENCHMARK(FlexGridAddItem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void TableWidgetFill(benchmark::State& state) {
    const QList<QStringList>& texts = Texts();
    for (auto _ : state) {
        QTableWidget table;
        table.setColumnCount(kCols);
        if (state.range(0)) table.show();
        // The row count is set once before filling, while the grid grows by one row per AddItem.
        table.setRowCount(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                table.setItem(r, c, new QTableWidgetItem(texts[r][c]));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(table.rowCount());
    }
}
BENCHMARK(TableWidgetFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
