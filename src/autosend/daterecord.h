#pragma once
// The record of a rule's send date: tblAutoSendDetail, one row per rule and
// send date already handed to the dispatch, which keeps a rule from running
// twice for a date; tblAutoSendPending, the dates whose sending is not over
// (their messages not all handed over yet); tblAutoSendTarget, the pages a
// date's packets handed over, each with its contact's whole message and
// number, and whether its result is unknown and not yet told. Here is every
// statement on these tables (also those that go with a rule renamed or
// deleted, the start-up's question how a date stands and its purge of old
// dates), what one sending writes into them as its packets leave and are
// answered (SendingRecord), how the date stands once the sending is over
// (CloseDate), and which results a start has still to tell.
//
// The statements run on gDBCon() inside whatever transaction the caller
// holds; a caller that changes several rows opens one (DbTransaction).

#include "shell/startupwork.h"
#include "sms/modSMSSend.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QString>

#include <optional>

// Whether userId's rule name has been handed over for sendDate
// ("yyyy-MM-dd"). A failing read counts as not (logged).
bool AutoSendDetailExists(const QString& userId, const QString& name, const QString& sendDate);

// How a date row starts: done, or pending while its sending is under way
// (its messages not all handed over yet).
enum class AutoSendDateStart { Done, Pending };

// Records that userId's rule name was handed over for sendDate on
// requestDate with quantity messages. A pending start is two statements:
// the caller holds a transaction.
bool InsertAutoSendDetail(const QString& sendDate, const QString& requestDate, const QString& name,
                          int quantity, const QString& userId, AutoSendDateStart start,
                          QSqlError* error = nullptr);

// What tblAutoSendDetail says of userId's rule name for sendDate (Unknown,
// logged, when the read fails).
AutoSendDateState ReadAutoSendDateState(const QString& userId, const QString& name, const QString& sendDate);

// Marks the date done: every message of it handed over.
bool SetAutoSendDateDone(const QString& userId, const QString& name, const QString& sendDate,
                         QSqlError* error = nullptr);

// Marks the date pending: messages of it are owed (also a date marked done
// before). A date already pending stays so.
bool SetAutoSendDatePending(const QString& userId, const QString& name, const QString& sendDate,
                            QSqlError* error = nullptr);

// Keeps userId's rule name pending for sendDate, with quantity contacts to
// count, when nothing of the date goes at this start: a pending date's row
// takes the count; an open date gets its row, requested today, and its
// pending mark, both or neither (one transaction of its own).
bool KeepAutoSendDatePending(const QString& userId, const QString& name, const QString& sendDate,
                             AutoSendDateState state, int quantity, QSqlError* error = nullptr);

// One page of one contact's message handed to the server, and where its
// history rows stand.
struct HandedOverPage {
    int contactId = 0;
    int page = 1; // page position in the contact's message, 1 to 3
    QString sendTime;
    int layer = 0;
    QString message; // the contact's whole message as it began to go, laid out in pages
    QString number;  // the number the page went to, "-" and blanks removed
    // Whether the server holds the page is not known (no answer has settled
    // it yet) and the user has not been told so.
    bool untold = false;
    // Why it is recorded: it leaves (for the first time, or once more after
    // an answer took it back), or an answer that came late shows the server
    // holds it after all, and what the record said of it before the take-back
    // stands again.
    HandOverStep step = HandOverStep::Leaving;
};

// What tblAutoSendTarget.Untold says of a page: the server is known to hold
// it (or the row was kept before results not known were marked); whether it
// holds it is not known and the user has not been told; not known and told;
// held, found so by an answer after the user had been told, while it was not
// known, that the rest of its message did not go: the rest may go now, and
// the start that sends it tells the user so (until then the page keeps this
// mark).
// Four more follow a page told not known that an answer then showed the
// server holds none of: the page is not handed over (it goes again at a later
// start of its day, readers pass its row over as they would a missing one),
// and the user, told its result was not known, is to be told when it goes;
// sent again, its result not known yet; sent again and held, which the
// start's box tells (until then the page keeps this mark); sent again and
// shown not held once more, which differs from the first only in what a late
// acceptance of it restores: sent again, not told not known.
// Marks 0 to 6 mean in a file of an earlier version what they mean here.
enum class PageResult {
    Held = 0,
    NotKnownUntold = 1,
    NotKnownTold = 2,
    HeldRestToldNotSent = 3,
    NotHeldToldNotKnown = 4,
    ResentNotKnown = 5,
    ResentHeld = 6,
    NotHeldAfterResend = 7,
};

// Whether a mark says the server holds none of the page (it is not handed
// over).
bool NotHeld(int untold);

// Records pages of userId's rule name for sendDate as handed over. A page
// taken back after a box told it not known that leaves is sent again
// (ResentNotKnown); held after all (a late acceptance), it stands again as
// before its take-back: told not known, or sent again.
bool RecordHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error = nullptr);

