/*
 * Gives the benchmarks their shared fixtures and checks. BenchHome sets up a throwaway program
 * folder with a writable database copy. RatioReporter keeps each benchmark's best times and
 * counters while still printing the console report, and Ratio and CounterAtMost judge those kept
 * figures against limits after the run. BareDialogue and DiscardingPeer are the two ends of an
 * SMTP exchange over loopback: the dialogue runs events while it waits, which is when a peer on
 * the same event loop gets to answer. The peer keeps one buffer and one data flag across reads, so
 * a command or terminator split over reads is still found.
 */
#include "benchsupport.h"

#include "mail/clsSMTP.h"
#include "shell/apppath.h"
#include "shell/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

BenchHome::BenchHome() {
    // An empty TESSARO_APP_TEMPLATE counts as unset, so the template beside the executable's
    // folder is used.
    QString source = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
    if (source.isEmpty()) source = QCoreApplication::applicationDirPath() + u"/../template"_s;
    QDir(m_dir.path()).mkpath(u"Database"_s);
    QDir(m_dir.path()).mkpath(u"log"_s);
    const QString db = m_dir.path() + u"/Database/MyMdb.db"_s;
    // On a failed copy m_ok stays false and gAppPath is left untouched; the destructor still calls
    // CloseDatabase.
    if (!QFile::copy(source + u"/Database/MyMdb.db"_s, db)) {
        std::fprintf(stderr, "no database template under %s\n", qPrintable(source));
        return;
    }
    // Adds the owner's write bit so the copy can be written even when the template file was
    // read-only.
    QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
    gAppPath = m_dir.path();
    m_ok = OpenDatabase();
    if (!m_ok) std::fprintf(stderr, "could not open the database copy\n");
}

BenchHome::~BenchHome() {
    CloseDatabase();
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
        // Aggregate rows (mean, median and the like) are skipped, so only measured runs feed the
        // kept figures.
        if (r.run_type != Run::RT_Iteration) continue;
        // Named without the settings of its runs: its repetitions share the name.
        benchmark::BenchmarkName name = r.run_name;
        // With these three settings cleared, a name such as "BM_X/8/repeats:3" reduces to
        // "BM_X/8", the key that Ratio is given.
        name.min_time.clear();
        name.iterations.clear();
        name.repetitions.clear();
        // A failed run keeps none of its figures, but its name is remembered, so Ratio refuses the
        // benchmark even when another repetition succeeded.
        if (r.error_occurred) {
            failed.insert(name.str());
            continue;
        }
        // try_emplace stores the first value, and later runs under the same name can only lower
        // it, so each map ends with the minimum.
        const auto keepBest = [&](std::map<std::string, double>& kept, double time) {
            const auto [at, added] = kept.try_emplace(name.str(), time);
            if (!added) at->second = std::min(at->second, time);
        };
        keepBest(times, r.GetAdjustedRealTime());
        keepBest(cpuTimes, r.GetAdjustedCPUTime());
        for (const auto& [counter, value] : r.counters)
            keepBest(counters[counter], value.value);
    }
    ConsoleReporter::ReportRuns(runs);
}

double CpuSeconds(CpuTime what) {
    timespec t{};
    // Counts only the calling thread's processor time, so the work of other threads is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    double seconds = double(t.tv_sec) + t.tv_nsec / 1e9;
    if (what == CpuTime::ThreadAndChildren) {
        rusage children{};
        // RUSAGE_CHILDREN covers only children that have ended and been waited for, and it grows
        // over the process's life; taking the difference of two readings keeps only what was added
        // between them.
        getrusage(RUSAGE_CHILDREN, &children);
        for (const timeval& v : {children.ru_utime, children.ru_stime})
            seconds += double(v.tv_sec) + v.tv_usec / 1e6;
    }
    return seconds;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    // The vector is taken by value, so sorting leaves the caller's copy alone. For example,
    // {3,1,2} gives 2 and {4,1,3,2} gives (2+3)/2 = 2.5.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Ratio(const RatioReporter& reporter, const std::string& measured, const std::string& baseline,
           double limit, RatioTime time) {
    const std::map<std::string, double>& times =
        time == RatioTime::Processor ? reporter.cpuTimes : reporter.times;
    const auto m = times.find(measured);
    const auto b = times.find(baseline);
    // A baseline of zero or less counts as not measured, which also keeps the division below from
    // dividing by zero.
    if (m == times.end() || b == times.end() || b->second <= 0 || reporter.failed.contains(measured) ||
        reporter.failed.contains(baseline)) {
        std::printf("%s / %s: not measured\n", measured.c_str(), baseline.c_str());
        return false;
    }
    // A measured best of 3.0 and a baseline of 2.0 give 1.5, which passes a limit of 2. A ratio
    // equal to the limit passes as well.
    const double ratio = m->second / b->second;
    std::printf("%s / %s = %.2f (limit %g, %s time)\n", measured.c_str(), baseline.c_str(), ratio, limit,
                time == RatioTime::Processor ? "processor" : "real");
    return ratio <= limit;
}

