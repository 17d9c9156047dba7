// The upload of listed contacts against a scripted server: the frames for
// listings of several sizes, the bytes of one record, the count the server
// confirmed after answers, refusals and silence, the empty listing, and the
// search window guarded while its upload waits. Expected frames are written
// out here byte by byte.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/frmDetailAdd2.h"
#include "addressbook/webupload.h"
#include "platform/flexgrid.h"
#include "search/frmSearchAdd.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/loginreply.h"
#include "shell/FrmSending.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/progress.h"
#include "shell/windowprocs.h"
#include "shell/writelog.h"
#include "sms/IndexBar.h"

#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTickMs = 10;
const QByteArray kId8 = "userA   ";
const QByteArray kRGR = "0015RGRuserA   ";
const QByteArray kFriends = "\xC4\xA3\xB1\xB8"; // 친구
const QByteArray kGa = "\xB0\xA1";              // 가

QByteArray Pad(const QByteArray& bytes, int width) {
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// One record as it must travel: group 20, name 20, mobile 14, e-mail 40.
QByteArray Record(const QByteArray& group, const QByteArray& name, const QByteArray& mobile,
                  const QByteArray& email) {
    return Pad(group, 20) + Pad(name, 20) + Pad(mobile, 14) + Pad(email, 40);
}

QByteArray Rgq(const QList<QByteArray>& records) {
    const QByteArray body =
        "RGQ" + kId8 + QByteArray::number(records.size()).rightJustified(3, '0') + records.join();
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

// Contact n of the generated listing: "c<n>", mobile 010-0000-<n>, e-mail
// c<n>@x.kr, in 친구.
QByteArray GeneratedRecord(int n) {
    const QByteArray digits = QByteArray::number(n).rightJustified(4, '0');
    return Record(kFriends, "c" + QByteArray::number(n), "0100000" + digits,
                  "c" + QByteArray::number(n) + "@x.kr");
}

// The upload's own lines of the daily log, without their moments.
QStringList UploadLogLines() {
    QFile f(gLogFile);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).mid(19).trimmed();
        if (line.startsWith(u"[RGQ]"_s) || line.startsWith(u"[RGR]"_s)) out << line;
    }
    return out;
}

// For the n-th RGQ the server receives, the delays in ticks after its
// arrival of the RGRs the server then writes (none when the entry is empty
// or missing). RGR names nothing, so the same script plays a late answer to
// an earlier send and a prompt answer to this one.
using RgrScript = QList<QList<int>>;

void PlayRgrScript(ScriptedPeer* peer, const RgrScript& script) {
    auto arrived = std::make_shared<int>(0);
    peer->onFrame([peer, script, arrived](const QByteArray& frame) {
        if (frame.mid(4, 3) != "RGQ") return;
        for (int delay : script.value((*arrived)++)) {
            if (delay == 0)
                peer->send(kRGR);
            else
                QTimer::singleShot(delay * kTickMs, peer, [peer] { peer->send(kRGR); });
        }
    });
}

// A grid of the detail window's layout: ID, (check), name, mobile, folder.
struct FakeGrid {
    QList<QStringList> rows; // row 0 is the header
    GridText text() const {
        return [this](int r, int c) {
            return r < rows.size() && c < rows.at(r).size() ? rows.at(r).at(c) : QString();
        };
    }
};

} // namespace

class tst_webupload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void framesBySize_data();
    void framesBySize();
    void recordBytes_data();
    void recordBytes();
    void groupInTheSearchWindow_data();
    void groupInTheSearchWindow();
    void answers_data();
    void answers();
    void lateAnswers();
    void answerOfEachFrame_data();
    void answerOfEachFrame();
    void answerLeftAfterTheLastFrame_data();
    void answerLeftAfterTheLastFrame();
    void disconnectMidway_data();
    void disconnectMidway();
    void connectionDown();
    void emptyListing_data();
    void emptyListing();
    void guardedWhileWaiting();
    void detailWindow();
    void endingDuringTheWait();
    void groupingBeyond32767();

