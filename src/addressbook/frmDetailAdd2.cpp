#include "addressbook/frmDetailAdd2.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditActions.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
#include "addressbook/composertree.h"
#include "addressbook/detaillist.h"
#include "addressbook/gridupload.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "shell/lookups.h"
#include "sms/GroupFolderPopup.h"
#include "sms/IndexBar.h"
#include "spreadsheet/vbtext.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

PictureButton* Button(QWidget* parent, const QString& name, const QString& caption, int normal, int pressed) {
    auto* b = new PictureButton(caption, normal, pressed, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmDetailAdd2::frmDetailAdd2(QWidget* parent)
    : frmDetailAdd(PanelPolicy::DetailEdit, parent),
      // The multi-delete button shows picture 5 while pressed, 6 otherwise.
      pctSelectDel(Button(this, u"pctSelectDel"_s, u"선택삭제"_s, 6, 5)),
      pctWebRegist(Button(this, u"pctWebRegist"_s, u"웹등록"_s, 7, 8)),
      pctInput(Button(this, u"pctInput"_s, u"등록"_s, 9, 10)),
      pctChange(Button(this, u"pctChange"_s, u"수정"_s, 11, 12)),
      pctDelete(Button(this, u"pctDelete"_s, u"삭제"_s, 13, 14)),
      pctCancel(Button(this, u"pctCancel"_s, u"취소"_s, 15, 16)) {
    browser->AddSearchRowButton(pctSelectDel);
    browser->AddSearchRowButton(pctWebRegist);
    for (PictureButton* b : {pctInput, pctChange, pctDelete, pctCancel})
        panelButtons->addWidget(b);
    connect(panel, &ContactEditPanel::tabClicked, this, [] { IdleCount = 0; });

    // The user's field definitions: a slot for each of the first seven and
    // a grid column for every one, both laid out again when the field
    // settings change them.
    userFields = new UserFieldSlots(gUserID, panel->Picture1.at(1), panel,
                                    UserFieldSlots::Options{.oneColumn = true, .textLength = 15});
    panel->setUserFieldSlots(userFields);
    browser->SetUserFieldColumns(userFields->Fields);
    connect(userFields, &UserFieldSlots::laidOut, this,
            [this] { browser->SetUserFieldColumns(userFields->Fields); });

    // The action buttons: a change keeps the contact in the panel and
    // rewrites its row with what was stored; a multi-delete lists the
    // search again and draws the tree again.
    actions = new ContactEditActions(this, panel, browser, TV, userFields,
                                     {.variant = RegistVariant::UserField,
                                      .policy = PanelPolicy::DetailEdit,
                                      .rewriteRow = [this](int id) { rewriteContactRow(id); },
                                      .listAgain = [this] { browser->ListBySearch(); },
                                      .redrawTreeAfterMultiDelete = true,
                                      .beforeMultiDelete = [this] { FG->SetCol(ContactBrowser::ColCheck); }});

    // The folder menu: add, rename, delete; the right press leaves the idle
    // count alone; a delete redraws the tree; nothing lists again.
    const GroupFolderPopup::Captions sms = GroupFolderPopup::SmsCaptions();
    popup = new GroupFolderPopup(
        TV, GroupFolderPopup::RegistItem | GroupFolderPopup::RenameItem | GroupFolderPopup::DeleteItem,
        {sms.regist, sms.rename, sms.remove, QString()}, this);
    popup->setItemsResetIdle(true);
    popup->setRightPressResetsIdle(false);
    connect(popup, &GroupFolderPopup::folderDeleted, this, [this] { ShowFolderTree(TV); });

    connect(pctSelectDel, &PictureButton::released, this, &frmDetailAdd2::pctSelectDel_Release);
    connect(pctInput, &PictureButton::released, this, &frmDetailAdd2::pctInput_Release);
    connect(pctChange, &PictureButton::released, this, &frmDetailAdd2::pctChange_Release);
    connect(pctDelete, &PictureButton::released, this, &frmDetailAdd2::pctDelete_Release);
    connect(pctCancel, &PictureButton::released, this, &frmDetailAdd2::pctCancel_Release);
    connect(pctWebRegist, &PictureButton::released, this, &frmDetailAdd2::pctWebRegist_Release);

    // The rest of the load: the slots emptied, no save mode, the contact page.
    panel->ClearFields();
    actions->SaveMode.clear();
    Picture2_Click(0);
    SetFormFont(this);
}

frmDetailAdd2::~frmDetailAdd2() = default;

void frmDetailAdd2::Picture2_Click(int index) {
    IdleCount = 0;
    panel->Picture2_Click(index);
}

void frmDetailAdd2::pctInput_Release() {
    actions->Confirm(ContactSaveMode::Insert);
}

void frmDetailAdd2::pctChange_Release() {
    actions->Confirm(ContactSaveMode::Update);
}

void frmDetailAdd2::pctDelete_Release() {
    actions->Confirm(ContactSaveMode::Delete);
}

void frmDetailAdd2::pctCancel_Release() {
    actions->Cancel();
}

void frmDetailAdd2::SaveContact() {
    actions->Save();
}

void frmDetailAdd2::rewriteContactRow(int id) {
    // What the save stored, in the listing's forms: the name, the mobile
    // number and the folder as a new listing shows them, and the user-field
    // cells; columns beyond the seventh slot keep theirs.
    const std::optional<ContactRow> contact = ReadContact(gUserID, id);
    const std::optional<FieldValueRow> values = ReadFieldValues(id);
    const bool shown = contact && contact->chkUserField && values;
    const QString key = QString::number(id);
    for (int r = FG->FixedRows(); r < FG->Rows(); ++r) {
        if (FG->TextMatrix(r, ContactBrowser::ColId) != key) continue;
        if (contact) {
            FG->SetTextMatrix(r, ContactBrowser::ColName, contact->name.toString());
            FG->SetTextMatrix(r, ContactBrowser::ColHandPhone, contact->handphone.toString());
            FG->SetTextMatrix(r, ContactBrowser::ColFolder,
                              contact->pid.isNull() ? QString() : GetFolderName(contact->pid.toInt()));
        }
        for (int k = 0; k < kMaxUserFields && kDetailFixedColumns + k < FG->Cols(); ++k) {
            const QString text = shown && k < userFields->Fields.size()
                                     ? DetailFieldCell(userFields->Fields.at(k), values->field[size_t(k)])
                                     : QString();
            FG->SetTextMatrix(r, kDetailFixedColumns + k, text);
        }
        return;
    }
}

void frmDetailAdd2::pctSelectDel_Release() {
    actions->DeleteTicked();
}

void frmDetailAdd2::mousePressEvent(QMouseEvent* event) {
    if (TV->isVisible()) Optsuchevery->setChecked(true);
    frmDetailAdd::mousePressEvent(event);
}

void frmDetailAdd2::pctWebRegist_Release() {
    // One upload at a time; the disabled button stops a second press, this
    // a release already on its way.
    if (m_uploading) return;
    m_uploading = true;
    const QPointer<frmDetailAdd2> self(this);
    UploadGridToWeb(DetailWebUpload(), FG,
                    {pctWebRegist, pctSelectDel, pctInput, pctChange, pctDelete, pctCancel, pctExit,
                     pctSearch, TV, browser->pnlHanIndex, TxtSuch, CmbSuchList, pctMenuBar});
    if (self) m_uploading = false;
}

void frmDetailAdd2::closeEvent(QCloseEvent* event) {
    if (m_uploading) {
        event->ignore();
        return;
    }
    frmDetailAdd::closeEvent(event);
}
