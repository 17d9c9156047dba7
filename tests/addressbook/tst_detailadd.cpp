// The detail windows as a user meets them: opened through "상세 조회" with
// user-defined fields on and off, a contact clicked in the grid and shown in
// the panel, the editable window's input rules, its saves, deletes and
// multi-delete, its folder menu, and the read-only window writing nothing.
#include "msgboxrecorder.h"
#include "registhome.h"
#include "sqlfixture.h"
#include "storednumbers.h"
#include "typeddates.h"
#include "uiactions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
#include "addressbook/frmDetailAdd.h"
#include "addressbook/frmDetailAdd2.h"
#include "addressbook/frmPost.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "sms/GroupFolderPopup.h"
#include "sms/IndexBar.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

int RowOf(FlexGrid* fg, int id) {
    for (int r = 1; r < fg->Rows(); ++r)
        if (fg->TextMatrix(r, ContactBrowser::ColId).toInt() == id) return r;
    return -1;
}

QList<int> GridIds(FlexGrid* fg) {
    QList<int> ids;
    for (int r = 1; r < fg->Rows(); ++r)
        ids << fg->TextMatrix(r, ContactBrowser::ColId).toInt();
    return ids;
}

void ClickCell(FlexGrid* fg, int row, int col) {
    fg->scrollTo(fg->model()->index(row - fg->FixedRows(), col));
    const QRect cell = fg->visualRect(fg->model()->index(row - fg->FixedRows(), col));
    QTest::mouseClick(fg->viewport(), Qt::LeftButton, {}, cell.center());
}

void PressNode(QTreeWidget* tree, int id) {
    QTreeWidgetItem* node = FindFolderNode(tree, id);
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

// Leaves Box by moving the focus to Next, as a click elsewhere does.
void Leave(QWidget* next) {
    next->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
}

// Runs Action, which opens the post-code dialog; once it is up, closes it
// or chooses the first row found for "역삼" (the shipped sample).
void WithPostDialog(QObject* context, bool choose, const std::function<void()>& action) {
    bool seen = false;
    QTimer::singleShot(0, context, [&] {
        auto* d = qobject_cast<frmPost*>(FindForm(u"frmPost"_s));
        QVERIFY(d);
        seen = true;
        if (!choose) {
            d->close();
            return;
        }
        d->txtCondition->setFocus(Qt::OtherFocusReason);
        TypeText(d->txtCondition, u"역삼"_s);
        QTest::keyClick(d->txtCondition, Qt::Key_Return);
        const QPoint cell(d->FG->columnViewportPosition(0) + d->FG->columnWidth(0) / 2,
                          d->FG->rowViewportPosition(0) + d->FG->rowHeight(0) / 2);
        QTest::mouseDClick(d->FG->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    });
    action();
    QVERIFY(seen);
}

// field0 to field6 of contact Id's value row; empty when it has none.
QStringList ValueRow(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(
        u"SELECT field0, field1, field2, field3, field4, field5, field6 FROM tblFieldValue WHERE ID = ?"_s);
    q.addBindValue(id);
    QStringList out;
    if (q.exec() && q.next())
        for (int k = 0; k < 7; ++k)
            out << q.value(k).toString();
    return out;
}

} // namespace

class TestDetailAdd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freshWindows();
    void panelDisplay_data();
    void panelDisplay();
    void userFieldLayout();
    void inputRules_data();
    void inputRules();
    void typedDatesTakeOneRule_data();
    void typedDatesTakeOneRule();
    void weddingDayByEnterOnly();
    void postLookup();
    void registerChangeAndDelete();
    void saveChecksBoxesLeftByATabSwitch_data();
    void saveChecksBoxesLeftByATabSwitch();
    void folderComesFromTheTree();
    void deleteTakesThePanelsContact();
    void multiDelete();
    void surfacePressChoosesEveryFolder();
    void folderMenu();
    void readOnlyWritesNothing();
    void viewShowsLongNumbersAsStored_data();
    void viewShowsLongNumbersAsStored();

private:
    frmDetailAdd* open(bool userField);
    // Lists every contact (index entry 0) and clicks contact Id's name cell.
    void showContact(frmDetailAdd* w, int id);

    RegistHome* m_h = nullptr;
};

void TestDetailAdd::init() {
    m_h = new RegistHome;
    LoadSqlFixture(u"detail_addressbook.sql"_s);
    RegisterDetailAddWindows();
}

void TestDetailAdd::cleanup() {
    delete m_h;
    m_h = nullptr;
    UnregisterWindow(u"frmDetailAdd"_s);
    UnregisterWindow(u"frmDetailAdd2"_s);
}

