#pragma once
// The dispatch engine: the one door through which every SMS of the program
// leaves. A builder makes a batch (clsSendInfo) and hands it to SendSMS, which
// checks the balance, records the sending page position by page position,
// submits it to the message server packet by packet, waiting for each reply,
// and refreshes today's reservations in the main window.

#include "sms/clsSendInfo.h"

#include <QHashFunctions>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SendingLedger;

// How a sending ended, the most serious first: the program ended during it
// (data mismatch, disconnect), the database failed (nothing more was
// recorded or sent), the server refused a packet (NOS: nothing more was
// sent), or it went to its end.
enum class SendEnd { Finished, Refused, Stopped, Ended };

// What became of one sending at the server.
struct SendReport {
    int packetsBuilt = 0;    // packets made from recorded rows
    int packetsSent = 0;     // of those, the ones that went out on the connection
    int packetsAnswered = 0; // of those, the ones accepted: an SCR applied or an MCR with result 0
    int packetsRefused = 0;  // of those, the ones refused: a NOS, or an MCR result other than acceptance
    // Of the packets not accepted, those an answer of which may still come
    // (a sending of it unanswered, or a refusal that may be its undecided).
    int packetsOutstanding = 0;
    SendEnd end = SendEnd::Finished;
    QString stopError; // the database's text of the failure that stopped it
    // The recipients whose message the server does not hold whole: a page
    // of it went in a packet that was not accepted (a refusal, a result
    // digit other than acceptance, a "9" that stood, also an answer that
    // came late for a packet given up) and no reply named them, or never
    // went because of such a packet (also when a late acceptance of the
    // earlier page came after that), or did not go because an earlier page
    // of it got no answer.
    int recipientsNotWhole = 0;
    // Of those, the ones whose first page the server holds: they got only
    // the start of their message.
    int recipientsInPart = 0;
    // Of those, the ones whose first page the server may hold or not: the
    // start of their message is not known held, the rest did not go.
    int recipientsUnknownInPart = 0;
    // The recipients a page of whose message went in a packet whose answer
    // did not tell (none came, or another sending of it is unanswered): the
    // server may hold it or not, and only the send history can tell.
    int recipientsUnknown = 0;
    // Of those, the ones no page of whose message is known not held.
    int recipientsUnknownWhole = 0;
    // What the server holds of the sending, page by page, kept up to date by
    // answers that come after the report was made; null when nothing went.
    std::shared_ptr<SendingLedger> ledger;

    bool Refused() const { return end == SendEnd::Refused; }
    bool Stopped() const { return end == SendEnd::Stopped; }
    bool Ended() const { return end == SendEnd::Ended; }
    // True when every packet built was accepted, every recipient's message
    // went whole and nothing stopped the sending: only then may a caller
    // report success.
    bool Accepted() const {
        return end == SendEnd::Finished && packetsAnswered == packetsBuilt && recipientsNotWhole == 0;
    }
};

// What the user is told after a sending that recorded its rows (result
// kSendRecorded): completionText when the server accepted every packet and
// every message went whole; otherwise one box with the information icon and
// the title "확인", each recipient counted in one line of what is known of
// its message:
// - "전송에 실패하였습니다." first when a message is known not held whole
//   (none of it, or its start only), or the server refused a packet (NOS)
//   and no result is left not known, then "서버가 전송을 거부하였습니다."
//   after a refusal. Where every recipient counted is not known (also its
//   start not known and the rest not sent), neither is said: the message
//   may have gone (a refusal of a resend whose first sending is unanswered
//   tells nothing failed);
// - "<n>명에게 메시지가 전송되지 못했습니다.": the server holds none of it;
// - "<m>명에게는 메시지의 앞부분만 전송되었습니다.": it holds the first page
//   (or pages), not the rest;
// - "<j>명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지
//   않았습니다.": whether it holds the first page is not known, and the rest
//   did not go;
// - "<k>명의 전송 결과를 받지 못했습니다.": whether it holds the message is
//   not known;
// - then, when some result is not known (a count not known, or a packet
//   unanswered whose answer may still come and nobody is told failed), no
//   invitation to send it again: the server may have delivered it, and a
//   second sending would duplicate it. With recipients also told failed,
//   "다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다.", then the lines of
//   ResultsNotKnownLines;
// - "전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다." last when
//   every recipient counted is known failed and an answer of a packet may
//   still come (a refusal that may be its, undecided).
// A report without those counts whose packets went unanswered says
// "전송 결과를 받지못했습니다." and the lines of ResultsNotKnownLines. Nothing
// more after a sending the database stopped (the engine has shown the
// database's text), one that ended the program, or any other result (the
// engine's own box has been shown). Corrections of this or earlier sendings
// that waited for a sending's end or for this box follow it.
void ShowSendOutcome(int result, const SendReport& report, const QString& completionText);

