/*
 * Runs a poppler tool for at most twenty seconds and returns its output with U+0001 and no-break
 * spaces as blanks.
 */
#include "pdftools.h"

#include <QProcess>

QString RunPdfTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(20000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput())
        .replace(QChar(0x01), QLatin1Char(' '))
        .replace(QChar(0xA0), QLatin1Char(' '));
}
