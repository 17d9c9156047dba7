#pragma once
// The service's notices stored in tblNotify (shared by every user): the list
// shown on the main window's start pane, the text of one notice, and the
// removal of one.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct NoticeRow {
    qint64 Layer = 0; // the number the server gave the notice (ten digits)
    QString Title;
};

// Every notice, highest number first; nullopt when the table cannot be read.
std::optional<QList<NoticeRow>> ReadNotices();

// The text of notice layer; nullopt when there is no such notice or the table
// cannot be read.
std::optional<QString> NoticeMessage(qint64 layer);

// Deletes notice layer (outside any transaction). False on a failure.
bool DeleteNotice(qint64 layer);
