/*
 * Keeps a grid's mapping row (row 1) and its field-to-column map in step. Grid signals reach
 * MappingRow, which hands a user's edit of row 1 to the policy's UserEdit and then rebuilds the
 * map, the header colours and the data colours through the policy's MapEntries, FieldNumber,
 * ColourDataCells and UnmappedBack. Policies change cells only through WriteCell, which does no
 * rebuild, so every path that changes the row ends in one Rebuild. Check-box toggles in column 0
 * are counted either by AfterEdit, when no mouse button is down, or by the Click that follows a
 * mouse toggle. Mouse moves over the grid place the message preview in twips, and moves over the
 * header hide it.
 */
#include "spreadsheet/mappingrow.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "spreadsheet/pagecount.h"
#include "spreadsheet/vbtext.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

// --- policies -------------------------------------------------------------------

void MappingPolicy::ColourDataCells(MappingRow&) {}

// One entry per column plus entry 0. Rebuild only fills entries below the column count, so a
// 5-column grid gets entries 0 to 5 and only fields 1 to 4 can be set.
int MappingPolicy::MapEntries(int cols) const {
    return cols + 1;
}

quint32 MappingPolicy::UnmappedBack() const {
    return MappingRow::kUnmappedBack;
}

void SendMappingPolicy::UserEdit(MappingRow& row, int col) {
    const QString text = row.Cell(col);
    if (text.isEmpty()) return;
    const int cols = row.Grid()->Cols();
    const double v = Val(text);
    // With 5 columns, 4 is the highest number accepted; 5 or more is refused and the cell is
    // emptied before the rebuild.
    if (v >= cols) {
        MsgPlain(u"입력한 수가 범위를 초과하였습니다."_s);
        row.WriteCell(col, QString());
        return;
    }
    // A whole number moves to the edited cell instead of being held twice.
    const int n = CInt(v);
    // The edited cell keeps its text as typed; only other cells whose value equals the number are
    // emptied.
    for (int i = 1; i < cols; ++i)
        if (i != col && Val(row.Cell(i)) == n) row.WriteCell(i, QString());
}

// Rebuild skips any result below 1 or not below the column count.
int SendMappingPolicy::FieldNumber(const QString& cellText) const {
    return CInt(Val(cellText));
}

void SendMappingPolicy::ColourDataCells(MappingRow& row) {
    FlexGrid* grid = row.Grid();
    const int rows = grid->Rows();
    const int cols = grid->Cols();
    // Without a data row or a data column there is nothing to colour, and the range given to
    // SetCellBackColor is never empty.
    if (rows <= MappingRow::kFirstDataRow || cols < 2) return;
    // Everything is reset to white first, so a column that no longer feeds the message field loses
    // its page colours.
    grid->SetCellBackColor(MappingRow::kFirstDataRow, 1, rows - 1, cols - 1, 0xFFFFFF);
    // Every column the row shows as the message column gets page colours.
    for (int i = 1; i < cols; ++i) {
        const QString cell = row.Cell(i);
        // This reads the mapping cells, not FieldColumnMap, so two cells both naming field 4 are
        // both coloured, although the map keeps only the right one.
        if (cell.isEmpty() || FieldNumber(cell) != MappingRow::kMessageField) continue;
        for (int r = MappingRow::kFirstDataRow; r < rows; ++r) {
            const quint32 colour = MessagePageColour(CountMessagePages(grid->TextMatrix(r, i)));
            // One page gives white, which is already set, so only 2 to 4 pages write a colour.
            if (colour != 0xFFFFFF) grid->SetCellBackColor(r, i, colour);
        }
    }
}

void MailMappingPolicy::UserEdit(MappingRow& row, int col) {
    const QString text = row.Cell(col);
    if (text.isEmpty()) return;
    const int cols = row.Grid()->Cols();
    const double v = Val(text);
    // This is the same limit as the sending grid's: with 5 columns, anything above 4 is refused.
    if (v > cols - 1) {
        MsgPlain(u"입력한 수가 범위를 초과하였습니다."_s);
        row.WriteCell(col, QString());
        return;
    }
    // The number moves to the edited cell: every other cell naming it (an
    // empty one names 0) is emptied.
    const int k = CInt(v);
    for (int i = 1; i < cols; ++i)
        if (i != col && Val(row.Cell(i)) == k) row.WriteCell(i, QString());
    // Writing the rounded number back normalises the cell, so a typed "3abc" is stored as "3".
    row.WriteCell(col, QString::number(k));
}

