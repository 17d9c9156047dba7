/*
 * Builds and runs the modal window in which recipients are gathered, either from the address book
 * or from a loaded workbook. The constructor wires the designer controls and puts one
 * MailRecipients model behind four list views, of which only lstName is shown. It then attaches a
 * RecipientPicker, given a MailHandOver over that model and Text1, and a ConditionPanel for the
 * address book, and sets up FGExcel with a MappingRow for the workbook. Workbook rows enter in two
 * steps: pctLoad_Release fills the grid through hooks, then pctInput_Release appends the marked
 * rows to the model. OK appends the whole model to the target's lists; RunMailSearch makes, shows
 * and unloads each window.
 */
#include "mail/frmMailSearch.h"

#include "mail/MailHandOver.h"
#include "mail/mailpicker.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/foldertree.h"
#include "shell/placement.h"
#include "sms/ConditionPanel.h"
#include "sms/GroupFolderPopup.h"
#include "sms/RecipientPicker.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/mappingrow.h"
#include "spreadsheet/spamlist.h"
#include "ui_frmMailSearch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Column 0 of the workbook grid holds these one-character texts as its marks; FGExcel_Click and
// the load hook compare and write them.
const QString kMarkOnText = QString(QChar(kMarkOn));
const QString kMarkOffText = QString(QChar(kMarkOff));

// The workbook grid before any load.
struct DesignColumn {
    const char16_t* header;
    int twips;
};
// Header and width in twips of each column before a load; column 3 holds the address that
// FGExcel_Click and the load hook read.
constexpr DesignColumn kExcelColumns[] = {
    {u"선택", 690},
    {u"1. 이  름", 1035},
    {u"2. 핸드폰", 1980},
    {u"3. E-MAIL", 2160},
};
// Used as the loop bound over kExcelColumns, so it has to stay equal to that array's length.
constexpr int kExcelDesignColumns = 4;

// The width of the selection list beside the grids.
constexpr int kSelectionWidthTwips = 2700;

// Makes a hidden view over one column of the shared model. The view is parented to the window, so
// Qt deletes it with the window.
QListView* HiddenList(QWidget* parent, const QString& name, MailRecipients* model, int column) {
    auto* view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setModelColumn(column);
    view->hide();
    return view;
}

} // namespace

