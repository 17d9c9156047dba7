#pragma once
// The stored messages of the message library (tblMyMsg) by group and subject:
// the tree of groups (tblGroup) and subjects (tblSubject), and the messages
// of one subject read as card pages of eight, newest (highest ID) first.
//
// A node key is Type & GroupNo (a group, 3 characters) or Type & GroupNo &
// SubjectNo (a subject, 5 characters). The card reads and the delete take
// Type, GroupNo and SubjectNo from the key (characters 1, 2-3 and 4-5) and
// see only the user's own rows.

#include <QList>
#include <QString>

inline constexpr int kCardsPerPage = 8;
inline constexpr int kPageLabels = 10;

// Subjects with fixed roles: where the user's saved messages go, and the
// subject that shows the palette instead of cards.
inline constexpr char16_t kSavedSubjectKey[] = u"U0101";
inline constexpr char16_t kPaletteSubjectKey[] = u"U0102";

struct LibrarySubject {
    QString key;
    QString name;
};

struct LibraryGroup {
    QString key;
    QString name;
    QList<LibrarySubject> subjects; // by SubjectNo
};

// Every group by Type and GroupNo, each with its subjects.
QList<LibraryGroup> ReadLibraryTree();

struct LibraryCard {
    QString id;
    QString title;
    QString content;
};

// Messages of the user under the subject key.
int CountCards(const QString& subjectKey, const QString& user);

// Card page Page (from 1) of the subject: at most eight messages, newest
// first.
QList<LibraryCard> ReadCardPage(const QString& subjectKey, const QString& user, int page);

// Deletes the user's message ID under the subject; the number of rows
// deleted.
int DeleteCard(const QString& subjectKey, const QString& user, const QString& id);

// Card pages of Count messages.
inline int CardPagesOf(int count) {
    return count > 0 ? (count + kCardsPerPage - 1) / kCardsPerPage : 0;
}

// The first page number of the block of ten page labels holding Page.
inline int LabelBlockStart(int page) {
    return page > 0 ? (page - 1) / kPageLabels * kPageLabels + 1 : 1;
}
