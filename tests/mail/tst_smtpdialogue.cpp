// The SMTP dialogue against a scripted peer: the bytes the client sends, the
// results, the log, the per-recipient outcome, the time limits, the checks
// before sending, re-entry, the ending of the program and attachment
// streaming.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "timebounds.h"

#include "mail/clsSMTP.h"
#include "mail/mailglobals.h"
#include "platform/clock.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each log entry begins with this stamp because init pins the clock to that instant, and
// LogEntries splits the log at it.
const QString kStamp = u"2024-03-10 15:00:00"_s;

// The message of the standard mail (body "Hi", no attachment), as the server
// must receive it; toLine is the whole To header line. The boundary, random
// per message, reads kBoundary (see Unrandom).
QByteArray Message(const QByteArray& toLine) {
    // The whole DATA payload: the head, the preamble line, one text part holding "Hi", the closing
    // delimiter and the end line; "---+PART_BOUNDARY_@@" is "--" followed by the boundary, which
    // itself begins with "-+".
    return "From: \"me@a.example\" <me@a.example>\r\n" + toLine +
           "Date: Sun, 10 Mar 2024 15:00:00 +0000\r\n"
           "Subject: Hello\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=-+PART_BOUNDARY_@@\r\n"
           "\r\n"
           "This is a multi-part message in MIME Format.\r\n"
           "\r\n"
           "---+PART_BOUNDARY_@@\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: 7Bit\r\n"
           "\r\n"
           "Hi\r\n"
           "\r\n"
           "---+PART_BOUNDARY_@@--\r\n"
           ".\r\n";
}

// The placeholder holds "@", which the random part of a drawn boundary, letters and digits only,
// never contains.
const QByteArray kBoundary = "-+PART_BOUNDARY_@@";

// bytes with the client's last boundary written as kBoundary.
QByteArray Unrandom(QByteArray bytes, const clsSMTP& smtp) {
    // Before any boundary exists the bytes pass unchanged, so an empty boundary is never used as
    // the search pattern.
    return smtp.Get_Boundary().isEmpty() ? bytes : bytes.replace(smtp.Get_Boundary().toLatin1(), kBoundary);
}

// With one recipient the To line names it, quoting the address as the name since none was given.
const QByteArray kToOne = "To: \"one@b.example\" <one@b.example>\r\n";
// With two To recipients the line is the empty group and names nobody.
const QByteArray kToTwo = "To: undisclosed-recipients:;\r\n";

// The log written since the test began, one entry per WriteLog, stamps cut.
QStringList LogEntries() {
    // A test that wrote no log, or cleared its path, finds no file and gets an empty list.
    QFile f(gLogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Every entry begins with kStamp, so the split gives one piece per entry; SkipEmptyParts drops
    // the empty piece before the first stamp.
    QStringList entries = QString::fromUtf8(f.readAll()).split(kStamp, Qt::SkipEmptyParts);
    for (QString& e : entries) {
        // One trailing CRLF is cut from each entry, and the expected entries in the rows are
        // written after that cut.
        if (e.endsWith(u"\r\n"_s)) e.chop(2);
    }
    return entries;
}

// A peer answer in a table: "KEY=reply" (reply with \r\n as written),
// "KEY=a|b" for a reply in two chunks with a pause, "KEY=<close>".
using Script = QStringList;

// The key names the command, "." standing for the data's end line; the rows rely on a key listed
// twice answering its commands in turn, as kHappy's two RCPT entries do for the two recipients.
void Play(ScriptedPeer& peer, const Script& script) {
    for (const QString& step : script) {
        // Only the first "=" splits the step, so a reply may itself contain "=".
        const qsizetype eq = step.indexOf(u'=');
        const QByteArray key = step.left(eq).toLatin1();
        const QString reply = step.mid(eq + 1);
        // "<close>" makes the peer close the connection in place of an answer to that command.
        if (reply == u"<close>"_s)
            peer.closeOn(key);
        else if (reply.contains(u'|')) {
            QList<QByteArray> chunks;
            for (const QString& c : reply.split(u'|'))
                chunks << c.toUtf8();
            peer.answerChunks(key, chunks, 150);
        } else
            peer.answer(key, reply.toUtf8());
    }
}

// The standard happy answers after the greeting.
const Script kHappy = {u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s,
                       u"RCPT=250 ok\r\n"_s,    u"DATA=354 go\r\n"_s, u".=250 queued\r\n"_s,
                       u"QUIT=221 bye\r\n"_s};

// peer in line mode, greeting at once and answering as script says.
void Greet(ScriptedPeer& peer, const Script& script) {
    peer.setLineMode(true);
    peer.setGreeting("220 ready\r\n");
    Play(peer, script);
}

// One letter per recipient in Get_RcptResults order: A accepted, R refused by the server, H
// refused by the client before sending, N never decided; "AR" reads first accepted, second
// refused.
QString Outcomes(const clsSMTP& smtp) {
    QString out;
    for (const clsSMTP::RcptResult& r : smtp.Get_RcptResults()) {
        switch (r.outcome) {
        case clsSMTP::RcptResult::Outcome::Accepted:
            out += u'A';
            break;
        case clsSMTP::RcptResult::Outcome::RefusedByServer:
            out += u'R';
            break;
        case clsSMTP::RcptResult::Outcome::RefusedHere:
            out += u'H';
            break;
        case clsSMTP::RcptResult::Outcome::NotSent:
            out += u'N';
            break;
        }
    }
    return out;
}

} // namespace

// Dialogue tests against a ScriptedPeer, each test function getting a new program folder and a
// pinned clock from init.
class tst_smtpdialogue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogue_data();
    void dialogue();
    void connectWithoutServer();
    void portOutsideRange();
    void validateMail_data();
    void validateMail();
    void reentryIsRefused();
    void endingInsideAWait();
    void gSMTPLivesUntilTheEnd();
    void missingAttachment();
    void readErrorMidStream();
    void unsentBytesStayBounded();
    void replyFlood_data();
    void replyFlood();
    void addresses_data();
    void addresses();
    void replyWaitingInTheSocket();
    void quitAfterTheData_data();
    void quitAfterTheData();

private:
    // Sets a client up for the standard mail of Message to peer, with one or two To recipients.
    void prepare(clsSMTP& smtp, const ScriptedPeer& peer, int recipients);
    // A file of the test's program folder holding bytes; its path.
    QString WriteFile(const QString& name, const QByteArray& bytes);

    // Created by init and deleted by cleanup around every test function.
    TestHome* m_home = nullptr;
};

void tst_smtpdialogue::initTestCase() {
    qputenv("TZ", "UTC");
    // As in the text tests, the Date line's offset follows TZ, and tzset makes the C runtime
    // reread it.
    tzset();
}

void tst_smtpdialogue::init() {
    // A new program folder for each test keeps logs and written files from reaching the next test.
    m_home = new TestHome;
    // The pinned instant is the one Message's Date line and kStamp spell out.
    Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(15, 0, 0)));
}

