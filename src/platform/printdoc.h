#pragma once
// A paged document laid out in twips, the one table model and renderer of
// every printout: the document is started, filled with tables of text cells
// placed one under the other at the current vertical position, and ended.
// Every page keeps the cells it draws (rectangle, text, font, alignment,
// colour), so a printout can be checked without drawing it; one renderer
// draws them with QPainter onto any paint device (QPdfWriter, a QPrinter, an
// image).
//
// A cell may span columns to its right and rows below it: it is drawn as one
// merged cell, and the cells it covers draw nothing. A cell's text wraps to
// its width and shows only the lines that fit its height whole, placed as a
// block by its alignment; when text is left out, the last line shown ends
// with "…". Text is laid out in twips, so every device shows the same
// lines. A cell may hold a picture, scaled down (never up) to fit its cell
// with its proportions kept and placed by its own alignment code.
//
// Paper is A4 (11,906 x 16,838 twips) unless set otherwise; landscape swaps
// the sides. Table cells count from 1. Alignment codes: horizontal = code
// mod 3 (0 left, 1 centre, 2 right), vertical = code div 3 (0 top, 1 bottom,
// 2 centre), codes 0 to 8; any other code is skipped.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPageRanges;
class QPagedPaintDevice;
class QPainter;

inline constexpr int kA4WidthTwips = 11906;
inline constexpr int kA4HeightTwips = 16838;

// Qt alignment of an alignment code; nothing for a code outside 0 to 8.
std::optional<Qt::Alignment> AlignmentFromCode(int code);

struct DocTableColumn {
    int width = 0; // twips
    Qt::Alignment align = Qt::AlignLeft;
};

// A table as it was placed: positions from the page's top-left corner, the
// first row's height, the column widths and the cell texts by row.
struct DocTable {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int border = 0; // 0: no lines, 7: ruled
    QFont font;
    QList<DocTableColumn> columns;
    QList<QStringList> rows;
};

// One drawn cell, in twips from the page's top-left corner.
struct DocCell {
    QRectF rect;
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor back;         // invalid: no fill
    bool border = false; // ruled
    // Where the cell stands: its table's index on the page, its row and
    // column (from 1) and the columns and rows it covers (its rect is the
    // merged one).
    int table = 0;
    int row = 0;
    int col = 0;
    int colSpan = 1;
    int rowSpan = 1;
    QImage picture; // null: none
    Qt::Alignment pictureAlign = Qt::AlignLeft | Qt::AlignTop;
};

// The running header: "left|centre|right", centred in the top margin.
struct DocHeader {
    QString text;
    QFont font;
};

// A thin solid horizontal rule, in twips from the page's top-left corner.
struct DocRule {
    double x1 = 0;
    double x2 = 0;
    double y = 0;
};

struct DocPage {
    QList<DocTable> tables;
    QList<DocCell> cells;
    DocHeader header;
    QList<DocRule> rules;
};

class PrintDoc {
public:
    enum Orientation { Portrait = 0, Landscape = 1 };

    PrintDoc(); // A4 portrait, margins 1440 twips, font "돋움" 10 pt, one empty page

    // --- Paper and margins (twips) --------------------------------------------
    int PaperWidth() const { return m_paperWidth; } // portrait sides
    int PaperHeight() const { return m_paperHeight; }
    void SetPaper(int widthTwips, int heightTwips);
    Orientation PageOrientation() const { return m_orientation; }
    void SetOrientation(Orientation orientation) { m_orientation = orientation; }
    // The page's sides in the current orientation.
    double PageWidth() const;
    double PageHeight() const;
    double MarginLeft() const { return m_marginLeft; }
    double MarginTop() const { return m_marginTop; }
    double MarginRight() const { return m_marginRight; }
    double MarginBottom() const { return m_marginBottom; }
    void SetMarginLeft(double twips) { m_marginLeft = twips; }
    void SetMarginTop(double twips) { m_marginTop = twips; }
    void SetMarginRight(double twips) { m_marginRight = twips; }
    void SetMarginBottom(double twips) { m_marginBottom = twips; }
    // The running header and footer take no room of their own.
    double MarginHeader() const { return 0; }
    double MarginFooter() const { return 0; }

    // --- Document -------------------------------------------------------------
    // Drops every page and starts again on an empty first page at the top
    // margin.
    void StartDoc();
    // Closes an open table; the pages stay as they are.
    void EndDoc();
    // Starts a new page; the current Y goes back to the top margin. The
    // running header carries over.
    void NewPage();
    int PageCount() const { return int(m_pages.size()); }

    double CurrentY() const { return m_currentY; }
    void SetCurrentY(double twips) { m_currentY = twips; }

    // The font of the cells placed from now on.
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    void SetFontName(const QString& name) { m_font.setFamily(name); }
    void SetFontSize(double points) { m_font.setPointSizeF(points); }
    void SetFontBold(bool bold) { m_font.setBold(bold); }

