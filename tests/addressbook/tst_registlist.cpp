// The list side of the registration window as a user meets it: the index
// and the search, the grid's cells and clicks, the folder tree and its
// pop-up, ticking and deleting many contacts, and the user-defined fields of
// frmRegistAdd2 stored and loaded with the contact.
#include "msgboxrecorder.h"
#include "registhome.h"
#include "storednumbers.h"
#include "uiactions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditActions.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
#include "addressbook/frmRegistAdd.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "sms/GroupFolderPopup.h"
#include "sms/IndexBar.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Row 0 is the header, so reading starts at row 1. The IDs come from the hidden ID column, and a
// cell that is not a number reads as 0.
QList<int> GridIds(FlexGrid* fg) {
    QList<int> ids;
    for (int r = 1; r < fg->Rows(); ++r)
        ids << fg->TextMatrix(r, ContactBrowser::ColId).toInt();
    return ids;
}

// Returns -1 when no row carries the ID.
int RowOf(FlexGrid* fg, int id) {
    for (int r = 1; r < fg->Rows(); ++r)
        if (fg->TextMatrix(r, ContactBrowser::ColId).toInt() == id) return r;
    return -1;
}

// A left click on cell (row, col) of the grid, as a user makes it.
void ClickCell(FlexGrid* fg, int row, int col) {
    // The grid counts its fixed rows but the model does not, so FixedRows is subtracted. The cell
    // is scrolled into view first so its rectangle lies on screen.
    fg->scrollTo(fg->model()->index(row - fg->FixedRows(), col));
    const QRect cell = fg->visualRect(fg->model()->index(row - fg->FixedRows(), col));
    QTest::mouseClick(fg->viewport(), Qt::LeftButton, {}, cell.center());
}

// Scrolls the node into view before taking its rectangle, so the point lies inside the viewport.
QPoint NodeCentre(QTreeWidget* tree, int id) {
    QTreeWidgetItem* node = FindFolderNode(tree, id);
    tree->scrollToItem(node);
    return tree->visualItemRect(node).center();
}

// Press and release land at the node's centre, and the release recomputes that centre separately.
void PressNode(QTreeWidget* tree, int id, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(tree->viewport(), button, {}, NodeCentre(tree, id));
    QTest::mouseRelease(tree->viewport(), button, {}, NodeCentre(tree, id));
}

// All thirteen contacts in the order index entry 0 lists them; the count box shows "13" for this
// list.
const QList<int> kEveryContact = {122, 120, 121, 103, 102, 104, 101, 110, 113, 111, 112, 130, 100};

} // namespace

class TestRegistList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cellsPerVariant_data() { RegistVariantRows(); }
    void cellsPerVariant();
    void numbersAsStored_data() { StoredNumberRows(); }
    void numbersAsStored();
    void indexAndSearch();
    void digitSearch_data();
    void digitSearch();
    void rowClick_data() { RegistVariantRows(); }
    void rowClick();
    void treeNodeClick();
    void rightPress();
    void folderDelete_data() { RegistVariantRows(); }
    void folderDelete();
    void multiDelete_data() { RegistVariantRows(); }
    void multiDelete();
    void multiDeleteFailureAndNo();
    void selectAll();
    void slotLayout_data();
    void slotLayout();
    void dateSlotCheck();
    void userFieldsStoredAndLoaded();
    void rowRewrittenInPlace();

private:
    frmRegistAdd* open(bool userField);

    // Created in init and deleted in cleanup, so each test starts from RegistHome's fixture data.
    RegistHome* m_h = nullptr;
};

void TestRegistList::init() {
    m_h = new RegistHome;
}

void TestRegistList::cleanup() {
    delete m_h;
    m_h = nullptr;
}

frmRegistAdd* TestRegistList::open(bool userField) {
    return m_h->open(userField);
}

