// WriteLog against the least it could cost: opening, appending one line to and
// closing the same file, without looking at the settings. A bulk sending logs
// every packet, so WriteLog should stay within twice that.
#include "shell/apppath.h"
#include "shell/writelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLines = 10'000;

const QString kText =
    u"[Send]▶ SMS0000000123user01    *********      01012345678  안녕하세요 고객님, 예약 안내입니다."_s;

struct Home {
    QTemporaryDir dir;
    QString plainFile;

    Home() {
        QFile ini(dir.filePath(u"tessaro.ini"_s));
        if (!ini.open(QIODevice::WriteOnly) ||
            ini.write("[INFORMATION]\nip=127.0.0.1\nport=27100\nLog=ON\n") < 0)
            qFatal("cannot write the settings file");
        // A settings file as it normally is: written long before.
        ini.flush();
        if (!ini.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            qFatal("cannot date the settings file");
        ini.close();
        QDir(dir.path()).mkdir(u"log"_s);
        gAppPath = dir.path();
        gLogFile = dir.filePath(u"log/log2026-03-03.txt"_s);
        plainFile = dir.filePath(u"log/plain.txt"_s);
    }
    void clear() {
        QFile::remove(gLogFile);
        QFile::remove(plainFile);
    }
};

Home& TheHome() {
    static Home home;
    return home;
}

void PlainAppend(const QString& path) {
    const QByteArray line =
        (QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + kText + u"\r\n"_s).toUtf8();
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        f.write(line);
        f.close();
    }
}

void BM_WriteLog(benchmark::State& state) {
    Home& home = TheHome();
    for (auto _ : state) {
        state.PauseTiming();
        home.clear();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i)
            WriteLog(kText);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainAppend(benchmark::State& state) {
    Home& home = TheHome();
    for (auto _ : state) {
        state.PauseTiming();
        home.clear();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i)
            PlainAppend(home.plainFile);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// Both in turn within each iteration, so they meet the same machine load;
// "ratio" is WriteLog's time over the plain append's.
void BM_WriteLogOverPlain(benchmark::State& state) {
    Home& home = TheHome();
    double logSeconds = 0;
    double plainSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        home.clear();
        auto t0 = Clock::now();
        for (int i = 0; i < kLines; ++i)
            WriteLog(kText);
        auto t1 = Clock::now();
        for (int i = 0; i < kLines; ++i)
            PlainAppend(home.plainFile);
        auto t2 = Clock::now();
        logSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = plainSeconds > 0 ? logSeconds / plainSeconds : 0;
}

} // namespace

BENCHMARK(BM_WriteLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLogOverPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
