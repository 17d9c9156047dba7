#include "spreadsheet/vbtext.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <string>

double Val(const QString& text) {
    // Collect the characters of the leading number, blanks skipped, into a
    // plain ASCII form that strtod reads without any locale.
    std::string num;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n'))
            ++i;
    };
    auto digits = [&] {
        bool any = false;
        for (skipBlanks(); i < n && text[i] >= u'0' && text[i] <= u'9'; skipBlanks()) {
            num += char(text[i].unicode());
            ++i;
            any = true;
        }
        return any;
    };

    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') num += '-';
        ++i;
    }
    bool any = digits();
    skipBlanks();
    if (i < n && text[i] == u'.') {
        num += '.';
        ++i;
        any = digits() || any;
    }
    if (!any) return 0.0;
    skipBlanks();
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        const qsizetype mark = i;
        const size_t kept = num.size();
        std::string exp = "e";
        ++i;
        skipBlanks();
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            exp += char(text[i].unicode());
            ++i;
        }
        num += exp;
        if (!digits()) {
            // "12e" or "12e+" is just 12.
            num.resize(kept);
            i = mark;
        }
    }
    // An exponent beyond the double range gives an infinity, which every
    // range check then refuses.
    return std::strtod(num.c_str(), nullptr);
}

int CInt(double value) {
    if (std::isnan(value)) return 0;
    // nearbyint rounds in the current mode; round-to-nearest is ties-to-even.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    if (r >= double(INT_MAX)) return INT_MAX;
    if (r <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}