void TestRegistList::cellsPerVariant() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    FlexGrid* fg = w->FG;
    // A window just opened lists nothing: only the header row, with the count box empty and
    // disabled until an index entry is clicked.
    QCOMPARE(fg->Rows(), 1);
    QCOMPARE(w->Text1->text(), u""_s);
    QVERIFY(!w->Text1->isEnabled());
    // Checks the grid model's consistency while the click below refills it.
    QAbstractItemModelTester tester(fg->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    QCOMPARE(GridIds(fg), kEveryContact);
    QCOMPARE(w->Text1->text(), u"13"_s);
    QVERIFY(fg->ColHidden(ContactBrowser::ColId));
    QVERIFY(fg->ColBoolean(ContactBrowser::ColCheck));
    QCOMPARE(fg->TextMatrix(0, ContactBrowser::ColHandPhone), u"핸드폰번호"_s);
    // Contact 100 shows its numbers dashed in the user-field window and as stored in the plain
    // one.
    const int hong = RowOf(fg, 100);
    QCOMPARE(fg->TextMatrix(hong, ContactBrowser::ColHandPhone),
             userField ? u"010-1234-5678"_s : u"01012345678"_s);
    QCOMPARE(fg->TextMatrix(hong, ContactBrowser::ColPhone), userField ? u"02-1234-5678"_s : u"0212345678"_s);
    QCOMPARE(fg->TextMatrix(hong, ContactBrowser::ColFolder), u"친구"_s);
    QCOMPARE(fg->TextMatrix(RowOf(fg, 104), ContactBrowser::ColFolder), u""_s);
    QCOMPARE(fg->TextMatrix(RowOf(fg, 110), ContactBrowser::ColSex), u""_s);
    QCOMPARE(fg->TextMatrix(RowOf(fg, 111), ContactBrowser::ColSex), u"남자"_s);
    QCOMPARE(fg->TextMatrix(RowOf(fg, 112), ContactBrowser::ColSex), u"여자"_s);
    QCOMPARE(fg->TextMatrix(RowOf(fg, 112), ContactBrowser::ColOffPosition), u"과장"_s);
    // After listing, the current row is the first data row.
    QCOMPARE(fg->Row(), 1);
}

// The user-field window's list shows a stored number as the read-only
// detail window does: dashed where the layout only adds dashes, otherwise
// as stored, never regrouped into a number the contact does not have.
void TestRegistList::numbersAsStored() {
    QFETCH(QString, stored);
    QFETCH(QString, mobile);
    QFETCH(QString, tel);
    // The same stored value goes into both the mobile and the phone column of contact 100, so one
    // data row checks both display rules.
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET handphone = ?, phone1 = ? WHERE ID = 100"_s, {stored, stored}));
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    const int row = RowOf(w->FG, 100);
    QVERIFY(row > 0);
    QCOMPARE(w->FG->TextMatrix(row, ContactBrowser::ColHandPhone), mobile);
    QCOMPARE(w->FG->TextMatrix(row, ContactBrowser::ColPhone), tel);
}

void TestRegistList::indexAndSearch() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    ContactBrowser* b = w->browser;
    // Before any click, no index entry is selected and Lblitem[1] is hidden.
    for (IndexPicture* p : b->pctHIndex)
        QVERIFY(!p->isSelected());
    QVERIFY(!b->Lblitem[1]->isVisible());
    IdleCount = 5;
    QTest::mouseClick(b->pctHIndex[1], Qt::LeftButton);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(GridIds(w->FG), (QList<int>{102, 104, 101}));
    QCOMPARE(w->Text1->text(), u"3"_s);
    // ListSource 1 with CurIndex 1 records that the list came from index entry 1; a search sets
    // ListSource to 2.
    QCOMPARE(b->ListSource, 1);
    QCOMPARE(b->CurIndex, 1);
    QCOMPARE(b->pnlHanIndex->Marked(), 1);

    // A save lists the same entry again; the marking stays.
    ContactEditPanel* p = w->panel;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(u"김새로"_s);
    p->txtHandPhone->setText(u"01012345678"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    // The save is confirmed with Yes. The new contact falls under the same entry, so the list is
    // run again: the header plus four rows, and a count of "4".
    QCOMPARE(w->FG->Rows(), 5);
    QCOMPARE(w->Text1->text(), u"4"_s);
    QCOMPARE(b->pnlHanIndex->Marked(), 1);

    // A search: the chosen caption's column in the chosen scope; a quote runs.
    w->CmbSuchList->setEditText(u"회사명"_s);
    w->TxtSuch->setText(u"Co'op"_s);
    Release(w->pctSearch);
    // The quote in "Co'op" is searched as text and finds contact 103.
    QCOMPARE(GridIds(w->FG), QList<int>{103});
    QCOMPARE(b->ListSource, 2);
    QCOMPARE(b->pnlHanIndex->Marked(), 1);
    w->TxtSuch->setText(u"없음"_s);
    Release(w->pctSearch);
    // A search without a match leaves only the header and a count of "0".
    QCOMPARE(w->FG->Rows(), 1);
    QCOMPARE(w->Text1->text(), u"0"_s);
    // Enter in the search box moves on and does not search.
    w->TxtSuch->setText(u""_s);
    w->TxtSuch->setFocus();
    QTRY_VERIFY(w->TxtSuch->hasFocus());
    QTest::keyClick(w->TxtSuch, Qt::Key_Return);
    QCOMPARE(w->FG->Rows(), 1);
    // The lone option: a click checks it, a second click leaves it checked.
    w->Optsuchevery->setChecked(false);
    QTest::mouseClick(w->Optsuchevery, Qt::LeftButton);
    QVERIFY(w->Optsuchevery->isChecked());
    QTest::mouseClick(w->Optsuchevery, Qt::LeftButton);
    QVERIFY(w->Optsuchevery->isChecked());
}

