#pragma once
// The initial-consonant key of a contact's name (tblMyMdb.namekey), the one
// rule every window that stores a contact uses and the index lists filter on:
// 1 to 14 for the consonant rows ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ, 15 for
// Latin letters and digits.

#include <QString>

// Key of the first character (16-bit code unit) of Name: a Hangul syllable
// by the consonant row it lies in (까 with 가), a lone consonant letter of
// the compatibility block by its row (ㄲ ㄸ ㅃ ㅆ ㅉ with their plain ones),
// ASCII letters and digits 15, everything else (ㅎ, the syllables from 하
// on, other letters of the block, fullwidth forms, Hanja, punctuation,
// blanks, other scripts) 14. The caller trims; an empty name gives 1.
int ComputeInitialIndex(const QString& name);
