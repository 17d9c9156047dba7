/*
 * Measures text in code page 949 bytes. CutStringByLength walks the code units and takes each
 * one's width from cp949's table. CountMessagePages cuts 80-byte pieces from the encoded text to
 * count up to four pages, and MessagePageColour turns that count into a cell background.
 */
#include "spreadsheet/pagecount.h"

#include "platform/cp949.h"

QString CutStringByLength(const QString& text, int& start, int limit) {
    QString result;
    if (start < 1) return result;
    const qsizetype len = text.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
    const quint8* widths = cp949::BmpWidths();
    int count = 0;
    qsizetype i = start - 1;
    const qsizetype first = i;
    while (i < len) {
        const char16_t u = d[i];
        int units = 1;
        int width;
        if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(d[i + 1])) {
            units = 2;
            width = 1; // outside the code page: one "?"
        } else {
            width = widths[u];
        }
        count += width;
        if (count > limit) break;
        i += units;
    }
    result = text.mid(first, i - first);
    start = static_cast<int>(i + 1);
    return result;
}

int CountMessagePages(const QString& text) {
    // Counted on the text as it will be encoded, as MakeSMSPage does.
    const QString t = cp949::AsEncoded(text);
    int start = 1;
    for (int piece = 1; piece <= 4; ++piece) {
        // An empty piece means the text has ended. Exactly 80 bytes gives an empty piece 2 and so
        // 1 page; an empty text gives an empty piece 1 and still counts 1.
        if (CutStringByLength(t, start, 80).isEmpty()) return piece == 1 ? 1 : piece - 1;
    }
    return 4;
}

quint32 MessagePageColour(int pages) {
    switch (pages) {
    case 2:
        return 0xE5FFE8;
    case 3:
        return 0x80FFFF;
    case 4:
        return 0xFFC0FF;
    default:
        return 0xFFFFFF;
    }
}
