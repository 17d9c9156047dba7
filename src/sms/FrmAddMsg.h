#pragma once
// "제목을 입력하세요": the modal prompt for the title under which a message is
// stored in the message library. The result goes to gInputName: the typed
// title after OK (Enter), "" after Cancel, Escape or the window's close box.
// An empty title counts as cancelled. "(" cannot be typed (see NamePrompt).

#include "shell/NamePrompt.h"
#include "shell/windowprocs.h"

class FrmAddMsg : public NamePrompt {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    // Each opening starts afresh with "10" in the title box.
    explicit FrmAddMsg(QWidget* parent = nullptr);
};

// Shows the prompt modally, centred over the main window, and returns
// gInputName.
QString AskMessageTitle();
