// Applying delivery results (SRR pushes) on a database on disk, against
// baselines that update the same tblSendNo rows and nothing else: one UPDATE
// prepared once on the connection and kept, as the program keeps its own
// statements, run once per result with the push's page bound once, in one
// transaction per push (the write the pushes' runs replaced). Results come in
// pushes of 20 (a page of 20 each), of 500 (two per page of 1,000), of 992
// (a full frame, one per page of 992) and of 100 to one page as large as the
// run.
//
// Figures: each shape at 10,000 and 40,000 results, the pushes and the
// baseline timed by turns by this thread's processor time, the best of
// several runs ("over_updates", "us_per_result").
//
// Checks, on instructions counted by callgrind (this program runs itself
// under valgrind with --count-instructions; a count does not move with the
// machine's load), each shape at 2,000 and 8,000 results:
// - the pushes take at most 0.9x the baseline's instructions in pushes of
//   20, 0.6x in larger ones: writing their rows one statement each, as the
//   baseline does, takes 1.2x to 1.5x at every shape;
// - the ratio at 8,000 at most 1.1x the one at 2,000: the pushes' work per
//   result does not grow with the page (one that visits its whole page makes
//   it about 4x);
// - the ratio of the full frames (992 a push) at most 1.05x that of the
//   pushes of 500, that at most 1.05x the one of pushes of 100 to one page,
//   and that at most 1.05x the one of pushes of 20: the work per row does not
//   grow with the push (its rows close together are written in one
//   statement, whose work per row must not grow with the run).
// The exit status is 1 when one is over, when a count is missing (valgrind
// not found) or when the pushes leave a page's counts other than its results.
// The database is a copy of the program folder's template, which the build
// makes from db/schema.sql (TESSARO_APP_TEMPLATE, else build/template beside this
// executable's folder).

#include "benchsupport.h"

#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/sendresults.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/keptquery.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QString PageTime(int page) {
    return QDateTime(QDate(2024, 3, 10), QTime(0, 0)).addSecs(page).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

// An SRR for a page naming recipients first .. first + count - 1: every one
// delivered, except every tenth failed with an error detail and every
// thirteenth cancelled.
QByteArray Srr(const QString& sendTime, int first, int count) {
    QByteArray frame = "SRR"
                       "u1      " +
                       sendTime.toLatin1() +
                       "005"
                       "0000012345"
                       "0000000000"
                       "0000000010" +
                       Digits(count % 1000, 3);
    for (int k = first; k < first + count; ++k) {
        const char* status = k % 13 == 0   ? "3"
                                             "00"
                             : k % 10 == 0 ? "2"
                                             "05"
                                           : "1"
                                             "00";
        frame += Digits(k, 7) + status;
    }
    return Digits(frame.size() + 4, 4) + frame;
}

struct Status {
    QString ret;
    QString code;
};

Status StatusOf(int k) {
    if (k % 13 == 0) return {u"3"_s, u"01"_s};
    if (k % 10 == 0) return {u"2"_s, u"03"_s};
    return {u"1"_s, u"00"_s};
}

class Fixture {
public:
    Fixture() {
        QString tmpl = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
        if (tmpl.isEmpty()) tmpl = QCoreApplication::applicationDirPath() + u"/../template"_s;
        QDir(m_dir.path()).mkdir(u"Database"_s);
        const QString db = m_dir.path() + u"/Database/MyMdb.db"_s;
        if (!QFile::copy(tmpl + u"/Database/MyMdb.db"_s, db)) {
            std::fprintf(stderr, "cannot copy the template database from %s\n", qPrintable(tmpl));
            std::exit(1);
        }
        QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
        gAppPath = m_dir.path();
        gLogFile.clear();
        gUserID = u"u1"_s;
        gGrade = 1;
        if (!OpenDatabase()) std::exit(1);
        gRecvInfo = new clsRecvInfo;
    }
    ~Fixture() {
        delete gRecvInfo;
        gRecvInfo = nullptr;
        CloseDatabase();
    }

