// The recipient picker at size, each figure beside its baseline in the same
// run:
// - adding 1,000 and 10,000 marked rows into empty lists, and again when every
//   row is listed already (growth per row must stay flat: 10x the rows may
//   take at most 20x the time);
// - index entry 0 over 20,000 contacts into the grid, beside reading the same
//   statement into a plain vector (at most 5x).
// Prints each ratio at the end; the exit status is 1 when one is over its
// limit.
//
// Run from the build folder: bench/bench_recipientpicker (the database
// template is taken from template/Database/MyMdb.db beside bench/, or
// TESSARO_APP_TEMPLATE).

#include "benchsupport.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/database.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kIndexContacts = 20000;
constexpr int kOtherContacts = 5000;

// A composer-like window: the picker's areas and the recipient lists.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    RecipientLists* lists = nullptr;
    RecipientPicker* picker = nullptr;

    Host() {
        auto* layout = new QVBoxLayout(window.get());
        RecipientPickerHost host;
        host.window = window.get();
        auto area = [&](QLayout* inner) {
            auto* w = new QWidget(window.get());
            w->setLayout(inner);
            layout->addWidget(w);
            return w;
        };
        host.panelButtons = area(new QHBoxLayout);
        host.panels = area(new QGridLayout);
        host.search = area(new QHBoxLayout);
        host.result = area(new QVBoxLayout);
        host.selButtons = area(new QHBoxLayout);
        host.add = area(new QHBoxLayout);
        host.txtSendNo = new QLineEdit(window.get());
        lists = new RecipientLists(window.get());
        host.lstName = new QListView(window.get());
        host.lstName->setModel(lists);
        host.lstName->setModelColumn(RecipientLists::NameColumn);
        host.lstName->setUniformItemSizes(true); // as the composer's list
        layout->addWidget(host.lstName);
        host.lists = lists;
        picker = new RecipientPicker(host);
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
    }
};

Host* gHost = nullptr;

Host& TheHost() {
    return *gHost;
}

// n picker records with distinct valid numbers.
PickerRecords Records(int n) {
    PickerRecords records;
    records.reserve(n);
    for (int i = 0; i < n; ++i)
        records.append({QString::number(100000 + i), u"수신자%1"_s.arg(i),
                        u"010-%1-%2"_s.arg(1000 + i / 10000).arg(i % 10000, 4, 10, QChar(u'0'))});
    return records;
}

void MarkAll(Host& host, int rows) {
    host.picker->ShowRecords(Records(rows));
    host.picker->pctSelAll_Release();
}

void BM_AddMarkedIntoEmptyLists(benchmark::State& state) {
    Host& host = TheHost();
    MarkAll(host, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        host.lists->Clear();
        state.ResumeTiming();
        host.picker->pctSelAdd_Release();
        benchmark::DoNotOptimize(host.lists->Count());
    }
    if (host.lists->Count() != state.range(0)) state.SkipWithError("not every row was added");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddMarkedIntoEmptyLists)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AddMarkedAllDuplicates(benchmark::State& state) {
    Host& host = TheHost();
    MarkAll(host, int(state.range(0)));
    host.lists->Clear();
    host.picker->pctSelAdd_Release();
    for (auto _ : state) {
        host.picker->pctSelAdd_Release();
        benchmark::DoNotOptimize(host.lists->Count());
    }
    if (host.lists->Count() != state.range(0)) state.SkipWithError("rows were added twice");
}
BENCHMARK(BM_AddMarkedAllDuplicates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IndexEntry0IntoGrid(benchmark::State& state) {
    Host& host = TheHost();
    for (auto _ : state) {
        host.picker->Lblitem_Click(0);
        benchmark::DoNotOptimize(host.picker->FG->Rows());
    }
    if (host.picker->FG->Rows() != kIndexContacts + 1) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_IndexEntry0IntoGrid)->Unit(benchmark::kMillisecond);

// The same statement read into a plain vector.
void BM_IndexEntry0IntoVector(benchmark::State& state) {
    struct Row {
        qint64 id;
        QString name;
        QString phone;
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(u"SELECT ID, Name, HandPhone FROM tblMyMdb WHERE User_ID = ? AND Layer = 0 "
                  "ORDER BY Name COLLATE NOCASE, ID"_s);
        q.addBindValue(gUserID);
        q.exec();
        while (q.next())
            rows.push_back(Row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_IndexEntry0IntoVector)->Unit(benchmark::kMillisecond);

// u1: a root and 20,000 contacts; u2: 5,000 of its own.
bool Seed() {
    DbTransaction tx;
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, User_ID) "
              "VALUES (?, ?, 0, 0, ?, ?, ?, ?)"_s);
    QSqlQuery f(gDBCon());
    f.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, 0, 1, 0, ?, ?)"_s);
    int id = 0;
    for (const auto& [user, count] : {std::pair{u"u1"_s, kIndexContacts}, {u"u2"_s, kOtherContacts}}) {
        const int root = ++id;
        f.addBindValue(root);
        f.addBindValue(user);
        f.addBindValue(user);
        if (!f.exec()) return false;
        for (int i = 0; i < count; ++i) {
            c.addBindValue(++id);
            c.addBindValue(root);
            // Names out of order, in both letter cases and Hangul.
            const int k = (i * 7919) % count;
            c.addBindValue(k % 3 == 0 ? u"name%1"_s.arg(k)
                                      : (k % 3 == 1 ? u"Name%1"_s.arg(k) : u"홍%1"_s.arg(k)));
            c.addBindValue(1 + k % 15);
            c.addBindValue(u"010-%1-%2"_s.arg(2000 + k / 10000).arg(k % 10000, 4, 10, QChar(u'0')));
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
    // The duplicate count is reported in a box: answered at once.
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });
    // The real progress window: its bar moves and events run after each row.
    InstallProgressWindow();

    auto host = std::make_unique<Host>();
    gHost = host.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gHost = nullptr;
    host.reset();
    bool ok = Ratio(reporter, "BM_AddMarkedIntoEmptyLists/10000", "BM_AddMarkedIntoEmptyLists/1000", 20);
    ok &= Ratio(reporter, "BM_AddMarkedAllDuplicates/10000", "BM_AddMarkedAllDuplicates/1000", 20);
    ok &= Ratio(reporter, "BM_IndexEntry0IntoGrid", "BM_IndexEntry0IntoVector", 5);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
