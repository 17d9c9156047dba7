// The whole login against tessaro-localserver and its demo data, the dialog
// driven as a user drives it: the main window comes up with the account's
// values and the server's notices, and the password is in no log line.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/frmSocket.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Each test case shares one tessaro-localserver process: initTestCase starts it and reads its
// routing port into m_routing, demoLogin logs in through it, and cleanupTestCase stops it.
class tst_loginlocalserver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void demoLogin();

private:
    QProcess m_server;
    // Stays 0 until initTestCase parses the port from the server's output, and initTestCase fails
    // if it is still 0 afterwards.
    quint16 m_routing = 0;
};

void tst_loginlocalserver::initTestCase() {
    // The server reads its demo data from beside its executable.
    m_server.setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s);
    // Both ports are given as 0, so no port is fixed here; the routing port in use is read back
    // from the server's standard output below.
    m_server.setArguments({u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s});
    // Standard error goes straight to the test's own stderr, so only standard output is left to
    // read and parse.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QByteArray out;
    // Each retry appends whatever new output has arrived, until at least two complete lines are
    // in, for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
    // The port is the text after the first 8 characters of the first line; toUInt gives 0 for
    // anything that is not a number, and the next check rejects that.
    m_routing = static_cast<quint16>(out.split('\n').at(0).mid(8).toUInt());
    QVERIFY(m_routing > 0);
}

void tst_loginlocalserver::cleanupTestCase() {
    m_server.terminate();
    // Waiting here keeps the server from outliving the test run.
    m_server.waitForFinished();
}

void tst_loginlocalserver::demoLogin() {
    // The ini file points the program at the routing port that the server reported.
    TestHome home(TestHome::DefaultIni(m_routing));
    MsgBoxRecorder boxes;
    EndProgramRecorder end;
    WebPane::SetFetching(false);

    // Held in a QPointer because a successful login may delete the dialog, and the check further
    // down accepts either a null or a hidden dialog.
    QPointer<FrmLogIn> dialog = Form<FrmLogIn>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClicks(dialog->TxtUserID, u"demo"_s);
    QTest::keyClicks(dialog->TxtUserPWD, u"demo1234"_s);
    // Nothing waits after the click, so the checks below only pass if the whole login, from the
    // request to the main window showing, finishes inside this click.
    QTest::mouseClick(dialog->pctLogIn, Qt::LeftButton);

    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(end.exits(), 0);
    auto* main = qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
    QVERIFY(main && main->isVisible());
    QVERIFY(!dialog || !dialog->isVisible());
    QCOMPARE(main->Panel(6)->text(), u"PROFESSIONAL"_s);
    QCOMPARE(main->Panel(8)->text(), u"123,950"_s);
    QCOMPARE(main->Panel(11)->text(), u"30분 후"_s);

    // Every demo notice, stored exactly and listed newest first.
    QFile data(qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/localserver/demo.json"_s);
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QJsonArray notices = QJsonDocument::fromJson(data.readAll()).object().value(u"notices"_s).toArray();
    QVERIFY(notices.size() >= 3);
    QStringList expected;
    // Built in the file's order, while the query sorts by Layer, so the two lists match only if
    // the file lists the notices in ascending number order.
    for (const QJsonValue& n : notices)
        expected << u"%1|%2|%3"_s.arg(n[u"number"_s].toInteger())
                        .arg(n[u"title"_s].toString(), n[u"body"_s].toString());
    QStringList stored;
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"SELECT Layer, Title, Message FROM tblNotify ORDER BY Layer"_s));
    while (q.next())
        stored
            << u"%1|%2|%3"_s.arg(q.value(0).toLongLong()).arg(q.value(1).toString(), q.value(2).toString());
    QCOMPARE(stored, expected);
    // One header row plus one row for each notice.
    QCOMPARE(main->FG1->Rows(), int(notices.size()) + 1);
    QCOMPARE(main->FG1->TextMatrix(1, 1), notices.last()[u"title"_s].toString());

    // The password travelled, masked in the log.
    QFile log(gLogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(u"[LIR/Result]=0"_s));
    // The ID is padded to eight columns and the password field is replaced by asterisks in the
    // logged request.
    QVERIFY(text.contains(u"LIQdemo    ********0"_s));
    QVERIFY(!text.contains(u"demo1234"_s));

    // Both are removed here so that no window or socket form outlives this test.
    delete main;
    frmSocket::Unload();
}

QTEST_MAIN(tst_loginlocalserver)
#include "tst_loginlocalserver.moc"
