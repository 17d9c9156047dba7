/*
 * Builds the widget areas and recipient lists a RecipientPicker works in, inside a real window
 * that is shown, and hands them to the picker through a RecipientPickerHost. The accessors then
 * give tests each piece. The grid, tree and widget helpers turn a row, a folder id or a widget
 * into a point on screen and send QTest mouse events there, so clicks take the same event path a
 * user's clicks take.
 */
#include "pickerhost.h"

#include "platform/flexgrid.h"
#include "shell/foldertree.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// The window owns everything built under it. The RecipientLists and every line edit and list view
// are created with the window as parent, so they are destroyed with it.
struct PickerHost::Parts {
    std::unique_ptr<QWidget> window;
    RecipientPicker* picker = nullptr;
    RecipientLists* lists = nullptr;
    QLineEdit* txtSendNo = nullptr;
    QListView* lstName = nullptr;
    QListView* lstID = nullptr;
    QListView* lstPhone = nullptr;
    QLineEdit* txtQuant = nullptr;
};

namespace {
// Adds a named, empty child widget with its own layout to into and returns it as one of the areas
// handed to the picker. The object name lets tests find the area.
QWidget* Area(QWidget* parent, QLayout* into, const QString& name, QLayout* layout) {
    auto* area = new QWidget(parent);
    area->setObjectName(name);
    area->setLayout(layout);
    into->addWidget(area);
    return area;
}

// A read-only view of one column of the shared RecipientLists model. The three lists use one
// model, so a row added or removed shows in all three at once.
QListView* List(QWidget* parent, QLayout* into, const QString& name, RecipientLists* model, int column) {
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setModel(model);
    list->setModelColumn(column);
    into->addWidget(list);
    return list;
}
} // namespace

