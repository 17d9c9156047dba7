// The page arithmetic of the message library on its own: the layout of the
// three 80-byte boxes, insertion at the caret, the hand-back of OK, the
// spreadsheet mode's merge list and the palette.
#include "platform/cp949.h"
#include "sms/messagepages.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// A, B and C build runs of one ASCII letter, each worth one byte, so A(80) fills a box exactly and
// the distinct letters show which box a piece of text came from after a move.
QString A(int n) {
    return QString(n, u'a');
}
QString B(int n) {
    return QString(n, u'b');
}
QString C(int n) {
    return QString(n, u'c');
}

// QStringList::value gives an empty string for any missing entry, so shorter lists work. Each
// length is set from PageBoxBytes, so the lengths match the texts before LayOutPages or
// InsertIntoPage runs.
PageBoxes Boxes(const QStringList& texts) {
    PageBoxes boxes;
    for (int i = 0; i < kPageBoxCount; ++i) {
        boxes.text[i] = texts.value(i);
        boxes.length[i] = PageBoxBytes(boxes.text[i]);
    }
    return boxes;
}
} // namespace

class tst_messagepages : public QObject {
    Q_OBJECT
private slots:
    void boxBytes_data();
    void boxBytes();
    void layout_data();
    void layout();
    void insertion_data();
    void insertion();
    void handBack_data();
    void handBack();
    void startingTextBecomesBoxText();
    void excelMergeEntries_data();
    void excelMergeEntries();
    void paletteCaptionsEncode();
};

// Bytes are counted as the box limit sees them: ASCII is one byte, the Hangul syllables and the
// heart symbol are two each, and a line break is two because it is counted as CR LF.
void tst_messagepages::boxBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ascii") << u"abc"_s << 3;
    QTest::newRow("hangul") << u"가나"_s << 4;
    QTest::newRow("a line break is CR LF") << u"a\nb"_s << 4;
    QTest::newRow("symbol") << u"♥"_s << 2;
}

void tst_messagepages::boxBytes() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(PageBoxBytes(text), bytes);
}

void tst_messagepages::layout_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("index"); // the box whose text changed
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focusBox"); // -1: no focus move
    QTest::addColumn<int>("focusCaret");
    QTest::addColumn<bool>("limit");

    // Each row gives the box texts before, the box that was edited, the texts expected after
    // layout, where the caret should go and whether the over-limit flag is raised.
    QTest::newRow("up to 80 bytes only counts")
        << QStringList{u"가나다"_s, u"x"_s, u""_s} << 0 << QStringList{u"가나다"_s, u"x"_s, u""_s} << -1 << 0
        << false;
    QTest::newRow("exactly 80 bytes: caret to the start of box 2")
        << QStringList{A(80), u""_s, u""_s} << 0 << QStringList{A(80), u""_s, u""_s} << 1 << 0 << false;
    QTest::newRow("exactly 80 bytes in box 3 moves nothing")
        << QStringList{A(80), B(80), C(80)} << 2 << QStringList{A(80), B(80), C(80)} << -1 << 0 << false;
    QTest::newRow("a line break counts two: 78 + CR LF is full")
        << QStringList{A(78) + u"\n"_s, u""_s, u""_s} << 0 << QStringList{A(78) + u"\n"_s, u""_s, u""_s} << 1
        << 0 << false;
    QTest::newRow("200 single bytes: 80, 80 and 40")
        << QStringList{A(200), u""_s, u""_s} << 0 << QStringList{A(80), A(80), A(40)} << 1 << 80 << false;
    // 79 'a' plus a two-byte syllable makes 81 bytes, so the syllable moves whole to the front of
    // box 2, ahead of "xyz", and the caret lands just after it at position 1.
    QTest::newRow("a syllable typed at 79 bytes goes to box 2")
        << QStringList{A(79) + u"가"_s, u"xyz"_s, u""_s} << 0 << QStringList{A(79), u"가xyz"_s, u""_s} << 1
        << 1 << false;
    QTest::newRow("a line break at the end moves whole")
        << QStringList{A(79) + u"\n"_s, u""_s, u""_s} << 0 << QStringList{A(79), u"\n"_s, u""_s} << 1 << 1
        << false;
    // 77 + 2 = 79 bytes lets the first syllable stay. The second would reach 81, so it moves whole
    // instead of being split.
    QTest::newRow("a syllable never straddles byte 80")
        << QStringList{A(77) + u"가나"_s, u""_s, u""_s} << 0 << QStringList{A(77) + u"가"_s, u"나"_s, u""_s}
        << 1 << 1 << false;
    QTest::newRow("box 2 carries on into box 3")
        << QStringList{A(10), B(80) + u"XY"_s, C(5)} << 1 << QStringList{A(10), B(80), u"XY"_s + C(5)} << 2
        << 2 << false;
    // Non-blank text that cannot fit after a full box 3 is cut off and sets limitReached.
    QTest::newRow("beyond a full box 3: dropped with the message")
        << QStringList{A(80), B(80), C(80) + u"dd"_s} << 2 << QStringList{A(80), B(80), C(80)} << -1 << 0
        << true;
    // Blanks lost in the same way are cut off without setting the flag.
    QTest::newRow("blanks beyond a full box 3: dropped silently")
        << QStringList{A(80), B(80), C(80) + u"   "_s} << 2 << QStringList{A(80), B(80), C(80)} << -1 << 0
        << false;
    // The extra X pushes the last 'b' of box 2 into box 3, and that pushes the last 'c' of box 3
    // out. Losing that non-blank character raises the flag.
    QTest::newRow("a cascade through full boxes drops the last character")
        << QStringList{A(80) + u"X"_s, B(80), C(80)} << 0
        << QStringList{A(80), u"X"_s + B(79), u"b"_s + C(79)} << 1 << 1 << true;
    // 300 bytes become 80 + 80 + 80. The remaining 60 are dropped with the flag, and the caret
    // goes to the end of box 2, as in the 200-byte row.
    QTest::newRow("300 bytes pasted into box 1")
        << QStringList{A(300), u""_s, u""_s} << 0 << QStringList{A(80), A(80), A(80)} << 1 << 80 << true;
}