frmDetailAdd* TestDetailAdd::open(bool userField) {
    gUserField = userField;
    QAction* item = m_h->main()->MainMenu->findChild<QAction*>(u"mnuDetail_Add"_s);
    if (!item || !item->isEnabled()) return nullptr;
    item->trigger();
    auto* w = qobject_cast<frmDetailAdd*>(FindForm(userField ? u"frmDetailAdd2"_s : u"frmDetailAdd"_s));
    if (w && userField != (qobject_cast<frmDetailAdd2*>(w) != nullptr)) return nullptr;
    return w;
}

void TestDetailAdd::showContact(frmDetailAdd* w, int id) {
    QTest::mouseClick(w->browser->pctHIndex[0], Qt::LeftButton);
    const int row = RowOf(w->FG, id);
    QVERIFY(row > 0);
    ClickCell(w->FG, row, ContactBrowser::ColName);
}

void TestDetailAdd::freshWindows() {
    for (bool userField : {true, false}) {
        frmDetailAdd* w = open(userField);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"주소록 상세 조회"_s);
        QVERIFY(!m_h->main()->pctMain->isVisible());
        ContactEditPanel* p = w->panel;
        QCOMPARE(w->FG->Rows(), 1);
        QVERIFY(w->Optsuchevery->isChecked());
        QCOMPARE(p->Cmbsex->currentText(), userField ? u"여자"_s : u""_s);
        QCOMPARE(p->Cmblunar->currentText(), u"양력"_s);
        QCOMPARE(p->Cmbwedding->currentText(), u"미혼"_s);
        QCOMPARE(w->CmbSuchList->currentText(), userField ? u"성명"_s : u"이  름"_s);
        // The read-only window shows the root folder; the other no folder.
        QCOMPARE(p->Txtgroup->text(), userField ? u""_s : u"u1"_s);
        QCOMPARE(p->CurFolderID, userField ? u""_s : u"1"_s);
        QCOMPARE(p->Mskbirthday->displayText(), u"____-__-__"_s);
        if (auto* w2 = qobject_cast<frmDetailAdd2*>(w)) {
            QCOMPARE(p->SelectedTab(), 0);
            QVERIFY(w2->pctWebRegist->isEnabled());
        }
        Release(w->pctExit);
        QVERIFY(!IsFormLoaded(userField ? u"frmDetailAdd2"_s : u"frmDetailAdd"_s));
        QVERIFY(m_h->main()->pctMain->isVisible());
    }
}

void TestDetailAdd::panelDisplay_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<int>("id");
    // sex, lunar, wedding, post, offpost, birthday, weddingday, mobile, group, folder ID
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("gridMobile");
    const QString noDate = u"____-__-__"_s;
    // Values the masks cannot take (2007-4-1, 20070401, the five digits
    // 12345) show as they stand.
    QTest::newRow("edit, Null flags")
        << true << 100
        << QStringList{u"여자"_s,     u"음력"_s,     u"기혼"_s,          u"123-456"_s, u"123-456"_s,
                       u"2007-4-1"_s, u"20070401"_s, u"010-1234-5678"_s, u"친구"_s,    u"2"_s}
        << u"01012345678"_s;
    QTest::newRow("view, Null flags")
        << false << 100
        << QStringList{u"여자"_s,       u"음력"_s,     u"기혼"_s,          u"123-456"_s, u"123-456"_s,
                       u"2007-04-01"_s, u"20070401"_s, u"010-1234-5678"_s, u"친구"_s,    u"2"_s}
        << u"01012345678"_s;
    QTest::newRow("edit, flags set") << true << 101
                                     << QStringList{u"남자"_s,    u"양력"_s,          u"미혼"_s,
                                                    u"012-345"_s, u"12345"_s,         u"2007-04-01"_s,
                                                    noDate,       u"010-9876-5432"_s, u"친구"_s,
                                                    u"2"_s}
                                     << u"010-9876-5432"_s;
    QTest::newRow("view, flags set") << false << 101
                                     << QStringList{u"남자"_s,    u"양력"_s,          u"미혼"_s,
                                                    u"012-345"_s, u"12345"_s,         u"2007-04-01"_s,
                                                    noDate,       u"010-9876-5432"_s, u"친구"_s,
                                                    u"2"_s}
                                     << u"010-9876-5432"_s;
    QTest::newRow("edit, flags clear")
        << true << 102 << QStringList{u"여자"_s, u"음력"_s, u"기혼"_s,          u"___-___"_s, u"___-___"_s,
                                      noDate,    noDate,    u"010-1111-2222"_s, u"동창"_s,    u"3"_s}
        << u"010-1111-2222"_s;
    QTest::newRow("edit, folder gone")
        << true << 104 << QStringList{u"여자"_s, u"음력"_s, u"기혼"_s,          u"___-___"_s, u"___-___"_s,
                                      noDate,    noDate,    u"010-5555-6666"_s, u""_s,        u"99"_s}
        << u"010-5555-6666"_s;
    QTest::newRow("view, folder gone")
        << false << 104 << QStringList{u"여자"_s, u"음력"_s, u"기혼"_s,          u"___-___"_s, u"___-___"_s,
                                       noDate,    noDate,    u"010-5555-6666"_s, u"u1"_s,      u"99"_s}
        << u"010-5555-6666"_s;
}

