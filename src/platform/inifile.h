#pragma once
// Settings files of the classic form: "[Section]" lines holding "Key=Value"
// lines, UTF-8 on disk. Section and key names compare without regard to ASCII
// case; other characters (Hangul) compare as they are.

#include "platform/failurecause.h"

#include <QString>

#include <functional>
#include <memory>

// The value of Key in Section of FileName: blanks around it removed, and one
// pair of matching double or single quotes around it removed. The first
// matching section and the first matching key in it win. A missing file,
// section or key gives the empty text. The whole value is returned, however
// long.
QString GetIniValue(const QString& fileName, const QString& section, const QString& key);

// Why a write was not made: the system's error number where one names the
// cause (EACCES: the file is read-only; ENOSPC, EDQUOT or EFBIG: no room;
// EBUSY: another program kept the file past the wait; ENOENT: its folder is
// missing; EINVAL: a name or value that is not one line; else what the
// system said), and the text to show: in Korean where the reason is this
// program's own, as the system gives it otherwise.
struct IniError {
    int code = 0;
    QString reason;
};

// Writes "Key=Value" into Section of FileName. An existing key gets the new
// value in place (the key as written there stays); a missing key goes at the
// end of its section, a missing section at the end of the file, a missing file
// is created. Every other line stays byte for byte as it was, and the file
// keeps its mode. The file is replaced whole or not at all (a read at the
// same time sees the old file or the new). Programs writing one file at once
// take turns through a lock file beside it, so no write is lost; a write that
// another keeps waiting for five seconds is not made. A file read-only once
// the write holds it (no write permission at all, whoever the user is, as the
// read-only attribute holds for every user) is left as it is. A name or value
// holding a line break is not written (it would add lines of its own). True
// once the file holds the value; false when nothing was written, Error (when
// given) then saying why.
bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 IniError* error);
// As above, with the reason's text in Error and what kind of failure it was
// in Cause (when given).
bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 QString* error = nullptr, FailureCause* cause = nullptr);

// One write of a settings file that can be taken back, for a value that goes
// with a change elsewhere (a database row) or not at all. From its write to
// its end it holds the file, so other writes wait: taking it back puts the
// file as it was, byte for byte and with its mode, and loses no other
// program's write.
class IniWrite {
public:
    explicit IniWrite(const QString& fileName);
    // Keeps what was written and lets the file go.
    ~IniWrite();
    IniWrite(const IniWrite&) = delete;
    IniWrite& operator=(const IniWrite&) = delete;

    // As SetIniValue; one write per IniWrite.
    bool set(const QString& section, const QString& key, const QString& value, IniError* error = nullptr);
    // Puts the file back as it was before set (a file set created goes
    // again); true also when nothing was written. False, Error saying why,
    // when it cannot be put back: it then holds what set wrote.
    bool undo(IniError* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> m;
};

// For tests: called with FileName by every write once the new text is
// written beside the file, just before it takes the file's place, and by an
// undo just before the old text takes it back (the write then holds the
// file). An empty function ends it.
void SetIniBeforeReplace(std::function<void(const QString& fileName)> hook);