void TestRegistList::digitSearch_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("ids");
    // 100 is stored 01012345678, 101 010-9876-5432, 103 010-3333-4444.
    QTest::newRow("digits of a dashed number") << false << u"98765432"_s << QList<int>{101};
    // Rows mix the two variants; the last row expects no match because text that is not a number
    // is searched as typed.
    QTest::newRow("typed with dashes, stored without") << true << u"010-1234-5678"_s << QList<int>{100};
    QTest::newRow("digits with a blank") << false << u"3333 4444"_s << QList<int>{103};
    QTest::newRow("not a number: as typed") << true << u"9876x"_s << QList<int>{};
}

// The mobile number typed as the user knows it, then 검색 clicked.
void TestRegistList::digitSearch() {
    QFETCH(bool, userField);
    QFETCH(QString, typed);
    QFETCH(QList<int>, ids);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    w->CmbSuchList->setEditText(u"핸드폰"_s);
    QTest::mouseClick(w->TxtSuch, Qt::LeftButton);
    QTRY_VERIFY(w->TxtSuch->hasFocus());
    // Typing key by key into the focused box runs the box's key handling, and the search starts
    // with a click on the picture, not with Enter.
    QTest::keyClicks(w->TxtSuch, typed);
    QTest::mouseClick(w->pctSearch, Qt::LeftButton);
    QCOMPARE(GridIds(w->FG), ids);
}

void TestRegistList::rowClick() {
    // The nameless contact 140 in folder 2 tells how each variant treats an empty name when rows
    // are ticked.
    QFETCH(bool, userField);
    // A contact without a name, listed first.
    QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, User_ID) "
                    "VALUES (140, 2, 0, 2, '', 0, '010', 'u1')"_s));
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    FlexGrid* fg = w->FG;
    ContactEditPanel* p = w->panel;
    // Enter in a grid with its header only.
    p->Txtname->setText(u"입력중"_s);
    fg->setFocus();
    QTest::keyClick(fg, Qt::Key_Return);
    // Enter on a header-only grid empties the panel's name in the plain window; the user-field
    // window keeps it.
    QCOMPARE(p->Txtname->text(), userField ? u"입력중"_s : u""_s);

    w->Optsuchevery->setChecked(false);
    p->SetFolder(2, u"친구"_s);
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    // With the option cleared and folder 2 chosen, index entry 0 lists folder 2's four contacts.
    // Rows 1 to 4 are therefore 140, 103, 101 and 100.
    QCOMPARE(GridIds(fg), (QList<int>{140, 103, 101, 100}));
    // A click on a name cell loads the contact, ticks nothing.
    ClickCell(fg, 4, ContactBrowser::ColName);
    // Row 4 is contact 100; a name cell loads it into the panel, and its check cell stays
    // unticked.
    QCOMPARE(p->Txtname->text(), u"홍길동"_s);
    QCOMPARE(p->CurContactID, u"100"_s);
    QCOMPARE(fg->CellChecked(4, ContactBrowser::ColCheck), int(FlexGrid::Unchecked));
    // A click on the check cell ticks and loads.
    ClickCell(fg, 2, ContactBrowser::ColCheck);
    QCOMPARE(p->Txtname->text(), u"O'Neil"_s);
    // The plain window asks row 1's (empty) name: no tick there.
    QCOMPARE(fg->CellChecked(2, ContactBrowser::ColCheck),
             int(userField ? FlexGrid::Checked : FlexGrid::Unchecked));
    // The nameless row cannot be ticked in the user-field window.
    ClickCell(fg, 1, ContactBrowser::ColCheck);
    // Row 1 is the nameless contact 140.
    QCOMPARE(fg->CellChecked(1, ContactBrowser::ColCheck), int(FlexGrid::Unchecked));
    // Enter on a row loads it.
    fg->SetRow(3);
    fg->SetCol(ContactBrowser::ColName);
    QTest::keyClick(fg, Qt::Key_Return);
    QCOMPARE(p->Txtname->text(), u"김철수"_s);
    // A click on the header does nothing.
    p->Txtname->setText(u"입력중"_s);
    QHeaderView* header = fg->horizontalHeader();
    // A point 5 pixels inside the check column's header section, halfway down the header.
    const QPoint onCheck(header->sectionViewportPosition(ContactBrowser::ColCheck) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCheck);
    QCOMPARE(p->Txtname->text(), u"입력중"_s);
}

