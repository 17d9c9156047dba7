// The folder tree's pop-up menu in the SMS composer: which items it offers,
// adding, renaming and deleting folders, adding a folder's contacts to the
// recipient lists, and which node a right press acts on.

#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "sqlfixture.h"
#include "testhome.h"

#include "server/globals.h"
#include "shell/FrmAddFolder.h"
#include "shell/FrmRenameFolder.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "sms/GroupFolderPopup.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs one statement on the shared connection and logs the statement with the driver's error text
// when it fails; the result is true only when the query ended active, so a failed statement turns
// an enclosing QVERIFY red.
bool Exec(const QString& sql) {
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.isActive();
}

// Returns the first column of the first row, or -1 when the query fails or yields no row; -1 can
// never equal a count, so a broken query fails a count comparison rather than passing it.
int Scalar(const QString& sql) {
    QSqlQuery q(gDBCon());
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toInt();
}

// Gives a null string when no row has this ID, so a deleted folder never compares equal to a
// stored name.
QString NameOf(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT Name FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {};
    return q.value(0).toString();
}

// A right press on the folder's node, as a user does it.
void RightPress(QTreeWidget* tree, QPoint at) {
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
}

// Chooses an item of the open menu with the mouse.
void Choose(QMenu* menu, QAction* action) {
    // Both checks come before the click: a hidden menu or a disabled item would otherwise swallow
    // the click and the test would go on as if the item had run.
    QVERIFY(menu->isVisible());
    QVERIFY(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // QTRY_VERIFY keeps processing events until the menu closes, so the chosen item's handler has
    // been delivered before the caller checks its effects.
    QTRY_VERIFY(!menu->isVisible());
}

} // namespace

class TestGroupFolderPopup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemStates_data();
    void itemStates();
    void rightPressActsOnPointedNode();

    void deleteFolder_data();
    void deleteFolder();
    void renameFolder_data();
    void renameFolder();
    void addFolder();

    void addContacts_data();
    void addContacts();

    void otherWindowsItems();

private:
    // Opens the menu on folder id by a right press on its node.
    void OpenMenuOn(int id);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<PickerHost> m_host;
    // Both accessors go through m_host, so they are only valid between init and the reset in
    // cleanup.
    QTreeWidget* TV() const { return m_host->picker()->TV; }
    GroupFolderPopup* Popup() const { return m_host->picker()->popup; }
};

// The host is created last, after the database, fixture, user and idle counter are in place; the
// tests find the fixture's folder nodes in its tree without refilling it.
void TestGroupFolderPopup::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"sms_addressbook.sql"_s);
    gUserID = u"userA"_s;
    IdleCount = 0;
    m_host = std::make_unique<PickerHost>();
}

void TestGroupFolderPopup::cleanup() {
    // Some tests end with the menu still open, so it is hidden before its host is destroyed; the
    // guard covers an init that failed before m_host was set.
    if (m_host) Popup()->popGroup->hide();
    m_host.reset();
    // Clears the dialog runner installed by the rename and add tests so it cannot answer dialogs
    // in a later test.
    SetFolderDialogRunner({});
    CloseDatabase();
    m_home.reset();
}

// The node must exist before NodeCentre is asked for its position; afterwards the menu must be
// showing and the selection must be on that node, because the popup's items act on the selected
// node.
void TestGroupFolderPopup::OpenMenuOn(int id) {
    QVERIFY(FindFolderNode(TV(), id));
    RightPress(TV(), NodeCentre(TV(), id));
    QVERIFY(Popup()->popGroup->isVisible());
    QCOMPARE(FolderNodeID(SelectedFolderNode(TV())), id);
}

void TestGroupFolderPopup::itemStates_data() {
    QTest::addColumn<QList<int>>("folders"); // right-clicked in turn; the last one is checked
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("addEnabled");

    // The rows encode the rule: delete is enabled only for a folder with neither contacts nor
    // subfolders (4), and add only for one holding contacts (2 and 3, not 5 with only a
    // subfolder).
    QTest::newRow("empty folder") << QList<int>{4} << true << true << false;
    QTest::newRow("contacts and a subfolder") << QList<int>{2} << true << false << true;
    QTest::newRow("contacts only") << QList<int>{3} << true << false << true;
    QTest::newRow("only a subfolder") << QList<int>{5} << true << false << false;
    // Opening on full folder 2 and then on empty folder 4 checks that the states are recomputed on
    // every opening rather than kept from the previous one.
    QTest::newRow("empty folder after a full one") << QList<int>{2, 4} << true << true << false;
    // With the table unreadable, the counts cannot be taken and both delete and add end up
    // disabled, while add-folder and rename stay enabled.
    QTest::newRow("unreadable counts") << QList<int>{2} << false << false << false;
}

