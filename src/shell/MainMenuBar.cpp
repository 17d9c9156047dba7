/*
 * Builds the main window's menu bar and the copies some work windows repeat, through one
 * MenuBuilder whose variant parameters decide captions, the spam item, the cash menu and the exit
 * item. Each item may carry an enabled rule; the rules of one bar sit in a shared list that is
 * applied whenever one of its menus is about to show and whenever WindowCatalogue emits changed.
 * The mail and balance commands live in function-local slots; setting either emits changed, so
 * every bar built before or after picks up the new enabled state.
 */
#include "shell/MainMenuBar.h"

#include "platform/helpfile.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/WorkWindow.h"
#include "shell/apppath.h"
#include "shell/windowprocs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A function-local static exists from its first use, so the slot is ready whenever a menu, a
// toolbar or a setter reaches it, and all of them share this one slot.
std::function<void()>& MailCommand() {
    static std::function<void()> command;
    return command;
}

std::function<void()>& BalanceCommand() {
    static std::function<void()> command;
    return command;
}

// What a menu item opens: nothing (a command), or the window named by a
// function of the moment (gUserField picks between two).
using WindowName = std::function<QString()>;

// The name is captured by value, so the returned function stays valid after the caller's string is
// gone.
WindowName Fixed(const QString& name) {
    return [name] { return name; };
}

// Builds the items of one menu bar and keeps their enabled states.
class MenuBuilder {
public:
    // The rules sit in a shared_ptr because the lambdas connected in Menu and Finish outlive the
    // builder, which is a local of BuildMainMenuBar.
    explicit MenuBuilder(QMenuBar* bar) : m_bar(bar), m_rules(std::make_shared<Rules>()) {}

    QMenu* Menu(const QString& name, const QString& caption) {
        QMenu* menu = m_bar->addMenu(caption);
        menu->setObjectName(name);
        m_menu = menu;
        auto rules = m_rules;
        // Every rule of the bar is applied, not only this menu's, which also catches conditions
        // that change without a changed signal, such as gUserField switching the window that
        // RegistAddWindow names.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [rules] { Apply(*rules); });
        return menu;
    }

    // A top-level item that acts at once.
    void TopItem() { m_menu = nullptr; }

    QAction* Item(const QString& name, const QString& caption, std::function<void()> handler,
                  std::function<bool()> enabled = {}) {
        // After TopItem there is no current menu, so the action goes straight onto the bar and a
        // click on it runs the handler with no drop-down.
        QAction* action = m_menu ? m_menu->addAction(caption) : m_bar->addAction(caption);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
        // An item given no rule is never disabled by Apply; it stays as Qt created it.
        if (enabled) m_rules->append({action, std::move(enabled)});
        return action;
    }

    // An item that shows a window, closing the work windows first or not. The
    // idle counter is reset first.
    QAction* WindowItem(const QString& name, const QString& caption, WindowName window, bool closeWork) {
        // The enabled rule calls window() on every Apply, so RegistAddWindow and DetailAddWindow
        // are judged by the registration of whichever name they give at that moment.
        return Item(
            name, caption,
            [window, closeWork] {
                IdleCount = 0;
                // A work window that stays (its save failed) stays in front.
                if (closeWork && !CloseAllForm(false)) return;
                ShowWindow(window());
            },
            [window] { return IsWindowRegistered(window()); });
    }

    void Finish() {
        auto rules = m_rules;
        // The connection's context is the bar, so the connection ends when the bar is deleted.
        QObject::connect(WindowCatalogue::Instance(), &WindowCatalogue::changed, m_bar,
                         [rules] { Apply(*rules); });
        // Run once now so the items are right before any menu opens or any changed signal arrives.
        Apply(*rules);
    }

private:
    struct Rule {
        QAction* action;
        std::function<bool()> enabled;
    };
    using Rules = QList<Rule>;

    static void Apply(const Rules& rules) {
        for (const Rule& rule : rules)
            rule.action->setEnabled(rule.enabled());
    }

    QMenuBar* m_bar;
    QMenu* m_menu = nullptr;
    std::shared_ptr<Rules> m_rules;
};

} // namespace

MainMenuVariant MainWindowMenu() {
    // The main window's bar uses the struct's default captions and copy false.
    return MainMenuVariant{};
}

MainMenuVariant RegistAddMenu(std::function<void()> spam) {
    MainMenuVariant variant;
    variant.smsSend = u"SMS 전송"_s;
    variant.mailTop = u"메일발송"_s;
    variant.addressTop = u"주소록 관리"_s;
    variant.helpList = u"도움말 항목"_s;
    variant.copy = true;
    variant.spam = std::move(spam);
    return variant;
}

MainMenuVariant ExcelAddMenu(std::function<void()> spam) {
    // Starts from the registration copy, so the flag and the spam handler are the same, and only
    // two captions change.
    MainMenuVariant variant = RegistAddMenu(std::move(spam));
    variant.excelSend = u"엑셀 전송"_s;
    variant.mailTop = u"메일 발송"_s;
    return variant;
}

