// The label document built from plain inputs, without a window: page set-up
// and usable sizes per sheet kind, the column and row units, where the cells
// of the labels stand, the cells of the sender and receiver blocks, how the
// nine layouts fill and break pages, long values kept inside their cells,
// and the document as a PDF reader sees it.

#include "pdftools.h"
#include "textrecorder.h"

#include "labels/labeldocument.h"
#include "platform/printdoc.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sender name of every built document; Pattern marks a label S only when a cell's text equals this
// exactly, so no grid value here may match it.
const QString kSender = u"발신회사"_s;
// Ending of each receiver name line; Pattern, ReceiverNames and the PDF count all find receiver
// labels by a cell ending with it, so the grid values made below never end with it.
const QString kHonorific = u"귀하"_s;

// A grid row: its mark, then columns 2 to 9.
QStringList Recipient(const QString& mark, const QString& name, const QString& homePost = {},
                      const QString& home = {}, const QString& firm = {}, const QString& part = {},
                      const QString& position = {}, const QString& offPost = {}, const QString& office = {}) {
    // List index i holds grid column i + 1, so index 1, the name, is column 2; fields not given
    // stay empty strings.
    return {mark, name, homePost, home, firm, part, position, offPost, office};
}

// One recipient per mark ("o" printed, "t" printed without post code, "x"
// not printed), named R1, R2, … by grid row.
QList<QStringList> Grid(const QString& marks) {
    QList<QStringList> grid;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        // Any letter other than o or t, not only x, becomes the not-printed mark.
        const QString mark = marks.at(i) == u'o' ? u"○"_s : marks.at(i) == u't' ? u"△"_s : u"×"_s;
        // Names follow the grid position, not the printed one: marks "oxo" give receivers R1 and
        // R3, which is what pagination expects. Each row carries both home and office values, so
        // either address kind finds data.
        grid.append(Recipient(mark, u"R%1"_s.arg(i + 1), u"111-111"_s, u"집 주소"_s, u"회사"_s, u"부서"_s,
                              u"과장"_s, u"222-222"_s, u"회사 주소"_s));
    }
    return grid;
}

// Company addresses and a fixed sender; quantity defaults to "0", which the sender rows of
// pagination show gives no sender labels.
LabelInputs Inputs(SheetKind kind, LabelMode mode, const QList<QStringList>& grid = {},
                   const QString& quantity = u"0"_s) {
    LabelInputs in;
    in.sheetKind = int(kind);
    in.labelMode = int(mode);
    in.addressKind = kDmAddressCompany;
    in.senderName = kSender;
    in.senderAddress = u"서울시 중구 세종대로 1"_s;
    in.senderPost = u"100-101"_s;
    in.quantity = quantity;
    in.grid = grid;
    return in;
}

// A table is one label row of a page, so this gives that row's cells in page order.
QList<DocCell> TableCells(const DocPage& page, int table) {
    QList<DocCell> cells;
    for (const DocCell& cell : page.cells)
        if (cell.table == table) cells.append(cell);
    return cells;
}

// Returns the first cell with that table, row and column, or null; the tests address rows and
// columns from 1.
const DocCell* CellAt(const DocPage& page, int table, int row, int col) {
    for (const DocCell& cell : page.cells)
        if (cell.table == table && cell.row == row && cell.col == col) return &cell;
    return nullptr;
}

// The labels of the document: per page its label rows, per row one letter a
// position: S sender, R receiver, "." empty. Pages are parted by "|".
QString Pattern(const PrintDoc& doc, int positions) {
    // Each page yields one entry even without tables, so the "no rows" cases read as "" while an
    // all-"×" receiver grid still shows one empty row.
    QStringList pages;
    for (const DocPage& page : doc.Pages()) {
        QStringList rows;
        for (int t = 0; t < page.tables.size(); ++t) {
            QString row(positions, u'.');
            for (const DocCell& cell : TableCells(page, t)) {
                // A label takes four columns, its three plus the gap, so columns 1 to 4 give
                // position 0, 5 to 8 position 1 and 9 position 2 on a postcard.
                const int p = (cell.col - 1) / 4;
                if (cell.text == kSender) row[p] = u'S';
                // A cell matching neither test leaves the "." in place.
                if (cell.text.endsWith(kHonorific)) row[p] = u'R';
            }
            rows << row;
        }
        // Rows of a page are joined by a space: "RRR R.." is one page with a full row and a row
        // holding one receiver.
        pages << rows.join(u' ');
    }
    return pages.join(u'|');
}

// The receivers' names in reading order.
QStringList ReceiverNames(const PrintDoc& doc) {
    // A name line reads position, two spaces, name, two spaces, ending, so part 1 is the name even
    // when the position is empty; value(1) gives "" if fewer parts exist.
    QStringList names;
    for (const DocPage& page : doc.Pages())
        for (const DocCell& cell : page.cells)
            if (cell.text.endsWith(kHonorific)) names << cell.text.split(u"  "_s).value(1);
    return names;
}

