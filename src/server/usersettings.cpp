#include "server/usersettings.h"

#include "platform/msgbox.h"
#include "server/accountreplies.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMinPasswordLength = 4;

bool saving = false;

// Sends the password change and reads its answer: true only for a CPR that
// says the password was changed.
bool ChangePasswordOnServer(const QString& newPassword) {
    const ReplyResult reply = RequestReply(BuildCPQ(gUserID, gUserPWD, newPassword), u"CPR"_s, true, true);
    if (reply.position == 0) return false;
    return RecvCPR(reply.position) == 0;
}

// A text column gets the text, never NULL, even when nothing was typed.
QString Text(const QString& value) {
    return value.isNull() ? u""_s : value;
}

bool Exec(QSqlQuery& query, QSqlError* error) {
    if (query.exec()) return true;
    *error = query.lastError();
    WriteLog(u"[UserSet] "_s + error->text());
    return false;
}

// The settings row, and for a user without one the row and (when missing)
// the root folder, all or nothing. On a failure everything is rolled back
// and Error holds the database's word.
bool StoreSettingsRow(const UserSettingsInput& input, int autoDel, QSqlError* error) {
    DbTransaction transaction;
    QSqlQuery find(gDBCon());
    find.prepare(u"SELECT User_Id FROM tblUser WHERE User_Id = ?"_s);
    find.addBindValue(gUserID);
    if (!Exec(find, error)) return false;
    const bool hasRow = find.next();
    find.finish();

    QSqlQuery write(gDBCon());
    if (hasRow) {
        write.prepare(u"UPDATE tblUser SET CallBackNumber = ?, AutoDel = ?, SendResultNo = ?, UserField = ? "
                      u"WHERE User_Id = ?"_s);
        write.addBindValue(Text(input.callBackNo));
        write.addBindValue(autoDel);
        write.addBindValue(Text(input.sendResultNo));
        write.addBindValue(input.userField ? 1 : 0);
        write.addBindValue(gUserID);
        if (!Exec(write, error)) return false;
    } else {
        write.prepare(u"INSERT INTO tblUser(User_Id, CallBackNumber, AutoDel, SendResultNo, UserField) "
                      u"VALUES (?, ?, ?, ?, ?)"_s);
        write.addBindValue(gUserID);
        write.addBindValue(Text(input.callBackNo));
        write.addBindValue(autoDel);
        write.addBindValue(Text(input.sendResultNo));
        write.addBindValue(input.userField ? 1 : 0);
        if (!Exec(write, error)) return false;

        // Each user has exactly one root folder: a row left by an earlier
        // run is kept rather than doubled.
        QSqlQuery root(gDBCon());
        root.prepare(u"SELECT ID FROM tblMyMdb WHERE User_ID = ? AND Layer = 1 AND Lavel = 0"_s);
        root.addBindValue(gUserID);
        if (!Exec(root, error)) return false;
        const bool hasRoot = root.next();
        root.finish();
        if (!hasRoot) {
            QSqlQuery folder(gDBCon());
            folder.prepare(u"INSERT INTO tblMyMdb(Layer, Lavel, Name, USER_ID) VALUES (1, 0, ?, ?)"_s);
            folder.addBindValue(gUserID);
            folder.addBindValue(gUserID);
            if (!Exec(folder, error)) return false;
        }
    }
    if (transaction.commit()) return true;
    *error = gDBCon().lastError();
    if (!error->isValid()) *error = QSqlError(QString(), u"commit failed"_s, QSqlError::TransactionError);
    WriteLog(u"[UserSet] "_s + error->text());
    return false;
}

} // namespace

QString DashSettingsNumber(const QString& text) {
    QString s = text;
    s.remove(u'-');
    const qsizetype n = s.size();
    if (n <= 2) return text;
    if (n == 3) return s;
    if (n <= 6) return s.left(3) + u'-' + s.mid(3, 3);
    if (n <= 10) return s.left(3) + u'-' + s.mid(3, 3) + u'-' + s.mid(6, 4);
    return s.left(3) + u'-' + s.mid(3, 4) + u'-' + s.mid(7, 4);
}

bool IsSavingUserSettings() {
    return saving;
}

bool SaveUserSettings(const UserSettingsInput& input) {
    if (saving) return false;
    if (input.password != gUserPWD) {
        MsgInfo(u"비밀번호가 틀립니다."_s);
        return false;
    }
    if (!input.newPassword.isEmpty()) {
        if (input.newPassword != input.newPasswordAgain) {
            MsgInfo(u"입력한 비밀번호가 틀립니다."_s);
            return false;
        }
        if (input.newPassword.size() < kMinPasswordLength) {
            MsgInfo(u"PassWord는 영문 또는 숫자 4자 이상이어야 합니다."_s);
            return false;
        }
        // A second change sent while this one waits could take its answer.
        saving = true;
        const bool changed = ChangePasswordOnServer(input.newPassword);
        saving = false;
        if (IsEnding()) return false;
        if (!changed) {
            MsgInfo(u"PASSWORD변경에 실패하였습니다."_s);
            return false;
        }
        // In force on the server from now on, whatever happens to the row.
        gUserPWD = input.newPassword;
        MsgInfo(u"PASSWORD변경에 성공하였습니다."_s);
    }

    // An empty field keeps all history (0) rather than failing the statement.
    const int autoDel = input.autoDel.isEmpty() ? 0 : input.autoDel.toInt();
    QSqlError error;
    if (!StoreSettingsRow(input, autoDel, &error)) {
        // Nothing stored: the settings in force stay, and the window stays
        // open with what was typed.
        MsgInfo(DatabaseFailureText(error));
        return false;
    }

    gCallBackNo = input.callBackNo;
    gAutoDel = autoDel;
    gSendResultNo = input.sendResultNo;
    gUserField = input.userField;
    return true;
}
