/*
 * Checks that the first sheet of an .xls workbook read through ReadFirstSheet becomes a
 * SheetContent with a status, a column count and rows of texts. Fixtures come from the source
 * folder named by TESSARO_SOURCE_DIR. Cases cover each cell type's text, failures mapped to
 * Missing or CannotOpen, crafted workbooks that must be refused within the wait and processor
 * limits, a reader program swapped through TESSARO_XLSREAD, and number formatting by
 * NumberCellText. Processor time is taken from ended child processes, because the reader runs as a
 * separate program.
 */
#include "malformedworkbooks.h"

#include "platform/workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// An empty name gives the fixtures folder itself, which the "a folder" failure row uses.
QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// Processor time of the ended child processes (the readers) so far.
double ChildrenCpuSeconds() {
    // RUSAGE_CHILDREN counts only children that have ended and been waited for. The zeroed struct
    // keeps the sums at 0 if the call fails.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // tv_usec is in microseconds, so 1 s and 500000 µs give 1.5. The total adds user and system
    // time.
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    // Kind is matched against column 0 of the fixture, and text is the expected column 1. Numbers
    // are printed without an exponent and with at most 15 significant digits, dates in ISO form,
    // and an empty cell as a null QString.
    void cellText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << u"text"_s << u"홍길동 abc"_s;
        QTest::newRow("int") << u"int"_s << u"42"_s;
        QTest::newRow("negative int") << u"negative int"_s << u"-7"_s;
        QTest::newRow("phone stored as a number") << u"phone as number"_s << u"1012345678"_s;
        QTest::newRow("large whole") << u"large whole"_s << u"123456789012"_s;
        QTest::newRow("fraction") << u"fraction"_s << u"3.25"_s;
        QTest::newRow("tenth") << u"tenth"_s << u"0.1"_s;
        QTest::newRow("third: 15 significant digits") << u"third"_s << u"0.333333333333333"_s;
        QTest::newRow("tiny: no exponent") << u"tiny"_s << u"0.000001234"_s;
        QTest::newRow("negative fraction") << u"negative fraction"_s << u"-12.5"_s;
        QTest::newRow("huge whole: no exponent") << u"huge whole"_s << u"150000000000000000000"_s;
        QTest::newRow("date") << u"date"_s << u"2007-05-01"_s;
        QTest::newRow("datetime") << u"datetime"_s << u"2007-05-01 09:05:07"_s;
        QTest::newRow("time") << u"time"_s << u"13:45:30"_s;
        QTest::newRow("empty cell") << u"empty"_s << QString();
    }
    // Every row must have three texts, including those before the match. The loop returns at the
    // first matching kind, and QFAIL catches a kind the fixture lacks, so such a row cannot pass
    // silently.
    void cellText() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const SheetContent sheet = ReadFirstSheet(Fixture(u"cell_types.xls"_s));
        QCOMPARE(sheet.status, SheetStatus::Ok);
        QCOMPARE(sheet.columns, 3);
        for (const QStringList& row : sheet.rows) {
            QCOMPARE(row.size(), 3);
            if (row[0] == kind) {
                QCOMPARE(row[1], text);
                return;
            }
        }
        QFAIL("kind not in the fixture");
    }

    void textsComeBackExactly() {
        // Line feeds, a lone carriage return, quotes, commas, and leading or trailing blanks must
        // all come through the reader unchanged, neither split into cells nor trimmed.
        const SheetContent sheet = ReadFirstSheet(Fixture(u"text_with_breaks.xls"_s));
        QCOMPARE(sheet.status, SheetStatus::Ok);
        const QList<QStringList> expected{
            {u"line\nfeed"_s, u"say \"hi\", then go"_s, u"lone\rreturn"_s},
            {u"  blanks kept  "_s, u"\"quoted\""_s, u"a,b,c"_s},
        };
        QCOMPARE(sheet.rows, expected);
    }

    void sheets_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QStringList>>("rows");
        // The empty middle row keeps its place as a row of empty texts instead of being dropped.
        QTest::newRow("empty middle row gives empty texts")
            << u"empty_middle_row.xls"_s << 2
            << QList<QStringList>{{u"first"_s, u"1"_s}, {QString(), QString()}, {u"third"_s, u"3"_s}};
        QTest::newRow("first sheet, not the active one")
            << u"second_sheet_active.xls"_s << 2
            << QList<QStringList>{{u"first sheet"_s, u"A"_s}, {u"row 2"_s, u"B"_s}};
        // FreeXL loses memory on the broken second sheet: a reader built
        // with a leak check reads the first all the same.
        QTest::newRow("first sheet whole beside a broken second one")
            << u"second_sheet_overlong_record.xls"_s << 2
            << QList<QStringList>{{u"first sheet"_s, u"A"_s}, {u"row 2"_s, u"B"_s}};
    }
    void sheets() {
        QFETCH(QString, file);
        QFETCH(int, columns);
        QFETCH(QList<QStringList>, rows);
        const SheetContent sheet = ReadFirstSheet(Fixture(file));
        QCOMPARE(sheet.status, SheetStatus::Ok);
        QCOMPARE(sheet.columns, columns);
        QCOMPARE(sheet.rows, rows);
    }

    // Only an absent or empty path gives Missing. A path that exists but is not an .xls workbook,
    // including an .xlsx file or a folder, gives CannotOpen.
    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SheetStatus>("status");
        QTest::newRow("missing path") << Fixture(u"no_such_workbook.xls"_s) << SheetStatus::Missing;
        QTest::newRow("empty path") << QString() << SheetStatus::Missing;
        QTest::newRow("text file named .xls") << Fixture(u"not_a_workbook.xls"_s) << SheetStatus::CannotOpen;
        QTest::newRow("xlsx") << Fixture(u"office_open.xlsx"_s) << SheetStatus::CannotOpen;
        QTest::newRow("a folder") << Fixture(QString()) << SheetStatus::CannotOpen;
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(SheetStatus, status);
        const SheetContent sheet = ReadFirstSheet(path);
        QCOMPARE(sheet.status, status);
        // A failure leaves no rows.
        QVERIFY(sheet.rows.isEmpty());
    }

    // Workbooks crafted to break the reader: each is refused by a reader
    // that ended by itself, before a limit of the read ended it, and this
    // process goes on.
    void malformed_data() { AddMalformedWorkbookRows(); }
    // The wall clock and the children's processor time are measured around a single read. The
    // processor difference covers only readers that ended during that read.
    void malformed() {
        QFETCH(QString, file);
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = ChildrenCpuSeconds();
        const SheetContent sheet = ReadFirstSheet(Fixture(file));
        const qint64 waited = clock.elapsed();
        const double cpu = ChildrenCpuSeconds() - cpuBefore;
        QCOMPARE(sheet.status, SheetStatus::CannotOpen);
        QVERIFY(sheet.rows.isEmpty());
        QCOMPARE(sheet.columns, 0);
        // A reader that hangs is ended when the wait runs out, one that
        // spins when its processor time runs out. The reader needs a few
        // seconds of processor time, however slow a loaded machine or the
        // sanitizers make it: half its limit is far from both.
        const QString spent = u"%1 ms waited, %2 s of processor time"_s.arg(waited).arg(cpu);
        // The wait must stay below the read limit and the processor time below half the reader's
        // limit, so a refusal that only comes from a limit cutting the reader off fails here.
        QVERIFY2(waited < qint64(kWorkbookReadSeconds) * 1000, qPrintable(spent));
        QVERIFY2(cpu < kWorkbookReaderCpuSeconds / 2.0, qPrintable(spent));
        // Reading goes on as before.
        QCOMPARE(ReadFirstSheet(Fixture(u"empty_middle_row.xls"_s)).status, SheetStatus::Ok);
    }

    // Rows and columns come from the cells actually present. Cells at A1 and B3 give three rows of
    // two columns, and the gaps are null texts, regardless of what the DIMENSIONS record claims.
    void extentFromTheCellsPresent() {
        // DIMENSIONS claims 65,536 rows of 256 columns around three cells.
        const SheetContent sheet = ReadFirstSheet(Fixture(u"dimension_beyond_cells.xls"_s));
        QCOMPARE(sheet.status, SheetStatus::Ok);
        QCOMPARE(sheet.columns, 2);
        const QList<QStringList> rows{{u"a1"_s, QString()}, {QString(), QString()}, {QString(), u"7"_s}};
        QCOMPARE(sheet.rows, rows);
    }

    // A reader that cannot start, answers nothing or answers something else
    // than a sheet: the workbook cannot be opened.
    void readerFailures_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing") << u"/nonexistent/tessaro-xlsread"_s;
        QTest::newRow("no output") << u"/bin/true"_s;
        QTest::newRow("fails") << u"/bin/false"_s;
        // cat's output is not a sheet, so it must be refused like a reader that cannot start,
        // prints nothing, or exits with failure.
        QTest::newRow("the workbook's own bytes") << u"/bin/cat"_s;
    }
    void readerFailures() {
        QFETCH(QString, program);
        const QByteArray previous = qgetenv("TESSARO_XLSREAD");
        // The variable is restored right after the read and before any comparison, so a failing
        // QCOMPARE, which returns from the test, cannot leave the replacement reader in place for
        // later tests.
        qputenv("TESSARO_XLSREAD", program.toLocal8Bit());
        const SheetContent sheet = ReadFirstSheet(Fixture(u"header_and_rows.xls"_s));
        qputenv("TESSARO_XLSREAD", previous);
        QCOMPARE(sheet.status, SheetStatus::CannotOpen);
        QVERIFY(sheet.rows.isEmpty());
    }

    void readingWritesNothingBeside() {
        // The workbook's folder and the working folder stay as they were.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(u"copy.xls"_s);
        QVERIFY(QFile::copy(Fixture(u"header_and_rows.xls"_s), copy));
        const QString cwd = QDir::currentPath();
        // The reader runs with the temporary folder as working folder. Restoring the folder before
        // comparing keeps later tests' relative paths intact.
        QDir::setCurrent(dir.path());
        const SheetContent sheet = ReadFirstSheet(copy);
        QDir::setCurrent(cwd);
        QCOMPARE(sheet.status, SheetStatus::Ok);
        // Only the copied workbook may remain: no temporary or lock file beside it or in the
        // working folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"copy.xls"_s});
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"0"_s;
        // Negative zero prints as "0", with no sign.
        QTest::newRow("negative zero") << -0.0 << u"0"_s;
        QTest::newRow("whole") << 1012345678.0 << u"1012345678"_s;
        // 0.1 + 0.2 is 0.30000000000000004 as a double; rounded to 15 significant digits it reads
        // "0.3".
        QTest::newRow("rounds to 15 digits") << 0.1 + 0.2 << u"0.3"_s;
        QTest::newRow("below one") << 0.05 << u"0.05"_s;
        QTest::newRow("mixed") << 1234.5678 << u"1234.5678"_s;
        // Small and large magnitudes are written out in plain decimal: -1.5e-10 as
        // "-0.00000000015" and 1e16 as all 17 digits.
        QTest::newRow("negative tiny") << -1.5e-10 << u"-0.00000000015"_s;
        QTest::newRow("big whole") << 1e16 << u"10000000000000000"_s;
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberCellText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
