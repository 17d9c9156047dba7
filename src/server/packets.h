#pragma once
// Builders of every request the client sends to the routing and message
// servers. Each returns the whole frame as code-page-949 bytes, its length
// digits counted in bytes, ready for SendPacket.
//
// A builder refuses (returns an empty array) when a number is negative or
// wider than its field, when a count lies outside the range its request
// allows, or when the frame would exceed 9,999 bytes; the caller treats the
// request as failed. Texts are never refused: they are cut or padded to
// their widths (see wire.h).
//
// UserId is the logged-in ID (gUserID); it becomes the 8-byte ID field.
// Time stamps (SendTime, SetTime) are "yyyy-mm-dd hh:mm:ss" texts written as
// 19-byte fields; SendLevel is one character.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Version the routing server checks.
inline constexpr char ClientVersion[] = "01001";

// Most recipients of one SCQ and numbers of one MCQ, records of one RGQ.
inline constexpr int kMaxScqRecords = 20;
inline constexpr int kMaxMcqNumbers = 100;
inline constexpr int kMaxRgqRecords = 20;

// One recipient of an SCQ: its own number, callback number and page text.
struct RecipientRecord {
    qint64 runningNo = 0; // Layer of its tblSendNo row, 7 digits
    QString recipient;    // dashes removed, 14 bytes
    QString callback;     // dashes removed, 14 bytes
    QString pageText;     // one 80-byte page, line breaks as CR LF
};

// One template asked for in a CFQ.
struct TemplateRequest {
    QString list;      // "B" (first emoticon list) or "N" (second), 1 byte
    QString messageId; // 10 bytes
};

// One contact uploaded by RGQ (94 bytes).
struct WebAddressRecord {
    QString folder; // 20 bytes
    QString name;   // 20 bytes
    QString mobile; // dashes and blanks removed, 14 bytes
    QString email;  // 40 bytes
};

// Routing request: "0020RSQ", ID, ClientVersion.
QByteArray BuildRSQ(const QString& userId);
// Login; Force takes over an ID in use elsewhere (ForceFlag "1").
QByteArray BuildLIQ(const QString& userId, const QString& password, bool force);
QByteArray BuildLOQ(const QString& userId);
// Notices First to Last (10 digits each).
QByteArray BuildNFQ(const QString& userId, qint64 first, qint64 last);
QByteArray BuildCHQ(const QString& userId);
QByteArray BuildCPQ(const QString& userId, const QString& currentPassword, const QString& newPassword);
// Payment history and daily statistics of First to Last, written "yyyy-MM-dd"
// whatever the locale; an invalid date refuses.
QByteArray BuildPMQ(const QString& userId, const QDate& first, const QDate& last);
QByteArray BuildSTQ(const QString& userId, const QDate& first, const QDate& last);
// One packet of a per-recipient sending: 1 to 20 records.
QByteArray BuildSCQ(const QString& userId, const QString& sendTime, const QString& sendLevel,
                    const QString& setTime, qint64 packetCount, qint64 packetNo,
                    const QList<RecipientRecord>& records);
// One packet of a same-text sending: 1 to 100 numbers, numbered on from
// FirstRunningNo.
QByteArray BuildMCQ(const QString& userId, const QString& sendTime, const QString& sendLevel,
                    const QString& setTime, const QString& callback, const QString& pageText,
                    qint64 packetCount, qint64 packetNo, qint64 firstRunningNo, const QStringList& numbers);
// Cancel a reserved sending / ask again for its results.
QByteArray BuildCCQ(const QString& userId, const QString& sendTime);
QByteArray BuildXIQ(const QString& userId, const QString& sendTime);
QByteArray BuildCTQ(const QString& userId);
// Templates to download; at most 907 fit in one frame.
QByteArray BuildCFQ(const QString& userId, const QList<TemplateRequest>& items);
QByteArray BuildGRQ(const QString& userId);
QByteArray BuildSUQ(const QString& userId, qint64 groupNo);
// Contacts for the web address book: 1 to 20 records.
QByteArray BuildRGQ(const QString& userId, const QList<WebAddressRecord>& records);
// Acknowledgement of an XCN: its SendTime and the running numbers it carried.
QByteArray BuildXCA(const QString& userId, const QString& sendTime, const QList<qint64>& runningNumbers);
