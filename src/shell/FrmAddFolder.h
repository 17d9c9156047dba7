#pragma once
// "추가할 그룹이름을 넣으세요": the name of a new folder, asked modally; the
// answer is in gInputName (see NamePrompt).

#include "shell/NamePrompt.h"
#include "shell/windowprocs.h"

class FrmAddFolder : public NamePrompt {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    explicit FrmAddFolder(QWidget* parent = nullptr);
};