void TestGroupFolderPopup::itemStates() {
    QFETCH(QList<int>, folders);
    QFETCH(bool, readable);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, addEnabled);

    QMenu* menu = Popup()->popGroup;
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    // The menu's items and their order are fixed: add folder, rename, delete, then the
    // add-to-recipients item.
    QCOMPARE(captions, (QStringList{u"그룹 추가"_s, u"이름 바꾸기"_s, u"그룹 삭제"_s, u"SMS 추가"_s}));

    // Renaming the table makes every query against tblMyMdb fail while the menu is being opened.
    if (!readable) QVERIFY(Exec(u"ALTER TABLE tblMyMdb RENAME TO tblMyMdbGone"_s));
    for (int id : folders) {
        // Each right press needs the menu closed first; on the first pass nothing is showing and
        // the hide does nothing.
        menu->hide();
        OpenMenuOn(id);
    }
    QCOMPARE(Popup()->popDelete_Group->isEnabled(), deleteEnabled);
    QCOMPARE(Popup()->popAddSMS->isEnabled(), addEnabled);
    QVERIFY(Popup()->popRegist_Group->isEnabled());
    QVERIFY(Popup()->popRename_Group->isEnabled());
}

void TestGroupFolderPopup::rightPressActsOnPointedNode() {
    MsgBoxRecorder boxes;
    QMenu* menu = Popup()->popGroup;

    // A left press resets the idle counter and opens nothing.
    IdleCount = 6;
    // IdleCount is set to a nonzero value beforehand so that the reset to 0 is observable.
    QTest::mouseClick(TV()->viewport(), Qt::LeftButton, {}, NodeCentre(TV(), 2));
    QCOMPARE(IdleCount, 0);
    QVERIFY(!menu->isVisible());

    // A right press on another node moves the selection there first: the
    // delete item belongs to the empty folder pointed at.
    IdleCount = 6;
    OpenMenuOn(4);
    QCOMPARE(IdleCount, 0);
    QVERIFY(Popup()->popDelete_Group->isEnabled());
    menu->hide();

    // On empty space the selection holds.
    const QPoint below(5, TV()->viewport()->height() - 5);
    // The point five pixels above the viewport's bottom is checked to be empty, since the
    // following presses rely on hitting no node.
    QVERIFY(!TV()->itemAt(below));
    RightPress(TV(), below);
    QVERIFY(menu->isVisible());
    QCOMPARE(FolderNodeID(SelectedFolderNode(TV())), 4);
    menu->hide();

    // Without a selection: the message and no menu.
    TV()->clearSelection();
    TV()->setCurrentItem(nullptr);
    // The answer is registered before the press that raises the box.
    boxes.expect(MsgResult::OK);
    RightPress(TV(), below);
    QVERIFY(!menu->isVisible());
    QCOMPARE(boxes.texts(), QStringList{u"그룹을 선택하십시요"_s});
    QCOMPARE(boxes.boxes().first().icon, MsgIcon::Information);
    QCOMPARE(boxes.boxes().first().title, u"확인"_s);
}

void TestGroupFolderPopup::deleteFolder_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("meanwhile"); // SQL run while the menu is open
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("gone");

    const QString refused = u"삭제할수 없는 폴더입니다."_s;
    QTest::newRow("empty folder") << u"userA"_s << 4 << QString() << QString() << true;
    // Folder 15 and userC's empty root 31 are refused with the same message even though they could
    // otherwise qualify for deletion.
    QTest::newRow("folder 15") << u"userA"_s << 15 << QString() << refused << false;
    QTest::newRow("empty root") << u"userC"_s << 31 << QString() << refused << false;
    // The contact is inserted after the menu opened with delete enabled, so the test shows that
    // emptiness is checked again when delete runs; the folder stays and no message is shown.
    QTest::newRow("gained a contact") << u"userA"_s << 4
                                      << u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, handphone, User_ID) "
                                         "VALUES (500, 4, 0, '새연락처', '01055556666', 'userA')"_s
                                      << QString() << false;
    // The trigger aborts the DELETE, so the row and node stay, no message appears, and the check
    // at the end confirms that no transaction was left open by the failure.
    QTest::newRow("failing statement")
        << u"userA"_s << 4
        << u"CREATE TEMP TRIGGER refuse BEFORE DELETE ON tblMyMdb BEGIN SELECT RAISE(ABORT, 'refused'); END"_s
        << QString() << false;
}

