// The login dialog against a scripted server that plays both the routing and
// the message server: what each answer shows, what the server receives, the
// keys, the guard against a second attempt and the ways the dialog ends the
// program.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/writelog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    // The same framing as the local-server tests: the prefix counts its own 4 digits and the
    // 3-letter code, so "0010NOSRSR" is NOS with a 3-byte body.
    return QByteArray::number(7 + body.size()).rightJustified(4, '0') + code + body;
}

// The routing answer naming the message server: host blank-padded to 15.
QByteArray RsrTo(quint16 port) {
    // Result "0", then the host and the 5-digit port: 1 + 15 + 5 = 21 body bytes in a 28-byte
    // frame.
    return Frame("RSR", "0127.0.0.1      " + QByteArray::number(port).rightJustified(5, '0'));
}

// A routing answer whose RouteResult is neither "0" nor "V": the login
// result stands at 16.
QByteArray RsrResult(char result) {
    // The 8-byte field holding "X" puts the result at index 15, so the frame is 16 bytes, e.g.
    // "0016RSRX       3".
    return Frame("RSR", QByteArray("X       ") + result);
}

QByteArray LirResult(char result) {
    // The body is the ID "user1" padded to 8 and one result byte: 16 bytes in all.
    return Frame("LIR", QByteArray("user1   ") + result);
}

// A successful login reply: grade 1, nothing to download (NoticeMax 0), no
// idle limit, no banner.
QByteArray LirSuccess() {
    // The same field order as the local server's login reply; the only non-zero values are grade
    // 1, the 3-digit "020" and a first balance of 1,000.
    return Frame("LIR", "user1   "
                        "0"
                        "1"
                        "0"
                        "0"
                        "020"
                        "0000001000"
                        "0000000000"
                        "0000000000"
                        "0000000000"
                        "000" +
                            QByteArray(60, ' ') + "00");
}

QString Describe(const MsgBoxRequest& box) {
    // Any icon outside these three shows as "other", so an unexpected icon fails the compare.
    const char* icon = box.icon == MsgIcon::Information ? "info"
                       : box.icon == MsgIcon::Question  ? "question"
                       : box.icon == MsgIcon::None      ? "none"
                                                        : "other";
    // The rows write each box as "text|icon|title", e.g. kFailed.
    return box.text + u'|' + QString::fromLatin1(icon) + u'|' + box.title;
}

// What the server received, one word a frame: the code, and for a login
// request its ForceFlag.
QStringList Received(const QList<QByteArray>& frames) {
    QStringList out;
    for (const QByteArray& f : frames) {
        QString word = QString::fromLatin1(f.mid(4, 3));
        // Byte 23 is the ForceFlag, after 4 length digits, 3 code letters, ID8 and PW8:
        // "0024LIQuser1   secret  0" becomes "LIQ0".
        if (word == u"LIQ") word += QString::fromLatin1(f.mid(23, 1));
        out << word;
    }
    return out;
}

// One scripted reply: the code of the request it answers and the bytes sent back. results()
// replaces an empty reply with RsrTo for the peer's own port.
struct Answer {
    QByteArray code;
    QByteArray reply;
};

// The text alone; the silent-server row adds the icon and title itself.
const QString kTryAgain = u"연결에 실패했습니다. 잠시후 다시 시도하십시오."_s;
const QString kFailed = u"Log-In에 실패했습니다.|info|확인"_s;
const QString kTakeOver = u"사용중인 ID입니다. 이전접속을 끊겠습니까?|question|확인"_s;

} // namespace

// Lets QList<Answer> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Answer>)

class tst_login : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void results_data();
    void results();
    void resultMessages_data();
    void resultMessages();
    void refusedConnectEnds();
    void keys();
    void secondPressDuringAttempt();
    void cancelDuringAttempt();
    void endingTheDialog_data();
    void endingTheDialog();
    void registrationLink_data();
    void registrationLink();
    void dialog();
    void portSetting_data();
    void portSetting();