private:
    // N contacts of userA in 친구 (IDs from 1001), listed in the search window.
    frmSearchAdd* ListGenerated(int count);
    void Press(PictureButton* button) { Release(button); }

    TestHome* m_home = nullptr;
    ScriptedPeer* m_peer = nullptr;
};

void tst_webupload::initTestCase() {
    InstallProgressWindow();
}

void tst_webupload::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    gUserID = u"userA"_s;
    gUserField = false;
    QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES "
                    "(1, 0, 1, 0, 'userA', 'userA'), (2, 1, 1, 1, '친구', 'userA'), "
                    "(3, 0, 1, 0, 'userB', 'userB')"_s));
    frmSocket* socket = frmSocket::Load();
    socket->Timer1->setInterval(kTickMs);
    socket->Timer2->stop();
    m_peer = new ScriptedPeer;
    ConnectServer(m_peer->host(), m_peer->port());
    QVERIFY(m_peer->waitForConnections(1));
    QTRY_VERIFY(IsConnected());
    RegisterSearchWindows();
}

void tst_webupload::cleanup() {
    CloseAllForm(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmSocket::Unload();
    delete m_peer;
    m_peer = nullptr;
    delete m_home;
    m_home = nullptr;
}

frmSearchAdd* tst_webupload::ListGenerated(int count) {
    DbTransaction txn;
    for (int n = 1; n <= count; ++n) {
        const QString digits = QString::number(n).rightJustified(4, u'0');
        if (!ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, handphone, email, User_ID) "
                     "VALUES (?, 2, 0, 0, ?, ?, ?, 'userA')"_s,
                     {1000 + n, u"c%1"_s.arg(n), u"010-0000-"_s + digits, u"c%1@x.kr"_s.arg(n)}))
            return nullptr;
    }
    if (!txn.commit()) return nullptr;
    frmSearchAdd* form = Form<frmSearchAdd>();
    form->resize(1000, 700);
    form->show();
    // Listed in ID order: the name sorts the grid, and "c10" comes before "c2".
    form->ListByIndex(0);
    return form;
}

void tst_webupload::framesBySize_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("frameSizes"); // records per frame
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("20") << 20 << QList<int>{20};
    QTest::newRow("21") << 21 << QList<int>{20, 1};
    QTest::newRow("45") << 45 << QList<int>{20, 20, 5};
}

void tst_webupload::framesBySize() {
    QFETCH(int, count);
    QFETCH(QList<int>, frameSizes);
    frmSearchAdd* form = ListGenerated(count);
    QVERIFY(form);
    QCOMPARE(form->FG->Rows(), count + 1);
    for (int i = 0; i < frameSizes.size(); ++i)
        m_peer->answer("RGQ", kRGR);
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);

    const QList<QByteArray> frames = m_peer->framesOf("RGQ");
    QCOMPARE(frames.size(), frameSizes.size());
    // The records follow the grid's order.
    QList<QByteArray> expected;
    for (int r = 1; r <= count; ++r)
        expected << GeneratedRecord(form->FG->TextMatrix(r, 0).toInt() - 1000);
    qsizetype first = 0;
    for (int i = 0; i < frameSizes.size(); ++i) {
        QCOMPARE(frames.at(i), Rgq(expected.mid(first, frameSizes.at(i))));
        first += frameSizes.at(i);
    }
    if (count == 20) QVERIFY(frames.at(0).startsWith("1898RGQuserA   020"));
    if (count == 1) QVERIFY(frames.at(0).startsWith("0112RGQuserA   001"));
    if (count == 45) QVERIFY(frames.at(2).startsWith("0488RGQuserA   005"));
    QCOMPARE(boxes.texts(),
             QStringList{QString::number(count) + u"건의 주소 정보가 웹으로 등록 요청 되었습니다."_s});
    QCOMPARE(boxes.boxes().at(0).icon, MsgIcon::None);
    QCOMPARE(boxes.boxes().at(0).title, ProgramTitle());
    // The last row stays current, in column 1.
    QCOMPARE(form->FG->Row(), count);
    QCOMPARE(form->FG->Col(), 1);
    QVERIFY(!IsLoaded<FrmSending>());
    QVERIFY(form->pctWebRegist->isEnabled());
}

