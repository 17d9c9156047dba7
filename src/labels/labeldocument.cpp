/*
 * Lays out a label document as print-document tables. BuildLabelDocument applies the sheet kind's
 * page set-up, derives the usable width W and height H, and dispatches on (mode, sheet kind) to
 * one of nine layouts. Each layout walks the recipient grid or the sender count: it opens one
 * five-row table per label row through OpenLabelRow, fills sender and receiver blocks at each
 * label's first column, and closes the table. ColumnUnit and RowUnit turn W and H into column and
 * row sizes, so that a row's widths and a page's rows are worked out from W and H. m_pageRows and
 * m_firstRow are reset at the start of each layout and decide when a new page begins.
 */
#include "labels/labeldocument.h"

#include "platform/printdoc.h"
#include "shell/maskvalue.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Page set-up of a sheet kind: orientation, margins, what W loses beyond the
// side margins and what H keeps in reserve.
struct PageSetup {
    PrintDoc::Orientation orientation;
    double top;
    double bottom;
    double left;
    double right;
    double widthLoss;
    double heightReserve;
};

// Margins in twips per sheet kind. Any value outside the three kinds gives nullopt, which makes
// BuildLabelDocument stop before it touches the page.
std::optional<PageSetup> SetupOf(int sheetKind) {
    switch (SheetKind(sheetKind)) {
    case kSheetSmallEnvelope:
        return PageSetup{PrintDoc::Portrait, 880, 320, 460, 230, 0, 400};
    case kSheetLargeEnvelope:
        return PageSetup{PrintDoc::Landscape, 810, 320, 800, 600, 200, 300};
    case kSheetPostcard:
        return PageSetup{PrintDoc::Portrait, 810, 320, 460, 460, 0, 300};
    }
    return std::nullopt;
}

// The nearest integer, a half going to the even neighbour (the default
// rounding mode).
int Nearest(double value) {
    // std::nearbyint rounds in the current floating-point mode, so the half-to-even result holds
    // only while that mode is left at its default.
    return int(std::nearbyint(value));
}

// Font sizes in points by sheet kind (small envelope, large envelope,
// postcard).
using Sizes = std::array<double, 3>;
// Each array is indexed by the sheet kind, so callers check that the kind lies in 0 to 2 before
// indexing.
constexpr Sizes kSenderName{15, 20, 12};
constexpr Sizes kSenderAddress{10, 15, 8};
constexpr Sizes kSenderPost{10, 15, 9};
constexpr Sizes kReceiverAddress{10, 15, 9};
constexpr Sizes kReceiverCompany{11, 16, 8};
constexpr Sizes kReceiverName{12, 16, 8};
constexpr Sizes kReceiverPost{10, 15, 9};

// The width of the empty column between two labels.
constexpr double kGapWidth = 320;
// Rows of every label-row table; a block fills rows 2 to 5.
constexpr int kLabelTableRows = 5;
constexpr int kBlockRow = 2;

// The first table column of label position p (from 1).
int FirstColumn(int p) {
    // Each label takes three columns and each gap one, so positions start every four columns: 1,
    // 5, 9.
    return 4 * p - 3;
}

} // namespace

QString LabelInputs::GridText(int gridRow, int col) const {
    // Rows and columns are 1-based. Row 0 and column 0 give "", and a column past a row's end
    // gives "" through QList::value.
    if (gridRow < 1 || gridRow > grid.size() || col < 1) return QString();
    return grid.at(gridRow - 1).value(col - 1);
}

int ColumnUnit(int sheetKind, double W) {
    switch (SheetKind(sheetKind)) {
    case kSheetPostcard:
        // Three labels of 2u plus two 320 gaps fill W, so 6u + 640 = W before rounding. For
        // example, W = 10000 gives (10000 − 640) / 6 = 1560.
        return Nearest((W - 640) / 6);
    case kSheetLargeEnvelope:
    case kSheetSmallEnvelope:
        // Two labels of 2u plus one 320 gap fill W, so 4u + 320 = W before rounding.
        return Nearest((W - 320) / 4);
    }
    return 0;
}

