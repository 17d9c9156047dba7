/*
 * Tests the composer's send logic as plain functions. The byte counting behind the counter and
 * page label is covered, where Hangul, symbols and line breaks each count two bytes, a message
 * holds at most 240 bytes and a page 80. Also covered are cutting at that limit, the symbol table
 * and the reservation checks. PlanComposerSend turns a ComposerForm and a RecipientLists into
 * either one refusal, naming the control to focus, or a level, delivery time, callback number and
 * cleaned message. BuildComposerBatch then expands that plan into one message per recipient,
 * filled from the database that TestHome and OpenDatabase provide.
 */
#include "msgboxrecorder.h"
#include "platform/cp949.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "sms/ComposerSend.h"
#include "sms/RecipientLists.h"
#include "sms/clsSendInfo.h"
#include "testhome.h"
#include "uiactions.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// QFETCH needs a registered metatype, so this lets ComposerControl be a data column.
Q_DECLARE_METATYPE(ComposerControl)

namespace {

// One Hangul syllable, counted as two bytes throughout.
const QString kHangul = u"가"_s;
// Fixed "now" at 14:30:15; it is the immediate send time and the reference for every reservation
// check.
const QDateTime kNow(QDate(2024, 3, 12), QTime(14, 30, 15));

// n ASCII letters, n bytes.
QString A(int n) {
    return QString(n, u'a');
}
// n Hangul syllables, 2n bytes.
QString H(int n) {
    return kHangul.repeated(n);
}

// A form that passes every check, with reservation fields equal to now, so each test changes only
// the fields it exercises.
ComposerForm GoodForm() {
    ComposerForm f;
    f.message = u"안녕하세요"_s;
    f.backNo = u"02-123-4567"_s;
    f.accountCallBackNo = u"031-000-0000"_s;
    f.immediate = true;
    f.reservDate = kNow.date();
    f.reservHour = u"14"_s;
    f.reservMin = u"30"_s;
    f.now = kNow;
    return f;
}

} // namespace

