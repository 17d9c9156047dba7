// Start-up: the application object, the program folder and the message-box
// presenter.
#include "platform/msgbox_gui.h"
#include "shell/apppath.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    InitAppPath();
    InstallMessageBoxPresenter();
    return 0;
}
