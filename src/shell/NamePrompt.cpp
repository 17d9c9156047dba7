/*
 * Builds the modal name prompt and routes every way out through two handlers: OK stores the typed
 * text in gInputName and accepts, while all cancelling paths go through reject, which clears it.
 * Keys typed into the box are filtered by the dialog itself; Enter and Escape are passed on as
 * clicks of hidden buttons, whose handlers call the picture buttons' handlers, and "(" is refused
 * with a message.
 */
#include "shell/NamePrompt.h"

#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/folderstore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

NamePrompt::NamePrompt(const QString& name, const QString& title, const QString& startText, QWidget* parent)
    : QDialog(parent) {
    // An earlier result is never taken for this one.
    gInputName.clear();

    setObjectName(name);
    setWindowTitle(title);
    setModal(true);

    Text1 = new QLineEdit(startText, this);
    Text1->setObjectName(u"Text1"_s);
    // The dialog filters the box's keys before the line edit sees them, which lets it drop "(" and
    // take over Enter and Escape.
    Text1->installEventFilter(this);

    pctOk = new PictureButton(u"확인"_s, 1, 2, this);
    pctOk->setObjectName(u"pctOk"_s);
    pctCancel = new PictureButton(u"취소"_s, 3, 4, this);
    pctCancel->setObjectName(u"pctCancel"_s);

    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdCancel = new QPushButton(u"Cancel"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* b : {cmdOk, cmdCancel}) {
        // With no default or auto-default button, the dialog's own Enter handling presses nothing,
        // so Enter reaches eventFilter and goes only through cmdOk.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->hide();
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pctOk);
    buttons->addWidget(pctCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);

    connect(pctOk, &PictureButton::released, this, &NamePrompt::pctOk_Release);
    connect(pctCancel, &PictureButton::released, this, &NamePrompt::pctCancel_Release);
    connect(cmdOk, &QPushButton::clicked, this, &NamePrompt::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &NamePrompt::cmdCancel_Click);

    Text1->setFocus();
}

void NamePrompt::pctOk_Release() {
    // An empty box hands back "", which the callers take as cancelled.
    gInputName = Text1->text();
    accept();
}

void NamePrompt::pctCancel_Release() {
    reject();
}

void NamePrompt::cmdOk_Click() {
    pctOk_Release();
}

void NamePrompt::cmdCancel_Click() {
    pctCancel_Release();
}

// Cancel, Escape and the window's close box all end here.
void NamePrompt::reject() {
    // Cleared before the base reject ends the dialog, so the caller never sees text typed before
    // cancelling.
    gInputName.clear();
    QDialog::reject();
}

bool NamePrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        // Every key pressed in the box counts as activity, a refused "(" included.
        IdleCount = 0;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The typed text is compared, not the key code, so "(" is caught whatever key combination
        // produced it; returning true keeps it out of the box.
        if (key->text() == u"("_s) {
            MsgPlain(u"( 은 입력할수 없습니다"_s);
            Text1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // The click reaches cmdCancel_Click, then pctCancel_Release, then reject, so Escape
            // ends exactly as Cancel does.
            cmdCancel->click();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdOk->click();
            return true;
        }
    }
    // Other keys, and events of other objects, go on to the base class and reach the box.
    return QDialog::eventFilter(watched, event);
}
