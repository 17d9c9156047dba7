// The daily statistics at size, each against its baseline in the same run,
// the database on disk:
// - the list of 10,000 stored days of one user among another user's 10,000
//   (ShowData) against reading the same rows with one prepared statement and
//   adding the same texts to a FlexGrid in one pass;
// - the printout of 10,000 days, about 200 pages (BuildStatisticsReport),
//   against adding the same texts, numbers and rules to a PrintDoc directly.
// Each is checked to stay within 2x of its baseline.

#include "benchsupport.h"

#include "history/FrmTotalSend.h"
#include "history/statistics.h"
#include "history/statreport.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/printdoc.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/database.h"
#include "shell/printformat.h"
#include "spreadsheet/spamlist.h"
#include "spreadsheet/vbtext.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlQuery>

#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The days run from kFirst to kLast, which is kFirst plus kDays - 1 days, 2017-05-18.
constexpr int kDays = 10000;
const QDate kFirst(1990, 1, 1);
const QDate kLast = kFirst.addDays(kDays - 1);

// Each user gets one row for each day, both users with the same dates and counts, in one
// transaction; Seed returns false at the first insert that fails.
bool Seed() {
    DbTransaction transaction;
    QSqlQuery insert(gDBCon());
    insert.prepare(u"INSERT INTO tblStatistics (SendDate, TotalQuant, ErrorQuant, CancelQuant, SendQuant, "
                   u"User_Id) VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (const QString& user : {u"bench"_s, u"other"_s}) {
        for (int i = 0; i < kDays; ++i) {
            // Every ninth day, starting with day 0, has a total of 0; each other day has 500 plus
            // (i * 37) mod 4000, a total from 500 to 4499.
            const qint64 total = i % 9 == 0 ? 0 : 500 + (i * 37) % 4000;
            insert.addBindValue(kFirst.addDays(i).toString(u"yyyy-MM-dd"_s));
            insert.addBindValue(total);
            insert.addBindValue(total / 50);
            insert.addBindValue(total / 100);
            // Sent is the total less errors, cancels and one more; e.g. day 1 has total 537,
            // errors 10, cancels 5 and sent 521, while a zero total gives all zeros.
            insert.addBindValue(total - total / 50 - total / 100 - (total > 0 ? 1 : 0));
            insert.addBindValue(user);
            if (!insert.exec()) return false;
        }
    }
    return transaction.commit();
}

// The window once, its range covering every day; yesterday is stored, so
// nothing would be downloaded.
FrmTotalSend* Window() {
    // The window is built on the first call, which comes after QApplication exists; every ShowData
    // turn shares it, and main deletes it.
    static FrmTotalSend* window = [] {
        auto* w = new FrmTotalSend;
        w->DtpDate1->setDate(kFirst);
        w->DtpDate2->setDate(kLast);
        return w;
    }();
    return window;
}

void BM_ShowData(benchmark::State& state) {
    FrmTotalSend* w = Window();
    for (auto _ : state) {
        // The grid must hold one header row plus each of the bench user's days, and none of the
        // other user's.
        w->ShowData();
        if (w->FG->Rows() != kDays + 1) return state.SkipWithError("the days were not listed");
    }
}

void BM_ReadDaysIntoGrid(benchmark::State& state) {
    FlexGrid grid;
    grid.SetCols(7);
    grid.SetFixedRows(1);
    for (auto _ : state) {
        // Resetting to the header row keeps a turn from starting on the rows the previous turn
        // left.
        grid.SetRows(1);
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(u"SELECT SendDate, TotalQuant, ErrorQuant, CancelQuant, SendQuant FROM tblStatistics "
                  u"WHERE User_Id = ? AND SendDate BETWEEN ? AND ? ORDER BY SendDate DESC"_s);
        q.addBindValue(gUserID);
        q.addBindValue(kFirst.toString(u"yyyy-MM-dd"_s));
        q.addBindValue(kLast.toString(u"yyyy-MM-dd"_s));
        q.exec();
        QList<QStringList> rows;
        while (q.next()) {
            // The second text is the remainder total - error - cancel - sent, which is 1 for day 1
            // above; the rate divides total - error - cancel by total.
            const qint64 total = q.value(1).toLongLong(), error = q.value(2).toLongLong(),
                         cancel = q.value(3).toLongLong(), sent = q.value(4).toLongLong();
            rows.append({q.value(0).toString(), FormatCount(total),
                         FormatCount(total - error - cancel - sent), FormatCount(error), FormatCount(cancel),
                         QString::number(sent), FormatRate(total - error - cancel, total)});
        }
        grid.SetRows(1 + int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 7; ++c)
                grid.SetTextMatrix(r + 1, c, rows.at(r).at(c));
        if (grid.Rows() != kDays + 1) return state.SkipWithError("the days were not read");
    }
}

