// The main window: its load on a fixture database, the notice list, the
// banner pane, the status-bar hook and the close request.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "testwindows.h"

#include "autosend/daterecord.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "platform/webpane.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "shell/startupwork.h"
#include "shell/statuspanel.h"
#include "spreadsheet/frmExcelSend.h"
#include "uiactions.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every load-time purge and auto-send calculation counts from this fixed moment, set through Clock
// in init.
const QDateTime kNow(QDate(2024, 3, 10), QTime(10, 0, 0));

// The box shown when the program ends without a live connection, both in closeRequest and on every
// path in exits.
const QString kIdleMessage = u"일정시간동안 Tessaro를 사용하시지 않아서 서버와의 접속이 종료되었습니다.\r"
                             "다시 재접속하셔서 사용해주시기 바랍니다.\r감사합니다."_s;

// Binds the values in order to the ? placeholders. A failure is only logged; isActive reports
// whether the statement ran.
bool Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.isActive();
}

// On error it returns a single "error: ..." entry, so a failing QCOMPARE shows the SQL error
// instead of an empty list.
QStringList Column(const QString& sql) {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) return {u"error: "_s + q.lastError().text()};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Title and body are built from the layer number, so the grid's rows and the notice text can be
// told apart by number.
void AddNotice(qint64 layer) {
    Exec(u"INSERT INTO tblNotify (Layer, Title, Message) VALUES (?, ?, ?)"_s,
         {layer, u"제목 %1"_s.arg(layer), u"공지 %1 본문"_s.arg(layer)});
}

