/*
 * Routes message and input boxes through replaceable presenters kept in function-local statics, so
 * core code can ask questions without a user interface. A global flag suppresses all boxes; with
 * it set, or without a presenter, each call takes a fixed answer that changes nothing: OK, No or
 * Cancel for message boxes, empty text for input boxes. MsgBox counts the boxes in progress so
 * MsgBoxShowing can tell when one is open, nested ones included, and replaces any answer its
 * button set does not allow.
 */
#include "platform/msgbox.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace {
bool g_suppressed = false;
int g_showing = 0; // boxes open, one inside another

MsgBoxPresenter& Presenter() {
    static MsgBoxPresenter p;
    return p;
}

InputBoxPresenter& PromptPresenter() {
    static InputBoxPresenter p;
    return p;
}

// Without a presenter (core alone) a box cannot be shown: take the answer
// that changes nothing.
MsgResult QuietAnswer(MsgButtons b) {
    switch (b) {
    case MsgButtons::OKOnly:
        return MsgResult::OK;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
        return MsgResult::Cancel;
    }
    // Reached only for a value outside the listed button sets.
    return MsgResult::Cancel;
}

bool Allowed(MsgButtons b, MsgResult r) {
    switch (b) {
    case MsgButtons::OKOnly:
        return r == MsgResult::OK;
    case MsgButtons::OKCancel:
        return r == MsgResult::OK || r == MsgResult::Cancel;
    case MsgButtons::YesNo:
        return r == MsgResult::Yes || r == MsgResult::No;
    case MsgButtons::YesNoCancel:
        // YesNoCancel takes any answer but OK.
        return r != MsgResult::OK;
    }
    return false;
}
} // namespace

QString ProgramTitle() {
    return u"Tessaro"_s;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 std::optional<MsgResult> defaultButton) {
    if (g_suppressed) return QuietAnswer(buttons);
    MsgBoxRequest req{text, buttons, icon, title.isEmpty() ? ProgramTitle() : title, defaultButton};
    if (!Presenter()) {
        qWarning("message box without presenter: %s", qUtf8Printable(text));
        return QuietAnswer(buttons);
    }
    // The count rises before the presenter runs, so code running while the box is open, such as a
    // second box, sees MsgBoxShowing true.
    ++g_showing;
    const MsgResult r = Presenter()(req);
    --g_showing;
    // A Yes/No box is answered Yes or No only (closing it is No), and so on.
    return Allowed(buttons, r) ? r : QuietAnswer(buttons);
}

bool MsgBoxShowing() {
    return g_showing > 0;
}

MsgResult MsgInfo(const QString& text) {
    return MsgBox(text, MsgButtons::OKOnly, MsgIcon::Information, u"확인"_s);
}

MsgResult MsgPlain(const QString& text) {
    return MsgBox(text, MsgButtons::OKOnly, MsgIcon::None, QString());
}

MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter) {
    MsgBoxPresenter old = std::move(Presenter());
    Presenter() = std::move(presenter);
    return old;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    if (g_suppressed) return QString();
    if (!PromptPresenter()) {
        qWarning("input box without presenter: %s", qUtf8Printable(prompt));
        return QString();
    }
    // A presenter giving no answer (nullopt) yields empty text, the same as an empty entry.
    const std::optional<QString> typed =
        PromptPresenter()({prompt, title.isEmpty() ? ProgramTitle() : title, defaultText});
    return typed.value_or(QString());
}

InputBoxPresenter SetInputBoxPresenter(InputBoxPresenter presenter) {
    InputBoxPresenter old = std::move(PromptPresenter());
    PromptPresenter() = std::move(presenter);
    return old;
}

void SetMsgBoxesSuppressed(bool suppressed) {
    g_suppressed = suppressed;
}

bool MsgBoxesSuppressed() {
    return g_suppressed;
}

// Example: "a\r\nb\rc" becomes "a\nb\nc"; CRLF is replaced first so it gives one line break, not
// two.
QString MsgBoxDisplayText(const QString& text) {
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    return t;
}