void tst_smtpdialogue::cleanup() {
    Clock::Reset();
    delete m_home;
    m_home = nullptr;
}

void tst_smtpdialogue::prepare(clsSMTP& smtp, const ScriptedPeer& peer, int recipients) {
    // Short limits keep failing rows quick; tests that need longer call SetTimeLimits again after
    // prepare.
    smtp.SetTimeLimits(2000, 700, 2000);
    smtp.Set_MailServer(peer.host());
    smtp.Set_SMTPPort(peer.port());
    smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    // The second recipient turns the To line into the empty group of kToTwo.
    if (recipients > 1) smtp.Set_ToAddress(u"two@b.example"_s, u""_s);
    smtp.Set_Subject(u"Hello"_s);
    smtp.Set_String2Body(u"Hi"_s);
}

QString tst_smtpdialogue::WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(m_home->path() + u'/' + name);
    // A failed open or a short write returns an empty path, which the caller then sets as the
    // attachment.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return file.fileName();
}

void tst_smtpdialogue::dialogue_data() {
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<int>("recipients");
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QStringList>("log"); // after the two connection lines
    QTest::addColumn<QString>("outcomes");

    const QByteArray heloMail = "HELO 127.0.0.1\r\nMAIL FROM:<me@a.example>\r\n";
    const QByteArray rcptTwo = "RCPT TO:<one@b.example>\r\nRCPT TO:<two@b.example>\r\n";
    // chopped(7) cuts "--", CRLF, "." and CRLF, seven bytes: the log shows the data as two sends,
    // first up to the closing delimiter's boundary, then its "--" with the end line, as end holds.
    const QString head = QString::fromLatin1(Message(kToTwo)).chopped(7); // without "--\r\n.\r\n"
    const QString end = u"[S]▷ --\r\n.\r\n"_s;

    // The log alternates one sent and one received entry for each step, the data taking two sent
    // entries.
    QTest::newRow("happy path") << QByteArray("220 ready\r\n") << 2 << kHappy << true << u"메일전송완료"_s
                                << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
                                << QStringList{u"[R]◀ 220 ready\r\n"_s,
                                               u"[S]▷ HELO 127.0.0.1\r\n"_s,
                                               u"[R]◀ 250 hello\r\n"_s,
                                               u"[S]▷ MAIL FROM:<me@a.example>\r\n"_s,
                                               u"[R]◀ 250 ok\r\n"_s,
                                               u"[S]▷ RCPT TO:<one@b.example>\r\n"_s,
                                               u"[R]◀ 250 ok\r\n"_s,
                                               u"[S]▷ RCPT TO:<two@b.example>\r\n"_s,
                                               u"[R]◀ 250 ok\r\n"_s,
                                               u"[S]▷ DATA\r\n"_s,
                                               u"[R]◀ 354 go\r\n"_s,
                                               u"[S]▷ "_s + head,
                                               end,
                                               u"[R]◀ 250 queued\r\n"_s,
                                               u"[S]▷ QUIT\r\n"_s,
                                               u"[R]◀ 221 bye\r\n"_s}
                                << u"AA"_s;

    // A greeting other than a well-formed 220 fails the mail with its own
    // text: no HELO, only QUIT.
    const auto badGreeting = [](const char* name, const QByteArray& greeting) {
        // A bad greeting makes Connect return false and Send fail with the greeting's text; only
        // QUIT goes out, and neither recipient is decided.
        const QString text = QString::fromLatin1(greeting);
        QTest::newRow(name) << greeting << 2 << Script{u"HELO=503 bad sequence\r\n"_s, u"QUIT=221 bye\r\n"_s}
                            << false << u"[메일전송실패]"_s + text << QByteArray("QUIT\r\n")
                            << QStringList{u"[R][Failed]◀ "_s + text, u"[S]▷ QUIT\r\n"_s,
                                           u"[R]◀ 221 bye\r\n"_s}
                            << u"NN"_s;
    };
    badGreeting("greeting 554", "554 go away\r\n");
    // Four digits are no reply code.
    badGreeting("greeting 2200", "2200 hi\r\n");
    // Greeting lines carrying different codes fail whichever code comes last.
    badGreeting("greeting lines disagree, 554 last", "220-welcome\r\n554 no service\r\n");
    badGreeting("greeting lines disagree, 220 last", "554-no service\r\n220 ready\r\n");

    // Entry 3 is the second RCPT: one refusal still lets the mail go to the accepted recipient,
    // giving "AR".
    Script oneRefused = kHappy;
    oneRefused[3] = u"RCPT=550 no such user\r\n"_s;
    QTest::newRow("one of two RCPT refused")
        << QByteArray("220 ready\r\n") << 2 << oneRefused << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AR"_s;

    // With every RCPT refused the client skips DATA and sends QUIT, and the result carries the
    // last refusal's text.
    QTest::newRow("every RCPT refused")
        << QByteArray("220 ready\r\n") << 2
        << Script{u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=550 no\r\n"_s, u"RCPT=553 bad\r\n"_s,
                  u"QUIT=221 bye\r\n"_s}
        << true << u"[메일전송실패]553 bad\r\n"_s << heloMail + rcptTwo + "QUIT\r\n"
        << QStringList() << u"RR"_s;

    // 251 counts as acceptance, just as 250 does.
    QTest::newRow("RCPT 251 and DATA 354")
        << QByteArray("220 ready\r\n") << 1
        << Script{u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s,  u"RCPT=251 will forward\r\n"_s,
                  u"DATA=354 go on\r\n"_s, u".=250 queued\r\n"_s, u"QUIT=221 bye\r\n"_s}
        << true << u"메일전송완료"_s
        << heloMail + "RCPT TO:<one@b.example>\r\nDATA\r\n" + Message(kToOne) + "QUIT\r\n"
        << QStringList() << u"A"_s;

    // DATA needs 354: a 250 sends no message.
    QTest::newRow("DATA answered 250")
        << QByteArray("220 ready\r\n") << 1
        << Script{u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s,
                  u"DATA=250 go on\r\n"_s, u"QUIT=221 bye\r\n"_s}
        << true << u"[메일전송실패]250 go on\r\n"_s
        << heloMail + "RCPT TO:<one@b.example>\r\nDATA\r\nQUIT\r\n"
        << QStringList() << u"A"_s;

    // A reply that came before its command would answer the next one: the
    // mail fails and the connection closes at once.
    const QString outOfOrder = u"[메일전송실패]SMTP 응답 순서 오류"_s;
    // Out of step, the client closes without QUIT, so what the peer received stops at the command
    // whose reply had a spare line.
    Script extraHelo = kHappy;
    extraHelo[0] = u"HELO=250 hello\r\n250 extra\r\n"_s;
    QTest::newRow("an extra reply to HELO")
        << QByteArray("220 ready\r\n") << 2 << extraHelo << true << outOfOrder
        << QByteArray("HELO 127.0.0.1\r\n") << QStringList() << u"NN"_s;
    Script extraMail = kHappy;
    extraMail[1] = u"MAIL=250 ok\r\n250 extra\r\n"_s;
    QTest::newRow("an extra reply to MAIL") << QByteArray("220 ready\r\n") << 2 << extraMail << true
                                            << outOfOrder << heloMail << QStringList() << u"NN"_s;
    // A spare line after the greeting is caught before HELO, so the peer receives nothing at all.
    QTest::newRow("an extra reply after the greeting")
        << QByteArray("220 ready\r\n250 ok\r\n") << 2 << kHappy << true << outOfOrder << QByteArray()
        << QStringList() << u"NN"_s;
    Script extraRcpt = kHappy;
    extraRcpt[2] = u"RCPT=250 ok\r\n250 ok\r\n"_s;
    extraRcpt[5] = u".=554 rejected\r\n"_s;
    // The spare 250 after the first RCPT is caught before the second RCPT, so the 554 scripted for
    // the data is never reached and the outcome is AN.
    QTest::newRow("an extra reply to RCPT, 554 after the data")
        << QByteArray("220 ready\r\n") << 2 << extraRcpt << true << outOfOrder
        << heloMail + "RCPT TO:<one@b.example>\r\n"
        << QStringList() << u"AN"_s;
    // A 250 arriving together with the 354 stops the client before any message byte is written.
    QTest::newRow("354 and 250 in one write, then silence")
        << QByteArray("220 ready\r\n") << 2
        << Script{u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s,
                  u"DATA=354 go\r\n250 ok\r\n"_s}
        << true << outOfOrder << heloMail + rcptTwo + "DATA\r\n"
        << QStringList() << u"AA"_s;

    // Reply lines up to 4,096 octets are taken; a longer one ends the mail.
    Script longLine = kHappy;
    // "250 " is 4 octets, plus 4,092 letters makes 4,096 without the CRLF: exactly the limit, so
    // the mail goes through.
    longLine[0] = u"HELO=250 "_s + QString(4092, u'x') + u"\r\n"_s;
    QTest::newRow("a reply line of 4,096 octets")
        << QByteArray("220 ready\r\n") << 2 << longLine << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AA"_s;
    // One more letter makes 4,097, and the mail ends after HELO without QUIT.
    longLine[0] = u"HELO=250 "_s + QString(4093, u'x') + u"\r\n"_s;
    QTest::newRow("a reply line of 4,097 octets")
        << QByteArray("220 ready\r\n") << 2 << longLine << true << u"[메일전송실패]SMTP 응답이 너무 깁니다"_s
        << QByteArray("HELO 127.0.0.1\r\n") << QStringList() << u"NN"_s;

    Script multiLine = kHappy;
    multiLine[0] = u"HELO=250-first\r\n250-second\r\n250 last\r\n"_s;
    // Every line of a multi-line reply goes into a single log entry.
    QTest::newRow("multi-line replies")
        << QByteArray("220-welcome\r\n220 ready\r\n") << 2 << multiLine << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList{u"[R]◀ 220-welcome\r\n220 ready\r\n"_s, u"[S]▷ HELO 127.0.0.1\r\n"_s,
                       u"[R]◀ 250-first\r\n250-second\r\n250 last\r\n"_s}
        << u"AA"_s;

    Script split = kHappy;
    // "25" and "0 OK\r\n" arrive 150 ms apart and are logged as one reply.
    split[0] = u"HELO=25|0 OK\r\n"_s;
    QTest::newRow("a reply in two reads")
        << QByteArray("220 ready\r\n") << 2 << split << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList{u"[R]◀ 220 ready\r\n"_s, u"[S]▷ HELO 127.0.0.1\r\n"_s, u"[R]◀ 250 OK\r\n"_s,
                       u"[S]▷ MAIL FROM:<me@a.example>\r\n"_s, u"[R]◀ 250 ok\r\n"_s}
        << u"AA"_s;

    // With no greeting Connect fails and Send gives the failure prefix followed by SOCKET_CLOSED.
    QTest::newRow("silent peer") << QByteArray() << 2 << Script() << false << u"[메일전송실패]SOCKET_CLOSED"_s
                                 << QByteArray() << QStringList() << u"NN"_s;

    // A close during a wait is logged as a received SOCKET_CLOSED.
    QTest::newRow("close while MAIL is answered")
        << QByteArray("220 ready\r\n") << 2 << Script{u"HELO=250 hello\r\n"_s, u"MAIL=<close>"_s} << true
        << u"[메일전송실패]SOCKET_CLOSED"_s << heloMail
        << QStringList{u"[R]◀ 220 ready\r\n"_s, u"[S]▷ HELO 127.0.0.1\r\n"_s, u"[R]◀ 250 hello\r\n"_s,
                       u"[S]▷ MAIL FROM:<me@a.example>\r\n"_s, u"[R]◀ SOCKET_CLOSED"_s}
        << u"NN"_s;

    // A close during the second RCPT gives a different failure text from a close during MAIL, and
    // only the first recipient counts as accepted.
    QTest::newRow("close while RCPT is answered")
        << QByteArray("220 ready\r\n") << 2
        << Script{u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s, u"RCPT=<close>"_s}
        << true << u"[메일전송실패]메일연결중단"_s << heloMail + rcptTwo << QStringList() << u"AN"_s;

    // A line with no reply code fails the step, yet QUIT is still sent.
    QTest::newRow("a reply that is no reply")
        << QByteArray("220 ready\r\n") << 2 << Script{u"HELO=abc\r\n"_s, u"QUIT=221 bye\r\n"_s} << true
        << u"[메일전송실패]abc\r\n"_s << QByteArray("HELO 127.0.0.1\r\nQUIT\r\n") << QStringList() << u"NN"_s;

    // The data's end was answered: the mail went out, whatever QUIT gets.
    Script closedOnQuit = kHappy;
    // Entry 6 is QUIT: its close comes after the data's 250, so the mail still counts as sent.
    closedOnQuit[6] = u"QUIT=<close>"_s;
    QTest::newRow("250 to the data's end, closed at QUIT")
        << QByteArray("220 ready\r\n") << 2 << closedOnQuit << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AA"_s;

    Script refusedData = kHappy;
    refusedData[5] = u".=554 rejected\r\n"_s;
    // A 554 to the data fails the mail, while both recipients keep the acceptance of their RCPT
    // replies.
    QTest::newRow("554 after the data")
        << QByteArray("220 ready\r\n") << 2 << refusedData << true << u"[메일전송실패]554 rejected\r\n"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AA"_s;

    // A reply is accepted only when every line carries the same code, each
    // three digits followed by "-", a blank or the line's end.
    Script mixedData = kHappy;
    mixedData[5] = u".=250-queued\r\n554 no\r\n"_s;
    QTest::newRow("lines of a reply to the data's end disagree")
        << QByteArray("220 ready\r\n") << 2 << mixedData << true
        << u"[메일전송실패]250-queued\r\n554 no\r\n"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AA"_s;
    Script fourDigits = kHappy;
    fourDigits[5] = u".=2500 ok\r\n"_s;
    // A four-digit code after the data is refused, like the greeting's 2200.
    QTest::newRow("2500 to the data's end")
        << QByteArray("220 ready\r\n") << 2 << fourDigits << true << u"[메일전송실패]2500 ok\r\n"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AA"_s;
    Script mixedHelo = kHappy;
    mixedHelo[0] = u"HELO=250-hello\r\n554 no\r\n"_s;
    QTest::newRow("lines of a reply to HELO disagree")
        << QByteArray("220 ready\r\n") << 2 << mixedHelo << true << u"[메일전송실패]250-hello\r\n554 no\r\n"_s
        << QByteArray("HELO 127.0.0.1\r\nQUIT\r\n") << QStringList() << u"NN"_s;
    Script codeOnly = kHappy;
    codeOnly[0] = u"HELO=250-hello\r\n250\r\n"_s;
    // A last line holding the code with nothing after it still ends the reply properly.
    QTest::newRow("a last line that is the code alone")
        << QByteArray("220 ready\r\n") << 2 << codeOnly << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AA"_s;
    Script mixedRcpt = kHappy;
    mixedRcpt[3] = u"RCPT=250-ok\r\n550 no such user\r\n"_s;
    // A disagreeing reply to one RCPT refuses only that recipient; the mail still goes to the
    // other.
    QTest::newRow("lines of a reply to one RCPT disagree")
        << QByteArray("220 ready\r\n") << 2 << mixedRcpt << true << u"메일전송완료"_s
        << heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n"
        << QStringList() << u"AR"_s;
    // Lines that disagree are refused wherever they come, also when the
    // last line carries the code the step accepts.
    const QByteArray whole = heloMail + rcptTwo + "DATA\r\n" + Message(kToTwo) + "QUIT\r\n";
    // Builds a row from kHappy with the reply at index step replaced, keeping the key before "=".
    const auto acceptedLast = [&](const char* name, qsizetype step, const QString& reply,
                                  const QString& result, const QByteArray& received,
                                  const QString& outcomes) {
        Script script = kHappy;
        script[step] = script[step].section(u'=', 0, 0) + u'=' + reply;
        QTest::newRow(name) << QByteArray("220 ready\r\n") << 2 << script << true << result << received
                            << QStringList() << outcomes;
    };
    const QString failed = u"[메일전송실패]"_s;
    acceptedLast("HELO answered 554 then 250", 0, u"554-no\r\n250 hello\r\n"_s,
                 failed + u"554-no\r\n250 hello\r\n"_s, "HELO 127.0.0.1\r\nQUIT\r\n", u"NN"_s);
    acceptedLast("MAIL answered 554 then 250", 1, u"554-no\r\n250 ok\r\n"_s,
                 failed + u"554-no\r\n250 ok\r\n"_s, heloMail + "QUIT\r\n", u"NN"_s);
    // A refused first RCPT gives "RA", and the mail still goes out to the second recipient.
    acceptedLast("RCPT answered 550 then 250", 2, u"550-no such user\r\n250 ok\r\n"_s, u"메일전송완료"_s,
                 whole, u"RA"_s);
    acceptedLast("DATA answered 554 then 354", 4, u"554-no\r\n354 go\r\n"_s,
                 failed + u"554-no\r\n354 go\r\n"_s, heloMail + rcptTwo + "DATA\r\nQUIT\r\n", u"AA"_s);
    acceptedLast("data's end answered 554 then 250", 5, u"554-rejected\r\n250 queued\r\n"_s,
                 failed + u"554-rejected\r\n250 queued\r\n"_s, whole, u"AA"_s);
    // For QUIT a disagreeing reply puts the dialogue out of step, so the mail fails even though
    // the data's end had its 250.
    acceptedLast("QUIT answered 554 then 221", 6, u"554-no\r\n221 bye\r\n"_s,
                 failed + u"SMTP 응답 순서 오류"_s, whole, u"AA"_s);
}

