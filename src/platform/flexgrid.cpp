/*
 * Implements a grid widget on a table view whose model stores every grid row, the fixed row
 * included, as texts plus optional per-cell styles. FlexGrid's setters pass to FlexGridModel,
 * which emits the signals the view needs, and the fixed row is drawn as the horizontal header. A
 * column's shown width is the width the user dragged, else the width laid out by the fit pass,
 * else the set width or fit sample. Columns with a fit are measured again after model changes in
 * one queued pass that shares the viewport width. The current cell in m_row and m_col is kept in
 * step with the view's current index both ways.
 */
#include "platform/flexgrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// ---------------------------------------------------------------------------
// The model: every grid row, the fixed one included, in one list. Model row
// i is grid row i + FixedRows; with FixedRows 1, grid row 0 is the header.

namespace {

// Per-cell overrides of the grid and column look. A colour applies only where its has flag is set,
// an align of 0 falls back to the column, and NoCheckbox means the cell has no check state of its
// own.
struct CellStyle {
    BgrColor back = 0;
    BgrColor fore = 0;
    quint16 align = 0; // 0: the column's
    bool hasBack = false;
    bool hasFore = false;
    // Holds Checked, Unchecked or NoCheckbox, as narrowed by SetCellChecked.
    quint8 checked = FlexGrid::NoCheckbox;
};

struct GridRow {
    QStringList text;                              // may be shorter than Cols
    std::unique_ptr<std::vector<CellStyle>> style; // only rows that have one

    // Creates the style vector with one entry per column on first use and grows it to reach col,
    // so the pointer is always inside it. For example, with cols 3 and col 5 the vector grows to
    // 6.
    CellStyle* styleOf(int col, int cols) {
        if (!style) style = std::make_unique<std::vector<CellStyle>>(size_t(cols));
        if (size_t(col) >= style->size()) style->resize(size_t(cols > col ? cols : col + 1));
        return &(*style)[size_t(col)];
    }
    // A read-only lookup that never allocates. It returns null for a row without styles or for a
    // column past the stored vector.
    const CellStyle* findStyle(int col) const {
        return style && size_t(col) < style->size() ? &(*style)[size_t(col)] : nullptr;
    }
};

// align is used for the data cells and fixedAlign for the fixed row. boolean gives data cells
// check boxes, and hidden is copied to the view by applyColumnWidths and SetColHidden.
struct GridColumn {
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment fixedAlign = Qt::AlignLeft | Qt::AlignVCenter;
    bool boolean = false;
    bool hidden = false;
};

constexpr BgrColor kWhite = 0xFFFFFF;
constexpr BgrColor kBlack = 0x000000;
constexpr BgrColor kButtonFace = 0xC8D0D4; // the fixed cells' grey

// Adds vertical centring when no vertical flag is given, so a plain AlignRight still sits in the
// middle of the row height.
Qt::Alignment WithVertical(Qt::Alignment align) {
    return (align & Qt::AlignVertical_Mask) ? align : (align | Qt::AlignVCenter);
}

// The text a data cell shows: its value without trailing blanks.
QString ShownText(const QString& text) {
    // Counts back over trailing whitespace, so "ab  " ends at 2 and shows as "ab".
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    // When nothing was trimmed, the text itself is returned rather than a prefix of it.
    return end == text.size() ? text : text.first(end);
}

// How a column follows its values (FlexGrid::SetColFitShown, SetColFitFree).
enum ColFit : quint8 { FitNone, FitShown, FitFree };

// A column sharing the grid's room: never narrower than Least, never
// wider than Want.
struct ColumnSpan {
    int least;
    int want;
};

// Each column's width at one level is its want capped at the level, but never below its least. For
// example, least 40 and want 120 give 80 at level 80 and 40 at level 30.
std::vector<int> WidthsAt(const std::vector<ColumnSpan>& spans, int level) {
    std::vector<int> widths;
    widths.reserve(spans.size());
    for (const ColumnSpan& span : spans)
        widths.push_back(std::max(span.least, std::min(span.want, level)));
    return widths;
}

// Sums in qint64 so that many wide columns cannot overflow int.
qint64 Total(const std::vector<int>& widths) {
    qint64 total = 0;
    for (int width : widths)
        total += width;
    return total;
}

// The highest level up to which the columns may take their want (never
// narrower than their least width) and still fit in Room pixels; 0 when
// even their least widths do not fit, INT_MAX when every want fits.
int RoomLevel(const std::vector<ColumnSpan>& spans, int room) {
    // The widest want is the level above which no width changes any more.
    int high = 0;
    for (const ColumnSpan& span : spans)
        high = std::max(high, span.want);
    // INT_MAX tells callers that there is no limit, unlike any real level.
    if (Total(WidthsAt(spans, high)) <= room) return std::numeric_limits<int>::max();
    // The bisection keeps low at a fitting level and high at a failing one. This works because the
    // total never shrinks as the level rises. For example, wants 100 and 50 with least 10 each in
    // room 100 settle at 50, since 50+50 fits and 51+50 does not.
    int low = 0; // the highest level known to fit, or 0
    while (low < high - 1) {
        const int mid = low + (high - low) / 2;
        if (Total(WidthsAt(spans, mid)) <= room)
            low = mid;
        else
            high = mid;
    }
    return low;
}

// The widths at Level, given one pixel more each (left to right) while
// Room has pixels left, to the columns still short of their want there: the
// columns then fill Room exactly.
std::vector<int> FillRoom(const std::vector<ColumnSpan>& spans, int level, int room) {
    std::vector<int> widths = WidthsAt(spans, level);
    // Negative when the widths at this level already pass the room, as when the least widths do
    // not fit. In that case no pixel is added.
    qint64 left = room - Total(widths);
    for (size_t i = 0; i < widths.size() && left > 0; ++i) {
        // Only columns sitting exactly at the level and still wanting more receive a pixel, so no
        // column passes its want. For example, with 3 pixels left the first three such columns go
        // from 50 to 51.
        if (widths[i] == level && spans[i].want > level) {
            ++widths[i];
            --left;
        }
    }
    return widths;
}

} // namespace

// The table model behind FlexGrid. It exposes only the data rows and every column to the view, and
// keeps column settings in m_columns, whose size is the column count. A row stores only the texts
// and styles that were actually written.
class FlexGridModel : public QAbstractTableModel {
public:
    // Two rows and two columns with one fixed row and one fixed column, so a new grid has one
    // header row and one data row.
    explicit FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {
        m_rows.resize(2);
        m_columns.resize(2);
    }

