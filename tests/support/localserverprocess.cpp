/*
 * Runs the built local server as a child process with both ports set to 0, reads the two port
 * lines it prints within a scaled deadline of ten seconds, and terminates it on Stop or on
 * destruction.
 */
#include "localserverprocess.h"
#include "timebounds.h"

#include <QDeadlineTimer>
#include <QList>

using namespace Qt::Literals::StringLiterals;

LocalServerProcess::~LocalServerProcess() {
    Stop();
}

QString LocalServerProcess::Start(const QStringList& extra) {
    m_process.setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s);
    m_process.setArguments(QStringList{u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s} + extra);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted()) return m_process.errorString();
    QByteArray out;
    const QDeadlineTimer deadline(ScaledMs(10000));
    // Reads in rounds of 100 ms until two newlines have arrived; a process that stops first ends
    // the wait with an error.
    while (out.count('\n') < 2) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return u"the local server printed no ports"_s;
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
    }
    const QList<QByteArray> lines = out.split('\n');
    // mid(8) skips the eight characters of "routing " or "message " before the number; a number
    // that cannot be read gives 0, which the check below reports.
    m_routing = static_cast<quint16>(lines.at(0).mid(8).toUInt());
    m_message = static_cast<quint16>(lines.at(1).mid(8).toUInt());
    if (m_routing == 0 || m_message == 0) return u"unreadable ports: "_s + QString::fromLatin1(out);
    return {};
}

void LocalServerProcess::Stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    // terminate sends SIGTERM, and waitForFinished waits up to its default 30 seconds.
    m_process.terminate();
    m_process.waitForFinished();
}
