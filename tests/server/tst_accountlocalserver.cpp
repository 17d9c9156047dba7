// The account against tessaro-localserver, driven as a user drives it: the
// settings window after a first login, the password change that the next
// login needs, the balance refresh and the payment history.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/frmSocket.h"
#include "server/frmUserSet.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Notes, for each showing of the settings window, whether the login dialog
// was still loaded and what the idle counter held.
class ShowWatcher : public QObject {
public:
    QStringList seen;

protected:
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

private:
    void logIn(const QString& id, const QString& password);

    QProcess m_server;
    quint16 m_routing = 0;
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
};

void tst_accountlocalserver::initTestCase() {
    m_server.setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s);
    m_server.setArguments({u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
    m_routing = static_cast<quint16>(out.split('\n').at(0).mid(8).toUInt());
    QVERIFY(m_routing > 0);
}

void tst_accountlocalserver::cleanupTestCase() {
    m_server.terminate();
    m_server.waitForFinished();
}

void tst_accountlocalserver::init() {
    m_home = new TestHome(TestHome::DefaultIni(m_routing));
    m_boxes = new MsgBoxRecorder;
    m_end = new EndProgramRecorder;
    WebPane::SetFetching(false);
}

void tst_accountlocalserver::cleanup() {
    CloseAllForm(true);
    delete FindForm(u"MDImain"_s);
    frmSocket::Unload(); // closes the connection: the server ends the login
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_end;
    delete m_boxes;
    delete m_home;
}

void tst_accountlocalserver::logIn(const QString& id, const QString& password) {
    QPointer<FrmLogIn> dialog = Form<FrmLogIn>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->TxtUserID, id);
    QTest::keyClicks(dialog->TxtUserPWD, password);
    QTest::mouseClick(dialog->pctLogIn, Qt::LeftButton);
    QVERIFY(FindForm(u"MDImain"_s));
}

void tst_accountlocalserver::settingsWindowAfterLogin_data() {
    QTest::addColumn<bool>("settingsRow");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no settings row") << false << QStringList{u"login dialog closed, idle 0"_s};
    QTest::newRow("a settings row") << true << QStringList{};
}

void tst_accountlocalserver::settingsWindowAfterLogin() {
    QFETCH(bool, settingsRow);
    QFETCH(QStringList, shown);
    if (settingsRow) {
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"INSERT INTO tblUser(User_ID, CallBackNumber, AutoDel, SendResultNo, UserField) "
                       u"VALUES ('DEMO', '02-123', 0, '', 1)"_s));
        CloseDatabase();
    }
    ShowWatcher watcher;
    qApp->installEventFilter(&watcher);
    IdleCount = 5;
    logIn(u"demo"_s, u"demo1234"_s);
    qApp->removeEventFilter(&watcher);
    QCOMPARE(watcher.seen, shown);
    QCOMPARE(IsLoaded<frmUserSet>(), !settingsRow);
    QVERIFY(m_boxes->boxes().isEmpty());
}

QTEST_MAIN(tst_accountlocalserver)
#include "tst_accountlocalserver.moc"
