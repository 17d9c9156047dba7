// Mails sent to a real SMTP server (aiosmtpd) and read back by Python's email
// package: Korean texts, attachments, the transparency rule, the date, the
// hidden recipients, the body types.
#include "msgboxrecorder.h"
#include "smtpsink.h"
#include "testhome.h"

#include "mail/clsSMTP.h"
#include "platform/clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace {

// Collects every value the sink reported for one header name, in order, so a repeated header shows
// as several entries and a missing one as an empty list.
QStringList Header(const QJsonObject& mail, const QString& name) {
    QStringList out;
    for (const QJsonValue& v : mail.value(u"headers"_s).toObject().value(name).toArray())
        out << v.toString();
    return out;
}

// The tests treat entry 0 of this array as the body and later entries as the attachments, in the
// order they were attached.
QJsonArray Parts(const QJsonObject& mail) {
    return mail.value(u"parts"_s).toArray();
}

// Compared as text with the sink's sha256 field; QByteArray::toHex yields lowercase hex, so the
// sink's field must use the same case for the comparison to pass.
QString Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// QTest calls init before and cleanup after every test slot, so each test gets its own home
// folder, sink and fixed clock.
class tst_smtpsink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void koreanTextsAndFileNames();
    void attachmentSizes();
    void bodyWithFullStops();
    void recipientsAreHidden();
    void htmlBody();
    void refusedRecipientFailsOnlyItself();
    void craftedFileNames_data();
    void craftedFileNames();
    void awkwardFileNamesArriveWhole();
    void longNamesAndControlsInTheBody_data();
    void longNamesAndControlsInTheBody();

private:
    // Sends smtp's mail to the sink; returns Send's result.
    QString Deliver(clsSMTP& smtp);
    // Every test calls this before its own setters, so a later Set_FromAddress or Set_Subject
    // replaces the sender or subject set here, as the Korean test's From and Subject checks show.
    void Prepare(clsSMTP& smtp);
    // Returns an empty path when the file cannot be opened, which is why craftedFileNames checks
    // QFile::exists before attaching.
    QString WriteFile(const QString& name, const QByteArray& bytes);

    // Both are created in init and deleted in cleanup, so no mail or file is carried from one test
    // to the next.
    TestHome* m_home = nullptr;
    SmtpSink* m_sink = nullptr;
};

void tst_smtpsink::initTestCase() {
    // tzset makes the C library reread TZ, so the Date header is written with a +0000 offset, as
    // bodyWithFullStops expects.
    qputenv("TZ", "UTC");
    tzset();
}

void tst_smtpsink::init() {
    m_home = new TestHome;
    m_sink = new SmtpSink;
    // A fixed moment makes the Date header predictable, and the boundary-like line in
    // longNamesAndControlsInTheBody carries the same moment.
    Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(15, 0, 0)));
}

void tst_smtpsink::cleanup() {
    // The clock is restored before the sink and home are freed, so no later test sees the fixed
    // moment.
    Clock::Reset();
    delete m_sink;
    m_sink = nullptr;
    delete m_home;
    m_home = nullptr;
}

void tst_smtpsink::Prepare(clsSMTP& smtp) {
    smtp.SetTimeLimits(5000, 10000, 10000);
    smtp.Set_MailServer(u"127.0.0.1"_s);
    smtp.Set_SMTPPort(m_sink->port());
    smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
    smtp.Set_Subject(u"Hello"_s);
}

QString tst_smtpsink::Deliver(clsSMTP& smtp) {
    // A marker string that Send never returns lets a failed connection show up in QCOMPARE's
    // output instead of a success or failure text.
    if (!smtp.Connect()) return u"<no connection>"_s;
    const QString result = smtp.Send();
    smtp.Disconnect();
    return result;
}

QString tst_smtpsink::WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = m_home->path() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
}