    // --- grid addressing ---
    int rows() const { return int(m_rows.size()); }
    int cols() const { return int(m_columns.size()); }
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    // Bounds on grid coordinates, which count the fixed row, unlike model rows.
    bool inGrid(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols(); }
    // Cells in a fixed column are still model items. They are only styled as fixed and kept from
    // editing.
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    // Invalid for cells outside the grid and for fixed-row cells, which the view shows in the
    // header rather than as items.
    QModelIndex modelIndex(int row, int col) const {
        if (!inGrid(row, col) || row < m_fixedRows) return {};
        return index(row - m_fixedRows, col);
    }
    // Returns -1 for an invalid index.
    int gridRow(const QModelIndex& index) const { return index.isValid() ? index.row() + m_fixedRows : -1; }

    void setRows(int n) {
        // Never fewer rows than the fixed rows. Inserted or removed ranges are given in model
        // rows, so with one fixed row, growing from 3 to 5 rows inserts model rows 2 to 3.
        n = std::max(n, m_fixedRows);
        const int old = rows();
        if (n > old) {
            beginInsertRows({}, old - m_fixedRows, n - 1 - m_fixedRows);
            m_rows.resize(size_t(n));
            endInsertRows();
        } else if (n < old) {
            beginRemoveRows({}, n - m_fixedRows, old - 1 - m_fixedRows);
            m_rows.resize(size_t(n));
            endRemoveRows();
        }
    }

    void setCols(int n) {
        // A negative count is treated as 0.
        n = std::max(n, 0);
        const int old = cols();
        if (n > old) {
            beginInsertColumns({}, old, n - 1);
            m_columns.resize(size_t(n));
            endInsertColumns();
        } else if (n < old) {
            beginRemoveColumns({}, n, old - 1);
            m_columns.resize(size_t(n));
            // Shrinking trims every row's texts and styles so that no row keeps data past the last
            // column.
            for (GridRow& row : m_rows) {
                if (row.text.size() > n) row.text.resize(n);
                if (row.style && row.style->size() > size_t(n)) row.style->resize(size_t(n));
            }
            endRemoveColumns();
        }
        // A fixed column count larger than the new count is lowered to it.
        m_fixedCols = std::min(m_fixedCols, n);
    }

    void setFixedRows(int n) {
        // Only 0 or 1 fixed rows exist. A change shifts every model row by one, so the model is
        // reset rather than patched.
        n = std::clamp(n, 0, 1);
        if (n == m_fixedRows) return;
        beginResetModel();
        m_fixedRows = n;
        // Turning the header on in an empty grid adds row 0 so that the fixed row exists.
        if (rows() < n) m_rows.resize(size_t(n));
        endResetModel();
    }

    void setFixedCols(int n) {
        m_fixedCols = std::clamp(n, 0, cols());
        // Only the fixed look and editability of cells change, so a refresh of every cell is
        // enough.
        refreshAll();
    }

    QString text(int row, int col) const {
        // Empty for cells outside the grid and for columns past the row's stored texts.
        return inGrid(row, col) ? m_rows[size_t(row)].text.value(col) : QString();
    }

    void setText(int row, int col, const QString& text) {
        if (!inGrid(row, col)) return;
        QStringList& texts = m_rows[size_t(row)].text;
        // The row's text list grows to reach col. Earlier missing cells become empty strings.
        if (texts.size() <= col) texts.resize(col + 1);
        texts[col] = text;
        // A write to the fixed row is reported as a header change through cellChanged.
        cellChanged(row, col, row, col);
    }

    void addItem(const QString& tabText) {
        // Fields past the column count are dropped, so with 3 columns "a\tb\tc\td" keeps a, b and
        // c. Fewer fields leave the remaining cells empty.
        QStringList fields = tabText.split(u'\t');
        if (fields.size() > cols()) fields.resize(cols());
        const int modelRow = rows() - m_fixedRows;
        beginInsertRows({}, modelRow, modelRow);
        m_rows.push_back(GridRow{std::move(fields), nullptr});
        endInsertRows();
    }

    void appendRows(const QList<QStringList>& rows) {
        if (rows.isEmpty()) return;
        const int first = this->rows() - m_fixedRows;
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        // All rows are announced as one insertion, and each row is cut to the column count like in
        // addItem.
        m_rows.reserve(m_rows.size() + size_t(rows.size()));
        for (const QStringList& fields : rows)
            m_rows.push_back(GridRow{fields.size() > cols() ? fields.first(cols()) : fields, nullptr});
        endInsertRows();
    }

    void removeItem(int row) {
        // Fixed rows and rows past the end are ignored.
        if (row < m_fixedRows || row >= rows()) return;
        beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }

