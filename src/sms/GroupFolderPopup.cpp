#include "sms/GroupFolderPopup.h"

#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/foldertree.h"
#include "sms/PickerQueries.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

GroupFolderPopup::Captions GroupFolderPopup::SmsCaptions() {
    return {u"그룹 추가"_s, u"이름 바꾸기"_s, u"그룹 삭제"_s, u"SMS 추가"_s};
}

GroupFolderPopup::Captions GroupFolderPopup::MailCaptions() {
    return {u"그룹 추가"_s, u"이름 바꾸기"_s, u"그룹 삭제"_s, u"메일 추가"_s};
}

GroupFolderPopup::GroupFolderPopup(QTreeWidget* tree, Items items, const Captions& captions, QObject* parent)
    : QObject(parent), popGroup(new QMenu(tree)), m_tree(tree), m_viewport(tree->viewport()) {
    popGroup->setObjectName(u"popGroup"_s);
    auto add = [this](const QString& name, const QString& caption, void (GroupFolderPopup::*handler)()) {
        QAction* action = popGroup->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    if (items & RegistItem)
        popRegist_Group =
            add(u"popRegist_Group"_s, captions.regist, &GroupFolderPopup::popRegist_Group_Click);
    if (items & RenameItem)
        popRename_Group =
            add(u"popRename_Group"_s, captions.rename, &GroupFolderPopup::popRename_Group_Click);
    if (items & DeleteItem)
        popDelete_Group =
            add(u"popDelete_Group"_s, captions.remove, &GroupFolderPopup::popDelete_Group_Click);
    if (items & ContactsItem)
        popAddSMS = add(u"popAddSMS"_s, captions.contacts, &GroupFolderPopup::popAddSMS_Click);
    m_viewport->installEventFilter(this);
}

bool GroupFolderPopup::eventFilter(QObject* watched, QEvent* event) {
    // The viewport kept at install time, not the tree's answer: the viewport
    // sends events from its destructor, inside the tree's, when the tree is
    // no longer a scroll area to ask.
    if (watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool right = mouse->button() == Qt::RightButton;
        if (!right || m_rightPressResetsIdle) IdleCount = 0;
        if (!right) return false;
        // The node under the pointer becomes the selected node, so the menu
        // never acts on a folder other than the one pointed at.
        if (QTreeWidgetItem* node = m_tree->itemAt(mouse->position().toPoint())) m_tree->setCurrentItem(node);
        ShowMenu(mouse->globalPosition().toPoint());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GroupFolderPopup::ShowMenu(const QPoint& globalPos) {
    QTreeWidgetItem* node = SelectedFolderNode(m_tree);
    if (!node) {
        MsgInfo(u"그룹을 선택하십시요"_s);
        return;
    }
    const std::optional<FolderChildCounts> counts = ReadFolderChildCounts(gUserID, FolderNodeID(node));
    const bool canDelete = counts && counts->isEmpty();
    const bool hasContacts = counts && counts->contacts > 0;
    if (popDelete_Group) popDelete_Group->setEnabled(canDelete);
    if (popAddSMS) popAddSMS->setEnabled(hasContacts);
    popGroup->popup(globalPos);
}

void GroupFolderPopup::popRegist_Group_Click() {
    if (m_itemsResetIdle) IdleCount = 0;
    RunAddFolderDialog(m_tree);
}

void GroupFolderPopup::popRename_Group_Click() {
    if (m_itemsResetIdle) IdleCount = 0;
    RunRenameFolderDialog(m_tree);
}

void GroupFolderPopup::popDelete_Group_Click() {
    if (m_itemsResetIdle) IdleCount = 0;
    QTreeWidgetItem* node = SelectedFolderNode(m_tree);
    if (!node) return;
    const int id = FolderNodeID(node);
    // A root folder (a top node) and the folder 15 stay, whatever they hold.
    if (id == kUndeletableFolderId || !node->parent()) {
        MsgPlain(u"삭제할수 없는 폴더입니다."_s);
        return;
    }
    switch (DeleteEmptyFolder(gUserID, id)) {
    case FolderDeleteResult::Deleted:
        // Only the node goes; the rest of the tree is not redrawn.
        delete node;
        emit folderDeleted(id);
        break;
    case FolderDeleteResult::Refused:
        MsgPlain(u"삭제할수 없는 폴더입니다."_s);
        break;
    case FolderDeleteResult::Kept:
    case FolderDeleteResult::Failed:
        break;
    }
}

void GroupFolderPopup::popAddSMS_Click() {
    if (m_itemsResetIdle) IdleCount = 0;
    QTreeWidgetItem* node = SelectedFolderNode(m_tree);
    if (!node || !m_contactsAction) return;
    m_contactsAction(FolderNodeID(node));
}
