#include "shell/MDImain.h"

#include "mail/mailglobals.h"
#include "platform/dateformat.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/tray.h"
#include "platform/units.h"
#include "platform/webpane.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MainMenuBar.h"
#include "shell/Notices.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/endprogram.h"
#include "shell/placement.h"
#include "shell/programicon.h"
#include "shell/startupwork.h"
#include "shell/statuspanel.h"
#include "sms/modSMSSend.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Design sizes in twips.
constexpr int kClientWidth = 11460;
constexpr int kClientHeight = 9345;
constexpr int kLoadedWidth = 10035;

struct PanelDesign {
    int twips;
    const char16_t* text;
};

constexpr PanelDesign kPanels[kStatusPanelCount] = {
    {200, u""},  {500, u""},          {1000, u"계  정"}, {1440, u""}, {1200, u"서비스종류"},
    {1500, u""}, {1000, u"잔여캐쉬"}, {1400, u""},       {300, u""},  {1100, u"Logout"},
    {1200, u""},
};

// The picture of Image5: the program's badge, for the tray and panel 2.
QPixmap Image5() {
    return ProgramPicture(32);
}

const QString kIdleMessage = u"일정시간동안 Tessaro를 사용하시지 않아서 서버와의 접속이 종료되었습니다."
                             "\r다시 재접속하셔서 사용해주시기 바랍니다.\r감사합니다."_s;

} // namespace

MDImain::MDImain(QWidget* parent) : QMainWindow(parent) {
    BuildWindow();
    Load();
}

MDImain::~MDImain() {
    SetStatusPanelWriter({});
    SetReserveSink({});
    if (m_trayCloser) UnregisterEndCloser(m_trayCloser);
}

void MDImain::BuildWindow() {
    setObjectName(u"MDImain"_s);
    setWindowTitle(u"Tessaro"_s);
    // The frame may be resized and maximised; its work windows follow it.

    MainMenu = BuildMainMenuBar(this, MainWindowMenu());
    setMenuBar(MainMenu);

    CoolBar1 = new QToolBar(this);
    CoolBar1->setObjectName(u"CoolBar1"_s);
    CoolBar1->setMovable(false);
    CoolBar1->setFloatable(false);
    CoolBar1->toggleViewAction()->setVisible(false);
    pctMenuBar = new PictureMenuBar(this);
    CoolBar1->addWidget(pctMenuBar);
    addToolBar(Qt::TopToolBarArea, CoolBar1);
    // Windows that open beside this one leave both bars in sight.
    KeepInSight(MainMenu);
    KeepInSight(CoolBar1);

    // The work area and the start pane share the client area; the pane lies
    // on top while it is visible.
    auto* client = new QWidget(this);
    auto* stack = new QGridLayout(client);
    stack->setContentsMargins(0, 0, 0, 0);
    MDIClient = new QMdiArea(client);
    MDIClient->setObjectName(u"MDIClient"_s);
    stack->addWidget(MDIClient, 0, 0);

    pctMain = new QWidget(client);
    pctMain->setObjectName(u"pctMain"_s);
    pctMain->setAutoFillBackground(true);
    stack->addWidget(pctMain, 0, 0);
    setCentralWidget(client);

    FG1 = new FlexGrid(pctMain);
    FG1->setObjectName(u"FG1"_s);
    FG1->SetCols(2);
    FG1->SetRows(1);
    FG1->SetFixedRows(1);
    FG1->SetFixedCols(0);
    FG1->SetTextMatrix(0, 0, u"번호"_s);
    FG1->SetTextMatrix(0, 1, u"제    목"_s);
    FG1->SetColWidth(0, 1365);
    FG1->SetColWidth(1, 5295);
    FG1->SetColAlignment(0, Qt::AlignCenter);
    FG1->SetFixedAlignment(0, Qt::AlignCenter);
    FG1->SetColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    FG1->SetSelectionMode(FlexGrid::SelectionByRow);

    txtNotify = new QTextEdit(pctMain);
    txtNotify->setObjectName(u"txtNotify"_s);
    txtNotify->setReadOnly(true);

    wb = new WebPane(pctMain);
    wb->setObjectName(u"wb"_s);

    FG = new FlexGrid(pctMain);
    FG->setObjectName(u"FG"_s);
    FG->SetCols(3);
    FG->SetRows(1);
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetTextMatrix(0, 0, u"발송일시"_s);
    FG->SetTextMatrix(0, 1, u"메시지 내용"_s);
    FG->SetTextMatrix(0, 2, u"건수"_s);
    FG->SetColWidth(0, 1620);
    FG->SetColWidth(1, 2190);
    FG->SetColWidth(2, 690);
    FG->SetColFitText(0, QString::fromUtf16(kFitMoment));
    FG->SetColAlignment(0, Qt::AlignCenter);
    FG->SetColAlignment(2, Qt::AlignCenter);
    FG->SetFixedAlignment(0, Qt::AlignCenter);
    FG->SetFixedAlignment(2, Qt::AlignCenter);
    FG->SetSelectionMode(FlexGrid::SelectionByRow);

    auto* pane = new QGridLayout(pctMain);
    pane->addWidget(FG1, 0, 0);
    pane->addWidget(wb, 0, 1, 2, 1);
    pane->addWidget(txtNotify, 1, 0);
    pane->addWidget(FG, 2, 0, 1, 2);
    // The notice list shows both its columns whole; the banner takes the rest.
    FG1->setMinimumWidth(TwipsToPixelsX(1365 + 5295) + FG1->verticalScrollBar()->sizeHint().width() +
                         2 * FG1->frameWidth());
    pane->setColumnStretch(1, 1);

    connect(FG1, &FlexGrid::Click, this, &MDImain::FG1_Click);
    connect(FG1, &FlexGrid::DblClick, this, &MDImain::FG1_DblClick);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    for (int n = 1; n <= kStatusPanelCount; ++n) {
        const PanelDesign& design = kPanels[n - 1];
        auto* panel = new QLabel(QString::fromUtf16(design.text), StatusBar1);
        panel->setObjectName(u"Panel"_s + QString::number(n));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(TwipsToPixelsX(design.twips));
        StatusBar1->addWidget(panel);
        m_panels.append(panel);
    }
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &MDImain::Timer1_Timer);

    popFile = new QMenu(u"File"_s, this);
    popFile->setObjectName(u"popFile"_s);
    popOpen = popFile->addAction(u"Open"_s);
    popOpen->setObjectName(u"popOpen"_s);
    popExit = popFile->addAction(u"Exit"_s);
    popExit->setObjectName(u"popExit"_s);
    popFile->setDefaultAction(popOpen);
    connect(popOpen, &QAction::triggered, this, &MDImain::popOpen_Click);
    connect(popExit, &QAction::triggered, this, &MDImain::popExit_Click);

    Tray = new TrayIcon(QIcon(Image5()), u"Corvane Client"_s, popFile, this);
    connect(Tray, &TrayIcon::doubleClicked, this, &MDImain::popOpen_Click);

    resize(TwipsToPixelsX(kClientWidth), TwipsToPixelsY(kClientHeight));
}