    // Removes the data rows marked in drop (indexed by grid row) in one
    // pass: the kept rows move up in their order, then the tail goes.
    void removeItems(const std::vector<bool>& drop) {
        const int count = rows();
        // target gives each grid row its new place. Kept rows are numbered in order from
        // fixedRows, and dropped rows follow them. For example, with one fixed row, 5 rows and
        // rows 2 and 4 dropped, 1→1, 3→2, 2→3 and 4→4, leaving kept at 3.
        std::vector<int> target(size_t(count), -1);
        int kept = m_fixedRows;
        for (int r = m_fixedRows; r < count; ++r)
            if (!(size_t(r) < drop.size() && drop[size_t(r)])) target[size_t(r)] = kept++;
        // With nothing to drop, no signal is emitted.
        if (kept == count) return;
        int tail = kept;
        for (int r = m_fixedRows; r < count; ++r)
            if (target[size_t(r)] < 0) target[size_t(r)] = tail++;

        // The reordering is announced as a layout change so that persistent indexes, such as the
        // selection and the current cell, follow the kept rows to their new places.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<GridRow> moved(static_cast<size_t>(count));
        for (int r = 0; r < m_fixedRows; ++r)
            moved[size_t(r)] = std::move(m_rows[size_t(r)]);
        for (int r = m_fixedRows; r < count; ++r)
            moved[size_t(target[size_t(r)])] = std::move(m_rows[size_t(r)]);
        m_rows.swap(moved);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& old : from)
            to << index(target[size_t(gridRow(old))] - m_fixedRows, old.column());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);

        // The dropped rows, now together at the end, go in one removal, so the view drops their
        // indexes. In the example above, model rows 2 to 3 are removed.
        beginRemoveRows({}, kept - m_fixedRows, count - 1 - m_fixedRows);
        m_rows.resize(size_t(kept));
        endRemoveRows();
    }

    // Null outside the grid and for unstyled cells.
    const CellStyle* style(int row, int col) const {
        return inGrid(row, col) ? m_rows[size_t(row)].findStyle(col) : nullptr;
    }

    // The rectangle may be given with either corner first and is clipped to the grid. An empty
    // rectangle changes nothing. Each cell's style is created on demand, and one notification
    // covers the whole rectangle. For example, (3, 2, 1, 0) becomes rows 1 to 3 and columns 0 to
    // 2.
    template <class Change> void changeStyles(int row1, int col1, int row2, int col2, Change change) {
        if (row1 > row2) std::swap(row1, row2);
        if (col1 > col2) std::swap(col1, col2);
        row1 = std::max(row1, 0);
        col1 = std::max(col1, 0);
        row2 = std::min(row2, rows() - 1);
        col2 = std::min(col2, cols() - 1);
        if (row1 > row2 || col1 > col2) return;
        for (int r = row1; r <= row2; ++r)
            for (int c = col1; c <= col2; ++c)
                change(*m_rows[size_t(r)].styleOf(c, cols()));
        cellChanged(row1, col1, row2, col2);
    }

    // Has no bounds check, so callers test col against cols() first. findColumn is the checked
    // form.
    GridColumn& column(int col) { return m_columns[size_t(col)]; }
    const GridColumn* findColumn(int col) const {
        return col >= 0 && col < cols() ? &m_columns[size_t(col)] : nullptr;
    }

    // Grid-wide colours.
    BgrColor back = kWhite, fore = kBlack, backFixed = kButtonFace, foreFixed = kBlack;
    // Set by FlexGrid::SetEditable. It makes data cells outside the fixed columns and outside
    // boolean columns editable.
    bool editable = false;
    // Whether a column cuts the text shown in it; set by the grid.
    std::function<bool(int col, const QString& shown)> cut;

    // The cell's own colour if it has one, otherwise the fixed or grid colour depending on where
    // the cell lies.
    BgrColor shownBack(int row, int col) const {
        if (const CellStyle* s = style(row, col); s && s->hasBack) return s->back;
        return isFixed(row, col) ? backFixed : back;
    }
    BgrColor shownFore(int row, int col) const {
        if (const CellStyle* s = style(row, col); s && s->hasFore) return s->fore;
        return isFixed(row, col) ? foreFixed : fore;
    }
    // The cell's own alignment if it has one, otherwise the column's fixedAlign for the fixed row
    // and align elsewhere. Outside the columns it is left and centred.
    Qt::Alignment shownAlign(int row, int col) const {
        if (const CellStyle* s = style(row, col); s && s->align != 0)
            return WithVertical(Qt::Alignment(s->align));
        const GridColumn* column = findColumn(col);
        if (!column) return Qt::AlignLeft | Qt::AlignVCenter;
        return WithVertical(row < m_fixedRows ? column->fixedAlign : column->align);
    }
    int checked(int row, int col) const {
        if (!inGrid(row, col)) return FlexGrid::NoCheckbox;
        const CellStyle* s = style(row, col);
        const int value = s ? int(s->checked) : int(FlexGrid::NoCheckbox);
        // A data cell in a boolean column shows Unchecked until set. A NoCheckbox written there is
        // stored like no value, so it still shows Unchecked.
        if (value == FlexGrid::NoCheckbox && row >= m_fixedRows && m_columns[size_t(col)].boolean)
            return FlexGrid::Unchecked;
        return value;
    }

    void refreshAll() {
        // Guarded because an empty grid would give invalid corner indexes.
        if (rows() > m_fixedRows && cols() > 0)
            emit dataChanged(index(0, 0), index(rows() - m_fixedRows - 1, cols() - 1));
        if (cols() > 0) emit headerDataChanged(Qt::Horizontal, 0, cols() - 1);
    }

    // --- QAbstractItemModel ---
    int rowCount(const QModelIndex& parent = {}) const override {
        // Only data rows count, since the fixed row is the header.
        return parent.isValid() ? 0 : rows() - m_fixedRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols(); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        return cellData(gridRow(index), index.column(), role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical) {
            // The vertical header, kept hidden by the grid, would number sections by grid row.
            if (role == Qt::DisplayRole) return section + m_fixedRows;
            return {};
        }
        // Without a fixed row the header has no content.
        if (m_fixedRows == 0 || section < 0 || section >= cols()) return {};
        // The header shows no check boxes. Other roles take the text, colours and alignment of row
        // 0's cells.
        if (role == Qt::CheckStateRole) return {};
        return cellData(0, section, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int col = index.column();
        // Boolean columns are changed by toggling, never by an editor.
        if (editable && col >= m_fixedCols && !m_columns[size_t(col)].boolean) flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Only the grid's editor writes through here.
        if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        // Goes through setText, so an edit is reported like any other write.
        setText(gridRow(index), index.column(), value.toString());
        return true;
    }

private:
    QVariant cellData(int row, int col, int role) const {
        switch (role) {
        case Qt::DisplayRole:
            // The fixed row shows its text as stored, and data cells show it without trailing
            // blanks. The edit role below gives the raw text, so the editor keeps those blanks.
            return row < m_fixedRows ? text(row, col) : ShownText(text(row, col));
        case Qt::EditRole:
            return text(row, col);
        case Qt::ToolTipRole: {
            // A value cut in its column shows whole in its tooltip, wrapped
            // where it is long.
            if (row < m_fixedRows || !cut) return {};
            const QString shown = ShownText(text(row, col));
            if (shown.isEmpty() || !cut(col, shown)) return {};
            // A zero-width space after each character lets a long run with
            // no blank (a Hangul name, an address) wrap too.
            QString wrappable;
            // Room for each character and its mark.
            wrappable.reserve(shown.size() * 2);
            for (const QChar c : shown) {
                wrappable += c;
                // A space already allows a break, and skipping the mark after a high surrogate
                // keeps a surrogate pair together.
                if (!c.isSpace() && !c.isHighSurrogate()) wrappable += QChar(0x200B);
            }
            // The value is escaped before it goes into the paragraph so that < or & show as typed.
            // pre-wrap keeps runs of blanks.
            return u"<p style=\"white-space:pre-wrap\">%1</p>"_s.arg(wrappable.toHtmlEscaped());
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(shownAlign(row, col));
        case Qt::BackgroundRole: {
            const CellStyle* s = style(row, col);
            // An unstyled data cell gets no colour while the grid colour is still the default
            // white, so the view paints it with the style's own base.
            if ((s && s->hasBack) || isFixed(row, col) || back != kWhite)
                return ColorFromBgr(shownBack(row, col));
            return {};
        }
        case Qt::ForegroundRole: {
            const CellStyle* s = style(row, col);
            // The same rule for text against the default black.
            if ((s && s->hasFore) || isFixed(row, col) || fore != kBlack)
                return ColorFromBgr(shownFore(row, col));
            return {};
        }
        case Qt::CheckStateRole: {
            const int value = checked(row, col);
            if (value == FlexGrid::NoCheckbox) return {};
            // Only the two states reach the view.
            return value == FlexGrid::Checked ? Qt::Checked : Qt::Unchecked;
        }
        default:
            return {};
        }
    }

    // A range touching the fixed row notifies the header for its columns, then covers only the
    // data rows that remain. For example, rows 0 to 0 with one fixed row emit only
    // headerDataChanged.
    void cellChanged(int row1, int col1, int row2, int col2) {
        if (row1 < m_fixedRows) {
            emit headerDataChanged(Qt::Horizontal, col1, col2);
            row1 = m_fixedRows;
        }
        if (row1 <= row2) emit dataChanged(index(row1 - m_fixedRows, col1), index(row2 - m_fixedRows, col2));
    }

    // Every grid row, fixed rows first.
    std::vector<GridRow> m_rows;
    std::vector<GridColumn> m_columns;
    // Either 0 or 1, as enforced by setFixedRows.
    int m_fixedRows = 1;
    // Never more than the column count.
    int m_fixedCols = 1;
};

// ---------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this)) {
    setModel(m_model);
    // Rows are fixed in height, may be made as low as zero, and have no row numbers beside them.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    applyDefaultRowHeight();
    // The header only displays the fixed row, so clicks neither select columns nor highlight
    // sections.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(0);
    // The header's own events give MouseRow and MouseCol over the fixed row. Its viewport's button
    // events tell user drags apart from program resizes.
    horizontalHeader()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setMouseTracking(true);
    setWordWrap(false);
    // One "not set" width for each of the model's two starting columns.
    m_colWidths = {-1, -1};
    applyEditTriggers();
    applyFixedRows();
    // New header sections start at the default width, so stored widths are applied again.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { applyColumnWidths(); });
    // Only the grid knows the font and column widths, so the model asks it whether a value is cut.
    m_model->cut = [this](int col, const QString& shown) { return cellCut(col, shown); };
}

