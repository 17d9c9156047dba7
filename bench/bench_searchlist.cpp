// The search window's index listing at size, beside its baseline in the same
// run: index entry 0 over 20,000 contacts with every column box and seven
// own fields ticked, into the window's grid, against reading the same
// contacts, their folder names and value rows through one prepared statement
// into a plain vector. Both are timed by turns by this thread's processor
// time, the median of eleven runs: the listing reads about 0.85-1.1x, on a
// machine loaded well past its cores too, and reading each contact's value
// row on its own about 2.7x; the check fails over 1.5x. The exit status is 1
// when over.
//
// Run from the build folder: bench/bench_searchlist.

#include "benchsupport.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "search/frmSearchAdd.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;
constexpr int kFolders = 20;

frmSearchAdd* gForm = nullptr;

// The same contacts with their folder names and value rows, one statement,
// into a plain vector.
size_t ListIntoVector() {
    struct Row {
        std::vector<QString> cells;
    };
    std::vector<Row> rows;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    q.prepare(u"SELECT m.*, p.Name, v.field0, v.field1, v.field2, v.field3, v.field4, v.field5, v.field6 "
              "FROM tblMyMdb m LEFT JOIN tblMyMdb p ON p.ID = m.pID LEFT JOIN tblFieldValue v ON v.ID = m.ID "
              "WHERE m.Layer = 0 AND m.User_ID = ? ORDER BY m.pID, m.Name COLLATE NOCASE, "
              "m.sex IS NOT NULL, m.sex DESC, m.phone1"_s);
    q.addBindValue(gUserID);
    q.exec();
    const int columns = q.record().count();
    while (q.next()) {
        Row row;
        row.cells.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.cells.push_back(q.value(c).toString());
        rows.push_back(std::move(row));
    }
    return rows.size();
}

void BM_GridOverVector(benchmark::State& state) {
    size_t listed = 0;
    ByTurns(
        state, [] {}, [] { gForm->ListByIndex(0); }, [&] { listed = ListIntoVector(); });
    if (gForm->FG->Rows() != kContacts + 1 || gForm->FG->Cols() != 26)
        state.SkipWithError("wrong grid shape");
    if (listed != kContacts) state.SkipWithError("wrong number of rows read");
}
BENCHMARK(BM_GridOverVector)->Iterations(11)->Unit(benchmark::kMillisecond);

bool Seed() {
    DbTransaction tx;
    QSqlQuery f(gDBCon());
    f.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, ?, 1, ?, ?, 'u1')"_s);
    for (int i = 0; i <= kFolders; ++i) {
        f.addBindValue(i + 1);
        f.addBindValue(i == 0 ? 0 : 1);
        f.addBindValue(i == 0 ? 0 : 1);
        f.addBindValue(i == 0 ? u"u1"_s : u"그룹%1"_s.arg(i));
        if (!f.exec()) return false;
    }
    QSqlQuery c(gDBCon());
    c.prepare(
        u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, phone1, phone2, sex, "
        "birthday, lunar, weddingday, post, address, email, offname, offpart, offposition, fax, offpost, "
        "offaddress, User_ID) VALUES (?, ?, 0, 0, ?, ?, ?, ?, ?, ?, '1980-01-02', 1, '2005-06-07', "
        "'123456', '서울시 중구 세종대로 110', 'a@b.c', '회사', '부서', '과장', '0212345678', '123-456', "
        "'서울시 종로구', 'u1')"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"INSERT INTO tblFieldValue (ID, field0, field1, field2, field3, field4, field5, field6) "
              "VALUES (?, '1', '2', '3', '4', '5', '6', '7')"_s);
    for (int i = 0; i < kContacts; ++i) {
        const int id = 100 + i;
        const int k = (i * 7919) % kContacts;
        c.addBindValue(id);
        c.addBindValue(2 + k % kFolders);
        c.addBindValue(k % 2 ? u"name%1"_s.arg(k) : u"홍%1"_s.arg(k));
        c.addBindValue(1 + k % 15);
        c.addBindValue(u"010%1"_s.arg(10000000 + k));
        c.addBindValue(u"02%1"_s.arg(1000000 + k));
        c.addBindValue(u"031%1"_s.arg(1000000 + k));
        c.addBindValue(k % 3 == 0 ? QVariant() : QVariant(k % 3 == 1));
        if (!c.exec()) return false;
        v.addBindValue(id);
        if (!v.exec()) return false;
    }
    QSqlQuery u(gDBCon());
    for (int k = 0; k < 7; ++k)
        if (!u.exec(
                u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('u1', '필드%1', 3)"_s.arg(
                    k)))
            return false;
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
    gUserField = true;
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });
    auto form = std::make_unique<frmSearchAdd>();
    form->show();
    QCoreApplication::processEvents();
    gForm = form.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gForm = nullptr;
    form.reset();
    return CounterAtMost(reporter, "BM_GridOverVector", "over_baseline", 1.5) ? EXIT_SUCCESS : EXIT_FAILURE;
}
