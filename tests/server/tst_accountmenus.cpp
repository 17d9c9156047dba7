// The account items of the main window's menus: the settings window beside
// the frame, the payment window as a work window (start pane and banner timer
// while it is open and after it closes), and the balance refresh onto panel 8.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/accountwindows.h"
#include "server/connection.h"
#include "server/frmPayment.h"
#include "server/frmSocket.h"
#include "server/frmUserSet.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Milliseconds set on the socket form's Timer1 in init, so that timer fires every ten milliseconds
// while these tests run.
constexpr int kTickMs = 10;

// Finds a menu action by object name anywhere under the main menu and returns null when there is
// none; itemsEnabled checks for null, while the other tests dereference the result directly.
QAction* Item(MDImain* main, const QString& name) {
    return main->MainMenu->findChild<QAction*>(name);
}

// True only when the form's parent is a sub-window of the main window's MDIClient area and that
// frame is maximized and visible; a null form or a parentless, top-level form gives false.
bool ShownAsWork(MDImain* main, QWidget* form) {
    auto* frame = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    return frame && frame->mdiArea() == main->MDIClient && frame->isMaximized() && frame->isVisible();
}

} // namespace

class tst_accountmenus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void itemsEnabled();
    void paymentWindowInTheFrame_data();
    void paymentWindowInTheFrame();
    void settingsWindowBesideTheFrame();
    void balanceRefreshOntoPanel8();

private:
    // Created first in init and deleted last in cleanup, after everything that could still write
    // under it.
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    ScriptedPeer* m_peer = nullptr;
    // A QPointer turns null if the window is destroyed elsewhere, so the delete in cleanup is
    // harmless either way.
    QPointer<MDImain> m_main;
};