void TestDetailAdd::panelDisplay() {
    QFETCH(bool, userField);
    QFETCH(int, id);
    QFETCH(QStringList, shown);
    QFETCH(QString, gridMobile);
    frmDetailAdd* w = open(userField);
    QVERIFY(w);
    QAbstractItemModelTester tester(w->FG->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Another search field first: the row click puts the first one back.
    w->CmbSuchList->setEditText(u"핸드폰"_s);
    showContact(w, id);
    ContactEditPanel* p = w->panel;
    const QStringList actual{p->Cmbsex->currentText(),
                             p->Cmblunar->currentText(),
                             p->Cmbwedding->currentText(),
                             p->mskPost->displayText(),
                             p->Mskoffpost->displayText(),
                             p->Mskbirthday->displayText(),
                             p->mskweddingday->displayText(),
                             p->txtHandPhone->text(),
                             p->Txtgroup->text(),
                             p->CurFolderID};
    QCOMPARE(actual, shown);
    QCOMPARE(w->FG->TextMatrix(RowOf(w->FG, id), ContactBrowser::ColHandPhone), gridMobile);
    QCOMPARE(w->CmbSuchList->currentText(), userField ? u"성명"_s : u"이  름"_s);
    // A second click on the same row loads it again.
    p->Txtname->setText(u"고친이름"_s);
    ClickCell(w->FG, RowOf(w->FG, id), ContactBrowser::ColHandPhone);
    QVERIFY(p->Txtname->text() != u"고친이름"_s);
}

void TestDetailAdd::userFieldLayout() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    // Eight definitions: eight columns after the five fixed ones, seven slots.
    QCOMPARE(w->FG->Cols(), 5 + 8);
    QCOMPARE(w->FG->TextMatrix(0, 5), u"메모"_s);
    QCOMPARE(w->FG->TextMatrix(0, 12), u"여덟째"_s);
    w->Picture2_Click(1);
    int visible = 0;
    for (int k = 0; k < 7; ++k)
        visible += w->userFields->Label22[k]->isVisible();
    QCOMPARE(visible, 7);
    QVERIFY(w->userFields->mskDay[1]->isVisible());
    QVERIFY(w->userFields->txtfield[0]->isVisible());
    // The slots stand in one column.
    QCOMPARE(w->userFields->Label22[6]->x(), w->userFields->Label22[0]->x());
    QVERIFY(w->userFields->Label22[6]->y() > w->userFields->Label22[3]->y());
    // Values fill the slots and the grid's columns.
    showContact(w, 100);
    QCOMPARE(w->userFields->txtfield[3]->text(), u"이름값"_s);
    QCOMPARE(w->FG->TextMatrix(RowOf(w->FG, 100), 8), u"이름값"_s);
    QCOMPARE(w->FG->TextMatrix(RowOf(w->FG, 100), ContactBrowser::ColName), u"홍길동"_s);
    // A date slot checks its date on leaving, as the panel's date boxes do.
    w->userFields->mskDay[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->userFields->mskDay[1], u"2024"_s);
    m_h->boxes().expect(MsgResult::OK);
    Leave(w->userFields->txtfield[0]);
    QTRY_COMPARE(m_h->boxes().texts(), QStringList{u"날자를 확인하십시요"_s});
    QTRY_VERIFY(w->userFields->mskDay[1]->hasFocus());
}

// 상세 조회 without own fields lays out a stored number with its dashes
// where the number fits the layout; a number longer than the layout (an
// extension after the number, a fourth group) shows as stored, its dashes
// and blanks where they were, never regrouped into a number it is not.
void TestDetailAdd::viewShowsLongNumbersAsStored_data() {
    StoredNumberRows();
}

void TestDetailAdd::viewShowsLongNumbersAsStored() {
    QFETCH(QString, stored);
    QFETCH(QString, mobile);
    QFETCH(QString, tel);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET handphone = ?, phone1 = ?, phone2 = ?, fax = ? WHERE ID = 100"_s,
                    {stored, stored, stored, stored}));
    const QStringList before = AddressBookRows();
    frmDetailAdd* w = open(false);
    QVERIFY(w);
    showContact(w, 100);
    ContactEditPanel* p = w->panel;
    QCOMPARE(p->Txtname->text(), u"홍길동"_s);
    QCOMPARE(p->txtHandPhone->text(), mobile);
    for (QLineEdit* box : {p->Txtphone1, p->Txtphone2, p->Txtfax})
        QCOMPARE(box->text(), tel);
    // The grid keeps the numbers as stored.
    QCOMPARE(w->FG->TextMatrix(RowOf(w->FG, 100), ContactBrowser::ColHandPhone), stored);
    QCOMPARE(w->FG->TextMatrix(RowOf(w->FG, 100), ContactBrowser::ColPhone), stored);
    Release(w->pctExit);
    QCOMPARE(AddressBookRows(), before);
}

