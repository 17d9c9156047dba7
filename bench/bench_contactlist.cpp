// The registration window's contact list and multi-delete at size, each
// figure beside its baseline in the same run:
// - ListByIndex(0) over every folder for a user with 20,000 contacts in 200
//   folders (another user's 20,000 rows in the file), filling FG, beside one
//   joined query read into a vector and written into a plain QTableWidget
//   (row count set once): at most 2x; it reads about 0.8-0.95x;
// - the multi-delete of 5,000 ticked contacts with field rows in
//   frmRegistAdd2 (DeleteContacts: a savepoint per contact in one
//   transaction), beside deleting them with two prepared statements in one
//   transaction: at most 3x; it reads about 0.9-1.15x, and a read of each contact
//   before its delete about 9x. The window's whole action, which lists the
//   remaining contacts again, is printed beside it (about 2.9x), not held to
//   the limit.
// Each is timed by turns with its baseline by this thread's processor time,
// the median of 21 runs (11 for the deletes, whose tables are restored before
// each side); the figures hold on a machine loaded well past its cores too
// (load 27-33 on 8 cores). Prints each ratio at the end; the exit status is 1
// when the list or the delete is over its limit.
//
// Run from the build folder: bench/bench_contactlist.

#include "benchsupport.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/contactdelete.h"
#include "addressbook/frmRegistAdd.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;
constexpr int kFolders = 200;
constexpr int kDeleted = 5000;

frmRegistAdd* gWindow = nullptr;

// Each user: a root, 200 folders under it, 20,000 contacts spread over them,
// every one with a field row.
bool Seed() {
    DbTransaction tx;
    QSqlQuery f(gDBCon());
    f.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, ?, 1, ?, ?, ?)"_s);
    QSqlQuery c(gDBCon());
    c.prepare(
        u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, phone1, offname, "
        "offposition, address, sex, User_ID, ChkUserField) VALUES (?, ?, 0, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"INSERT INTO tblFieldValue (ID, field0, field1) VALUES (?, 'v', '2007-04-17')"_s);
    int id = 0;
    for (const QString& user : {u"u1"_s, u"u2"_s}) {
        const int root = ++id;
        f.addBindValue(root);
        f.addBindValue(0);
        f.addBindValue(0);
        f.addBindValue(user);
        f.addBindValue(user);
        if (!f.exec()) return false;
        const int firstFolder = id + 1;
        for (int i = 0; i < kFolders; ++i) {
            f.addBindValue(++id);
            f.addBindValue(root);
            f.addBindValue(1);
            f.addBindValue(u"그룹%1"_s.arg(i));
            f.addBindValue(user);
            if (!f.exec()) return false;
        }
        for (int i = 0; i < kContacts; ++i) {
            const int k = (i * 7919) % kContacts;
            c.addBindValue(++id);
            c.addBindValue(firstFolder + i % kFolders);
            c.addBindValue(k % 3 == 0 ? u"name%1"_s.arg(k)
                                      : (k % 3 == 1 ? u"Name%1"_s.arg(k) : u"홍%1"_s.arg(k)));
            c.addBindValue(1 + k % 15);
            c.addBindValue(u"010%1"_s.arg(10000000 + k));
            c.addBindValue(u"02%1"_s.arg(1000000 + k));
            c.addBindValue(u"회사%1"_s.arg(k % 50));
            c.addBindValue(u"직위"_s);
            c.addBindValue(u"서울 %1"_s.arg(k));
            c.addBindValue(k % 3 == 2 ? QVariant() : QVariant(k % 2));
            c.addBindValue(user);
            if (!c.exec()) return false;
            v.addBindValue(id);
            if (!v.exec()) return false;
        }
    }
    return tx.commit();
}

// Against one joined query into a vector, then into a plain table widget.
void BM_ListByIndexIntoGrid(benchmark::State& state) {
    struct Row {
        int id;
        QString name, handphone, folder, phone1, offname, offposition, address, sex;
    };
    QTableWidget table(0, 10);
    ByTurns(
        state, [] {}, [] { gWindow->browser->ListByIndex(0); },
        [&] {
            std::vector<Row> rows;
            QSqlQuery q(gDBCon());
            q.setForwardOnly(true);
            q.prepare(
                u"SELECT c.ID, c.Name, c.handphone, f.Name, c.phone1, c.offname, c.offposition, "
                "c.address, c.sex FROM tblMyMdb c LEFT JOIN tblMyMdb f ON f.ID = c.pID AND f.User_ID = "
                "c.User_ID WHERE c.Layer = 0 AND c.User_ID = ? ORDER BY c.Name COLLATE NOCASE, c.sex IS "
                "NOT NULL, c.sex DESC, c.phone1"_s);
            q.addBindValue(gUserID);
            q.exec();
            while (q.next())
                rows.push_back(Row{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                   q.value(6).toString(), q.value(7).toString(), q.value(8).toString()});
            table.setRowCount(0);
            table.setRowCount(int(rows.size()));
            for (int r = 0; r < int(rows.size()); ++r) {
                const Row& row = rows[size_t(r)];
                const QString cells[] = {
                    QString::number(row.id), row.name,    row.handphone, row.folder, row.phone1, row.offname,
                    row.offposition,         row.address, row.sex};
                for (int col = 0; col < 9; ++col)
                    table.setItem(r, col + (col >= 1 ? 1 : 0), new QTableWidgetItem(cells[col]));
            }
        });
    if (gWindow->FG->Rows() != kContacts + 1) state.SkipWithError("wrong row count");
    if (table.rowCount() != kContacts) state.SkipWithError("wrong number of rows read");
}
BENCHMARK(BM_ListByIndexIntoGrid)->Iterations(21)->Unit(benchmark::kMillisecond);