void tst_webupload::recordBytes_data() {
    QTest::addColumn<QStringList>("row"); // ID, check, name, mobile, folder as the detail grid shows them
    QTest::addColumn<QString>("email");   // stored for the contact
    QTest::addColumn<QByteArray>("record");

    const QByteArray tenGa = kGa.repeated(10);
    QTest::newRow("dashed mobile") << QStringList{u"101"_s, u""_s, u"홍길동"_s, u"010-1234-5678"_s, u"친구"_s}
                                   << u"hong@x.kr"_s
                                   << Record(kFriends, "\xC8\xAB\xB1\xE6\xB5\xBF", "01012345678",
                                             "hong@x.kr");
    QTest::newRow("mobile with blanks") << QStringList{u"101"_s, u""_s, u"a"_s, u"010 1234 5678"_s, u"친구"_s}
                                        << u"e"_s << Record(kFriends, "a", "01012345678", "e");
    QTest::newRow("ten syllables fill the name")
        << QStringList{u"101"_s, u""_s, u"가가가가가가가가가가"_s, u"0101"_s, u"g"_s} << u""_s
        << Record("g", tenGa, "0101", "");
    QTest::newRow("a syllable across the name's end becomes a blank")
        << QStringList{u"101"_s, u""_s, u"A가가가가가가가가가가"_s, u"01099998888"_s, u"g"_s} << u""_s
        << QByteArray(Pad("g", 20) + "A" + kGa.repeated(9) + " " + Pad("01099998888", 14) + Pad("", 40));
    QTest::newRow("no e-mail: 40 blanks")
        << QStringList{u"101"_s, u""_s, u"b"_s, u""_s, u"그룹이름은스무바이트를넘어요"_s} << QString()
        << Record("\xB1\xD7\xB7\xEC\xC0\xCC\xB8\xA7\xC0\xBA\xBD\xBA\xB9\xAB\xB9\xD9\xC0\xCC\xC6\xAE", "b", "",
                  "");
}

// The detail window's table: the group as its grid shows it.
void tst_webupload::recordBytes() {
    QFETCH(QStringList, row);
    QFETCH(QString, email);
    QFETCH(QByteArray, record);
    QVERIFY(ExecSql(
        u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, email, User_ID) VALUES (101, 2, 0, 'x', ?, 'userA')"_s,
        {email}));
    FakeGrid grid{{{u"ID"_s, u""_s, u"이름"_s, u"핸드폰"_s, u"그룹"_s}, row}};
    m_peer->answer("RGQ", kRGR);
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    QCOMPARE(RunWebUpload(DetailWebUpload(), 2, grid.text(), {}), 1);
    QCOMPARE(m_peer->framesOf("RGQ"), QList<QByteArray>{Rgq({record})});
    QCOMPARE(boxes.texts(), QStringList{u"1건의 주소 정보가 웹서버로 등록 요청 되었습니다."_s});
}

void tst_webupload::groupInTheSearchWindow_data() {
    QTest::addColumn<bool>("groupColumn");
    QTest::newRow("group column shown") << true;
    QTest::newRow("group column not shown") << false;
}

// The search window takes the group from the database, whatever its grid
// shows.
void tst_webupload::groupInTheSearchWindow() {
    QFETCH(bool, groupColumn);
    QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, handphone, User_ID) "
                    "VALUES (1001, 2, 0, 0, '가', '010-1111-2222', 'userA')"_s));
    frmSearchAdd* form = Form<frmSearchAdd>();
    form->show();
    form->findChild<QCheckBox*>(u"CheckGroup"_s)->setChecked(groupColumn);
    form->ListByIndex(0);
    QCOMPARE(form->FG->Rows(), 2);
    m_peer->answer("RGQ", kRGR);
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    QCOMPARE(m_peer->framesOf("RGQ"), QList<QByteArray>{Rgq({Record(kFriends, kGa, "01011112222", "")})});
}

