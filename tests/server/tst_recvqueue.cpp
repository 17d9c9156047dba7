// The receive queue and the receiver: how arriving bytes are cut into queued
// packets and handed to the push handlers.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "shell/writelog.h"

#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Literal frames: two replies and a push between them.
const QByteArray kReply1 = "0012SCRabcde";
// Length digits count the whole frame: kPush is 14 bytes, kReply1 is 12 and kReply2 is 13. SRR is
// the code the tests register a push handler for.
const QByteArray kPush = "0014SRR1234567";
const QByteArray kReply2 = "0013CHR123456";

// Returns the [Recv] lines of the log, with the first 19 characters of each line and any trailing
// CR removed. A log that cannot be opened gives an empty list.
QStringList RecvLines() {
    QFile f(gLogFile);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        QString line = QString::fromUtf8(raw).mid(19); // after the moment
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u"[Recv]")) out << line;
    }
    return out;
}

// The log line expected for a frame: the arrow marker, then the frame's bytes read as Latin-1.
QString RecvLine(const QByteArray& bytes) {
    return u"[Recv]◀ "_s + QString::fromLatin1(bytes);
}

// The lines of a frame arriving one byte at a time: blank-filled once four
// bytes are there, then whole.
QStringList ByteByByteLines(const QByteArray& frame) {
    // For a frame of length L, this gives one line for each prefix of 4 to L - 1 bytes,
    // blank-filled to L, then the whole frame. kPush (14 bytes) gives ten padded lines, the first
    // being 0014 and ten blanks, then the frame itself. Fewer than four bytes produce no line.
    QStringList out;
    for (qsizetype n = 4; n < frame.size(); ++n)
        out << RecvLine(frame.left(n) + QByteArray(frame.size() - n, ' '));
    out << RecvLine(frame);
    return out;
}

// Reads the codes of the global queue from index 1 upward and stops at the first index where
// Search finds nothing.
QStringList Codes() {
    QStringList out;
    for (int i = 1; gRecvInfo->Search(i); ++i)
        out << gRecvInfo->Search(i)->Cmd();
    return out;
}

// Records what each push handler call saw. When queued equals index, the handler ran before any
// later frame was queued.
struct PushCall {
    int index;
    int queued; // entries in the queue when the handler ran
    QByteArray frame;
};
} // namespace

class tst_recvqueue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cmdIsThreeCharacters_data();
    void cmdIsThreeCharacters();
    void deleteMovesCurrent_data();
    void deleteMovesCurrent();
    void searches();

    void chunking_data();
    void chunking();
    void garbageHeads_data();
    void garbageHeads();
    void arrivalsOverTheConnection();
    void pushHandlerWithBoxOpen();

private:
    void recordPush(const QString& code);

    TestHome* m_home = nullptr;
    frmSocket* m_socket = nullptr;
    QList<PushCall> m_pushes;
};

// Each test gets a new TestHome and the loaded socket form, whose Receive fills the global queue.
void tst_recvqueue::init() {
    m_home = new TestHome;
    m_socket = frmSocket::Load();
    m_pushes.clear();
}

// Clears every push handler a test may set, so no lambda that captures this or a local outlives
// its test.
void tst_recvqueue::cleanup() {
    for (const QString& code : {u"DSC"_s, u"SIR"_s, u"SRR"_s, u"XCN"_s})
        SetPushHandler(code, {});
    frmSocket::Unload();
    m_socket = nullptr;
    delete m_home;
    m_home = nullptr;
}

void tst_recvqueue::recordPush(const QString& code) {
    SetPushHandler(code, [this](int index) {
        m_pushes << PushCall{index, gRecvInfo->Quant(), gRecvInfo->Search(index)->RecvMessage()};
    });
}

// In each row Cmd comes out as three characters: shorter codes are blank-filled, longer ones cut,
// and an empty code becomes three blanks.
void tst_recvqueue::cmdIsThreeCharacters_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("cmd");
    QTest::newRow("exact") << u"NOS"_s << u"NOS"_s;
    QTest::newRow("short is blank-filled") << u"AB"_s << u"AB "_s;
    QTest::newRow("long is cut") << u"ABCD"_s << u"ABC"_s;
    QTest::newRow("empty") << QString() << u"   "_s;
}