void TestRegistList::treeNodeClick() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    // The node's text is the folder name followed by its count in parentheses; the name itself
    // contains a parenthesis.
    QCOMPARE(FindFolderNode(w->TV, 6)->text(0), u"a(b(4)"_s);
    IdleCount = 3;
    w->ChkSelectAll->setChecked(true);
    PressNode(w->TV, 6);
    // Choosing a folder need not happen at once, so the test waits for CurFolderID. Choosing it
    // also clears the option and select-all and resets IdleCount.
    QTRY_COMPARE(w->panel->CurFolderID, u"6"_s);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(w->panel->Txtgroup->text(), u"a(b"_s);
    QVERIFY(!w->Optsuchevery->isChecked());
    QVERIFY(!w->ChkSelectAll->isChecked());
    QCOMPARE(GridIds(w->FG), (QList<int>{110, 113, 111, 112}));
    // The index entry listed last keeps to the folder; Enter and the middle
    // button list again.
    QTest::mouseClick(w->browser->pctHIndex[14], Qt::LeftButton);
    // Index entry 14 applied within folder 6 finds nothing: header only.
    QCOMPARE(w->FG->Rows(), 1);
    w->TV->setCurrentItem(FindFolderNode(w->TV, 3));
    QTest::keyClick(w->TV, Qt::Key_Return);
    QCOMPARE(w->panel->CurFolderID, u"3"_s);
    QCOMPARE(w->FG->Rows(), 1); // 동창 has no ㅎ
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    // The middle button chooses a folder as the left one does; folder 2 then lists its three named
    // contacts.
    PressNode(w->TV, 2, Qt::MiddleButton);
    QTRY_COMPARE(w->panel->CurFolderID, u"2"_s);
    QCOMPARE(GridIds(w->FG), (QList<int>{103, 101, 100}));
    // "a(b" typed into the panel is found by its name.
    w->panel->Txtgroup->setFocus();
    QTRY_VERIFY(w->panel->Txtgroup->hasFocus());
    w->panel->Txtgroup->selectAll();
    TypeText(w->panel->Txtgroup, u"a(b"_s);
    // The typed name is looked up after focus leaves the box, which is why the test waits for
    // CurFolderID.
    w->panel->Txtname->setFocus();
    QTRY_COMPARE(w->panel->CurFolderID, u"6"_s);
}

void TestRegistList::rightPress() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    w->TV->clearSelection();
    w->TV->setCurrentItem(nullptr);
    IdleCount = 4;
    m_h->boxes().expect(MsgResult::OK);
    // A right click near the viewport's bottom-right corner, with no current item, hits no node;
    // it shows the select-a-group message and leaves IdleCount at 4.
    QTest::mouseClick(w->TV->viewport(), Qt::RightButton, {},
                      QPoint(w->TV->viewport()->width() - 2, w->TV->viewport()->height() - 2));
    QCOMPARE(m_h->boxes().texts(), QStringList{u"그룹을 선택하십시요"_s});
    QCOMPARE(IdleCount, 4);
    // On a node: selected, the menu opens, the folder is not chosen.
    w->panel->SetFolder(2, u"친구"_s);
    QTest::mousePress(w->TV->viewport(), Qt::RightButton, {}, NodeCentre(w->TV, 4));
    QTRY_VERIFY(w->popup->popGroup->isVisible());
    QCOMPARE(IdleCount, 4);
    // The right press selects node 4 and opens the menu, while the chosen folder stays 2.
    QCOMPARE(FolderNodeID(SelectedFolderNode(w->TV)), 4);
    QCOMPARE(w->popup->popRename_Group->text(), u"이름 바꾸기"_s);
    QVERIFY(w->popup->popDelete_Group->isEnabled());
    w->popup->popGroup->close();
    // The short wait gives any delayed handler after the menu closes a chance to change the chosen
    // folder before the check.
    QTest::qWait(20);
    QCOMPARE(w->panel->CurFolderID, u"2"_s);
}