int RowUnit(int sheetKind, double H) {
    switch (SheetKind(sheetKind)) {
    case kSheetPostcard:
        // Postcard rows total 4r + 160, so eight rows take 32r + 1280, and the −1 leaves them 32
        // twips under H before rounding. For example, H = 14000 gives 397.5 − 1 = 396.5, which
        // rounds to the even 396.
        return Nearest((H - 1280) / 32 - 1);
    case kSheetLargeEnvelope:
        return Nearest((H - 480) / 12 - 1);
    case kSheetSmallEnvelope:
        // Small-envelope rows total 4r + 240, so seven of them take 28r + 1680, which is 28 twips
        // under H before rounding.
        return Nearest((H - 1680) / 28 - 1);
    }
    return 0;
}

std::array<double, 3> LabelWidths(WidthSet set, int u) {
    // In each set the first two widths fall short of u by exactly what the third exceeds it by, so
    // the three sum to 2u. For example, u = 1560 gives PostcardReceiver widths of 60, 1340 and
    // 1720.
    const double half = u / 2.0;
    switch (set) {
    case WidthSet::PostcardReceiver:
        return {half - 720, half + 560, u + 160.0};
    case WidthSet::PostcardSender:
        return {half - 80, half + 160, u - 80.0};
    case WidthSet::EnvelopeReceiver:
        return {half - 1040, half + 720, u + 320.0};
    case WidthSet::WideEnvelopeReceiver:
        return {half - 1440, half + 1120, u + 320.0};
    case WidthSet::EnvelopeSender:
        return {half - 160, half + 240, u - 80.0};
    }
    return {};
}

std::array<double, 5> LabelHeights(HeightSet set, int r) {
    switch (set) {
    case HeightSet::Postcard:
        // Row 1 is the spacing row above the block and rows 2 to 5 hold its four rows. The five
        // heights sum to 4r + 160 for postcards and 4r + 240 for both envelope sets.
        return {160.0, r - 80.0, double(r), r + 80.0, double(r)};
    case HeightSet::Envelope:
        return {240.0, double(r), r - 80.0, r + 160.0, r - 80.0};
    case HeightSet::LargeEnvelopePairs:
        return {400.0, r - 160.0, double(r), r + 80.0, r - 80.0};
    }
    return {};
}

int LabelRowsPerPage(int sheetKind) {
    switch (SheetKind(sheetKind)) {
    case kSheetPostcard:
        return 8;
    case kSheetLargeEnvelope:
        return 3;
    case kSheetSmallEnvelope:
        return 7;
    }
    return 0;
}

LabelDocumentWriter::LabelDocumentWriter(PrintDoc& doc, const LabelInputs& inputs) : Vs(doc), m_in(inputs) {}

std::optional<PageGeometry> LabelDocumentWriter::BuildLabelDocument() {
    // Set before the kind is checked, so it holds even when no page is set up. The block
    // procedures read it for every label.
    LogoFlag = m_in.logoPath.isEmpty() ? 0 : 1;
    const std::optional<PageSetup> setup = SetupOf(m_in.sheetKind);
    if (!setup) return std::nullopt;

    Vs.SetOrientation(setup->orientation);
    Vs.SetMarginTop(setup->top);
    Vs.SetMarginBottom(setup->bottom);
    Vs.SetMarginLeft(setup->left);
    Vs.SetMarginRight(setup->right);
    // The page width less the margins just set and the kind's extra loss.
    Geometry.W = Vs.PageWidth() - Vs.MarginLeft() - Vs.MarginRight() - setup->widthLoss;
    Geometry.H = Vs.PageHeight() - Vs.MarginTop() - Vs.MarginBottom() - Vs.MarginHeader() -
                 Vs.MarginFooter() - setup->heightReserve;

    using Layout = void (LabelDocumentWriter::*)();
    // [mode][sheet kind]
    static constexpr Layout kLayouts[3][3] = {
        {&LabelDocumentWriter::PrintSmallEnvelopePairs, &LabelDocumentWriter::PrintLargeEnvelopePairs,
         &LabelDocumentWriter::PrintPostcardPairs},
        {&LabelDocumentWriter::PrintSmallEnvelopeSenders, &LabelDocumentWriter::PrintLargeEnvelopeSenders,
         &LabelDocumentWriter::PrintPostcardSenders},
        {&LabelDocumentWriter::PrintSmallEnvelopeReceivers, &LabelDocumentWriter::PrintLargeEnvelopeReceivers,
         &LabelDocumentWriter::PrintPostcardReceivers},
    };
    // The sheet kind needs no check here, because SetupOf gave a set-up only for kinds 0 to 2. A
    // mode outside 0 to 2 skips the layouts, so Geometry comes back with no document started.
    if (m_in.labelMode >= 0 && m_in.labelMode < 3) (this->*kLayouts[m_in.labelMode][m_in.sheetKind])();
    return Geometry;
}

