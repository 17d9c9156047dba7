// Start-up: the application object, the program folder, the face names of
// the design, the message-box presenter and the progress window.
#include "platform/msgbox_gui.h"
#include "platform/units.h"
#include "shell/FrmSending.h"
#include "shell/apppath.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    InitAppPath();
    InstallFontSubstitutes();
    InstallMessageBoxPresenter();
    InstallProgressWindow();
    return 0;
}
