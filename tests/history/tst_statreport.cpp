// The printed daily statistics built as a document and read back from it:
// where each text, number and rule stands (in print units of 17.6 twips),
// how days fill the pages and where the running and grand totals go, what
// the total lines add up, and the PDF a reader independent of the writer
// sees.
#include "pdftools.h"

#include "history/statreport.h"
#include "platform/units.h"
#include "shell/printformat.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kFirst(2024, 1, 1);
const QDate kLast(2024, 4, 30);
const QDate kPrinted(2024, 3, 10);

// Day i (1-based) of a run of days from kFirst: total 1000 + i, error i % 7,
// cancel i % 3, sent total - error - cancel - 1.
QList<StatDay> Days(int count) {
    QList<StatDay> days;
    for (int i = 1; i <= count; ++i) {
        StatDay d;
        d.sendDate = kFirst.addDays(i - 1).toString(u"yyyy-MM-dd"_s);
        d.total = 1000 + i;
        d.error = i % 7;
        d.cancel = i % 3;
        d.sent = d.total - d.error - d.cancel - 1;
        days.append(d);
    }
    return days;
}

StatDay Day(const char* date, qint64 total, qint64 sent, qint64 cancel, qint64 error) {
    StatDay d;
    d.sendDate = QString::fromLatin1(date);
    d.total = total;
    d.sent = sent;
    d.cancel = cancel;
    d.error = error;
    return d;
}

double Units(double twips) {
    return twips / kPrintUnitTwips;
}

// Where a text stands: its page (0-based), left and top in units, and the
// right edge in units right of the left margin (for the numbers).
struct Placed {
    int page = -1;
    double x = 0;
    double y = 0;
    double right = 0;
    bool rightAligned = false;
};

// Every drawn text, in order: page by page, as placed.
QList<QPair<QString, Placed>> Texts(const PrintDoc& doc) {
    QList<QPair<QString, Placed>> out;
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const DocCell& cell : doc.Pages().at(p).cells)
            if (!cell.text.isEmpty())
                out.append(
                    {cell.text, Placed{p, Units(cell.rect.left()), Units(cell.rect.top()),
                                       Units(cell.rect.right() - 1440), bool(cell.align & Qt::AlignRight)}});
    return out;
}

// The place of the n-th (0-based) drawn text reading Text.
Placed Find(const PrintDoc& doc, const QString& text, int n = 0) {
    for (const auto& [t, placed] : Texts(doc))
        if (t == text && n-- == 0) return placed;
    return {};
}

// The texts of the line at Y on Page, left to right: texts by where they
// begin, numbers by where they end.
QStringList Line(const PrintDoc& doc, int page, double y) {
    QList<QPair<double, QString>> line;
    for (const auto& [t, placed] : Texts(doc))
        if (placed.page == page && std::abs(placed.y - y) < 0.01)
            line.append({placed.rightAligned ? Units(1440) + placed.right : placed.x, t});
    std::sort(line.begin(), line.end());
    QStringList out;
    for (const auto& item : line)
        out << item.second;
    return out;
}

QList<double> Rules(const PrintDoc& doc, int page) {
    QList<double> ys;
    for (const DocRule& rule : doc.Pages().at(page).rules) {
        ys << std::round(Units(rule.y) * 100) / 100;
        if (std::abs(Units(rule.x1) - 50) > 0.01 || std::abs(Units(rule.x2) - 600) > 0.01) ys << -1;
    }
    return ys;
}

bool Near(double a, double b) {
    return std::abs(a - b) < 0.01;
}

} // namespace

class TestStatReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }

    void titleBlock() {
        const PrintDoc doc = BuildStatisticsReport(Days(1), kFirst, kLast, kPrinted);
        QCOMPARE(doc.PageOrientation(), PrintDoc::Portrait);
        QCOMPARE(doc.PaperWidth(), kA4WidthTwips);
        QCOMPARE(doc.PaperHeight(), kA4HeightTwips);
        QCOMPARE(doc.MarginLeft(), 1440.0);
        QCOMPARE(doc.MarginTop(), 1440.0);

        struct Expected {
            QString text;
            double x, y, points;
        };
        const QList<Expected> expected = {
            {u"일 별 송 출 결 과"_s, 250, 50, 20},
            {u"출력일자 : 2024-03-10"_s, 55, 70, 10},
            {u"검색범위 : 2024-01-01 ∼ 2024-04-30"_s, 55, 85, 10},
            {u"송출일자"_s, 60, 102, 10},
            {u"총건수"_s, 170, 102, 10},
            {u"전송완료"_s, 260, 102, 10},
            {u"전송취소"_s, 350, 102, 10},
            {u"전송에러"_s, 440, 102, 10},
            {u"성 공 률"_s, 530, 102, 10},
            {u"2024-01-01"_s, 60, 117, 10},
            {u"총  계"_s, 60, 134, 10},
        };
        for (const Expected& e : expected) {
            const Placed placed = Find(doc, e.text);
            QVERIFY2(placed.page == 0, qPrintable(e.text));
            QVERIFY2(Near(placed.x, e.x) && Near(placed.y, e.y),
                     qPrintable(u"%1 at %2,%3"_s.arg(e.text).arg(placed.x).arg(placed.y)));
        }
        for (const DocCell& cell : doc.Pages().at(0).cells)
            if (cell.text.startsWith(u"일 별"_s))
                QCOMPARE(cell.font.pointSizeF(), 20.0);
            else
                QCOMPARE(cell.font.pointSizeF(), 10.0);
        QCOMPARE(Rules(doc, 0), (QList<double>{100, 115, 132, 149}));
    }

    // Each number ends W units right of the left margin, W its column.
    void numberColumns() {
        const PrintDoc doc =
            BuildStatisticsReport({Day("2024-03-05", 12345, 12000, 45, 100)}, kFirst, kLast, kPrinted);
        // 12,200 of 12,345 succeeded: 98.825...
        QCOMPARE(Line(doc, 0, 117),
                 (QStringList{u"2024-03-05"_s, u"12,345"_s, u"12,000"_s, u"45"_s, u"100"_s, u"98.8"_s}));
        const QList<QPair<QString, double>> columns = {
            {u"12,345"_s, 140}, {u"12,000"_s, 230}, {u"45"_s, 320}, {u"100"_s, 410}, {u"98.8"_s, 500}};
        for (const auto& [text, w] : columns) {
            const Placed placed = Find(doc, text);
            QVERIFY2(placed.page == 0 && Near(placed.y, 117), qPrintable(text));
            // SetPrintFormat rounds the width to whole twips.
            QVERIFY2(std::abs(placed.right * kPrintUnitTwips - std::round(w * kPrintUnitTwips)) < 0.01,
                     qPrintable(u"%1 ends at %2"_s.arg(text).arg(placed.right)));
        }
    }

    void pages_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastDayPage");
        QTest::addColumn<double>("lastDayY");
        QTest::addColumn<double>("grandY");               // "총  계" on the last page
        QTest::addColumn<QList<double>>("lastPageRules"); // units
        QTest::addColumn<QList<double>>("runningY");      // "누  계" lines, one per closed page

        QTest::newRow("one day") << 1 << 1 << 0 << 117.0 << 134.0 << QList<double>{100, 115, 132, 149}
                                 << QList<double>{};
        // The 49th line at 837 takes LineY to 852 and closes page 1.
        QTest::newRow("49 days: the grand total alone on page 2")
            << 49 << 2 << 0 << 837.0 << 102.0 << QList<double>{100, 117} << QList<double>{854};
        QTest::newRow("50 days: page 2 from 100 without headings")
            << 50 << 2 << 1 << 100.0 << 117.0 << QList<double>{115, 132} << QList<double>{854};
        // Page 2's 50th line at 835 takes LineY to exactly 850.
        QTest::newRow("99 days: the grand total alone on page 3")
            << 99 << 3 << 1 << 835.0 << 102.0 << QList<double>{100, 117} << QList<double>{854, 852};
    }

    void pages() {
        QFETCH(int, count);
        QFETCH(int, pages);
        QFETCH(int, lastDayPage);
        QFETCH(double, lastDayY);
        QFETCH(double, grandY);
        QFETCH(QList<double>, lastPageRules);
        QFETCH(QList<double>, runningY);

        const QList<StatDay> days = Days(count);
        const PrintDoc doc = BuildStatisticsReport(days, kFirst, kLast, kPrinted);
        QCOMPARE(doc.PageCount(), pages);
        const Placed last = Find(doc, days.last().sendDate);
        QCOMPARE(last.page, lastDayPage);
        QVERIFY2(Near(last.y, lastDayY), qPrintable(QString::number(last.y)));
        const Placed grand = Find(doc, u"총  계"_s);
        QCOMPARE(grand.page, pages - 1);
        QVERIFY2(Near(grand.y, grandY), qPrintable(QString::number(grand.y)));
        QCOMPARE(Rules(doc, pages - 1), lastPageRules);

        for (int p = 0; p < runningY.size(); ++p) {
            const Placed running = Find(doc, u"누  계"_s, p);
            QCOMPARE(running.page, p);
            QVERIFY(Near(running.y, runningY.at(p)));
            // Its rules: 2 above, a line step (15) below.
            const QList<double> rules = Rules(doc, p);
            QVERIFY(rules.contains(runningY.at(p) - 2) && rules.contains(runningY.at(p) + 15));
        }
        QVERIFY(Find(doc, u"누  계"_s, int(runningY.size())).page < 0);
        // The title block and the headings are printed on page 1 only; every
        // later page starts its lines at 100.
        for (const QString& once : {u"일 별 송 출 결 과"_s, u"송출일자"_s})
            QVERIFY(Find(doc, once, 1).page < 0);
        if (pages > 1 && lastDayPage == 1) QVERIFY(Near(Find(doc, days.at(49).sendDate).y, 100));
        // Every day is printed once, in order.
        int previousPage = 0;
        double previousY = 0;
        for (const StatDay& d : days) {
            const Placed placed = Find(doc, d.sendDate);
            QVERIFY(placed.page > previousPage || (placed.page == previousPage && placed.y > previousY));
            QVERIFY(Find(doc, d.sendDate, 1).page < 0);
            previousPage = placed.page;
            previousY = placed.y;
        }
        // Nothing is printed below the page's bottom margin.
        for (int p = 0; p < doc.PageCount(); ++p)
            for (const DocCell& cell : doc.Pages().at(p).cells)
                QVERIFY(cell.rect.top() + 300 < doc.PageHeight() - doc.MarginBottom());
    }

    // Running totals run from the first day of the report; the total lines
    // show the sum of the delivered column under "전송완료" and the rate of
    // the days so far.
    void totals() {
        const QList<StatDay> days = Days(99);
        const PrintDoc doc = BuildStatisticsReport(days, kFirst, kLast, kPrinted);
        const auto sums = [&](int upTo) {
            qint64 total = 0, sent = 0, cancel = 0, error = 0, success = 0;
            for (int i = 0; i < upTo; ++i) {
                total += days.at(i).total;
                sent += days.at(i).sent;
                cancel += days.at(i).cancel;
                error += days.at(i).error;
                success += days.at(i).total - days.at(i).cancel - days.at(i).error;
            }
            return QStringList{QString::number(total), QString::number(sent), QString::number(cancel),
                               QString::number(error), QString::number(success)};
        };
        // Page 1 closes after day 49 (total 50,225); page 2 after day 99.
        QCOMPARE(sums(49).first(), u"50225"_s);
        QCOMPARE(sums(49), (QStringList{u"50225"_s, u"49980"_s, u"49"_s, u"147"_s, u"50029"_s}));
        QCOMPARE(Line(doc, 0, 854),
                 (QStringList{u"누  계"_s, u"50,225"_s, u"49,980"_s, u"49"_s, u"147"_s, u"99.6"_s}));
        QCOMPARE(sums(99), (QStringList{u"103950"_s, u"103457"_s, u"99"_s, u"295"_s, u"103556"_s}));
        QCOMPARE(Line(doc, 1, 852),
                 (QStringList{u"누  계"_s, u"103,950"_s, u"103,457"_s, u"99"_s, u"295"_s, u"99.6"_s}));
        QCOMPARE(Line(doc, 2, 102),
                 (QStringList{u"총  계"_s, u"103,950"_s, u"103,457"_s, u"99"_s, u"295"_s, u"99.6"_s}));
    }

    void edgeDays_data() {
        QTest::addColumn<QList<StatDay>>("days");
        QTest::addColumn<QStringList>("firstLine"); // at 117
        QTest::addColumn<QStringList>("grandLine");

        // 93 of 100 succeeded; 90 were delivered by the print.
        QTest::newRow("100/90/2/5") << QList<StatDay>{Day("2024-03-05", 100, 90, 2, 5)}
                                    << QStringList{u"2024-03-05"_s, u"100"_s, u"90"_s,
                                                   u"2"_s,          u"5"_s,   u"93.0"_s}
                                    << QStringList{u"총  계"_s, u"100"_s, u"90"_s, u"2"_s, u"5"_s, u"93.0"_s};
        QTest::newRow("a day of 0 has no rate, the sums go on")
            << QList<StatDay>{Day("2024-03-05", 0, 0, 0, 0), Day("2024-03-06", 16, 1, 0, 15)}
            << QStringList{u"2024-03-05"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
            << QStringList{u"총  계"_s, u"16"_s, u"1"_s, u"0"_s, u"15"_s, u"6.3"_s};
        QTest::newRow("every day at 0: no rate on the total line")
            << QList<StatDay>{Day("2024-03-05", 0, 0, 0, 0), Day("2024-03-06", 0, 0, 0, 0)}
            << QStringList{u"2024-03-05"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
            << QStringList{u"총  계"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    }

    void edgeDays() {
        QFETCH(QList<StatDay>, days);
        QFETCH(QStringList, firstLine);
        QFETCH(QStringList, grandLine);
        const PrintDoc doc = BuildStatisticsReport(days, kFirst, kLast, kPrinted);
        QCOMPARE(Line(doc, 0, 117), firstLine);
        QCOMPARE(Line(doc, 0, 117 + 15 * days.size() + 2), grandLine);
    }

    // A range without a day is printed as one: its title block, its range,
    // the headings and a grand total of 0 (without a rate) where the first
    // day would stand, under the headings' rule.
    void noDayPrintsTheRangeWithTotalsOfZero() {
        const PrintDoc doc = BuildStatisticsReport({}, kFirst, kLast, kPrinted);
        QCOMPARE(doc.PageCount(), 1);
        for (const QString& text : {u"일 별 송 출 결 과"_s, u"출력일자 : 2024-03-10"_s,
                                    u"검색범위 : 2024-01-01 ∼ 2024-04-30"_s, u"송출일자"_s, u"성 공 률"_s})
            QVERIFY2(Find(doc, text).page == 0, qPrintable(text));
        QCOMPARE(Line(doc, 0, 117), (QStringList{u"총  계"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(Rules(doc, 0), (QList<double>{100, 115, 132}));
    }

    // The rules are drawn where the model has them, and only there.
    void rulesAreDrawn() {
        const PrintDoc doc = BuildStatisticsReport(Days(1), kFirst, kLast, kPrinted);
        const int dpi = 96;
        const QImage page = doc.RenderPage(0, dpi);
        const auto ink = [&](double xUnits, double yUnits) {
            const int x = int(xUnits * kPrintUnitTwips * dpi / 1440);
            const int y = int(std::lround(yUnits * kPrintUnitTwips * dpi / 1440));
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(page.pixel(x, y + dy)) < 128) return true;
            return false;
        };
        for (double y : {100.0, 115.0, 132.0, 149.0}) {
            QVERIFY2(ink(55, y) && ink(595, y), qPrintable(QString::number(y)));
            QVERIFY(!ink(45, y) && !ink(605, y));
        }
        // Between the heading rules, between "전송완료" and "전송취소".
        QVERIFY(!ink(320, 108));
    }

    // Every rule runs between two lines of text, never through one: the ink
    // of each text, where the renderer places it in its cell, stays clear of
    // the band every rule (10 twips thick, across every column) covers on
    // its page; the total lines' figures, their commas included, too.
    void rulesClearTheText_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("totalLines");
        QTest::newRow("one day: the grand total") << 1 << 1;
        QTest::newRow("49 days: a running total, the grand total alone") << 49 << 2;
        QTest::newRow("99 days: two running totals") << 99 << 3;
    }

    void rulesClearTheText() {
        QFETCH(int, count);
        QFETCH(int, totalLines);
        const PrintDoc doc = BuildStatisticsReport(Days(count), kFirst, kLast, kPrinted);
        int totals = 0;
        for (int p = 0; p < doc.PageCount(); ++p) {
            const DocPage& page = doc.Pages().at(p);
            for (const DocCell& cell : page.cells) {
                if (cell.text.isEmpty()) continue;
                const QFontMetricsF metrics = PrintDoc::TwipMetrics(cell.font);
                double top = cell.rect.top();
                if (cell.align & Qt::AlignVCenter)
                    top += (cell.rect.height() - metrics.height()) / 2;
                else if (cell.align & Qt::AlignBottom)
                    top = cell.rect.bottom() - metrics.height();
                const QRectF ink = metrics.tightBoundingRect(cell.text).translated(0, top + metrics.ascent());
                for (const DocRule& rule : page.rules)
                    QVERIFY2(rule.y + 5 < ink.top() || rule.y - 5 > ink.bottom(),
                             qPrintable(u"page %1: the rule at %2 runs through \"%3\" (%4 to %5)"_s.arg(p + 1)
                                            .arg(Units(rule.y))
                                            .arg(cell.text)
                                            .arg(Units(ink.top()))
                                            .arg(Units(ink.bottom()))));
                if (cell.text == u"총  계"_s || cell.text == u"누  계"_s) ++totals;
            }
        }
        QCOMPARE(totals, totalLines);
    }

    void pdf() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"statistics.pdf"_s);
        const PrintDoc doc = BuildStatisticsReport(Days(99), kFirst, kLast, kPrinted);
        QVERIFY(doc.WritePdf(path));
        const QString info = RunPdfTool(u"pdfinfo"_s, {path});
        QVERIFY2(info.contains(u"Pages:           3"_s), qPrintable(info));
        QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
        QVERIFY2(RunPdfTool(u"pdffonts"_s, {path}).contains(u"Nanum"_s), qPrintable(info));
        const QString text = RunPdfTool(u"pdftotext"_s, {path, u"-"_s});
        QVERIFY2(text.contains(u"출력일자 : 2024-03-10"_s) && text.contains(u"2024-04-08"_s) &&
                     text.contains(u"103,950"_s),
                 qPrintable(text));
    }
};

QTEST_MAIN(TestStatReport)
#include "tst_statreport.moc"
