#pragma once
// The mapping row of a workbook grid: row 1, under each column c, holds the
// number of the field that column c feeds. The row is the one truth:
// FieldColumnMap (field -> column, 0 for none), the header colours and, on
// the sending grid, the colours of the message cells are rebuilt from it
// after every change, whether the user typed it or the window wrote it.
//
// Write the row only through SetMappingCells / SetMappingCell, or call
// Rebuild() after changing the grid's cells or shape by other means.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FlexGrid;
class MappingRow;
class QWidget;

// The rules of one kind of workbook grid.
class MappingPolicy {
public:
    virtual ~MappingPolicy() = default;
    // A user's edit of the mapping cell of column Col ended. May refuse it
    // (a message and the cell emptied) or empty other cells that now hold
    // the same number, through MappingRow::WriteCell. The rebuild follows.
    virtual void UserEdit(MappingRow& row, int col) = 0;
    // The field a non-empty mapping cell names; below 1 maps nothing.
    virtual int FieldNumber(const QString& cellText) const = 0;
    // Colours of the data cells after a rebuild. Default: none.
    virtual void ColourDataCells(MappingRow& row);
    // Entries of FieldColumnMap for a grid of Cols columns. Default: one
    // per column and one more (entry 0 is never a field).
    virtual int MapEntries(int cols) const;
    // Back colour of a header whose field has no column (text black).
    // Default: MappingRow::kUnmappedBack.
    virtual quint32 UnmappedBack() const;
};

// The rules of the sending grid: a cell is read for the number it begins
// with (a fraction rounded halves to even); a number not below the column
// count is refused with "입력한 수가 범위를 초과하였습니다."; another cell
// holding the same number is emptied; every data cell is white except those
// of the message column, coloured by their page count.
class SendMappingPolicy : public MappingPolicy {
public:
    void UserEdit(MappingRow& row, int col) override;
    int FieldNumber(const QString& cellText) const override;
    void ColourDataCells(MappingRow& row) override;
};

// The rules of the mail picker's workbook grid: FieldColumnMap has 17
// entries (fields 1 to 16); a cell is read for the number it begins with; a
// number above the column count - 1 is refused with "입력한 수가 범위를
// 초과하였습니다." and the cell emptied; otherwise the number, rounded halves
// to even, is written back as a plain decimal and every other cell holding
// it is emptied. Numbers below 1 or above 16 map nothing. Unmapped headers
// are light blue.
class MailMappingPolicy : public MappingPolicy {
public:
    static constexpr int kMapEntries = 17;
    static constexpr quint32 kUnmappedBack = 0xFFBF79;
    void UserEdit(MappingRow& row, int col) override;
    int FieldNumber(const QString& cellText) const override;
    int MapEntries(int cols) const override;
    quint32 UnmappedBack() const override;
};

class MappingRow : public QObject {
    Q_OBJECT
public:
    static constexpr int kMappingRow = 1;
    static constexpr int kFirstDataRow = 2;
    static constexpr int kMessageField = 4;
    // Header colours, &HBBGGRR.
    static constexpr quint32 kUnmappedBack = 0xE7CA67;
    static constexpr quint32 kUnmappedFore = 0x000000;
    static constexpr quint32 kMappedBack = 0x975A00;
    static constexpr quint32 kMappedFore = 0xFFFFFF;

    // Handles the grid's events from now on: a user's edit of the mapping
    // row, the switch to keyboard-and-mouse editing at the first change of
    // the current cell, the recount of checked rows on a click in column 0,
    // and the message preview under the mouse (once a panel is given).
    explicit MappingRow(FlexGrid* grid,
                        std::unique_ptr<MappingPolicy> policy = std::make_unique<SendMappingPolicy>(),
                        QObject* parent = nullptr);
    ~MappingRow() override;

    FlexGrid* Grid() const { return m_grid; }

    // Entry n: the column that feeds field n, 0 for none; indexes 0 to the
    // grid's column count, or as many as the policy says (entry 0 is never a
    // field).
    const QList<int>& FieldColumnMap() const { return m_map; }
    // FieldColumnMap(field), 0 outside it.
    int FieldColumn(int field) const;

    // After a user's edit of cell (Row, Col): the policy's checks for a
    // mapping cell, then the rebuild. Data cells are left as typed; a data
    // row's check box toggled is counted again (CheckedCountChanged).
    void ApplyMappingEdit(int row, int col);

    // Writes from code: Cells[i] goes to the mapping cell of column i + 1
    // (columns beyond the list are emptied), then one rebuild.
    void SetMappingCells(const QStringList& cells);
    void SetMappingCell(int col, const QString& text);
    // Empties the mapping row and rebuilds.
    void Clear() { SetMappingCells({}); }

    // FieldColumnMap, header colours and data colours from the row as it is.
    void Rebuild();

    // A cell write without a rebuild, for the policies' refusals and
    // duplicate removals.
    void WriteCell(int col, const QString& text);
    QString Cell(int col) const;

    // Checked data rows (the mapping row is not counted); also emitted as
    // CheckedCountChanged.
    int RecountChecked();

    // The message preview: Panel (a child of the window) is shown near the
    // pointer over a message cell; ShowText receives the cell's text with
    // every line feed turned into CR LF.
    void SetPreviewPanel(QWidget* panel, std::function<void(const QString&)> showText);
    // The preview for the pointer at Pos (pixels of the grid's viewport),
    // Buttons held. Called by the grid's mouse moves.
    void UpdatePreview(Qt::MouseButtons buttons, QPoint viewportPos);

signals:
    void CheckedCountChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onClick();
    void onRowColChange();
    void hidePreview();

    QPointer<FlexGrid> m_grid;
    std::unique_ptr<MappingPolicy> m_policy;
    QList<int> m_map;
    QPointer<QWidget> m_panel;
    std::function<void(const QString&)> m_showText;
    bool m_mousePressed = false; // between the grid's mouse press and release
};

// Whether the message preview shows for the cell (MouseRow, MouseCol) of a
// grid of Rows rows: only over a data row of the column that feeds the
// message field.
bool MessagePreviewVisible(int mouseRow, int mouseCol, int rows, const QList<int>& fieldColumnMap);

// Where the preview panel goes, all in twips of the window: right of and
// below the pointer, or left of / above it when it would reach the window's
// right or bottom edge. Grid is the grid's top-left corner, Pointer the
// pointer inside the grid.
QPoint MessagePreviewPosition(QPoint grid, QPoint pointer, QSize panel, QSize window);
