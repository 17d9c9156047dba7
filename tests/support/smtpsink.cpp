/*
 * Runs the Python SMTP sink as a child process and learns its port from the first line it prints.
 * Stored mails are read back one file at a time through a second script.
 */
#include "smtpsink.h"
#include "timebounds.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kPython = u"/usr/bin/python3"_s;
}

SmtpSink::~SmtpSink() {
    Stop();
}

QString SmtpSink::Script(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/support/"_s + name;
}

// Standard error goes to the test's own output, while standard output is kept for the port line.
// Reads poll every 100 ms until a newline arrives, the process stops, or the scaled 15-second
// deadline passes.
QString SmtpSink::Start(const QStringList& extra) {
    m_process.setProgram(kPython);
    m_process.setArguments(QStringList{Script(u"smtp_sink.py"_s), m_dir.path()} + extra);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted()) return m_process.errorString();
    QByteArray out;
    const QDeadlineTimer deadline(ScaledMs(15000));
    while (!out.contains('\n')) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return u"the SMTP sink printed no port"_s;
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
    }
    // The line is trimmed and its first five characters are skipped before the number is read.
    // Text there that is not a number gives port 0 and an error.
    m_port = static_cast<quint16>(out.trimmed().mid(5).toUInt());
    if (m_port == 0) return u"unreadable port: "_s + QString::fromLatin1(out);
    return {};
}

// terminate asks the sink to stop, and waitForFinished then waits up to its default of 30 seconds.
void SmtpSink::Stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    m_process.waitForFinished();
}

QList<QJsonObject> SmtpSink::Mails() const {
    QList<QJsonObject> mails;
    // Files are read in name order. A mail that read_mail.py cannot turn into JSON yields an empty
    // object.
    const QStringList files = QDir(m_dir.path()).entryList({u"*.eml"_s}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QProcess reader;
        reader.start(kPython, {Script(u"read_mail.py"_s), m_dir.filePath(file)});
        reader.waitForFinished(30000);
        mails << QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }
    return mails;
}
