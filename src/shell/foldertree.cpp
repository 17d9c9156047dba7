#include "shell/foldertree.h"

#include "server/globals.h"
#include "shell/FrmAddFolder.h"
#include "shell/FrmRenameFolder.h"
#include "shell/placement.h"
#include "shell/windowprocs.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::Literals::StringLiterals;

namespace {
FolderDialogRunner& Runner() {
    static FolderDialogRunner runner;
    return runner;
}

void RunModal(QDialog& dialog) {
    if (Runner())
        Runner()(dialog);
    else
        dialog.exec();
}

// Image 1, a folder, and image 2, its selected (open) form.
QIcon FolderIcon() {
    QStyle* style = QApplication::style();
    QIcon icon;
    const QPixmap closed = style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16, 16);
    const QPixmap open = style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16);
    icon.addPixmap(closed, QIcon::Normal);
    icon.addPixmap(open, QIcon::Selected);
    return icon;
}
} // namespace

void ShowFolderTree(QTreeWidget* tree) {
    if (!tree) return;
    // Always cleared first, so a tree never keeps another user's folders.
    tree->clear();
    const QList<FolderRow> rows = ReadFolderRows(gUserID);
    if (rows.isEmpty()) return;
    const QIcon icon = FolderIcon();
    QHash<int, QTreeWidgetItem*> byId;
    byId.reserve(rows.size());
    QTreeWidgetItem* previous = nullptr;
    const bool updates = tree->updatesEnabled();
    tree->setUpdatesEnabled(false);
    for (const FolderRow& row : rows) {
        QTreeWidgetItem* item = nullptr;
        if (row.lavel == 0) {
            item = new QTreeWidgetItem(tree);
        } else {
            if (previous) previous->setExpanded(true);
            QTreeWidgetItem* parent = byId.value(row.pid);
            if (!parent) continue;
            item = new QTreeWidgetItem(parent);
        }
        item->setText(0, row.name + u"("_s + QString::number(row.contacts) + u")"_s);
        item->setIcon(0, icon);
        item->setData(0, FolderKeyRole, FolderKey(row.id));
        item->setData(0, FolderIdRole, row.id);
        item->setData(0, FolderNameRole, row.name);
        item->setData(0, FolderImageRole, 1);
        item->setData(0, FolderSelectedImageRole, 2);
        byId.insert(row.id, item);
        previous = item;
    }
    tree->setUpdatesEnabled(updates);
}

QString FolderNodeKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, FolderKeyRole).toString() : QString();
}

int FolderNodeID(const QTreeWidgetItem* node) {
    if (!node) return -1;
    bool ok = false;
    const int id = node->data(0, FolderIdRole).toInt(&ok);
    return ok ? id : -1;
}

QString FolderNodeName(const QTreeWidgetItem* node) {
    return node ? node->data(0, FolderNameRole).toString() : QString();
}

FolderNode FolderNodeOf(const QTreeWidgetItem* node) {
    if (!node || FolderNodeKey(node).isEmpty()) return {};
    return FolderNode{FolderNodeKey(node), FolderNodeID(node)};
}

QTreeWidgetItem* FindFolderNode(QTreeWidget* tree, int id) {
    if (!tree) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (FolderNodeID(*it) == id) return *it;
    }
    return nullptr;
}

QTreeWidgetItem* SelectedFolderNode(QTreeWidget* tree) {
    if (!tree) return nullptr;
    QTreeWidgetItem* current = tree->currentItem();
    if (current && current->isSelected()) return current;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

FolderDialogRunner SetFolderDialogRunner(FolderDialogRunner runner) {
    FolderDialogRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

namespace {
// Loads dialog F (one instance, registered so that closing every window also
// ends it), places it beside the main window at the size its contents need
// and runs it modally; unloads it afterwards unless it was already deleted
// on closing.
template <class F, class Fill> void RunFolderDialog(Fill fill) {
    QPointer<F> dialog = Form<F>();
    fill(*dialog);
    dialog->adjustSize();
    PlaceBesideMain(dialog);
    RunModal(*dialog);
    if (dialog) UnloadForm(dialog);
}
} // namespace

void RunAddFolderDialog(QTreeWidget* tree) {
    // The tree may be refilled or closed while the dialog runs: hold the
    // folder by value and the tree by a guarded pointer.
    QPointer<QTreeWidget> guard(tree);
    gSelNode = FolderNodeOf(SelectedFolderNode(tree));
    gInputName.clear();
    RunFolderDialog<FrmAddFolder>([](FrmAddFolder&) {});
    if (!gInputName.isEmpty()) AddFolder(gInputName, gSelNode);
    gSelNode = FolderNode();
    if (guard) ShowFolderTree(guard);
}

void RunRenameFolderDialog(QTreeWidget* tree) {
    QPointer<QTreeWidget> guard(tree);
    QTreeWidgetItem* node = SelectedFolderNode(tree);
    gSelNode = FolderNodeOf(node);
    // The stored name, not the label: a name may itself hold "(".
    const QString current = FolderNodeName(node);
    gInputName.clear();
    RunFolderDialog<FrmRenameFolder>([&current](FrmRenameFolder& d) { d.Text1->setText(current); });
    if (!gInputName.isEmpty() && gInputName != current) RenameFolder(gInputName, gSelNode);
    gSelNode = FolderNode();
    if (guard) ShowFolderTree(guard);
}

namespace {

// Lives on the tree; watches the tree for keys and its viewport for presses.
// The two are told apart by the pointers taken at install time, never by
// asking the tree: the tree and its viewport send events from their own
// destructors, when the tree is no longer a scroll area to ask.
class FolderTreeClickWatcher : public QObject {
public:
    FolderTreeClickWatcher(QTreeWidget* tree, FolderTreeButtons buttons,
                           std::function<void(QTreeWidgetItem*)> onClick)
        : QObject(tree), m_tree(tree), m_viewport(tree->viewport()), m_buttons(buttons),
          m_onClick(std::move(onClick)) {
        m_viewport->installEventFilter(this);
        tree->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            const bool lists = button == Qt::LeftButton ||
                               (button == Qt::MiddleButton && m_buttons == FolderTreeButtons::LeftAndMiddle);
            // The node is the one selected once the press is done.
            if (lists) QTimer::singleShot(0, this, [this] { m_onClick(SelectedFolderNode(m_tree)); });
        } else if (watched == m_tree && event->type() == QEvent::KeyPress) {
            IdleCount = 0;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onClick(SelectedFolderNode(m_tree));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget* m_tree;
    QPointer<QWidget> m_viewport;
    FolderTreeButtons m_buttons;
    std::function<void(QTreeWidgetItem*)> m_onClick;
};

} // namespace

void WatchFolderTreeClicks(QTreeWidget* tree, FolderTreeButtons buttons,
                           std::function<void(QTreeWidgetItem*)> onClick) {
    new FolderTreeClickWatcher(tree, buttons, std::move(onClick));
}
