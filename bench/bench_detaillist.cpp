// The editable detail window's listing at size: ListByIndex(0) over every
// folder for a user with 20,000 contacts, each with a value row of seven
// user-defined fields (seven definitions, one of them a date), filling FG
// with the name, mobile, folder and field cells; beside reading the same
// contacts, folder names and value rows through one prepared statement into
// a plain vector, in the same run: at most 3x.
// Prints the ratio at the end; the exit status is 1 when it is over.
//
// Run from the build folder: bench/bench_detaillist.

#include "benchsupport.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/frmDetailAdd2.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;
constexpr int kFolders = 200;
constexpr int kFields = 7;

frmDetailAdd2* gWindow = nullptr;

// A root, 200 folders, 20,000 contacts spread over them, each with its
// flag set and a value row; seven definitions, the second a date.
bool Seed() {
    DbTransaction tx;
    QSqlQuery d(gDBCon());
    d.prepare(u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType) VALUES (?, 'u1', ?, ?)"_s);
    for (int k = 0; k < kFields; ++k) {
        d.addBindValue(k + 1);
        d.addBindValue(u"항목%1"_s.arg(k));
        d.addBindValue(k == 1 ? 2 : 3);
        if (!d.exec()) return false;
    }
    QSqlQuery f(gDBCon());
    f.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, ?, 1, ?, ?, 'u1')"_s);
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, phone1, sex, User_ID, "
              "ChkUserField) VALUES (?, ?, 0, 2, ?, ?, ?, ?, ?, 'u1', 1)"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"INSERT INTO tblFieldValue (ID, field0, field1, field2, field3, field4, field5, field6) "
              "VALUES (?, 'v0', '2007-4-17', 'v2', 'v3', 'v4', 'v5', 'v6')"_s);
    int id = 1;
    f.addBindValue(id);
    f.addBindValue(0);
    f.addBindValue(0);
    f.addBindValue(u"u1"_s);
    if (!f.exec()) return false;
    for (int i = 0; i < kFolders; ++i) {
        f.addBindValue(++id);
        f.addBindValue(1);
        f.addBindValue(1);
        f.addBindValue(u"그룹%1"_s.arg(i));
        if (!f.exec()) return false;
    }
    for (int i = 0; i < kContacts; ++i) {
        const int k = (i * 7919) % kContacts;
        c.addBindValue(++id);
        c.addBindValue(2 + i % kFolders);
        c.addBindValue(k % 2 == 0 ? u"name%1"_s.arg(k) : u"홍%1"_s.arg(k));
        c.addBindValue(1 + k % 15);
        c.addBindValue(u"010%1"_s.arg(10000000 + k));
        c.addBindValue(u"02%1"_s.arg(1000000 + k));
        c.addBindValue(k % 3 == 2 ? QVariant() : QVariant(k % 2));
        if (!c.exec()) return false;
        v.addBindValue(id);
        if (!v.exec()) return false;
    }
    return tx.commit();
}

void BM_DetailListByIndex(benchmark::State& state) {
    for (auto _ : state) {
        gWindow->browser->ListByIndex(0);
        benchmark::DoNotOptimize(gWindow->FG->Rows());
    }
    if (gWindow->FG->Rows() != kContacts + 1 || gWindow->FG->TextMatrix(1, 6) != u"2007-04-17"_s)
        state.SkipWithError("wrong listing");
}
BENCHMARK(BM_DetailListByIndex)->Unit(benchmark::kMillisecond);

// The same contacts, folder names and value rows through one prepared
// statement into a vector.
void BM_OneStatementIntoVector(benchmark::State& state) {
    struct Row {
        int id;
        QString name, handphone, folder;
        std::array<QString, kFields> field;
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(u"SELECT c.ID, c.Name, c.handphone, f.Name, v.field0, v.field1, v.field2, v.field3, "
                  "v.field4, v.field5, v.field6 FROM tblMyMdb c "
                  "LEFT JOIN tblMyMdb f ON f.ID = c.pID AND f.User_ID = c.User_ID "
                  "LEFT JOIN tblFieldValue v ON v.ID = c.ID "
                  "WHERE c.Layer = 0 AND c.User_ID = ? ORDER BY c.Name COLLATE NOCASE, c.sex IS NOT NULL, "
                  "c.sex DESC, c.phone1"_s);
        q.addBindValue(gUserID);
        q.exec();
        while (q.next()) {
            Row row{
                q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
            for (int k = 0; k < kFields; ++k)
                row.field[size_t(k)] = q.value(4 + k).toString();
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_OneStatementIntoVector)->Unit(benchmark::kMillisecond);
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
    gUserField = true;
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });
    auto window = std::make_unique<frmDetailAdd2>();
    window->resize(1200, 800);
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

    const bool list = Ratio(reporter, "BM_DetailListByIndex", "BM_OneStatementIntoVector", 3.0);
    return list ? EXIT_SUCCESS : EXIT_FAILURE;
}
