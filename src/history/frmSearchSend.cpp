#include "history/frmSearchSend.h"

#include "history/frmMesgConf.h"
#include "history/historyrequests.h"
#include "history/sendhistory.h"
#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/endprogram.h"
#include "shell/fieldinput.h"
#include "spreadsheet/spamlist.h"
#include "ui_frmSearchSend.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kKeyCol = 1;
constexpr int kMessageCol = 3;

struct Column {
    const char16_t* header;
    int width; // twips
    Qt::Alignment align;
};

void SetupGrid(FlexGrid* grid, std::initializer_list<Column> columns) {
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetCols(int(columns.size()));
    grid->SetRows(1);
    int c = 0;
    for (const Column& column : columns) {
        grid->SetTextMatrix(0, c, QString::fromUtf16(column.header));
        grid->SetColWidth(c, column.width);
        grid->SetColAlignment(c, column.align | Qt::AlignVCenter);
        grid->SetFixedAlignment(c, Qt::AlignCenter);
        ++c;
    }
}

QString CountText(const std::optional<qint64>& count) {
    return count ? QString::number(*count) : QString();
}

// Sets a count box when the row held a number; otherwise it keeps its text.
void ShowCount(QLineEdit* box, const std::optional<qint64>& count) {
    if (count) box->setText(FormatCount(*count));
}

// The one question of both deletions.
bool ConfirmDeletion() {
    return MsgBox(u"정말로 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s) ==
           MsgResult::Yes;
}

// Marks the window busy with an action for the life of the scope, unless
// the window is gone by then.
class ActionScope {
public:
    ActionScope(QWidget* window, bool& running) : m_window(window), m_running(running) { m_running = true; }
    ~ActionScope() {
        if (m_window) m_running = false;
    }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;
    bool windowAlive() const { return !m_window.isNull(); }

private:
    QPointer<QWidget> m_window;
    bool& m_running;
};

} // namespace

