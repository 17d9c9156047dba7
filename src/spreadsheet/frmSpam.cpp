/*
 * Runs the refusal-list window, which has two grids set up the same way. vsSpam lists the stored
 * numbers for the kind chosen in cboMobile. vsReadExcel shows the first column of a workbook, with
 * each valid number checked. Registering a typed number, deleting marked rows and importing
 * checked rows all write through the spamlist functions, then refresh txtTotalCount and the
 * listing. Registering and deleting first re-read the search through ReadSearch. m_readCount and
 * m_selCount are shared by the workbook read, clicks on vsReadExcel and ShowReadCounts. Focus
 * leaving txtHandPhone is caught in eventFilter and checked later through a zero-delay timer.
 */
#include "spreadsheet/frmSpam.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/workbook.h"
#include "shell/FrmSending.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/bytetext.h"
#include "shell/fieldinput.h"
#include "shell/placement.h"
#include "shell/telephone.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/spamlist.h"
#include "ui_frmSpam.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both grids: a header row, the check column "선택" and the number.
void SetupGrid(FlexGrid* grid) {
    // With one fixed row and no fixed columns, the check column 0 is a data column, so clicks can
    // toggle it.
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetCols(2);
    grid->SetRows(1);
    grid->SetTextMatrix(0, 0, u"선택"_s);
    grid->SetTextMatrix(0, 1, u"수신번호"_s);
    grid->SetColBoolean(0, true);
    grid->SetColWidth(0, 900);
    grid->SetColWidth(1, 1500);
    grid->SetColFitText(1, QString::fromUtf16(kFitPhone));
    for (int c = 0; c < 2; ++c) {
        grid->SetColAlignment(c, Qt::AlignCenter);
        grid->SetFixedAlignment(c, Qt::AlignCenter);
    }
    grid->SetSelectionMode(FlexGrid::SelectionByRow);
    // The minimum width is the two column widths, 900 + 1500 twips, converted to pixels plus 24,
    // so both columns stay visible.
    grid->setMinimumWidth(TwipsToPixelsX(900 + 1500) + 24);
}

// The data row a click on the grid acts on: its current row, when the click
// landed on a data row; -1 otherwise (the header, or below the last row).
int ClickedRow(const FlexGrid* grid) {
    const int row = grid->Row();
    // Both the current row and the row under the mouse must be data rows. A current row of 3 with
    // a click on the header has MouseRow 0, which is below FixedRows 1, so the result is -1.
    if (row < grid->FixedRows() || grid->MouseRow() < grid->FixedRows()) return -1;
    return row;
}

QString DigitsOf(const QString& shown) {
    // Turns a shown number such as " 010-1234-5678 " into "01012345678", the form the list
    // functions and CheckHandPhone are given.
    return shown.trimmed().remove(u'-');
}

} // namespace

