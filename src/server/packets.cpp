/*
 * Builds each request by appending fixed-width fields, in wire order, to a FrameWriter that starts
 * with four placeholder length digits, the code and the 8-byte ID. A number that does not fit, or
 * a count a builder rejects, spoils the writer, yet later fields are still appended. finish then
 * writes the length or returns an empty array, so each builder returns what finish gives.
 */
#include "server/packets.h"

#include "server/wire.h"

namespace {

// Collects one request: the length digits (filled in last), the code and the
// fields. A number that does not fit its field spoils the frame, which then
// comes out empty.
class FrameWriter {
public:
    // Every code passed in is three letters, so the header is 4 + 3 + 8 = 15 bytes and a request's
    // own fields start at byte 16.
    FrameWriter(const char* code, const QString& userId, int expectedSize = 64) {
        frame_.reserve(expectedSize);
        frame_ += "0000";
        frame_ += code;
        AppendTextField(frame_, userId, 8);
    }

    void text(const QString& value, int width) { AppendTextField(frame_, value, width); }
    void phone(const QString& number) { AppendPhoneField(frame_, number); }
    void literal(const char* value) { frame_ += value; }
    void bytes(const QByteArray& value) { frame_ += value; }
    void digits(qint64 value, int width) {
        // The failure is remembered, not reported; finish drops the frame.
        if (!AppendDigitsField(frame_, value, width)) ok_ = false;
    }
    void date(const QDate& day) {
        // Only four-digit years pass; other years refuse like an invalid date. The field is ten
        // bytes.
        if (!day.isValid() || day.year() < 1000 || day.year() > 9999) {
            ok_ = false;
            return;
        }
        // Built from the numbers, never through a locale.
        digits(day.year(), 4);
        frame_ += '-';
        digits(day.month(), 2);
        frame_ += '-';
        digits(day.day(), 2);
    }
    // Spoils the frame for a reason outside its fields, such as a count out of range; finish then
    // returns empty.
    void refuse() { ok_ = false; }

    QByteArray finish() {
        const qsizetype length = frame_.size();
        // A spoiled or oversized frame is dropped whole. Otherwise the length, header included,
        // goes into the placeholder from its last digit back: a 20-byte frame gets "0020".
        if (!ok_ || length > kMaxFrameLength) return {};
        for (int i = 3, n = static_cast<int>(length); i >= 0; --i, n /= 10)
            frame_[i] = static_cast<char>('0' + n % 10);
        return frame_;
    }

private:
    QByteArray frame_;
    bool ok_ = true;
};

// Header only: 15 bytes.
QByteArray IdOnly(const char* code, const QString& userId) {
    FrameWriter w(code, userId);
    return w.finish();
}

// 35 bytes: the header and two ten-byte dates.
QByteArray DateRange(const char* code, const QString& userId, const QDate& first, const QDate& last) {
    FrameWriter w(code, userId);
    w.date(first);
    w.date(last);
    return w.finish();
}

QByteArray SendTimeOnly(const char* code, const QString& userId, const QString& sendTime) {
    FrameWriter w(code, userId);
    w.text(sendTime, 19);
    return w.finish();
}

} // namespace

// The five-character version follows the ID unpadded, giving a 20-byte frame.
QByteArray BuildRSQ(const QString& userId) {
    FrameWriter w("RSQ", userId);
    w.literal(ClientVersion);
    return w.finish();
}

QByteArray BuildLIQ(const QString& userId, const QString& password, bool force) {
    FrameWriter w("LIQ", userId);
    w.bytes(PW8(password));
    w.literal(force ? "1" : "0");
    return w.finish();
}

QByteArray BuildLOQ(const QString& userId) {
    return IdOnly("LOQ", userId);
}

QByteArray BuildNFQ(const QString& userId, qint64 first, qint64 last) {
    FrameWriter w("NFQ", userId);
    w.digits(first, 10);
    w.digits(last, 10);
    return w.finish();
}

QByteArray BuildCHQ(const QString& userId) {
    return IdOnly("CHQ", userId);
}

QByteArray BuildCPQ(const QString& userId, const QString& currentPassword, const QString& newPassword) {
    FrameWriter w("CPQ", userId);
    w.bytes(PW8(currentPassword));
    w.bytes(PW8(newPassword));
    return w.finish();
}

QByteArray BuildPMQ(const QString& userId, const QDate& first, const QDate& last) {
    return DateRange("PMQ", userId, first, last);
}

QByteArray BuildSTQ(const QString& userId, const QDate& first, const QDate& last) {
    return DateRange("STQ", userId, first, last);
}