// ---- label rows -------------------------------------------------------------------

void LabelDocumentWriter::OpenLabelRow(const QList<WidthSet>& positions, HeightSet heights) {
    // A count of 1 marks the first row of a page. m_firstRow keeps NewPage from running before the
    // document's very first row, which would otherwise lead with a blank page.
    ++m_pageRows;
    if (m_pageRows == 1) {
        if (!m_firstRow) Vs.NewPage();
        m_firstRow = false;
    }
    StartLabelTable(positions, heights);
}

void LabelDocumentWriter::StartLabelTable(const QList<WidthSet>& positions, HeightSet heights) {
    Vs.StartTable();
    // Three columns per label and one gap column between labels: 2 positions give 7 columns, 3
    // give 11.
    Vs.SetTableCols(int(positions.size()) * 4 - 1);
    Vs.SetTableRows(kLabelTableRows);
    const int u = ColumnUnit(m_in.sheetKind, Geometry.W);
    int col = 1;
    for (qsizetype p = 0; p < positions.size(); ++p) {
        // A gap column goes before every position but the first, which keeps col in step with
        // FirstColumn.
        if (p > 0) Vs.SetTableColWidth(col++, kGapWidth);
        for (double width : LabelWidths(positions.at(p), u))
            Vs.SetTableColWidth(col++, width);
    }
    const std::array<double, 5> rows = LabelHeights(heights, RowUnit(m_in.sheetKind, Geometry.H));
    for (int row = 1; row <= kLabelTableRows; ++row)
        Vs.SetTableRowHeight(row, rows[row - 1]);
}

void LabelDocumentWriter::CloseLabelRow() {
    Vs.SetTableBorder(0);
    Vs.EndTable();
}

void LabelDocumentWriter::ResetWhenPageFull() {
    // Zeroing the count makes the next OpenLabelRow see row 1 and start a new page. Layouts call
    // this after closing each row.
    if (m_pageRows == LabelRowsPerPage(m_in.sheetKind)) m_pageRows = 0;
}

bool LabelDocumentWriter::IsPrinted(int gridRow) const {
    return IsPrintableMark(m_in.GridText(gridRow, kDmColMark));
}

// ---- the nine layouts -------------------------------------------------------------

void LabelDocumentWriter::PrintReceivers(int positions, WidthSet widths) {
    m_pageRows = 0;
    m_firstRow = true;
    Vs.StartDoc();
    const int rowCount = m_in.GridRowCount();
    // Every position of the row uses the same width set.
    const QList<WidthSet> row(positions, widths);
    const HeightSet heights = positions == 3 ? HeightSet::Postcard : HeightSet::Envelope;
    // Grid rows run from 1 to GridRowCount − 1, so the heading row is never read.
    int i = 1;
    while (i < rowCount) {
        OpenLabelRow(row, heights);
        int p = 1;
        // i advances over every grid row but p only over printed ones, so unmarked rows take no
        // position.
        while (p <= positions) {
            if (i >= rowCount) {
                // The grid ran out inside the label row.
                CloseLabelRow();
                Vs.EndDoc();
                return;
            }
            if (IsPrinted(i)) {
                FillReceiverBlock(kBlockRow, FirstColumn(p), i);
                ++p;
            }
            ++i;
        }
        CloseLabelRow();
        ResetWhenPageFull();
    }
    Vs.EndDoc();
}

