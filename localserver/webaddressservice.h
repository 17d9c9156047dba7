#pragma once
// The local server's web address book: RGQ uploads of contacts.
//
// An RGQ whose count is 1 to 20 and whose length is exactly 18 + 94 x count
// is answered "0015RGR" + the request's ID8; its records are kept for the
// run and logged one line each. Any other RGQ is refused with "0010NOSRGR".

#include <QByteArray>
#include <QList>
#include <QString>

class LocalServer;
class Session;

struct WebAddressEntry {
    QString user;   // the request's ID8 without its filling blanks
    QString folder; // each field without its filling blanks
    QString name;
    QString mobile;
    QString email;
};

class WebAddressService {
public:
    static constexpr int kRecordBytes = 94;
    static constexpr int kMaxRecords = 20;

    explicit WebAddressService(LocalServer* server);

    // The records of a well-formed RGQ; false (and nothing added) otherwise.
    static bool ParseRGQ(const QByteArray& frame, QList<WebAddressEntry>* records);

    // Every record accepted in this run, in order.
    const QList<WebAddressEntry>& records() const { return m_records; }

private:
    void upload(Session& session, const QByteArray& frame);

    QList<WebAddressEntry> m_records;
};