void tst_smtpdialogue::dialogue() {
    QFETCH(QByteArray, greeting);
    QFETCH(int, recipients);
    QFETCH(Script, script);
    QFETCH(bool, connected);
    QFETCH(QString, result);
    QFETCH(QByteArray, received);
    QFETCH(QStringList, log);
    QFETCH(QString, outcomes);

    // The recorder catches message boxes so none appears; no row of this slot expects one.
    MsgBoxRecorder boxes;
    ScriptedPeer peer;
    peer.setLineMode(true);
    peer.setGreeting(greeting);
    Play(peer, script);
    clsSMTP smtp;
    prepare(smtp, peer, recipients);

    // Connect covers the greeting and Send the rest of the dialogue.
    QCOMPARE(smtp.Connect(), connected);
    const QString got = smtp.Send();
    QCOMPARE(got, result);
    // A connection that ended: whatever the client wrote before has arrived
    // once the peer sees the end.
    if (smtp.State() == clsSMTP::kStateClosed) QVERIFY(peer.waitForClientClosed());
    // Unrandom writes the placeholder in place of the drawn boundary so Message can be compared
    // byte for byte.
    QCOMPARE(Unrandom(peer.received(), smtp), received);
    QCOMPARE(Outcomes(smtp), outcomes);
    QVERIFY(boxes.boxes().isEmpty());

    QStringList entries = LogEntries();
    for (QString& entry : entries)
        entry.replace(smtp.Get_Boundary(), QString::fromLatin1(kBoundary));
    // Every row gets far enough to log the two connection lines first.
    QVERIFY(entries.size() >= 2);
    QCOMPARE(entries.at(0), u"메일서버에 접속중...\r\n"_s);
    QCOMPARE(entries.at(1), u"접속완료, 메일전송 가능확인중...\r\n"_s);
    // Rows with an empty log list check only those two lines.
    if (!log.isEmpty()) QCOMPARE(entries.mid(2, log.size()), log);
    // A QUIT that never went out must not show in the log either.
    if (!received.contains("QUIT")) QVERIFY(!entries.join(QString()).contains(u"QUIT"_s));

    // The state after the mail: emptied after success, kept after failure.
    if (result == u"메일전송완료"_s) {
        // After success the recipients are cleared and the body type goes back to text/plain,
        // while the subject survives.
        QVERIFY(smtp.ToList().isEmpty());
        QCOMPARE(smtp.Get_BodyType(), u"text/plain"_s);
        QCOMPARE(smtp.Subject(), u"Hello"_s);
    } else {
        QCOMPARE(smtp.ToList().size(), recipients);
    }
    // Disconnect leaves the client closed, whatever state the row ended in.
    smtp.Disconnect();
    QCOMPARE(smtp.State(), clsSMTP::kStateClosed);
}

