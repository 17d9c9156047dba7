/*
 * Keeps the pages the message library hands back in gMsgPage and gMsgPageCount. Also holds the
 * byte layout of the library's three page boxes. LayOutPages and InsertIntoPage both run Layout,
 * which writes boxes through WriteBox. Each write re-runs the layout of the box written, so
 * overflow cascades forward box by box, and every focus move and dropped-text flag is gathered in
 * one PageChange. Byte counts treat a line break as two bytes throughout. The file also holds the
 * spreadsheet-mode column accessor, its merge list, and the palette captions with their tooltips.
 */
#include "sms/messagepages.h"

#include "shell/bytetext.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Four slots so that indices 1 to 3 match page numbers; nothing here touches slot 0.
QString gMsgPage[4];
int gMsgPageCount = 0;

namespace {

MappedColumnsAccessor& ColumnsAccessor() {
    // A function-local static, so the accessor exists before its first use whatever the order of
    // static initialization.
    static MappedColumnsAccessor accessor;
    return accessor;
}

// Length in code units of the last whole character of text (a surrogate
// pair is one character).
qsizetype LastCharSize(const QString& text, qsizetype end) {
    // Steps back over a whole surrogate pair so that a cut never splits one; a lone surrogate
    // counts as one unit.
    if (end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate()) return 2;
    return 1;
}

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    // Only spaces are trimmed; tabs and line breaks stay.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

void Layout(PageBoxes& boxes, int index, PageChange& change);

// A write to a box runs that box's layout, as its text-change event would,
// before the writer goes on; writing the text it already holds changes
// nothing.
void WriteBox(PageBoxes& boxes, int index, const QString& text, PageChange& change) {
    // Without this check, rewriting a box with the text it already holds would run its layout
    // again for nothing, for example when an empty box is written empty.
    if (boxes.text[index] == text) return;
    boxes.text[index] = text;
    Layout(boxes, index, change);
}

void Layout(PageBoxes& boxes, int index, PageChange& change) {
    const QString& whole = boxes.text[index];
    int bytes = PageBoxBytes(whole);
    if (bytes <= kPageBytes) {
        boxes.length[index] = bytes;
        // A box reaching exactly 80 bytes passes the focus on, but only for the first two boxes,
        // since the third has no next box.
        if (index < kPageBoxCount - 1 && bytes == kPageBytes) change.focus = PageFocus{index + 1, 0};
        return;
    }
    // Whole characters off the end until the rest fits.
    qsizetype end = whole.size();
    // Drops whole characters from the end until the rest fits. For 79 single-byte characters
    // followed by a two-byte character (81 bytes), the two-byte one goes, leaving 79 bytes.
    while (bytes > kPageBytes && end > 0) {
        const qsizetype n = LastCharSize(whole, end);
        bytes -= PageBoxBytes(whole.mid(end - n, n));
        end -= n;
    }
    const QString kept = whole.left(end);
    QString over = whole.mid(end);

    if (index < kPageBoxCount - 1) {
        // The kept part is written before the next box, and the focus is set after both writes, so
        // this move replaces any focus set by the inner layouts.
        WriteBox(boxes, index, kept, change);
        boxes.length[index] = PageBoxBytes(kept);
        const int next = index + 1;
        WriteBox(boxes, next, over + boxes.text[next], change);
        // The next box's own layout may have moved part of its text on, so the caret is clamped to
        // what that box still holds.
        change.focus = PageFocus{next, static_cast<int>(std::min(over.size(), boxes.text[next].size()))};
    } else {
        // Trailing blanks of the dropped text do not count as a loss, so overflowing the third box
        // by spaces alone sets no limit flag.
        over = WithoutTrailingBlanks(over);
        WriteBox(boxes, index, kept, change);
        boxes.length[index] = PageBoxBytes(kept);
        if (!over.isEmpty()) change.limitReached = true;
    }
}

QString ToCrLf(const QString& boxText) {
    QString out = boxText;
    out.replace(u"\n"_s, u"\r\n"_s);
    return out;
}

} // namespace

QString PageLimitText() {
    return u"메세지 전송할 수 있는 최대 바이트수는 240 바이트 입니다."_s;
}

int PageBoxBytes(const QString& boxText) {
    // LenByte counts "\n" as one byte; its carriage return is the second.
    return LenByte(boxText) + static_cast<int>(boxText.count(u'\n'));
}

