/*
 * Records a field's requested input mode as a string property on the widget and turns it into
 * input-method settings: Hangul and Latin enable the input method and clear or set the Latin-only
 * hint, Off disables it, and Unset only clears the property. GetInputMode reads the property back,
 * and any other text maps to Unset.
 */
#include "platform/inputmode.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr const char* kProperty = "tessaroInputMode";
}

void SetInputMode(QWidget* field, InputMode mode) {
    if (!field) return;
    Qt::InputMethodHints hints = field->inputMethodHints();
    switch (mode) {
    case InputMode::Unset:
        field->setProperty(kProperty, QVariant());
        break;
    case InputMode::Hangul:
        field->setProperty(kProperty, u"hangul"_s);
        field->setAttribute(Qt::WA_InputMethodEnabled, true);
        hints &= ~Qt::ImhLatinOnly;
        break;
    case InputMode::Latin:
        field->setProperty(kProperty, u"latin"_s);
        field->setAttribute(Qt::WA_InputMethodEnabled, true);
        hints |= Qt::ImhLatinOnly;
        break;
    case InputMode::Off:
        field->setProperty(kProperty, u"off"_s);
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        break;
    }
    // Hints are written back for every mode, so Unset and Off keep whatever Latin-only hint the
    // field already had.
    field->setInputMethodHints(hints);
    if (field->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints | Qt::ImEnabled);
}

InputMode GetInputMode(const QWidget* field) {
    if (!field) return InputMode::Unset;
    const QString mode = field->property(kProperty).toString();
    if (mode == "hangul"_L1) return InputMode::Hangul;
    if (mode == "latin"_L1) return InputMode::Latin;
    if (mode == "off"_L1) return InputMode::Off;
    return InputMode::Unset;
}
