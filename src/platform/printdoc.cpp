#include "platform/printdoc.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kTwipsPerInch = 1440.0;
// Text in a ruled cell keeps this far off its left and right rules.
constexpr double kRuledPadding = 40.0;
// A rule's pen, twips (about 0.18 mm).
constexpr double kRuleWidth = 10.0;

bool InRange(int index, int count) {
    return index >= 1 && index <= count;
}

// The image of 1440 dots to the inch that text is measured and laid out on,
// so that a length of text is in twips whatever device draws it.
const QPaintDevice* TwipDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kTwipsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// The text as a layout takes it: a line break starts a new line and a
// carriage return is a blank, as Qt's own boxed text drawing has it.
QString LayoutText(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// The line shortened a character at a time from its end, blanks before the
// mark dropped, until it and "…" take at most width.
QString Elided(const QFontMetricsF& metrics, const QString& line, double width) {
    static const QString kMark(QChar(0x2026));
    QString kept = line;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    for (;;) {
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        if (kept.isEmpty() || metrics.horizontalAdvance(kept + kMark) <= width) break;
        graphemes.setPosition(int(kept.size()));
        const qsizetype previous = graphemes.toPreviousBoundary();
        kept.truncate(previous < 0 ? 0 : previous);
    }
    return kept + kMark;
}

// A layout of one line of text in a font, measured in twips.
std::unique_ptr<QTextLayout> OneLine(const QString& text, const QFont& font) {
    auto layout = std::make_unique<QTextLayout>(text, font, TwipDevice());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

// A cell's text as it is drawn. The text is wrapped to the cell's width (at
// word boundaries, inside a word that is wider than the cell); only the
// lines that fit the cell's height whole are shown, placed as a block by the
// cell's alignment, and when text was left out the last shown line ends
// with "…". A cell lower than one line still shows its first line, cut by
// the cell as before. Everything is in twips.
class CellText {
public:
    CellText(const DocCell& cell, const QRectF& room);
    // Draws the lines with a painter whose unit is the twip.
    void Draw(QPainter& painter) const;

private:
    struct Line {
        QString text;
        QRectF rect; // the text's advance by the font's ascent and descent
        // The wrapped layout's line drawn as it is, or a layout of its own
        // for a line shown otherwise (blanks dropped, "…" added).
        int wrappedLine = -1;
        std::unique_ptr<QTextLayout> own;
    };
    QTextLayout m_wrapped;
    std::vector<Line> m_lines;
};

CellText::CellText(const DocCell& cell, const QRectF& room)
    : m_wrapped(LayoutText(cell.text), cell.font, TwipDevice()) {
    if (cell.text.isEmpty() || room.width() <= 0) return;
    const QString text = m_wrapped.text();
    const QFontMetricsF metrics = PrintDoc::TwipMetrics(cell.font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_wrapped.setTextOption(option);

    // Lines are stacked as Qt stacks them: the font's leading between two.
    // A line that ends within a hundredth of a twip of the bottom fits.
    const double leading = std::max(0.0, metrics.leading());
    constexpr double kSlack = 0.01;
    QList<double> tops;
    double bottom = 0;
    bool cut = false;
    m_wrapped.beginLayout();
    for (;;) {
        QTextLine line = m_wrapped.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, 0)); // placed when drawn
        const double top = tops.isEmpty() ? 0 : bottom + leading;
        if (!tops.isEmpty() && top + line.height() > room.height() + kSlack) {
            // Only blanks left over are no loss.
            cut = !QStringView(text).mid(line.textStart()).trimmed().isEmpty();
            break;
        }
        tops.append(top);
        bottom = top + line.height();
        if (bottom > room.height() + kSlack) {
            // The first line alone is taller than the cell.
            cut = !QStringView(text).mid(line.textStart() + line.textLength()).trimmed().isEmpty();
            break;
        }
    }
    m_wrapped.endLayout();

    double y = room.top();
    if (cell.align & Qt::AlignVCenter)
        y += (room.height() - bottom) / 2;
    else if (cell.align & Qt::AlignBottom)
        y += room.height() - bottom;
    for (int i = 0; i < tops.size(); ++i) {
        const QTextLine wrapped = m_wrapped.lineAt(i);
        Line line;
        line.text = text.mid(wrapped.textStart(), wrapped.textLength());
        // Blanks and the break that end a line take no room.
        while (!line.text.isEmpty() && line.text.back().isSpace())
            line.text.chop(1);
        const bool elided = cut && i == tops.size() - 1;
        if (elided) line.text = Elided(metrics, line.text, room.width());
        double width = 0;
        if (!elided && line.text.size() == wrapped.textLength()) {
            line.wrappedLine = i;
            width = wrapped.naturalTextWidth();
        } else {
            line.own = OneLine(line.text, cell.font);
            width = line.own->lineAt(0).naturalTextWidth();
        }
        double x = room.left();
        if (cell.align & Qt::AlignHCenter)
            x += (room.width() - width) / 2;
        else if (cell.align & Qt::AlignRight)
            x += room.width() - width;
        line.rect = QRectF(x, y + tops.at(i), width, wrapped.height());
        m_lines.push_back(std::move(line));
    }
}

void CellText::Draw(QPainter& painter) const {
    for (const Line& line : m_lines) {
        // Every line stands at its layout's origin.
        if (line.own)
            line.own->lineAt(0).draw(&painter, line.rect.topLeft());
        else
            m_wrapped.lineAt(line.wrappedLine).draw(&painter, line.rect.topLeft());
    }
}

} // namespace

