/*
 * Answers the balance, password, payment-history and daily-statistics requests of a logged-in
 * connection. Each handler is registered on the server under its request code and finds its
 * account through the function it was given. Replies are built from fixed-width fields (numbers
 * zero-padded and clamped to their width, text in code page 949 and blank-padded) and wrapped by
 * LoginService::Frame. recordUse keeps the movements of sendings made in this run, by user in
 * lower case, and payments merges them with the account's stored ones. Long answers are split into
 * parts, and a request with nothing to report still gets one closing part.
 */
#include "accountservice.h"

#include "localserver.h"
#include "loginservice.h"
#include "platform/cp949.h"

#include <QDate>
#include <QMap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kDescriptionBytes = 40;

// Value as Width digits, held inside what the field can carry.
QByteArray Digits(qint64 value, int width) {
    // A width of 3 gives most = 1000, so values are held to 0-999: 1234 becomes "999" and -5
    // becomes "000". In width 10, 42 becomes "0000000042".
    qint64 most = 1;
    for (int i = 0; i < width; ++i)
        most *= 10;
    return QByteArray::number(qBound<qint64>(0, value, most - 1)).rightJustified(width, '0');
}

// Text in code page 949, cut at Width bytes without splitting a double-byte
// character, blank-padded to Width.
QByteArray TextField(const QString& text, int width) {
    QByteArray out;
    for (const uint codePoint : text.toUcs4()) {
        // Each code point is encoded on its own, so its byte length is known before it is added.
        const QByteArray one =
            cp949::Encode(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
        // Stops at the first character that would overflow the width rather than skipping it. For
        // example, width 5 with three two-byte syllables keeps two of them and adds one blank.
        if (out.size() + one.size() > width) break;
        out += one;
    }
    return out + QByteArray(width - out.size(), ' ');
}

// The text of a field at Pos (1-based) without its filling blanks, as the
// login reads the password.
QString Field(const QByteArray& frame, int pos, int width) {
    QByteArray bytes = frame.mid(pos - 1, width);
    // Only trailing blanks are removed; leading ones stay part of the text.
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return cp949::Decode(bytes);
}

QByteArray BalanceBlock(const DemoAccount& account) {
    // The block is 33 bytes: the unit price in 3 digits and three balances in 10 each.
    return Digits(account.unitPrice, 3) + Digits(account.balances[0], 10) + Digits(account.balances[1], 10) +
           Digits(account.balances[2], 10);
}

QByteArray Refusal(const QByteArray& replyCode) {
    // A refusal's body is the reply code it replaces, for example a NOS carrying "CHR".
    return LoginService::Frame("NOS", replyCode);
}

QDate Day(const QByteArray& frame, qsizetype from) {
    // From is a 0-based offset. Text that is not a valid yyyy-MM-dd date gives an invalid QDate,
    // which the handlers refuse.
    return QDate::fromString(QString::fromLatin1(frame.mid(from, 10)), u"yyyy-MM-dd"_s);
}

} // namespace

AccountService::AccountService(LocalServer* server, AccountOf accountOf)
    : QObject(server), m_accountOf(std::move(accountOf)) {
    server->setHandler("CHQ", [this](Session& s, const QByteArray& f) { balance(s, f); });
    server->setHandler("CPQ", [this](Session& s, const QByteArray& f) { password(s, f); });
    server->setHandler("PMQ", [this](Session& s, const QByteArray& f) { payments(s, f); });
    server->setHandler("STQ", [this](Session& s, const QByteArray& f) { statistics(s, f); });
}

void AccountService::recordUse(const QString& user, const QByteArray& sendTime, qint64 cost, qint64 remaining,
                               const QDateTime& when) {
    // Lower-casing makes names that differ only in case share one list.
    QList<Use>& uses = m_uses[user.toLower()];
    for (Use& use : uses) {
        // A later packet of the same page adds its cost and replaces the remaining balance,
        // keeping the first packet's time. For example, packets of 30 and 20 tenths give one
        // movement with used 50.
        if (use.sendTime == sendTime) {
            use.movement.used += cost;
            use.movement.remaining = remaining;
            return;
        }
    }
    // Only the first packet of a page appends a movement, so each list stays in call order;
    // charged keeps DemoPayment's default.
    DemoPayment movement;
    movement.time = when.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    movement.description = u"사용"_s;
    movement.used = cost;
    movement.remaining = remaining;
    uses.append({sendTime, movement});
}

