#pragma once
// The three 80-byte pages of the message library: what the library hands
// back to the window that opened it, and the page arithmetic of its three
// page boxes, as plain functions on the boxes' texts.
//
// Line breaks: the page boxes are editors holding "\n"; a line break counts
// as two bytes (CR LF) in every length and every cut here. Texts coming in
// (a caller's starting text) and going out (gMsgPage) carry CR LF.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The hand-back: pages 1 to 3 in gMsgPage[1] .. gMsgPage[3] ([0] is never
// used), and how many of them OK handed back (0: nothing). Both live for the
// whole run; only the library's OK and Clear and the windows that open it
// write them.
extern QString gMsgPage[4];
extern int gMsgPageCount;

inline constexpr int kPageBytes = 80;
inline constexpr int kPageBoxCount = 3;

// "메세지 전송할 수 있는 최대 바이트수는 240 바이트 입니다."
QString PageLimitText();

// The three page boxes as the library shows them: their texts (with "\n")
// and the byte counters beside them (lblLength).
struct PageBoxes {
    std::array<QString, kPageBoxCount> text;
    std::array<int, kPageBoxCount> length{0, 0, 0};
};

// Where the focus goes after a change, with the caret (in characters) in
// that box.
struct PageFocus {
    int box = 0;
    int caret = 0;
    bool operator==(const PageFocus&) const = default;
};

// What a change of the boxes asks of the window besides the texts.
struct PageChange {
    // The last focus move the change makes; the window applies it only
    // while it is visible.
    std::optional<PageFocus> focus;
    // Text beyond the third box, other than blanks, was dropped: the window
    // shows PageLimitText().
    bool limitReached = false;
};

// Code-page-949 bytes of a box text, a line break counting two.
int PageBoxBytes(const QString& boxText);

// The layout that runs whenever box index changes: a box over 80 bytes keeps
// the longest run of whole characters from its start that fits (it may end at
// 79 bytes), and the rest moves to the front of the next box, which is laid
// out in turn; what the third box cannot hold is dropped. A box reaching
// exactly 80 bytes passes the focus to the start of the next one; moved text
// takes the focus to just after itself in the next box. The results are those
// of the cascade in which every box write runs the layout of that box again
// before the writer goes on.
PageChange LayOutPages(PageBoxes& boxes, int index);

// Insertion at the caret of box index: piece goes in at caret (the start of
// a selection, which stays), the box is laid out, and the focus returns to
// the box with the caret just after the piece (or at the box's end when the
// layout moved text away).
PageChange InsertIntoPage(PageBoxes& boxes, int index, int caret, const QString& piece);

// Merges a later change into an earlier one: the later focus move wins.
void MergePageChange(PageChange& into, const PageChange& later);

// The OK of the library: page i is box i with line breaks as CR LF, blanked
// when it holds nothing but blanks and control characters; empty pages are
// closed up (A, "", C gives A, C, ""), and gMsgPageCount is the number of
// the last page that is not empty.
void HandBackPages(const std::array<QString, kPageBoxCount>& boxTexts);

// The Clear of the library and the reset of a caller: three empty pages and
// count 0.
void ClearHandBack();

// The pages handed back, joined in order (CR LF line breaks).
QString JoinedMsgPages();

// A starting text (CR LF) in the boxes' form ("\n").
QString PageTextToBox(const QString& text);

// The spreadsheet mode: the grid columns (1 to the column count - 1) whose
// header is marked as mapped to a field, in order, as the spreadsheet
// window reports them. Unset, no column is mapped.
using MappedColumnsAccessor = std::function<QList<int>()>;
void SetMappedColumnsAccessor(MappedColumnsAccessor accessor);
QList<int> MappedColumns();

// The merge list in the spreadsheet mode: the mapped columns as numbers, in
// order, column 4 (the message itself) left out.
QStringList ExcelMergeEntries(const QList<int>& mappedColumns);

// The palette: 102 captions inserted as they stand, five rows of six
// emoticons (0-29), three rows of fourteen characters (30-71) and five rows
// of six emoticons (72-101); and their tooltips ("" for most).
inline constexpr int kPaletteCount = 102;
const QStringList& PaletteCaptions();
QString PaletteToolTip(int index);
