#pragma once
// "SMTP 서버 선택": preset SMTP hosts of the Korean providers. A double click
// on a row writes its host into the text box of the window that opened the
// chooser and closes it; closing it otherwise changes nothing.

#include "shell/windowprocs.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class FlexGrid;

class frmSMTP : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    explicit frmSMTP(QWidget* parent = nullptr);

    // The box a pick fills; the chooser holds it weakly, so a box destroyed
    // meanwhile is simply not written.
    void SetTarget(QLineEdit* target) { m_target = target; }

    FlexGrid* FG;

private:
    void FG_DblClick();

    QPointer<QLineEdit> m_target;
};
