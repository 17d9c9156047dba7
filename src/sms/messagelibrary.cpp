/*
 * Reads the message library from the database: the group and subject tree for display, then the
 * user's messages under one subject as a count, as pages of eight newest first, or as a single row
 * to delete. A node key is cut by fixed character positions into Type, GroupNo and SubjectNo.
 * Those parts are bound positionally together with the user ID. Every failure ends in an empty
 * result or 0, which looks the same as finding no rows.
 */
#include "sms/messagelibrary.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

// Type, GroupNo and SubjectNo of a key.
struct KeyParts {
    QString type;
    QString group;
    QString subject;
};

// Cuts the key by position with QString::mid, so a short key gives shorter or empty parts rather
// than an error: "U0101" gives "U", "01", "01", while a three-character group key gives an empty
// subject.
KeyParts Split(const QString& key) {
    return {key.mid(0, 1), key.mid(1, 2), key.mid(3, 2)};
}

// The statement with the key's three parts and the user bound after values.
bool RunForKey(QSqlQuery& q, const QString& sql, const QString& key, const QString& user,
               const QVariantList& before = {}) {
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return false;
    // The extra values come first because their placeholders stand before kSubjectRows in the
    // statement, as "ID = ?" does in DeleteCard.
    for (const QVariant& v : before)
        q.addBindValue(v);
    const KeyParts parts = Split(key);
    q.addBindValue(parts.type);
    q.addBindValue(parts.group);
    q.addBindValue(parts.subject);
    q.addBindValue(user);
    return q.exec();
}

// The four placeholders in this order must match the binding order in RunForKey and ReadCardPage.
const QString kSubjectRows = u"Type = ? AND GroupNo = ? AND SubjectNo = ? AND User_Id = ?"_s;

} // namespace

QList<LibraryGroup> ReadLibraryTree() {
    QList<LibraryGroup> groups;
    QSqlQuery g(gDBCon());
    g.setForwardOnly(true);
    if (!g.exec(u"SELECT Type, GroupNo, GroupName FROM tblGroup ORDER BY Type, GroupNo"_s)) return groups;
    QSqlQuery s(gDBCon());
    s.setForwardOnly(true);
    // Prepared once and run again for each group with fresh bindings; if it cannot be prepared,
    // the groups come back with no subjects.
    const bool prepared = s.prepare(
        u"SELECT SubjectNo, SubjectName FROM tblSubject WHERE Type = ? AND GroupNo = ? ORDER BY SubjectNo"_s);
    while (g.next()) {
        const QString type = g.value(0).toString();
        const QString groupNo = g.value(1).toString();
        // The group key is Type followed by GroupNo, and each subject key appends its SubjectNo to
        // it.
        LibraryGroup group{type + groupNo, g.value(2).toString(), {}};
        if (prepared) {
            s.addBindValue(type);
            s.addBindValue(groupNo);
            // A failed run leaves only this group without subjects; the loop goes on with the next
            // one.
            if (s.exec()) {
                while (s.next())
                    group.subjects.append({group.key + s.value(0).toString(), s.value(1).toString()});
            }
        }
        groups.append(group);
    }
    return groups;
}

int CountCards(const QString& subjectKey, const QString& user) {
    QSqlQuery q(gDBCon());
    // A failed statement and a missing row both give 0.
    if (!RunForKey(q, u"SELECT COUNT(ID) FROM tblMyMsg WHERE "_s + kSubjectRows, subjectKey, user) ||
        !q.next())
        return 0;
    return q.value(0).toInt();
}

QList<LibraryCard> ReadCardPage(const QString& subjectKey, const QString& user, int page) {
    QList<LibraryCard> cards;
    // Page 0 or a negative page reads nothing.
    if (page < 1) return cards;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT ID, Title, Content FROM tblMyMsg WHERE "_s + kSubjectRows +
                   u" ORDER BY ID DESC LIMIT ? OFFSET ?"_s))
        return cards;
    const KeyParts parts = Split(subjectKey);
    q.addBindValue(parts.type);
    q.addBindValue(parts.group);
    q.addBindValue(parts.subject);
    q.addBindValue(user);
    q.addBindValue(kCardsPerPage);
    // The offset skips the earlier pages: page 3 skips 16 rows and reads the 17th to 24th newest.
    // The arithmetic is in qint64 so that a huge page number cannot overflow int.
    q.addBindValue(qint64(page - 1) * kCardsPerPage);
    if (!q.exec()) return cards;
    while (q.next())
        cards.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return cards;
}

int DeleteCard(const QString& subjectKey, const QString& user, const QString& id) {
    QSqlQuery q(gDBCon());
    if (!RunForKey(q, u"DELETE FROM tblMyMsg WHERE ID = ? AND "_s + kSubjectRows, subjectKey, user, {id}))
        return 0;
    // A statement that fails gives 0, the same as no matching row.
    return q.numRowsAffected();
}
