#pragma once
// "메일설정": the user's sender address, SMTP server and port. Save stores
// the one row of the user and hands the values to gSMTP at once; the "..."
// button opens the SMTP server chooser, which fills the server box and
// closes with this window. A separate window beside the main window, one
// instance.

#include "shell/windowprocs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmMailSet;
}

class PictureButton;
class frmSMTP;
class QLineEdit;
class QPushButton;

class frmMailSet : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The load: port "25", then the user's row when there is one.
    explicit frmMailSet(QWidget* parent = nullptr);
    ~frmMailSet() override;

    QLineEdit* txtMail1;
    QLineEdit* txtMail2;
    QLineEdit* txtSMTP;
    QPushButton* Command3;
    QLineEdit* txtPort;
    PictureButton* pctSave;
    PictureButton* pctCancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command3_Click();
    void pctSave_Release();
    void pctCancel_Release();

    std::unique_ptr<Ui::frmMailSet> ui;
    // The chooser this window opened: it fills this window's box, so it
    // does not outlive it.
    QPointer<frmSMTP> m_chooser;
};

// Makes frmMailSet reachable from the menu item "메일 설정" of every menu bar
// (a separate window: nothing is closed first). Calling it again changes
// nothing.
void RegisterMailSetWindow();