frmMailSearch::frmMailSearch(MailSearchTarget target, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmMailSearch>()), m_target(std::move(target)) {
    ui->setupUi(this);
    setObjectName(u"frmMailSearch"_s);
    setModal(true);
    // close() deletes the window, which is why RunMailSearch watches it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    Frame2 = ui->Frame2;
    optAddress = ui->optAddress;
    optExcel = ui->optExcel;
    cmdGroup = ui->cmdGroup;
    FGExcel = ui->FGExcel;
    pctLoad = ui->pctLoad;
    pctInput = ui->pctInput;
    lstName = ui->lstName;
    Text1 = ui->Text1;
    Label1 = ui->Label1;
    pctOk = ui->pctOk;
    pctCancel = ui->pctCancel;

    // The grids take the room; the selection column keeps its width beside
    // them in both views.
    ui->layRoot->setStretch(0, 1);
    ui->layRoot->setStretch(1, 1);
    ui->layRoot->setStretch(2, 0);
    lstName->setFixedWidth(TwipsToPixelsX(kSelectionWidthTwips));

    // The selection lists: one model, lstName the only list shown.
    m_lists = new MailRecipients(this);
    // lstName shows the name column and can't be edited; the hidden lists read the same rows, so
    // row n is the same recipient in all four.
    lstName->setModel(m_lists);
    lstName->setModelColumn(MailRecipients::NameColumn);
    lstName->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstID = HiddenList(this, u"lstID"_s, m_lists, MailRecipients::IdColumn);
    lstPhone = HiddenList(this, u"lstPhone"_s, m_lists, MailRecipients::PhoneColumn);
    lstMail = HiddenList(this, u"lstMail"_s, m_lists, MailRecipients::MailColumn);

    // The address book: the recipient picker with the mail columns, the
    // condition rows over its tree and index.
    RecipientPickerHost host;
    host.window = this;
    host.panelButtons = ui->fraPanelButtons;
    host.panels = ui->fraPanels;
    host.search = ui->fraSearch;
    host.result = ui->fraResult;
    host.selButtons = ui->fraSelButtons;
    host.lstName = lstName;
    // The picker hands its selection to this window's model and count box, not to the composer's;
    // the composer gets them only on OK.
    host.handOver = std::make_shared<MailHandOver>(*m_lists, Text1);
    m_picker = new RecipientPicker(host, MailPickerFormat());
    pnlCondition = ConditionPanel::AttachTo(*m_picker, ui->fraPanels);
    pctGroup = m_picker->pctGroup;
    pctCondition = m_picker->pctCondition;
    pctHanIndex = m_picker->pctHanIndex;
    TV = m_picker->TV;
    pnlHanIndex = m_picker->pnlHanIndex;
    Combo1 = m_picker->Combo1;
    Text9 = m_picker->Text9;
    pctSearch = m_picker->pctSearch;
    FG = m_picker->FG;
    // Names, numbers and addresses of the list whole.
    for (int c = 0; c < FG->Cols(); ++c)
        FG->SetColFitShown(c, !FG->ColBoolean(c));
    pctSelAll = m_picker->pctSelAll;
    pctSelCan = m_picker->pctSelCan;
    pctSelAdd = m_picker->pctSelAdd;
    popup = m_picker->popup;

    // This window's faces.
    pctGroup->setFaces(u"그룹별"_s, 15, 18);
    pctCondition->setFaces(u"조건검색"_s, 17, 16);
    pctHanIndex->setFaces(u"가나다순"_s, 19, 20);
    pctSearch->setFaces(u"검색"_s, 9, 10);
    pctSelAll->setFaces(u"전체선택"_s, 11, 12);
    pctSelCan->setFaces(u"선택취소"_s, 5, 6);
    pctSelAdd->setFaces(u"선택추가"_s, 13, 14);
    pctLoad->setFaces(u"불러오기"_s, 1, 2);
    pctInput->setFaces(u"선택추가"_s, 3, 4);
    pctOk->setFaces(u"확인"_s, 7, 8);
    pctCancel->setFaces(u"취소"_s, 5, 6);

    // The workbook grid: marks as text in column 0, header, mapping row.
    FGExcel->SetFixedRows(1);
    FGExcel->SetFixedCols(0);
    FGExcel->SetCols(kExcelDesignColumns);
    FGExcel->SetRows(1);
    for (int c = 0; c < kExcelDesignColumns; ++c) {
        FGExcel->SetTextMatrix(0, c, QString::fromUtf16(kExcelColumns[c].header));
        FGExcel->SetColWidth(c, kExcelColumns[c].twips);
        FGExcel->SetFixedAlignment(c, Qt::AlignCenter);
    }
    FGExcel->SetColAlignment(0, Qt::AlignCenter);
    // The mapping row belongs to the window and uses the mail policy to map workbook columns to
    // fields.
    m_mapping = new MappingRow(FGExcel, std::make_unique<MailMappingPolicy>(), this);

    // The selection starts empty, so the count starts at zero.
    Text1->setText(u"0"_s);

    connect(cmdGroup, &QPushButton::clicked, this, &frmMailSearch::cmdGroup_Click);
    connect(optAddress, &QRadioButton::clicked, this, &frmMailSearch::optAddress_Click);
    connect(optExcel, &QRadioButton::clicked, this, &frmMailSearch::optExcel_Click);
    connect(FGExcel, &FlexGrid::Click, this, &frmMailSearch::FGExcel_Click);
    connect(pctLoad, &PictureButton::released, this, &frmMailSearch::pctLoad_Release);
    connect(pctInput, &PictureButton::released, this, &frmMailSearch::pctInput_Release);
    connect(pctOk, &PictureButton::released, this, &frmMailSearch::pctOk_Release);
    connect(pctCancel, &PictureButton::released, this, &frmMailSearch::pctCancel_Release);

    // The load, in its order.
    InitSearchLists();
    cmdGroup_Click();
    ShowFolderTree(TV);
    // setChecked does not emit clicked, so the address view is shown by calling its handler
    // directly.
    optAddress->setChecked(true);
    optAddress_Click();
    SetFormFont(this);
    PlaceBesideMain(this);
}

