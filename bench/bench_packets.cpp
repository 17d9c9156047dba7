// Building the SCQ packets of a 10,000-recipient sending (500 packets of 20
// records, each record with its own Hangul page text), against the baseline
// of encoding the same 10,000 page texts one by one.

#include "platform/cp949.h"
#include "server/packets.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRecipients = 10000;

// The records are built once. They are then split with mid into groups of kMaxScqRecords, and mid
// hands the last group whatever is left.
struct Sending {
    QList<RecipientRecord> records;
    QList<QList<RecipientRecord>> packets; // the same records, 20 a packet
    Sending() {
        records.reserve(kRecipients);
        for (int i = 1; i <= kRecipients; ++i) {
            const QString text =
                u"고객%1님 안녕하세요.\r\n이번 주 행사 안내입니다. 문의 %2"_s.arg(i).arg(1000 + i % 9000);
            // The number is derived from i; for example, i = 7 gives 010-1007-0007 (1000 + 7 %
            // 9000, then 7 padded to four digits).
            records.append({i, u"010-%1-%2"_s.arg(1000 + i % 9000).arg(i, 4, 10, QLatin1Char('0')),
                            u"02-123-4567"_s, text});
        }
        for (int p = 0; p < kRecipients; p += kMaxScqRecords)
            packets.append(records.mid(p, kMaxScqRecords));
    }
};

// The static local is built on the first call, before either timing loop starts, and both
// benchmarks read the same instance.
const Sending& TheSending() {
    static const Sending s;
    return s;
}

void BM_EncodePageTexts(benchmark::State& state) {
    const auto& records = TheSending().records;
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const RecipientRecord& r : records)
            bytes += cp949::Encode(r.pageText).size();
        benchmark::DoNotOptimize(bytes);
    }
    // Counting recipients as items puts both benchmarks on the same per-recipient rate.
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

void BM_BuildScqPackets(benchmark::State& state) {
    const auto& packetRecords = TheSending().packets;
    const QString user = u"hong"_s;
    const QString sendTime = u"2024-03-01 09:00:00"_s;
    const int packets = static_cast<int>(packetRecords.size());
    for (auto _ : state) {
        qint64 bytes = 0;
        for (int p = 0; p < packets; ++p) {
            const QByteArray frame =
                BuildSCQ(user, sendTime, u"1"_s, sendTime, packets, p + 1, packetRecords.at(p));
            bytes += frame.size();
        }
        // Every frame is expected to be 2377 bytes, so 500 packets must total 1,188,500 bytes. Any
        // other total skips the run.
        if (bytes != qint64(packets) * 2377)
            state.SkipWithError("a packet was refused or has the wrong size");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

} // namespace

BENCHMARK(BM_EncodePageTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScqPackets)->Unit(benchmark::kMillisecond);
// The library's macro supplies main, so no Qt application object is created.
BENCHMARK_MAIN();
