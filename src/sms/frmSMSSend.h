#pragma once
// "SMS 보내기": the SMS composer. The user writes one message of at most 240
// code-page-949 bytes, sets the callback number, collects recipients and
// sends the message at once or reserved for a later moment. A separate
// window beside the main window, one instance; closing it unloads it.
//
// The recipient finder (folder tree, initial index, result grid, search and
// its buttons) and the condition panel are placed by their own classes into
// the areas fraPanelButtons, fraPanels, fraSearch, fraResult, fraSelButtons
// and fraAdd. Whatever adds or removes a recipient goes through Recipients();
// txtQuant follows its count by itself.

#include "shell/windowprocs.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class frmSMSSend;
}

class PictureButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class RecipientLists;

class frmSMSSend : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The load.
    explicit frmSMSSend(QWidget* parent = nullptr);
    ~frmSMSSend() override;

    // The recipients: lstID, lstName and lstPhone show its three columns.
    RecipientLists* Recipients() const { return m_recipients; }

    // True while the message fills its 240 bytes (txtMsgLength shows 0).
    bool MsgFull() const { return m_msgFull; }

    // Removes the recipient selected in lstName and selects the one that
    // followed it, or the new last one; nothing without a selection.
    void RemoveSelectedRecipient();

    // Fills txtBackNo from the user's settings row, dashes removed; without
    // a row the box keeps its text.
    void LoadCallbackNumber();

    // Message side.
    QPlainTextEdit* Text1;
    QLineEdit* txtMsgLength;
    QLineEdit* Text12;
    QLabel* lblPage;
    QComboBox* cmbMarge;
    QList<QPushButton*> cmdMyText; // 0 to 71, objectName "cmdMyText_<index>"
    PictureButton* pctInputMsg;    // the message library
    PictureButton* pctMsgSave;
    QLineEdit* txtBackNo;

    // Send time.
    QRadioButton* Option2; // 즉시
    QRadioButton* Option1; // 예약
    QDateEdit* DTPicker1;
    QLineEdit* txtReservHour;
    QLineEdit* txtReservMin;
    QLineEdit* txtInstantSendTime;
    QTimer* Timer1;

    // Recipients.
    QLineEdit* txtSendNo;
    QListView* lstName;
    QListView* lstID;    // hidden
    QListView* lstPhone; // hidden
    QLineEdit* Text2;
    QLineEdit* txtQuant;
    QLineEdit* Text13;

    // Buttons.
    PictureButton* pctTrans;
    PictureButton* pctDeleteList;
    PictureButton* pctCancel;
    PictureButton* pctExit;

    // Areas that the recipient finder and the condition panel fill.
    QWidget* fraPanelButtons;
    QWidget* fraPanels;
    QWidget* fraSearch;
    QWidget* fraResult;
    QWidget* fraSelButtons;
    QWidget* fraAdd;

    // Handlers.
    void pctTrans_Release();
    // Opens the message library with the message and takes its pages back.
    void pctInputMsg_Release();
    void pctMsgSave_Release();
    void pctDeleteList_Release();
    void pctCancel_Release();
    void pctExit_Release();
    void cmbMarge_Click(int index);
    void cmdMyText_Click(int index);
    void Option1_Click();
    void Option2_Click();
    void Timer1_Timer();
    void txtReservHour_LostFocus();
    void txtReservMin_LostFocus();
    void DTPicker1_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Text1_Change();
    void InsertIntoText1(const QString& piece);
    void ShowRecipientCount();
    void SetText1(const QString& boxText);

    std::unique_ptr<Ui::frmSMSSend> ui;
    RecipientLists* m_recipients;
    bool m_msgFull = false;
    bool m_inChange = false;
};

// Registers the windows of SMS sending with the window catalogue, which
// enables the menu item "SMS전송" and toolbar item 1. Called by the main
// window's load; calling it again changes nothing.
void RegisterSmsWindows();
