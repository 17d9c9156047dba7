#pragma once
// "주소록 등록": the address-book registration window, in which the user
// enters, changes and deletes contacts and keeps the folders of the address
// book. A work window: one instance, maximised inside the main window; the
// menus open frmRegistAdd2 when the user has switched on user-defined fields
// (gUserField), else frmRegistAdd.
//
// The window holds the folder tree TV, the contact list area (grid FG, index
// strip, search row, count Text1, select-all controls, multi-delete), the
// contact edit panel over its tabs (ContactEditPanel, which holds the loaded
// contact CurContactID and the folder CurFolderID) and the action buttons
// 등록 수정 삭제 취소 종료. An action button asks, puts the save mode into
// SaveMode and runs the save, CmdInsert_Click (addressbook/ContactEditActions.h).
//
// frmRegistAdd2 is the same window with the user-defined fields: a fourth
// tab, and the forms its variant stores (addressbook/contactform.h).

#include "addressbook/contactform.h"
#include "addressbook/contactstore.h"
#include "shell/windowprocs.h"

#include <QWidget>

#include <optional>

class ContactBrowser;
class ContactEditActions;
class ContactEditPanel;
class FlexGrid;
class GroupFolderPopup;
class UserFieldSlots;
class PictureButton;
class PictureMenuBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmRegistAdd : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load of the plain window.
    explicit frmRegistAdd(QWidget* parent = nullptr);
    ~frmRegistAdd() override;

    RegistVariant variant() const { return m_variant; }

    // Copies of the main window's menu bar and picture toolbar.
    QMenuBar* MainMenu = nullptr;
    PictureMenuBar* pctMenuBar = nullptr;

    QTreeWidget* TV;
    GroupFolderPopup* popup; // popGroup of TV
    // The contact list; the members below up to Label21 are its controls.
    ContactBrowser* browser;
    QWidget* pnlHanIndex; // the index strip
    QComboBox* CmbSuchList;
    QLineEdit* TxtSuch;
    QRadioButton* Optsuchevery;
    QPushButton* cmdSearch; // hidden: its click is the search
    PictureButton* pctSearch;
    FlexGrid* FG;
    QLineEdit* Text1;
    QLabel* Label21; // "건"
    QCheckBox* ChkSelectAll;
    QPushButton* CmdSelectAll;
    PictureButton* pctSelectDel;
    // The edit panel: its tabs Picture2(i) over its pages Picture1(i).
    ContactEditPanel* panel;
    // frmRegistAdd2: the user-defined fields on Picture1(3); null in frmRegistAdd.
    UserFieldSlots* userFields = nullptr;
    PictureButton* pctInput;
    PictureButton* pctChange;
    PictureButton* pctDelete;
    PictureButton* pctCancel;
    PictureButton* pctExit;

    // The action buttons' save, with the save mode (SaveMode) and whether a
    // statement of the last save failed (SaveError).
    ContactEditActions* actions = nullptr;
    // Whether the select-all button last unchecked.
    bool AllUnchecked = false;

    // A tab click: IdleCount 0, then the panel's tab.
    void Picture2_Click(int index);

    // The action buttons' releases (after PictureButton's own steps).
    void pctInput_Release();
    void pctChange_Release();
    void pctDelete_Release();
    void pctCancel_Release();
    void pctExit_Release();
    // "수신거부자 등록": the refusal numbers of a workbook into Spam.
    void mnuSpam_Click();

    // The save of SaveMode: validation, the database change, its message,
    // then the refresh (tree, list, the composer's tree, the panel).
    void CmdInsert_Click();

    // A folder chosen in the tree (a left or middle press, Enter): the panel's
    // folder, the folder's contacts of the index entry listed last, the
    // select-all box unticked. No node: the folder stays and is listed again.
    void TV_NodeClick(QTreeWidgetItem* node);
    // Ticks or unticks every row as the box now reads.
    void ChkSelectAll_Click();
    // "전체선택": unticks every row, then ticks, alternately ("확인" on an
    // empty list or one whose first name is empty).
    void CmdSelectAll_Click();
    // "선택삭제": deletes the ticked contacts after one question, then lists
    // the search again, whatever the answer.
    void pctSelectDel_Release();

protected:
    frmRegistAdd(RegistVariant variant, QWidget* parent);

    void closeEvent(QCloseEvent* event) override;

private:
    void load();

    RegistVariant m_variant;
};

// The registration window with the user-defined fields.
class frmRegistAdd2 : public frmRegistAdd {
    Q_OBJECT
public:
    explicit frmRegistAdd2(QWidget* parent = nullptr);
};

// Makes both windows reachable from "주소 등록" and toolbar item 5 of every
// menu bar and toolbar. Calling it again changes nothing.
void RegisterRegistAddWindows();
