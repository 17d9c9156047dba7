// The folder tree, adding and renaming folders, and the two folder-name
// dialogs, over a two-user database.

#include "addressfixture.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "server/globals.h"
#include "shell/FrmAddFolder.h"
#include "shell/FrmRenameFolder.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "shell/windowprocs.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace fixture;

namespace {
// Label, "+" when expanded or "-", then the children in braces.
QString Shape(const QTreeWidgetItem* item) {
    // Builds the text recursively, so an expanded item "a" with one collapsed childless child "b"
    // gives "a+{b-}", and a childless item gives no braces at all.
    QString s = item->text(0) + (item->isExpanded() ? u"+"_s : u"-"_s);
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << Shape(item->child(i));
        s += u"{"_s + children.join(u',') + u"}"_s;
    }
    return s;
}

// Joins the top-level shapes with commas, so a tree with no items gives an empty string, which is
// what the "no folders" row expects.
QString Shape(const QTreeWidget& tree) {
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << Shape(tree.topLevelItem(i));
    return top.join(u',');
}

// Types text the way a keyboard does, one key event per character (QTest's
// own keyClicks only sends Latin-1).
void Type(QWidget* w, const QString& text) {
    // Characters below 0x80 go through keyClick as Latin-1, and any other character is sent as a
    // click with Key_unknown that carries the character as its event text.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Maps a finish name to one action on the dialog; any other value, such as "none", does nothing
// and leaves the dialog as typing left it.
void Finish(QDialog* dialog, QLineEdit* text, PictureButton* ok, PictureButton* cancel, const QString& how) {
    if (how == u"enter"_s)
        QTest::keyClick(text, Qt::Key_Return);
    else if (how == u"escape"_s)
        QTest::keyClick(text, Qt::Key_Escape);
    else if (how == u"ok"_s)
        QTest::mouseClick(ok, Qt::LeftButton);
    else if (how == u"cancel"_s)
        QTest::mouseClick(cancel, Qt::LeftButton);
    else if (how == u"close"_s)
        dialog->close();
}

// The column name is spliced into the SQL, since a placeholder can only bind a value, while the ID
// is bound; a failed query or a missing row gives an invalid QVariant, which reads as "" or 0.
QVariant Column(int id, const QString& column) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT %1 FROM tblMyMdb WHERE ID = ?"_s.arg(column));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

// Returns the first column of the first row as an int, or -1 when the query fails or yields no
// row.
int Scalar(const QString& sql) {
    QSqlQuery q(gDBCon());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toInt();
}

bool Exec(const QString& sql) {
    QSqlQuery q(gDBCon());
    return q.exec(sql);
}

// Counts every UPDATE of tblMyMdb from now on (temporary: gone with the connection).
void CountUpdates() {
    // The temp trigger fires after each updated row and adds one row to updates, so COUNT(*) there
    // counts row updates; a failed QVERIFY here leaves only this helper, though the failure is
    // still recorded.
    QVERIFY(Exec(u"CREATE TEMP TABLE updates (n INTEGER)"_s));
    QVERIFY(Exec(u"CREATE TEMP TRIGGER count_updates AFTER UPDATE ON tblMyMdb "
                 "BEGIN INSERT INTO updates VALUES (1); END"_s));
}
} // namespace

// Each slot runs once per row of its _data table, with init before it and cleanup after it.
class TestFolderTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showFolderTree_data();
    void showFolderTree();
    void nodeAccessors_data();
    void nodeAccessors();

    void addFolder_data();
    void addFolder();
    void renameFolder_data();
    void renameFolder();
    void failureShownAfterCommit_data();
    void failureShownAfterCommit();

    void addFolderDialog_data();
    void addFolderDialog();
    void renameFolderDialog_data();
    void renameFolderDialog();

    void addThroughMenuHelper();
    void menuHelperSurvivesRefill();
    void renameRoundTripKeepsName();
    void dialogCentredOverMainWindow();

private:
    // Created in init and dropped in cleanup, so each test row gets a home of its own.
    std::unique_ptr<TestHome> m_home;
};

// The home is made before the database is opened and seeded, then the globals that earlier rows
// may have changed are reset: user u1, no chosen folder, no input name and IdleCount 0.
void TestFolderTree::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    SeedAddressBook();
    gUserID = u"u1"_s;
    gSelNode = FolderNode();
    gInputName.clear();
    IdleCount = 0;
}

