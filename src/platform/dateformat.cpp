/*
 * Keeps one process-wide short date format in a function-local static, read and replaced through
 * the two setters, and formats dates with it.
 */
#include "platform/dateformat.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString& Format() {
    static QString format = u"yyyy-MM-dd"_s;
    return format;
}

} // namespace

QString ShortDateFormat() {
    return Format();
}

void SetShortDateFormat(const QString& format) {
    // An empty format is ignored, so the format in force stays as it was.
    if (!format.isEmpty()) Format() = format;
}

QString FormatShortDate(const QDate& date) {
    return date.isValid() ? date.toString(Format()) : QString();
}
