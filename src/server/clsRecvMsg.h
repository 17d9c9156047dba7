#pragma once
// One received packet as it waits in the receive queue: the whole frame
// (length digits included) and its three-letter code.

#include <QByteArray>
#include <QString>

class clsRecvMsg {
public:
    clsRecvMsg() = default;
    clsRecvMsg(const QByteArray& message, const QString& cmd);

    // The whole packet, bytes as they arrived (code page 949).
    const QByteArray& RecvMessage() const { return m_message; }
    void SetRecvMessage(const QByteArray& message) { m_message = message; }

    // Always exactly three characters: a shorter code is filled with blanks,
    // a longer one cut.
    const QString& Cmd() const { return m_cmd; }
    void SetCmd(const QString& cmd);

private:
    QByteArray m_message;
    QString m_cmd = QStringLiteral("   ");
};