void TestFolderTree::cleanup() {
    // Drops any runner lambda first, since those capture the locals of a test that has already
    // returned; the database is then closed before the home goes, the reverse of init.
    SetFolderDialogRunner({});
    CloseDatabase();
    m_home.reset();
}

void TestFolderTree::showFolderTree_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");

    // Depth order 1; 2, 4, 30 (orphan: expands 4, gets no node); 3, 6, 7.
    const QString u1 = u"u1(0)+{친구(3)+{동창(2)+},Co'op(0)+{모임(0)+,모임(0)-}}"_s;
    // The first fill below is u2's tree, so this also checks that u2's rows leave nothing behind.
    QTest::newRow("u1") << u"u1"_s << u1;
    // Same tree as "u1", so the user ID is matched without regard to case.
    QTest::newRow("user in other case") << u"U1"_s << u1;
    QTest::newRow("u2") << u"u2"_s << u"u2(0)+{친구(2)+,u2전용(0)-}"_s;
    // u3 has no folders, so the tree ends with no items and Shape gives an empty string.
    QTest::newRow("no folders") << u"u3"_s << QString();
}

void TestFolderTree::showFolderTree() {
    QFETCH(QString, user);
    QFETCH(QString, expected);

    QTreeWidget tree;
    // Checks the model's signals and indexes stay consistent while the tree is emptied and filled
    // twice, reporting breaks as QtTest failures.
    QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Another user's tree first: the fill must replace it whole.
    gUserID = user == u"u2"_s ? u"u1"_s : u"u2"_s;
    ShowFolderTree(&tree);
    // Guards the check below: with an empty first fill, a fill that only appends would also pass.
    QVERIFY(tree.topLevelItemCount() > 0);

    gUserID = user;
    ShowFolderTree(&tree);
    QCOMPARE(Shape(tree), expected);
}

void TestFolderTree::nodeAccessors_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("label"); // "" when the folder has no node
    QTest::addColumn<QString>("name");

    QTest::newRow("root") << kRootU1 << u"u1(0)"_s << u"u1"_s;
    QTest::newRow("nested") << kClassmates << u"동창(2)"_s << u"동창"_s;
    QTest::newRow("quote") << kCoop << u"Co'op(0)"_s << u"Co'op"_s;
    // The orphan has a row but no node, and u2's folder is absent from u1's tree, so both rows
    // expect no node.
    QTest::newRow("orphan") << kOrphan << QString() << QString();
    QTest::newRow("u2's folder") << kFriendsU2 << QString() << QString();
}

void TestFolderTree::nodeAccessors() {
    QFETCH(int, id);
    QFETCH(QString, label);
    QFETCH(QString, name);

    QTreeWidget tree;
    ShowFolderTree(&tree);
    QTreeWidgetItem* node = FindFolderNode(&tree, id);
    // An empty label means no node is expected, and FolderNodeOf must give a null node when handed
    // the null item.
    if (label.isEmpty()) {
        QVERIFY(!node);
        QVERIFY(FolderNodeOf(node).isNull());
        return;
    }
    QVERIFY(node);
    QCOMPARE(node->text(0), label);
    QCOMPARE(FolderNodeName(node), name);
    QCOMPARE(FolderNodeID(node), id);
    // The key is "R" followed by the ID, so an ID of 5 gives "R5".
    QCOMPARE(FolderNodeKey(node), u"R"_s + QString::number(id));
    QCOMPARE(FolderNodeOf(node).id, id);
    QCOMPARE(node->data(0, FolderImageRole).toInt(), 1);
    QCOMPARE(node->data(0, FolderSelectedImageRole).toInt(), 2);

    // SelectedFolderNode must return the item made current here.
    tree.setCurrentItem(node);
    QCOMPARE(SelectedFolderNode(&tree), node);
}

void TestFolderTree::addFolder_data() {
    QTest::addColumn<int>("parent"); // -1: no folder chosen
    QTest::addColumn<bool>("deleteParentFirst");
    QTest::addColumn<QString>("name");
    // -1 means no row may be inserted at all.
    QTest::addColumn<int>("lavel"); // -1: nothing is added

    QTest::newRow("under the root") << kRootU1 << false << u"새그룹"_s << 1;
    // A folder added under kClassmates expects Lavel 3, and one under the root expects 1.
    QTest::newRow("under depth 2") << kClassmates << false << u"하위"_s << 3;
    QTest::newRow("quote and bracket kept") << kFriends << false << u"A'B(1)"_s << 2;
    // The parent row is deleted after it is chosen, so the held node points at a row that is gone.
    QTest::newRow("parent deleted meanwhile") << kCoop << true << u"새그룹"_s << -1;
    QTest::newRow("another user's folder") << kFriendsU2 << false << u"새그룹"_s << -1;
    QTest::newRow("a contact as parent") << kHong << false << u"새그룹"_s << -1;
    QTest::newRow("nothing chosen") << -1 << false << u"새그룹"_s << -1;
}

