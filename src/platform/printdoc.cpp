#include "platform/printdoc.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Measures text in twips: an image of 1440 dots to the inch.
QFontMetricsF TwipMetrics(const QFont& font) {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kTwipsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

} // namespace

PrintDoc::PrintDoc() {
    m_font = QFont(u"돋움"_s);
    m_font.setPointSizeF(10);
    m_pages.append(DocPage());
}

void PrintDoc::SetPaper(int widthTwips, int heightTwips) {
    m_paperWidth = widthTwips;
    m_paperHeight = heightTwips;
}

int PrintDoc::RowHeight() const {
    // The line height of the font and a small margin above and below.
    return int(std::ceil(TwipMetrics(m_font).height())) + 60;
}

void PrintDoc::AddTable(const QList<DocTableColumn>& columns, const QList<QStringList>& rows) {
    DocTable table;
    table.x = m_marginLeft;
    table.y = int(std::lround(m_currentY));
    table.rowHeight = RowHeight();
    table.border = m_tableBorder;
    table.font = m_font;
    table.columns = columns;
    table.rows = rows;
    m_pages.last().tables.append(table);
    m_currentY += double(table.rowHeight) * rows.size();
}

void PrintDoc::NewPage() {
    m_pages.append(DocPage());
    m_currentY = m_marginTop;
}

void PrintDoc::paintPage(QPainter& painter, int page, double dpi) const {
    const double scale = dpi / kTwipsPerInch;
    for (const DocTable& table : m_pages.at(page).tables) {
        painter.setFont(table.font);
        painter.setPen(Qt::black);
        double y = table.y;
        for (const QStringList& row : table.rows) {
            double x = table.x;
            for (int c = 0; c < table.columns.size(); ++c) {
                const DocTableColumn& column = table.columns.at(c);
                const QRectF cell(x * scale, y * scale, column.width * scale, table.rowHeight * scale);
                if (table.border != 0) painter.drawRect(cell);
                painter.drawText(cell, int(column.align | Qt::AlignVCenter), row.value(c));
                x += column.width;
            }
            y += table.rowHeight;
        }
    }
}

bool PrintDoc::Render(QPagedPaintDevice* device) const {
    if (!device) return false;
    device->setPageLayout(
        QPageLayout(QPageSize(QSizeF(m_paperWidth / 20.0, m_paperHeight / 20.0), QPageSize::Point),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(device)) return false;
    // The device's page rectangle starts at its own (0, 0): the paper corner.
    const double dpi = device->logicalDpiX();
    for (int page = 0; page < m_pages.size(); ++page) {
        if (page > 0 && !device->newPage()) return false;
        paintPage(painter, page, dpi);
    }
    return painter.end();
}

bool PrintDoc::WritePdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    return Render(&writer);
}

QImage PrintDoc::RenderPage(int page, int dpi) const {
    const double scale = dpi / kTwipsPerInch;
    QImage image(int(std::ceil(m_paperWidth * scale)), int(std::ceil(m_paperHeight * scale)),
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
