/*
 * Lists the user's mailings for a date-and-time range in FG and the recipients of the chosen
 * mailing in FG1, reading both through the mail history functions. A search rebuilds FG, writes
 * the sum of the counts into TxtTot and selects the newest row, whose recipients fill FG1. A click
 * on another row refills FG1 from that row's sending time. Deleting the whole history asks first,
 * then leaves each grid with one blank row under its header. The window joins the work-window
 * shell at the end of its load and leaves it when it closes.
 */
#include "mail/frmSearchMail.h"

#include "mail/mailhistory.h"
#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "ui_frmSearchMail.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {

void SetupButton(PictureButton* button, const QString& caption, int normal, int pressed) {
    button->setCaption(caption);
    button->setImages(normal, pressed);
    button->showImage(normal);
}

// Each column is a header, a width and a horizontal alignment; vertical centring is added for both
// the header row and the data cells, and the grid is cut back to its header row.
void SetupGrid(FlexGrid* grid, const QList<std::tuple<QString, int, Qt::Alignment>>& columns) {
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetCols(int(columns.size()));
    grid->SetRows(1);
    for (int c = 0; c < columns.size(); ++c) {
        const auto& [header, width, alignment] = columns.at(c);
        grid->SetTextMatrix(0, c, header);
        grid->SetColWidth(c, width);
        grid->SetColAlignment(c, alignment | Qt::AlignVCenter);
        grid->SetFixedAlignment(c, alignment | Qt::AlignVCenter);
    }
    grid->SetSelectionMode(FlexGrid::SelectionByRow);
}

// A grid emptied to its header, then given one empty row.
void ShowOneEmptyRow(FlexGrid* grid) {
    // Shrinking to the header first drops the old data, so the row added back is blank rather than
    // the former first row.
    grid->SetRows(1);
    grid->SetRows(2);
}

} // namespace

frmSearchMail::frmSearchMail(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmSearchMail>()) {
    ui->setupUi(this);
    setObjectName(u"frmSearchMail"_s);
    CoolBar1 = ui->CoolBar1;
    DtpDate1 = ui->DtpDate1;
    DtpDate2 = ui->DtpDate2;
    MskTime1 = ui->MskTime1;
    MskTime2 = ui->MskTime2;
    pctSearch = ui->pctSearch;
    FG = ui->FG;
    FG1 = ui->FG1;
    TxtTot = ui->TxtTot;
    pctDeleteAll = ui->pctDeleteAll;
    pctExit = ui->pctExit;

    pctMenuBar = new PictureMenuBar(this);
    CoolBar1->addWidget(pctMenuBar);
    CoolBar1->setMovable(false);

    SetupButton(pctSearch, u"검색"_s, 1, 2);
    SetupButton(pctExit, u"닫기"_s, 3, 4);
    SetupButton(pctDeleteAll, u"전체삭제"_s, 5, 6);
    SetupGrid(FG, {{u"발송시간"_s, 1860, Qt::AlignHCenter},
                   {u"제    목"_s, 5070, Qt::AlignLeft},
                   {u"건수"_s, 825, Qt::AlignHCenter}});
    SetupGrid(FG1, {{u"수신메일주소"_s, 3075, Qt::AlignLeft}});
    // The sending moment to the second, the count and the addresses whole.
    FG->SetColFitText(0, QString::fromUtf16(kFitMoment));
    FG->SetColFitShown(2, true);
    FG->SetColFitFree(1, true); // the subject: the room a larger window gives
    FG1->SetColFitShown(0, true);
    // The mailings' grid shows its three columns whole.
    FG->setMinimumWidth(FG->horizontalHeader()->length() + FG->verticalScrollBar()->sizeHint().width() +
                        2 * FG->frameWidth());

    connect(pctSearch, &PictureButton::released, this, &frmSearchMail::pctSearch_Release);
    connect(FG, &FlexGrid::Click, this, &frmSearchMail::FG_Click);
    connect(pctDeleteAll, &PictureButton::released, this, &frmSearchMail::pctDeleteAll_Release);
    connect(pctExit, &PictureButton::released, this, &frmSearchMail::pctExit_Release);

    SetupDateBox(DtpDate1);
    SetupDateBox(DtpDate2);

    // Load.
    const QDate today = Clock::Today();
    // The range opens on the first day of the current month.
    DtpDate1->setDate(QDate(today.year(), today.month(), 1));
    DtpDate2->setDate(today);
    MskTime1->setText(u"00:00:00"_s);
    MskTime2->setText(u"23:59:59"_s);
    TxtTot->setText(u"0"_s);
    WorkWindow(this, WorkWindowEvent::Load);
    SetFormFont(this);
}

frmSearchMail::~frmSearchMail() = default;

// The shell is told of the unload before the base class handles the close.
void frmSearchMail::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    QWidget::closeEvent(event);
}

void frmSearchMail::pctSearch_Release() {
    // Both are reset before the query, so a range without mailings returns with FG at its header
    // and the total at 0.
    FG->SetRows(1);
    TxtTot->setText(u"0"_s);
    // The times enter as shown, mask placeholders included.
    const QString from = DtpDate1->date().toString(u"yyyy-MM-dd"_s) + u' ' + MskTime1->displayText();
    const QString to = DtpDate2->date().toString(u"yyyy-MM-dd"_s) + u' ' + MskTime2->displayText();
    // ListMailings compares these texts as text, so both keep the "yyyy-MM-dd hh:mm:ss" layout of
    // SendTime.
    const MailingList list = ListMailings(gUserID, from, to);
    if (list.rows.isEmpty()) return;
    for (const MailingRow& row : list.rows)
        FG->AddItem(row.sendTime + u'\t' + row.title + u'\t' + QString::number(row.quant));
    // The total is the sum of the counts, not the number of rows: mailings of 3 and 5 recipients
    // show "8".
    TxtTot->setText(QString::number(list.total));
    FG->SetRow(1);
    FG->SetCol(0);
    // Called directly so that FG1 shows the recipients of the newest mailing, now row 1.
    FG_Click();
}

void frmSearchMail::FG_Click() {
    IdleCount = 0;
    // A grid holding only its header returns before FG1 is touched.
    if (FG->Rows() <= FG->FixedRows()) return;
    FG1->SetRows(1);
    const int row = FG->Row();
    // A header row as the current row leaves FG1 empty.
    if (row < FG->FixedRows()) return;
    // The sending time in column 0 is the key that finds this mailing's rows in tblMailNo.
    for (const QString& address : MailingRecipients(gUserID, FG->TextMatrix(row, 0)))
        FG1->AddItem(address);
}

void frmSearchMail::pctDeleteAll_Release() {
    // Only an explicit Yes goes on; any other answer deletes nothing.
    if (MsgBox(u"정말 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s) !=
        MsgResult::Yes)
        return;
    DeleteMailHistory(gUserID);
    ShowOneEmptyRow(FG);
    ShowOneEmptyRow(FG1);
}

void frmSearchMail::pctExit_Release() {
    UnloadForm(this);
}

// The registry check keeps a second call from registering the window again.
void RegisterSearchMailWindow() {
    if (IsWindowRegistered(u"frmSearchMail"_s)) return;
    RegisterWindow<frmSearchMail>();
}
