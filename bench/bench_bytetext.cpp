// Page layout and byte count of a bulk sending's texts against plain code
// page 949 encoding of the same texts. Prints the ratio of the two at the end;
// the layout must stay within 3 times the encoding.
#include "platform/cp949.h"
#include "shell/bytetext.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {
// 10,000 messages of Hangul, ASCII and blanks, each 225 to 255 bytes long.
const QStringList& Messages() {
    static const QStringList messages = [] {
        QRandomGenerator rng(240);
        const QString ascii = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 .,!?-:"_s;
        QStringList out;
        out.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            const int target = 225 + rng.bounded(31);
            QString m;
            int bytes = 0;
            while (bytes < target) {
                if (rng.bounded(2)) {
                    m += QChar(char16_t(0xAC00 + rng.bounded(0xD7A4 - 0xAC00)));
                    bytes += 2;
                } else {
                    m += ascii.at(rng.bounded(ascii.size()));
                    bytes += 1;
                }
            }
            out << m;
        }
        return out;
    }();
    return messages;
}

void BM_MakeSMSPageThenLenByte(benchmark::State& state) {
    const QStringList& messages = Messages();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& m : messages)
            total += LenByte(MakeSMSPage(m));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * messages.size());
}
BENCHMARK(BM_MakeSMSPageThenLenByte)->Unit(benchmark::kMillisecond);

void BM_Cp949Encode(benchmark::State& state) {
    const QStringList& messages = Messages();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& m : messages)
            total += cp949::Encode(m).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * messages.size());
}
BENCHMARK(BM_Cp949Encode)->Unit(benchmark::kMillisecond);

// Console output as usual, and the mean time per iteration of each run kept
// for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Messages(); // built before timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto layout = reporter.times.find("BM_MakeSMSPageThenLenByte");
    const auto encode = reporter.times.find("BM_Cp949Encode");
    if (layout == reporter.times.end() || encode == reporter.times.end() || encode->second <= 0) return 0;
    const double ratio = layout->second / encode->second;
    std::printf("MakeSMSPage + LenByte / cp949::Encode = %.2f (limit 3.00)\n", ratio);
    return ratio <= 3.0 ? 0 : 1;
}