// The birthday and an own date field take typed digits by the one rule of
// every date box; what the rule leaves on leaving is a real date or refused.
void TestDetailAdd::typedDatesTakeOneRule_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("box");
    const QList<TypedMaskDate> cases = TypedMaskDates();
    for (int i = 0; i < cases.size(); ++i)
        for (const QString& box : {u"Mskbirthday"_s, u"mskDay_1"_s})
            QTest::addRow("%s, %s", cases[i].name, qPrintable(box)) << i << box;
}

void TestDetailAdd::typedDatesTakeOneRule() {
    QFETCH(int, index);
    QFETCH(QString, box);
    const TypedMaskDate typed = TypedMaskDates().at(index);
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    const bool own = box.startsWith(u"mskDay"_s);
    if (own) w->Picture2_Click(1);
    auto* edit = w->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    QWidget* next = own ? static_cast<QWidget*>(w->userFields->txtfield[0]) : w->panel->Txtname;
    QVERIFY(edit->isVisible() && next->isVisible());
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    TypeIntoDateMask(edit, next, typed.steps);
    if (typed.refused) m_h->boxes().expect(MsgResult::OK);
    Leave(next);
    QCOMPARE(edit->displayText(), typed.shown);
    if (typed.refused) {
        QTRY_COMPARE(m_h->boxes().texts(), QStringList{u"날자를 확인하십시요"_s});
        QTRY_VERIFY(edit->hasFocus());
    } else {
        QTest::qWait(20);
        QVERIFY(m_h->boxes().boxes().isEmpty());
    }
}

void TestDetailAdd::inputRules_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when the box is left quietly
    QTest::newRow("mobile of 11") << u"txtHandPhone"_s << u"010123456"_s << u"다시 입력하세요"_s;
    QTest::newRow("mobile of 12") << u"txtHandPhone"_s << u"0101234567"_s << u""_s;
    QTest::newRow("telephone of 10") << u"Txtphone1"_s << u"02123456"_s << u"다시 입력하세요"_s;
    QTest::newRow("telephone of 11") << u"Txtphone2"_s << u"021234567"_s << u""_s;
    QTest::newRow("fax of 10") << u"Txtfax"_s << u"02123456"_s << u"다시 입력하세요"_s;
    QTest::newRow("30 February holds as the 29th") << u"Mskbirthday"_s << u"20240230"_s << u""_s;
    QTest::newRow("half date") << u"Mskbirthday"_s << u"2024"_s << u"날자를 확인하십시요"_s;
    QTest::newRow("a real day") << u"Mskbirthday"_s << u"20240229"_s << u""_s;
}

void TestDetailAdd::inputRules() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    frmDetailAdd* w = open(true);
    QVERIFY(w);
    auto* edit = w->panel->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    if (!message.isEmpty()) m_h->boxes().expect(MsgResult::OK);
    Leave(w->panel->Txtname);
    if (message.isEmpty()) {
        QVERIFY(m_h->boxes().boxes().isEmpty());
        return;
    }
    QTRY_COMPARE(m_h->boxes().texts(), QStringList{message});
    QTRY_VERIFY(edit->hasFocus()); // the focus goes back to be corrected
}

void TestDetailAdd::weddingDayByEnterOnly() {
    frmDetailAdd* w = open(true);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    QVERIFY(p->mskweddingday->isEnabled());
    p->Cmbwedding->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(p->Cmbwedding->hasFocus());
    // A choice that is not Enter or Esc leaves the wedding day as it is.
    QTest::keyClick(p->Cmbwedding, Qt::Key_Down);
    QCOMPARE(p->Cmbwedding->currentText(), u"기혼"_s);
    QVERIFY(p->mskweddingday->isEnabled());
    QTest::keyClick(p->Cmbwedding, Qt::Key_Up);
    QCOMPARE(p->Cmbwedding->currentText(), u"미혼"_s);
    QVERIFY(p->mskweddingday->isEnabled());
    // Enter on 미혼 disables it and moves on; Enter on 기혼 enables it.
    QTest::keyClick(p->Cmbwedding, Qt::Key_Return);
    QVERIFY(!p->mskweddingday->isEnabled());
    QTRY_VERIFY(!p->Cmbwedding->hasFocus());
    p->Cmbwedding->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(p->Cmbwedding->hasFocus());
    QTest::keyClick(p->Cmbwedding, Qt::Key_Down);
    QTest::keyClick(p->Cmbwedding, Qt::Key_Escape);
    QVERIFY(p->mskweddingday->isEnabled());
    // Loading and clearing leave it as it is.
    QTest::keyClick(p->Cmbwedding, Qt::Key_Up);
    QTest::keyClick(p->Cmbwedding, Qt::Key_Return);
    QVERIFY(!p->mskweddingday->isEnabled());
    showContact(w, 100); // 기혼
    QVERIFY(!p->mskweddingday->isEnabled());
}

