/*
 * Builds the contact search window (the picture toolbar, the column boxes in Frame1, the index
 * strip and the grid) and wires the tree, the index and the buttons to listings. Each listing
 * first cuts the grid to its header. It then asks for records in a scope made of the user, the
 * every-folder option and the hidden folder ID, and hands them to ShowCode, which lays out the
 * columns from the boxes and keeps their positions in m_props. Print, workbook and web upload all
 * work on the grid as last filled. m_uploading blocks both a second upload and the close while an
 * upload runs.
 */
#include "search/frmSearchAdd.h"

#include "ui_frmSearchAdd.h"

#include "addressbook/gridupload.h"
#include "addressbook/webupload.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "search/FrmAddressPrint.h"
#include "search/frmConditionSearch.h"
#include "search/searchlist.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "shell/gridexport.h"
#include "shell/userfields.h"
#include "sms/IndexBar.h"
#include "spreadsheet/vbtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The header shown until the first listing.
constexpr struct {
    const char16_t* text;
    // The twips values go straight to SetColWidth for header columns 0 to 3.
    int twips;
} kInitialHeader[] = {{u"ID", 495}, {u"이  름", 1020}, {u"핸드폰번호", 1605}, {u"전화번호", 1605}};

void SetButton(PictureButton* button, const QString& caption, int normal, int pressed) {
    button->setCaption(caption);
    button->setImages(normal, pressed);
}

} // namespace

frmSearchAdd::frmSearchAdd(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmSearchAdd>()) {
    ui->setupUi(this);
    pctMenuBar = new PictureMenuBar(this);
    // The menu bar is inserted first in the window's layout, above every widget the form file
    // places.
    ui->layWindow->insertWidget(0, pctMenuBar);
    Optsuchevery = ui->Optsuchevery;
    CmbSuchList = ui->CmbSuchList;
    TxtSuch = ui->TxtSuch;
    pctSearch = ui->pctSearch;
    pctCondition = ui->pctCondition;
    pctPrt = ui->pctPrt;
    pctExcel = ui->pctExcel;
    pctExit = ui->pctExit;
    pctWebRegist = ui->pctWebRegist;
    Picture1 = ui->Picture1;
    Text1 = ui->Text1;
    Label21 = ui->Label21;
    Frame1 = ui->Frame1;
    TV = ui->TV;
    FG = ui->FG;
    Txtpid = ui->Txtpid;

    SetButton(pctSearch, u"검색"_s, 1, 2);
    SetButton(pctCondition, u"조건검색"_s, 9, 10);
    SetButton(pctPrt, u"출력"_s, 3, 4);
    SetButton(pctExcel, u"엑셀저장"_s, 5, 6);
    SetButton(pctExit, u"닫기"_s, 7, 8);
    SetButton(pctWebRegist, u"웹등록"_s, 11, 12);
    // Only the condition button is set not to reset idle on its press; the other buttons keep
    // their default.
    pctCondition->setResetsIdle(false);

    // The boxes and the index must exist before the load further down, which ticks CheckBoxes and
    // fills Check1.
    BuildColumnBoxes();
    BuildIndex();

    // One fixed header row and no rows under it; the four kInitialHeader columns stay until
    // ShowCode writes a new header.
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetRows(1);
    FG->SetCols(int(std::size(kInitialHeader)));
    for (int c = 0; c < int(std::size(kInitialHeader)); ++c) {
        FG->SetTextMatrix(0, c, QString::fromUtf16(kInitialHeader[c].text));
        FG->SetColWidth(c, kInitialHeader[c].twips);
    }
    FG->SetSelectionMode(FlexGrid::SelectionByRow);

    // The tree's presses and Enter, as in the other windows with a folder tree.
    WatchFolderTreeClicks(TV, FolderTreeButtons::Left, [this](QTreeWidgetItem* node) { TV_NodeClick(node); });
    // Presses on Frame1 reach eventFilter, which picks every folder again.
    Frame1->installEventFilter(this);
    // Clicking the option only ever checks it; a tree click is what unchecks it.
    connect(Optsuchevery, &QRadioButton::clicked, this, [this] { Optsuchevery->setChecked(true); });
    // Choosing an item in the field list moves the focus on, as Enter would.
    connect(CmbSuchList, &QComboBox::activated, this, [this] { EnterToTab(CmbSuchList, Qt::Key_Return); });
    BindField(CmbSuchList, FieldFlag::EnterMoves);
    BindField(TxtSuch, FieldFlag::FocusColours | FieldFlag::Hangul | FieldFlag::EnterMoves);
    connect(pctSearch, &PictureButton::released, this, &frmSearchAdd::pctSearch_Release);
    connect(pctCondition, &PictureButton::released, this, &frmSearchAdd::pctCondition_Release);
    connect(pctPrt, &PictureButton::released, this, &frmSearchAdd::pctPrt_Release);
    connect(pctExcel, &PictureButton::released, this, &frmSearchAdd::pctExcel_Release);
    connect(pctExit, &PictureButton::released, this, &frmSearchAdd::pctExit_Release);
    connect(pctWebRegist, &PictureButton::released, this, &frmSearchAdd::pctWebRegist_Release);

    // The load.
    ShowFolderTree(TV);
    CmbSuchList->addItems(SearchFieldCaptions());
    CmbSuchList->setCurrentIndex(0);
    Optsuchevery->setChecked(true);
    // Every column box starts ticked, so the first listing shows every column.
    for (QCheckBox* box : std::as_const(CheckBoxes))
        box->setChecked(true);
    WorkWindow(this, WorkWindowEvent::Load);
    // Own-field boxes are shown, named and ticked only while gUserField is set, and only for up to
    // kMaxUserFields of the user's fields; the rest stay hidden and count for nothing in
    // ColumnChoice.
    if (gUserField) {
        const QList<UserFieldDef> fields = ReadUserFields(gUserID);
        for (int k = 0; k < kMaxUserFields && k < fields.size(); ++k) {
            Check1[k]->setVisible(true);
            Check1[k]->setText(fields.at(k).name);
            Check1[k]->setChecked(true);
        }
    }
    SetFormFont(this);
}