private:
    void press(int times = 1);

    std::unique_ptr<ScriptedPeer> m_peer;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<EndProgramRecorder> m_end;
    // A QPointer, because after a successful login the dialog may be gone, which results() allows
    // for.
    QPointer<FrmLogIn> m_dialog;
};

void tst_login::init() {
    // The peer is created first because its port goes into the settings written next.
    m_peer = std::make_unique<ScriptedPeer>();
    // "ip" left empty: the built-in routing server on the loopback.
    m_home = std::make_unique<TestHome>(u"[INFORMATION]\nip=\nport=%1\nLog=ON\n"_s.arg(m_peer->port()));
    m_boxes = std::make_unique<MsgBoxRecorder>();
    m_end = std::make_unique<EndProgramRecorder>();
    WebPane::SetFetching(false);
    frmSocket::Load()->Timer1->setInterval(10);
    m_dialog = Form<FrmLogIn>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    m_dialog->TxtUserID->setText(u"user1"_s);
    m_dialog->TxtUserPWD->setText(u"secret"_s);
    // A known non-zero value, so endingTheDialog can see ending the program reset it to 0.
    IdleCount = 7;
}

void tst_login::cleanup() {
    if (m_dialog) {
        m_dialog->LoginOK = true; // closing it must not end the program here
        m_dialog->close();
    }
    // A successful row opens MDImain; deleting it here leaves FindForm empty for the next test's
    // checks.
    if (QWidget* main = FindForm(u"MDImain"_s)) delete main;
    // Lets pending events, deferred deletions among them, run before frmSocket is unloaded.
    QTest::qWait(0);
    frmSocket::Unload();
    // Recorders and peer are released in the reverse order of their creation.
    m_end.reset();
    m_boxes.reset();
    m_home.reset();
    m_peer.reset();
    // Every path through a test must have removed any override cursor.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_login::press(int times) {
    // Each click runs the whole attempt: the tests read the results as soon as it returns, with no
    // further waiting.
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(m_dialog->pctLogIn, Qt::LeftButton);
}