QList<QByteArray> AccountService::PaymentParts(const QByteArray& id8, const QList<DemoPayment>& movements) {
    QList<QByteArray> parts;
    qsizetype at = 0;
    // A do-while loop, so an empty list still yields one part: "E" with the count "000".
    do {
        // For example, 120 movements give parts of 50 ("N"), 50 ("N") and 20 ("E").
        const qsizetype count = qMin<qsizetype>(kRecordsPerPart, movements.size() - at);
        const bool last = at + count >= movements.size();
        QByteArray body = id8 + (last ? "E" : "N") + Digits(count, 3);
        for (qsizetype i = at; i < at + count; ++i) {
            // Each record is 89 bytes: time 19, description 40, and three 10-digit amounts.
            const DemoPayment& m = movements.at(i);
            body += TextField(m.time, 19) + TextField(m.description, kDescriptionBytes) +
                    Digits(m.charged, 10) + Digits(m.used, 10) + Digits(m.remaining, 10);
        }
        parts.append(LoginService::Frame("PMR", body));
        at += count;
    } while (at < movements.size());
    return parts;
}

void AccountService::balance(Session& session, const QByteArray& frame) {
    const DemoAccount* account = m_accountOf(session);
    if (!account) {
        session.send(Refusal("CHR"));
        return;
    }
    // Bytes 8-15 of the request (offset 7) give the ID, and a short request is blank-padded to 8.
    // No length check is made here.
    session.send(LoginService::Frame("CHR", frame.mid(7, 8).leftJustified(8, ' ') + BalanceBlock(*account)));
}

void AccountService::password(Session& session, const QByteArray& frame) {
    DemoAccount* account = m_accountOf(session);
    // A 31-byte request puts the ID at bytes 8-15, the current password at 16-23 and the new one
    // at 24-31.
    if (!account || frame.size() != 31) {
        session.send(Refusal("CPR"));
        return;
    }
    const QByteArray id8 = frame.mid(7, 8);
    const QString current = Field(frame, 16, 8);
    const QString newPassword = Field(frame, 24, 8);
    // An empty new password answers "1" and leaves the old password in place, just as a wrong
    // current one does.
    const bool changed = current == account->password && !newPassword.isEmpty();
    if (changed) {
        // Only this in-memory account changes, so the new password lasts only while the server
        // runs.
        account->password = newPassword;
        LocalServer::log(u"password of "_s + account->id + u" changed"_s);
    }
    session.send(LoginService::Frame("CPR", id8 + (changed ? "0" : "1")));
}

void AccountService::payments(Session& session, const QByteArray& frame) {
    const DemoAccount* account = m_accountOf(session);
    // Day takes 0-based offsets, so the two dates are bytes 16-25 and 26-35; this is why the
    // request must be exactly 35 bytes.
    const QDate first = Day(frame, 15);
    const QDate last = Day(frame, 25);
    if (!account || frame.size() != 35 || !first.isValid() || !last.isValid()) {
        session.send(Refusal("PMR"));
        return;
    }
    const QString from = first.toString(u"yyyy-MM-dd"_s);
    const QString to = last.toString(u"yyyy-MM-dd"_s);
    QList<DemoPayment> chosen;
    auto choose = [&](const DemoPayment& m) {
        // yyyy-MM-dd strings sort as dates do, so string comparison picks the inclusive range. A
        // from date later than the to date chooses nothing and answers "E000".
        const QString day = m.time.left(10);
        if (day >= from && day <= to) chosen.append(m);
    };
    for (const DemoPayment& m : account->payments)
        choose(m);
    for (const Use& use : m_uses.value(account->id.toLower()))
        choose(use.movement);
    // stable_sort keeps stored movements ahead of this run's uses that have the same time.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const DemoPayment& a, const DemoPayment& b) { return a.time < b.time; });
    for (const QByteArray& part : PaymentParts(frame.mid(7, 8), chosen))
        session.send(part);
}