void TestRegistList::folderDelete() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    QTreeWidget* tv = w->TV;
    // The rename caption differs between the variants only by a space.
    QCOMPARE(w->popup->popRename_Group->text(), userField ? u"이름바꾸기"_s : u"이름 바꾸기"_s);
    // A collapsed node tells a redraw (which expands) from a node removed alone.
    FindFolderNode(tv, 2)->setExpanded(false);
    PressNode(tv, 4);
    QTRY_COMPARE(w->panel->CurFolderID, u"4"_s);
    // The menu is shown before the delete is triggered, so its items are in the state the menu
    // gives them.
    w->popup->ShowMenu(QCursor::pos());
    QVERIFY(w->popup->popDelete_Group->isEnabled());
    w->popup->popDelete_Group->trigger();
    w->popup->popGroup->close();
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 4"_s), 0);
    QVERIFY(!FindFolderNode(tv, 4));
    // After the delete, node 2 is expanded only in the user-field window, which redraws the tree;
    // the plain window removes the single node and the parent stays collapsed.
    QCOMPARE(FindFolderNode(tv, 2)->isExpanded(), userField);
    // The deleted folder stays chosen, and a save is refused.
    QCOMPARE(w->panel->CurFolderID, u"4"_s);
    w->panel->Txtname->setText(u"새사람"_s);
    w->panel->txtHandPhone->setText(u"01012345678"_s);
    m_h->boxes().expect(MsgResult::Yes);
    // Two answers are queued: Yes for the save prompt, then OK for the refusal, whose text is
    // checked as the last box.
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctInput);
    QCOMPARE(m_h->boxes().texts().last(), u"그룹이 존재하지 않습니다."_s);

    // The root and folder 15 are refused.
    for (int id : {1, 15}) {
        m_h->boxes().clear();
        tv->setCurrentItem(FindFolderNode(tv, id));
        m_h->boxes().expect(MsgResult::OK);
        // The item is enabled by hand so QAction accepts the trigger. The root and folder 15 must
        // then be refused with one titled box, and their rows and nodes kept.
        w->popup->popDelete_Group->setEnabled(true);
        w->popup->popDelete_Group->trigger();
        QCOMPARE(m_h->boxes().texts(), QStringList{u"삭제할수 없는 폴더입니다."_s});
        QCOMPARE(m_h->boxes().boxes()[0].title, u"Tessaro"_s);
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = %1"_s.arg(id)), 1);
        QVERIFY(FindFolderNode(tv, id));
    }
}

void TestRegistList::multiDelete() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    FlexGrid* fg = w->FG;
    // Folder 6 holds contacts 110, 113, 111 and 112; the wait covers the folder being chosen after
    // the press.
    PressNode(w->TV, 6); // 110, 113, 111, 112
    QTRY_COMPARE(fg->Rows(), 5);
    for (int id : {110, 111, 112})
        ClickCell(fg, RowOf(fg, id), ContactBrowser::ColCheck);
    if (!userField) {
        // The plain window toggles by row 1's name: ticks where clicked.
        QCOMPARE(fg->CellChecked(RowOf(fg, 113), ContactBrowser::ColCheck), int(FlexGrid::Unchecked));
    }
    // One Yes answers the delete question. IdleCount starts nonzero and must be reset by the
    // delete.
    m_h->boxes().expect(MsgResult::Yes);
    IdleCount = 2;
    Release(w->pctSelectDel);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(m_h->boxes().texts(), QStringList{u"정말로 삭제하시겠습니까?"_s});
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID IN (110, 111, 112)"_s), 0);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 113"_s), 1);
    // Only the user-field window removes the field-value rows of the deleted contacts; the plain
    // window leaves 110's and 111's rows in place.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID IN (110, 111)"_s), userField ? 0 : 2);
    // The search listed again (over the folder), the panel emptied; the
    // user-field window's tree counts the change.
    QCOMPARE(w->browser->ListSource, 2);
    QCOMPARE(GridIds(fg), QList<int>{113});
    QCOMPARE(w->Text1->text(), u"1"_s);
    // The user-field window's tree shows the folder count dropping to 1; the plain window's node
    // still reads 4.
    QCOMPARE(FindFolderNode(w->TV, 6)->text(0), userField ? u"a(b(1)"_s : u"a(b(4)"_s);
}

