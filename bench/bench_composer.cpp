// The composer with 10,000 recipients, each against a baseline in the same run:
//   RecipientLists::Add of 10,000 numbers within 3x of appending them to three
//   lists unchecked.
// Prints each ratio at the end and fails when one is over its limit.
#include "sms/RecipientLists.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRecipients = 10000;

struct Recipient {
    int id;
    QString name;
    QString number;
};

// 10,000 distinct mobile numbers written as users type them, half with dashes.
const QList<Recipient>& Recipients() {
    static const QList<Recipient> recipients = [] {
        QList<Recipient> out;
        out.reserve(kRecipients);
        for (int i = 0; i < kRecipients; ++i) {
            const QString digits = u"%1"_s.arg(i, 8, 10, QChar(u'0'));
            const QString number =
                i % 2 ? u"010-"_s + digits.left(4) + u'-' + digits.mid(4) : u"010"_s + digits;
            out.append({i + 1, u"수신자%1"_s.arg(i), number});
        }
        return out;
    }();
    return recipients;
}

void BM_AppendUnchecked(benchmark::State& state) {
    const QList<Recipient>& recipients = Recipients();
    for (auto _ : state) {
        QList<int> ids;
        QStringList names;
        QStringList phones;
        for (const Recipient& r : recipients) {
            ids.append(r.id);
            names.append(r.name);
            phones.append(r.number);
        }
        benchmark::DoNotOptimize(phones.size());
    }
    state.SetItemsProcessed(state.iterations() * recipients.size());
}
BENCHMARK(BM_AppendUnchecked)->Unit(benchmark::kMicrosecond);

void BM_RecipientListsAdd(benchmark::State& state) {
    const QList<Recipient>& recipients = Recipients();
    for (auto _ : state) {
        RecipientLists lists;
        for (const Recipient& r : recipients)
            lists.Add(r.id, r.name, r.number);
        if (lists.Count() != kRecipients) state.SkipWithError("not every number was added");
        benchmark::DoNotOptimize(lists.Count());
    }
    state.SetItemsProcessed(state.iterations() * recipients.size());
}
BENCHMARK(BM_RecipientListsAdd)->Unit(benchmark::kMicrosecond);

// Console output as usual, and the mean time per iteration of each run kept
// for the ratios.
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

// Prints measured / baseline against limit; false when over it or missing.
bool Ratio(const RatioReporter& reporter, const char* measured, const char* baseline, double limit) {
    const auto m = reporter.times.find(measured);
    const auto b = reporter.times.find(baseline);
    if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
        std::printf("%s / %s: not measured\n", measured, baseline);
        return false;
    }
    const double ratio = m->second / b->second;
    std::printf("%s / %s = %.2f (limit %.2f)\n", measured, baseline, ratio, limit);
    return ratio <= limit;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Recipients(); // built before timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    ok &= Ratio(reporter, "BM_RecipientListsAdd", "BM_AppendUnchecked", 3.0);
    return ok ? 0 : 1;
}
