/*
 * Shows a sent message read-only in a fixed-width font, in a separate window with an OK button.
 * ShowMessage turns the stored CR LF breaks into "\n", sizes and places the window beside the main
 * window only when it is hidden, then brings it forward and focuses OK, which unloads it.
 */
#include "history/frmMesgConf.h"

#include "platform/units.h"
#include "shell/PictureButton.h"
#include "shell/placement.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

frmMesgConf::frmMesgConf(QWidget* parent)
    : QWidget(parent, Qt::Window), txtSendMsg(new QPlainTextEdit(this)),
      pctOk(new PictureButton(u"확인"_s, 1, 2, this)) {
    setObjectName(u"frmMesgConf"_s);
    setWindowTitle(u"전송 메세지 확인"_s);
    txtSendMsg->setObjectName(u"txtSendMsg"_s);
    pctOk->setObjectName(u"pctOk"_s);

    InstallFontSubstitutes();
    QFont font = txtSendMsg->font();
    font.setFamilies({u"굴림체"_s});
    txtSendMsg->setFont(font);
    txtSendMsg->setReadOnly(true);
    // A floor in twips, converted per axis, so adjustSize never shrinks the editor below it.
    txtSendMsg->setMinimumSize(TwipsToPixelsX(3000), TwipsToPixelsY(2400));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtSendMsg, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pctOk);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(pctOk, &PictureButton::released, this, &frmMesgConf::pctOk_Release);
}

void frmMesgConf::ShowMessage(const QString& message) {
    // The stored line break is CR LF; the editor holds "\n".
    QString text = message;
    text.replace(u"\r\n"_s, u"\n"_s);
    txtSendMsg->setPlainText(text);
    // Only a hidden window is resized and placed, so an open one keeps where the user put it.
    if (!isVisible()) {
        adjustSize();
        PlaceBesideMain(this);
    }
    show();
    raise();
    activateWindow();
    pctOk->setFocus(Qt::OtherFocusReason);
}

void frmMesgConf::pctOk_Release() {
    UnloadForm(this);
}
