/*
 * Converts colours packed as blue-green-red integers to and from QColor, converts twips to and
 * from pixels of the primary screen, and maps the Korean Windows faces to Nanum fonts when a GUI
 * application starts.
 */
#include "platform/units.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// The low byte is red: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
QColor ColorFromBgr(BgrColor bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

BgrColor BgrFromColor(const QColor& color) {
    return BgrColor(color.red()) | (BgrColor(color.green()) << 8) | (BgrColor(color.blue()) << 16);
}

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Without a GUI application, a screen or a positive dpi the result is 15 twips per pixel, 1440 /
// 96; at 120 dpi it is 12.
double TwipsPerPixel(bool horizontal) {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) return 15.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
}

} // namespace

double TwipsPerPixelX() {
    return TwipsPerPixel(true);
}
double TwipsPerPixelY() {
    return TwipsPerPixel(false);
}

// Rounded to the nearest pixel, halves away from zero: 22.5 twips at 15 twips per pixel give 2
// pixels.
int TwipsToPixelsX(double twips) {
    return int(std::lround(twips / TwipsPerPixelX()));
}
int TwipsToPixelsY(double twips) {
    return int(std::lround(twips / TwipsPerPixelY()));
}
int PixelsToTwipsX(double pixels) {
    return int(std::lround(pixels * TwipsPerPixelX()));
}
int PixelsToTwipsY(double pixels) {
    return int(std::lround(pixels * TwipsPerPixelY()));
}

void InstallFontSubstitutes() {
    const struct {
        QString face;
        QStringList nanum;
    } faces[] = {{u"돋움"_s, {u"NanumGothic"_s}},
                 {u"굴림"_s, {u"NanumGothic"_s}},
                 {u"굴림체"_s, {u"NanumGothicCoding"_s}}}; // the fixed-width face
    for (const auto& [face, nanum] : faces) {
        // Inserts only when the list differs, so repeated calls add no duplicate substitutes.
        if (QFont::substitutes(face) != nanum) QFont::insertSubstitutions(face, nanum);
    }
}

namespace {
// Every process that links the windows gets the substitutes before its first
// window is built.
void InstallFontSubstitutesAtStart() {
    // Runs when the QCoreApplication is built; the substitutes are installed only in a GUI
    // application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) InstallFontSubstitutes();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(InstallFontSubstitutesAtStart)