void LabelDocumentWriter::PrintSenders(int positions, WidthSet widths) {
    m_pageRows = 0;
    m_firstRow = true;
    Vs.StartDoc();
    const std::optional<double> count = QuantityValue(m_in.quantity);
    // A count that is no number prints no label; a huge one is bounded, so
    // the layout always ends.
    const double last = count ? std::min(*count, double(kMaxSenderLabels)) : 0;
    const QList<WidthSet> row(positions, widths);
    const HeightSet heights = positions == 3 ? HeightSet::Postcard : HeightSet::Envelope;
    // Each pass fills a whole row, so the count is rounded up to full rows. For example, 5 labels
    // at 2 positions run k = 1, 3, 5 and print 6.
    for (int k = 1; k <= last; k += positions) {
        OpenLabelRow(row, heights);
        for (int p = 1; p <= positions; ++p)
            FillSenderBlock(kBlockRow, FirstColumn(p));
        CloseLabelRow();
        ResetWhenPageFull();
    }
    Vs.EndDoc();
}

void LabelDocumentWriter::PrintEnvelopePairs(WidthSet receiverWidths, HeightSet heights) {
    m_pageRows = 0;
    m_firstRow = true;
    Vs.StartDoc();
    // The sender goes on the left and the given receiver widths on the right.
    const QList<WidthSet> row{WidthSet::EnvelopeSender, receiverWidths};
    const int rowCount = m_in.GridRowCount();
    // One label row is written per printed recipient, so the sender block repeats on every row.
    for (int i = 1; i < rowCount; ++i) {
        if (!IsPrinted(i)) continue;
        OpenLabelRow(row, heights);
        FillSenderBlock(kBlockRow, FirstColumn(1));
        FillReceiverBlock(kBlockRow, FirstColumn(2), i);
        CloseLabelRow();
        ResetWhenPageFull();
    }
    Vs.EndDoc();
}

void LabelDocumentWriter::PrintSmallEnvelopePairs() {
    PrintEnvelopePairs(WidthSet::EnvelopeReceiver, HeightSet::Envelope);
}

void LabelDocumentWriter::PrintSmallEnvelopeSenders() {
    PrintSenders(2, WidthSet::EnvelopeSender);
}

void LabelDocumentWriter::PrintSmallEnvelopeReceivers() {
    PrintReceivers(2, WidthSet::EnvelopeReceiver);
}

void LabelDocumentWriter::PrintLargeEnvelopePairs() {
    PrintEnvelopePairs(WidthSet::WideEnvelopeReceiver, HeightSet::LargeEnvelopePairs);
}

void LabelDocumentWriter::PrintLargeEnvelopeSenders() {
    PrintSenders(2, WidthSet::EnvelopeSender);
}

void LabelDocumentWriter::PrintLargeEnvelopeReceivers() {
    PrintReceivers(2, WidthSet::EnvelopeReceiver);
}

void LabelDocumentWriter::PrintPostcardSenders() {
    PrintSenders(3, WidthSet::PostcardSender);
}

void LabelDocumentWriter::PrintPostcardReceivers() {
    PrintReceivers(3, WidthSet::PostcardReceiver);
}

