// The spreadsheet-sending window at size, each against its baseline in the
// same run:
// - loading the 10,000-row workbook (row rule, colours, mapping) against the
//   bare grid load of the same file;
// - pressing send on 10,000 checked rows, up to the dispatch (a recorder),
//   against building the same 10,000 messages from a list in a plain loop;
// - the refusal filter on 10,000 checked rows against 100,000 listed numbers,
//   against 10,000 lookups with one prepared statement in a loop.

#include "benchsupport.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "sms/clsSendInfo.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/frmExcelSend.h"
#include "spreadsheet/mappingrow.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The grid holds kRows + 2 rows, because data starts at row 2; the load checks compare Rows()
// against that total.
constexpr int kRows = 10000;
// FillSpam lists 100,000 numbers. Only entries with i % 10 == 0 and i below 10,000 equal a grid
// receiver, so 1,000 grid rows match. Every other entry starts with 019 or comes from a Receiver
// index at or above 10,000, which gives 010-1001-… and beyond.
constexpr int kListed = 100000;

// The path comes from __FILE__, so the workbook must lie beside this source file, wherever the
// binary runs.
QString Workbook() {
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/workbook_10000x6.xls"_s;
}

// Message boxes answered at once, dispatch recorded.
struct Quiet {
    // Members initialise in declaration order, so the presenter is swapped first, and every
    // message box is answered OK.
    MsgBoxPresenter previousBoxes = SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });
    int dispatched = 0;
    ExcelSendDispatcher previousDispatch;
    Quiet() {
        // The replacement dispatcher sends nothing. It stores the batch size and reports one
        // packet built, sent and answered, and it returns 0, so the send path finishes as after a
        // successful dispatch.
        previousDispatch = SetExcelSendDispatcher(
            [this](clsSendInfo& batch, const QString&, QString&, const QString&, SendReport* report) {
                dispatched = batch.Quant();
                if (report) {
                    *report = SendReport();
                    report->packetsBuilt = report->packetsSent = report->packetsAnswered = 1;
                }
                return 0;
            });
    }
    // Both earlier hooks are put back, so a later benchmark runs with the presenter and dispatcher
    // that were set before this object.
    ~Quiet() {
        SetMsgBoxPresenter(std::move(previousBoxes));
        SetExcelSendDispatcher(std::move(previousDispatch));
    }
};

// For example, i = 12345 gives 010-1001-2345, and i from 0 to 9999 gives the distinct numbers
// 010-1000-0000 to 010-1000-9999.
QString Receiver(int i) {
    return u"010-%1-%2"_s.arg(1000 + i / 10000).arg(i % 10000, 4, 10, QChar(u'0'));
}

QString Message(int i) {
    return u"안녕하세요 고객님, %1월 행사 안내입니다."_s.arg(i % 12 + 1);
}

// The window's grid with Rows checked data rows, mapping 1, 2, -, 4.
void FillGrid(frmExcelSend& w, int rows) {
    FlexGrid* g = w.FG;
    // Shrinking to the two header rows before growing again rewrites and rechecks every data row
    // on each call, which the refusal benchmark relies on after the filter has unchecked some
    // rows.
    g->SetRows(2);
    g->SetColBoolean(0, true);
    g->SetRows(2 + rows);
    for (int i = 0; i < rows; ++i) {
        const int r = 2 + i;
        g->SetTextMatrix(r, 1, u"이름%1"_s.arg(i));
        g->SetTextMatrix(r, 2, Receiver(i));
        g->SetTextMatrix(r, 4, Message(i));
        g->SetCellChecked(r, 0, FlexGrid::Checked);
    }
    w.Mapping()->SetMappingCells({u"1"_s, u"2"_s, u""_s, u"4"_s});
}

void BM_LoadWorkbookForSending(benchmark::State& state) {
    Quiet quiet;
    const QString path = Workbook();
    // The file dialog is answered with the workbook path, so pressing load reads it without a
    // dialog. The responder is cleared after the loop.
    SetFileDialogResponder([path](const FileDialogRequest&) { return path; });
    frmExcelSend window;
    for (auto _ : state) {
        emit window.pctLoad->released();
        // Each iteration reloads the same file, so the count must still be kRows + 2, with no rows
        // appended to the previous load.
        if (window.FG->Rows() != kRows + 2) return state.SkipWithError("the workbook was not loaded");
    }
    SetFileDialogResponder(nullptr);
}

