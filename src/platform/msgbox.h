#pragma once
// Every message box of the program goes through MsgBox. The gui installs a
// presenter (a QMessageBox) at start-up; tests install a responder that
// records each box and answers it, so no test ever waits on a modal box.

#include <QString>

#include <functional>

enum class MsgButtons { OKOnly, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { OK, Cancel, Yes, No };

struct MsgBoxRequest {
    QString text; // as given: carriage returns kept
    MsgButtons buttons = MsgButtons::OKOnly;
    MsgIcon icon = MsgIcon::None;
    QString title; // never empty: "Tessaro" when the caller gave none
};

using MsgBoxPresenter = std::function<MsgResult(const MsgBoxRequest&)>;

// The program's title, carried by a box given no title of its own.
QString ProgramTitle();

MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OKOnly, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString());

// The information box titled "확인", the most common form.
MsgResult MsgInfo(const QString& text);
// The plain box: OK only, no icon, the program's title.
MsgResult MsgPlain(const QString& text);

// Installs the presenter (gui) or a test's responder; returns the previous one.
MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter);

// While suppressed (the program is ending) no box opens: MsgBox returns at
// once with the answer that changes nothing.
void SetMsgBoxesSuppressed(bool suppressed);
bool MsgBoxesSuppressed();

// Display form of a box text: CR LF and lone CR become line breaks.
QString MsgBoxDisplayText(const QString& text);