    // The running header of the current page and of the pages after it.
    void SetHeader(const QString& text, const QString& fontName, double points, bool underline);

    // --- Tables ---------------------------------------------------------------
    // Opens a table (false when one is open already). Until EndTable the
    // settings below shape it; outside a table they are skipped.
    bool StartTable();
    bool TableOpen() const { return m_table.has_value(); }
    void SetTableCols(int cols);
    void SetTableRows(int rows);
    void SetTableColWidth(int col, double twips);
    void SetTableRowHeight(int row, double twips); // row 0: every row
    void SetTableRowBackColor(int row, const QColor& color);
    void SetTableCellText(int row, int col, const QString& text);
    void SetTableCellFont(int row, int col, const QString& name, double points, bool bold);
    void SetTableCellAlign(int row, int col, int code); // skipped for an unknown code
    void SetTableCellFontSize(int row, int col, double points);
    void SetTableCellFontBold(int row, int col, bool bold);
    void SetTableCellPicture(int row, int col, const QImage& picture);
    void SetTableCellPictureAlign(int row, int col, int code); // skipped for an unknown code
    // The cell joined with the span - 1 cells to its right / below it; a
    // span below 1 is skipped. A span is cut at the table's edge and before
    // a cell that an earlier span covers already.
    void SetTableCellColSpan(int row, int col, int span);
    void SetTableCellRowSpan(int row, int col, int span);
    // Border of the tables placed from now on (0 none, 7 ruled); inside a
    // table, of that table.
    int TableBorder() const { return m_tableBorder; }
    void SetTableBorder(int border);
    // Places the open table at the left margin and the current Y, on a new
    // page when it would cross the bottom margin of a page that already
    // holds something; the current Y moves below it.
    void EndTable();

    // Height of one text row in the current font, twips.
    int RowHeight() const;
    // A one-step table: columns with widths and alignments, rows of texts in
    // the current font, each row RowHeight() high.
    void AddTable(const QList<DocTableColumn>& columns, const QList<QStringList>& rows);

    // --- Positioned text and rules (twips from the page's top-left corner) -----
    // One line of text in the current font's face at the given size, its
    // top-left corner at (x, y) on the current page; it is kept as a cell
    // reaching to the page's right edge. The current Y is not moved.
    void AddText(double x, double y, const QString& text, double points);
    // A thin solid horizontal rule from x1 to x2 at y on the current page.
    void AddRule(double x1, double x2, double y);

    const QList<DocPage>& Pages() const { return m_pages; }

    // Metrics of font in twips (1440 dots to the inch); widths count
    // trailing blanks.
    static QFontMetricsF TwipMetrics(const QFont& font);
    static double TextWidth(const QFont& font, const QString& text);
    // Where a cell's picture is drawn, twips; empty without a picture.
    static QRectF PictureRect(const DocCell& cell);

    // --- Drawing --------------------------------------------------------------
    // Sets the device to the document's paper and orientation without
    // margins and draws every page, one device page each.
    bool Render(QPagedPaintDevice* device) const;
    // Draws every page with a painter already open on device, whose page
    // (0, 0) is the paper's corner.
    void Paint(QPainter& painter, QPagedPaintDevice* device) const;
    // Draws the pages listed (0-based, in the order given, a page as often
    // as it is listed; pages the document lacks are skipped), one device
    // page each.
    void Paint(QPainter& painter, QPagedPaintDevice* device, const QList<int>& pages) const;
    bool WritePdf(const QString& path) const;
    // One page as a white image at the given resolution.
    QImage RenderPage(int page, int dpi) const;

private:
    struct OpenTable {
        int cols = 0;
        int rows = 0;
        QList<double> colWidths;
        QList<double> rowHeights;
        QList<QColor> rowBack;
        QList<QList<DocCell>> cells; // [row][col], 0-based
        int border = 0;
    };
    DocCell* openCell(int row, int col);
    void paintPage(QPainter& painter, int page, double dpi) const;

    int m_paperWidth = kA4WidthTwips;
    int m_paperHeight = kA4HeightTwips;
    Orientation m_orientation = Portrait;
    double m_marginLeft = 1440;
    double m_marginTop = 1440;
    double m_marginRight = 1440;
    double m_marginBottom = 1440;
    double m_currentY = 1440;
    int m_tableBorder = 0;
    QFont m_font;
    DocHeader m_header;
    std::optional<OpenTable> m_table;
    QList<DocPage> m_pages;
};

// The pages a print of a document of PageCount pages draws, 0-based, in
// order: the pages of Ranges (1-based; empty: every page) that the document
// has, from the first or, when LastFirst, from the last; Copies times (at
// least once), each copy whole when Collate, else each page repeated Copies
// times before the next.
QList<int> PagesToPrint(int pageCount, const QPageRanges& ranges, int copies, bool collate, bool lastFirst);
