#pragma once
// Settings files of the classic form: "[Section]" lines holding "Key=Value"
// lines, UTF-8 on disk. Section and key names compare without regard to ASCII
// case; other characters (Hangul) compare as they are.

#include <QString>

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
// replaced whole or not at all. A read-only file (no write permission at all,
// whoever the user is, as the read-only attribute holds for every user) is
// left as it is. A name or value holding a line break is not written (it
// would add lines of its own). True once the file holds the value; false
// when nothing was written, Error (when given) then saying why.
bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 QString* error = nullptr);