frmMailSearch::~frmMailSearch() = default;

// Fills the condition lists and the AND/OR joiner, with AND first and selected, then the picker's
// list of search fields.
void frmMailSearch::InitSearchLists() {
    pnlCondition->InitConditionLists();
    pnlCondition->Combo2->addItems({u"AND"_s, u"OR"_s});
    pnlCondition->Combo2->setCurrentIndex(0);
    m_picker->FillSearchFieldList();
    // The search and condition boxes start empty: a first search without
    // typing lists every contact instead of looking for a word.
    Text9->clear();
    for (QLineEdit* value : std::as_const(pnlCondition->Text15))
        value->clear();
}

// Shows face 15 on the group button, then opens the picker's group view as if that button had been
// released.
void frmMailSearch::cmdGroup_Click() {
    pctGroup->showImage(15);
    m_picker->pctGroup_Release();
}

// Stored for the backgroundPicture property; update() repaints the window with the new picture.
void frmMailSearch::SetBackground(int picture) {
    m_background = picture;
    update();
}

void frmMailSearch::ResizeTwips(int width, int height) {
    // The layouts keep what the controls need when the screen's scale makes
    // the given size too small for them.
    const QSize wanted(TwipsToPixelsX(width), TwipsToPixelsY(height));
    // expandedTo takes the larger of each dimension: if the width converts to 488 px and the
    // layouts need 520, the window is fixed at 520 px wide.
    setFixedSize(wanted.expandedTo(minimumSizeHint()));
}

// Each view hides the other's frame and fixes the window to its own size; the address view also
// reopens the group view.
void frmMailSearch::optAddress_Click() {
    ui->fraExcel->hide();
    ui->fraAddress->show();
    ResizeTwips(kAddressWidth, kAddressHeight);
    SetBackground(2);
    cmdGroup_Click();
}

void frmMailSearch::optExcel_Click() {
    ui->fraAddress->hide();
    ui->fraExcel->show();
    ResizeTwips(kExcelWidth, kExcelHeight);
    SetBackground(1);
}

// ---- the workbook -------------------------------------------------------------------

void frmMailSearch::FGExcel_Click() {
    // Only a click in column 0 of a data row toggles a mark; clicks on the header and mapping
    // rows, which lie above kFirstDataRow, are ignored.
    const int row = FGExcel->Row();
    if (FGExcel->Col() != 0 || row < MappingRow::kFirstDataRow || row >= FGExcel->Rows()) return;
    // A mark can always be removed, but it is set only when MailMarkable accepts the row's address
    // in column 3.
    if (FGExcel->TextMatrix(row, 0) == kMarkOnText)
        FGExcel->SetTextMatrix(row, 0, kMarkOffText);
    else if (MailMarkable(FGExcel->TextMatrix(row, 3)))
        FGExcel->SetTextMatrix(row, 0, kMarkOnText);
}

