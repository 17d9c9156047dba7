/*
 * Fills the mismatch shut-down hooks with window procedures: one closes every form, the other
 * unloads the main window when found.
 */
#include "server/sendresults_gui.h"

#include "server/sendresults.h"
#include "shell/windowprocs.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

void InstallMismatchWindowHooks() {
    MismatchWindowHooks hooks;
    hooks.closeAllForms = [] { CloseAllForm(true); };
    hooks.closeMainWindow = [] {
        if (QWidget* main = FindForm(u"MDImain"_s)) UnloadForm(main);
    };
    SetMismatchWindowHooks(std::move(hooks));
}