frmSearchAdd::~frmSearchAdd() = default;

void frmSearchAdd::BuildColumnBoxes() {
    auto* grid = qobject_cast<QGridLayout*>(Frame1->layout());
    const QStringList names = SearchBoxNames();
    const QStringList captions = SearchBoxCaptions();
    for (int b = 0; b < kSearchBoxes; ++b) {
        auto* box = new QCheckBox(captions.at(b), Frame1);
        box->setObjectName(names.at(b));
        // Seven boxes to a row. With the 14 names SearchBoxNames gives, box 8 lands in row 1,
        // column 1, and the own-field boxes take row 2. Names and captions must hold at least
        // kSearchBoxes entries.
        grid->addWidget(box, b / 7, b % 7);
        CheckBoxes.append(box);
    }
    for (int k = 0; k < kMaxUserFields; ++k) {
        auto* box = new QCheckBox(Frame1);
        box->setObjectName(u"Check1_%1"_s.arg(k));
        box->setVisible(false);
        grid->addWidget(box, 2, k);
        Check1.append(box);
    }
}

void frmSearchAdd::BuildIndex() {
    // One strip; the labels stay hidden and each picture shows its entry.
    indexBar = new IndexBar(1, false, Picture1);
    auto* layout = new QHBoxLayout(Picture1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(indexBar);
    // listRequested carries the index entry, which ListByIndex keeps as m_curIndex.
    connect(indexBar, &IndexBar::listRequested, this, &frmSearchAdd::ListByIndex);
}

SearchColumnChoice frmSearchAdd::ColumnChoice() const {
    SearchColumnChoice choice;
    for (int b = 0; b < kSearchBoxes; ++b)
        choice.box[b] = CheckBoxes.at(b)->isChecked();
    for (int k = 0; k < kMaxUserFields; ++k) {
        // A hidden box stands for no field of the user.
        choice.userField[k] = !Check1.at(k)->isHidden() && Check1.at(k)->isChecked();
        // Captions are copied for hidden boxes too; SearchColumns uses a caption only where
        // userField is set.
        choice.userFieldCaption[k] = Check1.at(k)->text();
    }
    return choice;
}

int frmSearchAdd::CountCheckedColumns() const {
    // The free function of the same name applied to the boxes as they stand; the leading ::
    // reaches past this member.
    return ::CountCheckedColumns(ColumnChoice());
}

void frmSearchAdd::CutGrid() {
    // Keeps only the header row; the header text stays until ShowCode writes a new one.
    FG->SetRows(1);
}

void frmSearchAdd::ShowListing(const std::optional<PickerRecords>& rows) {
    if (rows) ShowCode(*rows);
    // A refused listing (nullopt) and an empty one both show 0, with the grid left holding just
    // the header its caller cut it to.
    Text1->setText(QString::number(rows ? rows->size() : 0));
}

void frmSearchAdd::ShowCode(const PickerRecords& records) {
    // With no records it returns before the header is touched, so a cut grid keeps the header of
    // the earlier listing.
    if (records.isEmpty()) return;
    const QList<SearchGridColumn> columns = SearchColumns(ColumnChoice());
    // Painting is held off while the grid is rebuilt, and switched back on at the end.
    FG->setUpdatesEnabled(false);
    FG->SetRows(1);
    FG->SetFormatString(SearchFormatString(columns));
    // Every column but the addresses shows its values whole; the addresses
    // take the room a larger window gives.
    for (int c = 0; c < columns.size(); ++c) {
        const bool address =
            columns.at(c).cell == SearchCell::HomeAddress || columns.at(c).cell == SearchCell::OfficeAddress;
        FG->SetColFitShown(c, !address);
        FG->SetColFitFree(c, address);
    }
    FG->AddRows(SearchGridRows(columns, records, gUserID));
    // The column positions behind BirthdayCol and the other getters change only after a listing
    // that has contacts.
    m_props = SearchColumnProps(columns);
    FG->SetRow(1);
    // With a single contact the top row is left where it is.
    if (records.size() >= 2) FG->SetTopRow(1);
    FG->setUpdatesEnabled(true);
}

void frmSearchAdd::ListByIndex(int index) {
    // Kept so that a tree click can list the same index entry in the newly chosen folder.
    m_curIndex = index;
    CutGrid();
    // Scope: the user, whether every folder counts, and the folder ID taken from the hidden Txtpid
    // through Val.
    const SearchScope scope{gUserID, Optsuchevery->isChecked(), int(Val(Txtpid->text()))};
    ShowListing(ListSearchIndex(scope, index));
}

void frmSearchAdd::TV_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    Txtpid->setText(QString::number(FolderNodeID(node)));
    CutGrid();
    // Unchecking every folder narrows the listing to the clicked folder, where the last index
    // entry (0 before any index click) is listed again.
    Optsuchevery->setChecked(false);
    ListByIndex(m_curIndex);
}