void tst_webupload::answers_data() {
    QTest::addColumn<QList<QByteArray>>("replies"); // one per frame; empty: silence
    QTest::addColumn<int>("framesSent");
    QTest::addColumn<QString>("box");
    const QString sent = u"건의 주소 정보가 웹으로 등록 요청 되었습니다."_s;
    QTest::newRow("RGR to every frame") << QList<QByteArray>{kRGR, kRGR, kRGR} << 3 << u"45"_s + sent;
    QTest::newRow("a refusal of frame 2")
        << QList<QByteArray>{kRGR, "0010NOSRGR", kRGR} << 3
        << u"25"_s + sent + u"\r나머지 20건은 등록 확인을 받지 못했습니다."_s;
    QTest::newRow("silence: each frame twice")
        << QList<QByteArray>{} << 6 << u"웹으로 등록된 내용이 없습니다."_s;
}

void tst_webupload::answers() {
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, framesSent);
    QFETCH(QString, box);
    frmSearchAdd* form = ListGenerated(45);
    QVERIFY(form);
    for (const QByteArray& reply : std::as_const(replies))
        m_peer->answer("RGQ", reply);
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    const QList<QByteArray> frames = m_peer->framesOf("RGQ");
    QCOMPARE(frames.size(), framesSent);
    if (replies.isEmpty()) {
        // Each frame went out twice in a row, then the next one.
        QCOMPARE(frames.at(0), frames.at(1));
        QCOMPARE(frames.at(2), frames.at(3));
        QVERIFY(frames.at(1) != frames.at(2));
        QVERIFY(frames.at(5).startsWith("0488"));
    }
    QCOMPARE(boxes.texts(), QStringList{box});
    QCOMPARE(gRecvInfo->Quant(), 0); // no answer or refusal left queued
}

// An RGR names nothing: the first one that comes while a frame is awaited
// is its answer. Frame 1's first send gets none; the RGR after its resend
// answers frame 1, the one after frame 2's send answers frame 2, and nothing
// goes out a third time.
void tst_webupload::lateAnswers() {
    frmSearchAdd* form = ListGenerated(25);
    QVERIFY(form);
    int received = 0;
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "RGQ") return;
        ++received;
        if (received == 2 || received == 3) m_peer->send(kRGR);
    });
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    const QList<QByteArray> frames = m_peer->framesOf("RGQ");
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames.at(0), frames.at(1));
    QVERIFY(frames.at(2).startsWith("0488"));
    QCOMPARE(boxes.texts(), QStringList{u"25건의 주소 정보가 웹으로 등록 요청 되었습니다."_s});
    QCOMPARE(gRecvInfo->Quant(), 0);
}