void tst_smtpsink::koreanTextsAndFileNames() {
    // Start yields an empty string on success; any other text is the reason the sink could not
    // start, and the comparison prints it.
    QCOMPARE(m_sink->Start(), QString());
    const QString subject =
        u"가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노"_s; // 30 characters
    QCOMPARE(subject.size(), 30);
    // The body mixes a lone LF with a CRLF; the expected text below has CRLF for both, so lone LFs
    // are widened and existing CRLFs are not doubled.
    const QString body = u"안녕하세요.\n견적서를 보내드립니다.\r\n감사합니다."_s;
    const QByteArray korean = QByteArray("한글 파일\n");
    const QByteArray blanks = QByteArray("blanks and brackets");
    clsSMTP smtp;
    Prepare(smtp);
    smtp.Set_FromAddress(u"me@a.example"_s, u"보내는 사람"_s);
    smtp.Set_ToAddress(u"one@b.example"_s, u"김철수"_s);
    smtp.Set_Subject(subject);
    smtp.Set_String2Body(body);
    smtp.Set_AttachFile(WriteFile(u"한글.txt"_s, korean));
    smtp.Set_AttachFile(WriteFile(u"a b (1).txt"_s, blanks));
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);

    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    const QJsonObject& mail = mails.first();
    // Defects are the problems Python's parser noted while reading the mail; none means every
    // header and part parsed as written.
    QCOMPARE(mail.value(u"defects"_s).toArray().size(), 0);
    QCOMPARE(Header(mail, u"Subject"_s), QStringList{subject});
    QCOMPARE(Header(mail, u"From"_s), QStringList{u"보내는 사람 <me@a.example>"_s});
    QCOMPARE(Header(mail, u"To"_s), QStringList{u"김철수 <one@b.example>"_s});
    const QJsonArray parts = Parts(mail);
    // The body plus the two attachments, in the order Set_AttachFile was called.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0)[u"type"_s].toString(), u"text/plain"_s);
    QCOMPARE(parts.at(0)[u"charset"_s].toString(), u"utf-8"_s);
    QCOMPARE(parts.at(0)[u"text"_s].toString(), u"안녕하세요.\r\n견적서를 보내드립니다.\r\n감사합니다."_s);
    QCOMPARE(parts.at(1)[u"filename"_s].toString(), u"한글.txt"_s);
    QCOMPARE(parts.at(1)[u"sha256"_s].toString(), Sha256(korean));
    QCOMPARE(parts.at(2)[u"filename"_s].toString(), u"a b (1).txt"_s);
    QCOMPARE(parts.at(2)[u"sha256"_s].toString(), Sha256(blanks));
}

void tst_smtpsink::attachmentSizes() {
    QCOMPARE(m_sink->Start(), QString());
    clsSMTP smtp;
    Prepare(smtp);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    smtp.Set_String2Body(u"files"_s);
    // Base64 turns every 3 bytes into 4 characters: 54 bytes fill exactly one 72-character line,
    // 55 bytes add a 4-character padded line, and 0 bytes give no line at all.
    const QList<int> sizes = {0, 54, 55};
    QList<QByteArray> contents;
    for (int size : sizes) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(0xF0 - i);
        contents << bytes;
        smtp.Set_AttachFile(WriteFile(u"f%1.bin"_s.arg(size), bytes));
    }
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    const QJsonArray parts = Parts(mails.first());
    QCOMPARE(parts.size(), 4);
    // Lengths of the base64 lines of each attachment, matching the sizes above one by one.
    const QList<QVariantList> lines = {{}, {72}, {72, 4}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject part = parts.at(i + 1).toObject();
        QCOMPARE(part[u"type"_s].toString(), u"application/octet-stream"_s);
        QCOMPARE(part[u"sha256"_s].toString(), Sha256(contents.at(i)));
        QCOMPARE(part[u"lines"_s].toArray().toVariantList(), lines.at(i));
    }
}

void tst_smtpsink::bodyWithFullStops() {
    QCOMPARE(m_sink->Start(), QString());
    clsSMTP smtp;
    Prepare(smtp);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    // Lines that are just "." or start with "." would end or corrupt the DATA phase unless each
    // gets an extra leading dot on the wire; the text must still arrive as typed.
    smtp.Set_String2Body(u".\n.x\nmiddle\n.\nend"_s);
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    // Lone LFs come back as CRLF, and the text ends with a CRLF.
    QCOMPARE(Parts(mails.first()).at(0)[u"text"_s].toString(), u".\r\n.x\r\nmiddle\r\n.\r\nend\r\n"_s);
    // The Date line is the clock's moment.
    QCOMPARE(Header(mails.first(), u"Date"_s), QStringList{u"Sun, 10 Mar 2024 15:00:00 +0000"_s});
}