int MailMappingPolicy::FieldNumber(const QString& cellText) const {
    const int n = CInt(Val(cellText));
    // With 17 entries, numbers 1 to 16 map; 17 or more reads as 0, which Rebuild skips.
    return n < kMapEntries ? n : 0;
}

int MailMappingPolicy::MapEntries(int) const {
    return kMapEntries;
}

quint32 MailMappingPolicy::UnmappedBack() const {
    return kUnmappedBack;
}

// --- the row ----------------------------------------------------------------------

MappingRow::MappingRow(FlexGrid* grid, std::unique_ptr<MappingPolicy> policy, QObject* parent)
    : QObject(parent), m_grid(grid), m_policy(std::move(policy)) {
    connect(grid, &FlexGrid::AfterEdit, this, &MappingRow::ApplyMappingEdit);
    connect(grid, &FlexGrid::RowColChange, this, &MappingRow::onRowColChange);
    connect(grid, &FlexGrid::Click, this, &MappingRow::onClick);
    // m_mousePressed lets ApplyMappingEdit tell a mouse toggle, which onClick will count, from a
    // keyboard toggle.
    connect(grid, &FlexGrid::MouseDown, this, [this] { m_mousePressed = true; });
    connect(grid, &FlexGrid::MouseUp, this, [this] { m_mousePressed = false; });
    connect(
        grid, &FlexGrid::MouseMove, this,
        [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint pos) { UpdatePreview(buttons, pos); });
    // The pointer over the header row reaches the header, not the grid.
    grid->viewport()->setMouseTracking(true);
    grid->horizontalHeader()->viewport()->setMouseTracking(true);
    // The filter hides the preview when the pointer moves from the cells up onto the header.
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    // The map starts all zero, meaning nothing is mapped, until the first Rebuild.
    m_map = QList<int>(m_policy->MapEntries(grid->Cols()), 0);
}

MappingRow::~MappingRow() {
    // m_grid is a QPointer, so nothing is removed once the grid has already been destroyed.
    if (m_grid) m_grid->horizontalHeader()->viewport()->removeEventFilter(this);
}

int MappingRow::FieldColumn(int field) const {
    // A negative field, or one beyond the policy's entries, reads as 0 (unmapped).
    return field >= 0 && field < m_map.size() ? m_map[field] : 0;
}

QString MappingRow::Cell(int col) const {
    return m_grid->TextMatrix(kMappingRow, col);
}

void MappingRow::WriteCell(int col, const QString& text) {
    // Column 0 holds the check boxes and is never written; a grid without row 1 is left alone.
    if (col >= 1 && col < m_grid->Cols() && m_grid->Rows() > kMappingRow)
        m_grid->SetTextMatrix(kMappingRow, col, text);
}

void MappingRow::ApplyMappingEdit(int row, int col) {
    // A data row's box toggled by the keyboard is counted as a click counts
    // it; a toggle by the mouse is counted by the click that follows.
    if (col == 0 && row >= kFirstDataRow) {
        if (!m_mousePressed) RecountChecked();
        return;
    }
    // Edits of data cells and of the header stop here without a rebuild.
    if (row != kMappingRow || col < 1 || col >= m_grid->Cols()) return;
    m_policy->UserEdit(*this, col);
    Rebuild();
}

void MappingRow::SetMappingCells(const QStringList& cells) {
    for (int c = 1; c < m_grid->Cols(); ++c)
        WriteCell(c, c - 1 < cells.size() ? cells[c - 1] : QString());
    Rebuild();
}

void MappingRow::SetMappingCell(int col, const QString& text) {
    WriteCell(col, text);
    Rebuild();
}

void MappingRow::Rebuild() {
    const int cols = m_grid->Cols();
    // The map is rebuilt from zero each time, so a mapping removed from the row also leaves the
    // map.
    m_map = QList<int>(m_policy->MapEntries(cols), 0);
    if (m_grid->Rows() > kMappingRow) {
        // Left to right: when two cells still name one field, the right one wins.
        for (int i = 1; i < cols; ++i) {
            const QString cell = Cell(i);
            if (cell.isEmpty()) continue;
            const int n = m_policy->FieldNumber(cell);
            // Example: on a 5-column sending grid, with "2" in column 1 and "2" in column 3,
            // m_map[2] ends as 3.
            if (n >= 1 && n < cols && n < m_map.size()) m_map[n] = i;
        }
    }
    m_policy->ColourDataCells(*this);
    // The header of column i shows whether field i has a source column.
    const quint32 unmappedBack = m_policy->UnmappedBack();
    // The header of column i is coloured by whether field i has a source column, not by what
    // column i holds.
    for (int i = 1; i < cols; ++i) {
        const bool mapped = FieldColumn(i) != 0;
        m_grid->SetCellBackColor(0, i, mapped ? kMappedBack : unmappedBack);
        m_grid->SetCellForeColor(0, i, mapped ? kMappedFore : kUnmappedFore);
    }
}