void tst_recvqueue::cmdIsThreeCharacters() {
    QFETCH(QString, given);
    QFETCH(QString, cmd);
    // A default-built entry starts with three blanks as Cmd and no message.
    clsRecvMsg m;
    QCOMPARE(m.Cmd(), u"   "_s);
    QVERIFY(m.RecvMessage().isEmpty());
    m.SetCmd(given);
    QCOMPARE(m.Cmd(), cmd);
}

// After Delete, the entry that moved into the deleted slot becomes current. Deleting the last
// entry leaves no current entry and keeps CurrentIndex at 3. An index of 0 or past the end changes
// nothing.
void tst_recvqueue::deleteMovesCurrent_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("current"); // code of CurrentItem, empty: none
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QStringList>("left");
    // Three entries AAA, BBB, CCC; the last registered (CCC, 3) is current.
    QTest::newRow("last: no current entry, index kept")
        << 3 << QString() << 3 << QStringList{u"AAA"_s, u"BBB"_s};
    QTest::newRow("first of three: former second at 1")
        << 1 << u"BBB"_s << 1 << QStringList{u"BBB"_s, u"CCC"_s};
    QTest::newRow("middle: former third at 2") << 2 << u"CCC"_s << 2 << QStringList{u"AAA"_s, u"CCC"_s};
    QTest::newRow("zero: nothing") << 0 << u"CCC"_s << 3 << QStringList{u"AAA"_s, u"BBB"_s, u"CCC"_s};
    QTest::newRow("past the end: nothing") << 4 << u"CCC"_s << 3 << QStringList{u"AAA"_s, u"BBB"_s, u"CCC"_s};
}

void tst_recvqueue::deleteMovesCurrent() {
    QFETCH(int, index);
    QFETCH(QString, current);
    QFETCH(int, currentIndex);
    QFETCH(QStringList, left);
    clsRecvInfo q;
    for (const char* code : {"AAA", "BBB", "CCC"})
        q.Regist(std::make_shared<clsRecvMsg>("0007" + QByteArray(code), QString::fromLatin1(code)));
    q.Delete(index);
    QCOMPARE(q.CurrentItem() ? q.CurrentItem()->Cmd() : QString(), current);
    QCOMPARE(q.CurrentIndex(), currentIndex);
    QCOMPARE(q.Quant(), left.size());
    QStringList codes;
    for (int i = 1; i <= left.size(); ++i)
        codes << q.Search(i)->Cmd();
    QCOMPARE(codes, left);
}

// SearchCMD and SearchNOS return a 1-based index, or 0 when nothing matches, and a hit makes that
// entry current.
void tst_recvqueue::searches() {
    clsRecvInfo q;
    QCOMPARE(q.SearchCMD(u"SCR"_s), 0);
    QCOMPARE(q.SearchNOS(u"CHR"_s), 0);
    QVERIFY(!q.Search(1));
    // The first refusal names chr in lower case, so SearchNOS for CHR must skip it and find the
    // fifth entry.
    const QList<QByteArray> frames{"0010NOSchr", "0010NOSLIR", "0008SCR1", "0008SCR2", "0010NOSCHR"};
    for (const QByteArray& f : frames)
        q.Regist(std::make_shared<clsRecvMsg>(f, QString::fromLatin1(f.mid(4, 3))));
    QCOMPARE(q.Quant(), 5);
    // The oldest matching entry wins and becomes current.
    QCOMPARE(q.SearchCMD(u"SCR"_s), 3);
    QCOMPARE(q.CurrentIndex(), 3);
    QCOMPARE(q.CurrentItem()->RecvMessage(), QByteArray("0008SCR1"));
    // A refusal is matched on the code it names, case-sensitive.
    QCOMPARE(q.SearchNOS(u"CHR"_s), 5);
    QCOMPARE(q.SearchNOS(u"LIR"_s), 2);
    QCOMPARE(q.SearchNOS(u"SCR"_s), 0);
    QCOMPARE(q.SearchCMD(u"scr"_s), 0);
    // Out of range: nothing, and the current entry stays.
    QVERIFY(!q.Search(6));
    QCOMPARE(q.CurrentIndex(), 2);
}

