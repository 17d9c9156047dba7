// The texts of a mail without a server: header encoding, the head, the text
// part, base64 lines, the transparency rule, file names, and the state rules
// of the client's setters.
#include "mail/clsSMTP.h"
#include "mail/mimetext.h"
#include "platform/clock.h"

#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

// Tests of the text-building side of the mail code with no network: the mime functions and the
// clsSMTP setters and getters that shape the head and body; each _data slot feeds rows to the slot
// of the same name.
class tst_mimetext : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void goldenHead();
    void encodedWords_data();
    void encodedWords();
    void displayNames_data();
    void displayNames();
    void textPart_data();
    void textPart();
    void boundaryAvoidsTheBody_data();
    void boundaryAvoidsTheBody();
    void base64Lines_data();
    void base64Lines();
    void dotStuffAcrossChunks();
    void dataLineEnds_data();
    void dataLineEnds();
    void longHeaders_data();
    void longHeaders();
    void attachmentHeader_data();
    void attachmentHeader();
    void fileName_data();
    void fileName();
    void bodyType_data();
    void bodyType();
    void setterRules();
};

void tst_mimetext::initTestCase() {
    // The Date line carries the local offset: fix the zone.
    qputenv("TZ", "UTC");
    // tzset makes the C runtime reread TZ after qputenv changed it; without it local time, and so
    // the Date line's offset, could still follow the zone the process began with.
    tzset();
}

// Runs after every test function, so a clock or boundary random source replaced in one test never
// reaches the next; the empty function clears the source installed by boundaryAvoidsTheBody.
void tst_mimetext::cleanup() {
    Clock::Reset();
    mime::SetBoundaryRandom({});
}

void tst_mimetext::goldenHead() {
    // With the clock pinned and TZ at UTC, the Date line must read exactly "Sun, 10 Mar 2024
    // 15:00:00 +0000", as the expected head spells it.
    Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(15, 0, 0)));
    clsSMTP smtp;
    smtp.Set_MailServer(u"smtp.test"_s);
    // An empty display name makes the header quote the address itself as the name, as the expected
    // From line shows.
    smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
    // The quotes in this name must come out backslash-escaped inside the quoted phrase of the To
    // line.
    smtp.Set_ToAddress(u"you@b.example"_s, u"You \"Y\""_s);
    smtp.Set_Subject(u"Hello"_s);
    // The bare LF must reach the text part as CRLF, and one more CRLF after the body ends the
    // part.
    smtp.Set_String2Body(u"line 1\nline 2"_s);
    smtp.Set_Boundary();
    // The boundary: the fixed prefix and 24 random letters or digits, new
    // for every message.
    const QString boundary = smtp.Get_Boundary();
    QVERIFY(QRegularExpression(u"^-\\+PART_BOUNDARY_[A-Za-z0-9]{24}$"_s).match(boundary).hasMatch());
    // A second draw must differ; with 24 symbols out of 62 a repeat is practically impossible, so
    // equal boundaries would mean nothing was drawn.
    smtp.Set_Boundary();
    QVERIFY(smtp.Get_Boundary() != boundary);
    // The head is the mail header, the MIME header and the text part joined in that order; the
    // expected text shows the multipart Content-Type line followed directly by the text part's
    // headers.
    const QString head =
        smtp.Set_MAILHeader() + smtp.Set_MIMEHeader() + smtp.Set_MAILText(smtp.Get_BodyType());
    QCOMPARE(head, u"From: \"me@a.example\" <me@a.example>\r\n"
                   "To: \"You \\\"Y\\\"\" <you@b.example>\r\n"
                   "Date: Sun, 10 Mar 2024 15:00:00 +0000\r\n"
                   "Subject: Hello\r\n"
                   "MIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary="_s +
                       smtp.Get_Boundary() +
                       u"\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Transfer-Encoding: 7Bit\r\n"
                       "\r\n"
                       "line 1\r\nline 2\r\n\r\n"_s);

    // Several To recipients: none is named.
    smtp.Set_ToAddress(u"other@b.example"_s, u""_s);
    // A second To recipient switches the To line to the empty group form, and the next check makes
    // sure neither address leaks into the header.
    QVERIFY(smtp.Set_MAILHeader().contains(u"\r\nTo: undisclosed-recipients:;\r\nDate: "_s));
    QVERIFY(!smtp.Set_MAILHeader().contains(u"b.example"_s));
}

