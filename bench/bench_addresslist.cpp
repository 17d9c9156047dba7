// The printed address list at size: for 10,000 contacts of 10 columns, its
// two parts against measuring every cell text once with the same font
// metrics (the baseline), each timed by turns with it in one run by this
// thread's processor time, the best of five runs:
// - the widths (every cell measured, the columns fitted on the paper): at
//   most kWidthsOverBaseline times the baseline;
// - the document written from them (tables, cells, pages): at most
//   kDocumentOverBaseline times it, so that a slow document fails on its own
//   and is not hidden by the measuring, which is most of the work.
// The exit status is 1 when either is over.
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
constexpr double kWidthsOverBaseline = 2;
constexpr double kDocumentOverBaseline = 0.6;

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

// The baseline: every cell text measured once, in the fonts of the list.
double MeasureEveryCell() {
    static const QFontMetricsF titleMetrics = [] {
        QFont title(u"굴림"_s);
        title.setPointSizeF(10);
        return PrintDoc::TwipMetrics(title);
    }();
    static const QFontMetricsF bodyMetrics = [] {
        QFont body(u"굴림"_s);
        body.setPointSizeF(9);
        return PrintDoc::TwipMetrics(body);
    }();
    double total = 0;
    for (int r = 0; r < gGrid.size(); ++r)
        for (int c = 1; c < kColumns; ++c)
            total += (r == 0 ? titleMetrics : bodyMetrics).horizontalAdvance(gGrid.at(r).at(c));
    return total;
}

// The list's two parts, each timed by turns with the baseline in every
// iteration: the widths (every cell measured, then the columns fitted on the
// paper) and the document written from them. Counters: "widths" and
// "document", each part's time over the baseline's.
void BM_BuildAddressList(benchmark::State& state) {
    // The pages are counted on a build of their own before the timed ones,
    // straight from the document: a count carried out of the timed loop
    // through DoNotOptimize was lost (GCC 12 drops the value of an int passed
    // through its "+m,r" form and the check read an unwritten stack slot).
    {
        PrintDoc doc;
        BuildAddressListDocument(doc, LayoutAddressList(MeasureColumnWidths(gGrid), 7, -1), gGrid,
                                 QDate(2024, 3, 10));
        if (doc.PageCount() < kContacts / 50) return state.SkipWithError("too few pages");
    }
    double widthSeconds = 0;
    double documentSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        AddressListLayout layout;
        Timed(widthSeconds, [&] { layout = LayoutAddressList(MeasureColumnWidths(gGrid), 7, -1); });
        Timed(baselineSeconds, [&] { benchmark::DoNotOptimize(MeasureEveryCell()); });
        PrintDoc doc;
        Timed(documentSeconds, [&] { BuildAddressListDocument(doc, layout, gGrid, QDate(2024, 3, 10)); });
        benchmark::DoNotOptimize(doc);
    }
    if (baselineSeconds > 0) {
        state.counters["widths"] = widthSeconds / baselineSeconds;
        state.counters["document"] = documentSeconds / baselineSeconds;
    }
}
BENCHMARK(BM_BuildAddressList)->Repetitions(5)->Unit(benchmark::kMillisecond);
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
    const bool widths = CounterAtMost(reporter, "BM_BuildAddressList", "widths", kWidthsOverBaseline);
    const bool document = CounterAtMost(reporter, "BM_BuildAddressList", "document", kDocumentOverBaseline);
    return widths && document ? EXIT_SUCCESS : EXIT_FAILURE;
}