void TestDetailAdd::postLookup() {
    frmDetailAdd* w = open(true);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    showContact(w, 101);
    // Cancelled: the post code and the address stay; chosen: both filled.
    WithPostDialog(this, false, [p] { QTest::mouseClick(p->cmdPost, Qt::LeftButton); });
    QCOMPARE(p->mskPost->displayText(), u"012-345"_s);
    QCOMPARE(p->txtAddress->text(), u""_s);
    WithPostDialog(this, true, [p] { QTest::mouseClick(p->cmdOffPost, Qt::LeftButton); });
    QCOMPARE(p->Mskoffpost->displayText(), u"135-080"_s);
    QCOMPARE(p->Txtoffaddress->text(), u"서울특별시 강남구 역삼동"_s);
    QCOMPARE(p->mskPost->displayText(), u"012-345"_s);
}

void TestDetailAdd::registerChangeAndDelete() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // The tree click chooses 친구 (3 contacts and 2 folders under it).
    PressNode(w->TV, 2);
    QTRY_COMPARE(p->Txtgroup->text(), u"친구"_s);
    QCOMPARE(GridIds(w->FG), (QList<int>{103, 101, 100}));
    QVERIFY(FindFolderNode(w->TV, 2)->text(0).startsWith(u"친구(3)"_s));
    // Txtgroup cannot be typed into.
    QVERIFY(p->Txtgroup->isReadOnly());
    p->Txtname->setFocus(Qt::TabFocusReason);
    TypeText(p->Txtname, u"새친구"_s);
    p->txtHandPhone->setFocus(Qt::TabFocusReason);
    TypeText(p->txtHandPhone, u"01055556666"_s);
    w->Picture2_Click(1);
    TypeText(w->userFields->txtfield[0], u"메모1"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    const int id = QueryInt(u"SELECT ID FROM tblMyMdb WHERE Name = '새친구'"_s);
    QVERIFY(id > 0);
    QCOMPARE(QueryInt(u"SELECT Lavel FROM tblMyMdb WHERE ID = ?"_s, {id}), 2);
    QCOMPARE(QueryInt(u"SELECT ChkUserField FROM tblMyMdb WHERE ID = ?"_s, {id}), 1);
    // One value row: the text, the empty date slot "", the rest empty.
    QCOMPARE(ValueRow(id), (QStringList{u"메모1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}));
    // Listed again by index, the tree's count follows, the panel is empty.
    QCOMPARE(GridIds(w->FG), (QList<int>{103, 101, id, 100}));
    QVERIFY(FindFolderNode(w->TV, 2)->text(0).startsWith(u"친구(4)"_s));
    QCOMPARE(p->Txtname->text(), u""_s);
    QCOMPARE(p->Txtgroup->text(), u"친구"_s); // the tree's folder stays for the next contact

    // A change: the name and the mobile stored, and the row shows them
    // with its user-field cells at once, not only after the next listing.
    const int row = RowOf(w->FG, id);
    ClickCell(w->FG, row, ContactBrowser::ColName);
    QCOMPARE(p->Txtname->text(), u"새친구"_s);
    p->Txtname->setFocus(Qt::TabFocusReason);
    p->Txtname->selectAll();
    TypeText(p->Txtname, u"옛친구"_s);
    p->txtHandPhone->setFocus(Qt::TabFocusReason);
    p->txtHandPhone->selectAll();
    TypeText(p->txtHandPhone, u"01077778888"_s);
    w->userFields->txtfield[0]->setText(u"메모2"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    QCOMPARE(m_h->boxes().texts().size(), 2);
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"SELECT handphone FROM tblMyMdb WHERE ID = %1"_s.arg(id)) && q.next());
    QCOMPARE(q.value(0).toString(), u"010-7777-8888"_s);
    QCOMPARE(w->FG->TextMatrix(row, 5), u"메모2"_s);
    QCOMPARE(w->FG->TextMatrix(row, ContactBrowser::ColHandPhone), u"010-7777-8888"_s);
    QCOMPARE(w->FG->TextMatrix(row, ContactBrowser::ColName), u"옛친구"_s);
    QCOMPARE(w->FG->TextMatrix(row, ContactBrowser::ColFolder), u"친구"_s);
    QCOMPARE(RowOf(w->FG, id), row);
    QCOMPARE(p->Txtname->text(), u"옛친구"_s);
    QCOMPARE(ValueRow(id).value(0), u"메모2"_s);
    // A change that empties every own field: no value row, the flag cleared.
    w->userFields->txtfield[0]->clear();
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    QCOMPARE(ValueRow(id), QStringList());
    QCOMPARE(QueryInt(u"SELECT ChkUserField FROM tblMyMdb WHERE ID = ?"_s, {id}), 0);
    QCOMPARE(w->FG->TextMatrix(row, 5), u""_s);

    // The delete: the contact and its value row go; the count follows.
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctDelete);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = ?"_s, {id}), 0);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = ?"_s, {id}), 0);
    QVERIFY(FindFolderNode(w->TV, 2)->text(0).startsWith(u"친구(3)"_s));
    QCOMPARE(RowOf(w->FG, id), -1);
}

