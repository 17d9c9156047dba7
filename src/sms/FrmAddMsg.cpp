#include "sms/FrmAddMsg.h"

#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/PictureButton.h"
#include "shell/folderstore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

FrmAddMsg::FrmAddMsg(QWidget* parent) : QDialog(parent) {
    // No earlier dialog's answer is taken for this one.
    gInputName.clear();

    setObjectName(u"FrmAddMsg"_s);
    setWindowTitle(u"제목을 입력하세요"_s);
    setModal(true);

    Text1 = new QLineEdit(u"10"_s, this);
    Text1->setObjectName(u"Text1"_s);
    Text1->installEventFilter(this);

    pctOk = new PictureButton(u"확인"_s, 1, 2, this);
    pctOk->setObjectName(u"pctOk"_s);
    pctCancel = new PictureButton(u"취소"_s, 3, 4, this);
    pctCancel->setObjectName(u"pctCancel"_s);
    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    cmdCancel = new QPushButton(u"Cancel"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* button : {cmdOk, cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->hide();
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pctOk);
    buttons->addWidget(pctCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addLayout(buttons);

    connect(pctOk, &PictureButton::released, this, &FrmAddMsg::pctOk_Release);
    connect(pctCancel, &PictureButton::released, this, &FrmAddMsg::pctCancel_Release);
    connect(cmdOk, &QPushButton::clicked, this, &FrmAddMsg::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmAddMsg::cmdCancel_Click);

    SetFormFont(this);
    Text1->setFocus();
}

void FrmAddMsg::pctOk_Release() {
    gInputName = Text1->text();
    accept();
}

void FrmAddMsg::pctCancel_Release() {
    reject();
}

void FrmAddMsg::cmdOk_Click() {
    pctOk_Release();
}

void FrmAddMsg::cmdCancel_Click() {
    pctCancel_Release();
}

void FrmAddMsg::reject() {
    gInputName.clear();
    QDialog::reject();
}

bool FrmAddMsg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        IdleCount = 0;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == u"("_s) {
            MsgPlain(u"( 은 입력할수 없습니다"_s);
            Text1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdOk_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString AskMessageTitle() {
    // One instance, registered so that closing every window also ends it;
    // unloaded afterwards, so the next opening starts afresh.
    QPointer<FrmAddMsg> prompt = Form<FrmAddMsg>();
    CenterOverMain(prompt);
    prompt->exec();
    if (prompt) UnloadForm(prompt);
    return gInputName;
}
