// The menu bar and toolbar of the address-import window: what each item
// opens, which items close the work windows (this one included) first, and
// the items that do work of their own.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "testwindows.h"

#include "platform/filedialog.h"
#include "platform/helpfile.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "spreadsheet/frmExcelAdd.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pairs a window name with the kind it is registered as; init and cleanup both walk kTargets, so a
// window added here is registered and unregistered in step.
struct Target {
    const char16_t* name;
    FormKind kind;
};

// The windows the items open; frmDMPrint is left unregistered (not built).
const Target kTargets[] = {
    {u"frmSMSSend", FormKind::Separate}, {u"frmExcelSend", FormKind::Work},
    {u"frmSearchSend", FormKind::Work},  {u"frmMailSet", FormKind::Separate},
    {u"frmSearchMail", FormKind::Work},  {u"frmRegistAdd", FormKind::Work},
    {u"frmRegistAdd2", FormKind::Work},  {u"frmSearchAdd", FormKind::Work},
    {u"frmDetailAdd", FormKind::Work},   {u"frmDetailAdd2", FormKind::Work},
    {u"frmUserSet", FormKind::Separate}, {u"frmSendSet", FormKind::Work},
    {u"frmItemSet", FormKind::Separate}, {u"FrmTotalSend", FormKind::Work},
    {u"frmPayment", FormKind::Work},     {u"frmAbout", FormKind::Separate},
};

} // namespace