void TestDetailAdd::saveChecksBoxesLeftByATabSwitch_data() {
    QTest::addColumn<bool>("update"); // 수정 of 홍길동, else 등록 into 친구
    QTest::addColumn<int>("page");    // the panel page of the box: 0 the contact, 1 the own fields
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message"); // "" accepted
    QTest::addColumn<QString>("column");  // accepted: the column of 홍길동 read back
    QTest::addColumn<QString>("stored");
    const QString date = u"날자를 확인하십시요"_s;
    const QString retype = u"다시 입력하세요"_s;
    const QString birthday = u"SELECT birthday FROM tblMyMdb WHERE ID = 100"_s;
    const QString ownDate = u"SELECT field1 FROM tblFieldValue WHERE ID = 100"_s;
    QTest::newRow("birthday 1990, 수정")
        << true << 0 << u"Mskbirthday"_s << u"1990"_s << date << u""_s << u""_s;
    QTest::newRow("birthday 1990, 등록")
        << false << 0 << u"Mskbirthday"_s << u"1990"_s << date << u""_s << u""_s;
    QTest::newRow("wedding day 2024-05")
        << true << 0 << u"mskweddingday"_s << u"202405"_s << date << u""_s << u""_s;
    QTest::newRow("short mobile") << true << 0 << u"txtHandPhone"_s << u"010123"_s << retype << u""_s
                                  << u""_s;
    QTest::newRow("short telephone, 등록")
        << false << 0 << u"Txtphone2"_s << u"02123"_s << retype << u""_s << u""_s;
    QTest::newRow("own date 2024-05, 수정")
        << true << 1 << u"mskDay_1"_s << u"202405"_s << date << u""_s << u""_s;
    QTest::newRow("own date 2024-05, 등록")
        << false << 1 << u"mskDay_1"_s << u"202405"_s << date << u""_s << u""_s;
    QTest::newRow("birthday whole") << true << 0 << u"Mskbirthday"_s << u"19900101"_s << u""_s << birthday
                                    << u"1990-01-01"_s;
    QTest::newRow("own date whole") << true << 1 << u"mskDay_1"_s << u"20240501"_s << u""_s << ownDate
                                    << u"2024-05-01"_s;
}

void TestDetailAdd::saveChecksBoxesLeftByATabSwitch() {
    QFETCH(bool, update);
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    if (update) {
        showContact(w, 100);
        QCOMPARE(p->Txtname->text(), u"홍길동"_s);
    } else {
        PressNode(w->TV, 2);
        QTRY_COMPARE(p->Txtgroup->text(), u"친구"_s);
        p->Txtname->setText(u"새친구"_s);
        p->txtHandPhone->setText(u"01055556666"_s);
    }
    if (page != 0) QTest::mouseClick(p->Picture2[page], Qt::LeftButton);
    auto* field = p->findChild<QLineEdit*>(box);
    QVERIFY(field);
    QVERIFY(field->isVisible());
    field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    TypeText(field, keys);
    // The other page hides the box; leaving it so checks nothing.
    QTest::mouseClick(p->Picture2[1 - page], Qt::LeftButton);
    QVERIFY(!field->isVisible());
    QTest::qWait(20);
    QCOMPARE(m_h->boxes().boxes().size(), 0);

    const QStringList before = AddressBookRows();
    m_h->boxes().expect(message.isEmpty() ? MsgResult::Yes : MsgResult::OK);
    Release(update ? w->pctChange : w->pctInput);
    if (!message.isEmpty()) {
        QCOMPARE(m_h->boxes().texts(), QStringList{message});
        QCOMPARE(AddressBookRows(), before);
        QCOMPARE(p->pages->currentIndex(), page);
        QTRY_VERIFY(field->hasFocus());
        return;
    }
    QCOMPARE(m_h->boxes().texts().value(0), u"수정하시겠습니까?"_s);
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(column) && q.next());
    QCOMPARE(q.value(0).toString(), stored);
}

