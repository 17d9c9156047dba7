/*
 * Sends PMQ for the period, feeds each PMR part to RecvPMR, and waits for the next part until none
 * comes.
 */
#include "server/paymenthistory.h"

#include "server/accountreplies.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "shell/endprogram.h"

using namespace Qt::Literals::StringLiterals;

bool RequestPaymentHistory(const QDate& first, const QDate& last) {
    if (first.daysTo(last) < 0) return false;
    const QByteArray packet = BuildPMQ(gUserID, first, last);
    if (packet.isEmpty()) return false;
    ReplyResult part = RequestReply(packet, u"PMR"_s, true, true);
    // Position 0 means no part arrived; the end flag "E" or the program ending stops the loop
    // early.
    while (part.position != 0 && !IsEnding()) {
        if (RecvPMR(part.position) == u"E") break;
        part = WaitNextPart(u"PMR"_s);
    }
    return true;
}
