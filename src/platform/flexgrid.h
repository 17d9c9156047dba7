#pragma once
// The grid of the windows: a QTableView over its own table model, addressed
// the way the windows address it. Rows and columns count from 0 and include
// the fixed ones: with FixedRows 1, row 0 is shown as the header and is still
// TextMatrix row 0; data rows start at row FixedRows. Widths and heights are
// in twips, colours &HBBGGRR. Fast with tens of thousands of rows.

#include "platform/units.h"

#include <QTableView>

#include <vector>

class FlexGridModel;

// Fit texts (SetColFitText) of the values the windows show: a moment
// "yyyy-MM-dd hh:mm:ss", a date, a telephone number with its dashes.
inline constexpr char16_t kFitMoment[] = u"0000-00-00 00:00:00";
inline constexpr char16_t kFitDate[] = u"0000-00-00";
inline constexpr char16_t kFitPhone[] = u"0000-0000-0000";

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // Check state of a cell.
    enum CheckValue { NoCheckbox = 0, Checked = 1, Unchecked = 2 };
    // Editable: 0 none, 2 typing edits the current cell and a click toggles a
    // check box.
    enum EditMode { EditNone = 0, EditKbdMouse = 2 };
    // SelectionMode: 0 one cell, 1 whole rows.
    enum SelectMode { SelectionFree = 0, SelectionByRow = 1 };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // --- Shape ------------------------------------------------------------
    int Rows() const;
    void SetRows(int rows); // new rows are empty; Rows = FixedRows keeps only the header
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const;
    void SetFixedRows(int rows); // 0 or 1
    int FixedCols() const;
    void SetFixedCols(int cols); // shown in the fixed colours, never editable

    // --- Texts -------------------------------------------------------------
    // A data cell shows its text without trailing blanks (a value padded
    // where it was stored); TextMatrix returns it as it was written.
    QString TextMatrix(int row, int col) const; // "" outside the grid
    void SetTextMatrix(int row, int col, const QString& text);
    // Appends a row: the text split at tabs fills columns 0, 1, ...; fields
    // beyond the last column are dropped.
    void AddItem(const QString& tabText);
    void RemoveItem(int row);
    // Removes the data rows listed (any order; fixed rows and rows outside
    // the grid are ignored) in one pass; the others keep their order.
    void RemoveItems(const QList<int>& rows);
    // Appends rows at once, each filling columns 0, 1, ...; fields beyond
    // the last column are dropped.
    void AddRows(const QList<QStringList>& rows);
    // Sets the columns from a format string: "|" separates the columns, a
    // leading "^" centres one ("<" left, ">" right), the rest is its text in
    // row 0; each column is as wide as its text in the grid's font, trailing
    // blanks included, and the cell's margins.
    void SetFormatString(const QString& format);

    // --- Geometry (twips) --------------------------------------------------
    // The width shown: the width set, or more where the column's fit text
    // needs it.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    // The column is never narrower than Sample needs at the grid's font
    // ("0000-00-00 00:00:00" for a moment, "000-0000-0000" for a dashed
    // number), so such values show whole whatever width was set; measured
    // again when the font changes. An empty sample removes the rule.
    void SetColFitText(int col, const QString& sample);
    // Columns that follow their values: what the first screen's rows (the
    // first kFitShownRows data rows) show is measured after every change of
    // the rows, and the widths are laid out again whenever the grid's
    // visible width changes.
    //
    // FitShown: the column widens to its longest value, so a value a user
    // tells rows apart by (a moment, a number, an ID, a name) shows whole.
    // FitFree: the column keeps its width set while the other columns need
    // the room, and takes the grid's free width (the band right of the last
    // column) while its values are cut, so a long text (an address, a
    // message) gains the room a larger window gives. Several cut columns
    // share the free width, the narrowest first; where a FitShown column's
    // value is cut to the room (below), the cut FitFree columns share that
    // room with it while it keeps a quarter of the visible width.
    //
    // The bound: widened columns share the grid's visible width at one
    // level, so a long value takes the room the other columns leave and
    // every caption stays in sight (values too long for that room share it
    // alike). The less room the others leave, the more a long value may take
    // beyond it, up to two thirds of the visible width where they leave none
    // (the grid scrolls then anyway); values longer than that share the width
    // one of them would take, so their captions stay in sight. One long value thus never pushes the
    // captions and the other columns out of sight, and in a crowded grid
    // still shows its start. A grid not shown has no bound. A value cut shows
    // "…" and whole in its tooltip. The width set and the fit text stay the
    // least width; a column the user resized keeps that width until the
    // program sets its width again. Off by default; SetCols keeps the choice
    // of the columns that stay. A column takes the mode last set: FitShown
    // off leaves a FitFree column as it is.
    void SetColFitShown(int col, bool on);
    bool ColFitShown(int col) const;
    void SetColFitFree(int col, bool on);
    bool ColFitFree(int col) const;
    // The column gives up width, down to LeastTwips, while the columns from
    // the first through Through would reach beyond the visible width, so
    // that they stay in view with the grid scrolled to its left edge (a
    // long message yields to the counts after it). It takes the width back
    // as the room grows; a value it then cuts shows "…" and whole in its
    // tooltip. A column the user resized keeps the user's width. Through
    // below 0 removes the rule.
    void SetColYields(int col, int through, int leastTwips);
    static constexpr int kFitShownRows = 64;
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);   // row 0 with FixedRows 1: the header
    void SetAllowUserResizing(bool columns); // rows are never resized by the user
    // The grid is never made lower than its header, Rows data rows and a
    // horizontal scroll bar: a list shows that many rows whatever the room.
    void SetMinimumRowsShown(int rows);

    // --- Alignment -----------------------------------------------------------
    void SetColAlignment(int col, Qt::Alignment align);   // data cells of the column
    void SetFixedAlignment(int col, Qt::Alignment align); // its cell in the fixed row
    void SetCellAlignment(int row, int col, Qt::Alignment align);
    Qt::Alignment CellAlignment(int row, int col) const;

    // --- Colours (&HBBGGRR) --------------------------------------------------
    // Per cell colours win over the grid's colours; the fixed row and fixed
    // columns take the fixed colours, the current selection the selection ones.
    BgrColor CellBackColor(int row, int col) const; // the colour the cell shows
    void SetCellBackColor(int row, int col, BgrColor color);
    void SetCellBackColor(int row1, int col1, int row2, int col2, BgrColor color);
    BgrColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, BgrColor color);
    void SetCellForeColor(int row1, int col1, int row2, int col2, BgrColor color);
    void SetBackColor(BgrColor color);
    void SetForeColor(BgrColor color);
    void SetBackColorFixed(BgrColor color);
    void SetForeColorFixed(BgrColor color);
    void SetBackColorSel(BgrColor color);
    void SetForeColorSel(BgrColor color);
    // The font is the widget's font (setFont), header included.

    // --- Selection and current cell -----------------------------------------
    int SelectionMode() const;
    void SetSelectionMode(int mode);
    int Row() const; // -1 when there is no current cell
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    int TopRow() const; // the first data row shown at the top
    void SetTopRow(int row);
    int MouseRow() const; // cell under the pointer at the last mouse event, -1 outside
    int MouseCol() const;

    // --- Check boxes -----------------------------------------------------------
    // A Boolean column shows a check box in each data cell (unchecked unless set).
    bool ColBoolean(int col) const;
    void SetColBoolean(int col, bool boolean);
    int CellChecked(int row, int col) const; // CheckValue
    void SetCellChecked(int row, int col, int value);

    // --- Editing -----------------------------------------------------------------
    int Editable() const;
    void SetEditable(int mode);

