#pragma once
// The action buttons of the windows that edit contacts (the registration
// windows and the editable detail window): 등록, 수정 and 삭제 ask, put the
// save mode into SaveMode and save the panel, then show the result and
// refresh; 취소 empties the panel; 선택삭제 deletes the ticked contacts. The
// windows differ only in what their Setup says; the messages are the
// members of Texts, so a window may word one differently.

#include "addressbook/contactform.h"
#include "addressbook/contactstore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ContactBrowser;
class ContactEditPanel;
class QTreeWidget;
class UserFieldSlots;

class ContactEditActions : public QObject {
    Q_OBJECT
public:
    // What differs between the windows.
    struct Setup {
        RegistVariant variant = RegistVariant::Plain;
        PanelPolicy policy = PanelPolicy::Registration;
        // After a change the contact stays in the panel and only its grid
        // row follows; null: a change refreshes as an insert does.
        std::function<void(int id)> rewriteRow;
        // The listing after a multi-delete.
        std::function<void()> listAgain;
        // Whether the tree is drawn again after a multi-delete.
        bool redrawTreeAfterMultiDelete = true;
        // Run before the multi-delete's question (the detail grid moves to
        // its check column).
        std::function<void()> beforeMultiDelete;
    };

    struct Texts {
        QString insertQuestion = QStringLiteral("등록하시겠습니까?");
        QString changeQuestion = QStringLiteral("수정하시겠습니까?");
        QString deleteQuestion = QStringLiteral("정말로 삭제하시겠습니까?");
        QString questionTitle = QStringLiteral("확인");
        QString deleteFailed = QStringLiteral("자료가 삭제중 오류가 발생되었습니다.");
    };

    // The actions of Window (whose focused box is checked first) over its
    // panel, list and tree; userFields null writes no user-defined values.
    ContactEditActions(QWidget* window, ContactEditPanel* panel, ContactBrowser* browser, QTreeWidget* tree,
                       UserFieldSlots* userFields, const Setup& setup);

    Texts texts;
    // "1" insert, "2" update, "3" delete, "" after the load.
    QString SaveMode;
    // "True" once a statement of the last save or multi-delete failed.
    QString SaveError = QStringLiteral("False");

    // The buttons: the focused box's leave check, for 등록 and 수정 the
    // check of every box typed into, the question, the save.
    void Confirm(ContactSaveMode mode);
    // The save of SaveMode (nothing for any other text): an insert or a
    // change first checks every box typed into, wherever it lies, as leaving
    // it would (a refusal stores nothing and shows the box); then the
    // database change, its message, the refresh.
    void Save();
    // 취소: the panel emptied at once, without a question and without the
    // leave check of the box holding the focus (nothing is saved).
    void Cancel();
    // 선택삭제: the ticked contacts deleted after one question; whatever the
    // answer, the list again, the composer's tree, the count and the panel
    // emptied.
    void DeleteTicked();

private:
    std::optional<FieldValueRow> userFieldValues(ContactSaveMode mode) const;
    bool typedBoxesPass();
    QWidget* m_window;
    ContactEditPanel* m_panel;
    ContactBrowser* m_browser;
    QTreeWidget* m_tree;
    UserFieldSlots* m_userFields;
    Setup m;
};

// The save-mode text of a mode, and back ("" and any other text: none).
QString SaveModeText(ContactSaveMode mode);
std::optional<ContactSaveMode> SaveModeOf(const QString& text);
