#pragma once
// tests/support/smtp_sink.py run as a child process (Debian's own Python,
// which alone imports aiosmtpd) on a free loopback port, storing the mails it
// takes in a folder of its own; Mails reads them back through read_mail.py
// (Python's email package), so the client's MIME is checked by a real parser.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SmtpSink {
public:
    SmtpSink() = default;
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // Starts the sink with the Extra arguments ("--refuse", address;
    // "--fail-data", n). Returns an empty text once its port is known, or
    // what went wrong.
    QString Start(const QStringList& extra = {});
    void Stop();
    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }

    // Every stored mail in the order taken, as read_mail.py prints it:
    // "envelope" (mail_from, rcpt_tos, connection), "headers" (name → list
    // of decoded values), "parts" (type, charset, text, filename, sha256,
    // size, lines). A mail that could not be read is an empty object.
    QList<QJsonObject> Mails() const;

    // The path of a support script beside this file.
    static QString Script(const QString& name);

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
};