void tst_mimetext::encodedWords_data() {
    QTest::addColumn<QString>("text");
    // Each Hangul syllable is three UTF-8 bytes, so every point where the encoder splits words
    // must fall on a multiple of three bytes.
    QTest::newRow("30 Hangul syllables") << u"가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노"_s;
    // ASCII, blanks and Hangul mixed, so split points fall among sequences of one and of three
    // bytes.
    QTest::newRow("mixed with ASCII") << u"Re: 견적서 (2024년 3월) 보내드립니다 - 확인 부탁드립니다"_s;
    // Characters outside the BMP are surrogate pairs in QString and four bytes in UTF-8; a split
    // between the two halves of a pair, or inside the four bytes, would leave words that cannot
    // decode alone.
    QTest::newRow("outside the BMP") << u"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"_s;
}

void tst_mimetext::encodedWords() {
    QFETCH(QString, text);
    // The words come back separated by line breaks, each continuation beginning with a blank, as
    // the last check of this slot asks.
    const QByteArray words = mime::EncodedWords(text);
    QString decoded;
    for (const QByteArray& word : words.split('\n')) {
        // trimmed drops the CR before each break and the leading blank of a folded line, leaving
        // the bare encoded word.
        const QByteArray w = word.trimmed();
        // The word itself is the failure message, so an overlong one can be read in the test
        // output.
        QVERIFY2(w.size() <= mime::kMaxWordLength, w.constData());
        QVERIFY(w.startsWith("=?UTF-8?B?") && w.endsWith("?="));
        // Each word decodes on its own: no character is cut.
        const QByteArray bytes = QByteArray::fromBase64(w.mid(10, w.size() - 12));
        const QString part = QString::fromUtf8(bytes);
        // Had a word ended inside a UTF-8 sequence, fromUtf8 would put in a replacement character
        // and encoding back would no longer give the same bytes.
        QCOMPARE(part.toUtf8(), bytes);
        decoded += part;
    }
    // The decoded words joined must give back the text exactly: nothing dropped, doubled or
    // reordered at the splits.
    QCOMPARE(decoded, text);
    // Words are folded: each continuation line begins with a blank.
    QVERIFY(!words.contains("\r\n="));
}

void tst_mimetext::displayNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    // A plain ASCII name goes out as a quoted string.
    QTest::newRow("plain") << u"Kim"_s << QByteArray("\"Kim\"");
    // Every quote and every backslash gains a backslash: a"b\c becomes "a\"b\\c".
    QTest::newRow("quote and backslash") << u"a\"b\\c"_s << QByteArray("\"a\\\"b\\\\c\"");
    // An empty name still yields a pair of quotes rather than nothing.
    QTest::newRow("empty") << u""_s << QByteArray("\"\"");
    // A non-ASCII name becomes one UTF-8 base64 encoded word, with no quotes around it.
    QTest::newRow("Korean") << u"홍길동"_s << QByteArray("=?UTF-8?B?7ZmN6ri464+Z?=");
}

void tst_mimetext::displayNames() {
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QCOMPARE(mime::DisplayName(name), expected);
}

