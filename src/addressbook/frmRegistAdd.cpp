/*
 * Builds the address-book registration window in two variants from one constructor: the plain one
 * and the user-field one. The user-field one adds UserFieldSlots on the panel's fourth page,
 * redraws the tree after a folder delete and after a multi-delete, and rewrites a changed
 * contact's row in place. ContactBrowser owns the list controls, and the window copies their
 * pointers into its own members; ContactEditPanel holds the edited contact and folder, and
 * ContactEditActions runs each save. The button releases only forward to those objects. load runs
 * once, at the end of construction, after every collaborator exists.
 */
#include "addressbook/frmRegistAdd.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditActions.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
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
#include "sms/GroupFolderPopup.h"
#include "sms/IndexBar.h"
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

// Creates a picture button with its normal and pressed image numbers and gives it an object name.
PictureButton* Button(QWidget* parent, const QString& name, const QString& caption, int normal, int pressed) {
    auto* b = new PictureButton(caption, normal, pressed, parent);
    b->setObjectName(name);
    return b;
}

// Names a widget and returns it, so a member can be created and named in one initialiser
// expression.
template <class W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

// The plain window is the variant constructor with RegistVariant::Plain.
frmRegistAdd::frmRegistAdd(QWidget* parent) : frmRegistAdd(RegistVariant::Plain, parent) {}

frmRegistAdd::frmRegistAdd(RegistVariant variant, QWidget* parent)
    : QWidget(parent), TV(Named(new QTreeWidget(this), u"TV"_s)), popup(nullptr),
      panel(new ContactEditPanel(variant, this)), m_variant(variant) {
    // Created in the body because the browser takes the panel, which the initialiser list has
    // already built.
    browser = new ContactBrowser(variant, panel, this);
    pnlHanIndex = browser->pnlHanIndex;
    CmbSuchList = browser->CmbSuchList;
    TxtSuch = browser->TxtSuch;
    Optsuchevery = browser->Optsuchevery;
    cmdSearch = browser->cmdSearch;
    pctSearch = browser->pctSearch;
    FG = browser->FG;
    Text1 = browser->Text1;
    Label21 = browser->Label21;
    ChkSelectAll = Named(new QCheckBox(this), u"ChkSelectAll"_s);
    CmdSelectAll = Named(new QPushButton(u"전체선택"_s, this), u"CmdSelectAll"_s);
    pctSelectDel = Button(this, u"pctSelectDel"_s, u"선택삭제"_s, 3, 4);
    pctInput = Button(this, u"pctInput"_s, u"등록"_s, 7, 8);
    pctChange = Button(this, u"pctChange"_s, u"수정"_s, 9, 10);
    pctDelete = Button(this, u"pctDelete"_s, u"삭제"_s, 11, 12);
    pctCancel = Button(this, u"pctCancel"_s, u"취소"_s, 13, 14);
    pctExit = Button(this, u"pctExit"_s, u"종료"_s, 5, 6);
    // The object name tells the two variants apart; RegisterRegistAddWindows checks the same two
    // names.
    setObjectName(variant == RegistVariant::Plain ? u"frmRegistAdd"_s : u"frmRegistAdd2"_s);
    setWindowTitle(u"주소록 등록"_s);
    TV->setHeaderHidden(true);
    pctSelectDel->setMinimumWidth(83);
    panel->setSearchList(CmbSuchList);
    // Any tab click on the panel resets IdleCount, as Picture2_Click does.
    connect(panel, &ContactEditPanel::tabClicked, this, [] { IdleCount = 0; });

    // Layout: the tree on the left; the list above the panel on the right;
    // the action buttons below the panel.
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
    rightLayout->addWidget(browser, 1);
    rightLayout->addLayout(selection);
    // The panel keeps the height of its rows; the list takes the rest.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    rightLayout->addWidget(panel);
    rightLayout->addLayout(buttons);
    auto* split = new QSplitter(this);
    split->addWidget(TV);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The menu's spam-import item reaches mnuSpam_Click through the callback handed to
    // RegistAddMenu.
    MainMenu = BuildMainMenuBar(this, RegistAddMenu([this] { mnuSpam_Click(); }));
    pctMenuBar = new PictureMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addWidget(pctMenuBar);
    layout->addWidget(split, 1);

    // The user's own fields, laid out before the panel is prepared.
    if (variant == RegistVariant::UserField) {
        // Needs the panel's page 3 to exist. In the plain variant userFields stays null, and
        // ContactEditActions below receives that null.
        userFields = new UserFieldSlots(gUserID, panel->Picture1.at(3), panel);
        panel->setUserFieldSlots(userFields);
    }

    // The folder tree: its pop-up, the node clicks (a left or middle press,
    // Enter) and the keys.
    popup = new GroupFolderPopup(
        TV, GroupFolderPopup::RegistItem | GroupFolderPopup::RenameItem | GroupFolderPopup::DeleteItem,
        {u"그룹추가"_s, variant == RegistVariant::Plain ? u"이름 바꾸기"_s : u"이름바꾸기"_s, u"그룹삭제"_s,
         QString()},
        this);
    // The pop-up's menu items reset IdleCount, but the right press that opens it does not.
    popup->setItemsResetIdle(true);
    popup->setRightPressResetsIdle(false);
    // Only the user-field window redraws the tree after a folder is deleted.
    if (variant == RegistVariant::UserField)
        connect(popup, &GroupFolderPopup::folderDeleted, this, [this] { ShowFolderTree(TV); });
    // Left and middle presses, and Enter, on a node all reach TV_NodeClick.
    WatchFolderTreeClicks(TV, FolderTreeButtons::LeftAndMiddle,
                          [this](QTreeWidgetItem* node) { TV_NodeClick(node); });

    // The action buttons. The user-field window keeps a changed contact in
    // the panel and rewrites its row of the list in place; after a
    // multi-delete it draws its tree again.
    ContactEditActions::Setup setup;
    setup.variant = variant;
    // Only the user-field variant gets rewriteRow; in the plain variant it stays empty.
    if (variant == RegistVariant::UserField) setup.rewriteRow = [this](int id) { browser->RewriteRow(id); };
    setup.listAgain = [this] { browser->SearchContacts(); };
    setup.redrawTreeAfterMultiDelete = variant == RegistVariant::UserField;
    // Built only after the browser, panel, tree and userFields exist, because it is handed all of
    // them.
    actions = new ContactEditActions(this, panel, browser, TV, userFields, setup);

    connect(ChkSelectAll, &QCheckBox::toggled, this, &frmRegistAdd::ChkSelectAll_Click);
    connect(CmdSelectAll, &QPushButton::clicked, this, &frmRegistAdd::CmdSelectAll_Click);
    connect(pctSelectDel, &PictureButton::released, this, &frmRegistAdd::pctSelectDel_Release);
    // A new search unticks the select-all box; when the box was ticked, toggled fires and
    // ChkSelectAll_Click unticks every row.
    connect(browser, &ContactBrowser::searchRan, this, [this] { ChkSelectAll->setChecked(false); });
    connect(pctInput, &PictureButton::released, this, &frmRegistAdd::pctInput_Release);
    connect(pctChange, &PictureButton::released, this, &frmRegistAdd::pctChange_Release);
    connect(pctDelete, &PictureButton::released, this, &frmRegistAdd::pctDelete_Release);
    connect(pctCancel, &PictureButton::released, this, &frmRegistAdd::pctCancel_Release);
    connect(pctExit, &PictureButton::released, this, &frmRegistAdd::pctExit_Release);

    // Runs last because it clears actions->SaveMode and may call Picture2_Click, so actions must
    // already exist.
    load();
}