void tst_messagepages::layout() {
    QFETCH(QStringList, before);
    QFETCH(int, index);
    QFETCH(QStringList, after);
    QFETCH(int, focusBox);
    QFETCH(int, focusCaret);
    QFETCH(bool, limit);

    // Every box is checked, not only the edited one, because layout can move text into boxes after
    // it and must recompute their lengths and keep each within kPageBytes.
    PageBoxes boxes = Boxes(before);
    const PageChange change = LayOutPages(boxes, index);
    for (int i = 0; i < kPageBoxCount; ++i) {
        QCOMPARE(boxes.text[i], after.at(i));
        QCOMPARE(boxes.length[i], PageBoxBytes(after.at(i)));
        QVERIFY(boxes.length[i] <= kPageBytes);
    }
    // focus is an optional; when it is empty, the caret is left where it was.
    if (focusBox < 0)
        QVERIFY(!change.focus);
    else
        QCOMPARE(change.focus, std::optional<PageFocus>(PageFocus{focusBox, focusCaret}));
    QCOMPARE(change.limitReached, limit);
}

void tst_messagepages::insertion_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focusCaret"); // in box index

    // The caret counts characters, not bytes: inserting the four-character tag at 3 leaves the
    // caret at 3 + 4 = 7.
    QTest::newRow("a tag at caret 3") << QStringList{u"ABCDEF"_s} << 0 << 3 << u"[성명]"_s
                                      << QStringList{u"ABC[성명]DEF"_s, u""_s, u""_s} << 7;
    QTest::newRow("into an empty box")
        << QStringList{} << 0 << 0 << u"[성명]"_s << QStringList{u"[성명]"_s, u""_s, u""_s} << 4;
    QTest::newRow("into box 2") << QStringList{u""_s, u"xy"_s} << 1 << 1 << u"♥.♥"_s
                                << QStringList{u""_s, u"x♥.♥y"_s, u""_s} << 4;
    // A caret past the end of "ab" is treated as its end, so "c" is appended and the caret ends at
    // 3.
    QTest::newRow("a caret past the end inserts at the end")
        << QStringList{u"ab"_s} << 0 << 9 << u"c"_s << QStringList{u"abc"_s, u""_s, u""_s} << 3;
    // 76 'a' plus "[성" takes 76 + 1 + 2 = 79 bytes. "명" would reach 81, so it and what follows
    // move to box 2. The caret is held at the end of box 1, character 78, instead of following the
    // moved text.
    QTest::newRow("an insertion that overflows carries on; the caret stays in the box")
        << QStringList{A(76) + u"zz"_s} << 0 << 76 << u"[성명]"_s
        << QStringList{A(76) + u"[성"_s, u"명]zz"_s, u""_s} << 78;
}

void tst_messagepages::insertion() {
    QFETCH(QStringList, before);
    QFETCH(int, index);
    QFETCH(int, caret);
    QFETCH(QString, piece);
    QFETCH(QStringList, after);
    QFETCH(int, focusCaret);

    PageBoxes boxes = Boxes(before);
    const PageChange change = InsertIntoPage(boxes, index, caret, piece);
    for (int i = 0; i < kPageBoxCount; ++i) {
        QCOMPARE(boxes.text[i], after.at(i));
        QCOMPARE(boxes.length[i], PageBoxBytes(after.at(i)));
    }
    QCOMPARE(change.focus, std::optional<PageFocus>(PageFocus{index, focusCaret}));
}