void BM_BareReadWorkbookToGrid(benchmark::State& state) {
    const QString path = Workbook();
    SetFileDialogResponder([path](const FileDialogRequest&) { return path; });
    QWidget window;
    FlexGrid grid(&window);
    grid.SetCols(5);
    grid.SetRows(2);
    grid.SetFixedRows(1);
    for (auto _ : state) {
        ReadWorkbookToGrid(&window, nullptr, &grid, {});
        if (grid.Rows() != kRows + 2) return state.SkipWithError("the workbook was not read");
    }
    SetFileDialogResponder(nullptr);
}

void BM_PressSend(benchmark::State& state) {
    Quiet quiet;
    gCallBackNo = u"0212345678"_s;
    frmExcelSend window;
    FillGrid(window, kRows);
    for (auto _ : state) {
        emit window.pctSend->released();
        // The dispatcher overwrites dispatched on each press, so this checks that the latest batch
        // held all 10,000 rows.
        if (quiet.dispatched != kRows) return state.SkipWithError("not every row was built");
    }
}

void BM_BuildMessagesInALoop(benchmark::State& state) {
    QStringList receivers, messages;
    for (int i = 0; i < kRows; ++i) {
        receivers << GetNumberOnly(Receiver(i));
        messages << Message(i);
    }
    for (auto _ : state) {
        // Each message gets the same fixed callback number, send time, target and one SMS page,
        // and all of them are registered into one batch, matching the count the window must reach.
        clsSendInfo batch;
        for (int i = 0; i < kRows; ++i) {
            auto item = std::make_shared<clsSendObject>();
            item->SetCallBackNo(u"0212345678"_s);
            item->SetSendTime(u"2026-03-10 14:30:00"_s);
            item->SetSendTarget(receivers[i]);
            item->SendMessage(MakeSMSPage(messages[i]));
            batch.Regist(item);
        }
        if (batch.Quant() != kRows) return state.SkipWithError("not every message was built");
    }
}

void FillSpam() {
    DbTransaction transaction;
    QSqlQuery query(gDBCon());
    query.prepare(u"INSERT INTO tblSpam (SpamNumber) VALUES (?)"_s);
    // Every tenth grid row is listed; the rest are other numbers.
    for (int i = 0; i < kListed; ++i) {
        query.bindValue(0,
                        i % 10 == 0 ? GetNumberOnly(Receiver(i)) : u"019"_s + QString::number(10000000 + i));
        query.exec();
    }
    // All 100,000 inserts are committed in one transaction.
    transaction.commit();
}

void BM_RefusalFilter(benchmark::State& state) {
    BenchHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    FillSpam();
    Quiet quiet;
    frmExcelSend window;
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled outside the timing, because the filter leaves the listed rows unchecked.
        FillGrid(window, kRows);
        state.ResumeTiming();
        emit window.pctSpamBreak->released();
        int checked = 0;
        for (int r = 2; r < window.FG->Rows(); ++r)
            checked += window.FG->CellChecked(r, 0) == FlexGrid::Checked;
        // 10,000 − 1,000 = 9,000 rows must stay checked.
        if (checked != kRows - kRows / 10) return state.SkipWithError("the listed rows were not unchecked");
    }
}

void BM_PreparedLookupsInALoop(benchmark::State& state) {
    BenchHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    FillSpam();
    QStringList numbers;
    for (int i = 0; i < kRows; ++i)
        numbers << GetNumberOnly(Receiver(i));
    for (auto _ : state) {
        QSqlQuery query(gDBCon());
        query.setForwardOnly(true);
        // Prepared once per iteration and reused for all 10,000 numbers. finish() releases each
        // result before the next exec.
        query.prepare(u"SELECT 1 FROM tblSpam WHERE SpamNumber = ?"_s);
        int found = 0;
        for (const QString& n : numbers) {
            query.bindValue(0, n);
            query.exec();
            // next() returns true only when the number is listed, adding 1.
            found += query.next();
            query.finish();
        }
        if (found != kRows / 10) return state.SkipWithError("the listed numbers were not found");
    }
}

BENCHMARK(BM_LoadWorkbookForSending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadWorkbookToGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressSend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMessagesInALoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefusalFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparedLookupsInALoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBuiltWorkbookReader();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
