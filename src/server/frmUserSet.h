#pragma once
// "사용자 설정": the password the server holds and the user's settings row
// (callback number, result-notice number, days of sending history kept, use
// of user-defined contact fields). Filled from the account globals at every
// load; the save needs the current password and closes the window once the
// settings are stored.

#include "shell/windowprocs.h"

#include <QWidget>

class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;

class frmUserSet : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The load: the fields from gUserID, gCallBackNo, gSendResultNo, gAutoDel
    // and gUserField; the passwords empty.
    explicit frmUserSet(QWidget* parent = nullptr);

    QLineEdit* const txtUser_ID;     // shown only
    QLineEdit* const txtPassWord;    // 8 characters, echoed "*"
    QLineEdit* const txtChangePass1; // likewise
    QLineEdit* const txtChangePass2; // likewise
    QLineEdit* const txtCallBackNo;  // 14 characters, dashed as typed
    QLineEdit* const txtSendFlagNo;  // likewise
    QLineEdit* const txtAutoDel;     // at most 2 digits
    QComboBox* const cmbItemFlag;    // "사용" (0), "사용안함" (1)
    PictureButton* const pctSave;    // pictures 1, pressed 2
    PictureButton* const pctExit;    // pictures 3, pressed 4

    void pctSave_Release();
    void pctExit_Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
