// The refusal list at size, each against its baseline in the same run:
// - registering 10,000 checked workbook rows from the window against
//   inserting the same numbers with one prepared statement in one
//   transaction;
// - listing 100,000 numbers with "전체" against reading them with one query
//   and filling a plain QTableWidget (row count set once).
// The database is a copy of the built program folder's, in a temporary folder.

#include "platform/flexgrid.h"
#include "shell/PictureButton.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "spreadsheet/frmSpam.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// kWorkbookRows numbers are registered from the window; kListed numbers are stored before each
// listing benchmark.
constexpr int kWorkbookRows = 10000;
constexpr int kListed = 100000;

// A program folder holding a copy of the built database, open while it lives.
class BenchHome {
public:
    // Each benchmark builds its own BenchHome, so each one starts on a fresh copy of the template
    // database.
    BenchHome() {
        QString source = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
        // Without the environment variable, the template comes from the template folder beside the
        // built program's folder.
        if (source.isEmpty()) source = QCoreApplication::applicationDirPath() + u"/../template"_s;
        QDir(m_dir.path()).mkpath(u"Database"_s);
        QDir(m_dir.path()).mkpath(u"log"_s);
        const QString db = m_dir.path() + u"/Database/MyMdb.db"_s;
        // If the copy fails, m_ok stays false and the open below is not attempted.
        m_ok = QFile::copy(source + u"/Database/MyMdb.db"_s, db);
        // The copy is given owner write permission, since the benchmarks write to it.
        QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
        // gAppPath points at the temporary folder before OpenDatabase runs.
        gAppPath = m_dir.path();
        m_ok = m_ok && OpenDatabase();
    }
    // The database is closed in the destructor body, which runs before m_dir is destroyed and
    // removes the folder.
    ~BenchHome() { CloseDatabase(); }
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Number i is "010" followed by 10000000 + i, e.g. i = 0 gives "01010000000", so every number has
// 11 digits and no two are the same.
QStringList Numbers(int count) {
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 0; i < count; ++i)
        numbers << u"010"_s + QString::number(10000000 + i);
    return numbers;
}

// The result of the statement is not checked.
void Exec(const QString& sql) {
    QSqlQuery query(gDBCon());
    query.exec(sql);
}

// One prepared insert is rebound for each number, all inside a single transaction.
void FillTable(const QStringList& numbers) {
    DbTransaction transaction;
    QSqlQuery query(gDBCon());
    query.prepare(u"INSERT INTO tblSpam (SpamNumber) VALUES (?)"_s);
    for (const QString& n : numbers) {
        query.bindValue(0, n);
        query.exec();
    }
    transaction.commit();
}

qint64 Rows() {
    QSqlQuery query(gDBCon());
    // Returns -1 when the count cannot be read, and -1 never equals an expected row count.
    return query.exec(u"SELECT COUNT(*) FROM tblSpam"_s) && query.next() ? query.value(0).toLongLong() : -1;
}

void BM_RegisterWorkbookRows(benchmark::State& state) {
    BenchHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    frmSpam window;
    const QStringList numbers = Numbers(kWorkbookRows);
    window.vsReadExcel->SetRows(1 + kWorkbookRows);
    for (int i = 0; i < kWorkbookRows; ++i) {
        // The window's grid gets each number with dashes: "01010000000" becomes "010-1000-0000",
        // from its first three, next four and last four digits.
        window.vsReadExcel->SetTextMatrix(
            i + 1, 1, numbers[i].left(3) + u'-' + numbers[i].mid(3, 4) + u'-' + numbers[i].mid(7));
        // Column 0 is checked on every row, so every row is registered.
        window.vsReadExcel->SetCellChecked(i + 1, 0, FlexGrid::Checked);
    }
    window.cboMobile->setCurrentIndex(6); // "018": the refresh after it lists nothing
    for (auto _ : state) {
        // Emptying the table is kept out of the measured time.
        state.PauseTiming();
        Exec(u"DELETE FROM tblSpam"_s);
        state.ResumeTiming();
        // Emitting released runs the record button's handler as a click would.
        emit window.pctRecord->released();
        if (Rows() != kWorkbookRows) return state.SkipWithError("the rows were not registered");
    }
}

void BM_InsertPreparedInOneTransaction(benchmark::State& state) {
    BenchHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    const QStringList numbers = Numbers(kWorkbookRows);
    for (auto _ : state) {
        state.PauseTiming();
        Exec(u"DELETE FROM tblSpam"_s);
        state.ResumeTiming();
        FillTable(numbers);
        if (Rows() != kWorkbookRows) return state.SkipWithError("the rows were not inserted");
    }
}

void BM_ListEveryNumber(benchmark::State& state) {
    BenchHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    FillTable(Numbers(kListed));
    frmSpam window;
    for (auto _ : state) {
        window.ShowSpamList(8, QString());
        // The grid must hold a header row plus every stored number.
        if (window.vsSpam->Rows() != kListed + 1) return state.SkipWithError("not every number was listed");
    }
}

void BM_QueryIntoTableWidget(benchmark::State& state) {
    BenchHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    FillTable(Numbers(kListed));
    QTableWidget table;
    table.setColumnCount(2);
    for (auto _ : state) {
        QSqlQuery query(gDBCon());
        query.setForwardOnly(true);
        query.exec(u"SELECT SpamNumber FROM tblSpam ORDER BY 1"_s);
        QStringList numbers;
        while (query.next())
            numbers << query.value(0).toString();
        // Setting the count to zero first discards the previous turn's items before the new ones
        // are made.
        table.setRowCount(0);
        table.setRowCount(int(numbers.size()));
        for (int r = 0; r < numbers.size(); ++r)
            table.setItem(r, 1, new QTableWidgetItem(numbers[r]));
        if (table.rowCount() != kListed) return state.SkipWithError("not every number was read");
    }
}

BENCHMARK(BM_RegisterWorkbookRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertPreparedInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListEveryNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryIntoTableWidget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The results are only reported; main returns 0 whatever they are.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