FlexGrid::~FlexGrid() {
    // The model is a child object that outlives this body, so its callback into the grid is
    // dropped first.
    m_model->cut = nullptr;
}

QModelIndex FlexGrid::indexOf(int row, int col) const {
    // Invalid for fixed-row cells and for cells outside the grid.
    return m_model->modelIndex(row, col);
}

// --- Shape -------------------------------------------------------------------

int FlexGrid::Rows() const {
    return m_model->rows();
}

void FlexGrid::SetRows(int rows) {
    m_model->setRows(rows);
    // If the current cell fell off the grid, it follows the view.
    syncCurrentAfterShapeChange();
}

int FlexGrid::Cols() const {
    return m_model->cols();
}

void FlexGrid::SetCols(int cols) {
    m_model->setCols(cols);
    // m_colWidths follows the count both ways. The other per-column lists are only shortened,
    // because they grow on demand and value() gives a default past their end.
    m_colWidths.resize(m_model->cols(), -1);
    for (QList<int>* widths : {&m_laidWidths, &m_userWidths, &m_shownNeeds})
        if (widths->size() > m_model->cols()) widths->resize(m_model->cols());
    if (m_fit.size() > m_model->cols()) m_fit.resize(m_model->cols());
    if (m_yields.size() > m_model->cols()) m_yields.resize(m_model->cols());
    applyColumnWidths();
    syncCurrentAfterShapeChange();
}

int FlexGrid::FixedRows() const {
    return m_model->fixedRows();
}

void FlexGrid::SetFixedRows(int rows) {
    m_model->setFixedRows(rows);
    // The model reset lost the header sections, so visibility, widths and the current cell are
    // restored in that order.
    applyFixedRows();
    applyColumnWidths();
    syncCurrentAfterShapeChange();
}

int FlexGrid::FixedCols() const {
    return m_model->fixedCols();
}

void FlexGrid::SetFixedCols(int cols) {
    m_model->setFixedCols(cols);
}

void FlexGrid::applyFixedRows() {
    // The header shows only when there is a fixed row. A set height in twips is converted again on
    // each call, and -1 leaves the header its own height.
    horizontalHeader()->setVisible(m_model->fixedRows() > 0);
    if (m_headerHeight >= 0) horizontalHeader()->setFixedHeight(TwipsToPixelsY(m_headerHeight));
}

// Widths and hidden columns again, after the header lost them (a reset).
void FlexGrid::applyColumnWidths() {
    // m_resizing marks the resizes as the program's, so the sectionResized handler keeps them out
    // of user widths. Saving and restoring the flag keeps nested calls correct.
    const bool resizing = std::exchange(m_resizing, true);
    for (int c = 0; c < m_model->cols(); ++c) {
        // A width of -1 means none is known, and the header keeps its size.
        if (const int pixels = shownWidthPixels(c); pixels >= 0) horizontalHeader()->resizeSection(c, pixels);
        setColumnHidden(c, m_model->column(c).hidden);
    }
    m_resizing = resizing;
}

void FlexGrid::resizeColumn(int col, int pixels) {
    // Negative widths and resizes that would change nothing are skipped.
    if (pixels < 0 || horizontalHeader()->sectionSize(col) == pixels) return;
    const bool resizing = std::exchange(m_resizing, true);
    horizontalHeader()->resizeSection(col, pixels);
    m_resizing = resizing;
}