std::optional<Qt::Alignment> AlignmentFromCode(int code) {
    if (code < 0 || code > 8) return std::nullopt;
    static constexpr Qt::AlignmentFlag kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag kVertical[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter};
    return Qt::Alignment(kHorizontal[code % 3]) | kVertical[code / 3];
}

PrintDoc::PrintDoc() {
    m_font = QFont(u"돋움"_s);
    m_font.setPointSizeF(10);
    m_pages.append(DocPage());
}

void PrintDoc::SetPaper(int widthTwips, int heightTwips) {
    m_paperWidth = widthTwips;
    m_paperHeight = heightTwips;
}

double PrintDoc::PageWidth() const {
    return m_orientation == Landscape ? m_paperHeight : m_paperWidth;
}

double PrintDoc::PageHeight() const {
    return m_orientation == Landscape ? m_paperWidth : m_paperHeight;
}

void PrintDoc::StartDoc() {
    m_table.reset();
    m_pages = {DocPage()};
    m_pages.last().header = m_header;
    m_currentY = m_marginTop;
}

void PrintDoc::EndDoc() {
    if (m_table) EndTable();
}

void PrintDoc::NewPage() {
    m_pages.append(DocPage());
    m_pages.last().header = m_header;
    m_currentY = m_marginTop;
}

void PrintDoc::SetHeader(const QString& text, const QString& fontName, double points, bool underline) {
    m_header.text = text;
    m_header.font = QFont(fontName);
    m_header.font.setPointSizeF(points);
    m_header.font.setUnderline(underline);
    m_pages.last().header = m_header;
}

bool PrintDoc::StartTable() {
    if (m_table) return false;
    m_table = OpenTable();
    m_table->border = m_tableBorder;
    return true;
}

void PrintDoc::SetTableCols(int cols) {
    if (!m_table || cols < 0) return;
    m_table->cols = cols;
    m_table->colWidths.resize(cols);
    for (QList<DocCell>& row : m_table->cells) {
        const int old = int(row.size());
        row.resize(cols);
        for (int c = old; c < cols; ++c)
            row[c].font = m_font;
    }
}

void PrintDoc::SetTableRows(int rows) {
    if (!m_table || rows < 0) return;
    const int old = m_table->rows;
    m_table->rows = rows;
    m_table->rowHeights.resize(rows);
    m_table->rowBack.resize(rows);
    m_table->cells.resize(rows);
    const double height = RowHeight();
    for (int r = old; r < rows; ++r) {
        m_table->rowHeights[r] = height;
        m_table->cells[r].resize(m_table->cols);
        for (DocCell& cell : m_table->cells[r])
            cell.font = m_font;
    }
}

void PrintDoc::SetTableColWidth(int col, double twips) {
    if (!m_table || !InRange(col, m_table->cols)) return;
    m_table->colWidths[col - 1] = twips;
}

void PrintDoc::SetTableRowHeight(int row, double twips) {
    if (!m_table) return;
    if (row == 0) {
        for (double& height : m_table->rowHeights)
            height = twips;
    } else if (InRange(row, m_table->rows)) {
        m_table->rowHeights[row - 1] = twips;
    }
}

