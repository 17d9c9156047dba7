// The payment window: its load, and its search against a scripted server
// (the request, the parts collected newest first, silence and refusals
// without a message).
#include "ScriptedPeer.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/clock.h"
#include "platform/cp949.h"
#include "platform/flexgrid.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmPayment.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/windowprocs.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every wait below is counted in this tick, which init also gives the socket's Timer1 as its
// interval, so a wait of 5 * kTickMs spans about five of its ticks.
constexpr int kTickMs = 10;

// Builds a frame as the peer sees it: four zero-padded digits giving the whole length, prefix
// included, then the code and the body. For the PMQ below, PMQ plus a 28-byte body is 31 bytes, so
// the prefix is 0035.
QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    const QByteArray rest = code + body;
    return QByteArray::number(rest.size() + 4).rightJustified(4, '0') + rest;
}

// One payment record of 89 bytes with amounts in tenths.
QByteArray Payment(const QByteArray& moment, const QString& description, int a1, int a2, int a3) {
    // The description is padded by its CP949 bytes, not its characters, so the field stays 40
    // bytes wide. 사용 takes 4 bytes and gets 36 spaces, and the record is 19 + 40 + 3 × 10 = 89
    // bytes.
    QByteArray text = cp949::Encode(description);
    text += QByteArray(40 - text.size(), ' ');
    return moment + text + QByteArray::number(a1).rightJustified(10, '0') +
           QByteArray::number(a2).rightJustified(10, '0') + QByteArray::number(a3).rightJustified(10, '0');
}

// A PMR part holds the user padded to 8 bytes, N for a part with more to follow or E for the last
// one, a three-digit record count and the records. Part("N", {r1, r2}) is 3 + 8 + 1 + 3 + 178 =
// 193 bytes after its 0197 prefix.
QByteArray Part(const QByteArray& endFlag, const QList<QByteArray>& records) {
    return Frame("PMR", "user1   " + endFlag + QByteArray::number(records.size()).rightJustified(3, '0') +
                            records.join());
}

// Column 0 and the amounts of every data row.
QStringList Rows(const FlexGrid* grid) {
    // Starts at FixedRows to skip the header and leaves out column 1, the description, so each row
    // reads moment|charged|used|left as the grid shows it.
    QStringList rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        rows << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 2) + u'|' + grid->TextMatrix(r, 3) +
                    u'|' + grid->TextMatrix(r, 4);
    return rows;
}

void Click(PictureButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class tst_frmPayment : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void load();
    void search_data();
    void search();
    void secondSearchDuringTheWaitStartsNothing();

private:
    TestHome* m_home = nullptr;
    ScriptedPeer* m_peer = nullptr;
};

void tst_frmPayment::init() {
    m_home = new TestHome;
    // A fixed now keeps the form's default dates stable; load sets its own.
    Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
    gUserID = u"user1"_s;
    gGrade = 1;
    frmSocket* socket = frmSocket::Load();
    // Timer1 runs on the test tick that the waits are counted in, and Timer2 is stopped so that
    // only Timer1 keeps running during a test.
    socket->Timer1->setInterval(kTickMs);
    socket->Timer2->stop();
    m_peer = new ScriptedPeer;
    // Both sides must see the connection before a test starts: the peer its accepted socket and
    // the client IsConnected.
    ConnectServer(m_peer->host(), m_peer->port());
    QVERIFY(m_peer->waitForConnections(1));
    QTRY_VERIFY(IsConnected());
}

void tst_frmPayment::cleanup() {
    // Forms close first, and the zero wait lets their pending events run while the socket and peer
    // still exist. The default locale is restored because search changes it.
    CloseAllForm(true);
    QTest::qWait(0);
    frmSocket::Unload();
    delete m_peer;
    m_peer = nullptr;
    delete m_home;
    m_home = nullptr;
    Clock::Reset();
    QLocale::setDefault(QLocale::system());
}

