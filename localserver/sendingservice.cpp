/*
 * Simulates the server side of message sending. The constructor registers handlers for SCQ, MCQ,
 * CCQ, XIQ and XCA frames and starts a timer that drives delivery. submit parses a packet, charges
 * the account's first balance for running numbers not yet on the page, and records them in m_pages
 * under the lower-cased user and SendTime. deliverDue later hands each due page to deliver, which
 * sets every recipient's status and pushes SRR and SIR frames. cancel and results read and change
 * the same pages, and nothing here removes a delivered or cancelled one, so a later packet,
 * cancellation or result request for that SendTime still finds it.
 */
#include "sendingservice.h"

#include "demodata.h"
#include "localserver.h"
#include "platform/cp949.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Most result records in one SRR (its frame holds at most 9,999 bytes) and in
// one XCN.
constexpr int kSrrRecords = 992;
// A frame of 992 SRR records is 4 + 3 + 8 + 19 + 33 + 3 + 9,920 = 9,990 bytes, and one more record
// would pass 9,999. An XCN has no balance block, so 996 records give 4 + 3 + 8 + 19 + 3 + 9,960 =
// 9,997 bytes.
constexpr int kXcnRecords = 996;

// Zero-padded on the left to Width; a longer number keeps only its first Width digits, so
// Digits(42, 4) is "0042" and Digits(12345, 3) is "123".
QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0', true);
}

// The four length digits count the whole frame, themselves and the three-byte code included:
// Frame("NOS", "SCR") is "0010NOSSCR".
QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    return Digits(7 + body.size(), 4) + code + body;
}

// The Width bytes at 1-based Pos are all ASCII digits.
bool IsDigits(const QByteArray& frame, int pos, int width) {
    // False for a field running past the frame's end, so a field checked here can be read with
    // Number.
    if (pos < 1 || pos - 1 + width > frame.size()) return false;
    for (int i = pos - 1; i < pos - 1 + width; ++i) {
        if (frame.at(i) < '0' || frame.at(i) > '9') return false;
    }
    return true;
}

// Pos is 1-based as in IsDigits; toInt gives 0 for a field that is not a number.
int Number(const QByteArray& frame, int pos, int width) {
    return frame.mid(pos - 1, width).toInt();
}

// A SetTime that does not match this 19-character pattern yields an invalid QDateTime, which
// submit refuses.
QDateTime Moment(const QByteArray& text) {
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

bool IsLevel(const QByteArray& level) {
    return level == "1" || level == "2" || level == "3" || level == "4";
}

// A telephone number field: its digits, blanks cut.
QString Phone(const QByteArray& field) {
    return QString::fromLatin1(field).trimmed();
}

// The eight bytes after the length and code, blank-padded when the frame is shorter; replies echo
// them back.
QByteArray Id8(const QByteArray& frame) {
    return frame.mid(7, 8).leftJustified(8, ' ', true);
}

} // namespace

SendingService::SendingService(LocalServer* server, AccountOf accountOf, SessionOf sessionOf,
                               QSet<QString> failingNumbers, int deliveryDelayMs)
    : QObject(server), m_accountOf(std::move(accountOf)), m_sessionOf(std::move(sessionOf)),
      m_failing(std::move(failingNumbers)), m_delayMs(deliveryDelayMs) {
    server->setHandler("SCQ", [this](Session& s, const QByteArray& f) { submit(s, f, false); });
    server->setHandler("MCQ", [this](Session& s, const QByteArray& f) { submit(s, f, true); });
    server->setHandler("CCQ", [this](Session& s, const QByteArray& f) { cancel(s, f); });
    server->setHandler("XIQ", [this](Session& s, const QByteArray& f) { results(s, f); });
    // XCA gets no answer: only the acknowledged count (3 digits at 35) and the SendTime are
    // logged.
    server->setHandler("XCA", [](Session& s, const QByteArray& f) {
        LocalServer::log(s.name() + u" XCA acknowledges "_s + QString::number(Number(f, 35, 3)) +
                         u" results of "_s + QString::fromLatin1(f.mid(15, 19)));
    });
    // Due pages are looked at every few hundred milliseconds: a page whose
    // user is not connected waits for the next look.
    auto* clock = new QTimer(this);
    // A quarter of the delivery delay, kept between 10 and 250 ms: a 2,000 ms delay polls every
    // 250 ms, a 100 ms delay every 25 ms and a 0 ms delay every 10 ms.
    clock->setInterval(qBound(10, m_delayMs / 4, 250));
    connect(clock, &QTimer::timeout, this, &SendingService::deliverDue);
    clock->start();
}

