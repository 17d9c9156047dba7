// Start-up: the application object, the program folder, the face names of
// the design, the message-box presenter, the progress window, the account
// windows of the menus and the ending's closing of the windows; then the
// login dialog. The program ends only through EndProgram: closing the last
// window (the main window hidden in the tray) must not end it.
#include "addressbook/frmRegistAdd.h"
#include "platform/msgbox_gui.h"
#include "platform/units.h"
#include "search/frmSearchAdd.h"
#include "server/FrmLogIn.h"
#include "server/accountwindows.h"
#include "server/sendresults.h"
#include "server/sendresults_gui.h"
#include "shell/FrmSending.h"
#include "shell/apppath.h"
#include "shell/endprogram.h"
#include "sms/frmSMSSend.h"
#include "spreadsheet/frmExcelAdd.h"
#include "spreadsheet/frmExcelSend.h"
#include "spreadsheet/frmSpam.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    InitAppPath();
    InstallFontSubstitutes();
    InstallMessageBoxPresenter();
    InstallProgressWindow();
    RegisterSmsWindows();
    RegisterSpamWindow();
    RegisterExcelAddWindow();
    RegisterExcelSendWindow();
    RegisterRegistAddWindows();
    RegisterSearchWindows();
    RegisterAccountWindows();
    // The ending closes every window without asking anything: hiding skips
    // the close handlers and leaves a modal dialog's loop.
    RegisterEndCloser([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows)
            w->hide();
    });
    // Delivery results are applied the moment they arrive; a data mismatch
    // closes the windows before the program ends.
    InstallSendResultPushes();
    InstallMismatchWindowHooks();
    QApplication::setQuitOnLastWindowClosed(false);
    Form<FrmLogIn>()->show();
    return app.exec();
}