void TestFolderTree::addFolder() {
    QFETCH(int, parent);
    QFETCH(bool, deleteParentFirst);
    QFETCH(QString, name);
    QFETCH(int, lavel);

    MsgBoxRecorder boxes; // no box is expected
    // Sets the chosen folder directly by ID, with no tree involved.
    gSelNode = parent < 0 ? FolderNode() : FolderNode::ofId(parent);
    if (deleteParentFirst) QVERIFY(Exec(u"DELETE FROM tblMyMdb WHERE ID = %1"_s.arg(parent)));
    const int rowsBefore = Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    // The new ID continues the whole table, u2's rows included.
    const int newId = Scalar(u"SELECT MAX(ID) FROM tblMyMdb"_s) + 1;
    // The next free ID is above u2's highest row, so u1's new folder continues the whole table.
    QCOMPARE(newId, kHighestU2 + 1);

    AddFolder(name, gSelNode);

    // AddFolder clears the chosen folder in every row, whether or not anything was added.
    QVERIFY(gSelNode.isNull());
    // Each user keeps exactly one root, so no new folder becomes a root.
    QCOMPARE(fixture::RootFolderCount(u"u1"_s), 1);
    QCOMPARE(fixture::RootFolderCount(u"u2"_s), 1);
    if (lavel < 0) {
        // Refused rows must leave the table's row count as it was.
        QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s), rowsBefore);
        return;
    }
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s), rowsBefore + 1);
    QCOMPARE(Column(newId, u"Name"_s).toString(), name);
    QCOMPARE(Column(newId, u"pID"_s).toInt(), parent);
    QCOMPARE(Column(newId, u"Lavel"_s).toInt(), lavel);
    QCOMPARE(Column(newId, u"Layer"_s).toInt(), 1);
    QCOMPARE(Column(newId, u"User_ID"_s).toString(), u"u1"_s);
}

void TestFolderTree::renameFolder_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // The Name expected afterwards; for u2's folder and a contact it stays the seeded name, so
    // neither is renamed.
    QTest::addColumn<QString>("stored");

    QTest::newRow("own folder") << kFriends << u"벗"_s << u"벗"_s;
    QTest::newRow("root") << kRootU1 << u"전체"_s << u"전체"_s;
    QTest::newRow("quote and bracket") << kCoop << u"Co'op(본사)"_s << u"Co'op(본사)"_s;
    QTest::newRow("another user's folder") << kFriendsU2 << u"벗"_s << u"친구"_s;
    QTest::newRow("a contact") << kHong << u"벗"_s << u"홍길동"_s;
}

void TestFolderTree::renameFolder() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, stored);

    MsgBoxRecorder boxes;
    gSelNode = FolderNode::ofId(id);
    RenameFolder(name, gSelNode);
    // RenameFolder clears the chosen folder whether or not the name was changed.
    QVERIFY(gSelNode.isNull());
    QCOMPARE(Column(id, u"Name"_s).toString(), stored);
}

void TestFolderTree::failureShownAfterCommit_data() {
    QTest::addColumn<bool>("rename");
    QTest::newRow("add") << false;
    QTest::newRow("rename") << true;
}

