/*
 * Turns received frames into reply structs by reading fields at fixed 1-based byte positions; most
 * fields start at 16, after the 4 length digits, the 3-letter code and the 8-byte ID. Repeated
 * records pass through Records, which caps each loop at the whole records present and reports
 * countFits. Fields after a list sit at positions computed from the stated count, so in a short
 * frame they fall past the end and read empty or zero.
 */
#include "server/replies.h"

#include "server/wire.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every caller's width is at most 7 digits, which fits an int.
int Int(const QByteArray& frame, int pos, int width) {
    return static_cast<int>(ReadNumber(frame, pos, width));
}

// Reads the count of Width digits at CountPos and returns how many of the
// records of Size bytes from Pos the frame holds whole, at most the count.
// Fits says whether the count field and every record it states are there.
int Records(const QByteArray& frame, int countPos, int width, int pos, int size, int* count, bool* fits) {
    *count = Int(frame, countPos, width);
    // room is negative when Pos lies past the end. Example: a 200-byte PMR with 89-byte records
    // from 20 has room 181 and holds 2, so a stated count of 3 returns 2 with fits false. Trailing
    // bytes never spoil fits.
    const qint64 room = frame.size() - (qint64(pos) - 1);
    const qint64 whole = room > 0 ? room / size : 0;
    *fits = qint64(countPos) - 1 + width <= frame.size() && *count <= whole;
    return static_cast<int>(qMin<qint64>(*count, whole));
}

ResultRecord ReadResultRecord(const QByteArray& frame, int pos) {
    ResultRecord r;
    r.runningNo = Int(frame, pos, 7);
    r.status = ReadText(frame, pos + 7, 1);
    r.detail = ReadText(frame, pos + 8, 2);
    return r;
}

} // namespace

BalanceBlock ReadBalanceBlock(const QByteArray& frame, int pos) {
    BalanceBlock b;
    b.unitPrice = ReadNumber(frame, pos, 3);
    b.cash1 = ReadNumber(frame, pos + 3, 10);
    b.cash2 = ReadNumber(frame, pos + 13, 10);
    b.cash3 = ReadNumber(frame, pos + 23, 10);
    // All 33 bytes must lie inside the frame: a block at 20 needs at least 52 bytes. The fields
    // are read either way.
    b.present = pos >= 1 && qint64(pos) - 1 + kBalanceBlockLength <= frame.size();
    return b;
}

RsrReply ReadRSR(const QByteArray& frame) {
    RsrReply r;
    // RSR has no ID field: the route result is the byte right after the code, the host is 9..23
    // and the port 24..28.
    r.routeResult = ReadText(frame, 8, 1);
    if (r.routeResult == u"0"_s) {
        r.host = ReadText(frame, 9, 15);
        r.port = Int(frame, 24, 5);
    } else if (r.routeResult != u"V"_s) {
        r.loginResult = ReadText(frame, 16, 1);
    }
    return r;
}

LirReply ReadLIR(const QByteArray& frame) {
    LirReply r;
    // Byte 19 is not read: the balance is 20..52, notice max 53..62, idle minutes 63..65 and home
    // URL 66..125. A 2-digit banner count follows, with 63-byte banners from 128.
    r.loginResult = ReadText(frame, 16, 1);
    r.grade = Int(frame, 17, 1);
    r.cashFlag = ReadText(frame, 18, 1) == u"1"_s;
    r.balance = ReadBalanceBlock(frame, 20);
    r.noticeMax = ReadNumber(frame, 53, 10);
    r.idleMinutes = Int(frame, 63, 3);
    r.homeUrl = ReadText(frame, 66, 60);
    const int n = Records(frame, 126, 2, 128, 63, &r.bannerCount, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 128 + 63 * i;
        r.banners.append({ReadText(frame, p, 60), Int(frame, p + 60, 3)});
    }
    return r;
}

NfrReply ReadNFR(const QByteArray& frame) {
    NfrReply r;
    r.noticeNo = ReadNumber(frame, 16, 10);
    r.piece = ReadText(frame, 26, 1);
    // The notice text's length is set only by the end of the frame.
    r.text = ReadTextToEnd(frame, 27);
    return r;
}

ChrReply ReadCHR(const QByteArray& frame) {
    return {ReadBalanceBlock(frame, 16)};
}

CprReply ReadCPR(const QByteArray& frame) {
    // Only the frame's last byte is read, wherever it falls.
    return {ReadText(frame, frame.size(), 1)};
}

PmrReply ReadPMR(const QByteArray& frame) {
    PmrReply r;
    r.endFlag = ReadText(frame, 16, 1);
    // Records are 89 bytes: a 19-character time, a 40-byte description and three 10-digit amounts.
    const int n = Records(frame, 17, 3, 20, 89, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 20 + 89 * i;
        PaymentRecord rec;
        rec.dateTime = ReadText(frame, p, 19);
        rec.description = ReadText(frame, p + 19, 40);
        rec.amount1 = ReadNumber(frame, p + 59, 10);
        rec.amount2 = ReadNumber(frame, p + 69, 10);
        rec.amount3 = ReadNumber(frame, p + 79, 10);
        r.records.append(rec);
    }
    return r;
}

StrReply ReadSTR(const QByteArray& frame) {
    StrReply r;
    r.endFlag = ReadText(frame, 16, 1);
    const int n = Records(frame, 17, 3, 20, 50, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 20 + 50 * i;
        StatRecord rec;
        rec.sendDate = ReadText(frame, p, 10);
        rec.totalQuant = ReadNumber(frame, p + 10, 10);
        rec.errorQuant = ReadNumber(frame, p + 20, 10);
        rec.cancelQuant = ReadNumber(frame, p + 30, 10);
        rec.sendQuant = ReadNumber(frame, p + 40, 10);
        r.records.append(rec);
    }
    return r;
}

