// A text sent from the composer reaches tessaro-localserver: the demo user
// logs in, opens "SMS 보내기" from the main window's toolbar, types a
// message and a number, and sends; the server accepts the sending and
// later reports it delivered.
#include "endrecorder.h"
#include "localserverprocess.h"
#include "msgboxrecorder.h"
#include "sendpage.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/webpane.h"
#include "server/frmSocket.h"
#include "server/sendresults.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "sms/frmSMSSend.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestComposerLocalServer : public QObject {
    Q_OBJECT
    LocalServerProcess m_server;
    quint16 m_routing = 0;

private slots:
    void initTestCase() {
        const QString failure = m_server.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_routing = m_server.routingPort();
    }

    void sendFromTheComposer() {
        TestHome home(TestHome::DefaultIni(m_routing));
        MsgBoxRecorder boxes;
        boxes.allowAny(MsgResult::OK);
        EndProgramRecorder end;
        WebPane::SetFetching(false);
        RegisterSmsWindows();
        InstallSendResultPushes();

        QPointer<MDImain> main = LogInThroughDialog(u"demo"_s, u"demo1234"_s);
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
        // Accepted, then (about two seconds later) delivered and completed:
        // the recipient reads delivered, the page counts it sent.
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT SendTime, HandPhone FROM tblSendNo"_s) && q.next());
        const QString sendTime = q.value(0).toString();
        QCOMPARE(q.value(1).toString(), u"01012345678"_s);
        QVERIFY(!q.next());
        const QString accepted = u"1=1/00 | T1 E0 C0 S1 rt= | copies -"_s;
        QCOMPARE(SendPageState(u"demo"_s, sendTime), accepted);
        QTRY_VERIFY_WITH_TIMEOUT(SendPageState(u"demo"_s, sendTime) != accepted, 10000);
        const QString completed = SendPageState(u"demo"_s, sendTime);
        QVERIFY2(completed.startsWith(u"1=1/00 | T1 E0 C0 S1 rt=20"_s) &&
                     completed.endsWith(u" | copies -"_s),
                 qPrintable(completed));
        QCOMPARE(end.exits(), 0);

        UnloadForm(w);
        delete main;
        frmSocket::Unload();
    }
};

QTEST_MAIN(TestComposerLocalServer)
#include "tst_composerlocalserver.moc"