// queuedAfterFirst and bufferAfterFirst give the state right after the first arrival. When bytes
// arrive one at a time, nothing is queued and 0 waits in the buffer. When a frame is split after
// 0014S, SCR is queued and those five bytes wait, logged once blank-filled to 14.
void tst_recvqueue::chunking_data() {
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QList<int>>("pushIndexes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("queuedAfterFirst");
    QTest::addColumn<QByteArray>("bufferAfterFirst");

    const QByteArray stream = kReply1 + kPush + kReply2;
    const QStringList codes{u"SCR"_s, u"SRR"_s, u"CHR"_s};
    const QStringList wholeLines{RecvLine(kReply1), RecvLine(kPush), RecvLine(kReply2)};

    QTest::newRow("whole") << QList<QByteArray>{stream} << codes << QList<int>{2} << wholeLines << 3
                           << QByteArray();
    QList<QByteArray> bytes;
    for (char c : stream)
        bytes << QByteArray(1, c);
    QTest::newRow("one byte at a time")
        << bytes << codes << QList<int>{2}
        << ByteByByteLines(kReply1) + ByteByByteLines(kPush) + ByteByByteLines(kReply2) << 0
        << QByteArray("0");
    QTest::newRow("two frames in one piece") << QList<QByteArray>{kReply1 + kPush, kReply2} << codes
                                             << QList<int>{2} << wholeLines << 2 << QByteArray();
    QTest::newRow("a push between two replies") << QList<QByteArray>{kReply1, kPush, kReply2} << codes
                                                << QList<int>{2} << wholeLines << 1 << QByteArray();
    QTest::newRow("a frame split in two")
        << QList<QByteArray>{kReply1 + kPush.left(5), kPush.mid(5) + kReply2} << codes << QList<int>{2}
        << QStringList{RecvLine(kReply1), RecvLine("0014S         "), RecvLine(kPush), RecvLine(kReply2)} << 1
        << QByteArray("0014S");
    // After kReply1, the three bytes 001 alone cannot give a length, so they wait without a log
    // line. The next arrival completes 0014, and both frames are logged whole.
    QTest::newRow("001 alone") << QList<QByteArray>{kReply1, "001", kPush.mid(3) + kReply2} << codes
                               << QList<int>{2} << wholeLines << 1 << QByteArray();
    // Both pushes are handled, at 2 and at 3, and each saw a queue as long as its own index. So
    // the second push was queued only after the first handler returned.
    QTest::newRow("two identical pushes in one piece")
        << QList<QByteArray>{kReply1 + kPush + kPush + kReply2}
        << QStringList{u"SCR"_s, u"SRR"_s, u"SRR"_s, u"CHR"_s} << QList<int>{2, 3}
        << QStringList{RecvLine(kReply1), RecvLine(kPush), RecvLine(kPush), RecvLine(kReply2)} << 4
        << QByteArray();
}

void tst_recvqueue::chunking() {
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QStringList, queued);
    QFETCH(QList<int>, pushIndexes);
    QFETCH(QStringList, lines);
    QFETCH(int, queuedAfterFirst);
    QFETCH(QByteArray, bufferAfterFirst);

    recordPush(u"SRR"_s);
    for (int i = 0; i < arrivals.size(); ++i) {
        const QByteArray before = m_socket->RecvBuffer;
        const int queuedBefore = gRecvInfo->Quant();
        m_socket->Receive(arrivals.at(i));
        if (i == 0) {
            QCOMPARE(gRecvInfo->Quant(), queuedAfterFirst);
            QCOMPARE(m_socket->RecvBuffer, bufferAfterFirst);
        }
        if (arrivals.at(i) == "001") {
            // Three bytes wait: nothing queued, nothing removed.
            QCOMPARE(gRecvInfo->Quant(), queuedBefore);
            QCOMPARE(m_socket->RecvBuffer, before + "001");
        }
    }
    QCOMPARE(Codes(), queued);
    QVERIFY(m_socket->RecvBuffer.isEmpty());
    QCOMPARE(RecvLines(), lines);
    // Each push handled once, with its own position, before anything that
    // followed it in the same arrival was queued.
    QCOMPARE(m_pushes.size(), pushIndexes.size());
    for (int i = 0; i < m_pushes.size(); ++i) {
        QCOMPARE(m_pushes.at(i).index, pushIndexes.at(i));
        QCOMPARE(m_pushes.at(i).queued, pushIndexes.at(i));
        QCOMPARE(m_pushes.at(i).frame, kPush);
    }
}

// These heads cannot start a frame: a non-digit length, a length under 7 or of zero, or a code
// that is not three capital letters. The lower-case frame carries a correct length of 12 and is
// still dropped.
void tst_recvqueue::garbageHeads_data() {
    QTest::addColumn<QByteArray>("garbage");
    QTest::newRow("not four digits") << QByteArray("00a1");
    QTest::newRow("length below seven") << QByteArray("0003ABC");
    QTest::newRow("length zero") << QByteArray("0000");
    QTest::newRow("lower-case code") << QByteArray("0012scrabcde");
    QTest::newRow("code with a digit") << QByteArray("0009AB1zz");
}

