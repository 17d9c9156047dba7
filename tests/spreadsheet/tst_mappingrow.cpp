/*
 * Drives a FlexGrid laid out as a sending sheet with a MappingRow attached, through real key and
 * mouse input as well as direct calls. Row 1 of the grid is a mapping row whose cell in each
 * column holds a field number. MappingRow turns those cells into FieldColumnMap, a field-to-column
 * list one entry longer than the column count, and recolours the headers and the message column's
 * data cells from it. The tests check that map, the colours, the box raised on a refused number,
 * when the grid becomes editable, the checked-row count signal, and where and when the message
 * preview panel appears.
 */
#include "msgboxrecorder.h"
#include "platform/flexgrid.h"
#include "spreadsheet/mappingrow.h"
#include "spreadsheet/pagecount.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The colour expected on data cells outside any message column.
constexpr quint32 kWhite = 0xFFFFFF;

// Column 4 and column 2 hold texts of different page counts, so the message
// colours show which column is read as the message.
const QList<QStringList> kData{
    {u"홍길동"_s, QString(241, u'b'), u"0212345678"_s, QString(200, u'm'), u"x"_s},
    {u"김철수"_s, QString(90, u'b'), u"0212345678"_s, u"짧은 글"_s, u"y"_s},
    {u"이영희"_s, u"01012345678"_s, QString(), QString(100, u'm'), u"z"_s},
};