void tst_login::results_data() {
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QList<int>>("boxAnswers"); // MsgResult of each box, in order
    QTest::addColumn<int>("presses");
    QTest::addColumn<QStringList>("boxes");
    // One word per frame, as Received() builds it; connections counts every connection the peer
    // accepted, routing and message alike, since it plays both servers.
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("loggedIn");

    // Box answers are stored as ints because the column is QList<int>; results() turns them back
    // into MsgResult.
    const int ok = int(MsgResult::OK);
    const int yes = int(MsgResult::Yes);
    const int no = int(MsgResult::No);
    // Answers are taken per code in order; every RsrTo names the peer itself.
    auto routed = [](QList<QByteArray> lirs) {
        QList<Answer> out;
        for (const QByteArray& lir : lirs)
            out << Answer{"LIQ", lir};
        return out;
    };
    const auto rsr = [](int count) {
        QList<Answer> out;
        for (int i = 0; i < count; ++i)
            out << Answer{"RSQ", QByteArray()}; // filled with the peer's port
        return out;
    };

    // The routing reply "V" alone refuses the version: one box and no login request.
    QTest::newRow("version refused: the three lines")
        << QList<Answer>{{"RSQ", "0008RSRV"}} << QList<int>{ok} << 1
        << QStringList{u"현재 사용하실수 있는 Tessaro 버젼이 아닙니다.\rTessaro를 재설치하시고 사용하시기 "
                       u"바랍니다.\r"
                       u"감사합니다.|info|확인"_s}
        << QStringList{u"RSQ"_s} << 1 << false;
    QTest::newRow("routing result X with 3 at 16")
        << QList<Answer>{{"RSQ", RsrResult('3')}} << QList<int>{ok} << 1
        << QStringList{u"ID 또는 PASSWORD가 맞지 않습니다.|info|확인"_s} << QStringList{u"RSQ"_s} << 1
        << false;
    // A letter in the result position shows no box at all.
    QTest::newRow("routing result X with a letter at 16: nothing")
        << QList<Answer>{{"RSQ", RsrResult('Q')}} << QList<int>{} << 1 << QStringList()
        << QStringList{u"RSQ"_s} << 1 << false;
    QTest::newRow("routing refused: nothing") << QList<Answer>{{"RSQ", "0010NOSRSR"}} << QList<int>{} << 1
                                              << QStringList() << QStringList{u"RSQ"_s} << 1 << false;
    // With nothing queued, the routing request goes out twice on one connection before the
    // try-again box.
    QTest::newRow("silent routing server: two requests, then the message")
        << QList<Answer>{} << QList<int>{ok} << 1 << QStringList{kTryAgain + u"|info|확인"_s}
        << QStringList{u"RSQ"_s, u"RSQ"_s} << 1 << false;
    // The routing and message connections make 2; the NFQ refusal ends the notice step and the
    // login still succeeds.
    QTest::newRow("success") << rsr(1) + routed({LirSuccess()}) + QList<Answer>{{"NFQ", "0010NOSNFR"}}
                             << QList<int>{} << 1 << QStringList()
                             << QStringList{u"RSQ"_s, u"LIQ0"_s, u"NFQ"_s} << 2 << true;
    // Result 8 sends the dialog back to the routing server over a new, third connection, and that
    // refusal ends the attempt silently.
    QTest::newRow("8: a new routing connection, then its refusal: nothing")
        << rsr(1) + QList<Answer>{{"RSQ", "0010NOSRSR"}} + routed({LirResult('8')}) << QList<int>{} << 1
        << QStringList() << QStringList{u"RSQ"_s, u"LIQ0"_s, u"RSQ"_s} << 3 << false;
    // Each 8 costs one routing and one message connection: four rounds give 8 connections and 8
    // frames before the failure box.
    QTest::newRow("8 four times: the login failed")
        << rsr(4) + routed({LirResult('8'), LirResult('8'), LirResult('8'), LirResult('8')}) << QList<int>{ok}
        << 1 << QStringList{kFailed}
        << QStringList{u"RSQ"_s, u"LIQ0"_s, u"RSQ"_s, u"LIQ0"_s, u"RSQ"_s, u"LIQ0"_s, u"RSQ"_s, u"LIQ0"_s}
        << 8 << false;
    QTest::newRow("8 three times, then success")
        << rsr(4) + routed({LirResult('8'), LirResult('8'), LirResult('8'), LirSuccess()}) +
               QList<Answer>{{"NFQ", "0010NOSNFR"}}
        << QList<int>{} << 1 << QStringList()
        << QStringList{u"RSQ"_s,  u"LIQ0"_s, u"RSQ"_s,  u"LIQ0"_s, u"RSQ"_s,
                       u"LIQ0"_s, u"RSQ"_s,  u"LIQ0"_s, u"NFQ"_s}
        << 8 << true;
    // Two presses: the first gets 7 and the No answer; the second starts again with RSQ on a fresh
    // connection and ends with the "3" box.
    QTest::newRow("7 and No: nothing; the next press starts at the routing server")
        << rsr(2) + routed({LirResult('7'), LirResult('3')}) << QList<int>{no, ok} << 2
        << QStringList{kTakeOver, u"ID 또는 PASSWORD가 맞지 않습니다.|info|확인"_s}
        << QStringList{u"RSQ"_s, u"LIQ0"_s, u"RSQ"_s, u"LIQ0"_s} << 4 << false;
    // After Yes, the forced request LIQ1 goes out on the same message connection; the first A
    // brings one more LIQ1, and the second ends the attempt with no box.
    QTest::newRow("7 and Yes, then A: one more forced request")
        << rsr(1) + routed({LirResult('7'), LirResult('A'), LirResult('A')}) << QList<int>{yes} << 1
        << QStringList{kTakeOver} << QStringList{u"RSQ"_s, u"LIQ0"_s, u"LIQ1"_s, u"LIQ1"_s} << 2 << false;
    QTest::newRow("7 and Yes, then success")
        << rsr(1) + routed({LirResult('7'), LirSuccess()}) + QList<Answer>{{"NFQ", "0010NOSNFR"}}
        << QList<int>{yes} << 1 << QStringList{kTakeOver}
        << QStringList{u"RSQ"_s, u"LIQ0"_s, u"LIQ1"_s, u"NFQ"_s} << 2 << true;
    QTest::newRow("7 and Yes, no answer to the forced request: sent once, nothing shown")
        << rsr(1) + routed({LirResult('7')}) << QList<int>{yes} << 1 << QStringList{kTakeOver}
        << QStringList{u"RSQ"_s, u"LIQ0"_s, u"LIQ1"_s} << 2 << false;
    // A 4 is retried once on the same connection; the second 4 brings the failure box.
    QTest::newRow("4 twice: the login failed")
        << rsr(1) + routed({LirResult('4'), LirResult('4')}) << QList<int>{ok} << 1 << QStringList{kFailed}
        << QStringList{u"RSQ"_s, u"LIQ0"_s, u"LIQ0"_s} << 2 << false;
    // After one 4 and two unanswered retries, LIQ0 has gone out three times and nothing is shown.
    QTest::newRow("4, then no answer twice: nothing")
        << rsr(1) + routed({LirResult('4')}) << QList<int>{} << 1 << QStringList()
        << QStringList{u"RSQ"_s, u"LIQ0"_s, u"LIQ0"_s, u"LIQ0"_s} << 2 << false;
    QTest::newRow("login refused (NOS naming LIR): nothing")
        << rsr(1) + routed({"0010NOSLIR"}) << QList<int>{} << 1 << QStringList()
        << QStringList{u"RSQ"_s, u"LIQ0"_s} << 2 << false;
}