const QList<StatDay>& Days() {
    // The function-local static reads the bench user's days once, oldest first; main makes the
    // first call before any benchmark, so no measurement pays for the read.
    static const QList<StatDay> days = ReadStatistics(u"bench"_s, kFirst, kLast, StatOrder::OldestFirst).days;
    return days;
}

void BM_BuildStatisticsReport(benchmark::State& state) {
    // The print date is fixed and matches the one the baseline writes into its header text.
    const QDate printed(2024, 3, 10);
    for (auto _ : state) {
        const PrintDoc doc = BuildStatisticsReport(Days(), kFirst, kLast, printed);
        // The report must reach at least 200 pages, the same floor the baseline is held to.
        if (doc.PageCount() < 200) return state.SkipWithError("the pages were not built");
    }
}

// The same texts and rules, one after the other, with the page breaks where
// the report has them.
void BM_AddTextsToDoc(benchmark::State& state) {
    // Positions are written in print units and multiplied by kPrintUnitTwips.
    const double unit = kPrintUnitTwips;
    for (auto _ : state) {
        PrintDoc doc;
        doc.StartDoc();
        doc.AddText(250 * unit, 50 * unit, u"일 별 송 출 결 과"_s, 20);
        doc.AddText(55 * unit, 70 * unit, u"출력일자 : 2024-03-10"_s, 10);
        // The range is written out as text; 2017-05-18 is kLast.
        doc.AddText(55 * unit, 85 * unit, u"검색범위 : 1990-01-01 ∼ 2017-05-18"_s, 10);
        // The first day row sits at 117, and each next row 15 lower.
        double y = 117;
        for (const StatDay& day : Days()) {
            doc.AddText(60 * unit, y * unit, day.sendDate, 10);
            const std::pair<double, QString> cells[] = {{140, FormatCount(day.total)},
                                                        {230, FormatCount(day.sent)},
                                                        {320, FormatCount(day.cancel)},
                                                        {410, FormatCount(day.error)},
                                                        {500, FormatRate(day.Succeeded(), day.total)}};
            // Each cell is placed by SetPrintFormat from its column position, which is handed over
            // as the local width.
            for (const auto& [w, text] : cells) {
                // An empty text is skipped, and no call is made for it.
                if (text.isEmpty()) continue;
                double width = w;
                SetPrintFormat(doc, width, y, text);
            }
            y += 15;
            // A page ends once y reaches 850: from 117 that is after 49 rows (117 + 49 * 15 =
            // 852), and from 100 after 50. That gives 49 + 199 * 50 + 1 rows over 201 pages for
            // 10,000 days; two rules close each page.
            if (y >= 850) {
                doc.AddRule(50 * unit, 600 * unit, y * unit);
                doc.AddRule(50 * unit, 600 * unit, (y + 15) * unit);
                doc.NewPage();
                y = 100;
            }
        }
        doc.EndDoc();
        if (doc.PageCount() < 200) return state.SkipWithError("the pages were not built");
    }
}

} // namespace

BENCHMARK(BM_ShowData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDaysIntoGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildStatisticsReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddTextsToDoc)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Font substitutes are installed before any document is built.
    InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    gUserID = u"bench"_s;
    // Fixes the current time at 2024-03-10 12:00, the same date the printout carries.
    Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }

    // The days are read once, outside every measurement.
    if (Days().size() != kDays) {
        std::fprintf(stderr, "could not read the days\n");
        return EXIT_FAILURE;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    // Each shown call may take at most twice its baseline's time; the second check runs even when
    // the first fails.
    ok &= Ratio(reporter, "BM_ShowData", "BM_ReadDaysIntoGrid", 2.0);
    ok &= Ratio(reporter, "BM_BuildStatisticsReport", "BM_AddTextsToDoc", 2.0);
    // The window is deleted here, before QApplication goes out of scope.
    delete Window();
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
