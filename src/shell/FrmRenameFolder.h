#pragma once
// Modal dialog asking for a folder's new name; the caller puts the stored name
// into Text1 first. OK hands the text back in gInputName and refuses an empty
// box; Cancel and the close box hand back "". Text1 takes any key, "(" too,
// and neither Enter nor Escape does anything.

#include "shell/windowprocs.h"

#include <QDialog>

class PictureButton;
class QLineEdit;

class FrmRenameFolder : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    explicit FrmRenameFolder(QWidget* parent = nullptr);

    QLineEdit* Text1;
    PictureButton* pctOk;     // images 1 normal, 2 pressed
    PictureButton* pctCancel; // images 3 normal, 4 pressed

public slots:
    void pctOk_Release();
    void pctCancel_Release();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
