#pragma once
// The folder tree every window with an address book shows, the accessors that
// read a folder back from a node, and the add and rename calls of the folder
// menus. A node's label is "name(count)"; the name, key and ID are kept on the
// node apart from the label, so a name holding "(" is read back intact.

#include "shell/folderstore.h"

#include <QString>

#include <functional>

class QDialog;
class QTreeWidget;
class QTreeWidgetItem;

// Item data roles of a folder node.
enum FolderNodeRole {
    FolderKeyRole = 0x0100 + 1, // "R" + ID
    FolderIdRole,               // the ID
    FolderNameRole,             // the stored name
    FolderImageRole,            // image number: 1
    FolderSelectedImageRole,    // image number while selected: 2
};

// Clears Tree and fills it with gUserID's folders: label name + "(" + direct
// contact count + ")"; a depth-0 folder at the top, any other as the last
// child of its parent's node, the node added just before it being expanded
// first; a folder whose parent has no node gets none.
void ShowFolderTree(QTreeWidget* tree);

// The folder key ("R" + ID), ID and stored name of a node ("", -1, "" for none).
QString FolderNodeKey(const QTreeWidgetItem* node);
int FolderNodeID(const QTreeWidgetItem* node);
QString FolderNodeName(const QTreeWidgetItem* node);
// The node's folder as a value, for gSelNode; null for no node.
FolderNode FolderNodeOf(const QTreeWidgetItem* node);
// The node of folder ID in Tree, or nullptr.
QTreeWidgetItem* FindFolderNode(QTreeWidget* tree, int id);
// The tree's selected node, or nullptr when none is selected.
QTreeWidgetItem* SelectedFolderNode(QTreeWidget* tree);

// Which mouse buttons list a folder when pressed on a tree.
enum class FolderTreeButtons { Left, LeftAndMiddle };

// Makes a press of one of Buttons on Tree call OnClick with the node selected
// once the press is done, and Enter on the tree call it at once; any key on
// the tree zeroes IdleCount. The right button stays the folder menu's.
void WatchFolderTreeClicks(QTreeWidget* tree, FolderTreeButtons buttons,
                           std::function<void(QTreeWidgetItem*)> onClick);

// The folder menus' add and rename: the selected node into gSelNode, the
// name dialog centred over the main window and run modally, AddFolder or
// RenameFolder when a (changed) name came back, then ShowFolderTree on the
// same tree in either case.
void RunAddFolderDialog(QTreeWidget* tree);
void RunRenameFolderDialog(QTreeWidget* tree);

// How the helpers run a dialog: exec() unless a test installed a function that
// fills it and presses its buttons. Returns the previous runner.
using FolderDialogRunner = std::function<void(QDialog&)>;
FolderDialogRunner SetFolderDialogRunner(FolderDialogRunner runner);