void TestRegistList::multiDeleteFailureAndNo() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    FlexGrid* fg = w->FG;
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    for (int id : {110, 111, 100})
        ClickCell(fg, RowOf(fg, id), ContactBrowser::ColCheck);
    // No: nothing deleted, still listed again (the ticks are gone).
    m_h->boxes().expect(MsgResult::No);
    // Answering No deletes nothing, yet the list is run again: all thirteen contacts, with no
    // ticks left.
    Release(w->pctSelectDel);
    QCOMPARE(GridIds(fg), kEveryContact);
    QCOMPARE(w->browser->TickedIds(), QList<int>{});
    // One contact failing keeps both its rows; the others go; one message.
    QVERIFY(ExecSql(u"CREATE TRIGGER keep_111 BEFORE DELETE ON tblFieldValue WHEN old.ID = 111 "
                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
    // With the trigger, deleting 111's field values aborts. 110, 111 and 100 are ticked again, and
    // 113 is ticked with its ID cell emptied.
    for (int id : {110, 111, 100})
        ClickCell(fg, RowOf(fg, id), ContactBrowser::ColCheck);
    // A ticked row whose ID cell is empty deletes nothing.
    const int blank = RowOf(fg, 113);
    fg->SetCellChecked(blank, ContactBrowser::ColCheck, FlexGrid::Checked);
    fg->SetTextMatrix(blank, ContactBrowser::ColId, QString());
    m_h->boxes().expect(MsgResult::Yes);
    // Yes confirms the delete, and OK dismisses the single error message shown at the end.
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctSelectDel);
    QCOMPARE(m_h->boxes().texts().last(), u"자료가 삭제중 오류가 발생되었습니다."_s);
    QCOMPARE(w->actions->SaveError, u"True"_s);
    // Of the three ticked contacts only 111 remains, with its field-value row, while 113's row
    // survives because its ID cell was empty.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID IN (110, 111, 100)"_s), 1);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = 111"_s), 1);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 113"_s), 1);
}

void TestRegistList::selectAll() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    m_h->boxes().expect(MsgResult::OK);
    // Pressed on an empty grid, the button shows a titled box with the text "확인" and no icon.
    QTest::mouseClick(w->CmdSelectAll, Qt::LeftButton);
    QCOMPARE(m_h->boxes().boxes().size(), 1);
    QCOMPARE(m_h->boxes().boxes()[0].text, u"확인"_s);
    QCOMPARE(m_h->boxes().boxes()[0].icon, MsgIcon::None);
    QCOMPARE(m_h->boxes().boxes()[0].title, u"Tessaro"_s);
    // Index entry 15 lists four contacts, and ticking ChkSelectAll ticks all of them.
    QTest::mouseClick(w->browser->pctHIndex[15], Qt::LeftButton);
    const int rows = w->FG->Rows() - 1;
    QCOMPARE(rows, 4);
    QTest::mouseClick(w->ChkSelectAll, Qt::LeftButton);
    QCOMPARE(w->browser->TickedIds().size(), rows);
    // The first press unticks, the next ticks.
    IdleCount = 3;
    // With every row ticked, the button unticks them all; the next press ticks them all again.
    // Neither press touches IdleCount.
    QTest::mouseClick(w->CmdSelectAll, Qt::LeftButton);
    QCOMPARE(w->browser->TickedIds().size(), 0);
    QTest::mouseClick(w->CmdSelectAll, Qt::LeftButton);
    QCOMPARE(w->browser->TickedIds().size(), rows);
    QCOMPARE(IdleCount, 3);
    // A search unticks the box, and the box's own handler unticks the rows.
    Release(w->pctSearch);
    QVERIFY(!w->ChkSelectAll->isChecked());
}

void TestRegistList::slotLayout_data() {
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("none") << QList<int>{};
    // The test treats type 2 as a date slot, shown with mskDay, and every other type as a text
    // slot, shown with txtfield.
    QTest::newRow("text, date, number") << QList<int>{3, 2, 1};
    QTest::newRow("five") << QList<int>{3, 3, 2, 1, 2};
    QTest::newRow("nine") << QList<int>{2, 3, 3, 3, 3, 3, 2, 2, 3};
}