void tst_smtpdialogue::connectWithoutServer() {
    MsgBoxRecorder boxes;
    // The recorder answers the one expected box with OK.
    boxes.expect(MsgResult::OK);
    clsSMTP smtp;
    QVERIFY(!smtp.Connect());
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().at(0).text, u"먼저 서버명을 설정하셔야 합니다."_s);
    QCOMPARE(boxes.boxes().at(0).title, u"[VEXO]서버접속오류"_s);
    QCOMPARE(boxes.boxes().at(0).icon, MsgIcon::Information);
    // Connect gives up before writing any log.
    QVERIFY(LogEntries().isEmpty());
    // Send after a failed Connect: the last reply held (none yet).
    smtp.Set_MailServer(u"127.0.0.1"_s);
    smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    smtp.Set_Subject(u"s"_s);
    // Send after a failed Connect returns the failure prefix followed by the last reply, empty
    // here.
    QCOMPARE(smtp.Send(), u"[메일전송실패]"_s);
}

void tst_smtpdialogue::portOutsideRange() {
    ScriptedPeer peer;
    // 0, -1 and 65536 lie outside 1 to 65535, so Connect must refuse them at once without trying.
    for (int port : {0, -1, 65536}) {
        clsSMTP smtp;
        smtp.Set_MailServer(peer.host());
        smtp.Set_SMTPPort(port);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!smtp.Connect());
        QVERIFY(timer.elapsed() < ScaledMs(1000)); // not the 30 s limit of a connection
    }
    // The peer never saw a connection attempt.
    QCOMPARE(peer.connections(), 0);
}

