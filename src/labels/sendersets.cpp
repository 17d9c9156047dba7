/*
 * Stores named sender sets (sender name, address and post code) per user in tblDM, and keeps each
 * set's logo path in a settings file under the DM_IMAGE section. Insert and update go through
 * RunWithLogo, which writes the row and the path inside one transaction and puts the path back if
 * the commit fails. SaveSenderSet confirms, asks for a name and looks it up, then inserts it or
 * asks before overwriting. Save and delete failures are logged and shown through ReportFailure,
 * with message text built from the SenderSetError fields.
 */
#include "labels/sendersets.h"

#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "shell/apppath.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/maskvalue.h"
#include "shell/writelog.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSection = u"DM_IMAGE"_s;

// Database failures carry no settings-file flag and nothing to put back.
SenderSetError DatabaseRefusal(const QSqlError& error) {
    return {false, DatabaseErrorText(error), DatabaseFailureCause(error), QString()};
}

// On failure the query's own error fills *error when a slot is given.
bool Run(QSqlQuery& q, SenderSetError* error) {
    if (q.exec()) return true;
    if (error) *error = DatabaseRefusal(q.lastError());
    return false;
}

// Runs on gDBCon(), the connection whose transaction and errors RunWithLogo also reads.
QSqlQuery Prepared(const QString& sql) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    return q;
}

// Runs the set's statement and writes its logo path, both or neither: a
// path the settings file cannot take (read-only, a full disk) takes the row
// back, Error naming the file and why; a commit the database refuses takes
// the path back. A path the file already holds needs no write.
bool RunWithLogo(QSqlQuery& q, const QString& name, const QString& logoPath, SenderSetError* error) {
    const auto refused = [error](const SenderSetError& why) {
        if (error) *error = why;
        return false;
    };
    DbTransaction txn;
    // When the transaction cannot start, the connection's error is reported and the statement
    // never runs.
    if (!txn.isActive()) return refused(DatabaseRefusal(gDBCon().lastError()));
    // A refused statement returns before the settings file is touched, and Run has already filled
    // the error.
    if (!Run(q, error)) return false;
    // Holds the settings file until the commit is known, so that taking the
    // path back loses no other program's write.
    const QString file = SenderSetsIniFile();
    IniWrite logo(file);
    const QString key = LogoKey(name);
    IniError why;
    // The write is skipped when the stored path already matches. A failed write returns before the
    // commit, with the file's name, the reason and a cause taken from its errno.
    if (GetIniValue(file, kSection, key) != logoPath && !logo.set(kSection, key, logoPath, &why))
        return refused({true, file + u": "_s + why.reason, CauseOfErrno(why.code), QString()});
    if (txn.commit()) return true;
    SenderSetError failed = DatabaseRefusal(gDBCon().lastError());
    // When the commit fails the path is put back. If that also fails, notPutBack carries the
    // reason so the message can say that only the logo path changed.
    if (!logo.undo(&why)) failed.notPutBack = file + u": "_s + why.reason;
    return refused(failed);
}

void ReportFailure(const QString& told, const QString& reason) {
    WriteLog(u"[DM][Failed]◀ "_s + reason);
    MsgInfo(told);
}

} // namespace

QString SenderSetSaveFailedText(const SenderSetError& error) {
    QStringList lines{u"발신자주소를 저장하지 못했습니다."_s};
    if (error.settingsFile) lines << u"설정 파일에 로고 경로를 쓰지 못했습니다."_s;
    const QString told =
        FailureCauseLines(error.cause, error.settingsFile ? FailedFile::Settings : FailedFile::Database,
                          u"다시 저장하십시오."_s);
    if (!told.isEmpty()) lines << told;
    lines << error.reason;
    if (!error.notPutBack.isEmpty())
        lines << u"설정 파일을 되돌리지 못해 로고 경로만 바뀌었습니다."_s << error.notPutBack;
    // Lines are joined with carriage returns, as in the delete failure message.
    return lines.join(u'\r');
}

QString SenderSetsIniFile() {
    return gAppPath + u"/tessaro.ini"_s;
}

QString LogoKey(const QString& name) {
    // Spaces become underscores, so "My Set" gives "IMG_My_Set" and shares its key with "My_Set".
    QString key = TrimBlanks(name);
    key.replace(u' ', u'_');
    return u"IMG_"_s + key;
}

QString StoredLogoPath(const QString& name) {
    return GetIniValue(SenderSetsIniFile(), kSection, LogoKey(name));
}