void tst_webupload::answerOfEachFrame_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("queuedBefore"); // arrives before the press
    QTest::addColumn<RgrScript>("script");
    QTest::addColumn<QList<int>>("sends"); // the frame (1-based) of each RGQ, in order
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("logged"); // the upload's log lines
    const QString sent = u"건의 주소 정보가 웹으로 등록 요청 되었습니다."_s;
    const QString ignored = u"[RGR] an answer no upload is waiting for; ignored"_s;
    const QString second = u"[RGR] a second answer to records 1-20, sent twice; ignored"_s;
    const QString frame2GivenUp = u"[RGQ] no answer to either send of records 21-40; given up"_s;
    const QString frame1GivenUp = u"[RGQ] no answer to either send of records 1-20; given up"_s;

    QTest::newRow("65, the first send dropped")
        << 65 << QByteArray() << RgrScript{{}, {0}, {0}, {0}, {0}} << QList<int>{1, 1, 2, 3, 4}
        << u"65"_s + sent << QStringList{};
    QTest::newRow("45, frame 2 never answered")
        << 45 << QByteArray() << RgrScript{{0}, {}, {}, {0}} << QList<int>{1, 2, 2, 3}
        << u"25"_s + sent + u"\r나머지 20건은 등록 확인을 받지 못했습니다."_s << QStringList{frame2GivenUp};
    // The first send's answer comes 35 ticks after it, 5 after the resend,
    // which gets none.
    QTest::newRow("65, frame 1's answer 35 s late")
        << 65 << QByteArray() << RgrScript{{}, {5}, {0}, {0}, {0}} << QList<int>{1, 1, 2, 3, 4}
        << u"65"_s + sent << QStringList{};
    // Both sends of frame 1 are answered after the resend: the second answer
    // is not frame 2's, which gets none.
    QTest::newRow("45, frame 1 answered twice, frame 2 never")
        << 45 << QByteArray() << RgrScript{{}, {0, 2}, {}, {}, {0}} << QList<int>{1, 1, 2, 2, 3}
        << u"25"_s + sent + u"\r나머지 20건은 등록 확인을 받지 못했습니다."_s
        << QStringList{second, frame2GivenUp};
    // Frame 1's first answer comes 37 ticks after its send, 7 after the
    // resend, which the server answers at once: frame 2 waits for it (up to
    // the resend's whole wait), so it is not taken for frame 2's. (Scripted
    // from the resend, so the order holds however fast the ticks run.)
    QTest::newRow("45, frame 1's first answer 37 s late, frame 2 never")
        << 45 << QByteArray() << RgrScript{{}, {0, 7}, {}, {}, {0}} << QList<int>{1, 1, 2, 2, 3}
        << u"25"_s + sent + u"\r나머지 20건은 등록 확인을 받지 못했습니다."_s
        << QStringList{second, frame2GivenUp};
    QTest::newRow("25, answers queued before the first frame")
        << 25 << QByteArray(kRGR + "0010NOSRGR") << RgrScript{{}, {}, {0}} << QList<int>{1, 1, 2}
        << u"5"_s + sent + u"\r나머지 20건은 등록 확인을 받지 못했습니다."_s
        << QStringList{ignored, u"[RGR] the server refused the upload: 0010NOSRGR"_s, ignored, frame1GivenUp};
}

// A frame's answer is the first RGR that comes while it is awaited; each
// frame goes out at most twice, and the box says what was confirmed.
void tst_webupload::answerOfEachFrame() {
    QFETCH(int, count);
    QFETCH(QByteArray, queuedBefore);
    QFETCH(RgrScript, script);
    QFETCH(QList<int>, sends);
    QFETCH(QString, box);
    QFETCH(QStringList, logged);
    frmSearchAdd* form = ListGenerated(count);
    QVERIFY(form);
    if (!queuedBefore.isEmpty()) {
        m_peer->send(queuedBefore);
        QTRY_COMPARE(gRecvInfo->Quant(), 2);
    }
    QList<QByteArray> records;
    for (int r = 1; r <= count; ++r)
        records << GeneratedRecord(form->FG->TextMatrix(r, 0).toInt() - 1000);
    PlayRgrScript(m_peer, script);
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);

    const QList<QByteArray> frames = m_peer->framesOf("RGQ");
    QCOMPARE(frames.size(), sends.size());
    for (int i = 0; i < sends.size(); ++i)
        QCOMPARE(frames.at(i), Rgq(records.mid((sends.at(i) - 1) * 20, 20)));
    QCOMPARE(boxes.texts(), QStringList{box});
    QCOMPARE(UploadLogLines(), logged);
    QCOMPARE(gRecvInfo->Quant(), 0);
}

void tst_webupload::answerLeftAfterTheLastFrame_data() {
    QTest::addColumn<QByteArray>("answer"); // to the one frame, in one write
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("logged");
    const QString ignored = u"[RGR] an answer no upload is waiting for; ignored"_s;
    const QString refusedLine = u"[RGR] the server refused the upload: 0010NOSRGR"_s;
    const QString sent = u"20건의 주소 정보가 웹으로 등록 요청 되었습니다."_s;
    QTest::newRow("two answers") << QByteArray(kRGR + kRGR) << sent << QStringList{ignored};
    QTest::newRow("an answer and a refusal")
        << QByteArray(kRGR + "0010NOSRGR") << sent << QStringList{refusedLine, ignored};
    QTest::newRow("a refusal and an answer")
        << QByteArray("0010NOSRGR" + kRGR) << u"웹으로 등록된 내용이 없습니다."_s
        << QStringList{refusedLine, ignored};
}