void TestRegistList::slotLayout() {
    QFETCH(QList<int>, types);
    // Replaces every free-field definition with one per listed type for user u1, named 항목0, 항목1
    // and so on.
    QVERIFY(ExecSql(u"DELETE FROM tblFreeField"_s));
    for (int k = 0; k < types.size(); ++k)
        QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('u1', ?, ?)"_s,
                        {u"항목%1"_s.arg(k), types[k]}));
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    // Picture2_Click(3) is called before the slots are inspected, since the slots' visibility is
    // what the loop checks.
    w->Picture2_Click(3);
    UserFieldSlots* s = w->userFields;
    QVERIFY(s);
    // The count and type list hold every definition, even all nine of the "nine" row, while only
    // seven slots exist to be checked.
    QCOMPARE(s->UserFieldCount, int(types.size()));
    QCOMPARE(s->UserFieldType, types);
    for (int k = 0; k < 7; ++k) {
        const bool used = k < types.size();
        QCOMPARE(s->Label22[k]->isVisible(), used);
        // A used slot shows exactly one entry widget, picked by its type; unused slots show
        // neither the widgets nor the label.
        QCOMPARE(s->mskDay[k]->isVisible(), used && types[k] == 2);
        QCOMPARE(s->txtfield[k]->isVisible(), used && types[k] != 2);
        if (used) QCOMPARE(s->Label22[k]->text(), u"항목%1"_s.arg(k));
    }
    // Slots 0 to 3 on the left, 4 on top of the right column.
    if (types.size() >= 5) {
        // From five fields on, slot 4 sits level with slot 0 and to its right, and slot 3 lies
        // below slot 2.
        QCOMPARE(s->Label22[4]->y(), s->Label22[0]->y());
        QVERIFY(s->Label22[4]->x() > s->Label22[0]->x());
        QVERIFY(s->Label22[3]->y() > s->Label22[2]->y());
    }
    // Collected: empty dates as "", texts untrimmed, unused slots empty.
    for (int k = 0; k < std::min<int>(7, types.size()); ++k)
        if (types[k] != 2) s->txtfield[k]->setText(u" t%1 "_s.arg(k));
    // Text is typed with spaces at both ends, so the comparison shows the collected values keep
    // them.
    const FieldValueRow row = s->CollectUserFieldValues(7);
    for (int k = 0; k < 7; ++k) {
        const QString expected = k >= types.size() || types[k] == 2 ? u""_s : u" t%1 "_s.arg(k);
        QCOMPARE(row.field[size_t(k)], expected);
    }
}

void TestRegistList::dateSlotCheck() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    w->Picture2_Click(3);
    // Slot 1 of the default field layout is a date slot.
    QLineEdit* date = w->userFields->mskDay[1];
    QVERIFY(date->isVisible());
    struct Case {
        const char* keys;
        bool refused;
    };
    // Only the 7-digit and the 4-digit entries are refused. An empty box and both 8-digit entries
    // pass without a message.
    for (const Case& c : {Case{"2007023", true}, Case{"2007", true}, Case{"", false}, Case{"20070228", false},
                          Case{"20070230", false}}) {
        m_h->boxes().clear();
        date->setFocus();
        QTRY_VERIFY(date->hasFocus());
        date->selectAll();
        // Each case selects and deletes the box's content before typing its digits, then moves
        // focus to txtfield[0], which is when the check runs.
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClicks(date, QString::fromLatin1(c.keys));
        // The OK is queued only for cases that must show the message, so an unexpected box in the
        // others shows up in the count.
        if (c.refused) m_h->boxes().expect(MsgResult::OK);
        w->userFields->txtfield[0]->setFocus();
        if (c.refused) {
            QTRY_COMPARE(m_h->boxes().texts(), QStringList{u"날자를 확인하십시요"_s});
            QTRY_VERIFY(date->hasFocus());
        } else {
            // The wait gives a delayed refusal time to appear before the test asserts there is
            // none.
            QTest::qWait(20);
            QCOMPARE(m_h->boxes().boxes().size(), 0);
        }
    }
}

