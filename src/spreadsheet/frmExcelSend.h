#pragma once
// "엑셀전송": one SMS per row of a workbook. The user loads a workbook into
// FG (header row, mapping row, one checked row per sheet row), says in the
// mapping row which column feeds which field, may fill the messages from a
// library template and uncheck the numbers of the refusal list, picks the
// sender and immediate or reserved sending, and sends the checked rows. A
// work window of the main window, opened maximised, one instance.
//
// The rules it applies live in spreadsheet/excelsend.h, the mapping row in
// spreadsheet/mappingrow.h.

#include "shell/windowprocs.h"
#include "sms/modSMSSend.h"

#include <QList>
#include <QWidget>

#include <functional>

class FlexGrid;
class MappingRow;
class PictureButton;
class PictureMenuBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class frmExcelSend : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: immediate sending, reservation inputs disabled, the design
    // grid (header and empty mapping row) with no field mapped, and the
    // sender list on the account's callback number.
    explicit frmExcelSend(QWidget* parent = nullptr);
    ~frmExcelSend() override;

    MappingRow* Mapping() const { return m_mapping; }
    // FieldColumnMap(field): the column that feeds the field, 0 for none.
    int FieldColumn(int field) const;
    // The fields the message library offers for merging: 1 <= c < the column
    // count, c != 4, fed by a column (the headers shown in the mapped colour).
    QList<int> MappedMergeFields() const;

    PictureMenuBar* pctMenuBar; // the picture toolbar, pctMenu(0-9)
    FlexGrid* FG;
    QLabel* Label3; // "발신번호"
    QLineEdit* txtBackNo;
    QComboBox* cboBackNO;
    QCheckBox* CheckFull;
    QLabel* Label2; // "전체"
    QLineEdit* Text1;
    QLabel* Label1;        // "건"
    QRadioButton* Option2; // immediate
    QRadioButton* Option1; // reserved
    QDateEdit* DTPicker1;
    QLineEdit* txtReservHour;
    QLabel* Label10; // "시"
    QLineEdit* txtReservMin;
    QLabel* Label11;             // "분"
    PictureButton* pctLoad;      // images 1, 2
    PictureButton* pctSend;      // images 3, 4
    PictureButton* pctCancel;    // images 5, 6
    PictureButton* pctExit;      // images 7, 8
    PictureButton* pctSpamBreak; // images 9, 10
    PictureButton* pctInputMsg;  // images 11, 12
    QFrame* picMessage;          // the message preview
    QPlainTextEdit* txtMessage1;
    QLabel* lblByte;
    QLabel* lblCallCNT;
    QLabel* Label4; // "콜"

    // Handlers.
    void pctLoad_Release();
    void pctSend_Release();
    void pctInputMsg_Release();
    void pctSpamBreak_Release();
    void pctCancel_Release();
    void pctExit_Release();
    void cboBackNO_Click();
    void CheckFull_Click();
    void Option1_Click();
    void Option2_Click();
    void txtReservHour_LostFocus();
    void txtReservMin_LostFocus();

    // The checks of the send, in order; tidies the receiver, sender and
    // message cells of the rows it passes. False after its refusal.
    bool ValidateBulkSend();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The unload: the main window's start pane and banner come back.
    void closeEvent(QCloseEvent* event) override;

private:
    void FillSenderCombo();
    void ApplyRowRule(int row);
    void FinishLoad();
    void txtMessage1_Change();
    bool Refuse(const QString& text);
    void QueueLeaveCheck(QLineEdit* box);

    // Marks a press of send as running and keeps both windows busy until it
    // ends, however it ends.
    class SendingScope;

    MappingRow* m_mapping;
    bool m_leaveCheckRunning = false;
    bool m_sending = false; // a press of send runs: the window refuses to close
};

// The dispatch the send calls: SendSMS unless a test installs a recorder.
// Returns the previous one; an empty function restores SendSMS.
using ExcelSendDispatcher = std::function<int(clsSendInfo& batch, const QString& level, QString& sendTime,
                                              const QString& title, SendReport* report)>;
ExcelSendDispatcher SetExcelSendDispatcher(ExcelSendDispatcher dispatcher);

// How the merge opens the message library in its spreadsheet mode with the
// starting text (CR LF line breaks) in its first page box, waits until it
// has closed and returns gMsgPageCount. Tests may install their own; an
// empty function restores the library.
using ExcelLibraryOpener = std::function<int(const QString& startText)>;
ExcelLibraryOpener SetExcelLibraryOpener(ExcelLibraryOpener opener);

// Registers frmExcelSend as a work window, which enables the menu item
// "엑셀전송" and toolbar item 2, and answers the library's question for the
// mapped columns. Calling it again changes nothing.
void RegisterExcelSendWindow();
