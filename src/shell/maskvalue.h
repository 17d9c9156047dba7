#pragma once
// The one rule over masked values (post codes, dates, date fields, times): a
// text that is exactly what one of the program's masks shows while nothing
// is typed into it ("____-__-__" of a date, "___-___" of a post code and
// "______", the same with its dash removed as the registration window with
// own fields stores it, "__:__:__" of a time) is no value. Everything that
// shows, prints, exports, compares or merges such a column, and every box
// that asks whether its mask is still unfilled, reads it through here.
//
// Any other text is a value, however much of it is "_", "-" or ":": a cell
// or field holding "_" or "-_-" keeps it.

#include <QString>

// True when Text is one of the masks' placeholders, exactly.
bool IsMaskPlaceholder(const QString& text);

// Text as it stands, or "" when it is a mask's placeholder.
QString MaskedValueText(const QString& text);
