#pragma once
// The rows of one sending in the local database, written page position by
// page position: one tblSend row per page position under its own SendTime,
// and per recipient of that position one tblSendNo row and one tblFailMsg
// copy, numbered by the recipient's running number (Layer). Every recipient
// starts not accepted ("Return" '2', which the page counts as an error until
// an answer or a delivery result moves it) with no result code: whether the
// server holds it is not known until an answer tells, so the send history
// shows no result for it. The server's replies turn the acknowledged ones
// into delivered; a take-back marks its rows failed ('02'), and a packet
// that never leaves writes them so.
//
// The statements are prepared once per sending and every value is bound, so
// a quote is stored as typed. A page row is a statement of its own; the rows
// of one packet are one transaction, committed before the packet is sent, so
// that the reply handler finds them and no transaction is open during a wait.

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <optional>

class clsSendObject;
class DbTransaction;

// Moment plus Seconds on the calendar and clock as written, with no time zone
// (no daylight-saving jump): "yyyy-MM-dd HH:mm:ss" in and out. An empty text
// when Moment is not of that form.
QString AddSeconds(const QString& moment, int seconds);

// The number as stored and sent: every "-" removed.
QString WithoutDashes(const QString& number);

// Deletes the logged-in user's failed copies (tblFailMsg) of the page
// SendTime numbered Layers, in one statement, inside whatever transaction
// the caller holds: recipients that are to be sent again another way, so
// that the copy does not invite a second sending by hand. False, with the
// database's error in *error, when it fails.
bool DropFailedCopies(const QString& sendTime, const QList<int>& layers, QSqlError* error = nullptr);

// Sets the result code of the logged-in user's recipient rows of the page
// SendTime numbered Layers that are not accepted ("Return" '2'), in one
// statement, inside whatever transaction the caller holds: NotSent marks
// those whose result is not known (no code, '') failed ('02': a take-back);
// NotKnown makes those marked failed not known again (they leave once
// more). A row that an answer or a delivery result set otherwise keeps its
// code. False, with the database's error in *error, when it fails.
enum class RowResult { NotSent, NotKnown };
bool MarkRecipientRows(const QString& sendTime, const QList<int>& layers, RowResult result,
                       QSqlError* error = nullptr);

class SendRecorder {
public:
    // Prepares the statements on gDBCon().
    SendRecorder();
    ~SendRecorder();
    SendRecorder(const SendRecorder&) = delete;
    SendRecorder& operator=(const SendRecorder&) = delete;

    // Inserts the page row of a page position under SendTime, counting none
    // of its recipients yet (each packet adds its own, CountPacket). A row of the user already standing under
    // that second moves SendTime on by one second and tries again, until a free second is found. Any other
    // failure returns false with error() set: SendTime is then the second that failed.
    bool WritePage(QString& sendTime, const QString& sendMsg, const QString& level, const QString& setTime);

    // Opens the transaction of one packet's rows.
    void BeginPacket();
    // How a recipient's rows start. Leaving: its result not known ('') with
    // its copy. A packet that never leaves writes them as they end, failed
    // ('02'): with the copy, which stands for a sending by hand, or without
    // it (Owed: the caller's record owes the recipient another way).
    enum class Start { Leaving, NeverLeaves, NeverLeavesOwed };
    // The recipient row and (but for NeverLeavesOwed) the copy row of
    // Message, numbered Layer, whose page as sent is PageText. A failing row
    // is skipped; the sending goes on.
    void AddRecipient(const QString& sendTime, int layer, const clsSendObject& message,
                      const QString& pageText, Start start = Start::Leaving);
    // The copy row alone, as AddRecipient writes it: for a recipient whose
    // copy was deleted when the server asked for its packet once more, and
    // which goes once more.
    void AddCopy(const QString& sendTime, int layer, const clsSendObject& message, const QString& pageText);
    // Adds the packet's Count recipients to its page row (TotCount and,
    // failed until answered, ErrCount), in the packet's transaction: the page
    // counts the recipients of the packets written, also when the sending
    // stops part-way. False, with error() set, when the update fails.
    bool CountPacket(const QString& sendTime, int count);
    // Commits the packet's rows. False, with error() set and the rows rolled
    // back, when the commit fails.
    bool CommitPacket();
    // Rolls the open packet back (nothing to keep).
    void RollBack();

    // The failure that WritePage or CommitPacket reported.
    const QSqlError& error() const { return m_error; }

private:
    // The copy row, its number without dashes given.
    void WriteCopy(const QString& sendTime, int layer, const QString& handPhone, const clsSendObject& message,
                   const QString& pageText);

    QSqlQuery m_page;
    QSqlQuery m_count;
    // The recipient row of a packet that leaves, and of one that never
    // does, each prepared at its first use.
    std::optional<QSqlQuery> m_recipient;
    std::optional<QSqlQuery> m_recipientNotSent;
    QSqlQuery m_copy;
    std::unique_ptr<DbTransaction> m_transaction;
    QSqlError m_error;
};
