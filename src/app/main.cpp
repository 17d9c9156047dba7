// Start-up: the application object, the program folder, the face names of
// the design, Qt's Korean texts and locale, the program's icon, the message-box
// presenter, the progress window, the work windows of the menus (address
// book, history, mail, automatic sending, labels, account) and the ending's closing
// of the windows; then the login dialog. The program ends only through
// EndProgram: closing the last window (the main window hidden in the tray)
// must not end it. A write past a file-size limit (ulimit -f) fails with its
// reason, as on a full disk, instead of ending the program.
#include "addressbook/frmDetailAdd.h"
#include "addressbook/frmRegistAdd.h"
#include "autosend/autosendrun.h"
#include "autosend/frmSendSet.h"
#include "history/FrmTotalSend.h"
#include "history/frmSearchSend.h"
#include "labels/frmDMPrint.h"
#include "mail/OpenMailSend.h"
#include "mail/frmMailSet.h"
#include "mail/frmSearchMail.h"
#include "platform/msgbox_gui.h"
#include "platform/qttranslation.h"
#include "platform/sizelimit.h"
#include "platform/units.h"
#include "search/frmItemSet.h"
#include "search/frmSearchAdd.h"
#include "server/FrmLogIn.h"
#include "server/accountwindows.h"
#include "server/sendresults.h"
#include "server/sendresults_gui.h"
#include "shell/FrmSending.h"
#include "shell/apppath.h"
#include "shell/endprogram.h"
#include "shell/programicon.h"
#include "sms/frmSMSSend.h"
#include "spreadsheet/frmExcelAdd.h"
#include "spreadsheet/frmExcelSend.h"
#include "spreadsheet/frmSpam.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    InitAppPath();
    InstallFontSubstitutes();
    // Qt's own buttons and dialogs, calendars and dates in Korean whatever
    // the desktop's locale, and the program's own icon, before the first
    // window.
    InstallQtTranslation();
    InstallKoreanLocale();
    QApplication::setWindowIcon(ProgramIcon());
    InstallMessageBoxPresenter();
    InstallProgressWindow();
    RegisterSmsWindows();
    RegisterStatisticsWindows();
    RegisterSearchSendWindow();
    RegisterMailSetWindow();
    RegisterSearchMailWindow();
    InstallOpenMailSend();
    RegisterSendSetWindow();
    RegisterSpamWindow();
    RegisterExcelAddWindow();
    RegisterExcelSendWindow();
    RegisterRegistAddWindows();
    RegisterDetailAddWindows();
    RegisterDMPrintWindow();
    RegisterSearchWindows();
    RegisterItemSetWindow();
    RegisterAccountWindows();
    // The main window's start-up runs the automatic-sending rules.
    InstallAutoSend();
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