void FlexGrid::applyDefaultRowHeight() {
    // A row holds one line of the grid's font and a little air, as the
    // grid control's rows did, not the toolkit's taller default.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

int FlexGrid::textPixels(const QString& text) const {
    // The text of a cell is laid out inside the focus-frame margin and one
    // more pixel on each side, and the grid line takes one pixel.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // For example, a 100-pixel text with a margin metric of 1 needs 100 + 2×2 + 2 = 106 pixels.
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

bool FlexGrid::cellCut(int col, const QString& shown) const {
    // A hidden column never counts as cut.
    return !ColHidden(col) && textPixels(shown) > horizontalHeader()->sectionSize(col);
}

int FlexGrid::leastPixels(int col) const {
    // The set width in pixels, or -1 when none is set.
    const int set =
        col < m_colWidths.size() && m_colWidths.at(col) >= 0 ? TwipsToPixelsX(m_colWidths.at(col)) : -1;
    const QString sample = m_fitTexts.value(col);
    // A fit sample raises the least width to the sample's width. With no set width, it alone gives
    // the width.
    return sample.isEmpty() ? set : std::max(set, textPixels(sample));
}

int FlexGrid::shownWidthPixels(int col) const {
    // A width the user dragged comes first, then the fit pass's layout, then the set width or
    // sample.
    if (const int user = m_userWidths.value(col, -1); user >= 0) return user;
    if (const int laid = m_laidWidths.value(col, -1); laid >= 0) return laid;
    return leastPixels(col);
}

void FlexGrid::SetColFitShown(int col, bool on) {
    // Turning off clears only a FitShown setting, so a FitFree column keeps its fit.
    if (on)
        setColFit(col, FitShown);
    else if (ColFitShown(col))
        setColFit(col, FitNone);
}

bool FlexGrid::ColFitShown(int col) const {
    return m_fit.value(col, FitNone) == FitShown;
}

void FlexGrid::SetColFitFree(int col, bool on) {
    // Turning off clears only a FitFree setting, so a FitShown column keeps its fit.
    if (on)
        setColFit(col, FitFree);
    else if (ColFitFree(col))
        setColFit(col, FitNone);
}

bool FlexGrid::ColFitFree(int col) const {
    return m_fit.value(col, FitNone) == FitFree;
}

void FlexGrid::SetColYields(int col, int through, int leastTwips) {
    // col gives up width when the visible columns through column through pass the view. It narrows
    // no further than leastTwips, and a negative through turns the yield off.
    if (col < 0 || col >= Cols()) return;
    if (m_yields.size() < Cols()) m_yields.resize(Cols());
    m_yields[col] = {through < 0 ? -1 : through, std::max(leastTwips, 0)};
    scheduleFitShown();
}

void FlexGrid::setColFit(int col, quint8 fit) {
    if (col < 0 || col >= Cols()) return;
    if (m_fit.size() < Cols()) m_fit.resize(Cols(), FitNone);
    m_fit[col] = fit;
    // The first fit connects the hooks once for the grid's life. After that, model changes mark
    // the measurements stale and queue a pass.
    if (fit != FitNone && !m_fitHooked) {
        m_fitHooked = true;
        const auto measure = [this] {
            m_needsStale = true;
            scheduleFitShown();
        };
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m_model, signal, this, measure);
        connect(m_model, &QAbstractItemModel::dataChanged, this, measure);
        connect(m_model, &QAbstractItemModel::modelReset, this, measure);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, measure);
        // A width the user drags stays the column's.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
            // Only resizes made while the header is pressed, and not by the program, are recorded.
            // Hidden columns and columns past the count are ignored.
            if (m_resizing || !m_headerPressed || col >= Cols() || ColHidden(col)) return;
            if (m_userWidths.size() < Cols()) m_userWidths.resize(Cols(), -1);
            m_userWidths[col] = size;
        });
    }
    m_needsStale = true;
    scheduleFitShown();
}

void FlexGrid::scheduleFitShown() {
    // Many writes (a fill cell by cell) make one pass, after they end.
    if (!m_fitHooked || m_fitPending) return;
    m_fitPending = true;
    // Queued, so the pass runs once control is back in the event loop.
    QMetaObject::invokeMethod(this, &FlexGrid::fitShownValues, Qt::QueuedConnection);
}

void FlexGrid::measureShownValues() {
    // Only the first kFitShownRows data rows are measured, which bounds the cost on long grids.
    m_needsStale = false;
    const int first = FixedRows();
    const int last = std::min(Rows(), first + kFitShownRows);
    // Resizes the list to the column count, with every entry -1.
    m_shownNeeds.fill(-1, Cols());
    for (int c = 0; c < Cols(); ++c) {
        if (m_fit.value(c, FitNone) == FitNone || ColHidden(c)) continue;
        int widest = -1;
        for (int r = first; r < last; ++r) {
            const QString text = ShownText(m_model->text(r, c));
            if (!text.isEmpty()) widest = std::max(widest, textPixels(text));
        }
        // Stays -1 for a column with no fit, a hidden column, or no non-blank value.
        m_shownNeeds[c] = widest;
    }
}

void FlexGrid::fitShownValues() {
    // The flag is cleared first so that changes made during the pass can queue another one.
    m_fitPending = false;
    if (m_needsStale) measureShownValues();
    const int cols = Cols();
    // Laid widths are worked out from scratch. User widths are padded with -1 so the at() calls
    // below stay in range.
    m_laidWidths.fill(-1, cols);
    m_userWidths.resize(cols, -1);
    // The visible columns: a column the user sized, or one without a fit,
    // keeps its width; a FitShown one wants its values' width.
    std::vector<int> shown;
    std::vector<ColumnSpan> spans;
    for (int c = 0; c < cols; ++c) {
        if (ColHidden(c)) continue;
        const int user = m_userWidths.at(c);
        int least = user >= 0 ? user : leastPixels(c);
        // With neither a set width nor a sample, a column without a fit keeps its present width
        // and a fitted column starts from the header default.
        if (least < 0) // no width set: a fitted column starts from the default
            least = m_fit.value(c, FitNone) == FitNone ? horizontalHeader()->sectionSize(c)
                                                       : horizontalHeader()->defaultSectionSize();
        // A column the user sized ignores its measured values.
        const int need = user >= 0 ? -1 : m_shownNeeds.value(c, -1);
        shown.push_back(c);
        // Here only FitShown columns want more than their least. FitFree columns grow later, from
        // free width.
        spans.push_back({least, ColFitShown(c) ? std::max(least, need) : least});
    }
    // A grid not shown has no room to share yet: FitShown columns take
    // their values' width, FitFree ones keep theirs.
    std::vector<int> widths;
    for (const ColumnSpan& span : spans)
        widths.push_back(span.want);
    if (isVisible()) {
        const int room = viewport()->width();
        // The columns share the room at one level: a long value takes what
        // the others leave. The less they leave, the more it may take beyond
        // them, up to two thirds of the room when they leave none; values
        // longer than that share the width one of them would take, so their
        // captions stay in sight together.
        const int level = RoomLevel(spans, room);
        // INT_MAX means every want fits, so the widths stay the wants.
        if (level != std::numeric_limits<int>::max()) {
            // The less the others leave, the higher the level and the smaller the share. For
            // example, room 900 at level 200 gives a share of 400, so values wanting more take up
            // to 400. Two such values take max(least, 200) each.
            const int share = room * 2 / 3 - level;
            if (share > level) {
                widths = WidthsAt(spans, share);
                std::vector<size_t> longer;
                for (size_t i = 0; i < spans.size(); ++i)
                    if (spans[i].want > share) longer.push_back(i);
                if (longer.size() > 1)
                    for (size_t i : longer)
                        widths[i] = std::max(spans[i].least, share / int(longer.size()));
            } else {
                // No share beyond the level: every column gets its width at the level, and the
                // pixels left over are dealt out.
                widths = FillRoom(spans, level, room);
            }
            // A long value cut to the room shares it with the FitFree
            // columns whose values are cut too, rather than take it all,
            // while it keeps a quarter of the room.
            std::vector<ColumnSpan> sharing = spans;
            // FitFree columns without a user width want their measured values here.
            for (size_t i = 0; i < shown.size(); ++i)
                if (ColFitFree(shown[i]) && m_userWidths.at(shown[i]) < 0)
                    sharing[i].want = std::max(sharing[i].least, m_shownNeeds.value(shown[i], -1));
            const int shared = RoomLevel(sharing, room);
            // Used only when no share was given and the common level keeps a quarter of the room.
            // For example, room 800 needs a shared level of at least 200.
            if (share <= level && shared >= room / 4) widths = FillRoom(sharing, shared, room);
        }
        // The free width to the FitFree columns whose values are cut.
        qint64 used = 0;
        for (int width : widths)
            used += width;
        // Pixels still free go to the FitFree columns without a user width.
        if (used < room) {
            std::vector<size_t> takers;
            std::vector<ColumnSpan> free;
            // The leftover plus the takers' present widths is all they may share, and their
            // present widths serve as their least.
            int freeRoom = int(room - used);
            for (size_t i = 0; i < shown.size(); ++i) {
                if (!ColFitFree(shown[i]) || m_userWidths.at(shown[i]) >= 0) continue;
                takers.push_back(i);
                free.push_back({widths[i], std::max(widths[i], m_shownNeeds.value(shown[i], -1))});
                freeRoom += widths[i];
            }
            const int level = RoomLevel(free, freeRoom);
            // When every need fits, each taker gets its full need.
            const std::vector<int> grown = level == std::numeric_limits<int>::max()
                                               ? WidthsAt(free, level)
                                               : FillRoom(free, level, freeRoom);
            for (size_t k = 0; k < takers.size(); ++k)
                widths[takers[k]] = grown[k];
        }
    }
    // Yields run last, on the widths just laid out, and only while the view has a real width.
    if (isVisible()) yieldWidths(shown, widths, viewport()->width());
    for (size_t i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        // Only program layouts are recorded. A user width stays in m_userWidths.
        if (m_userWidths.at(c) < 0) m_laidWidths[c] = widths[i];
        resizeColumn(c, widths[i]);
    }
}