// The sending grid as designed, six columns, with three data rows.
struct SendGrid {
    QWidget window;
    FlexGrid* grid;
    MappingRow* mapping;
    SendGrid() {
        window.resize(900, 600);
        auto* layout = new QVBoxLayout(&window);
        grid = new FlexGrid(&window);
        layout->addWidget(grid);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        grid->SetCols(6);
        // Two rows to start with: the header row 0 and the mapping row 1, before any data row is
        // added.
        grid->SetRows(2);
        const QStringList headers{
            u"전송여부"_s, u"1. 이  름"_s, u"2. 받 는 이"_s, u"3. 보 내 는 이"_s, u"4. 메  세  지  내  용"_s,
            u"5."_s};
        for (int c = 0; c < headers.size(); ++c)
            grid->SetTextMatrix(0, c, headers[c]);
        grid->SetColBoolean(0, true);
        // AddItem's leading tab leaves column 0 for the tick box, so each kData row fills columns
        // 1 to 5 and lands on grid rows 2 to 4, every one ticked.
        for (const QStringList& row : kData) {
            grid->AddItem(u"\t"_s + row.join(u'\t'));
            grid->SetCellChecked(grid->Rows() - 1, 0, FlexGrid::Checked);
        }
        // MappingRow is attached after the data exist, with SendMappingPolicy, under which these
        // tests expect field 4 to be the message field. The window is shown and exposed so that
        // key and mouse events reach real widgets.
        mapping = new MappingRow(grid, std::make_unique<SendMappingPolicy>(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QStringList MappingCells() const {
        // Reads columns 1 to 5 of the mapping row, in the same order SetMappingCells takes them.
        QStringList out;
        for (int c = 1; c < grid->Cols(); ++c)
            out << grid->TextMatrix(1, c);
        return out;
    }
    // Which header cells (columns 1 to 5) show the mapped colours: "1" mapped,
    // "0" unmapped, "?" neither.
    QString HeaderState() const {
        QString out;
        for (int c = 1; c < grid->Cols(); ++c) {
            const quint32 back = grid->CellBackColor(0, c);
            const quint32 fore = grid->CellForeColor(0, c);
            // A header counts as mapped or unmapped only when both its back and fore colours match
            // one pair; any mix shows as ?.
            if (back == MappingRow::kMappedBack && fore == MappingRow::kMappedFore)
                out += u'1';
            else if (back == MappingRow::kUnmappedBack && fore == MappingRow::kUnmappedFore)
                out += u'0';
            else
                out += u'?';
        }
        return out;
    }
    // The data cells coloured as the message column, given the texts.
    void VerifyDataColours(const QList<int>& messageCols) const {
        for (int r = MappingRow::kFirstDataRow; r < grid->Rows(); ++r)
            for (int c = 1; c < grid->Cols(); ++c) {
                // The expected colour is recomputed from each cell's current text, so the check
                // holds whatever page count that text gives.
                const quint32 expected = messageCols.contains(c)
                                             ? MessagePageColour(CountMessagePages(grid->TextMatrix(r, c)))
                                             : kWhite;
                QVERIFY2(grid->CellBackColor(r, c) == expected, qPrintable(u"cell %1,%2"_s.arg(r).arg(c)));
            }
    }
};

// Types Text into cell (Row, Col) as a user does: the cell made current, the
// keys typed, Enter to end the edit. An empty Text erases the cell.
void TypeInto(FlexGrid* grid, int row, int col, const QString& text) {
    grid->setFocus();
    grid->SetRow(row);
    grid->SetCol(col);
    QApplication::processEvents();
    // An empty text still needs a key to open the editor, so x is typed and then erased with
    // Backspace.
    const QString keys = text.isEmpty() ? u"x"_s : text;
    for (QChar ch : keys) {
        // The first key opens the editor, which takes focus, so later keys go to the focused
        // widget; the grid is the fallback before any widget has focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        // toLatin1 gives 0 for characters outside Latin-1, so only such text can be typed this
        // way; every typed case here is ASCII.
        QTest::keyClick(target, ch.toLatin1());
    }
    QWidget* editor = QApplication::focusWidget();
    // A focused widget other than the grid proves that an editor opened.
    QVERIFY(editor && editor != grid);
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    // Return ends the edit, and processEvents then lets the updates it queued run before the
    // caller checks anything.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

QList<int> Map(const MappingRow& m) {
    // Drops entry 0 and keeps fields 1 to 5; for the six-column grid the full map has seven
    // entries.
    return m.FieldColumnMap().mid(1, 5);
}
} // namespace

class TestMappingRow : public QObject {
    Q_OBJECT
private slots:
    void userEdits_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<int>>("map"); // fields 1..5
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QList<int>>("messageCols");
        QTest::addColumn<QString>("box");
        const QStringList identity{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};

        // Header c shows whether field c is mapped, not what column c holds. Moving field 4 to
        // column 2 empties column 4 and unmaps field 2, so header 2 turns unmapped and the message
        // colours move to column 2.
        QTest::newRow("4 under column 2 moves the message")
            << identity << 2 << u"4"_s << QStringList{u"1"_s, u"4"_s, u"3"_s, u""_s, u"5"_s}
            << QList<int>{1, 0, 3, 2, 5} << u"10111"_s << QList<int>{2} << QString();
        // The grid has columns 0 to 5, so 6 is out of range: the cell is emptied, field 3 loses
        // its column, and one OK box reports it.
        QTest::newRow("6 in a 6-column grid is refused and unmaps")
            << identity << 3 << u"6"_s << QStringList{u"1"_s, u"2"_s, u""_s, u"4"_s, u"5"_s}
            << QList<int>{1, 2, 0, 4, 5} << u"11011"_s << QList<int>{4}
            << u"입력한 수가 범위를 초과하였습니다."_s;
        // Typing 5 in column 1 takes field 5 from column 5, whose cell is emptied, and leaves
        // field 1 unmapped.
        QTest::newRow("5 is accepted")
            << identity << 1 << u"5"_s << QStringList{u"5"_s, u"2"_s, u"3"_s, u"4"_s, u""_s}
            << QList<int>{0, 2, 3, 4, 1} << u"01111"_s << QList<int>{4} << QString();
        // The 0 stays in the cell but maps no field; meanwhile the word in column 5 is emptied and
        // field 5 stays unmapped.
        QTest::newRow("0 stays, maps nothing, empties a word")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"abc"_s} << 1 << u"0"_s
            << QStringList{u"0"_s, u"2"_s, u"3"_s, u"4"_s, u""_s} << QList<int>{0, 2, 3, 4, 0} << u"01110"_s
            << QList<int>{4} << QString();
        QTest::newRow("a word stays and maps nothing")
            << identity << 3 << u"abc"_s << QStringList{u"1"_s, u"2"_s, u"abc"_s, u"4"_s, u"5"_s}
            << QList<int>{1, 2, 0, 4, 5} << u"11011"_s << QList<int>{4} << QString();
        QTest::newRow("emptying unmaps only its field")
            << identity << 2 << QString() << QStringList{u"1"_s, u""_s, u"3"_s, u"4"_s, u"5"_s}
            << QList<int>{1, 0, 3, 4, 5} << u"10111"_s << QList<int>{4} << QString();
        // A fraction is rounded to a field number, with halves going to the even number: 2.5 takes
        // field 2 and 3.5 takes field 4, each moved off its old column, whose cell is emptied.
        QTest::newRow("2.5 maps field 2")
            << identity << 5 << u"2.5"_s << QStringList{u"1"_s, u""_s, u"3"_s, u"4"_s, u"2.5"_s}
            << QList<int>{1, 5, 3, 4, 0} << u"11110"_s << QList<int>{4} << QString();
        QTest::newRow("3.5 maps field 4")
            << identity << 5 << u"3.5"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u""_s, u"3.5"_s}
            << QList<int>{1, 2, 3, 5, 0} << u"11110"_s << QList<int>{5} << QString();
        // 4.4 maps field 4 to column 5 but is not the same text as 4, so typing 4 in column 4
        // keeps both cells. The map points field 4 at the rightmost of the two, column 5, while
        // both columns carry message colours.
        QTest::newRow("a fraction is no duplicate; the right one wins")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u""_s, u"4.4"_s} << 4 << u"4"_s
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"4.4"_s} << QList<int>{1, 2, 3, 5, 0}
            << u"11110"_s << QList<int>{4, 5} << QString();
        QTest::newRow("retyping its own number changes nothing")
            << identity << 4 << u"4"_s << identity << QList<int>{1, 2, 3, 4, 5} << u"11111"_s << QList<int>{4}
            << QString();
        // A negative number is kept as typed and maps nothing, like a word.
        QTest::newRow("negative number stays, maps nothing")
            << identity << 1 << u"-1"_s << QStringList{u"-1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}
            << QList<int>{0, 2, 3, 4, 5} << u"01111"_s << QList<int>{4} << QString();
    }
    void userEdits() {
        QFETCH(QStringList, before);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QList<int>, map);
        QFETCH(QString, headers);
        QFETCH(QList<int>, messageCols);
        QFETCH(QString, box);

        SendGrid g;
        // QAbstractItemModelTester watches the grid's model for the whole edit and fails the test
        // on any inconsistent model change.
        QAbstractItemModelTester tester(g.grid->model());
        g.mapping->SetMappingCells(before);
        MsgBoxRecorder boxes;
        // Only refused input raises a box; the recorder is told to expect one and answer it with
        // OK.
        if (!box.isEmpty()) boxes.expect(MsgResult::OK);
        TypeInto(g.grid, 1, col, typed);

        QCOMPARE(g.MappingCells(), after);
        QCOMPARE(Map(*g.mapping), map);
        // The map keeps one entry more than the grid has columns, counting entry 0.
        QCOMPARE(g.mapping->FieldColumnMap().size(), g.grid->Cols() + 1);
        QCOMPARE(g.HeaderState(), headers);
        g.VerifyDataColours(messageCols);
        if (box.isEmpty()) {
            QVERIFY(boxes.boxes().isEmpty());
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            // The refusal box carries the given text, an OK button only, no icon and the program
            // title.
            QCOMPARE(boxes.boxes()[0].text, box);
            QCOMPARE(boxes.boxes()[0].buttons, MsgButtons::OKOnly);
            QCOMPARE(boxes.boxes()[0].icon, MsgIcon::None);
            QCOMPARE(boxes.boxes()[0].title, ProgramTitle());
        }
    }

    void writesFromCode_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<int>>("map");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QList<int>>("messageCols");
        QTest::newRow("identity colours the headers")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s} << QList<int>{1, 2, 3, 4, 5} << u"11111"_s
            << QList<int>{4};
        QTest::newRow("identity without the sender")
            << QStringList{u"1"_s, u"2"_s, u""_s, u"4"_s, u"5"_s} << QList<int>{1, 2, 0, 4, 5} << u"11011"_s
            << QList<int>{4};
        QTest::newRow("cleared") << QStringList{} << QList<int>{0, 0, 0, 0, 0} << u"00000"_s << QList<int>{};
    }
    void writesFromCode() {
        QFETCH(QStringList, cells);
        QFETCH(QList<int>, map);
        QFETCH(QString, headers);
        QFETCH(QList<int>, messageCols);
        SendGrid g;
        g.mapping->SetMappingCells({u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s}); // some earlier state
        // Writing a list replaces every earlier cell. An empty list clears all five, leaving no
        // field mapped and no data cell coloured.
        g.mapping->SetMappingCells(cells);
        QCOMPARE(Map(*g.mapping), map);
        QCOMPARE(g.HeaderState(), headers);
        g.VerifyDataColours(messageCols);
    }

    void editingADataCellKeepsItsColour() {
        SendGrid g;
        g.mapping->SetMappingCells({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
        const quint32 before = g.grid->CellBackColor(2, 4);
        QCOMPARE(before, quint32(0x80FFFF)); // 200 characters: three pages
        MsgBoxRecorder boxes;
        TypeInto(g.grid, 2, 4, u"hi"_s);
        QCOMPARE(g.grid->TextMatrix(2, 4), u"hi"_s);
        // Typing into a data cell changes its text but not its colour, which stays the three-page
        // colour of the old text, and not the map.
        QCOMPARE(g.grid->CellBackColor(2, 4), before);
        QCOMPARE(Map(*g.mapping), (QList<int>{1, 2, 3, 4, 5}));
    }

    void editModeFollowsTheFirstCellChange() {
        FlexGrid grid;
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        grid.SetCols(6);
        grid.SetRows(4);
        // On a bare grid a MappingRow leaves editing off until the current cell first changes;
        // from then on keyboard and mouse edits stay allowed.
        MappingRow mapping(&grid);
        QCOMPARE(grid.Editable(), int(FlexGrid::EditNone));
        grid.SetRow(2);
        grid.SetCol(1);
        QCOMPARE(grid.Editable(), int(FlexGrid::EditKbdMouse));
        grid.SetRow(3); // and it stays so
        QCOMPARE(grid.Editable(), int(FlexGrid::EditKbdMouse));
    }

    void recountIgnoresTheMappingRow() {
        SendGrid g;
        QList<int> counts;
        // Every emission is recorded, giving one count per click that MappingRow reports.
        connect(g.mapping, &MappingRow::CheckedCountChanged, this, [&](int n) { counts << n; });
        g.grid->SetEditable(FlexGrid::EditKbdMouse);
        auto clickCell = [&](int row, int col) {
            // The model leaves out the fixed header row, hence row minus FixedRows; the click goes
            // to the viewport at the cell's centre.
            const QRect cell = g.grid->visualRect(g.grid->model()->index(row - g.grid->FixedRows(), col));
            QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, cell.center());
        };
        auto clickCheck = [&](int row) { clickCell(row, 0); };
        clickCell(3, 2); // a click outside the check column counts nothing
        QVERIFY(counts.isEmpty());
        clickCheck(4); // unticks row 4
        clickCheck(4); // ticks it again
        clickCheck(1); // ticks the mapping row's box: not counted
        QCOMPARE(g.grid->CellChecked(1, 0), int(FlexGrid::Checked));
        // Ticking the mapping row's box still emits, but with the unchanged count of 3, because
        // only data rows 2 to 4 are counted.
        QCOMPARE(counts, (QList<int>{2, 3, 3}));
        QCOMPARE(g.mapping->RecountChecked(), 3);
    }

    void previewVisible_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("messageCol");
        QTest::addColumn<bool>("visible");
        QTest::newRow("message cell") << 2 << 4 << 4 << true;
        QTest::newRow("last row") << 4 << 4 << 4 << true;
        QTest::newRow("header") << 0 << 4 << 4 << false;
        QTest::newRow("mapping row") << 1 << 4 << 4 << false;
        QTest::newRow("beyond the last row") << 5 << 4 << 4 << false;
        QTest::newRow("outside the grid") << -1 << -1 << 4 << false;
        QTest::newRow("another column") << 2 << 3 << 4 << false;
        QTest::newRow("no message field") << 2 << 4 << 0 << false;
        QTest::newRow("message moved to column 2") << 3 << 2 << 2 << true;
    }
    void previewVisible() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, messageCol);
        QFETCH(bool, visible);
        // Field 4 is mapped to messageCol in a seven-entry map of a six-column grid; a messageCol
        // of 0 means there is no message field.
        const QList<int> map{0, 1, 2, 3, messageCol, 5, 0};
        // Only the message column in data rows qualifies, with 5 as the row bound: rows 2 and 4
        // pass, while the header, the mapping row, row 5, a point outside the grid, another column
        // and a missing field all give false.
        QCOMPARE(MessagePreviewVisible(row, col, 5, map), visible);
    }

    void previewPosition_data() {
        // Twips: grid at (100, 500), panel 1695 x 1470, window 10000 x 8000.
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("at");
        // The panel goes 200 twips right of and 100 below the pointer, measured from the grid's
        // origin: 100 + 1000 + 200 = 1300 and 500 + 1000 + 100 = 1600.
        QTest::newRow("right and below") << QPoint(1000, 1000) << QPoint(1300, 1600);
        // When its right edge would reach the window width, the panel moves to the left of the
        // pointer: 100 + 8500 - 1695 - 200 = 6705. The bottom flips the same way: 500 + 6500 -
        // 1470 - 100 = 5430.
        QTest::newRow("near the right edge: left") << QPoint(8500, 1000) << QPoint(6705, 1600);
        QTest::newRow("near the bottom: above") << QPoint(1000, 6500) << QPoint(1300, 5430);
        QTest::newRow("bottom right corner") << QPoint(8500, 6500) << QPoint(6705, 5430);
        // At 8004 the right edge is 8304 + 1695 = 9999, and at 5929 the bottom is 6529 + 1470 =
        // 7999, both inside. One twip more makes them 10000 and 8000, equal to the window, so both
        // sides flip.
        QTest::newRow("just fits") << QPoint(8004, 5929) << QPoint(8304, 6529);
        QTest::newRow("touching the edge flips") << QPoint(8005, 5930) << QPoint(6210, 4860);
    }
    void previewPosition() {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, at);
        QCOMPARE(MessagePreviewPosition(QPoint(100, 500), pointer, QSize(1695, 1470), QSize(10000, 8000)),
                 at);
    }

    void previewFollowsThePointer() {
        SendGrid g;
        g.grid->SetTextMatrix(3, 4, u"첫 줄\n둘째 줄"_s);
        g.mapping->SetMappingCells({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
        QWidget panel(&g.window);
        panel.resize(113, 98); // 1695 x 1470 twips
        panel.hide();
        QStringList shown;
        // The callback collects each text handed to the preview; after the first move it holds
        // exactly one.
        g.mapping->SetPreviewPanel(&panel, [&](const QString& t) { shown << t; });

        auto moveOver = [&](int row, int col, Qt::MouseButtons buttons = Qt::NoButton) {
            QWidget* target = g.grid->viewport();
            QPoint pos;
            // Row 0 is the view's horizontal header, not a model row, so its moves go to the
            // header's viewport.
            if (row == 0) {
                target = g.grid->horizontalHeader()->viewport();
                pos = QPoint(g.grid->columnViewportPosition(col) + 5, 5);
            } else {
                pos = g.grid->visualRect(g.grid->model()->index(row - g.grid->FixedRows(), col)).center();
            }
            // Moves are sent straight to the widget with the given buttons held, so no real
            // pointer is involved.
            QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, buttons, {});
            QApplication::sendEvent(target, &move);
        };

        moveOver(3, 4);
        QVERIFY(panel.isVisible());
        // The bare line feed in the cell reaches the preview as CR LF.
        QCOMPARE(shown, QStringList{u"첫 줄\r\n둘째 줄"_s});
        moveOver(3, 3);
        QVERIFY(!panel.isVisible());
        moveOver(3, 4);
        QVERIFY(panel.isVisible());
        moveOver(3, 3, Qt::LeftButton); // a button held: nothing changes
        QVERIFY(panel.isVisible());
        // Over the mapping row or the header the panel hides, even in the message column.
        moveOver(1, 4);
        QVERIFY(!panel.isVisible());
        moveOver(2, 4);
        QVERIFY(panel.isVisible());
        moveOver(0, 4);
        QVERIFY(!panel.isVisible());
        g.mapping->SetMappingCell(4, QString()); // no message field any more
        moveOver(2, 4);
        QVERIFY(!panel.isVisible());
    }
};

QTEST_MAIN(TestMappingRow)
#include "tst_mappingrow.moc"