// Repeat("SR", 3) gives "SR SR SR", three label rows of one page; 0 times gives "".
QString Repeat(const QString& row, int times) {
    return QStringList(times, row).join(u' ');
}

} // namespace

// Each case builds a PrintDoc straight from LabelInputs with no window; the data functions feed
// the table-driven cases.
class tst_labeldocument : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first case, so every document below is built after the substitutes are
    // installed.
    void initTestCase() { InstallFontSubstitutes(); }

    void pageGeometry_data();
    void pageGeometry();
    void unknownKindOrMode();
    void units_data();
    void units();
    void postcardPositions();
    void fullPagesStayInsideTheMargins_data();
    void fullPagesStayInsideTheMargins();
    void blocks_data();
    void blocks();
    void pagination_data();
    void pagination();
    void largeGridEnds();
    void longValuesStayInTheirCells_data();
    void longValuesStayInTheirCells();
    void pdf();
};

// Lengths are in twips, where A4 is 11906 by 16838.
void tst_labeldocument::pageGeometry_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QList<double>>("margins"); // top, bottom, left, right
    // W here is the page width less the left and right margins: 11906 − 460 − 230 = 11216; the
    // postcard row gives 11906 − 460 − 460 = 10986.
    QTest::newRow("small envelope") << 0 << 11216.0 << 15238.0 << false << QList<double>{880, 320, 460, 230};
    // The large envelope is the only landscape kind, so its page width becomes A4's long side.
    QTest::newRow("large envelope") << 1 << 15238.0 << 10476.0 << true << QList<double>{810, 320, 800, 600};
    QTest::newRow("postcard") << 2 << 10986.0 << 15408.0 << false << QList<double>{810, 320, 460, 460};
}

void tst_labeldocument::pageGeometry() {
    QFETCH(int, kind);
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(bool, landscape);
    QFETCH(QList<double>, margins);
    PrintDoc doc;
    doc.SetPaper(20000, 30000); // the build sets A4 whatever was set before
    LabelInputs in = Inputs(SheetKind(kind), kLabelReceiverOnly, Grid(u"o"_s));
    const std::optional<PageGeometry> geometry = BuildLabelDocument(doc, in);
    QVERIFY(geometry);
    QCOMPARE(geometry->W, W);
    QCOMPARE(geometry->H, H);
    // Landscape pages report A4's long side, 16838, as width, portrait ones the short side, 11906.
    QCOMPARE(doc.PageOrientation() == PrintDoc::Landscape, landscape);
    QCOMPARE(doc.PageWidth(), landscape ? 16838.0 : 11906.0);
    QCOMPARE((QList<double>{doc.MarginTop(), doc.MarginBottom(), doc.MarginLeft(), doc.MarginRight()}),
             margins);
    QCOMPARE(doc.Font().family(), u"굴림"_s);

    // LogoFlag comes from the path alone.
    LabelDocumentWriter noLogo(doc, in);
    noLogo.BuildLabelDocument();
    QCOMPARE(noLogo.LogoFlag, 0);
    in.logoPath = u"/nowhere/logo.png"_s; // no picture could be read from it
    LabelDocumentWriter logo(doc, in);
    logo.BuildLabelDocument();
    QCOMPARE(logo.LogoFlag, 1);
}

// Kinds 0 to 2 and modes 0 to 2 are the known ones.
void tst_labeldocument::unknownKindOrMode() {
    // An unknown sheet kind sets nothing up and starts no document.
    PrintDoc untouched;
    QVERIFY(!BuildLabelDocument(untouched, Inputs(SheetKind(3), kLabelReceiverOnly, Grid(u"oo"_s))));
    // Even sender-only with a quantity of 5 builds nothing, so the kind is rejected before any
    // mode's work.
    QVERIFY(!BuildLabelDocument(untouched, Inputs(SheetKind(-1), kLabelSenderOnly, {}, u"5"_s)));
    // A margin of 1440 twips, one inch, and portrait orientation stand as the document had them
    // before the call.
    QCOMPARE(untouched.MarginTop(), 1440.0);
    QCOMPARE(untouched.PageOrientation(), PrintDoc::Portrait);
    QCOMPARE(untouched.PageCount(), 1);
    QVERIFY(untouched.Pages().first().cells.isEmpty());

    // An unknown mode sets the page up and leaves the document empty.
    PrintDoc doc;
    // Mode 3 still gets the large envelope set-up, landscape with W 15238 and left margin 800, but
    // no label rows.
    const std::optional<PageGeometry> geometry =
        BuildLabelDocument(doc, Inputs(kSheetLargeEnvelope, LabelMode(3), Grid(u"oo"_s), u"5"_s));
    QVERIFY(geometry);
    QCOMPARE(geometry->W, 15238.0);
    QCOMPARE(doc.PageOrientation(), PrintDoc::Landscape);
    QCOMPARE(doc.MarginLeft(), 800.0);
    QCOMPARE(doc.PageCount(), 1);
    QVERIFY(doc.Pages().first().tables.isEmpty());
}

