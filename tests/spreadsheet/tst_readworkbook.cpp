/*
 * Drives ChooseOpenFile and ReadWorkbookToGrid through scripted file choices and message boxes. It
 * loads .xls fixtures into a FlexGrid that sits in a calling window beside a second, main window.
 * Most tests build a fresh Windows, queue the path the dialog will return and run one load. They
 * then check the grid texts, the order of the W1 to W4 hooks, any message box, the enabled state
 * of the buttons in both windows, the busy pointer and the progress window. ChooseOpenFile
 * remembers the last chosen folder for the whole run, so the first test must run before any other
 * test picks a file.
 */
#include "filechoices.h"
#include "msgboxrecorder.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "readwatch.h"
#include "shell/apppath.h"
#include "shell/windowprocs.h"
#include "spreadsheet/ReadWorkbookToGrid.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Every fixture path is built under the directory named by TESSARO_SOURCE_DIR, not the working
// directory, because writesNothingInTheProgramFolder moves the working directory.
QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// A grid's texts, row by row, columns joined by "|".
QStringList Texts(const FlexGrid& grid) {
    // Row 0 is the header and row 1 the mapping row, so a fresh Windows gives "h0|h1|h2|h3|h4" and
    // then "||||", where five empty cells give four bars.
    QStringList out;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells << grid.TextMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

// Answers every file choice with the next queued path and keeps the requests.
// A calling window with a grid, an enabled and a disabled button, and a
// main window with one button.
struct Windows {
    QWidget window;
    QWidget main;
    // Owned by window through Qt parenting, as are the two buttons below, while mainButton is
    // owned by main; the raw pointers stay valid as long as the Windows does.
    FlexGrid* grid;
    QPushButton* enabled;
    QPushButton* disabled;
    QPushButton* mainButton;
    Windows() {
        window.setObjectName(u"frmCaller"_s);
        main.setObjectName(u"MDImain"_s);
        auto* layout = new QVBoxLayout(&window);
        grid = new FlexGrid(&window);
        enabled = new QPushButton(u"load"_s, &window);
        disabled = new QPushButton(u"off"_s, &window);
        // The disabled button shows whether making a window busy and then normal again restores
        // each control's own state rather than enabling everything.
        disabled->setEnabled(false);
        layout->addWidget(grid);
        layout->addWidget(enabled);
        layout->addWidget(disabled);
        mainButton = new QPushButton(u"main"_s, &main);
        // One fixed header row and no fixed column, so column 0 is an ordinary column that the
        // load turns into the check column, and data rows start at 2 after mapping row 1.
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        // Five columns, so a sheet with three used columns fits without the grid growing (see
        // widening).
        grid->SetCols(5);
        grid->SetRows(2);
        for (int c = 0; c < 5; ++c)
            grid->SetTextMatrix(0, c, u"h%1"_s.arg(c));
    }
};

// Hooks that log each call; W3 logs the row, whether it is current (column
// 0) and whether it is checked.
struct HookLog {
    QStringList calls;
    // Each hook captures this and grid, so the HookLog and the grid must outlive any load that
    // uses the returned hooks.
    WorkbookLoadHooks hooks(FlexGrid* grid) {
        WorkbookLoadHooks h;
        h.W1 = [this] { calls << u"W1"_s; };
        // Logging the row count shows when W2 runs: "rows=2" means no data row has been added yet.
        h.W2 = [this, grid] { calls << u"W2 rows=%1"_s.arg(grid->Rows()); };
        // The two bools go through arg as integers, so they print as 1 or 0.
        h.W3 = [this, grid](int row) {
            calls << u"W3 %1 current=%2 checked=%3"_s.arg(row)
                         .arg(grid->Row() == row && grid->Col() == 0)
                         .arg(grid->CellChecked(row, 0) == FlexGrid::Checked);
        };
        h.W4 = [this] { calls << u"W4"_s; };
        return h;
    }
};
} // namespace