void PrintDoc::SetTableRowBackColor(int row, const QColor& color) {
    if (!m_table || !InRange(row, m_table->rows)) return;
    m_table->rowBack[row - 1] = color;
}

DocCell* PrintDoc::openCell(int row, int col) {
    if (!m_table || !InRange(row, m_table->rows) || !InRange(col, m_table->cols)) return nullptr;
    return &m_table->cells[row - 1][col - 1];
}

void PrintDoc::SetTableCellText(int row, int col, const QString& text) {
    if (DocCell* cell = openCell(row, col)) cell->text = text;
}

void PrintDoc::SetTableCellFont(int row, int col, const QString& name, double points, bool bold) {
    if (DocCell* cell = openCell(row, col)) {
        cell->font = QFont(name);
        cell->font.setPointSizeF(points);
        cell->font.setBold(bold);
    }
}

void PrintDoc::SetTableCellAlign(int row, int col, int code) {
    const std::optional<Qt::Alignment> align = AlignmentFromCode(code);
    if (!align) return;
    if (DocCell* cell = openCell(row, col)) cell->align = *align;
}

void PrintDoc::SetTableCellFontSize(int row, int col, double points) {
    if (DocCell* cell = openCell(row, col); cell && points > 0) cell->font.setPointSizeF(points);
}

void PrintDoc::SetTableCellFontBold(int row, int col, bool bold) {
    if (DocCell* cell = openCell(row, col)) cell->font.setBold(bold);
}

void PrintDoc::SetTableCellPicture(int row, int col, const QImage& picture) {
    if (DocCell* cell = openCell(row, col)) cell->picture = picture;
}

void PrintDoc::SetTableCellPictureAlign(int row, int col, int code) {
    const std::optional<Qt::Alignment> align = AlignmentFromCode(code);
    if (!align) return;
    if (DocCell* cell = openCell(row, col)) cell->pictureAlign = *align;
}

void PrintDoc::SetTableCellColSpan(int row, int col, int span) {
    if (DocCell* cell = openCell(row, col); cell && span >= 1) cell->colSpan = span;
}

void PrintDoc::SetTableCellRowSpan(int row, int col, int span) {
    if (DocCell* cell = openCell(row, col); cell && span >= 1) cell->rowSpan = span;
}

void PrintDoc::SetTableBorder(int border) {
    if (m_table)
        m_table->border = border;
    else
        m_tableBorder = border;
}

void PrintDoc::EndTable() {
    if (!m_table) return;
    OpenTable table = std::move(*m_table);
    m_table.reset();

    double height = 0;
    for (double h : table.rowHeights)
        height += h;
    const bool pageHasContent = !m_pages.last().cells.isEmpty();
    if (pageHasContent && m_currentY + height > PageHeight() - m_marginBottom) NewPage();

    DocPage& page = m_pages.last();
    DocTable placed;
    placed.x = int(std::lround(m_marginLeft));
    placed.y = int(std::lround(m_currentY));
    placed.rowHeight = table.rows > 0 ? int(std::lround(table.rowHeights.first())) : 0;
    placed.border = table.border;
    placed.font = m_font;
    for (int c = 0; c < table.cols; ++c) {
        const Qt::Alignment align = table.rows > 0 ? table.cells[0][c].align : Qt::AlignLeft;
        placed.columns.append(
            DocTableColumn{int(std::lround(table.colWidths[c])), align & Qt::AlignHorizontal_Mask});
    }

    // Left and top edges of every column and row, and which cells a span
    // covers: spans are resolved in reading order, each cut at the table's
    // edge and before a cell an earlier span covers.
    QList<double> colX(table.cols + 1);
    colX[0] = m_marginLeft;
    for (int c = 0; c < table.cols; ++c)
        colX[c + 1] = colX[c] + table.colWidths[c];
    QList<double> rowY(table.rows + 1);
    rowY[0] = m_currentY;
    for (int r = 0; r < table.rows; ++r)
        rowY[r + 1] = rowY[r] + table.rowHeights[r];
    QList<bool> covered(qsizetype(table.rows) * table.cols, false);
    const auto isCovered = [&covered, &table](int r, int c) {
        return covered[qsizetype(r) * table.cols + c];
    };

    const int tableIndex = int(page.tables.size());
    for (int r = 0; r < table.rows; ++r) {
        QStringList texts;
        texts.reserve(table.cols);
        for (int c = 0; c < table.cols; ++c) {
            texts.append(table.cells[r][c].text);
            if (isCovered(r, c)) continue;
            DocCell cell = std::move(table.cells[r][c]);
            int colSpan = std::min(cell.colSpan, table.cols - c);
            int rowSpan = std::min(cell.rowSpan, table.rows - r);
            for (int k = 1; k < colSpan; ++k)
                if (isCovered(r, c + k)) {
                    colSpan = k;
                    break;
                }
            for (int j = 1; j < rowSpan; ++j) {
                bool blocked = false;
                for (int k = 0; k < colSpan && !blocked; ++k)
                    blocked = isCovered(r + j, c + k);
                if (blocked) {
                    rowSpan = j;
                    break;
                }
            }
            for (int j = 0; j < rowSpan; ++j)
                for (int k = 0; k < colSpan; ++k)
                    covered[qsizetype(r + j) * table.cols + c + k] = true;
            cell.rect = QRectF(colX[c], rowY[r], colX[c + colSpan] - colX[c], rowY[r + rowSpan] - rowY[r]);
            cell.back = table.rowBack[r];
            cell.border = table.border != 0;
            cell.table = tableIndex;
            cell.row = r + 1;
            cell.col = c + 1;
            cell.colSpan = colSpan;
            cell.rowSpan = rowSpan;
            page.cells.append(std::move(cell));
        }
        placed.rows.append(texts);
    }
    const double y = rowY[table.rows];
    page.tables.append(placed);
    m_currentY = y;
}

