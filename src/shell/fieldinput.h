#pragma once
// Shared behaviour of input fields: focus colours, keyboard input mode, Enter
// and Escape moving the focus, digit-only fields and re-dashed telephone
// numbers. A window binds each field once with BindField; the procedures are
// also callable on their own.

#include <QFlags>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

enum class FieldFlag : unsigned {
    FocusColours = 0x01, // grey (223, 223, 221) with the focus, white without; focus selects all
    Hangul = 0x02,       // Korean text: asks Hangul input on focus
    Latin = 0x04,        // ASCII text: asks Latin input on focus
    EnterMoves = 0x08,   // Enter: next field, Escape: previous field
    DigitsOnly = 0x10,   // only digits, Backspace and Enter typed; no input method
    MobileNumber = 0x20, // text re-dashed by FormatHandPhone on every change (LayOutTelephone)
    TelNumber = 0x40,    // text re-dashed by FormatTelNo on every change (LayOutTelephone)
    FocusedWheel = 0x80, // a combo box: takes the wheel only while it has the focus
};
Q_DECLARE_FLAGS(FieldFlags, FieldFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(FieldFlags)

// The focus colour of a field.
inline constexpr unsigned kFocusBackRgb = 0xDFDFDD; // RGB(223, 223, 221)

void TxtFocusIn(QWidget* field); // QLineEdit (masked or not) or QComboBox
void TxtFocusOut(QWidget* field);
void HangulOn(QWidget* field);
void HangulOff(QWidget* field);
// Enter moves the focus to the next field, Escape to the previous one.
// Returns true when the key moved the focus (the caller consumes it).
bool EnterToTab(QWidget* field, int key);
// True when the key may reach a digit-only field: a digit, a key that types
// nothing, or one of the box's own editing keys (IsBoxEditingKey), a paste
// only while the clipboard holds nothing but digits.
bool NumberKeyOnly(const QKeyEvent& key);
// The keys with which a text box selects all, copies, cuts, pastes, undoes
// and redoes (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Shift+Insert, Ctrl+Z...).
// They carry a character as well (Ctrl+A an "a" or a control code), which a
// box that takes only some characters must not take for one typed: it lets
// them through, and judges what a paste brings.
bool IsBoxEditingKey(const QKeyEvent& key);

// Applies the behaviours of flags to field through an event filter. onEnter,
// when given, is the field's own Enter action (a search box): it runs first,
// then the focus moves. Binding a field again replaces its flags.
//
// A text box with its own handling of keys (DigitsOnly, MobileNumber,
// TelNumber, or an input mask) takes every paste (Ctrl+V, Shift+Insert, its
// right-click menu, a middle click, a drop) as typed: character by character
// through that handling, passing over the dashes and blanks of a telephone
// number and a mask's separators, or refused whole, the box keeping its text,
// when typing would not have taken all of it. Its undo is its own: one
// Ctrl+Z (or the menu's) takes back one step whole, a run of typing (with
// the selection it replaced), a run of deletions, a paste or a cut; a text
// the program sets leaves nothing to undo. A double click in a telephone
// box selects the whole number.
void BindField(QWidget* field, FieldFlags flags, std::function<void()> onEnter = {});
FieldFlags BoundFlags(const QWidget* field);

// More of a text box's binding. format: the re-dash rule of a MobileNumber or
// TelNumber box in place of FormatHandPhone or FormatTelNo. maxLength: the
// most characters the user can type (0 no limit). The limit refuses typed
// input only: a text set by the program is kept whole, so a longer stored
// value is never cut by a load and a save.
struct FieldOptions {
    std::function<void()> onEnter;
    QString (*format)(const QString&) = nullptr;
    int maxLength = 0;
};
void BindField(QWidget* field, FieldFlags flags, FieldOptions options);

// Leave checks: a check of a field's content when the user leaves it (a
// date, a number's length, a folder name). The check runs after the focus
// event (so its message box does not open inside it), and only while the
// field is enabled and visible in a shown window and has not taken the focus
// back meanwhile: closing the window or switching its page checks nothing.
// It returns false when it refused: it has shown its message and, where it
// says so, put the focus back.
//
// Picture buttons take no focus, so pressing one leaves the focus where it
// was; an action button first calls PassLeaveCheck, which runs the check of
// the field holding the focus in its window, and does nothing more when that
// refuses.
//
// A save stores every box of its window, also one the user left without its
// check running (a page switch hides the box first, a click on a picture
// button leaves the focus where it was). FirstRefusedTypedBox runs, before
// the save, the check of every bound box inside Window whose text the user
// has changed since the program last set it, whichever page shows it and
// whether it is enabled or not (a box hidden itself is not in use), in the
// window's tab order; a bound widget
// that holds no text box is checked always. It stops at the first refusal
// and returns that box (whose check has shown its message; a hidden box
// could not take the focus back, so the caller shows it); null when every
// check passed. A box the user has not typed into keeps what the program
// put there and is not checked.
using LeaveCheck = std::function<bool()>;
void BindLeaveCheck(QWidget* field, LeaveCheck check);
bool PassLeaveCheck(QWidget* window);
QWidget* FirstRefusedTypedBox(QWidget* window);

// A masked box (a QLineEdit with an input mask) showing a stored value.
// Masked: the value in the form its mask takes (ShownDate, ShownPost), none
// when the mask cannot take it. Stored: the value as it stands. The box
// shows Masked through its mask; else a Stored that is no mask placeholder
// as it stands, its start in view, the mask set aside (a post code of five
// digits, a date written "2007-4-17" are shown, not an empty mask); else its
// empty mask. A text so shown stays until the user edits the box (a typed
// character, Backspace, Delete, a paste) or something sets another text: the
// mask is then back, empty for the user's edit to land in, or holding the
// text set.
void ShowInMask(QLineEdit* box, const std::optional<QString>& masked, const QString& stored);
// True while Box shows a stored text its mask could not take and nobody has
// edited it since: Box->text() is that text, which a save writes back as it
// stands and a leave check lets pass.
bool ShowsUnmaskedText(const QLineEdit* box);