void LabelDocumentWriter::PrintPostcardPairs() {
    // Three recipients fill two label rows: a sender-first row (sender,
    // receiver, sender) and a receiver-first row (receiver, sender,
    // receiver). The flow state says which of the three comes next.
    enum class Flow { First, Second, Third };
    const QList<WidthSet> senderFirst{WidthSet::PostcardSender, WidthSet::PostcardReceiver,
                                      WidthSet::PostcardSender};
    const QList<WidthSet> receiverFirst{WidthSet::PostcardReceiver, WidthSet::PostcardSender,
                                        WidthSet::PostcardReceiver};
    m_pageRows = 0;
    m_firstRow = true;
    Vs.StartDoc();
    // Trace for recipients A, B and C: A opens a sender-first row (sender, A, …). B adds that
    // row's last sender, closes it and starts the receiver-first row with B. C fills that row's
    // sender and receiver and closes it.
    Flow flow = Flow::First;
    const int rowCount = m_in.GridRowCount();
    for (int i = 1; i < rowCount; ++i) {
        if (IsPrinted(i)) {
            switch (flow) {
            case Flow::First:
                OpenLabelRow(senderFirst, HeightSet::Postcard);
                FillSenderBlock(kBlockRow, FirstColumn(1));
                FillReceiverBlock(kBlockRow, FirstColumn(2), i);
                flow = Flow::Second;
                break;
            case Flow::Second:
                // The receiver-first row always shares the page of the
                // sender-first row before it.
                ++m_pageRows;
                FillSenderBlock(kBlockRow, FirstColumn(3));
                CloseLabelRow();
                StartLabelTable(receiverFirst, HeightSet::Postcard);
                FillReceiverBlock(kBlockRow, FirstColumn(1), i);
                flow = Flow::Third;
                break;
            case Flow::Third:
                FillSenderBlock(kBlockRow, FirstColumn(2));
                FillReceiverBlock(kBlockRow, FirstColumn(3), i);
                CloseLabelRow();
                flow = Flow::First;
                break;
            }
        }
        // After a Second step the count is even. At a full page (8 for postcards) it is zeroed
        // while the receiver-first row is still open, so the next sender-first row opens a new
        // page. The check also runs for unmarked grid rows, but it matches only once per page,
        // since the count is then 0.
        if (m_pageRows == LabelRowsPerPage(m_in.sheetKind) && flow == Flow::Third) m_pageRows = 0;
    }
    // When the recipients run out mid-trio a table is still open, and its unfilled positions stay
    // empty.
    if (flow != Flow::First) CloseLabelRow();
    Vs.EndDoc();
}

// ---- the blocks -------------------------------------------------------------------

void LabelDocumentWriter::FillSenderBlock(int row, int col) {
    // L shifts the name and address one column right when a logo file is named, leaving the
    // block's first column to the picture.
    const int L = LogoFlag;
    const int kind = m_in.sheetKind;
    // Font sizes are skipped for a kind outside 0 to 2; the dispatch in BuildLabelDocument never
    // reaches here with one.
    if (kind >= 0 && kind < 3) {
        Vs.SetTableCellFontSize(row, col + L, kSenderName[kind]);
        Vs.SetTableCellFontSize(row + 1, col + L, kSenderAddress[kind]);
        // The post code always sits in the third column of the block's last row, with or without a
        // logo.
        Vs.SetTableCellFontSize(row + 3, col + 2, kSenderPost[kind]);
    }
    Vs.SetTableCellFontBold(row, col + L, true);
    Vs.SetTableCellFontBold(row + 3, col + 2, true);
    Vs.SetTableCellText(row, col + L, m_in.senderName);
    Vs.SetTableCellText(row + 1, col + L, m_in.senderAddress);
    Vs.SetTableCellText(row + 3, col + 2, MaskedValueText(m_in.senderPost));
    // A logo that could not be read leaves its cell empty.
    if (L == 1 && !m_in.logo.isNull()) Vs.SetTableCellPicture(row, col, m_in.logo);
    FormatSenderBlock(row, col);
}

void LabelDocumentWriter::FormatSenderBlock(int row, int col) {
    const int L = LogoFlag;
    Vs.SetTableCellAlign(row, col + L, 0);
    Vs.SetTableCellAlign(row + 1, col + L, 0);
    Vs.SetTableCellAlign(row + 2, col + L, 3);
    Vs.SetTableCellAlign(row + 3, col + 2, 1);
    if (L == 1) {
        Vs.SetTableCellPictureAlign(row, col, 7);
        // With a logo, the picture spans the first column of the block's first two rows. The name
        // and address take the two columns to its right, with the address across two rows, and the
        // last row's first two columns are merged beside the post code.
        Vs.SetTableCellColSpan(row, col + 1, 2);
        Vs.SetTableCellColSpan(row + 1, col + 1, 2);
        Vs.SetTableCellColSpan(row + 2, col + 1, 2);
        Vs.SetTableCellColSpan(row + 3, col, 2);
        Vs.SetTableCellRowSpan(row + 1, col + 1, 2);
        Vs.SetTableCellRowSpan(row, col, 2);
    } else {
        // Without a logo, the name, the address and the row below each span all three columns,
        // with the address over two rows. The last row's first two columns are merged, leaving the
        // third to the post code.
        Vs.SetTableCellColSpan(row, col, 3);
        Vs.SetTableCellColSpan(row + 1, col, 3);
        Vs.SetTableCellColSpan(row + 2, col, 3);
        Vs.SetTableCellColSpan(row + 3, col, 2);
        Vs.SetTableCellRowSpan(row + 1, col, 2);
    }
}

