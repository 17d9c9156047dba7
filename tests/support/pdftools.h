#pragma once
// Reads a written PDF back with poppler-utils (pdfinfo, pdftotext,
// pdffonts), a reader independent of the writer.

#include <QString>
#include <QStringList>

// The program's standard output as text; "" when it did not finish. Blanks
// come back as blanks: Qt's embedded subset of the Nanum font gives its
// blank glyph no text (the reader shows U+0001) or the no-break space.
QString RunPdfTool(const QString& program, const QStringList& args);