void MDImain::Load() {
    // The panels are written through the status-bar hook while the window lives.
    SetStatusPanelWriter([this](int n, const QString& text) {
        if (QLabel* panel = Panel(n)) panel->setText(text);
    });
    // Today's reservations, listed again by every sending (the automatic
    // sendings of step 10 among them): the grid is cut to its header first.
    SetReserveSink([this](const QStringList& lines) {
        FG->SetRows(1);
        for (const QString& line : lines)
            FG->AddItem(line);
    });
    RegisterShellWindows();

    // 1. The process-wide short date format.
    SetShortDateFormat(u"yyyy-MM-dd"_s);
    // 2. The opening size (kept resizable: the work windows and the status
    //    bar need more than the designed width, step 13).
    resize(OpeningSize());
    // 3. Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + std::max(0, (area.width() - frameGeometry().width()) / 2),
             area.y() + std::max(0, (area.height() - frameGeometry().height()) / 2));
    }
    // 4.-5. The tray icon, removed again by any ending of the program.
    UpdateIcon(0);
    m_trayCloser = RegisterEndCloser([this] { UpdateIcon(2); });
    // 6. The SMTP client, released by any ending of the program.
    CreateSMTP();
    // 7. The user's old sending history.
    PurgeSendHistory(gUserID);
    // 8. The reservation grid: its header only.
    FG->SetRows(1);
    // 9. The old automatic-sending log.
    PurgeAutoSendLog();
    // 10. The automatic sendings of today and the next two days.
    RunAutoSendRules(gUserID);
    // A sending's wait may have ended the program.
    if (IsEnding()) return;
    // 11. The notices.
    NotifyShow();
    // 12. The picture and the user ID.
    Panel(2)->setPixmap(Image5().scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Panel(4)->setText(gUserID);
    // 13. The loaded width is set with the opening size (step 2).
    // 14. Today's reservations: the grid is emptied again before they are listed.
    FG->SetRows(1);
    ShowReserve();
    // 15. The first notice's text.
    if (FG1->Rows() > 1) {
        FG1->SetRow(1);
        FG1->SetCol(1);
    }
    FG1_Click();

    // The idle minute of the connection: the minutes left, and the logout's
    // end through this window's close.
    if (frmSocket* socket = frmSocket::Instance()) {
        connect(socket, &frmSocket::idleMinutesLeft, this,
                [this](const QString& text) { Panel(11)->setText(text); });
        connect(socket, &frmSocket::idleLimitReached, this, &MDImain::close);
    }
    Timer1->start();
}

