// The label screen's recipient grid at size, each figure beside its baseline
// in the same run:
// - index entry 0 over 20,000 contacts appended into an empty grid, beside
//   reading the same statement into a plain vector (at most 5x);
// - the same entry again with every contact listed already (at most 2x).
// Prints each ratio at the end; the exit status is 1 when one is over its
// limit.
//
// Run from the build folder: bench/bench_dmrecipients (the database template
// is taken from template/Database/MyMdb.db beside bench/, or TESSARO_APP_TEMPLATE).

#include "benchsupport.h"

#include "labels/frmDMPrint.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;

frmDMPrint* gWindow = nullptr;

void BM_IndexEntry0IntoEmptyGrid(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gWindow->pctCancel_Release();
        state.ResumeTiming();
        gWindow->Lblitem_Click(0);
        benchmark::DoNotOptimize(gWindow->FG->Rows());
    }
    if (gWindow->FG->Rows() != kContacts + 1) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_IndexEntry0IntoEmptyGrid)->Unit(benchmark::kMillisecond);

void BM_IndexEntry0AllListed(benchmark::State& state) {
    gWindow->pctCancel_Release();
    gWindow->Lblitem_Click(0);
    for (auto _ : state) {
        gWindow->Lblitem_Click(0);
        benchmark::DoNotOptimize(gWindow->FG->Rows());
    }
    if (gWindow->FG->Rows() != kContacts + 1) state.SkipWithError("contacts were listed twice");
}
BENCHMARK(BM_IndexEntry0AllListed)->Unit(benchmark::kMillisecond);

// The same statement read into a plain vector.
void BM_IndexEntry0IntoVector(benchmark::State& state) {
    struct Row {
        qint64 id;
        QString values[8];
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(u"SELECT ID, Name, Post, Address, OffName, OffPart, OffPosition, OffPost, OffAddress "
                  "FROM tblMyMdb WHERE User_ID = ? AND Layer = 0 ORDER BY Name COLLATE NOCASE, ID"_s);
        q.addBindValue(gUserID);
        q.exec();
        while (q.next()) {
            Row row{q.value(0).toLongLong(), {}};
            for (int c = 0; c < 8; ++c)
                row.values[c] = q.value(c + 1).toString();
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_IndexEntry0IntoVector)->Unit(benchmark::kMillisecond);

// u1: a root and 20,000 contacts with addresses.
bool Seed() {
    DbTransaction tx;
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, post, address, offname, "
              "offpart, offposition, offpost, offaddress, User_ID) "
              "VALUES (?, 1, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'u1')"_s);
    QSqlQuery f(gDBCon());
    if (!f.exec(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) "
                "VALUES (1, 0, 1, 0, 'u1', 'u1')"_s))
        return false;
    for (int i = 0; i < kContacts; ++i) {
        const int k = (i * 7919) % kContacts;
        c.addBindValue(i + 2);
        c.addBindValue(k % 2 ? u"name%1"_s.arg(k) : u"홍%1"_s.arg(k));
        c.addBindValue(1 + k % 15);
        c.addBindValue(u"%1"_s.arg(100000 + k % 900000));
        c.addBindValue(u"경기 수원시 %1번지"_s.arg(k));
        c.addBindValue(u"회사%1"_s.arg(k % 100));
        c.addBindValue(u"영업부"_s);
        c.addBindValue(u"과장"_s);
        c.addBindValue(k % 5 ? u"%1"_s.arg(100000 + k) : u"___-___"_s);
        c.addBindValue(k % 7 ? u"서울 중구 %1"_s.arg(k) : QString());
        if (!c.exec()) return false;
    }
    return tx.commit();
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    BenchHome home;
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }
    gUserID = u"u1"_s;
    auto window = std::make_unique<frmDMPrint>();
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
    gWindow = window.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gWindow = nullptr;
    window.reset();
    bool ok = Ratio(reporter, "BM_IndexEntry0IntoEmptyGrid", "BM_IndexEntry0IntoVector", 5);
    ok &= Ratio(reporter, "BM_IndexEntry0AllListed", "BM_IndexEntry0IntoVector", 2);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