// A copy of the two tables to delete from again in every iteration.
void Snapshot() {
    QSqlQuery q(gDBCon());
    q.exec(u"DROP TABLE IF EXISTS keep_contacts"_s);
    q.exec(u"DROP TABLE IF EXISTS keep_values"_s);
    q.exec(u"CREATE TABLE keep_contacts AS SELECT * FROM tblMyMdb"_s);
    q.exec(u"CREATE TABLE keep_values AS SELECT * FROM tblFieldValue"_s);
}

void Restore() {
    DbTransaction tx;
    QSqlQuery q(gDBCon());
    q.exec(u"DELETE FROM tblMyMdb"_s);
    q.exec(u"INSERT INTO tblMyMdb SELECT * FROM keep_contacts"_s);
    q.exec(u"DELETE FROM tblFieldValue"_s);
    q.exec(u"INSERT INTO tblFieldValue SELECT * FROM keep_values"_s);
    tx.commit();
}

// The first 5,000 rows of the list ticked.
void TickFirstRows() {
    gWindow->Optsuchevery->setChecked(true);
    gWindow->browser->ListByIndex(0);
    for (int r = 1; r <= kDeleted; ++r)
        gWindow->FG->SetCellChecked(r, ContactBrowser::ColCheck, FlexGrid::Checked);
}

// The ticked IDs deleted with two prepared statements in one transaction:
// the baseline of the deletes.
void TwoStatementDelete(const QList<int>& ids) {
    DbTransaction tx;
    QSqlQuery c(gDBCon());
    c.prepare(u"DELETE FROM tblMyMdb WHERE ID = ? AND User_ID = ?"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"DELETE FROM tblFieldValue WHERE ID = ?"_s);
    for (int id : ids) {
        c.bindValue(0, id);
        c.bindValue(1, gUserID);
        c.exec();
        v.bindValue(0, id);
        v.exec();
    }
    tx.commit();
}

// Measured against TwoStatementDelete, each after the tables are restored
// and the first rows ticked.
template <typename Measured> void AgainstTwoStatements(benchmark::State& state, Measured&& measured) {
    QList<int> ids;
    ByTurns(
        state,
        [&] {
            Restore();
            TickFirstRows();
            ids = gWindow->browser->TickedIds();
        },
        [&] { measured(ids); }, [&] { TwoStatementDelete(ids); });
    if (ids.size() != kDeleted) state.SkipWithError("wrong number of ticked contacts");
}

// The window's whole action, its list of the remaining contacts included.
void BM_MultiDelete(benchmark::State& state) {
    bool listed = true;
    AgainstTwoStatements(state, [&listed](const QList<int>&) {
        gWindow->pctSelectDel_Release();
        listed = listed && gWindow->FG->Rows() == kContacts - kDeleted + 1;
    });
    if (!listed) state.SkipWithError("wrong count after the delete");
}
BENCHMARK(BM_MultiDelete)->Iterations(11)->Unit(benchmark::kMillisecond);

// The delete of the window without its refresh: DeleteContacts alone.
void BM_DeleteContacts(benchmark::State& state) {
    bool deleted = true;
    AgainstTwoStatements(state, [&deleted](const QList<int>& ids) {
        deleted = deleted && DeleteContacts(gUserID, ids, true).isEmpty();
    });
    if (!deleted) state.SkipWithError("not every contact was deleted");
}
BENCHMARK(BM_DeleteContacts)->Iterations(11)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    BenchHome home;
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }
    Snapshot();
    gUserID = u"u1"_s;
    gUserField = true;
    // The question of the multi-delete is answered Yes at once.
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::Yes; });
    auto window = std::make_unique<frmRegistAdd2>();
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

    const bool list = CounterAtMost(reporter, "BM_ListByIndexIntoGrid", "over_baseline", 2.0);
    // The window's whole action also lists the remaining 15,000 contacts
    // again; it is printed beside the delete alone, which carries the limit.
    CounterAtMost(reporter, "BM_MultiDelete", "over_baseline", 3.0);
    const bool del = CounterAtMost(reporter, "BM_DeleteContacts", "over_baseline", 3.0);
    return list && del ? EXIT_SUCCESS : EXIT_FAILURE;
}