// HandBackPages fills the one-based gMsgPage[1..3] from the boxes, skips boxes that hold only
// blanks or line breaks, closes up the rest in order and turns each \n into \r\n.
void tst_messagepages::handBack_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("count");

    QTest::newRow("text only in box 2 is page 1")
        << QStringList{u""_s, u"hello"_s, u""_s} << QStringList{u"hello"_s, u""_s, u""_s} << 1;
    QTest::newRow("blanks and line breaks only: nothing")
        << QStringList{u"   "_s, u"\n\n"_s, u" \n "_s} << QStringList{u""_s, u""_s, u""_s} << 0;
    QTest::newRow("A, empty, C close up")
        << QStringList{u"A"_s, u""_s, u"C"_s} << QStringList{u"A"_s, u"C"_s, u""_s} << 2;
    QTest::newRow("pages as they stand, line breaks as CR LF")
        << QStringList{u"가 \n나"_s, u" b "_s, u"c"_s} << QStringList{u"가 \r\n나"_s, u" b "_s, u"c"_s} << 3;
}

void tst_messagepages::handBack() {
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, pages);
    QFETCH(int, count);

    // The slots and count are pre-filled with stale values, so the test proves that unused slots
    // are emptied and the count is overwritten, not left as they were.
    gMsgPage[1] = gMsgPage[2] = gMsgPage[3] = u"old"_s;
    gMsgPageCount = 3;
    HandBackPages({boxes.at(0), boxes.at(1), boxes.at(2)});
    QCOMPARE(gMsgPageCount, count);
    QCOMPARE((QStringList{gMsgPage[1], gMsgPage[2], gMsgPage[3]}), pages);

    // ClearHandBack zeroes the count, and JoinedMsgPages then gives a null QString.
    ClearHandBack();
    QCOMPARE(gMsgPageCount, 0);
    QCOMPARE(JoinedMsgPages(), QString());
}

void tst_messagepages::startingTextBecomesBoxText() {
    // Both CR LF and a lone CR become \n, which is the reverse of the conversion done on
    // hand-back.
    QCOMPARE(PageTextToBox(u"a\r\nb\rc"_s), u"a\nb\nc"_s);
}

// ExcelMergeEntries keeps the mapped column numbers in order as decimal strings and always leaves
// out 4; a list holding only 4 gives an empty result.
void tst_messagepages::excelMergeEntries_data() {
    QTest::addColumn<QList<int>>("mapped");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("in order, 4 left out")
        << QList<int>{1, 2, 4, 5, 9} << QStringList{u"1"_s, u"2"_s, u"5"_s, u"9"_s};
    QTest::newRow("4 alone: empty") << QList<int>{4} << QStringList{};
    QTest::newRow("none mapped") << QList<int>{} << QStringList{};
}

void tst_messagepages::excelMergeEntries() {
    QFETCH(QList<int>, mapped);
    QFETCH(QStringList, entries);
    QCOMPARE(ExcelMergeEntries(mapped), entries);

    // MappedColumns reads through whichever accessor is installed. Installing an empty function
    // makes it return an empty list, and resetting it here stops the captured list from reaching
    // later rows.
    SetMappedColumnsAccessor([mapped] { return mapped; });
    QCOMPARE(MappedColumns(), mapped);
    SetMappedColumnsAccessor({});
    QVERIFY(MappedColumns().isEmpty());
}

void tst_messagepages::paletteCaptionsEncode() {
    const QStringList& captions = PaletteCaptions();
    QCOMPARE(captions.size(), kPaletteCount);
    for (int i = 0; i < kPaletteCount; ++i) {
        const QString& caption = captions.at(i);
        QVERIFY(!caption.isEmpty());
        // An unrepresentable character would come back as "?".
        QVERIFY2(cp949::Decode(cp949::Encode(caption)) == caption, qPrintable(QString::number(i)));
    }
    // Rows 30-71 are single characters of two bytes.
    for (int i = 30; i < 72; ++i)
        QCOMPARE(cp949::Encode(captions.at(i)).size(), 2);
    // Indices 0 and 1 have tips and 2 has none. 72 and 101 give the same tip as index 0.
    QCOMPARE(PaletteToolTip(0), u"웃을 때"_s);
    QCOMPARE(PaletteToolTip(1), u"사랑에 빠졌을 때"_s);
    QCOMPARE(PaletteToolTip(2), QString());
    QCOMPARE(PaletteToolTip(72), u"웃을 때"_s);
    QCOMPARE(PaletteToolTip(101), u"웃을 때"_s);
}

QTEST_GUILESS_MAIN(tst_messagepages)
#include "tst_messagepages.moc"
