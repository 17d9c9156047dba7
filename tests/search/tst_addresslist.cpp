// The printed address list: the paper set-up and strips chosen for column
// widths, and the pages written from a grid (contacts a page, fillers, the
// page header, shading, remarks), read back from the model and from the PDF.

#include "pdftools.h"

#include "platform/printdoc.h"
#include "platform/units.h"
#include "search/addresslistlayout.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Registers the nested list so the layout rows can carry it as a test column.
Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {

// Expected background of shaded contact rows and of the title cells.
const QColor kShade(0xE0, 0xE0, 0xE0);
// A fixed date keeps the page header text stable; the longDate rows show it is a Sunday.
const QDate kToday(2024, 3, 10);

// A grid of count contacts over cols columns (column 0 the ID).
QList<QStringList> Grid(int cols, int count) {
    QList<QStringList> grid;
    QStringList titles{u"ID"_s};
    for (int c = 1; c < cols; ++c)
        titles << u"제목%1"_s.arg(c);
    grid << titles;
    for (int r = 1; r <= count; ++r) {
        QStringList row{QString::number(r)};
        for (int c = 1; c < cols; ++c)
            row << u"이름%1-%2"_s.arg(r).arg(c);
        grid << row;
    }
    return grid;
}

// Prepends 0 for the ID column so that index c matches grid column c. The strips start at grid
// column 1, and MeasureColumnWidths also gives 0 there.
QList<int> Widths(const QList<int>& printable) {
    return QList<int>{0} + printable;
}

// The cells of a page whose rectangle starts at top, left to right.
QList<DocCell> RowAt(const DocPage& page, double top) {
    QList<DocCell> row;
    for (const DocCell& cell : page.cells)
        if (cell.rect.top() == top) row << cell;
    return row;
}

} // namespace

class TestAddressList : public QObject {
    Q_OBJECT

private slots:
    // Installs the Hangul substitutes so that 굴림 resolves to an installed face before any width is
    // measured.
    void initTestCase() { InstallFontSubstitutes(); }