// Every test function gets a fresh home, database, recorders and main window from init, and
// cleanup tears them down in reverse order, so no window or hook carries over from one row to the
// next.
class TestExcelAddMenu : public QObject {
    Q_OBJECT
private slots:
    // The database is opened and the user globals set before any window is built, and the
    // recorders are installed before the main window is shown, so boxes and program ends raised
    // from then on reach them.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        gUserField = false;
        m_boxes = new MsgBoxRecorder;
        m_end = new EndProgramRecorder;
        m_main = Form<MDImain>();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        // Work windows get HidePaneStopBanner and Separate windows Untouched; the closesWork
        // column of items_data follows the same split, e.g. frmExcelSend (Work) closes this window
        // and frmSMSSend (Separate) does not.
        for (const Target& t : kTargets)
            RegisterTestWindow(QString::fromUtf16(t.name), t.kind,
                               t.kind == FormKind::Work ? StartPaneEffect::HidePaneStopBanner
                                                        : StartPaneEffect::Untouched);
        // With frmDMPrint unregistered before the form is shown, mnuDM is expected to be disabled
        // (the "-" row of items_data).
        UnregisterWindow(u"frmDMPrint"_s);
        RegisterExcelAddWindow();
        // Resetting after all registrations makes TestWindowLoads count only the load caused by
        // the triggered item, hence the expected 1.
        ResetTestWindowLoads();
        m_form = qobject_cast<frmExcelAdd*>(ShowWindow(u"frmExcelAdd"_s));
        QVERIFY(m_form);
    }
    void cleanup() {
        // Forms are closed and the main window deleted first; flushing DeferredDelete destroys
        // windows queued with deleteLater before their registrations and the test home go away.
        CloseAllForm(true);
        delete m_main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const Target& t : kTargets)
            UnregisterWindow(QString::fromUtf16(t.name));
        UnregisterWindow(u"frmExcelAdd"_s);
        // The hooks are reset because the lambdas set in items capture that function's locals by
        // reference and would dangle after it returns.
        SetOpenMailSend({});
        SetHelpFileOpener({});
        SetFileDialogResponder({});
        delete m_end;
        delete m_boxes;
        delete m_home;
    }

    void items_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("opens"); // "" opens no window, "-" disabled
        // closesWork tells whether frmExcelAdd itself is no longer loaded once the item has run.
        QTest::addColumn<bool>("closesWork");
        QTest::newRow("SMS 전송") << u"mnuSMS_Send"_s << u"frmSMSSend"_s << false;
        QTest::newRow("엑셀 전송") << u"mnuExcel_Send"_s << u"frmExcelSend"_s << true;
        QTest::newRow("전송내역 조회") << u"mnuSearch_Send"_s << u"frmSearchSend"_s << true;
        // mnuMailSend opens no window; its effect is counted through the SetOpenMailSend hook
        // (mails in items).
        QTest::newRow("메일 발송") << u"mnuMailSend"_s << u""_s << false;
        QTest::newRow("메일 설정") << u"mnuMailSet"_s << u"frmMailSet"_s << false;
        QTest::newRow("메일발송내역 조회") << u"mnuSearch_Mail"_s << u"frmSearchMail"_s << true;
        QTest::newRow("주소 등록") << u"mnuRegist_Add"_s << u"frmRegistAdd"_s << true;
        QTest::newRow("주소 조회") << u"mnuSearch_Add"_s << u"frmSearchAdd"_s << true;
        QTest::newRow("상세 조회") << u"mnuDetail_Add"_s << u"frmDetailAdd"_s << true;
        QTest::newRow("DM발송출력") << u"mnuDM"_s << u"-"_s << false;
        QTest::newRow("사용자 설정") << u"mnuUser_Set"_s << u"frmUserSet"_s << false;
        QTest::newRow("자동발송 설정") << u"mnuSend_Set"_s << u"frmSendSet"_s << true;
        QTest::newRow("관리항목 설정") << u"mnuItem_Set"_s << u"frmItemSet"_s << false;
        // mnuSpam opens no window; it asks for a file, which the responder in items counts.
        QTest::newRow("수신거부자 등록") << u"mnuSpam"_s << u""_s << false;
        QTest::newRow("SMS 통계") << u"mnuTotal_Send"_s << u"FrmTotalSend"_s << true;
        QTest::newRow("캐쉬정보") << u"mnuTotal_Payment"_s << u"frmPayment"_s << true;
        QTest::newRow("정보") << u"mnuVersion"_s << u"frmAbout"_s << false;
        // The help item opens no window; the help opener counts it and reports success.
        QTest::newRow("도움말 항목") << u"mnuHelp_List"_s << u""_s << false;
    }
    void items() {
        QFETCH(QString, item);
        QFETCH(QString, opens);
        QFETCH(bool, closesWork);
        int mails = 0;
        int helps = 0;
        int files = 0;
        SetOpenMailSend([&] { ++mails; });
        SetHelpFileOpener([&](const QString&) {
            ++helps;
            return true;
        });
        // Returning an empty path answers the dialog with no file chosen. The checks run inside a
        // void lambda because QVERIFY returns from the enclosing function, which cannot be done in
        // one returning QString.
        SetFileDialogResponder([&](const FileDialogRequest&) {
            // The import makes the main window busy, not this one.
            [&] {
                QVERIFY(IsMouseBusy(m_main));
                QVERIFY(!IsMouseBusy(m_form));
            }();
            ++files;
            return QString();
        });
        // An empty help file is written into the test home for every row, so mnuHelp_List finds
        // one to hand to the opener.
        QFile help(m_home->path() + u"/Tessaro.chm"_s);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        QAction* action = m_form->MainMenu->findChild<QAction*>(item);
        QVERIFY(action);
        // Disabled rows end here, before any trigger, so nothing else is checked for them.
        if (opens == u"-"_s) {
            QVERIFY(!action->isEnabled());
            return;
        }
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(IsFormLoaded(u"frmExcelAdd"_s), !closesWork);
        if (!opens.isEmpty()) {
            QCOMPARE(TestWindowLoads(opens), 1);
            QVERIFY(IsFormLoaded(opens));
        }
        // int(bool) gives 1 for the row's own item and 0 otherwise, so each counter must move for
        // exactly its item and for no other.
        QCOMPARE(mails, int(item == u"mnuMailSend"_s));
        QCOMPARE(helps, int(item == u"mnuHelp_List"_s));
        QCOMPARE(files, int(item == u"mnuSpam"_s));
        // The main window's busy state, set during the spam import, must be cleared again once the
        // item returns.
        QVERIFY(!IsMouseBusy(m_main));
    }

    // "엑셀 등록" closes this window and loads it afresh.
    void excelAddReopens() {
        // A QPointer reads null once the old window is destroyed; the DeferredDelete flush below
        // makes that happen before the check.
        QPointer<frmExcelAdd> before = m_form;
        before->Text1->setText(u"7"_s);
        m_form->MainMenu->findChild<QAction*>(u"mnuExcel_Add"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!before);
        auto* after = qobject_cast<frmExcelAdd*>(FindForm(u"frmExcelAdd"_s));
        QVERIFY(after);
        // An empty Text1 shows a new instance rather than the old one, which held "7".
        QCOMPARE(after->Text1->text(), QString());
        // m_form now tracks the live window; the old pointer is already null.
        m_form = after;
    }

    void exitAsksTheMainWindow() {
        m_boxes->expect(MsgResult::OK); // not connected: the idle message, then the end
        IdleCount = 9;
        m_form->MainMenu->findChild<QAction*>(u"mnuExit"_s)->trigger();
        // The exit item must end the program exactly once.
        QCOMPARE(m_end->exits(), 1);
    }

    void toolbarIsThere() {
        // The toolbar is a child of this window itself, not of the main window.
        QCOMPARE(m_form->pctMenuBar->parentWidget(), m_form);
        // Toolbar item 2 opens frmExcelSend, a Work window, so this window must close and the
        // target must load once.
        QTest::mouseClick(m_form->pctMenuBar->pctMenu(2), Qt::LeftButton);
        QVERIFY(!IsFormLoaded(u"frmExcelAdd"_s));
        QCOMPARE(TestWindowLoads(u"frmExcelSend"_s), 1);
    }

private:
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    // QPointer members read null when a menu item or cleanup destroys the window, instead of
    // dangling.
    QPointer<MDImain> m_main;
    QPointer<frmExcelAdd> m_form;
};

// QTEST_MAIN creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestExcelAddMenu)
#include "tst_exceladdmenu.moc"