void tst_labeldocument::units_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("r");
    // A4 with header and footer margins 0; 440.5 and 3729.5 go to the even side.
    QTest::newRow("small envelope") << 0 << 11216.0 << 15238.0 << 2724 << 483;
    QTest::newRow("large envelope") << 1 << 15238.0 << 10476.0 << 3730 << 832;
    QTest::newRow("postcard") << 2 << 10986.0 << 15408.0 << 1724 << 440;
    // The even neighbours lie above here, so both halves round up, unlike 440.5 to 440 for the
    // postcard row.
    QTest::newRow("halves up to even") << 2 << 10993.0 << 15440.0 << 1726 << 442; // 1725.5, 441.5
    // An unknown kind gives 0 for both units.
    QTest::newRow("unknown kind") << 5 << 10986.0 << 15408.0 << 0 << 0;
}

void tst_labeldocument::units() {
    QFETCH(int, kind);
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(int, u);
    QFETCH(int, r);
    QCOMPARE(ColumnUnit(kind, W), u);
    QCOMPARE(RowUnit(kind, H), r);
    // Only the plain postcard row goes on to the widths and heights derived from u and r.
    if (kind != kSheetPostcard || u != 1724) return;

    // The three widths add up to 2u: 142 + 1422 + 1884 = 3448 = 2 × 1724.
    QCOMPARE(LabelWidths(WidthSet::PostcardReceiver, u), (std::array<double, 3>{142, 1422, 1884}));
    // Rows add up to one label's height: 160 + 360 + 440 + 520 + 440 = 1920.
    QCOMPARE(LabelHeights(HeightSet::Postcard, r), (std::array<double, 5>{160, 360, 440, 520, 440}));
    // An odd u gives exact halves.
    QCOMPARE(ColumnUnit(kind, 10990), 1725);
    // Again 2u: 142.5 + 1422.5 + 1885 = 3450 = 2 × 1725.
    QCOMPARE(LabelWidths(WidthSet::PostcardReceiver, 1725), (std::array<double, 3>{142.5, 1422.5, 1885}));
}

void tst_labeldocument::postcardPositions() {
    PrintDoc doc;
    BuildLabelDocument(doc, Inputs(kSheetPostcard, kLabelReceiverOnly, Grid(u"oooo"_s)));
    QCOMPARE(doc.PageCount(), 1);
    const DocPage& page = doc.Pages().first();
    QCOMPARE(page.tables.size(), 2);

    // Row 2, column 2 spans columns 2 and 3 and rows 2 and 3 of the first label.
    const DocCell* address = CellAt(page, 0, 2, 2);
    QVERIFY(address);
    QCOMPARE(address->text, u"회사 주소"_s);
    // Traced: left margin 460 + first width 142 = 602; widths 1422 + 1884 = 3306; top margin 810 +
    // row 1's 160 = 970; rows 360 + 440 = 800.
    QCOMPARE(address->rect, QRectF(602, 970, 3306, 800));
    const DocCell* name = CellAt(page, 0, 4, 3);
    QVERIFY(name);
    // x 602 + 1422 = 2024, top 970 + 800 = 1770, and row 4 is 520 high.
    QCOMPARE(name->rect, QRectF(2024, 1770, 1884, 520));
    // The gap column, then the second label.
    QCOMPARE(CellAt(page, 0, 1, 4)->rect.width(), 320.0);
    // 460 + 3448 for the first label + 320 for the gap = 4228.
    QCOMPARE(CellAt(page, 0, 1, 5)->rect.left(), 4228.0);
    QCOMPARE(CellAt(page, 0, 2, 6)->rect.left(), 4228.0 + 142);
    // Label rows stack with no space between: 810 + 1920 = 2730.
    QCOMPARE(CellAt(page, 1, 1, 1)->rect.top(), 2730.0);
    QCOMPARE(page.tables.at(1).y, 2730);
}

void tst_labeldocument::fullPagesStayInsideTheMargins_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<int>("recipients"); // also the sender count
    const char* kinds[] = {"small envelope", "large envelope", "postcard"};
    const char* modes[] = {"pairs", "senders", "receivers"};
    const int perPage[] = {7, 3, 8};
    for (int kind = 0; kind < 3; ++kind)
        for (int mode = 0; mode < 3; ++mode) {
            // Envelopes have two positions a row, postcards three.
            const int positions = kind == 2 ? 3 : 2;
            // One label more than a full page.
            int count = perPage[kind] * (mode == 0 ? 1 : positions) + 1;
            // In pairs mode an envelope row holds one sender and one receiver, one recipient,
            // while other modes fill every position: large envelope receivers give 3 × 2 + 1 = 7.
            if (kind == 2 && mode == 0) count = 13; // 12 pairs fill a postcard page
            QTest::addRow("%s %s", kinds[kind], modes[mode]) << kind << mode << perPage[kind] << count;
        }
}