class TestComposerSend : public QObject {
    Q_OBJECT
private slots:
    // The counter and the page label at the page boundaries, for ASCII,
    // Hangul and line breaks (two bytes each).
    void counter_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("page");
        // The page label is 1Page up to 80 bytes, including the empty box. Bytes left are 240
        // minus the count, so 81 bytes leave 159 and read 2Page.
        QTest::newRow("empty") << QString() << 0 << u"240"_s << u"1Page"_s;
        QTest::newRow("80 ascii") << A(80) << 80 << u"160"_s << u"1Page"_s;
        QTest::newRow("81 ascii") << A(81) << 81 << u"159"_s << u"2Page"_s;
        QTest::newRow("80 hangul bytes") << H(40) << 80 << u"160"_s << u"1Page"_s;
        QTest::newRow("81 with a hangul") << A(79) + kHangul << 81 << u"159"_s << u"2Page"_s;
        // 78 letters + line break (2) + 39 syllables (78) + line break (2) = 160 bytes, exactly
        // two pages.
        QTest::newRow("160 with line breaks")
            << A(78) + u"\n"_s + H(39) + u"\n"_s << 160 << u"80"_s << u"2Page"_s;
        // 79 syllables (158) + line break (2) + "a" (1) = 161 bytes, leaving 79 and spilling into
        // a third page.
        QTest::newRow("161 by a line break") << H(79) + u"\n"_s + u"a"_s << 161 << u"79"_s << u"3Page"_s;
        QTest::newRow("240 hangul") << H(120) << 240 << u"0"_s << u"3Page"_s;
        QTest::newRow("240 line breaks") << u"\n"_s.repeated(120) << 240 << u"0"_s << u"3Page"_s;
    }
    void counter() {
        QFETCH(QString, box);
        QFETCH(int, bytes);
        QFETCH(QString, left);
        QFETCH(QString, page);
        QCOMPARE(BoxByteLength(box), bytes);
        // A bare \n in the box becomes CR LF in the message, which is why both counts give two
        // bytes per line break.
        QCOMPARE(LenByte(BoxTextToMessage(box)), bytes);
        QCOMPARE(BytesLeftText(bytes), left);
        QCOMPARE(PageLabel(bytes), page);
    }

    void cut_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fits") << H(120) << H(120);
        QTest::newRow("300 ascii") << A(300) << A(240);
        // 1 + 2×119 = 239 bytes; a 120th syllable would reach 241, so it is dropped whole rather
        // than split.
        QTest::newRow("syllable straddles the limit") << u"a"_s + H(150) << u"a"_s + H(119);
        // The two-byte line break at bytes 240–241 does not fit and is dropped, and so is
        // everything after it.
        QTest::newRow("line break straddles the limit") << A(239) + u"\nb"_s << A(239);
        QTest::newRow("line break just fits") << A(238) + u"\nb"_s << A(238) + u"\n"_s;
        QTest::newRow("40000 bytes") << H(20000) << H(120);
        // A surrogate pair is never split: one whole emoji stays and the second is dropped.
        QTest::newRow("emoji kept whole") << A(239) + u"😀😀"_s << A(239) + u"😀"_s;
    }
    void cut() {
        QFETCH(QString, box);
        QFETCH(QString, kept);
        const QString cut = CutBoxText(box);
        QCOMPARE(cut, kept);
        // Whatever the input, the result fits the limit and is a prefix of the box text.
        QVERIFY(BoxByteLength(cut) <= kMessageLimitBytes);
        QVERIFY(box.startsWith(cut));
    }

    void lineBreakForms() {
        QCOMPARE(BoxTextToMessage(u"a\nb\n"_s), u"a\r\nb\r\n"_s);
        // Going back, CR LF, a lone CR and LF all become LF.
        QCOMPARE(MessageToBoxText(u"a\r\nb\rc\n"_s), u"a\nb\nc\n"_s);
    }

    void symbolsAreDoubleByte() {
        QSet<QString> seen;
        for (int i = 0; i < kSymbolCount; ++i) {
            const QString s = ComposerSymbol(i);
            QCOMPARE(s.size(), 1);
            // Each symbol is a single UTF-16 unit that encodes to two CP949 bytes and decodes back
            // unchanged, and the set check makes all of them distinct.
            QCOMPARE(cp949::Encode(s).size(), 2);
            QCOMPARE(cp949::Decode(cp949::Encode(s)), s);
            seen.insert(s);
        }
        QCOMPARE(seen.size(), kSymbolCount);
        QCOMPARE(ComposerSymbol(0), u"▷"_s);
        QCOMPARE(ComposerSymbol(71), u"】"_s);
        // An index past the table gives an empty string rather than failing.
        QVERIFY(ComposerSymbol(72).isEmpty());
    }

    // At 14:30 today: the hour, minute and date checks.
    void reservationChecks_data() {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("hourRefused");
        QTest::addColumn<bool>("minuteRefused");
        QTest::addColumn<bool>("dateRefused");
        QTest::newRow("hour 13 today") << 0 << u"13"_s << u"0"_s << true << false << false;
        QTest::newRow("hour 14 minute 29") << 0 << u"14"_s << u"29"_s << false << true << false;
        QTest::newRow("hour 14 minute 30") << 0 << u"14"_s << u"30"_s << false << false << false;
        QTest::newRow("hour 15 minute 0") << 0 << u"15"_s << u"0"_s << false << false << false;
        QTest::newRow("empty hour today") << 0 << QString() << u"45"_s << true << false << false;
        QTest::newRow("tomorrow, 0:00") << 1 << u"0"_s << u"0"_s << false << false << false;
        QTest::newRow("tomorrow, hour 24") << 1 << u"24"_s << u"0"_s << true << false << false;
        QTest::newRow("tomorrow, minute 60") << 1 << u"9"_s << u"60"_s << false << true << false;
        QTest::newRow("tomorrow, 23:59") << 1 << u"23"_s << u"59"_s << false << false << false;
        QTest::newRow("yesterday") << -1 << u"23"_s << u"59"_s << false << false << true;
    }
    void reservationChecks() {
        QFETCH(int, dayOffset);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(bool, hourRefused);
        QFETCH(bool, minuteRefused);
        QFETCH(bool, dateRefused);
        const QDate date = kNow.date().addDays(dayOffset);
        QCOMPARE(HourRefused(date, hour, kNow), hourRefused);
        QCOMPARE(MinuteRefused(date, hour, minute, kNow), minuteRefused);
        QCOMPARE(DateRefused(date, kNow), dateRefused);
    }

    // The refusals of the send button, in their order; each sends nothing.
    void refusals_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("backNo");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<ComposerControl>("focus");
        QTest::addColumn<int>("listed");
        const QString ok = u"안녕"_s;
        const QString good = u"02-123-4567"_s;
        using C = ComposerControl;
        // A message of only spaces, tabs and line breaks counts as empty.
        QTest::newRow("blanks and line breaks")
            << u"  \r\n\t \r\n  "_s << good << QString() << QString() << false << u"14"_s << u"30"_s
            << u"메세지가 입력되지 않았습니다."_s << C::Text1 << 1;
        // With no callback typed, an account number made only of dashes does not stand in for one.
        QTest::newRow("no callback number")
            << ok << QString() << u"--"_s << QString() << false << u"14"_s << u"30"_s
            << u"발신자번호가 입력되지 않았습니다."_s << C::txtBackNo << 1;
        // Only digits and dashes are allowed; a blank in the number is refused.
        QTest::newRow("blank in the callback number")
            << ok << u"02 1234"_s << QString() << QString() << false << u"14"_s << u"30"_s
            << u"발신자번호에는 숫자 이외의 값이 올 수 없습니다."_s << C::txtBackNo << 1;
        QTest::newRow("typed number -1")
            << ok << good << QString() << u"01012ab5678"_s << false << u"14"_s << u"30"_s
            << u"잘못된 핸드폰번호입니다. 확인후 다시 전송하세요."_s << C::txtSendNo << 1;
        QTest::newRow("typed number -2")
            << ok << good << QString() << u"070-1234-5678"_s << false << u"14"_s << u"30"_s
            << u"이동통신 국번이 잘못되었습니다. 확인후 다시 전송하세요."_s << C::txtSendNo << 1;
        // Spaces and dashes are ignored when the typed number is matched against the listed
        // 01099990000.
        QTest::newRow("typed number listed")
            << ok << good << QString() << u"010 9999-0000"_s << false << u"14"_s << u"30"_s
            << u"입력하신 수신번호가 이미 등록되어 있습니다."_s << C::txtSendNo << 1;
        // listed is 0 here, so the list is empty and nothing is typed.
        QTest::newRow("no recipient")
            << ok << good << QString() << QString() << false << u"14"_s << u"30"_s
            << u"수신번호가 없습니다. 수신번호를 입력하시고 다시 눌러주세요."_s << C::txtSendNo << 0;
        QTest::newRow("reserved, empty hour")
            << ok << good << QString() << QString() << true << QString() << u"30"_s
            << u"현재보다 과거입니다. 다시 설정해주세요!"_s << C::txtReservHour << 1;
        QTest::newRow("reserved, hour 24")
            << ok << good << QString() << QString() << true << u"24"_s << u"30"_s
            << u"현재보다 과거입니다. 다시 설정해주세요!"_s << C::txtReservHour << 1;
        QTest::newRow("reserved, minute 60")
            << ok << good << QString() << QString() << true << u"14"_s << u"60"_s
            << u"현재보다 과거입니다. 다시 설정해주세요!"_s << C::txtReservMin << 1;
        QTest::newRow("reserved, empty minute")
            << ok << good << QString() << QString() << true << u"14"_s << QString()
            << u"현재보다 과거입니다. 다시 설정해주세요!"_s << C::txtReservMin << 1;
    }
    void refusals() {
        QFETCH(QString, message);
        QFETCH(QString, backNo);
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(bool, reserved);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, refusal);
        QFETCH(ComposerControl, focus);
        QFETCH(int, listed);
        RecipientLists lists;
        if (listed) QCOMPARE(lists.AddTyped(u"01099990000"_s), RecipientLists::AddResult::Added);
        ComposerForm f = GoodForm();
        f.message = message;
        f.backNo = backNo;
        f.accountCallBackNo = account;
        f.typedNumber = typed;
        f.immediate = !reserved;
        // The reservation date is tomorrow, so the reservation refusals come from the range checks
        // and not from the hour having passed.
        f.reservDate = kNow.date().addDays(1);
        f.reservHour = hour;
        f.reservMin = minute;
        const ComposerPlan plan = PlanComposerSend(f, lists);
        QVERIFY(plan.refusal.has_value());
        QCOMPARE(plan.refusal->message, refusal);
        QCOMPARE(plan.refusal->focus, focus);
        QVERIFY(!plan.typedNumberTaken);
        QVERIFY(plan.level.isEmpty() && plan.deliveryTime.isEmpty());
        QCOMPARE(lists.Count(), listed);
        // The blank-message row ends in spaces, so the message in the plan is already trimmed even
        // when the plan is refused.
        QVERIFY(!plan.message.endsWith(u' '));
    }

    // An immediate send gets level "1" and now's time. A reservation gets level "2" with
    // zero-padded fields, so 9 and 5 become 09:05:00. The callback number loses its dashes, the
    // account's number is used when none is typed, and a typed number is normalised and appended
    // after the listed one.
    void plans_data() {
        QTest::addColumn<QString>("backNo");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("callBack");
        QTest::addColumn<QStringList>("phones");
        const QStringList one{u"01099990000"_s};
        QTest::newRow("immediate: the clock's moment")
            << u"02-123-4567"_s << QString() << QString() << false << QDate() << QString() << QString()
            << u"1"_s << u"2024-03-12 14:30:15"_s << u"021234567"_s << one;
        QTest::newRow("reserved 2007-04-17 9:05")
            << u"0212345678"_s << QString() << QString() << true << QDate(2007, 4, 17) << u"9"_s << u"5"_s
            << u"2"_s << u"2007-04-17 09:05:00"_s << u"0212345678"_s << one;
        QTest::newRow("account's number without dashes")
            << QString() << u"031-000-0000"_s << QString() << false << QDate() << QString() << QString()
            << u"1"_s << u"2024-03-12 14:30:15"_s << u"0310000000"_s << one;
        QTest::newRow("a long callback number of digits")
            << u"0123456789012345678"_s << QString() << QString() << false << QDate() << QString()
            << QString() << u"1"_s << u"2024-03-12 14:30:15"_s << u"0123456789012345678"_s << one;
        QTest::newRow("typed number joins the list")
            << u"021234567"_s << QString() << u"011 234-5678"_s << true << QDate(2024, 3, 13) << u"0"_s
            << u"0"_s << u"2"_s << u"2024-03-13 00:00:00"_s << u"021234567"_s
            << QStringList{u"01099990000"_s, u"0112345678"_s};
    }
    void plans() {
        QFETCH(QString, backNo);
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(bool, reserved);
        QFETCH(QDate, date);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, level);
        QFETCH(QString, time);
        QFETCH(QString, callBack);
        QFETCH(QStringList, phones);
        RecipientLists lists;
        QCOMPARE(lists.AddTyped(u"010-9999-0000"_s), RecipientLists::AddResult::Added);
        ComposerForm f = GoodForm();
        // The trailing spaces after the last line go, but the inner CR LF stays.
        f.message = u"줄 하나\r\n둘   "_s;
        f.backNo = backNo;
        f.accountCallBackNo = account;
        f.typedNumber = typed;
        f.immediate = !reserved;
        f.reservDate = date;
        f.reservHour = hour;
        f.reservMin = minute;
        const ComposerPlan plan = PlanComposerSend(f, lists);
        QVERIFY(!plan.refusal);
        QCOMPARE(plan.message, u"줄 하나\r\n둘"_s);
        QCOMPARE(plan.level, level);
        QCOMPARE(plan.deliveryTime, time);
        QCOMPARE(plan.callBackNo, callBack);
        QCOMPARE(lists.Phones(), phones);
        // typedNumberTaken is set exactly when a number was typed, because only then does it join
        // the list.
        QCOMPARE(plan.typedNumberTaken, !typed.isEmpty());
    }

    // Only trailing blanks go; line breaks and tabs stay.
    void trailingBlanks() {
        QCOMPARE(RemoveTrailingBlanks(u"  a b \r\n  "_s), u"  a b \r\n"_s);
        QCOMPARE(RemoveTrailingBlanks(u"a\t  "_s), u"a\t"_s);
        // A string of only spaces trims to an empty string.
        QCOMPARE(RemoveTrailingBlanks(u"   "_s), QString());
    }

    // The batch: one message per recipient in list order, the merge fields
    // filled per contact ("**" for a typed number), pages laid out from the
    // text without its carriage returns.
    void batch_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("contactPage");
        QTest::addColumn<QString>("typedPage");
        QTest::addColumn<int>("pages");
        QTest::newRow("name for the contact, ** for the typed number")
            << u"[성명]님\r\n안녕"_s << u"홍길동님\n안녕"_s << u"**님\n안녕"_s << 1;
        QTest::newRow("no merge field") << u"안녕\r\n하세요"_s << u"안녕\n하세요"_s << u"안녕\n하세요"_s << 1;
        QTest::newRow("position and unknown field")
            << u"[직위] [없는항목]"_s << u"과장 [없는항목]"_s << u"** [없는항목]"_s << 1;
        // Laid out after the merge: the contact's name straddles the page end
        // and moves on by one blank; the typed number's text does not.
        QTest::newRow("merged text of two pages")
            << A(75) + u"[성명]"_s + A(10) << A(75) + u"홍길 동"_s + A(10) << A(75) + u"**"_s + A(10) << 2;
        // The contact's 가입일 holds a mask's placeholder, which is no value.
        QTest::newRow("own date left as a placeholder")
            << u"가입일: [가입일]"_s << u"가입일: **"_s << u"가입일: **"_s << 1;
    }
    void batch() {
        QFETCH(QString, message);
        QFETCH(QString, contactPage);
        QFETCH(QString, typedPage);
        QFETCH(int, pages);
        TestHome home;
        MsgBoxRecorder rec;
        QVERIFY(OpenDatabase());
        gUserID = u"alice"_s;
        QSqlQuery q(gDBCon());
        // The name is stored with blanks around it; the merged name is trimmed.
        QVERIFY(q.exec(u"INSERT INTO tblMyMdb (pID, Layer, Lavel, Name, handphone, offposition, User_ID) "
                       "VALUES (1, 0, 1, ' 홍길동 ', '010-1111-2222', '과장', 'alice')"_s));
        const int contact = q.lastInsertId().toInt();
        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('alice', '가입일', 2)"_s));
        // field0 of the contact's value row holds the 가입일 field added just above.
        QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, '____-__-__')"_s, {contact}));

        RecipientLists lists;
        QCOMPARE(lists.Add(contact, u"홍길동"_s, u"010-1111-2222"_s), RecipientLists::AddResult::Added);
        ComposerForm f = GoodForm();
        f.message = message;
        f.backNo.clear();
        f.accountCallBackNo = u"031-000-0000"_s;
        // Blanks are stripped, so this becomes the second target, 0112345678, after the listed
        // contact.
        f.typedNumber = u"011 234 5678"_s;
        f.immediate = false;
        f.reservDate = QDate(2007, 4, 17);
        f.reservHour = u"9"_s;
        f.reservMin = u"5"_s;
        const ComposerPlan plan = PlanComposerSend(f, lists);
        QVERIFY(!plan.refusal);
        QCOMPARE(plan.level, u"2"_s);
        QCOMPARE(plan.deliveryTime, u"2007-04-17 09:05:00"_s);
        QCOMPARE(plan.message, message);

        clsSendInfo batch;
        BuildComposerBatch(batch, lists, plan);
        QCOMPARE(batch.Quant(), 2);
        const QStringList targets{u"01011112222"_s, u"0112345678"_s};
        const QStringList texts{contactPage, typedPage};
        for (int i = 0; i < 2; ++i) {
            // Search is 1-based: items 1 and 2 follow the list order.
            const SendObjectPtr item = batch.Search(i + 1);
            QVERIFY(item);
            QCOMPARE(item->SendTarget(), targets.at(i));
            QCOMPARE(item->sendTime(), u"2007-04-17 09:05:00"_s);
            // The callback number comes from the account, without dashes, because backNo was
            // cleared.
            QCOMPARE(item->CallBackNo(), u"0310000000"_s);
            QCOMPARE(item->MsgCount(), pages);
            QString laidOut;
            for (int k = 1; k <= item->MsgCount(); ++k)
                laidOut += item->Page(k);
            // Each page is padded with blanks to 80 bytes, and the carriage returns are dropped.
            // The typed text's 87 bytes get 160 − 87 = 73 blanks, the contact's 92 bytes get 68.
            QCOMPARE(laidOut, texts.at(i) + QString(80 * pages - LenByte(texts.at(i)), u' '));
        }
    }

    // The merge list and the callback number come from the user's own rows.
    void mergeListAndCallback() {
        TestHome home;
        MsgBoxRecorder rec;
        QVERIFY(OpenDatabase());
        QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, 3)"_s,
                        {u"alice"_s, u"회원번호"_s}));
        QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, 3)"_s,
                        {u"bob"_s, u"등급"_s}));
        QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, 2)"_s,
                        {u"ALICE"_s, u"가입일"_s}));
        QVERIFY(ExecSql(u"INSERT INTO tblUser (User_ID, CallBackNumber) VALUES (?, ?)"_s,
                        {u"alice"_s, u"02-123-4567"_s}));
        // The four built-in names come first, then the user's own free fields in insertion order.
        // The user ID matches in any case, so the ALICE row is included, while bob's field is not.
        QCOMPARE(MergeFieldNames(u"alice"_s),
                 (QStringList{u"성명"_s, u"이름"_s, u"성"_s, u"직위"_s, u"회원번호"_s, u"가입일"_s}));
        // A user with no free fields, even one whose ID holds a quote, gets only the built-in
        // names.
        QCOMPARE(MergeFieldNames(u"carol'"_s), (QStringList{u"성명"_s, u"이름"_s, u"성"_s, u"직위"_s}));
        QCOMPARE(LoadCallbackNumberOf(u"Alice"_s), std::optional<QString>(u"021234567"_s));
        // The callback number comes back as digits only, matched in any case; a user with no
        // tblUser row gets nullopt.
        QCOMPARE(LoadCallbackNumberOf(u"bob"_s), std::nullopt);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestComposerSend)
#include "tst_composersend.moc"