void tst_smtpdialogue::validateMail_data() {
    QTest::addColumn<QString>("change"); // what differs from a complete mail
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("outcomes");
    QTest::newRow("no server") << u"server"_s << u"서버명을 입력하세요."_s << QString();
    QTest::newRow("no log file") << u"log"_s << u"로그파일경로를 설정하지 않았습니다."_s << QString();
    QTest::newRow("no sender") << u"from"_s << u"보내는분 주소를 입력하세요."_s << QString();
    QTest::newRow("no To (a Cc does not count)") << u"to"_s << u"메일도착주소를 입력하세요."_s << QString();
    QTest::newRow("no subject") << u"subject"_s << u"메일제목을 입력하세요."_s << QString();
    // With server and subject both missing, the server message comes first: the checks run in a
    // set order.
    QTest::newRow("server checked before subject")
        << u"server+subject"_s << u"서버명을 입력하세요."_s << QString();
    // A line break in the subject, an address or a name would carry text into the header or the
    // command stream; each is refused with the same message.
    QTest::newRow("LF in the subject")
        << u"subject-lf"_s << u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s << QString();
    QTest::newRow("CR in the sender's address")
        << u"from-cr"_s << u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s << QString();
    QTest::newRow("CR LF in the sender's name")
        << u"fromname-crlf"_s << u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s << QString();
    // Four recipients, each unsafe in its own way: a CRLF with a command, a blank, angle brackets,
    // and a name holding LF; all are refused here without a box.
    QTest::newRow("only unsafe recipients: refused here") << u"to-unsafe"_s << QString() << u"HHHH"_s;
}

void tst_smtpdialogue::validateMail() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, outcomes);

    MsgBoxRecorder boxes;
    // A box is expected only in rows that name a message.
    if (!message.isEmpty()) boxes.expect(MsgResult::OK);
    ScriptedPeer peer;
    peer.setLineMode(true);
    peer.setGreeting("220 ready\r\n");
    peer.answer("HELO", "250 hello\r\n");
    peer.answer("MAIL", "250 ok\r\n");
    peer.answer("QUIT", "221 bye\r\n");
    clsSMTP smtp;
    smtp.SetTimeLimits(2000, 700, 2000);
    smtp.Set_MailServer(peer.host());
    smtp.Set_SMTPPort(peer.port());
    // The sender is empty, carries a CR and a command, or is normal; the name carries CRLF and a
    // header only in its own row.
    smtp.Set_FromAddress(change == u"from"_s      ? u""_s
                         : change == u"from-cr"_s ? u"me@a.example\rRCPT TO:<x@y>"_s
                                                  : u"me@a.example"_s,
                         change == u"fromname-crlf"_s ? u"Me\r\nBcc: x@y"_s : u""_s);
    // A Cc alone leaves the To list empty.
    if (change == u"to"_s)
        smtp.Set_CcAddress(u"cc@b.example"_s, u""_s);
    else if (change == u"to-unsafe"_s) {
        smtp.Set_ToAddress(u"a@b.example\r\nDATA"_s, u""_s);
        smtp.Set_ToAddress(u"two words@b.example"_s, u""_s);
        smtp.Set_ToAddress(u"<x@b.example>"_s, u""_s);
        smtp.Set_ToAddress(u"ok@b.example"_s, u"Name\nBcc: z@y"_s);
    } else
        smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    // endsWith catches both "subject" and "server+subject".
    smtp.Set_Subject(change.endsWith(u"subject"_s) ? u""_s
                     : change == u"subject-lf"_s   ? u"Hi\nBcc: z@y"_s
                                                   : u"Hello"_s);
    // The mail is spoilt only after Connect, so the refusals checked here are those Send makes.
    QVERIFY(smtp.Connect());
    if (change.startsWith(u"server"_s)) smtp.Set_MailServer(QString());
    // Clearing gLogFile takes away the log path.
    if (change == u"log"_s) gLogFile.clear();

    const QString result = smtp.Send();
    QCOMPARE(result, u"[메일전송실패]입력 메세지 에러"_s);
    if (message.isEmpty()) {
        // Rows without a message: no box, and MAIL FROM still went out before the recipients were
        // judged, followed by QUIT.
        QVERIFY(boxes.boxes().isEmpty());
        // Nothing unsafe reached the server; the dialogue ended with QUIT.
        QCOMPARE(peer.received(), QByteArray("HELO 127.0.0.1\r\nMAIL FROM:<me@a.example>\r\nQUIT\r\n"));
        QCOMPARE(Outcomes(smtp), outcomes);
    } else {
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes().at(0).text, message);
        QCOMPARE(boxes.boxes().at(0).title, u"메일전송에러"_s);
        QCOMPARE(boxes.boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(boxes.boxes().at(0).buttons, MsgButtons::OKOnly);
        // Refused before anything was sent, and the socket is closed.
        QCOMPARE(peer.received(), QByteArray());
        QCOMPARE(smtp.State(), clsSMTP::kStateClosed);
    }
}

