// The document model and its renderer: where the alignment codes put the
// ink, tables placed one under the other and moved to a new page at the
// bottom margin, settings outside a table, wrapped cell text shown in whole
// lines with "…" where some was left out, merged cells, pictures in cells,
// the running header, and the PDF as an independent reader sees it.

#include "pdftools.h"
#include "textrecorder.h"

#include "platform/printdoc.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Page images are rendered at this resolution, so one pixel covers ten twips and a one-inch margin
// of 1440 twips becomes 144 pixels.
constexpr int kDpi = 144; // a tenth of a pixel per twip

// Converts twips to pixels at kDpi, truncating toward zero: Px(4500) is 450 and Px(739) is 73, not
// 74.
int Px(double twips) {
    return int(twips * kDpi / 1440.0);
}

// The ink's bounding box inside rect (twips) of the page image.
QRect Ink(const QImage& page, const QRectF& twips) {
    // Stays empty when no pixel qualifies, because each dark pixel is joined to the box as a 1×1
    // rectangle.
    QRect box;
    // The area is shrunk by two pixels on every side so that a border drawn on the rectangle's
    // edge does not count as ink. For twips (1440, 1440, 4500, 3000) this scans from pixel 146,146
    // with a size of 446×296.
    const QRect area(Px(twips.left()) + 2, Px(twips.top()) + 2, Px(twips.width()) - 4,
                     Px(twips.height()) - 4);
    // A pixel counts as ink when its grey level is below 160, so white and light backgrounds are
    // ignored.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(page.pixel(x, y)) < 160) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Each slot builds its own PrintDoc, so no document state carries from one test to the next.
class TestPrintDoc : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test slot, so every rendering below runs after
    // InstallFontSubstitutes.
    void initTestCase() { InstallFontSubstitutes(); }

    // Across, a code's column is code % 3. Down, codes 0–2 are top, 3–5 bottom and 6–8 centre, so
    // the row column here orders positions top, centre, bottom rather than by code / 3.
    void alignmentCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("column"); // 0 left, 1 centre, 2 right
        QTest::addColumn<int>("row");    // 0 top, 1 centre, 2 bottom
        QTest::newRow("0 left top") << 0 << 0 << 0;
        QTest::newRow("1 centre top") << 1 << 1 << 0;
        QTest::newRow("2 right top") << 2 << 2 << 0;
        QTest::newRow("3 left bottom") << 3 << 0 << 2;
        QTest::newRow("4 centre bottom") << 4 << 1 << 2;
        QTest::newRow("5 right bottom") << 5 << 2 << 2;
        QTest::newRow("6 left centre") << 6 << 0 << 1;
        QTest::newRow("7 centre centre") << 7 << 1 << 1;
        QTest::newRow("8 right centre") << 8 << 2 << 1;
    }
    // A single 4500×3000 cell at the default margins holds one glyph, and the test checks which
    // third of the cell its ink falls in, both across and down.
    void alignmentCodes() {
        QFETCH(int, code);
        QFETCH(int, column);
        QFETCH(int, row);
        PrintDoc doc;
        doc.StartDoc();
        doc.SetFontName(u"굴림"_s);
        doc.SetFontSize(12);
        QVERIFY(doc.StartTable());
        doc.SetTableCols(1);
        doc.SetTableRows(1);
        doc.SetTableColWidth(1, 4500);
        doc.SetTableRowHeight(1, 3000);
        doc.SetTableCellText(1, 1, u"가"_s);
        doc.SetTableCellAlign(1, 1, code);
        // If code 9 replaced the earlier code, the thirds checked below would not match the row's
        // expected column and row.
        doc.SetTableCellAlign(1, 1, 9); // unknown: skipped
        doc.EndTable();
        const DocCell& cell = doc.Pages().first().cells.first();
        // With no margins set, the table's corner lands at 1440,1440.
        QCOMPARE(cell.rect, QRectF(1440, 1440, 4500, 3000));

        const QRect ink = Ink(doc.RenderPage(0, kDpi), cell.rect);
        QVERIFY(!ink.isEmpty());
        // The ink's centre lies in the third of the cell the code names.
        const double thirdW = Px(4500) / 3.0;
        // The thirds are 150 px across and 100 px down. A centred glyph near pixel 369 gives (369
        // − 144) / 150 = 1.5, which truncates to column 1.
        const double thirdH = Px(3000) / 3.0;
        QCOMPARE(int((ink.center().x() - Px(1440)) / thirdW), column);
        QCOMPARE(int((ink.center().y() - Px(1440)) / thirdH), row);
    }

    // With top margin 1200 and bottom margin 600 on the portrait page (16838 twips tall), a table
    // must end at or above 16238 to stay on the page.
    void tablesStackAndBreakAtTheBottomMargin() {
        PrintDoc doc;
        doc.SetMarginTop(1200);
        doc.SetMarginBottom(600);
        doc.StartDoc();
        QCOMPARE(doc.CurrentY(), 1200.0);
        // Each call adds a table of `rows` rows, each `height` twips high, with two columns 1000
        // and 2000 wide and border code 7.
        const auto table = [&doc](int rows, double height) {
            QVERIFY(doc.StartTable());
            QVERIFY(!doc.StartTable()); // one open at a time
            doc.SetTableCols(2);
            doc.SetTableRows(rows);
            doc.SetTableColWidth(1, 1000);
            doc.SetTableColWidth(2, 2000);
            // Row 0 sets every row. The two-row table of 7000 therefore ends at 1500 + 14000 =
            // 15500.
            doc.SetTableRowHeight(0, height);
            doc.SetTableBorder(7);
            doc.EndTable();
        };
        table(1, 300);
        // The first table starts at the top margin: 1200 + 300 gives 1500.
        QCOMPARE(doc.CurrentY(), 1500.0);
        table(2, 7000); // ends at 15500, inside 16238
        QCOMPARE(doc.PageCount(), 1);
        // Indices 0 and 1 belong to the first table, so index 2 is the second table's first cell.
        // The second column starts 1000 twips to the right, at 2440.
        QCOMPARE(doc.Pages().first().cells.at(2).rect, QRectF(1440, 1500, 1000, 7000));
        QCOMPARE(doc.Pages().first().cells.at(3).rect, QRectF(2440, 1500, 2000, 7000));
        table(1, 739); // 16239 would cross the margin
        QCOMPARE(doc.PageCount(), 2);
        // A table that does not fit moves whole to the next page and starts at the top margin,
        // keeping its border.
        QCOMPARE(doc.Pages().at(1).cells.first().rect.top(), 1200.0);
        QVERIFY(doc.Pages().at(1).cells.first().border);
        // 1200 + 739 = 1939 on the new page.
        QCOMPARE(doc.CurrentY(), 1939.0);

        // Landscape swaps the sides; the bottom margin is then nearer.
        doc.SetOrientation(PrintDoc::Landscape);
        QCOMPARE(doc.PageWidth(), 16838.0);
        QCOMPARE(doc.PageHeight(), 11906.0);
        // StartDoc discards the earlier pages; otherwise the count checked below would exceed 2.
        doc.StartDoc();
        table(1, 10000);
        // The first table ends at 1200 + 10000 = 11200. The limit is now 11906 − 600 = 11306, so
        // 107 more twips reach 11307 and force page 2.
        table(1, 107); // 11307 > 11306
        QCOMPARE(doc.PageCount(), 2);
    }

    // Table settings and EndTable with no table open add nothing. Inside a table, indices outside
    // the declared rows and columns are ignored.
    void settingsOutsideATableAreSkipped() {
        PrintDoc doc;
        doc.StartDoc();
        doc.SetTableCols(3);
        doc.SetTableRows(2);
        doc.SetTableCellText(1, 1, u"x"_s);
        doc.EndTable();
        QVERIFY(doc.Pages().first().cells.isEmpty());
        QVERIFY(doc.StartTable());
        doc.SetTableCols(1);
        doc.SetTableRows(1);
        doc.SetTableCellText(0, 1, u"zero"_s); // cells count from 1
        doc.SetTableCellText(1, 2, u"beyond"_s);
        doc.SetTableCellText(1, 1, u"one"_s);
        // The cell's own font replaces the document font for this cell: name, size 14 and bold.
        doc.SetTableCellFont(1, 1, u"굴림"_s, 14, true);
        doc.SetTableRowBackColor(1, QColor(0xE0, 0xE0, 0xE0));
        doc.EndTable();
        QCOMPARE(doc.Pages().first().cells.size(), 1);
        const DocCell& cell = doc.Pages().first().cells.first();
        QCOMPARE(cell.text, u"one"_s);
        QCOMPARE(cell.font.pointSizeF(), 14.0);
        QVERIFY(cell.font.bold());
        QCOMPARE(cell.back, QColor(0xE0, 0xE0, 0xE0));
        // A cell with no alignment code defaults to left and top.
        QCOMPARE(cell.align, Qt::AlignLeft | Qt::AlignTop);
    }

    // A 9-point address is too wide for a 1200-twip column. It must wrap inside the 600-twip row
    // and neither grow the row nor spill into the neighbour.
    void textWrapsInsideItsCell() {
        PrintDoc doc;
        doc.StartDoc();
        doc.SetFontName(u"굴림"_s);
        doc.SetFontSize(9);
        QVERIFY(doc.StartTable());
        doc.SetTableCols(2);
        doc.SetTableRows(1);
        doc.SetTableColWidth(1, 1200);
        doc.SetTableColWidth(2, 1200);
        doc.SetTableRowHeight(1, 600);
        doc.SetTableCellText(1, 1, u"서울특별시 강남구 테헤란로 123 가나다라마바사 빌딩"_s);
        doc.EndTable();
        // 1440 + 600 = 2040; a row that had grown would move CurrentY further down.
        QCOMPARE(doc.CurrentY(), 2040.0); // the row did not grow
        const QImage page = doc.RenderPage(0, kDpi);
        const QRect inside = Ink(page, QRectF(1440, 1440, 1200, 600));
        QVERIFY(!inside.isEmpty());
        // Px(250) is 25 px, taller than one 9-point line, so the ink spans more than one line.
        QVERIFY(inside.height() > Px(250));                           // more than one line
        // The second column runs from 2640 to 3840. It is scanned from above the table down to the
        // row's bottom at 2640, and it holds no text of its own.
        QVERIFY(Ink(page, QRectF(2640, 1000, 1200, 1640)).isEmpty()); // nothing past the cell
        // This scan covers the 1000 twips just below the row.
        QVERIFY(Ink(page, QRectF(1440, 2040, 1200, 1000)).isEmpty());
    }

    // Text wrapped into its cell shows the lines that fit whole, as a block
    // placed by the cell's code; when text is left out the last shown line
    // ends with "…". The cell's height is given in lines of its font (the
    // leading between two) plus extra twips.
    void wrappedTextShowsWholeLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("extra");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("mark");
        const QString address = u"서울특별시 강남구 테헤란로 123 가나다라마바사 빌딩 7층 701호"_s;
        const QString breaks = u"가나\n다라\n마바"_s;
        // Lines at the edges of the table: "fits exactly" is three break-separated lines in
        // exactly three lines' height, and one twip less drops the third and marks the second.
        // "wrapped, all fit" gives four lines of room to text that needs three. A closing CR LF
        // adds no empty line.
        QTest::newRow("short") << u"가나다"_s << 0 << 1200.0 << 1 << 100.0 << 1 << false;
        QTest::newRow("fits exactly") << breaks << 7 << 1200.0 << 3 << 0.0 << 3 << false;
        QTest::newRow("a twip short") << breaks << 7 << 1200.0 << 3 << -1.0 << 2 << true;
        QTest::newRow("wrapped, centred") << address << 7 << 1200.0 << 2 << 50.0 << 2 << true;
        QTest::newRow("wrapped, left bottom") << address << 3 << 1200.0 << 2 << 50.0 << 2 << true;
        QTest::newRow("wrapped, right top") << address << 2 << 1500.0 << 3 << 0.0 << 3 << true;
        QTest::newRow("wrapped, all fit") << address << 6 << 2500.0 << 4 << 0.0 << 3 << false;
        QTest::newRow("one long word") << u"가나다라마바사아자차카타파하가나다라마바사아자차카타파하"_s << 1
                                       << 800.0 << 2 << 0.0 << 2 << true;
        QTest::newRow("closing line break") << u"가나다\r\n"_s << 7 << 1200.0 << 1 << 0.0 << 1 << false;
    }
    void wrappedTextShowsWholeLines() {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(double, extra);
        QFETCH(int, shown);
        QFETCH(bool, mark);
        QFont font(u"굴림"_s);
        font.setPointSizeF(9);
        // The metrics are in twips, so height and leading compare directly with the cell's twip
        // sizes.
        const QFontMetricsF metrics = PrintDoc::TwipMetrics(font);
        // For 3 lines and 0 extra: 3 × height + 2 × leading. A negative leading counts as zero, so
        // it never shrinks the room.
        const double height =
            lines * metrics.height() + (lines - 1) * std::max(0.0, metrics.leading()) + extra;
        PrintDoc doc;
        doc.StartDoc();
        doc.SetFont(font);
        QVERIFY(doc.StartTable());
        doc.SetTableCols(1);
        doc.SetTableRows(1);
        doc.SetTableColWidth(1, width);
        doc.SetTableRowHeight(1, height);
        doc.SetTableCellText(1, 1, text);
        doc.SetTableCellAlign(1, 1, code);
        doc.EndTable();
        const QRectF cell = doc.Pages().first().cells.first().rect;

        // The renderer's drawn lines, each with its text and a box in the cell's twip coordinates.
        const QList<DrawnLine> drawn = DrawnLines(doc);
        QCOMPARE(drawn.size(), shown);
        QRectF block;
        QString joined;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const DrawnLine& line = drawn.at(i);
            const QString where = u"line %1 \"%2\" at %3,%4 %5x%6"_s.arg(i)
                                      .arg(line.text)
                                      .arg(line.box.x())
                                      .arg(line.box.y())
                                      .arg(line.box.width())
                                      .arg(line.box.height());
            // Half a twip of tolerance on each side absorbs rounding at the cell's edges.
            QVERIFY2(cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box), qPrintable(where));
            // Lines run downward in order and never overlap.
            if (i > 0) QVERIFY2(line.box.top() >= drawn.at(i - 1).box.bottom() - 0.5, qPrintable(where));
            // Only the last shown line may end with the mark, and only when text was left out.
            QCOMPARE(line.text.endsWith(u'…'), mark && i == drawn.size() - 1);
            // Each line placed across by the code.
            const int across = code % 3;
            const double offset = across == 0   ? line.box.left() - cell.left()
                                  : across == 1 ? line.box.center().x() - cell.center().x()
                                                : line.box.right() - cell.right();
            QVERIFY2(std::abs(offset) < 1, qPrintable(where));
            block |= line.box;
            joined += line.text;
        }
        // The block of lines placed down by the code.
        const int down = code / 3;
        const double offset = down == 0   ? block.top() - cell.top()
                              : down == 1 ? block.bottom() - cell.bottom()
                                          : block.center().y() - cell.center().y();
        QVERIFY2(std::abs(offset) < 1, qPrintable(QString::number(offset)));
        // What is shown is the text's beginning, all of it without the mark.
        static const QRegularExpression blanks(u"\\s"_s);
        const QString whole = QString(text).remove(blanks);
        joined.remove(blanks);
        if (mark) {
            // chop removes the mark, and what remains must be a strict prefix of the text.
            joined.chop(1);
            QVERIFY2(whole.startsWith(joined) && joined.size() < whole.size(), qPrintable(joined));
        } else {
            QCOMPARE(joined, whole);
        }
    }

    // A cell lower than one line still shows its first line.
    void cellLowerThanALine() {
        PrintDoc doc;
        doc.StartDoc();
        doc.SetFontName(u"굴림"_s);
        doc.SetFontSize(12);
        QVERIFY(doc.StartTable());
        doc.SetTableCols(1);
        doc.SetTableRows(1);
        doc.SetTableColWidth(1, 1000);
        doc.SetTableRowHeight(1, 150);
        doc.SetTableCellText(1, 1, u"가나다라 마바사아 자차카타"_s);
        doc.SetTableCellAlign(1, 1, 7);
        doc.EndTable();
        const QList<DrawnLine> drawn = DrawnLines(doc);
        QCOMPARE(drawn.size(), 1);
        QVERIFY2(drawn.first().text.startsWith(u"가나"_s) && drawn.first().text.endsWith(u'…'),
                 qPrintable(drawn.first().text));
        // The first line is drawn even though it overflows the row.
        QVERIFY(!Ink(doc.RenderPage(0, kDpi), QRectF(1440, 1440, 1000, 150)).isEmpty());
    }

    // A cell spanning two columns and two rows: its text lands where its
    // code says within the merged rectangle, once, and the covered cells
    // draw nothing of their own, their texts and spans included.
    void mergedCells_data() { alignmentCodes_data(); }
    // A 3×3 grid of 1500×1000 cells in which (1, 1) spans two columns and two rows, covering (1,
    // 2), (2, 1) and (2, 2).
    void mergedCells() {
        QFETCH(int, code);
        QFETCH(int, column);
        QFETCH(int, row);
        PrintDoc doc;
        doc.StartDoc();
        doc.SetFontName(u"굴림"_s);
        doc.SetFontSize(12);
        QVERIFY(doc.StartTable());
        doc.SetTableCols(3);
        doc.SetTableRows(3);
        for (int c = 1; c <= 3; ++c)
            doc.SetTableColWidth(c, 1500);
        doc.SetTableRowHeight(0, 1000);
        doc.SetTableCellText(1, 1, u"가"_s);
        doc.SetTableCellAlign(1, 1, code);
        doc.SetTableCellColSpan(1, 1, 2);
        doc.SetTableCellRowSpan(1, 1, 2);
        doc.SetTableCellText(1, 2, u"나"_s); // covered
        doc.SetTableCellText(2, 2, u"다"_s); // covered
        doc.SetTableCellColSpan(2, 2, 2);    // covered: its span is not drawn
        doc.EndTable();

        const QList<DocCell>& cells = doc.Pages().first().cells;
        // Three covered cells leave six, listed row by row with covered cells skipped.
        QCOMPARE(cells.size(), 9 - 3);
        const DocCell& merged = cells.first();
        QCOMPARE(merged.rect, QRectF(1440, 1440, 3000, 2000));
        QCOMPARE(merged.colSpan, 2);
        QCOMPARE(merged.rowSpan, 2);
        QCOMPARE(cells.at(1).rect, QRectF(4440, 1440, 1500, 1000)); // (1, 3)
        QCOMPARE(cells.at(2).rect, QRectF(4440, 2440, 1500, 1000)); // (2, 3)
        QCOMPARE(cells.at(2).row, 2);
        QCOMPARE(cells.at(2).col, 3);

        const QImage page = doc.RenderPage(0, kDpi);
        const QRect ink = Ink(page, merged.rect);
        QVERIFY(!ink.isEmpty());
        // Px(700) is 70 px: room for one 12-point glyph but not for the three texts set here.
        QVERIFY(ink.width() < Px(700)); // one glyph, not three
        QCOMPARE(int((ink.center().x() - Px(1440)) / (Px(3000) / 3.0)), column);
        QCOMPARE(int((ink.center().y() - Px(1440)) / (Px(2000) / 3.0)), row);
        // The third column across all three rows stays blank. Had the covered (2, 2) span been
        // applied, it would have reached into (2, 3).
        QVERIFY(Ink(page, QRectF(4440, 1440, 1500, 3000)).isEmpty());
    }

    // Spans that meet: a cell that is covered keeps no span of its own, a span stops before a
    // covered cell and at the table's edge, and a zero span or a row outside the table changes
    // nothing.
    void spansMeetingEachOther() {
        PrintDoc doc;
        doc.StartDoc();
        QVERIFY(doc.StartTable());
        doc.SetTableCols(3);
        doc.SetTableRows(3);
        for (int c = 1; c <= 3; ++c)
            doc.SetTableColWidth(c, 1000);
        doc.SetTableRowHeight(0, 500);
        doc.SetTableCellRowSpan(1, 2, 2); // covers (2, 2)
        doc.SetTableCellColSpan(2, 1, 3); // cut before (2, 2)
        doc.SetTableCellRowSpan(3, 3, 5); // cut at the table's edge
        doc.SetTableCellColSpan(1, 1, 0); // skipped
        doc.SetTableCellRowSpan(9, 1, 2); // outside: skipped
        doc.EndTable();
        // Rectangles are made relative to the table's corner at 1440,1440.
        QList<QRectF> rects;
        for (const DocCell& cell : doc.Pages().first().cells)
            rects << cell.rect.translated(-1440, -1440);
        // Row 1 has three cells, with (1, 2) two rows high. Row 2 keeps (2, 1) at width 1000 and
        // (2, 3). Row 3 has three cells, eight in all.
        QCOMPARE(rects, (QList<QRectF>{QRectF(0, 0, 1000, 500), QRectF(1000, 0, 1000, 1000),
                                       QRectF(2000, 0, 1000, 500), QRectF(0, 500, 1000, 500),
                                       QRectF(2000, 500, 1000, 500), QRectF(0, 1000, 1000, 500),
                                       QRectF(1000, 1000, 1000, 500), QRectF(2000, 1000, 1000, 500)}));
    }

    // A picture is scaled down into its merged cell with its proportions,
    // never enlarged, placed by its own code; a cell without one stays white.
    void pictures_data() {
        // The merged cell is 3000×4000 twips. "Large": 2000×1000 px becomes 30000×15000 twips, is
        // scaled to 3000×1500, and is centred down at (4000 − 1500) / 2 = 1250. "Small": 600×300
        // twips keeps its size, centred at 1200,1850 or pushed to the right bottom at 2400,3700.
        QTest::addColumn<QSize>("pixels"); // at 96 dpi: 15 twips a pixel
        QTest::addColumn<int>("code");
        QTest::addColumn<QRectF>("drawn"); // twips from the cell's corner
        QTest::newRow("large, centred") << QSize(2000, 1000) << 7 << QRectF(0, 1250, 3000, 1500);
        QTest::newRow("tall, left top") << QSize(400, 4000) << 0 << QRectF(0, 0, 400, 4000);
        QTest::newRow("small, centred") << QSize(40, 20) << 7 << QRectF(1200, 1850, 600, 300);
        QTest::newRow("small, right bottom") << QSize(40, 20) << 5 << QRectF(2400, 3700, 600, 300);
        QTest::newRow("none") << QSize() << 7 << QRectF();
    }
    void pictures() {
        QFETCH(QSize, pixels);
        QFETCH(int, code);
        QFETCH(QRectF, drawn);
        QImage picture;
        if (pixels.isValid()) {
            picture = QImage(pixels, QImage::Format_RGB32);
            picture.fill(Qt::black);
            // 3780 dots per metre times 0.0254 m per inch is about 96 dots per inch, so each pixel
            // maps to 15 twips.
            picture.setDotsPerMeterX(3780); // 96 dpi
            picture.setDotsPerMeterY(3780);
        }
        PrintDoc doc;
        doc.StartDoc();
        QVERIFY(doc.StartTable());
        doc.SetTableCols(2);
        doc.SetTableRows(2);
        doc.SetTableColWidth(1, 1500);
        doc.SetTableColWidth(2, 1500);
        doc.SetTableRowHeight(0, 2000);
        doc.SetTableCellPicture(1, 1, picture);
        doc.SetTableCellPictureAlign(1, 1, code);
        // The earlier code stays in force.
        doc.SetTableCellPictureAlign(1, 1, 12); // unknown: skipped
        doc.SetTableCellColSpan(1, 1, 2);
        doc.SetTableCellRowSpan(1, 1, 2);
        doc.EndTable();
        const DocCell& cell = doc.Pages().first().cells.first();
        // The stored alignment equals the flags decoded from the valid code.
        QCOMPARE(cell.pictureAlign, *AlignmentFromCode(code));
        // With no picture, PictureRect is expected to return a null rectangle.
        const QRectF expected = drawn.isNull() ? QRectF() : drawn.translated(1440, 1440);
        QCOMPARE(PrintDoc::PictureRect(cell), expected);

        const QImage page = doc.RenderPage(0, kDpi);
        // Nothing outside the cell, and inside it exactly the picture.
        QVERIFY(Ink(page, QRectF(0, 0, 11906, 1440)).isEmpty());
        // The region right of the merged cell and the region below it must both be blank.
        QVERIFY(Ink(page, QRectF(4440, 1440, 3000, 4000)).isEmpty());
        QVERIFY(Ink(page, QRectF(1440, 5440, 3000, 3000)).isEmpty());
        const QRect ink = Ink(page, cell.rect);
        if (expected.isNull()) {
            QVERIFY(ink.isEmpty());
            return;
        }
        // Both ink checks allow 2 px of slack: the ink must cover the expected rectangle shrunk by
        // 2 px and clipped to the cell's scan area, and it must lie within that rectangle grown by
        // 2 px.
        const QRect want(Px(expected.left()), Px(expected.top()), Px(expected.width()),
                         Px(expected.height()));
        const QRect inner =
            want.adjusted(2, 2, -2, -2) & QRect(Px(1440) + 2, Px(1440) + 2, Px(3000) - 4, Px(4000) - 4);
        QVERIFY2(ink.contains(inner),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QVERIFY(want.adjusted(-2, -2, 2, 2).contains(ink));
    }

    // Landscape page with a 1200-twip top margin. The header set on the first page must repeat on
    // the second and appear centred above the margin, and the written PDF is then checked with
    // external pdf tools.
    void runningHeaderAndPdf() {
        PrintDoc doc;
        doc.SetMarginTop(1200);
        doc.SetOrientation(PrintDoc::Landscape);
        doc.StartDoc();
        doc.SetHeader(u"|주   소   록|"_s, u"굴림"_s, 18, true);
        doc.SetFontName(u"굴림"_s);
        doc.AddTable({{3000, Qt::AlignLeft}}, {{u"첫째 쪽"_s}});
        doc.NewPage();
        doc.AddTable({{3000, Qt::AlignLeft}}, {{u"둘째 쪽"_s}});
        doc.EndDoc();
        // The second page carries the same header, with an underlined font.
        QCOMPARE(doc.Pages().at(1).header.text, u"|주   소   록|"_s);
        QVERIFY(doc.Pages().at(1).header.font.underline());

        const QImage page = doc.RenderPage(1, kDpi);
        // 16838 twips truncate to 1683 px, and the image is one pixel wider: 1684.
        QCOMPARE(page.width(), Px(16838) + 1);
        // The header is sought in the band above the top margin, between the side margins at 1440
        // and 16838 − 1440.
        const QRect header = Ink(page, QRectF(1440, 0, 16838 - 2880, 1200));
        QVERIFY(!header.isEmpty());
        // Centre expected at 144 + 1395 / 2, about pixel 841, within 20 px.
        QVERIFY(std::abs(header.center().x() - (Px(1440) + Px(16838 - 2880) / 2)) < Px(200)); // centred

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"doc.pdf"_s);
        QVERIFY(doc.WritePdf(pdf));
        const QString info = RunPdfTool(u"pdfinfo"_s, {pdf});
        // Landscape A4 is about 841.89 × 595.28 points, and the tool may round this differently.
        QVERIFY2(info.contains(u"Pages:           2"_s), qPrintable(info));
        QVERIFY2(info.contains(u"842 x 595"_s) || info.contains(u"841.89 x 595.28"_s) ||
                     info.contains(u"841.9 x 595.3"_s),
                 qPrintable(info));
        const QString text = RunPdfTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY2(text.contains(u"첫째 쪽"_s) && text.contains(u"둘째 쪽"_s), qPrintable(text));
        // The extracted text may collapse the header's runs of spaces.
        QVERIFY2(text.contains(u"주   소   록"_s) || text.contains(u"주 소 록"_s), qPrintable(text));
        // The embedded fonts must include one named Nanum, although 굴림 was the font asked for.
        QVERIFY(RunPdfTool(u"pdffonts"_s, {pdf}).contains(u"Nanum"_s));
    }
};

// QTEST_MAIN creates the application object that rendering and fonts need, then runs every slot.
QTEST_MAIN(TestPrintDoc)
#include "tst_printdoc.moc"
