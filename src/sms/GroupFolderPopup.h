#pragma once
// The pop-up menu of a folder tree: add a folder under the selected one,
// rename it, delete it, and (where the window has one) a fourth item that
// acts on the folder's contacts, such as "SMS 추가". One class for every
// window with a folder tree; each says which items it shows and their
// captions.
//
// Any mouse press on the tree zeroes IdleCount (a window may leave the right
// press out). A right press on a node
// selects that node, then the menu opens at the pointer for the selected
// node; on empty space the current selection is used, and without one the
// user is told "그룹을 선택하십시요". Delete is offered only for a folder with
// nothing under it, the fourth item only for a folder that holds contacts;
// both are withheld when the counts cannot be read.

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QTreeWidget;
class QWidget;

class GroupFolderPopup : public QObject {
    Q_OBJECT
public:
    enum Item {
        RegistItem = 0x1,
        RenameItem = 0x2,
        DeleteItem = 0x4,
        ContactsItem = 0x8, // the fourth item; its action is the window's
    };
    Q_DECLARE_FLAGS(Items, Item)

    struct Captions {
        QString regist;
        QString rename;
        QString remove;
        QString contacts;
    };
    // "그룹 추가", "이름 바꾸기", "그룹 삭제", "SMS 추가".
    static Captions SmsCaptions();
    // "그룹 추가", "이름 바꾸기", "그룹 삭제", "메일 추가".
    static Captions MailCaptions();

    // Watches tree's presses. The menu and its actions are children of tree.
    GroupFolderPopup(QTreeWidget* tree, Items items, const Captions& captions, QObject* parent = nullptr);

    // What the fourth item does with the chosen folder's ID.
    void setContactsAction(std::function<void(int folderId)> action) { m_contactsAction = std::move(action); }
    // Whether each item first zeroes IdleCount (the work windows' menus do;
    // the composer's does not).
    void setItemsResetIdle(bool reset) { m_itemsResetIdle = reset; }
    // Whether the right press zeroes IdleCount too (true unless the window
    // says otherwise; the registration windows leave it alone).
    void setRightPressResetsIdle(bool reset) { m_rightPressResetsIdle = reset; }

    // The right button's steps on the tree's selected node: the message when
    // there is none, else the item states and the menu at globalPos.
    void ShowMenu(const QPoint& globalPos);

    QMenu* popGroup;
    QAction* popRegist_Group = nullptr;
    QAction* popRename_Group = nullptr;
    QAction* popDelete_Group = nullptr;
    QAction* popAddSMS = nullptr; // the fourth item

    void popRegist_Group_Click();
    void popRename_Group_Click();
    void popDelete_Group_Click();
    void popAddSMS_Click();

signals:
    // The folder row Id was deleted (its node is gone from the tree).
    void folderDeleted(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_tree;
    QPointer<QWidget> m_viewport;
    std::function<void(int)> m_contactsAction;
    bool m_itemsResetIdle = false;
    bool m_rightPressResetsIdle = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GroupFolderPopup::Items)
