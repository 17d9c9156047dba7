// The account reply handlers on hand-written frames: the password answer, the
// statistics parts stored, the payment rows and their amounts, the balance
// and the upload answer, each entry taken out of the queue.
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/cp949.h"
#include "platform/flexgrid.h"
#include "server/accountreplies.h"
#include "server/clsRecvInfo.h"
#include "server/frmPayment.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "shell/writelog.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// "LLLL" + code + the body: the test's own framing.
QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    // The length field counts itself, for example Frame("CPR", "user1   0") gives 12 bytes of code
    // and body, so the frame is "0016CPRuser1   0".
    const QByteArray rest = code + body;
    return QByteArray::number(rest.size() + 4).rightJustified(4, '0') + rest;
}

// Appends blanks up to the width and never cuts a longer value.
QByteArray Pad(const QByteArray& s, int width) {
    return s + QByteArray(width - s.size(), ' ');
}

// One payment record of 89 bytes: the moment, the description in code page
// 949 padded to 40 bytes, three amounts of ten digits.
QByteArray Payment(const QByteArray& moment, const QString& description, const QByteArray& a1,
                   const QByteArray& a2, const QByteArray& a3) {
    // The 19-byte moment, 40 bytes of description and 3 × 10 amount digits make the 89 bytes per
    // record.
    return moment + Pad(cp949::Encode(description), 40) + a1 + a2 + a3;
}

// One statistics record of 50 bytes.
QByteArray Stat(const QByteArray& day, const QByteArray& total, const QByteArray& error,
                const QByteArray& cancel, const QByteArray& sent) {
    // A 10-character day and four 10-digit counts make 50 bytes.
    return day + total + error + cancel + sent;
}

int Queued() {
    return gRecvInfo->Quant();
}

void Queue(const QByteArray& frame) {
    // The command is read from the three bytes after the length field, for example "0009XXR01" is
    // queued as XXR.
    gRecvInfo->Regist(std::make_shared<clsRecvMsg>(frame, QString::fromLatin1(frame.mid(4, 3))));
}

QStringList GridRows(const FlexGrid* grid) {
    QStringList rows;
    // Starts below the fixed rows, so a grid holding only its header gives an empty list.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList LogText() {
    QFile f(gLogFile);
    // A log file that cannot be opened reads as no lines, so "not logged" also holds when nothing
    // was written.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

const QByteArray kFiller = "user1   "; // the eight bytes after the code that no handler reads

} // namespace

class tst_accountreplies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void passwordAnswer_data();
    void passwordAnswer();
    void statisticsPart_data();
    void statisticsPart();
    void paymentAmounts_data();
    void paymentAmounts();
    void paymentPartsIntoTheWindow_data();
    void paymentPartsIntoTheWindow();
    void balanceAnswer();
    void uploadAnswer_data();
    void uploadAnswer();

private:
    TestHome* m_home = nullptr;
};

void tst_accountreplies::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    gUserID = u"user1"_s;
    gGrade = 2;
    // Timer2 is stopped so no idle tick runs between the queued reply and the call under test.
    frmSocket::Load()->Timer2->stop();
    // Another reply stays queued before each one under test.
    Queue("0009XXR01");
}

void tst_accountreplies::cleanup() {
    CloseAllForm(true);
    // Lets events posted by the closing forms run before the socket form is unloaded.
    QTest::qWait(0);
    frmSocket::Unload();
    delete m_home;
    m_home = nullptr;
}

void tst_accountreplies::passwordAnswer_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("result");
    // The result is the digit in the last byte: "0" gives 0 and "3" gives 3.
    QTest::newRow("changed") << Frame("CPR", kFiller + "0") << 0;
    QTest::newRow("refused with a digit") << Frame("CPR", kFiller + "3") << 3;
    // The body "user1   ab 90" is 12 bytes long, so the length field reads 0019 and matches; only
    // the last byte counts, giving 0.
    QTest::newRow("a longer frame ending in 0 whose length matches") << Frame("CPR", kFiller + "ab 90") << 0;
    // The correct field for this frame is 0016, so 0017 and 0015 both give kCprLengthMismatch.
    QTest::newRow("length digits one too many") << QByteArray("0017CPRuser1   0") << kCprLengthMismatch;
    QTest::newRow("length digits one too few") << QByteArray("0015CPRuser1   0") << kCprLengthMismatch;
    // A last byte that is not a digit gives 1.
    QTest::newRow("a last byte that is no digit: refused") << Frame("CPR", kFiller + "X") << 1;
}

void tst_accountreplies::passwordAnswer() {
    QFETCH(QByteArray, frame);
    QFETCH(int, result);
    Queue(frame);
    QCOMPARE(RecvCPR(2), result);
    QCOMPARE(Queued(), 1);
    // The handler removed its own entry only; the earlier XXR is still first.
    QCOMPARE(gRecvInfo->Search(1)->Cmd(), u"XXR"_s);
}