QSize MDImain::OpeningSize() const {
    // The designed client area, at least as wide as the loaded width; more
    // where the menu bar, the toolbar or the eleven status panels need it;
    // never more than the screen offers.
    QSize size(std::max(TwipsToPixelsX(kLoadedWidth), TwipsToPixelsX(kClientWidth)),
               TwipsToPixelsY(kClientHeight) + menuBar()->sizeHint().height());
    size = size.expandedTo(minimumSizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() - (frameGeometry().size() - this->size()));
    }
    return size;
}

QLabel* MDImain::Panel(int n) const {
    return n >= 1 && n <= m_panels.size() ? m_panels.at(n - 1) : nullptr;
}

void MDImain::mnuExit_Click() {
    close();
}

void MDImain::UpdateIcon(int mode) {
    if (mode == 0)
        Tray->Add();
    else if (mode == 2)
        Tray->Remove();
}

void MDImain::NotifyShow() {
    const auto notices = ReadNotices();
    if (!notices || notices->isEmpty()) return;
    FG1->SetRows(1);
    for (const NoticeRow& notice : *notices)
        FG1->AddItem(QString::number(notice.Layer) + u'\t' + notice.Title);
}

void MDImain::FG1_Click() {
    if (FG1->Rows() < 2) return;
    const int row = FG1->Row();
    if (row < FG1->FixedRows()) return;
    bool ok = false;
    const qint64 layer = FG1->TextMatrix(row, 0).toLongLong(&ok);
    if (!ok) return;
    if (const auto message = NoticeMessage(layer)) txtNotify->setPlainText(*message);
}

void MDImain::FG1_DblClick() {
    const int row = FG1->Row();
    // The last row of the list is never removed this way.
    if (row < FG1->FixedRows() || row >= FG1->Rows() - 1) return;
    bool ok = false;
    const qint64 layer = FG1->TextMatrix(row, 0).toLongLong(&ok);
    if (!ok || !DeleteNotice(layer)) return;
    FG1->RemoveItem(row);
}

void MDImain::Timer1_Timer() {
    if (const auto url = Banner.Tick()) wb->Navigate(*url);
}

void MDImain::closeEvent(QCloseEvent* event) {
    if (IsEnding()) {
        event->accept();
        return;
    }
    // The start pane comes up while the question is asked; a close that does
    // not happen gives the work window that was in front its place back.
    const bool paneShown = !pctMain->isHidden();
    const QPointer<QMdiSubWindow> front = MDIClient->activeSubWindow();
    pctMain->show();
    IdleCount = 0;
    if (!IsConnected()) {
        MsgBox(kIdleMessage, MsgButtons::OKOnly, MsgIcon::Information, u"확인"_s);
    } else {
        switch (
            MsgBox(u"프로그램을 종료하시겠습니까? "_s, MsgButtons::YesNoCancel, MsgIcon::None, u"확인"_s)) {
        case MsgResult::Yes:
            LogOut();
            break;
        case MsgResult::No:
            // A window that stays (its save failed, its box told why) is in
            // front with what was typed: the main window stays with it.
            if (!CloseAllForm(true)) {
                event->ignore();
                return;
            }
            // Without a notification area the window is minimised instead,
            // so that it is never out of reach.
            if (Tray->IsShown())
                hide();
            else
                showMinimized();
            event->ignore();
            return;
        default:
            pctMain->setVisible(paneShown);
            if (front && front->isVisible()) MDIClient->setActiveSubWindow(front);
            event->ignore();
            return;
        }
    }
    event->accept();
    Unload();
}

void MDImain::Unload() {
    UpdateIcon(2);
    EndProgram();
}

void MDImain::popOpen_Click() {
    IdleCount = 0;
    show();
    raise();
    activateWindow();
}

void MDImain::popExit_Click() {
    IdleCount = 0;
    mnuExit_Click();
}
