// The send history against tessaro-localserver, as a new user meets it: the
// demo user reserves a message for tomorrow in the composer, finds it in
// "전송내역 조회", cancels it and asks for its results, and the recipient
// reads "취소".
#include "endrecorder.h"
#include "localserverprocess.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "history/frmSearchSend.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/frmSocket.h"
#include "server/sendresults.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "sms/frmSMSSend.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSearchSendLocal : public QObject {
    Q_OBJECT
    LocalServerProcess m_server;

    static void ClickCell(FlexGrid* grid, int row, int col) {
        const QModelIndex index = grid->model()->index(row - grid->FixedRows(), col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

private slots:
    void initTestCase() {
        const QString failure = m_server.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void reserveFindCancelRequery() {
        TestHome home(TestHome::DefaultIni(m_server.routingPort()));
        MsgBoxRecorder boxes;
        boxes.allowAny(MsgResult::OK);
        EndProgramRecorder end;
        WebPane::SetFetching(false);
        RegisterSmsWindows();
        RegisterSearchSendWindow();
        InstallSendResultPushes();

        QPointer<MDImain> main = LogInThroughDialog(u"demo"_s, u"demo1234"_s);
        QVERIFY(main && main->isVisible());

        // A message reserved for tomorrow at 09:30.
        const QDate tomorrow = Clock::Today().addDays(1);
        Release(main->pctMenuBar->pctMenu(1));
        QPointer<frmSMSSend> composer = qobject_cast<frmSMSSend*>(FindForm(u"frmSMSSend"_s));
        QVERIFY(composer);
        composer->Text1->setPlainText(u"내일 아침 회의 안내"_s);
        composer->txtBackNo->setText(u"02-123-4567"_s);
        composer->txtSendNo->setText(u"010-1234-5678"_s);
        QTest::mouseClick(composer->Option1, Qt::LeftButton);
        composer->DTPicker1->setDate(tomorrow);
        composer->txtReservHour->setText(u"9"_s);
        composer->txtReservMin->setText(u"30"_s);
        Release(composer->pctTrans);
        UnloadForm(composer);

        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT SendTime, SendLevel FROM tblSend"_s));
        QVERIFY(q.next());
        const QString sendTime = q.value(0).toString();
        QCOMPARE(q.value(1).toString(), u"2"_s);

        // Found in the history through toolbar item 3.
        Release(main->pctMenuBar->pctMenu(3));
        QPointer<frmSearchSend> w = qobject_cast<frmSearchSend*>(FindForm(u"frmSearchSend"_s));
        QVERIFY(w && main->isAncestorOf(w));
        w->DtpDate2->setDate(tomorrow);
        Release(w->pctSearch);
        QCOMPARE(w->FG->Rows(), 2);
        QCOMPARE(w->FG->TextMatrix(1, 1), sendTime);
        QCOMPARE(w->FG->TextMatrix(1, 2), u"예약"_s);
        QCOMPARE(w->FG1->TextMatrix(1, 0), u"010-1234-5678"_s);

        // Cancelled, then its results asked for: the recipient reads "취소".
        ClickCell(w->FG, 1, 0);
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Checked));
        boxes.clear();
        Release(w->pctCancel);
        // The local server cancels the reserved page and says so.
        QCOMPARE(boxes.texts(), QStringList{u"전송 1건이 취소되었습니다.\r\n서버가 거절한 전송: 0건\r\n"
                                            "서버가 응답하지 않은 전송: 0건"_s});
        boxes.clear();
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Checked)); // no refresh after a cancel
        Release(w->pctReset);
        QCOMPARE(boxes.texts(), QStringList{u"SMS 결과정보 다운로드 완료 !!!"_s});
        QCOMPARE(w->FG->TextMatrix(1, 1), sendTime);
        QCOMPARE(w->FG1->TextMatrix(1, 1), u"취소"_s);
        QCOMPARE(w->TxtSubCanel->text(), u"1"_s);
        QCOMPARE(end.exits(), 0);

        UnloadForm(w);
        delete main;
        frmSocket::Unload();
    }
};

QTEST_MAIN(TestSearchSendLocal)
#include "tst_searchsendlocal.moc"
