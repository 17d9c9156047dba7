// The label document at size, each timed by turns with its baseline in the
// same run, by processor time, the best of several runs:
// - building the model for 10,000 printed recipients of postcard pairs takes
//   at most 12x the time for 1,000 (linear growth gives 10x);
// - rendering the 10,000-recipient document to a PDF takes at most 2x the
//   time of drawing the same texts into the same rectangles with the same
//   flags with QPainter straight onto a QPdfWriter.
// The exit status is 1 when either is over.
//
// Run from the build folder: bench/bench_labeldocument.

#include "benchsupport.h"

#include "labels/labeldocument.h"
#include "platform/printdoc.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextOption>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QTemporaryDir* gDir = nullptr;

LabelInputs Recipients(int count) {
    LabelInputs in;
    in.sheetKind = kSheetPostcard;
    in.labelMode = kLabelSenderAndReceiver;
    in.senderName = u"주식회사 한빛"_s;
    in.senderAddress = u"서울특별시 중구 세종대로 110 한빛빌딩 3층"_s;
    in.senderPost = u"100-744"_s;
    in.grid.reserve(count);
    for (int i = 0; i < count; ++i)
        in.grid.append({i % 11 == 10 ? u"×"_s : u"○"_s, u"홍길동%1"_s.arg(i), u"123-456"_s,
                        u"경기도 수원시 팔달구 %1번길"_s.arg(i % 500), u"회사%1"_s.arg(i % 40), u"영업부"_s,
                        u"과장"_s, u"135-080"_s, u"서울특별시 강남구 테헤란로 %1"_s.arg(i % 700)});
    return in;
}

// Grid rows holding `printed` printed recipients (one row in eleven is "×").
int RowsFor(int printed) {
    return printed + printed / 10;
}

void Build(const LabelInputs& in) {
    PrintDoc doc;
    BuildLabelDocument(doc, in);
    benchmark::DoNotOptimize(doc);
}

// Both checks time the measured work and its baseline by turns within each
// iteration, by this thread's processor time, so that whatever else the
// machine does weighs on both alike, and keep the best of several runs.

// "growth": the time of a build for 10,000 recipients over that of one for
// 1,000.
void BM_BuildPostcardPairs(benchmark::State& state) {
    const LabelInputs small = Recipients(RowsFor(1000));
    const LabelInputs large = Recipients(RowsFor(10000));
    // One build of each before the timed ones: what a first build of a size
    // meets once (the font database and engines) is no cost per recipient.
    // Their pages are the ones checked.
    for (const auto& [in, printed] : {std::pair{&small, 1000}, std::pair{&large, 10000}}) {
        PrintDoc doc;
        BuildLabelDocument(doc, *in);
        if (doc.PageCount() < printed / 12) return state.SkipWithError("too few pages");
    }
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        Timed(smallSeconds, [&] {
            for (int i = 0; i < 10; ++i)
                Build(small);
        });
        // Untimed: the process's memory grows back to the large document
        // (the allocator gave it back during the small ones), a cost of the
        // allocator and the kernel, not of the document.
        Build(large);
        Timed(largeSeconds, [&] { Build(large); });
    }
    if (smallSeconds > 0) state.counters["growth"] = largeSeconds / (smallSeconds / 10);
}
BENCHMARK(BM_BuildPostcardPairs)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The same texts, rectangles, fonts and flags as the document's, drawn
// straight onto a PDF.
void DrawTextsStraight(const PrintDoc& doc, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(kA4WidthTwips / 20.0, kA4HeightTwips / 20.0), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double scale = 1200 / 1440.0;
    for (int p = 0; p < doc.PageCount(); ++p) {
        if (p > 0) writer.newPage();
        for (const DocCell& cell : doc.Pages().at(p).cells) {
            if (cell.text.isEmpty()) continue;
            const QRectF rect(cell.rect.x() * scale, cell.rect.y() * scale, cell.rect.width() * scale,
                              cell.rect.height() * scale);
            QTextOption option(cell.align);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            painter.setFont(cell.font);
            painter.drawText(rect, cell.text, option);
        }
    }
    painter.end();
}

// "over_straight": the time of writing the 10,000-recipient document as a
// PDF over that of drawing its texts straight. The first run meets the PDF
// engine and the fonts' embedding once; the best run leaves it out.
void BM_RenderPdf(benchmark::State& state) {
    PrintDoc doc;
    BuildLabelDocument(doc, Recipients(RowsFor(10000)));
    const QString rendered = gDir->filePath(u"labels.pdf"_s);
    const QString straight = gDir->filePath(u"straight.pdf"_s);
    double renderSeconds = 0;
    double straightSeconds = 0;
    for (auto _ : state) {
        Timed(renderSeconds, [&] {
            if (!doc.WritePdf(rendered)) state.SkipWithError("no PDF");
        });
        Timed(straightSeconds, [&] { DrawTextsStraight(doc, straight); });
    }
    if (straightSeconds > 0) state.counters["over_straight"] = renderSeconds / straightSeconds;
}
BENCHMARK(BM_RenderPdf)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool linear = CounterAtMost(reporter, "BM_BuildPostcardPairs", "growth", 12);
    const bool render = CounterAtMost(reporter, "BM_RenderPdf", "over_straight", 2);
    return linear && render ? EXIT_SUCCESS : EXIT_FAILURE;
}