// The last frame's answer comes with another one: the upload takes the
// first and drops the other when it ends, as it does before each frame, so
// nothing is left queued for a later upload.
void tst_webupload::answerLeftAfterTheLastFrame() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, box);
    QFETCH(QStringList, logged);
    frmSearchAdd* form = ListGenerated(20);
    QVERIFY(form);
    m_peer->answer("RGQ", answer);
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    QCOMPARE(m_peer->framesOf("RGQ").size(), 1);
    QCOMPARE(boxes.texts(), QStringList{box});
    QCOMPARE(UploadLogLines(), logged);
    QCOMPARE(gRecvInfo->Quant(), 0);
}

void tst_webupload::disconnectMidway_data() {
    QTest::addColumn<QString>("server"); // what the server does after frame 2's answer
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("frames"); // RGQ sent
    QTest::addColumn<QString>("counts");
    QTest::newRow("DSC after frame 2") << u"DSC on frame 3"_s << u"연결이 끊어졌습니다."_s << 3
                                       << u"40 confirmed, 20 not confirmed, 5 not sent"_s;
    QTest::newRow("closed after frame 2") << u"close on frame 3"_s << u"서버로부터 접속이 중지되었습니다."_s
                                          << 3 << u"40 confirmed, 20 not confirmed, 5 not sent"_s;
    // The answer arrived before the notice: it counts.
    QTest::newRow("frame 2's RGR and DSC in one read") << u"RGR and DSC"_s << u"연결이 끊어졌습니다."_s << 2
                                                       << u"40 confirmed, 0 not confirmed, 25 not sent"_s;
}

// The program ends during the upload of 65 contacts: the log keeps what the
// server confirmed, and nothing more is sent or said.
void tst_webupload::disconnectMidway() {
    QFETCH(QString, server);
    QFETCH(QString, box);
    QFETCH(int, frames);
    QFETCH(QString, counts);
    frmSearchAdd* form = ListGenerated(65);
    QVERIFY(form);
    SetPushHandler(u"DSC"_s, RecvDSC);
    const auto noHandler = qScopeGuard([] { SetPushHandler(u"DSC"_s, {}); });
    EndProgramRecorder ending;
    int arrived = 0;
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "RGQ") return;
        ++arrived;
        if (arrived == 2 && server == u"RGR and DSC")
            m_peer->send(kRGR + "0015DSCuserA   ");
        else if (arrived <= 2)
            m_peer->send(kRGR);
        else if (server == u"DSC on frame 3")
            m_peer->send("0015DSCuserA   ");
        else
            m_peer->closeConnection();
    });
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    QCOMPARE(ending.exits(), 1);
    QCOMPARE(boxes.texts(), QStringList{box});
    QCOMPARE(m_peer->framesOf("RGQ").size(), frames);
    QCOMPARE(UploadLogLines(), QStringList{u"[RGQ] the upload stopped as the program ends: "_s + counts});
}

// With the connection down the upload stops before its first frame and
// says so, instead of waiting for answers that cannot come.
void tst_webupload::connectionDown() {
    frmSearchAdd* form = ListGenerated(45);
    QVERIFY(form);
    frmSocket::Instance()->CloseOwn();
    QVERIFY(!IsConnected());
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    // A reply wait counts the ticks of Timer1; the upload sits none out,
    // however long the press takes on a busy machine.
    QSignalSpy ticks(frmSocket::Instance()->Timer1, &QTimer::timeout);
    Press(form->pctWebRegist);
    QCOMPARE(ticks.count(), 0);
    QCOMPARE(boxes.texts(), QStringList{u"웹으로 등록된 내용이 없습니다.\r"
                                        "서버와 연결되어 있지 않아 등록을 중단하였습니다."_s});
    QCOMPARE(UploadLogLines(), QStringList{u"[RGQ] the connection is down: the upload stopped: "
                                           "0 confirmed, 0 not confirmed, 45 not sent"_s});
    QVERIFY(form->pctWebRegist->isEnabled());
}

