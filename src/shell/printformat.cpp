#include "shell/printformat.h"

#include "platform/printdoc.h"

#include <cmath>

namespace {
// The statistics printout measures in units of 17.6 twips.
constexpr double kTwipsPerUnit = 17.6;
} // namespace

void SetPrintFormat(PrintDoc& doc, double& width, double y, const QString& text) {
    doc.SetTableBorder(0);
    doc.SetCurrentY(y * kTwipsPerUnit);
    // Whole twips, halves away from zero.
    const double w = std::round(width * kTwipsPerUnit);
    width = w;
    doc.AddTable({DocTableColumn{int(w), Qt::AlignRight}}, {{text}});
}
