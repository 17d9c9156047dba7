// The menu bar, its copy in three work windows and the picture toolbar: what
// each item opens, how work windows and the start pane behave, and which
// items are enabled.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "testwindows.h"

#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/helpfile.h"
#include "platform/webpane.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/apppath.h"
#include "shell/database.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the window table: the name, kind and start-pane effect that RegisterAll hands to
// RegisterTestWindow for that window.
struct Known {
    const char16_t* name;
    FormKind kind;
    StartPaneEffect effect;
};

// Every window the menus and toolbar open, as their subsystems will register them.
const Known kWindows[] = {
    {u"frmSMSSend", FormKind::Separate, StartPaneEffect::Untouched},
    {u"frmExcelSend", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmSearchSend", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmMailSet", FormKind::Separate, StartPaneEffect::Untouched},
    {u"frmSearchMail", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmRegistAdd", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmRegistAdd2", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmSearchAdd", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmDetailAdd", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmDetailAdd2", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmExcelAdd", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmDMPrint", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmUserSet", FormKind::Separate, StartPaneEffect::Untouched},
    {u"frmSendSet", FormKind::Work, StartPaneEffect::HidePaneOnly},
    {u"frmItemSet", FormKind::Separate, StartPaneEffect::Untouched},
    {u"frmSpam", FormKind::Separate, StartPaneEffect::Untouched},
    {u"FrmTotalSend", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"frmPayment", FormKind::Work, StartPaneEffect::HidePaneStopBanner},
    {u"FrmDMPrt", FormKind::Work, StartPaneEffect::Untouched},
    {u"frmBefore", FormKind::Work, StartPaneEffect::HidePaneStopBanner}, // the test's open work window
};

// Registers every row of kWindows. frmAbout is not in the table; enabledByRegistration unregisters
// it first and gets mnuVersion back only through RegisterShellWindows, so it is registered apart
// from this table.
void RegisterAll() {
    for (const Known& k : kWindows)
        RegisterTestWindow(QString::fromUtf16(k.name), k.kind, k.effect);
}

// Removes every name in kWindows. cleanup calls this after each test, so every test starts with
// only what it registers itself.
void UnregisterAll() {
    for (const Known& k : kWindows)
        UnregisterWindow(QString::fromUtf16(k.name));
}

// "mnuName" triggers the menu item, "pct:N" clicks toolbar item N.
void Press(MDImain* main, const QString& item) {
    // The four-character prefix is cut off and the rest is read as the toolbar index, so "pct:5"
    // clicks item 5. QString::toInt gives 0 for text that is not a number, which would click item
    // 0.
    if (item.startsWith(u"pct:"_s)) {
        QTest::mouseClick(main->pctMenuBar->pctMenu(item.mid(4).toInt()), Qt::LeftButton);
        return;
    }
    // findChild searches recursively, so an action inside a submenu is found by its objectName
    // alone.
    QAction* action = main->MainMenu->findChild<QAction*>(item);
    // A failed check records the item name as its message and returns from Press only. The calling
    // test then carries on.
    QVERIFY2(action, qPrintable(item));
    // An item must be enabled before it is triggered, so a row cannot pass against an item the
    // user could not choose.
    QVERIFY2(action->isEnabled(), qPrintable(item));
    action->trigger();
}

// A work window counts as shown only if all of these hold: its parent is a subwindow of the main
// MDI area, and that subwindow is maximized, visible and the active one.
bool ShownAsWork(MDImain* main, QWidget* form) {
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    return frame && frame->mdiArea() == main->MDIClient && frame->isMaximized() && frame->isVisible() &&
           main->MDIClient->activeSubWindow() == frame;
}

// A separate window must be its own visible top-level window with no parent.
bool ShownOnItsOwn(QWidget* form) {
    return form->isWindow() && !form->parentWidget() && form->isVisible();
}

// The caption of the menu or item called name in bar; "?" when missing.
QString Caption(QMenuBar* bar, const QString& name) {
    // A menu's title is tried before an action's text. The "?" result lets a row assert that a bar
    // lacks an item, as "regist no refresh" does.
    if (auto* menu = bar->findChild<QMenu*>(name)) return menu->title();
    if (auto* action = bar->findChild<QAction*>(name)) return action->text();
    return u"?"_s;
}

