#pragma once
// The menu bar of the main window, and its copy in the three work windows
// that repeat it (frmRegistAdd, frmRegistAdd2, frmExcelAdd). One builder
// makes both; the differences are the parameters below. Every item's handler
// first sets IdleCount to 0, except the main window's own "종료".
//
// Items and menus carry their control names as objectName (mnuSMS,
// mnuSMS_Send, ...). An item that opens a window is enabled exactly while
// that window is registered (WorkWindow.h); an item that runs a command is
// enabled while the command is set.

#include <QString>

#include <functional>

class QMenuBar;
class QWidget;

struct MainMenuVariant {
    QString smsSend = QStringLiteral("SMS전송");
    QString excelSend = QStringLiteral("엑셀전송");
    QString mailTop = QStringLiteral("메일 발송");
    QString addressTop = QStringLiteral("주소록관리");
    QString helpList = QStringLiteral("도움말항목");
    // A copy: "캐쉬정보" is one command (close the work windows, show
    // frmPayment) without sub-items, and "종료" resets the idle counter before
    // the main window's mnuExit_Click.
    bool copy = false;
    // The copy's "수신거부자 등록": the window's own handler (a workbook
    // import) instead of showing frmSpam.
    std::function<void()> spam;
};

// The main window's menu bar.
MainMenuVariant MainWindowMenu();
// The copies: frmRegistAdd and frmRegistAdd2, and frmExcelAdd.
MainMenuVariant RegistAddMenu(std::function<void()> spam);
MainMenuVariant ExcelAddMenu(std::function<void()> spam);

// A new menu bar owned by owner (which places it).
QMenuBar* BuildMainMenuBar(QWidget* owner, const MainMenuVariant& variant);

// Commands that later subsystems bring; their items stay disabled while the
// command is empty. OpenMailSend serves "메일 발송" of every menu bar and
// item 4 of every picture toolbar; the balance refresh serves "캐쉬 정보 갱신".
void SetOpenMailSend(std::function<void()> command);
void SetBalanceRefresh(std::function<void()> command);
bool HasOpenMailSend();
// Runs OpenMailSend when it is set.
void RunOpenMailSend();

// The window that "주소 등록", toolbar item 5 and "상세 조회" open, picked by
// gUserField (the user-defined fields switched on).
QString RegistAddWindow();
QString DetailAddWindow();

// Opens the help file of the program folder (the menu item and toolbar item 8).
void ShowHelp();
// The main window's exit, mnuExit_Click, when the main window is loaded.
void ExitFromMenu();