// Starts below the fixed header rows, so the list holds only data.
QStringList GridColumn(const FlexGrid* grid, int col) {
    QStringList out;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

void DoubleClickRow(FlexGrid* grid, int row) {
    // row counts the fixed header rows while the model does not, hence the subtraction. Column 1
    // is the title.
    const QRect cell = grid->visualRect(grid->model()->index(row - grid->FixedRows(), 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestMDImain : public QObject {
    Q_OBJECT
private slots:
    // Every test starts from a fresh home, an open database, the fixed clock, user u1, a zero idle
    // count, and recorders in place of message boxes and program exit.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        Clock::SetNow(kNow);
        gUserID = u"u1"_s;
        IdleCount = 0;
        WebPane::SetFetching(false);
        m_boxes = new MsgBoxRecorder;
        m_end = new EndProgramRecorder;
    }
    // Closes every form and the main window, then flushes deferred deletes while the recorders and
    // home still exist. Only after that are the hooks, banner globals, recorders, clock and home
    // reset or freed.
    void cleanup() {
        CloseAllForm(true);
        delete FindForm(u"MDImain"_s);
        UnregisterWindow(u"frmSpam"_s);
        UnregisterWindow(u"frmExcelSend"_s);
        frmSocket::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAutoSendRule({});
        SetAutoSendDateState({});
        SetAutoSendLogPurge({});
        gBanner.clear();
        gBannerIdx = 1;
        delete m_end;
        delete m_boxes;
        Clock::Reset();
        delete m_home;
    }

    // The load as the login reply runs it: purges, rules, notices, panels.
    void load() {
        // With AutoDel 7 and the clock at 2024-03-10, the expected outcome at 546 is that u1's
        // 03-03 send row goes, while its 03-04 row and u2's row stay.
        QVERIFY(Exec(u"INSERT INTO tblUser (User_ID, AutoDel) VALUES ('u1', 7)"_s));
        for (const auto& [user, moment] :
             {std::pair{u"u1"_s, u"2024-03-03 12:00:00"_s}, std::pair{u"u1"_s, u"2024-03-04 12:00:00"_s},
              std::pair{u"u2"_s, u"2024-03-01 12:00:00"_s}})
            QVERIFY(Exec(u"INSERT INTO tblSend (User_Id, SendTime, SendLevel) VALUES (?, ?, '1')"_s,
                         {user, moment}));
        QVERIFY(Exec(u"INSERT INTO tblAutoSend (User_ID, SendName, UseFlag) VALUES ('u1', 'R', 1)"_s));
        // Per the check at 548, only the row for u2 is purged; u1's two rows, with RequestDate
        // 03-08 and 03-09, remain.
        QVERIFY(Exec(
            u"INSERT INTO tblAutoSendDetail (SendDate, RequestDate, SendName, SendQuant, User_ID) VALUES "
            "('2024-03-05', '2024-03-07', 'R', 1, 'u2'), ('2024-03-06', '2024-03-08', 'R', 1, 'u1'), "
            "('2024-03-10', '2024-03-09', 'R', 1, 'u1')"_s));
        for (int layer : {7, 3, 12})
            AddNotice(layer);
        QStringList calls;
        // The real date-state reader and purge run. The rule hook only records its date, rule name
        // and time, and returns 0.
        SetAutoSendDateState(ReadAutoSendDateState);
        SetAutoSendLogPurge(PurgeAutoSendDates);
        SetAutoSendRule([&calls](const QString& date, const QString& name, QString& time, AutoSendDateState) {
            calls << date + u' ' + name + u' ' + time;
            return 0;
        });

        auto* main = Form<MDImain>();
        main->show();

        QCOMPARE(Column(u"SELECT User_Id || ' ' || SendTime FROM tblSend ORDER BY 1"_s),
                 (QStringList{u"u1 2024-03-04 12:00:00"_s, u"u2 2024-03-01 12:00:00"_s}));
        QCOMPARE(Column(u"SELECT RequestDate FROM tblAutoSendDetail ORDER BY 1"_s),
                 (QStringList{u"2024-03-08"_s, u"2024-03-09"_s}));
        // Rule R is asked about 2024-03-11 and 2024-03-12, each time with the current moment as
        // its time.
        QCOMPARE(calls,
                 (QStringList{u"2024-03-11 R 2024-03-10 10:00:00"_s, u"2024-03-12 R 2024-03-10 10:00:00"_s}));

        // Notices are listed by layer, descending. The first data row is selected and its body
        // shown, while the other grid holds only its header.
        QCOMPARE(GridColumn(main->FG1, 0), (QStringList{u"12"_s, u"7"_s, u"3"_s}));
        QCOMPARE(GridColumn(main->FG1, 1), (QStringList{u"제목 12"_s, u"제목 7"_s, u"제목 3"_s}));
        QCOMPARE(main->FG1->TextMatrix(0, 1), u"제    목"_s);
        QCOMPARE(main->FG1->Row(), 1);
        QCOMPARE(main->txtNotify->toPlainText(), u"공지 12 본문"_s);
        QCOMPARE(main->FG->Rows(), 1);

        QStringList panels;
        // Panels 1 to 11, in order.
        for (int n = 1; n <= 11; ++n)
            panels << main->Panel(n)->text();
        QCOMPARE(panels, (QStringList{u""_s, u""_s, u"계  정"_s, u"u1"_s, u"서비스종류"_s, u""_s,
                                      u"잔여캐쉬"_s, u""_s, u""_s, u"Logout"_s, u""_s}));
        QVERIFY(main->Panel(2)->pixmap().isNull() == false);

        QCOMPARE(main->windowTitle(), u"Tessaro"_s);
        // At least the loaded width, and the user may resize and maximise it.
        QVERIFY(main->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(main->width() >= TwipsToPixelsX(10035));
        QVERIFY(main->minimumSize() != main->maximumSize());
        QVERIFY(main->Timer1->isActive());
        QCOMPARE(main->Timer1->interval(), 60000);
    }

    // Core code writes the panels through the hook while the window lives.
    void statusPanelHook() {
        // Every panel write goes through SetStatusPanel rather than the window.
        auto* main = Form<MDImain>();
        SetStatusPanel(6, u"PROFESSIONAL"_s);
        SetStatusPanel(11, u"9분 후"_s);
        SetStatusPanel(12, u"beyond"_s);
        QCOMPARE(main->Panel(6)->text(), u"PROFESSIONAL"_s);
        QCOMPARE(main->Panel(11)->text(), u"9분 후"_s);
        delete main;
        SetStatusPanel(6, u"after"_s); // no window: nothing, and no crash
    }

    void noticeDoubleClick_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left"); // in the grid and in the table
        // Row 1 holds the newest layer (12) because of the descending order. A double-click on
        // rows 1 or 2 deletes that notice from both grid and table, but row 3 stays.
        QTest::newRow("newest") << 1 << QStringList{u"7"_s, u"3"_s};
        QTest::newRow("middle") << 2 << QStringList{u"12"_s, u"3"_s};
        QTest::newRow("last row stays") << 3 << QStringList{u"12"_s, u"7"_s, u"3"_s};
    }
    void noticeDoubleClick() {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        for (int layer : {3, 7, 12})
            AddNotice(layer);
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // A nonzero value that must be unchanged afterwards.
        IdleCount = 4;
        DoubleClickRow(main->FG1, row);
        QCOMPARE(GridColumn(main->FG1, 0), left);
        QCOMPARE(Column(u"SELECT Layer FROM tblNotify ORDER BY Layer DESC"_s), left);
        QCOMPARE(IdleCount, 4); // the notice list resets nothing
    }

    // A single click shows the clicked notice; B4's download refills the list.
    void noticeClickAndRefill() {
        for (int layer : {3, 7})
            AddNotice(layer);
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Model row 1 is the second data row, layer 3, since the list reads 7, 3.
        const QRect cell = main->FG1->visualRect(main->FG1->model()->index(1, 1));
        QTest::mouseClick(main->FG1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(main->txtNotify->toPlainText(), u"공지 3 본문"_s);
        AddNotice(15);
        // Re-reads the table, so the newly added layer 15 appears at the top.
        main->NotifyShow();
        QCOMPARE(GridColumn(main->FG1, 0), (QStringList{u"15"_s, u"7"_s, u"3"_s}));
    }

    // A number past 32 bits lists, opens and deletes as itself.
    void noticeBeyond32Bits() {
        // 3000000000 is larger than the largest 32-bit int, 2147483647.
        for (qint64 layer : {7LL, 3000000000LL})
            AddNotice(layer);
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCOMPARE(GridColumn(main->FG1, 0), (QStringList{u"3000000000"_s, u"7"_s}));
        const QRect cell = main->FG1->visualRect(main->FG1->model()->index(1, 1));
        QTest::mouseClick(main->FG1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(main->txtNotify->toPlainText(), u"공지 7 본문"_s);
        QTest::mouseClick(main->FG1->viewport(), Qt::LeftButton, {},
                          main->FG1->visualRect(main->FG1->model()->index(0, 1)).center());
        QCOMPARE(main->txtNotify->toPlainText(), u"공지 3000000000 본문"_s);
        // Grid row 1 is the 3000000000 notice, so only layer 7 remains.
        DoubleClickRow(main->FG1, 1);
        QCOMPARE(GridColumn(main->FG1, 0), QStringList{u"7"_s});
        QCOMPARE(Column(u"SELECT Layer FROM tblNotify"_s), QStringList{u"7"_s});
    }

    void emptyNotices() {
        auto* main = Form<MDImain>();
        // With no notices, only the header row remains, and a click shows no text.
        QCOMPARE(main->FG1->Rows(), 1);
        QCOMPARE(main->FG1->TextMatrix(0, 0), u"번호"_s);
        main->FG1_Click();
        QCOMPARE(main->txtNotify->toPlainText(), QString());
    }

    // The timer drives the rotation into the banner pane.
    void bannerPane() {
        gBanner = {BannerInfo{u"www.b1.example/a.gif"_s.leftJustified(60), 0},
                   BannerInfo{u"www.b2.example/b.gif"_s.leftJustified(60), 0}};
        // Index 1 makes the first tick show b2; the next tick wraps around to b1.
        gBannerIdx = 1;
        auto* main = Form<MDImain>();
        // A 5 ms interval lets QTRY_COMPARE see a real tick. The timer is then stopped and the
        // next tick is called directly, so it happens exactly once.
        main->Timer1->setInterval(5);
        QTRY_COMPARE(main->wb->LocationURL().toString(), u"http://www.b2.example/b.gif"_s);
        main->Timer1->stop();
        main->Timer1_Timer();
        QCOMPARE(main->wb->LocationURL().toString(), u"http://www.b1.example/a.gif"_s);
    }

    void noBanner() {
        auto* main = Form<MDImain>();
        for (int i = 0; i < 3; ++i)
            main->Timer1_Timer();
        // With no banners, ticks never load anything.
        QVERIFY(main->wb->LocationURL().isEmpty());
    }

    void closeRequest_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("answer"); // MsgResult of the quit question
        // Number of program exits the recorder must see.
        QTest::addColumn<int>("endings");
        QTest::addColumn<bool>("logout");
        QTest::addColumn<bool>("separateOpen");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("not connected: idle message, end")
            << false << int(MsgResult::OK) << 1 << false << true << false;
        QTest::newRow("Yes: logout, end") << true << int(MsgResult::Yes) << 1 << true << true << false;
        QTest::newRow("No: windows close, main minimised")
            << true << int(MsgResult::No) << 0 << false << false << true;
        QTest::newRow("Cancel: nothing") << true << int(MsgResult::Cancel) << 0 << false << true << false;
    }
    void closeRequest() {
        QFETCH(bool, connected);
        QFETCH(int, answer);
        QFETCH(int, endings);
        QFETCH(bool, logout);
        QFETCH(bool, separateOpen);
        QFETCH(bool, minimised);
        // A local scripted peer stands in for the server; it is connected only in rows that need
        // it.
        ScriptedPeer peer;
        frmSocket::Load();
        if (connected) {
            ConnectServer(peer.host(), peer.port());
            QTRY_VERIFY(IsConnected());
        }
        // A separate-kind window shows whether the answer closes other windows.
        RegisterTestWindow(u"frmSpam"_s, FormKind::Separate);
        QPointer<MDImain> main = Form<MDImain>();
        main->show();
        QPointer<QWidget> separate = ShowWindow(u"frmSpam"_s);
        QVERIFY(separate);
        // Every row must clear this to 0.
        IdleCount = 5;
        // The recorder answers the one expected box with this row's result.
        m_boxes->expect(MsgResult(answer));

        main->close();

        QCOMPARE(m_boxes->boxes().size(), 1);
        const MsgBoxRequest box = m_boxes->boxes().first();
        if (connected) {
            QCOMPARE(box.text, u"프로그램을 종료하시겠습니까? "_s);
            QCOMPARE(box.buttons, MsgButtons::YesNoCancel);
            QCOMPARE(box.icon, MsgIcon::None);
        } else {
            QCOMPARE(box.text, kIdleMessage);
            QCOMPARE(box.buttons, MsgButtons::OKOnly);
            QCOMPARE(box.icon, MsgIcon::Information);
        }
        QCOMPARE(box.title, u"확인"_s);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(m_end->exits(), endings);
        if (logout) {
            QVERIFY(peer.waitForFrames(1));
            // Exactly one frame, byte for byte.
            QCOMPARE(peer.frames(), QList<QByteArray>{"0015LOQu1      "});
        } else {
            // Waits a moment so that any stray frame would have had time to arrive.
            QTest::qWait(50);
            QCOMPARE(peer.frames(), QList<QByteArray>{});
        }
        // Window state is checked only when the program did not end.
        if (endings == 0) {
            QVERIFY(main);
            QCOMPARE(main->isMinimized(), minimised);
            QCOMPARE(main->isVisible(), true);
            QVERIFY(main->pctMain->isVisible());
            QCOMPARE(IsFormLoaded(u"frmSpam"_s), separateOpen);
            QCOMPARE(separate && separate->isVisible(), separateOpen);
        }
    }

    // The close question, answered so that the program stays (Cancel: "No"
    // closes every window and hides the program), puts back what the user
    // had in front: the start pane is shown while the question is up and
    // gone again afterwards, and the work window with its loaded workbook is
    // the active one and what shows in the work area.
    void closeCancelledKeepsTheWorkWindow() {
        ScriptedPeer peer;
        frmSocket::Load();
        ConnectServer(peer.host(), peer.port());
        QTRY_VERIFY(IsConnected());
        RegisterExcelSendWindow();
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* work = qobject_cast<frmExcelSend*>(ShowWindow(u"frmExcelSend"_s));
        QVERIFY(work);
        {
            // The dialog returns the fixture workbook under TESSARO_SOURCE_DIR. The previous
            // responder is restored right after the load, so later dialogs behave as before.
            FileDialogResponder previous = SetFileDialogResponder([](const FileDialogRequest&) {
                return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/send_rows.xls"_s;
            });
            Release(work->pctLoad);
            SetFileDialogResponder(std::move(previous));
        }
        const int rows = work->FG->Rows();
        QVERIFY(rows > 2);
        auto* frame = qobject_cast<QMdiSubWindow*>(work->parentWidget());
        QVERIFY(frame);
        QCOMPARE(main->MDIClient->activeSubWindow(), frame);
        QVERIFY(!main->pctMain->isVisible());
        // True when the widget at the work window's centre is the work window or one of its
        // children, meaning nothing covers it.
        const auto inFront = [main, work] {
            const QPoint centre = work->mapToGlobal(work->rect().center());
            QWidget* shown = main->childAt(main->mapFromGlobal(centre));
            return shown && (shown == work || work->isAncestorOf(shown));
        };
        QVERIFY(inFront());

        m_boxes->expect(MsgResult::Cancel);
        bool paneWhileAsked = false;
        // Installing an empty presenter hands back the current one. It is wrapped so the start
        // pane's visibility is sampled while the question is up, and the recorder still answers
        // Cancel. It is put back after the close.
        MsgBoxPresenter recorder = SetMsgBoxPresenter({});
        SetMsgBoxPresenter([&](const MsgBoxRequest& request) {
            paneWhileAsked = main->pctMain->isVisible();
            return recorder(request);
        });
        main->close();
        SetMsgBoxPresenter(std::move(recorder));

        QCOMPARE(m_boxes->texts(), QStringList{u"프로그램을 종료하시겠습니까? "_s});
        QVERIFY(paneWhileAsked);
        QCOMPARE(m_end->exits(), 0);
        QVERIFY(main->isVisible());
        QVERIFY(!main->pctMain->isVisible());
        QCOMPARE(main->MDIClient->activeSubWindow(), frame);
        QVERIFY(work->isVisible());
        QCOMPARE(work->FG->Rows(), rows);
        QVERIFY(inFront());
    }

    // Every exit leads to the same close request; the tray's "Open" brings a
    // hidden window back and resets the idle counter.
    void exits_data() {
        QTest::addColumn<QString>("via");
        QTest::newRow("mnuExit_Click") << u"mnuExit_Click"_s;
        QTest::newRow("menu 종료") << u"menu"_s;
        QTest::newRow("tray Exit") << u"popExit"_s;
        QTest::newRow("toolbar item 9") << u"pctMenu_9"_s;
        QTest::newRow("idle limit of the connection") << u"idle"_s;
    }
    void exits() {
        QFETCH(QString, via);
        // The socket is loaded but never connected, so every path shows the idle message and ends
        // the program once.
        frmSocket* socket = frmSocket::Load();
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        m_boxes->expect(MsgResult::OK);
        if (via == u"mnuExit_Click")
            main->mnuExit_Click();
        else if (via == u"menu")
            main->MainMenu->findChild<QAction*>(u"mnuExit"_s)->trigger();
        else if (via == u"popExit")
            main->popExit->trigger();
        else if (via == u"idle")
            emit socket->idleLimitReached();
        else
            QTest::mouseClick(main->pctMenuBar->pctMenu(9), Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{kIdleMessage});
        QCOMPARE(m_end->exits(), 1);
    }

    void idleMinutes() {
        frmSocket* socket = frmSocket::Load();
        auto* main = Form<MDImain>();
        // The socket's remaining-time text goes into panel 11.
        emit socket->idleMinutesLeft(u"3분 후"_s);
        QCOMPARE(main->Panel(11)->text(), u"3분 후"_s);
    }

    void trayOpen() {
        auto* main = Form<MDImain>();
        main->hide();
        // A nonzero value, so the reset to 0 can be seen.
        IdleCount = 3;
        main->popOpen->trigger();
        QVERIFY(main->isVisible());
        QCOMPARE(IdleCount, 0);
        // The tray menu's default action, so activating the tray icon acts like "Open".
        QCOMPARE(main->popFile->defaultAction(), main->popOpen);
    }

private:
    // Created in init and deleted in cleanup, once per test.
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
};

// The window and its widgets need a full QApplication.
QTEST_MAIN(TestMDImain)
#include "tst_mdimain.moc"