void TestDetailAdd::folderComesFromTheTree() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    auto typeContact = [&](const QString& name) {
        p->Txtname->setFocus(Qt::TabFocusReason);
        TypeText(p->Txtname, name);
        p->txtHandPhone->setFocus(Qt::TabFocusReason);
        TypeText(p->txtHandPhone, u"01055556666"_s);
    };
    // No folder chosen yet: the message sends the user to the tree, since
    // the read-only group box cannot be typed into.
    typeContact(u"첫사람"_s);
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctInput);
    QCOMPARE(m_h->boxes().texts().last(), u"왼쪽 그룹 목록에서 그룹을 선택하십시요."_s);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE Name = '첫사람'"_s), 0);

    // 친구 chosen, a contact loaded (the group box shows its folder), then
    // 취소: the panel shows 친구 again and the next 등록 goes there.
    PressNode(w->TV, 2);
    QTRY_COMPARE(p->Txtgroup->text(), u"친구"_s);
    QVERIFY(w->FG->Rows() > w->FG->FixedRows());
    ClickCell(w->FG, w->FG->FixedRows(), ContactBrowser::ColName);
    QVERIFY(!p->Txtname->text().isEmpty());
    Release(w->pctCancel);
    QCOMPARE(p->Txtname->text(), u""_s);
    QCOMPARE(p->Txtgroup->text(), u"친구"_s);
    QCOMPARE(p->CurFolderID, u"2"_s);
    typeContact(u"둘째사람"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    QCOMPARE(QueryInt(u"SELECT pID FROM tblMyMdb WHERE Name = '둘째사람'"_s), 2);
    QCOMPARE(p->Txtgroup->text(), u"친구"_s);
}

void TestDetailAdd::deleteTakesThePanelsContact() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    showContact(w, 101);
    // The current row moved by keyboard to another contact.
    w->FG->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->FG, Qt::Key_Down);
    QVERIFY(w->FG->Row() != RowOf(w->FG, 101));
    const int neighbour = w->FG->TextMatrix(w->FG->Row(), ContactBrowser::ColId).toInt();
    // No changes nothing.
    m_h->boxes().expect(MsgResult::No);
    Release(w->pctDelete);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 101"_s), 1);
    QCOMPARE(w->panel->Txtname->text(), u"김철수"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctDelete);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 101"_s), 0);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = ?"_s, {neighbour}), 1);
    // Nothing loaded: the message, nothing deleted, nothing refreshed.
    const int contacts = QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    m_h->boxes().clear();
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctDelete);
    QCOMPARE(m_h->boxes().texts().last(), u"삭제할 주소를 목록에서 선택하십시요."_s);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s), contacts);
    // A change with nothing loaded is refused too.
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctChange);
    QCOMPARE(m_h->boxes().texts().last(), u"수정할 주소를 목록에서 선택하십시요."_s);
}

void TestDetailAdd::multiDelete() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    QVERIFY(ExecSql(u"CREATE TRIGGER keep_oneil BEFORE DELETE ON tblMyMdb WHEN OLD.ID = 103 "
                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
    PressNode(w->TV, 2);
    QTRY_COMPARE(GridIds(w->FG), (QList<int>{103, 101, 100}));
    // A click in the check column ticks the row and loads its contact.
    for (int id : {103, 101, 100})
        ClickCell(w->FG, RowOf(w->FG, id), ContactBrowser::ColCheck);
    QCOMPARE(w->panel->Txtname->text(), u"홍길동"_s);
    // No: nothing goes, the search is listed again (in the chosen folder)
    // and the panel emptied.
    m_h->boxes().expect(MsgResult::No);
    Release(w->pctSelectDel);
    QCOMPARE(w->browser->ListSource, 2);
    QCOMPARE(GridIds(w->FG), (QList<int>{103, 101, 100}));
    QCOMPARE(w->FG->CellChecked(1, ContactBrowser::ColCheck), int(FlexGrid::Unchecked));
    QCOMPARE(w->panel->Txtname->text(), u""_s);
    for (int id : {103, 101, 100})
        ClickCell(w->FG, RowOf(w->FG, id), ContactBrowser::ColCheck);
    m_h->boxes().clear();
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctSelectDel);
    QCOMPARE(m_h->boxes().texts(),
             (QStringList{u"정말로 삭제하시겠습니까?"_s, u"자료가 삭제중 오류가 발생되었습니다."_s}));
    QCOMPARE(GridIds(w->FG), QList<int>{103});
    QCOMPARE(w->Text1->text(), u"1"_s);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = 100"_s), 0);
    QVERIFY(FindFolderNode(w->TV, 2)->text(0).startsWith(u"친구(1)"_s));
    QCOMPARE(w->panel->Txtname->text(), u""_s);
}

