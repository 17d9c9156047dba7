/*
 * Builds a modal rename dialog with one text box above OK and Cancel picture buttons, and hands
 * the result back in gInputName. OK stores the box's text and closes only when that text is
 * non-empty. Cancel and the close box go through reject, which clears gInputName. Enter and Escape
 * are swallowed before QDialog sees them.
 */
#include "shell/FrmRenameFolder.h"

#include "platform/msgbox.h"
#include "shell/PictureButton.h"
#include "shell/folderstore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

FrmRenameFolder::FrmRenameFolder(QWidget* parent) : QDialog(parent) {
    // An earlier result is never taken for this one.
    gInputName.clear();

    setObjectName(u"FrmRenameFolder"_s);
    setWindowTitle(u"바꿀 그룹이름을 넣으세요"_s);
    setModal(true);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);

    pctOk = new PictureButton(u"확인"_s, 1, 2, this);
    pctOk->setObjectName(u"pctOk"_s);
    pctCancel = new PictureButton(u"취소"_s, 3, 4, this);
    pctCancel->setObjectName(u"pctCancel"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pctOk);
    buttons->addWidget(pctCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);

    connect(pctOk, &PictureButton::released, this, &FrmRenameFolder::pctOk_Release);
    connect(pctCancel, &PictureButton::released, this, &FrmRenameFolder::pctCancel_Release);

    SetFormFont(this);
    Text1->setFocus();
}

void FrmRenameFolder::pctOk_Release() {
    // The text is stored before the check, so an empty box leaves gInputName empty while the
    // dialog stays open.
    gInputName = Text1->text();
    if (gInputName.isEmpty()) {
        MsgPlain(u"이름을 입력하세요."_s);
        return;
    }
    accept();
}

void FrmRenameFolder::pctCancel_Release() {
    reject();
}

// Cancel and the window's close box end here; Escape does not.
void FrmRenameFolder::reject() {
    gInputName.clear();
    QDialog::reject();
}

void FrmRenameFolder::keyPressEvent(QKeyEvent* event) {
    // Text1 gives Enter and Escape no meaning: no default button, no closing.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Returning here keeps QDialog::keyPressEvent from treating Escape as a reject, which
        // would clear gInputName and close the dialog.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