void tst_smtpsink::recipientsAreHidden() {
    QCOMPARE(m_sink->Start(), QString());
    clsSMTP smtp;
    Prepare(smtp);
    // Three To addresses, each with a display name.
    for (const QString& who : {u"one"_s, u"two"_s, u"three"_s})
        smtp.Set_ToAddress(who + u"@b.example"_s, who);
    smtp.Set_String2Body(u"to three"_s);
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    // The envelope still carries all three recipients even though the headers are checked below to
    // name none of them.
    QCOMPARE(mails.first()[u"envelope"_s].toObject()[u"rcpt_tos"_s].toArray().size(), 3);
    const QJsonObject headers = mails.first()[u"headers"_s].toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        // Every value of the header is joined, so a domain in any repeated line is caught, and the
        // failure message shows the header name and its text.
        const QString values = it.value().toVariant().toStringList().join(u'\n');
        QVERIFY2(!values.contains(u"b.example"_s), qPrintable(it.key() + u": "_s + values));
    }
}

void tst_smtpsink::htmlBody() {
    QCOMPARE(m_sink->Start(), QString());
    clsSMTP smtp;
    Prepare(smtp);
    // Type 1 sends the body as text/html, as the part type check below shows.
    smtp.Set_MailType(1);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    smtp.Set_String2Body(u"<p>안녕</p>"_s);
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    const QJsonObject part = Parts(mails.first()).at(0).toObject();
    QCOMPARE(part[u"type"_s].toString(), u"text/html"_s);
    QCOMPARE(part[u"charset"_s].toString(), u"utf-8"_s);
    QCOMPARE(part[u"text"_s].toString(), u"<p>안녕</p>"_s);
}

void tst_smtpsink::refusedRecipientFailsOnlyItself() {
    // The extra arguments make the sink refuse this one address, which the test expects as a 550
    // reply.
    QCOMPARE(m_sink->Start({u"--refuse"_s, u"two@b.example"_s}), QString());
    clsSMTP smtp;
    Prepare(smtp);
    for (const QString& who : {u"one"_s, u"two"_s, u"three"_s})
        smtp.Set_ToAddress(who + u"@b.example"_s, u""_s);
    smtp.Set_String2Body(u"x"_s);
    // One refused recipient does not make Send fail.
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);
    // One result per recipient, in the order Set_ToAddress was called.
    const QList<clsSMTP::RcptResult> results = smtp.Get_RcptResults();
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.at(1).outcome, clsSMTP::RcptResult::Outcome::RefusedByServer);
    QVERIFY(results.at(1).reply.startsWith(u"550"_s));
    QCOMPARE(results.at(2).outcome, clsSMTP::RcptResult::Outcome::Accepted);
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    // Only the accepted recipients reach the envelope.
    QCOMPARE(mails.first()[u"envelope"_s].toObject()[u"rcpt_tos"_s].toArray().toVariantList(),
             (QVariantList{u"one@b.example"_s, u"three@b.example"_s}));
}

// Each name carries a control character: CR LF with a full end-of-data sequence and a second mail,
// a lone LF forming a header, and an escape sequence.
void tst_smtpsink::craftedFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("CR LF, end of data and a smuggled mail")
        << u"r.txt\r\n.\r\nMAIL FROM:<evil@x.example>\r\nRCPT TO:<one@b.example>\r\nDATA\r\n"
           "Subject: smuggled\r\n\r\nhi\r\n.\r\n"_s;
    QTest::newRow("a lone LF adding a header") << u"a.txt\nContent-Disposition: inline"_s;
    QTest::newRow("an escape character") << u"a\u001B[31m.txt"_s;
}

// A file name holding a control character (legal on Linux) is refused
// before anything is sent: no mail, smuggled or not, and no success.
void tst_smtpsink::craftedFileNames() {
    QFETCH(QString, name);
    QCOMPARE(m_sink->Start(), QString());
    // The recorder expects one message box, answers it with OK, and keeps its text for the check
    // below.
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    clsSMTP smtp;
    Prepare(smtp);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    smtp.Set_String2Body(u"body"_s);
    const QString path = WriteFile(name, "content");
    QVERIFY(QFile::exists(path));
    smtp.Set_AttachFile(path);
    // The failure is reported as Send's return text, with the message box explaining why.
    QCOMPARE(Deliver(smtp), u"[메일전송실패]입력 메세지 에러"_s);
    QCOMPARE(boxes.texts(), QStringList{u"첨부파일 이름에 제어 문자가 있어 보낼 수 없습니다."_s});
    // Nothing reached the sink, so neither the mail nor anything embedded in the name was sent.
    QCOMPARE(m_sink->Mails().size(), 0);
}