// Left to right, each yielding column without a user width sums the visible widths through its
// through column. It gives up the excess over room, but keeps at least the smaller of its width
// and its least. For example, room 500, an end at 560, width 200 and a least of 120 pixels give
// 140. Later columns see the earlier narrowing.
void FlexGrid::yieldWidths(const std::vector<int>& shown, std::vector<int>& widths, int room) const {
    for (size_t i = 0; i < shown.size(); ++i) {
        const Yield yield = m_yields.value(shown[i]);
        if (yield.through < 0 || m_userWidths.value(shown[i], -1) >= 0) continue;
        qint64 end = 0;
        for (size_t j = 0; j < shown.size(); ++j)
            if (shown[j] <= yield.through) end += widths[j];
        if (end <= room) continue;
        const int least = std::min(widths[i], TwipsToPixelsX(yield.least));
        widths[i] = int(std::max<qint64>(least, widths[i] - (end - room)));
    }
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        applyDefaultRowHeight();
        // Laid widths were measured in the old font, so they are cleared.
        m_laidWidths.clear(); // measured again in the new font
        if (m_fitHooked) {
            m_needsStale = true;
            // The pass runs at once rather than queued, so the widths are ready for
            // applyColumnWidths below.
            fitShownValues();
        }
        applyColumnWidths();
    }
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The bound and the free width follow the visible width.
    scheduleFitShown();
}

void FlexGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Room is shared only while the grid is visible, so the first show lays the columns out
    // against the real width.
    scheduleFitShown();
}

void FlexGrid::syncCurrentAfterShapeChange() {
    // The current cell follows the view's when the grid shrank under it.
    if (m_row >= Rows() || m_col >= Cols()) {
        const QModelIndex current = currentIndex();
        const int row = current.isValid() ? m_model->gridRow(current) : -1;
        const int col = current.isValid() ? current.column() : -1;
        // setCurrentCell clamps the cell and emits RowColChange if it moved.
        setCurrentCell(row, col);
    }
}

// --- Texts -------------------------------------------------------------------

QString FlexGrid::TextMatrix(int row, int col) const {
    // The raw stored text, trailing blanks included, unlike what the cell shows.
    return m_model->text(row, col);
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    m_model->setText(row, col, text);
}

void FlexGrid::AddItem(const QString& tabText) {
    m_model->addItem(tabText);
}

void FlexGrid::AddRows(const QList<QStringList>& rows) {
    m_model->appendRows(rows);
}

// Splits on "|" into column captions. Each caption may start with ^ for centred, > for right or <
// for left, and the marker is removed. The column count becomes the number of captions, row 0
// receives them, and each column is sized to its caption. For example, "^No|>Price|Name" gives 3
// columns.
void FlexGrid::SetFormatString(const QString& format) {
    // Left and right padding of a cell's text, pixels.
    constexpr int kCellMargins = 8;
    const QStringList columns = format.split(u'|');
    SetCols(int(columns.size()));
    // With no fixed row, row 0 is a data row that takes the captions, so at least one row is made.
    if (FixedRows() == 0) SetRows(std::max(Rows(), 1));
    const QFontMetrics metrics(font());
    for (int c = 0; c < columns.size(); ++c) {
        QString text = columns.at(c);
        Qt::Alignment align = Qt::AlignLeft;
        if (text.startsWith(u'^')) {
            align = Qt::AlignHCenter;
            text.remove(0, 1);
        } else if (text.startsWith(u'>')) {
            align = Qt::AlignRight;
            text.remove(0, 1);
        } else if (text.startsWith(u'<')) {
            text.remove(0, 1);
        }
        SetTextMatrix(0, c, text);
        SetColAlignment(c, align | Qt::AlignVCenter);
        SetFixedAlignment(c, align | Qt::AlignVCenter);
        // The text's width and the cell's own margins, so the text shows whole.
        SetColWidth(c, PixelsToTwipsX(metrics.horizontalAdvance(text) + kCellMargins));
    }
}

void FlexGrid::RemoveItem(int row) {
    m_model->removeItem(row);
    syncCurrentAfterShapeChange();
}

void FlexGrid::RemoveItems(const QList<int>& rows) {
    // drop is indexed by grid row. Fixed and out-of-range rows are ignored, and a repeated row is
    // only marked again.
    std::vector<bool> drop(size_t(std::max(Rows(), 0)), false);
    for (int row : rows)
        if (row >= FixedRows() && row < Rows()) drop[size_t(row)] = true;
    m_model->removeItems(drop);
    syncCurrentAfterShapeChange();
}

// --- Geometry ----------------------------------------------------------------