void tst_webupload::emptyListing_data() {
    QTest::addColumn<QList<QStringList>>("rows");
    const QStringList header{u"ID"_s, u"이름"_s, u"핸드폰"_s};
    QTest::newRow("header only") << QList<QStringList>{header};
    QTest::newRow("one row without an ID") << QList<QStringList>{header, {u""_s, u"a"_s, u"010"_s}};
}

void tst_webupload::emptyListing() {
    QFETCH(QList<QStringList>, rows);
    int opened = 0;
    const ProgressHooks previous = SetProgressHooks({[&](const QString&) { ++opened; }, {}, {}, {}, {}});
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    FakeGrid grid{rows};
    QCOMPARE(RunWebUpload(SearchWebUpload(), int(rows.size()), grid.text(), {}), 0);
    SetProgressHooks(previous);
    QCOMPARE(boxes.texts(), QStringList{u"웹으로 등록할 정보가 없습니다."_s});
    QCOMPARE(opened, 0);
    QTest::qWait(3 * kTickMs);
    QVERIFY(m_peer->frames().isEmpty());

    // The search window before any listing.
    frmSearchAdd* form = Form<frmSearchAdd>();
    form->show();
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    QCOMPARE(boxes.texts().last(), u"웹으로 등록할 정보가 없습니다."_s);
    QVERIFY(!IsLoaded<FrmSending>());
    QVERIFY(m_peer->frames().isEmpty());
}

// While the server holds its answer: a second press and a listing start
// nothing, closing the work windows passes the window over, the progress
// window shows "전송중"; the answer then completes the one upload.
void tst_webupload::guardedWhileWaiting() {
    frmSearchAdd* form = ListGenerated(3);
    QVERIFY(form);
    QTreeWidget* tree = form->TV;
    bool checked = false;
    m_peer->onFrame([&](const QByteArray&) {
        QTimer::singleShot(2 * kTickMs, [&] {
            QVERIFY(form->IsUploading());
            auto* progress = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s));
            QVERIFY(progress && progress->isVisible());
            QCOMPARE(progress->windowTitle(), u"전송중"_s);
            Press(form->pctWebRegist);
            QVERIFY(!tree->isEnabled());
            // A click on a folder lists nothing while the window is guarded.
            const QRect node = tree->visualItemRect(tree->topLevelItem(0));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
            QVERIFY(!form->pctSearch->isEnabled());
            QVERIFY(!form->pctExit->isEnabled());
            CloseAllForm(false);
            QVERIFY(IsFormLoaded(u"frmSearchAdd"_s));
            form->close();
            QVERIFY(IsFormLoaded(u"frmSearchAdd"_s));
            checked = true;
            m_peer->send(kRGR);
        });
    });
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Press(form->pctWebRegist);
    QVERIFY(checked);
    QCOMPARE(m_peer->framesOf("RGQ").size(), 1);
    QCOMPARE(boxes.texts(), QStringList{u"3건의 주소 정보가 웹으로 등록 요청 되었습니다."_s});
    QCOMPARE(form->FG->Rows(), 4);
    QVERIFY(tree->isEnabled() && form->pctExit->isEnabled());
    // Closing works again afterwards.
    QVERIFY(UnloadForm(form));
}