// A refused statement is reported in a plain box, and by then no transaction
// is open: the box's event loop may run anything.
void TestFolderTree::failureShownAfterCommit() {
    QFETCH(bool, rename);

    // The temp trigger aborts every INSERT on tblMyMdb for the "add" row, or every UPDATE for the
    // "rename" row, and its message becomes the database's error text.
    QVERIFY(
        Exec(u"CREATE TEMP TRIGGER refuse BEFORE %1 ON tblMyMdb "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_s.arg(rename ? u"UPDATE"_s : u"INSERT"_s)));
    const int rowsBefore = Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s);

    QList<MsgBoxRequest> shown;
    bool transactionFree = false;
    // Stands in for the message box; opening a transaction inside it succeeds only if the
    // connection has none open, and the rollback undoes that probe.
    MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
        shown << r;
        QSqlDatabase db = gDBCon();
        transactionFree = db.transaction();
        if (transactionFree) db.rollback();
        return MsgResult::OK;
    });
    gSelNode = FolderNode::ofId(kFriends);
    if (rename)
        RenameFolder(u"벗"_s, gSelNode);
    else
        AddFolder(u"새그룹"_s, gSelNode);
    // Restores the previous presenter before any QCOMPARE can return early, since the lambda
    // refers to locals of this function.
    SetMsgBoxPresenter(std::move(previous));

    QCOMPARE(shown.size(), 1);
    // What happened in Korean, then the database's own text.
    QCOMPARE(shown[0].text, u"데이타베이스가 요청을 처리하지 못했습니다.\rrefused by test"_s);
    QCOMPARE(shown[0].buttons, MsgButtons::OKOnly);
    QCOMPARE(shown[0].icon, MsgIcon::None);
    QVERIFY(transactionFree);
    QVERIFY(gSelNode.isNull());
    // The refused statement leaves the row count and the folder's name unchanged.
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s), rowsBefore);
    QCOMPARE(Column(kFriends, u"Name"_s).toString(), u"친구"_s);
}

void TestFolderTree::addFolderDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish"); // enter, escape, ok, cancel, close or none
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused"); // the "(" message was shown
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("idle"); // IdleCount after, 5 before

    // The "(" key is refused with a box, the other characters stay, and with no finish the dialog
    // stays open while gInputName ends empty rather than keeping the earlier value.
    QTest::newRow("( refused") << u"친(구"_s << "none" << QString() << u"친구"_s << true << false << 0;
    QTest::newRow("enter") << u"친구"_s << "enter" << u"친구"_s << u"친구"_s << false << true << 0;
    QTest::newRow("escape") << u"친구"_s << "escape" << QString() << u"친구"_s << false << true << 0;
    // Leading and inner blanks are kept as typed, not trimmed.
    QTest::newRow("ok keeps blanks") << u" 그룹 1"_s << "ok" << u" 그룹 1"_s << u" 그룹 1"_s << false << true
                                     << 0;
    QTest::newRow("ok on empty") << QString() << "ok" << QString() << QString() << false << true << 0;
    QTest::newRow("cancel") << u"그룹"_s << "cancel" << QString() << u"그룹"_s << false << true << 0;
    // Only closing the window leaves IdleCount at 5; each of the other finishes sets it to 0.
    QTest::newRow("close box") << QString() << "close" << QString() << QString() << false << true << 5;
}

void TestFolderTree::addFolderDialog() {
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QString, result);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(bool, closed);
    QFETCH(int, idle);

    MsgBoxRecorder boxes;
    // A refused row must show exactly one box, answered with OK.
    if (refused) boxes.expect(MsgResult::OK);
    // A value that no row expects, so a stale gInputName would be caught.
    gInputName = u"earlier result"_s;
    auto dialog = std::make_unique<FrmAddFolder>();
    QCOMPARE(dialog->windowTitle(), u"추가할 그룹이름을 넣으세요"_s);
    QCOMPARE(dialog->pctOk->normalImage(), 1);
    QCOMPARE(dialog->pctOk->pressedImage(), 2);
    QCOMPARE(dialog->pctCancel->normalImage(), 3);
    QCOMPARE(dialog->pctCancel->pressedImage(), 4);
    // The plain command buttons stay hidden, and the picture buttons are the ones the test clicks.
    QVERIFY(dialog->cmdOk->isHidden() && dialog->cmdCancel->isHidden());
    dialog->show();
    // Set after show, so the check below sees what finishing the dialog does to it.
    IdleCount = 5;

    Type(dialog->Text1, typed);
    Finish(dialog.get(), dialog->Text1, dialog->pctOk, dialog->pctCancel, finish);

    QCOMPARE(gInputName, result);
    QCOMPARE(dialog->Text1->text(), text);
    QCOMPARE(boxes.texts(), refused ? QStringList{u"( 은 입력할수 없습니다"_s} : QStringList{});
    // The refusal box has no icon.
    if (refused) QCOMPARE(boxes.boxes()[0].icon, MsgIcon::None);
    QCOMPARE(!dialog->isVisible(), closed);
    QCOMPARE(IdleCount, idle);
}

