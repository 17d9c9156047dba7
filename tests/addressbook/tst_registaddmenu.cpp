// The menu bar and the picture toolbar of both registration windows: the
// captions as the user reads them, what each item opens and whether it
// closes the work windows (this one included) first, the refusal-number
// import, help, the exit and the mouse buttons that do nothing.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "testwindows.h"

#include "addressbook/ContactEditPanel.h"
#include "addressbook/frmRegistAdd.h"
#include "platform/browser.h"
#include "platform/filedialog.h"
#include "platform/helpfile.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/database.h"
#include "shell/windowprocs.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pairs a window name with the kind it is registered as; init gives Work windows the
// HidePaneStopBanner start effect and all other kinds Untouched.
struct Target {
    const char16_t* name;
    FormKind kind;
};

// The windows the items open that are not built here; frmDMPrint is left
// unregistered.
const Target kTargets[] = {
    {u"frmSMSSend", FormKind::Separate}, {u"frmExcelSend", FormKind::Work},
    {u"frmSearchSend", FormKind::Work},  {u"frmMailSet", FormKind::Separate},
    {u"frmSearchMail", FormKind::Work},  {u"frmSearchAdd", FormKind::Work},
    {u"frmDetailAdd", FormKind::Work},   {u"frmDetailAdd2", FormKind::Work},
    {u"frmUserSet", FormKind::Separate}, {u"frmSendSet", FormKind::Work},
    {u"frmItemSet", FormKind::Separate}, {u"frmExcelAdd", FormKind::Work},
    {u"FrmTotalSend", FormKind::Work},   {u"frmPayment", FormKind::Work},
    {u"frmAbout", FormKind::Separate},
};

// The path is built from the TESSARO_SOURCE_DIR environment variable, so the data files are found
// only when the test runs with that variable set.
QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// The rows come back in insertion order (rowid). A failed query returns the single entry "error",
// so a comparison against the expected rows fails instead of matching an empty list.
QStringList SpamRows() {
    QSqlQuery q(gDBCon());
    QStringList rows;
    if (!q.exec(u"SELECT SpamNumber FROM Spam ORDER BY rowid"_s)) return {u"error"_s};
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// One boolean column with two rows, so each test that uses it runs once for frmRegistAdd and once
// for frmRegistAdd2.
void VariantRows() {
    QTest::addColumn<bool>("userField");
    QTest::newRow("plain") << false;
    QTest::newRow("user fields") << true;
}

} // namespace

class TestRegistAddMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captions_data() { VariantRows(); }
    void captions();
    void items_data();
    void items();
    void registAddSwitchesVariant();
    void smsKeepsTypedInput();
    void exitAsksTheMainWindow();
    void spamImport_data();
    void spamImport();
    void toolbar_data();
    void toolbar();
    void toolbarOtherButtons();

private:
    // Sets the global gUserField before ShowWindow so the setting and the window name agree. The
    // cast yields null when the shown window is not a frmRegistAdd, and callers check this with
    // QVERIFY.
    frmRegistAdd* open(bool userField);
    QString registName(bool userField) const { return userField ? u"frmRegistAdd2"_s : u"frmRegistAdd"_s; }

    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    // A QPointer, so it reads null once the main window is destroyed; the delete in cleanup then
    // has nothing to free.
    QPointer<MDImain> m_main;
};

// The database and user ID are in place before any window is built. The recorders exist before the
// main window can show a message or end the program.
void TestRegistAddMenu::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    gUserID = u"u1"_s;
    m_boxes = new MsgBoxRecorder;
    m_end = new EndProgramRecorder;
    m_main = Form<MDImain>();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    for (const Target& t : kTargets)
        RegisterTestWindow(QString::fromUtf16(t.name), t.kind,
                           t.kind == FormKind::Work ? StartPaneEffect::HidePaneStopBanner
                                                    : StartPaneEffect::Untouched);
    // With frmDMPrint unregistered, the DM item has no window to open; items expects it to be
    // disabled.
    UnregisterWindow(u"frmDMPrint"_s);
    RegisterRegistAddWindows();
    // Load counts start at zero here, so TestWindowLoads counts only what a test itself causes.
    ResetTestWindowLoads();
    // Creates an empty help file in the home path; items expects the help opener to receive
    // exactly this path.
    QFile help(m_home->path() + u"/Tessaro.chm"_s);
    QVERIFY(help.open(QIODevice::WriteOnly));
}