// Lays the window out top to bottom: the button area, then a row holding the panels grid, a
// search/result/selection column and the recipient column. The host struct is filled completely
// before it is handed to the RecipientPicker constructor.
PickerHost::PickerHost() : m(std::make_unique<Parts>()) {
    m->window = std::make_unique<QWidget>();
    QWidget* w = m->window.get();
    w->setObjectName(u"frmSMSSend"_s);
    auto* layout = new QVBoxLayout(w);
    RecipientPickerHost host;
    host.window = w;
    host.panelButtons = Area(w, layout, u"fraPanelButtons"_s, new QHBoxLayout);
    auto* finder = new QHBoxLayout;
    layout->addLayout(finder);
    host.panels = Area(w, finder, u"fraPanels"_s, new QGridLayout);
    auto* result = new QVBoxLayout;
    finder->addLayout(result);
    host.search = Area(w, result, u"fraSearch"_s, new QHBoxLayout);
    host.result = Area(w, result, u"fraResult"_s, new QVBoxLayout);
    host.selButtons = Area(w, result, u"fraSelButtons"_s, new QHBoxLayout);
    auto* recipients = new QVBoxLayout;
    finder->addLayout(recipients);
    m->txtSendNo = new QLineEdit(w);
    m->txtSendNo->setObjectName(u"txtSendNo"_s);
    m->txtSendNo->setMaxLength(14);
    recipients->addWidget(m->txtSendNo);
    host.add = Area(w, recipients, u"fraAdd"_s, new QHBoxLayout);
    m->lists = new RecipientLists(w);
    m->lstName = List(w, recipients, u"lstName"_s, m->lists, RecipientLists::NameColumn);
    m->lstID = List(w, recipients, u"lstID"_s, m->lists, RecipientLists::IdColumn);
    m->lstPhone = List(w, recipients, u"lstPhone"_s, m->lists, RecipientLists::PhoneColumn);
    m->txtQuant = new QLineEdit(u"0"_s, w);
    m->txtQuant->setObjectName(u"txtQuant"_s);
    m->txtQuant->setReadOnly(true);
    recipients->addWidget(m->txtQuant);
    // Keeps txtQuant equal to the model's Count after every insert or removal. With w as context
    // object, the connections end when the window is destroyed.
    auto count = [this] { m->txtQuant->setText(QString::number(m->lists->Count())); };
    QObject::connect(m->lists, &QAbstractItemModel::rowsInserted, w, count);
    QObject::connect(m->lists, &QAbstractItemModel::rowsRemoved, w, count);
    host.txtSendNo = m->txtSendNo;
    host.lstName = m->lstName;
    host.lists = m->lists;
    // Removes the first selected row from the shared model and does nothing when the selection is
    // empty. RemoveAt's result is the row to select next; a negative result clears the selection
    // instead.
    host.removeSelected = [this] {
        const QModelIndexList selected = m->lstName->selectionModel()->selectedIndexes();
        if (selected.isEmpty()) return;
        const int next = m->lists->RemoveAt(selected.first().row());
        if (next >= 0)
            m->lstName->setCurrentIndex(m->lists->index(next, RecipientLists::NameColumn));
        else
            m->lstName->selectionModel()->clearSelection();
    };
    // The picker's folder tree and search field list are prepared before the window is shown, so
    // every test starts from a filled picker.
    m->picker = new RecipientPicker(host);
    ShowFolderTree(m->picker->TV);
    m->picker->FillSearchFieldList();
    // Waits until the window system has exposed the window, so that the rectangles from visualRect
    // match the screen before any test clicks.
    w->resize(900, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

PickerHost::~PickerHost() = default;

QWidget* PickerHost::window() const {
    return m->window.get();
}
RecipientPicker* PickerHost::picker() const {
    return m->picker;
}
RecipientLists* PickerHost::lists() const {
    return m->lists;
}
QLineEdit* PickerHost::txtSendNo() const {
    return m->txtSendNo;
}
QListView* PickerHost::lstName() const {
    return m->lstName;
}
QListView* PickerHost::lstID() const {
    return m->lstID;
}
QListView* PickerHost::lstPhone() const {
    return m->lstPhone;
}
QLineEdit* PickerHost::txtQuant() const {
    return m->txtQuant;
}

// Rows above FixedRows are skipped. A column-0 text that is not a number comes back as 0 through
// toInt.
QList<int> GridIds(const FlexGrid* grid) {
    QList<int> ids;
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
        ids << grid->TextMatrix(row, 0).toInt();
    return ids;
}

// The first match wins, so an id that appears twice gives the upper row.
int GridRowOf(const FlexGrid* grid, int id) {
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
        if (grid->TextMatrix(row, 0).toInt() == id) return row;
    return -1;
}

namespace {
// Grid rows include the fixed rows, but the model index uses row minus FixedRows. With one fixed
// row, grid row 3 is model row 2. The cell is scrolled into view first, so its centre lies inside
// the viewport.
QPoint CellCentre(FlexGrid* grid, int row, int col) {
    const QModelIndex index = grid->model()->index(row - grid->FixedRows(), col);
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}
} // namespace

// The click goes to the viewport, which receives the view's mouse events, and not to the grid
// widget itself.
void ClickCell(FlexGrid* grid, int row, int col) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row, col));
}

void DoubleClickCell(FlexGrid* grid, int row, int col) {
    DoubleClickAt(grid->viewport(), CellCentre(grid, row, col));
}

void DoubleClickAt(QWidget* widget, QPoint at) {
    // As the window system delivers it: a click, then the double-click
    // press and its release.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// An unknown id returns QPoint(), so ClickNode then clicks the viewport's top-left corner.
QPoint NodeCentre(QTreeWidget* tree, int id) {
    QTreeWidgetItem* node = FindFolderNode(tree, id);
    if (!node) return {};
    tree->scrollToItem(node);
    return tree->visualItemRect(node).center();
}

void ClickNode(QTreeWidget* tree, int id) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, NodeCentre(tree, id));
}

void ClickWidget(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Reads the model rather than the view, so rows scrolled out of sight are included. Only the
// view's model column is read.
QStringList ListTexts(const QListView* list) {
    QStringList out;
    const QAbstractItemModel* model = list->model();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, list->modelColumn()).data().toString();
    return out;
}