void TestRegistList::userFieldsStoredAndLoaded() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    UserFieldSlots* s = w->userFields;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(u"필드씨"_s);
    p->txtHandPhone->setText(u"01012345678"_s);
    w->Picture2_Click(3);
    s->txtfield[0]->setText(u"메모 "_s);
    s->mskDay[1]->setFocus();
    QTRY_VERIFY(s->mskDay[1]->hasFocus());
    // The date is typed as eight digits and stored as 2007-04-17. The text in field 0 keeps its
    // trailing space.
    QTest::keyClicks(s->mskDay[1], u"20070417"_s);
    s->txtfield[2]->setText(u"12"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    const int id = QueryInt(u"SELECT MAX(ID) FROM tblMyMdb"_s);
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"SELECT field0, field1, field2, field3 FROM tblFieldValue WHERE ID = %1"_s.arg(id)) &&
            q.next());
    QCOMPARE(q.value(0).toString(), u"메모 "_s);
    QCOMPARE(q.value(1).toString(), u"2007-04-17"_s);
    QCOMPARE(q.value(2).toString(), u"12"_s);
    QCOMPARE(q.value(3).toString(), u""_s);
    // ChkUserField is 1 once any field value is stored.
    QCOMPARE(QueryInt(u"SELECT ChkUserField FROM tblMyMdb WHERE ID = %1"_s.arg(id)), 1);
    QCOMPARE(s->txtfield[0]->text(), u""_s); // emptied after the insert

    // Loaded back, then cleared by a change: no row, flag 0.
    p->CurContactID = QString::number(id);
    p->LoadContactIfAny();
    QCOMPARE(s->txtfield[0]->text(), u"메모 "_s);
    // Loaded back, the date shows dashed as stored.
    QCOMPARE(s->mskDay[1]->displayText(), u"2007-04-17"_s);
    s->txtfield[0]->clear();
    s->txtfield[2]->clear();
    s->mskDay[1]->clear();
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    // With every slot cleared, a change removes the contact's field-value row and sets
    // ChkUserField back to 0.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = %1"_s.arg(id)), 0);
    QCOMPARE(QueryInt(u"SELECT ChkUserField FROM tblMyMdb WHERE ID = %1"_s.arg(id)), 0);

    // 110 holds 20070417 in its date field: shown as it stands, kept by a
    // change.
    p->ClearFields();
    p->CurContactID = u"110"_s;
    p->LoadContactIfAny();
    QCOMPARE(s->txtfield[0]->text(), u"값"_s);
    // Contact 110's undashed date is shown as stored, and a change with a new folder writes it
    // back unchanged.
    QCOMPARE(s->mskDay[1]->displayText(), u"20070417"_s);
    p->SetFolder(6, u"a(b"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    QVERIFY(q.exec(u"SELECT field0, field1 FROM tblFieldValue WHERE ID = 110"_s) && q.next());
    QCOMPARE(q.value(0).toString(), u"값"_s);
    QCOMPARE(q.value(1).toString(), u"20070417"_s);
}

void TestRegistList::rowRewrittenInPlace() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    FlexGrid* fg = w->FG;
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    const int hongRow = RowOf(fg, 100);
    ClickCell(fg, hongRow, ContactBrowser::ColName);
    QCOMPARE(w->panel->Txtname->text(), u"홍길동"_s);
    // The keyboard moves the current row elsewhere before the change.
    fg->setFocus();
    // Ctrl+Home moves the grid's current row to row 1, away from the loaded contact's row.
    QTest::keyClick(fg, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(fg->Row(), 1);
    const QString firstName = fg->TextMatrix(1, ContactBrowser::ColName);
    w->panel->Txtname->setText(u"홍길순 "_s);
    w->panel->Cmbsex->setEditText(u"남자"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    // The change rewrites the loaded contact's own row, with the name trimmed, and leaves row 1 as
    // it was.
    QCOMPARE(fg->TextMatrix(hongRow, ContactBrowser::ColName), u"홍길순"_s);
    QCOMPARE(fg->TextMatrix(hongRow, ContactBrowser::ColSex), u"남자"_s);
    QCOMPARE(fg->TextMatrix(hongRow, ContactBrowser::ColFolder), u"친구"_s);
    QCOMPARE(fg->TextMatrix(1, ContactBrowser::ColName), firstName);
    QCOMPARE(w->panel->Txtname->text(), u"홍길순 "_s); // the panel keeps the contact
}

QTEST_MAIN(TestRegistList)
#include "tst_registlist.moc"
