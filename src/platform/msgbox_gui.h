#pragma once
// The QMessageBox presenter of MsgBox, installed by the gui at start-up.

#include "platform/msgbox.h"

MsgResult PresentMessageBox(const MsgBoxRequest& request);
void InstallMessageBoxPresenter();