class TestReadWorkbook : public QObject {
    Q_OBJECT
private slots:
    // First, while no file has been chosen in this run.
    void openChoiceStartsAtHomeThenTheLastFolder() {
        FileChoices files;
        files.answers << Fixture(u"header_and_rows.xls"_s) << QString();
        QCOMPARE(ChooseOpenFile(nullptr, u"Open File"_s, u"Excel File(*.xls)"_s),
                 Fixture(u"header_and_rows.xls"_s));
        QCOMPARE(ChooseOpenFile(nullptr, u"Open File"_s, u"Excel File(*.xls)"_s), QString());
        QCOMPARE(ChooseOpenFile(nullptr, u"Open File"_s, u"Excel File(*.xls)"_s), QString());
        QCOMPARE(files.requests.size(), 3);
        // This holds only because nothing was chosen earlier in this process.
        QCOMPARE(files.requests[0].folder, QDir::homePath());
        const QString fixtures = QFileInfo(Fixture(u"header_and_rows.xls"_s)).absolutePath();
        QCOMPARE(files.requests[1].folder, fixtures);
        QCOMPARE(files.requests[2].folder, fixtures); // a cancel keeps it
    }

    // A start folder given by the caller wins over the last folder; the file
    // chosen there becomes the last folder for the callers that give none.
    void openChoiceStartsInTheGivenFolder() {
        QTemporaryDir given;
        FileChoices files;
        const QString picked = Fixture(u"header_and_rows.xls"_s);
        files.answers << QString() << picked << QString();
        // The filter reaches the dialog request unchanged, non-Latin text included, and the given
        // folder is used although this call is cancelled.
        QCOMPARE(ChooseOpenFile(nullptr, u"Open File"_s, u"그림 파일 (*.bmp *.jpg *.gif)"_s, given.path()),
                 QString());
        QCOMPARE(ChooseOpenFile(nullptr, u"Open File"_s, u"Excel File(*.xls)"_s, given.path()), picked);
        // An empty start folder counts as none given, so the last folder (the picked file's) is
        // used.
        QCOMPARE(ChooseOpenFile(nullptr, u"Open File"_s, u"Excel File(*.xls)"_s, QString()), QString());
        QCOMPARE(files.requests.size(), 3);
        QCOMPARE(files.requests[0].folder, given.path());
        QCOMPARE(files.requests[0].title, u"Open File"_s);
        QCOMPARE(files.requests[0].filter, u"그림 파일 (*.bmp *.jpg *.gif)"_s);
        QCOMPARE(files.requests[1].folder, given.path());
        QCOMPARE(files.requests[2].folder, QFileInfo(picked).absolutePath());
    }

