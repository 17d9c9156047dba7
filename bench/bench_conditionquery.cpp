// The condition search at size: a user with 20,000 contacts, each with a row
// of user-field values. A search with a number-field row and an address row
// joined by AND fills the picker grid; the baseline is the index entry "전체"
// listing of the same book into the same grid, in the same run. After the
// benchmarks a direct comparison of the two (best of several runs) prints
// their ratio and fails the run when the search takes more than 3x.
//
// Run from the build folder: bench/bench_conditionquery (the database
// template is taken from template/Database/MyMdb.db beside bench/, or
// TESSARO_APP_TEMPLATE).

#include "benchsupport.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"
#include "sms/ConditionPanel.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;

struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    RecipientPicker* picker = nullptr;
    ConditionPanel* panel = nullptr;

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
        auto* lists = new RecipientLists(window.get());
        host.lstName = new QListView(window.get());
        host.lstName->setModel(lists);
        layout->addWidget(host.lstName);
        host.lists = lists;
        picker = new RecipientPicker(host);
        panel = ConditionPanel::AttachTo(*picker, host.panels);
        panel->InitConditionLists();
        panel->Combo2->addItems({u"AND"_s, u"OR"_s});
        panel->Combo2->setCurrentIndex(0);
        // 점수 > 499 AND 주소 contains 서울.
        panel->Combo3.at(0)->setCurrentIndex(kKindFirstUserField);
        panel->Combo3.at(0)->activated(kKindFirstUserField);
        panel->Text15.at(0)->setText(u"499"_s);
        panel->cmdCompare.at(0)->setText(u">"_s);
        panel->Combo3.at(1)->setCurrentIndex(kKindAddress);
        panel->Combo3.at(1)->activated(kKindAddress);
        panel->Text15.at(1)->setText(u"서울"_s);
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
    }
};

Host* gHost = nullptr;
int gExpectedMatches = 0;

void BM_ConditionSearchIntoGrid(benchmark::State& state) {
    for (auto _ : state) {
        gHost->panel->pctSearch1_Release();
        benchmark::DoNotOptimize(gHost->picker->FG->Rows());
    }
    if (gHost->picker->FG->Rows() != gExpectedMatches + 1) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_ConditionSearchIntoGrid)->Unit(benchmark::kMillisecond);

void BM_IndexAllIntoGrid(benchmark::State& state) {
    for (auto _ : state) {
        gHost->picker->Lblitem_Click(0);
        benchmark::DoNotOptimize(gHost->picker->FG->Rows());
    }
    if (gHost->picker->FG->Rows() != kContacts + 1) state.SkipWithError("wrong row count");
}
BENCHMARK(BM_IndexAllIntoGrid)->Unit(benchmark::kMillisecond);

// u1: a root and 20,000 contacts, each with a value row; one number field.
bool Seed() {
    DbTransaction tx;
    QSqlQuery f(gDBCon());
    if (!f.exec(
            u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (1, 0, 1, 0, 'u1', 'u1')"_s) ||
        !f.exec(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('u1', '점수', 1)"_s))
        return false;
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, address, User_ID) "
              "VALUES (?, 1, 0, 0, ?, ?, ?, ?, 'u1')"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, ?)"_s);
    for (int i = 0; i < kContacts; ++i) {
        const int id = 2 + i;
        const int k = (i * 7919) % kContacts;
        c.addBindValue(id);
        c.addBindValue(k % 2 == 0 ? u"name%1"_s.arg(k) : u"홍%1"_s.arg(k));
        c.addBindValue(1 + k % 15);
        c.addBindValue(u"010-%1-%2"_s.arg(2000 + k / 10000).arg(k % 10000, 4, 10, QChar(u'0')));
        const bool seoul = k % 2 == 0;
        c.addBindValue(seoul ? u"서울 중구 %1"_s.arg(k) : u"부산 %1"_s.arg(k));
        if (!c.exec()) return false;
        const int score = k % 1000;
        if (seoul && score > 499) ++gExpectedMatches;
        v.addBindValue(id);
        v.addBindValue(QString::number(score));
        if (!v.exec()) return false;
    }
    return tx.commit();
}

// Best of n runs, in milliseconds.
double Best(int n, const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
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

    auto host = std::make_unique<Host>();
    gHost = host.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double search = Best(5, [] { gHost->panel->pctSearch1_Release(); });
    const double all = Best(5, [] { gHost->picker->Lblitem_Click(0); });
    const double ratio = search / all;
    std::printf("condition search %.1f ms (%d rows), index 전체 %.1f ms (%d rows): %.2fx (limit 3x)\n",
                search, gExpectedMatches, all, kContacts, ratio);

    gHost = nullptr;
    host.reset();
    return ratio <= 3.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
