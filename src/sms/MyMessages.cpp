/*
 * Saves a user's own message. SaveMyMessage opens a transaction, reads the largest ID among the
 * user's type 'U' rows, adds one and inserts the new row under that zero-filled number, committing
 * only after every step succeeded. Each failing step returns at once with the database's text in
 * error and saved left false, without a commit.
 */
#include "sms/MyMessages.h"

#include "shell/bytetext.h"
#include "shell/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The numeric value of a stored ID: its leading decimal digits.
qint64 IdNumber(const QString& id) {
    qint64 value = 0;
    for (const QChar c : id) {
        // Digits are read up to the first non-digit, stopping before value * 10 + 9 could
        // overflow: "0000000041" gives 41, "12a" gives 12, an empty ID gives 0.
        if (!IsAsciiDigit(c) || value > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString ErrorText(const QSqlError& error) {
    const QString text = error.text();
    // An error without text still yields a message, so a failed save never reports an empty error.
    return text.isEmpty() ? u"데이타베이스 오류"_s : text;
}

} // namespace

MyMessageSave SaveMyMessage(const QString& user, const QString& title, const QString& content) {
    MyMessageSave result;
    DbTransaction transaction;
    if (!transaction.isActive()) {
        result.error = ErrorText(gDBCon().lastError());
        return result;
    }

    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // The IDs are zero-filled to one width, so the largest as text is the
    // largest as a number.
    if (!q.prepare(u"SELECT MAX(ID) AS maxID FROM tblMyMsg "
                   "WHERE Type = 'U' AND GroupNo = '01' AND SubjectNo = '01' AND User_Id = ?"_s)) {
        result.error = ErrorText(q.lastError());
        return result;
    }
    q.addBindValue(user);
    if (!q.exec() || !q.next()) {
        result.error = ErrorText(q.lastError());
        return result;
    }
    const QVariant maxId = q.value(0);
    // No row for the user yet gives Null and the first ID 0; a largest ID of "0000000041" gives
    // 42.
    const qint64 number = maxId.isNull() ? 0 : IdNumber(maxId.toString()) + 1;
    // Releases the read before the same query object is prepared for the insert.
    q.finish();

    // 42 is stored as "0000000042".
    result.id = FillZero(number, 10);
    if (!q.prepare(u"INSERT INTO tblMyMsg (Title, ID, Content, User_Id) VALUES (?, ?, ?, ?)"_s)) {
        result.error = ErrorText(q.lastError());
        return result;
    }
    q.addBindValue(title);
    q.addBindValue(result.id);
    q.addBindValue(content);
    q.addBindValue(user);
    if (!q.exec()) {
        result.error = ErrorText(q.lastError());
        return result;
    }
    if (!transaction.commit()) {
        result.error = ErrorText(gDBCon().lastError());
        return result;
    }
    // Saved turns true only after the commit; on a failed commit id still holds the number that
    // was tried.
    result.saved = true;
    return result;
}