// The failure text of a report, empty when there is none to show (accepted,
// stopped by the database, or ended).
QString SendFailureText(const SendReport& report);

// The lines that follow a count of results not known: they may still come,
// and where they will show; a second sending before then may duplicate the
// message. "전송 결과는 늦게 도착할 수 있으며, 도착하면 전송내역 조회에
// 표시됩니다." and "결과를 확인하기 전에 다시 전송하면 같은 메시지가 두 번
// 전송될 수 있습니다."
QStringList ResultsNotKnownLines();

// A page of one message of the batch: the message's position in the batch
// (1-based) and the page position.
struct BatchPage {
    int position = 0;
    int page = 1;
    friend bool operator==(const BatchPage&, const BatchPage&) = default;
    friend size_t qHash(const BatchPage& p, size_t seed = 0) noexcept {
        return qHashMulti(seed, p.position, p.page);
    }
};

// What the caller's record is asked to do with the recipients of a packet.
enum class HandOverStep {
    // The packet is about to leave (or to leave once more, after the server
    // asked for it again): record them as handed over.
    Leaving,
    // The server holds none of them: an answer of the packet that is no
    // acceptance named others or none of them, while no other sending of
    // the packet is unanswered (that one may have been accepted: their hold
    // stays not known) and it is no possible repeat of an earlier answer.
    // Take their record back.
    TakenBack,
    // The server is found to hold them (an acceptance of the packet, or a
    // reply naming them): what was handed over is settled, no longer in
    // doubt.
    Settled,
    // They had been taken back, and an answer of their packet that comes
    // late (an acceptance, or a reply naming them) shows the server holds
    // them after all: nothing leaves; record them as handed over again, as
    // they stood before the take-back. Their Settled follows.
    HeldAfterAll,
};

// The recipients of one packet: the page position it carries, that page's
// SendTime, and per recipient its position in the batch (1-based) and its
// running number (Layer).
struct PacketHandOver {
    int page = 1;
    QString sendTime;
    QList<QPair<int, int>> recipients; // (batch position, running number)
    HandOverStep step = HandOverStep::Leaving;
};