void TestDetailAdd::surfacePressChoosesEveryFolder() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    PressNode(w->TV, 2);
    QTRY_VERIFY(!w->Optsuchevery->isChecked());
    // A press on the window's own surface, outside every control.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 2, w->height() - 2));
    QVERIFY(w->Optsuchevery->isChecked());
    QCOMPARE(w->FG->Rows(), 4); // nothing listed by it
}

void TestDetailAdd::folderMenu() {
    auto* w = qobject_cast<frmDetailAdd2*>(open(true));
    QVERIFY(w);
    QCOMPARE(w->popup->popRegist_Group->text(), u"그룹 추가"_s);
    QCOMPARE(w->popup->popRename_Group->text(), u"이름 바꾸기"_s);
    QCOMPARE(w->popup->popDelete_Group->text(), u"그룹 삭제"_s);
    QVERIFY(!w->popup->popAddSMS);
    // The right press opens the menu and leaves the idle count alone.
    QTreeWidgetItem* node = FindFolderNode(w->TV, 4);
    IdleCount = 4;
    QTest::mousePress(w->TV->viewport(), Qt::RightButton, {}, w->TV->visualItemRect(node).center());
    QTRY_VERIFY(w->popup->popGroup->isVisible());
    QCOMPARE(IdleCount, 4);
    QVERIFY(w->popup->popDelete_Group->isEnabled());
    // Deleting the empty folder redraws the tree (a redraw expands 친구).
    FindFolderNode(w->TV, 2)->setExpanded(false);
    w->popup->popDelete_Group->trigger();
    w->popup->popGroup->close();
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 4"_s), 0);
    QVERIFY(!FindFolderNode(w->TV, 4));
    QVERIFY(FindFolderNode(w->TV, 2)->isExpanded());
    QCOMPARE(w->FG->Rows(), 1); // nothing listed
}

void TestDetailAdd::readOnlyWritesNothing() {
    const QStringList before = AddressBookRows();
    QVERIFY(before.size() > 10);
    const int changesBefore = QueryInt(u"SELECT total_changes()"_s);
    frmDetailAdd* w = open(false);
    QVERIFY(w);
    QAbstractItemModelTester tester(w->FG->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(w->FG->ColHidden(ContactBrowser::ColCheck));
    showContact(w, 100);
    PressNode(w->TV, 6);
    QTRY_COMPARE(GridIds(w->FG), (QList<int>{110, 113, 111, 112}));
    QCOMPARE(w->FG->TextMatrix(1, ContactBrowser::ColSex), u"여자"_s); // Null sex
    ClickCell(w->FG, 2, ContactBrowser::ColName);
    QCOMPARE(w->panel->Txtname->text(), u"박민수"_s);
    w->TxtSuch->setText(u"O'"_s);
    w->Optsuchevery->click();
    Release(w->pctSearch);
    QCOMPARE(GridIds(w->FG), QList<int>{103});
    ClickCell(w->FG, 1, ContactBrowser::ColAddress);
    QCOMPARE(w->panel->Txtname->text(), u"O'Neil"_s);
    // No input of the panel takes the focus by mouse; every one reads in the
    // normal text colour (enabled and read-only, not disabled; the wedding
    // day follows its combo), and a click changes no choice.
    const QList<QWidget*> inputs = w->panel->findChildren<QWidget*>();
    for (QWidget* input : inputs) {
        auto* edit = qobject_cast<QLineEdit*>(input);
        auto* combo = qobject_cast<QComboBox*>(input);
        auto* memo = qobject_cast<QPlainTextEdit*>(input);
        if (!edit && !combo && !memo) continue;
        if (input != w->panel->mskweddingday) QVERIFY2(input->isEnabled(), qPrintable(input->objectName()));
        if (edit) QVERIFY2(edit->isReadOnly(), qPrintable(input->objectName()));
        if (memo) QVERIFY(memo->isReadOnly());
        const QString shown = combo ? combo->currentText() : QString();
        if (input->isVisible()) QTest::mouseClick(input, Qt::LeftButton);
        QVERIFY2(!input->hasFocus(), qPrintable(input->objectName()));
        QVERIFY(!QApplication::activePopupWidget());
        if (combo) QCOMPARE(combo->currentText(), shown);
    }
    Release(w->pctExit);
    QCOMPARE(QueryInt(u"SELECT total_changes()"_s), changesBefore);
    QCOMPARE(AddressBookRows(), before);
}

QTEST_MAIN(TestDetailAdd)
#include "tst_detailadd.moc"
