/*
 * Wraps libxlsxwriter. The constructor creates the workbook, addSheet makes each new sheet the
 * current one, writeText puts UTF-8 strings into it, and close or the destructor writes the file
 * once. The first cell-write error is kept in m_error and makes close return false even when the
 * file itself was written.
 */
#include "platform/workbookwriter.h"

#include <QFile>

#include <xlsxwriter.h>

using namespace Qt::Literals::StringLiterals;

WorkbookWriter::WorkbookWriter(const QString& path) {
    m_workbook = workbook_new(QFile::encodeName(path).constData());
    if (!m_workbook) m_error = u"the workbook could not be created"_s;
}

WorkbookWriter::~WorkbookWriter() {
    if (m_workbook) close();
}

bool WorkbookWriter::addSheet(const QString& name) {
    if (!m_workbook) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    if (!sheet) {
        m_error = u"the sheet could not be added"_s;
        return false;
    }
    m_sheet = sheet;
    return true;
}

void WorkbookWriter::writeText(int row, int col, const QString& text) {
    // Nothing is written before a sheet is added or after close.
    if (!m_sheet || text.isEmpty()) return; // an empty text leaves the cell empty
    const lxw_error err =
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr);
    if (err != LXW_NO_ERROR && m_error.isEmpty()) m_error = QString::fromUtf8(lxw_strerror(err));
}

bool WorkbookWriter::close() {
    if (!m_workbook) return false;
    const lxw_error err = workbook_close(m_workbook);
    // Cleared whatever the result, so a second close and the destructor do nothing.
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (err != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return m_error.isEmpty();
}
