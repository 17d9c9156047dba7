#pragma once
// The recipient picker as the tests drive it: a window holding the areas and
// recipient lists the picker works in, the fixture address book loaded, and
// helpers that click grid cells, tree nodes and lists the way a user does.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class FlexGrid;
class QLineEdit;
class QListView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class RecipientLists;
class RecipientPicker;

class PickerHost {
public:
    PickerHost();
    ~PickerHost();
    PickerHost(const PickerHost&) = delete;
    PickerHost& operator=(const PickerHost&) = delete;

    QWidget* window() const;
    RecipientPicker* picker() const;
    RecipientLists* lists() const;
    QLineEdit* txtSendNo() const;
    QListView* lstName() const;
    QListView* lstID() const;
    QListView* lstPhone() const;
    QLineEdit* txtQuant() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

// Grid rows as the IDs of column 0, data rows only.
QList<int> GridIds(const FlexGrid* grid);
// The data row whose column 0 holds id, or -1.
int GridRowOf(const FlexGrid* grid, int id);
void ClickCell(FlexGrid* grid, int row, int col);
void DoubleClickCell(FlexGrid* grid, int row, int col);
// A double-click at a point of widget: press, release, double-click, release.
void DoubleClickAt(QWidget* widget, QPoint at);
// The node of folder id in the tree, scrolled into view, and its centre.
QPoint NodeCentre(QTreeWidget* tree, int id);
void ClickNode(QTreeWidget* tree, int id);
// Press and release a widget with the left button at its centre.
void ClickWidget(QWidget* widget);
// The texts of a list view's rows.
QStringList ListTexts(const QListView* list);
