// The send history at size, each against its baseline in the same run, the
// database on disk:
// - the detail of one page with 10,000 recipients (ShowSendDetail) against
//   reading the same rows with one prepared statement and adding the same
//   texts to a FlexGrid in one pass;
// - the search over 5,000 pages of one user among another user's 5,000
//   (ShowSendHistory) against the same read and fill.
// Each is checked to stay within 2x of its baseline.

#include "benchsupport.h"

#include "history/frmSearchSend.h"
#include "history/sendhistory.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlQuery>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// kRecipients counts the recipient rows of the one large page; kPages counts the pages stored for
// each of the two users, so tblSend ends up holding twice kPages rows.
constexpr int kRecipients = 10000;
constexpr int kPages = 5000;
// Every recipient row is keyed by this time and by user "bench"; it is not one of the times
// PageTime gives, which run from 2024-03-01 00:00 to 2024-03-04 11:19 for i from 0 to 4999.
const QString kBigPage = u"2024-03-10 09:00:00"_s;

// Page i is stamped i minutes after the start of 2024-03-01, e.g. i = 61 gives "2024-03-01
// 01:01:00", so one user's times are distinct and rise with i.
QString PageTime(int i) {
    return QDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(i * 60).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// All inserts run in one transaction, and Seed returns false at the first insert that fails,
// before the commit is reached.
bool Seed() {
    DbTransaction transaction;
    QSqlQuery page(gDBCon());
    page.prepare(
        u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, CancelCount, "
        "ErrCount, SendCount, SetTime, ReturnTime) VALUES (?, ?, ?, ?, ?, '0', 0, 1, ?, ?, ?)"_s);
    // Both users get identical pages, so a search that lists exactly kPages rows has filtered by
    // user.
    for (const QString& user : {u"bench"_s, u"other"_s}) {
        for (int i = 0; i < kPages; ++i) {
            const QString time = PageTime(i);
            page.addBindValue(user);
            page.addBindValue(time);
            page.addBindValue(u"정기 안내 문자 %1번 고객님께 알려드립니다"_s.arg(i));
            page.addBindValue(QString::number(1 + i % 4));
            // Page 0 claims kRecipients in total, with kRecipients - 1 sent and one error; every
            // other page claims 3, with 2 sent and one error, so sent plus errors equals the total
            // on each page.
            page.addBindValue(i == 0 ? kRecipients : 3);
            page.addBindValue(i == 0 ? kRecipients - 1 : 2);
            page.addBindValue(time);
            page.addBindValue(time);
            if (!page.exec()) return false;
        }
    }
    QSqlQuery recipient(gDBCon());
    recipient.prepare(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                      "VALUES ('bench', ?, ?, '1', ?, ?)"_s);
    for (int layer = 1; layer <= kRecipients; ++layer) {
        recipient.addBindValue(kBigPage);
        recipient.addBindValue(layer);
        recipient.addBindValue(u"010"_s + QString::number(10000000 + layer));
        // Every seventh recipient gets code "02" and the rest "00", 1,428 of the 10,000, so the
        // result column holds two different texts.
        recipient.addBindValue(layer % 7 == 0 ? u"02"_s : u"00"_s);
        if (!recipient.exec()) return false;
    }
    return transaction.commit();
}

// The window once, its period covering every page.
frmSearchSend* Window() {
    // The window is built on the first call, which comes after QApplication exists; both history
    // benchmarks share it, and main deletes it.
    static frmSearchSend* window = [] {
        auto* w = new frmSearchSend;
        w->DtpDate1->setDate(QDate(2024, 3, 1));
        w->DtpDate2->setDate(QDate(2024, 3, 31));
        return w;
    }();
    return window;
}

void BM_ShowSendDetail(benchmark::State& state) {
    frmSearchSend* w = Window();
    // Before every detail call, row 1, column 1 of the history grid holds the large page's time
    // and is made the current cell.
    w->FG->SetRows(2);
    w->FG->SetTextMatrix(1, 1, kBigPage);
    w->FG->SetCol(1);
    w->FG->SetRow(1);
    for (auto _ : state) {
        w->ShowSendDetail();
        // FG1 must hold one header row plus every recipient of the large page.
        if (w->FG1->Rows() != kRecipients + 1) return state.SkipWithError("the recipients were not listed");
    }
}

// The baseline turns each row into the same phone and result texts through HistoryPhoneText and
// ResultText, then sets the row count once and fills the grid.
void BM_ReadRecipientsIntoGrid(benchmark::State& state) {
    FlexGrid grid;
    grid.SetCols(2);
    grid.SetFixedRows(1);
    for (auto _ : state) {
        // Resetting to the header row keeps a turn from starting on the rows the previous turn
        // left.
        grid.SetRows(1);
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(
            u"SELECT HandPhone, ReturnCode FROM tblSendNo WHERE SendTime = ? AND USER_ID = ? ORDER BY Layer"_s);
        q.addBindValue(kBigPage);
        q.addBindValue(gUserID);
        q.exec();
        QStringList phones, results;
        while (q.next()) {
            phones << HistoryPhoneText(q.value(0).toString());
            results << ResultText(q.value(1).toString());
        }
        grid.SetRows(1 + int(phones.size()));
        for (int i = 0; i < phones.size(); ++i) {
            grid.SetTextMatrix(i + 1, 0, phones.at(i));
            grid.SetTextMatrix(i + 1, 1, results.at(i));
        }
        if (grid.Rows() != kRecipients + 1) return state.SkipWithError("the recipients were not read");
    }
}

void BM_ShowSendHistory(benchmark::State& state) {
    frmSearchSend* w = Window();
    w->FG->SetCol(1);
    for (auto _ : state) {
        w->ShowSendHistory();
        if (w->FG->Rows() != kPages + 1) return state.SkipWithError("the pages were not listed");
    }
}

void BM_ReadPagesIntoGrid(benchmark::State& state) {
    FlexGrid grid;
    grid.SetCols(8);
    grid.SetFixedRows(1);
    // Column 0 is made a check column, so the seven texts go to columns 1 to 7.
    grid.SetColBoolean(0, true);
    for (auto _ : state) {
        grid.SetRows(1);
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(
            u"SELECT SendTime, SendLevel, SendMsg, TotCount, SendCount, ErrCount, ReturnTime FROM tblSend "
            "WHERE SendTime BETWEEN ? AND ? AND USER_ID = ? ORDER BY SendTime DESC"_s);
        // The bounds cover all of March, the same period as the window's two dates.
        q.addBindValue(u"2024-03-01 00:00:00"_s);
        q.addBindValue(u"2024-03-31 23:59:59"_s);
        q.addBindValue(gUserID);
        q.exec();
        QList<QStringList> rows;
        while (q.next()) {
            const QString time = q.value(0).toString();
            // The date and time are rebuilt from the first 10 and last 8 characters; for
            // "2024-03-01 00:00:00" this gives the same text back.
            rows.append({time.left(10) + u' ' + time.right(8), SendKindText(q.value(1).toString()),
                         q.value(2).toString(), QString::number(q.value(3).toLongLong()),
                         QString::number(q.value(4).toLongLong()), QString::number(q.value(5).toLongLong()),
                         q.value(6).toString()});
        }
        grid.SetRows(1 + int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 7; ++c)
                grid.SetTextMatrix(r + 1, c + 1, rows.at(r).at(c));
        if (grid.Rows() != kPages + 1) return state.SkipWithError("the pages were not read");
    }
}

} // namespace

BENCHMARK(BM_ShowSendDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecipientsIntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSendHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPagesIntoGrid)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    gUserID = u"bench"_s;
    // Fixes the program's current time at 2024-03-31 12:00, inside the seeded month, so the run
    // does not depend on the real date.
    Clock::SetNow(QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    // Each shown call may take at most twice its baseline's time; the second check runs even when
    // the first fails.
    ok &= Ratio(reporter, "BM_ShowSendDetail", "BM_ReadRecipientsIntoGrid", 2.0);
    ok &= Ratio(reporter, "BM_ShowSendHistory", "BM_ReadPagesIntoGrid", 2.0);
    // The window is deleted here, before QApplication goes out of scope.
    delete Window();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
