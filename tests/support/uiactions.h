#pragma once
// Small actions the window tests share.

#include <QDateTimeEdit>
#include <QPoint>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class FrmAddMsg;
class MDImain;
class PictureButton;
class QLineEdit;
class QWidget;

// Presses and releases the left mouse button on Button, as a click does.
void Release(PictureButton* button);

// The first column of the first row of Sql run with Values bound; -1 when
// it gives no row or fails.
int QueryInt(const QString& sql, const QVariantList& values = {});

// Types Text into W one key event per character, as a keyboard does; unlike
// QTest::keyClicks it takes any character (Hangul arrives as text only).
void TypeText(QWidget* w, const QString& text);

// Edits Box where the caret stands, as a user does: the caret put after At
// characters (Home, then Right), then Keys one by one: "\b" Backspace,
// "\x7f" Delete, "\x16" a paste of Pasted through the clipboard
// (Shift+Insert), any other character typed. The box has the focus.
void EditAt(QLineEdit* box, int at, const QString& keys, const QString& pasted = {});

// Presses Keys into W one by one where its caret stands: "\b" Backspace,
// "\x7f" Delete, "\x16" a paste of Pasted through the clipboard (Ctrl+V),
// "\x18" a cut (Ctrl+X), "\x1a" undo (Ctrl+Z), "\x19" redo (the platform's
// redo keys), "\x10" a paste of Pasted by the right-click menu's 붙여넣기,
// "\x11" the menu's 실행 취소, any other character typed. The menu's entries
// are found by the Korean texts a user sees, so Qt's Korean catalogue must be
// installed (InstallQtTranslation).
void PressKeys(QWidget* w, const QString& keys, const QString& pasted = {});

// Pastes Text into Box where its caret stands, the way a user does it by
// Way: "Ctrl+V" or "Shift+Insert" through the clipboard, "menu" the
// right-click menu's 붙여넣기 (Qt's Korean catalogue installed), "drop" a
// text from another program dropped where a click would put the caret. The
// box has the focus. Fails the test when Way is none of these or the menu
// gives no 붙여넣기.
void PasteInto(QLineEdit* box, const QString& way, const QString& text);

// A table of pastes into a window's reservation hour and minute boxes, by
// every way PasteInto takes: the columns "minute" (the box), "held" (its
// text, the caret at its end), "way", "pasted" and "shown" (its text after).
void AddReservationPasteRows();
// Pastes the running test's row of that table into HourBox or MinuteBox,
// boxes the user can type into, and compares what the box then shows.
void PasteReservationRow(QLineEdit* hourBox, QLineEdit* minuteBox);

// Clicks into Box, selects its text with Ctrl+A and types Text over it, or
// presses Delete when Text is empty, the keys as an X11 keyboard sends them.
void TypeOver(QLineEdit* box, const QString& text);

// A table of keys pressed into a window's reservation hour or minute box:
// the columns "minute" (the box), "held" (its text), "how" (a selection as
// SelectIn takes it, from "from" to "to"; "" none, the caret after "from"
// characters), "keys", "shown" (its text after), "caret" (where the caret
// then stands) and "focus" ("hour" or "minute": the box holding the focus
// after the keys). Keys: "\x7f" Delete, "\b" Backspace, "\t" Tab, "\x02"
// Shift+Tab, any other character typed.
void AddReservationKeyRows();
// Presses the running test's row of that table into HourBox or MinuteBox,
// boxes the user can type into, as the window system sends the keys (Delete,
// Backspace and Tab carry the control characters an X11 keyboard gives
// them), and compares the text, the caret and the focus.
void PressReservationRow(QLineEdit* hourBox, QLineEdit* minuteBox);

// Opens W's right-click menu as the window system asks for it (a context
// menu event at W's middle), and picks the entry whose text, without its
// accelerator marks, begins with Entry by a click on it, and waits until
// W's window is active again. False when no menu opened or no enabled entry
// fits (the menu is then closed).
bool PickMenuEntry(QWidget* w, const QString& entry);

// The point of Box in the middle of those where a click puts the caret
// after At characters; none when no point does.
std::optional<QPoint> CaretPoint(QLineEdit* box, int at);

