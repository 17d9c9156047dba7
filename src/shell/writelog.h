#pragma once
// The daily log: one line per event, the moment "yyyy-MM-dd hh:mm:ss"
// followed by the text and CR LF, UTF-8, in the file gLogFile under log/.

#include <QDate>
#include <QString>

// The log file of this run, set when the login window loads (tests set it).
extern QString gLogFile;

// gAppPath + "/log/log" + day as "yyyy-MM-dd" + ".txt".
QString DailyLogPath(const QDate& day);

// Appends one line to gLogFile, unless the settings file's INFORMATION/Log is
// "OFF" in any case. A missing or empty file, or one larger than 3,000,000
// bytes, is started afresh. Never reports and never stops its caller: without
// a log file, log folder or write access the line is lost.
void WriteLog(const QString& text);
