/*
 * Checks the readers of server replies, refusals and pushes against frames built by hand. Read
 * hands each frame to the reader for its three-letter code and flattens the returned struct into
 * one text. In that text T marks trailing blanks, and B and Results format the shared balance and
 * result records. Cases supplies one row per frame with the expected text and recordsEnd, the byte
 * count from which all counted records are present. The read test compares the text and the
 * countFits flag. cutShort reads every truncation of each frame from 7 bytes up and requires that
 * nothing past the cut changes the text, and that the flag follows recordsEnd.
 */
#include "server/replies.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Every reply, refusal and push read from frames written out by hand from the
// message layouts. Hangul in code page 949: 공 B0F8, 지 C1F6, 사 BBE7,
// 항 C7D7, 안 BEC8, 내 B3BB, 결 B0E1, 제 C1A6, 역 BFAA, 인 C0CE, 녕 B3E7,
// 하 C7CF, 세 BCBC, 요 BFE4, 서 BCAD, 울 BFEF.
namespace {

// Pads with blanks up to width bytes, so width must be at least s.size(). Width counts bytes, not
// characters: the nine code page 949 bytes of 결제 내역 padded to 40 leave 31 blanks, which the
// decoded text then shows as ~31.
QByteArray Pad(const QByteArray& s, int width) {
    return s + QByteArray(width - s.size(), ' ');
}

// A text with its trailing blanks shown as "~count", so padding is checked
// without writing out rows of blanks.
QString T(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == u' ')
        --e;
    return e == s.size() ? s : s.left(e) + u'~' + QString::number(s.size() - e);
}

// Renders a balance block as the unit price and three cash amounts, so kBalance reads as
// 15,12345,0,10. A block the reader did not find gets "(absent)", as in frames that end before the
// balance.
QString B(const BalanceBlock& b) {
    return u"%1,%2,%3,%4%5"_s.arg(b.unitPrice)
        .arg(b.cash1)
        .arg(b.cash2)
        .arg(b.cash3)
        .arg(b.present ? QString() : u"(absent)"_s);
}

// Renders each result record as running number, status and detail, so the SRR record "0000001105"
// reads as 1:1:05.
QString Results(const QList<ResultRecord>& records) {
    QStringList parts;
    for (const ResultRecord& r : records)
        parts << u"%1:%2:%3"_s.arg(r.runningNo).arg(r.status, r.detail);
    return parts.join(u',');
}

// One flattened reading. fits carries countFits as 0 or 1 for the replies that report it.
struct Reading {
    QString text;
    int fits = -1; // -1: the message has no count
};

