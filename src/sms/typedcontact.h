#pragma once
// The contact ID a recipient typed by hand carries (a number in the SMS
// composer, an address in the mail composer or a workbook row in the mail
// picker): no contact of the address book has it, so a merge finds no
// values for it.

inline constexpr int kTypedContactId = -1;