void frmSearchAdd::pctSearch_Release() {
    CutGrid();
    const SearchScope scope{gUserID, Optsuchevery->isChecked(), int(Val(Txtpid->text()))};
    // The field is named by the caption shown in the list, and the text is taken as typed.
    ShowListing(ListSearchField(scope, CmbSuchList->currentText(), TxtSuch->text()));
}

void frmSearchAdd::pctCondition_Release() {
    CutGrid();
    // RunConditionSearch is modal, so this window can be destroyed before it returns; the QPointer
    // is null then.
    QPointer<frmSearchAdd> self(this);
    const std::optional<PickerRecords> rows = RunConditionSearch();
    if (!self) return; // the program ended while the dialog was open
    if (rows) ShowCode(*rows);
    Text1->setText(QString::number(rows ? rows->size() : 0));
}

bool frmSearchAdd::RefuseEmptyGrid() {
    // The emptiness test reads the grid's cells through the lambda, by row and column.
    if (IsEmptyWebListing(FG->Rows(), [this](int row, int col) { return FG->TextMatrix(row, col); })) {
        MsgBox(u"검색을 하고 출력을 하십시요"_s, MsgButtons::OKOnly, MsgIcon::Information, u"확인"_s);
        return true;
    }
    return false;
}

void frmSearchAdd::pctPrt_Release() {
    if (RefuseEmptyGrid()) return;
    // A listing has one column more than CountCheckedColumns counts, because ID (column 0) is left
    // out. With every box ticked and no own fields, the count is 3 + 13 + 2 for the birthday box =
    // 18 and the grid has 19 columns. Unticking a box after listing makes the two differ, so
    // printing asks for a new search.
    if (CountCheckedColumns() != FG->Cols() - 1) {
        MsgBox(u"다시 검색을 하신후에 출력버튼을 누르세요."_s, MsgButtons::OKOnly, MsgIcon::Information,
               u"확인"_s);
        return;
    }
    // A print window left open from an earlier print is replaced, so the
    // pages always show the grid as it is now.
    if (QWidget* earlier = FindForm(u"FrmAddressPrint"_s)) UnloadForm(earlier);
    // Form may create the print window, and the QPointer shows whether it still exists. A window
    // reporting PageOverflow is unloaded without being shown.
    QPointer<FrmAddressPrint> print = Form<FrmAddressPrint>();
    if (!print) return;
    if (print->PageOverflow) {
        UnloadForm(print);
        return;
    }
    ShowWindow(u"FrmAddressPrint"_s);
}

void frmSearchAdd::pctExcel_Release() {
    if (RefuseEmptyGrid()) return;
    GridToExcel(FG);
}

void frmSearchAdd::pctExit_Release() {
    close();
}

void frmSearchAdd::pctWebRegist_Release() {
    // One upload at a time; the disabled button stops a second press, this
    // a release already on its way.
    if (m_uploading) return;
    // Set before the upload starts, so closeEvent refuses to close while it runs.
    m_uploading = true;
    const QPointer<frmSearchAdd> self(this);
    UploadGridToWeb(
        SearchWebUpload(), FG,
        {pctSearch, pctCondition, pctWebRegist, pctExit, TV, Picture1, TxtSuch, CmbSuchList, pctMenuBar});
    // Cleared only if the window still exists once the upload returns.
    if (self) m_uploading = false;
}

void frmSearchAdd::closeEvent(QCloseEvent* event) {
    // Never unloaded in the middle of an upload.
    if (m_uploading) {
        event->ignore();
        return;
    }
    // Unload runs only once the close is accepted.
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

bool frmSearchAdd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress) {
        // Every folder again, without listing and without an idle reset.
        Optsuchevery->setChecked(true);
        // Returning false lets Frame1 still receive the press.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void RegisterSearchWindows() {
    // RegisterAddressPrintWindow runs on every call, not only on the first.
    if (!IsWindowRegistered(u"frmSearchAdd"_s)) RegisterWindow<frmSearchAdd>();
    RegisterAddressPrintWindow();
}
