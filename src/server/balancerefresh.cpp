#include "server/balancerefresh.h"

#include "platform/msgbox.h"
#include "server/accountreplies.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "shell/endprogram.h"

using namespace Qt::Literals::StringLiterals;

namespace {
bool refreshing = false;
}

bool IsRefreshingBalance() {
    return refreshing;
}

void RefreshBalance() {
    IdleCount = 0;
    // A second request while the first waits could take the first one's
    // answer; the running refresh answers both.
    if (refreshing) return;
    refreshing = true;
    const ReplyResult reply = RequestReply(BuildCHQ(gUserID), u"CHR"_s, false, true);
    refreshing = false;
    if (IsEnding()) return;
    if (reply.position == 0) {
        MsgInfo(u"서버로부터 CASH 정보를 받지못했습니다.\r잠시후에 다시 갱신하시기 바랍니다.\r감사합니다."_s);
        return;
    }
    RecvCHR(reply.position);
    MsgInfo(u"CASH 정보가 갱신되었습니다.\r감사합니다."_s);
}
