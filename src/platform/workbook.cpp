#include "platform/workbook.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Closes the FreeXL handle on every way out, including a failed open,
// which may leave a half-built handle behind.
class XlsHandle {
public:
    ~XlsHandle() {
        if (m_handle) freexl_close(m_handle);
    }
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

QString CellText(const void* handle, unsigned row, unsigned short col) {
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(handle, row, col, &cell) != FREEXL_OK) return {};
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberCellText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

QString NumberCellText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0) return QStringLiteral("0"); // -0 included
    // Fifteen significant digits, then the decimal point placed by hand so
    // that no exponent is ever shown.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    QByteArray digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    // The value is 0.d1d2d3... x 10^(exponent + 1).
    const int point = exponent + 1;
    QByteArray out;
    if (negative) out += '-';
    if (point <= 0) {
        out += "0.";
        out += QByteArray(-point, '0');
        out += digits;
    } else if (point >= digits.size()) {
        out += digits;
        out += QByteArray(point - digits.size(), '0');
    } else {
        out += digits.left(point);
        out += '.';
        out += digits.mid(point);
    }
    return QString::fromLatin1(out);
}

SheetContent ReadFirstSheet(const QString& path) {
    SheetContent content;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        content.status = SheetStatus::Missing;
        return content;
    }
    XlsHandle xls;
    if (freexl_open(QFile::encodeName(path).constData(), xls.out()) != FREEXL_OK) {
        content.status = SheetStatus::CannotOpen;
        return content;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK ||
        info == FREEXL_BIFF_OBFUSCATED) {
        content.status = SheetStatus::CannotOpen;
        return content;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK) {
        content.status = SheetStatus::NoSheet;
        return content;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &cols) != FREEXL_OK) {
        content.status = SheetStatus::NoSheet;
        return content;
    }
    content.columns = cols;
    content.rows.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList cells;
        cells.reserve(cols);
        for (unsigned short c = 0; c < cols; ++c)
            cells.append(CellText(xls.get(), r, c));
        content.rows.append(std::move(cells));
    }
    content.status = SheetStatus::Ok;
    return content;
}