// Runs init's steps in reverse. Windows are closed and their deferred deletes processed before
// their registrations, the hooks and the database go away.
void TestRegistAddMenu::cleanup() {
    CloseAllForm(true);
    delete m_main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const Target& t : kTargets)
        UnregisterWindow(QString::fromUtf16(t.name));
    UnregisterWindow(u"frmRegistAdd"_s);
    UnregisterWindow(u"frmRegistAdd2"_s);
    // The hooks set in items and toolbar capture that test's locals by reference; emptying them
    // keeps a later call from reaching those dead locals.
    SetOpenMailSend({});
    SetHelpFileOpener({});
    SetBrowserOpener({});
    SetFileDialogResponder({});
    delete m_end;
    delete m_boxes;
    CloseDatabase();
    delete m_home;
}

frmRegistAdd* TestRegistAddMenu::open(bool userField) {
    gUserField = userField;
    return qobject_cast<frmRegistAdd*>(ShowWindow(registName(userField)));
}

// Builds one line per top-level action in the form "caption: item / item". A top action without a
// submenu stays as its caption alone, such as "DM발송출력".
void TestRegistAddMenu::captions() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    QStringList shown;
    for (QAction* top : w->MainMenu->actions()) {
        QString line = top->text();
        if (QMenu* menu = top->menu()) {
            QStringList items;
            for (QAction* item : menu->actions())
                items << item->text();
            line += u": "_s + items.join(u" / "_s);
        }
        shown << line;
    }
    const QStringList expected{
        u"문자전송: SMS 전송 / 엑셀전송 / 전송내역 조회"_s,
        u"메일발송: 메일 발송 / 메일 설정 / 메일발송내역 조회"_s,
        u"주소록 관리: 주소 등록 / 주소 조회 / 상세 조회 / 엑셀 등록"_s,
        u"DM발송출력"_s,
        u"도구: 사용자 설정 / 자동발송 설정 / 관리항목 설정 / 수신거부자 등록"_s,
        u"SMS 통계"_s,
        u"캐쉬정보"_s,
        u"도움말: Tessaro Messenger 정보 / 도움말 항목"_s,
        u"종료"_s,
    };
    QCOMPARE(shown, expected);
    // The bar and the toolbar are the window's own, at its top.
    QCOMPARE(w->MainMenu->parentWidget(), w);
    QCOMPARE(w->pctMenuBar->parentWidget(), w);
    QVERIFY(w->MainMenu->isVisible());
    QVERIFY(w->pctMenuBar->isVisible());
    // The toolbar's bottom edge must lie above the panel's top, with both measured in the window's
    // coordinates.
    QVERIFY(w->pctMenuBar->geometry().bottom() < w->panel->mapTo(w, QPoint(0, 0)).y());
}