QList<QByteArray> AccountService::StatisticsParts(const QByteArray& id8, const QList<DemoStat>& days) {
    QList<QByteArray> parts;
    qsizetype at = 0;
    do {
        const qsizetype count = qMin<qsizetype>(kStatRecordsPerPart, days.size() - at);
        const bool last = at + count >= days.size();
        QByteArray body = id8 + (last ? "E" : "N") + Digits(count, 3);
        for (qsizetype i = at; i < at + count; ++i) {
            // When day holds 10 characters, each record is 50 bytes: the day and four 10-digit
            // counts.
            const DemoStat& d = days.at(i);
            body += d.day.toLatin1() + Digits(d.total, 10) + Digits(d.error, 10) + Digits(d.cancel, 10) +
                    Digits(d.sent, 10);
        }
        parts.append(LoginService::Frame("STR", body));
        at += count;
    } while (at < days.size());
    return parts;
}

DemoStat AccountService::DemoFigures(const QDate& day) {
    DemoStat d;
    d.day = day.toString(u"yyyy-MM-dd"_s);
    const qint64 n = day.toJulianDay();
    // Every seventh day (the Sundays) nothing was sent.
    if (day.dayOfWeek() == 7) return d;
    // The total always lies in 40-1499. For Julian day 2460000 (not a Sunday): (2460000 × 7919)
    // mod 1460 = 880, so the total is 920. n % 6 = 0 gives an error count of 0; n % 3 = 0 gives
    // cancel = 920/25 = 36; n % 4 = 0 holds back 3; so sent = 881.
    d.total = 40 + (n * 7919) % 1460;
    d.error = d.total * (n % 6) / 100;
    d.cancel = (n % 3 == 0) ? d.total / 25 : 0;
    // qMin keeps the held-back count from making sent negative.
    const qint64 pending = (n % 4 == 0) ? qMin<qint64>(3, d.total - d.error - d.cancel) : 0;
    d.sent = d.total - d.error - d.cancel - pending;
    return d;
}

void AccountService::statistics(Session& session, const QByteArray& frame) {
    const DemoAccount* account = m_accountOf(session);
    const QDate first = Day(frame, 15);
    const QDate last = Day(frame, 25);
    if (!account || frame.size() != 35 || !first.isValid() || !last.isValid()) {
        session.send(Refusal("STR"));
        return;
    }
    QMap<QString, DemoStat> byDay;
    // Only the account named demo, in any letter case, gets derived figures: one for each day from
    // today minus 90 up to yesterday.
    if (account->id.compare(u"demo"_s, Qt::CaseInsensitive) == 0) {
        const QDate today = QDate::currentDate();
        for (int i = kDemoStatDays; i >= 1; --i) {
            const DemoStat d = DemoFigures(today.addDays(-i));
            byDay.insert(d.day, d);
        }
    }
    // Stored days are inserted after the derived ones, so a stored day overwrites the derived day
    // with the same key.
    for (const DemoStat& d : account->statistics)
        byDay.insert(d.day, d);
    const QString from = first.toString(u"yyyy-MM-dd"_s);
    const QString to = last.toString(u"yyyy-MM-dd"_s);
    QList<DemoStat> chosen;
    // QMap keeps its keys ordered, and yyyy-MM-dd keys order as dates do. Walking from
    // lowerBound(from) to the last key not after to therefore gives the range, oldest first.
    for (auto it = byDay.lowerBound(from); it != byDay.end() && it.key() <= to; ++it)
        chosen.append(it.value());
    for (const QByteArray& part : StatisticsParts(frame.mid(7, 8), chosen))
        session.send(part);
}