void TestFolderTree::renameFolderDialog_data() {
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QString>("typed"); // after the stored name
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("refused"); // "이름을 입력하세요." was shown
    QTest::addColumn<bool>("closed");

    // Unlike the add dialog, Enter and Escape here neither set a result nor close the dialog.
    QTest::newRow("cancel") << false << QString() << "cancel" << QString() << false << true;
    QTest::newRow("ok unchanged") << false << QString() << "ok" << u"친구"_s << false << true;
    // Clearing the stored name and pressing OK shows the "enter a name" box and keeps the dialog
    // open.
    QTest::newRow("ok on empty") << true << QString() << "ok" << QString() << true << false;
    QTest::newRow("enter does nothing") << false << QString() << "enter" << QString() << false << false;
    QTest::newRow("escape does nothing") << false << QString() << "escape" << QString() << false << false;
    // "(" is accepted in this dialog and appended after the stored name.
    QTest::newRow("( accepted") << false << u"(옛)"_s << "ok" << u"친구(옛)"_s << false << true;
    QTest::newRow("close box") << false << QString() << "close" << QString() << false << true;
}

void TestFolderTree::renameFolderDialog() {
    QFETCH(bool, clearFirst);
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QString, result);
    QFETCH(bool, refused);
    QFETCH(bool, closed);

    MsgBoxRecorder boxes;
    if (refused) boxes.expect(MsgResult::OK);
    gInputName = u"earlier result"_s;
    auto dialog = std::make_unique<FrmRenameFolder>();
    QCOMPARE(dialog->windowTitle(), u"바꿀 그룹이름을 넣으세요"_s);
    QCOMPARE(dialog->Text1->font().family(), u"돋움"_s);
    QCOMPARE(dialog->pctCancel->normalImage(), 3);
    // The stored name is placed before show, as the rename path offers it.
    dialog->Text1->setText(u"친구"_s);
    dialog->show();
    if (clearFirst) dialog->Text1->clear();
    // Moves the cursor to the end so typing appends, for example "친구" plus "(옛)" gives "친구(옛)".
    dialog->Text1->end(false);

    Type(dialog->Text1, typed);
    Finish(dialog.get(), dialog->Text1, dialog->pctOk, dialog->pctCancel, finish);

    QCOMPARE(gInputName, result);
    QCOMPARE(boxes.texts(), refused ? QStringList{u"이름을 입력하세요."_s} : QStringList{});
    QCOMPARE(!dialog->isVisible(), closed);
}

void TestFolderTree::addThroughMenuHelper() {
    MsgBoxRecorder boxes;
    QTreeWidget tree;
    ShowFolderTree(&tree);
    tree.setCurrentItem(FindFolderNode(&tree, kFriends));
    gInputName = u"earlier result"_s;

    int runs = 0;
    // The runner receives the built dialog, and the test then drives it with typed keys and
    // clicks.
    SetFolderDialogRunner([&](QDialog& d) {
        ++runs;
        auto& dialog = dynamic_cast<FrmAddFolder&>(d);
        // RunAddFolderDialog clears gInputName before the dialog runs.
        QCOMPARE(gInputName, QString()); // cleared at opening
        // The chosen folder is taken from the tree's current item before the runner is called.
        QCOMPARE(gSelNode.id, kFriends);
        Type(dialog.Text1, u"새그룹"_s);
        QTest::mouseClick(dialog.pctOk, Qt::LeftButton);
    });
    RunAddFolderDialog(&tree);
    QCOMPARE(runs, 1);
    // The chosen folder is cleared once the helper has finished.
    QVERIFY(gSelNode.isNull());
    // After the refill, the new folder appears under 친구 with (0), and 친구's own label keeps its
    // (3).
    QCOMPARE(Shape(FindFolderNode(&tree, kFriends)), u"친구(3)+{동창(2)+,새그룹(0)-}"_s);

    // Cancelled: nothing is added, the tree is still drawn afresh.
    tree.setCurrentItem(FindFolderNode(&tree, kFriends));
    SetFolderDialogRunner([&](QDialog& d) {
        // The runner empties the tree itself; after the cancel, the helper still refills it, which
        // gives back the single root.
        tree.clear();
        QTest::mouseClick(dynamic_cast<FrmAddFolder&>(d).pctCancel, Qt::LeftButton);
    });
    const int rows = Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    RunAddFolderDialog(&tree);
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s), rows);
    QCOMPARE(tree.topLevelItemCount(), 1);
}

