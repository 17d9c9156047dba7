#pragma once
// "전송 메세지 확인": the viewer of a sent message, opened from the send
// history. A separate window beside the main window, one instance, shown
// without blocking; a further message replaces the text and brings it
// forward. Its OK button unloads it.

#include "shell/windowprocs.h"

#include <QWidget>

class PictureButton;
class QPlainTextEdit;

class frmMesgConf : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    explicit frmMesgConf(QWidget* parent = nullptr);

    // Shows message (CR LF line breaks as stored) and gives pctOk the focus.
    void ShowMessage(const QString& message);

    QPlainTextEdit* txtSendMsg; // font "굴림체"
    PictureButton* pctOk;       // images 1, 2

    void pctOk_Release();
};