frmSpam::frmSpam(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::frmSpam>()) {
    ui->setupUi(this);
    setObjectName(u"frmSpam"_s);

    Label4 = ui->Label4;
    cboMobile = ui->cboMobile;
    txtSrchVal = ui->txtSrchVal;
    pctSearch = ui->pctSearch;
    vsSpam = ui->vsSpam;
    txtSrchCount = ui->txtSrchCount;
    txtTotalCount = ui->txtTotalCount;
    pctSelAll = ui->pctSelAll;
    pctCancel = ui->pctCancel;
    pctDelete = ui->pctDelete;
    txtHandPhone = ui->txtHandPhone;
    pctInput = ui->pctInput;
    pctExcel = ui->pctExcel;
    pctRecord = ui->pctRecord;
    vsReadExcel = ui->vsReadExcel;
    txtReadCount = ui->txtReadCount;
    txtSelCount = ui->txtSelCount;
    pctExit = ui->pctExit;

    pctSearch->setFaces(u"검색"_s, 1, 2);
    pctSelAll->setFaces(u"전체선택"_s, 3, 4);
    pctCancel->setFaces(u"선택취소"_s, 5, 6);
    pctDelete->setFaces(u"삭제"_s, 7, 8);
    pctInput->setFaces(u"등록"_s, 9, 10);
    pctExcel->setFaces(u"엑셀 읽기"_s, 11, 12);
    pctRecord->setFaces(u"엑셀 등록"_s, 13, 14);
    pctExit->setFaces(u"닫기"_s, 15, 16);
    // The one button of the window that leaves the idle counter alone.
    pctDelete->setResetsIdle(false);

    SetupGrid(vsSpam);
    SetupGrid(vsReadExcel);

    BindField(txtHandPhone, FieldFlag::FocusColours | FieldFlag::EnterMoves | FieldFlag::DigitsOnly |
                                FieldFlag::MobileNumber);
    // The filter lets a focus-out of this box reach eventFilter, which queues the length check.
    txtHandPhone->installEventFilter(this);

    connect(cboMobile, &QComboBox::currentIndexChanged, this, &frmSpam::cboMobile_Click);
    connect(pctSearch, &PictureButton::released, this, &frmSpam::pctSearch_Release);
    connect(vsSpam, &FlexGrid::Click, this, &frmSpam::vsSpam_Click);
    connect(pctSelAll, &PictureButton::released, this, &frmSpam::pctSelAll_Release);
    connect(pctCancel, &PictureButton::released, this, &frmSpam::pctCancel_Release);
    connect(pctDelete, &PictureButton::released, this, &frmSpam::pctDelete_Release);
    connect(pctInput, &PictureButton::released, this, &frmSpam::pctInput_Release);
    connect(pctExcel, &PictureButton::released, this, &frmSpam::pctExcel_Release);
    connect(vsReadExcel, &FlexGrid::Click, this, &frmSpam::vsReadExcel_Click);
    connect(pctRecord, &PictureButton::released, this, &frmSpam::pctRecord_Release);
    connect(pctExit, &PictureButton::released, this, &frmSpam::pctExit_Release);

    // Load.
    {
        // Blocking signals keeps the fill from running cboMobile_Click on each added item; it runs
        // once afterwards.
        const QSignalBlocker quiet(cboMobile);
        cboMobile->clear();
        cboMobile->addItems(SpamKindCaptions());
        cboMobile->setCurrentIndex(0);
    }
    cboMobile_Click();
    txtTotalCount->setText(FormatCount(GetSpamCount()));
    ShowReadCounts();
    // At the size its contents ask for, beside the main window.
    adjustSize();
    PlaceBesideMain(this);
}

frmSpam::~frmSpam() = default;

int frmSpam::GetSpamCount() {
    return int(CountSpamNumbers());
}

void frmSpam::ShowSpamList(int kind, const QString& number) {
    // Shrinking to the header first drops every row of the previous listing, so no old check mark
    // carries over. An empty result leaves the header only and a count of 0.
    vsSpam->SetRows(1);
    const QStringList numbers = ListSpamNumbers(kind, number);
    vsSpam->SetRows(1 + int(numbers.size()));
    for (int i = 0; i < numbers.size(); ++i)
        vsSpam->SetTextMatrix(i + 1, 1, FormatHandPhone(numbers.at(i)));
    // The count comes from the grid, not the query: 5 numbers give 6 rows and show 5.
    txtSrchCount->setText(FormatCount(vsSpam->Rows() - 1));
}

void frmSpam::cboMobile_Click() {
    // The search text is only used for the part-of-number kind, so the box is disabled for every
    // other kind.
    txtSrchVal->setEnabled(cboMobile->currentIndex() == kSpamKindPart);
}

bool frmSpam::ReadSearch(int& kind, QString& text) {
    kind = cboMobile->currentIndex();
    // The trimmed text is written back so the box shows exactly what was searched.
    txtSrchVal->setText(txtSrchVal->text().trimmed());
    text = txtSrchVal->text();
    // An empty refusal text means the search is accepted; any other text is shown and the caller
    // does nothing.
    const QString refusal = SpamSearchRefusal(kind, text);
    if (refusal.isEmpty()) return true;
    MsgPlain(refusal);
    return false;
}

void frmSpam::pctSearch_Release() {
    int kind;
    QString text;
    if (ReadSearch(kind, text)) ShowSpamList(kind, text);
}

