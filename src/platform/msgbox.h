#pragma once
// Every message box of the program goes through MsgBox. The gui installs a
// presenter (a QMessageBox) at start-up; tests install a responder that
// records each box and answers it, so no test ever waits on a modal box.

#include <QString>

#include <functional>
#include <optional>

enum class MsgButtons { OKOnly, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { OK, Cancel, Yes, No };

struct MsgBoxRequest {
    QString text; // as given: carriage returns kept
    MsgButtons buttons = MsgButtons::OKOnly;
    MsgIcon icon = MsgIcon::None;
    QString title; // never empty: "Tessaro" when the caller gave none
    // The button Enter answers with, and the one the focus starts on. None
    // (or a button the box does not have): the box's usual one, Yes or OK.
    std::optional<MsgResult> defaultButton;
};

using MsgBoxPresenter = std::function<MsgResult(const MsgBoxRequest&)>;

// The program's title, carried by a box given no title of its own.
QString ProgramTitle();

// DefaultButton names the answer Enter gives, where a habitual Enter must not
// be the answer that acts (a question whose yes stores everything again).
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OKOnly, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), std::optional<MsgResult> defaultButton = std::nullopt);

// True while a box is open (its presenter has not returned): what would open
// another box over it can wait for it to close.
bool MsgBoxShowing();

// The information box titled "확인", the most common form.
MsgResult MsgInfo(const QString& text);
// The plain box: OK only, no icon, the program's title.
MsgResult MsgPlain(const QString& text);

// Installs the presenter (gui) or a test's responder; returns the previous one.
MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter);

// A one-line prompt: the text typed, or nothing when it was cancelled.
struct InputBoxRequest {
    QString prompt;
    QString title; // never empty: the program's title when the caller gave none
    QString defaultText;
};
using InputBoxPresenter = std::function<std::optional<QString>(const InputBoxRequest&)>;

// Asks for one line of text. Returns the text as typed, "" when the prompt
// was cancelled (an empty answer and a cancel look the same to the caller).
// Opens nothing while boxes are suppressed or without a presenter.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// Installs the prompt's presenter (gui) or a test's responder; returns the
// previous one.
InputBoxPresenter SetInputBoxPresenter(InputBoxPresenter presenter);

// While suppressed (the program is ending) no box or prompt opens: MsgBox returns at
// once with the answer that changes nothing, InputBox with "".
void SetMsgBoxesSuppressed(bool suppressed);
bool MsgBoxesSuppressed();

// Display form of a box text: CR LF and lone CR become line breaks.
QString MsgBoxDisplayText(const QString& text);
