#pragma once
// "메시지 편집": the message library. The user writes one SMS of up to three
// 80-byte pages in three page boxes (text beyond a page flows on into the
// next), inserts merge fields, palette symbols and stored messages at the
// caret, and hands the pages back with OK (gMsgPage, gMsgPageCount,
// sms/messagepages.h). Beside the boxes: the library of stored messages as a
// tree of groups and subjects with cards of eight messages a page, the save
// of a page box under a title, and the download of the server's emoticons
// and library.
//
// Windows obtain a text through OpenMessageLibrary below, which takes the
// opening steps of its caller and shows the window modally. Each opening
// loads the window afresh; ExcelMode and CurrentBox keep their values for
// the whole run.

#include "shell/ElidedLabel.h"
#include "shell/windowprocs.h"
#include "sms/messagepages.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class frmMessage;
}

class PictureButton;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The windows that open the library; each prepares the hand-back and the
// page boxes in its own way.
enum class MsgLibraryCaller {
    Composer,    // count 0, not ExcelMode; box 1 := the composer's message
    Spreadsheet, // ExcelMode, three empty pages and count 0; box 1 := the grid's message cell
    RuleEditor,  // not ExcelMode, count 0; box 1 := the start text (the loaded rule's message), else
                 // gMsgPage[1]
    MailNotice,  // three empty pages and count 0, not ExcelMode; the boxes left empty
};

class frmMessage : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    // Kept for the run. ExcelMode (set by the opening before the load) fills
    // the merge list with the spreadsheet's mapped columns; CurrentBox is the
    // page box that last had the focus, where every insertion goes.
    static bool ExcelMode;
    static int CurrentBox;

    // The load: empty boxes, the tree, the merge list, blank cards.
    explicit frmMessage(QWidget* parent = nullptr);
    ~frmMessage() override;

    // A box's text written from outside (a caller's starting text, CR LF
    // line breaks); it is laid out as a change of that box.
    void SetBoxText(int index, const QString& text);
    // What the library's Clear does to the window that opened it; none by
    // default.
    void SetClearCallerMessage(std::function<void()> clear);

    // The layout of page box index after its text changed.
    void UpdateMessage(int index);
    // Rebuilds the tree; no subject is chosen afterwards.
    void ShowMessageTree();
    // Shows the card page of page label index (0-9).
    void ShowCardPage(int index);

    // The chosen subject and the card paging.
    const QString& CurrentKey() const { return m_currentKey; }
    int CardCount() const { return m_cardCount; }
    int CardPageCount() const { return m_cardPageCount; }
    int CurrentCardPage() const { return m_currentCardPage; }
    // True while the download runs.
    bool Downloading() const { return m_downloading; }

    // Page boxes.
    QList<QPlainTextEdit*> txtMessage; // 0-2
    QList<QLabel*> lblLength;          // 0-2
    QList<PictureButton*> pctMsgSave;  // 0-2, images 15 and 16
    QComboBox* cmbMarge;
    PictureButton* pctOk;     // images 1, 2
    PictureButton* pctCancel; // images 3, 4: Clear
    // The palette.
    QWidget* pctText;
    QList<QPushButton*> cmdMyText; // 0-101
    // The library.
    QTreeWidget* tvMessage;
    QWidget* pctMsgGroup;
    QList<QLabel*> lblMsg;        // 0-7: the cards' contents
    QList<ElidedLabel*> lblTitle; // 0-7: cut to the card, the whole title as tooltip
    QList<QLabel*> lblID;         // 0-7, never shown
    QList<QPushButton*> pctDel;   // 0-7
    QList<QLabel*> lblPage;       // 0-9
    PictureButton* pctFirst;      // images 7, 8
    PictureButton* pctPrev;       // images 9, 10
    PictureButton* pctNext;       // images 11, 12
    PictureButton* pctLast;       // images 13, 14
    PictureButton* pctDown;       // images 5, 6
    QLabel* lblRecv;
    QLabel* Label1;

    // Handlers.
    void pctOk_Release();
    void pctCancel_Release();
    void pctDown_Release();
    void pctMsgSave_Release(int index);
    void cmbMarge_Click(int index);
    void cmdMyText_Click(int index);
    void tvMessage_NodeClick(QTreeWidgetItem* node);
    void lblMsg_Click(int index);
    void pctDel_Click(int index);
    void lblPage_Click(int index);
    void pctFirst_Release();
    void pctPrev_Release();
    void pctNext_Release();
    void pctLast_Release();

    // The node of a key, for tests and the paging; nullptr when none.
    QTreeWidgetItem* NodeOf(const QString& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // Closing (OK, Escape, the close box) waits while a download runs.
    void done(int result) override;

private:
    enum class Action { Ok, Clear, Close };

    void txtMessage_Change(int index);
    void InsertAtCaret(const QString& piece);
    PageBoxes ReadPages() const;
    void ApplyPages(const PageBoxes& boxes, const PageChange& change);
    void WriteBox(int index, const QString& text);
    void FillMergeList();
    void ShowLabelBlock(int first);
    void RegularPageLabels();
    void EmptySlots();
    void Act(Action action);
    void RunPendingActions();

    std::unique_ptr<Ui::frmMessage> ui;
    std::function<void()> m_clearCaller;
    QString m_currentKey;
    int m_cardCount = 0;
    int m_cardPageCount = 0;
    int m_currentCardPage = 0;
    QList<QString> m_slotContent; // the cards' contents as stored
    bool m_applying = false;
    bool m_downloading = false;
    QList<Action> m_pending;
};

// The caller's steps of an opening up to the modal show: the hand-back and
// ExcelMode as the caller's row says, the load, and the starting text into
// the boxes (startText for the composer and the spreadsheet window, CR LF
// line breaks). clearCallerMessage is what Clear does to the caller's own
// message (the composer's); other callers give none.
frmMessage* LoadMessageLibrary(MsgLibraryCaller caller, const QString& startText = QString(),
                               std::function<void()> clearCallerMessage = {});

// LoadMessageLibrary, then the window shown modally. Returns gMsgPageCount
// once it has closed: 0 when nothing was handed back.
int OpenMessageLibrary(MsgLibraryCaller caller, const QString& startText = QString(),
                       std::function<void()> clearCallerMessage = {});