void tst_login::results() {
    QFETCH(QList<Answer>, answers);
    QFETCH(QList<int>, boxAnswers);
    QFETCH(int, presses);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, received);
    QFETCH(int, connections);
    QFETCH(bool, loggedIn);

    for (const Answer& a : answers)
        m_peer->answer(a.code, a.reply.isEmpty() ? RsrTo(m_peer->port()) : a.reply);
    for (int answer : boxAnswers)
        m_boxes->expect(MsgResult(answer));

    press(presses);

    QStringList shown;
    for (const MsgBoxRequest& box : m_boxes->boxes())
        shown << Describe(box);
    QCOMPARE(shown, boxes);
    QCOMPARE(Received(m_peer->frames()), received);
    QCOMPARE(m_peer->connections(), connections);
    // None of these rows ends the program.
    QCOMPARE(m_end->exits(), 0);
    if (loggedIn) {
        // Closed with LoginOK set (a close without it would have ended the
        // program); it goes once control is back in the event loop.
        QVERIFY(!m_dialog || (m_dialog->LoginOK && !m_dialog->isVisible()));
        QVERIFY(FindForm(u"MDImain"_s) && FindForm(u"MDImain"_s)->isVisible());
    } else {
        // On failure the dialog stays up with LoginOK false and no MDImain; both controls are
        // enabled again, and the login picture is back at image 1, its normal image.
        QVERIFY(m_dialog && !m_dialog->LoginOK && m_dialog->isVisible());
        QVERIFY(!FindForm(u"MDImain"_s));
        QVERIFY(m_dialog->pctLogIn->isEnabled() && m_dialog->Command1->isEnabled());
        QCOMPARE(m_dialog->pctLogIn->image(), 1);
    }
    // The request as typed: ID8 and the version; PW8 and ForceFlag "0".
    const QList<QByteArray> rsq = m_peer->framesOf("RSQ");
    QVERIFY(!rsq.isEmpty());
    QCOMPARE(rsq.first(), QByteArray("0020RSQuser1   01001"));
    const QList<QByteArray> liq = m_peer->framesOf("LIQ");
    // Checked only when a login request went out: "secret" padded to 8, then ForceFlag 0.
    if (!liq.isEmpty()) QCOMPARE(liq.first(), QByteArray("0024LIQuser1   secret  0"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_login::resultMessages_data() {
    QTest::addColumn<char>("result");
    QTest::addColumn<QString>("box"); // empty: none

    QTest::newRow("1") << '1' << u"사용할 수 없는 ID입니다.|info|확인"_s;
    QTest::newRow("2") << '2' << u"삭제된 ID입니다.|info|확인"_s;
    QTest::newRow("4") << '4' << kFailed;
    QTest::newRow("5") << '5' << u"연결실패! 잠시후 다시 시도하십시오.|info|확인"_s;
    QTest::newRow("6: a plain box") << '6' << u"Time Out|none|Tessaro"_s;
    QTest::newRow("9") << '9' << u"ID와 PASSWORD가 맞지 않습니다.|info|확인"_s;
    QTest::newRow("0 from the routing server") << '0' << QString();
    QTest::newRow("7 from the routing server: no question") << '7' << QString();
    QTest::newRow("a blank reads as 0") << ' ' << QString();
}

void tst_login::resultMessages() {
    QFETCH(char, result);
    QFETCH(QString, box);

    // RsrResult's "X" is neither "0" nor "V", so the byte at index 15 is read as a login result.
    m_peer->answer("RSQ", RsrResult(result));
    // An OK answer is queued only for rows that expect a box.
    if (!box.isEmpty()) m_boxes->expect(MsgResult::OK);
    press();

    QStringList shown;
    for (const MsgBoxRequest& b : m_boxes->boxes())
        shown << Describe(b);
    QCOMPARE(shown, box.isEmpty() ? QStringList() : QStringList{box});
    // Every row, 0 and 7 included, stops after the routing request.
    QCOMPARE(Received(m_peer->frames()), QStringList{u"RSQ"_s});
}

void tst_login::refusedConnectEnds() {
    // A port where nothing listens: the connection's error path shows its
    // message and ends the program; the login shows nothing more.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The probe frees its port when it leaves the scope, so the settings below point at a port
        // with nothing listening.
        closedPort = probe.serverPort();
    }
    m_home.reset();
    // Settings with an explicit ip replace the loopback ones for this test.
    m_home = std::make_unique<TestHome>(u"[INFORMATION]\nip=127.0.0.1\nport=%1\n"_s.arg(closedPort));
    frmSocket::Load()->Timer1->setInterval(10);
    m_boxes->expect(MsgResult::OK);
    press();
    // The connection's error path ends the program once and shows one box, whose text starts with
    // the socket-error prefix.
    QCOMPARE(m_end->exits(), 1);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QVERIFY(m_boxes->boxes().first().text.startsWith(u"소켓에러 : "_s));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_login::keys() {
    m_peer->answer("RSQ", RsrResult('3'));
    m_boxes->expect(MsgResult::OK);
    m_dialog->activateWindow();
    m_dialog->TxtUserID->setFocus();
    // Focus follows window activation, so the test waits for it.
    QTRY_VERIFY(m_dialog->TxtUserID->hasFocus());

    QTest::keyClick(m_dialog->TxtUserID, Qt::Key_Return);
    // Return in the ID box moves focus instead of starting a login, as the empty frame list below
    // shows.
    QVERIFY(m_dialog->TxtUserPWD->hasFocus());
    // Escape in the password box goes back; Enter in the ID box forward again.
    QTest::keyClick(m_dialog->TxtUserPWD, Qt::Key_Escape);
    QVERIFY(m_dialog->TxtUserID->hasFocus());
    QTest::keyClick(m_dialog->TxtUserID, Qt::Key_Return);
    QVERIFY(m_dialog->TxtUserPWD->hasFocus());
    QVERIFY(m_peer->frames().isEmpty());
    // Typing in the password box only types.
    m_dialog->TxtUserPWD->clear();
    QTest::keyClicks(m_dialog->TxtUserPWD, u"pw12345678"_s);
    // maxLength 8 drops the last two typed characters.
    QCOMPARE(m_dialog->TxtUserPWD->text(), u"pw123456"_s); // at most 8
    QVERIFY(m_peer->frames().isEmpty());

    QTest::keyClick(m_dialog->TxtUserPWD, Qt::Key_Return);
    QCOMPARE(Received(m_peer->frames()), QStringList{u"RSQ"_s});
    QCOMPARE(m_boxes->texts(), QStringList{u"ID 또는 PASSWORD가 맞지 않습니다."_s});
    // The attempt stores the typed password in gUserPWD.
    QCOMPARE(gUserPWD, u"pw123456"_s);
}

void tst_login::secondPressDuringAttempt() {
    // While the first request waits, Enter, the login picture and the button
    // are pressed again: none of them starts a second attempt.
    bool pressedAgain = false;
    // The peer calls this as frames arrive, so the presses land while the first attempt is still
    // waiting; the flag limits them to the first RSQ.
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "RSQ" || pressedAgain) return;
        pressedAgain = true;
        QTest::keyClick(m_dialog->TxtUserPWD, Qt::Key_Return);
        QTest::mouseClick(m_dialog->pctLogIn, Qt::LeftButton);
        QTest::mouseClick(m_dialog->Command1, Qt::LeftButton);
        QVERIFY(m_dialog->AttemptRunning());
        // The routing reply goes out only after the repeated presses, ending the one attempt with
        // the "3" box.
        m_peer->send(RsrResult('3'));
    });
    m_boxes->expect(MsgResult::OK);
    QTest::keyClick(m_dialog->TxtUserPWD, Qt::Key_Return);
    QVERIFY(pressedAgain);
    QCOMPARE(Received(m_peer->frames()), QStringList{u"RSQ"_s});
    // One routing request on one connection shows that none of the three presses started another
    // attempt.
    QCOMPARE(m_peer->connections(), 1);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QVERIFY(!m_dialog->AttemptRunning());
}

