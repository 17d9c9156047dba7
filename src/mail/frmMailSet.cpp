#include "mail/frmMailSet.h"

#include "mail/clsSMTP.h"
#include "mail/frmSMTP.h"
#include "mail/mailglobals.h"
#include "mail/mailsettings.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/placement.h"
#include "ui_frmMailSet.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

frmMailSet::frmMailSet(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::frmMailSet>()) {
    ui->setupUi(this);
    setObjectName(u"frmMailSet"_s);
    txtMail1 = ui->txtMail1;
    txtMail2 = ui->txtMail2;
    txtSMTP = ui->txtSMTP;
    Command3 = ui->Command3;
    txtPort = ui->txtPort;
    pctSave = ui->pctSave;
    pctCancel = ui->pctCancel;

    pctSave->setCaption(u"저장"_s);
    pctSave->setImages(1, 2);
    pctSave->showImage(1);
    pctCancel->setCaption(u"취소"_s);
    pctCancel->setImages(3, 4);
    pctCancel->showImage(3);

    connect(Command3, &QPushButton::clicked, this, &frmMailSet::Command3_Click);
    connect(pctSave, &PictureButton::released, this, &frmMailSet::pctSave_Release);
    connect(pctCancel, &PictureButton::released, this, &frmMailSet::pctCancel_Release);

    // The sender's boxes take a whole address: 64 characters before the
    // "@", 254 in all (less the "@" and one character before it); the
    // server's box a whole host name. A stored value longer than its box is
    // shown whole, not cut behind the user's back (a save would store the
    // cut value).
    txtMail1->setMaxLength(int(clsSMTP::kMaxLocalPart));
    txtMail2->setMaxLength(int(clsSMTP::kMaxAddress - 2));
    txtSMTP->setMaxLength(int(kMaxHostName));
    const auto show = [](QLineEdit* box, const QString& text) {
        box->setMaxLength(std::max<int>(box->maxLength(), int(text.size())));
        box->setText(text);
        // A value longer than its box opens at its start, where a server or
        // an address is recognised.
        box->setCursorPosition(0);
    };

    // Load.
    txtPort->setText(u"25"_s);
    if (const auto row = LoadMailSettings(gUserID)) {
        show(txtMail1, row->mail1);
        show(txtMail2, row->mail2);
        show(txtSMTP, row->smtp);
        txtPort->setText(row->port);
    }
    SetFormFont(this);
    // Each box opens wide enough for what it usually holds in the window's
    // font: a local part, a domain or server name such as
    // "example-company.co.kr", a port of five digits. A wider window gives
    // its room to the sender's and the server's boxes, the domain the
    // larger share.
    const auto roomFor = [](const QLineEdit* box, int chars) {
        return box->fontMetrics().horizontalAdvance(QString(chars, u'x')) + 16;
    };
    txtMail1->setMinimumWidth(roomFor(txtMail1, 16));
    txtMail2->setMinimumWidth(roomFor(txtMail2, 26));
    txtSMTP->setMinimumWidth(roomFor(txtSMTP, 26));
    txtPort->setMaximumWidth(txtPort->fontMetrics().horizontalAdvance(u"00000"_s) + 16);
    ui->laySender->setStretchFactor(txtMail1, 2);
    ui->laySender->setStretchFactor(txtMail2, 3);
    // The note takes the width beside its mark; a taller window leaves the
    // room below the note, the buttons keeping their height at the bottom.
    ui->layNote->setStretch(1, 1);
    ui->layWindow->insertStretch(ui->layWindow->indexOf(ui->layButtons), 1);
    adjustSize();
    PlaceBesideMain(this);
}

frmMailSet::~frmMailSet() = default;

void frmMailSet::Command3_Click() {
    IdleCount = 0;
    frmSMTP* chooser = Form<frmSMTP>();
    m_chooser = chooser;
    chooser->SetTarget(txtSMTP);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

void frmMailSet::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_chooser) UnloadForm(m_chooser);
}

void frmMailSet::pctSave_Release() {
    // A running mailing sends its later batches through gSMTP: new settings
    // would empty it halfway.
    if (gMailingActive) {
        MsgInfo(u"전송이 진행 중입니다. 전송이 끝난 후 다시 시도하세요."_s);
        return;
    }
    // A blank typed around a field would make every mail fail.
    for (QLineEdit* box : {txtMail1, txtMail2, txtSMTP, txtPort})
        box->setText(box->text().trimmed());
    const auto port = CheckMailPort(txtPort->text());
    if (!port) {
        MsgInfo(u"저장에 실패했습니다."_s);
        txtPort->setFocus();
        return;
    }
    const MailSettings settings{txtMail1->text(), txtMail2->text(), txtSMTP->text(), txtPort->text()};
    if (SaveMailSettings(gUserID, settings)) {
        MsgInfo(u"저장에 실패했습니다."_s);
        UnloadForm(this);
        return;
    }
    MsgInfo(u"성공적으로 저장되었습니다."_s);
    if (gSMTP) {
        gSMTP->Set_FromAddress(settings.mail1 + u'@' + settings.mail2, QString());
        gSMTP->Set_MailServer(settings.smtp);
        gSMTP->Set_SMTPPort(*port);
    }
    gMailReady = true;
    UnloadForm(this);
}

void frmMailSet::pctCancel_Release() {
    UnloadForm(this);
}

void RegisterMailSetWindow() {
    if (IsWindowRegistered(u"frmMailSet"_s)) return;
    RegisterWindow<frmMailSet>();
}