void TestRegistAddMenu::items_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<QString>("item");
    // closesWork says whether the registration window is expected to be gone once the item has
    // run.
    QTest::addColumn<QString>("opens"); // "" opens no window, "-" disabled
    QTest::addColumn<bool>("closesWork");
    // The caption is a narrow string because addRow formats its name printf-style; the item and
    // window names are char16_t so they can go through QString::fromUtf16.
    struct Row {
        const char* caption;
        const char16_t* item;
        const char16_t* opens;
        bool closes;
    };
    const Row rows[] = {
        {"SMS 전송", u"mnuSMS_Send", u"frmSMSSend", false},
        {"엑셀전송", u"mnuExcel_Send", u"frmExcelSend", true},
        {"전송내역 조회", u"mnuSearch_Send", u"frmSearchSend", true},
        {"메일 발송", u"mnuMailSend", u"", false},
        {"메일 설정", u"mnuMailSet", u"frmMailSet", false},
        {"메일발송내역 조회", u"mnuSearch_Mail", u"frmSearchMail", true},
        {"주소 조회", u"mnuSearch_Add", u"frmSearchAdd", true},
        {"엑셀 등록", u"mnuExcel_Add", u"frmExcelAdd", true},
        {"DM발송출력", u"mnuDM", u"-", false},
        {"사용자 설정", u"mnuUser_Set", u"frmUserSet", false},
        {"자동발송 설정", u"mnuSend_Set", u"frmSendSet", true},
        {"관리항목 설정", u"mnuItem_Set", u"frmItemSet", false},
        {"수신거부자 등록", u"mnuSpam", u"", false},
        {"SMS 통계", u"mnuTotal_Send", u"FrmTotalSend", true},
        {"캐쉬정보", u"mnuTotal_Payment", u"frmPayment", true},
        {"정보", u"mnuVersion", u"frmAbout", false},
        {"도움말 항목", u"mnuHelp_List", u"", false},
    };
    // Every row of the table goes in once for each variant, plus one detail row per variant: 17
    // rows times 2, plus 2, gives 36 data rows.
    for (bool userField : {false, true}) {
        for (const Row& r : rows)
            QTest::addRow("%s %s", userField ? "user" : "plain", r.caption)
                << userField << QString::fromUtf16(r.item) << QString::fromUtf16(r.opens) << r.closes;
        // 상세 조회 picks its window as 주소 등록 does.
        QTest::addRow("%s 상세 조회", userField ? "user" : "plain")
            << userField << u"mnuDetail_Add"_s << (userField ? u"frmDetailAdd2"_s : u"frmDetailAdd"_s)
            << true;
    }
}

// The hooks count mail-send opens, record help paths and count file dialogs. The dialog answers
// with an empty string, so the refusal-number import goes no further than asking.
void TestRegistAddMenu::items() {
    QFETCH(bool, userField);
    QFETCH(QString, item);
    QFETCH(QString, opens);
    QFETCH(bool, closesWork);
    int mails = 0;
    QStringList helps;
    int files = 0;
    SetOpenMailSend([&] { ++mails; });
    SetHelpFileOpener([&](const QString& path) {
        helps << path;
        return true;
    });
    SetFileDialogResponder([&](const FileDialogRequest&) {
        ++files;
        return QString();
    });
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    QAction* action = w->MainMenu->findChild<QAction*>(item);
    QVERIFY(action);
    // For a disabled item only the state is checked; the action is not triggered.
    if (opens == u"-"_s) {
        QVERIFY(!action->isEnabled());
        return;
    }
    QVERIFY(action->isEnabled());
    // Starts IdleCount at a nonzero value so the test can show that every enabled item resets it
    // to zero.
    IdleCount = 6;
    action->trigger();
    QCOMPARE(IdleCount, 0);
    QCOMPARE(IsFormLoaded(registName(userField)), !closesWork);
    if (!opens.isEmpty()) {
        // Shown at once, after the close has finished.
        QCOMPARE(TestWindowLoads(opens), 1);
        QVERIFY(IsFormLoaded(opens));
    }
    // int(bool) is 1 only for the item that owns the hook and 0 for all others, so every other
    // item must leave the hook untouched.
    QCOMPARE(mails, int(item == u"mnuMailSend"_s));
    QCOMPARE(helps,
             item == u"mnuHelp_List"_s ? QStringList{m_home->path() + u"/Tessaro.chm"_s} : QStringList{});
    QCOMPARE(files, int(item == u"mnuSpam"_s));
    QVERIFY(m_boxes->boxes().isEmpty());
    QVERIFY(!IsMouseBusy(m_main));
}

