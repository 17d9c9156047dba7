#pragma once
// The user's folders in tblMyMdb: reading them for a tree, adding one under a
// parent and renaming one. The tree widget itself is in shell/foldertree.h.

#include <QList>
#include <QString>

// A chosen folder, held by value: its tree key ("R" + ID) and its ID. An empty
// key means no folder is chosen.
struct FolderNode {
    QString key;
    int id = -1;

    bool isNull() const { return key.isEmpty(); }
    static FolderNode ofId(int id);
};

// The folder the folder menus hand to AddFolder and RenameFolder; both clear it.
extern FolderNode gSelNode;
// What the folder-name dialogs (and the message-title prompt) hand back: the
// typed name, "" meaning cancelled.
extern QString gInputName;

// One folder of the user as the tree shows it.
struct FolderRow {
    int id = 0;
    int pid = 0;
    int lavel = 0;
    QString name;
    int contacts = 0; // contacts directly in the folder, subfolders not counted
};

// The user's folders ordered by Lavel, ID, pID (every parent before its
// children), each with its direct contact count. Empty when the user has none
// or the read fails.
QList<FolderRow> ReadFolderRows(const QString& userId);

// The tree key of folder ID: "R" followed by the ID in decimal.
QString FolderKey(int id);

// Adds a folder called Name under Parent for gUserID, in one transaction:
// ID = the largest ID of the whole table + 1, Lavel = the parent's + 1,
// Layer 1. Nothing when Parent is null, and nothing (silently) when Parent is
// no longer a folder of the user. The transaction is committed before a
// failing step's description is shown in a plain box. Clears gSelNode.
void AddFolder(const QString& name, const FolderNode& parent);

// Gives the user's folder Folder the name Name (stored as given), in one
// transaction, committed before a failure is shown. Clears gSelNode.
void RenameFolder(const QString& name, const FolderNode& folder);
