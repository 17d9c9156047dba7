/*
 * Derives the label screen's quantity text from the sheet kind. It also counts or recomputes the
 * printable marks of the recipient grid rows from row 1 onward, row 0 being the heading.
 */
#include "labels/labeloptions.h"

using namespace Qt::Literals::StringLiterals;

QString OneSheetQuantity(int sheetKind) {
    switch (sheetKind) {
    case kSheetSmallEnvelope:
        return u"14"_s;
    case kSheetLargeEnvelope:
        return u"6"_s;
    default:
        return u"24"_s;
    }
}

int CountPrintable(const RecipientGrid& grid) {
    int printable = 0;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (IsPrintableMark(grid.Cell(row, kDmColMark))) ++printable;
    return printable;
}

int RemarkRecipients(RecipientGrid& grid, int addressKind) {
    const int addressCol = AddressColumnOf(addressKind);
    const int postCol = PostColumnOf(addressKind);
    int printable = 0;
    for (int row = 1; row < grid.RowCount(); ++row) {
        // Each mark comes from that row's address and post-code cells for the chosen address kind.
        const QString mark = RecipientMark(grid.Cell(row, addressCol), grid.Cell(row, postCol));
        grid.SetCell(row, kDmColMark, mark);
        if (IsPrintableMark(mark)) ++printable;
    }
    return printable;
}