// Another window may redraw the same tree while the dialog is open; the chosen
// folder is held by value, so the add still goes under it.
void TestFolderTree::menuHelperSurvivesRefill() {
    MsgBoxRecorder boxes;
    QTreeWidget tree;
    ShowFolderTree(&tree);
    tree.setCurrentItem(FindFolderNode(&tree, kClassmates));
    SetFolderDialogRunner([&](QDialog& d) {
        // Refilling here deletes the item that was current when the dialog opened.
        ShowFolderTree(&tree);
        auto& dialog = dynamic_cast<FrmAddFolder&>(d);
        Type(dialog.Text1, u"하위"_s);
        QTest::keyClick(dialog.Text1, Qt::Key_Return);
    });
    RunAddFolderDialog(&tree);
    // The helper adds one row, which takes the next free ID.
    const int newId = kHighestU2 + 1;
    QCOMPARE(Column(newId, u"pID"_s).toInt(), kClassmates);
    // Lavel is the same as in the direct "under depth 2" add, so the held copy still carried the
    // parent's data.
    QCOMPARE(Column(newId, u"Lavel"_s).toInt(), 3);
    QCOMPARE(FolderNodeName(FindFolderNode(&tree, newId)), u"하위"_s);
}

// A name holding "(" and a quote is offered whole at its next rename, so OK
// without an edit changes nothing.
void TestFolderTree::renameRoundTripKeepsName() {
    MsgBoxRecorder boxes;
    // Counting starts after seeding, so only the renames below add rows to updates.
    CountUpdates();
    QTreeWidget tree;
    ShowFolderTree(&tree);

    const QString renamed = u"Co'op(본사)"_s;
    tree.setCurrentItem(FindFolderNode(&tree, kCoop));
    SetFolderDialogRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<FrmRenameFolder&>(d);
        // The dialog offers the bare name, without the "(0)" that the tree label adds.
        QCOMPARE(dialog.Text1->text(), u"Co'op"_s);
        dialog.Text1->setText(renamed);
        QTest::mouseClick(dialog.pctOk, Qt::LeftButton);
    });
    RunRenameFolderDialog(&tree);
    QCOMPARE(Column(kCoop, u"Name"_s).toString(), renamed);
    // The rename updated exactly one row.
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM updates"_s), 1);
    // The refreshed label is the new name with "(0)" appended, so the "(" inside the name does not
    // change the label.
    QCOMPARE(FindFolderNode(&tree, kCoop)->text(0), u"Co'op(본사)(0)"_s);

    // Offered again and confirmed unchanged; then cancelled.
    for (const bool cancel : {false, true}) {
        tree.setCurrentItem(FindFolderNode(&tree, kCoop));
        SetFolderDialogRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<FrmRenameFolder&>(d);
            QCOMPARE(dialog.Text1->text(), renamed);
            QTest::mouseClick(cancel ? dialog.pctCancel : dialog.pctOk, Qt::LeftButton);
        });
        RunRenameFolderDialog(&tree);
        QCOMPARE(Scalar(u"SELECT COUNT(*) FROM updates"_s), 1);
        QCOMPARE(Column(kCoop, u"Name"_s).toString(), renamed);
        QVERIFY(gSelNode.isNull());
    }
}

void TestFolderTree::dialogCentredOverMainWindow() {
    auto* main = new QWidget;
    main->setObjectName(u"MDImain"_s);
    // Registered as the main form, which the dialog is expected to centre over.
    RegisterForm(main, FormKind::Main);
    // This frame's centre is (100 + 800 / 2, 120 + 600 / 2) = (500, 420), the point the dialog's
    // frame centre is compared with.
    main->setGeometry(100, 120, 800, 600);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    QTreeWidget tree;
    ShowFolderTree(&tree);
    tree.setCurrentItem(FindFolderNode(&tree, kRootU1));
    QPoint centre;
    SetFolderDialogRunner([&](QDialog& d) {
        // The helper builds the dialog as modal before handing it to the runner.
        QVERIFY(d.isModal());
        // Where the user sees it: its frame, known once it is shown.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        centre = d.frameGeometry().center();
        QTest::mouseClick(dynamic_cast<FrmRenameFolder&>(d).pctCancel, Qt::LeftButton);
    });
    RunRenameFolderDialog(&tree);
    // One pixel of slack allows for rounding, and the message prints the centre the dialog
    // actually had.
    QVERIFY2(qAbs(centre.x() - 500) <= 1 && qAbs(centre.y() - 420) <= 1,
             qPrintable(u"%1,%2"_s.arg(centre.x()).arg(centre.y())));
    // A dialog that was shown goes once its closing is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!IsLoaded<FrmRenameFolder>());
    // main was created with new and registered, so it is released through UnloadForm rather than
    // deleted directly.
    UnloadForm(main);
}

// Builds the test's main function; the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
