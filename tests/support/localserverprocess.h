#pragma once
// The built tessaro-localserver run as a child process on free ports, for
// tests that talk to it the way the program does. It prints its routing port
// and then its message port, one line each ("routing 12345", "message 12346");
// Start waits for both lines. The destructor stops the server.

#include <QProcess>
#include <QString>
#include <QStringList>

class LocalServerProcess {
public:
    LocalServerProcess() = default;
    ~LocalServerProcess();
    LocalServerProcess(const LocalServerProcess&) = delete;
    LocalServerProcess& operator=(const LocalServerProcess&) = delete;

    // Starts the server with both ports 0 and the Extra arguments (e.g.
    // "--data", file). Returns an empty text once both ports are known, or
    // what went wrong.
    QString Start(const QStringList& extra = {});
    void Stop();

    quint16 routingPort() const { return m_routing; }
    quint16 messagePort() const { return m_message; }

private:
    QProcess m_process;
    quint16 m_routing = 0;
    quint16 m_message = 0;
};
