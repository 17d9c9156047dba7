/*
 * Loads the local server's demo data from a JSON file, checking every field against the width it
 * takes in a fixed-width reply, and refuses the whole file at the first breach with a message
 * naming the entry. LoadDemoData reads each account through ReadAccount, which relies on Number
 * and Text. It then reads the notices, sorts them and rejects repeated numbers, and finally reads
 * the failing recipient numbers. Everything is built in a local DemoData and copied to the caller
 * only when all checks pass, so a failed load leaves the caller's data untouched.
 */
#include "demodata.h"

#include "platform/cp949.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A whole number of a JSON value that fits Digits decimal digits.
bool Number(const QJsonValue& value, int digits, qint64* out) {
    // Every JSON number is a double, so a digit string such as "5" is refused here rather than
    // converted.
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    // The limit is 10 to the power Digits; for example, 3 digits gives 1000, so 0 to 999 pass.
    double limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    // This refuses negatives, values at or above the limit, and fractions: 2.5 truncates to 2,
    // which differs from 2.5.
    if (d < 0 || d >= limit || d != static_cast<double>(static_cast<qint64>(d))) return false;
    *out = static_cast<qint64>(d);
    return true;
}

// MaxBytes counts CP949 bytes, the encoding the replies are written in, not characters; a negative
// MaxBytes means no limit, which is used for a notice body.
bool Text(const QJsonValue& value, int maxBytes, QString* out) {
    if (!value.isString()) return false;
    *out = value.toString();
    return maxBytes < 0 || cp949::ByteLength(*out) <= maxBytes;
}

// Fills A field by field and stops at the first failure, leaving A partly filled and the reason in
// Why. A missing cashFlag reads as false, and missing banners, payments or statistics read as
// empty arrays and are accepted. Missing balances give an empty array and are refused.
bool ReadAccount(const QJsonObject& o, DemoAccount* a, QString* why) {
    qint64 n = 0;
    // An ID of only blanks is refused; 8 bytes is the width of the ID echoed in the replies.
    if (!Text(o.value(u"id"_s), 8, &a->id) || a->id.trimmed().isEmpty()) {
        *why = u"\"id\" must be a text of 1 to 8 bytes"_s;
        return false;
    }
    // Unlike the ID, the password may be empty.
    if (!Text(o.value(u"password"_s), 8, &a->password)) {
        *why = u"\"password\" must be a text of at most 8 bytes"_s;
        return false;
    }
    if (!Number(o.value(u"grade"_s), 1, &n)) {
        *why = u"\"grade\" must be one digit"_s;
        return false;
    }
    a->grade = static_cast<int>(n);
    // toBool gives false for any value that is not a JSON boolean.
    a->cashFlag = o.value(u"cashFlag"_s).toBool();
    if (!Number(o.value(u"unitPrice"_s), 3, &a->unitPrice)) {
        *why = u"\"unitPrice\" must be 0 to 999"_s;
        return false;
    }
    const QJsonArray balances = o.value(u"balances"_s).toArray();
    // Exactly three are needed because the login reply writes three 10-digit balance fields.
    if (balances.size() != 3) {
        *why = u"\"balances\" must hold three numbers"_s;
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!Number(balances.at(i), 10, &a->balances[i])) {
            *why = u"a balance must be 0 to 9999999999"_s;
            return false;
        }
    }
    if (!Number(o.value(u"idleMinutes"_s), 3, &n)) {
        *why = u"\"idleMinutes\" must be 0 to 999"_s;
        return false;
    }
    a->idleMinutes = static_cast<int>(n);
    if (!Text(o.value(u"homePage"_s), 60, &a->homePage)) {
        *why = u"\"homePage\" must be a text of at most 60 bytes"_s;
        return false;
    }
    const QJsonArray banners = o.value(u"banners"_s).toArray();
    // The login reply sends the banner count as two digits, which caps it at 99.
    if (banners.size() > 99) {
        *why = u"at most 99 banners"_s;
        return false;
    }
    for (const QJsonValue& v : banners) {
        DemoBanner b;
        // A non-object entry becomes an empty object, which then fails the text check and is
        // reported.
        const QJsonObject bo = v.toObject();
        if (!Text(bo.value(u"url"_s), 60, &b.url) || !Number(bo.value(u"minutes"_s), 3, &n)) {
            *why = u"a banner needs \"url\" (at most 60 bytes) and \"minutes\" (0 to 999)"_s;
            return false;
        }
        b.minutes = static_cast<int>(n);
        a->banners.append(b);
    }
    for (const QJsonValue& v : o.value(u"payments"_s).toArray()) {
        DemoPayment p;
        const QJsonObject po = v.toObject();
        // The time must pass both the 19-byte limit and the exact format; for example, "2024-3-1
        // 10:00:00" fails the format.
        const bool moment = Text(po.value(u"time"_s), 19, &p.time) &&
                            QDateTime::fromString(p.time, u"yyyy-MM-dd hh:mm:ss"_s).isValid();
        if (!moment || !Text(po.value(u"description"_s), 40, &p.description) ||
            !Number(po.value(u"charged"_s), 10, &p.charged) || !Number(po.value(u"used"_s), 10, &p.used) ||
            !Number(po.value(u"remaining"_s), 10, &p.remaining)) {
            *why = u"a payment needs \"time\" (yyyy-MM-dd hh:mm:ss), \"description\" (at most 40 bytes) "
                   u"and \"charged\", \"used\", \"remaining\" (0 to 9999999999 tenths)"_s;
            return false;
        }
        a->payments.append(p);
    }
    for (const QJsonValue& v : o.value(u"statistics"_s).toArray()) {
        DemoStat d;
        const QJsonObject so = v.toObject();
        const bool day =
            Text(so.value(u"day"_s), 10, &d.day) && QDate::fromString(d.day, u"yyyy-MM-dd"_s).isValid();
        if (!day || !Number(so.value(u"total"_s), 10, &d.total) ||
            !Number(so.value(u"error"_s), 10, &d.error) || !Number(so.value(u"cancel"_s), 10, &d.cancel) ||
            !Number(so.value(u"sent"_s), 10, &d.sent)) {
            *why = u"a statistics day needs \"day\" (yyyy-MM-dd) and \"total\", \"error\", \"cancel\", "
                   u"\"sent\" (0 to 9999999999)"_s;
            return false;
        }
        a->statistics.append(d);
    }
    return true;
}

} // namespace

