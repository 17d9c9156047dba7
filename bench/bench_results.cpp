// Applying delivery results (SRR pushes) on a database on disk, against
// baselines that update the same tblSendNo rows and nothing else: one UPDATE
// prepared once on the connection and kept, as the program keeps its own
// statements, run once per result with the push's page bound once, in one
// transaction per push. Results come in pushes of 20 (a page of 20 each), of
// 500 (two per page of 1,000, a frame holding at most 992), and of 100 to one
// page as large as the run (10,000 or 40,000 recipients), 10,000 and 40,000
// results of each. The last is the one a push that visits its whole page
// fails: its work per result grows with the page. Each run starts from rows
// as the answers to their packets leave them (accepted, no copies) and times
// the pushes and the baseline by turns, by this thread's processor time, the
// best of several runs. Checks: the pushes take at most 1.25x the baseline
// at both sizes (a read of each row besides its write takes more), and
// that ratio at 40,000 at most 2x the one at 10,000: the pushes' work per
// result grows with the page no more than the baseline's (each ratio is
// timed by turns, so a load that changes between the two sizes weighs on
// neither; a push whose work grows with its page makes it about 4x). The
// exit status is 1 when one is over.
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
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
    // as the dispatch engine writes them.
    void AddPages(int firstPage, int pages, int recipients) {
        DbTransaction tx;
        QSqlQuery send(gDBCon()), no(gDBCon());
        send.prepare(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                     "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                     "VALUES ('u1', ?, 'bench', '1', ?, '0', 0, ?, 0, ?, '')"_s);
        no.prepare(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                   "VALUES ('u1', ?, ?, '2', ?, '')"_s);
        for (int p = firstPage; p < firstPage + pages; ++p) {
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
        tx.commit();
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
};

// The pages of each size: 2,000 of 20 from page 0, 40 of 1,000 from page
// 10,000; a run of 10,000 results takes the first quarter of them. One page
// of 10,000 and one of 40,000 from page 20,000, for the runs of that size.
constexpr int kSmallFirst = 0;
constexpr int kLargeFirst = 10'000;
constexpr int kWholeFirst = 20'000;

int WholePage(int results) {
    return results == 10'000 ? kWholeFirst : kWholeFirst + 1;
}

Fixture& TheFixture() {
    static Fixture f;
    static bool filled = false;
    if (!filled) {
        f.AddPages(kSmallFirst, 2'000, 20);
        f.AddPages(kLargeFirst, 40, 1'000);
        f.AddPages(WholePage(10'000), 1, 10'000);
        f.AddPages(WholePage(40'000), 1, 40'000);
        filled = true;
    }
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

// state.range(0) results for pages of pageSize from firstPage, in pushes of
// pushSize, by turns with the baseline. Counters: "over_updates", the
// pushes' time over the baseline's; "us_per_result", the pushes' time per
// result in microseconds.
void ResultPushes(benchmark::State& state, int firstPage, int pageSize, int pushSize) {
    Fixture& fixture = TheFixture();
    const int results = int(state.range(0));
    const int pages = results / pageSize;
    struct Push {
        QString sendTime;
        int first;
        int count;
        QByteArray frame;
    };
    QList<Push> pushes;
    for (int p = firstPage; p < firstPage + pages; ++p)
        for (int first = 1; first <= pageSize; first += pushSize) {
            const int count = std::min(pushSize, pageSize - first + 1);
            pushes.append({PageTime(p), first, count, Srr(PageTime(p), first, count)});
        }
    double pushSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        fixture.ResetPages(firstPage, pages);
        Timed(pushSeconds, [&] {
            for (const Push& push : std::as_const(pushes))
                ApplyFrame(push.frame);
        });
        fixture.ResetPages(firstPage, pages);
        Timed(baselineSeconds, [&] {
            for (const Push& push : std::as_const(pushes))
                UpdateRows(push.sendTime, push.first, push.count);
        });
    }
    // The pushes' last run must have left its rows as the results say.
    const QString last = PageTime(firstPage + pages - 1);
    QSqlQuery check(gDBCon());
    check.prepare(
        u"SELECT ErrCount, CancelCount, SendCount FROM tblSend WHERE User_Id = 'u1' AND SendTime = ?"_s);
    check.addBindValue(last);
    fixture.ResetPages(firstPage, pages);
    for (const Push& push : std::as_const(pushes))
        ApplyFrame(push.frame);
    int failed = 0, cancelled = 0;
    for (int k = 1; k <= pageSize; ++k) {
        if (k % 13 == 0)
            ++cancelled;
        else if (k % 10 == 0)
            ++failed;
    }
    if (!check.exec() || !check.next() || check.value(0).toInt() != failed ||
        check.value(1).toInt() != cancelled || check.value(2).toInt() != pageSize - failed - cancelled)
        return state.SkipWithError("the page's counts are not those of its results");
    if (baselineSeconds > 0) state.counters["over_updates"] = pushSeconds / baselineSeconds;
    state.counters["us_per_result"] = pushSeconds * 1e6 / (double(results) * double(state.iterations()));
}

void BM_SrrPagesOf20(benchmark::State& state) {
    ResultPushes(state, kSmallFirst, 20, 20);
}
void BM_SrrPagesOf1000(benchmark::State& state) {
    ResultPushes(state, kLargeFirst, 1'000, 500);
}
void BM_SrrOnePage(benchmark::State& state) {
    const int results = int(state.range(0));
    ResultPushes(state, WholePage(results), results, 100);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(40'000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SrrPagesOf20)->Apply(Sizes);
BENCHMARK(BM_SrrPagesOf1000)->Apply(Sizes);
BENCHMARK(BM_SrrOnePage)->Apply(Sizes);

// The best ratio to the baseline at 40,000 over that at 10,000, of one
// benchmark.
bool Flat(const RatioReporter& reporter, const std::string& name, double limit) {
    const auto& over = reporter.counters.find("over_updates");
    const std::string small = name + "/10000", large = name + "/40000";
    if (over == reporter.counters.end() || !over->second.contains(small) || !over->second.contains(large) ||
        over->second.at(small) <= 0) {
        std::printf("%s: growth not measured\n", name.c_str());
        return false;
    }
    const double ratio = over->second.at(large) / over->second.at(small);
    std::printf("%s: ratio to the baseline at 40,000 / at 10,000 = %.2f (limit %g)\n", name.c_str(), ratio,
                limit);
    return ratio <= limit;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    for (const char* name : {"BM_SrrPagesOf20", "BM_SrrPagesOf1000", "BM_SrrOnePage"}) {
        for (const char* size : {"/10000", "/40000"})
            ok &= CounterAtMost(reporter, std::string(name) + size, "over_updates", 1.25);
        ok &= Flat(reporter, name, 2.0);
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