int FlexGrid::ColWidth(int col) const {
    // Outside the columns the width is 0.
    if (col < 0 || col >= Cols()) return 0;
    // The width set, unless a fit widened the column or a yield narrowed it.
    if (const int laid = m_laidWidths.value(col, -1);
        col < m_colWidths.size() && m_colWidths.at(col) >= 0 && m_fitTexts.value(col).isEmpty() &&
        m_userWidths.value(col, -1) < 0 && (laid < 0 || laid == TwipsToPixelsX(m_colWidths.at(col))))
        return m_colWidths.at(col);
    return PixelsToTwipsX(horizontalHeader()->sectionSize(col));
}

void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols()) return;
    if (m_colWidths.size() < Cols()) m_colWidths.resize(Cols(), -1);
    // A negative width becomes 0.
    m_colWidths[col] = std::max(twips, 0);
    // The program's width replaces the user's; the layout follows.
    if (col < m_userWidths.size()) m_userWidths[col] = -1;
    if (col < m_laidWidths.size()) m_laidWidths[col] = -1;
    resizeColumn(col, shownWidthPixels(col));
    scheduleFitShown();
}

void FlexGrid::SetColFitText(int col, const QString& sample) {
    // An empty sample removes the sample's effect on the least width.
    if (col < 0 || col >= Cols()) return;
    if (m_fitTexts.size() < Cols()) m_fitTexts.resize(Cols());
    m_fitTexts[col] = sample;
    if (col < m_laidWidths.size()) m_laidWidths[col] = -1;
    resizeColumn(col, shownWidthPixels(col));
    scheduleFitShown();
}

void FlexGrid::SetMinimumRowsShown(int rows) {
    // The header height is 0 without a fixed row, the set height when there is one, and otherwise
    // the header's own hint. The sum counts the rows at the default height, the frame on both
    // sides and a horizontal scroll bar's height, whether or not a bar shows.
    const int header = FixedRows() == 0      ? 0
                       : m_headerHeight >= 0 ? TwipsToPixelsY(m_headerHeight)
                                             : horizontalHeader()->sizeHint().height();
    setMinimumHeight(header + rows * verticalHeader()->defaultSectionSize() + 2 * frameWidth() +
                     horizontalScrollBar()->sizeHint().height());
}

bool FlexGrid::ColHidden(int col) const {
    return col >= 0 && col < Cols() && m_model->column(col).hidden;
}

void FlexGrid::SetColHidden(int col, bool hidden) {
    if (col < 0 || col >= Cols()) return;
    m_model->column(col).hidden = hidden;
    // Hiding may resize the section, and m_resizing keeps that out of user widths.
    const bool resizing = std::exchange(m_resizing, true);
    setColumnHidden(col, hidden);
    m_resizing = resizing;
    // A hidden column is no longer measured, and the room changes for the others.
    m_needsStale = true;
    scheduleFitShown();
}

int FlexGrid::RowHeight(int row) const {
    if (row < 0 || row >= Rows()) return 0;
    // The fixed row's height is the header's height.
    if (row < FixedRows()) return PixelsToTwipsY(horizontalHeader()->height());
    return PixelsToTwipsY(rowHeight(row - FixedRows()));
}

void FlexGrid::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= Rows()) return;
    if (row < FixedRows()) {
        // The fixed row's height is kept in m_headerHeight and applied to the header, since row 0
        // has no view row.
        m_headerHeight = std::max(twips, 0);
        applyFixedRows();
        return;
    }
    setRowHeight(row - FixedRows(), TwipsToPixelsY(std::max(twips, 0)));
}