// Lower-casing the user makes IDs that differ only in case share a page; the bar separates user
// and SendTime in the key.
QString SendingService::Key(const QString& user, const QByteArray& sendTime) {
    return user.toLower() + u'|' + QString::fromLatin1(sendTime);
}

// 33 bytes: the unit price in 3 digits, then balances 0, 1 and 2 in 10 digits each.
QByteArray SendingService::BalanceBlock(const DemoAccount& a) {
    return Digits(a.unitPrice, 3) + Digits(a.balances[0], 10) + Digits(a.balances[1], 10) +
           Digits(a.balances[2], 10);
}

// SCQ: SendTime 16, "X" 35, level 36, SetTime 37, packets 56, packet 62,
// "9999999" 68, count 75, records of 115 bytes from 78.
bool SendingService::ParseSCQ(const QByteArray& frame, Packet* packet) {
    // At least 77 bytes so every header field can be read; the "X" and the seven nines are fixed
    // header bytes.
    if (frame.size() < 77 || frame.at(34) != 'X' || frame.mid(67, 7) != "9999999") return false;
    // The packet fields at 56 and 62 are only checked for digits, never read.
    if (!IsDigits(frame, 56, 6) || !IsDigits(frame, 62, 6) || !IsDigits(frame, 75, 3)) return false;
    const int count = Number(frame, 75, 3);
    // Exact size: 2 records make 77 + 230 = 307 bytes, and any byte too many or too few refuses
    // the frame.
    if (count < 1 || count > 20 || frame.size() != 77 + 115 * count) return false;
    packet->sendTime = frame.mid(15, 19);
    packet->level = frame.mid(35, 1);
    packet->setTime = Moment(frame.mid(36, 19));
    for (int i = 0; i < count; ++i) {
        // Record i starts at 1-based 78 + 115 x i with its 7-digit running number, followed by 14
        // bytes of telephone at p + 7 (the 0-based mid starts at p + 6). A repeated running number
        // keeps the last telephone.
        const int p = 78 + 115 * i;
        if (!IsDigits(frame, p, 7)) return false;
        packet->recipients.insert(Number(frame, p, 7), Phone(frame.mid(p + 6, 14)));
    }
    return true;
}

// MCQ: SendTime 16, level 35, SetTime 36, callback 55, text 69, packets 149,
// packet 155, first running number 161, count 168, numbers of 14 from 171.
bool SendingService::ParseMCQ(const QByteArray& frame, Packet* packet) {
    // 170 bytes is the header alone; the callback and text fields are not read.
    if (frame.size() < 170) return false;
    if (!IsDigits(frame, 149, 6) || !IsDigits(frame, 155, 6) || !IsDigits(frame, 161, 7) ||
        !IsDigits(frame, 168, 3))
        return false;
    const int count = Number(frame, 168, 3);
    if (count < 1 || count > 100 || frame.size() != 170 + 14 * count) return false;
    packet->sendTime = frame.mid(15, 19);
    packet->level = frame.mid(34, 1);
    packet->setTime = Moment(frame.mid(35, 19));
    // The numbers get consecutive running numbers from the first: first 5 with count 3 gives 5, 6
    // and 7.
    const int first = Number(frame, 161, 7);
    for (int i = 0; i < count; ++i)
        packet->recipients.insert(first + i, Phone(frame.mid(170 + 14 * i, 14)));
    return true;
}