// The editable detail window: the group as its grid shows it, its own
// texts, and the same guards while the server holds its answer.
void tst_webupload::detailWindow() {
    QVERIFY(ExecSql(
        u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, email, User_ID) VALUES "
        "(1001, 2, 0, 0, '가', 1, '010-1111-2222', 'ga@x.kr', 'userA'), "
        "(1002, 1, 0, 0, 'b', 15, '011 222 3333', NULL, 'userA')"_s));
    RegisterDetailAddWindows();
    frmDetailAdd2* form = Form<frmDetailAdd2>();
    form->resize(1000, 700);
    form->show();
    QTest::mouseClick(form->browser->pctHIndex[0], Qt::LeftButton);
    QCOMPARE(form->FG->Rows(), 3);
    QVERIFY(form->pctWebRegist->isEnabled());
    // The folder cells as listed, whatever the database says.
    QMap<int, QByteArray> expected{{1001, Record(kFriends, kGa, "01011112222", "ga@x.kr")},
                                   {1002, Record("userA", "b", "0112223333", "")}};
    QList<QByteArray> records;
    for (int r = 1; r <= 2; ++r) {
        const int id = form->FG->TextMatrix(r, 0).toInt();
        QCOMPARE(form->FG->TextMatrix(r, 4), id == 1001 ? u"친구"_s : u"userA"_s);
        records << expected.value(id);
    }
    bool checked = false;
    m_peer->onFrame([&](const QByteArray&) {
        QTimer::singleShot(2 * kTickMs, [&] {
            QVERIFY(form->IsUploading());
            for (QWidget* w : std::initializer_list<QWidget*>{form->pctWebRegist, form->pctInput,
                                                              form->pctChange, form->pctDelete,
                                                              form->pctSelectDel, form->pctExit, form->TV})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            CloseAllForm(false);
            form->close();
            QVERIFY(IsFormLoaded(u"frmDetailAdd2"_s));
            checked = true;
            m_peer->send(kRGR);
        });
    });
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    Release(form->pctWebRegist);
    QVERIFY(checked);
    QCOMPARE(m_peer->framesOf("RGQ"), QList<QByteArray>{Rgq(records)});
    QCOMPARE(boxes.texts(), QStringList{u"2건의 주소 정보가 웹서버로 등록 요청 되었습니다."_s});
    QVERIFY(form->pctInput->isEnabled() && form->pctExit->isEnabled());

    // Silence: the detail window's own nothing-sent text.
    m_peer->onFrame({});
    boxes.expect(MsgResult::OK);
    Release(form->pctWebRegist);
    QCOMPARE(boxes.texts().last(), u"웹서버로의 등록된 내용이 없습니다."_s);
    QCOMPARE(m_peer->framesOf("RGQ").size(), 3);
    QVERIFY(UnloadForm(form));
    UnregisterWindow(u"frmDetailAdd"_s);
    UnregisterWindow(u"frmDetailAdd2"_s);
}

void tst_webupload::endingDuringTheWait() {
    frmSearchAdd* form = ListGenerated(45);
    QVERIFY(form);
    EndProgramRecorder ending;
    m_peer->onFrame([](const QByteArray&) { QTimer::singleShot(kTickMs, [] { EndProgram(); }); });
    MsgBoxRecorder boxes;
    Press(form->pctWebRegist);
    QCOMPARE(ending.exits(), 1);
    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(m_peer->framesOf("RGQ").size(), 1);
    QCOMPARE(UploadLogLines(), QStringList{u"[RGQ] the upload stopped as the program ends: "
                                           "0 confirmed, 20 not confirmed, 25 not sent"_s});
}

void tst_webupload::groupingBeyond32767() {
    QList<WebAddressRecord> records(32768, WebAddressRecord{u"g"_s, u"n"_s, u"010"_s, u"e"_s});
    const QList<QByteArray> frames = BuildWebFrames(u"userA"_s, records);
    QCOMPARE(frames.size(), 1639);
    int total = 0;
    for (const QByteArray& frame : frames) {
        const int count = frame.mid(15, 3).toInt();
        QVERIFY(count >= 1 && count <= 20);
        QCOMPARE(frame.size(), 18 + 94 * count);
        QCOMPARE(frame.left(4).toInt(), frame.size());
        total += count;
    }
    QCOMPARE(total, 32768);
    QVERIFY(frames.last().startsWith("0770RGQuserA   008"));
}

QTEST_MAIN(tst_webupload)
#include "tst_webupload.moc"
