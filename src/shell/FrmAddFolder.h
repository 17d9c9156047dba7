#pragma once
// Modal dialog asking for the name of a new folder. The result goes to
// gInputName: the typed name unchanged, "" when cancelled (Cancel, Escape, the
// close box). "(" cannot be typed: the tree shows a folder's contact count in
// brackets after its name.

#include "shell/windowprocs.h"

#include <QDialog>

class PictureButton;
class QLineEdit;
class QPushButton;

class FrmAddFolder : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    explicit FrmAddFolder(QWidget* parent = nullptr);

    QLineEdit* Text1;
    PictureButton* pctOk;     // images 1 normal, 2 pressed
    PictureButton* pctCancel; // images 3 normal, 4 pressed
    // Present for Enter and Escape, never shown.
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

public slots:
    void pctOk_Release();
    void pctCancel_Release();
    void cmdOk_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
