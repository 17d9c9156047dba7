/*
 * Installs Qt's Korean catalogue once and sets the Korean default locale. The static pointer is
 * set only after a successful load and install, so after a failure a later call tries again.
 */
#include "platform/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslation() {
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(candidate)) {
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}

void InstallKoreanLocale() {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
}