// Names with quotes, separators, a leading full stop or many Korean letters
// arrive exactly as they were, each with its contents.
void tst_smtpsink::awkwardFileNamesArriveWhole() {
    QCOMPARE(m_sink->Start(), QString());
    clsSMTP smtp;
    Prepare(smtp);
    smtp.Set_ToAddress(u"one@b.example"_s, u""_s);
    smtp.Set_String2Body(u"files"_s);
    // The names hold quotes and parameter-like text that could break a Content-Disposition line, a
    // leading dot, 80 Hangul letters and characters such as "=" and "?".
    const QStringList names = {u"q\"; filename=\"x.exe"_s, u"x.txt; Content-Disposition: inline"_s,
                               u".starts with a dot"_s, QString(80, u'한') + u".txt"_s, u"a=b?.txt"_s};
    QStringList hashes;
    for (const QString& name : names) {
        // Each file starts with its own name, so contents differ and a hash mismatch shows which
        // attachment was cut or swapped; each ends with CR LF . CR LF.
        const QByteArray bytes = name.toUtf8() + "\r\n.\r\n";
        hashes << Sha256(bytes);
        smtp.Set_AttachFile(WriteFile(name, bytes));
    }
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().value(u"defects"_s).toArray().size(), 0);
    const QJsonArray parts = Parts(mails.first());
    QCOMPARE(parts.size(), names.size() + 1);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(parts.at(i + 1)[u"filename"_s].toString(), names.at(i));
        QCOMPARE(parts.at(i + 1)[u"sha256"_s].toString(), hashes.at(i));
    }
}

void tst_smtpsink::longNamesAndControlsInTheBody_data() {
    QTest::addColumn<QString>("name");
    // 1,000 ASCII letters.
    QTest::newRow("1,000 letters") << QString(1000, u'a');
    // 1,000 Hangul letters are 3,000 UTF-8 bytes, so the name has to be split across several
    // folded header lines.
    QTest::newRow("1,000 Hangul") << QString(1000, u'김');
}

// A 1,000-character display name keeps every header line within 998
// octets; a body holding NUL and other controls, a line starting with "."
// and a line equal to a boundary of the old fixed form arrives as typed.
void tst_smtpsink::longNamesAndControlsInTheBody() {
    QFETCH(QString, name);
    QCOMPARE(m_sink->Start(), QString());
    clsSMTP smtp;
    Prepare(smtp);
    smtp.Set_FromAddress(u"me@a.example"_s, name);
    smtp.Set_ToAddress(u"one@b.example"_s, name);
    smtp.Set_CcAddress(u"two@b.example"_s, name);
    // An address with no domain part; the Cc check below expects it in no header, while Send still
    // reports success.
    smtp.Set_CcAddress(u"hanjimin"_s, u"no domain"_s);
    const QString body =
        u"a\u0000b\u0001c\u007F\n.starts with a dot\n---+PART_BOUNDARY_20240310_150000\nend"_s;
    smtp.Set_String2Body(body);
    QCOMPARE(Deliver(smtp), u"메일전송완료"_s);

    // The sink stores the raw text of the first mail it receives under this name.
    QFile raw(m_sink->folder() + u"/0001.eml"_s);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Splitting on LF leaves each CR at the end of its line, and left(60) puts the start of a
    // too-long line into the failure message.
    for (const QByteArray& line : raw.readAll().split('\n'))
        QVERIFY2(line.size() <= 999, line.left(60).constData()); // 998 and the CR
    const QList<QJsonObject> mails = m_sink->Mails();
    QCOMPARE(mails.size(), 1);
    const QJsonObject& mail = mails.first();
    QCOMPARE(mail.value(u"defects"_s).toArray().size(), 0);
    // Python's parser puts a blank between adjacent encoded words of an
    // address, where RFC 2047 says to drop it: the names hold none of their
    // own, so blanks are left out of the comparison.
    const auto unblanked = [&](const QString& header) {
        // Values are joined with "|", so a header that was repeated cannot match the single
        // expected string.
        return Header(mail, header).join(u'|').remove(u' ');
    };
    QCOMPARE(unblanked(u"To"_s), name + u"<one@b.example>"_s);
    QCOMPARE(unblanked(u"From"_s), name + u"<me@a.example>"_s);
    // The refused address is in no header.
    QCOMPARE(unblanked(u"Cc"_s), name + u"<two@b.example>"_s);
    const QJsonArray parts = Parts(mail);
    QCOMPARE(parts.size(), 1);
    // The body's controls and dot-starting lines come back unchanged, with only LF widened to
    // CRLF.
    QCOMPARE(parts.at(0)[u"text"_s].toString(), QString(body).replace(u"\n"_s, u"\r\n"_s));
}

// Builds a main around a QCoreApplication that runs every private slot above.
QTEST_GUILESS_MAIN(tst_smtpsink)
#include "tst_smtpsink.moc"
