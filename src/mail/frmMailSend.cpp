/*
 * Runs the mail composer: subject, body, typed recipients, attachments and the HTML/TEXT toggle.
 * Recipients sit in one MailRecipients model behind four list views, of which only lstName is
 * shown; they arrive typed through pctAdd or from RunMailSearch. Attachments are held twice, row
 * for row: full paths in the hidden lstFile and file names in lstFile1. pctTrans_Release passes
 * the input and a set of hooks to RunBulkMailing. While gMailingActive is set, the editing
 * handlers return at once and the window refuses to close. The notice-text source and the notice
 * dispatch are file-wide and can be swapped through the static setters.
 */
#include "mail/frmMailSend.h"

#include "mail/MailRecipients.h"
#include "mail/clsSMTP.h"
#include "mail/frmMailSearch.h"
#include "mail/mailglobals.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/placement.h"
#include "sms/ComposerSend.h"
#include "sms/frmMessage.h"
#include "sms/messagepages.h"
#include "spreadsheet/spamlist.h"
#include "ui_frmMailSend.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Faces of pctEdit: the mode the mail is sent in.
constexpr int kHtmlFace = 19;
// Each mode uses a pair of faces, n and n+1: 19 and 20 for HTML, 21 and 22 for TEXT.
constexpr int kPlainFace = 21;

// When the source is empty, the notice text comes from the message library; the dispatch is passed
// on as the mailing's sendSms hook.
frmMailSend::NoticeTextSource gNoticeTextSource;
frmMailSend::NoticeDispatch gNoticeDispatch;

} // namespace

// Returns the previous function, so a caller can put it back later.
frmMailSend::NoticeTextSource frmMailSend::SetNoticeTextSource(NoticeTextSource source) {
    return std::exchange(gNoticeTextSource, std::move(source));
}

frmMailSend::NoticeDispatch frmMailSend::SetNoticeDispatch(NoticeDispatch dispatch) {
    return std::exchange(gNoticeDispatch, std::move(dispatch));
}