void tst_labeldocument::fullPagesStayInsideTheMargins() {
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(int, rowsPerPage);
    QFETCH(int, recipients);
    // The count goes into the grid and the quantity both, so sender-only cases get as many labels
    // as the others.
    PrintDoc doc;
    BuildLabelDocument(doc, Inputs(SheetKind(kind), LabelMode(mode), Grid(QString(recipients, u'o')),
                                   QString::number(recipients)));
    // The layout breaks the page itself: the first page is full, the
    // second holds the rest, and nothing crosses a margin.
    QCOMPARE(doc.PageCount(), 2);
    QCOMPARE(doc.Pages().first().tables.size(), rowsPerPage);
    QCOMPARE(doc.Pages().at(1).tables.size(), 1);
    // Portrait small envelope: 16838 − 320 = 16518.
    const double bottom = doc.PageHeight() - doc.MarginBottom();
    const double right = doc.PageWidth() - doc.MarginRight();
    for (const DocPage& page : doc.Pages())
        for (const DocCell& cell : page.cells) {
            QVERIFY2(cell.rect.bottom() <= bottom, qPrintable(QString::number(cell.rect.bottom())));
            QVERIFY2(cell.rect.right() <= right, qPrintable(QString::number(cell.rect.right())));
            QVERIFY(cell.rect.top() >= doc.MarginTop() && cell.rect.left() >= doc.MarginLeft());
        }
}

void tst_labeldocument::blocks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("block");
    // Each cell reads as row,col colsxrows "text" size, then bold if set, the alignment code and
    // any picture part.
    QTest::addColumn<QStringList>("cells"); // row,col span colsxrows "text" size bold align [picture]

    // Font sizes of the small envelope, large envelope and postcard.
    const struct {
        const char* name;
        int senderName, senderAddress, senderPost;
        int address, company, nameLine, post;
    } kinds[] = {
        {"small envelope", 15, 10, 10, 10, 11, 12, 10},
        {"large envelope", 20, 15, 15, 15, 16, 16, 15},
        {"postcard", 12, 8, 9, 9, 8, 8, 9},
    };
    // Formats exactly as blocks() prints a found cell, so both sides compare as plain strings;
    // extra carries the picture part.
    const auto cell = [](int row, int col, int cols, int rows, const QString& text, int size, bool bold,
                         int align, const QString& extra = {}) {
        return u"%1,%2 %3x%4 \"%5\" %6pt%7 a%8%9"_s.arg(row)
            .arg(col)
            .arg(cols)
            .arg(rows)
            .arg(text)
            .arg(size)
            .arg(bold ? u" bold"_s : QString())
            .arg(align)
            .arg(extra);
    };
    const QString address = u"서울시 중구 세종대로 1"_s;
    for (int k = 0; k < 3; ++k) {
        const auto& s = kinds[k];
        // With a logo the picture takes column 1 over rows 2 and 3, with alignment code 7, and the
        // sender name and address move to column 2 spanning two columns.
        const QStringList withLogo{cell(2, 1, 1, 2, {}, 10, false, 0, u" picture a7"_s),
                                   cell(2, 2, 2, 1, kSender, s.senderName, true, 0),
                                   cell(3, 2, 2, 2, address, s.senderAddress, false, 0),
                                   cell(4, 1, 1, 1, {}, 10, false, 0), cell(5, 1, 2, 1, {}, 10, false, 0),
                                   // the untouched post input prints no placeholder
                                   cell(5, 3, 1, 1, u""_s, s.senderPost, true, 1)};
        QTest::addRow("%s sender with logo", s.name) << k << u"logo"_s << withLogo;
        // The same cells, the logo's left empty.
        QStringList unreadable = withLogo;
        // Path set, no image: the layout stays the logo layout, so it follows LogoFlag, and only
        // the picture is missing.
        unreadable[0] = cell(2, 1, 1, 2, {}, 10, false, 0);
        QTest::addRow("%s sender, unreadable logo", s.name) << k << u"unreadable"_s << unreadable;
        // Without a logo the name and address span all three columns from column 1, and the empty
        // cell at row 4, column 1 is not written.
        QTest::addRow("%s sender without logo", s.name)
            << k << u"sender"_s
            << QStringList{cell(2, 1, 3, 1, kSender, s.senderName, true, 0),
                           cell(3, 1, 3, 2, address, s.senderAddress, false, 0),
                           cell(5, 1, 2, 1, {}, 10, false, 0),
                           cell(5, 3, 1, 1, u""_s, s.senderPost, true, 1)};
        // Company kind: office address, firm and department joined by two spaces, position before
        // the name, and the office post code.
        QTest::addRow("%s receiver, company", s.name)
            << k << u"company"_s
            << QStringList{cell(2, 1, 1, 2, {}, 10, false, 0),
                           cell(2, 2, 2, 2, u"서울 회사로 7"_s, s.address, false, 0),
                           cell(4, 1, 2, 1, u"한빛상사  영업부"_s, s.company, true, 8),
                           cell(4, 3, 1, 1, u"과장  홍길동  귀하"_s, s.nameLine, true, 7),
                           cell(5, 1, 2, 1, {}, 10, false, 0),
                           cell(5, 3, 1, 1, u"222-333"_s, s.post, true, 1)};
        // Home kind: home address and post code; the company line keeps only its separator and the
        // position is left out though the grid has one.
        QTest::addRow("%s receiver, home", s.name)
            << k << u"home"_s
            << QStringList{cell(2, 1, 1, 2, {}, 10, false, 0),
                           cell(2, 2, 2, 2, u"부산 집로 3"_s, s.address, false, 0),
                           cell(4, 1, 2, 1, u"  "_s, s.company, true, 8),
                           cell(4, 3, 1, 1, u"  홍길동  귀하"_s, s.nameLine, true, 7),
                           cell(5, 1, 2, 1, {}, 10, false, 0),
                           cell(5, 3, 1, 1, u"111-222"_s, s.post, true, 1)};
    }
    // A missing department or position keeps its blanks.
    QTest::addRow("receiver without department and position")
        << 2 << u"bare"_s
        << QStringList{cell(2, 1, 1, 2, {}, 10, false, 0),
                       cell(2, 2, 2, 2, u"서울 회사로 7"_s, 9, false, 0),
                       cell(4, 1, 2, 1, u"한빛상사  "_s, 8, true, 8),
                       cell(4, 3, 1, 1, u"  홍길동  귀하"_s, 8, true, 7),
                       cell(5, 1, 2, 1, {}, 10, false, 0),
                       cell(5, 3, 1, 1, u"222-333"_s, 9, true, 1)};
    // A grid row that does not exist leaves the separators and the ending.
    QTest::addRow("receiver of a missing grid row")
        << 2 << u"missing"_s
        << QStringList{cell(2, 1, 1, 2, {}, 10, false, 0),    cell(2, 2, 2, 2, {}, 9, false, 0),
                       cell(4, 1, 2, 1, u"  "_s, 8, true, 8), cell(4, 3, 1, 1, u"    귀하"_s, 8, true, 7),
                       cell(5, 1, 2, 1, {}, 10, false, 0),    cell(5, 3, 1, 1, {}, 9, true, 1)};
}

