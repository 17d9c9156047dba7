// The label document at size, each beside its baseline in the same run, by
// the processor time of the best run of each:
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

void BM_BuildPostcardPairs(benchmark::State& state) {
    const LabelInputs in = Recipients(RowsFor(int(state.range(0))));
    // One build before the timed ones: what a first build of a size meets
    // once (the font database and engines, the process's memory growing to
    // the document) is no cost per recipient. Its pages are the ones checked.
    {
        PrintDoc doc;
        BuildLabelDocument(doc, in);
        if (doc.PageCount() < state.range(0) / 12) return state.SkipWithError("too few pages");
    }
    for (auto _ : state) {
        PrintDoc doc;
        BuildLabelDocument(doc, in);
        benchmark::DoNotOptimize(doc);
    }
}
// The best of five runs of each size: one slowed by the machine's other work
// does not decide the ratio.
BENCHMARK(BM_BuildPostcardPairs)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);

const PrintDoc& Document() {
    static const PrintDoc doc = [] {
        PrintDoc built;
        BuildLabelDocument(built, Recipients(RowsFor(10000)));
        return built;
    }();
    return doc;
}

void BM_RenderPdf(benchmark::State& state) {
    const PrintDoc& doc = Document();
    const QString path = gDir->filePath(u"labels.pdf"_s);
    for (auto _ : state)
        if (!doc.WritePdf(path)) state.SkipWithError("no PDF");
}
// The first write meets the PDF engine and the fonts' embedding once: the
// best of three runs leaves it out.
BENCHMARK(BM_RenderPdf)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The same texts, rectangles, fonts and flags, drawn straight.
void BM_DrawTextsStraight(benchmark::State& state) {
    const PrintDoc& doc = Document();
    const QString path = gDir->filePath(u"straight.pdf"_s);
    for (auto _ : state) {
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
}
BENCHMARK(BM_DrawTextsStraight)->Repetitions(3)->Unit(benchmark::kMillisecond);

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
    const bool linear =
        Ratio(reporter, "BM_BuildPostcardPairs/10000", "BM_BuildPostcardPairs/1000", 12, Clock::Cpu);
    const bool render = Ratio(reporter, "BM_RenderPdf", "BM_DrawTextsStraight", 2, Clock::Cpu);
    return linear && render ? EXIT_SUCCESS : EXIT_FAILURE;
}