// "주소 등록" closes the window it was chosen in and opens the variant the
// setting names, freshly loaded.
void TestRegistAddMenu::registAddSwitchesVariant() {
    // Each pass opens the plain window and then changes the setting. The first pass switches to
    // frmRegistAdd2; the second reopens the plain window. The typed name shows whether the window
    // was loaded afresh.
    for (bool nowUserField : {true, false}) {
        QPointer<frmRegistAdd> before = open(false);
        QVERIFY(before);
        before->panel->Txtname->setText(u"입력 중"_s);
        gUserField = nowUserField;
        before->MainMenu->findChild<QAction*>(u"mnuRegist_Add"_s)->trigger();
        // Processing deferred deletes lets the QPointer read null if the old window was removed
        // with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!before);
        auto* after = qobject_cast<frmRegistAdd*>(FindForm(registName(nowUserField)));
        QVERIFY(after);
        QCOMPARE(after->variant(), nowUserField ? RegistVariant::UserField : RegistVariant::Plain);
        QCOMPARE(after->panel->Txtname->text(), u""_s);
        QCOMPARE(IsFormLoaded(registName(!nowUserField)), false);
        // Closes and deletes everything between passes, so the next open(false) builds a new
        // window.
        CloseAllForm(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// SMS sending is a separate window: the same registration window stays registered under
// frmRegistAdd2 and keeps the text typed into it.
void TestRegistAddMenu::smsKeepsTypedInput() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    w->panel->Txtname->setText(u"입력 중"_s);
    w->MainMenu->findChild<QAction*>(u"mnuSMS_Send"_s)->trigger();
    QVERIFY(IsFormLoaded(u"frmSMSSend"_s));
    QCOMPARE(FindForm(u"frmRegistAdd2"_s), w);
    QCOMPARE(w->panel->Txtname->text(), u"입력 중"_s);
}

void TestRegistAddMenu::exitAsksTheMainWindow() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    // The single queued OK answers the one message the exit shows; the test then expects exactly
    // one program end and exactly one box.
    m_boxes->expect(MsgResult::OK); // not connected: the idle message, then the end
    IdleCount = 9;
    w->MainMenu->findChild<QAction*>(u"mnuExit"_s)->trigger();
    QCOMPARE(m_end->exits(), 1);
    QCOMPARE(m_boxes->boxes().size(), 1);
}

void TestRegistAddMenu::spamImport_data() {
    QTest::addColumn<QString>("choice"); // "" cancels
    QTest::addColumn<QStringList>("rows");
    // After the import, the two seeded rows are gone and only the file's numbers remain, one of
    // them containing a quote. The cancel row expects the seeded rows unchanged.
    QTest::newRow("fixture") << u"spam_import.xls"_s << QStringList{u"01012345678"_s, u"O'Neil 0112223333"_s};
    QTest::newRow("cancel") << u""_s << QStringList{u"01099998888"_s, u"old"_s};
}

void TestRegistAddMenu::spamImport() {
    QFETCH(QString, choice);
    QFETCH(QStringList, rows);
    // The two rows are seeded before the window opens, so the cancel case can show they survive.
    QVERIFY(QSqlQuery(gDBCon()).exec(u"INSERT INTO Spam (SpamNumber) VALUES ('01099998888'), ('old')"_s));
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    bool busy = false;
    // Inside the dialog the test records that the busy mouse is on the main window and not on the
    // registration window; it checks this after the trigger returns.
    SetFileDialogResponder([&](const FileDialogRequest&) {
        busy = IsMouseBusy(m_main) && !IsMouseBusy(w);
        return choice.isEmpty() ? QString() : Fixture(choice);
    });
    w->MainMenu->findChild<QAction*>(u"mnuSpam"_s)->trigger();
    QVERIFY(busy);
    QCOMPARE(SpamRows(), rows);
    QVERIFY(m_boxes->boxes().isEmpty());
    QVERIFY(!IsMouseBusy(m_main));
    QCOMPARE(FindForm(u"frmRegistAdd2"_s), w);
}

void TestRegistAddMenu::toolbar_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("closesWork");
    QTest::addColumn<QString>("opens"); // "" none
    for (bool userField : {false, true}) {
        const char* v = userField ? "user" : "plain";
        // Item 5 is missing here because a left press on it reopens the registration window;
        // toolbarOtherButtons covers it.
        QTest::addRow("%s 0 HOME", v) << userField << 0 << true << u""_s;
        QTest::addRow("%s 1 SMS", v) << userField << 1 << false << u"frmSMSSend"_s;
        QTest::addRow("%s 2 엑셀전송", v) << userField << 2 << true << u"frmExcelSend"_s;
        QTest::addRow("%s 3 전송조회", v) << userField << 3 << true << u"frmSearchSend"_s;
        QTest::addRow("%s 4 메일", v) << userField << 4 << false << u""_s;
        QTest::addRow("%s 6 주소록조회", v) << userField << 6 << true << u"frmSearchAdd"_s;
        QTest::addRow("%s 7 충전", v) << userField << 7 << false << u""_s;
        QTest::addRow("%s 8 도움말", v) << userField << 8 << false << u""_s;
    }
}