void tst_labeldocument::blocks() {
    QFETCH(int, kind);
    QFETCH(QString, block);
    QFETCH(QStringList, cells);

    // Mode only picks the font set here; the blocks are written by hand below.
    LabelInputs in = Inputs(SheetKind(kind), kLabelSenderAndReceiver);
    in.senderPost = u"___-___"_s; // the untouched post-code input
    in.addressKind = block == u"home"_s ? kDmAddressHome : kDmAddressCompany;
    const bool bare = block == u"bare"_s;
    in.grid = {Recipient(u"○"_s, u"홍길동"_s, u"111-222"_s, u"부산 집로 3"_s, u"한빛상사"_s,
                         bare ? QString() : u"영업부"_s, bare ? QString() : u"과장"_s, u"222-333"_s,
                         u"서울 회사로 7"_s)};
    // Both logo cases carry a path, only "logo" gets an image.
    if (block == u"logo"_s || block == u"unreadable"_s) in.logoPath = u"/logos/mark.png"_s;
    if (block == u"logo"_s) {
        in.logo = QImage(40, 20, QImage::Format_RGB32);
        in.logo.fill(Qt::black);
    }

    PrintDoc doc;
    // One 3-column, 5-row table with 1000-twip columns is made by hand, so a block is written
    // alone at row 2, column 1 without any page layout.
    SetLabelDocumentDefaults(doc);
    LabelDocumentWriter writer(doc, in);
    // BuildLabelDocument is not called, so the flag is set here by the same rule it follows: a
    // path gives 1.
    writer.LogoFlag = in.logoPath.isEmpty() ? 0 : 1;
    doc.StartDoc();
    QVERIFY(doc.StartTable());
    doc.SetTableCols(3);
    doc.SetTableRows(5);
    for (int c = 1; c <= 3; ++c)
        doc.SetTableColWidth(c, 1000);
    const bool sender = block == u"logo"_s || block == u"unreadable"_s || block == u"sender"_s;
    // 1 addresses the single grid entry; 7 a row this one-entry grid lacks.
    if (sender)
        writer.FillSenderBlock(2, 1);
    else
        writer.FillReceiverBlock(2, 1, block == u"missing"_s ? 7 : 1);
    doc.EndDoc();

    QStringList got;
    for (const DocCell& cell : doc.Pages().first().cells) {
        // Only cells from row 2 down, where the block was placed, are compared.
        if (cell.row < 2) continue;
        int code = -1;
        // Code found by reverse lookup over 0 to 8; the last match wins and -1 means none.
        for (int c = 0; c <= 8; ++c)
            if (AlignmentFromCode(c) == cell.align) code = c;
        QString extra;
        if (!cell.picture.isNull()) {
            int pictureCode = -1;
            for (int c = 0; c <= 8; ++c)
                if (AlignmentFromCode(c) == cell.pictureAlign) pictureCode = c;
            extra = u" picture a%1"_s.arg(pictureCode);
        }
        got << u"%1,%2 %3x%4 \"%5\" %6pt%7 a%8%9"_s.arg(cell.row)
                   .arg(cell.col)
                   .arg(cell.colSpan)
                   .arg(cell.rowSpan)
                   .arg(cell.text)
                   .arg(cell.font.pointSizeF())
                   .arg(cell.font.bold() ? u" bold"_s : QString())
                   .arg(code)
                   .arg(extra);
    }
    QCOMPARE(got, cells);
}

