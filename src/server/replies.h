#pragma once
// Readers of every reply, refusal and push the server sends: each takes one
// received frame (its length digits and code included) and returns its
// fields as typed values. What to do with them is the handlers' business,
// including the length check (LengthMatches, wire.h) where they make it.
//
// Reads are bounded by the frame: a field past its end reads 0 or empty. A
// count stated in the frame is honoured only as far as whole records fit;
// CountFits tells whether every record the count states lies inside the
// frame, so a handler can refuse a frame that claims more than it holds.
// Texts come back as they stand, padding blanks kept.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Unit price and the three balances (33 bytes of digits).
struct BalanceBlock {
    qint64 unitPrice = 0; // 3 digits
    qint64 cash1 = 0;     // 10 digits each
    qint64 cash2 = 0;
    qint64 cash3 = 0;
    bool present = false; // all 33 bytes lie inside the frame
};
inline constexpr int kBalanceBlockLength = 33;
BalanceBlock ReadBalanceBlock(const QByteArray& frame, int pos);

// Delivery result of one recipient (10 bytes; SRR and XCN).
struct ResultRecord {
    int runningNo = 0; // 7 digits: Layer of its tblSendNo row
    QString status;    // "1" delivered, "2" failed, "3" cancelled
    QString detail;    // 2 characters
};

// One entry of the payment history (89 bytes).
struct PaymentRecord {
    QString dateTime;    // 19 characters
    QString description; // 40 bytes
    qint64 amount1 = 0;  // 10 digits each
    qint64 amount2 = 0;
    qint64 amount3 = 0;
};

// One day of the statistics (50 bytes).
struct StatRecord {
    QString sendDate; // "yyyy-mm-dd"
    qint64 totalQuant = 0;
    qint64 errorQuant = 0;
    qint64 cancelQuant = 0;
    qint64 sendQuant = 0;
};

// One template of the server library (135 bytes).
struct TemplateItem {
    QString list;      // "B" or "N"
    QString messageId; // 10 characters
    int groupNo = 0;   // 2 digits
    int subjectNo = 0; // 2 digits
    QString title;     // 40 bytes
    QString content;   // 80 bytes
};

// One group or subject of the server library (42 bytes).
struct GroupRecord {
    int number = 0;
    QString name; // 40 bytes
};
using SubjectRecord = GroupRecord;

// One banner of the login reply (63 bytes).
struct BannerInfo {
    QString URL;     // 60 characters, without "http://"
    int ShowMin = 0; // minutes on show
};

// Routing reply: for RouteResult "0" the message server's host and port; for
// any value but "0" and "V" the login result at 16.
struct RsrReply {
    QString routeResult;
    QString host; // 15 characters as they stand
    int port = 0;
    QString loginResult;
};

struct LirReply {
    QString loginResult;
    int grade = 0;
    bool cashFlag = false; // byte 18 is "1"
    BalanceBlock balance;
    qint64 noticeMax = 0;
    int idleMinutes = 0;
    QString homeUrl; // 60 characters as they stand
    int bannerCount = 0;
    QList<BannerInfo> banners;
    bool countFits = false;
};

struct NfrReply {
    qint64 noticeNo = 0;
    QString piece; // "S", "C", "E" or "F"
    QString text;  // from 27 to the end of the frame
};

struct ChrReply {
    BalanceBlock balance;
};

struct CprReply {
    QString lastByte; // "0": the password was changed
};

struct PmrReply {
    QString endFlag; // "E" on the last part
    int count = 0;
    QList<PaymentRecord> records;
    bool countFits = false;
};

struct StrReply {
    QString endFlag;
    int count = 0;
    QList<StatRecord> records;
    bool countFits = false;
};

// An accepted recipient of an SCQ.
struct ScrRecord {
    int runningNo = 0;
    QString resultCode; // 2 characters
};

struct ScrReply {
    QString sendTime;
    int count = 0;
    QList<ScrRecord> records;
    bool countFits = false;
    BalanceBlock balance; // at 39 + 9 x count
};

struct McrReply {
    QString sendTime;
    int count = 0;
    QList<int> runningNumbers;
    bool countFits = false;
    // The digit at 38 + 7 x count (a non-digit reads 0); absent past the end.
    std::optional<int> result;
    BalanceBlock balance; // at 39 + 7 x count
};

// What a CCR's result character that is not a digit reads as: no result the
// client knows, so no cancellation.
inline constexpr int kCcrNotADigit = -1;

struct CcrReply {
    QString sendTime; // at 16: the sending answered, as its CCQ carried it
    // At 35: its digit; a blank or missing character reads 0 (cancelled), any
    // other character kCcrNotADigit.
    int result = 0;
};

struct CtrReply {
    int firstCount = 0; // list "B"
    QStringList firstIds;
    int secondCount = 0; // list "N", at 19 + 10 x firstCount
    QStringList secondIds;
    bool countFits = false; // both lists fit
};

struct CfrReply {
    QString endFlag;
    int count = 0;
    QList<TemplateItem> items;
    bool countFits = false;
};

struct GrrReply {
    int count = 0;
    QList<GroupRecord> groups;
    bool countFits = false;
};

struct SurReply {
    int groupNo = 0;
    int count = 0;
    QList<SubjectRecord> subjects;
    bool countFits = false;
};

// Refusal: the code of the reply that will not come.
struct NosReply {
    QString code;
};

// Push: a page of a sending is complete.
struct SirPush {
    QString sendTime;
    QString completionTime;
    int failed = 0;
    int cancelled = 0;
    BalanceBlock balance;
};

// Push: delivery results. Records are read from 71 while ten bytes remain;
// the stated count is not used for that.
struct SrrPush {
    QString sendTime;
    BalanceBlock balance;
    int statedCount = 0;
    QList<ResultRecord> records;
};

// Push: results asked for by XIQ; a count of 0 ends the download.
struct XcnPush {
    QString sendTime;
    int count = 0;
    QList<ResultRecord> records;
    bool countFits = false;
};

RsrReply ReadRSR(const QByteArray& frame);
LirReply ReadLIR(const QByteArray& frame);
NfrReply ReadNFR(const QByteArray& frame);
ChrReply ReadCHR(const QByteArray& frame);
CprReply ReadCPR(const QByteArray& frame);
PmrReply ReadPMR(const QByteArray& frame);
StrReply ReadSTR(const QByteArray& frame);
ScrReply ReadSCR(const QByteArray& frame);
McrReply ReadMCR(const QByteArray& frame);
CcrReply ReadCCR(const QByteArray& frame);
// The SendTime at 16 (19 bytes, blanks kept), where CCQ and XIQ carry it and
// CCR names it back.
QString SendTimeNamed(const QByteArray& frame);
CtrReply ReadCTR(const QByteArray& frame);
CfrReply ReadCFR(const QByteArray& frame);
GrrReply ReadGRR(const QByteArray& frame);
SurReply ReadSUR(const QByteArray& frame);
NosReply ReadNOS(const QByteArray& frame);
SirPush ReadSIR(const QByteArray& frame);
SrrPush ReadSRR(const QByteArray& frame);
XcnPush ReadXCN(const QByteArray& frame);