void tst_accountmenus::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    // The fixed moment is a leap day; paymentWindowInTheFrame expects the payment window's range
    // to run from the 1st of this month to this day, 2024-02-01 to 2024-02-29.
    Clock::SetNow(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    gUserID = u"user1"_s;
    gUserPWD = u"pass1"_s;
    gGrade = 1;
    WebPane::SetFetching(false);
    m_boxes = new MsgBoxRecorder;
    m_end = new EndProgramRecorder;
    frmSocket* socket = frmSocket::Load();
    socket->Timer1->setInterval(kTickMs);
    // Timer2's ticks drive the idle-minute countdown (see tst_connection::idleMinute), so stopping
    // it keeps idle logouts out of these tests.
    socket->Timer2->stop();
    m_peer = new ScriptedPeer;
    ConnectServer(m_peer->host(), m_peer->port());
    // Both sides must agree before a menu is used: the peer has accepted and the client reports
    // itself connected.
    QVERIFY(m_peer->waitForConnections(1));
    QTRY_VERIFY(IsConnected());
    // The item states follow these registrations; itemsEnabled shows that unregistering frmPayment
    // disables mnuReq_Cash.
    RegisterAccountWindows();
    m_main = Form<MDImain>();
    m_main->show();
    // Waiting for exposure makes the later isVisible checks on the start pane and the windows
    // meaningful.
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void tst_accountmenus::cleanup() {
    CloseAllForm(true);
    delete m_main;
    // Flushes deferred deletes so windows closed with deleteLater are gone before the next test's
    // init builds a new main window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterWindow(u"frmUserSet"_s);
    UnregisterWindow(u"frmPayment"_s);
    SetBalanceRefresh({});
    // The socket form is unloaded before its peer is deleted, and the clock is reset before the
    // home goes.
    frmSocket::Unload();
    delete m_peer;
    delete m_end;
    delete m_boxes;
    Clock::Reset();
    delete m_home;
}

// The three account items exist and are enabled. Unregistering the payment window disables its
// item without rebuilding the main window.
void tst_accountmenus::itemsEnabled() {
    for (const QString& name : {u"mnuUser_Set"_s, u"mnuReq_Cash"_s, u"mnuChangeCash"_s})
        QVERIFY2(Item(m_main, name) && Item(m_main, name)->isEnabled(), qPrintable(name));
    UnregisterWindow(u"frmPayment"_s);
    QVERIFY(!Item(m_main, u"mnuReq_Cash"_s)->isEnabled());
}

void tst_accountmenus::paymentWindowInTheFrame_data() {
    QTest::addColumn<QString>("close"); // "exit": pctExit, "toolbar": its toolbar's item 0
    QTest::newRow("closed by its own button") << u"exit"_s;
    QTest::newRow("closed by its toolbar") << u"toolbar"_s;
}

// IdleCount starts at 4 and must read 0 afterwards, so opening the payment window counts as a user
// action.
void tst_accountmenus::paymentWindowInTheFrame() {
    QFETCH(QString, close);
    IdleCount = 4;
    Item(m_main, u"mnuReq_Cash"_s)->trigger();
    QCOMPARE(IdleCount, 0);
    const QPointer<frmPayment> w = qobject_cast<frmPayment*>(FindForm(u"frmPayment"_s));
    QVERIFY(w);
    QVERIFY(ShownAsWork(m_main, w));
    QCOMPARE(w->DtpDate1->date(), QDate(2024, 2, 1));
    QCOMPARE(w->DtpDate2->date(), QDate(2024, 2, 29));
    QVERIFY(!m_main->pctMain->isVisible());
    QVERIFY(!m_main->Timer1->isActive());
    // A single row means no record was loaded, which agrees with the empty frame list checked at
    // the end.
    QCOMPARE(w->FG->Rows(), 1);

    // Either close path is clicked at (5, 5), inside the picture button.
    if (close == u"exit")
        QTest::mouseClick(w->pctExit, Qt::LeftButton, {}, QPoint(5, 5));
    else
        QTest::mouseClick(w->pctMenuBar->pctMenu(0), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!IsFormLoaded(u"frmPayment"_s));
    // Closing the work window brings the start pane back and restarts the banner timer that was
    // stopped while it was open.
    QVERIFY(m_main->pctMain->isVisible());
    QVERIFY(m_main->Timer1->isActive());
    QCOMPARE(m_peer->frames(), QList<QByteArray>{}); // the load asks the server nothing
}

void tst_accountmenus::settingsWindowBesideTheFrame() {
    Item(m_main, u"mnuUser_Set"_s)->trigger();
    auto* w = qobject_cast<frmUserSet*>(FindForm(u"frmUserSet"_s));
    QVERIFY(w);
    // The settings window is a parentless top-level window, not an MDI child, so the start pane
    // stays up.
    QVERIFY(w->isWindow() && !w->parentWidget() && w->isVisible());
    QVERIFY(m_main->pctMain->isVisible()); // no work window
    Item(m_main, u"mnuUser_Set"_s)->trigger();
    QCOMPARE(FindForm(u"frmUserSet"_s), w); // one instance
}

void tst_accountmenus::balanceRefreshOntoPanel8() {
    m_main->Panel(8)->setText(u"before"_s);
    // The body after the 15-byte head is price 025, then 0000012345, 0000000000 and 0000005000; 15
    // + 3 + 30 = 48 matches the length field.
    m_peer->answer("CHQ", "0048CHRuser1   025000001234500000000000000005000");
    m_boxes->expect(MsgResult::OK);
    Item(m_main, u"mnuChangeCash"_s)->trigger();
    // A single request is expected: 0015, then CHQ, then the user name padded to eight bytes.
    QCOMPARE(m_peer->frames(), QList<QByteArray>{"0015CHQuser1   "});
    QCOMPARE(m_boxes->texts(), QStringList{u"CASH 정보가 갱신되었습니다.\r감사합니다."_s});
    QCOMPARE(m_main->Panel(8)->text(), u"1,734"_s); // (12345 + 5000) tenths, grade 1
}

QTEST_MAIN(tst_accountmenus)
#include "tst_accountmenus.moc"