void TestRegistAddMenu::toolbar() {
    QFETCH(bool, userField);
    QFETCH(int, item);
    QFETCH(bool, closesWork);
    QFETCH(QString, opens);
    int mails = 0;
    int helps = 0;
    QList<QUrl> pages;
    SetOpenMailSend([&] { ++mails; });
    SetHelpFileOpener([&](const QString&) {
        ++helps;
        return true;
    });
    SetBrowserOpener([&](const QUrl& url) {
        pages << url;
        return true;
    });
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    // Buttons are reached by their index on the bar, which is the same number the data rows carry.
    PictureButton* button = w->pctMenuBar->pctMenu(item);
    QVERIFY(button && button->isEnabled());
    IdleCount = 6;
    QTest::mousePress(button, Qt::LeftButton);
    // While pressed, the button shows image 2 * item + 2; for example, item 3 shows image 8.
    QCOMPARE(button->image(), 2 * item + 2);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(IsFormLoaded(registName(userField)), !closesWork);
    if (!opens.isEmpty()) QCOMPARE(TestWindowLoads(opens), 1);
    // For HOME the test waits until the main window's picture pane is visible, since that need not
    // happen at once.
    if (item == 0) QTRY_VERIFY(m_main->pctMain->isVisible());
    QCOMPARE(mails, int(item == 4));
    QCOMPARE(helps, int(item == 8));
    QCOMPARE(pages.size(), int(item == 7));
}

// Item 5 reopens the window afresh; right presses and releases change nothing.
void TestRegistAddMenu::toolbarOtherButtons() {
    QPointer<frmRegistAdd> w = open(false);
    QVERIFY(w);
    w->panel->Txtname->setText(u"입력 중"_s);
    PictureButton* five = w->pctMenuBar->pctMenu(5);
    IdleCount = 6;
    // A right press on item 5 shows image 11, not the 12 that the left-press rule 2 * 5 + 2 would
    // give.
    QTest::mousePress(five, Qt::RightButton);
    QCOMPARE(five->image(), 11);
    QTest::mouseRelease(five, Qt::RightButton);
    // IdleCount still at 6 shows the right release ran no action.
    QCOMPARE(IdleCount, 6);
    QVERIFY(w);
    QCOMPARE(w->panel->Txtname->text(), u"입력 중"_s);

    // A left click closes this window and opens a new plain one. Deferred deletes are processed so
    // the QPointer can read null.
    QTest::mouseClick(five, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    auto* after = qobject_cast<frmRegistAdd*>(FindForm(u"frmRegistAdd"_s));
    QVERIFY(after);
    QCOMPARE(after->panel->Txtname->text(), u""_s);
    QCOMPARE(IdleCount, 0);
}

QTEST_MAIN(TestRegistAddMenu)
#include "tst_registaddmenu.moc"
