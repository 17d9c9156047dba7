/*
 * Holds the shared SMTP client and mail flags. CreateSMTP registers the release with the program's
 * end only once. ReleaseSMTP clears gSMTP before closing the client.
 */
#include "mail/mailglobals.h"

#include "mail/clsSMTP.h"
#include "shell/endprogram.h"

clsSMTP* gSMTP = nullptr;
bool gMailReady = false;
bool gMailingActive = false;

void CreateSMTP() {
    static bool closerRegistered = false;
    if (!closerRegistered) {
        RegisterEndCloser(ReleaseSMTP);
        closerRegistered = true;
    }
    if (!gSMTP) gSMTP = new clsSMTP();
}

void ReleaseSMTP() {
    if (!gSMTP) return;
    clsSMTP* smtp = gSMTP;
    gSMTP = nullptr;
    smtp->Disconnect();
    smtp->ReleaseWhenIdle();
}