// A record the caller keeps of what a sending handed over, written through
// this in a transaction the engine holds, with rows of its own:
//
// - Leaving: with the rows of each packet that is to leave (the page row
//   with the first), before the packet leaves, so that it stands whenever
//   the server may have been given the packet. Before the rows are written,
//   what has already arrived is handled: an end of the program that came
//   first stops the sending, and a packet whose rows are written goes out
//   with no event in between. Not called for a packet that does not leave
//   (built after a refusal, or with the connection down), nor when nothing
//   is recorded (a balance refusal, a sending under way, an empty batch).
//   Also for the recipients of a packet sent once more after a take-back,
//   with their failed copies written again, just before it leaves again.
// - HeldAfterAll: for recipients taken back whom an answer of their packet
//   shows held after all (an acceptance, or a reply naming them, that comes
//   late), with their failed copies written again just before the reply's
//   rows are marked (the acknowledgement clears those it names).
// - Settled: for the recipients an answer shows held (an acceptance, or a reply
//   naming them) whose hold was not known or was taken back, in the
//   transaction of that answer's record (after their HeldAfterAll, when they
//   had been taken back), before the reply's rows are marked.
// - TakenBack: when an answer of the packet is taken that does not accept
//   it (a refusal, a result digit 8 before the program ends, any other
//   digit, a "9") while no acceptance of it came and no other sending of it
//   is unanswered, also one that comes late, for its recipients no reply of
//   it named; an answer that may repeat an earlier one is taken only when
//   the packet's wait runs out with nothing else come (a wait cut short
//   takes nothing back). Their failed copies are deleted (they are owed
//   again another way, so the history must not also invite a resend by
//   hand), before any event can run. After a "9" they are recorded again
//   (Leaving) just before the packet leaves once more.
//   Later pages of those recipients' messages do not go in this sending (in
//   any sending, recorded or not). The failed copies of a packet that never
//   leaves (built after a refusal, or with the connection down) are deleted
//   with its rows as well.
//
// Answers are applied to their packet whenever they come while the
// connection stands, also after SendSMS returned: the engine keeps a copy of
// this, which must own (or share) what it writes through, and calls it then
// in a transaction of its own.
//
// It returns the statement's error (no error: written). An error rolls the
// transaction back and stops the sending as a failing row does (after the
// sending, it is logged); after a TakenBack error the record and the failed
// copies stand as they were.
using SendCompanionRecord = std::function<QSqlError(const PacketHandOver& packet)>;

// Results of SendSMS.
inline constexpr int kSendRecorded = 0; // recorded (see the report for the server's answer)
inline constexpr int kSendNoCash = 1;   // refused for lack of balance: nothing recorded or sent
inline constexpr int kSendBusy = 2;     // another sending was under way: nothing recorded or sent

// Dispatches the batch Info at SendLevel Level ("1" immediate, "2" reserved,
// "3" and "4" the same from a workbook). SendTime is the sending's key moment
// "yyyy-MM-dd HH:mm:ss"; it comes back one second later per page position,
// one more per second found taken, and one more for each part of a page that
// went under a SendTime of its own (a packet of the page went unanswered
// past its wait or took any answer but an acceptance). Message is the
// sending's text or title, stored on its page rows by a per-recipient
// sending.
//
// When the login asked for it (gCashFlag), the balance must cover the pages:
// otherwise "캐쉬가 부족합니다. 충전후 재전송하시기 바랍니다." and 1. A call
// while a sending is under way (from inside its waits) shows "전송이 진행
// 중입니다. 전송이 끝난 후 다시 시도하세요." and returns 2. Otherwise the
// batch goes out as same-text packets (MCQ) when every message has the
// first's callback number and page texts, else as per-recipient packets
// (SCQ); the batch is empty afterwards and the result is 0. Report, when
// given, says what the server accepted; companion, when given, is written
// with each packet that leaves. While the program is ending nothing is recorded or
// sent (result 0, the report ended).
int SendSMS(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
            SendReport* report = nullptr, const SendCompanionRecord& companion = {});

// Sets how long a packet the server asked for once more waits before it
// leaves again (100 ms unless set); returns the pause it replaces. For tests,
// whose answers come within milliseconds.
int SetPauseBeforeSendingAgain(int ms);

// True while a sending is being recorded or submitted.
bool IsSendingUnderWay();

// Per-recipient submission: each page position in SCQ packets of up to 20
// records, every recipient with its own number, callback number and page.
void SendSCQ(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
             SendReport* report = nullptr, const SendCompanionRecord& companion = {});

// Same-text submission: each page position in MCQ packets carrying the
// callback number and the page once and up to 100 recipient numbers.
void SendMCQ(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
             SendReport* report = nullptr, const SendCompanionRecord& companion = {});

// Today's reservations: the user's page rows of level "2" whose delivery
// date is today, ordered by SendTime, each as "SetTime<TAB>SendMsg<TAB>TotCount",
// handed to the sink that the main window installs. No row, or no sink:
// nothing happens.
using ReserveSink = std::function<void(const QStringList& lines)>;
ReserveSink SetReserveSink(ReserveSink sink);
void ShowReserve();
