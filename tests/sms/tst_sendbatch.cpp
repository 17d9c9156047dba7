// The outgoing message and the batch: page layout in code-page-949 bytes, the
// page counters under registration and removal, navigation and clearing.

#include "platform/cp949.h"
#include "sms/clsSendInfo.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each syllable counts two bytes in CP949, so 40 of them fill an 80-byte page exactly.
QString Hangul(int count) {
    return QString(count, QChar(u'가'));
}

// Character i is 'a' + i % 26, so a position can be read back from the letter: index 80 is 'c' and
// index 160 is 'e'.
QString Ascii(int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s.append(QChar(u'a' + i % 26));
    return s;
}

// 80 * (pages - 1) + 1 ASCII bytes give exactly `pages` pages (3 gives 161 bytes and three pages);
// 0 leaves the message without any text, which has no pages at all.
SendObjectPtr Message(int pages) {
    auto m = std::make_shared<clsSendObject>();
    if (pages > 0) m->SendMessage(Ascii(80 * (pages - 1) + 1));
    return m;
}

} // namespace

class TestSendBatch : public QObject {
    Q_OBJECT
private slots:
    void layOutPages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pages"); // expected bytes of each page, as text
        const QString blank80(80, u' ');
        const QString a300 = Ascii(300);
        // Even an empty text lays out one page of 80 blanks.
        QTest::newRow("0 bytes") << QString() << QStringList{blank80};
        QTest::newRow("80 bytes") << Ascii(80) << QStringList{Ascii(80)};
        QTest::newRow("81 bytes") << Ascii(81) << QStringList{Ascii(80), u"c"_s + QString(79, u' ')};
        QTest::newRow("160 bytes") << Ascii(160) << QStringList{Ascii(80), Ascii(160).mid(80)};
        QTest::newRow("161 bytes") << Ascii(161)
                                   << QStringList{Ascii(80), Ascii(160).mid(80), u"e"_s + QString(79, u' ')};
        // Only three pages are kept: 240 of the 300 bytes, and the rest are dropped.
        QTest::newRow("300 bytes: 240 kept")
            << a300 << QStringList{a300.mid(0, 80), a300.mid(80, 80), a300.mid(160, 80)};
        QTest::newRow("40 syllables") << Hangul(40) << QStringList{Hangul(40)};
        // The second page is one two-byte syllable and 78 blanks, 80 bytes in all.
        QTest::newRow("41 syllables") << Hangul(41) << QStringList{Hangul(40), Hangul(1) + QString(78, u' ')};
        // A syllable across byte 80 is split: each half becomes one blank.
        QTest::newRow("syllable across the page end")
            << u"a"_s + Hangul(40) << QStringList{u"a"_s + Hangul(39) + u" "_s, blank80};
        // 2 + 79 = 81 bytes: page 1 holds CR LF and 78 letters; page 2 holds letter index 78 ('a')
        // and 79 blanks.
        QTest::newRow("CR LF counts two bytes")
            << u"\r\n"_s + Ascii(79)
            << QStringList{u"\r\n"_s + Ascii(78), Ascii(79).mid(78) + QString(79, u' ')};
    }
    void layOutPages() {
        QFETCH(QString, text);
        QFETCH(QStringList, pages);
        clsSendObject m;
        m.SendMessage(text);
        QCOMPARE(m.MsgCount(), pages.size());
        for (int k = 1; k <= pages.size(); ++k) {
            // Page(k) always encodes to exactly 80 bytes, padded with blanks.
            const QByteArray bytes = cp949::Encode(m.Page(k));
            QCOMPARE(bytes.size(), 80);
            QCOMPARE(bytes, cp949::Encode(pages.at(k - 1)));
            // The page as 80 characters: the same text, blank-filled by characters.
            QCOMPARE(m.gSendMessage(k), (pages.at(k - 1) + QString(80, u' ')).left(80));
        }
        // One past the page count gives an empty string.
        QCOMPARE(m.gSendMessage(pages.size() + 1), QString());
    }

    void pageOfHangulPadsByCharacters() {
        clsSendObject m;
        m.SendMessage(Hangul(40));
        // Padding goes to 80 characters, not bytes: 40 syllables get 40 blanks and encode to 120
        // bytes, while Page(1) is already 80 bytes and gets none.
        QCOMPARE(m.gSendMessage(1), Hangul(40) + QString(40, u' '));
        QCOMPARE(cp949::Encode(m.gSendMessage(1)).size(), 120);
        QCOMPARE(m.Page(1), Hangul(40));
    }

    void pagesOutsideTheCountAreEmpty_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 0;
        QTest::newRow("2") << 2;
        QTest::newRow("4") << 4;
        QTest::newRow("-1") << -1;
    }
    void pagesOutsideTheCountAreEmpty() {
        QFETCH(int, index);
        clsSendObject m;
        // Ten bytes, so there is exactly one page; indices 0, 2, 4 and -1 all fall outside it.
        m.SendMessage(u"안녕하세요"_s);
        QCOMPARE(m.gSendMessage(index), QString());
        QCOMPARE(m.Page(index), QString());
        // Without a text there is no page at all.
        QCOMPARE(clsSendObject().gSendMessage(1), QString());
    }

    void moments_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("full moment") << u"2024-03-10 09:00:00"_s << u"2024-03-10 09:00:00"_s;
        // A readable moment is rewritten with a two-digit hour and seconds; a text that is no
        // moment is kept as it was.
        QTest::newRow("hour without zero, no seconds") << u"2007-04-17 9:05"_s << u"2007-04-17 09:05:00"_s;
        QTest::newRow("not a moment") << u"soon"_s << u"soon"_s;
        QTest::newRow("new") << QString() << QString();
    }
    void moments() {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        clsSendObject m;
        m.SetSendTime(stored);
        QCOMPARE(m.sendTime(), read);
    }

    // Ops: "R<n>" registers a message of n pages (0: no text yet), "D<i>"
    // deletes position i.
    void registerAndDelete_data() {
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QList<int>>("counters");
        QTest::addColumn<int>("quant");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("current"); // pages of the current message, -1 for none
        // PageCount(k) counts the messages that have a k-th page: pages 1, 3 and 2 give 3, 2 and
        // 1, which add up to the 6 pages.
        QTest::newRow("1, 3, 2 pages") << u"R1 R3 R2"_s << QList<int>{3, 2, 1} << 3 << 3 << 2;
        // A message without text counts on no counter, but it is still registered and becomes the
        // current one.
        QTest::newRow("no text yet") << u"R1 R0"_s << QList<int>{1, 0, 0} << 2 << 2 << 0;
        QTest::newRow("delete the last") << u"R1 R3 R2 D3"_s << QList<int>{2, 1, 1} << 2 << 2 << 3;
        // After deleting position 1, position 1 holds the 3-page message that moved up.
        QTest::newRow("delete the first of three") << u"R2 R3 R1 D1"_s << QList<int>{2, 1, 1} << 2 << 1 << 3;
        QTest::newRow("delete the middle") << u"R1 R3 R2 D2"_s << QList<int>{2, 1, 0} << 2 << 2 << 2;
        QTest::newRow("delete the only one") << u"R3 D1"_s << QList<int>{0, 0, 0} << 0 << 0 << -1;
        // Deleting position 3 of 2, or position 0, leaves the counters and Quant unchanged; the
        // expected values then have no current item.
        QTest::newRow("delete out of range") << u"R1 R2 D3"_s << QList<int>{2, 1, 0} << 2 << 2 << -1;
        QTest::newRow("delete 0") << u"R1 D0"_s << QList<int>{1, 0, 0} << 1 << 1 << -1;
        QTest::newRow("delete a message without text") << u"R0 R1 D1"_s << QList<int>{1, 0, 0} << 1 << 1 << 1;
    }
    void registerAndDelete() {
        QFETCH(QString, ops);
        QFETCH(QList<int>, counters);
        QFETCH(int, quant);
        QFETCH(int, position);
        QFETCH(int, current);
        clsSendInfo info;
        int total = 0;
        for (const QString& op : ops.split(u' ')) {
            // The first letter picks the operation; the rest is its number.
            const int n = op.mid(1).toInt();
            if (op.startsWith(u'R'))
                info.Regist(Message(n));
            else
                info.Delete(n);
        }
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(info.PageCount(k), counters.at(k - 1));
            total += info.PageCount(k);
        }
        QCOMPARE(info.Quant(), quant);
        QCOMPARE(info.CurrentIndex(), position);
        if (current < 0) {
            QVERIFY(!info.CurrentItem());
        } else {
            QVERIFY(info.CurrentItem());
            QCOMPARE(info.CurrentItem()->MsgCount(), current);
            // The current item is the message at the current position.
            QCOMPARE(info.CurrentItem(), info.Search(position));
        }
        // The counters add up to the pages of the whole sending.
        int pages = 0;
        // Messages with 0 pages add nothing; only 1 to 3 pages are counted.
        for (int i = 1; i <= info.Quant(); ++i) {
            const int c = info.Search(i)->MsgCount();
            if (c >= 1 && c <= 3) pages += c;
        }
        QCOMPARE(total, pages);
    }

    void pageCountOutsideOneToThreeThrows() {
        clsSendInfo info;
        // Only pages 1 to 3 have a counter.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, info.PageCount(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, info.PageCount(4));
    }

    void holdsTheCallersObject() {
        clsSendInfo info;
        auto m = Message(1);
        // The batch holds the caller's shared object, so changes made afterwards show through
        // Search.
        info.Regist(m);
        m->SetSendTarget(u"010-1234-5678"_s);
        QCOMPARE(info.Search(1), m);
        QCOMPARE(info.Search(1)->SendTarget(), u"010-1234-5678"_s);
        // A text set after registration does not move the counters.
        m->SendMessage(Ascii(200));
        QCOMPARE(info.PageCount(2), 0);
    }

    void searchAndNavigation() {
        clsSendInfo info;
        // An empty batch returns null from every navigation call.
        QVERIFY(!info.FirstItem());
        QVERIFY(!info.LastItem());
        QVERIFY(!info.NextItem());
        QVERIFY(!info.PreviousItem());
        auto a = Message(1), b = Message(2), c = Message(3);
        info.Regist(a);
        info.Regist(b);
        info.Regist(c);
        // Search also moves the current position to 2; the failed searches for 0 and 4 leave it
        // there.
        QCOMPARE(info.Search(2), b);
        QVERIFY(!info.Search(0));
        QVERIFY(!info.Search(4));
        QCOMPARE(info.CurrentItem(), b);
        QCOMPARE(info.CurrentIndex(), 2);
        QCOMPARE(info.NextItem(), c);
        // Moving past the end returns null and keeps the position at 3; PreviousItem at position 1
        // likewise stays at 1.
        QVERIFY(!info.NextItem());
        QCOMPARE(info.CurrentIndex(), 3);
        QCOMPARE(info.FirstItem(), a);
        QVERIFY(!info.PreviousItem());
        QCOMPARE(info.CurrentIndex(), 1);
        QCOMPARE(info.LastItem(), c);
        QCOMPARE(info.PreviousItem(), b);
        QCOMPARE(info.CurrentIndex(), 2);
    }

    void clearEmptiesAndBlanksTheCurrentMessage() {
        clsSendInfo info;
        auto a = Message(3), b = Message(2);
        for (const auto& m : {a, b}) {
            m->SetSendTime(u"2024-03-10 09:00:00"_s);
            m->SetSendTarget(u"01012345678"_s);
            m->SetCallBackNo(u"0212345678"_s);
            info.Regist(m);
        }
        // Clear acts on the registered objects themselves, so the caller's b sees the change.
        info.Clear();
        QCOMPARE(info.Quant(), 0);
        // The current position goes back to 0 with nothing registered.
        QCOMPARE(info.CurrentIndex(), 0);
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(info.PageCount(k), 0);
        QVERIFY(!info.Search(1));
        // The last registered message is blanked: one blank page, no number.
        QCOMPARE(b->MsgCount(), 1);
        QCOMPARE(b->Page(1), QString(80, u' '));
        QCOMPARE(b->SendTarget(), QString());
        QCOMPARE(b->CallBackNo(), QString());
        QCOMPARE(b->sendTime(), QString());
        // The others are left as they were.
        QCOMPARE(a->MsgCount(), 3);
        QCOMPARE(a->SendTarget(), u"01012345678"_s);
    }
};

QTEST_GUILESS_MAIN(TestSendBatch)
#include "tst_sendbatch.moc"