// Takes that record back for pages the server holds none of: they are owed
// again. A page a box told not known stays, marked not held
// (NotHeldToldNotKnown), so that the start that sends it again tells it.
bool ForgetHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error = nullptr);

// Marks pages recorded as handed over held by the server: their result is
// known. A page told not known whose message has pages after it keeps that
// the user was told the rest did not go (HeldRestToldNotSent); one sent again
// after it was told not known and found not held is to be told as sent
// (ResentHeld); nothing else about them is left to tell. A page not held
// stays so.
bool SettleHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error = nullptr);

// A rule's date with contacts the user has still to be told of: a page of
// whose message left with its result not known, or to whom the rest of their
// message went after a box had said it did not. Each contact counts once,
// by what it holds.
struct UntoldDate {
    QString name;
    QString sendDate;
    // No page known held; the whole message handed over.
    int notKnown = 0;
    // No page known held; the rest did not go: it waits for an answer that
    // shows the server holds the start.
    int startNotKnown = 0;
    // The start held, the later part not known; the whole message handed
    // over.
    int laterNotKnown = 0;
    // The start held, a later page not known; the rest after it did not go.
    int laterNotKnownRestBack = 0;
    // Told that the rest did not go, and sent it since (an answer showed the
    // start held); no page of it is not known.
    int restSent = 0;
    // Told that their result was not known, found since to hold none of it,
    // and sent it again (held): from page 1, or from a later page (the start
    // held); no page of it is not known.
    int resentWhole = 0;
    int resentRest = 0;
    // The same, sent again in part: the rest after it did not go (it waits
    // for a later start of the day). The contacts' IDs.
    QList<int> resentInPart;
    // Whether the rule is enabled: only then does a start send what the date
    // still owes.
    bool ruleEnabled = false;

    // Whether a count is of results not known.
    bool AnyNotKnown() const { return notKnown + startNotKnown + laterNotKnown + laterNotKnownRestBack > 0; }
    // Whether contacts named wait for the rest of their message.
    bool AnyRestHeldBack() const { return startNotKnown + laterNotKnownRestBack + resentInPart.size() > 0; }
};

// userId's dates with such contacts whose send date is earlier than day
// ("yyyy-MM-dd"), or, From, day or later: in the order the start-up runs
// their rules (tblAutoSend's), then by date. Nothing, logged, when the read
// fails.
std::optional<QList<UntoldDate>> UntoldDatesBefore(const QString& userId, const QString& day);
std::optional<QList<UntoldDate>> UntoldDatesFrom(const QString& userId, const QString& day);

// The user has been told the date's unknown results, the rests sent after
// a box said they had not gone and the messages sent again: none of its
// pages waits to be told any more (those not known stay so); the contacts of
// resentInPart were told the rest of their message did not go. False,
// logged (and the database's error in *error), when the marks cannot be
// cleared: a later start tells them again.
bool MarkUnknownTold(const QString& userId, const QString& name, const QString& sendDate,
                     const QList<int>& resentInPart = {}, QSqlError* error = nullptr);

// What a contact was handed over of its message for a date.
struct HandedOverMessage {
    // How far the contact got: the pages from page 1 on handed over with no
    // page missing between them. A page taken back (the server held none of
    // it) ends the run there, whatever later page stands: the message goes
    // on from the first page not handed over.
    int lastPage = 0;
    QString message; // the whole message it began with; null in a record written before it was kept
    QString number;  // the number its pages went to; null in a record written before it was kept
    // Whether the server holds a page of that run is not known: no later
    // page goes to the contact until an answer shows it does (a later page
    // alone would reach the contact as a fragment).
    bool notKnown = false;
};

// Per contact, what was handed over for userId's rule name and sendDate.
// Nothing, logged (and the database's error in *error), when the read fails.
std::optional<QHash<int, HandedOverMessage>> HandedOverMessages(const QString& userId, const QString& name,
                                                                const QString& sendDate,
                                                                QSqlError* error = nullptr);

// Sets the count of contacts a pending date's sending is made of (SendQuant)
// to what the latest start knows.
bool SetAutoSendQuantity(const QString& userId, const QString& name, const QString& sendDate, int quantity,
                         QSqlError* error = nullptr);

// A date whose sending was cut part-way and is still pending.
struct PendingAutoSendDate {
    QString name;
    QString sendDate;
    int quantity = 0; // the contacts its latest start's sending was made of (SendQuant)
};

// userId's pending dates whose send date is earlier than before
// ("yyyy-MM-dd"), by rule name and date. Nothing, logged, when the read fails.
std::optional<QList<PendingAutoSendDate>> PendingDatesBefore(const QString& userId, const QString& before);

