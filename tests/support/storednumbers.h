#pragma once
// Numbers as a contact may hold them, and what every window that shows a
// stored number (the read-only detail, the lists, the export) shows of each:
// dashes added only where the layout fits the number and keeps its partings,
// anything else as stored.

// For a _data function: the columns "stored" (put in handphone, phone1,
// phone2 and fax), "mobile" (what a mobile-number cell shows) and "tel"
// (what a telephone or fax cell shows), one row per number.
void StoredNumberRows();
