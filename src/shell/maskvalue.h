#pragma once
// The one rule over masked values (post codes, dates, date fields, times): a
// text made only of a mask's placeholder characters ("______", "___-___",
// "____-__-__", "__:__:__", as older files and the original program left
// untouched boxes) is no value. Everything that shows, prints, exports,
// compares or merges such a column, and every box that asks whether its
// mask is still unfilled, reads it through here.

#include <QString>

// True when Text holds at least one "_" and nothing but "_", the masks'
// separators "-" and ":", and blanks.
bool IsMaskPlaceholder(const QString& text);

// Text as it stands, or "" when it is a mask's placeholder.
QString MaskedValueText(const QString& text);
