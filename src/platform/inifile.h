#pragma once
// Settings files of the classic form: "[Section]" lines holding "Key=Value"
// lines, UTF-8 on disk. Section and key names compare without regard to ASCII
// case; other characters (Hangul) compare as they are.

#include "platform/failurecause.h"

#include <QString>

#include <functional>

// The value of Key in Section of FileName: blanks around it removed, and one
// pair of matching double or single quotes around it removed. The first
// matching section and the first matching key in it win. A missing file,
// section or key gives the empty text. The whole value is returned, however
// long.
QString GetIniValue(const QString& fileName, const QString& section, const QString& key);

// Writes "Key=Value" into Section of FileName. An existing key gets the new
// value in place (the key as written there stays); a missing key goes at the
// end of its section, a missing section at the end of the file, a missing file
// is created. Every other line stays byte for byte as it was. The file is
// replaced whole or not at all (a read at the same time sees the old file or
// the new). Programs writing one file at once take turns through a lock file
// beside it, so no write is lost; a write that another keeps waiting for five
// seconds is not made. A read-only file (no write permission at all,
// whoever the user is, as the read-only attribute holds for every user) is
// left as it is. A name or value holding a line break is not written (it
// would add lines of its own). True once the file holds the value; false
// when nothing was written, Error (when given) then saying why: in Korean
// where the reason is this program's own, as the system gives it otherwise;
// Cause (when given) then says what kind of failure it was.
bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 QString* error = nullptr, FailureCause* cause = nullptr);

// For tests: called with FileName by every write once the new text is
// written beside the file, just before it takes the file's place (the write
// then holds the file). An empty function ends it.
void SetIniBeforeReplace(std::function<void(const QString& fileName)> hook);
