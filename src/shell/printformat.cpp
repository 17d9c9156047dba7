/*
 * Places one right-aligned text cell on the print document, converting printout units to twips.
 */
#include "shell/printformat.h"

#include "platform/printdoc.h"

#include <cmath>

void SetPrintFormat(PrintDoc& doc, double& width, double y, const QString& text) {
    doc.SetTableBorder(0);
    doc.SetCurrentY(y * kPrintUnitTwips);
    // Whole twips, halves away from zero.
    const double w = std::round(width * kPrintUnitTwips);
    // The caller gets the width back in twips: a width of 10 returns as 176.
    width = w;
    doc.AddTable({DocTableColumn{int(w), Qt::AlignRight}}, {{text}});
}
