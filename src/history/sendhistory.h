#pragma once
// The send history as the history window shows it: the pages (tblSend rows)
// of one user in a period and time-of-day range, newest first, the
// recipients (tblSendNo rows) and counts of one page, the texts of the send
// kind and of a recipient's result, and the local deletions.
//
// A page is named by its key, the SendTime text "yyyy-mm-dd hh:mm:ss" as the
// list shows it; every later statement uses that text as it stands. Every
// value is bound. Nothing here tells the server anything: the deletions are
// local and leave the unacknowledged copies (tblFailMsg) alone.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Which kinds of sending the search lists.
enum class SendKindFilter {
    All,       // every SendLevel, also codes no option names
    Immediate, // "1" and "3"
    Reserved,  // "2" and "4"
};

struct SendHistoryFilter {
    QString userId;
    QDate from;
    QDate to;
    // The time fields as they read, prompt characters included ("12:__:__").
    QString timeFrom;
    QString timeTo;
    SendKindFilter kind = SendKindFilter::All;
};

// A page's ErrCount counts every recipient not accepted yet: those known
// failed and those whose result is not known (their packet left and no
// answer has told; the row's Return is '2' and its ReturnCode empty). The
// stored count stays so (the delivery results recount it that way); what
// the window shows tells the two apart, so that nobody reads a result not
// known as a failure and sends the message again.
struct ErrorCounts {
    std::optional<qint64> failed; // empty when ErrCount is not a number
    qint64 notKnown = 0;
};

// ErrCount split by the number of the page's recipients whose result is not
// known: those are taken out of it, never more than it holds (a page whose
// completion the server reported as wholly delivered shows none).
ErrorCounts SplitErrors(const std::optional<qint64>& errors, qint64 notKnownRows);

// One listed page, its cells as the list shows them. A count the row does not
// hold as a number is empty.
struct SendHistoryRow {
    QString key;      // SendTime: its first 10 characters, a blank, its last 8
    QString kindText; // SendKindText of SendLevel
    QString message;  // SendMsg
    std::optional<qint64> total;
    std::optional<qint64> sent;
    std::optional<qint64> errors; // ErrCount as stored
    ErrorCounts shown;            // ErrCount as the list shows it
    QString returnTime;
};

struct SendHistoryList {
    QList<SendHistoryRow> rows;
    qint64 total = 0; // the sum of the rows' TotCount
};

// One bound of the period: the date in the short-date format, a blank and
// the time text as it stands.
QString SendHistoryBound(const QDate& date, const QString& time);

// The user's pages whose SendTime lies between the two bounds, both
// included, of the chosen kinds, newest first, each with its recipients
// whose result is not known counted (one statement for the whole list). A
// failing query lists nothing.
SendHistoryList ListSendHistory(const SendHistoryFilter& filter);

// "즉시" for level 1, "예약" for 2, "엑셀" for anything else; the level is
// read as a number.
QString SendKindText(const QString& level);

// "전송완료", "취소", "실패", "에러" for "00" to "03"; "" for any other code,
// also for none: a recipient whose result is not known (its packet went and
// no answer has told) reads neither failed nor sent.
QString ResultText(const QString& returnCode);

// A recipient number as the detail shows it: 10 characters 3-3-4, 11
// characters 3-4-4, any other length as stored.
QString HistoryPhoneText(const QString& number);

struct SendRecipientRow {
    QString phone;  // HistoryPhoneText of HandPhone
    QString result; // ResultText of ReturnCode
};

// The recipients and counts of one page. found: the page row exists; its
// counts stay empty where the row does not hold a number.
struct SendDetail {
    QList<SendRecipientRow> recipients; // in Layer order
    bool found = false;
    std::optional<qint64> total;
    std::optional<qint64> sent;
    std::optional<qint64> cancelled;
    std::optional<qint64> errors; // ErrCount as stored
    ErrorCounts shown;            // ErrCount split by the recipients read
    QString message;
};

SendDetail ReadSendDetail(const QString& userId, const QString& key);

// Deletes the user's pages named by keys and their recipients, every page of
// the call in one transaction: all or nothing. A failure is rolled back and
// logged; false then.
bool DeleteSendings(const QString& userId, const QStringList& keys);

// Deletes every page and recipient of the user (other users' rows stay), in
// one transaction; false, rolled back and logged, on a failure.
bool DeleteSendHistory(const QString& userId);