// Selects in Box as a user does, the box holding the focus. How: "Ctrl+A";
// "Shift+Home" (End first) or "Shift+End" (Home first); "double click"
// where a click puts the caret after From characters (the box selects the
// word there); "drag": the left button pressed where a click puts the caret
// after From characters, moved to where it puts it after To, released.
// False when How is none of these or no point of the box fits.
bool SelectIn(QLineEdit* box, const QString& how, int from = 0, int to = 0);

// Clicks into Part (year, month or day) of the date box, so that the caret
// stands Offset characters after the part's first digit (0: before it) with
// nothing selected, where a user's click there leaves it. The box shows a
// display format of fixed-width parts ("yyyy-MM-dd"). False when no point of
// the box puts the caret there.
bool ClickIntoDatePart(QDateTimeEdit* box, QDateTimeEdit::Section part, int offset);

// Types into the parts of the date box as a user does, the focus staying in
// it: "d31" clicks into the day and types 31 (y the year, M the month), "M+"
// clicks into the month and steps it with the Up key, "enter" presses Enter.
// False when a click does not reach its part.
bool TypeDateParts(QDateTimeEdit* box, const QStringList& steps);

// The columns of a table of selections typed over: "how", "from" and "to"
// as SelectIn takes them, "keys" and "pasted" as PressKeys takes them.
void AddSelectionEditColumns();
// Clicks into Box, selects in it and presses the keys of the running test's
// row of those columns; fails the test when nothing was selected.
void EditSelection(QLineEdit* box);

// Turns the mouse wheel by Steps notches (positive: away from the user)
// with the pointer on the middle of Target, as the window system reports
// it: to the widget under the pointer (a combo's own text box, say).
void WheelOver(QWidget* target, int steps);

// Runs Sql on the open database with Values bound in order; false when it
// could not be prepared or run.
bool ExecSql(const QString& sql, const QVariantList& values = {});

// Runs Action, which opens the message-title prompt, and once the prompt is
// up gives it to Answer; fails the test when no prompt opened.
void WithPrompt(const std::function<void(FrmAddMsg&)>& answer, const std::function<void()>& action);

// Logs in through the login dialog as a user would (ID, password, the login
// button) and returns the main window it opened, or null.
MDImain* LogInThroughDialog(const QString& id, const QString& password);

// The visible controls inside Root that the user cannot see whole because
// they reach outside Area (a widget, Root itself or one of its ancestors),
// each as "name x,y wxh" in Area's coordinates. Whatever lies inside a
// scrolling view (cells, a tree's rows) is the view's to show and is not
// looked at.
QStringList ControlsOutside(const QWidget* root, const QWidget* area);

// The visible controls inside Root (buttons, boxes, lists, labels with text)
// shown smaller than their minimum size hint, so that their captions or
// contents are cut or they overlap their neighbours, each as "name wxh <
// wxh". A control whose own maximum size is below its hint was made so on
// purpose and is not looked at, nor is anything inside a scrolling view.
QStringList ControlsSqueezed(const QWidget* root);

// What of Box's text the user cannot see: "" when the text shows whole in
// the box as it stands, else "name: text advance > room" (the room being the
// box's contents less its frame, text margins and the pixels the line edit
// keeps either side of its text).
class QLineEdit;
QString LineEditCut(const QLineEdit* box);

// The cells of the grid's first screen (the data rows shown at its top)
// whose shown text the grid cuts, each as "row,col text"; columns in skip
// are not looked at.
class FlexGrid;
QStringList ElidedCells(const FlexGrid* grid, const QList<int>& skip = {});

// The empty band right of the grid's last visible column, in pixels of its
// viewport with the grid scrolled to its left edge; negative when the
// columns reach beyond the viewport (the captions the user sees cut or
// scrolled out of sight).
int GridBand(const FlexGrid* grid);

// The tooltip a user resting the pointer on the grid's cell (Row counted as
// TextMatrix counts) is shown, as plain text; "" when none shows.
QString CellToolTip(FlexGrid* grid, int row, int col);