int MappingRow::RecountChecked() {
    int count = 0;
    // Row 0 and the mapping row are skipped, and only the fully Checked state counts.
    for (int r = kFirstDataRow; r < m_grid->Rows(); ++r)
        if (m_grid->CellChecked(r, 0) == FlexGrid::Checked) ++count;
    emit CheckedCountChanged(count);
    return count;
}

void MappingRow::onClick() {
    if (m_grid->Col() == 0) RecountChecked();
}

void MappingRow::onRowColChange() {
    // The current mode is compared first, so the grid's mode is set only when it differs.
    if (m_grid->Editable() != FlexGrid::EditKbdMouse) m_grid->SetEditable(FlexGrid::EditKbdMouse);
}

// --- message preview ----------------------------------------------------------------

void MappingRow::SetPreviewPanel(QWidget* panel, std::function<void(const QString&)> showText) {
    m_panel = panel;
    m_showText = std::move(showText);
}

void MappingRow::hidePreview() {
    if (m_panel) m_panel->setVisible(false);
}

void MappingRow::UpdatePreview(Qt::MouseButtons buttons, QPoint viewportPos) {
    // A move with a button held, such as a drag, leaves the preview as it is.
    if (!m_panel || buttons != Qt::NoButton) return;
    const int m = m_grid->MouseRow();
    const int k = m_grid->MouseCol();
    if (!MessagePreviewVisible(m, k, m_grid->Rows(), m_map)) {
        hidePreview();
        return;
    }
    QString text = m_grid->TextMatrix(m, k);
    text.replace(u"\n"_s, u"\r\n"_s);
    if (m_showText) m_showText(text);

    QWidget* window = m_panel->parentWidget();
    // The pointer is taken from viewport to grid coordinates, and the grid's corner into the
    // window, so MessagePreviewPosition can add them into a window position.
    const QPoint pointer = m_grid->viewport()->mapTo(m_grid, viewportPos);
    const QPoint gridPos = window ? window->mapFromGlobal(m_grid->mapToGlobal(QPoint(0, 0))) : QPoint();
    const QSize windowSize = window ? window->size() : QSize();
    auto toTwips = [](QPoint p) { return QPoint(PixelsToTwipsX(p.x()), PixelsToTwipsY(p.y())); };
    const QPoint at = MessagePreviewPosition(
        toTwips(gridPos), toTwips(pointer),
        QSize(PixelsToTwipsX(m_panel->width()), PixelsToTwipsY(m_panel->height())),
        QSize(PixelsToTwipsX(windowSize.width()), PixelsToTwipsY(windowSize.height())));
    // The placement is worked out in twips and turned back into pixels for move().
    m_panel->move(TwipsToPixelsX(at.x()), TwipsToPixelsY(at.y()));
    m_panel->setVisible(true);
    m_panel->raise();
}

bool MappingRow::eventFilter(QObject* watched, QEvent* event) {
    // Over the header row: row 0, which never previews.
    if (event->type() == QEvent::MouseMove && m_grid && watched == m_grid->horizontalHeader()->viewport()) {
        // Only plain moves hide the preview, matching UpdatePreview, which ignores moves with a
        // button held.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) hidePreview();
    }
    // The event is always passed on, never swallowed.
    return QObject::eventFilter(watched, event);
}

bool MessagePreviewVisible(int mouseRow, int mouseCol, int rows, const QList<int>& fieldColumnMap) {
    // With 10 rows, only rows 2 to 9 can preview.
    if (mouseRow < MappingRow::kFirstDataRow || mouseRow > rows - 1) return false;
    const int messageCol =
        fieldColumnMap.size() > MappingRow::kMessageField ? fieldColumnMap[MappingRow::kMessageField] : 0;
    return messageCol != 0 && mouseCol == messageCol;
}

QPoint MessagePreviewPosition(QPoint grid, QPoint pointer, QSize panel, QSize window) {
    const int x = grid.x() + pointer.x();
    const int y = grid.y() + pointer.y();
    // Example: pointer x = 1000, panel 3000 and window 6000 twips: 4200 < 6000 puts the panel at
    // 1200. At x = 4000, 7200 does not fit, so it goes at 4000 - 3200 = 800.
    const int left = x + panel.width() + 200 < window.width() ? x + 200 : x - (panel.width() + 200);
    const int top = y + panel.height() + 100 < window.height() ? y + 100 : y - (panel.height() + 100);
    return {left, top};
}
