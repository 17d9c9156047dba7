// Rows of a workbook reach tessaro-localserver: the demo user logs in, opens
// "엑셀전송" from the main window's toolbar, loads a workbook, unticks its
// title line and sends at once; then sends three rows of one text at once
// and reserved. The recorded page rows carry the workbook levels.
#include "endrecorder.h"
#include "localserverprocess.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/frmSocket.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "spreadsheet/frmExcelSend.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The newest page row: its level and moment.
QPair<QString, QString> NewestPage() {
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT SendLevel, SendTime FROM tblSend ORDER BY SendTime DESC LIMIT 1"_s);
    return q.next() ? qMakePair(q.value(0).toString(), q.value(1).toString()) : QPair<QString, QString>();
}

} // namespace

class TestExcelSendLocal : public QObject {
    Q_OBJECT
    LocalServerProcess m_server;
    quint16 m_routing = 0;

private slots:
    void initTestCase() {
        const QString failure = m_server.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_routing = m_server.routingPort();
    }

    void sendFromAWorkbook() {
        TestHome home(TestHome::DefaultIni(m_routing));
        MsgBoxRecorder boxes;
        boxes.allowAny(MsgResult::OK);
        EndProgramRecorder end;
        WebPane::SetFetching(false);
        RegisterExcelSendWindow();
        const QString workbook =
            qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/send_rows.xls"_s;
        SetFileDialogResponder([workbook](const FileDialogRequest&) { return workbook; });

        QPointer<MDImain> main = LogInThroughDialog(u"demo"_s, u"demo1234"_s);
        QVERIFY(main && main->isVisible());
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u'|')));

        // Toolbar item 2 opens the window.
        QVERIFY(main->pctMenuBar->pctMenu(2)->isEnabled());
        Release(main->pctMenuBar->pctMenu(2));
        QPointer<frmExcelSend> w = qobject_cast<frmExcelSend*>(FindForm(u"frmExcelSend"_s));
        QVERIFY(w && w->isVisible() && !w->isWindow());
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame && frame->isMaximized());

        // Load, untick the title line, type the sender's number, send at once.
        Release(w->pctLoad);
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u'|')));
        FlexGrid* g = w->FG;
        QCOMPARE(g->Rows(), 11);
        g->SetCellChecked(2, 0, FlexGrid::Unchecked);
        w->txtBackNo->setText(u"02-123-4567"_s); // the demo account has no callback number of its own
        QVERIFY(w->pctSend->isEnabled());
        Release(w->pctSend);
        QCOMPARE(boxes.texts(), QStringList{u"전송이 완료되었습니다."_s});
        QCOMPARE(NewestPage().first, u"3"_s);
        // Every control as it was before: the reservation inputs still off.
        QVERIFY(w->pctSend->isEnabled() && w->pctLoad->isEnabled());
        QVERIFY(!w->txtReservHour->isEnabled() && !w->txtReservMin->isEnabled());
        boxes.clear();

        // Three rows of one text: one page row, the numbers as digits.
        for (int r = 2; r < g->Rows(); ++r)
            g->SetCellChecked(r, 0, r == 3 || r == 4 || r == 6 ? FlexGrid::Checked : FlexGrid::Unchecked);
        for (int r : {3, 4, 6})
            g->SetTextMatrix(r, 4, u"엑셀에서 보내는 같은 문자"_s);
        g->SetTextMatrix(4, 2, u"010-9876-5432"_s);
        Release(w->pctSend);
        QCOMPARE(boxes.texts(), QStringList{u"전송이 완료되었습니다."_s});
        const auto [level, sendTime] = NewestPage();
        QCOMPARE(level, u"3"_s);
        QSqlQuery q(gDBCon());
        q.prepare(u"SELECT HandPhone FROM tblSendNo WHERE SendTime = ? ORDER BY Layer"_s);
        q.addBindValue(sendTime);
        QVERIFY(q.exec());
        QStringList numbers;
        while (q.next())
            numbers << q.value(0).toString();
        QCOMPARE(numbers, (QStringList{u"01012345678"_s, u"01098765432"_s, u"01122223333"_s}));
        boxes.clear();

        // The same rows reserved for tomorrow.
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        w->DTPicker1->setDate(w->DTPicker1->date().addDays(1));
        w->txtReservHour->setText(u"10"_s);
        w->txtReservMin->setText(u"0"_s);
        Release(w->pctSend);
        QCOMPARE(boxes.texts(), QStringList{u"전송이 완료되었습니다."_s});
        QSqlQuery reserved(gDBCon());
        QVERIFY(reserved.exec(u"SELECT SendLevel, SetTime FROM tblSend WHERE SendLevel = '4'"_s));
        QVERIFY(reserved.next());
        QVERIFY2(reserved.value(1).toString().endsWith(u" 10:00:00"_s),
                 qPrintable(reserved.value(1).toString()));
        QCOMPARE(end.exits(), 0);

        SetFileDialogResponder({});
        UnloadForm(w);
        delete main;
        frmSocket::Unload();
    }
};

QTEST_MAIN(TestExcelSendLocal)
#include "tst_excelsendlocal.moc"
