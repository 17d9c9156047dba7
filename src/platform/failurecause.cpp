/*
 * Maps system error numbers and SQLite result codes onto the few FailureCause values, and turns a
 * cause into the Korean lines shown for a failed write of the settings file or the database.
 * CauseOfDatabaseError reads the driver's native code, which is text, and passes it to
 * CauseOfDatabaseCode. A code that is not a number gives Other. FailureCauseLines names the file,
 * says what happened, then says what to do, joining the parts with "\r" and ending with the
 * caller's retry sentence.
 */
#include "platform/failurecause.h"

#include <QSqlError>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

FailureCause CauseOfErrno(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return FailureCause::ReadOnly;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return FailureCause::Full;
    case EWOULDBLOCK:
    case EBUSY:
        return FailureCause::Busy;
    case ENOENT:
    case ENOTDIR:
        return FailureCause::Missing;
    default:
        return FailureCause::Other;
    }
}

FailureCause CauseOfDatabaseError(const QSqlError& error) {
    bool isCode = false;
    // An empty or non-numeric native code fails toInt, leaving isCode false, and the cause is
    // Other.
    const int code = error.nativeErrorCode().toInt(&isCode);
    return isCode ? CauseOfDatabaseCode(code) : FailureCause::Other;
}

FailureCause CauseOfDatabaseCode(int code) {
    // An extended code carries its primary code in its low byte.
    switch (code & 0xff) {
    // The switch works on the low byte, so an extended code such as 0x108 masks to 8 and is
    // read-only like its primary code.
    case 3: // SQLITE_PERM
    case 8: // SQLITE_READONLY
        return FailureCause::ReadOnly;
    case 13: // SQLITE_FULL
        return FailureCause::Full;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return FailureCause::Busy;
    case 14: // SQLITE_CANTOPEN
        return FailureCause::Missing;
    default:
        return FailureCause::Other;
    }
}

QString FailureCauseLines(FailureCause cause, FailedFile file, const QString& retry) {
    // The file decides the noun in every message and picks the whole wording for the Busy and
    // Missing causes.
    const bool settings = file == FailedFile::Settings;
    const QString what = settings ? u"설정 파일"_s : u"데이타베이스 파일"_s;
    switch (cause) {
    case FailureCause::ReadOnly:
        return what + u"이나 그 폴더가 읽기 전용입니다.\r"_s + what + u"에 쓸 수 있게 한 후 "_s + retry;
    case FailureCause::Full:
        return u"디스크가 가득 찼거나 파일 크기 제한에 걸려 "_s + what + u"에 쓸 수 없습니다.\r"_s +
               u"디스크에 빈 공간을 만든 후 "_s + retry;
    case FailureCause::Busy:
        return settings
                   ? u"다른 프로그램이 설정 파일에 쓰는 중입니다.\r그 프로그램이 쓰기를 마친 후 "_s + retry
                   : u"다른 프로그램이 데이타베이스를 사용하는 중입니다.\r그 프로그램의 작업이 끝난 후 "_s +
                         retry;
    case FailureCause::Missing:
        return settings ? u"설정 파일의 폴더를 찾을 수 없습니다.\r프로그램 폴더가 있는지 확인한 후 "_s + retry
                        : u"데이타베이스 파일이나 그 폴더를 찾을 수 없습니다.\r"_s +
                              u"프로그램 폴더의 Database 폴더에 MyMdb.db가 있는지 확인한 후 "_s + retry;
    case FailureCause::Other:
        break;
    }
    // Other gives the settings file no line at all, and gives the database one line with no retry
    // sentence.
    return settings ? QString() : u"데이타베이스가 요청을 처리하지 못했습니다."_s;
}
