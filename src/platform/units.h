#pragma once
// Measures and colours as the windows were designed: positions and sizes in
// twips (1440 to the inch), colours as &HBBGGRR values (blue in the high
// byte), and the two face names of the design, which Linux does not have.

#include <QColor>
#include <QtGlobal>

// A colour written &HBBGGRR: &H975A00 is red 00, green 5A, blue 97.
using BgrColor = quint32;

QColor ColorFromBgr(BgrColor bgr);
BgrColor BgrFromColor(const QColor& color);

// Twips per pixel by the primary screen's logical DPI (15 at 96 dpi, the
// offscreen value; 15 when there is no screen).
double TwipsPerPixelX();
double TwipsPerPixelY();
// Rounded to whole pixels / twips.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
int PixelsToTwipsX(double pixels);
int PixelsToTwipsY(double pixels);

// "돋움" and "굴림" are replaced by NanumGothic, the fixed-width "굴림체" by
// NanumGothicCoding, in every font lookup, so Hangul shows instead of boxes. Called at start-up by the
// program and by any test that opens a window; calling it again changes nothing.
void InstallFontSubstitutes();