int PrintDoc::RowHeight() const {
    // The line height of the font and a small margin above and below.
    return int(std::ceil(TwipMetrics(m_font).height())) + 60;
}

void PrintDoc::AddTable(const QList<DocTableColumn>& columns, const QList<QStringList>& rows) {
    if (!StartTable()) return;
    SetTableCols(int(columns.size()));
    SetTableRows(int(rows.size()));
    for (int c = 0; c < columns.size(); ++c) {
        SetTableColWidth(c + 1, columns.at(c).width);
        for (int r = 0; r < rows.size(); ++r) {
            DocCell& cell = m_table->cells[r][c];
            cell.text = rows.at(r).value(c);
            cell.align = (columns.at(c).align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        }
    }
    EndTable();
}

void PrintDoc::AddText(double x, double y, const QString& text, double points) {
    DocCell cell;
    cell.font = m_font;
    cell.font.setPointSizeF(points);
    cell.rect = QRectF(x, y, qMax(0.0, PageWidth() - x), std::ceil(TwipMetrics(cell.font).height()));
    cell.text = text;
    cell.align = Qt::AlignLeft | Qt::AlignTop;
    m_pages.last().cells.append(std::move(cell));
}

void PrintDoc::AddRule(double x1, double x2, double y) {
    m_pages.last().rules.append(DocRule{x1, x2, y});
}

QFontMetricsF PrintDoc::TwipMetrics(const QFont& font) {
    return QFontMetricsF(font, TwipDevice());
}

double PrintDoc::TextWidth(const QFont& font, const QString& text) {
    return TwipMetrics(font).horizontalAdvance(text);
}

QRectF PrintDoc::PictureRect(const DocCell& cell) {
    if (cell.picture.isNull()) return QRectF();
    const double pad = cell.border ? kRuledPadding : 0;
    const QRectF room = cell.rect.adjusted(pad, 0, -pad, 0);
    // The picture's own size from its resolution in whole dots per inch, as
    // files mean it (3780 dots per metre is 96 dpi); 96 when it has none.
    const auto inches = [](int pixels, int dotsPerMeter) {
        const double dpi = dotsPerMeter > 0 ? std::max(1.0, std::round(dotsPerMeter * 0.0254)) : 96.0;
        return pixels / dpi;
    };
    const double width = inches(cell.picture.width(), cell.picture.dotsPerMeterX()) * kTwipsPerInch;
    const double height = inches(cell.picture.height(), cell.picture.dotsPerMeterY()) * kTwipsPerInch;
    if (width <= 0 || height <= 0 || room.width() <= 0 || room.height() <= 0) return QRectF();
    const double scale = std::min({1.0, room.width() / width, room.height() / height});
    const QSizeF size(width * scale, height * scale);
    double x = room.left();
    if (cell.pictureAlign & Qt::AlignHCenter)
        x += (room.width() - size.width()) / 2;
    else if (cell.pictureAlign & Qt::AlignRight)
        x += room.width() - size.width();
    double y = room.top();
    if (cell.pictureAlign & Qt::AlignVCenter)
        y += (room.height() - size.height()) / 2;
    else if (cell.pictureAlign & Qt::AlignBottom)
        y += room.height() - size.height();
    return QRectF(QPointF(x, y), size);
}

void PrintDoc::paintPage(QPainter& painter, int page, double dpi) const {
    const double scale = dpi / kTwipsPerInch;
    const auto toDevice = [scale](const QRectF& twips) {
        return QRectF(twips.x() * scale, twips.y() * scale, twips.width() * scale, twips.height() * scale);
    };
    const DocPage& p = m_pages.at(page);
    painter.save();
    painter.setPen(Qt::black);
    for (const DocCell& cell : p.cells) {
        const QRectF rect = toDevice(cell.rect);
        if (cell.back.isValid()) painter.fillRect(rect, cell.back);
        if (cell.border) painter.drawRect(rect);
        if (!cell.picture.isNull()) {
            const QRectF target = PictureRect(cell);
            if (!target.isEmpty()) painter.drawImage(toDevice(target), cell.picture);
        }
        if (cell.text.isEmpty()) continue;
        // The lines are laid out in twips and drawn as laid out, so every
        // device shows the same lines.
        const double pad = cell.border ? kRuledPadding : 0;
        const CellText text(cell, cell.rect.adjusted(pad, 0, -pad, 0));
        painter.save();
        painter.setClipRect(rect);
        painter.scale(scale, scale);
        text.Draw(painter);
        painter.restore();
    }
    if (!p.rules.isEmpty()) {
        QPen pen(Qt::black, kRuleWidth * scale);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        for (const DocRule& rule : p.rules)
            painter.drawLine(QPointF(rule.x1 * scale, rule.y * scale),
                             QPointF(rule.x2 * scale, rule.y * scale));
        painter.setPen(Qt::black);
    }
    if (!p.header.text.isEmpty()) {
        // "left|centre|right" across the printable width, in the top margin.
        const QStringList parts = p.header.text.split(u'|');
        const QRectF band =
            toDevice(QRectF(m_marginLeft, 0, PageWidth() - m_marginLeft - m_marginRight, m_marginTop));
        static constexpr Qt::AlignmentFlag kParts[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        painter.setFont(p.header.font);
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            if (!parts.at(i).isEmpty())
                painter.drawText(band, int(kParts[i] | Qt::AlignVCenter), parts.at(i));
    }
    painter.restore();
}

void PrintDoc::Paint(QPainter& painter, QPagedPaintDevice* device) const {
    QList<int> every;
    for (int page = 0; page < m_pages.size(); ++page)
        every << page;
    Paint(painter, device, every);
}

void PrintDoc::Paint(QPainter& painter, QPagedPaintDevice* device, const QList<int>& pages) const {
    // The device's page rectangle starts at its own (0, 0): the paper corner.
    const double dpi = device->logicalDpiX();
    bool first = true;
    for (int page : pages) {
        if (page < 0 || page >= m_pages.size()) continue;
        if (!first && !device->newPage()) return;
        first = false;
        paintPage(painter, page, dpi);
    }
}

QList<int> PagesToPrint(int pageCount, const QPageRanges& ranges, int copies, bool collate, bool lastFirst) {
    QList<int> chosen;
    for (int page = 1; page <= pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(page)) chosen << page - 1;
    if (lastFirst) std::reverse(chosen.begin(), chosen.end());
    copies = std::max(copies, 1);
    QList<int> out;
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            out += chosen;
    } else {
        for (int page : chosen)
            for (int copy = 0; copy < copies; ++copy)
                out << page;
    }
    return out;
}

bool PrintDoc::Render(QPagedPaintDevice* device) const {
    if (!device) return false;
    device->setPageLayout(QPageLayout(
        QPageSize(QSizeF(m_paperWidth / 20.0, m_paperHeight / 20.0), QPageSize::Point),
        m_orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(device)) return false;
    Paint(painter, device);
    return painter.end();
}

bool PrintDoc::WritePdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    return Render(&writer);
}

QImage PrintDoc::RenderPage(int page, int dpi) const {
    const double scale = dpi / kTwipsPerInch;
    QImage image(int(std::ceil(PageWidth() * scale)), int(std::ceil(PageHeight() * scale)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (page < 0 || page >= m_pages.size()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, dpi);
    return image;
}