void tst_mimetext::textPart_data() {
    QTest::addColumn<QString>("bodyType");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("expected");
    // CR, LF and CRLF each become one CRLF; the part ends with the last line's CRLF and then one
    // more.
    QTest::newRow("ASCII, line ends unified")
        << u"text/plain"_s << u"a\rb\nc\r\nd"_s
        << QByteArray("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n"
                      "a\r\nb\r\nc\r\nd\r\n\r\n");
    // Any non-ASCII byte switches the whole part to base64.
    QTest::newRow("Korean goes base64")
        << u"text/plain"_s << u"안녕"_s
        << QByteArray("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                      "7JWI64WV\r\n\r\n");
    // 999 bytes is one over the 998-octet line limit, so the part goes base64; the expected body
    // is built with Base64Lines and closed by one extra CRLF.
    QTest::newRow("a 999-byte line goes base64")
        << u"text/html"_s << QString(999, u'x')
        << QByteArray("Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n") +
               mime::Base64Lines(QByteArray(999, 'x')) + "\r\n";
    // Exactly 998 bytes is still within the limit and stays 7bit, the edge paired with the row
    // above.
    QTest::newRow("a 998-byte line stays 7bit")
        << u"text/plain"_s << QString(998, u'x')
        << QByteArray("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n") +
               QByteArray(998, 'x') + "\r\n\r\n";
    // The _s literal keeps the embedded NUL, so the body really holds NUL, BEL and DEL; each of
    // them forces base64.
    QTest::newRow("NUL and other controls go base64")
        << u"text/plain"_s << u"a\u0000b\u0007c\u007F"_s
        << QByteArray("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                      "YQBiB2N/\r\n\r\n");
    // A tab is a control character that still leaves the part 7bit.
    QTest::newRow("a tab stays 7bit")
        << u"text/plain"_s << u"a\tb"_s
        << QByteArray("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n"
                      "a\tb\r\n\r\n");
    // An empty body type is written as it is, with no charset parameter after it.
    QTest::newRow("no body type: nothing after the colon")
        << u""_s << u"x"_s
        << QByteArray("Content-Type: \r\nContent-Transfer-Encoding: 7Bit\r\n\r\nx\r\n\r\n");
}

void tst_mimetext::textPart() {
    QFETCH(QString, bodyType);
    QFETCH(QString, body);
    QFETCH(QByteArray, expected);
    QCOMPARE(mime::TextPart(bodyType, body), expected);
}

void tst_mimetext::boundaryAvoidsTheBody_data() {
    // The generator draws the letters of "A…A" (24 of them) first, then of
    // "B…B"; the body travels as 7bit, so its lines reach the wire as typed.
    const QString first = u"-+PART_BOUNDARY_"_s + QString(24, u'A');
    const QString second = u"-+PART_BOUNDARY_"_s + QString(24, u'B');
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("boundary");
    // The first boundary's delimiter begins the body's second line, so the first draw is refused
    // and the all-B boundary is used.
    QTest::newRow("the first boundary's delimiter on a later line")
        << u"price list\n--"_s + first + u"\nend"_s << second;
    // The body's first line counts as a line start as well.
    QTest::newRow("on the first line") << u"--"_s + first + u"\r\nend"_s << second;
    // A bare CR ends a line too, and the closing form, the delimiter followed by "--", still
    // begins with the delimiter.
    QTest::newRow("as the closing delimiter") << u"end\r--"_s + first + u"--"_s << second;
    // Text before the dashes means no line begins with the delimiter, so the first draw stands.
    QTest::newRow("inside a line: no delimiter") << u"see --"_s + first << first;
    // The boundary without its leading "--" is no delimiter and causes no new draw.
    QTest::newRow("without the dashes: no delimiter") << u"x\n"_s + first << first;
}

// The boundary is drawn again while its delimiter line occurs in the body:
// the message's parts stay whole.
void tst_mimetext::boundaryAvoidsTheBody() {
    QFETCH(QString, body);
    QFETCH(QString, boundary);
    int draws = 0;
    // The replacement source answers 0 for the first 24 draws and 1 after them, which the data
    // comment maps to A and B; bound is the number of choices, and the guard keeps every answer
    // below it.
    mime::SetBoundaryRandom([&draws](quint32 bound) -> quint32 {
        const quint32 letter = draws++ < 24 ? 0 : 1;
        return letter < bound ? letter : 0;
    });
    clsSMTP smtp;
    smtp.Set_MailServer(u"smtp.test"_s);
    smtp.Set_String2Body(body);
    smtp.Set_Boundary();
    // Getting the all-B boundary shows that the client drew again after the first one clashed.
    QCOMPARE(smtp.Get_Boundary(), boundary);
    const QString text = smtp.Set_MAILText(smtp.Get_BodyType());
    // The body must travel as 7bit, or its lines would not reach the wire as typed and the
    // delimiter check below would prove nothing.
    QVERIFY(text.contains(u"Content-Transfer-Encoding: 7Bit\r\n"_s));
    QVERIFY(text.contains(mime::NormaliseLineEnds(body)));
    // The boundary's delimiter begins no line of the body.
    const QString delimiter = u"--"_s + smtp.Get_Boundary();
    // Putting CRLF before the body lets its first line be searched with the same
    // CRLF-plus-delimiter pattern as the others.
    const QString bodyLines = u"\r\n"_s + mime::NormaliseLineEnds(body);
    QVERIFY(!bodyLines.contains(u"\r\n"_s + delimiter));
}

void tst_mimetext::base64Lines_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lengths");
    // An empty input yields no lines at all.
    QTest::newRow("0 bytes") << 0 << QList<int>{};
    // 54 bytes are 18 groups of three, exactly 72 base64 characters: one full line.
    QTest::newRow("54 bytes") << 54 << QList<int>{72};
    // One byte more starts a second line; a single byte encodes to 4 characters, two of them
    // padding.
    QTest::newRow("55 bytes") << 55 << QList<int>{72, 4};
    // 109 = 54 + 54 + 1 gives two full lines and a last one of 4 characters.
    QTest::newRow("109 bytes") << 109 << QList<int>{72, 72, 4};
}

void tst_mimetext::base64Lines() {
    QFETCH(int, size);
    QFETCH(QList<int>, lengths);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 37 + 11);
    const QByteArray lines = mime::Base64Lines(bytes);
    QList<int> got;
    QByteArray joined;
    for (const QByteArray& line : lines.split('\n')) {
        // The text ends with CRLF, so splitting at LF leaves an empty last piece, skipped here.
        if (line.isEmpty()) continue;
        QVERIFY(line.endsWith('\r'));
        // Each piece still carries its CR, which the counted length leaves out.
        got << int(line.size() - 1);
        joined += line.chopped(1);
    }
    QCOMPARE(got, lengths);
    QCOMPARE(QByteArray::fromBase64(joined), bytes);
    // 55 = 18 * 3 + 1 leaves one byte over, so the last group is padded with two "=".
    if (size == 55) QVERIFY(lines.endsWith("==\r\n"));
}

