// The receiver against the least it could cost: 10,000 frames of 100 bytes (a
// reply, no push) arriving in one piece are cut, logged and queued; the
// baseline cuts the same buffer into 10,000 byte arrays by offset and logs the
// same line for each. A buffer shifted once per packet would make the receiver
// quadratic and fall far behind.
#include "platform/cp949.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "shell/apppath.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFrames = 10'000;
constexpr int kFrameBytes = 100;

QByteArray Arrival() {
    QByteArray all;
    all.reserve(kFrames * kFrameBytes);
    for (int i = 0; i < kFrames; ++i) {
        QByteArray frame = "0100CHR" + QByteArray::number(i).rightJustified(8, '0');
        frame.append(QByteArray(kFrameBytes - frame.size(), 'x'));
        all.append(frame);
    }
    return all;
}

// A program folder whose settings switch the log on or off.
QString MakeFolder(QTemporaryDir& dir, const char* logSwitch) {
    QFile ini(dir.filePath(u"tessaro.ini"_s));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write(QByteArray("[INFORMATION]\nip=127.0.0.1\nport=27100\nLog=") + logSwitch + "\n") < 0)
        qFatal("cannot write the settings file");
    // A settings file as it normally is: written long before.
    ini.flush();
    if (!ini.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        qFatal("cannot date the settings file");
    ini.close();
    QDir(dir.path()).mkdir(u"log"_s);
    return dir.path();
}

struct Home {
    QTemporaryDir logOn;
    QTemporaryDir logOff;
    QByteArray arrival = Arrival();

    Home() {
        MakeFolder(logOn, "ON");
        MakeFolder(logOff, "OFF");
        frmSocket::Load()->Timer2->stop();
    }
    // The log written (the figure) or switched off (the cutting alone).
    void fresh(bool logged) {
        gAppPath = logged ? logOn.path() : logOff.path();
        gLogFile = gAppPath + u"/log/log2026-03-03.txt"_s;
        QFile::remove(gLogFile);
        delete gRecvInfo;
        gRecvInfo = new clsRecvInfo;
    }
};

Home& TheHome() {
    static Home home;
    return home;
}

void Receive(Home& home) {
    frmSocket::Instance()->Receive(home.arrival);
    if (gRecvInfo->Quant() != kFrames) qFatal("the receiver queued %d frames", gRecvInfo->Quant());
}

void Baseline(Home& home) {
    QList<QByteArray> cut;
    cut.reserve(kFrames);
    for (qsizetype at = 0; at < home.arrival.size(); at += kFrameBytes) {
        cut.append(home.arrival.mid(at, kFrameBytes));
        WriteLog(u"[Recv]◀ "_s + cp949::Decode(cut.constLast()));
    }
    benchmark::DoNotOptimize(cut);
}

void BM_Receiver(benchmark::State& state) {
    Home& home = TheHome();
    for (auto _ : state) {
        state.PauseTiming();
        home.fresh(true);
        state.ResumeTiming();
        Receive(home);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_CutByOffset(benchmark::State& state) {
    Home& home = TheHome();
    for (auto _ : state) {
        state.PauseTiming();
        home.fresh(true);
        state.ResumeTiming();
        Baseline(home);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Both in turn within each iteration, so they meet the same machine load;
// "ratio" is the receiver's time over the baseline's. With the log switched
// off (argument 0) the file writes, which dominate, no longer hide the cutting.
void BM_ReceiverOverBaseline(benchmark::State& state) {
    Home& home = TheHome();
    const bool logged = state.range(0) != 0;
    double receiverSeconds = 0;
    double baselineSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        home.fresh(logged);
        auto t0 = Clock::now();
        Receive(home);
        auto t1 = Clock::now();
        home.fresh(logged);
        auto t2 = Clock::now();
        Baseline(home);
        auto t3 = Clock::now();
        receiverSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["ratio"] = baselineSeconds > 0 ? receiverSeconds / baselineSeconds : 0;
}

} // namespace

BENCHMARK(BM_Receiver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutByOffset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiverOverBaseline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the connection window's timers need it
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
