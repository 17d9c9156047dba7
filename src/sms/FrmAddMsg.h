#pragma once
// "제목을 입력하세요": the modal prompt for the title under which a message is
// stored in the message library. The result goes to gInputName: the typed
// title after OK (Enter), "" after Cancel, Escape or the window's close box.
// An empty title counts as cancelled. "(" cannot be typed.

#include "shell/windowprocs.h"

#include <QDialog>

class PictureButton;
class QLineEdit;
class QPushButton;

class FrmAddMsg : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    // Each opening starts afresh with "10" in the title box.
    explicit FrmAddMsg(QWidget* parent = nullptr);

    QLineEdit* Text1;
    PictureButton* pctOk;     // images 1 normal, 2 pressed
    PictureButton* pctCancel; // images 3 normal, 4 pressed
    // Never shown: the same results without the idle reset.
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    void pctOk_Release();
    void pctCancel_Release();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Cancel, Escape and the close box.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the prompt modally, centred over the main window, and returns
// gInputName.
QString AskMessageTitle();