void tst_labeldocument::pagination_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("pattern");
    const int P = kSheetPostcard, L = kSheetLargeEnvelope, S = kSheetSmallEnvelope;
    const int pairs = kLabelSenderAndReceiver, senders = kLabelSenderOnly, receivers = kLabelReceiverOnly;
    // Eight rows of three receivers, a full postcard page of 24.
    const QString full = Repeat(u"RRR"_s, 8);

    // Four receivers: a full row, then a row with one.
    QTest::newRow("postcard receivers 4") << P << receivers << u"oooo"_s << u""_s << u"RRR R.."_s;
    QTest::newRow("postcard receivers 25")
        << P << receivers << QString(25, u'o') << u""_s << full + u"|R.."_s;
    // Printed marks "o", "t", "o", "o" make four receivers, the same pattern as four "o".
    QTest::newRow("x between printed rows") << P << receivers << u"oxtxxoo"_s << u""_s << u"RRR R.."_s;
    // A trailing "×" still opens a row, left empty.
    QTest::newRow("x after a full row") << P << receivers << u"ooox"_s << u""_s << u"RRR ..."_s;
    // After a full page the trailing "×" rows open a page with one empty row.
    QTest::newRow("x after a full page")
        << P << receivers << QString(24, u'o') + u"xx"_s << u""_s << full + u"|..."_s;
    QTest::newRow("receivers, no rows") << P << receivers << u""_s << u""_s << u""_s;
    // An all-"×" receiver grid gives one empty row; for pairs it gives nothing.
    QTest::newRow("receivers, all x") << S << receivers << u"xxx"_s << u""_s << u".."_s;
    QTest::newRow("pairs, no rows") << P << pairs << u""_s << u""_s << u""_s;
    QTest::newRow("pairs, all x") << S << pairs << u"xxx"_s << u""_s << u""_s;

    // Sender labels ignore the grid and fill whole rows: a quantity of 4 gives two rows of three.
    QTest::newRow("postcard senders 4") << P << senders << u"xo"_s << u"4"_s << u"SSS SSS"_s;
    QTest::newRow("postcard senders 24") << P << senders << u""_s << u"24"_s << Repeat(u"SSS"_s, 8);
    QTest::newRow("postcard senders 25")
        << P << senders << u""_s << u"25"_s << Repeat(u"SSS"_s, 8) + u"|SSS"_s;
    // 2.5 gives one row, like a count of 1 to 3.
    QTest::newRow("postcard senders 2.5") << P << senders << u""_s << u"2.5"_s << u"SSS"_s;
    QTest::newRow("envelope senders 4") << S << senders << u""_s << u"4"_s << u"SS SS"_s;
    QTest::newRow("envelope senders 2.5") << L << senders << u""_s << u" 2.5 "_s << u"SS"_s;
    // Zero, negative, empty, text and an exponent too large all give no labels.
    for (const QString& none : {u"0"_s, u"-3"_s, u""_s, u"abc"_s, u"9e99"_s})
        QTest::addRow("senders \"%s\"", qPrintable(none)) << P << senders << u"ooo"_s << none << u""_s;

    // Pairs run on across positions and rows: one pair leaves the third position empty.
    QTest::newRow("postcard pairs 1") << P << pairs << u"o"_s << u""_s << u"SR."_s;
    QTest::newRow("postcard pairs 2") << P << pairs << u"xoxt"_s << u""_s << u"SRS R.."_s;
    QTest::newRow("postcard pairs 3") << P << pairs << u"ooo"_s << u""_s << u"SRS RSR"_s;
    QTest::newRow("postcard pairs 12") << P << pairs << QString(12, u'o') << u""_s << Repeat(u"SRS RSR"_s, 4);
    // Thirteen printed pairs: twelve fill a page, the thirteenth opens the next.
    QTest::newRow("postcard pairs 13")
        << P << pairs << QString(12, u'o') + u"xxo"_s << u""_s << Repeat(u"SRS RSR"_s, 4) + u"|SR."_s;
    // Three pairs a page: the fourth printed row, "o" after "×", starts page two.
    QTest::newRow("large envelope pairs 4") << L << pairs << u"ootxo"_s << u""_s << u"SR SR SR|SR"_s;
    QTest::newRow("small envelope pairs 8")
        << S << pairs << QString(8, u'o') << u""_s << Repeat(u"SR"_s, 7) + u"|SR"_s;
    QTest::newRow("small envelope receivers 15")
        << S << receivers << QString(15, u'o') << u""_s << Repeat(u"RR"_s, 7) + u"|R."_s;
    QTest::newRow("large envelope receivers 7")
        << L << receivers << QString(7, u'o') << u""_s << u"RR RR RR|R."_s;
}