// Dispatches on the code. Each branch reads the frame once and joins the fields with '|' and list
// items with ','. A code without a branch ends the run through qFatal, so a misspelled code in
// Cases stops the whole test run.
Reading Read(const QString& code, const QByteArray& f) {
    QStringList parts;
    if (code == u"RSR") {
        const RsrReply r = ReadRSR(f);
        // The host goes through T so that its blank padding shows. A frame that ends after the
        // route result, such as "0008RSRV", gives an empty host and port 0.
        return {u"route=%1|host=%2|port=%3|login=%4"_s.arg(r.routeResult, T(r.host))
                    .arg(r.port)
                    .arg(r.loginResult)};
    }
    if (code == u"LIR") {
        const LirReply r = ReadLIR(f);
        for (const BannerInfo& b : r.banners)
            parts << T(b.URL) + u':' + QString::number(b.ShowMin);
        // The banner count is printed as the frame states it, while banners lists only those
        // actually read. A frame that claims three banners but holds two therefore shows count=3
        // with two entries.
        return {u"login=%1|grade=%2|cash=%3|bal=%4|notice=%5|idle=%6|home=%7|count=%8|banners=%9"_s
                    .arg(r.loginResult)
                    .arg(r.grade)
                    .arg(r.cashFlag ? u"true"_s : u"false"_s)
                    .arg(B(r.balance))
                    .arg(r.noticeMax)
                    .arg(r.idleMinutes)
                    .arg(T(r.homeUrl))
                    .arg(r.bannerCount)
                    .arg(parts.join(u',')),
                r.countFits};
    }
    if (code == u"NFR") {
        const NfrReply r = ReadNFR(f);
        // The text is compared after decoding, so the reader must turn the code page 949 bytes
        // into 공지사항 안내.
        return {u"no=%1|piece=%2|text=%3"_s.arg(r.noticeNo).arg(r.piece, r.text)};
    }
    if (code == u"CHR") return {u"bal="_s + B(ReadCHR(f).balance)};
    // The CPR result is the frame's last byte wherever it falls: "0" at the end of a 16-byte frame
    // and "0001" ending a 19-byte frame both give their final digit.
    if (code == u"CPR") return {u"last="_s + ReadCPR(f).lastByte};
    if (code == u"PMR") {
        const PmrReply r = ReadPMR(f);
        for (const PaymentRecord& p : r.records)
            parts << u"%1;%2;%3;%4;%5"_s.arg(p.dateTime, T(p.description))
                         .arg(p.amount1)
                         .arg(p.amount2)
                         .arg(p.amount3);
        return {u"end=%1|count=%2|recs=%3"_s.arg(r.endFlag).arg(r.count).arg(parts.join(u',')), r.countFits};
    }
    if (code == u"STR") {
        const StrReply r = ReadSTR(f);
        for (const StatRecord& s : r.records)
            parts << u"%1;%2;%3;%4;%5"_s.arg(s.sendDate)
                         .arg(s.totalQuant)
                         .arg(s.errorQuant)
                         .arg(s.cancelQuant)
                         .arg(s.sendQuant);
        return {u"end=%1|count=%2|recs=%3"_s.arg(r.endFlag).arg(r.count).arg(parts.join(u',')), r.countFits};
    }
    // An SCR record is a 7-digit running number and a 2-character result code. The balance follows
    // the records, so its place moves with the count: byte 39 for no record, byte 57 for two.
    if (code == u"SCR") {
        const ScrReply r = ReadSCR(f);
        for (const ScrRecord& s : r.records)
            parts << u"%1:%2"_s.arg(s.runningNo).arg(s.resultCode);
        return {u"time=%1|count=%2|recs=%3|bal=%4"_s.arg(r.sendTime)
                    .arg(r.count)
                    .arg(parts.join(u','), B(r.balance)),
                r.countFits};
    }
    // MCR puts a one-digit result after the 7-digit numbers and the balance after that. The result
    // is optional and is printed as absent when the frame ends with the numbers.
    if (code == u"MCR") {
        const McrReply r = ReadMCR(f);
        for (int n : r.runningNumbers)
            parts << QString::number(n);
        return {u"time=%1|count=%2|nums=%3|result=%4|bal=%5"_s.arg(r.sendTime)
                    .arg(r.count)
                    .arg(parts.join(u','), r.result ? QString::number(*r.result) : u"absent"_s, B(r.balance)),
                r.countFits};
    }
    if (code == u"CCR") {
        const CcrReply r = ReadCCR(f);
        return {u"time=%1|result=%2"_s.arg(r.sendTime).arg(r.result)};
    }
    if (code == u"CTR") {
        const CtrReply r = ReadCTR(f);
        // CTR holds two lists, each a 3-digit count followed by 10-byte ids. The second count
        // comes after the first list's ids, so a first list that runs out leaves the second at
        // count 0.
        return {u"first=%1:%2|second=%3:%4"_s.arg(r.firstCount)
                    .arg(r.firstIds.join(u','))
                    .arg(r.secondCount)
                    .arg(r.secondIds.join(u',')),
                r.countFits};
    }
    if (code == u"CFR") {
        const CfrReply r = ReadCFR(f);
        for (const TemplateItem& i : r.items)
            parts << u"%1;%2;%3;%4;%5;%6"_s.arg(i.list, i.messageId)
                         .arg(i.groupNo)
                         .arg(i.subjectNo)
                         .arg(T(i.title), T(i.content));
        return {u"end=%1|count=%2|items=%3"_s.arg(r.endFlag).arg(r.count).arg(parts.join(u',')), r.countFits};
    }
    if (code == u"GRR" || code == u"SUR") {
        const bool grr = code == u"GRR";
        // GRR and SUR both yield GroupRecord lists, so one loop serves both. The reply that is not
        // read stays default-built, which is why a GRR row prints group=0 from the empty SurReply.
        const GrrReply g = grr ? ReadGRR(f) : GrrReply{};
        const SurReply s = grr ? SurReply{} : ReadSUR(f);
        // Both operands of the conditional are lvalues of the same list type, so the loop iterates
        // the chosen member in place.
        for (const GroupRecord& r : grr ? g.groups : s.subjects)
            parts << u"%1;%2"_s.arg(r.number).arg(T(r.name));
        return {
            u"group=%1|count=%2|recs=%3"_s.arg(s.groupNo).arg(grr ? g.count : s.count).arg(parts.join(u',')),
            grr ? g.countFits : s.countFits};
    }
    // NOS is a refusal, and its code names the reply being refused, for example CHR.
    if (code == u"NOS") return {u"code="_s + ReadNOS(f).code};
    if (code == u"SIR") {
        const SirPush r = ReadSIR(f);
        return {u"time=%1|done=%2|failed=%3|cancelled=%4|bal=%5"_s.arg(r.sendTime, r.completionTime)
                    .arg(r.failed)
                    .arg(r.cancelled)
                    .arg(B(r.balance))};
    }
    if (code == u"SRR") {
        const SrrPush r = ReadSRR(f);
        // statedCount is the count as written. The records come from whole 10-byte groups after
        // it, so the 4-byte tail in the SRR row adds no record.
        return {u"time=%1|bal=%2|stated=%3|recs=%4"_s.arg(r.sendTime, B(r.balance))
                    .arg(r.statedCount)
                    .arg(Results(r.records))};
    }
    if (code == u"XCN") {
        const XcnPush r = ReadXCN(f);
        // Unlike SRR, XCN reports countFits, so a count of 2 with only one record held must read
        // false.
        return {u"time=%1|count=%2|recs=%3"_s.arg(r.sendTime).arg(r.count).arg(Results(r.records)),
                r.countFits};
    }
    qFatal("no reader for this code");
}

