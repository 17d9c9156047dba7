/*
 * Builds the read-only detail window and the base frmDetailAdd2 extends: a folder tree beside a
 * ContactBrowser list, the contact panel below, a close button. The browser's controls are copied
 * into members under their own names. A tree click sets the panel's folder and relists by the
 * browser's current index entry; closing runs WorkWindow's unload.
 */
#include "addressbook/frmDetailAdd.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/frmDetailAdd2.h"
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// The public constructor always builds the read-only window; the editable one uses the protected
// constructor with DetailEdit.
frmDetailAdd::frmDetailAdd(QWidget* parent) : frmDetailAdd(PanelPolicy::DetailView, parent) {}

frmDetailAdd::frmDetailAdd(PanelPolicy policy, QWidget* parent)
    : QWidget(parent), pctMenuBar(new PictureMenuBar(this)), TV(new QTreeWidget(this)),
      pctExit(new PictureButton(u"닫기"_s, 3, 4, this)), panel(new ContactEditPanel(policy, this)),
      m_policy(policy) {
    setObjectName(policy == PanelPolicy::DetailView ? u"frmDetailAdd"_s : u"frmDetailAdd2"_s);
    setWindowTitle(u"주소록 상세 조회"_s);
    // The browser takes the panel's variant, so it is built after the panel; the members below
    // merely alias its widgets.
    browser = new ContactBrowser(panel->variant(), panel, this);
    CmbSuchList = browser->CmbSuchList;
    TxtSuch = browser->TxtSuch;
    Optsuchevery = browser->Optsuchevery;
    pctSearch = browser->pctSearch;
    FG = browser->FG;
    Text1 = browser->Text1;
    Label21 = browser->Label21;
    TV->setObjectName(u"TV"_s);
    TV->setHeaderHidden(true);
    pctExit->setObjectName(u"pctExit"_s);
    panel->setSearchList(CmbSuchList);

    // Layout: the toolbar; the tree beside the list; the panel below both,
    // with the editable window's buttons above it.
    browser->AddSearchRowButton(pctExit);
    auto* upper = new QHBoxLayout;
    TV->setMaximumWidth(TwipsToPixelsX(2745));
    upper->addWidget(TV);
    upper->addWidget(browser, 1);
    // Holds only a stretch here; frmDetailAdd2 appends its buttons, which land right of it.
    panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(pctMenuBar);
    layout->addLayout(upper, 1);
    layout->addLayout(panelButtons);
    layout->addWidget(panel);

    // The editable window also lists on the middle button.
    WatchFolderTreeClicks(
        TV, m_policy == PanelPolicy::DetailEdit ? FolderTreeButtons::LeftAndMiddle : FolderTreeButtons::Left,
        [this](QTreeWidgetItem* node) { TV_NodeClick(node); });
    connect(pctExit, &PictureButton::released, this, &frmDetailAdd::pctExit_Release);

    // The load (frmDetailAdd2 adds its own steps).
    WorkWindow(this, WorkWindowEvent::Load);
    ShowFolderTree(TV);
    panel->FillCombos();
    panel->ClearFields();
    // The load ends with the every-folder option on and nothing listed until a tree click or a
    // search.
    Optsuchevery->setChecked(true);
    SetFormFont(this);
}

frmDetailAdd::~frmDetailAdd() = default;

void frmDetailAdd::TV_NodeClick(QTreeWidgetItem* node) {
    IdleCount = 0;
    // A tree choice turns the every-folder option off so listings keep to this folder; with no
    // node the panel keeps its folder. The grid is cut to its fixed rows before relisting.
    Optsuchevery->setChecked(false);
    if (node) panel->SetFolder(FolderNodeID(node), FolderNodeName(node));
    FG->SetRows(FG->FixedRows());
    browser->ListByIndex(browser->CurIndex);
}

void frmDetailAdd::pctExit_Release() {
    UnloadForm(this);
}

void frmDetailAdd::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

void RegisterDetailAddWindows() {
    // Each check stops a second registration, so repeated calls change nothing.
    if (!IsWindowRegistered(u"frmDetailAdd"_s)) RegisterWindow<frmDetailAdd>();
    if (!IsWindowRegistered(u"frmDetailAdd2"_s)) RegisterWindow<frmDetailAdd2>();
}
