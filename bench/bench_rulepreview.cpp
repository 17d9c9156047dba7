// The rule window's preview at size: a stored rule matching 10,000 contacts
// previewed into FG1, against what it is made of done plainly: the rule
// evaluated on the day (GetAutoSendList, the same read of the database), its
// messages for the recipients found (RuleMessages) added to a FlexGrid in one
// pass: within 2x. Both are timed by turns by this thread's processor time,
// the median of 21 runs: the preview reads about 1.1-1.2x, on a machine
// loaded well past its cores too (load 37-38 on 8 cores), and reading each
// recipient's row again for its line, about 3.7x. The exit status is 1 when
// over.
//
// Run from the build folder: bench/bench_rulepreview (the database template
// is taken from template/Database/MyMdb.db beside bench/, or TESSARO_APP_TEMPLATE).

#include "benchsupport.h"

#include "autosend/frmSendSet.h"
#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 10000;
const QString kMessage = u"[성명]님 항상 감사드립니다. 좋은 하루 되세요."_s;

frmSendSet* gWindow = nullptr;

// The preview against what it is made of, done plainly: the stored rule
// evaluated on the day (the same read of the database), its messages for the
// recipients found (RuleMessages) and those added to a FlexGrid in one pass.
void BM_PreviewIntoGrid(benchmark::State& state) {
    FlexGrid grid;
    grid.SetFixedRows(1);
    grid.SetCols(3);
    bool read = true;
    ByTurns(
        state, [] {}, [] { emit gWindow->pctView[0]->released(); },
        [&] {
            grid.SetRows(1);
            const std::optional<RuleEvaluation> evaluation = GetAutoSendList(u"2020-03-15"_s, u"전체"_s);
            read = read && evaluation && !evaluation->refused;
            if (!evaluation) return;
            const QList<RuleMessage> messages = RuleMessages(evaluation->recipients, kMessage);
            grid.SetRows(1 + int(messages.size()));
            int r = 1;
            for (const RuleMessage& m : messages) {
                grid.SetTextMatrix(r, 0, m.NAME);
                grid.SetTextMatrix(r, 1, u"2020-03-15"_s);
                grid.SetTextMatrix(r, 2, m.text);
                ++r;
            }
        });
    if (gWindow->FG1->Rows() != kContacts + 1 || grid.Rows() != kContacts + 1)
        state.SkipWithError("wrong row count");
    if (!read) state.SkipWithError("the rule was not evaluated");
}
BENCHMARK(BM_PreviewIntoGrid)->Iterations(21)->Unit(benchmark::kMillisecond);

// u1: a root, 10,000 contacts and one rule without conditions.
bool Seed() {
    DbTransaction tx;
    QSqlQuery f(gDBCon());
    if (!f.exec(
            u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (1, 0, 1, 0, 'u1', 'u1')"_s))
        return false;
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, User_ID) "
              "VALUES (?, 1, 0, 0, ?, ?, ?, 'u1')"_s);
    for (int i = 0; i < kContacts; ++i) {
        const int k = (i * 7919) % kContacts;
        c.addBindValue(2 + i);
        c.addBindValue(u"홍%1"_s.arg(k));
        c.addBindValue(14);
        c.addBindValue(u"010-%1-%2"_s.arg(2000 + k / 10000).arg(k % 10000, 4, 10, QChar(u'0')));
        if (!c.exec()) return false;
    }
    SendRule rule;
    rule.SendName = u"전체"_s;
    rule.Target = u"모두"_s;
    rule.sendTime = u"10930"_s;
    rule.Value4 = u"0"_s;
    rule.CompareValue0 = u"0"_s;
    rule.CompareValue1 = u"0"_s;
    rule.message = kMessage;
    rule.User_ID = u"u1"_s;
    return InsertSendRule(rule) && tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }
    gUserID = u"u1"_s;
    Clock::SetNow(QDateTime(QDate(2020, 3, 15), QTime(9, 0)));
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });

    auto window = std::make_unique<frmSendSet>();
    window->show();
    gWindow = window.get();
    // The stored rule, previewed with the editor's message.
    window->FG->SetRow(1);
    emit window->FG->Click();
    window->chkView->setChecked(false);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const bool ok = CounterAtMost(reporter, "BM_PreviewIntoGrid", "over_baseline", 2.0);
    gWindow = nullptr;
    window.reset();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