    // Portrait trials are odd and offer 9956 twips; landscape trials are even and offer 15738. In
    // the expected values, grid column -1 is the remarks column, and its cellAlign is -1. Code 7
    // centres a cell and 6 aligns the home address left.
    void layout_data() {
        QTest::addColumn<QList<int>>("widths"); // grid columns 1 on
        QTest::addColumn<int>("homeAddressCol");
        QTest::addColumn<int>("trial"); // 0: overflow
        QTest::addColumn<QList<QList<int>>>("gridCols");
        QTest::addColumn<QList<QList<int>>>("cellWidths");
        QTest::addColumn<QList<QList<int>>>("codes");
        QTest::addColumn<bool>("remarks");

        // 3 × 2000 leaves 9956 - 6000 = 3956, which goes to remarks.
        QTest::newRow("fits portrait, remarks")
            << QList<int>{2000, 2000, 2000} << 2 << 1 << QList<QList<int>>{{1, 2, 3, -1}}
            << QList<QList<int>>{{2000, 2000, 2000, 3956}} << QList<QList<int>>{{7, 6, 7, -1}} << true;
        // The 10000 needed is over 9956, so trial 2 turns the page to landscape and leaves 15738 -
        // 10000 = 5738 for remarks.
        QTest::newRow("needs landscape")
            << QList<int>{5000, 5000} << -1 << 2 << QList<QList<int>>{{1, 2, -1}}
            << QList<QList<int>>{{5000, 5000, 5738}} << QList<QList<int>>{{7, 7, -1}} << true;
        QTest::newRow("needs two strips")
            << QList<int>{9000, 9000} << -1 << 3 << QList<QList<int>>{{1}, {2}}
            << QList<QList<int>>{{9956}, {9956}} << QList<QList<int>>{{7}, {7}} << false;
        QTest::newRow("two strips landscape")
            << QList<int>{7000, 7000, 7000, 7000} << -1 << 4 << QList<QList<int>>{{1, 2}, {3, 4, -1}}
            << QList<QList<int>>{{7000, 8738}, {7000, 7000, 1738}} << QList<QList<int>>{{7, 7}, {7, 7, -1}}
            << true;
        // 9000 and 7000 cannot share a portrait strip, but the 900 column fits beside 9000. Its 56
        // spare widens column 3 to 956, and the second strip gets 2956 of remarks.
        QTest::newRow("narrow later column moves ahead")
            << QList<int>{9000, 7000, 900} << -1 << 3 << QList<QList<int>>{{1, 3}, {2, -1}}
            << QList<QList<int>>{{9000, 956}, {7000, 2956}} << QList<QList<int>>{{7, 7}, {7, -1}} << true;
        // Strips are compared edge by edge. The first edges, 5000 and 5300, lie 300 apart, so both
        // become 5300 and each strip's last column takes the rest: 9956 - 5300 = 4656.
        QTest::newRow("edges 300 apart are aligned")
            << QList<int>{5000, 4000, 5300, 4000} << -1 << 3 << QList<QList<int>>{{1, 2}, {3, 4}}
            << QList<QList<int>>{{5300, 4656}, {5300, 4656}} << QList<QList<int>>{{7, 7}, {7, 7}} << false;
        QTest::newRow("edges 301 apart are not")
            << QList<int>{5000, 4000, 5301, 4000} << -1 << 3 << QList<QList<int>>{{1, 2}, {3, 4}}
            << QList<QList<int>>{{5000, 4956}, {5301, 4655}} << QList<QList<int>>{{7, 7}, {7, 7}} << false;
        // The first strip has only 9956 - 9900 = 56 spare, so its edge can move only to 5056, not
        // to 5300.
        QTest::newRow("alignment stops at the strip's spare")
            << QList<int>{5000, 4900, 5300, 4000} << -1 << 3 << QList<QList<int>>{{1, 2}, {3, 4}}
            << QList<QList<int>>{{5056, 4900}, {5300, 4656}} << QList<QList<int>>{{7, 7}, {7, 7}} << false;
        // A spare of 1000 or more becomes a remarks column; 999 instead widens the last column to
        // the full 9956.
        QTest::newRow("1000 spare gives remarks")
            << QList<int>{8956} << -1 << 1 << QList<QList<int>>{{1, -1}} << QList<QList<int>>{{8956, 1000}}
            << QList<QList<int>>{{7, -1}} << true;
        QTest::newRow("999 widens instead") << QList<int>{8957} << -1 << 1 << QList<QList<int>>{{1}}
                                            << QList<QList<int>>{{9956}} << QList<QList<int>>{{7}} << false;
        QTest::newRow("widest landscape column fits")
            << QList<int>{15738} << -1 << 2 << QList<QList<int>>{{1}} << QList<QList<int>>{{15738}}
            << QList<QList<int>>{{7}} << false;
        QTest::newRow("one column too wide") << QList<int>{15739} << -1 << 0 << QList<QList<int>>{}
                                             << QList<QList<int>>{} << QList<QList<int>>{} << false;
        // Twenty columns of 100 plus the ID column fit, but one more overflows even though the
        // width is tiny, so the number of columns alone can force trial 0.
        QTest::newRow("21 columns fit")
            << QList<int>(20, 100) << -1 << 1
            << QList<QList<int>>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, -1}}
            << QList<QList<int>>{QList<int>(20, 100) + QList<int>{7956}}
            << QList<QList<int>>{QList<int>(20, 7) + QList<int>{-1}} << true;
        QTest::newRow("22 columns overflow") << QList<int>(21, 100) << -1 << 0 << QList<QList<int>>{}
                                             << QList<QList<int>>{} << QList<QList<int>>{} << false;
    }
    void layout() {
        QFETCH(QList<int>, widths);
        QFETCH(int, homeAddressCol);
        QFETCH(int, trial);
        QFETCH(QList<QList<int>>, gridCols);
        QFETCH(QList<QList<int>>, cellWidths);
        QFETCH(QList<QList<int>>, codes);
        QFETCH(bool, remarks);
        const AddressListLayout layout = LayoutAddressList(Widths(widths), homeAddressCol, -1);
        // Trial 0 means nothing fits, and the remaining fields are not checked.
        QCOMPARE(layout.fits, trial != 0);
        if (trial == 0) return;
        QCOMPARE(layout.trial, trial);
        QCOMPARE(layout.landscape, trial % 2 == 0);
        QCOMPARE(layout.availableWidth, layout.landscape ? 15738 : 9956);
        QCOMPARE(layout.stripCount, int(gridCols.size()));
        for (int s = 0; s < layout.stripCount; ++s) {
            QCOMPARE(layout.strips[s].gridCol, gridCols.at(s));
            QCOMPARE(layout.strips[s].cellWidth, cellWidths.at(s));
            QCOMPARE(layout.strips[s].cellAlign, codes.at(s));
            // Each strip is filled to exactly the available width, whether by widening, edge
            // alignment or remarks.
            QCOMPARE(layout.strips[s].usedWidth, layout.availableWidth);
        }
        QCOMPARE(layout.hasRemarks, remarks);
    }

    // Columns too wide for every trial are capped in the first trial where
    // their titles fit, at the largest cap that fits there; a value longer
    // than its cell is cut. Columns whose titles alone fit nowhere still
    // overflow.
    void cappedWidths() {
        const QList<int> least = Widths({800, 800, 800});
        // The second argument gives the least widths, those of the titles. The 40000 address fits
        // no trial, but in trial 1 the titles fit, so it is capped at 9956 - 1500 - 2000 = 6456
        // and cut is set.
        AddressListLayout layout = LayoutAddressList(Widths({1500, 2000, 40000}), least, 3, -1);
        QVERIFY(layout.fits && layout.cut);
        QCOMPARE(layout.trial, 1);
        QCOMPARE(layout.stripCount, 1);
        QCOMPARE(layout.strips[0].gridCol, (QList<int>{1, 2, 3}));
        QCOMPARE(layout.strips[0].usedWidth, layout.availableWidth);
        // The narrow columns keep their widths; the address takes what is left.
        QCOMPARE(layout.strips[0].cellWidth.mid(0, 2), (QList<int>{1500, 2000}));
        QCOMPARE(layout.strips[0].cellWidth.at(2), layout.availableWidth - 3500);
        // Widths that fit as they are: no cap, nothing cut.
        layout = LayoutAddressList(Widths({1500, 2000, 4000}), least, 3, -1);
        QVERIFY(layout.fits && !layout.cut);
        // Titles that fit nowhere.
        QVERIFY(!LayoutAddressList(Widths({40000, 40000}), Widths({16000, 16000}), -1, -1).fits);

        // The document: the long value cut with "…" inside its cell.
        QList<QStringList> grid{{u"ID"_s, u"이름"_s, u"전화"_s, u"주소"_s},
                                {u"1"_s, u"홍길동"_s, u"010-1234-5678"_s, QString(245, QChar(u'가'))}};
        // 245 copies of '가' cannot fit the measured cell, so the layout reports a cut and the
        // document shortens the text.
        layout = LayoutAddressList(MeasureColumnWidths(grid), MeasureTitleWidths(grid), 3, -1);
        QVERIFY(layout.fits && layout.cut);
        PrintDoc doc;
        BuildAddressListDocument(doc, layout, grid, kToday);
        QStringList texts;
        for (const DocCell& cell : doc.Pages().first().cells)
            texts << cell.text;
        QVERIFY(texts.contains(u"홍길동"_s));
        QVERIFY(texts.contains(u"010-1234-5678"_s));
        const auto address = std::find_if(texts.cbegin(), texts.cend(),
                                          [](const QString& t) { return t.startsWith(u"가가"_s); });
        QVERIFY(address != texts.cend());
        // The cut value ends in "…" and is shorter than the original.
        QVERIFY(address->endsWith(u'…') && address->size() < 245);
    }

    // Each width is the widest text in the column plus 400, rounded. Titles are measured in 10 pt
    // and values in 9 pt 굴림. Trailing blanks count, so "이  름  " is measured whole.
    void measuredWidths() {
        // The title row counts in its larger font, trailing blanks too.
        QList<QStringList> grid{{u"ID"_s, u"이  름  "_s, u"짧음"_s},
                                {u"1"_s, u"가"_s, u"아주 긴 주소 텍스트입니다"_s}};
        const QList<int> widths = MeasureColumnWidths(grid);
        QFont title(u"굴림"_s);
        title.setPointSizeF(10);
        QFont body(u"굴림"_s);
        body.setPointSizeF(9);
        QCOMPARE(widths.at(0), 0);
        QCOMPARE(widths.at(1), qRound(PrintDoc::TextWidth(title, u"이  름  "_s) + 400));
        QVERIFY(PrintDoc::TextWidth(title, u"이  름  "_s) > PrintDoc::TextWidth(title, u"이  름"_s));
        QCOMPARE(widths.at(2), qRound(PrintDoc::TextWidth(body, u"아주 긴 주소 텍스트입니다"_s) + 400));
    }

    // perPage is the number of contact lines on a page. 73 contacts at 36 per page need 3 pages
    // (36, 36, 1), and with two strips each contact takes one table per strip.
    void pages_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("50 in portrait: one page") << QList<int>{2000, 2000} << 50 << 1 << 50 << 278;
        QTest::newRow("51 in portrait: two pages") << QList<int>{2000, 2000} << 51 << 2 << 50 << 278;
        QTest::newRow("landscape, one strip") << QList<int>{6000, 6000} << 73 << 3 << 36 << 249;
        QTest::newRow("two strips portrait") << QList<int>{9000, 9000} << 26 << 2 << 25 << 278;
        QTest::newRow("two strips landscape") << QList<int>{7000, 7000, 7000, 7000} << 18 << 1 << 18 << 249;
    }
    void pages() {
        QFETCH(QList<int>, widths);
        QFETCH(int, contacts);
        QFETCH(int, pages);
        QFETCH(int, perPage);
        QFETCH(int, rowHeight);
        const AddressListLayout layout = LayoutAddressList(Widths(widths), -1, -1);
        QVERIFY(layout.fits);
        const QList<QStringList> grid = Grid(int(widths.size()) + 1, contacts);
        PrintDoc doc;
        BuildAddressListDocument(doc, layout, grid, kToday);
        QCOMPARE(doc.PageCount(), pages);
        QCOMPARE(doc.PageOrientation(), layout.landscape ? PrintDoc::Landscape : PrintDoc::Portrait);

        const int strips = layout.stripCount;
        int contact = 0;
        // contact runs across pages. Once it passes the last contact, lines become fillers, so
        // every page still holds perPage lines.
        for (int p = 0; p < pages; ++p) {
            const DocPage& page = doc.Pages().at(p);
            QCOMPARE(page.header.text, u"|주   소   록|"_s);
            QCOMPARE(page.header.font.pointSizeF(), 18.0);
            QVERIFY(page.header.font.underline());
            // Page header, then a title row per strip, then perPage lines.
            QCOMPARE(page.tables.size(), 1 + strips + perPage * strips);
            const DocTable& head = page.tables.first();
            QCOMPARE(head.y, 1200);
            QCOMPARE(head.border, 0);
            QCOMPARE(head.rowHeight, 300);
            const QStringList headTexts = head.rows.first();
            QCOMPARE(headTexts.at(1), u"2024년 3월 10일 일요일"_s);
            // The contact count shows only on the first page, while every page shows its number
            // out of the total.
            QCOMPARE(headTexts.at(2), p == 0 ? u"%1 명"_s.arg(contacts) : QString());
            QCOMPARE(headTexts.at(3), u"%1 / %2 페이지"_s.arg(p + 1).arg(pages));
            int sum = 0;
            for (const DocTableColumn& column : head.columns)
                sum += column.width;
            // The header's columns together span exactly the available width.
            QCOMPARE(sum, layout.availableWidth);
            for (int s = 0; s < strips; ++s) {
                const DocTable& titles = page.tables.at(1 + s);
                QCOMPARE(titles.rowHeight, 300);
                QCOMPARE(titles.border, 7);
            }
            for (int line = 0; line < perPage; ++line) {
                ++contact;
                for (int s = 0; s < strips; ++s) {
                    const DocTable& table = page.tables.at(1 + strips + line * strips + s);
                    QCOMPARE(table.rowHeight, rowHeight);
                    QCOMPARE(table.border, 7);
                    const QString first = table.rows.first().first();
                    if (contact <= contacts)
                        QCOMPARE(first, grid.at(contact).at(layout.strips[s].gridCol.first()));
                    else
                        QCOMPARE(first, QString()); // a filler
                    // Contacts shaded by number, fillers by page position.
                    const QList<DocCell> row = RowAt(page, table.y);
                    const bool shaded = contact <= contacts ? contact % 2 == 0 : (line + 1) % 2 == 0;
                    QCOMPARE(row.first().back, shaded ? kShade : QColor());
                }
            }
            for (const DocCell& cell : page.cells)
                QVERIFY(cell.rect.bottom() <= doc.PageHeight() - 600);
        }
    }

    void remarksTitleAndCodes() {
        // Address column 2 gets code 6. Widths 2000 + 3000 leave a remarks column of 9956 - 5000 =
        // 4956. The title row sits at 1500, below the 300-high header at 1200, and the first
        // contact at 1800.
        const AddressListLayout layout = LayoutAddressList(Widths({2000, 3000}), 2, -1);
        PrintDoc doc;
        BuildAddressListDocument(doc, layout, Grid(3, 2), kToday);
        const DocPage& page = doc.Pages().first();
        const QList<DocCell> titles = RowAt(page, 1500);
        QCOMPARE(titles.size(), 3);
        QCOMPARE(titles.at(0).text, u"제목1"_s);
        QCOMPARE(titles.at(2).text, u"비    고"_s);
        QCOMPARE(titles.at(2).rect.width(), 9956.0 - 5000);
        QCOMPARE(titles.at(0).back, kShade);
        QCOMPARE(titles.at(0).font.pointSizeF(), 10.0);
        const QList<DocCell> first = RowAt(page, 1800);
        QCOMPARE(first.at(0).align, Qt::AlignHCenter | Qt::AlignVCenter); // 7
        QCOMPARE(first.at(1).align, Qt::AlignLeft | Qt::AlignVCenter);    // 6: the address
        QCOMPARE(first.at(2).text, QString());                            // remarks stay empty
        QCOMPARE(first.at(0).font.pointSizeF(), 9.0);
        QCOMPARE(first.at(0).font.family(), u"굴림"_s);
        QCOMPARE(first.at(0).rect.left(), 800.0);
        const QList<DocCell> head = RowAt(page, 1200);
        QCOMPARE(head.at(1).align, Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(head.at(2).align, Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(head.at(3).align, Qt::AlignRight | Qt::AlignVCenter);
    }

    // The month and day are not zero-padded, and the weekday is written in full.
    void longDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("Sunday") << QDate(2024, 3, 10) << u"2024년 3월 10일 일요일"_s;
        QTest::newRow("Monday, two-digit month") << QDate(2020, 12, 28) << u"2020년 12월 28일 월요일"_s;
        QTest::newRow("Saturday") << QDate(2020, 2, 29) << u"2020년 2월 29일 토요일"_s;
    }
    void longDate() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(KoreanLongDate(date), text);
    }

    void pdf() {
        const QList<QStringList> grid = Grid(3, 60);
        // Sixty contacts with two measured columns fit trial 1 in portrait and still need two
        // pages.
        const AddressListLayout layout = LayoutAddressList(MeasureColumnWidths(grid), -1, -1);
        QCOMPARE(layout.trial, 1);
        PrintDoc doc;
        BuildAddressListDocument(doc, layout, grid, kToday);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.pdf"_s);
        QVERIFY(doc.WritePdf(path));
        const QString info = RunPdfTool(u"pdfinfo"_s, {path});
        // pdfinfo pads its fields with blanks, so the page count is matched with that exact
        // spacing.
        QVERIFY2(info.contains(u"Pages:           2"_s), qPrintable(info));
        QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
        const QString text = RunPdfTool(u"pdftotext"_s, {path, u"-"_s});
        // The first and last contacts' texts both appear, so no contact is lost across the page
        // break.
        QVERIFY2(text.contains(u"이름1-1"_s) && text.contains(u"이름60-2"_s), qPrintable(text));
        QVERIFY(text.contains(u"2 / 2 페이지"_s));
        QVERIFY(text.contains(u"60 명"_s));
    }
};

QTEST_MAIN(TestAddressList)
#include "tst_addresslist.moc"
