#pragma once
// The program's frame while a user is logged in. Its load (the constructor,
// run when the login reply shows it) does the start-up work: the short date
// format, the tray icon, the purge of old history, the automatic sendings of
// today and the next two days, the notice list. Work windows open maximised
// in its work area (MDIClient); while none is open the start pane pctMain
// covers that area. Closing it asks whether to quit: Yes logs out and ends the
// program, No closes the other windows and hides it to the tray.

#include "shell/BannerRotation.h"
#include "shell/windowprocs.h"

#include <QMainWindow>

class FlexGrid;
class PictureMenuBar;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTextEdit;
class QTimer;
class QToolBar;
class TrayIcon;
class WebPane;

class MDImain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Main;

    // The load.
    explicit MDImain(QWidget* parent = nullptr);
    ~MDImain() override;

    // Closes the main window, so that its close request asks whether to quit.
    // It does not reset the idle counter.
    void mnuExit_Click();
    // 0 puts the tray icon up, 2 takes it down; 1 is never used.
    void UpdateIcon(int mode);
    // Refills the notice list FG1, newest first; an empty or unreadable table
    // leaves the grid as it is.
    void NotifyShow();

    // Status-bar panel n (1 to 11).
    QLabel* Panel(int n) const;
    // The size the window opens at: the whole status bar, the menus and the
    // largest work window shown, within the screen.
    QSize OpeningSize() const;

    // Notice list: the click shows the current notice's text, the double click
    // removes the current notice unless it is the last row.
    void FG1_Click();
    void FG1_DblClick();
    // One minute of the banner rotation.
    void Timer1_Timer();

    QMenuBar* MainMenu;
    QToolBar* CoolBar1;
    PictureMenuBar* pctMenuBar;
    QMdiArea* MDIClient;
    QWidget* pctMain;
    FlexGrid* FG1;
    QTextEdit* txtNotify;
    FlexGrid* FG;
    WebPane* wb;
    QStatusBar* StatusBar1;
    QTimer* Timer1;
    QMenu* popFile;
    QAction* popOpen;
    QAction* popExit;
    TrayIcon* Tray;
    BannerRotation Banner;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void Load();
    void Unload();
    void popOpen_Click();
    void popExit_Click();

    QList<QLabel*> m_panels;
    int m_trayCloser = 0;
};