frmSearchSend::frmSearchSend(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmSearchSend>()) {
    ui->setupUi(this);
    setObjectName(u"frmSearchSend"_s);

    pctMenuBar = ui->pctMenuBar;
    OptStory = ui->OptStory;
    OptNow = ui->OptNow;
    OptAll = ui->OptAll;
    DtpDate1 = ui->DtpDate1;
    DtpDate2 = ui->DtpDate2;
    MskTime1 = ui->MskTime1;
    MskTime2 = ui->MskTime2;
    pctSearch = ui->pctSearch;
    pctExit = ui->pctExit;
    pctReset = ui->pctReset;
    pctCancel = ui->pctCancel;
    pctDelete = ui->pctDelete;
    pctDeleteAll = ui->pctDeleteAll;
    TxtTot = ui->TxtTot;
    FG = ui->FG;
    FG1 = ui->FG1;
    TxtSubTot = ui->TxtSubTot;
    TxtSubOK = ui->TxtSubOK;
    TxtSubCanel = ui->TxtSubCanel;
    TxtSubError = ui->TxtSubError;
    TxtSubUnknown = ui->TxtSubUnknown;

    pctSearch->setFaces(u"조회"_s, 1, 2);
    pctExit->setFaces(u"종료"_s, 3, 4);
    pctReset->setFaces(u"결과확인"_s, 5, 6);
    pctCancel->setFaces(u"전송취소"_s, 7, 8);
    pctDelete->setFaces(u"선택삭제"_s, 9, 10);
    pctDeleteAll->setFaces(u"전체삭제"_s, 11, 12);

    SetupGrid(FG, {{u"확인", 585, Qt::AlignHCenter},
                   {u"전송시간", 1800, Qt::AlignHCenter},
                   {u"구분", 585, Qt::AlignHCenter},
                   {u"메세지", 3240, Qt::AlignLeft},
                   {u"건수", 585, Qt::AlignHCenter},
                   {u"완료", 585, Qt::AlignHCenter},
                   {u"에러", 585, Qt::AlignHCenter},
                   {u"미확인", 585, Qt::AlignHCenter},
                   {u"실전송시간", 1800, Qt::AlignHCenter}});
    FG->SetColBoolean(0, true);
    // Moments to the second, so two sendings of one minute are told apart;
    // the counts and the recipients' numbers and results whole.
    for (int c : {1, 8})
        FG->SetColFitText(c, QString::fromUtf16(kFitMoment));
    for (int c : {2, 4, 5, 6, 7})
        FG->SetColFitShown(c, true);
    FG->SetColFitFree(3, true); // the message: the room a larger window gives
    // and the room the counts leave: they stay in view, 미확인 above all,
    // which tells a user not to send again; a message cut shows whole in
    // its tooltip and in the viewer.
    FG->SetColYields(3, 7, 1200);
    SetupGrid(FG1, {{u"받을번호", 1845, Qt::AlignHCenter}, {u"결과", 1230, Qt::AlignHCenter}});
    FG1->SetColFitText(0, QString::fromUtf16(kFitPhone));
    FG1->SetColFitShown(1, true);
    // Both recipient columns stay in sight; the sending list takes the rest.
    FG1->setMinimumWidth(FG1->horizontalHeader()->length() + 24);

    for (QWidget* field : {static_cast<QWidget*>(DtpDate1), static_cast<QWidget*>(DtpDate2),
                           static_cast<QWidget*>(MskTime1), static_cast<QWidget*>(MskTime2)})
        BindField(field, FieldFlag::EnterMoves);

    connect(pctSearch, &PictureButton::released, this, &frmSearchSend::pctSearch_Release);
    connect(pctExit, &PictureButton::released, this, &frmSearchSend::pctExit_Release);
    connect(pctReset, &PictureButton::released, this, &frmSearchSend::pctReset_Release);
    connect(pctCancel, &PictureButton::released, this, &frmSearchSend::pctCancel_Release);
    connect(pctDelete, &PictureButton::released, this, &frmSearchSend::pctDelete_Release);
    connect(pctDeleteAll, &PictureButton::released, this, &frmSearchSend::pctDeleteAll_Release);
    connect(FG, &FlexGrid::Click, this, &frmSearchSend::FG_Click);
    connect(FG, &FlexGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) { FG_KeyDown(key); });
    connect(FG, &FlexGrid::RowColChange, this, &frmSearchSend::FG_RowColChange);

    // The load.
    OptAll->setChecked(true);
    SetupDateBox(DtpDate1);
    SetupDateBox(DtpDate2);
    const QDate today = Clock::Today();
    DtpDate1->setDate(QDate(today.year(), today.month(), 1));
    DtpDate2->setDate(today);
    TxtTot->setText(u"0"_s);
    ResetCounts();
    MskTime1->setText(u"00:00:00"_s);
    MskTime2->setText(u"23:59:59"_s);
    WorkWindow(this, WorkWindowEvent::Load);
    SetFormFont(this);
}

frmSearchSend::~frmSearchSend() = default;

void frmSearchSend::closeEvent(QCloseEvent* event) {
    // A close asked from inside a wait would destroy the window under its
    // own running action; the ending stops the action instead.
    if (m_actionRunning && !IsEnding()) {
        event->ignore();
        return;
    }
    WorkWindow(this, WorkWindowEvent::Unload);
    QWidget::closeEvent(event);
}

// ---- list and detail ---------------------------------------------------------------------

void frmSearchSend::ResetCounts() {
    for (QLineEdit* box : {TxtSubTot, TxtSubOK, TxtSubCanel, TxtSubError, TxtSubUnknown})
        box->setText(u"0"_s);
}

