#pragma once
// Writes a new .xlsx workbook: sheets of text cells. Every value is written
// as text, so "010..." keeps its leading zero.

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter(); // closes (writes) the file if close() was not called
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Adds a sheet and makes it the one writeText fills. False on failure
    // (bad name, no workbook).
    bool addSheet(const QString& name);
    // Cell (row, col), both from 0 (A1 is 0, 0), of the current sheet.
    void writeText(int row, int col, const QString& text);
    // Writes the file. False when it could not be written; see error().
    bool close();
    QString error() const { return m_error; }

private:
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QString m_error;
};
