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

QString FormatRate(qint64 part, qint64 whole) {
    if (whole == 0) return {};
    // Tenths of a percent: part x 1000 / whole, rounded half away from zero.
    // 128-bit, so no count the tables can hold overflows.
    const bool negative = (part < 0) != (whole < 0) && part != 0;
    const __int128 num = __int128(part < 0 ? -__int128(part) : __int128(part)) * 1000;
    const __int128 den = whole < 0 ? -__int128(whole) : __int128(whole);
    const __int128 tenths = (2 * num + den) / (2 * den);
    const qint64 t = qint64(tenths);
    QString text = QString::number(t / 10) + u'.' + QChar(char16_t(u'0' + t % 10));
    if (negative && t != 0) text.prepend(u'-');
    return text;
}