// One row shared by both tests. name doubles as the QTest row tag, and the whole frame, length
// prefix included, is checked against its own first four digits.
struct Case {
    const char* name;
    QString code;
    QByteArray frame;
    QString expected;
    int recordsEnd; // last byte of the counted records; 0 when the frame has no count
};

const QByteArray kUnread = "xxxxxxxx"; // positions 8-15, never read
const QByteArray kTime = "2024-03-01 09:00:00";
// A 33-byte balance block: a 3-digit unit price and three 10-digit cash amounts, which decode as
// kBal.
const QByteArray kBalance = "015"
                            "0000012345"
                            "0000000000"
                            "0000000010";
const QString kBal = u"15,12345,0,10"_s;

// lirHead holds the login result, grade and cash flag, then a byte the text does not show, ahead
// of the balance. These match login=0, grade=2 and cash=true in the expected texts.
QList<Case> Cases() {
    const QByteArray lirHead = "0"
                               "2"
                               "1"
                               "x" +
                               kBalance;
    // recordsEnd is the byte count at which the last counted record is complete. For "SCR two
    // records", 7 head bytes, 8 unread, 19 of time, the x byte and 3 of count end at 38, and two
    // 9-byte records bring it to 56. Rows whose count exceeds the records held use 0.
    return {
        {"RSR 0 gives host and port", u"RSR"_s,
         "0028RSR0"
         "192.168.0.10   "
         "27100",
         u"route=0|host=192.168.0.10~3|port=27100|login="_s, 0},
        {"RSR V", u"RSR"_s, "0008RSRV", u"route=V|host=|port=0|login="_s, 0},
        {"RSR X with login result", u"RSR"_s, "0016RSRX       3", u"route=X|host=|port=0|login=3"_s, 0},
        {"LIR two banners", u"LIR"_s,
         "0253LIR" + kUnread + lirHead +
             "0000000012"
             "030" +
             Pad("www.tessaro.test", 60) + "02" + Pad("ad.one/a", 60) + "005" + Pad("ad.two/b", 60) + "010",
         u"login=0|grade=2|cash=true|bal=%1|notice=12|idle=30|home=www.tessaro.test~44|count=2|"
         u"banners=ad.one/a~52:5,ad.two/b~52:10"_s.arg(kBal),
         253},
        {"LIR no banner, 64-bit notice", u"LIR"_s,
         "0127LIR" + kUnread +
             "7"
             "5"
             "0"
             "x" +
             kBalance +
             "9876543210"
             "000" +
             Pad("home", 60) + "00",
         u"login=7|grade=5|cash=false|bal=%1|notice=9876543210|idle=0|home=home~56|count=0|banners="_s.arg(
             kBal),
         127},
        {"LIR claims three banners, holds two", u"LIR"_s,
         "0253LIR" + kUnread + lirHead +
             "0000000012"
             "030" +
             Pad("www.tessaro.test", 60) + "03" + Pad("ad.one/a", 60) + "005" + Pad("ad.two/b", 60) + "010",
         u"login=0|grade=2|cash=true|bal=%1|notice=12|idle=30|home=www.tessaro.test~44|count=3|"
         u"banners=ad.one/a~52:5,ad.two/b~52:10"_s.arg(kBal),
         0},
        {"NFR hangul text", u"NFR"_s,
         "0039NFR" + kUnread +
             "0000000011"
             "S"
             "\xB0\xF8\xC1\xF6\xBB\xE7\xC7\xD7 \xBE\xC8\xB3\xBB",
         u"no=11|piece=S|text=공지사항 안내"_s, 0},
        {"CHR", u"CHR"_s, "0048CHR" + kUnread + kBalance, u"bal="_s + kBal, 0},
        {"CPR last byte", u"CPR"_s, "0016CPR" + kUnread + "0", u"last=0"_s, 0},
        {"CPR longer frame", u"CPR"_s, "0019CPR" + kUnread + "0001", u"last=1"_s, 0},
        {"PMR hangul description keeps the stride", u"PMR"_s,
         "0197PMR" + kUnread +
             "E"
             "002" +
             kTime + Pad("\xB0\xE1\xC1\xA6 \xB3\xBB\xBF\xAA", 40) +
             "0000000019"
             "0000000019"
             "0000000019"
             "2024-03-02 11:00:00" +
             Pad("charge", 40) +
             "0000001000"
             "0000000000"
             "0000000005",
         u"end=E|count=2|recs=2024-03-01 09:00:00;결제 내역~31;19;19;19,2024-03-02 11:00:00;charge~34;1000;0;5"_s,
         197},
        {"PMR empty last part", u"PMR"_s,
         "0019PMR" + kUnread +
             "E"
             "000",
         u"end=E|count=0|recs="_s, 19},
        {"STR one day", u"STR"_s,
         "0069STR" + kUnread +
             "E"
             "001"
             "2024-02-29"
             "0000000010"
             "0000000002"
             "0000000001"
             "0000000007",
         u"end=E|count=1|recs=2024-02-29;10;2;1;7"_s, 69},
        {"SCR no record, balance at 39", u"SCR"_s,
         "0071SCR" + kUnread + kTime +
             "x"
             "000" +
             kBalance,
         u"time=2024-03-01 09:00:00|count=0|recs=|bal="_s + kBal, 38},
        {"SCR two records", u"SCR"_s,
         "0089SCR" + kUnread + kTime +
             "x"
             "002"
             "0000001"
             "00"
             "0000002"
             "05" +
             kBalance,
         u"time=2024-03-01 09:00:00|count=2|recs=1:00,2:05|bal="_s + kBal, 56},
        {"SCR claims five records, holds one", u"SCR"_s,
         "0047SCR" + kUnread + kTime +
             "x"
             "005"
             "0000001"
             "00",
         u"time=2024-03-01 09:00:00|count=5|recs=1:00|bal=0,0,0,0(absent)"_s, 0},
        {"MCR no number, digit at 38", u"MCR"_s,
         "0071MCR" + kUnread + kTime +
             "000"
             "0" +
             kBalance,
         u"time=2024-03-01 09:00:00|count=0|nums=|result=0|bal="_s + kBal, 37},
        {"MCR two numbers, send again", u"MCR"_s,
         "0052MCR" + kUnread + kTime +
             "002"
             "0000001"
             "0000002"
             "9",
         u"time=2024-03-01 09:00:00|count=2|nums=1,2|result=9|bal=0,0,0,0(absent)"_s, 51},
        {"MCR claims three numbers, holds one", u"MCR"_s,
         "0044MCR" + kUnread + kTime +
             "003"
             "0000001",
         u"time=2024-03-01 09:00:00|count=3|nums=1|result=absent|bal=0,0,0,0(absent)"_s, 0},
        {"CCR mismatch", u"CCR"_s, "0035CCR" + kUnread + kTime + "8", u"time=2024-03-01 09:00:00|result=8"_s,
         0},
        {"CCR cancelled, a time cut short by the server", u"CCR"_s,
         "0035CCR" + kUnread + "2024-03-01 09:00   0", u"time=2024-03-01 09:00   |result=0"_s, 0},
        {"CCR without its result", u"CCR"_s, "0034CCR" + kUnread + kTime,
         u"time=2024-03-01 09:00:00|result=0"_s, 0},
        {"CCR with a blank result", u"CCR"_s, "0035CCR" + kUnread + kTime + " ",
         u"time=2024-03-01 09:00:00|result=0"_s, 0},
        {"CCR with a letter for its result", u"CCR"_s, "0035CCR" + kUnread + kTime + "X",
         u"time=2024-03-01 09:00:00|result=-1"_s, 0},
        {"CTR empty first list", u"CTR"_s,
         "0041CTR" + kUnread +
             "000"
             "002"
             "T000000001"
             "T000000002",
         u"first=0:|second=2:T000000001,T000000002"_s, 41},
        {"CTR empty second list", u"CTR"_s,
         "0031CTR" + kUnread +
             "001"
             "B000000009"
             "000",
         u"first=1:B000000009|second=0:"_s, 31},
        {"CTR claims five in the first list, holds one", u"CTR"_s,
         "0028CTR" + kUnread +
             "005"
             "B000000009",
         u"first=5:B000000009|second=0:"_s, 0},
        {"CFR hangul title keeps the stride", u"CFR"_s,
         "0289CFR" + kUnread +
             "E"
             "002"
             "B"
             "T000000001"
             "01"
             "02" +
             Pad("\xC0\xCE\xBB\xE7", 40) + Pad("\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4", 80) +
             "N"
             "T000000002"
             "03"
             "04" +
             Pad("Hello", 40) + Pad("Hi there", 80),
         u"end=E|count=2|items=B;T000000001;1;2;인사~36;안녕하세요~70,N;T000000002;3;4;Hello~35;Hi there~72"_s,
         289},
        {"CFR claims two items, holds one", u"CFR"_s,
         "0154CFR" + kUnread +
             "C"
             "002"
             "B"
             "T000000001"
             "01"
             "02" +
             Pad("t", 40) + Pad("c", 80),
         u"end=C|count=2|items=B;T000000001;1;2;t~39;c~79"_s, 0},
        {"GRR", u"GRR"_s,
         "0101GRR" + kUnread +
             "02"
             "01" +
             Pad("\xBC\xAD\xBF\xEF", 40) + "02" + Pad("Busan", 40),
         u"group=0|count=2|recs=1;서울~36,2;Busan~35"_s, 101},
        {"SUR", u"SUR"_s,
         "0061SUR" + kUnread +
             "03"
             "01"
             "01" +
             Pad("birthday", 40),
         u"group=3|count=1|recs=1;birthday~32"_s, 61},
        {"NOS naming CHR", u"NOS"_s, "0010NOSCHR", u"code=CHR"_s, 0},
        {"SIR", u"SIR"_s,
         "0114SIR" + kUnread + kTime +
             "2024-03-01 09:05:00"
             "0000010"
             "0000002"
             "0000001"
             "0000007" +
             kBalance,
         u"time=2024-03-01 09:00:00|done=2024-03-01 09:05:00|failed=2|cancelled=1|bal="_s + kBal, 0},
        {"SRR trailing 4-byte piece is no record", u"SRR"_s,
         "0094SRR" + kUnread + kTime + kBalance +
             "003"
             "0000001105"
             "0000002206"
             "0000",
         u"time=2024-03-01 09:00:00|bal=%1|stated=3|recs=1:1:05,2:2:06"_s.arg(kBal), 0},
        {"SRR no record", u"SRR"_s, "0070SRR" + kUnread + kTime + kBalance + "000",
         u"time=2024-03-01 09:00:00|bal=%1|stated=0|recs="_s.arg(kBal), 0},
        {"XCN 000 has no record", u"XCN"_s, "0037XCN" + kUnread + kTime + "000",
         u"time=2024-03-01 09:00:00|count=0|recs="_s, 37},
        {"XCN two records", u"XCN"_s,
         "0057XCN" + kUnread + kTime +
             "002"
             "0000001100"
             "0000002305",
         u"time=2024-03-01 09:00:00|count=2|recs=1:1:00,2:3:05"_s, 57},
        {"XCN claims two, holds one", u"XCN"_s,
         "0047XCN" + kUnread + kTime +
             "002"
             "0000001100",
         u"time=2024-03-01 09:00:00|count=2|recs=1:1:00"_s, 0},
    };
}

} // namespace