    // Hook order: W1 once, W2 while the grid still has its 2 rows, W3 once per data row with that
    // row's column 0 current and checked, then W4 once at the end. The three sheet lines, header
    // line included, land in rows 2 to 4.
    void loadsRowsWithHooksInOrder() {
        Windows w;
        FileChoices files;
        files.answers << Fixture(u"header_and_rows.xls"_s);
        HookLog log;
        MsgBoxRecorder boxes;
        QCOMPARE(ReadWorkbookToGrid(&w.window, &w.main, w.grid, log.hooks(w.grid)),
                 WorkbookLoadResult::Loaded);

        QCOMPARE(log.calls,
                 (QStringList{u"W1"_s, u"W2 rows=2"_s, u"W3 2 current=1 checked=1"_s,
                              u"W3 3 current=1 checked=1"_s, u"W3 4 current=1 checked=1"_s, u"W4"_s}));
        // The header line is an ordinary data row; row 1 is the empty mapping row.
        QCOMPARE(Texts(*w.grid), (QStringList{
                                     u"h0|h1|h2|h3|h4"_s,
                                     u"||||"_s,
                                     u"|이름|핸드폰|메시지|"_s,
                                     u"|홍길동|010-1234-5678|안녕하세요|"_s,
                                     u"|김철수|010-9876-5432|반갑습니다|"_s,
                                 }));
        // Column 0 becomes a checkbox column with no text, which is why every data row starts with
        // "|". The sheet's three columns fill grid columns 1 to 3 and leave column 4 empty.
        QVERIFY(w.grid->ColBoolean(0));
        // Exactly one Open request, carrying the loader's own title and filter.
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests[0].kind, FileDialogRequest::Kind::Open);
        QCOMPARE(files.requests[0].title, u"Open File"_s);
        QCOMPARE(files.requests[0].filter, u"Excel File(*.xls)"_s);
    }

    // A line feed, a lone carriage return, quotes with a comma, and leading and trailing blanks
    // must each survive inside a single cell. A null main window is accepted.
    void cellTextsStayWhole() {
        Windows w;
        FileChoices files;
        files.answers << Fixture(u"text_with_breaks.xls"_s);
        ReadWorkbookToGrid(&w.window, nullptr, w.grid, {});
        // Four rows: header, mapping row and the fixture's two lines.
        QCOMPARE(w.grid->Rows(), 4);
        QCOMPARE(w.grid->TextMatrix(2, 1), u"line\nfeed"_s);
        QCOMPARE(w.grid->TextMatrix(2, 2), u"say \"hi\", then go"_s);
        QCOMPARE(w.grid->TextMatrix(2, 3), u"lone\rreturn"_s);
        QCOMPARE(w.grid->TextMatrix(3, 1), u"  blanks kept  "_s);
    }

    // The grid grows to used columns plus one for the check column when it has fewer, and never
    // shrinks. Three used columns need 4, so 7 and 4 stay as they are and 3 grows to 4; nine used
    // need 10, so 5 grows to 10.
    void widening_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("colsBefore");
        QTest::addColumn<int>("colsAfter");
        QTest::newRow("3 used columns into 7 keeps 7") << u"header_and_rows.xls"_s << 7 << 7;
        QTest::newRow("9 used columns into 5 gives 10") << u"nine_columns.xls"_s << 5 << 10;
        QTest::newRow("3 used columns into 4 stays 4") << u"header_and_rows.xls"_s << 4 << 4;
        QTest::newRow("3 used columns into 3 gives 4") << u"header_and_rows.xls"_s << 3 << 4;
    }
    void widening() {
        QFETCH(QString, file);
        QFETCH(int, colsBefore);
        QFETCH(int, colsAfter);
        Windows w;
        w.grid->SetCols(colsBefore);
        // The last header cell is set so that a widened grid can be seen to keep its old header
        // texts.
        w.grid->SetTextMatrix(0, colsBefore - 1, u"last header"_s);
        FileChoices files;
        files.answers << Fixture(file);
        ReadWorkbookToGrid(&w.window, &w.main, w.grid, {});
        QCOMPARE(w.grid->Cols(), colsAfter);
        QCOMPARE(w.grid->TextMatrix(0, colsBefore - 1), u"last header"_s);
        QCOMPARE(w.grid->TextMatrix(2, 1).isEmpty(), false);
    }

    // Without keepRows, each load starts again from the header and mapping rows, so a second load
    // of the same file gives the same five rows rather than eight.
    void readingTwiceGivesTheRowsOnce() {
        Windows w;
        FileChoices files;
        files.answers << Fixture(u"header_and_rows.xls"_s) << Fixture(u"header_and_rows.xls"_s);
        ReadWorkbookToGrid(&w.window, &w.main, w.grid, {});
        const QStringList once = Texts(*w.grid);
        ReadWorkbookToGrid(&w.window, &w.main, w.grid, {});
        QCOMPARE(Texts(*w.grid), once);
        QCOMPARE(w.grid->Rows(), 5);
    }

    // In both rows the two old data rows go and the sheet's three rows follow them; keepRows only
    // decides whether the mapping row's "1" and "2" survive.
    void keepRows_data() {
        QTest::addColumn<bool>("keepRows");
        QTest::addColumn<QString>("mappingRow");
        QTest::newRow("reset to the header") << false << u"||||"_s;
        QTest::newRow("keep rows: mapping cells stay") << true << u"|1|2||"_s;
    }
    void keepRows() {
        QFETCH(bool, keepRows);
        QFETCH(QString, mappingRow);
        Windows w;
        w.grid->SetTextMatrix(1, 1, u"1"_s);
        w.grid->SetTextMatrix(1, 2, u"2"_s);
        // AddItem takes tab-separated cells, so these texts go to column 1 with column 0 empty.
        w.grid->AddItem(u"\told data"_s);
        w.grid->AddItem(u"\tmore old data"_s);
        FileChoices files;
        files.answers << Fixture(u"empty_middle_row.xls"_s);
        WorkbookLoadOptions options;
        options.keepRows = keepRows;
        ReadWorkbookToGrid(&w.window, &w.main, w.grid, {}, options);
        QCOMPARE(Texts(*w.grid),
                 (QStringList{u"h0|h1|h2|h3|h4"_s, mappingRow, u"|first|1||"_s, u"||||"_s, u"|third|3||"_s}));
        // The empty sheet row is still a checked data row.
        QCOMPARE(w.grid->CellChecked(3, 0), int(FlexGrid::Checked));
    }

    // Cancelling the dialog must undo the busy state that bothWindowsBusyDuringTheRead shows is
    // set before it, and must touch nothing else.
    void cancelChangesNothing() {
        Windows w;
        w.grid->AddItem(u"\tkept"_s);
        const QStringList before = Texts(*w.grid);
        FileChoices files; // answers "" (cancel)
        HookLog log;
        MsgBoxRecorder boxes; // any box fails the test
        QCOMPARE(ReadWorkbookToGrid(&w.window, &w.main, w.grid, log.hooks(w.grid)),
                 WorkbookLoadResult::Cancelled);
        QCOMPARE(files.requests.size(), 1);
        QVERIFY(boxes.boxes().isEmpty());
        QVERIFY(log.calls.isEmpty());
        QCOMPARE(Texts(*w.grid), before);
        QVERIFY(w.enabled->isEnabled());
        QVERIFY(w.mainButton->isEnabled());
        QVERIFY(!IsMouseBusy(&w.window));
        QVERIFY(!IsMouseBusy(&w.main));
    }

    // A missing path shows cannotOpen, or the caller's missingMessage when one is given. A file
    // that exists but is not an .xls workbook shows notXls even when a missingMessage is given, as
    // the "text file" row proves. A reader that reports NoSheet shows the sheet message. The parts
    // of a message are joined with "\r".
    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("noSheetDouble");
        QTest::addColumn<QString>("missingMessage");
        QTest::addColumn<QString>("message");
        const QString cannotOpen = u"선택하신 Excel 문서를 열지 못했습니다."_s;
        // A file that is there but cannot be read is told what can.
        const QString notXls = cannotOpen + u"\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("missing path") << Fixture(u"gone.xls"_s) << false << QString() << cannotOpen;
        QTest::newRow("missing path, caller's message")
            << Fixture(u"gone.xls"_s) << false << u"해당 화일이 없습니다."_s << u"해당 화일이 없습니다."_s;
        QTest::newRow("text file") << Fixture(u"not_a_workbook.xls"_s) << false << u"해당 화일이 없습니다."_s
                                   << notXls;
        QTest::newRow("xlsx") << Fixture(u"office_open.xlsx"_s) << false << QString() << notXls;
        QTest::newRow("no first sheet")
            << Fixture(u"header_and_rows.xls"_s) << true << QString() << u"Excel Sheet를 열지 못했습니다."_s;
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(bool, noSheetDouble);
        QFETCH(QString, missingMessage);
        QFETCH(QString, message);
        Windows w;
        w.grid->AddItem(u"\tkept"_s);
        const QStringList before = Texts(*w.grid);
        FileChoices files;
        files.answers << path;
        // The reader double makes the readable header_and_rows.xls look sheetless; SetSheetReader
        // returns the reader it replaces so that it can be put back.
        SheetReader previous;
        if (noSheetDouble)
            previous = SetSheetReader([](const QString&) {
                SheetContent c;
                c.status = SheetStatus::NoSheet;
                return c;
            });
        HookLog log;
        MsgBoxRecorder boxes;
        // One box is expected, and it is answered OK.
        boxes.expect(MsgResult::OK);
        WorkbookLoadOptions options;
        if (!missingMessage.isEmpty()) options.missingMessage = missingMessage;
        const WorkbookLoadResult result =
            ReadWorkbookToGrid(&w.window, &w.main, w.grid, log.hooks(w.grid), options);
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the double installed for later tests.
        if (noSheetDouble) SetSheetReader(previous);

        QCOMPARE(result, WorkbookLoadResult::Failed);
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes()[0].text, message);
        QCOMPARE(boxes.boxes()[0].icon, MsgIcon::Information);
        QCOMPARE(boxes.boxes()[0].title, u"확인"_s);
        // W1 runs once a file is chosen (a cancel gets none), and every failure here stops before
        // W2.
        QCOMPARE(log.calls, QStringList{u"W1"_s});
        QCOMPARE(Texts(*w.grid), before);
        QVERIFY(w.enabled->isEnabled());
        // The disabled button is still disabled once the busy state is undone.
        QVERIFY(!w.disabled->isEnabled());
        QVERIFY(w.mainButton->isEnabled());
    }

    void bothWindowsBusyDuringTheRead() {
        Windows w;
        FileChoices files;
        files.answers << Fixture(u"header_and_rows.xls"_s);
        QStringList seen;
        auto snapshot = [&](const QString& when) {
            seen << u"%1 %2 %3 %4"_s.arg(when)
                        .arg(w.enabled->isEnabled())
                        .arg(w.disabled->isEnabled())
                        .arg(w.mainButton->isEnabled());
        };
        // The responder takes the same queued path but records a snapshot first. Each snapshot
        // prints isEnabled as 0 or 1 for the enabled, disabled and main buttons, in that order.
        SetFileDialogResponder([&](const FileDialogRequest&) {
            snapshot(u"dialog"_s);
            return files.answers.takeFirst();
        });
        WorkbookLoadHooks hooks;
        hooks.W2 = [&] { snapshot(u"W2"_s); };
        hooks.W4 = [&] { snapshot(u"W4"_s); };
        ReadWorkbookToGrid(&w.window, &w.main, w.grid, hooks);
        snapshot(u"after"_s);
        // Every button in both windows is already disabled at the dialog and stays so through W2
        // and W4; afterwards each gets its own state back.
        QCOMPARE(seen, (QStringList{u"dialog 0 0 0"_s, u"W2 0 0 0"_s, u"W4 0 0 0"_s, u"after 1 0 1"_s}));
        QVERIFY(!IsMouseBusy(&w.window));
        QVERIFY(!IsMouseBusy(&w.main));
    }

    // The read shows the busy pointer and the progress window, on screen
    // before the blocking read starts; its bar follows the rows and is full
    // at the last window step. Both are gone once the load is over, and the
    // window is gone before a failure's message.
    void progressWhileReading_data() {
        QTest::addColumn<QString>("choice"); // "" cancels
        QTest::addColumn<QStringList>("seen");
        const QString during = u"read: pointer busy, 읽는중 on screen at 0%"_s;
        // With three data rows, W3 sees the bar after 0, 1 and 2 of 3 rows (0%, 33%, 67%) and W4
        // sees 100%. The "read:" and "box:" entries are not written by these hooks, so they come
        // from the watch.
        QTest::newRow("workbook") << Fixture(u"header_and_rows.xls"_s)
                                  << QStringList{during, u"W3 2: 0%"_s, u"W3 3: 33%"_s, u"W3 4: 67%"_s,
                                                 u"W4: pointer busy, 읽는중 on screen at 100%"_s};
        // A file that is not a workbook still gets the busy read, but its progress window is gone
        // by the time the message box shows.
        QTest::newRow("not a workbook")
            << Fixture(u"not_a_workbook.xls"_s) << QStringList{during, u"box: no progress"_s};
        QTest::newRow("cancelled") << QString() << QStringList{};
    }
    void progressWhileReading() {
        QFETCH(QString, choice);
        QFETCH(QStringList, seen);
        Windows w;
        // The main window is shown and exposed so that the progress window can appear on screen.
        w.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        FileChoices files;
        if (!choice.isEmpty()) files.answers << choice;
        MsgBoxRecorder boxes;
        // Any box is answered OK, since only the not-a-workbook row shows one.
        boxes.allowAny(MsgResult::OK);
        ReadWatch watch;
        WorkbookLoadHooks hooks;
        // The bar as it stands after the previous row.
        hooks.W3 = [&](int row) {
            // section(' ', -1) keeps the last blank-separated word of the progress text, which is
            // the percentage.
            watch.seen << u"W3 %1: %2"_s.arg(row).arg(ProgressShown().section(u' ', -1));
        };
        hooks.W4 = [&] { watch.seen << u"W4: "_s + PointerAndProgress(); };
        ReadWorkbookToGrid(&w.window, &w.main, w.grid, hooks);
        QCOMPARE(watch.seen, seen);
        // For every row, cancel included, the pointer is normal again at the end and no progress
        // window remains.
        QCOMPARE(PointerAndProgress(), u"pointer normal, no progress"_s);
    }

    // A work window lies inside the main window: making both busy and then
    // normal again must leave the work window's controls as they were.
    void workWindowInsideTheMainWindow() {
        // There is no Windows fixture here: window is a plain child of main, so making main busy
        // reaches window's controls too, and restoring must not re-enable off. All widgets belong
        // to main on the stack.
        QWidget main;
        main.setObjectName(u"MDImain"_s);
        auto* window = new QWidget(&main);
        auto* grid = new FlexGrid(window);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        grid->SetCols(5);
        grid->SetRows(2);
        auto* load = new QPushButton(u"load"_s, window);
        auto* off = new QPushButton(u"off"_s, window);
        off->setEnabled(false);
        auto* mainButton = new QPushButton(u"main"_s, &main);
        FileChoices files;
        files.answers << Fixture(u"header_and_rows.xls"_s);
        QCOMPARE(ReadWorkbookToGrid(window, &main, grid, {}), WorkbookLoadResult::Loaded);
        QVERIFY(load->isEnabled());
        QVERIFY(!off->isEnabled());
        QVERIFY(mainButton->isEnabled());
        QVERIFY(!IsMouseBusy(window));
        QVERIFY(!IsMouseBusy(&main));
    }

    // The program folder and the working directory both point at an empty temporary folder during
    // the load. Afterwards it must still be empty, hidden entries included, and must hold neither
    // tText.txt nor tText2.txt.
    void writesNothingInTheProgramFolder() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString savedPath = gAppPath;
        const QString savedCwd = QDir::currentPath();
        gAppPath = home.path();
        QDir::setCurrent(home.path());
        Windows w;
        FileChoices files;
        files.answers << Fixture(u"header_and_rows.xls"_s);
        const WorkbookLoadResult result = ReadWorkbookToGrid(&w.window, &w.main, w.grid, {});
        // Restored before the checks, so that a failing check does not leave both pointing at a
        // folder that is about to be deleted.
        QDir::setCurrent(savedCwd);
        gAppPath = savedPath;
        QCOMPARE(result, WorkbookLoadResult::Loaded);
        QCOMPARE(w.grid->Rows(), 5);
        QVERIFY(!QFileInfo::exists(home.filePath(u"tText.txt"_s)));
        QVERIFY(!QFileInfo::exists(home.filePath(u"tText2.txt"_s)));
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
};

// QTEST_MAIN gives a widget application, which the windows in these tests need.
QTEST_MAIN(TestReadWorkbook)
#include "tst_readworkbook.moc"