void frmSearchSend::ShowSendHistory() {
    pctSearch->showImage(pctSearch->normalImage());
    const int col = FG->Col();
    FG->SetRows(1);
    FG1->SetRows(1);
    TxtTot->setText(u"0"_s);
    ResetCounts();

    SendHistoryFilter filter;
    filter.userId = gUserID;
    filter.from = DtpDate1->date();
    filter.to = DtpDate2->date();
    // As they read, "_" prompts included.
    filter.timeFrom = MskTime1->displayText();
    filter.timeTo = MskTime2->displayText();
    filter.kind = OptStory->isChecked() ? SendKindFilter::Immediate
                  : OptNow->isChecked() ? SendKindFilter::Reserved
                                        : SendKindFilter::All;
    const SendHistoryList list = ListSendHistory(filter);
    if (list.rows.isEmpty()) return;

    FG->SetRows(1 + int(list.rows.size()));
    for (int i = 0; i < list.rows.size(); ++i) {
        const SendHistoryRow& row = list.rows.at(i);
        const int r = i + 1;
        FG->SetTextMatrix(r, 1, row.key);
        FG->SetTextMatrix(r, 2, row.kindText);
        FG->SetTextMatrix(r, 3, row.message);
        FG->SetTextMatrix(r, 4, CountText(row.total));
        FG->SetTextMatrix(r, 5, CountText(row.sent));
        // A result not known is no error: 에러 counts the failed only, 미확인
        // the rest of what the page counts as not accepted.
        FG->SetTextMatrix(r, 6, CountText(row.shown.failed));
        FG->SetTextMatrix(r, 7, QString::number(row.shown.notKnown));
        FG->SetTextMatrix(r, 8, row.returnTime);
    }
    TxtTot->setText(FormatCount(list.total));
    // The column the user left stays current: on the message column the
    // detail opens the viewer.
    if (col >= 0) FG->SetCol(col);
    FG->SetRow(1);
    ShowSendDetail();
}

void frmSearchSend::ShowSendDetail() {
    FG1->SetRows(1);
    ResetCounts();
    const int row = FG->Row();
    if (row < FG->FixedRows() || FG->TextMatrix(row, kKeyCol).isEmpty()) return;

    const SendDetail detail = ReadSendDetail(gUserID, FG->TextMatrix(row, kKeyCol));
    if (!detail.recipients.isEmpty()) {
        FG1->SetRows(1 + int(detail.recipients.size()));
        for (int i = 0; i < detail.recipients.size(); ++i) {
            FG1->SetTextMatrix(i + 1, 0, detail.recipients.at(i).phone);
            FG1->SetTextMatrix(i + 1, 1, detail.recipients.at(i).result);
        }
        FG1->SetRow(1);
    }
    if (detail.found) {
        ShowCount(TxtSubTot, detail.total);
        ShowCount(TxtSubOK, detail.sent);
        ShowCount(TxtSubCanel, detail.cancelled);
        ShowCount(TxtSubError, detail.shown.failed);
        ShowCount(TxtSubUnknown, detail.shown.notKnown);
    }
    if (FG->Col() == kMessageCol) Form<frmMesgConf>()->ShowMessage(detail.message);
}

void frmSearchSend::ShowPlaceholderRows() {
    FG->SetRows(1);
    FG->SetRows(2);
    FG1->SetRows(1);
    FG1->SetRows(2);
}

bool frmSearchSend::ListIsEmpty() const {
    const int dataRows = FG->Rows() - FG->FixedRows();
    return dataRows <= 0 || (dataRows == 1 && FG->TextMatrix(FG->FixedRows(), kKeyCol).isEmpty());
}

QList<frmSearchSend::TickedRow> frmSearchSend::TickedRows() const {
    QList<TickedRow> rows;
    for (int r = FG->FixedRows(); r < FG->Rows(); ++r)
        if (FG->CellChecked(r, 0) == FlexGrid::Checked) rows.append({r, FG->TextMatrix(r, kKeyCol)});
    return rows;
}

// ---- events ----------------------------------------------------------------------------------

void frmSearchSend::pctSearch_Release() {
    if (m_actionRunning) return;
    ShowSendHistory();
}

void frmSearchSend::pctExit_Release() {
    UnloadForm(this);
}

