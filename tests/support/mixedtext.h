#pragma once
// Random text for the text layer's tests: Hangul syllables among Latin
// letters and combining marks U+0300-U+036F, which the code page lacks and
// which may compose with the letter before them; with jamo and more Latin
// letters (Latin-1 and Extended-A/B) when wide. Header only, so the
// sanitized build of the text layer takes it as it is.

#include <QRandomGenerator>
#include <QString>

inline QString RandomMixedText(QRandomGenerator& rng, int maxTokens, bool wide) {
    QString text;
    const int tokens = rng.bounded(maxTokens + 1);
    for (int i = 0; i < tokens; ++i) {
        switch (rng.bounded(wide ? 5 : 4)) {
        case 0:
            text += QChar(char16_t(0x300 + rng.bounded(0x70)));
            break;
        case 1:
            text += QChar(char16_t(u'a' + rng.bounded(26)));
            break;
        case 3:
            if (wide) {
                text += QChar(char16_t(0x1100 + rng.bounded(0x100)));
                break;
            }
            [[fallthrough]];
        case 2:
            text += QChar(char16_t(0xAC00 + rng.bounded(11172)));
            break;
        default:
            text += QChar(char16_t(0xC0 + rng.bounded(0x180)));
            break;
        }
    }
    return text;
}
