// The grid: its vocabulary over its own model, columns that follow their
// values within the visible width, user edits against writes from code, check
// boxes, the current cell and its change signal.

#include "uiactions.h"

#include "platform/flexgrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

class TestFlexGrid : public QObject {
    Q_OBJECT

private:
    // A grid as the windows build it: header row, a check column, two texts.
    static void fill(FlexGrid& grid) {
        grid.SetCols(3);
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        grid.SetRows(1);
        grid.SetTextMatrix(0, 0, u"선택"_s);
        grid.SetTextMatrix(0, 1, u"이름"_s);
        grid.SetTextMatrix(0, 2, u"핸드폰"_s);
        grid.SetColBoolean(0, true);
        grid.AddItem(u"\t홍길동\t010-1234-5678"_s);
        grid.AddItem(u"\t김철수\t011-123-4567"_s);
        grid.AddItem(u"\t이영희\t016-555-0000"_s);
    }

    // The user drags the right edge of the column's caption by Dx pixels.
    static void dragColumnEdge(FlexGrid& grid, int col, int dx) {
        QHeaderView* header = grid.horizontalHeader();
        const QPoint edge(header->sectionViewportPosition(col) + header->sectionSize(col) - 1,
                          header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(header->viewport(), edge + QPoint(dx, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge + QPoint(dx, 0));
    }

    static QPoint cellCentre(FlexGrid& grid, int row, int col) {
        const QModelIndex index = grid.model()->index(row - grid.FixedRows(), col);
        return grid.visualRect(index).center();
    }

private slots:
    void shape_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("column1"); // TextMatrix(r, 1) for every row

        QTest::newRow("as filled") << u""_s << 4
                                   << QStringList{u"이름"_s, u"홍길동"_s, u"김철수"_s, u"이영희"_s};
        QTest::newRow("Rows 1 keeps the header") << u"rows1"_s << 1 << QStringList{u"이름"_s};
        QTest::newRow("RemoveItem of a middle row")
            << u"remove2"_s << 3 << QStringList{u"이름"_s, u"홍길동"_s, u"이영희"_s};
        QTest::newRow("RemoveItem of the header does nothing")
            << u"remove0"_s << 4 << QStringList{u"이름"_s, u"홍길동"_s, u"김철수"_s, u"이영희"_s};
        QTest::newRow("AddItem drops fields beyond the last column")
            << u"addlong"_s << 5 << QStringList{u"이름"_s, u"홍길동"_s, u"김철수"_s, u"이영희"_s, u"b"_s};
        QTest::newRow("growing Rows adds empty rows")
            << u"rows6"_s << 6 << QStringList{u"이름"_s, u"홍길동"_s, u"김철수"_s, u"이영희"_s, u""_s, u""_s};
        QTest::newRow("FixedRows 0: row 0 stays TextMatrix row 0")
            << u"fixed0"_s << 4 << QStringList{u"이름"_s, u"홍길동"_s, u"김철수"_s, u"이영희"_s};
    }
    void shape() {
        QFETCH(QString, action);
        QFETCH(int, rows);
        QFETCH(QStringList, column1);

        FlexGrid grid;
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(grid);
        if (action == "rows1"_L1)
            grid.SetRows(1);
        else if (action == "remove2"_L1)
            grid.RemoveItem(2);
        else if (action == "remove0"_L1)
            grid.RemoveItem(0);
        else if (action == "addlong"_L1)
            grid.AddItem(u"a\tb\tc\td\te"_s);
        else if (action == "rows6"_L1)
            grid.SetRows(6);
        else if (action == "fixed0"_L1)
            grid.SetFixedRows(0);

        QCOMPARE(grid.Rows(), rows);
        QStringList seen;
        for (int r = 0; r < grid.Rows(); ++r)
            seen << grid.TextMatrix(r, 1);
        QCOMPARE(seen, column1);
        // What the view shows follows the fixed row: the header or a data row.
        QCOMPARE(grid.model()->rowCount(), rows - grid.FixedRows());
        QCOMPARE(grid.horizontalHeader()->isHidden(), grid.FixedRows() == 0);
        if (grid.FixedRows() == 1)
            QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), u"이름"_s);
        else
            QCOMPARE(grid.model()->index(0, 1).data().toString(), u"이름"_s);
        if (action == "addlong"_L1) {
            QCOMPARE(grid.TextMatrix(4, 0), u"a"_s);
            QCOMPARE(grid.TextMatrix(4, 2), u"c"_s);
            QCOMPARE(grid.TextMatrix(4, 3), QString()); // beyond Cols
        }
    }

    void geometryAndColours() {
        FlexGrid grid;
        fill(grid);
        grid.SetColWidth(0, 900);
        grid.SetColWidth(1, 1500);
        QCOMPARE(grid.ColWidth(0), 900);
        QCOMPARE(grid.ColWidth(1), 1500);
        QCOMPARE(grid.horizontalHeader()->sectionSize(1), 100); // 15 twips a pixel at 96 dpi
        grid.SetRowHeight(2, 450);
        QCOMPARE(grid.rowHeight(1), 30);
        QCOMPARE(grid.RowHeight(2), 450);

        // Alignment: column, fixed row, and a single cell.
        grid.SetColAlignment(2, Qt::AlignHCenter);
        grid.SetFixedAlignment(2, Qt::AlignRight);
        grid.SetCellAlignment(3, 2, Qt::AlignLeft);
        QCOMPARE(grid.CellAlignment(1, 2), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(grid.CellAlignment(0, 2), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(grid.CellAlignment(3, 2), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignHCenter | Qt::AlignVCenter);

        // A range of back colours over a whole row, a header cell's colours.
        grid.SetCellBackColor(2, 0, 2, 2, 0xA0FFFF);
        grid.SetCellBackColor(0, 1, 0x975A00);
        grid.SetCellForeColor(0, 1, 0xFFFFFF);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid.CellBackColor(2, c), BgrColor(0xA0FFFF));
        QCOMPARE(grid.CellBackColor(1, 1), BgrColor(0xFFFFFF));
        QCOMPARE(grid.CellBackColor(0, 1), BgrColor(0x975A00));
        QCOMPARE(grid.model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xFF, 0xFF, 0xA0));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
                 QColor(0x00, 0x5A, 0x97));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::white));
        // The header keeps its colour when a row is removed under it; the
        // coloured row moves up with its cells.
        grid.RemoveItem(1);
        QCOMPARE(grid.CellBackColor(1, 0), BgrColor(0xA0FFFF));
        QCOMPARE(grid.CellBackColor(2, 0), BgrColor(0xFFFFFF));
        QCOMPARE(grid.CellBackColor(0, 1), BgrColor(0x975A00));

        grid.SetBackColorSel(0x975A00);
        QCOMPARE(grid.palette().color(QPalette::Highlight), QColor(0x00, 0x5A, 0x97));
        grid.SetSelectionMode(FlexGrid::SelectionByRow);
        QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
        // Hidden columns and widths survive a change of the fixed row.
        grid.SetColHidden(0, true);
        grid.SetFixedRows(0);
        grid.SetFixedRows(1);
        QVERIFY(grid.isColumnHidden(0));
        QVERIFY(grid.ColHidden(0));
        QCOMPARE(grid.horizontalHeader()->sectionSize(1), 100);

        grid.SetAllowUserResizing(false);
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    }

    // A fit text widens a column set too narrow for its values, leaves a
    // wider one alone, and is measured again when the font changes.
    void fitText() {
        FlexGrid grid;
        fill(grid);
        const QString moment = QString::fromUtf16(kFitMoment);
        grid.SetColWidth(1, 600);
        grid.SetColWidth(2, 6000);
        grid.SetColFitText(1, moment);
        grid.SetColFitText(2, moment);
        const auto needed = [&grid] {
            // The value inside the cell's margins.
            return grid.fontMetrics().horizontalAdvance(u"2026-12-14 11:00:00"_s) + 6;
        };
        QVERIFY(grid.columnWidth(1) >= needed());
        QCOMPARE(grid.ColWidth(1), PixelsToTwipsX(grid.columnWidth(1)));
        QCOMPARE(grid.columnWidth(2), 400);
        QCOMPARE(grid.ColWidth(2), 6000);
        const int before = grid.columnWidth(1);
        QFont font = grid.font();
        font.setPointSize(font.pointSize() * 2);
        grid.setFont(font);
        QVERIFY(grid.columnWidth(1) > before);
        QVERIFY(grid.columnWidth(1) >= needed());
        // Without its fit text the column has the width set again.
        grid.SetColFitText(1, QString());
        QCOMPARE(grid.columnWidth(1), 40);
        QCOMPARE(grid.ColWidth(1), 600);
    }

    // A column fitted to its shown values widens to the longest value of
    // the first screen's rows after the writes end, never for a row below
    // them, and falls back to the width set when the rows go. A value shows
    // without its trailing blanks, and is measured so, while TextMatrix
    // returns it as written.
    void fitShown() {
        FlexGrid grid;
        grid.SetCols(3);
        grid.SetColWidth(1, 600);
        grid.SetColWidth(2, 600);
        grid.SetColFitShown(1, true);
        const QString name = u"가나다라마바사아자차카타파하가"_s;
        const QString blanks(40, u' ');
        const int needed = grid.fontMetrics().horizontalAdvance(name) + 6;
        grid.SetRows(1 + FlexGrid::kFitShownRows + 1);
        grid.SetTextMatrix(1 + FlexGrid::kFitShownRows, 1, name + name); // below the first screen
        grid.SetTextMatrix(3, 1, name + blanks);
        grid.SetTextMatrix(3, 2, name);
        QCOMPARE(grid.columnWidth(1), 40); // one pass, after the writes
        QTest::qWait(0);
        QVERIFY(grid.columnWidth(1) >= needed);
        QVERIFY(grid.columnWidth(1) < needed + grid.fontMetrics().horizontalAdvance(blanks));
        QCOMPARE(grid.ColWidth(1), PixelsToTwipsX(grid.columnWidth(1)));
        QCOMPARE(grid.columnWidth(2), 40); // not fitted
        QCOMPARE(grid.TextMatrix(3, 1), name + blanks);
        QCOMPARE(grid.model()->index(2, 1).data().toString(), name);
        QCOMPARE(grid.model()->index(2, 1).data(Qt::EditRole).toString(), name + blanks);
        grid.SetRows(1);
        QTest::qWait(0);
        QCOMPARE(grid.columnWidth(1), 40);
        QCOMPARE(grid.ColWidth(1), 600);
    }

    // Widened columns stay inside the visible width: a value too long for
    // the room the other columns leave is cut there and shows whole in its
    // tooltip, and the bound follows the grid's width. A FitFree column
    // takes the free width while its value is cut, and at its first width
    // again the grid has its first layout. A column the user resized keeps
    // the user's width.
    void fitToRoom() {
        FlexGrid grid;
        grid.SetCols(4);
        grid.SetFixedCols(0);
        const QStringList captions{u"이름"_s, u"핸드폰"_s, u"주소"_s, u"선택"_s};
        for (int c = 0; c < 4; ++c) {
            grid.SetTextMatrix(0, c, captions.at(c));
            grid.SetColWidth(c, 900); // 60 pixels
            grid.SetColFitShown(c, c != 2);
        }
        grid.SetColFitFree(2, true);
        grid.SetRows(1);
        const QString longName = u"가나다라마바사아"_s.repeated(50); // 400 characters
        const QString address = u"서울특별시 강남구 테헤란로 123 한빛빌딩 10층 1001호"_s;
        grid.AddItem(longName + u"\t010-1234-5678\t\t○"_s);
        grid.AddItem(u"홍길동\t011-123-4567\t"_s + address + u"\t×"_s);
        const auto whole = [&grid](const QString& text) {
            return grid.fontMetrics().horizontalAdvance(text) + 6;
        };
        const auto widths = [&grid] {
            QList<int> list;
            for (int c = 0; c < grid.Cols(); ++c)
                list << grid.columnWidth(c);
            return list;
        };
        const auto band = [&grid] { return GridBand(&grid); };
        const auto tip = [&grid](int row, int col) { return CellToolTip(&grid, row, col); };
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The long name shares the room the others leave with the cut
        // address: every caption in sight, no band while they are cut, the
        // number whole.
        QTRY_COMPARE(band(), 0);
        QVERIFY(grid.columnWidth(0) < whole(longName));
        QVERIFY(grid.columnWidth(0) > grid.viewport()->width() / 4);
        QVERIFY(grid.columnWidth(1) >= whole(u"010-1234-5678"_s));
        QVERIFY(grid.columnWidth(2) > 60);
        QVERIFY(std::abs(grid.columnWidth(2) - grid.columnWidth(0)) <= 1);
        QCOMPARE(grid.columnWidth(3), 60);
        QCOMPARE(tip(1, 0), longName);
        // The whole name wraps inside the screen.
        QList<QWidget*> labels;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"qtooltip_label"_s && widget->isVisible()) labels << widget;
        QCOMPARE(labels.size(), 1);
        QVERIFY(labels.at(0)->width() <= labels.at(0)->screen()->geometry().width() / 2);
        QCOMPARE(tip(2, 2), address);
        QCOMPARE(tip(2, 0), QString()); // whole: no tooltip
        QCOMPARE(tip(1, 1), QString());
        const int cut = grid.columnWidth(0);
        // Wider: the bound follows.
        grid.resize(900, 200);
        QTRY_VERIFY(grid.columnWidth(0) > cut);
        QCOMPARE(band(), 0);

        // A short name: the address takes the free width while it is cut,
        // and shows whole with room to spare once the grid is wide enough.
        grid.SetTextMatrix(1, 0, u"김철수"_s);
        grid.resize(350, 200);
        QTRY_VERIFY(grid.columnWidth(0) < cut);
        QTRY_COMPARE(band(), 0);
        QVERIFY(grid.columnWidth(2) > 60);
        QVERIFY(grid.columnWidth(2) < whole(address));
        QCOMPARE(tip(2, 2), address);
        const QList<int> narrow = widths();
        grid.resize(900, 200);
        QTRY_VERIFY(grid.columnWidth(2) >= whole(address));
        QVERIFY(band() > 0);
        QCOMPARE(tip(2, 2), QString());
        grid.resize(350, 200);
        QTRY_COMPARE(widths(), narrow);

        // The user's width stays when the grid is resized.
        dragColumnEdge(grid, 1, 30);
        const int dragged = grid.columnWidth(1);
        QCOMPARE(dragged, narrow.at(1) + 30);
        grid.resize(700, 200);
        QTRY_VERIFY(grid.columnWidth(2) > narrow.at(2));
        QCOMPARE(grid.columnWidth(1), dragged);
    }

    // A column that yields: it gives up width while the columns through the
    // one named would reach beyond the visible width, never below its
    // least width, takes it back as the grid grows, and is cut with its
    // value whole in its tooltip; as a FitFree column it takes the free
    // width of a wide grid; a width the user drags it to stays when the
    // grid narrows. Columns: 40, the message (300, yielding through column
    // 3 down to 60), two counts of 50, a moment of 150.
    void columnYields_data() {
        QTest::addColumn<int>("width"); // of the grid
        QTest::addColumn<int>("after"); // the columns right of the message that show whole
        QTest::addColumn<int>("least"); // the message's width at least
        QTest::newRow("free width") << 800 << 3 << 300;
        QTest::newRow("room for the counts") << 400 << 2 << 60;
        QTest::newRow("the counts only just") << 210 << 2 << 60;
        QTest::newRow("too narrow") << 180 << 0 << 60;
    }
    void columnYields() {
        QFETCH(int, width);
        QFETCH(int, after);
        QFETCH(int, least);
        FlexGrid grid;
        grid.SetCols(5);
        grid.SetFixedCols(0);
        const QList<int> widths{600, 4500, 750, 750, 2250};
        for (int c = 0; c < 5; ++c) {
            grid.SetTextMatrix(0, c, QString(QChar(u'A' + c)));
            grid.SetColWidth(c, widths.at(c));
        }
        grid.SetColFitFree(1, true);
        grid.SetColYields(1, 3, 900);
        grid.SetRows(1);
        const QString text = u"안녕하세요 고객님, 이번 달 행사 안내드립니다. "_s.repeated(6).trimmed();
        grid.AddItem(u"1\t"_s + text + u"\t10\t20\t2026-12-14 09:30:15"_s);
        grid.resize(width, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int room = grid.viewport()->width();
        // The message ends where the last column that shows whole begins
        // (or the viewport ends), or at its least width.
        const int tail = after == 3 ? 250 : after == 2 ? 100 : 0;
        const int expected = after == 0 ? least : std::max(least, room - 40 - tail);
        QTRY_COMPARE(grid.columnWidth(1), expected);
        QCOMPARE(grid.columnWidth(2), 50);
        QCOMPARE(grid.horizontalHeader()->sectionPosition(3) + 50 <= room, after >= 2);
        QCOMPARE(CellToolTip(&grid, 1, 1), text);
        QCOMPARE(grid.ColWidth(1), PixelsToTwipsX(expected));
        // Narrower, then back: its width again.
        grid.resize(150, 200);
        QTRY_COMPARE(grid.columnWidth(1), 60);
        grid.resize(width, 200);
        QTRY_COMPARE(grid.columnWidth(1), expected);

        // Widened by the user: it keeps that width, however narrow the grid.
        dragColumnEdge(grid, 1, 40);
        QCOMPARE(grid.columnWidth(1), expected + 40);
        grid.resize(150, 200);
        QTRY_VERIFY(grid.viewport()->width() < room);
        // The pass that lays the columns out for the new width.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(grid.columnWidth(1), expected + 40);
        QCOMPARE(CellToolTip(&grid, 1, 1), text);
    }

    // A grid whose columns overflow anyway: two long values share the width
    // one would take, so both their captions and the next column's start
    // stay in sight; one long value alone still shows as much of itself.
    void longValuesShareACrowdedGrid_data() {
        QTest::addColumn<int>("longValues");
        QTest::newRow("one long value") << 1;
        QTest::newRow("two long values") << 2;
    }
    void longValuesShareACrowdedGrid() {
        QFETCH(int, longValues);
        FlexGrid grid;
        grid.SetCols(8);
        grid.SetFixedCols(0);
        for (int c = 0; c < 8; ++c) {
            grid.SetTextMatrix(0, c, u"항목%1"_s.arg(c));
            grid.SetColWidth(c, 1500); // 100 pixels: 800 in all
            grid.SetColFitShown(c, true);
        }
        grid.SetRows(1);
        const QString name = u"가나다라마바사아"_s.repeated(50);
        const QString company = u"주식회사한빛"_s.repeated(60);
        grid.AddItem(name + u"	"_s + (longValues == 2 ? company : u"한빛"_s));
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* header = grid.horizontalHeader();
        const int room = grid.viewport()->width();
        QTRY_VERIFY(grid.columnWidth(0) > 100);
        QVERIFY(grid.columnWidth(0) <= room * 2 / 3);
        if (longValues == 1) {
            // Alone it takes two thirds of the room less nothing.
            QVERIFY(grid.columnWidth(0) >= room * 2 / 3 - 1);
            QCOMPARE(grid.columnWidth(1), 100);
        } else {
            QVERIFY(grid.columnWidth(1) > 100);
            QVERIFY(std::abs(grid.columnWidth(0) - grid.columnWidth(1)) <= 1);
        }
        // The third column starts inside the viewport.
        QVERIFY2(
            header->sectionViewportPosition(2) < room,
            qPrintable(u"column 2 starts at %1 of %2"_s.arg(header->sectionViewportPosition(2)).arg(room)));
        QCOMPARE(CellToolTip(&grid, 1, 0), name);
    }

    // AfterEdit follows a typed edit and never a write from code; check boxes
    // toggle by click only in mode 2.
    void editing_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 0") << 0;
        QTest::newRow("mode 2") << 2;
    }
    void editing() {
        QFETCH(int, mode);
        FlexGrid grid;
        fill(grid);
        grid.SetEditable(mode);
        grid.resize(600, 300);
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QSignalSpy edits(&grid, &FlexGrid::AfterEdit);

        grid.SetTextMatrix(1, 1, u"갑"_s);
        QCOMPARE(edits.size(), 0);

        // Click on the check box of row 2, then type into row 3, column 2.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 0));
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 0);
        QCOMPARE(grid.CellChecked(2, 0), mode == 2 ? int(FlexGrid::Checked) : int(FlexGrid::Unchecked));
        QCOMPARE(grid.CellChecked(1, 0), int(FlexGrid::Unchecked));
        QCOMPARE(grid.CellChecked(1, 1), int(FlexGrid::NoCheckbox));

        grid.SetRow(3);
        grid.SetCol(2);
        for (QChar c : u"017"_s) { // as typed: each key to the widget with the focus
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits on its next turn
        if (mode == 2) {
            QCOMPARE(grid.TextMatrix(3, 2), u"017"_s);
            QCOMPARE(edits.size(), 2);
            QCOMPARE(edits.at(0), (QList<QVariant>{2, 0}));
            QCOMPARE(edits.at(1), (QList<QVariant>{3, 2}));
        } else {
            QCOMPARE(grid.TextMatrix(3, 2), u"016-555-0000"_s);
            QCOMPARE(edits.size(), 0);
        }
        QCOMPARE(grid.TextMatrix(1, 1), u"갑"_s);
    }

    void currentCell() {
        FlexGrid grid;
        fill(grid);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy changes(&grid, &FlexGrid::RowColChange);

        grid.SetCol(1);
        grid.SetRow(2);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(grid.currentIndex(), grid.model()->index(1, 1));
        grid.SetRow(2); // no change, no signal
        QCOMPARE(changes.size(), 2);
        // The header row can be current from code.
        grid.SetRow(0);
        QCOMPARE(grid.Row(), 0);
        QCOMPARE(changes.size(), 3);

        // A click by the user; MouseRow and MouseCol follow the pointer.
        QSignalSpy downs(&grid, &FlexGrid::MouseDown);
        QSignalSpy clicks(&grid, &FlexGrid::Click);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 2));
        QCOMPARE(changes.size(), 4);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.MouseRow(), 3);
        QCOMPARE(grid.MouseCol(), 2);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(downs.size(), 1);
        QCOMPARE(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(downs.at(0).at(2).toPoint(), cellCentre(grid, 3, 2));

        // A key moves the current cell as well; KeyDown comes first.
        QSignalSpy keys(&grid, &FlexGrid::KeyDown);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Up));
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(changes.size(), 5);

        // Removing the current row's rows under it keeps a valid current cell.
        grid.SetRows(2);
        QCOMPARE(grid.Rows(), 2);
        QVERIFY(grid.Row() < grid.Rows());
        QCOMPARE(grid.TopRow(), 1);
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