void SendingService::submit(Session& session, const QByteArray& frame, bool sameText) {
    const QByteArray replyCode = sameText ? "MCR" : "SCR";
    DemoAccount* account = m_accountOf(session);
    Packet packet;
    const bool parsed = sameText ? ParseMCQ(frame, &packet) : ParseSCQ(frame, &packet);
    // A bad level or SetTime is logged as a frame that does not parse, the same as a layout error.
    if (!account || !parsed || !IsLevel(packet.level) || !packet.setTime.isValid()) {
        LocalServer::log(session.name() + u" refuses a "_s + QString::fromLatin1(frame.mid(4, 3)) +
                         (account ? u" that does not parse"_s : u" before a login"_s));
        session.send(Frame("NOS", replyCode));
        return;
    }

    // operator[] inserts an empty page when none exists, and its empty SendTime marks it as new.
    // The first accepted packet therefore fixes the page's user, reservation and SetTime, and the
    // level and SetTime of later packets are ignored.
    Page& page = m_pages[Key(account->id, packet.sendTime)];
    if (page.sendTime.isEmpty()) {
        page.user = account->id;
        page.sendTime = packet.sendTime;
        page.reserved = packet.level == "2" || packet.level == "4";
        page.setTime = packet.setTime;
    }
    // A delivered or cancelled SendTime takes no more packets.
    if (page.done) {
        session.send(Frame("NOS", replyCode));
        return;
    }
    // A resent packet charges only recipients not recorded yet.
    qint64 fresh = 0;
    for (auto it = packet.recipients.cbegin(); it != packet.recipients.cend(); ++it) {
        if (!page.recipients.contains(it.key())) ++fresh;
    }
    // Example: 3 new numbers at a unit price of 20 cost 60, and a first balance of 59 refuses the
    // whole packet.
    const qint64 cost = fresh * account->unitPrice;
    if (account->balances[0] < cost) {
        LocalServer::log(session.name() + u" refuses a sending of "_s + QString::number(cost) +
                         u" over a balance of "_s + QString::number(account->balances[0]));
        // A page that this packet created and that still holds no recipient is dropped again, so
        // it is not delivered empty later.
        if (page.recipients.isEmpty()) m_pages.remove(Key(account->id, packet.sendTime));
        session.send(Frame("NOS", replyCode));
        return;
    }
    account->balances[0] -= cost;
    // The observer hears only packets that charged something; a full resend costs 0 and stays
    // silent.
    if (fresh > 0 && m_charged) m_charged(*account, packet.sendTime, cost);
    for (auto it = packet.recipients.cbegin(); it != packet.recipients.cend(); ++it) {
        if (!page.recipients.contains(it.key())) page.recipients.insert(it.key(), {it.value(), {}, {}});
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Each accepted packet recomputes the due time. An immediate page waits the delay after its
    // last packet; a reserved page waits for its SetTime, or is due now when that has passed.
    page.due = page.reserved ? qMax(now, page.setTime.toMSecsSinceEpoch()) : now + m_delayMs;

    // The answer lists every running number of this packet, those already recorded included, each
    // as accepted.
    QByteArray body = Id8(frame) + packet.sendTime;
    if (sameText) {
        body += Digits(packet.recipients.size(), 3);
        for (auto it = packet.recipients.cbegin(); it != packet.recipients.cend(); ++it)
            body += Digits(it.key(), 7);
        body += '0';
    } else {
        // SCR puts the result "0" before the count and "00" after each number; MCR puts the count
        // first and one "0" after the numbers.
        body += '0' + Digits(packet.recipients.size(), 3);
        for (auto it = packet.recipients.cbegin(); it != packet.recipients.cend(); ++it)
            body += Digits(it.key(), 7) + "00";
    }
    session.send(Frame(replyCode, body + BalanceBlock(*account)));
}

void SendingService::deliverDue() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Pages are taken by reference so deliver marks them done in place; done pages stay in the
    // hash and are skipped on every tick.
    for (Page& page : m_pages) {
        if (page.done || page.due > now) continue;
        // The page's user must have a session and be logged in on it; otherwise the page stays due
        // and is tried again at the next tick.
        Session* session = m_sessionOf(page.user);
        DemoAccount* account = session ? m_accountOf(*session) : nullptr;
        if (!account) continue; // not connected: delivered once the user is back
        deliver(page, *account, *session);
    }
}