void tst_labeldocument::pagination() {
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(QString, marks);
    QFETCH(QString, quantity);
    QFETCH(QString, pattern);
    PrintDoc doc;
    const LabelInputs in = Inputs(SheetKind(kind), LabelMode(mode), Grid(marks), quantity);
    QVERIFY(BuildLabelDocument(doc, in));
    // Postcards read three positions a row, envelopes two.
    QCOMPARE(Pattern(doc, kind == kSheetPostcard ? 3 : 2), pattern);

    // Every printed recipient once, in grid order; "△" like "○".
    QStringList printed;
    // Sender-only documents carry no receivers; otherwise every row not marked "×" in grid order.
    if (mode != kLabelSenderOnly)
        for (qsizetype i = 0; i < marks.size(); ++i)
            if (marks.at(i) != u'x') printed << u"R%1"_s.arg(i + 1);
    QCOMPARE(ReceiverNames(doc), printed);
}

void tst_labeldocument::largeGridEnds() {
    // More rows than a 16-bit counter holds: every row is printed and the
    // layout ends.
    const int rows = 32770;
    PrintDoc doc;
    BuildLabelDocument(doc, Inputs(kSheetPostcard, kLabelReceiverOnly, Grid(QString(rows, u'o'))));
    // 24 receivers a postcard page, so this is the ceiling: 32770 rows need 1366 pages, 1365 full
    // and 10 on the last.
    QCOMPARE(doc.PageCount(), (rows + 23) / 24);
    QCOMPARE(ReceiverNames(doc).size(), rows);
    QCOMPARE(ReceiverNames(doc).constLast(), u"R32770"_s);

    // A count far beyond any sheet is bounded.
    PrintDoc senders;
    BuildLabelDocument(senders, Inputs(kSheetPostcard, kLabelSenderOnly, {}, u"99999999999"_s));
    // "99999999999" is beyond a 32-bit int; it is cut to kMaxSenderLabels, again at 24 a page.
    QCOMPARE(senders.PageCount(), (kMaxSenderLabels + 23) / 24);
}

void tst_labeldocument::longValuesStayInTheirCells_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("logo");
    QTest::addColumn<bool>("longValues");
    const char* kinds[] = {"small envelope", "large envelope", "postcard"};
    for (int kind = 0; kind < 3; ++kind) {
        QTest::addRow("%s, long values", kinds[kind]) << kind << false << true;
        QTest::addRow("%s, long values, logo", kinds[kind]) << kind << true << true;
        QTest::addRow("%s, short values", kinds[kind]) << kind << false << false;
    }
}

