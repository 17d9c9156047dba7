#include "mail/OpenMailSend.h"

#include "mail/clsSMTP.h"
#include "mail/frmMailSend.h"
#include "mail/mailglobals.h"
#include "mail/mailsettings.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/MainMenuBar.h"
#include "shell/WorkWindow.h"

using namespace Qt::Literals::StringLiterals;

void OpenMailSend() {
    // A running mailing sends its later batches with the client as it
    // stands: the attachments must stay.
    if (gMailingActive) {
        ShowWindow(u"frmMailSend"_s);
        return;
    }
    const auto row = LoadMailSettings(gUserID);
    if (!row) {
        gMailReady = false;
        MsgInfo(u"메일설정을 먼저 하십시요."_s);
        ShowWindow(u"frmMailSet"_s);
        return;
    }
    if (gSMTP) {
        gSMTP->Set_MailServer(row->smtp);
        gSMTP->Set_FilePathIni();
        // A stored port that is no port leaves the client's port as it was.
        if (const auto port = CheckMailPort(row->port)) gSMTP->Set_SMTPPort(*port);
        gSMTP->Set_FromAddress(row->mail1 + u'@' + row->mail2, QString());
    }
    ShowWindow(u"frmMailSend"_s);
}

void InstallOpenMailSend() {
    if (!IsWindowRegistered(u"frmMailSend"_s)) RegisterWindow<frmMailSend>();
    SetOpenMailSend(&OpenMailSend);
}
