#pragma once
// The rules of the SMS composer that need no window: the 240-byte message box
// with its counter and page label, insertion at the caret, the reservation
// checks, the checks of the send button and the delivery time it composes.
//
// Line breaks: the composer's editor holds "\n"; the program's form of a
// message has CR LF, two bytes each, as stored texts and history count them.
// Functions named "Box" take the editor's form and count a "\n" as two bytes.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class RecipientLists;
class clsSendInfo;

// ---- the message box ------------------------------------------------------

inline constexpr int kMessageLimitBytes = 240;

// "\n" -> CR LF (the program's form of the message).
QString BoxTextToMessage(const QString& boxText);
// CR LF and a lone CR -> "\n" (the editor's form).
QString MessageToBoxText(const QString& message);

// Code-page-949 bytes of the box text, a line break counting two.
int BoxByteLength(const QString& boxText);

// The longest leading part of boxText whose length is at most limit bytes:
// characters removed from the end, a double-byte character or a line break
// as a whole. boxText itself when it fits.
QString CutBoxText(const QString& boxText, int limit = kMessageLimitBytes);

// What txtMsgLength shows: limit minus bytes, in decimal.
QString BytesLeftText(int bytes);
// What lblPage shows: "1Page" up to 80 bytes, "2Page" up to 160, else "3Page".
QString PageLabel(int bytes);

// "240Byte만 전송할수 있습니다."
QString MessageFullText();

// The 72 symbols of the symbol pad, by index (0 to 71); "" outside.
inline constexpr int kSymbolCount = 72;
QString ComposerSymbol(int index);

// The merge list: "성명", "이름", "성", "직위", then the names of user's own
// fields in the database's order. A failing read gives the four alone.
QStringList MergeFieldNames(const QString& user);

// The user's callback number from the settings row with every "-" removed;
// nothing when the user has no row or the read fails.
std::optional<QString> LoadCallbackNumberOf(const QString& user);

// ---- reservation inputs ---------------------------------------------------

// "현재보다 과거입니다. 다시 설정해주세요!"
QString PastTimeText();

// The value of an hour or minute box; an empty box or one that is not a
// decimal number counts as 0.
int BoxNumber(const QString& text);

// A reservation box's text that names an hour (one or two ASCII digits, at
// most 23) or a minute (at most 59). The boxes take nothing else typed or
// pasted (SetupReservBox); an empty box names neither.
bool NamesReservHour(const QString& text);
bool NamesReservMinute(const QString& text);

// The hour box is refused when it lies outside 0-23, or when the date is
// today and the hour is before the present hour.
bool HourRefused(const QDate& date, const QString& hour, const QDateTime& now);
// The minute box is refused when it lies outside 0-59, or when the date is
// today, the hour box holds the present hour and the minute is before the
// present minute.
bool MinuteRefused(const QDate& date, const QString& hour, const QString& minute, const QDateTime& now);
// The date is refused when it is before today.
bool DateRefused(const QDate& date, const QDateTime& now);

// ---- the send button ------------------------------------------------------

// The controls a refusal puts the focus on.
enum class ComposerControl { Text1, txtBackNo, txtSendNo, txtReservHour, txtReservMin };

struct ComposerRefusal {
    QString message; // shown with the information icon, title "확인"
    ComposerControl focus;
};

// What the send button reads from the window.
struct ComposerForm {
    QString message;           // Text1, program form (CR LF)
    QString backNo;            // txtBackNo
    QString accountCallBackNo; // gCallBackNo, used when txtBackNo is empty
    QString typedNumber;       // txtSendNo
    bool immediate = true;     // Option2 set
    QDate reservDate;          // DTPicker1
    QString reservHour;        // txtReservHour
    QString reservMin;         // txtReservMin
    QDateTime now;             // the present moment
};

// The outcome of the checks.
struct ComposerPlan {
    // Text1 without its trailing blanks: the box takes it even when a later
    // check refuses.
    QString message;
    // The typed number went into the lists: txtSendNo is emptied.
    bool typedNumberTaken = false;
    // Set when the send is refused; the fields below are then empty.
    std::optional<ComposerRefusal> refusal;
    QString level;        // "1" immediate, "2" reserved
    QString deliveryTime; // "yyyy-MM-dd HH:mm:ss"
    QString callBackNo;   // digits only
};

// Trailing blanks (U+0020) removed; line breaks and tabs stay.
QString RemoveTrailingBlanks(const QString& text);

// The checks of the send button in their order: the text, the callback
// number, the typed number (appended to lists when it passes, even if a later
// check refuses), at least one recipient, and in reserved mode an hour of
// 0-23 and a minute of 0-59. Then the level and the delivery time: the
// present moment, or the reservation date, hour and minute (two digits each)
// and ":00". A reserved time already past is not refused here.
ComposerPlan PlanComposerSend(const ComposerForm& form, RecipientLists& lists);

// The batch of a plan that passed: one message per recipient in list order,
// each with the delivery time, the recipient's number, the callback number
// and the text laid out in pages: the plan's message without its carriage
// returns (line feeds stay), its merge fields filled for the recipient's
// contact (kTypedContactId for a typed number), through MakeSMSPage. Nothing when the
// batch is built; the database's message, with nothing added to the batch,
// when the message names a field that is not fixed and the user's field
// definitions cannot be read (the recipients would get the bracket), or
// when the contacts' values cannot be read, even part-way (they would get
// "**" for every field).
std::optional<QString> BuildComposerBatch(clsSendInfo& batch, const RecipientLists& lists,
                                          const ComposerPlan& plan);