void frmSpam::vsSpam_Click() {
    const int row = ClickedRow(vsSpam);
    if (row < 0) return;
    vsSpam->SetCellChecked(
        row, 0, vsSpam->CellChecked(row, 0) == FlexGrid::Checked ? FlexGrid::Unchecked : FlexGrid::Checked);
}

void frmSpam::MarkAll(int value) {
    for (int r = vsSpam->FixedRows(); r < vsSpam->Rows(); ++r)
        vsSpam->SetCellChecked(r, 0, value);
}

void frmSpam::pctSelAll_Release() {
    MarkAll(FlexGrid::Checked);
}

void frmSpam::pctCancel_Release() {
    MarkAll(FlexGrid::Unchecked);
}

void frmSpam::pctDelete_Release() {
    QStringList marked;
    for (int r = vsSpam->FixedRows(); r < vsSpam->Rows(); ++r)
        if (vsSpam->CellChecked(r, 0) == FlexGrid::Checked) marked << DigitsOf(vsSpam->TextMatrix(r, 1));
    // With nothing marked, neither the store nor the display is touched.
    if (marked.isEmpty()) return;
    DeleteSpamNumbers(marked);

    int kind;
    QString text;
    // A refused search leaves the total and the listing as they were, even though the numbers are
    // already deleted.
    if (!ReadSearch(kind, text)) return;
    txtTotalCount->setText(FormatCount(GetSpamCount()));
    ShowSpamList(kind, text);
}

void frmSpam::pctInput_Release() {
    txtHandPhone->setText(txtHandPhone->text().trimmed());
    const QString number = txtHandPhone->text().remove(u'-');
    // Any nonzero result from CheckHandPhone means the number is invalid, and nothing is inserted.
    if (CheckHandPhone(number) != 0) {
        MsgPlain(QString::fromUtf16(SpamText::kBadNumber));
        return;
    }
    const SpamInsertResult inserted = InsertSpamNumber(number);
    if (inserted.status == SpamInsertStatus::Duplicate) {
        MsgPlain(QString::fromUtf16(SpamText::kDuplicate));
        return;
    }
    if (inserted.status == SpamInsertStatus::Failed) {
        MsgPlain(DatabaseFailureText(inserted.error));
        return;
    }

    int kind;
    QString text;
    if (!ReadSearch(kind, text)) return; // registered; the number stays in the box
    // The box is cleared only once the number is stored and the search is accepted.
    txtHandPhone->clear();
    txtTotalCount->setText(FormatCount(GetSpamCount()));
    ShowSpamList(kind, text);
}