QStringList SenderSetNames(const QString& userId) {
    QSqlQuery q = Prepared(u"SELECT SendName FROM tblDM WHERE User_ID = ? ORDER BY rowid"_s);
    q.addBindValue(userId);
    QStringList names;
    // A failed query gives the same empty list as a user with no sets.
    if (!q.exec()) return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<SenderSet> ReadSenderSet(const QString& userId, const QString& name) {
    // Only the first stored row of a name is read, in rowid order.
    QSqlQuery q = Prepared(u"SELECT SenderName, Address, Post FROM tblDM "
                           "WHERE User_ID = ? AND SendName = ? ORDER BY rowid LIMIT 1"_s);
    q.addBindValue(userId);
    q.addBindValue(name);
    if (!q.exec() || !q.next()) return std::nullopt;
    return SenderSet{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

SetLookup FindSenderSet(const QString& userId, const QString& name, SenderSetError* error) {
    QSqlQuery q = Prepared(u"SELECT 1 FROM tblDM WHERE User_ID = ? AND SendName = ? LIMIT 1"_s);
    q.addBindValue(userId);
    q.addBindValue(name);
    if (!Run(q, error)) return SetLookup::Failed;
    // Failed is kept apart from Absent, so a lookup error is never taken for a free name.
    return q.next() ? SetLookup::Present : SetLookup::Absent;
}

bool InsertSenderSet(const QString& userId, const QString& name, const SenderSet& set,
                     const QString& logoPath, SenderSetError* error) {
    QSqlQuery q = Prepared(u"INSERT INTO tblDM (SendName, SenderName, Address, Post, User_ID) "
                           "VALUES (?, ?, ?, ?, ?)"_s);
    // The bind order follows the column list, and the post code is stored through MaskedValueText.
    for (const QString& value : {name, set.senderName, set.address, MaskedValueText(set.post), userId})
        q.addBindValue(value);
    return RunWithLogo(q, name, logoPath, error);
}

bool UpdateSenderSet(const QString& userId, const QString& name, const SenderSet& set,
                     const QString& logoPath, SenderSetError* error) {
    QSqlQuery q = Prepared(u"UPDATE tblDM SET SenderName = ?, Address = ?, Post = ? "
                           "WHERE User_ID = ? AND SendName = ?"_s);
    // The three SET values come first, then User_ID and SendName for the WHERE clause.
    for (const QString& value : {set.senderName, set.address, MaskedValueText(set.post), userId, name})
        q.addBindValue(value);
    return RunWithLogo(q, name, logoPath, error);
}

bool DeleteSenderSet(const QString& userId, const QString& name, SenderSetError* error) {
    QSqlQuery q = Prepared(u"DELETE FROM tblDM WHERE User_ID = ? AND SendName = ?"_s);
    q.addBindValue(userId);
    q.addBindValue(name);
    return Run(q, error);
}

SenderSetSave SaveSenderSet(const QString& userId, const SenderSet& set, const QString& logoPath) {
    using Outcome = SenderSetSave::Outcome;
    if (MsgBox(u"발신자주소를 저장하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s) !=
        MsgResult::Yes)
        return {};
    // Logs the reason with any put-back failure appended, and shows the full message text.
    const auto failed = [](const SenderSetError& error) {
        ReportFailure(SenderSetSaveFailedText(error),
                      error.notPutBack.isEmpty() ? error.reason : error.reason + u" / "_s + error.notPutBack);
        return SenderSetSave{Outcome::Failed, QString(), false};
    };
    // Loops only when the user declines to overwrite an existing name, so that another name can be
    // entered.
    for (;;) {
        // A cancelled prompt gives the name "", which is stored as it is.
        const QString name = InputBox(u"발신자주소를 입력하시오"_s, u"발송명 입력"_s);
        SenderSetError error;
        const SetLookup found = FindSenderSet(userId, name, &error);
        if (found == SetLookup::Failed) return failed(error);
        if (found == SetLookup::Absent) {
            if (!InsertSenderSet(userId, name, set, logoPath, &error)) return failed(error);
            return {Outcome::Inserted, name, true};
        }
        switch (MsgBox(u"발신자주소가 중복됩니다. 저장하시겠습니까?"_s, MsgButtons::YesNoCancel,
                       MsgIcon::Question, u"확인"_s)) {
        case MsgResult::Yes:
            if (!UpdateSenderSet(userId, name, set, logoPath, &error)) return failed(error);
            return {Outcome::Updated, name, true};
        case MsgResult::No:
            continue; // another name
        // Cancel, or any other answer, stores nothing.
        default:
            return {Outcome::NotStored, QString(), true};
        }
    }
}

bool AskDeleteSenderSet(const QString& userId, const QString& name) {
    if (MsgBox(u"정말로 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s) !=
        MsgResult::Yes)
        return false;
    SenderSetError error;
    // Returns true only for a confirmed delete that the database ran. A declined prompt returns
    // false without a message.
    if (DeleteSenderSet(userId, name, &error)) return true;
    const QString told = FailureCauseLines(error.cause, FailedFile::Database, u"다시 삭제하십시오."_s);
    ReportFailure(u"발신자주소를 삭제하지 못했습니다.\r"_s + told + u'\r' + error.reason, error.reason);
    return false;
}
