#pragma once
// "우편번호 찾기": the modal postal-code lookup. The user types the beginning
// of a village name, searches (the button or Enter) and double-clicks a row;
// the chosen row travels back in gPostNo, gPostAddr and gPostOK. The dialog
// knows nothing of its callers; RunPostLookup is the caller's side.

#include "shell/windowprocs.h"

#include <QDialog>

#include <memory>

class FlexGrid;
class PictureButton;
class QLineEdit;

namespace Ui {
class frmPost;
}

// The chosen row: its post number as stored (without a dash) and its
// address (Wide, City and Village); gPostOK is True only when the dialog
// closed on a chosen row, and False from each load.
extern QString gPostNo;
extern QString gPostAddr;
extern bool gPostOK;

class frmPost : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    explicit frmPost(QWidget* parent = nullptr);
    ~frmPost() override;

    QLineEdit* txtCondition;  // at most 10 typed characters
    PictureButton* pctSearch; // images 1 normal, 2 pressed
    FlexGrid* FG;             // 우편번호 | 주    소 | 나머지주소

    // The search: what the button's left release and Enter in txtCondition run.
    void pctSearch_Release();
    // Takes the current row when it holds one, then closes the dialog.
    void FG_DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::frmPost> ui;
};

// The post-code buttons' step: idle reset, gPostNo and gPostAddr emptied, the
// dialog shown modally; on a choice the mask gets "abc-def" from the post
// number and addressBox the address, replacing what they held. Without a
// choice neither box changes. owner is the window whose button was pressed:
// nothing is written when it closed meanwhile.
void RunPostLookup(QWidget* owner, QLineEdit* postMask, QLineEdit* addressBox);