void tst_accountreplies::statisticsPart_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("endFlag");
    QTest::addColumn<QStringList>("rows"); // SendDate|Total|Error|Cancel|Send|User_Id

    const QByteArray d1 = Stat("2024-02-29", "0000000012", "0000000001", "0000000002", "0000000009");
    const QByteArray bad = Stat("2024-02-30", "0000000005", "0000000000", "0000000000", "0000000005");
    const QByteArray d3 = Stat("2024-03-01", "9999999999", "0000000000", "0000000000", "0000000000");
    // 2024-02-30 is no real date, so that record is skipped and the other two are stored;
    // 9999999999 is stored in full.
    QTest::newRow("the second day is no date: two rows, the last part")
        << Frame("STR", kFiller + "E003" + d1 + bad + d3) << u"E"_s
        << QStringList{u"2024-02-29|12|1|2|9|user1"_s, u"2024-03-01|9999999999|0|0|0|user1"_s};
    QTest::newRow("more parts follow")
        << Frame("STR", kFiller + "N001" + d1) << u"N"_s << QStringList{u"2024-02-29|12|1|2|9|user1"_s};
    // Count 003 is given, but only one whole 50-byte record and 30 more bytes follow, so only the
    // whole record is stored.
    QTest::newRow("a count beyond the frame: only the whole records")
        << Frame("STR", kFiller + "E003" + d1 + d3.left(30)) << u"E"_s
        << QStringList{u"2024-02-29|12|1|2|9|user1"_s};
    QTest::newRow("no record") << Frame("STR", kFiller + "E000") << u"E"_s << QStringList{};
    // Only the dashed form is read as a date; 2024/03/01 is skipped.
    QTest::newRow("a day in another form is no date")
        << Frame("STR", kFiller + "E001" +
                            Stat("2024/03/01", "0000000001", "0000000000", "0000000000", "0000000001"))
        << u"E"_s << QStringList{};
}

void tst_accountreplies::statisticsPart() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, endFlag);
    QFETCH(QStringList, rows);
    Queue(frame);
    // The range from February 1 to March 31 contains every valid day used above, so rows are
    // missing only where a record was skipped.
    const StrPart part = RecvSTR(2, QDate(2024, 2, 1), QDate(2024, 3, 31));
    QCOMPARE(part.endFlag, endFlag);
    QVERIFY(part.stored); // skipped records leave nothing missing
    QCOMPARE(Queued(), 1);

    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"SELECT SendDate, TotalQuant, ErrorQuant, CancelQuant, SendQuant, User_Id, "
                   u"typeof(SendDate) FROM tblStatistics ORDER BY SendDate"_s));
    QStringList stored;
    while (q.next()) {
        // Every SendDate must be stored with SQLite type text.
        QCOMPARE(q.value(6).toString(), u"text"_s);
        stored << u"%1|%2|%3|%4|%5|%6"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                             q.value(2).toString(), q.value(3).toString(),
                                             q.value(4).toString(), q.value(5).toString());
    }
    QCOMPARE(stored, rows);
}

void tst_accountreplies::paymentAmounts_data() {
    QTest::addColumn<int>("grade");
    QTest::addColumn<qint64>("a1");
    QTest::addColumn<qint64>("a2");
    QTest::addColumn<qint64>("a3");
    QTest::addColumn<QStringList>("shown");
    // For grades 1 and 2, amounts are tenths cut to whole units, and the second amount has one
    // added first. At grade 2, 19 gives 1, (19 + 1) / 10 = 2, then 1.
    QTest::newRow("grade 2: the second amount alone gains a tenth")
        << 2 << qint64(19) << qint64(19) << qint64(19) << QStringList{u"1"_s, u"2"_s, u"1"_s};
    // At grade 1, (8 + 1) / 10 is still 0 after the cut.
    QTest::newRow("grade 1: cut, not rounded")
        << 1 << qint64(9) << qint64(8) << qint64(0) << QStringList{u"0"_s, u"0"_s, u"0"_s};
    // Grades 3 and up show tenths with one decimal and add nothing, so 19 gives 1.9 in all three
    // columns.
    QTest::newRow("grade 3: one decimal")
        << 3 << qint64(19) << qint64(19) << qint64(19) << QStringList{u"1.9"_s, u"1.9"_s, u"1.9"_s};
    QTest::newRow("grade 5: zeros") << 5 << qint64(0) << qint64(0) << qint64(0)
                                    << QStringList{u"0.0"_s, u"0.0"_s, u"0.0"_s};
    // The second amount rises past a separator: (9999999999 + 1) / 10 gives 1,000,000,000, while
    // at grade 3 it stays 999,999,999.9.
    QTest::newRow("thousands, grade 1") << 1 << qint64(12345670) << qint64(9999999999) << qint64(10000)
                                        << QStringList{u"1,234,567"_s, u"1,000,000,000"_s, u"1,000"_s};
    QTest::newRow("thousands, grade 3") << 3 << qint64(12345675) << qint64(9999999999) << qint64(10000)
                                        << QStringList{u"1,234,567.5"_s, u"999,999,999.9"_s, u"1,000.0"_s};
}

