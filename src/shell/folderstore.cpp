#include "shell/folderstore.h"

#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

FolderNode gSelNode;
QString gInputName;

namespace {
// The box's text: the cause in Korean and what to do, then the database's.
QString Describe(const QSqlError& e) {
    return DatabaseFailureText(e);
}

// Shows each collected failure in a plain box, once no transaction is open.
void ShowFailures(const QStringList& failures) {
    for (const QString& f : failures)
        MsgPlain(f);
}
} // namespace

FolderNode FolderNode::ofId(int id) {
    return FolderNode{FolderKey(id), id};
}

QString FolderKey(int id) {
    return u"R"_s + QString::number(id);
}

QList<FolderRow> ReadFolderRows(const QString& userId) {
    QList<FolderRow> rows;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT f.ID, f.pID, f.Lavel, f.Name, "
                   "(SELECT COUNT(*) FROM tblMyMdb AS c WHERE c.pID = f.ID AND c.Layer = 0) "
                   "FROM tblMyMdb AS f WHERE f.User_ID = ? AND f.Layer = 1 "
                   "ORDER BY f.Lavel, f.ID, f.pID"_s))
        return rows;
    q.addBindValue(userId);
    if (!q.exec()) return rows;
    while (q.next()) {
        FolderRow r;
        r.id = q.value(0).toInt();
        r.pid = q.value(1).toInt();
        r.lavel = q.value(2).toInt();
        r.name = q.value(3).toString();
        r.contacts = q.value(4).toInt();
        rows.append(r);
    }
    return rows;
}

void AddFolder(const QString& name, const FolderNode& parent) {
    if (parent.isNull()) return;
    QStringList failures;
    {
        DbTransaction tx;
        // The parent may have been deleted or changed since the menu was
        // opened: only a folder of the user takes a child. Without it the new
        // row would become a second root.
        bool parentFound = false;
        int parentLavel = 0;
        QSqlQuery p(gDBCon());
        p.setForwardOnly(true);
        p.prepare(u"SELECT Lavel FROM tblMyMdb WHERE ID = ? AND User_ID = ? AND Layer = 1"_s);
        p.addBindValue(parent.id);
        p.addBindValue(gUserID);
        if (!p.exec())
            failures << Describe(p.lastError());
        else if (p.next()) {
            parentFound = true;
            parentLavel = p.value(0).toInt();
        }
        p.finish();

        // IDs are unique over every user's rows, so the largest of the whole
        // table, read inside the same transaction.
        bool idKnown = false;
        qint64 newId = 0;
        if (parentFound) {
            QSqlQuery m(gDBCon());
            m.setForwardOnly(true);
            if (!m.exec(u"SELECT MAX(ID) FROM tblMyMdb"_s) || !m.next())
                failures << Describe(m.lastError());
            else {
                newId = m.value(0).toLongLong() + 1;
                idKnown = true;
            }
        }

        if (parentFound && idKnown) {
            QSqlQuery ins(gDBCon());
            ins.prepare(u"INSERT INTO tblMyMdb (Name, ID, pID, Lavel, Layer, User_ID) "
                        "VALUES (?, ?, ?, ?, 1, ?)"_s);
            ins.addBindValue(name);
            ins.addBindValue(newId);
            ins.addBindValue(parent.id);
            ins.addBindValue(parentLavel + 1);
            ins.addBindValue(gUserID);
            if (!ins.exec()) failures << Describe(ins.lastError());
        }
        if (!tx.commit()) failures << Describe(gDBCon().lastError());
    }
    gSelNode = FolderNode();
    ShowFailures(failures);
}

void RenameFolder(const QString& name, const FolderNode& folder) {
    if (folder.isNull()) return;
    QStringList failures;
    {
        DbTransaction tx;
        QSqlQuery up(gDBCon());
        up.prepare(u"UPDATE tblMyMdb SET Name = ? WHERE ID = ? AND User_ID = ? AND Layer = 1"_s);
        up.addBindValue(name);
        up.addBindValue(folder.id);
        up.addBindValue(gUserID);
        if (!up.exec()) failures << Describe(up.lastError());
        if (!tx.commit()) failures << Describe(gDBCon().lastError());
    }
    gSelNode = FolderNode();
    ShowFailures(failures);
}