void tst_recvqueue::garbageHeads() {
    QFETCH(QByteArray, garbage);
    recordPush(u"SRR"_s);
    // Exactly the garbage bytes are dropped and logged with their count, and reading resumes at
    // the push that follows them.
    m_socket->Receive(garbage + kPush + kReply2);
    QCOMPARE(Codes(), (QStringList{u"SRR"_s, u"CHR"_s}));
    QCOMPARE(m_pushes.size(), 1);
    QVERIFY(m_socket->RecvBuffer.isEmpty());
    const QString dropped = u"[Recv][Dropped]◀ "_s + QString::number(garbage.size()) + u" bytes: "_s +
                            QString::fromLatin1(garbage);
    QCOMPARE(RecvLines(), (QStringList{dropped, RecvLine(kPush), RecvLine(kReply2)}));
}

// Runs the split case of chunking_data over a real connection: the two chunks arrive separately,
// three frames are queued, and the push is handled once, at 2.
void tst_recvqueue::arrivalsOverTheConnection() {
    ScriptedPeer peer;
    recordPush(u"SRR"_s);
    ConnectServer(peer.host(), peer.port());
    QVERIFY(peer.waitForConnections(1));
    QTRY_VERIFY(IsConnected());
    peer.sendChunks({kReply1 + kPush.left(5), kPush.mid(5) + kReply2});
    QTRY_COMPARE(gRecvInfo->Quant(), 3);
    QCOMPARE(Codes(), (QStringList{u"SCR"_s, u"SRR"_s, u"CHR"_s}));
    QCOMPARE(m_pushes.size(), 1);
    QCOMPARE(m_pushes.first().index, 2);
}

// A push handler that opens a message box must not block reception. While the box is up, the peer
// sends SIR and GRR, both are queued and SIR's handler runs, and XCN is handled only once.
void tst_recvqueue::pushHandlerWithBoxOpen() {
    // The frames are 15, 11 and 9 bytes long, header included.
    const QByteArray xcn = "0015XCN20240310";
    const QByteArray sir = "0011SIRdone";
    const QByteArray reply3 = "0009GRR00";
    ScriptedPeer peer;
    EndProgramRecorder end;
    MsgBoxRecorder boxes; // no other box may open

    QStringList events;
    SetPushHandler(u"SIR"_s, [&](int index) { events << u"SIR at %1"_s.arg(index); });
    SetPushHandler(u"XCN"_s, [&](int index) {
        events << u"XCN at %1 opens a box"_s.arg(index);
        // The box stays open until more frames have come and been handled.
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest&) {
            peer.send(sir + reply3);
            // The five entries are SCR, XCN, CHR, SIR and GRR. The wait lets the receiver run
            // while the box is still open.
            const bool arrived = QTest::qWaitFor([] { return gRecvInfo->Quant() == 5; }, 5000);
            events << (arrived ? u"box answered after 5 queued"_s : u"box answered too early"_s);
            return MsgResult::OK;
        });
        MsgPlain(u"SMS 결과정보 다운로드 완료 !!!"_s);
        SetMsgBoxPresenter(previous);
        events << u"XCN done"_s;
    });

    ConnectServer(peer.host(), peer.port());
    QVERIFY(peer.waitForConnections(1));
    QTRY_VERIFY(IsConnected());
    peer.send(kReply1 + xcn + kReply2);
    QTRY_VERIFY(events.contains(u"XCN done"_s));
    QTest::qWait(50); // room for any second dispatch
    // SIR is handled at 4 before the box closes, and XCN is not dispatched a second time.
    QCOMPARE(events, (QStringList{u"XCN at 2 opens a box"_s, u"SIR at 4"_s, u"box answered after 5 queued"_s,
                                  u"XCN done"_s}));
    QCOMPARE(Codes(), (QStringList{u"SCR"_s, u"XCN"_s, u"CHR"_s, u"SIR"_s, u"GRR"_s}));
    QVERIFY(m_socket->RecvBuffer.isEmpty());
    // No frame in this test may end the program.
    QCOMPARE(end.exits(), 0);
}

QTEST_GUILESS_MAIN(tst_recvqueue)
#include "tst_recvqueue.moc"
