#pragma once
// "메일 보내기": the mail composer. The user writes a subject and a body,
// attaches files, lists recipients (typed in here, or through the recipient
// picker) and sends; the send runs the bulk mailing, which consumes the
// recipient lists. A toggle chooses a plain-text or an HTML mail. A separate
// window beside the main window, one instance.
//
// While a mailing runs the window is busy: its buttons and text boxes are
// disabled, and neither a second mailing, a reset, a deletion nor the close
// box can change the lists under the mailing.

#include "mail/BulkMailing.h"
#include "shell/windowprocs.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class frmMailSend;
}

class MailRecipients;
class PictureButton;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;

class frmMailSend : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The notice services of the mailing: the text the user gives for the
    // SMS notice, and its dispatch. Empty: the message library and SendSMS.
    // Tests put recording ones in place; the previous ones are returned.
    using NoticeTextSource = std::function<QString()>;
    using NoticeDispatch = decltype(BulkMailHooks::sendSms);
    static NoticeTextSource SetNoticeTextSource(NoticeTextSource source);
    static NoticeDispatch SetNoticeDispatch(NoticeDispatch dispatch);

    // The load: plain-text mode, gMailReady set, the client's body type plain.
    explicit frmMailSend(QWidget* parent = nullptr);
    ~frmMailSend() override;

    // The recipients: lstName shows the names; lstID, lstPhone and lstMail
    // (hidden) show the other columns of the same rows. The picker appends
    // here; the count follows every change.
    MailRecipients* Recipients() const { return m_recipients; }
    bool HtmlMode() const { return m_htmlMode; }

    QLineEdit* txtTitle;
    QPlainTextEdit* txtBody;
    QLineEdit* txtMail;
    QLineEdit* txtSendNo;
    QLabel* txtCount;
    QListView* lstName;
    QListView* lstID;    // hidden
    QListView* lstPhone; // hidden
    QListView* lstMail;  // hidden
    QLineEdit* txtFile;
    QListWidget* lstFile1;
    QListWidget* lstFile; // hidden: full paths
    PictureButton* pctAdd;
    PictureButton* pctMailSearch;
    PictureButton* pctDeleteList;
    PictureButton* pctFileSearch;
    PictureButton* pctAppendFile;
    PictureButton* pctDeleteFile;
    PictureButton* pctEdit;
    PictureButton* pctCancel;
    PictureButton* pctTrans;
    PictureButton* pctExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pctAdd_Release();
    void pctDeleteList_Press();
    void pctFileSearch_Release();
    void pctAppendFile_Release();
    void pctDeleteFile_Release();
    void pctEdit_Release();
    void pctCancel_Release();
    void pctTrans_Release();
    void ShowRecipientCount();
    void ShowEditFace();

    std::unique_ptr<Ui::frmMailSend> ui;
    MailRecipients* m_recipients;
    bool m_htmlMode = false;
};
