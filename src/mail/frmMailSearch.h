#pragma once
// "메일주소 검색": the modal window in which the user gathers e-mail recipients
// for the mail composer. Two sources: the address book (folder tree, index,
// condition rows and a search by one field, listed in FG with marks) and a
// workbook loaded into FGExcel with its mapping row. Chosen recipients
// collect in the window's own lists (lstName shows them, Text1 counts them);
// OK appends them all to the composer's lists and closes, Cancel or the close
// box hands nothing over. The window is made afresh for every showing.

#include "mail/MailRecipients.h"
#include "shell/windowprocs.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class ConditionPanel;
class FlexGrid;
class GroupFolderPopup;
class MappingRow;
class PictureButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class RecipientPicker;

namespace Ui {
class frmMailSearch;
}

// Where OK hands the selection: the composer's lists and its count box.
struct MailSearchTarget {
    QPointer<MailRecipients> lists;
    // Receives the composer's new count, formatted "#,##0".
    std::function<void(const QString& countText)> showCount;
};

class frmMailSearch : public QDialog {
    Q_OBJECT
    // The background picture: 2 for the address book, 1 for the workbook.
    Q_PROPERTY(int backgroundPicture READ backgroundPicture)
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;
    // Window sizes of the two views, in twips.
    static constexpr int kAddressWidth = 7320;
    static constexpr int kAddressHeight = 10635;
    static constexpr int kExcelWidth = 10095;
    static constexpr int kExcelHeight = 10890;

    explicit frmMailSearch(MailSearchTarget target = {}, QWidget* parent = nullptr);
    ~frmMailSearch() override;

    int backgroundPicture() const { return m_background; }
    // The picker's own lists (lstID, lstPhone, lstName, lstMail).
    MailRecipients* Recipients() const { return m_lists; }
    MappingRow* Mapping() const { return m_mapping; }
    RecipientPicker* Picker() const { return m_picker; }

    // Source and panel choice.
    QFrame* Frame2;
    QRadioButton* optAddress;
    QRadioButton* optExcel;
    QPushButton* cmdGroup;
    // The address book (the picker's controls).
    PictureButton* pctGroup;
    PictureButton* pctCondition;
    PictureButton* pctHanIndex;
    QTreeWidget* TV;
    ConditionPanel* pnlCondition;
    QWidget* pnlHanIndex;
    QComboBox* Combo1;
    QLineEdit* Text9;
    PictureButton* pctSearch;
    FlexGrid* FG;
    PictureButton* pctSelAll;
    PictureButton* pctSelCan;
    PictureButton* pctSelAdd;
    GroupFolderPopup* popup;
    // The workbook.
    FlexGrid* FGExcel;
    PictureButton* pctLoad;
    PictureButton* pctInput;
    // The selection.
    QListView* lstName;
    QListView* lstID;
    QListView* lstPhone;
    QListView* lstMail;
    QLineEdit* Text1;
    QLabel* Label1;
    PictureButton* pctOk;
    PictureButton* pctCancel;

    // Handlers.
    void InitSearchLists();
    void cmdGroup_Click();
    void optAddress_Click();
    void optExcel_Click();
    void FGExcel_Click();
    void pctLoad_Release();
    void pctInput_Release();
    void pctOk_Release();
    void pctCancel_Release();

private:
    void SetBackground(int picture);
    void ResizeTwips(int width, int height);
    void ShowCount();

    std::unique_ptr<Ui::frmMailSearch> ui;
    MailSearchTarget m_target;
    MailRecipients* m_lists;
    RecipientPicker* m_picker;
    MappingRow* m_mapping;
    int m_background = 2;
};

// The composer's picker button: a fresh window shown modally over composer;
// OK hands its selection to target. Returns once the window is gone.
void RunMailSearch(QWidget* composer, const MailSearchTarget& target);