// The writer remembers across Put calls whether it stands at a line start: the "." opening the
// second chunk follows "ab" and stays single, while every dot after a line end is doubled; End
// then closes an unfinished line with CRLF and writes the end line.
void tst_mimetext::dotStuffAcrossChunks() {
    mime::DataWriter writer;
    QByteArray out = writer.Put(".\r\n.x\r\nab");
    out += writer.Put(".c\r\n"); // not at a line start: stays
    out += writer.Put(".\n.");
    out += writer.End();
    // Traced: ".\r\n" gives "..\r\n", ".x\r\n" gives "..x\r\n", "ab.c\r\n" passes as it is, ".\n"
    // gives "..\r\n", the last "." gives ".." and End adds "\r\n.\r\n".
    QCOMPARE(out, QByteArray("..\r\n..x\r\nab.c\r\n..\r\n..\r\n.\r\n"));
}

void tst_mimetext::dataLineEnds_data() {
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArray>("expected");
    // Each bare LF and bare CR becomes CRLF, and End adds CRLF before the end line because the
    // data stops mid-line.
    QTest::newRow("bare LF, bare CR") << QByteArrayList{"a\nb\rc"} << QByteArray("a\r\nb\r\nc\r\n.\r\n");
    // The CR closing the first chunk and the LF opening the second make one CRLF, not two, and the
    // dot after them is doubled.
    QTest::newRow("CR LF split between chunks")
        << QByteArrayList{"a\r", "\n.b"} << QByteArray("a\r\n..b\r\n.\r\n");
    // A CR at a chunk's end already ends the line, so the next chunk's dot stands at a line start
    // and is doubled.
    QTest::newRow("CR at the end, then a dot")
        << QByteArrayList{"a\r", ".\r\n"} << QByteArray("a\r\n..\r\n.\r\n");
    // The embedded CRLF "." CRLF would end the data early; its dot is doubled, the LF before the
    // second dot becomes CRLF, and the closing CR ends the line, so End adds only the end line.
    QTest::newRow("a smuggled end of data")
        << QByteArrayList{"x\r\n.\r\nMAIL FROM:<e@x.example>\n.\r"}
        << QByteArray("x\r\n..\r\nMAIL FROM:<e@x.example>\r\n..\r\n.\r\n");
    // Data already ending at a line start gets no extra CRLF from End.
    QTest::newRow("ends at a line start") << QByteArrayList{"a\r\n"} << QByteArray("a\r\n.\r\n");
}

// The data writer never lets a bare CR or LF or a lone "." line through.
void tst_mimetext::dataLineEnds() {
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArray, expected);
    mime::DataWriter writer;
    QByteArray out;
    for (const QByteArray& chunk : chunks)
        out += writer.Put(chunk);
    QCOMPARE(out + writer.End(), expected);
}