QString PageTextToBox(const QString& text) {
    QString out = text;
    // CR LF is replaced first, so a pair becomes one "\n"; any lone CR left afterwards also
    // becomes "\n".
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

PageChange LayOutPages(PageBoxes& boxes, int index) {
    PageChange change;
    // An index outside 0 to 2 leaves the boxes as they are and returns an empty change.
    if (index < 0 || index >= kPageBoxCount) return change;
    Layout(boxes, index, change);
    return change;
}

PageChange InsertIntoPage(PageBoxes& boxes, int index, int caret, const QString& piece) {
    PageChange change;
    if (index < 0 || index >= kPageBoxCount) return change;
    const QString& text = boxes.text[index];
    const qsizetype at = std::clamp<qsizetype>(caret, 0, text.size());
    WriteBox(boxes, index, text.left(at) + piece + text.mid(at), change);
    // The layout may move the tail away: inserting 20 single-byte characters at the end of a
    // 70-byte box asks for caret 90, but the box keeps 80, so the caret stops at 80.
    const qsizetype after = std::min(at + piece.size(), boxes.text[index].size());
    change.focus = PageFocus{index, static_cast<int>(after)};
    return change;
}

void MergePageChange(PageChange& into, const PageChange& later) {
    // The later focus replaces the earlier one, while a limit flag, once set, stays set.
    if (later.focus) into.focus = later.focus;
    into.limitReached = into.limitReached || later.limitReached;
}

void HandBackPages(const std::array<QString, kPageBoxCount>& boxTexts) {
    QStringList pages;
    for (const QString& box : boxTexts) {
        // A box that passes is handed back as it stands, with CR LF line breaks; only the
        // emptiness test uses the stripped text. Boxes "A", "", "C" give pages "A", "C", "" and a
        // count of 2.
        if (!RemoveCtrlChar(box, 1).isEmpty()) pages.append(ToCrLf(box));
    }
    gMsgPageCount = static_cast<int>(pages.size());
    for (int i = 1; i <= kPageBoxCount; ++i)
        gMsgPage[i] = i <= pages.size() ? pages.at(i - 1) : QString();
}

void ClearHandBack() {
    for (int i = 1; i <= kPageBoxCount; ++i)
        gMsgPage[i].clear();
    gMsgPageCount = 0;
}

QString JoinedMsgPages() {
    // The pages are joined with no separator between them; empty pages add nothing.
    return gMsgPage[1] + gMsgPage[2] + gMsgPage[3];
}

void SetMappedColumnsAccessor(MappedColumnsAccessor accessor) {
    ColumnsAccessor() = std::move(accessor);
}

QList<int> MappedColumns() {
    // With no accessor set, the list is empty.
    return ColumnsAccessor() ? ColumnsAccessor()() : QList<int>();
}

QStringList ExcelMergeEntries(const QList<int>& mappedColumns) {
    QStringList entries;
    for (int column : mappedColumns) {
        // Column 4 and anything below 1 are skipped: {2, 4, 5} gives "2" and "5".
        if (column >= 1 && column != 4) entries.append(QString::number(column));
    }
    return entries;
}

const QStringList& PaletteCaptions() {
    static const QStringList captions{
        u"*^^*"_s,    u"♡.♡"_s,    u"@_@"_s,       u"☞_☜"_s,       u"ㅠ.ㅠ"_s,    u"↖(^-^)↗"_s,
        u"*♥o♥*"_s,   u"Θ_Θ"_s,    u"(( > < ))"_s, u"q.p"_s,       u"(*^ㅡ^*)"_s, u"(⌒.^)^ε^)"_s,
        u"~o~"_s,     u"⊙.⊙"_s,    u"T.T"_s,       u"^____^"_s,    u"^_~♥"_s,     u"(g_g)"_s,
        u"(o).(o)"_s, u"`_`"_s,    u"(*^▽^*)"_s,   u"(^*^)kiss"_s, u"(-.-)Zz"_s,  u"★.★"_s,
        u"(!_!)"_s,   u"@[_]~~"_s, u"＼(`0`ㆀ)"_s, u"@_O"_s,       u"┏( ` `)┛"_s, u"@)-)--"_s,
        u"『"_s,      u"』"_s,     u"♂"_s,         u"♀"_s,         u"≪"_s,        u"≫"_s,
        u"→"_s,       u"←"_s,      u"↑"_s,         u"↓"_s,         u"※"_s,        u"▒"_s,
        u"☆"_s,       u"★"_s,      u"○"_s,         u"●"_s,         u"◇"_s,        u"◆"_s,
        u"□"_s,       u"■"_s,      u"△"_s,         u"▲"_s,         u"▽"_s,        u"▼"_s,
        u"◁"_s,       u"◀"_s,      u"▷"_s,         u"▶"_s,         u"♤"_s,        u"♠"_s,
        u"♧"_s,       u"♣"_s,      u"♡"_s,         u"♥"_s,         u"♨"_s,        u"☏"_s,
        u"☎"_s,       u"☜"_s,      u"☞"_s,         u"♩"_s,         u"♪"_s,        u"♬"_s,
        u"^.^"_s,     u"^0^"_s,    u"*^_^*"_s,     u"(o_o)"_s,     u"☞_☜"_s,      u"♥.♥"_s,
        u"^ㅇ^♬"_s,   u"^.~"_s,    u"^^;"_s,       u"<~.~>"_s,     u"☆_☆"_s,      u"ご,,ご"_s,
        u"$.$"_s,     u"(^ ^)"_s,  u"Y.Y"_s,       u"*.*"_s,       u"=.="_s,      u"∋.∈"_s,
        u"`o'"_s,     u"(>_<)"_s,  u"-_-"_s,       u"~_~"_s,       u"⊇.⊆"_s,      u"Z_Z"_s,
        u"(-.-)Zz"_s, u"TmT"_s,    u"t.t"_s,       u"(@.@)"_s,     u"Θ_Θ"_s,      u"Φ.Φ"_s,
    };
    // Indices follow the list in row order; some captions appear twice, so a caption does not
    // identify a single index.
    return captions;
}

QString PaletteToolTip(int index) {
    // Only index 0, index 1 and indices 72 to 101 get a tooltip; any other index, negative ones
    // included, gets an empty string.
    if (index == 1) return u"사랑에 빠졌을 때"_s;
    if (index == 0 || (index >= 72 && index < kPaletteCount)) return u"웃을 때"_s;
    return {};
}
