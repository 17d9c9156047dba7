#pragma once
// The keyboard input mode asked for one field. Linux has no per-field input
// method switch: the mode is recorded on the widget (property
// "tessaroInputMode": "hangul", "latin" or "off"), Latin fields get the
// Latin-only hint, Hangul fields none, and the input method is asked to
// update when the field has the focus. The mode is a hint, not a guarantee.

class QWidget;

enum class InputMode {
    Unset,  // never asked
    Hangul, // Korean text
    Latin,  // ASCII text: IDs, passwords, numbers, addresses
    Off,    // no input method at all (digit-only fields)
};

void SetInputMode(QWidget* field, InputMode mode);
InputMode GetInputMode(const QWidget* field);