void tst_smtpdialogue::reentryIsRefused() {
    ScriptedPeer peer;
    Greet(peer, kHappy);
    clsSMTP smtp;
    prepare(smtp, peer, 2);
    QVERIFY(smtp.Connect());

    // A second Send and Connect from an event inside the HELO wait; a setter
    // run there changes the next mail only.
    QString inner;
    bool innerConnect = true;
    // When HELO arrives, a zero-delay timer fires inside the client's wait for the reply, so the
    // inner calls run while the first Send is still going.
    peer.onFrame([&](const QByteArray& line) {
        if (!line.startsWith("HELO")) return;
        QTimer::singleShot(0, [&] {
            inner = smtp.Send();
            innerConnect = smtp.Connect();
            // These setters reach later mails only: the peer gets just the two first RCPTs, and
            // Subject reads "Changed" afterwards because success keeps the subject.
            smtp.Set_Subject(u"Changed"_s);
            smtp.Set_ToAddress(u"late@b.example"_s, u""_s);
        });
    });
    QCOMPARE(smtp.Send(), u"메일전송완료"_s);
    // The inner Send is refused with its in-progress text, and the inner Connect returns false.
    QCOMPARE(inner, u"[메일전송실패]메일전송중"_s);
    QVERIFY(!innerConnect);
    const QByteArray expected = "HELO 127.0.0.1\r\nMAIL FROM:<me@a.example>\r\nRCPT TO:<one@b.example>\r\n"
                                "RCPT TO:<two@b.example>\r\nDATA\r\n" +
                                Message(kToTwo) + "QUIT\r\n";
    QCOMPARE(Unrandom(peer.received(), smtp), expected);
    QCOMPARE(smtp.Subject(), u"Changed"_s);
}

void tst_smtpdialogue::endingInsideAWait() {
    // The recorder counts program exits.
    EndProgramRecorder ending;
    ScriptedPeer peer; // never greets
    peer.setLineMode(true);
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    // Minute-long limits leave EndProgram as the only thing that can end the wait for the
    // greeting.
    smtp.SetTimeLimits(60000, 60000, 60000);
    // EndProgram runs after 100 ms, from inside Connect's wait.
    QTimer::singleShot(100, [] { EndProgram(); });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!smtp.Connect());
    // Connect must return long before its own limits would.
    QVERIFY(timer.elapsed() < ScaledMs(5000));
    // Nothing more is sent while ending.
    QCOMPARE(smtp.Send(), u"[메일전송실패]SOCKET_CLOSED"_s);
    QCOMPARE(peer.received(), QByteArray());
    // Exactly one exit is recorded.
    QCOMPARE(ending.exits(), 1);
}

void tst_smtpdialogue::gSMTPLivesUntilTheEnd() {
    EndProgramRecorder ending;
    QVERIFY(!gSMTP);
    // CreateSMTP makes the global client, and calling it again keeps that same object.
    CreateSMTP();
    QPointer<clsSMTP> first = gSMTP;
    QVERIFY(first);
    CreateSMTP(); // a second load keeps the one client
    QCOMPARE(gSMTP, first.data());
    // EndProgram clears gSMTP at once; the object itself goes later, so QTRY_VERIFY runs events
    // until the QPointer reads null.
    EndProgram();
    QVERIFY(!gSMTP);
    QTRY_VERIFY(!first); // released
}

void tst_smtpdialogue::missingAttachment() {
    ScriptedPeer peer;
    peer.setLineMode(true);
    peer.setGreeting("220 ready\r\n");
    // Only QUIT is scripted: the missing file is found before HELO is sent, and the failure text
    // names the file without its folder.
    peer.answer("QUIT", "221 bye\r\n");
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    smtp.Set_AttachFile(m_home->path() + u"/missing.bin"_s);
    QVERIFY(smtp.Connect());
    QCOMPARE(smtp.Send(), u"[메일전송실패]첨부파일 오류 : missing.bin"_s);
    QCOMPARE(peer.received(), QByteArray("QUIT\r\n"));
}

void tst_smtpdialogue::readErrorMidStream() {
    ScriptedPeer peer;
    Greet(peer, kHappy);
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    smtp.Set_AttachFile(WriteFile(u"big.bin"_s, QByteArray(300000, 'x')));
    // The first read goes through, so DATA was answered and streaming had begun before the second
    // read fails.
    int reads = 0;
    smtp.SetBlockReader([&](QFile& f, char* buffer, qint64 size) -> qint64 {
        if (++reads == 2) return -1;
        return f.read(buffer, size);
    });
    QVERIFY(smtp.Connect());
    // The client drops the connection without the end line, so the partial data cannot become a
    // message, and without QUIT.
    QCOMPARE(smtp.Send(), u"[메일전송실패]메일연결중단"_s);
    QVERIFY(peer.waitForClientClosed());
    QVERIFY(peer.received().contains("DATA\r\n"));
    QVERIFY(!peer.received().contains("\r\n.\r\n"));
    QVERIFY(!peer.received().contains("QUIT"));
}