QMenuBar* BuildMainMenuBar(QWidget* owner, const MainMenuVariant& variant) {
    auto* bar = new QMenuBar(owner);
    bar->setObjectName(u"MainMenuBar"_s);
    MenuBuilder b(bar);

    b.Menu(u"mnuSMS"_s, u"문자전송"_s);
    b.WindowItem(u"mnuSMS_Send"_s, variant.smsSend, Fixed(u"frmSMSSend"_s), false);
    b.WindowItem(u"mnuExcel_Send"_s, variant.excelSend, Fixed(u"frmExcelSend"_s), true);
    b.WindowItem(u"mnuSearch_Send"_s, u"전송내역 조회"_s, Fixed(u"frmSearchSend"_s), true);

    b.Menu(u"mnuMail"_s, variant.mailTop);
    b.Item(
        u"mnuMailSend"_s, u"메일 발송"_s,
        [] {
            IdleCount = 0;
            RunOpenMailSend();
        },
        [] { return HasOpenMailSend(); });
    b.WindowItem(u"mnuMailSet"_s, u"메일 설정"_s, Fixed(u"frmMailSet"_s), false);
    b.WindowItem(u"mnuSearch_Mail"_s, u"메일발송내역 조회"_s, Fixed(u"frmSearchMail"_s), true);

    b.Menu(u"mnuAddress"_s, variant.addressTop);
    // The function itself is passed, not its result, so the name is chosen at each click and at
    // each Apply.
    b.WindowItem(u"mnuRegist_Add"_s, u"주소 등록"_s, RegistAddWindow, true);
    b.WindowItem(u"mnuSearch_Add"_s, u"주소 조회"_s, Fixed(u"frmSearchAdd"_s), true);
    b.WindowItem(u"mnuDetail_Add"_s, u"상세 조회"_s, DetailAddWindow, true);
    b.WindowItem(u"mnuExcel_Add"_s, u"엑셀 등록"_s, Fixed(u"frmExcelAdd"_s), true);

    b.TopItem();
    b.WindowItem(u"mnuDM"_s, u"DM발송출력"_s, Fixed(u"frmDMPrint"_s), true);

    b.Menu(u"mnuTool"_s, u"도구"_s);
    b.WindowItem(u"mnuUser_Set"_s, u"사용자 설정"_s, Fixed(u"frmUserSet"_s), false);
    b.WindowItem(u"mnuSend_Set"_s, u"자동발송 설정"_s, Fixed(u"frmSendSet"_s), true);
    b.WindowItem(u"mnuItem_Set"_s, u"관리항목 설정"_s, Fixed(u"frmItemSet"_s), false);
    if (variant.copy) {
        // Copied out of the variant, which is only a reference, so both lambdas keep their own
        // handler after the variant is gone.
        const std::function<void()> spam = variant.spam;
        b.Item(
            u"mnuSpam"_s, u"수신거부자 등록"_s,
            [spam] {
                IdleCount = 0;
                if (spam) spam();
            },
            [spam] { return bool(spam); });
    } else {
        b.WindowItem(u"mnuSpam"_s, u"수신거부자 등록"_s, Fixed(u"frmSpam"_s), false);
    }

    b.TopItem();
    b.WindowItem(u"mnuTotal_Send"_s, u"SMS 통계"_s, Fixed(u"FrmTotalSend"_s), true);

    if (variant.copy) {
        b.TopItem();
        b.WindowItem(u"mnuTotal_Payment"_s, u"캐쉬정보"_s, Fixed(u"frmPayment"_s), true);
    } else {
        b.Menu(u"mnuTotal_Payment"_s, u"캐쉬정보"_s);
        b.WindowItem(u"mnuReq_Cash"_s, u"캐쉬 정보 조회"_s, Fixed(u"frmPayment"_s), true);
        b.Item(
            u"mnuChangeCash"_s, u"캐쉬 정보 갱신"_s,
            [] {
                IdleCount = 0;
                // The slot is copied before the call, as in RunOpenMailSend, so the command can
                // replace the slot while running.
                if (const std::function<void()> refresh = BalanceCommand()) refresh();
            },
            [] { return bool(BalanceCommand()); });
    }

    b.Menu(u"mnuHelp"_s, u"도움말"_s);
    b.WindowItem(u"mnuVersion"_s, u"Tessaro Messenger 정보"_s, Fixed(u"frmAbout"_s), false);
    // No rule is given, so the help item is always enabled.
    b.Item(u"mnuHelp_List"_s, variant.helpList, [] {
        IdleCount = 0;
        ShowHelp();
    });

    b.TopItem();
    if (variant.copy) {
        b.Item(u"mnuExit"_s, u"종료"_s, [] {
            IdleCount = 0;
            ExitFromMenu();
        });
    } else {
        // The main window's exit resets nothing: its close request does.
        b.Item(u"mnuExit"_s, u"종료"_s, [] { ExitFromMenu(); });
    }

    // Must come after every item has been added, since it applies and connects only the rules
    // recorded so far.
    b.Finish();
    return bar;
}

void SetOpenMailSend(std::function<void()> command) {
    MailCommand() = std::move(command);
    // Every bar and toolbar connected to changed recomputes its enabled states, so items that
    // depend on this command follow at once.
    emit WindowCatalogue::Instance()->changed();
}

void SetBalanceRefresh(std::function<void()> command) {
    BalanceCommand() = std::move(command);
    emit WindowCatalogue::Instance()->changed();
}

bool HasOpenMailSend() {
    return bool(MailCommand());
}

void RunOpenMailSend() {
    if (const std::function<void()> command = MailCommand()) command(); // a copy: it may reset the slot
}

QString RegistAddWindow() {
    return gUserField ? u"frmRegistAdd2"_s : u"frmRegistAdd"_s;
}

QString DetailAddWindow() {
    return gUserField ? u"frmDetailAdd2"_s : u"frmDetailAdd"_s;
}

void ShowHelp() {
    ShowHelpFile(gAppPath);
}

void ExitFromMenu() {
    // With no main window loaded, or a found form that is not an MDImain, qobject_cast yields null
    // and the call does nothing.
    if (auto* main = qobject_cast<MDImain*>(FindForm(u"MDImain"_s))) main->mnuExit_Click();
}