void tst_login::cancelDuringAttempt() {
    // The routing server never answers; the cancel picture, released while
    // the request waits, ends the program and the login stops at once: no
    // second request, no message.
    m_peer->onFrame([&](const QByteArray& frame) {
        // Checking the exit count keeps the cancel picture from being clicked a second time.
        if (frame.mid(4, 3) == "RSQ" && m_end->exits() == 0)
            QTest::mouseClick(m_dialog->pctCancel, Qt::LeftButton);
    });
    QTest::mouseClick(m_dialog->pctLogIn, Qt::LeftButton);
    // Ended by the cancel rather than by a failure: one exit, one RSQ, no box and no override
    // cursor left.
    QCOMPARE(m_end->exits(), 1);
    QCOMPARE(Received(m_peer->frames()), QStringList{u"RSQ"_s});
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_login::endingTheDialog_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("loginOK");
    QTest::addColumn<int>("exits");

    QTest::newRow("cancel picture") << u"cancel"_s << false << 1;
    QTest::newRow("closed before a login") << u"close"_s << false << 1;
    QTest::newRow("closed after the login") << u"close"_s << true << 0;
}

void tst_login::endingTheDialog() {
    QFETCH(QString, how);
    QFETCH(bool, loginOK);
    QFETCH(int, exits);

    // LoginOK decides whether closing the dialog ends the program.
    m_dialog->LoginOK = loginOK;
    if (how == u"cancel")
        QTest::mouseClick(m_dialog->pctCancel, Qt::LeftButton);
    else
        m_dialog->close();
    QCOMPARE(m_end->exits(), exits);
    // Ending the program sets IdleCount to 0; otherwise it keeps the 7 set in init.
    QCOMPARE(IdleCount, exits ? 0 : 7);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void tst_login::registrationLink_data() {
    QTest::addColumn<QString>("joinURL");
    QTest::addColumn<QString>("opened");

    QTest::newRow("built-in page") << QString() << u"http://localhost/member/regist.jsp"_s;
    QTest::newRow("an address without a scheme")
        << u"join.example/member/regist.jsp?a=1"_s << u"http://join.example/member/regist.jsp?a=1"_s;
    QTest::newRow("a host with a port, without a scheme")
        << u"localhost:8080/member"_s << u"http://localhost:8080/member"_s;
    QTest::newRow("an address with its scheme") << u"https://join.example/x"_s << u"https://join.example/x"_s;
}

void tst_login::registrationLink() {
    QFETCH(QString, joinURL);
    QFETCH(QString, opened);

    m_home.reset();
    m_home = std::make_unique<TestHome>(u"[INFORMATION]\njoinURL=%1\n"_s.arg(joinURL));
    QList<QUrl> urls;
    // Records the URL instead of opening a browser; the previous opener is put back after the
    // click.
    const BrowserOpener previous = SetBrowserOpener([&](const QUrl& url) {
        urls << url;
        return true;
    });
    QTest::mouseClick(m_dialog->Picture1, Qt::LeftButton);
    SetBrowserOpener(previous);
    QCOMPARE(urls, QList<QUrl>{QUrl(opened)});
    // The text is compared too, so the scheme added to a bare address and the query are checked
    // exactly.
    QCOMPARE(urls.first().toString(), opened);
}

void tst_login::dialog() {
    // A fresh load sets the day's log file.
    delete m_dialog.data();
    gLogFile.clear();
    m_dialog = Form<FrmLogIn>();
    QCOMPARE(m_dialog->windowTitle(), u"로그인"_s);
    QCOMPARE(m_dialog->Command1->text(), u"로그인"_s);
    QCOMPARE(m_dialog->TxtUserID->maxLength(), 8);
    QCOMPARE(m_dialog->TxtUserPWD->maxLength(), 8);
    QCOMPARE(m_dialog->TxtUserPWD->echoMode(), QLineEdit::Password);
    // The password character is read from the style used by this line edit.
    QCOMPARE(m_dialog->TxtUserPWD->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                      m_dialog->TxtUserPWD),
             int(u'*'));
    QCOMPARE((QList<int>{m_dialog->pctLogIn->normalImage(), m_dialog->pctLogIn->pressedImage()}),
             (QList<int>{1, 2}));
    QCOMPARE((QList<int>{m_dialog->pctCancel->normalImage(), m_dialog->pctCancel->pressedImage()}),
             (QList<int>{3, 4}));
    QVERIFY(!m_dialog->LoginOK);
    // The log file is named for today's date, inside TestHome's log directory.
    QCOMPARE(gLogFile, m_home->logDir() + u"/log"_s + Clock::Today().toString(u"yyyy-MM-dd"_s) + u".txt"_s);
}

void tst_login::portSetting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    // Whole numbers up to 65535 are taken once surrounding blanks are trimmed; larger, negative or
    // non-numeric text gives 0, as does empty text.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("a port") << u"27100"_s << 27100;
    QTest::newRow("blanks around") << u" 80 "_s << 80;
    QTest::newRow("highest") << u"65535"_s << 65535;
    QTest::newRow("beyond") << u"65536"_s << 0;
    QTest::newRow("negative") << u"-1"_s << 0;
    QTest::newRow("not a number") << u"port"_s << 0;
}

void tst_login::portSetting() {
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(ReadPortSetting(text), port);
}

// QTEST_MAIN provides a QApplication, which the dialog's widgets need.
QTEST_MAIN(tst_login)
#include "tst_login.moc"
