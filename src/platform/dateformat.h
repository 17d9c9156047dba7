#pragma once
// The short date format of this process: every date the program turns into
// text goes through here and reads "yyyy-MM-dd". The desktop's own settings
// are never touched.

#include <QDate>
#include <QString>

// The format in force, "yyyy-MM-dd" unless set otherwise.
QString ShortDateFormat();

// Sets the format for the whole process (the main window's load sets
// "yyyy-MM-dd" at every login). An empty format is refused.
void SetShortDateFormat(const QString& format);

// date in the short date format; the empty text for an invalid date.
QString FormatShortDate(const QDate& date);
