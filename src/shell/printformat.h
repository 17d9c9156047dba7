#pragma once
// One right-aligned cell of the statistics printout, whose measures are in
// units of 17.6 twips.

#include <QString>

class PrintDoc;

// Twips in one unit of the statistics printout.
inline constexpr double kPrintUnitTwips = 17.6;

// No table border; current Y = y x 17.6 twips; a one-cell table w twips wide
// at the left margin, text aligned right, w = width x 17.6 rounded to whole
// twips and written back to width.
void SetPrintFormat(PrintDoc& doc, double& width, double y, const QString& text);
