#include "addressbook/frmRegistAdd.h"

#include "addressbook/ContactEditPanel.h"
#include "addressbook/composertree.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "spreadsheet/spamimport.h"
#include "spreadsheet/vbtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

PictureButton* Button(QWidget* parent, const QString& name, const QString& caption, int normal, int pressed) {
    auto* b = new PictureButton(caption, normal, pressed, parent);
    b->setObjectName(name);
    return b;
}

template <class W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

frmRegistAdd::frmRegistAdd(QWidget* parent) : frmRegistAdd(RegistVariant::Plain, parent) {}

frmRegistAdd::frmRegistAdd(RegistVariant variant, QWidget* parent)
    : QWidget(parent), TV(Named(new QTreeWidget(this), u"TV"_s)),
      pnlHanIndex(Named(new QWidget(this), u"pnlHanIndex"_s)),
      CmbSuchList(Named(new QComboBox(this), u"CmbSuchList"_s)),
      TxtSuch(Named(new QLineEdit(this), u"TxtSuch"_s)),
      Optsuchevery(Named(new QRadioButton(u"전체"_s, this), u"Optsuchevery"_s)),
      cmdSearch(Named(new QPushButton(this), u"cmdSearch"_s)),
      pctSearch(Button(this, u"pctSearch"_s, u"조회"_s, 1, 2)), FG(Named(new FlexGrid(this), u"FG"_s)),
      Text1(Named(new QLineEdit(this), u"Text1"_s)), Label21(Named(new QLabel(u"건"_s, this), u"Label21"_s)),
      ChkSelectAll(Named(new QCheckBox(this), u"ChkSelectAll"_s)),
      CmdSelectAll(Named(new QPushButton(u"전체선택"_s, this), u"CmdSelectAll"_s)),
      pctSelectDel(Button(this, u"pctSelectDel"_s, u"선택삭제"_s, 3, 4)),
      panel(new ContactEditPanel(variant, this)), pctInput(Button(this, u"pctInput"_s, u"등록"_s, 7, 8)),
      pctChange(Button(this, u"pctChange"_s, u"수정"_s, 9, 10)),
      pctDelete(Button(this, u"pctDelete"_s, u"삭제"_s, 11, 12)),
      pctCancel(Button(this, u"pctCancel"_s, u"취소"_s, 13, 14)),
      pctExit(Button(this, u"pctExit"_s, u"종료"_s, 5, 6)), m_variant(variant) {
    setObjectName(variant == RegistVariant::Plain ? u"frmRegistAdd"_s : u"frmRegistAdd2"_s);
    setWindowTitle(u"주소록 등록"_s);
    TV->setHeaderHidden(true);
    CmbSuchList->setEditable(true);
    CmbSuchList->setInsertPolicy(QComboBox::NoInsert);
    Optsuchevery->setAutoExclusive(false);
    cmdSearch->setVisible(false);
    Text1->setAlignment(Qt::AlignRight);
    Text1->setEnabled(false);
    Text1->setMaximumWidth(80);
    pctSelectDel->setMinimumWidth(83);
    panel->setSearchList(CmbSuchList);
    connect(panel, &ContactEditPanel::tabClicked, this, [] { IdleCount = 0; });

    // Layout: the tree on the left; the list above the panel on the right;
    // the action buttons below the panel.
    auto* search = new QHBoxLayout;
    search->addWidget(CmbSuchList);
    search->addWidget(TxtSuch, 1);
    search->addWidget(Optsuchevery);
    search->addWidget(pctSearch);
    search->addStretch();
    search->addWidget(Text1);
    search->addWidget(Label21);
    auto* selection = new QHBoxLayout;
    selection->addWidget(ChkSelectAll);
    selection->addWidget(CmdSelectAll);
    selection->addStretch();
    selection->addWidget(pctSelectDel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (PictureButton* b : {pctInput, pctChange, pctDelete, pctCancel, pctExit})
        buttons->addWidget(b);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(pnlHanIndex);
    rightLayout->addLayout(search);
    rightLayout->addWidget(FG, 1);
    rightLayout->addLayout(selection);
    rightLayout->addWidget(panel);
    rightLayout->addLayout(buttons);
    auto* split = new QSplitter(this);
    split->addWidget(TV);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    MainMenu = BuildMainMenuBar(this, RegistAddMenu([this] { mnuSpam_Click(); }));
    pctMenuBar = new PictureMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addWidget(pctMenuBar);
    layout->addWidget(split);

    // The list area waits for the contact list.
    for (QWidget* w :
         std::initializer_list<QWidget*>{pnlHanIndex, CmbSuchList, TxtSuch, Optsuchevery, pctSearch, FG,
                                         ChkSelectAll, CmdSelectAll, pctSelectDel})
        w->setEnabled(false);

    connect(pctInput, &PictureButton::released, this, &frmRegistAdd::pctInput_Release);
    connect(pctChange, &PictureButton::released, this, &frmRegistAdd::pctChange_Release);
    connect(pctDelete, &PictureButton::released, this, &frmRegistAdd::pctDelete_Release);
    connect(pctCancel, &PictureButton::released, this, &frmRegistAdd::pctCancel_Release);
    connect(pctExit, &PictureButton::released, this, &frmRegistAdd::pctExit_Release);

    load();
}

frmRegistAdd::~frmRegistAdd() = default;

void frmRegistAdd::load() {
    WorkWindow(this, WorkWindowEvent::Load);
    ShowFolderTree(TV);
    panel->FillCombos();
    panel->ClearFields();
    SaveMode.clear();
    Optsuchevery->setChecked(true);
    AllUnchecked = false;
    // The window with user-defined fields opens on its first tab.
    if (m_variant == RegistVariant::UserField) Picture2_Click(0);
    SetFormFont(this);
}

void frmRegistAdd::Picture2_Click(int index) {
    IdleCount = 0;
    panel->Picture2_Click(index);
}

void frmRegistAdd::confirmAndSave(const QString& question, const QString& mode) {
    // The box holding the focus is checked first, as if the focus had left it.
    if (!PassLeaveCheck(this)) return;
    if (MsgBox(question, MsgButtons::YesNo, MsgIcon::None, u"확인"_s) != MsgResult::Yes) return;
    SaveError = u"False"_s;
    SaveMode = mode;
    CmdInsert_Click();
}

void frmRegistAdd::pctInput_Release() {
    confirmAndSave(u"등록하시겠습니까?"_s, u"1"_s);
}

void frmRegistAdd::pctChange_Release() {
    confirmAndSave(u"수정하시겠습니까?"_s, u"2"_s);
}

void frmRegistAdd::pctDelete_Release() {
    confirmAndSave(u"정말로 삭제하시겠습니까?"_s, u"3"_s);
}

void frmRegistAdd::pctCancel_Release() {
    if (!PassLeaveCheck(this)) return;
    panel->ClearFields();
}

void frmRegistAdd::pctExit_Release() {
    UnloadForm(this);
}

void frmRegistAdd::mnuSpam_Click() {
    ImportSpamTable(this);
}

void frmRegistAdd::CmdInsert_Click() {
    ContactSaveMode mode;
    if (SaveMode == u"1"_s)
        mode = ContactSaveMode::Insert;
    else if (SaveMode == u"2"_s)
        mode = ContactSaveMode::Update;
    else if (SaveMode == u"3"_s)
        mode = ContactSaveMode::Delete;
    else
        return;
    SaveError = u"False"_s;
    const SaveResult result = SaveContact(mode, m_variant, panel->Input(), CInt(Val(panel->CurFolderID)),
                                          CInt(Val(panel->CurContactID)),
                                          mode == ContactSaveMode::Delete ? std::nullopt : UserFieldValues());
    switch (result.status) {
    case SaveResult::Refused:
        MsgInfo(SaveRefusalText(result.refusal));
        if (result.refusal == SaveRefusal::NoName) panel->Txtname->setFocus(Qt::OtherFocusReason);
        if (result.refusal == SaveRefusal::NoMobile) panel->txtHandPhone->setFocus(Qt::OtherFocusReason);
        return;
    case SaveResult::Failed:
        SaveError = u"True"_s;
        if (mode != ContactSaveMode::Delete) {
            // Nothing was stored; the panel keeps what was typed.
            MsgInfo(u"저장에 오류가 발생되었습니다!"_s);
            return;
        }
        MsgInfo(u"자료가 삭제중 오류가 발생되었습니다."_s);
        break;
    case SaveResult::Saved:
        break;
    }
    refreshAfterSave(mode);
}

void frmRegistAdd::refreshAfterSave(ContactSaveMode mode) {
    // The user-field window keeps a changed contact in the panel.
    if (m_variant == RegistVariant::UserField && mode == ContactSaveMode::Update) return;
    ShowFolderTree(TV);
    RefreshSmsComposerTree();
    panel->ClearFields();
}

void frmRegistAdd::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

frmRegistAdd2::frmRegistAdd2(QWidget* parent) : frmRegistAdd(RegistVariant::UserField, parent) {}

void RegisterRegistAddWindows() {
    if (!IsWindowRegistered(u"frmRegistAdd"_s)) RegisterWindow<frmRegistAdd>();
    if (!IsWindowRegistered(u"frmRegistAdd2"_s)) RegisterWindow<frmRegistAdd2>();
}
