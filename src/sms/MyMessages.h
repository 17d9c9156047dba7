#pragma once
// The user's own messages in the message library (tblMyMsg, type 'U', group
// '01', subject '01'): the composer's save and the library's own save write
// rows of the same form under the user's next running number.

#include <QString>

struct MyMessageSave {
    bool saved = false;
    QString id;    // the running number as stored: 10 digits with leading zeros
    QString error; // the database's text when nothing was saved
};

// Stores content under title for user in one transaction: the largest ID of
// the user's own messages plus one (0 for the first), written by FillZero(n,
// 10); title and content are bound, so they are stored exactly as given. A
// failing step rolls the transaction back and saves nothing; the caller shows
// error.
MyMessageSave SaveMyMessage(const QString& user, const QString& title, const QString& content);
