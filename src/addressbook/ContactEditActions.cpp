#include "addressbook/ContactEditActions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
#include "addressbook/composertree.h"
#include "addressbook/contactdelete.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "spreadsheet/vbtext.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

QString SaveModeText(ContactSaveMode mode) {
    return QString::number(int(mode));
}

std::optional<ContactSaveMode> SaveModeOf(const QString& text) {
    for (ContactSaveMode mode : {ContactSaveMode::Insert, ContactSaveMode::Update, ContactSaveMode::Delete})
        if (text == SaveModeText(mode)) return mode;
    return std::nullopt;
}

ContactEditActions::ContactEditActions(QWidget* window, ContactEditPanel* panel, ContactBrowser* browser,
                                       QTreeWidget* tree, UserFieldSlots* userFields, const Setup& setup)
    : QObject(window), m_window(window), m_panel(panel), m_browser(browser), m_tree(tree),
      m_userFields(userFields), m(setup) {}

void ContactEditActions::Confirm(ContactSaveMode mode) {
    // The box holding the focus is checked first, as if the focus had left it.
    if (!PassLeaveCheck(m_window)) return;
    if (mode != ContactSaveMode::Delete && !typedBoxesPass()) return;
    const QString question = mode == ContactSaveMode::Insert   ? texts.insertQuestion
                             : mode == ContactSaveMode::Update ? texts.changeQuestion
                                                               : texts.deleteQuestion;
    if (MsgBox(question, MsgButtons::YesNo, MsgIcon::None, texts.questionTitle) != MsgResult::Yes) return;
    SaveError = u"False"_s;
    SaveMode = SaveModeText(mode);
    Save();
}

std::optional<FieldValueRow> ContactEditActions::userFieldValues(ContactSaveMode mode) const {
    if (!m_userFields || mode == ContactSaveMode::Delete) return std::nullopt;
    return m_userFields->CollectUserFieldValues(CInt(Val(m_panel->CurContactID)));
}

bool ContactEditActions::typedBoxesPass() {
    // A box left by a page switch or without the focus ever leaving it has
    // not been checked: the save would store what it would have refused.
    QWidget* refused = FirstRefusedTypedBox(m_window);
    if (!refused) return true;
    m_panel->ShowBox(refused);
    return false;
}

void ContactEditActions::Save() {
    const std::optional<ContactSaveMode> mode = SaveModeOf(SaveMode);
    if (!mode) return;
    if (*mode != ContactSaveMode::Delete && !typedBoxesPass()) return;
    SaveError = u"False"_s;
    if (*mode != ContactSaveMode::Delete && m_userFields && m_userFields->UnreadDefinitions()) {
        // Slots laid out without the definitions show none of the contact's
        // own values: saving them would empty every one. The save stops;
        // the slots try the definitions again for the next press.
        SaveResult unread;
        unread.status = SaveResult::Failed;
        unread.error = *m_userFields->UnreadDefinitions();
        unread.definitionsUnread = true;
        SaveError = u"True"_s;
        m_panel->ReportSave(unread, *mode);
        m_userFields->LayOut();
        return;
    }
    const SaveResult result = SaveContact(*mode, m.variant, m_panel->Input(), CInt(Val(m_panel->CurFolderID)),
                                          CInt(Val(m_panel->CurContactID)), userFieldValues(*mode), m.policy);
    if (result.status == SaveResult::Failed) SaveError = u"True"_s;
    if (!m_panel->ReportSave(result, *mode)) return;
    if (*mode == ContactSaveMode::Update && m.rewriteRow) {
        m.rewriteRow(result.id);
        return;
    }
    ShowFolderTree(m_tree);
    m_browser->Rerun();
    RefreshSmsComposerTree();
    m_panel->ClearFields();
}

void ContactEditActions::Cancel() {
    // Nothing is saved, so nothing is checked: a box the user left half
    // typed (a date "2___-__-__", a short number) is emptied with the rest
    // rather than holding the focus with its message.
    m_panel->ClearFields();
}

void ContactEditActions::DeleteTicked() {
    if (!PassLeaveCheck(m_window)) return;
    if (m.beforeMultiDelete) m.beforeMultiDelete();
    if (MsgBox(texts.deleteQuestion, MsgButtons::YesNo, MsgIcon::None, texts.questionTitle) ==
        MsgResult::Yes) {
        SaveError = u"False"_s;
        QList<int> ids = m_browser->TickedIds();
        ids.removeAll(0); // a ticked row without an ID deletes nothing
        if (!DeleteContacts(gUserID, ids, m.variant == RegistVariant::UserField).isEmpty()) {
            SaveError = u"True"_s;
            MsgInfo(texts.deleteFailed);
        }
    }
    // Whatever the answer.
    m.listAgain();
    RefreshSmsComposerTree();
    m_browser->Text1->setText(QString::number(m_browser->FG->Rows() - m_browser->FG->FixedRows()));
    m_panel->ClearFields();
    if (m.redrawTreeAfterMultiDelete) ShowFolderTree(m_tree);
}
