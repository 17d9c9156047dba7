#pragma once
// The recipient picker of a sending window: the user finds contacts of the
// address book through the folder tree TV, the initial-consonant index or a
// search by one field, all listed in the result grid FG; marks rows, adds the
// marked ones, a double-clicked row or a typed number to the recipient lists,
// and removes a recipient by double-clicking it in lstName.
//
// The window makes the areas and the lists; the picker makes its controls in
// those areas, each with the objectName of its member. What reaches the lists
// goes through RecipientLists::Add, so lstPhone holds valid mobile numbers as
// digits, each once. The grid's columns come from a PickerFormat, so other
// windows can show columns of their own.
//
// A window that gathers e-mail addresses gives mailLists instead of lists:
// the marked rows and a folder's contacts then go to those lists keyed by the
// exact address, the count box shows their count after every pass, and a
// double-click adds nothing.

#include "sms/IndexBar.h"
#include "sms/PickerRows.h"

#include <QObject>
#include <QWidget>

#include <functional>

class FlexGrid;
class GroupFolderPopup;
class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;
class MailRecipients;
class RecipientLists;

// The controls of the window the picker works in.
struct RecipientPickerHost {
    QWidget* window = nullptr;       // owns the picker
    QWidget* panelButtons = nullptr; // pctGroup, pctHanIndex, pctCondition
    QWidget* panels = nullptr;       // TV and pnlHanIndex, one over the other (grid layout)
    QWidget* search = nullptr;       // Combo1, Text9, pctSearch
    QWidget* result = nullptr;       // FG
    QWidget* selButtons = nullptr;   // pctSelAll, pctSelCan, pctSelAdd
    QWidget* add = nullptr;          // pctAdd, beside txtSendNo
    QLineEdit* txtSendNo = nullptr;
    QListView* lstName = nullptr;
    RecipientLists* lists = nullptr;
    // The mail variant of the lists, and the box showing their count.
    MailRecipients* mailLists = nullptr;
    QLineEdit* countBox = nullptr;
    // Removes the recipient selected in lstName (the window's own removal).
    std::function<void()> removeSelected;
};

class RecipientPicker : public QObject {
    Q_OBJECT
public:
    explicit RecipientPicker(const RecipientPickerHost& host, const PickerFormat& format = SmsPickerFormat());
    ~RecipientPicker() override;

    const PickerFormat& format() const { return m_format; }

    // Adds the format's search fields to Combo1 with the first chosen, or
    // "성명", "핸드폰", "회사명", "직위" with "선택" shown.
    void FillSearchFieldList();

    // Cuts FG back to its header and writes one row per record (the values
    // of format().select), each unmarked. Every listing goes through it.
    void ShowRecords(const PickerRecords& records);

    // Panel buttons.
    PictureButton* pctGroup;
    PictureButton* pctHanIndex;
    PictureButton* pctCondition; // the condition panel's button: disabled until it exists
    // Panels.
    QTreeWidget* TV;
    QWidget* pnlHanIndex;
    QList<IndexPicture*> pctHIndex; // 0 to 15
    QList<QLabel*> Lblitem;         // 0 to 15
    // Search.
    QComboBox* Combo1;
    QLineEdit* Text9;
    PictureButton* pctSearch;
    // Result grid and its buttons.
    FlexGrid* FG;
    PictureButton* pctSelAll;
    PictureButton* pctSelCan;
    PictureButton* pctSelAdd;
    // Beside the typed-number box.
    PictureButton* pctAdd;
    // The tree's menu.
    GroupFolderPopup* popup;

    // Handlers.
    void pctGroup_Release();
    void pctHanIndex_Release();
    void pctHIndex_Click(int index);
    void Lblitem_Click(int index);
    void TV_NodeClick(QTreeWidgetItem* node);
    void pctSearch_Release();
    void FG_Click(int row, int col);
    void FG_DblClick(int row, int col);
    void pctSelAll_Release();
    void pctSelCan_Release();
    void pctSelAdd_Release();
    void pctAdd_Release();
    void lstName_DblClick();
    // The folder menu's fourth item: every contact of the folder with a number
    // (with an address, for mail lists).
    void AddFolderToLists(int folderId);

private:
    void ShowPanel(QWidget* panel);
    int DataRows() const;
    void AddMarkedMail();
    void ShowMailCount();

    RecipientPickerHost m_host;
    PickerFormat m_format;
};