// Joins the bar's top-level captions in their order with '|', so three menus A, B, C give "A|B|C".
QString TopLevel(QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions())
        out << a->text();
    return out.join(u'|');
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test row. It fixes the clock, user and flags, and turns web fetching off.
    // The message-box and end-program recorders are in place before the main window is created and
    // shown.
    void init() {
        m_home = new TestHome;
        // If the database cannot be opened, the row fails here before any window exists.
        QVERIFY(OpenDatabase());
        Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        gUserID = u"u1"_s;
        gUserField = false;
        WebPane::SetFetching(false);
        ResetTestWindowLoads();
        m_boxes = new MsgBoxRecorder;
        m_end = new EndProgramRecorder;
        m_main = Form<MDImain>();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    // Undoes init. Forms are closed and the main window is deleted before the windows are
    // unregistered, and the hooks that single tests set are cleared with empty values.
    void cleanup() {
        CloseAllForm(true);
        delete m_main;
        // Runs pending deleteLater requests now, so closed forms are really gone before their
        // registrations are removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterAll();
        SetOpenMailSend({});
        SetBalanceRefresh({});
        SetBrowserOpener({});
        SetHelpFileOpener({});
        gUserField = false;
        delete m_end;
        delete m_boxes;
        Clock::Reset();
        delete m_home;
    }

    // Three bars are checked: the main window's own bar, and the two copies built by
    // BuildMainMenuBar for the registration and Excel work windows. The copies differ from the
    // main bar in spacing and in which items exist.
    void captions_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("name"); // "top": the top-level captions in order
        QTest::addColumn<QString>("caption");
        const QString mainTop =
            u"문자전송|메일 발송|주소록관리|DM발송출력|도구|SMS 통계|캐쉬정보|도움말|종료"_s;
        // The name "top" selects the joined top-level captions instead of a single item.
        QTest::newRow("main top") << u"main"_s << u"top"_s << mainTop;
        const QList<std::pair<const char16_t*, const char16_t*>> items = {
            {u"mnuSMS_Send", u"SMS전송"},
            {u"mnuExcel_Send", u"엑셀전송"},
            {u"mnuSearch_Send", u"전송내역 조회"},
            {u"mnuMailSend", u"메일 발송"},
            {u"mnuMailSet", u"메일 설정"},
            {u"mnuSearch_Mail", u"메일발송내역 조회"},
            {u"mnuRegist_Add", u"주소 등록"},
            {u"mnuSearch_Add", u"주소 조회"},
            {u"mnuDetail_Add", u"상세 조회"},
            {u"mnuExcel_Add", u"엑셀 등록"},
            {u"mnuUser_Set", u"사용자 설정"},
            {u"mnuSend_Set", u"자동발송 설정"},
            {u"mnuItem_Set", u"관리항목 설정"},
            {u"mnuSpam", u"수신거부자 등록"},
            {u"mnuReq_Cash", u"캐쉬 정보 조회"},
            {u"mnuChangeCash", u"캐쉬 정보 갱신"},
            {u"mnuVersion", u"Tessaro Messenger 정보"},
            {u"mnuHelp_List", u"도움말항목"},
        };
        // Each row is named "main " plus the item's object name, which keeps row names unique.
        for (const auto& [name, caption] : items)
            QTest::newRow((u"main "_s + QString::fromUtf16(name)).toUtf8().constData())
                << u"main"_s << QString::fromUtf16(name) << QString::fromUtf16(caption);
        QTest::newRow("regist top")
            << u"regist"_s << u"top"_s
            << u"문자전송|메일발송|주소록 관리|DM발송출력|도구|SMS 통계|캐쉬정보|도움말|종료"_s;
        QTest::newRow("regist sms") << u"regist"_s << u"mnuSMS_Send"_s << u"SMS 전송"_s;
        QTest::newRow("regist excel") << u"regist"_s << u"mnuExcel_Send"_s << u"엑셀전송"_s;
        QTest::newRow("regist help") << u"regist"_s << u"mnuHelp_List"_s << u"도움말 항목"_s;
        // The registration copy has no mnuChangeCash item, so Caption returns "?".
        QTest::newRow("regist no refresh") << u"regist"_s << u"mnuChangeCash"_s << u"?"_s;
        QTest::newRow("excel top")
            << u"excel"_s << u"top"_s
            << u"문자전송|메일 발송|주소록 관리|DM발송출력|도구|SMS 통계|캐쉬정보|도움말|종료"_s;
        QTest::newRow("excel sms") << u"excel"_s << u"mnuSMS_Send"_s << u"SMS 전송"_s;
        QTest::newRow("excel excel") << u"excel"_s << u"mnuExcel_Send"_s << u"엑셀 전송"_s;
    }
    void captions() {
        QFETCH(QString, variant);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QMenuBar* bar = m_main->MainMenu;
        // The built copy is given owner as its parent. The unique_ptr deletes owner when the row
        // ends.
        std::unique_ptr<QWidget> owner;
        if (variant != u"main"_s) {
            owner = std::make_unique<QWidget>();
            bar =
                BuildMainMenuBar(owner.get(), variant == u"regist"_s ? RegistAddMenu({}) : ExcelAddMenu({}));
        }
        // For "top" the joined captions are compared; otherwise the single menu or item caption
        // is.
        QCOMPARE(name == u"top"_s ? TopLevel(bar) : Caption(bar, name), caption);
    }

    // Each item shows its window, closing the open work window first or not;
    // a second press brings the same window forward, or loads it afresh
    // after closing it.
    void items_data() {
        // A row gives an item, the window it should show, and whether pressing it unloads the open
        // work window.
        QTest::addColumn<QString>("item");
        // Only pct:0 has no window; it shows the start pane instead.
        QTest::addColumn<QString>("window"); // empty: none
        QTest::addColumn<bool>("closesWork");
        const QList<std::tuple<const char16_t*, const char16_t*, bool>> rows = {
            {u"mnuSMS_Send", u"frmSMSSend", false},
            {u"mnuExcel_Send", u"frmExcelSend", true},
            {u"mnuSearch_Send", u"frmSearchSend", true},
            {u"mnuMailSet", u"frmMailSet", false},
            {u"mnuSearch_Mail", u"frmSearchMail", true},
            {u"mnuRegist_Add", u"frmRegistAdd", true},
            {u"mnuSearch_Add", u"frmSearchAdd", true},
            {u"mnuDetail_Add", u"frmDetailAdd", true},
            {u"mnuExcel_Add", u"frmExcelAdd", true},
            {u"mnuDM", u"frmDMPrint", true},
            {u"mnuUser_Set", u"frmUserSet", false},
            {u"mnuSend_Set", u"frmSendSet", true},
            {u"mnuItem_Set", u"frmItemSet", false},
            {u"mnuSpam", u"frmSpam", false},
            {u"mnuTotal_Send", u"FrmTotalSend", true},
            {u"mnuReq_Cash", u"frmPayment", true},
            {u"mnuVersion", u"frmAbout", false},
            {u"pct:0", u"", true},
            {u"pct:1", u"frmSMSSend", false},
            {u"pct:2", u"frmExcelSend", true},
            {u"pct:3", u"frmSearchSend", true},
            {u"pct:5", u"frmRegistAdd", true},
            {u"pct:6", u"frmSearchAdd", true},
        };
        for (const auto& [item, window, closes] : rows)
            QTest::newRow(QString::fromUtf16(item).toUtf8().constData())
                << QString::fromUtf16(item) << QString::fromUtf16(window) << closes;
    }
    // frmBefore is opened as the current work window, then the item is pressed twice. For
    // mnuExcel_Send, the first press unloads frmBefore and loads frmExcelSend once. The second
    // press unloads that work window and loads a new one, giving two loads and a different object.
    // A separate window such as frmSMSSend keeps the same object and one load.
    void items() {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(bool, closesWork);
        RegisterAll();
        QPointer<QWidget> before = ShowWindow(u"frmBefore"_s);
        QVERIFY(before && ShownAsWork(m_main, before));
        // A nonzero idle count shows that the press resets it to 0.
        IdleCount = 7;

        Press(m_main, item);

        QCOMPARE(IdleCount, 0);
        QCOMPARE(IsFormLoaded(u"frmBefore"_s), !closesWork);
        if (window.isEmpty()) {
            // After pct:0 has closed the work window, the start pane must be visible.
            QVERIFY(m_main->pctMain->isVisible());
            return;
        }
        QPointer<QWidget> shown = FindForm(window);
        QVERIFY(shown);
        // The check that follows depends on the window's registered kind: inside the MDI area, or
        // on its own.
        const bool work = FormKindOf(shown) == FormKind::Work;
        QVERIFY(work ? ShownAsWork(m_main, shown) : ShownOnItsOwn(shown));

        // The second press is made while the first window is still open.
        Press(m_main, item);
        QVERIFY(FindForm(window));
        QCOMPARE(FindForm(window) == shown.data(), !closesWork);
        // frmAbout is left out of the load count because it is not one of the test windows in
        // kWindows.
        if (window != u"frmAbout"_s) QCOMPARE(TestWindowLoads(window), closesWork ? 2 : 1);
        QVERIFY(work ? ShownAsWork(m_main, FindForm(window)) : ShownOnItsOwn(FindForm(window)));
    }

    // Covers every way the start pane and banner timer can react. A work window hides both,
    // HidePaneOnly hides only the pane, and Untouched leaves both. A separate window leaves both
    // even when its effect says HidePaneStopBanner.
    void startPane_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("paneWhileOpen");
        QTest::addColumn<bool>("bannerWhileOpen");
        QTest::newRow("work window") << int(FormKind::Work) << int(StartPaneEffect::HidePaneStopBanner)
                                     << false << false;
        QTest::newRow("pane only (frmSendSet)")
            << int(FormKind::Work) << int(StartPaneEffect::HidePaneOnly) << false << true;
        QTest::newRow("print window")
            << int(FormKind::Work) << int(StartPaneEffect::Untouched) << true << true;
        QTest::newRow("separate window")
            << int(FormKind::Separate) << int(StartPaneEffect::HidePaneStopBanner) << true << true;
    }
    // The window is opened, opened again over a pane shown by hand, and unloaded. After unloading,
    // the pane and the timer are back in every row.
    void startPane() {
        QFETCH(int, kind);
        QFETCH(int, effect);
        QFETCH(bool, paneWhileOpen);
        QFETCH(bool, bannerWhileOpen);
        // Only frmBefore is registered here, with the row's kind and effect.
        RegisterTestWindow(u"frmBefore"_s, FormKind(kind), StartPaneEffect(effect));
        QWidget* form = ShowWindow(u"frmBefore"_s);
        QVERIFY(form);
        QCOMPARE(m_main->pctMain->isVisible(), paneWhileOpen);
        QCOMPARE(m_main->Timer1->isActive(), bannerWhileOpen);
        // Shown again over a start pane that came back meanwhile.
        m_main->pctMain->show();
        // Showing an open window again returns the same form and applies its effect to the pane
        // once more.
        QCOMPARE(ShowWindow(u"frmBefore"_s), form);
        QCOMPARE(m_main->pctMain->isVisible(), paneWhileOpen);
        QVERIFY(UnloadForm(form));
        QVERIFY(m_main->pctMain->isVisible());
        QVERIFY(m_main->Timer1->isActive());
    }

    // gUserField decides which of the two registration or detail windows a menu item or toolbar 5
    // opens: the "2" window when it is set.
    void userField_data() {
        QTest::addColumn<bool>("userField");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("주소 등록, fields on") << true << u"mnuRegist_Add"_s << u"frmRegistAdd2"_s;
        QTest::newRow("주소 등록, fields off") << false << u"mnuRegist_Add"_s << u"frmRegistAdd"_s;
        QTest::newRow("상세 조회, fields on") << true << u"mnuDetail_Add"_s << u"frmDetailAdd2"_s;
        QTest::newRow("상세 조회, fields off") << false << u"mnuDetail_Add"_s << u"frmDetailAdd"_s;
        QTest::newRow("toolbar 5, fields on") << true << u"pct:5"_s << u"frmRegistAdd2"_s;
        QTest::newRow("toolbar 5, fields off") << false << u"pct:5"_s << u"frmRegistAdd"_s;
    }
    void userField() {
        QFETCH(bool, userField);
        QFETCH(QString, item);
        QFETCH(QString, window);
        RegisterAll();
        gUserField = userField;
        Press(m_main, item);
        QStringList loaded;
        // Every loaded form except the main window is collected. Exactly the expected one must be
        // there, and never both variants.
        for (QWidget* w : LoadedForms())
            if (w != m_main) loaded << w->objectName();
        QCOMPARE(loaded, QStringList{window});
    }

    // Only registered windows and set commands enable their items.
    void enabledByRegistration() {
        // With frmAbout removed and nothing from kWindows registered, only the items that need no
        // registration stay enabled.
        UnregisterWindow(u"frmAbout"_s);
        auto enabledItems = [this] {
            QStringList out;
            for (QAction* a : m_main->MainMenu->findChildren<QAction*>())
                if (!a->objectName().isEmpty() && a->isEnabled()) out << a->objectName();
            for (int i = 0; i < PictureMenuBar::kItems; ++i)
                if (m_main->pctMenuBar->pctMenu(i)->isEnabled()) out << u"pct:"_s + QString::number(i);
            out.sort();
            return out;
        };
        // Exit, the help item, and toolbar items 0, 7, 8 and 9 are enabled with nothing
        // registered.
        const QStringList always{u"mnuExit"_s, u"mnuHelp_List"_s, u"pct:0"_s,
                                 u"pct:7"_s,   u"pct:8"_s,        u"pct:9"_s};
        QCOMPARE(enabledItems(), always);

        // frmExcelSend enables mnuExcel_Send and pct:2. frmRegistAdd2 alone enables nothing while
        // gUserField is false. The mail hook enables mnuMailSend and pct:4, the balance hook
        // enables mnuChangeCash, and RegisterShellWindows enables mnuVersion.
        RegisterTestWindow(u"frmExcelSend"_s, FormKind::Work);
        RegisterTestWindow(u"frmRegistAdd2"_s, FormKind::Work);
        SetOpenMailSend([] {});
        SetBalanceRefresh([] {});
        RegisterShellWindows();
        QStringList now = always + QStringList{u"mnuExcel_Send"_s, u"pct:2"_s,         u"mnuMailSend"_s,
                                               u"pct:4"_s,         u"mnuChangeCash"_s, u"mnuVersion"_s};
        // Sorted, because enabledItems returns its list sorted.
        now.sort();
        QCOMPARE(enabledItems(), now);

        // The registration window follows gUserField.
        gUserField = true;
        // The toolbar is refreshed by hand after the flag changes. With frmRegistAdd2 registered,
        // toolbar 5 becomes enabled.
        m_main->pctMenuBar->RefreshEnabled();
        QVERIFY(m_main->pctMenuBar->pctMenu(5)->isEnabled());
        // Unregistering disables both the menu item and its toolbar button without a manual
        // refresh.
        UnregisterWindow(u"frmExcelSend"_s);
        QVERIFY(!m_main->MainMenu->findChild<QAction*>(u"mnuExcel_Send"_s)->isEnabled());
        QVERIFY(!m_main->pctMenuBar->pctMenu(2)->isEnabled());
    }

    void commands() {
        // Counts calls to the mail hook and the balance hook.
        int mails = 0;
        int refreshes = 0;
        SetOpenMailSend([&mails] { ++mails; });
        SetBalanceRefresh([&refreshes] { ++refreshes; });
        IdleCount = 4;
        Press(m_main, u"mnuMailSend"_s);
        // A menu command resets the idle count just as opening a window does.
        QCOMPARE(IdleCount, 0);
        Press(m_main, u"pct:4"_s);
        IdleCount = 4;
        Press(m_main, u"mnuChangeCash"_s);
        QCOMPARE(IdleCount, 0);
        // Two mail calls: one from the menu and one from toolbar item 4. The balance hook ran
        // once.
        QCOMPARE(mails, 2);
        QCOMPARE(refreshes, 1);
    }

    void help_data() {
        // The first column says whether the help file exists. The second is what the opener hook
        // returns.
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("opens"); // the desktop opens the file
        QTest::addColumn<QString>("item");
        QTest::newRow("menu, file present") << true << true << u"mnuHelp_List"_s;
        QTest::newRow("toolbar, file present") << true << true << u"pct:8"_s;
        QTest::newRow("menu, no file") << false << true << u"mnuHelp_List"_s;
        QTest::newRow("toolbar, no file") << false << true << u"pct:8"_s;
        QTest::newRow("menu, nothing opens it") << true << false << u"mnuHelp_List"_s;
        QTest::newRow("toolbar, nothing opens it") << true << false << u"pct:8"_s;
    }
    void help() {
        QFETCH(bool, present);
        QFETCH(bool, opens);
        QFETCH(QString, item);
        // The help file lives in the application folder.
        const QString path = gAppPath + u"/Tessaro.chm"_s;
        if (present) {
            QFile file(path);
            // Opening the file for writing creates it empty. It is closed when the QFile goes out
            // of scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList opened;
        // Records each path it is given and reports success or failure as the row says.
        SetHelpFileOpener([&opened, opens](const QString& p) {
            opened << p;
            return opens;
        });
        // Queues the OK answer for the message box that a failed open shows.
        if (!opens) m_boxes->expect(MsgResult::OK);
        IdleCount = 2;
        Press(m_main, item);
        QCOMPARE(IdleCount, 0);
        // When the file is missing the opener is never called, so the opens value does not matter
        // in those rows.
        QCOMPARE(opened, present ? QStringList{path} : QStringList{});
        // Only a file that exists and that nothing opens is reported.
        QCOMPARE(m_boxes->texts(),
                 opens ? QStringList{}
                       : QStringList{u"도움말 파일을 열 수 없습니다.\r"_s + QDir::toNativeSeparators(path)});
        if (!opens) {
            // The failure box uses the information icon and the confirmation title.
            QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
            QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        }
    }

    void homePage_data() {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("the browser opens it") << true << QStringList{};
        // The failure message puts a carriage return between its text and the URL.
        QTest::newRow("no browser")
            << false << QStringList{u"웹 브라우저를 열 수 없습니다.\rhttp://www.tessaro.example/main"_s};
    }
    void homePage() {
        QFETCH(bool, opens);
        QFETCH(QStringList, texts);
        gHomeURL = u"www.tessaro.example/main   "_s;
        QStringList opened;
        SetBrowserOpener([&opened, opens](const QUrl& url) {
            opened << url.toString();
            return opens;
        });
        if (!opens) m_boxes->expect(MsgResult::OK);
        Press(m_main, u"pct:7"_s);
        // Exactly one open is attempted, whether or not it succeeds.
        QCOMPARE(opened, QStringList{u"http://www.tessaro.example/main"_s});
        QCOMPARE(m_boxes->texts(), texts);
        if (!opens) {
            QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
            QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        }
    }

    // Each press opens the page again; a second press is not suppressed.
    void homePageTwice() {
        gHomeURL = u"www.tessaro.example/main   "_s;
        QStringList opened;
        SetBrowserOpener([&opened](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        Press(m_main, u"pct:7"_s);
        Press(m_main, u"pct:7"_s);
        QCOMPARE(opened,
                 (QStringList{u"http://www.tessaro.example/main"_s, u"http://www.tessaro.example/main"_s}));
    }

    // The copy in a work window: its own menu bar beside the frame's, the
    // balance item as one command, its own refusal import, an exit with the
    // idle reset; and the toolbar inside it.
    void menuCopyInWorkWindow() {
        RegisterAll();
        auto* form = qobject_cast<TestWindow*>(ShowWindow(u"frmRegistAdd"_s));
        QVERIFY(form);
        int spams = 0;
        // spams counts calls to the refusal callback given to the registration copy.
        QMenuBar* bar = BuildMainMenuBar(form, RegistAddMenu([&spams] { ++spams; }));
        auto* layout = new QVBoxLayout(form);
        // The copy becomes the form's own menu bar through its layout. The main window keeps its
        // own bar, as the next check confirms.
        layout->setMenuBar(bar);
        auto* tools = new PictureMenuBar(form);
        layout->addWidget(tools);
        QCOMPARE(m_main->menuBar(), m_main->MainMenu);

        // mnuTotal_Payment is a plain action, not a submenu. Triggering it unloads the work window
        // that holds the bar and shows frmPayment.
        QVERIFY(!bar->findChild<QMenu*>(u"mnuTotal_Payment"_s));
        bar->findChild<QAction*>(u"mnuTotal_Payment"_s)->trigger();
        QVERIFY(!IsFormLoaded(u"frmRegistAdd"_s));
        QVERIFY(ShownAsWork(m_main, FindForm(u"frmPayment"_s)));

        // In this copy mnuSpam calls the callback instead of opening frmSpam.
        bar->findChild<QAction*>(u"mnuSpam"_s)->trigger();
        QCOMPARE(spams, 1);
        QVERIFY(!IsFormLoaded(u"frmSpam"_s));

        // Toolbar item 0 inside the work window unloads frmPayment and brings back the start pane
        // and the banner timer.
        QTest::mouseClick(tools->pctMenu(0), Qt::LeftButton);
        QVERIFY(!IsFormLoaded(u"frmPayment"_s));
        QVERIFY(m_main->pctMain->isVisible());
        QVERIFY(m_main->Timer1->isActive());

        m_boxes->expect(MsgResult::OK); // not connected: the idle message, then the end
        IdleCount = 9;
        bar->findChild<QAction*>(u"mnuExit"_s)->trigger();
        // One message box and one recorded end of the program.
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(m_end->exits(), 1);
    }

private:
    TestHome* m_home = nullptr;
    // Created in init and deleted in cleanup, after the forms they record are gone.
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    // A QPointer, so it becomes null if the main window is destroyed elsewhere, and cleanup's
    // delete is then harmless.
    QPointer<MDImain> m_main;
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
