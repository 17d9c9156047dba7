#pragma once
// "주소록 상세 조회": the address book's detail windows. A work window: one
// instance, maximised inside the main window; "상세 조회" opens frmDetailAdd2
// when the user has switched on user-defined fields (gUserField), else
// frmDetailAdd.
//
// frmDetailAdd is the read-only one: the folder tree TV, the contact list
// (ContactBrowser: index, one-field search, grid FG, count Text1) and below
// it every field of the contact clicked in the grid, on a panel whose inputs
// are all disabled. It writes nothing to the database.
//
// frmDetailAdd2 (addressbook/frmDetailAdd2.h) is the editable one: the same
// list with the user-defined fields as grid columns, the panel with a page
// of user-defined fields, the folder menu, and the buttons that insert,
// change and delete contacts.

#include "addressbook/contactform.h"
#include "shell/windowprocs.h"

#include <QWidget>

class ContactBrowser;
class ContactEditPanel;
class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmDetailAdd : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load of the read-only window: the tree drawn, the panel cleared
    // (the user's root folder in Txtgroup), every folder chosen, nothing
    // listed.
    explicit frmDetailAdd(QWidget* parent = nullptr);
    ~frmDetailAdd() override;

    PanelPolicy policy() const { return m_policy; }

    PictureMenuBar* pctMenuBar;
    QTreeWidget* TV;
    // The contact list; the members below up to Label21 are its controls.
    ContactBrowser* browser;
    QComboBox* CmbSuchList;
    QLineEdit* TxtSuch;
    QRadioButton* Optsuchevery;
    PictureButton* pctSearch;
    FlexGrid* FG;
    QLineEdit* Text1;
    QLabel* Label21; // "건"
    PictureButton* pctExit;
    // The panel: it holds the loaded contact (CurContactID, the hidden txtID)
    // and the folder of the listings (CurFolderID, the hidden Txtpid).
    ContactEditPanel* panel;

    // A folder chosen in the tree (a left press, Enter; in frmDetailAdd2
    // also the middle press): every listing keeps to it, its name and ID go
    // into the panel, and its contacts of the index entry listed last are
    // listed. No node: the folder stays and is listed again.
    void TV_NodeClick(QTreeWidgetItem* node);
    void pctExit_Release();

protected:
    frmDetailAdd(PanelPolicy policy, QWidget* parent);

    // The row above the panel where the editable window puts its buttons.
    QHBoxLayout* panelButtons = nullptr;

    void closeEvent(QCloseEvent* event) override;

private:
    PanelPolicy m_policy;
};

// Makes both detail windows reachable from "상세 조회" of every menu bar.
// Calling it again changes nothing.
void RegisterDetailAddWindows();
