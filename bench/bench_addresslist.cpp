// The printed address list at size, beside its baseline in the same run:
// building the document for 10,000 contacts of 10 columns (widths, layout,
// pages) against measuring every cell text once with the same font metrics
// (at most 3x), by the processor time of the best of three runs of each. The
// exit status is 1 when over.
//
// Run from the build folder: bench/bench_addresslist.

#include "benchsupport.h"

#include "platform/printdoc.h"
#include "platform/units.h"
#include "search/addresslistlayout.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 10000;
constexpr int kColumns = 10; // the ID column and nine printed ones

QList<QStringList> gGrid;

QList<QStringList> Grid() {
    QList<QStringList> grid;
    QStringList titles{u"ID"_s};
    for (int c = 1; c < kColumns; ++c)
        titles << u"제목 %1  "_s.arg(c);
    grid << titles;
    for (int r = 1; r <= kContacts; ++r) {
        QStringList row{QString::number(r)};
        row << u"홍길동%1"_s.arg(r % 97) << u"010-1234-%1"_s.arg(r % 10000, 4, 10, QChar(u'0'))
            << u"02-123-4567"_s << u"그룹%1"_s.arg(r % 7) << u"남"_s
            << u"1980-01-%1"_s.arg(1 + r % 28, 2, 10, QChar(u'0'))
            << u"서울시 중구 세종대로 %1"_s.arg(r % 300) << u"회사%1"_s.arg(r % 50) << u"과장"_s;
        grid << row;
    }
    return grid;
}

void Build(PrintDoc& doc) {
    const AddressListLayout layout = LayoutAddressList(MeasureColumnWidths(gGrid), 7, -1);
    BuildAddressListDocument(doc, layout, gGrid, QDate(2024, 3, 10));
}

void BM_BuildAddressList(benchmark::State& state) {
    // The pages are counted on a build of their own before the timed ones,
    // straight from the document: a count carried out of the timed loop
    // through DoNotOptimize was lost (GCC 12 drops the value of an int passed
    // through its "+m,r" form and the check read an unwritten stack slot).
    {
        PrintDoc doc;
        Build(doc);
        if (doc.PageCount() < kContacts / 50) return state.SkipWithError("too few pages");
    }
    for (auto _ : state) {
        PrintDoc doc;
        Build(doc);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BuildAddressList)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Every cell text measured once, in the fonts of the list.
void BM_MeasureEveryCell(benchmark::State& state) {
    QFont title(u"굴림"_s);
    title.setPointSizeF(10);
    QFont body(u"굴림"_s);
    body.setPointSizeF(9);
    const QFontMetricsF titleMetrics = PrintDoc::TwipMetrics(title);
    const QFontMetricsF bodyMetrics = PrintDoc::TwipMetrics(body);
    for (auto _ : state) {
        double total = 0;
        for (int r = 0; r < gGrid.size(); ++r)
            for (int c = 1; c < kColumns; ++c)
                total += (r == 0 ? titleMetrics : bodyMetrics).horizontalAdvance(gGrid.at(r).at(c));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MeasureEveryCell)->Repetitions(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    gGrid = Grid();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return Ratio(reporter, "BM_BuildAddressList", "BM_MeasureEveryCell", 3, RatioTime::Processor)
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}