signals:
    void Click();
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers); // before the grid handles the key
    // The current cell changed, by code or by the user.
    void RowColChange();
    // A user's edit of a cell ended (typed text committed, or a check box
    // toggled); never for a write from code.
    void AfterEdit(int row, int col);
    // Button and position in pixels of the grid's viewport.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void commitData(QWidget* editor) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QModelIndex indexOf(int row, int col) const;
    void trackMouse(const QPoint& viewportPos);
    void applyFixedRows();
    void applyColumnWidths();
    int leastPixels(int col) const;            // -1: no width set and no fit text
    int shownWidthPixels(int col) const;       // -1: no width to give the column
    int textPixels(const QString& text) const; // a cell's width for text whole
    bool cellCut(int col, const QString& shown) const;
    void resizeColumn(int col, int pixels);
    void applyDefaultRowHeight();
    void setColFit(int col, quint8 fit);
    void scheduleFitShown();
    void measureShownValues();
    void fitShownValues();
    // Narrows the yielding columns among Shown (SetColYields) for Room.
    void yieldWidths(const std::vector<int>& shown, std::vector<int>& widths, int room) const;
    void applyEditTriggers();
    void setCurrentCell(int row, int col);
    void toggleCheck(int row, int col);
    void syncCurrentAfterShapeChange();

    FlexGridModel* m_model;
    int m_row = -1;
    int m_col = -1;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_editable = EditNone;
    int m_selectionMode = SelectionFree;
    QList<int> m_colWidths;  // twips, -1: default
    QStringList m_fitTexts;  // per column, "" for none
    QList<quint8> m_fit;     // per column: ColFit
    QList<int> m_shownNeeds; // per column, pixels the first screen's values need, -1 none
    QList<int> m_laidWidths; // per column, pixels the last layout gave, -1 none
    QList<int> m_userWidths; // per column, pixels the user's resize gave, -1 none
    struct Yield {
        int through = -1; // the last column kept in view, -1 none
        int least = 0;    // twips
    };
    QList<Yield> m_yields; // per column (SetColYields)
    bool m_fitHooked = false;
    bool m_fitPending = false;
    bool m_needsStale = false;
    bool m_resizing = false;      // the grid itself resizes a column
    bool m_headerPressed = false; // a mouse button is down on the header
    int m_headerHeight = -1;      // twips of the fixed row, -1: default
    bool m_settingCurrent = false;
};