    // Pages firstPage .. firstPage + pages - 1 of recipients each, written
    // as the dispatch engine writes them, those not written yet.
    void NeedPages(int firstPage, int pages, int recipients) {
        int& written = m_written[firstPage];
        if (written >= pages) return;
        DbTransaction tx;
        QSqlQuery send(gDBCon()), no(gDBCon());
        send.prepare(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                     "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                     "VALUES ('u1', ?, 'bench', '1', ?, '0', 0, ?, 0, ?, '')"_s);
        no.prepare(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                   "VALUES ('u1', ?, ?, '2', ?, '')"_s);
        for (int p = firstPage + written; p < firstPage + pages; ++p) {
            const QString t = PageTime(p);
            send.addBindValue(t);
            send.addBindValue(recipients);
            send.addBindValue(recipients);
            send.addBindValue(t);
            send.exec();
            for (int k = 1; k <= recipients; ++k) {
                no.addBindValue(t);
                no.addBindValue(k);
                no.addBindValue(u"010%1"_s.arg(k, 8, 10, QLatin1Char('0')));
                no.exec();
            }
        }
        if (!tx.commit()) {
            std::fprintf(stderr, "pages not written\n");
            std::exit(1);
        }
        written = pages;
    }

    // The rows of those pages back as the answers to their packets leave
    // them, before any delivery result: accepted ("1"/"00"), their copies
    // gone, the page counting every recipient sent.
    void ResetPages(int firstPage, int pages) {
        DbTransaction tx;
        const QVariantList range{PageTime(firstPage), PageTime(firstPage + pages - 1)};
        for (const QString& sql :
             {u"UPDATE tblSendNo SET \"Return\" = '1', ReturnCode = '00' "
              "WHERE User_ID = 'u1' AND SendTime BETWEEN ? AND ?"_s,
              u"DELETE FROM tblFailMsg WHERE User_ID = 'u1' AND SendTime BETWEEN ? AND ?"_s,
              u"UPDATE tblSend SET ErrCount = 0, SendCount = TotCount, CancelCount = 0, ReturnTime = '' "
              "WHERE User_Id = 'u1' AND SendTime BETWEEN ? AND ?"_s}) {
            QSqlQuery q(gDBCon());
            q.prepare(sql);
            for (const QVariant& v : range)
                q.addBindValue(v);
            if (!q.exec()) {
                std::fprintf(stderr, "reset: %s\n", qPrintable(q.lastError().text()));
                std::exit(1);
            }
        }
        tx.commit();
    }

private:
    QTemporaryDir m_dir;
    std::map<int, int> m_written; // pages written from each first page
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

[[gnu::noinline]] void ApplyFrame(const QByteArray& frame) {
    gRecvInfo->Regist(std::make_shared<clsRecvMsg>(frame, u"SRR"_s));
    RecvSRR(gRecvInfo->CurrentIndex());
}

// The baseline of one push: its row updates, one statement prepared once on
// the connection, the page bound once, one transaction.
[[gnu::noinline]] void UpdateRows(const QString& sendTime, int first, int count) {
    static const QString user = u":user"_s, page = u":page"_s, status = u":status"_s, code = u":code"_s,
                         layer = u":layer"_s;
    DbTransaction tx;
    QSqlQuery* q = KeptQuery(u"UPDATE tblSendNo SET \"Return\" = :status, ReturnCode = :code "
                             "WHERE User_ID = :user AND SendTime = :page AND Layer = :layer"_s);
    if (!q) return;
    q->bindValue(user, gUserID);
    q->bindValue(page, sendTime);
    for (int k = first; k < first + count; ++k) {
        const Status s = StatusOf(k);
        q->bindValue(status, s.ret);
        q->bindValue(code, s.code);
        q->bindValue(layer, k);
        q->exec();
    }
    tx.commit();
}

// How results come: in pushes of pushSize to pages of pageSize from
// firstPage, or (pageSize 0) to one page as large as the run, a page of its
// own for each size.
struct Shape {
    const char* name;
    int firstPage;
    int pageSize;
    int pushSize;
    double limit; // of the pushes' instructions over the baseline's
};
constexpr Shape kShapes[] = {
    {"BM_SrrPagesOf20", 0, 20, 20, 0.9},
    {"BM_SrrPagesOf1000", 10'000, 1'000, 500, 0.6},
    {"BM_SrrFullFrames", 20'000, 992, 992, 0.6},
    {"BM_SrrOnePage", 30'000, 0, 100, 0.6},
};

// The pushes of about `results` results of a shape, on pages written for
// them.
struct Run {
    int firstPage = 0;
    int pages = 0;
    int pageSize = 0;
    struct Push {
        QString sendTime;
        int first;
        int count;
        QByteArray frame;
    };
    QList<Push> pushes;
    int results() const { return pages * pageSize; }
};

// The pages of about `results` results of a shape, without their pushes.
Run Pages(const Shape& shape, int results) {
    Run run;
    run.pageSize = shape.pageSize == 0 ? results : shape.pageSize;
    run.firstPage = shape.pageSize == 0 ? shape.firstPage + results : shape.firstPage;
    run.pages = results / run.pageSize;
    return run;
}

Run Pushes(const Shape& shape, int results) {
    Run run = Pages(shape, results);
    TheFixture().NeedPages(run.firstPage, run.pages, run.pageSize);
    for (int p = run.firstPage; p < run.firstPage + run.pages; ++p)
        for (int first = 1; first <= run.pageSize; first += shape.pushSize) {
            const int count = std::min(shape.pushSize, run.pageSize - first + 1);
            run.pushes.append({PageTime(p), first, count, Srr(PageTime(p), first, count)});
        }
    return run;
}

[[gnu::noinline]] void PushAll(const Run& run) {
    for (const Run::Push& push : run.pushes)
        ApplyFrame(push.frame);
}

[[gnu::noinline]] void UpdateAll(const Run& run) {
    for (const Run::Push& push : run.pushes)
        UpdateRows(push.sendTime, push.first, push.count);
}

// Whether the pushes of the run, applied last, left its last page's counts
// as its results say.
bool CountsHold(const Run& run) {
    QSqlQuery check(gDBCon());
    check.prepare(
        u"SELECT ErrCount, CancelCount, SendCount FROM tblSend WHERE User_Id = 'u1' AND SendTime = ?"_s);
    check.addBindValue(PageTime(run.firstPage + run.pages - 1));
    int failed = 0, cancelled = 0;
    for (int k = 1; k <= run.pageSize; ++k) {
        if (k % 13 == 0)
            ++cancelled;
        else if (k % 10 == 0)
            ++failed;
    }
    return check.exec() && check.next() && check.value(0).toInt() == failed &&
           check.value(1).toInt() == cancelled && check.value(2).toInt() == run.pageSize - failed - cancelled;
}

// state.range(0) results of the shape, by turns with the baseline. Counters:
// "over_updates", the pushes' time over the baseline's; "us_per_result", the
// pushes' time per result in microseconds.
void ResultPushes(benchmark::State& state, const Shape& shape) {
    Fixture& fixture = TheFixture();
    const Run run = Pushes(shape, int(state.range(0)));
    double pushSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        fixture.ResetPages(run.firstPage, run.pages);
        Timed(pushSeconds, [&] { PushAll(run); });
        fixture.ResetPages(run.firstPage, run.pages);
        Timed(baselineSeconds, [&] { UpdateAll(run); });
    }
    fixture.ResetPages(run.firstPage, run.pages);
    PushAll(run);
    if (!CountsHold(run)) return state.SkipWithError("the page's counts are not those of its results");
    if (baselineSeconds > 0) state.counters["over_updates"] = pushSeconds / baselineSeconds;
    state.counters["us_per_result"] =
        pushSeconds * 1e6 / (double(run.results()) * double(state.iterations()));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(40'000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
}
const bool kRegistered = [] {
    for (const Shape& shape : kShapes)
        benchmark::RegisterBenchmark(shape.name, [&shape](benchmark::State& state) {
            ResultPushes(state, shape);
        })->Apply(Sizes);
    return true;
}();

// The sizes whose instructions are counted.
constexpr int kCountedSizes[] = {2'000, 8'000};
const char* const kCountArgument = "--count-instructions";

// Under callgrind, started with its instrumentation off: each shape's pushes
// and baseline at each counted size, each dumped under its own name
// ("<shape>/<size> pushes", "… rows") with the instructions of that work
// alone. 1 when a page's counts are not those of its results.
int CountInstructions() {
    Fixture& fixture = TheFixture();
    for (const Shape& shape : kShapes)
        for (const int size : kCountedSizes) {
            const Run run = Pushes(shape, size);
            const std::string name = std::string(shape.name) + '/' + std::to_string(size);
            for (const bool pushes : {true, false}) {
                // Once first, uncounted: the statements' first preparation
                // and what the program sets up once are not the work of a
                // result.
                const auto work = pushes ? PushAll : UpdateAll;
                fixture.ResetPages(run.firstPage, run.pages);
                work(run);
                fixture.ResetPages(run.firstPage, run.pages);
                CALLGRIND_START_INSTRUMENTATION;
                CALLGRIND_ZERO_STATS;
                work(run);
                const std::string dump = name + (pushes ? " pushes" : " rows");
                CALLGRIND_DUMP_STATS_AT(dump.c_str());
                CALLGRIND_STOP_INSTRUMENTATION;
                if (pushes && !CountsHold(run)) {
                    std::fprintf(stderr, "%s: the page's counts are not those of its results\n",
                                 name.c_str());
                    return 1;
                }
            }
        }
    return 0;
}

// This program run under callgrind counting instructions: the instructions
// of each dump by its name, none when it could not run.
std::map<std::string, double> CountedInstructions() {
    const QString valgrind = QStandardPaths::findExecutable(u"valgrind"_s);
    if (valgrind.isEmpty()) {
        std::printf("instructions not counted: valgrind not found\n");
        return {};
    }
    QTemporaryDir dir;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(valgrind,
                {u"--tool=callgrind"_s, u"--instr-atstart=no"_s, u"--compress-strings=no"_s,
                 u"--compress-pos=no"_s, u"-q"_s, u"--callgrind-out-file="_s + dir.path() + u"/ir.%p"_s,
                 QCoreApplication::applicationFilePath(), QString::fromLatin1(kCountArgument)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::printf("instructions not counted: the counting run failed\n");
        return {};
    }
    std::map<std::string, double> counted;
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList({u"ir.*"_s}, QDir::Files)) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray trigger = "desc: Trigger: Client Request: ", totals = "totals: ";
        std::string name;
        double instructions = -1;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (line.startsWith(trigger))
                name = line.mid(trigger.size()).toStdString();
            else if (line.startsWith(totals))
                instructions = line.mid(totals.size()).split(' ').constFirst().toDouble();
        }
        if (!name.empty() && instructions >= 0) counted[name] = instructions;
    }
    return counted;
}

// Checks the counted instructions (see the top of this file). False when one
// is over its limit or missing.
bool InstructionsHold(const std::map<std::string, double>& counted) {
    bool ok = true;
    // The pushes' instructions over the baseline's, of a shape at a size.
    const auto ratio = [&](const Shape& shape, int size) -> std::optional<double> {
        const std::string name = std::string(shape.name) + '/' + std::to_string(size);
        const auto pushes = counted.find(name + " pushes"), rows = counted.find(name + " rows");
        if (pushes == counted.end() || rows == counted.end() || rows->second <= 0) return {};
        return pushes->second / rows->second;
    };
    const auto atMost = [&](const std::string& what, std::optional<double> value, double limit) {
        if (!value) {
            std::printf("%s: not counted\n", what.c_str());
            ok = false;
            return;
        }
        std::printf("%s = %.3f (limit %g)\n", what.c_str(), *value, limit);
        ok &= *value <= limit;
    };
    for (const Shape& shape : kShapes)
        for (const int size : kCountedSizes) {
            const std::string name = std::string(shape.name) + '/' + std::to_string(size);
            const Run run = Pages(shape, size);
            const auto perResult = [&](const char* side) {
                const auto at = counted.find(name + side);
                return at == counted.end() ? 0.0 : at->second / run.results();
            };
            std::printf("%s: %d results, instructions per result: pushes %.0f, rows one by one %.0f\n",
                        name.c_str(), run.results(), perResult(" pushes"), perResult(" rows"));
            atMost(name + " pushes / rows one by one, instructions", ratio(shape, size), shape.limit);
        }
    const auto over = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
        if (!a || !b || *b <= 0) return {};
        return *a / *b;
    };
    constexpr int small = kCountedSizes[0], large = kCountedSizes[1];
    for (const Shape& shape : kShapes)
        atMost(std::string(shape.name) + ": ratio at " + std::to_string(large) + " / at " +
                   std::to_string(small),
               over(ratio(shape, large), ratio(shape, small)), 1.1);
    // Each push size against the next smaller one.
    const Shape *by20 = &kShapes[0], *by500 = &kShapes[1], *by992 = &kShapes[2], *by100 = &kShapes[3];
    const std::pair<const Shape*, const Shape*> larger[] = {{by992, by500}, {by500, by100}, {by100, by20}};
    for (const int size : kCountedSizes)
        for (const auto& [a, b] : larger)
            atMost("pushes of " + std::to_string(a->pushSize) + " / of " + std::to_string(b->pushSize) +
                       ", ratio at " + std::to_string(size),
                   over(ratio(*a, size), ratio(*b, size)), 1.05);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::string(argv[1]) == kCountArgument) return CountInstructions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = reporter.failed.empty();
    for (const std::string& name : reporter.failed)
        std::printf("%s: failed\n", name.c_str());
    ok &= InstructionsHold(CountedInstructions());
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