void SendingService::deliver(Page& page, DemoAccount& account, Session& session) {
    // Marked done first, so from now on a cancel gets "1" and a packet for this SendTime gets NOS.
    page.done = true;
    // The ID8 comes from the stored user encoded in code page 949, cut or blank-padded to 8 bytes,
    // not from any request.
    const QByteArray id8 = cp949::Encode(page.user).leftJustified(8, ' ', true);
    int failed = 0;
    QList<QByteArray> records;
    for (auto it = page.recipients.begin(); it != page.recipients.end(); ++it) {
        // A recipient fails only when its trimmed telephone text is exactly one of the failing
        // numbers.
        const bool fails = m_failing.contains(it->number);
        it->status = fails ? "2" : "1";
        it->detail = fails ? "05" : "00";
        if (fails) ++failed;
        records.append(Digits(it.key(), 7) + it->status + it->detail);
    }
    // Records go out in running-number order (the QMap's order), 992 per SRR. 1,000 recipients
    // give SRRs of 992 and 8 records, and a page with no recipients sends no SRR.
    for (qsizetype from = 0; from < records.size(); from += kSrrRecords) {
        const QList<QByteArray> part = records.mid(from, kSrrRecords);
        session.send(
            Frame("SRR", id8 + page.sendTime + BalanceBlock(account) + Digits(part.size(), 3) + part.join()));
    }
    const int total = static_cast<int>(page.recipients.size());
    const QByteArray completed = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s).toLatin1();
    // The third count is always zero here and successes are total minus failed: 10 recipients with
    // 2 failing give 10, 2, 0 and 8.
    session.send(Frame("SIR", id8 + page.sendTime + completed + Digits(total, 7) + Digits(failed, 7) +
                                  Digits(0, 7) + Digits(total - failed, 7) + BalanceBlock(account)));
}

void SendingService::cancel(Session& session, const QByteArray& frame) {
    DemoAccount* account = m_accountOf(session);
    const QByteArray sendTime = frame.mid(15, 19);
    // "1" answers alike a sender not logged in, an unknown SendTime, an immediate page and a page
    // already delivered or cancelled.
    QByteArray result = "1";
    if (account) {
        const auto it = m_pages.find(Key(account->id, sendTime));
        // Only a reserved page still waiting can be cancelled; setting done keeps deliverDue from
        // sending it.
        if (it != m_pages.end() && it->reserved && !it->done) {
            it->done = true;
            for (Recipient& r : it->recipients) {
                r.status = "3";
                r.detail = "00";
            }
            result = "0";
        }
    }
    // The SendTime is echoed blank-padded to 19 bytes, while the lookup above used it as received.
    session.send(Frame("CCR", Id8(frame) + sendTime.leftJustified(19, ' ', true) + result));
}

void SendingService::results(Session& session, const QByteArray& frame) {
    DemoAccount* account = m_accountOf(session);
    const QByteArray id8 = Id8(frame);
    const QByteArray sendTime = frame.mid(15, 19).leftJustified(19, ' ', true);
    // XIR goes first in every case; a sender not logged in then gets only the closing XCN.
    session.send(Frame("XIR", id8 + sendTime));
    if (account) {
        const auto it = m_pages.constFind(Key(account->id, sendTime));
        QList<QByteArray> records;
        if (it != m_pages.constEnd()) {
            for (auto r = it->recipients.cbegin(); r != it->recipients.cend(); ++r) {
                // Recipients of a page not yet delivered have an empty status and are left out; a
                // cancelled page lists each of them with status "3".
                if (!r->status.isEmpty()) records.append(Digits(r.key(), 7) + r->status + r->detail);
            }
        }
        for (qsizetype from = 0; from < records.size(); from += kXcnRecords) {
            const QList<QByteArray> part = records.mid(from, kXcnRecords);
            session.send(Frame("XCN", id8 + sendTime + Digits(part.size(), 3) + part.join()));
        }
    }
    // The closing XCN with count 000 ends every answer, also when the page is unknown.
    session.send(Frame("XCN", id8 + sendTime + "000"));
}
