// The statistics against tessaro-localserver, as a new user meets them: the
// demo user logs in, opens "SMS 통계", searches the last 90 days, sees the
// server's figures and their totals, searches again without a request, and
// previews the printout.
#include "endrecorder.h"
#include "localserverprocess.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "history/FrmTotalPrt.h"
#include "history/FrmTotalSend.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/printpreview.h"
#include "platform/webpane.h"
#include "server/frmSocket.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "spreadsheet/spamlist.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

int StatRequestsLogged() {
    QFile log(gLogFile);
    if (!log.open(QIODevice::ReadOnly)) return -1;
    return int(QString::fromUtf8(log.readAll()).count(u"[Send]▶ 0035STQ"_s));
}

} // namespace

class TestStatisticsLocal : public QObject {
    Q_OBJECT
    LocalServerProcess m_server;

private slots:
    void initTestCase() {
        const QString failure = m_server.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void searchAndPreview() {
        TestHome home(TestHome::DefaultIni(m_server.routingPort()));
        MsgBoxRecorder boxes;
        boxes.allowAny(MsgResult::OK);
        EndProgramRecorder end;
        WebPane::SetFetching(false);
        RegisterStatisticsWindows();

        QPointer<MDImain> main = LogInThroughDialog(u"demo"_s, u"demo1234"_s);
        QVERIFY(main && main->isVisible());
        QAction* item = main->MainMenu->findChild<QAction*>(u"mnuTotal_Send"_s);
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QPointer<FrmTotalSend> w = qobject_cast<FrmTotalSend*>(FindForm(u"FrmTotalSend"_s));
        QVERIFY(w && main->isAncestorOf(w));

        boxes.clear();
        const QDate today = Clock::Today();
        w->DtpDate1->setDate(today.addDays(-90));
        Release(w->pctSearch);
        // The 90 days before today, each once, the newest first; today is
        // never asked for.
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblStatistics WHERE User_Id = 'demo'"_s), 90);
        QCOMPARE(QueryInt(u"SELECT COUNT(DISTINCT SendDate) FROM tblStatistics"_s), 90);
        QCOMPARE(w->FG->Rows(), 91);
        QCOMPARE(w->FG->TextMatrix(1, 0), today.addDays(-1).toString(u"yyyy-MM-dd"_s));
        QCOMPARE(w->FG->TextMatrix(90, 0), today.addDays(-90).toString(u"yyyy-MM-dd"_s));
        const int total = QueryInt(u"SELECT SUM(TotalQuant) FROM tblStatistics"_s);
        QVERIFY(total > 0);
        QCOMPARE(w->TxtSubTot->text(), FormatCount(total));
        QCOMPARE(w->TxtSubOK->text(), FormatCount(QueryInt(u"SELECT SUM(SendQuant) FROM tblStatistics"_s)));
        // Days without a sending have no rate.
        int emptyRates = 0;
        for (int r = 1; r < w->FG->Rows(); ++r) {
            const bool zero = w->FG->TextMatrix(r, 1) == u"0"_s;
            QCOMPARE(w->FG->TextMatrix(r, 6).isEmpty(), zero);
            emptyRates += zero;
        }
        QVERIFY(emptyRates >= 12);
        QCOMPARE(StatRequestsLogged(), 1);

        // Up to date now: the second search asks for nothing.
        Release(w->pctSearch);
        QCOMPARE(StatRequestsLogged(), 1);
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblStatistics"_s), 90);
        QCOMPARE(w->FG->Rows(), 91);

        // The preview: 49 days on page 1, the other 41 and the total on page 2.
        Release(w->pctPrt);
        QPointer<FrmTotalPrt> print = qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s));
        QVERIFY(print && main->isAncestorOf(print));
        QCOMPARE(print->Vs->PageCount(), 2);
        QCOMPARE(print->Document().PageCount(), 2);
        QVERIFY(boxes.boxes().isEmpty());
        QCOMPARE(end.exits(), 0);

        UnloadForm(print);
        UnloadForm(w);
        delete main;
        frmSocket::Unload();
    }
};

QTEST_MAIN(TestStatisticsLocal)
#include "tst_statisticslocal.moc"