ScrReply ReadSCR(const QByteArray& frame) {
    ScrReply r;
    r.sendTime = ReadText(frame, 16, 19);
    // Byte 35 is skipped: the count sits at 36, with 9-byte records from 39.
    const int n = Records(frame, 36, 3, 39, 9, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 39 + 9 * i;
        r.records.append({Int(frame, p, 7), ReadText(frame, p + 7, 2)});
    }
    // The block is placed by the stated count: count 2 puts it at 57, which needs an 89-byte
    // frame. A count the frame does not hold leaves present false.
    r.balance = ReadBalanceBlock(frame, 39 + 9 * r.count);
    return r;
}

McrReply ReadMCR(const QByteArray& frame) {
    McrReply r;
    r.sendTime = ReadText(frame, 16, 19);
    const int n = Records(frame, 35, 3, 38, 7, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i)
        r.runningNumbers.append(Int(frame, 38 + 7 * i, 7));
    const int resultPos = 38 + 7 * r.count;
    // result stays empty when the frame ends before its byte; count 3 puts it at 59 and the block
    // at 60..92.
    if (resultPos <= frame.size()) r.result = Int(frame, resultPos, 1);
    r.balance = ReadBalanceBlock(frame, resultPos + 1);
    return r;
}

CcrReply ReadCCR(const QByteArray& frame) {
    int result = 0;
    // Index 34 is byte 35; a frame shorter than that keeps result 0, as a blank does.
    if (frame.size() >= 35) {
        const char c = frame.at(34);
        if (c >= '0' && c <= '9')
            result = c - '0';
        else if (c != ' ')
            result = kCcrNotADigit;
    }
    return {SendTimeNamed(frame), result};
}

QString SendTimeNamed(const QByteArray& frame) {
    return ReadText(frame, 16, 19);
}

CtrReply ReadCTR(const QByteArray& frame) {
    CtrReply r;
    bool firstFits = false;
    int n = Records(frame, 16, 3, 19, 10, &r.firstCount, &firstFits);
    for (int i = 0; i < n; ++i)
        r.firstIds.append(ReadText(frame, 19 + 10 * i, 10));
    // The second count follows the first list as its count states: a first count of 2 puts it at
    // 39, with its ids from 42.
    const int second = 19 + 10 * r.firstCount;
    bool secondFits = false;
    n = Records(frame, second, 3, second + 3, 10, &r.secondCount, &secondFits);
    for (int i = 0; i < n; ++i)
        r.secondIds.append(ReadText(frame, second + 3 + 10 * i, 10));
    r.countFits = firstFits && secondFits;
    return r;
}

CfrReply ReadCFR(const QByteArray& frame) {
    CfrReply r;
    r.endFlag = ReadText(frame, 16, 1);
    // Templates are 135 bytes: list 1, id 10, group 2, subject 2, title 40 and content 80.
    const int n = Records(frame, 17, 3, 20, 135, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 20 + 135 * i;
        TemplateItem item;
        item.list = ReadText(frame, p, 1);
        item.messageId = ReadText(frame, p + 1, 10);
        item.groupNo = Int(frame, p + 11, 2);
        item.subjectNo = Int(frame, p + 13, 2);
        item.title = ReadText(frame, p + 15, 40);
        item.content = ReadText(frame, p + 55, 80);
        r.items.append(item);
    }
    return r;
}

GrrReply ReadGRR(const QByteArray& frame) {
    GrrReply r;
    const int n = Records(frame, 16, 2, 18, 42, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 18 + 42 * i;
        r.groups.append({Int(frame, p, 2), ReadText(frame, p + 2, 40)});
    }
    return r;
}

SurReply ReadSUR(const QByteArray& frame) {
    SurReply r;
    r.groupNo = Int(frame, 16, 2);
    // Laid out as in GRR, shifted by the 2-digit group number at 16.
    const int n = Records(frame, 18, 2, 20, 42, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i) {
        const int p = 20 + 42 * i;
        r.subjects.append({Int(frame, p, 2), ReadText(frame, p + 2, 40)});
    }
    return r;
}

NosReply ReadNOS(const QByteArray& frame) {
    // A refusal has no ID: the refused code is the three bytes after the refusal's own code.
    return {ReadText(frame, 8, 3)};
}

SirPush ReadSIR(const QByteArray& frame) {
    SirPush r;
    r.sendTime = ReadText(frame, 16, 19);
    r.completionTime = ReadText(frame, 35, 19);
    // Bytes 54..60 and 75..81 are not read.
    r.failed = Int(frame, 61, 7);
    r.cancelled = Int(frame, 68, 7);
    r.balance = ReadBalanceBlock(frame, 82);
    return r;
}

SrrPush ReadSRR(const QByteArray& frame) {
    SrrPush r;
    r.sendTime = ReadText(frame, 16, 19);
    r.balance = ReadBalanceBlock(frame, 35);
    r.statedCount = Int(frame, 68, 3);
    // Records are taken every 10 bytes from 71 while a whole one remains, whatever the stated
    // count says: a 100-byte frame gives three.
    for (qint64 p = 71; p - 1 + 10 <= frame.size(); p += 10)
        r.records.append(ReadResultRecord(frame, static_cast<int>(p)));
    return r;
}

XcnPush ReadXCN(const QByteArray& frame) {
    XcnPush r;
    r.sendTime = ReadText(frame, 16, 19);
    const int n = Records(frame, 35, 3, 38, 10, &r.count, &r.countFits);
    for (int i = 0; i < n; ++i)
        r.records.append(ReadResultRecord(frame, 38 + 10 * i));
    return r;
}