bool frmSpam::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtHandPhone && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the activation, or a pop-up, is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_leaveCheckQueued) {
            // After the focus event, so the box is not shown from inside it.
            m_leaveCheckQueued = true;
            // The flag keeps a second focus-out from queuing another check before this one has
            // run.
            QTimer::singleShot(0, this, &frmSpam::txtHandPhone_LostFocus);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSpam::txtHandPhone_LostFocus() {
    // The flag is reset first, so a later focus-out can queue a new check even if this one returns
    // early.
    m_leaveCheckQueued = false;
    // Closing the window, or coming back to the box meanwhile, checks nothing.
    if (!isVisible() || !txtHandPhone->isEnabled() || !txtHandPhone->isVisible() || txtHandPhone->hasFocus())
        return;
    const QString text = txtHandPhone->text();
    // The text is counted as shown, dashes included. "010-1234-5678" (13 characters) passes,
    // "0101234" (7) gets the retype message, and an empty box passes.
    if (text.isEmpty() || text.size() >= 12) return;
    MsgInfo(QString::fromUtf16(SpamText::kRetype));
    // The focus is only put back while the window is still shown.
    if (isVisible()) txtHandPhone->setFocus(Qt::OtherFocusReason);
}

void frmSpam::pctExcel_Release() {
    const QString path = ChooseOpenFile(this, u"Open File"_s, u"Excel File(*.xls)"_s);
    if (path.isEmpty()) return;
    BusyProgress reading(QString::fromUtf16(kWorkbookReadCaption));
    const SheetContent sheet = ReadWorkbookSheet(path);

    // The grid and both counts are reset before the status is checked, so a failed read shows an
    // empty grid with zero counts.
    vsReadExcel->SetRows(1);
    m_readCount = 0;
    m_selCount = 0;
    if (sheet.status != SheetStatus::Ok) {
        ShowReadCounts();
        // The progress window closes before the failure message, so the two are never shown
        // together.
        reading.Close();
        MsgInfo(WorkbookFailureMessage(sheet.status));
        return;
    }

    vsReadExcel->SetRows(1 + int(sheet.rows.size()));
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const int row = i + 1;
        const QStringList& cells = sheet.rows.at(i);
        // A row with no cells is treated as an empty cell, which fails the check and stays
        // unchecked.
        const QString cell = cells.isEmpty() ? QString() : cells.first();
        const QString number = SpamNumberFromCell(cell);
        // Only valid numbers start checked, and m_selCount counts them as they are checked.
        const bool valid = CheckHandPhone(number) == 0;
        vsReadExcel->SetCellChecked(row, 0, valid ? FlexGrid::Checked : FlexGrid::Unchecked);
        if (valid) ++m_selCount;
        // Shown as a receiver of the sending grid is: a number laid out, a
        // text in a form of its own as written.
        const QString written = TrimBlanks(cell);
        vsReadExcel->SetTextMatrix(row, 1, TakesTelephoneLayout(written) ? FormatHandPhone(number) : written);
        // Progress is reported as the row number out of the total row count.
        reading.SetProgress(row, sheet.rows.size());
    }
    m_readCount = int(sheet.rows.size());
    ShowReadCounts();
}

void frmSpam::vsReadExcel_Click() {
    const int row = ClickedRow(vsReadExcel);
    if (row < 0) return;
    // Unchecking is always allowed. Checking is only allowed when the shown text, with its dashes
    // removed, is a valid number, so a text shown as written cannot be checked if it fails.
    if (vsReadExcel->CellChecked(row, 0) == FlexGrid::Checked) {
        vsReadExcel->SetCellChecked(row, 0, FlexGrid::Unchecked);
        --m_selCount;
    } else if (CheckHandPhone(vsReadExcel->TextMatrix(row, 1).remove(u'-')) == 0) {
        vsReadExcel->SetCellChecked(row, 0, FlexGrid::Checked);
        ++m_selCount;
    }
    ShowReadCounts();
}

void frmSpam::pctRecord_Release() {
    // Only the rows the user left checked; only valid rows can be checked.
    QStringList numbers;
    for (int r = vsReadExcel->FixedRows(); r < vsReadExcel->Rows(); ++r) {
        if (vsReadExcel->CellChecked(r, 0) != FlexGrid::Checked) continue;
        const QString number = DigitsOf(vsReadExcel->TextMatrix(r, 1));
        // Validity is checked again on the digits, so only numbers that pass CheckHandPhone are
        // registered.
        if (CheckHandPhone(number) == 0) numbers << number;
    }
    const SpamImportResult result = RegisterSpamNumbers(numbers);
    if (!result.ok) {
        MsgPlain(DatabaseFailureText(result.error));
        return;
    }

    // Unlike insert and delete, this skips ReadSearch. The listing is refreshed with the trimmed
    // text even when the search would be refused.
    const int kind = cboMobile->currentIndex();
    txtSrchVal->setText(txtSrchVal->text().trimmed());
    txtTotalCount->setText(FormatCount(GetSpamCount()));
    ShowSpamList(kind, txtSrchVal->text());
}

void frmSpam::pctExit_Release() {
    UnloadForm(this);
}

void frmSpam::ShowReadCounts() {
    txtReadCount->setText(FormatCount(m_readCount));
    txtSelCount->setText(FormatCount(m_selCount));
}

void RegisterSpamWindow() {
    // The window is registered only the first time, so repeated calls change nothing.
    if (!IsWindowRegistered(u"frmSpam"_s)) RegisterWindow<frmSpam>();
}