void tst_smtpdialogue::unsentBytesStayBounded() {
    // 5 MiB of varying bytes, so the base64 body spans many lines.
    QByteArray bytes(5 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    ScriptedPeer peer;
    Greet(peer, kHappy);
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    // Longer limits for a 5 MiB transfer.
    smtp.SetTimeLimits(5000, 10000, 10000);
    smtp.Set_AttachFile(WriteFile(u"five.bin"_s, bytes));
    QVERIFY(smtp.Connect());
    QCOMPARE(smtp.Send(), u"메일전송완료"_s);
    // A positive peak shows bytes did wait unsent, and the bound shows the client held back
    // instead of queuing the whole file.
    QVERIFY(smtp.PeakUnsent() > 0);
    QVERIFY2(smtp.PeakUnsent() <= clsSMTP::kUnsentBound, QByteArray::number(smtp.PeakUnsent()).constData());
    // Every base64 line but the last is 72 characters, and the whole file
    // arrived.
    const QByteArray data = peer.received();
    // 23 is the length of filename="five.bin" and two CRLFs: 10 + 8 + 1 + 4.
    const qsizetype start = data.indexOf("filename=\"five.bin\"\r\n\r\n") + 23;
    // The base64 text ends at the blank line before the closing delimiter.
    const qsizetype stop = data.indexOf("\r\n\r\n---+PART_BOUNDARY_", start);
    // A missing marker gives -1 + 23 = 22, which start > 23 rejects.
    QVERIFY(start > 23 && stop > start);
    const QList<QByteArray> lines = data.mid(start, stop - start).split('\n');
    // Split at LF, every full line keeps its CR: 72 + 1 = 73.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QCOMPARE(lines.at(i).size(), 73);
    QCOMPARE(QByteArray::fromBase64(data.mid(start, stop - start)).size(), 5 * 1024 * 1024);
}

void tst_smtpdialogue::replyFlood_data() {
    QTest::addColumn<QByteArray>("opening");
    QTest::addColumn<QByteArray>("chunk");
    // One reply line that never ends, 8,192 bytes per send.
    QTest::newRow("one line without end") << QByteArray("250-") << QByteArray(8192, 'x');
    QByteArray lines;
    // 80 continuation lines of 102 bytes, 8,160 per send, none of them a last line.
    for (int i = 0; i < 80; ++i)
        lines += "250-" + QByteArray(96, 'x') + "\r\n";
    QTest::newRow("continuation lines without end") << QByteArray("250-first\r\n") << lines;
}

// A server that never ends its reply: the client holds a bounded number of
// bytes, fails the mail long before the reply limit and hangs up.
void tst_smtpdialogue::replyFlood() {
    QFETCH(QByteArray, opening);
    QFETCH(QByteArray, chunk);
    ScriptedPeer peer;
    peer.setLineMode(true);
    peer.setGreeting("220 ready\r\n");
    peer.answer("HELO", opening);
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    // Long limits leave the size limit as the only thing that ends the reply.
    smtp.SetTimeLimits(2000, ScaledMs(20000), ScaledMs(20000));
    QTimer flood;
    QElapsedTimer flooding;
    // With interval 0 the timer sends a chunk on every pass of the event loop until the client
    // closes or 30 s pass.
    connect(&flood, &QTimer::timeout, this, [&] {
        if (!peer.clientClosed() && flooding.elapsed() < ScaledMs(30000)) peer.send(chunk);
    });
    // The flood begins once HELO arrives.
    peer.onFrame([&](const QByteArray& line) {
        if (!line.startsWith("HELO")) return;
        flooding.start();
        flood.start(0);
    });
    QVERIFY(smtp.Connect());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(smtp.Send(), u"[메일전송실패]SMTP 응답이 너무 깁니다"_s);
    flood.stop();
    // The failure must come well before the 20 s reply limit.
    QVERIFY2(timer.elapsed() < ScaledMs(10000), QByteArray::number(timer.elapsed()).constData());
    // The buffer's peak stays within twice the sum of the reply and line limits.
    QVERIFY2(smtp.PeakReplyBuffer() <= 2 * (clsSMTP::kMaxReply + clsSMTP::kMaxReplyLine),
             QByteArray::number(smtp.PeakReplyBuffer()).constData());
    QVERIFY(peer.waitForClientClosed());
    // No QUIT follows an overlong reply.
    QCOMPARE(peer.received(), QByteArray("HELO 127.0.0.1\r\n"));
}

void tst_smtpdialogue::addresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("sendable");
    QTest::newRow("plain") << u"kim@b.example"_s << true;
    // A domain of one label is accepted.
    QTest::newRow("one label") << u"kim@localhost"_s << true;
    QTest::newRow("hyphen and digits") << u"a.b+c@mail-2.b.example"_s << true;
    // A bracketed IPv4 address is accepted.
    QTest::newRow("address literal") << u"kim@[192.0.2.1]"_s << true;
    QTest::newRow("no domain") << u"hanjimin"_s << false;
    QTest::newRow("empty domain") << u"kim@"_s << false;
    QTest::newRow("empty local part") << u"@b.example"_s << false;
    QTest::newRow("empty label") << u"kim@b..example"_s << false;
    QTest::newRow("trailing dot") << u"kim@b.example."_s << false;
    QTest::newRow("underscore in the domain") << u"kim@b_c.example"_s << false;
    QTest::newRow("two at signs") << u"kim@x@b.example"_s << false;
    QTest::newRow("blank") << u"kim @b.example"_s << false;
    QTest::newRow("Hangul") << u"김@b.example"_s << false;
    // 64 + 1 + 190 + 3 = 258 characters, over the limit of 254.
    QTest::newRow("over 254 characters") << QString(64, u'k') + u'@' + QString(190, u'b') + u".ex"_s << false;
    // The local part: a dot-string of atext, at most 64 octets; a quoted
    // string is not sent.
    const QString domain = u"@b.example"_s;
    QTest::newRow("local dot-string") << u"a.b"_s + domain << true;
    QTest::newRow("local plus") << u"a+b"_s + domain << true;
    QTest::newRow("local apostrophe") << u"o'brien"_s + domain << true;
    QTest::newRow("local every atext symbol") << u"!#$%&'*+-/=?^_`{|}~"_s + domain << true;
    QTest::newRow("local 64 octets") << QString(64, u'k') + domain << true;
    // 64 + 1 + 63 + 1 + 63 + 1 + 61 = 254, the longest accepted; one more letter in the last
    // label, in the row below, makes 255.
    QTest::newRow("254 octets in all")
        << QString(64, u'k') + u'@' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(61, u'd')
        << true;
    QTest::newRow("255 octets in all")
        << QString(64, u'k') + u'@' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(62, u'd')
        << false;
    QTest::newRow("local 65 octets") << QString(65, u'k') + domain << false;
    QTest::newRow("local comment") << u"a(b)"_s + domain << false;
    QTest::newRow("local opening quote") << u"\"abc"_s + domain << false;
    QTest::newRow("local quoted string") << u"\"abc\""_s + domain << false;
    QTest::newRow("local quoted at sign") << u"\"a@c\""_s + domain << false;
    QTest::newRow("local backslash") << u"a\\b"_s + domain << false;
    QTest::newRow("local two dots") << u"a..b"_s + domain << false;
    QTest::newRow("local leading dot") << u".ab"_s + domain << false;
    QTest::newRow("local trailing dot") << u"ab."_s + domain << false;
    QTest::newRow("local comma") << u"a,b"_s + domain << false;
    QTest::newRow("local semicolon") << u"a;b"_s + domain << false;
    QTest::newRow("local colon") << u"a:b"_s + domain << false;
    QTest::newRow("local square bracket") << u"a[b"_s + domain << false;
    // The domain: no label starts or ends with a hyphen, and a bracketed
    // domain is an IPv4 address.
    QTest::newRow("label starting with a hyphen") << u"user@-example.com"_s << false;
    QTest::newRow("label ending with a hyphen") << u"user@example-.com"_s << false;
    QTest::newRow("inner label ending with a hyphen") << u"user@mail-.example.com"_s << false;
    // A label holds 1 to 63 characters, wherever it stands.
    QTest::newRow("first label of 63") << u"user@"_s + QString(63, u'b') + u".example"_s << true;
    // 64 characters in one label is one too many.
    QTest::newRow("first label of 64") << u"user@"_s + QString(64, u'b') + u".example"_s << false;
    QTest::newRow("last label of 63") << u"user@example."_s + QString(63, u'c') << true;
    QTest::newRow("last label of 64") << u"user@example."_s + QString(64, u'c') << false;
    QTest::newRow("one label of 64") << u"user@"_s + QString(64, u'b') << false;
    QTest::newRow("all-digit labels") << u"user@123.456.example"_s << true;
    QTest::newRow("literal of 255s and a 0") << u"user@[255.255.255.0]"_s << true;
    QTest::newRow("literal with a letter") << u"user@[1.2.A3.4]"_s << false;
    QTest::newRow("literal over 255") << u"user@[256.1.1.1]"_s << false;
    QTest::newRow("literal of four digits") << u"user@[0001.1.1.1]"_s << false;
    QTest::newRow("literal of three numbers") << u"user@[1.2.3]"_s << false;
    QTest::newRow("literal of five numbers") << u"user@[1.2.3.4.5]"_s << false;
    QTest::newRow("literal with an empty number") << u"user@[1..3.4]"_s << false;
    QTest::newRow("literal of letters") << u"user@[abc]"_s << false;
    QTest::newRow("empty literal") << u"user@[]"_s << false;
    // The comma and second address inside the brackets must not get into RCPT.
    QTest::newRow("literal smuggling a recipient") << u"user@[x>,evil@evil.example]"_s << false;
    QTest::newRow("IPv6 literal") << u"user@[IPv6:2001:db8::1]"_s << false;
    QTest::newRow("literal without its end") << u"user@[192.0.2.1"_s << false;
}

