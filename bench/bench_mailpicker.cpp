// The mail recipient picker at size, each figure beside its baseline in the
// same run:
// - index entry "전체" over 20,000 contacts into FG, beside reading the same
//   statement into a plain vector (at most 5x; it reads about 1.3-1.6x);
// - adding 10,000 marked rows into empty lists, beside adding 1,000 (10x the
//   rows may take at most 20x the time: it reads about 9.2-10.5x; a walk of
//   the rows marked so far for each row, about 40-43x);
// - OK handing 10,000 entries to the composer's lists, beside appending the
//   same rows to a plain QStandardItemModel (at most 3x; it reads about
//   0.7-0.8x).
// Each is timed by turns with its baseline by this thread's processor time,
// the median of 21 runs; the figures hold on a machine loaded well past its
// cores too (load 18-38 on 8 cores). Prints each ratio at the end; the exit
// status is 1 when one is over its limit.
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
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;
constexpr int kHandOver = 10000;
constexpr int kMarked = 1000;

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
    struct Row {
        QString id, phone, name, mail;
    };
    frmMailSearch window;
    size_t listed = 0;
    ByTurns(
        state, [] {}, [&] { window.Picker()->Lblitem_Click(0); },
        [&] {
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
            listed = rows.size();
        });
    if (window.FG->Rows() != kContacts + 1) state.SkipWithError("wrong row count");
    if (listed != size_t(kContacts)) state.SkipWithError("wrong number of rows read");
}
BENCHMARK(BM_IndexEntry0IntoGrid)->Iterations(21)->Unit(benchmark::kMillisecond);

// 10,000 marked rows added against 1,000, each into empty lists.
void BM_AddMarked(benchmark::State& state) {
    frmMailSearch large;
    frmMailSearch small;
    for (auto [window, rows] : {std::pair{&large, 10 * kMarked}, {&small, kMarked}}) {
        window->show();
        window->Picker()->ShowRecords(Records(rows));
        window->Picker()->pctSelAll_Release();
    }
    bool complete = true;
    const auto add = [&complete](frmMailSearch& window, int rows) {
        window.Picker()->pctSelAdd_Release();
        QCoreApplication::processEvents();
        complete = complete && window.Recipients()->Count() == rows;
    };
    ByTurns(
        state,
        [&] {
            large.Recipients()->Clear();
            small.Recipients()->Clear();
        },
        [&] { add(large, 10 * kMarked); }, [&] { add(small, kMarked); });
    if (!complete) state.SkipWithError("not every row was added");
}
BENCHMARK(BM_AddMarked)->Iterations(21)->Unit(benchmark::kMillisecond);

// OK handing the entries to the composer's lists, against the same rows
// appended to a plain model with a view on it.
void BM_HandOver(benchmark::State& state) {
    const QList<MailRecipient> rows = Recipients(kHandOver);
    // The composer's lists, shown as its list view shows them, and the
    // picker holding the entries; the plain model and its view.
    struct Sides {
        MailRecipients composer;
        QListView composerView;
        QPointer<frmMailSearch> window;
        QStandardItemModel model{0, 4};
        QListView modelView;
    };
    std::unique_ptr<Sides> sides;
    bool complete = true;
    ByTurns(
        state,
        [&] {
            if (sides && sides->window) delete sides->window;
            sides.reset();
            sides = std::make_unique<Sides>();
            sides->composerView.setModel(&sides->composer);
            sides->composerView.setModelColumn(MailRecipients::NameColumn);
            sides->composerView.show();
            sides->modelView.setModel(&sides->model);
            sides->modelView.setModelColumn(2);
            sides->modelView.show();
            sides->window = new frmMailSearch(MailSearchTarget{&sides->composer, [](const QString&) {}});
            sides->window->Recipients()->AppendAll(rows);
            QCoreApplication::processEvents();
        },
        [&] {
            sides->window->pctOk_Release();
            QCoreApplication::processEvents();
            complete = complete && sides->composer.Count() == kHandOver;
        },
        [&] {
            QList<QList<QStandardItem*>> items;
            items.reserve(rows.size());
            for (const MailRecipient& r : rows)
                items.append({new QStandardItem(r.id), new QStandardItem(r.phone), new QStandardItem(r.name),
                              new QStandardItem(r.mail)});
            // One insertion of all rows, as the picker hands them over.
            sides->model.insertRows(0, int(items.size()));
            for (int i = 0; i < items.size(); ++i)
                for (int c = 0; c < 4; ++c)
                    sides->model.setItem(i, c, items[i][c]);
            QCoreApplication::processEvents();
        });
    if (sides && sides->window) delete sides->window;
    if (!complete) state.SkipWithError("not every entry was handed over");
}
BENCHMARK(BM_HandOver)->Iterations(21)->Unit(benchmark::kMillisecond);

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
    bool ok = CounterAtMost(reporter, "BM_IndexEntry0IntoGrid", "over_baseline", 5);
    ok &= CounterAtMost(reporter, "BM_AddMarked", "over_baseline", 20);
    ok &= CounterAtMost(reporter, "BM_HandOver", "over_baseline", 3);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