void TestGroupFolderPopup::deleteFolder() {
    QFETCH(QString, user);
    QFETCH(int, folder);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(bool, gone);

    gUserID = user;
    ShowFolderTree(TV());
    MsgBoxRecorder boxes;
    if (!message.isEmpty()) boxes.expect(MsgResult::OK);

    OpenMenuOn(folder);
    if (!meanwhile.isEmpty()) QVERIFY(Exec(meanwhile));
    // Counted after the meanwhile statement, so an inserted contact is part of the baseline.
    const int before = Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    Choose(Popup()->popGroup, Popup()->popDelete_Group);

    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) QCOMPARE(boxes.boxes().first().icon, MsgIcon::None);
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = %1"_s.arg(folder)), gone ? 0 : 1);
    // Exactly one row is removed when the folder goes, which shows that nothing beyond the folder
    // row was deleted.
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb"_s), gone ? before - 1 : before);
    QCOMPARE(FindFolderNode(TV(), folder) == nullptr, gone);
    // No transaction is left open: a new one can begin.
    QVERIFY(gDBCon().transaction());
    QVERIFY(gDBCon().rollback());
}

void TestGroupFolderPopup::renameFolder_data() {
    QTest::addColumn<QString>("typed"); // null: Cancel
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("updates");

    // A name ending in a bracket keeps it: stored 가(1) is shown as 가(1)(0), with the node label
    // adding its own bracketed number to the stored name.
    QTest::newRow("unchanged keeps its bracket") << u"가(1)"_s << u"가(1)"_s << u"가(1)(0)"_s << 0;
    QTest::newRow("cancel") << QString() << u"가(1)"_s << u"가(1)(0)"_s << 0;
    // Only a real change issues an UPDATE: unchanged text and Cancel each leave the trigger's
    // count at 0.
    QTest::newRow("new name") << u"가(2)"_s << u"가(2)"_s << u"가(2)(0)"_s << 1;
}

void TestGroupFolderPopup::renameFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, label);
    QFETCH(int, updates);

    QVERIFY(Exec(u"CREATE TEMP TABLE updates (n INTEGER)"_s));
    QVERIFY(Exec(u"CREATE TEMP TRIGGER count_updates AFTER UPDATE ON tblMyMdb "
                 "BEGIN INSERT INTO updates VALUES (1); END"_s));
    QString offered;
    // The runner receives the dialog the popup opens in place of running it; dynamic_cast to a
    // reference throws std::bad_cast if a different dialog type arrives.
    SetFolderDialogRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<FrmRenameFolder&>(d);
        offered = dialog.Text1->text();
        if (typed.isNull()) {
            QTest::mouseClick(dialog.pctCancel, Qt::LeftButton);
        } else {
            dialog.Text1->setText(typed);
            QTest::mouseClick(dialog.pctOk, Qt::LeftButton);
        }
    });
    OpenMenuOn(7);
    Choose(Popup()->popGroup, Popup()->popRename_Group);

    QCOMPARE(offered, u"가(1)"_s);
    QCOMPARE(NameOf(7), stored);
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM updates"_s), updates);
    QCOMPARE(FindFolderNode(TV(), 7)->text(0), label);
}

void TestGroupFolderPopup::addFolder() {
    SetFolderDialogRunner([](QDialog& d) {
        auto& dialog = dynamic_cast<FrmAddFolder&>(d);
        dialog.Text1->setText(u"새그룹"_s);
        QTest::mouseClick(dialog.pctOk, Qt::LeftButton);
    });
    OpenMenuOn(4);
    Choose(Popup()->popGroup, Popup()->popRegist_Group);

    QTreeWidgetItem* parent = FindFolderNode(TV(), 4);
    QVERIFY(parent);
    QCOMPARE(parent->childCount(), 1);
    const int id = FolderNodeID(parent->child(0));
    QCOMPARE(FolderNodeName(parent->child(0)), u"새그룹"_s);
    // Scalar gives -1 unless the row also has pID 4 and Layer 1, so parent and layer are checked
    // together with Lavel.
    QCOMPARE(Scalar(u"SELECT Lavel FROM tblMyMdb WHERE ID = %1 AND pID = 4 AND Layer = 1"_s.arg(id)), 2);
}

