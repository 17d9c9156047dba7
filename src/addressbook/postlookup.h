#pragma once
// The postal-code directory tblPost, searched by the beginning of a village
// name for the post-code buttons of the contact windows.

#include <QList>
#include <QString>

// One row of a search as the lookup list shows it.
struct PostRow {
    QString postNo;  // Post_No as stored, without a dash
    QString address; // Wide, City and Village joined by single blanks; a Null gives ""
    QString rest;    // H_Num
};

// The rows whose Village begins with condition, in the order of Post_No.
// The condition is taken as typed (not trimmed) and bound, so a quote is
// searched for; "%" and "_" typed in it act as wildcards. An empty condition,
// or a failed read, gives no rows.
QList<PostRow> SearchPost(const QString& condition);
