// The print of the preview pane that every print window uses: the pages
// and copies chosen in the print dialog are what comes out, read back from
// the PDF by a reader independent of the writer.
#include "pdftools.h"

#include "platform/printdoc.h"
#include "platform/printpreview.h"

#include <QAction>
#include <QFile>
#include <QPageRanges>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs pdfinfo on the file and reads the number after "Pages:". It gives -1 when that line is
// absent, for example when no PDF was written, so the count comparison fails instead of matching
// any expected size.
int PdfPages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(RunPdfTool(u"pdfinfo"_s, {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and removes the dialog responder, so the next test does not
    // reach a responder whose captured references point into a test that has already returned.
    void cleanup() { SetPrintDialogResponder(nullptr); }

    // Each row expects the page texts in printed order. "3-9" runs past the last of three pages
    // and yields only page three. With copies 2, collated output repeats the whole range (two,
    // three, two, three), while uncollated output repeats each page (two, two, three, three).
    // Last-first reverses the pages inside that pattern.
    void chosenPagesAndCopies_data() {
        QTest::addColumn<QString>("range"); // "" every page, "a-b", or "a,b"
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<bool>("lastFirst");      // the dialog's reverse order
        QTest::addColumn<QStringList>("printed"); // the pages' texts in order
        QTest::newRow("every page") << u""_s << 1 << true << false
                                    << QStringList{u"one"_s, u"two"_s, u"three"_s};
        QTest::newRow("pages 2 to 2") << u"2-2"_s << 1 << true << false << QStringList{u"two"_s};
        QTest::newRow("pages 1 and 3") << u"1,3"_s << 1 << true << false << QStringList{u"one"_s, u"three"_s};
        QTest::newRow("beyond the last") << u"3-9"_s << 1 << true << false << QStringList{u"three"_s};
        QTest::newRow("two copies collated")
            << u"2-3"_s << 2 << true << false << QStringList{u"two"_s, u"three"_s, u"two"_s, u"three"_s};
        QTest::newRow("two copies page by page")
            << u"2-3"_s << 2 << false << false << QStringList{u"two"_s, u"two"_s, u"three"_s, u"three"_s};
        QTest::newRow("every page, last first")
            << u""_s << 1 << true << true << QStringList{u"three"_s, u"two"_s, u"one"_s};
        QTest::newRow("pages 1 and 3, last first")
            << u"1,3"_s << 1 << true << true << QStringList{u"three"_s, u"one"_s};
        QTest::newRow("two copies collated, last first")
            << u"2-3"_s << 2 << true << true << QStringList{u"three"_s, u"two"_s, u"three"_s, u"two"_s};
        QTest::newRow("two copies page by page, last first")
            << u"2-3"_s << 2 << false << true << QStringList{u"three"_s, u"three"_s, u"two"_s, u"two"_s};
    }

    // Builds three pages of one 3000-wide column each, holding "page-one", "page-two" and
    // "page-three". The pane prints this document through a scripted dialog, and the PDF is then
    // read back one page at a time.
    void chosenPagesAndCopies() {
        QFETCH(QString, range);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(bool, lastFirst);
        QFETCH(QStringList, printed);
        PrintDoc doc;
        doc.StartDoc();
        const QStringList texts{u"one"_s, u"two"_s, u"three"_s};
        for (int i = 0; i < texts.size(); ++i) {
            // A new page opens only between pages, so there is no blank first page; the PageCount
            // check confirms exactly three.
            if (i > 0) doc.NewPage();
            doc.AddTable({{3000, Qt::AlignLeft}}, {{u"page-"_s + texts.at(i)}});
        }
        doc.EndDoc();
        QCOMPARE(doc.PageCount(), 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"out.pdf"_s);
        PrintPreview pane;
        pane.SetDocument(&doc);
        bool asked = false;
        // The responder takes the place of the print dialog. It receives the QPrinter the pane
        // prepared and changes it as a user would, and returning false acts as Cancel. Asked
        // records that the pane opened the dialog at all.
        SetPrintDialogResponder([&](QPrinter& printer) {
            asked = true;
            // What the dialog offers: every page of the document.
            if (printer.printRange() != QPrinter::AllPages) return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (!range.isEmpty()) {
                printer.setPrintRange(QPrinter::PageRange);
                QPageRanges ranges;
                // A part without '-' uses its only number for both ends: "1,3" becomes the ranges
                // 1-1 and 3-3, and "3-9" becomes 3 to 9.
                for (const QString& part : range.split(u','))
                    ranges.addRange(part.section(u'-', 0, 0).toInt(),
                                    part.section(u'-', part.contains(u'-') ? 1 : 0, -1).toInt());
                printer.setPageRanges(ranges);
            }
            printer.setCopyCount(copies);
            printer.setCollateCopies(collate);
            printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
            return true;
        });
        // The action is found by its object name; QVERIFY stops the test if the pane has no child
        // with that name.
        QAction* print = pane.findChild<QAction*>(u"actPrint"_s);
        QVERIFY(print);
        print->trigger();
        QVERIFY(asked);
        QCOMPARE(PdfPages(pdf), printed.size());
        for (int i = 0; i < printed.size(); ++i) {
            const QString page = QString::number(i + 1);
            // pdftotext with -f and -l equal extracts only that page, and "-" sends it to standard
            // output. simplified() removes the line breaks and page feed around the text.
            const QString text =
                RunPdfTool(u"pdftotext"_s, {u"-f"_s, page, u"-l"_s, page, pdf, u"-"_s}).simplified();
            QCOMPARE(text, u"page-"_s + printed.at(i));
        }
    }

    // The responder sets a PDF output file and then cancels. The file must not exist afterwards,
    // which shows the pane prints nothing once the dialog is refused.
    void cancelPrintsNothing() {
        PrintDoc doc;
        doc.StartDoc();
        doc.AddTable({{3000, Qt::AlignLeft}}, {{u"page-one"_s}});
        doc.EndDoc();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"out.pdf"_s);
        PrintPreview pane;
        pane.SetDocument(&doc);
        SetPrintDialogResponder([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return false;
        });
        pane.findChild<QAction*>(u"actPrint"_s)->trigger();
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