void TestGroupFolderPopup::addContacts_data() {
    QTest::addColumn<QStringList>("listed"); // typed before
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QStringList>("phones");
    QTest::addColumn<QString>("message");

    QTest::newRow("valid ones, in ID order")
        << QStringList{} << QString() << 2 << QStringList{u"01012345678"_s, u"0112345678"_s} << QString();
    QTest::newRow("all listed already")
        << QStringList{u"0112345678"_s, u"010-1234-5678"_s} << QString() << 2
        << QStringList{u"0112345678"_s, u"01012345678"_s} << u"중복되었습니다."_s;
    QTest::newRow("listed in another form")
        << QStringList{u"010 1234 5678"_s} << QString() << 3
        << QStringList{u"01012345678"_s, u"0161234567"_s, u"0185551234"_s} << QString();
    QTest::newRow("only empty and invalid numbers")
        << QStringList{}
        << u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, handphone, User_ID) VALUES "
           "(501, 4, 0, 'x', '070-1111-2222', 'userA'), (502, 4, 0, 'y', '', 'userA')"_s
        << 4 << QStringList{} << u"중복되었습니다."_s;
}

void TestGroupFolderPopup::addContacts() {
    QFETCH(QStringList, listed);
    QFETCH(QString, extraSql);
    QFETCH(int, folder);
    QFETCH(QStringList, phones);
    QFETCH(QString, message);

    if (!extraSql.isEmpty()) QVERIFY(Exec(extraSql));
    for (const QString& n : listed)
        QCOMPARE(m_host->lists()->AddTyped(n), RecipientLists::AddResult::Added);
    MsgBoxRecorder boxes;
    if (!message.isEmpty()) boxes.expect(MsgResult::OK);

    OpenMenuOn(folder);
    IdleCount = 9;
    Choose(Popup()->popGroup, Popup()->popAddSMS);
    // The composer's items leave the idle counter alone.
    QCOMPARE(IdleCount, 9);

    QCOMPARE(ListTexts(m_host->lstPhone()), phones);
    // The name list runs parallel to the phone list, and txtQuant shows how many recipients there
    // are.
    QCOMPARE(ListTexts(m_host->lstName()).size(), phones.size());
    QCOMPARE(m_host->txtQuant()->text(), QString::number(phones.size()));
    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) QCOMPARE(boxes.boxes().first().title, u"확인"_s);
}

void TestGroupFolderPopup::otherWindowsItems() {
    // The three-item menu of a work window: its own captions, and each item
    // resets the idle counter.
    QTreeWidget tree;
    // The flags leave out the add-to-recipients item; its caption slot is a null string and
    // popAddSMS stays null.
    GroupFolderPopup popup(
        &tree, GroupFolderPopup::RegistItem | GroupFolderPopup::RenameItem | GroupFolderPopup::DeleteItem,
        {u"그룹추가"_s, u"이름바꾸기"_s, u"그룹삭제"_s, QString()});
    popup.setItemsResetIdle(true);
    tree.resize(300, 300);
    tree.show();
    ShowFolderTree(&tree);
    QStringList captions;
    for (QAction* a : popup.popGroup->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{u"그룹추가"_s, u"이름바꾸기"_s, u"그룹삭제"_s}));
    QVERIFY(!popup.popAddSMS);

    tree.setCurrentItem(FindFolderNode(&tree, 4));
    IdleCount = 9;
    // The slot is called directly with no menu shown; it acts on the current item set just above.
    popup.popDelete_Group_Click();
    QCOMPARE(IdleCount, 0);
    QVERIFY(!FindFolderNode(&tree, 4));
    QCOMPARE(Scalar(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 4"_s), 0);
}

QTEST_MAIN(TestGroupFolderPopup)
#include "tst_groupfolderpopup.moc"
