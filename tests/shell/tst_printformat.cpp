// The right-aligned cell of the statistics printout, placed in twips and
// checked on the rendered page.

#include "platform/printdoc.h"
#include "shell/printformat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestPrintFormat : public QObject {
    Q_OBJECT

private slots:
    // Width and y are multiplied by 17.6 and rounded to twips. 140 × 17.6 = 2464 and 100 × 17.6 =
    // 1760. 57.53 gives 1012.528, which rounds to 1013, and 10.5 gives 184.8, which rounds to 185.
    // 0.02 gives 0.352, which rounds to 0.
    void placesCell_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("twipsWide");
        QTest::addColumn<int>("twipsDown");
        QTest::newRow("140 at 100") << 140.0 << 100.0 << 2464 << 1760;
        QTest::newRow("fractions round to whole twips") << 57.53 << 10.5 << 1013 << 185;
        QTest::newRow("below half a twip rounds down") << 0.02 << 0.0 << 0 << 0;
    }
    void placesCell() {
        QFETCH(double, width);
        QFETCH(double, y);
        QFETCH(int, twipsWide);
        QFETCH(int, twipsDown);
        PrintDoc doc;
        // A border is set first to show that SetPrintFormat resets it to 0.
        doc.SetTableBorder(1); // left from an earlier table
        SetPrintFormat(doc, width, y, u"1,234,567"_s);

        // width is passed by reference and comes back as the cell width in twips.
        QCOMPARE(width, double(twipsWide)); // written back
        QCOMPARE(doc.TableBorder(), 0);
        QCOMPARE(doc.Pages().size(), 1);
        QCOMPARE(doc.Pages().first().tables.size(), 1);
        const DocTable& table = doc.Pages().first().tables.first();
        QCOMPARE(table.x, doc.MarginLeft());
        QCOMPARE(table.y, twipsDown);
        QCOMPARE(table.border, 0);
        QCOMPARE(table.columns.size(), 1);
        QCOMPARE(table.columns.first().width, twipsWide);
        QCOMPARE(table.columns.first().align, Qt::AlignRight);
        QCOMPARE(table.rows, (QList<QStringList>{{u"1,234,567"_s}}));
        // The current y is the unrounded y × 17.6 plus the row height. In the fractions row that
        // is 184.8 even though the table sits at 185.
        QCOMPARE(doc.CurrentY(), y * 17.6 + table.rowHeight); // below the cell
    }

    void rendersRightAligned() {
        PrintDoc doc;
        double width = 140;
        SetPrintFormat(doc, width, 100, u"합계 1,234,567"_s);
        const DocTable& table = doc.Pages().first().tables.first();
        constexpr int dpi = 144; // a tenth of a pixel per twip
        const QImage page = doc.RenderPage(0, dpi);
        // At 144 dpi and 1440 twips per inch, a twip is a tenth of a pixel. The int cast
        // truncates.
        const auto px = [](double twips) { return int(twips * dpi / 1440.0); };
        const int top = px(table.y);
        const int bottom = px(table.y + table.rowHeight);
        int inkLeft = page.width();
        int inkRight = -1;
        int inkTop = page.height();
        // Every pixel darker than gray 160 counts as ink. The loop finds the leftmost, rightmost
        // and topmost ink.
        for (int yy = 0; yy < page.height(); ++yy)
            for (int xx = 0; xx < page.width(); ++xx)
                if (qGray(page.pixel(xx, yy)) < 160) {
                    inkLeft = std::min(inkLeft, xx);
                    inkRight = std::max(inkRight, xx);
                    inkTop = std::min(inkTop, yy);
                }
        QVERIFY(inkRight >= 0);
        // 2464 is the twip width of the 140-wide cell. The ink must end within 3 pixels of the
        // cell's right edge.
        const int cellRight = px(table.x + 2464);
        QVERIFY2(std::abs(inkRight - cellRight) <= 3,
                 qPrintable(u"ink ends at %1, cell at %2"_s.arg(inkRight).arg(cellRight)));
        QVERIFY(inkLeft > px(table.x)); // the text is narrower than the cell
        // The first ink row must lie inside the cell's row band.
        QVERIFY(inkTop >= top && inkTop < bottom);
    }

    void writesPdf() {
        QTemporaryDir dir;
        PrintDoc doc;
        double width = 100;
        SetPrintFormat(doc, width, 100, u"통계"_s);
        // A second page is started, and the second cell goes onto it.
        doc.NewPage();
        SetPrintFormat(doc, width, 100, u"둘째 쪽"_s);
        QCOMPARE(doc.Pages().size(), 2);
        const QString path = dir.filePath(u"통계.pdf"_s);
        QVERIFY(doc.WritePdf(path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Page objects are counted with each ending that can follow "/Type /Page", so "/Type
        // /Pages" is not counted.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
                 2);
    }
};

QTEST_MAIN(TestPrintFormat)
#include "tst_printformat.moc"
