// A sending against tessaro-localserver after the demo login, the dialog
// driven as a user drives it: the server accepts every recipient, the rows
// turn to accepted and panel 8 shows the balance lowered by the price.

#include "endrecorder.h"
#include "localserverprocess.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/webpane.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "sms/modSMSSend.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

SendObjectPtr Message(const QString& target, const QString& text) {
    auto m = std::make_shared<clsSendObject>();
    m->SetSendTime(u"2099-01-01 09:00:00"_s); // reserved far ahead: no delivery push meanwhile
    m->SetSendTarget(target);
    m->SetCallBackNo(u"02-123-4567"_s);
    m->SendMessage(text);
    return m;
}

// "SendTime TotCount ErrCount SendCount accepted copies" per page row.
QStringList Pages() {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.exec(
        u"SELECT SendTime, TotCount, ErrCount, SendCount, "
        "(SELECT count(*) FROM tblSendNo n WHERE n.SendTime = s.SendTime AND n.\"Return\" = '1' "
        "AND n.ReturnCode = '00'), "
        "(SELECT count(*) FROM tblFailMsg f WHERE f.SendTime = s.SendTime) FROM tblSend s ORDER BY SendTime"_s);
    while (q.next())
        out << u"%1 %2 %3 %4 %5 %6"_s.arg(q.value(0).toString())
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toInt())
                   .arg(q.value(3).toInt())
                   .arg(q.value(4).toInt())
                   .arg(q.value(5).toInt());
    return out;
}

} // namespace

class TestDispatchLocal : public QObject {
    Q_OBJECT
    LocalServerProcess m_server;
    quint16 m_routing = 0;

private slots:
    void initTestCase() {
        const QString failure = m_server.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_routing = m_server.routingPort();
    }

    void sendingIsAccepted() {
        TestHome home(TestHome::DefaultIni(m_routing));
        MsgBoxRecorder boxes;
        EndProgramRecorder end;
        WebPane::SetFetching(false);

        auto* main = LogInThroughDialog(u"demo"_s, u"demo1234"_s);
        QVERIFY(main);
        // The demo account: price 20, balances 1,234,500 and 5,000, checked.
        QVERIFY(gCashFlag);
        QCOMPARE(main->Panel(8)->text(), u"123,950"_s);

        // Same text to three recipients: 60 less.
        clsSendInfo same;
        for (const QString& n : {u"010-1111-0001"_s, u"010-1111-0002"_s, u"010-1111-0003"_s})
            same.Regist(Message(n, u"공지 안내"_s));
        QString sendTime = u"2024-03-10 09:00:00"_s;
        SendReport report;
        QCOMPARE(SendSMS(same, u"2"_s, sendTime, u"공지 안내"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(main->Panel(8)->text(), u"123,944"_s);

        // Texts of their own, the second of two pages: 60 less again.
        clsSendInfo own;
        own.Regist(Message(u"010-2222-0001"_s, u"첫째 분께"_s));
        own.Regist(Message(u"010-2222-0002"_s, u"둘째 분께 "_s + QString(80, u'x')));
        QCOMPARE(SendSMS(own, u"2"_s, sendTime, u"각자 안내"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(report.packetsAnswered, 2);
        QCOMPARE(main->Panel(8)->text(), u"123,938"_s);

        QCOMPARE(Pages(), (QStringList{u"2024-03-10 09:00:00 3 0 3 3 0"_s, u"2024-03-10 09:00:01 2 0 2 2 0"_s,
                                       u"2024-03-10 09:00:02 1 0 1 1 0"_s}));
        QVERIFY(boxes.boxes().isEmpty());
        QCOMPARE(end.exits(), 0);
        delete main;
        frmSocket::Unload();
    }
};

QTEST_MAIN(TestDispatchLocal)
#include "tst_dispatchlocal.moc"