void tst_frmPayment::load() {
    // One second before the year ends, the first date should be the first of the same month and
    // the last date today: 2024-12-01 to 2024-12-31.
    Clock::SetNow(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    frmPayment* w = Form<frmPayment>();
    QCOMPARE(w->windowTitle(), u"캐쉬정보"_s);
    QCOMPARE(w->DtpDate1->date(), QDate(2024, 12, 1));
    QCOMPARE(w->DtpDate2->date(), QDate(2024, 12, 31));
    QCOMPARE(w->DtpDate1->text(), u"2024-12-01"_s);
    QVERIFY(w->DtpDate1->calendarPopup());
    QVERIFY(w->DtpDate2->calendarPopup());
    QCOMPARE(w->Label1->text(), u"∼"_s);
    QCOMPARE(w->pctSearch->normalImage(), 1);
    QCOMPARE(w->pctSearch->pressedImage(), 4);
    QCOMPARE(w->pctExit->normalImage(), 3);
    QCOMPARE(w->pctExit->pressedImage(), 2);

    const FlexGrid* fg = w->FG;
    QCOMPARE(fg->Rows(), 1);
    QCOMPARE(fg->FixedRows(), 1);
    const QStringList headers{u"날    자"_s, u"내    용"_s, u"충전한 캐쉬"_s, u"사용한 캐쉬"_s,
                              u"남은 캐쉬"_s};
    const QList<int> widths{1800, 4605, 1515, 1515, 1515};
    QCOMPARE(fg->Cols(), 5);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(fg->TextMatrix(0, c), headers.at(c));
        // The moments' column is wider where "yyyy-MM-dd hh:mm:ss" needs it.
        if (c == 0)
            QVERIFY(fg->ColWidth(c) >= widths.at(c));
        else
            QCOMPARE(fg->ColWidth(c), widths.at(c));
        // Only the horizontal part of each header cell's alignment is compared.
        QCOMPARE(fg->CellAlignment(0, c) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
}

void tst_frmPayment::search_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("locale");
    // The frames sent in answer to the first and to the second PMQ (each
    // list sent at once, in order); an empty list is silence.
    QTest::addColumn<QList<QList<QByteArray>>>("answers");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QStringList>("rows");

    // The request holds PMQ, the user padded to 8 bytes and both dates as yyyy-MM-dd: 3 + 8 + 10 +
    // 10 = 31 bytes, plus the four-digit prefix, 35.
    const QByteArray pmq = "0035PMQuser1   2024-03-012024-03-10";
    const QByteArray r1 = Payment("2024-03-02 10:00:00", u"카드 충전"_s, 100000, 0, 100000);
    const QByteArray r2 = Payment("2024-03-05 08:30:15", u"사용"_s, 0, 250, 99750);
    const QByteArray r3 = Payment("2024-03-04 23:59:59", u"사용"_s, 0, 100, 99900);
    // Amounts arrive in tenths and are shown divided by ten with grouping, so 250 becomes 25 and
    // 99750 becomes 9,975. Rows are ordered by moment, latest first, not in the order received: r2
    // on 03-05, then r3 on 03-04, then r1 on 03-02.
    const QStringList three{u"2024-03-05 08:30:15|0|25|9,975"_s, u"2024-03-04 23:59:59|0|10|9,990"_s,
                            u"2024-03-02 10:00:00|10,000|0|10,000"_s};
    using Answers = QList<QList<QByteArray>>;

    QTest::newRow("two parts, three rows, the latest first")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s
        << Answers{{Part("N", {r1, r2}), Part("E", {r3})}} << QList<QByteArray>{pmq} << three;
    // The same rows are expected under ar_EG, so neither the dates in the request nor the grouping
    // in the grid follow the default locale.
    QTest::newRow("under another locale the request is the same")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ar_EG"_s << Answers{{Part("E", {r1, r2, r3})}}
        << QList<QByteArray>{pmq} << three;
    QTest::newRow("the same day as first and last")
        << QDate(2024, 3, 5) << QDate(2024, 3, 5) << u"ko_KR"_s << Answers{{Part("E", {r2})}}
        << QList<QByteArray>{"0035PMQuser1   2024-03-052024-03-05"} << QStringList{three.at(0)};
    QTest::newRow("a reversed period: nothing sent, the grid emptied")
        << QDate(2024, 3, 6) << QDate(2024, 3, 5) << u"ko_KR"_s << Answers{} << QList<QByteArray>{}
        << QStringList{};
    // Two silent requests: the client asks once more and then stops, without a message box.
    QTest::newRow("no reply: two requests, nothing shown")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s << Answers{{}, {}}
        << QList<QByteArray>{pmq, pmq} << QStringList{};
    QTest::newRow("silence, then an answer to the second request")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s << Answers{{}, {Part("E", {r1})}}
        << QList<QByteArray>{pmq, pmq} << QStringList{three.at(2)};
    QTest::newRow("a refusal of the first part")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s << Answers{{"0010NOSPMR"}}
        << QList<QByteArray>{pmq} << QStringList{};
    QTest::newRow("a later part that never comes: the rows so far")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s << Answers{{Part("N", {r1, r2})}}
        << QList<QByteArray>{pmq} << QStringList{three.at(0), three.at(2)};
    // A refusal is a NOS frame naming PMR: 6 bytes of codes plus the four-digit prefix, 0010.
    QTest::newRow("a refusal of a later part: the rows so far")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s << Answers{{Part("N", {r1}), "0010NOSPMR"}}
        << QList<QByteArray>{pmq} << QStringList{three.at(2)};
    QTest::newRow("a period without movements")
        << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"ko_KR"_s << Answers{{Part("E", {})}}
        << QList<QByteArray>{pmq} << QStringList{};
}

void tst_frmPayment::search() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, locale);
    QFETCH(QList<QList<QByteArray>>, answers);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QStringList, rows);

    QLocale::setDefault(QLocale(locale));
    int asked = 0;
    // The handler answers each PMQ with the next list of frames. QList::value returns an empty
    // list past the end, so any extra request gets silence.
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "PMQ") return;
        const QList<QByteArray> burst = answers.value(asked++);
        if (!burst.isEmpty()) m_peer->sendChunks(burst, 5);
    });
    MsgBoxRecorder rec; // no box may open
    frmPayment* w = Form<frmPayment>();
    w->show();
    // A row left from before shows that each search empties the grid, even when nothing is sent
    // because the period is reversed.
    w->AddPaymentRow({u"2000-01-01 00:00:00"_s, u"an earlier search"_s, u"1"_s, u"1"_s, u"1"_s});
    w->DtpDate1->setDate(first);
    w->DtpDate2->setDate(last);
    Click(w->pctSearch);
    QTest::qWait(5 * kTickMs); // a late request or part would show up here

    QCOMPARE(m_peer->framesOf("PMQ"), requests);
    QCOMPARE(Rows(w->FG), rows);
    // The search leaves the current column at 0, and no PMR refusal stays behind in the receive
    // queue.
    QCOMPARE(w->FG->Col(), 0);
    QCOMPARE(gRecvInfo->SearchNOS(u"PMR"_s), 0);
    QVERIFY(rec.boxes().isEmpty());
}

void tst_frmPayment::secondSearchDuringTheWaitStartsNothing() {
    frmPayment* w = Form<frmPayment>();
    w->show();
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "PMQ") return;
        // The second click comes two ticks after the request and before the answer at ten ticks,
        // so it falls in the wait for the reply. Twenty ticks leave room for a second request to
        // show up.
        QTimer::singleShot(2 * kTickMs, w, [w] { Click(w->pctSearch); });
        QTimer::singleShot(10 * kTickMs, m_peer, [this] {
            m_peer->send(Part("E", {Payment("2024-03-02 10:00:00", u"충전"_s, 10, 0, 10)}));
        });
    });
    Click(w->pctSearch);
    QTest::qWait(20 * kTickMs);
    QCOMPARE(m_peer->framesOf("PMQ").size(), 1);
    // The record's amounts of 10, 0 and 10 tenths show as 1, 0 and 1.
    QCOMPARE(Rows(w->FG), QStringList{u"2024-03-02 10:00:00|1|0|1"_s});
}

QTEST_MAIN(tst_frmPayment)
#include "tst_frmPayment.moc"