frmRegistAdd::~frmRegistAdd() = default;

void frmRegistAdd::load() {
    // The work window's Load step comes first; its Unload counterpart runs in closeEvent.
    WorkWindow(this, WorkWindowEvent::Load);
    ShowFolderTree(TV);
    panel->FillCombos();
    panel->ClearFields();
    // An empty save mode means that no action button's save is pending.
    actions->SaveMode.clear();
    Optsuchevery->setChecked(true);
    // With false, the first 전체선택 press sets AllUnchecked to true and unticks every row.
    AllUnchecked = false;
    // The window with user-defined fields opens on its first tab.
    if (m_variant == RegistVariant::UserField) Picture2_Click(0);
    SetFormFont(this);
}

void frmRegistAdd::Picture2_Click(int index) {
    IdleCount = 0;
    panel->Picture2_Click(index);
}

void frmRegistAdd::pctInput_Release() {
    actions->Confirm(ContactSaveMode::Insert);
}

void frmRegistAdd::pctChange_Release() {
    actions->Confirm(ContactSaveMode::Update);
}

void frmRegistAdd::pctDelete_Release() {
    actions->Confirm(ContactSaveMode::Delete);
}

void frmRegistAdd::pctCancel_Release() {
    actions->Cancel();
}

void frmRegistAdd::pctExit_Release() {
    UnloadForm(this);
}

void frmRegistAdd::mnuSpam_Click() {
    ImportSpamTable(this);
}

void frmRegistAdd::CmdInsert_Click() {
    actions->Save();
}

void frmRegistAdd::TV_NodeClick(QTreeWidgetItem* node) {
    IdleCount = 0;
    // A null node keeps the panel's folder, but the list is still rebuilt.
    if (node) panel->SetFolder(FolderNodeID(node), FolderNodeName(node));
    // Cuts the grid down to its header before the new listing.
    FG->SetRows(FG->FixedRows());
    Optsuchevery->setChecked(false);
    // Lists again using the index entry chosen last (browser->CurIndex).
    browser->ListByIndex(browser->CurIndex);
    // Unticked after listing, so the box matches the freshly listed rows.
    ChkSelectAll->setChecked(false);
}

void frmRegistAdd::ChkSelectAll_Click() {
    browser->SetAllTicked(ChkSelectAll->isChecked());
}

void frmRegistAdd::CmdSelectAll_Click() {
    // The first data row's name cell stands for the whole list. If that row is missing or its name
    // is empty, the press shows only 확인 and AllUnchecked keeps its value.
    if (FG->Rows() < 2 || FG->TextMatrix(1, ContactBrowser::ColName).isEmpty()) {
        MsgPlain(u"확인"_s);
        return;
    }
    // Alternates between presses: from false, the first press sets true and unticks all, and the
    // next sets false and ticks all.
    AllUnchecked = !AllUnchecked;
    browser->SetAllTicked(!AllUnchecked);
}

void frmRegistAdd::pctSelectDel_Release() {
    actions->DeleteTicked();
}

void frmRegistAdd::closeEvent(QCloseEvent* event) {
    // There is no veto: the work-window Unload always runs and the close is always accepted.
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

frmRegistAdd2::frmRegistAdd2(QWidget* parent) : frmRegistAdd(RegistVariant::UserField, parent) {}

void RegisterRegistAddWindows() {
    // Each window is registered once under its object name, so a second call does nothing.
    if (!IsWindowRegistered(u"frmRegistAdd"_s)) RegisterWindow<frmRegistAdd>();
    if (!IsWindowRegistered(u"frmRegistAdd2"_s)) RegisterWindow<frmRegistAdd2>();
}
