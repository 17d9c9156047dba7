#pragma once
// What the benchmarks share: a program folder with a copy of the built
// database, and the ratios of a run checked against their limits.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// A temporary program folder holding Database/MyMdb.db copied from the built
// template (TESSARO_APP_TEMPLATE, or template/ beside the benchmark's folder) and
// an empty log/. While it lives gAppPath points into it and the database is
// open.
class BenchHome {
public:
    BenchHome();
    ~BenchHome();
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    // False when the template could not be copied or opened (said on stderr).
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Console output as usual, and the mean real and processor time of each run
// kept by its name ("BM_Name" or "BM_Name/argument") for the ratios. A
// benchmark run several times (Repetitions) keeps its best run: a run slowed
// by a cost met once, or by the machine's other work, is not the program's
// cost.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    // The lowest value of each user counter, by counter and benchmark name.
    std::map<std::string, std::map<std::string, double>> counters;
    // Names of the benchmarks with a run that failed its own check.
    std::set<std::string> failed;
};

// The time a ratio compares. Work done by the benchmark's own thread alone
// is compared by its processor time, which other processes on the machine
// hardly change; work that waits for another process or a socket, by the
// time it took.
enum class RatioTime { Real, Processor };

// The processor time Timed counts: this thread's alone, or this thread's
// and that of the child processes waited for meanwhile (work handed to a
// helper program, such as the workbook reader, is the program's work too).
enum class CpuTime { Thread, ThreadAndChildren };

// The processor time of what, in seconds, from an arbitrary start.
double CpuSeconds(CpuTime what);

// Adds the processor time Work takes on this thread (and, by what, in the
// children waited for meanwhile) to Total, in seconds: for a benchmark that
// times its work and its baseline by turns, so that whatever else the machine
// does weighs on both alike.
template <typename Work> void Timed(double& total, Work&& work, CpuTime what = CpuTime::Thread) {
    const double start = CpuSeconds(what);
    work();
    total += CpuSeconds(what) - start;
}

// The median of values; 0 when there are none.
double Median(std::vector<double> values);

// Runs Measured and its Baseline once each in every iteration of State, each
// after Prepare (not timed), and times both by this thread's processor time
// (Timed): what other processes do hardly changes it, where it can stretch
// the time a run takes several times over. The baseline goes first in every
// other iteration, so that a change of the machine's load in the course of a
// run weighs on both sides alike, and each iteration's two sides, meeting
// the same load, give one ratio. Counters: "over_baseline", the median of
// those ratios; "measured_ms" and "baseline_ms", the median time of each side.
// What names the processor time counted (Timed).
template <typename Prepare, typename Measured, typename Baseline>
void ByTurns(benchmark::State& state, Prepare&& prepare, Measured&& measured, Baseline&& baseline,
             CpuTime what = CpuTime::Thread) {
    std::vector<double> measuredTimes;
    std::vector<double> baselineTimes;
    std::vector<double> ratios;
    bool baselineFirst = false;
    for (auto _ : state) {
        double m = 0;
        double b = 0;
        const auto timeBaseline = [&] {
            prepare();
            Timed(b, baseline, what);
        };
        if (baselineFirst) timeBaseline();
        prepare();
        Timed(m, measured, what);
        if (!baselineFirst) timeBaseline();
        baselineFirst = !baselineFirst;
        measuredTimes.push_back(m * 1e3);
        baselineTimes.push_back(b * 1e3);
        if (b > 0) ratios.push_back(m / b);
    }
    if (ratios.empty()) return state.SkipWithError("baseline not timed");
    state.counters["over_baseline"] = Median(ratios);
    state.counters["measured_ms"] = Median(measuredTimes);
    state.counters["baseline_ms"] = Median(baselineTimes);
}

// Prints measured / baseline against the limit; false when over it or when
// either was not measured or failed its check.
bool Ratio(const RatioReporter& reporter, const std::string& measured, const std::string& baseline,
           double limit, RatioTime time = RatioTime::Real);

// Prints a benchmark's counter (its best run's) against the limit; false when
// over it or when it was not measured or failed its check.
bool CounterAtMost(const RatioReporter& reporter, const std::string& benchmark, const std::string& counter,
                   double limit);

// Points ReadFirstSheet at the workbook reader program of this build, unless
// TESSARO_XLSREAD already names one.
void UseBuiltWorkbookReader();

// One SMTP dialogue over a bare loopback socket with the peer at port, as
// plainly as a client can hold it, events run while it waits as the client
// runs them: the greeting; each command line (CR LF included) written and
// its reply line read; message (ending "\r\n.\r\n") written in groups of 1,024
// lines of 72 characters, no more than clsSMTP::kUnsentBound unsent at once,
// and its reply; QUIT and its reply. False when a wait ended without a reply.
bool BareDialogue(quint16 port, const QList<QByteArray>& commands, const QByteArray& message);

// An SMTP server in the process that answers every command at once and
// throws the message away, counting the bytes it receives; with SMTP off it
// only counts (the baseline of a bare socket).
class DiscardingPeer : public QObject {
public:
    DiscardingPeer();
    quint16 port() const { return m_server.serverPort(); }
    void setSmtp(bool on) { m_smtp = on; }
    qint64 received = 0;

private:
    void Read(QTcpSocket* socket);
    void Read(QTcpSocket* socket, const QByteArray& bytes);

    QTcpServer m_server;
    QByteArray m_buffer;
    bool m_inData = false;
    bool m_smtp = true;
};
