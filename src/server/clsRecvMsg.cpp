/*
 * The constructor passes the code through SetCmd, so Cmd is already normalized.
 */
#include "server/clsRecvMsg.h"

clsRecvMsg::clsRecvMsg(const QByteArray& message, const QString& cmd) : m_message(message) {
    SetCmd(cmd);
}

void clsRecvMsg::SetCmd(const QString& cmd) {
    m_cmd = cmd.left(3).leftJustified(3, u' ');
}