void frmSearchSend::FG_Click() {
    IdleCount = 0;
    ShowSendDetail();
}

void frmSearchSend::FG_KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) ShowSendDetail();
}

void frmSearchSend::FG_RowColChange() {
    // Only the check boxes can be changed by the user.
    FG->SetEditable(FG->Col() == 0 ? FlexGrid::EditKbdMouse : FlexGrid::EditNone);
}

// ---- server actions ------------------------------------------------------------------------

HistoryRequestOutcome frmSearchSend::RequestTicked(const TickedRequest& request) {
    // The keys of the rows ticked now; whatever runs inside the waits cannot
    // change them.
    const QList<TickedRow> ticked = TickedRows();
    QStringList keys;
    for (const TickedRow& t : ticked)
        keys << t.key;
    QPointer<FlexGrid> grid = FG;
    grid->SetCol(0);
    return request(gUserID, keys, [&](int index) {
        if (grid && ticked.at(index).row < grid->Rows()) grid->SetRow(ticked.at(index).row);
    });
}

void frmSearchSend::pctCancel_Release() {
    if (m_actionRunning || ListIsEmpty()) return;
    if (TickedRows().isEmpty()) {
        MsgInfo(u"취소할 전송을 선택하십시오."_s);
        return;
    }
    ActionScope scope(this, m_actionRunning);
    // Each sending may wait on the server: the busy pointer until the end,
    // then one box with what became of the ticked sendings.
    MouseBusy(this);
    const HistoryRequestOutcome outcome = RequestTicked(CancelSendings);
    if (outcome.ended || !scope.windowAlive()) return;
    MouseNormal(this);
    MsgInfo(CancelOutcomeText(outcome));
}

void frmSearchSend::pctReset_Release() {
    if (m_actionRunning) return;
    ActionScope scope(this, m_actionRunning);
    // The main window first: this window lies inside it, so its buttons get
    // back the state they had before the re-query when this window is made
    // normal first and the main window last.
    QPointer<QWidget> main = FindForm(u"MDImain"_s);
    if (main) MouseBusy(main);
    MouseBusy(this);
    if (!ListIsEmpty()) {
        const HistoryRequestOutcome outcome = RequestTicked(RequerySendings);
        if (outcome.ended || !scope.windowAlive()) return;
        ShowSendHistory();
    }
    MouseNormal(this);
    if (main) MouseNormal(main);
}

// ---- deletions -------------------------------------------------------------------------------

void frmSearchSend::pctDelete_Release() {
    if (m_actionRunning || ListIsEmpty()) return;
    ActionScope scope(this, m_actionRunning);
    const int remembered = FG->Row();
    if (ConfirmDeletion()) {
        if (IsEnding() || !scope.windowAlive()) return;
        QStringList keys;
        for (const TickedRow& t : TickedRows())
            keys << t.key;
        DeleteSendings(gUserID, keys);
    }
    if (IsEnding() || !scope.windowAlive()) return;
    ShowSendHistory();
    // Only the current row moves back; the recipients stay row 1's.
    if (remembered >= FG->FixedRows() && remembered < FG->Rows())
        FG->SetRow(remembered);
    else if (FG->Rows() > FG->FixedRows())
        FG->SetRow(FG->FixedRows());
}

void frmSearchSend::pctDeleteAll_Release() {
    if (m_actionRunning) return;
    ActionScope scope(this, m_actionRunning);
    const bool yes = ConfirmDeletion();
    if (IsEnding() || !scope.windowAlive()) return;
    if (yes && !DeleteSendHistory(gUserID)) {
        // Rolled back: the list shows the rows that are still there.
        ShowSendHistory();
        return;
    }
    // The count boxes keep their last values.
    ShowPlaceholderRows();
}

void RegisterSearchSendWindow() {
    if (!IsWindowRegistered(u"frmSearchSend"_s)) RegisterWindow<frmSearchSend>();
}
