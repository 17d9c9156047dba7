// A text sent from the composer reaches tessaro-localserver: the demo user
// logs in, opens "SMS 보내기" from the main window's toolbar, types a
// message and a number, and sends; the server accepts the sending.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/frmSocket.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "sms/frmSMSSend.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

void Release(PictureButton* button) {
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

} // namespace

class TestComposerLocalServer : public QObject {
    Q_OBJECT
    QProcess m_server;
    quint16 m_routing = 0;

private slots:
    void initTestCase() {
        m_server.setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") +
                            u"/localserver/tessaro-localserver"_s);
        m_server.setArguments({u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
        m_routing = static_cast<quint16>(out.split('\n').at(0).mid(8).toUInt());
        QVERIFY(m_routing > 0);
    }

    void cleanupTestCase() {
        m_server.terminate();
        m_server.waitForFinished();
    }

    void sendFromTheComposer() {
        TestHome home(TestHome::DefaultIni(m_routing));
        MsgBoxRecorder boxes;
        boxes.allowAny(MsgResult::OK);
        EndProgramRecorder end;
        WebPane::SetFetching(false);
        RegisterSmsWindows();

        QPointer<FrmLogIn> login = Form<FrmLogIn>();
        login->show();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QTest::keyClicks(login->TxtUserID, u"demo"_s);
        QTest::keyClicks(login->TxtUserPWD, u"demo1234"_s);
        QTest::mouseClick(login->pctLogIn, Qt::LeftButton);
        QPointer<MDImain> main = qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
        QVERIFY(main && main->isVisible());
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u'|')));

        Release(main->pctMenuBar->pctMenu(1));
        QPointer<frmSMSSend> w = qobject_cast<frmSMSSend*>(FindForm(u"frmSMSSend"_s));
        QVERIFY(w && w->isVisible() && w->isWindow());
        w->Text1->setPlainText(u"로컬 서버로 보내는 문자\n두 번째 줄"_s);
        w->txtBackNo->setText(u"02-123-4567"_s);
        w->txtSendNo->setText(u"010-1234-5678"_s);
        Release(w->pctTrans);

        QCOMPARE(boxes.texts(), QStringList{u"호출 전송이 완료되었습니다."_s});
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT HandPhone, ReturnCode FROM tblSendNo"_s));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"01012345678"_s);
        QVERIFY(q.value(1).toString() != u"02"_s); // the server's acknowledgement replaced "failed"
        QVERIFY(!q.next());
        QCOMPARE(end.exits(), 0);

        UnloadForm(w);
        delete main;
        frmSocket::Unload();
    }
};

QTEST_MAIN(TestComposerLocalServer)
#include "tst_composerlocalserver.moc"
