/*
 * Registers the account windows only when they are absent, so repeated calls add nothing, then
 * sets the refresh command. OpenUserSettings reuses or loads the settings form and brings it in
 * front.
 */
#include "server/accountwindows.h"

#include "server/balancerefresh.h"
#include "server/frmPayment.h"
#include "server/frmUserSet.h"
#include "shell/MainMenuBar.h"
#include "shell/WorkWindow.h"

using namespace Qt::Literals::StringLiterals;

void RegisterAccountWindows() {
    if (!IsWindowRegistered(u"frmUserSet"_s)) RegisterWindow<frmUserSet>();
    if (!IsWindowRegistered(u"frmPayment"_s)) RegisterWindow<frmPayment>();
    SetBalanceRefresh(&RefreshBalance);
}

void OpenUserSettings() {
    frmUserSet* window = Form<frmUserSet>();
    window->show();
    window->raise();
    window->activateWindow();
}