// An address is sent only as local part "@" domain; the others are refused
// here and never reach RCPT or a header.
void tst_smtpdialogue::addresses() {
    QFETCH(QString, address);
    QFETCH(bool, sendable);
    // The static check must agree with what the dialogue below does.
    QCOMPARE(clsSMTP::IsSafeAddress(address), sendable);

    ScriptedPeer peer;
    Greet(peer, kHappy);
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    smtp.Set_ToAddress(address, u"Kim"_s);
    QVERIFY(smtp.Connect());
    QCOMPARE(smtp.Send(), u"메일전송완료"_s);
    // The first recipient is always accepted; the second is accepted or refused by the client.
    QCOMPARE(Outcomes(smtp), sendable ? u"AA"_s : u"AH"_s);
    QCOMPARE(peer.received().contains("RCPT TO:<" + address.toUtf8() + '>'), sendable);
    QVERIFY(Unrandom(peer.received(), smtp).contains(Message(kToTwo)) == sendable);
    QVERIFY(Unrandom(peer.received(), smtp).contains(Message(kToOne)) == !sendable);
}

// A server that writes 354 and then, in a write of its own, an unasked
// "250": the 250 sits in the socket, not yet read, when the data ends. The
// mail fails, and the data's end is never written, so the 554 the server
// keeps for it cannot be mistaken for anything.
void tst_smtpdialogue::replyWaitingInTheSocket() {
    ScriptedPeer peer;
    peer.setNoDelay(true);
    Greet(peer, {u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s, u"DATA=354 go\r\n"_s,
                 u".=554 rejected\r\n"_s, u"QUIT=221 bye\r\n"_s});
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    smtp.Set_AttachFile(WriteFile(u"small.txt"_s, "small"));
    // The client reads the attachment between the 354 and the data's end,
    // without running events: the peer's second write lands in the socket.
    bool written = false;
    // On the first attachment read the peer writes the unasked 250, which lands while the client
    // reads without running events.
    smtp.SetBlockReader([&](QFile& f, char* buffer, qint64 size) -> qint64 {
        if (!written) {
            written = true;
            peer.send("250 ok\r\n");
        }
        return f.read(buffer, size);
    });
    QVERIFY(smtp.Connect());
    QCOMPARE(smtp.Send(), u"[메일전송실패]SMTP 응답 순서 오류"_s);
    QVERIFY(written);
    QVERIFY(peer.waitForClientClosed());
    QVERIFY(peer.received().contains("DATA\r\n"));
    QVERIFY(!peer.received().contains("\r\n.\r\n"));
    QVERIFY(!peer.received().contains("QUIT"));
    // The failure is logged together with the unasked reply.
    QVERIFY(LogEntries().contains(u"[R][Failed]◀ SMTP 응답 순서 오류 : 250 ok\r\n\r\n"_s));
    QCOMPARE(smtp.State(), clsSMTP::kStateClosed);
}

void tst_smtpdialogue::quitAfterTheData_data() {
    QTest::addColumn<Script>("script"); // the answers to the data's end and to QUIT
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("quitWritten");
    QTest::addColumn<QString>("failure"); // the log entry of an out-of-step dialogue
    // 221 leaves the mail sent.
    QTest::newRow("QUIT answered 221")
        << Script{u".=250 queued\r\n"_s, u"QUIT=221 bye\r\n"_s} << true << true << QString();
    // 421 also counts as an answer to QUIT.
    QTest::newRow("QUIT answered 421")
        << Script{u".=250 queued\r\n"_s, u"QUIT=421 closing\r\n"_s} << true << true << QString();
    // No answer to QUIT leaves the mail sent as well.
    QTest::newRow("QUIT never answered") << Script{u".=250 queued\r\n"_s} << true << true << QString();
    // The 250 came unasked, just before the server's real answer to the
    // data's end.
    QTest::newRow("554 waiting when QUIT is due")
        << Script{u".=250 ok\r\n554 rejected\r\n"_s, u"QUIT=221 bye\r\n"_s} << false << false
        << u"[R][Failed]◀ SMTP 응답 순서 오류 : 554 rejected\r\n\r\n"_s;
    // The unasked 250 stood in the data's place, so the 554 meant for the data arrives as QUIT's
    // reply.
    QTest::newRow("554 read as QUIT's reply")
        << Script{u".=250 ok\r\n"_s, u"QUIT=554 rejected\r\n"_s} << false << true
        << u"[R][Failed]◀ SMTP 응답 순서 오류 : 554 rejected\r\n"_s;
    // 250 is not an answer to QUIT.
    QTest::newRow("QUIT answered 250") << Script{u".=250 ok\r\n"_s, u"QUIT=250 ok\r\n"_s} << false << true
                                       << u"[R][Failed]◀ SMTP 응답 순서 오류 : 250 ok\r\n"_s;
    QTest::newRow("lines of QUIT's reply disagree")
        << Script{u".=250 ok\r\n"_s, u"QUIT=221-bye\r\n554 no\r\n"_s} << false << true
        << u"[R][Failed]◀ SMTP 응답 순서 오류 : 221-bye\r\n554 no\r\n"_s;
}

// After a 250 to the data's end, QUIT tells whether that 250 answered it: a
// reply other than 221 or 421, or one already waiting, puts it out of step
// and the mail fails; silence leaves it sent.
void tst_smtpdialogue::quitAfterTheData() {
    QFETCH(Script, script);
    QFETCH(bool, sent);
    QFETCH(bool, quitWritten);
    QFETCH(QString, failure);
    ScriptedPeer peer;
    // The four happy steps up to DATA, then the row's answers to the data's end and to QUIT.
    Greet(peer,
          Script{u"HELO=250 hello\r\n"_s, u"MAIL=250 ok\r\n"_s, u"RCPT=250 ok\r\n"_s, u"DATA=354 go\r\n"_s} +
              script);
    clsSMTP smtp;
    prepare(smtp, peer, 1);
    QVERIFY(smtp.Connect());
    QCOMPARE(smtp.Send(), sent ? u"메일전송완료"_s : u"[메일전송실패]SMTP 응답 순서 오류"_s);
    // The received bytes end with the end line and QUIT only when QUIT was written.
    QCOMPARE(peer.received().endsWith("\r\n.\r\nQUIT\r\n"), quitWritten);
    // The end line went out in every row.
    QVERIFY(peer.received().contains("\r\n.\r\n"));
    // The recipients are emptied only after a mail that counts as sent.
    QCOMPARE(smtp.ToList().isEmpty(), sent);
    const QStringList entries = LogEntries();
    if (failure.isEmpty())
        QVERIFY(!entries.join(QString()).contains(u"SMTP 응답 순서 오류"_s));
    else
        QCOMPARE(entries.last(), failure);
}

QTEST_GUILESS_MAIN(tst_smtpdialogue)
#include "tst_smtpdialogue.moc"