// This is a linear scan that returns the first match. The pointer points into the accounts list
// and stays valid only while that list is unchanged.
const DemoAccount* DemoData::account(const QString& id) const {
    for (const DemoAccount& a : accounts)
        if (a.id.compare(id, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

qint64 DemoData::noticeMax() const {
    // This relies on LoadDemoData sorting the notices, so the last one holds the highest number.
    return notices.isEmpty() ? 0 : notices.last().number;
}

bool LoadDemoData(const QString& fileName, DemoData* data, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileName + u": "_s + file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A document that parses but whose top level is not an object is also refused here.
    if (!doc.isObject()) {
        *error = fileName + u": "_s + parseError.errorString();
        return false;
    }
    // All parsing goes into this local copy, and the caller's data is assigned only at the end.
    DemoData read;
    const QJsonArray accounts = doc.object().value(u"accounts"_s).toArray();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        DemoAccount a;
        QString why;
        if (!ReadAccount(accounts.at(i).toObject(), &a, &why)) {
            *error = fileName + u": account "_s + QString::number(i + 1) + u": "_s + why;
            return false;
        }
        read.accounts.append(a);
    }
    const QJsonArray notices = doc.object().value(u"notices"_s).toArray();
    for (qsizetype i = 0; i < notices.size(); ++i) {
        const QJsonObject o = notices.at(i).toObject();
        DemoNotice n;
        // Number 0 is refused so that noticeMax() returning 0 can mean "no notices". The body has
        // no byte limit because NFQ answers split it into pieces.
        if (!Number(o.value(u"number"_s), 10, &n.number) || n.number == 0 ||
            !Text(o.value(u"title"_s), 2000, &n.title) || !Text(o.value(u"body"_s), -1, &n.body)) {
            *error = fileName + u": notice "_s + QString::number(i + 1) +
                     u": needs \"number\" (1 to 9999999999), \"title\" (at most 2,000 bytes) and \"body\""_s;
            return false;
        }
        read.notices.append(n);
    }
    // Sorting puts the NFR answers in number order and makes duplicates adjacent. For example, 5,
    // 2, 5 becomes 2, 5, 5, and the check below stops at the second 5.
    std::sort(read.notices.begin(), read.notices.end(),
              [](const DemoNotice& a, const DemoNotice& b) { return a.number < b.number; });
    for (qsizetype i = 1; i < read.notices.size(); ++i) {
        if (read.notices.at(i).number == read.notices.at(i - 1).number) {
            *error = fileName + u": notice number "_s + QString::number(read.notices.at(i).number) +
                     u" is given twice"_s;
            return false;
        }
    }
    const QJsonArray failing = doc.object().value(u"failingNumbers"_s).toArray();
    for (const QJsonValue& v : failing) {
        // Each entry must be a non-empty string.
        if (!v.isString() || v.toString().isEmpty()) {
            *error = fileName + u": \"failingNumbers\" must hold texts of digits"_s;
            return false;
        }
        read.failingNumbers.append(v.toString());
    }
    *data = read;
    return true;
}
