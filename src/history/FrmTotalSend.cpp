#include "history/FrmTotalSend.h"

#include "history/FrmTotalPrt.h"
#include "history/statistics.h"
#include "history/statreport.h"
#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/endprogram.h"
#include "spreadsheet/spamlist.h"
#include "ui_FrmTotalSend.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Column {
    const char16_t* header;
    int width; // twips
    Qt::Alignment align;
};

constexpr Column kColumns[] = {
    {u"보낸날자", 1890, Qt::AlignHCenter}, {u"총건수", 1605, Qt::AlignRight},
    {u"전송", 1515, Qt::AlignRight},       {u"전송에러", 1485, Qt::AlignRight},
    {u"전송취소", 1485, Qt::AlignRight},   {u"전송완료", 1500, Qt::AlignRight},
    {u"성공율", 1485, Qt::AlignRight},
};

} // namespace

FrmTotalSend::FrmTotalSend(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::FrmTotalSend>()) {
    ui->setupUi(this);
    setObjectName(u"FrmTotalSend"_s);

    pctMenuBar = ui->pctMenuBar;
    DtpDate1 = ui->DtpDate1;
    DtpDate2 = ui->DtpDate2;
    FG = ui->FG;
    TxtSubTot = ui->TxtSubTot;
    TxtSubOK = ui->TxtSubOK;
    TxtSubCancel = ui->TxtSubCancel;
    TxtSubError = ui->TxtSubError;
    TxtPercent = ui->TxtPercent;
    pctSearch = ui->pctSearch;
    pctPrt = ui->pctPrt;
    pctExit = ui->pctExit;

    pctSearch->setFaces(u"조회"_s, 1, 2);
    pctPrt->setFaces(u"출력"_s, 3, 4);
    pctExit->setFaces(u"종료"_s, 5, 6);

    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetCols(int(std::size(kColumns)));
    FG->SetRows(1);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        FG->SetTextMatrix(0, c, QString::fromUtf16(kColumns[c].header));
        FG->SetColWidth(c, kColumns[c].width);
        FG->SetColAlignment(c, kColumns[c].align | Qt::AlignVCenter);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
    }
    FG->SetEditable(FlexGrid::EditNone);

    connect(pctSearch, &PictureButton::released, this, &FrmTotalSend::pctSearch_Release);
    connect(pctPrt, &PictureButton::released, this, &FrmTotalSend::pctPrt_Release);
    connect(pctExit, &PictureButton::released, this, &FrmTotalSend::pctExit_Release);

    // The load.
    SetupDateBox(DtpDate1);
    SetupDateBox(DtpDate2);
    const QDate today = Clock::Today();
    DtpDate1->setDate(QDate(today.year(), today.month(), 1));
    DtpDate2->setDate(today);
    ClearDisplay();
    WorkWindow(this, WorkWindowEvent::Load);
    SetFormFont(this);
}

FrmTotalSend::~FrmTotalSend() = default;

void FrmTotalSend::closeEvent(QCloseEvent* event) {
    // A close asked from inside the download's wait would destroy the window
    // under its own search; the ending stops the wait instead.
    if (m_downloading && !IsEnding()) {
        event->ignore();
        return;
    }
    WorkWindow(this, WorkWindowEvent::Unload);
    QWidget::closeEvent(event);
}

void FrmTotalSend::ClearDisplay() {
    FG->SetRows(1);
    for (QLineEdit* box : {TxtSubTot, TxtSubOK, TxtSubCancel, TxtSubError})
        box->setText(u"0"_s);
    TxtPercent->setText(u"0.0"_s);
}

void FrmTotalSend::ClearFigures() {
    // Not "0": the window must not pass for a period without sendings.
    FG->SetRows(1);
    for (QLineEdit* box : {TxtSubTot, TxtSubOK, TxtSubCancel, TxtSubError, TxtPercent})
        box->clear();
}

void FrmTotalSend::TellNoFigures(StatFailure failure, const QDate& missing, const QString& reason,
                                 FailureCause cause) {
    ClearFigures();
    MsgInfo(StatFailureText(failure, false, missing, reason, cause));
}

