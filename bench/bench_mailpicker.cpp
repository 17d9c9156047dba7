// The mail recipient picker at size, each figure beside its baseline in the
// same run:
// - index entry "전체" over 20,000 contacts into FG, beside reading the same
//   statement into a plain vector (at most 5x);
// - adding 1,000 and 10,000 marked rows into empty lists (10x the rows may
//   take at most 20x the time: linear growth gives about 10x, a scan of the
//   lists per row about 100x);
// - OK handing 10,000 entries to the composer's lists, beside appending the
//   same rows to a plain QStandardItemModel (at most 3x).
// Prints each ratio at the end; the exit status is 1 when one is over its
// limit.
//
// Run from the build folder: bench/bench_mailpicker.

#include "benchsupport.h"

#include "mail/MailRecipients.h"
#include "mail/frmMailSearch.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"
#include "sms/RecipientPicker.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;
constexpr int kHandOver = 10000;

// n result rows, each with its own address.
PickerRecords Records(int n) {
    PickerRecords records;
    records.reserve(n);
    for (int i = 0; i < n; ++i)
        records.append({QString::number(100000 + i), u"수신자%1"_s.arg(i), u"010-1234-%1"_s.arg(i % 10000),
                        u"r%1@mail.kr"_s.arg(i)});
    return records;
}

QList<MailRecipient> Recipients(int n) {
    QList<MailRecipient> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append(MailRecipient{QString::number(i), u"01012345678"_s, u"수신자%1"_s.arg(i),
                                  u"r%1@mail.kr"_s.arg(i)});
    return rows;
}

void BM_IndexEntry0IntoGrid(benchmark::State& state) {
    frmMailSearch window;
    for (auto _ : state) {
        window.Picker()->Lblitem_Click(0);
        benchmark::DoNotOptimize(window.FG->Rows());
    }
    if (window.FG->Rows() != kContacts + 1) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_IndexEntry0IntoGrid)->Unit(benchmark::kMillisecond);

void BM_IndexEntry0IntoVector(benchmark::State& state) {
    struct Row {
        QString id, phone, name, mail;
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(u"SELECT ID, Name, HandPhone, EMail FROM tblMyMdb WHERE User_ID = ? AND Layer = 0 "
                  "ORDER BY Name COLLATE NOCASE, ID"_s);
        q.addBindValue(gUserID);
        q.exec();
        while (q.next())
            rows.push_back(Row{q.value(0).toString(), q.value(2).toString(), q.value(1).toString(),
                               q.value(3).toString()});
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_IndexEntry0IntoVector)->Unit(benchmark::kMillisecond);

void BM_AddMarked(benchmark::State& state) {
    frmMailSearch window;
    window.show();
    window.Picker()->ShowRecords(Records(int(state.range(0))));
    window.Picker()->pctSelAll_Release();
    for (auto _ : state) {
        state.PauseTiming();
        window.Recipients()->Clear();
        state.ResumeTiming();
        window.Picker()->pctSelAdd_Release();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.Recipients()->Count());
    }
    if (window.Recipients()->Count() != state.range(0)) state.SkipWithError("not every row was added");
}
BENCHMARK(BM_AddMarked)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HandOver(benchmark::State& state) {
    const QList<MailRecipient> rows = Recipients(kHandOver);
    for (auto _ : state) {
        state.PauseTiming();
        // The composer's lists, shown as its list view shows them.
        MailRecipients composer;
        QListView view;
        view.setModel(&composer);
        view.setModelColumn(MailRecipients::NameColumn);
        view.show();
        QString count;
        MailSearchTarget target{&composer, [&count](const QString& text) { count = text; }};
        auto* window = new frmMailSearch(target);
        window->Recipients()->AppendAll(rows);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window->pctOk_Release();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (composer.Count() != kHandOver) state.SkipWithError("not every entry was handed over");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond);

// The same rows appended to a plain model with a view on it.
void BM_HandOverBaseline(benchmark::State& state) {
    const QList<MailRecipient> rows = Recipients(kHandOver);
    for (auto _ : state) {
        state.PauseTiming();
        QStandardItemModel model(0, 4);
        QListView view;
        view.setModel(&model);
        view.setModelColumn(2);
        view.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QList<QList<QStandardItem*>> items;
        items.reserve(rows.size());
        for (const MailRecipient& r : rows)
            items.append({new QStandardItem(r.id), new QStandardItem(r.phone), new QStandardItem(r.name),
                          new QStandardItem(r.mail)});
        // One insertion of all rows, as the picker hands them over.
        model.insertRows(0, int(items.size()));
        for (int i = 0; i < items.size(); ++i)
            for (int c = 0; c < 4; ++c)
                model.setItem(i, c, items[i][c]);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_HandOverBaseline)->Unit(benchmark::kMillisecond);

// u1: a root and 20,000 contacts with addresses; u2: 5,000 of its own.
bool Seed() {
    DbTransaction tx;
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, email, User_ID) "
              "VALUES (?, ?, 0, 0, ?, ?, ?, ?, ?)"_s);
    QSqlQuery f(gDBCon());
    f.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, 0, 1, 0, ?, ?)"_s);
    int id = 0;
    for (const auto& [user, count] : {std::pair{u"u1"_s, kContacts}, {u"u2"_s, 5000}}) {
        const int root = ++id;
        f.addBindValue(root);
        f.addBindValue(user);
        f.addBindValue(user);
        if (!f.exec()) return false;
        for (int i = 0; i < count; ++i) {
            const int k = (i * 7919) % count;
            c.addBindValue(++id);
            c.addBindValue(root);
            c.addBindValue(k % 2 == 0 ? u"name%1"_s.arg(k) : u"홍%1"_s.arg(k));
            c.addBindValue(1 + k % 15);
            c.addBindValue(u"010-%1-%2"_s.arg(2000 + k / 10000).arg(k % 10000, 4, 10, QChar(u'0')));
            c.addBindValue(u"m%1@mail.kr"_s.arg(k));
            c.addBindValue(user);
            if (!c.exec()) return false;
        }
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
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = Ratio(reporter, "BM_IndexEntry0IntoGrid", "BM_IndexEntry0IntoVector", 5);
    ok &= Ratio(reporter, "BM_AddMarked/10000", "BM_AddMarked/1000", 20);
    ok &= Ratio(reporter, "BM_HandOver", "BM_HandOverBaseline", 3);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
