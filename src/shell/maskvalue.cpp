#include "shell/maskvalue.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

bool IsMaskPlaceholder(const QString& text) {
    // What the masks show untouched: "0000-00-00;_" (dates and date fields),
    // "000-000;_" (post codes, also stored without the dash) and "99:99:99;_"
    // (the time boxes of the history windows).
    static const std::array kPlaceholders{u"____-__-__"_s, u"___-___"_s, u"______"_s, u"__:__:__"_s};
    for (const QString& placeholder : kPlaceholders)
        if (text == placeholder) return true;
    return false;
}

QString MaskedValueText(const QString& text) {
    return IsMaskPlaceholder(text) ? QString() : text;
}