// Both slots run once per Case row: read checks the parsed text, and cutShort checks truncations
// of the same frames.
class TestReplies : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("recordsEnd");
        for (const Case& c : Cases())
            QTest::newRow(c.name) << c.code << c.frame << c.expected << c.recordsEnd;
    }
    void read() {
        QFETCH(QString, code);
        QFETCH(QByteArray, frame);
        QFETCH(QString, expected);
        QFETCH(int, recordsEnd);
        // Each frame states its own length, so a wrongly written fixture shows.
        QCOMPARE(frame.left(4).toInt(), frame.size());
        const Reading r = Read(code, frame);
        QCOMPARE(r.text, expected);
        // fits is compared only when the reader reports it. A row with recordsEnd 0 then expects
        // false, as for a frame that claims more records than it holds.
        if (r.fits >= 0) QCOMPARE(bool(r.fits), recordsEnd > 0);
    }

    // Every frame cut at every length from 7 up: nothing past the cut may
    // count. The cut frames share their bytes with buffers that go on with
    // the real rest of the frame, or with junk, so a read past the end would
    // show as a difference between them.
    void cutShort_data() { read_data(); }
    void cutShort() {
        QFETCH(QString, code);
        QFETCH(QByteArray, frame);
        QFETCH(int, recordsEnd);
        // Both junk buffers keep the real first 7 bytes, the length prefix and the code, and fill
        // the rest with '7' or 'Z'. Any field a reader takes from past the cut would therefore
        // parse differently from the real frame. The prefix still states the uncut length, so the
        // readers must go by the array's size.
        const QByteArray digits = frame.left(7) + QByteArray(frame.size() - 7, '7');
        const QByteArray letters = frame.left(7) + QByteArray(frame.size() - 7, 'Z');
        for (int len = 7; len < frame.size(); ++len) {
            QByteArray withDigits = digits;
            QByteArray withLetters = letters;
            // Copies the real bytes up to the cut, so the three buffers match exactly where a
            // reader may look.
            for (int i = 7; i < len; ++i)
                withDigits[i] = withLetters[i] = frame.at(i);
            // fromRawData wraps the first len bytes without copying, so the rest of each buffer
            // stays in memory right after the wrapped end, where a read past the size would pick
            // it up.
            const Reading real = Read(code, QByteArray::fromRawData(frame.constData(), len));
            const Reading junk1 = Read(code, QByteArray::fromRawData(withDigits.constData(), len));
            const Reading junk2 = Read(code, QByteArray::fromRawData(withLetters.constData(), len));
            const QByteArray where = "cut at " + QByteArray::number(len);
            QVERIFY2(real.text == junk1.text && real.text == junk2.text, where.constData());
            // The flag must turn true exactly at recordsEnd: for "SCR two records" it is false up
            // to 55 bytes and true from 56. Rows with recordsEnd 0 only need to give the same
            // text.
            if (real.fits >= 0 && recordsEnd > 0)
                QVERIFY2(bool(real.fits) == (len >= recordsEnd), where.constData());
        }
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestReplies)
#include "tst_replies.moc"