void tst_accountreplies::paymentAmounts() {
    QFETCH(int, grade);
    QFETCH(qint64, a1);
    QFETCH(qint64, a2);
    QFETCH(qint64, a3);
    QFETCH(QStringList, shown);
    PaymentRecord record;
    record.dateTime = u"2024-03-01 10:00:00"_s;
    record.description = u"충전  "_s;
    record.amount1 = a1;
    record.amount2 = a2;
    record.amount3 = a3;
    // The date and description pass through unchanged, trailing blanks included, ahead of the
    // three formatted amounts.
    QCOMPARE(PaymentRowCells(record, grade), QStringList({record.dateTime, record.description}) + shown);
}

void tst_accountreplies::paymentPartsIntoTheWindow_data() {
    QTest::addColumn<int>("grade");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("endFlag");
    QTest::addColumn<QStringList>("rows");

    const QByteArray nineteen = "0000000019";
    // Four Hangul syllables of two bytes each plus one space make 9 bytes; 40 - 9 = 31 blanks come
    // back after decoding.
    const QString desc40 = u"카드 충전"_s + QString(31, u' '); // 9 bytes of text, 31 blanks
    QTest::newRow("grade 2, three amounts of 19")
        << 2
        << Frame("PMR", kFiller + "E001" +
                            Payment("2024-03-01 10:00:00", u"카드 충전"_s, nineteen, nineteen, nineteen))
        << u"E"_s << QStringList{u"2024-03-01 10:00:00|"_s + desc40 + u"|1|2|1"_s};
    QTest::newRow("grade 3, three amounts of 19")
        << 3
        << Frame("PMR", kFiller + "E001" +
                            Payment("2024-03-01 10:00:00", u"카드 충전"_s, nineteen, nineteen, nineteen))
        << u"E"_s << QStringList{u"2024-03-01 10:00:00|"_s + desc40 + u"|1.9|1.9|1.9"_s};
    // The description here is 17 characters but 33 bytes (16 Hangul × 2 + 1 space), leaving 7
    // blanks. The second record must still be read 89 bytes on, not 89 characters.
    QTest::newRow("Hangul description: the next record still 89 bytes on")
        << 1
        << Frame("PMR",
                 kFiller + "N002" +
                     Payment("2024-03-02 09:15:00", u"사용 가나다라마바사아자차카타파하"_s, "0000000000",
                             "0000001000", "0000050000") +
                     Payment("2024-03-03 18:00:01", u"refund"_s, "0000000500", "0000000000", "0000050500"))
        << u"N"_s
        << QStringList{u"2024-03-02 09:15:00|사용 가나다라마바사아자차카타파하       |0|100|5,000"_s,
                       u"2024-03-03 18:00:01|refund"_s + QString(34, u' ') + u"|50|0|5,050"_s};
    QTest::newRow("count 000 and E: no row")
        << 2 << Frame("PMR", kFiller + "E000") << u"E"_s << QStringList{};
}

void tst_accountreplies::paymentPartsIntoTheWindow() {
    QFETCH(int, grade);
    QFETCH(QByteArray, frame);
    QFETCH(QString, endFlag);
    QFETCH(QStringList, rows);
    gGrade = grade;
    // The window exists before the reply is handled; the rows are read back from its FG.
    frmPayment* window = Form<frmPayment>();
    Queue(frame);
    QCOMPARE(RecvPMR(2), endFlag);
    QCOMPARE(Queued(), 1);
    QCOMPARE(GridRows(window->FG), rows);
}

void tst_accountreplies::balanceAnswer() {
    // Every global starts at -1, so each comparison shows that the handler wrote it.
    gUnitPrice = gCash1 = gCash2 = gCash3 = -1;
    // Price 020 gives 20, and the three 10-digit fields give 12345, 7 and 10.
    Queue(Frame("CHR", kFiller + "020" + "0000012345" + "0000000007" + "0000000010"));
    RecvCHR(2);
    QCOMPARE(Queued(), 1);
    QCOMPARE(gUnitPrice, 20);
    QCOMPARE(gCash1, 12345);
    QCOMPARE(gCash2, 7);
    QCOMPARE(gCash3, 10);
}

void tst_accountreplies::uploadAnswer_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("logged");
    QTest::newRow("answer") << Frame("RGR", kFiller) << false;
    // The length 0010 covers 4 + NOS + RGR. The refusal names the command it refuses.
    QTest::newRow("refusal naming RGR") << QByteArray("0010NOSRGR") << true;
}

void tst_accountreplies::uploadAnswer() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, logged);
    Queue(frame);
    // The answer and the refusal both give 1; only the refusal is written to the log, and exactly
    // once.
    QCOMPARE(RecvRGR(2), 1);
    QCOMPARE(Queued(), 1);
    QCOMPARE(gRecvInfo->Search(1)->Cmd(), u"XXR"_s);
    const bool refusalLogged = LogText().filter(u"0010NOSRGR"_s).size() == 1;
    QCOMPARE(refusalLogged, logged);
}

QTEST_MAIN(tst_accountreplies)
#include "tst_accountreplies.moc"
