#include "spreadsheet/initialindex.h"

#include <array>

namespace {

// First syllable of each consonant row, keys 1 to 13; the row of 하 (14)
// runs to the end of the block.
constexpr std::array<char16_t, 14> kRowStarts = {0xAC00, 0xB098, 0xB2E4, 0xB77C, 0xB9C8, 0xBC14, 0xC0AC,
                                                 0xC544, 0xC790, 0xCC28, 0xCE74, 0xD0C0, 0xD30C, 0xD558};

struct Letter {
    char16_t code;
    int key;
};
// The lone consonant letters with a key of their own (ㅎ falls to 14 anyway).
constexpr std::array<Letter, 19> kLetters = {{
    {0x3131, 1},  {0x3132, 1},  {0x3134, 2},  {0x3137, 3},  {0x3138, 3},  {0x3139, 4}, {0x3141, 5},
    {0x3142, 6},  {0x3143, 6},  {0x3145, 7},  {0x3146, 7},  {0x3147, 8},  {0x3148, 9}, {0x3149, 9},
    {0x314A, 10}, {0x314B, 11}, {0x314C, 12}, {0x314D, 13}, {0x314E, 14},
}};

} // namespace

int ComputeInitialIndex(const QString& name) {
    if (name.isEmpty()) return 1;
    const char16_t c = name.front().unicode();
    if (c >= kRowStarts.front() && c < kRowStarts.back()) {
        for (int key = 1; key < int(kRowStarts.size()); ++key)
            if (c < kRowStarts[key]) return key;
    }
    for (const Letter& l : kLetters)
        if (c == l.code) return l.key;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return 15;
    return 14;
}