void LabelDocumentWriter::FillReceiverBlock(int row, int col, int gridRow) {
    // Any address kind other than company reads the home address and post-code columns and leaves
    // firm, department and position empty.
    const bool company = m_in.addressKind == kDmAddressCompany;
    const auto text = [this, gridRow](int column) { return m_in.GridText(gridRow, column); };
    const QString address = text(company ? kDmColOffAddress : kDmColAddress);
    const QString post = text(company ? kDmColOffPost : kDmColPost);
    const QString firm = company ? text(kDmColOffName) : QString();
    const QString department = company ? text(kDmColOffPart) : QString();
    const QString position = company ? text(kDmColOffPosition) : QString();
    // The name always gets two spaces and a fixed suffix, even when the name cell is empty.
    const QString name = text(kDmColName) + u"  "_s + u"귀하"_s;

    const int kind = m_in.sheetKind;
    if (kind >= 0 && kind < 3) {
        Vs.SetTableCellFontSize(row, col + 1, kReceiverAddress[kind]);
        Vs.SetTableCellFontSize(row + 2, col, kReceiverCompany[kind]);
        Vs.SetTableCellFontSize(row + 2, col + 2, kReceiverName[kind]);
        Vs.SetTableCellFontSize(row + 3, col + 2, kReceiverPost[kind]);
    }
    Vs.SetTableCellFontBold(row + 2, col, true);
    Vs.SetTableCellFontBold(row + 2, col + 2, true);
    Vs.SetTableCellFontBold(row + 3, col + 2, true);
    Vs.SetTableCellText(row, col + 1, address);
    // For a home address this cell gets only the two-space separator. The receiver post code is
    // the grid text as it stands.
    Vs.SetTableCellText(row + 2, col, firm + u"  "_s + department);
    Vs.SetTableCellText(row + 2, col + 2, position + u"  "_s + name);
    Vs.SetTableCellText(row + 3, col + 2, post);
    FormatReceiverBlock(row, col);
}

void LabelDocumentWriter::FormatReceiverBlock(int row, int col) {
    Vs.SetTableCellAlign(row, col + 1, 0);
    Vs.SetTableCellAlign(row + 2, col, 8);
    Vs.SetTableCellAlign(row + 2, col + 2, 7);
    Vs.SetTableCellAlign(row + 3, col + 2, 1);
    Vs.SetTableCellColSpan(row, col + 1, 2);
    Vs.SetTableCellColSpan(row + 1, col + 1, 2);
    Vs.SetTableCellColSpan(row + 2, col, 2);
    Vs.SetTableCellColSpan(row + 3, col, 2);
    // The first column of the block's first two rows is merged and left empty. The address spans
    // two columns and two rows beside it.
    Vs.SetTableCellRowSpan(row, col, 2);
    Vs.SetTableCellRowSpan(row, col + 1, 2);
}

void SetLabelDocumentDefaults(PrintDoc& doc) {
    doc.SetPaper(kA4WidthTwips, kA4HeightTwips);
    // Set once per document, before the writer applies its page set-up and margins.
    doc.SetFontName(u"굴림"_s);
}

std::optional<PageGeometry> BuildLabelDocument(PrintDoc& doc, const LabelInputs& inputs) {
    SetLabelDocumentDefaults(doc);
    // The writer keeps references to doc and inputs, so it lives only for this call.
    LabelDocumentWriter writer(doc, inputs);
    return writer.BuildLabelDocument();
}
