#pragma once
// The user's mail history as the bulk mailing records it: tblMail (one row
// per mailing) and tblMailNo (one row per recipient), user IDs compared
// without case.

#include <QList>
#include <QString>
#include <QStringList>

struct MailingRow {
    QString sendTime; // "yyyy-MM-dd hh:mm:ss"
    QString title;
    qint64 quant = 0;
};

struct MailingList {
    QList<MailingRow> rows; // newest first
    qint64 total = 0;       // the sum of quant
};

// The user's mailings whose SendTime lies between from and to (texts, both
// included), newest first. A failing query lists nothing.
MailingList ListMailings(const QString& user, const QString& from, const QString& to);

// MailAddress of the user's recipients of the mailing sent at sendTime, in
// Layer order. A failing query lists nothing.
QStringList MailingRecipients(const QString& user, const QString& sendTime);

// Deletes the user's rows of both tables in one transaction, all or none.
bool DeleteMailHistory(const QString& user);