frmMailSend::frmMailSend(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::frmMailSend>()),
      m_recipients(new MailRecipients(this)) {
    ui->setupUi(this);
    setObjectName(u"frmMailSend"_s);
    txtTitle = ui->txtTitle;
    txtBody = ui->txtBody;
    txtMail = ui->txtMail;
    txtSendNo = ui->txtSendNo;
    txtCount = ui->txtCount;
    lstName = ui->lstName;
    lstID = ui->lstID;
    lstPhone = ui->lstPhone;
    lstMail = ui->lstMail;
    txtFile = ui->txtFile;
    lstFile1 = ui->lstFile1;
    lstFile = ui->lstFile;
    pctAdd = ui->pctAdd;
    pctMailSearch = ui->pctMailSearch;
    pctDeleteList = ui->pctDeleteList;
    pctFileSearch = ui->pctFileSearch;
    pctAppendFile = ui->pctAppendFile;
    pctDeleteFile = ui->pctDeleteFile;
    pctEdit = ui->pctEdit;
    pctCancel = ui->pctCancel;
    pctTrans = ui->pctTrans;
    pctExit = ui->pctExit;

    // The four selection lists are columns of one model.
    const std::pair<QListView*, int> views[] = {{lstID, MailRecipients::IdColumn},
                                                {lstPhone, MailRecipients::PhoneColumn},
                                                {lstName, MailRecipients::NameColumn},
                                                {lstMail, MailRecipients::MailColumn}};
    for (const auto& [view, column] : views) {
        view->setModel(m_recipients);
        view->setModelColumn(column);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Single selection, so deletion acts on exactly one row.
    lstName->setSelectionMode(QAbstractItemView::SingleSelection);
    // lstFile keeps the full paths out of sight; lstFile1 shows only the names.
    for (QWidget* hidden : {static_cast<QWidget*>(lstID), static_cast<QWidget*>(lstPhone),
                            static_cast<QWidget*>(lstMail), static_cast<QWidget*>(lstFile)})
        hidden->hide();
    // The count follows inserts, removals and resets; changes to existing rows don't update it.
    connect(m_recipients, &QAbstractItemModel::rowsInserted, this, &frmMailSend::ShowRecipientCount);
    connect(m_recipients, &QAbstractItemModel::rowsRemoved, this, &frmMailSend::ShowRecipientCount);
    connect(m_recipients, &QAbstractItemModel::modelReset, this, &frmMailSend::ShowRecipientCount);

    BindField(txtTitle, FieldFlag::FocusColours | FieldFlag::Hangul);
    BindField(txtMail, FieldFlag::FocusColours | FieldFlag::Latin);
    BindField(txtSendNo, FieldFlag::FocusColours | FieldFlag::DigitsOnly);

    pctExit->setFaces(u"닫기"_s, 1, 2);
    pctMailSearch->setFaces(u"주소록 검색"_s, 3, 4);
    pctAdd->setFaces(u"추가"_s, 5, 6);
    pctDeleteList->setFaces(u"삭제"_s, 7, 8);
    pctFileSearch->setFaces(u"찾아보기"_s, 9, 10);
    pctAppendFile->setFaces(u"첨부"_s, 11, 12);
    pctDeleteFile->setFaces(u"첨부 삭제"_s, 13, 14);
    pctTrans->setFaces(u"보내기"_s, 15, 16);
    pctCancel->setFaces(u"새로 쓰기"_s, 17, 18);
    // The recipient picker: a fresh modal window each time; its OK appends
    // the selection to these lists and shows their count.
    connect(pctMailSearch, &PictureButton::released, this, [this] {
        // The picker's OK writes the formatted count directly; the rowsInserted connection
        // refreshes it as well.
        RunMailSearch(this, {m_recipients, [this](const QString& text) { txtCount->setText(text); }});
    });

    connect(pctAdd, &PictureButton::released, this, &frmMailSend::pctAdd_Release);
    // The deletion acts on the press; the release only shows the normal face.
    pctDeleteList->setResetsIdle(false);
    connect(pctDeleteList, &PictureButton::pressed, this, &frmMailSend::pctDeleteList_Press);
    connect(pctFileSearch, &PictureButton::released, this, &frmMailSend::pctFileSearch_Release);
    connect(pctAppendFile, &PictureButton::released, this, &frmMailSend::pctAppendFile_Release);
    connect(pctDeleteFile, &PictureButton::released, this, &frmMailSend::pctDeleteFile_Release);
    connect(pctEdit, &PictureButton::released, this, &frmMailSend::pctEdit_Release);
    connect(pctCancel, &PictureButton::released, this, &frmMailSend::pctCancel_Release);
    connect(pctTrans, &PictureButton::released, this, &frmMailSend::pctTrans_Release);
    connect(pctExit, &PictureButton::released, this, [this] { UnloadForm(this); });

    // Load.
    m_htmlMode = false;
    ShowEditFace();
    gMailReady = true;
    txtBody->show();
    if (gSMTP) gSMTP->Set_MailType(0);
    txtCount->setText(u"0"_s);
    SetFormFont(this);
    // Each picture button keeps at least its hinted size, so the layouts can't shrink its face.
    for (PictureButton* button : findChildren<PictureButton*>())
        button->setMinimumSize(button->sizeHint());
    // Wide enough for a seven-digit count with separators.
    txtCount->setMinimumWidth(txtCount->fontMetrics().horizontalAdvance(u"0,000,000"_s));
    // At least 11800 by 9300 twips, or larger if the layouts need it.
    resize(sizeHint().expandedTo(QSize(TwipsToPixelsX(11800), TwipsToPixelsY(9300))));
    PlaceBesideMain(this);
    txtTitle->setFocus();
}

frmMailSend::~frmMailSend() = default;

void frmMailSend::closeEvent(QCloseEvent* event) {
    // The mailing reads the lists of this window until its final message.
    if (gMailingActive) {
        // Ignoring the event keeps the window, and the model the mailing reads, alive.
        event->ignore();
        return;
    }
    // The client's connection goes with the window.
    if (gSMTP) gSMTP->Disconnect();
    event->accept();
}

void frmMailSend::ShowRecipientCount() {
    txtCount->setText(FormatCount(m_recipients->Count()));
}

// The face names the mode the mail is sent in, taken from m_htmlMode.
void frmMailSend::ShowEditFace() {
    if (m_htmlMode)
        pctEdit->setFaces(u"HTML"_s, kHtmlFace, kHtmlFace + 1);
    else
        pctEdit->setFaces(u"TEXT"_s, kPlainFace, kPlainFace + 1);
}

// Checks run in order: an empty box, a duplicate of the trimmed address, then the address rules.
// Only a success clears the boxes; the row stores the address as both name and address, with
// txtSendNo as its phone.
void frmMailSend::pctAdd_Release() {
    if (gMailingActive) return;
    // Blanks a paste brings around an address are no part of it.
    const QString address = txtMail->text().trimmed();
    if (address.isEmpty()) return;
    if (m_recipients->HoldsAddress(address)) {
        MsgPlain(u"중복입니다."_s);
        return;
    }
    // The box cuts nothing: an address the mailing would refuse is refused
    // here, as typed, so the user can mend it.
    if (const QString fault = clsSMTP::RecipientAddressFault(address); !fault.isEmpty()) {
        MsgInfo(fault);
        return;
    }
    m_recipients->Append(MailRecipients::kTypedId, txtSendNo->text(), address, address);
    txtMail->clear();
    txtSendNo->clear();
}

void frmMailSend::pctDeleteList_Press() {
    if (gMailingActive) return;
    // The press resets the idle counter itself.
    IdleCount = 0;
    const QModelIndexList selected = lstName->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    // RemoveAt returns the row to select next, or a negative value when nothing is left to select.
    const int next = m_recipients->RemoveAt(selected.first().row());
    if (next >= 0) {
        const QModelIndex index = m_recipients->index(next, MailRecipients::NameColumn);
        lstName->setCurrentIndex(index);
        lstName->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    } else {
        lstName->selectionModel()->clearSelection();
    }
}

void frmMailSend::pctFileSearch_Release() {
    // Only fills the path box; the file is attached by pctAppendFile. A cancelled dialog returns
    // an empty path and leaves the box as it was.
    const QString path = ChooseOpenFile(this, u"Open File"_s, u"모든 파일(*)"_s);
    if (!path.isEmpty()) txtFile->setText(path);
}

void frmMailSend::pctAppendFile_Release() {
    if (gMailingActive) return;
    const QString path = txtFile->text();
    if (path.isEmpty()) return;
    // Duplicates are found by exact comparison of the full path text.
    for (int i = 0; i < lstFile->count(); ++i) {
        if (lstFile->item(i)->text() == path) {
            MsgInfo(u"파일명이 중복됩니다."_s);
            return;
        }
    }
    // A line break or other control in the name could end the mail's data
    // or add a header: such a file is not attached.
    if (!clsSMTP::UnsafeAttachmentName({path}).isEmpty()) {
        MsgInfo(u"파일 이름에 제어 문자가 있어 첨부할 수 없습니다."_s);
        return;
    }
    // Both lists grow together, so row i of lstFile1 names the path at row i of lstFile;
    // pctDeleteFile depends on this.
    lstFile->addItem(path);
    lstFile1->addItem(mime::FileNameOf(path));
    txtFile->clear();
}

void frmMailSend::pctDeleteFile_Release() {
    if (gMailingActive) return;
    const int row = lstFile1->currentRow();
    // The current row counts only while it is also selected.
    if (row < 0 || !lstFile1->item(row)->isSelected()) return;
    // takeItem gives up ownership of the item, so it is deleted here; the same row goes from both
    // lists.
    delete lstFile1->takeItem(row);
    delete lstFile->takeItem(row);
}

void frmMailSend::pctEdit_Release() {
    if (m_htmlMode) {
        m_htmlMode = false;
        txtBody->show();
        if (gSMTP) gSMTP->Set_MailType(0);
    } else {
        m_htmlMode = true;
        // Switching to HTML hides the body box and throws away its text; switching back shows an
        // empty box.
        txtBody->hide();
        txtBody->clear();
        if (gSMTP) gSMTP->Set_MailType(1);
    }
    ShowEditFace();
}

// Starts a new mail: the client's file paths are reset, its own current server is set again and it
// returns to plain mode; then recipients, attachments, the address box and the body are cleared.
// The title is kept.
void frmMailSend::pctCancel_Release() {
    if (gMailingActive) return;
    if (gSMTP) {
        gSMTP->Set_FilePathIni();
        gSMTP->Set_MailServer(gSMTP->Get_MailServer());
        gSMTP->Set_MailType(0);
    }
    m_recipients->Clear();
    lstFile->clear();
    lstFile1->clear();
    txtFile->clear();
    txtMail->clear();
    txtBody->clear();
    txtCount->setText(u"0"_s);
}

void frmMailSend::pctTrans_Release() {
    // A mailing runs already (this release came from inside one of its waits).
    if (gMailingActive) return;
    BulkMailInput input;
    input.subject = txtTitle->text();
    input.body = BoxTextToMessage(txtBody->toPlainText());
    input.htmlMode = m_htmlMode;
    for (int i = 0; i < lstFile->count(); ++i)
        input.attachments.append(lstFile->item(i)->text());

    // The hooks may run when this window is already gone, so each one checks the guard first.
    const QPointer<frmMailSend> self(this);
    BulkMailHooks hooks;
    hooks.openSettings = [] { ShowWindow(u"frmMailSet"_s); };
    // A replaced source takes priority; otherwise the message library opens for a mail notice and
    // its joined pages give the text.
    hooks.noticeText = [] {
        if (gNoticeTextSource) return gNoticeTextSource();
        OpenMessageLibrary(MsgLibraryCaller::MailNotice);
        return JoinedMsgPages();
    };
    hooks.sendSms = gNoticeDispatch;
    // The busy cursor is shown while the mailing runs and removed when it ends.
    hooks.running = [self](bool running) {
        if (!self) return;
        if (running)
            MouseBusy(self);
        else
            MouseNormal(self);
    };
    // Shows the count left after each batch, as plain digits.
    hooks.batchDone = [self](int left) {
        if (self) self->txtCount->setText(QString::number(left));
    };
    // Clears attachments, body and title; the recipient lists are left to the mailing.
    hooks.clearComposer = [self] {
        if (!self) return;
        self->lstFile->clear();
        self->lstFile1->clear();
        self->txtFile->clear();
        self->txtBody->clear();
        self->txtTitle->clear();
    };
    // The mailing works on this window's model by reference, which is why closeEvent refuses to
    // close while gMailingActive is set.
    RunBulkMailing(*m_recipients, input, hooks);
    // Nothing of this window after the mailing: the program may have ended.
}