void tst_mimetext::longHeaders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    // 1,000 letters without a blank give no whitespace to fold at.
    QTest::newRow("1,000 letters") << QString(1000, u'a') << QString(1000, u's');
    // 1,000 Hangul syllables are 3,000 UTF-8 bytes and must be encoded as well as folded.
    QTest::newRow("1,000 Hangul") << QString(1000, u'가') << QString(1000, u'제');
    // Words with blanks give many fold points: 1,000 characters in the name, 1,200 in the subject.
    QTest::newRow("words with blanks") << QString(u"word "_s).repeated(200) << QString(u"w "_s).repeated(600);
}

// No header line passes 998 octets, however long the name or subject, and
// the To and Cc lines name only sendable recipients.
void tst_mimetext::longHeaders() {
    QFETCH(QString, name);
    QFETCH(QString, subject);
    // The two Cc recipients carry the long name too, so the Cc line grows as well as From and To.
    const QList<mime::Mailbox> cc{{name, u"c1@b.example"_s}, {name, u"c2@b.example"_s}};
    const QByteArray head = mime::MailHeader({name, u"me@a.example"_s}, {{name, u"you@b.example"_s}}, cc,
                                             QDateTime(QDate(2024, 3, 10), QTime(15, 0)), subject);
    QVERIFY(head.endsWith("\r\n"));
    // chopped(1) drops the final LF, so the split leaves no empty piece and every piece must end
    // with its CR.
    for (const QByteArray& line : head.chopped(1).split('\n')) {
        // The piece still holds its CR, hence the limit of kMaxLineBytes plus one.
        QVERIFY2(line.size() <= mime::kMaxLineBytes + 1, line.left(40).constData());
        QVERIFY(line.endsWith('\r'));
        // A CR before the line's end would be a bare CR inside the header.
        QVERIFY(!line.chopped(1).contains('\r'));
    }
    // Unfolded, each of the five fields is one line.
    QCOMPARE(QByteArray(head).replace("\r\n ", " ").count("\r\n"), 5);
}

void tst_mimetext::attachmentHeader_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    // A name of token characters only goes out unchanged as a quoted parameter.
    QTest::newRow("a token") << u"report-2024.v1.txt"_s
                             << QByteArray(
                                    "Content-Type: application/octet-stream; name=\"report-2024.v1.txt\"\r\n"
                                    "Content-Transfer-Encoding: base64\r\n"
                                    "Content-Disposition: attachment; filename=\"report-2024.v1.txt\"\r\n");
    // Blanks and parentheses force the extended name*=UTF-8'' form with percent escapes: a blank
    // is %20, "(" is %28 and ")" is %29.
    QTest::newRow("ASCII with blanks")
        << u"a b (1).txt"_s
        << QByteArray("Content-Type: application/octet-stream; name*=UTF-8''a%20b%20%281%29.txt\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename*=UTF-8''a%20b%20%281%29.txt\r\n");
    // The quote, the semicolon, the blank and "=" are all escaped, so the name cannot close its
    // parameter and open another.
    QTest::newRow("quote, separator and a header")
        << u"q\"; filename=\"x.exe"_s
        << QByteArray("Content-Type: application/octet-stream; name*=UTF-8''q%22%3B%20filename%3D%22x.exe\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename*=UTF-8''q%22%3B%20filename%3D%22x.exe\r\n");
    // 11 syllables give 99 escape characters plus ".txt"; the value is cut into numbered sections
    // *0* and *1*, six syllables then five, each cut falling between whole escapes, with only the
    // first section carrying the charset prefix and a ";" ending it before the fold.
    QTest::newRow("long: numbered sections, escapes whole")
        << QString(11, u'가') + u".txt"_s
        << QByteArray("Content-Type: application/octet-stream; name*0*=UTF-8''"
                      "%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80;\r\n"
                      " name*1*=%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80.txt\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename*0*=UTF-8''"
                      "%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80;\r\n"
                      " filename*1*=%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80%EA%B0%80.txt\r\n");
    // A short non-ASCII name uses the single extended form.
    QTest::newRow("Korean")
        << u"한글.txt"_s
        << QByteArray("Content-Type: application/octet-stream; name*=UTF-8''%ED%95%9C%EA%B8%80.txt\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename*=UTF-8''%ED%95%9C%EA%B8%80.txt\r\n");
}

void tst_mimetext::attachmentHeader() {
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    clsSMTP smtp;
    // Make_MIMESubHeader returns a QString, so the expected bytes are widened with fromLatin1 for
    // the comparison.
    QCOMPARE(smtp.Make_MIMESubHeader(u"application/octet-stream"_s, u"base64"_s, name),
             QString::fromLatin1(expected));
}