void FlexGrid::SetAllowUserResizing(bool columns) {
    // Affects only dragging of column widths. Row heights stay fixed.
    horizontalHeader()->setSectionResizeMode(columns ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// --- Alignment ---------------------------------------------------------------

void FlexGrid::SetColAlignment(int col, Qt::Alignment align) {
    if (col < 0 || col >= Cols()) return;
    m_model->column(col).align = align;
    m_model->refreshAll();
}

void FlexGrid::SetFixedAlignment(int col, Qt::Alignment align) {
    if (col < 0 || col >= Cols()) return;
    m_model->column(col).fixedAlign = align;
    m_model->refreshAll();
}

void FlexGrid::SetCellAlignment(int row, int col, Qt::Alignment align) {
    // Stored as an integer, where 0 means the column's alignment.
    m_model->changeStyles(row, col, row, col, [align](CellStyle& s) { s.align = quint16(align.toInt()); });
}

Qt::Alignment FlexGrid::CellAlignment(int row, int col) const {
    return m_model->shownAlign(row, col);
}

// --- Colours -----------------------------------------------------------------

BgrColor FlexGrid::CellBackColor(int row, int col) const {
    return m_model->shownBack(row, col);
}

void FlexGrid::SetCellBackColor(int row, int col, BgrColor color) {
    SetCellBackColor(row, col, row, col, color);
}

void FlexGrid::SetCellBackColor(int row1, int col1, int row2, int col2, BgrColor color) {
    m_model->changeStyles(row1, col1, row2, col2, [color](CellStyle& s) {
        s.back = color;
        s.hasBack = true;
    });
}

BgrColor FlexGrid::CellForeColor(int row, int col) const {
    return m_model->shownFore(row, col);
}

void FlexGrid::SetCellForeColor(int row, int col, BgrColor color) {
    SetCellForeColor(row, col, row, col, color);
}

void FlexGrid::SetCellForeColor(int row1, int col1, int row2, int col2, BgrColor color) {
    m_model->changeStyles(row1, col1, row2, col2, [color](CellStyle& s) {
        s.fore = color;
        s.hasFore = true;
    });
}

void FlexGrid::SetBackColor(BgrColor color) {
    // Only data cells with no colour of their own take the grid colour.
    m_model->back = color;
    m_model->refreshAll();
}

void FlexGrid::SetForeColor(BgrColor color) {
    m_model->fore = color;
    m_model->refreshAll();
}

void FlexGrid::SetBackColorFixed(BgrColor color) {
    m_model->backFixed = color;
    m_model->refreshAll();
}

void FlexGrid::SetForeColorFixed(BgrColor color) {
    m_model->foreFixed = color;
    m_model->refreshAll();
}

void FlexGrid::SetBackColorSel(BgrColor color) {
    QPalette p = palette();
    // The selection colours live in the palette's highlight roles, not in the model.
    p.setColor(QPalette::Highlight, ColorFromBgr(color));
    setPalette(p);
}

void FlexGrid::SetForeColorSel(BgrColor color) {
    QPalette p = palette();
    p.setColor(QPalette::HighlightedText, ColorFromBgr(color));
    setPalette(p);
}

// --- Selection and current cell ------------------------------------------------

int FlexGrid::SelectionMode() const {
    return m_selectionMode;
}

void FlexGrid::SetSelectionMode(int mode) {
    // Any value other than SelectionByRow becomes SelectionFree.
    m_selectionMode = mode == SelectionByRow ? SelectionByRow : SelectionFree;
    setSelectionBehavior(m_selectionMode == SelectionByRow ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
}

int FlexGrid::Row() const {
    return m_row;
}

void FlexGrid::SetRow(int row) {
    setCurrentCell(row, m_col);
}

int FlexGrid::Col() const {
    return m_col;
}

void FlexGrid::SetCol(int col) {
    setCurrentCell(m_row, col);
}

void FlexGrid::setCurrentCell(int row, int col) {
    // Each coordinate out of range becomes -1 on its own.
    if (row < -1 || row >= Rows()) row = -1;
    if (col < -1 || col >= Cols()) col = -1;
    const bool changed = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    // m_settingCurrent makes currentChanged ignore the change the view reports back.
    m_settingCurrent = true;
    const QModelIndex index = indexOf(row, col);
    // A fixed-row cell has no index, so the view's current is cleared while m_row and m_col keep
    // the fixed cell. In by-row mode the whole row is selected.
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     (m_selectionMode == SelectionByRow
                                                          ? QItemSelectionModel::Rows
                                                          : QItemSelectionModel::NoUpdate));
    else if (currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    m_settingCurrent = false;
    // RowColChange is emitted only when the cell moved, after the view is updated.
    if (changed) emit RowColChange();
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_settingCurrent) return;
    // A move by the user or by the view itself.
    const int row = current.isValid() ? m_model->gridRow(current) : -1;
    const int col = current.isValid() ? current.column() : -1;
    // The view reporting the cell already held emits nothing.
    if (row == m_row && col == m_col) return;
    m_row = row;
    m_col = col;
    emit RowColChange();
}

int FlexGrid::TopRow() const {
    const int row = rowAt(0);
    // rowAt(0) gives the first model row in sight, which becomes a grid row by adding the fixed
    // rows.
    return row < 0 ? -1 : row + FixedRows();
}

void FlexGrid::SetTopRow(int row) {
    // Scrolls within the leftmost visible column, or column 0. A fixed or invalid row does
    // nothing.
    const QModelIndex index = indexOf(row, std::max(columnAt(0), 0));
    if (index.isValid()) scrollTo(index, QAbstractItemView::PositionAtTop);
}

int FlexGrid::MouseRow() const {
    return m_mouseRow;
}

int FlexGrid::MouseCol() const {
    return m_mouseCol;
}

void FlexGrid::trackMouse(const QPoint& viewportPos) {
    const int row = rowAt(viewportPos.y());
    const int col = columnAt(viewportPos.x());
    // Viewport positions are below the header, so -1 means no data row is under the pointer.
    m_mouseRow = row < 0 ? -1 : row + FixedRows();
    m_mouseCol = col;
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    // A column resized while a button is down on the header is the user's.
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_headerPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_headerPressed = false;
    }
    // The pointer over the header is over row 0.
    if (watched == horizontalHeader() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_mouseRow = 0;
        // A column of -1 means there is no section under the pointer.
        m_mouseCol = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
    }
    return QTableView::eventFilter(watched, event);
}

// --- Check boxes ---------------------------------------------------------------

bool FlexGrid::ColBoolean(int col) const {
    return col >= 0 && col < Cols() && m_model->column(col).boolean;
}

void FlexGrid::SetColBoolean(int col, bool boolean) {
    if (col < 0 || col >= Cols()) return;
    m_model->column(col).boolean = boolean;
    m_model->refreshAll();
}

int FlexGrid::CellChecked(int row, int col) const {
    return m_model->checked(row, col);
}

void FlexGrid::SetCellChecked(int row, int col, int value) {
    // Any value other than Checked or Unchecked becomes NoCheckbox.
    if (value != Checked && value != Unchecked) value = NoCheckbox;
    m_model->changeStyles(row, col, row, col, [value](CellStyle& s) { s.checked = quint8(value); });
}

void FlexGrid::toggleCheck(int row, int col) {
    // Both Unchecked and NoCheckbox become Checked. AfterEdit follows, as it does for an edited
    // text.
    SetCellChecked(row, col, CellChecked(row, col) == Checked ? Unchecked : Checked);
    emit AfterEdit(row, col);
}

// --- Editing -------------------------------------------------------------------

int FlexGrid::Editable() const {
    return m_editable;
}

void FlexGrid::SetEditable(int mode) {
    // Only EditKbdMouse or EditNone is kept.
    m_editable = mode == EditKbdMouse ? EditKbdMouse : EditNone;
    m_model->editable = m_editable == EditKbdMouse;
    applyEditTriggers();
}

void FlexGrid::applyEditTriggers() {
    setEditTriggers(m_editable == EditKbdMouse
                        ? (QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::DoubleClicked)
                        : QAbstractItemView::NoEditTriggers);
}

void FlexGrid::commitData(QWidget* editor) {
    // The index is taken before the base class writes the editor's value, and AfterEdit follows
    // once the model holds it.
    const QModelIndex index = currentIndex();
    QTableView::commitData(editor);
    if (index.isValid()) emit AfterEdit(m_model->gridRow(index), index.column());
}

// --- Events --------------------------------------------------------------------

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    // MouseDown is emitted before the view moves the current cell.
    emit MouseDown(event->button(), event->modifiers(), pos);
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(pos);
    // A left press on a data cell of a boolean column past the fixed columns toggles it. The fixed
    // row has no index here.
    if (event->button() == Qt::LeftButton && m_editable == EditKbdMouse && index.isValid() &&
        index.column() >= FixedCols() && ColBoolean(index.column()))
        toggleCheck(m_model->gridRow(index), index.column());
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    QTableView::mouseReleaseEvent(event);
    // MouseUp and Click follow the view's own handling.
    emit MouseUp(event->button(), event->modifiers(), pos);
    if (event->button() == Qt::LeftButton) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    trackMouse(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    QTableView::mouseMoveEvent(event);
    emit MouseMove(event->buttons(), event->modifiers(), pos);
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(event->key(), event->modifiers());
    // KeyDown goes out for every key. A space on a boolean data cell toggles it and is consumed.
    if (event->key() == Qt::Key_Space && m_editable == EditKbdMouse && m_row >= FixedRows() &&
        m_col >= FixedCols() && ColBoolean(m_col)) {
        toggleCheck(m_row, m_col);
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyboardSearch(const QString&) {
    // Typing never jumps to a row that starts with the typed text.
}
