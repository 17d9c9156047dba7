#pragma once
// "주소록 조회": the contact search window. The user lists contacts of the
// current user by folder (the tree), by initial consonant (the index), by a
// text in one field, or by conditions (the modal condition search), with the
// columns the boxes ask for, and hands the list on to the printed address
// list, to a workbook or to the service's web address book. A work window:
// one instance, maximised inside the main window, with the picture toolbar.
// It never changes a contact.

#include "search/searchgrid.h"
#include "shell/windowprocs.h"
#include "sms/PickerQueries.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class FlexGrid;
class IndexBar;
class PictureButton;
class PictureMenuBar;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class frmSearchAdd;
}

class frmSearchAdd : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the folder tree drawn, the field list filled, every folder
    // chosen, every column box ticked (the own-field boxes shown for the
    // user's fields when they are switched on), nothing listed.
    explicit frmSearchAdd(QWidget* parent = nullptr);
    ~frmSearchAdd() override;

    PictureMenuBar* pctMenuBar;
    QRadioButton* Optsuchevery;
    QComboBox* CmbSuchList;
    QLineEdit* TxtSuch;
    PictureButton* pctSearch;
    PictureButton* pctCondition;
    PictureButton* pctPrt;
    PictureButton* pctExcel;
    PictureButton* pctExit;
    PictureButton* pctWebRegist;
    QWidget* Picture1;  // holds the index
    IndexBar* indexBar; // pctHIndex(0..15) over the hidden labels Lblitem(0..15)
    QLineEdit* Text1;
    QLabel* Label21;
    QFrame* Frame1;
    QList<QCheckBox*> CheckBoxes; // by SearchBox: CheckGroup, CheckTelephone2, …
    QList<QCheckBox*> Check1;     // the own-field boxes 0 to 6
    QTreeWidget* TV;
    FlexGrid* FG;
    QLineEdit* Txtpid; // hidden: the folder clicked last

    // The index entry of the last index listing.
    int CurIndex() const { return m_curIndex; }
    // The grid columns of the last listing that had contacts; -1 when the
    // box was not ticked, 0 before the first.
    int BirthdayCol() const { return m_props.birthdayCol; }
    int HomePostCol() const { return m_props.homePostCol; }
    int HomeAddressCol() const { return m_props.homeAddressCol; }
    int OfficePostCol() const { return m_props.officePostCol; }
    int OfficeAddressCol() const { return m_props.officeAddressCol; }

    // The boxes as they stand.
    SearchColumnChoice ColumnChoice() const;
    // The columns a listing made now would have, column 0 not counted.
    int CountCheckedColumns() const;

    // Lists the contacts of one index entry in the chosen scope (the index
    // click, the tree click); no idle reset of its own.
    void ListByIndex(int index);
    // Fills the grid with the listed contacts: the header from the boxes,
    // one row each, row 1 current. No contacts leave the grid as it is.
    void ShowCode(const PickerRecords& records);

    void TV_NodeClick(QTreeWidgetItem* node);
    void pctSearch_Release();
    void pctCondition_Release();
    void pctPrt_Release();
    void pctExcel_Release();
    void pctExit_Release();
    // Uploads every listed contact to the service's web address book.
    void pctWebRegist_Release();
    bool IsUploading() const { return m_uploading; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildColumnBoxes();
    void BuildIndex();
    void CutGrid();
    // The listing's rows shown with the count; nothing listed and "0" when
    // the database refused it.
    void ShowListing(const std::optional<PickerRecords>& rows);
    // "검색을 하고 출력을 하십시요" when the grid holds no contact.
    bool RefuseEmptyGrid();

    std::unique_ptr<Ui::frmSearchAdd> ui;
    int m_curIndex = 0;
    SearchColumnProperties m_props;
    bool m_uploading = false;
};

// Makes the search window and its print window reachable from "주소 조회" and
// toolbar item 6. Calling it again changes nothing.
void RegisterSearchWindows();