void frmMailSearch::pctLoad_Release() {
    // The reader writes the sheet's used column count into used through options; W2 reads it by
    // reference, so it is valid only during ReadWorkbookToGrid.
    int used = 0;
    WorkbookLoadOptions options;
    options.usedColumns = &used;
    WorkbookLoadHooks hooks;
    hooks.W2 = [this, &used] {
        // The grid is one column wider than a sheet of three or more
        // columns, narrower ones keep its width; the marks are text.
        if (used >= 3) FGExcel->SetCols(used + 1);
        FGExcel->SetColBoolean(0, false);
    };
    // Run for each loaded row: phone and address are tidied in columns 2 and 3, the checkbox is
    // removed and the row's mark comes from the tidy result.
    hooks.W3 = [this](int row) {
        const LoadedMailRow tidy =
            TidyLoadedMailRow(FGExcel->TextMatrix(row, 2), FGExcel->TextMatrix(row, 3));
        FGExcel->SetCellChecked(row, 0, FlexGrid::NoCheckbox);
        FGExcel->SetTextMatrix(row, 0, tidy.marked ? kMarkOnText : kMarkOffText);
        FGExcel->SetTextMatrix(row, 2, tidy.phone);
        FGExcel->SetTextMatrix(row, 3, tidy.mail);
    };
    // After the load, each blank header gets its column number (column 5 becomes "5."), and the
    // mapping row is offered the column numbers 1 to cols-1.
    hooks.W4 = [this] {
        const int cols = FGExcel->Cols();
        QStringList cells;
        for (int c = 1; c < cols; ++c) {
            if (FGExcel->TextMatrix(0, c).isEmpty()) FGExcel->SetTextMatrix(0, c, QString::number(c) + u'.');
            FGExcel->SetColAlignment(c, Qt::AlignCenter);
            cells << QString::number(c);
        }
        FGExcel->SetRow(MappingRow::kMappingRow);
        m_mapping->SetMappingCells(cells);
    };
    ReadWorkbookToGrid(this, FindForm(u"MDImain"_s), FGExcel, hooks, options);
}

// Every grid row is copied, header and mapping rows included, so list indexes match grid rows for
// the column map.
void frmMailSearch::pctInput_Release() {
    QList<QStringList> rows;
    rows.reserve(FGExcel->Rows());
    const int cols = FGExcel->Cols();
    for (int r = 0; r < FGExcel->Rows(); ++r) {
        QStringList cells;
        cells.reserve(cols);
        for (int c = 0; c < cols; ++c)
            cells << FGExcel->TextMatrix(r, c);
        rows << cells;
    }
    const QList<int>& map = m_mapping->FieldColumnMap();
    // Nothing is added unless WorkbookAddable accepts the rows and the current mapping.
    if (!WorkbookAddable(rows, map)) return;
    const MailAddOutcome outcome = AddMailRows(*m_lists, MarkedWorkbookRecipients(rows, map));
    ShowCount();
    // The count is refreshed first; the duplicate notice then reports how many marked rows were
    // not added.
    if (outcome.duplicates > 0) MsgInfo(DuplicateCountText(outcome.duplicates));
}

void frmMailSearch::ShowCount() {
    // Plain digits here; the composer's count goes through FormatCount.
    Text1->setText(QString::number(m_lists->Count()));
}

// ---- the end --------------------------------------------------------------------------

void frmMailSearch::pctOk_Release() {
    if (m_target.lists) {
        m_target.lists->AppendAll(*m_lists);
        if (m_target.showCount) m_target.showCount(FormatCount(m_target.lists->Count()));
    }
    close();
}

// Closing with Cancel leaves the composer's lists as they were.
void frmMailSearch::pctCancel_Release() {
    close();
}

void RunMailSearch(QWidget* composer, const MailSearchTarget& target) {
    // Both pointers are guarded: the composer may go during exec, and the dialog deletes itself on
    // close, so UnloadForm runs only when it still exists.
    const QPointer<QWidget> owner(composer);
    QPointer<frmMailSearch> dialog = new frmMailSearch(target, composer);
    RegisterForm(dialog, FormKind::Dialog);
    dialog->raise();
    dialog->exec();
    if (dialog) UnloadForm(dialog);
    // The composer is raised and activated again only when it still exists.
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
}
