// The account against tessaro-localserver, driven as a user drives it: the
// settings window after a first login, the password change that the next
// login needs, the balance refresh and the payment history.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/accountwindows.h"
#include "server/frmPayment.h"
#include "server/frmSocket.h"
#include "server/frmUserSet.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// "newbie" and "keeper" for the settings window after a login, "changer" for
// a password change; newbie has two movements in March 2024.
const char* const kData = R"({"accounts": [
  {"id": "newbie", "password": "pw1", "grade": 1, "cashFlag": false, "unitPrice": 20,
   "balances": [10000, 0, 0], "idleMinutes": 0, "homePage": "", "banners": [],
   "payments": [
     {"time": "2024-03-02 10:00:00", "description": "충전", "charged": 100000, "used": 0, "remaining": 100000},
     {"time": "2024-03-05 08:30:15", "description": "사용", "charged": 0, "used": 250, "remaining": 99750}]},
  {"id": "keeper", "password": "pw2", "grade": 1, "cashFlag": false, "unitPrice": 20,
   "balances": [0, 0, 0], "idleMinutes": 0, "homePage": "", "banners": []},
  {"id": "changer", "password": "old1234", "grade": 2, "cashFlag": false, "unitPrice": 20,
   "balances": [0, 0, 0], "idleMinutes": 0, "homePage": "", "banners": []}
], "notices": []})";

// Looks the action up by object name in the main window's menu, and returns null when no main
// window exists.
QAction* MenuItem(const QString& name) {
    auto* main = qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
    return main ? main->MainMenu->findChild<QAction*>(name) : nullptr;
}

// Notes, for each showing of the settings window, whether the login dialog
// was still loaded and what the idle counter held.
class ShowWatcher : public QObject {
public:
    QStringList seen;

protected:
    // Only Show events of top-level frmUserSet windows are noted; returning false passes every
    // event on untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == u"frmUserSet" &&
            qobject_cast<QWidget*>(watched)->isWindow())
            seen << u"login dialog %1, idle %2"_s.arg(IsFormLoaded(u"FrmLogIn"_s) ? u"open"_s : u"closed"_s)
                        .arg(IdleCount);
        return false;
    }
};

} // namespace

class tst_accountlocalserver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void settingsWindowAfterLogin_data();
    void settingsWindowAfterLogin();
    void newPasswordHoldsAtTheNextLogin();
    void paymentsAndBalanceFromTheServer();

private:
    void logIn(const QString& id, const QString& password);
    void logOut();

    // The temporary directory holds data.json for the whole run, and the server process is shared
    // by every test.
    QTemporaryDir m_dir;
    QProcess m_server;
    // The routing port is parsed from the server's first output line in initTestCase, and each
    // TestHome's ini is built from it.
    quint16 m_routing = 0;
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
};

void tst_accountlocalserver::initTestCase() {
    QVERIFY(m_dir.isValid());
    QFile data(m_dir.filePath(u"data.json"_s));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(kData);
    data.close();
    m_server.setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s);
    // Port 0 for both ports lets the system pick free ones, which is why the port must be read
    // back from the output.
    m_server.setArguments(
        {u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s, u"--data"_s, m_dir.filePath(u"data.json"_s)});
    // The server's errors go straight to the test's stderr, while stdout stays readable for the
    // port line.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QByteArray out;
    // Output may arrive in pieces, so it is accumulated until two lines are present or ten seconds
    // pass.
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
    // Reads the first line from its ninth byte on as the port. toUInt gives 0 on bad text, which
    // the next check rejects.
    m_routing = static_cast<quint16>(out.split('\n').at(0).mid(8).toUInt());
    QVERIFY(m_routing > 0);
}

void tst_accountlocalserver::cleanupTestCase() {
    // Terminates the server and waits for it, so it does not outlive the test run.
    m_server.terminate();
    m_server.waitForFinished();
}

void tst_accountlocalserver::init() {
    // The three helpers created here are deleted in cleanup, in reverse order of creation.
    m_home = new TestHome(TestHome::DefaultIni(m_routing));
    m_boxes = new MsgBoxRecorder;
    m_end = new EndProgramRecorder;
    WebPane::SetFetching(false);
    RegisterAccountWindows();
}

void tst_accountlocalserver::cleanup() {
    // No test may reach the program's end.
    QCOMPARE(m_end->exits(), 0);
    logOut();
    // Logs out before the windows are unregistered and the balance refresh is cleared, and deletes
    // the home last.
    UnregisterWindow(u"frmUserSet"_s);
    UnregisterWindow(u"frmPayment"_s);
    SetBalanceRefresh({});
    delete m_end;
    delete m_boxes;
    delete m_home;
}

void tst_accountlocalserver::logIn(const QString& id, const QString& password) {
    QPointer<FrmLogIn> dialog = Form<FrmLogIn>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Clearing first lets a second attempt on a dialog that stayed open start from empty fields.
    dialog->TxtUserID->clear();
    dialog->TxtUserPWD->clear();
    QTest::keyClicks(dialog->TxtUserID, id);
    QTest::keyClicks(dialog->TxtUserPWD, password);
    QTest::mouseClick(dialog->pctLogIn, Qt::LeftButton);
}