void tst_mimetext::fileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Backslash and slash both count as separators, and the last one of either kind ends the
    // folder part.
    QTest::newRow("both separators") << u"C:\\dir/sub\\file.txt"_s << u"file.txt"_s;
    QTest::newRow("slash last") << u"a\\b/c.txt"_s << u"c.txt"_s;
    QTest::newRow("plain name") << u"name.txt"_s << u"name.txt"_s;
    // A path ending in a separator yields an empty name.
    QTest::newRow("ends with a separator") << u"/home/u/"_s << u""_s;
    QTest::newRow("Korean") << u"/tmp/보고서\\한글.txt"_s << u"한글.txt"_s;
}

void tst_mimetext::fileName() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(clsSMTP().Get_FileName(path), expected);
}

void tst_mimetext::bodyType_data() {
    QTest::addColumn<QString>("steps"); // S: Set_MailServer, 0/1/2: Set_MailType, else a body line
    QTest::addColumn<QString>("expected");
    // Before Set_MailServer the body type is empty.
    QTest::newRow("before any server") << u""_s << u""_s;
    // Once a server is set, the type reads text/plain when nothing else decided it.
    QTest::newRow("NONE reads text/plain") << u"S"_s << u"text/plain"_s;
    // A first body line beginning with <html>, in any letter case, selects text/html.
    QTest::newRow("first line <html> in any case") << u"S|<hTmL><body>"_s << u"text/html"_s;
    // Only the first body line is looked at; a later <HTML> line changes nothing.
    QTest::newRow("a later <html> line") << u"S|hello|<HTML>"_s << u"text/plain"_s;
    // An explicit type 0 turns the detection off, so even a first <HTML> line leaves text/plain.
    QTest::newRow("after Set_MailType(0)") << u"S|0|<HTML>"_s << u"text/plain"_s;
    QTest::newRow("Set_MailType(1)") << u"S|1"_s << u"text/html"_s;
    // Type 2 leaves the body type empty.
    QTest::newRow("Set_MailType(2)") << u"S|2"_s << u""_s;
    // A later Set_MailServer puts the type back to text/plain, discarding the type 1 set before
    // it.
    QTest::newRow("Set_MailServer resets") << u"S|1|S"_s << u"text/plain"_s;
}

void tst_mimetext::bodyType() {
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    clsSMTP smtp;
    // SkipEmptyParts makes an empty steps string run no step at all.
    for (const QString& step : steps.split(u'|', Qt::SkipEmptyParts)) {
        if (step == u"S"_s)
            smtp.Set_MailServer(u"smtp.test"_s);
        else if (step.size() == 1 && step.at(0).isDigit())
            smtp.Set_MailType(step.toInt());
        else
            smtp.Set_String2Body(step);
    }
    QCOMPARE(smtp.Get_BodyType(), expected);
}

void tst_mimetext::setterRules() {
    clsSMTP smtp;
    smtp.Set_SMTPPort(25);
    // The port is read back as text.
    QCOMPARE(smtp.Get_SMTPPort(), u"25"_s);
    smtp.Set_SMTPPort(65535); // beyond the old 16-bit signed range
    QCOMPARE(smtp.Get_SMTPPort(), u"65535"_s);
    // With an empty name the address doubles as the recipient's name, and the same holds for the
    // sender below.
    smtp.Set_ToAddress(u"a@b.example"_s, u""_s);
    QCOMPARE(smtp.ToList().first().name, u"a@b.example"_s);
    smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
    QCOMPARE(smtp.FromName(), u"me@a.example"_s);
    smtp.Set_AttachFile(u"/tmp/x"_s);
    smtp.Set_Subject(u"s"_s);
    // ClearMailInfo empties the recipients but keeps both the attachment list and the subject, as
    // the checks after it show.
    smtp.ClearMailInfo();
    QVERIFY(smtp.ToList().isEmpty());
    QCOMPARE(smtp.AttachList(), QStringList{u"/tmp/x"_s});
    // Set_FilePathIni is what empties the attachment list, and it leaves the subject alone.
    smtp.Set_FilePathIni();
    QVERIFY(smtp.AttachList().isEmpty());
    QCOMPARE(smtp.Subject(), u"s"_s);
}

QTEST_GUILESS_MAIN(tst_mimetext)
#include "tst_mimetext.moc"