void FrmTotalSend::ShowData() {
    ClearDisplay();
    const StatRange range =
        ReadStatistics(gUserID, DtpDate1->date(), DtpDate2->date(), StatOrder::NewestFirst);
    if (!range.unread.isEmpty()) {
        TellNoFigures(StatFailure::Unread, {}, range.unread);
        return;
    }
    if (range.days.isEmpty()) return;
    QList<QStringList> rows;
    rows.reserve(range.days.size());
    for (const StatDay& day : range.days)
        rows.append(StatGridCells(day));
    FG->AddRows(rows);
    TxtSubTot->setText(FormatCount(range.total));
    TxtSubOK->setText(FormatCount(range.sent));
    TxtSubCancel->setText(FormatCount(range.cancel));
    TxtSubError->setText(FormatCount(range.error));
    TxtPercent->setText(StatOverallRate(range));
}

void FrmTotalSend::pctSearch_Release() {
    // A second search during the wait would ask for the same days again, and
    // tblStatistics would then hold each of them twice.
    if (m_downloading) return;
    // A reversed range is no period: told before anything is asked for.
    if (DtpDate1->date() > DtpDate2->date()) {
        ClearFigures();
        MsgInfo(StatReversedRangeText(DtpDate1->date(), DtpDate2->date(), false));
        return;
    }
    // Until the download ends the boxes hold no figures, not zeros.
    ClearFigures();
    QPointer<FrmTotalSend> self(this);
    m_downloading = true;
    const StatDownload download = DownloadStatistics();
    // The ending may have closed the window inside the wait.
    if (!self) return;
    m_downloading = false;
    if (IsEnding()) return;
    m_searched = download;
    if (download.failure == StatFailure::Unread) {
        TellNoFigures(download.failure, {}, download.reason);
        return;
    }
    // The stored days of a range that goes past the last day the server's
    // figures reach are not the range's figures. One that ends before that
    // day is shown, whatever ended the download.
    const QDate missing = StatFirstMissing(DtpDate1->date(), DtpDate2->date(), download.through);
    if (missing.isValid()) {
        TellNoFigures(download.failure, missing, download.reason, download.cause);
        return;
    }
    ShowData();
    // The range's days are all stored, but the user pressed for a download
    // that did not run: told why.
    if (download.failure == StatFailure::SettingsUnwritten)
        MsgInfo(StatFailureText(download.failure, false, {}, download.reason, download.cause));
}

void FrmTotalSend::pctPrt_Release() {
    if (m_downloading) return;
    // How far the stored days are the server's: as the last search left
    // them; before one (or after one that could not read them), up to the
    // last day stored.
    StatDownload known;
    if (m_searched && m_searched->failure != StatFailure::Unread) {
        known = *m_searched;
    } else {
        known.through = LastStoredStatDay(gUserID, &known.reason);
        known.failure = known.through.isValid() ? StatFailure::NotSearched : StatFailure::Unread;
    }
    // The range as the pickers stand now. A refused printout opens no
    // window, and one still open from an earlier press goes: it would pass
    // for this range's.
    const StatPrintout printout =
        StatisticsPrintout(DtpDate1->date(), DtpDate2->date(), known, Clock::Today());
    if (!printout.refusal.isEmpty()) {
        if (QWidget* open = FindForm(u"FrmTotalPrt"_s)) UnloadForm(open);
        MsgInfo(printout.refusal);
        return;
    }
    // Built again for every press, once its window is shown (so its pane
    // opens on page 1).
    auto* print = qobject_cast<FrmTotalPrt*>(ShowWindow(u"FrmTotalPrt"_s));
    if (!print) print = Form<FrmTotalPrt>();
    print->ShowReport(printout.doc);
}

void FrmTotalSend::pctExit_Release() {
    if (m_downloading) return;
    UnloadForm(this);
}

void RegisterStatisticsWindows() {
    if (!IsWindowRegistered(u"FrmTotalSend"_s)) RegisterWindow<FrmTotalSend>();
    if (!IsWindowRegistered(u"FrmTotalPrt"_s)) RegisterWindow<FrmTotalPrt>(StartPaneEffect::Untouched);
}