// The end of a run without its question: the windows go and the connection
// closes, which ends the login on the server.
void tst_accountlocalserver::logOut() {
    CloseAllForm(true);
    delete FindForm(u"MDImain"_s);
    frmSocket::Unload();
    // Delivers pending deferred deletes, so objects removed by the earlier steps are gone before
    // the database closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseDatabase();
}

void tst_accountlocalserver::settingsWindowAfterLogin_data() {
    QTest::addColumn<bool>("settingsRow");
    QTest::addColumn<QStringList>("shown");
    // newbie has no settings row, so the window opens once, after the login dialog has closed and
    // the idle counter is back at 0. keeper has a row and gets no window.
    QTest::newRow("no settings row") << false << QStringList{u"login dialog closed, idle 0"_s};
    QTest::newRow("a settings row") << true << QStringList{};
}

void tst_accountlocalserver::settingsWindowAfterLogin() {
    QFETCH(bool, settingsRow);
    QFETCH(QStringList, shown);
    if (settingsRow) {
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        // The row is stored under 'KEEPER' while the login id is 'keeper'.
        QVERIFY(q.exec(u"INSERT INTO tblUser(User_ID, CallBackNumber, AutoDel, SendResultNo, UserField) "
                       u"VALUES ('KEEPER', '02-123', 0, '', 1)"_s));
        CloseDatabase();
    }
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    // Starting the counter at 5 lets the watcher show it was reset to 0 before the window
    // appeared.
    IdleCount = 5;
    logIn(settingsRow ? u"keeper"_s : u"newbie"_s, settingsRow ? u"pw2"_s : u"pw1"_s);
    qApp->removeEventFilter(&watcher);
    QVERIFY(FindForm(u"MDImain"_s));
    QCOMPARE(watcher.seen, shown);
    QCOMPARE(IsLoaded<frmUserSet>(), !settingsRow);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void tst_accountlocalserver::newPasswordHoldsAtTheNextLogin() {
    logIn(u"changer"_s, u"old1234"_s);
    auto* w = qobject_cast<frmUserSet*>(FindForm(u"frmUserSet"_s));
    QVERIFY(w);
    QTest::keyClicks(w->txtPassWord, u"old1234"_s);
    QTest::keyClicks(w->txtChangePass1, u"new5678"_s);
    QTest::keyClicks(w->txtChangePass2, u"new5678"_s);
    // The call-back number is typed as bare digits; after the next login it reads 031-123-4567.
    QTest::keyClicks(w->txtCallBackNo, u"0311234567"_s);
    m_boxes->expect(MsgResult::OK);
    QTest::mouseClick(w->pctSave, Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList{u"PASSWORD변경에 성공하였습니다."_s});
    QVERIFY(!IsLoaded<frmUserSet>());
    QCOMPARE(gUserPWD, u"new5678"_s);
    logOut();

    // The old password no longer logs in; the new one does, and the settings
    // row saved before keeps the window shut.
    m_boxes->clear();
    m_boxes->expect(MsgResult::OK);
    // The old password is refused with one message box, and no main window opens.
    logIn(u"changer"_s, u"old1234"_s);
    QCOMPARE(m_boxes->texts(), QStringList{u"ID 또는 PASSWORD가 맞지 않습니다."_s});
    QVERIFY(!FindForm(u"MDImain"_s));
    logIn(u"changer"_s, u"new5678"_s); // the dialog stays for another attempt
    QVERIFY(FindForm(u"MDImain"_s));
    QVERIFY(!IsLoaded<frmUserSet>());
    QCOMPARE(gCallBackNo, u"031-123-4567"_s);
    // Only the refusal box was shown, since the recorder was cleared after the password change.
    QCOMPARE(m_boxes->boxes().size(), 1);
}

void tst_accountlocalserver::paymentsAndBalanceFromTheServer() {
    logIn(u"newbie"_s, u"pw1"_s);
    auto* main = qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
    QVERIFY(main);
    MenuItem(u"mnuReq_Cash"_s)->trigger();
    auto* w = qobject_cast<frmPayment*>(FindForm(u"frmPayment"_s));
    QVERIFY(w);
    w->DtpDate1->setDate(QDate(2024, 3, 1));
    w->DtpDate2->setDate(QDate(2024, 3, 31));
    QTest::mouseClick(w->pctSearch, Qt::LeftButton);
    // Three rows are the header and the two March movements, newest first.
    QCOMPARE(w->FG->Rows(), 3);
    // The description is padded with 36 blanks. Used 250 shows as 25 and remaining 99750 as 9,975,
    // divided by ten and grouped.
    const QStringList first{u"2024-03-05 08:30:15"_s, u"사용"_s + QString(36, u' '), u"0"_s, u"25"_s,
                            u"9,975"_s};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(w->FG->TextMatrix(1, c), first.at(c));
    QCOMPARE(w->FG->TextMatrix(2, 0), u"2024-03-02 10:00:00"_s);

    // Clearing panel 8 makes sure the text compared afterwards was written by the refresh. The
    // balance 10000 comes back as 1,000.
    main->Panel(8)->setText(QString());
    m_boxes->expect(MsgResult::OK);
    MenuItem(u"mnuChangeCash"_s)->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{u"CASH 정보가 갱신되었습니다.\r감사합니다."_s});
    QCOMPARE(main->Panel(8)->text(), u"1,000"_s);
}

// QTEST_MAIN gives these tests a full QApplication, which the windows need.
QTEST_MAIN(tst_accountlocalserver)
#include "tst_accountlocalserver.moc"