// userId's pending dates of rule name, by date. Nothing, logged (and the
// database's error in *error), when the read fails.
std::optional<QList<PendingAutoSendDate>> PendingDatesOf(const QString& userId, const QString& name,
                                                         QSqlError* error = nullptr);

// Moves userId's detail rows of rule oldName, with the dates still pending
// and the record of what they handed over, to newName (a renamed rule keeps
// the dates it has already handed over): three statements, so the caller
// holds a transaction.
bool RenameAutoSendDetails(const QString& userId, const QString& oldName, const QString& newName,
                           QSqlError* error = nullptr);

// Deletes userId's detail rows of rule name with the dates still pending and
// the record of what they handed over (the rule is deleted): three
// statements, so the caller holds a transaction.
bool DeleteAutoSendDetails(const QString& userId, const QString& name, QSqlError* error = nullptr);

// Deletes, for every user, the date rows requested before requestedBefore
// ("yyyy-MM-dd") whose date is not pending (a pending date stays until its
// user has been told of it or its sending is finished) and has no result
// left to tell (it stays until a start has told it), then the pending marks
// and the record of what was handed over that no date row has left: three
// statements, in one transaction of their own. False (logged) on a failure,
// nothing deleted.
bool PurgeAutoSendDates(const QString& requestedBefore);

// The log's prefix for a rule's date.
QString LogPrefix(const QString& name, const QString& sendDate);

// What one message of a date's batch owes its contact.
struct Owed {
    int contactId = 0;
    int firstPage = 1; // the page position in the contact's message of the message's first page
    QString message;   // the contact's whole message, as it began to go
    QString number;    // where it goes
};

// What the date's earlier starts handed over. Nothing to resume for an open
// date; nothing at all (logged) when the record cannot be read, and the next
// start tries again.
std::optional<QHash<int, HandedOverMessage>> ReadHandedOver(const QString& userId, AutoSendDateState state,
                                                            const QString& name, const QString& sendDate);

// Whether the contact's whole message left; presentPages stands in for a
// message the record did not keep.
bool Whole(const HandedOverMessage& h, int presentPages);

// The record of what went, written by the dispatch with each packet that
// leaves: the date row (pending until the sending is over) with the first,
// or, when the row stands from an earlier start, the count of contacts this
// start knows; and each packet's pages with their contact's whole message
// and number, their result not known and not told until an answer shows
// the server holds them. Pages the server holds none of are taken back (the
// dispatch deletes their failed copies with it) and the date is pending
// again: the next start sends them, or, once the day has passed, the user
// is told.
//
// The dispatch may keep the record and call it after the sending is over,
// when an answer of one of its packets comes late: it holds what it needs
// (its owed messages too), and a date CloseDate closed as done is then
// pending again after a take-back; pages recorded again after the sending
// go in alone, the date row standing.
//
// Whether the date's row is yet to be written or stands from an earlier
// start:
enum class DateRow { New, Stands };

class SendingRecord {
public:
    // owed: per batch position (1-based), what the message there owes.
    SendingRecord(const QString& userId, const QString& name, const QString& sendDate, int quantity,
                  DateRow row, QList<Owed> owed);

    QSqlError operator()(const PacketHandOver& packet);

    // Whether the date row stands (written now or by an earlier start).
    bool RowStands() const { return m_rowStands; }

private:
    QList<HandedOverPage> Pages(const PacketHandOver& packet) const;
    QSqlError Record(const PacketHandOver& packet);
    QSqlError TakeBack(const PacketHandOver& packet);
    QSqlError Settle(const PacketHandOver& packet);

    const QString m_userId;
    const QString m_name;
    const QString m_sendDate;
    const int m_quantity;
    bool m_rowStands;
    bool m_quantityKept = false;
    const QList<Owed> m_owed;
};

// The date after the dispatch came back (not ending, the batch recorded).
// What the server is known to hold none of, as the dispatch's ledger keeps
// it, is owed: the pages taken back
// (every answer that is not an acceptance, also a late one to a packet given
// up), those of packets built after a refusal that never left, and the later
// pages that went without a message whose earlier page a late acceptance
// showed held (the report's recipientsNotWhole); the date stays pending for
// them, as it does after a sending the database stopped. The record holds
// nothing else of them: a take-back forgot each such page as its answer was
// read. A page whose answer did not tell (none came, or another sending of
// its packet is unanswered) may have been accepted: it stays recorded as
// handed over, marked untold until a start's end has told it, and is not
// sent again (logged). Otherwise the date is done. Returns how the date stands then
// (Pending also when the mark done could not be written, logged; Open when
// nothing was recorded).
AutoSendDateState CloseDate(const QString& userId, const QString& name, const QString& sendDate,
                            const SendReport& report, const SendingRecord& record);
