#pragma once
// The presenters of MsgBox (a QMessageBox) and InputBox (a QInputDialog),
// installed together by the gui at start-up.

#include "platform/msgbox.h"

MsgResult PresentMessageBox(const MsgBoxRequest& request);
std::optional<QString> PresentInputBox(const InputBoxRequest& request);
void InstallMessageBoxPresenter();
