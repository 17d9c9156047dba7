#pragma once
// A paged document laid out in twips: tables of text cells placed at the
// current vertical position, rendered by QPainter onto any paged device
// (QPdfWriter here; a QPrinter in the windows) or onto an image.

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

struct DocTableColumn {
    int width = 0; // twips
    Qt::Alignment align = Qt::AlignLeft;
};

// A table placed on a page; positions are from the page's top-left corner.
struct DocTable {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int border = 0; // 0: no lines
    QFont font;
    QList<DocTableColumn> columns;
    QList<QStringList> rows;
};

struct DocPage {
    QList<DocTable> tables;
};

class PrintDoc {
public:
    PrintDoc(); // A4 portrait, margins 1440 twips, font "돋움" 10 pt, one empty page

    int PaperWidth() const { return m_paperWidth; }
    int PaperHeight() const { return m_paperHeight; }
    void SetPaper(int widthTwips, int heightTwips);
    int MarginLeft() const { return m_marginLeft; }
    int MarginTop() const { return m_marginTop; }
    void SetMarginLeft(int twips) { m_marginLeft = twips; }
    void SetMarginTop(int twips) { m_marginTop = twips; }

    double CurrentY() const { return m_currentY; }
    void SetCurrentY(double twips) { m_currentY = twips; }
    int TableBorder() const { return m_tableBorder; }
    void SetTableBorder(int border) { m_tableBorder = border; }
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }

    // Height of one table row in the current font, twips.
    int RowHeight() const;
    // Places a table at the left margin and the current Y on the current
    // page, then moves the current Y below it.
    void AddTable(const QList<DocTableColumn>& columns, const QList<QStringList>& rows);
    // Starts a new page; the current Y goes back to the top margin.
    void NewPage();

    const QList<DocPage>& Pages() const { return m_pages; }

    // Draws every page onto the device, one device page each.
    bool Render(QPagedPaintDevice* device) const;
    bool WritePdf(const QString& path) const;
    // One page as a white image at the given resolution.
    QImage RenderPage(int page, int dpi) const;

private:
    void paintPage(class QPainter& painter, int page, double dpi) const;

    int m_paperWidth = 11906;
    int m_paperHeight = 16838;
    int m_marginLeft = 1440;
    int m_marginTop = 1440;
    double m_currentY = 1440;
    int m_tableBorder = 0;
    QFont m_font;
    QList<DocPage> m_pages;
};
