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
// Where the marked rows, a double-clicked row and a folder's contacts go is
// the window's own: it gives a PickerHandOver (the mail picker's hands
// addresses to its mail lists); without one they go to the SMS lists.

#include "sms/GroupFolderPopup.h"
#include "sms/IndexBar.h"
#include "sms/PickerRows.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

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
class RecipientLists;
class RecipientPicker;

// What the picker hands over to its window's lists.
class PickerHandOver {
public:
    virtual ~PickerHandOver() = default;
    // The folder menu's captions.
    virtual GroupFolderPopup::Captions PopupCaptions() const = 0;
    // Once the picker has made its controls.
    virtual void Attached(RecipientPicker& picker) = 0;
    // The select-add button: the marked rows of FG.
    virtual void AddMarked(RecipientPicker& picker) = 0;
    // A double-click on data row of FG, off the mark column.
    virtual void AddRow(RecipientPicker& picker, int row) = 0;
    // The folder menu's fourth item.
    virtual void AddFolder(int folderId) = 0;
};

// The SMS hand-over: valid mobile numbers into RecipientLists, each once.
class SmsHandOver : public PickerHandOver {
public:
    explicit SmsHandOver(RecipientLists* lists) : m_lists(lists) {}
    GroupFolderPopup::Captions PopupCaptions() const override { return GroupFolderPopup::SmsCaptions(); }
    void Attached(RecipientPicker& picker) override;
    void AddMarked(RecipientPicker& picker) override;
    void AddRow(RecipientPicker& picker, int row) override;
    void AddFolder(int folderId) override;

private:
    RecipientLists* m_lists;
};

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
    // Where additions go; the SMS hand-over into lists when none is given.
    std::shared_ptr<PickerHandOver> handOver;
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

    // Data rows of FG (below its header).
    int DataRows() const;

private:
    void ShowPanel(QWidget* panel);

    RecipientPickerHost m_host;
    PickerFormat m_format;
};