bool CounterAtMost(const RatioReporter& reporter, const std::string& benchmark, const std::string& counter,
                   double limit) {
    const auto values = reporter.counters.find(counter);
    if (values == reporter.counters.end() || !values->second.contains(benchmark) ||
        reporter.failed.contains(benchmark)) {
        std::printf("%s %s: not measured\n", benchmark.c_str(), counter.c_str());
        return false;
    }
    const double value = values->second.at(benchmark);
    std::printf("%s %s = %.2f (limit %g)\n", benchmark.c_str(), counter.c_str(), value, limit);
    return value <= limit;
}

void UseBuiltWorkbookReader() {
    // qEnvironmentVariableIsEmpty is true both when the variable is unset and when it is empty, so
    // either case gets the built reader's path.
    if (qEnvironmentVariableIsEmpty("TESSARO_XLSREAD")) qputenv("TESSARO_XLSREAD", TESSARO_BUILT_XLSREAD);
}

namespace {

// Waits, running events, until socket has a whole line or is closed, then
// reads what came; false when no line came.
bool ReadReply(QTcpSocket& socket) {
    // Also waits while the connection is still being made, so this loop serves as the wait for the
    // greeting. WaitForMoreEvents blocks until an event arrives instead of spinning.
    while (!socket.canReadLine() && socket.state() != QAbstractSocket::UnconnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Reads everything buffered, not just one line; any data at all counts as a reply.
    return !socket.readAll().isEmpty();
}

} // namespace

bool BareDialogue(quint16 port, const QList<QByteArray>& commands, const QByteArray& message) {
    // 1,024 lines of 74 bytes each (72 characters plus CR LF) make 75,776 bytes per group.
    constexpr qsizetype kGroup = 1024 * 74;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    bool ok = ReadReply(socket);
    for (const QByteArray& command : commands) {
        socket.write(command);
        // Once a reply is missing, ok stays false and no later reply is waited for, but the
        // remaining commands and the message are still written.
        ok = ok && ReadReply(socket);
    }
    for (qsizetype at = 0; at < message.size(); at += kGroup) {
        // A 200,000-byte message goes out as 75,776, 75,776 and 48,448 bytes.
        const qsizetype size = qMin(kGroup, message.size() - at);
        // Waits until the group fits under the unsent bound. If the connection drops, the waiting
        // stops and the write goes ahead anyway.
        while (socket.bytesToWrite() + size > clsSMTP::kUnsentBound &&
               socket.state() == QAbstractSocket::ConnectedState)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        socket.write(message.constData() + at, size);
    }
    ok = ok && ReadReply(socket);
    socket.write("QUIT\r\n");
    ok = ok && ReadReply(socket);
    socket.abort();
    return ok;
}

namespace {

// The end of the data in bytes, or -1 (a memchr-driven search: the peer
// should cost little beside the client it serves).
qsizetype FindDataEnd(const QByteArray& bytes) {
    const std::string_view::size_type at =
        std::string_view(bytes.constData(), size_t(bytes.size())).find("\r\n.\r\n");
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

} // namespace

DiscardingPeer::DiscardingPeer() {
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Takes every pending connection, since one signal can stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            if (m_smtp) socket->write("220 ready\r\n");
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void DiscardingPeer::Read(QTcpSocket* socket) {
    const QByteArray bytes = socket->readAll();
    // Counted before any parsing, so the SMTP and bare modes count the same bytes.
    received += bytes.size();
    if (m_smtp) Read(socket, bytes);
}

void DiscardingPeer::Read(QTcpSocket* socket, const QByteArray& bytes) {
    if (m_inData) {
        // Only the end of the data is looked for: the bytes before it are
        // dropped without being gathered.
        const QByteArray seam = m_buffer + bytes.left(4);
        // m_buffer holds at most the last four bytes seen, one short of the five-byte terminator,
        // so a terminator split across reads shows up in this seam. For example, a buffer of CR LF
        // "." CR followed by bytes starting with LF gives end 0 and rest 0 + 5 - 4 = 1, the offset
        // in bytes just past the terminator.
        qsizetype end = FindDataEnd(seam);
        qsizetype rest = end < 0 ? -1 : end + 5 - m_buffer.size();
        if (end < 0) {
            // Not found at the seam, so the new bytes are searched alone; rest is again the offset
            // just past the terminator.
            end = FindDataEnd(bytes);
            rest = end < 0 ? -1 : end + 5;
        }
        if (rest < 0) {
            m_buffer = (m_buffer + bytes.right(4)).right(4);
            return;
        }
        // Whatever followed the terminator, such as a pipelined QUIT, stays buffered and goes
        // through the command loop below.
        m_buffer = bytes.mid(rest);
        m_inData = false;
        socket->write("250 queued\r\n");
    } else {
        m_buffer += bytes;
    }
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) return;
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        // Commands are matched by case-sensitive prefix, and any line that is neither DATA nor
        // QUIT gets 250.
        if (line.startsWith("DATA")) {
            socket->write("354 go\r\n");
            m_inData = true;
            // The message follows; the CR LF before its closing "." may be
            // the DATA line's own.
            const QByteArray data = m_buffer;
            m_buffer = "\r\n";
            // Bytes that arrived together with the DATA line are fed through the data path at
            // once. The loop then returns, because that call has already dealt with the buffer.
            if (!data.isEmpty()) Read(socket, data);
            return;
        } else if (line.startsWith("QUIT")) {
            socket->write("221 bye\r\n");
            socket->disconnectFromHost();
            return;
        } else {
            socket->write("250 ok\r\n");
        }
    }
}
