#pragma once
// The direct-mail label document: what the label screen prepared (sheet
// kind, what to print, address kind, sender, logo, count and the recipient
// grid) laid out as tables of sender and receiver labels on A4 pages.
//
// BuildLabelDocument sets the page up for the sheet kind, works out the
// usable width W and height H, and hands over to one of nine layouts. A
// layout writes one five-row table per label row; inside it the sender and
// receiver blocks fill four rows by three columns per label. All lengths are
// twips.

#include "labels/dmrecipients.h"
#include "labels/labeloptions.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class PrintDoc;

// The sheet kinds (SheetKind) and modes (LabelMode) are the indices of
// cmbEnvelope and cmbPrtFlag (labeloptions.h); the address kinds are
// kDmAddressCompany and kDmAddressHome.

// Everything the document reads of the label screen, taken when it is built.
struct LabelInputs {
    int sheetKind = kSheetSmallEnvelope; // selected index of cmbEnvelope
    int labelMode = kLabelSenderAndReceiver;
    int addressKind = kDmAddressCompany;
    QString senderName;
    QString senderAddress;
    QString senderPost; // the post-code input as shown, "___-___" untouched
    QString logoPath;   // "" when no logo is chosen
    QImage logo;        // the picture the screen holds; null when none
    QString quantity;   // the count text of the senders layouts
    // The grid's recipient rows (grid row 1 first, the heading row left
    // out), each with the texts of columns 1 to 9 at positions 0 to 8.
    QList<QStringList> grid;

    // Rows of the grid counted with its heading row, as the grid counts them.
    int GridRowCount() const { return int(grid.size()) + 1; }
    // The text of grid row gridRow, column col (1 to 9); "" outside the grid.
    QString GridText(int gridRow, int col) const;
};

// The usable width and height of the page the layouts work in.
struct PageGeometry {
    double W = 0;
    double H = 0;
};

// Per sheet kind: the column unit u from W and the row unit r from H, each
// the nearest integer of its quotient, a half going to the even neighbour.
int ColumnUnit(int sheetKind, double W);
int RowUnit(int sheetKind, double H);

// The three column widths of one label, left to right; each set adds up to
// 2u, its first two widths ending in .5 when u is odd.
enum class WidthSet {
    PostcardReceiver,
    PostcardSender,
    EnvelopeReceiver,
    WideEnvelopeReceiver,
    EnvelopeSender
};
std::array<double, 3> LabelWidths(WidthSet set, int u);
// The heights of the five rows of a label row.
enum class HeightSet { Postcard, Envelope, LargeEnvelopePairs };
std::array<double, 5> LabelHeights(HeightSet set, int r);

// Label rows per page of a sheet kind (8, 3 or 7); 0 for another kind.
int LabelRowsPerPage(int sheetKind);
// The most sender labels a senders layout prints, whatever the count says
// (the largest count the label screen was ever made for).
inline constexpr int kMaxSenderLabels = 32767;

// Writes one label document into a print document. The procedures keep the
// names the label document's own description gives them.
class LabelDocumentWriter {
public:
    LabelDocumentWriter(PrintDoc& doc, const LabelInputs& inputs);

    // Reads LogoFlag, sets the page up for the sheet kind and runs the layout
    // of (mode, kind). Nothing for an unknown sheet kind (no page set up, no
    // document started); an unknown mode sets the page up and starts no
    // document.
    std::optional<PageGeometry> BuildLabelDocument();

    // 1 when a logo file is named (whether or not its picture could be
    // read), else 0.
    int LogoFlag = 0;
    PageGeometry Geometry;

    void PrintSmallEnvelopePairs();
    void PrintSmallEnvelopeSenders();
    void PrintSmallEnvelopeReceivers();
    void PrintLargeEnvelopePairs();
    void PrintLargeEnvelopeSenders();
    void PrintLargeEnvelopeReceivers();
    void PrintPostcardPairs();
    void PrintPostcardSenders();
    void PrintPostcardReceivers();

    // The blocks, four rows by three columns of the open table from (row,
    // col); the fill procedures call the format procedures last.
    void FillSenderBlock(int row, int col);
    void FormatSenderBlock(int row, int col);
    void FillReceiverBlock(int row, int col, int gridRow);
    void FormatReceiverBlock(int row, int col);

private:
    // Counts the label row on its page (a new page before the first row of
    // every page but the first), then starts its table.
    void OpenLabelRow(const QList<WidthSet>& positions, HeightSet heights);
    void StartLabelTable(const QList<WidthSet>& positions, HeightSet heights);
    void CloseLabelRow();
    void ResetWhenPageFull();
    bool IsPrinted(int gridRow) const;
    void PrintReceivers(int positions, WidthSet widths);
    void PrintSenders(int positions, WidthSet widths);
    void PrintEnvelopePairs(WidthSet receiverWidths, HeightSet heights);

    PrintDoc& Vs;
    const LabelInputs& m_in;
    int m_pageRows = 0;
    bool m_firstRow = true;
};

// The document defaults of the label document window's load: A4 paper and
// the face "굴림".
void SetLabelDocumentDefaults(PrintDoc& doc);
// The defaults, then the whole document, as the label document window
// builds it at its load.
std::optional<PageGeometry> BuildLabelDocument(PrintDoc& doc, const LabelInputs& inputs);
