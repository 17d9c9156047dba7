#pragma once
// Waits until the client has read what a scripted peer wrote so far: a
// refusal naming no request of the client's ("NOS" for "XYZ") is written
// last, and frames are handled in the order they come, so once it waits in
// the receive queue everything before it has been applied. It is taken out
// again. Also returns when the program is ending (an answer before it ended
// the program).

#include "ScriptedPeer.h"

#include "server/connection.h"
#include "shell/endprogram.h"

#include <QTest>

inline void WaitUntilClientRead(ScriptedPeer& peer) {
    peer.send("0010NOSXYZ");
    QTRY_VERIFY(IsEnding() || (gRecvInfo && gRecvInfo->SearchNOS(QStringLiteral("XYZ")) != 0));
    if (gRecvInfo)
        if (const int marker = gRecvInfo->SearchNOS(QStringLiteral("XYZ"))) gRecvInfo->Delete(marker);
}