void tst_labeldocument::longValuesStayInTheirCells() {
    // Every line drawn lies whole inside its cell; a cell whose text did not
    // fit ends its last line with "…", one whose text fits shows it all.
    QFETCH(int, kind);
    QFETCH(bool, logo);
    QFETCH(bool, longValues);
    const QString company =
        longValues
            ? u"한빛정보통신기술주식회사 서울본사 글로벌사업부문 해외영업기획팀 아시아태평양지역 고객지원센터 제22분실"_s
            : u"한빛상사"_s;
    // Checked here so that the long case is sure to overflow a label cell.
    QCOMPARE(company.size(), longValues ? 55 : 4);
    LabelInputs in = Inputs(SheetKind(kind), kLabelSenderAndReceiver);
    if (longValues) {
        in.senderName = u"한빛정보통신기술주식회사 서울본사 글로벌사업부문"_s;
        in.senderAddress = u"서울특별시 강남구 테헤란로 1234 한빛타워 동관 15층 1501호 글로벌사업부문 "
                           u"해외영업기획팀 아시아태평양지역 고객지원센터 제22분실 담당자 앞"_s;
    }
    if (logo) {
        in.logoPath = u"/logos/mark.png"_s;
        in.logo = QImage(40, 20, QImage::Format_RGB32);
        in.logo.fill(Qt::black);
    }
    const QString address =
        longValues
            ? u"서울특별시 강남구 테헤란로 1234 한빛타워 동관 15층 1501호 글로벌사업부문 해외영업기획팀 앞"_s
            : u"서울 회사로 7"_s;
    // Home post and address stay empty, since company addresses are used.
    in.grid = {Recipient(u"○"_s, longValues ? u"김수한무거북이와두루미삼천갑자동방삭"_s : u"홍길동"_s, {}, {},
                         company, u"영업부"_s, u"과장"_s, u"222-333"_s, address)};
    PrintDoc doc;
    QVERIFY(BuildLabelDocument(doc, in));
    QCOMPARE(doc.PageCount(), 1);
    const QList<DocCell>& cells = doc.Pages().first().cells;

    QMap<qsizetype, QString> shown; // by cell: the lines drawn in it, joined
    for (const DrawnLine& line : DrawnLines(doc)) {
        const QString where = u"\"%1\" at %2,%3 %4x%5"_s.arg(line.text)
                                  .arg(line.box.x())
                                  .arg(line.box.y())
                                  .arg(line.box.width())
                                  .arg(line.box.height());
        // A drawn line belongs to the first cell with text whose rectangle holds the line's
        // centre.
        qsizetype owner = -1;
        for (qsizetype i = 0; i < cells.size() && owner < 0; ++i)
            if (!cells.at(i).text.isEmpty() && cells.at(i).rect.contains(line.box.center())) owner = i;
        QVERIFY2(owner >= 0, qPrintable(where));
        // Half a twip of slack on every side covers rounding of the drawn box.
        QVERIFY2(cells.at(owner).rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box),
                 qPrintable(where + u" outside "_s + cells.at(owner).text));
        // The "…" mark must end a cell's text, so no line may follow it in the same cell.
        QVERIFY2(!shown.value(owner).endsWith(u'…'), qPrintable(where + u" after the mark"_s));
        shown[owner] += line.text;
    }

    static const QRegularExpression blanks(u"\\s"_s);
    int marked = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Blanks are dropped on both sides because wrapping may remove or move spaces between
        // lines.
        const QString whole = QString(cells.at(i).text).remove(blanks);
        QString got = shown.value(i);
        got.remove(blanks);
        if (got.endsWith(u'…')) {
            ++marked;
            got.chop(1);
            // A cut cell must show a proper prefix of its text before the mark.
            QVERIFY2(whole.startsWith(got) && got.size() < whole.size(), qPrintable(cells.at(i).text));
        } else {
            QCOMPARE(got, whole);
        }
    }
    // The company line of a long company is cut with the mark; short
    // values are all shown whole.
    const QString companyLine = company + u"  영업부"_s;
    const auto companyCell = std::find_if(cells.cbegin(), cells.cend(),
                                          [&](const DocCell& cell) { return cell.text == companyLine; });
    QVERIFY(companyCell != cells.cend());
    // The company cell's index in cells is the key its lines were gathered under.
    QCOMPARE(shown.value(companyCell - cells.cbegin()).endsWith(u'…'), longValues);
    if (!longValues) QCOMPARE(marked, 0);
}

void tst_labeldocument::pdf() {
    QTemporaryDir dir;
    QList<QStringList> grid;
    QStringList names;
    // 25 receivers, one more than a postcard page holds, so the PDF must have two pages.
    for (int i = 1; i <= 25; ++i) {
        names << u"수신%1"_s.arg(i);
        grid << Recipient(u"○"_s, names.constLast(), {}, {}, u"회사"_s, u"부서"_s, u"과장"_s, u"123-456"_s,
                          u"서울시 어딘가 %1"_s.arg(i));
    }
    PrintDoc postcards;
    BuildLabelDocument(postcards, Inputs(kSheetPostcard, kLabelReceiverOnly, grid));
    const QString path = dir.filePath(u"postcards.pdf"_s);
    QVERIFY(postcards.WritePdf(path));
    const QString info = RunPdfTool(u"pdfinfo"_s, {path});
    QVERIFY2(info.contains(u"Pages:           2"_s), qPrintable(info));
    const QRegularExpression pageSize(u"Page size:\\s+([0-9.]+) x ([0-9.]+)"_s);
    const QRegularExpressionMatch a4 = pageSize.match(info);
    QVERIFY2(a4.hasMatch(), qPrintable(info));
    // A4 in points is 595 by 842.
    QCOMPARE(qRound(a4.captured(1).toDouble()), 595); // A4 portrait
    QCOMPARE(qRound(a4.captured(2).toDouble()), 842);
    const QString text = RunPdfTool(u"pdftotext"_s, {path, u"-"_s});
    QCOMPARE(text.count(kHonorific), 25);
    for (const QString& name : names)
        QVERIFY2(text.contains(name), qPrintable(name));

    PrintDoc envelope;
    BuildLabelDocument(envelope, Inputs(kSheetLargeEnvelope, kLabelSenderAndReceiver, grid.mid(0, 2)));
    const QString wide = dir.filePath(u"envelope.pdf"_s);
    QVERIFY(envelope.WritePdf(wide));
    const QString wideInfo = RunPdfTool(u"pdfinfo"_s, {wide});
    const QRegularExpressionMatch size = pageSize.match(wideInfo);
    QVERIFY2(size.hasMatch(), qPrintable(wideInfo));
    // The large envelope sets landscape, so the PDF page is wider than high.
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    QVERIFY(RunPdfTool(u"pdftotext"_s, {wide, u"-"_s}).contains(kSender));
}

QTEST_MAIN(tst_labeldocument)
#include "tst_labeldocument.moc"
