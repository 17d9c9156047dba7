#pragma once
// The label options of the label screen: what is printed (cmbPrtFlag), the
// sheet kind (cmbEnvelope) and the address kind (cmbAddress), and what they do
// to the quantity and the marks of the recipient grid.

#include "labels/dmrecipients.h"

#include <QString>

// The indices of cmbPrtFlag.
enum LabelMode : int {
    kLabelSenderAndReceiver = 0, // "발신/수신"
    kLabelSenderOnly = 1,        // "발신": txtQuant is the number of sender labels
    kLabelReceiverOnly = 2,      // "수신"
};

// The indices of cmbEnvelope.
enum SheetKind : int {
    kSheetSmallEnvelope = 0, // "소봉투", 2 × 7 labels a page
    kSheetLargeEnvelope = 1, // "대봉투", 2 × 3
    kSheetPostcard = 2,      // "엽서", 3 × 8
};

// The labels of one full sheet of a kind: "14", "6", and "24" for any other
// value.
QString OneSheetQuantity(int sheetKind);

// The rows marked "○" or "△", header row not counted.
int CountPrintable(const RecipientGrid& grid);

// Marks every row again from its address and post-code cells of the address
// kind (marks the user toggled are replaced) and returns the printable rows.
int RemarkRecipients(RecipientGrid& grid, int addressKind);