QByteArray BuildSCQ(const QString& userId, const QString& sendTime, const QString& sendLevel,
                    const QString& setTime, qint64 packetCount, qint64 packetNo,
                    const QList<RecipientRecord>& records) {
    // 77 is the header plus 19+1+1+19+6+6+7+3 bytes of fields, and each record takes 7+14+14+80 =
    // 115, so twenty records make 2377 bytes.
    FrameWriter w("SCQ", userId, 77 + 115 * records.size());
    // Refusing, not returning early, still builds the frame; finish discards it.
    if (records.isEmpty() || records.size() > kMaxScqRecords) w.refuse();
    w.text(sendTime, 19);
    w.literal("X");
    w.text(sendLevel, 1);
    w.text(setTime, 19);
    w.digits(packetCount, 6);
    w.digits(packetNo, 6);
    w.literal("9999999");
    w.digits(records.size(), 3);
    for (const RecipientRecord& r : records) {
        w.digits(r.runningNo, 7);
        w.phone(r.recipient);
        w.phone(r.callback);
        w.text(r.pageText, 80);
    }
    return w.finish();
}

QByteArray BuildMCQ(const QString& userId, const QString& sendTime, const QString& sendLevel,
                    const QString& setTime, const QString& callback, const QString& pageText,
                    qint64 packetCount, qint64 packetNo, qint64 firstRunningNo, const QStringList& numbers) {
    // 170 is the header plus 19+1+19+14+80+6+6+7+3; each number is one 14-byte phone field, so 100
    // numbers make 1570 bytes.
    FrameWriter w("MCQ", userId, 170 + 14 * numbers.size());
    if (numbers.isEmpty() || numbers.size() > kMaxMcqNumbers) w.refuse();
    w.text(sendTime, 19);
    w.text(sendLevel, 1);
    w.text(setTime, 19);
    w.phone(callback);
    w.text(pageText, 80);
    w.digits(packetCount, 6);
    w.digits(packetNo, 6);
    w.digits(firstRunningNo, 7);
    w.digits(numbers.size(), 3);
    for (const QString& n : numbers)
        w.phone(n);
    return w.finish();
}

QByteArray BuildCCQ(const QString& userId, const QString& sendTime) {
    return SendTimeOnly("CCQ", userId, sendTime);
}

QByteArray BuildXIQ(const QString& userId, const QString& sendTime) {
    return SendTimeOnly("XIQ", userId, sendTime);
}

QByteArray BuildCTQ(const QString& userId) {
    return IdOnly("CTQ", userId);
}

QByteArray BuildCFQ(const QString& userId, const QList<TemplateRequest>& items) {
    // There is no range check: an empty list sends count 000, and the frame limit caps items at
    // 907, since 18 + 11 x 907 = 9995.
    FrameWriter w("CFQ", userId, 18 + 11 * items.size());
    w.digits(items.size(), 3);
    for (const TemplateRequest& item : items) {
        w.text(item.list, 1);
        w.text(item.messageId, 10);
    }
    return w.finish();
}

QByteArray BuildGRQ(const QString& userId) {
    return IdOnly("GRQ", userId);
}

QByteArray BuildSUQ(const QString& userId, qint64 groupNo) {
    FrameWriter w("SUQ", userId);
    w.digits(groupNo, 2);
    return w.finish();
}

QByteArray BuildRGQ(const QString& userId, const QList<WebAddressRecord>& records) {
    FrameWriter w("RGQ", userId, 18 + 94 * records.size());
    if (records.isEmpty() || records.size() > kMaxRgqRecords) w.refuse();
    w.digits(records.size(), 3);
    for (const WebAddressRecord& r : records) {
        QString mobile = r.mobile;
        // Separators are stripped first so they do not use up the 14-byte field.
        mobile.remove(u'-');
        mobile.remove(u' ');
        w.text(r.folder, 20);
        w.text(r.name, 20);
        w.text(mobile, 14);
        w.text(r.email, 40);
    }
    return w.finish();
}

QByteArray BuildXCA(const QString& userId, const QString& sendTime, const QList<qint64>& runningNumbers) {
    // An empty list is not refused and sends count 000; more than 999 numbers overflow the 3-digit
    // count and refuse.
    FrameWriter w("XCA", userId, 37 + 7 * runningNumbers.size());
    w.text(sendTime, 19);
    w.digits(runningNumbers.size(), 3);
    for (qint64 n : runningNumbers)
        w.digits(n, 7);
    return w.finish();
}
