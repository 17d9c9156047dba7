// The registration window as a user meets it: opened from the main menu in
// either variant, its tabs and action buttons, the boxes of the edit panel
// while typing and leaving them, the folder looked up by name, a contact
// typed and saved, loaded and changed or deleted, and the composer's tree
// redrawn after a save.
#include "msgboxrecorder.h"
#include "registhome.h"
#include "sqlfixture.h"
#include "testwindows.h"
#include "typeddates.h"
#include "uiactions.h"

#include "addressbook/ContactEditActions.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/composertree.h"
#include "addressbook/frmRegistAdd.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives frmRegistAdd and its user-field subclass frmRegistAdd2 through RegistHome, with simulated
// mouse and key input, then checks widgets, the message boxes shown and the rows stored. init
// creates a new RegistHome before each test function and cleanup deletes it, so every function
// opens its windows through its own m_h. Each message box is answered from the recorder reached by
// m_h->boxes(): answers are queued with expect() before the action that shows the box, and texts()
// or boxes() list what appeared, in order. Stored results are read back with SQL on gDBCon() from
// tblMyMdb and tblFieldValue. kHong is the ID of the contact most cases load, change or delete.
constexpr int kHong = 100;

// Returns one column of the tblMyMdb row with this ID. The column name is spliced into the SQL
// text because a name cannot be bound, while the ID is a bound parameter. A failed query or a
// missing row gives an invalid QVariant, which deleteTakesTheLoadedContact uses to prove that a
// row is gone.
QVariant StoredValue(int id, const QString& column) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT "_s + column + u" FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

// Counted before and after an action, to show that a declined or refused save added or removed no
// row.
int ContactCount() {
    return QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s);
}

// Read right after an insert as the ID of the row that insert added.
int NewestId() {
    return QueryInt(u"SELECT MAX(ID) FROM tblMyMdb"_s);
}

// Focus into Box, wait for it.
void Enter(QWidget* box) {
    // setFocus may only take effect once events run. QTRY_VERIFY processes events until it does,
    // so that keys sent next reach this box and not the previous one.
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(box->hasFocus());
}

} // namespace

// Each private slot is a Qt Test function, and one with a _data twin runs once per row the twin
// adds. init and cleanup wrap every one of them.
class TestFrmRegistAdd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openedFromTheMenu_data();
    void openedFromTheMenu();
    void tabFaces();
    void actionButtons_data();
    void actionButtons();
    void otherMouseButtonsDoNothing();
    void releaseOffTheButtonActs();
    void cancelClearsAtOnce();
    void weddingDayFollowsMarried_data();
    void weddingDayFollowsMarried();
    void typedTelephones_data();
    void typedTelephones();
    void mobileTypedKeyByKey();
    void typedLengthsLimitTypingOnly();
    void leaveChecks_data();
    void leaveChecks();
    void typedDatesTakeOneRule_data();
    void typedDatesTakeOneRule();
    void actionButtonChecksTheFocusedBoxFirst();
    void saveChecksBoxesLeftByATabSwitch_data();
    void saveChecksBoxesLeftByATabSwitch();
    void folderLookup_data();
    void folderLookup();
    void insertThroughTheWindow_data();
    void insertThroughTheWindow();
    void refusalsMoveTheFocus_data();
    void refusalsMoveTheFocus();
    void loadShowsAndUpdateKeeps_data();
    void loadShowsAndUpdateKeeps();
    void missingFolderRow_data();
    void missingFolderRow();
    void changeOrDeleteWithNothingLoaded();
    void deleteTakesTheLoadedContact();
    void failedSaveKeepsThePanel();
    void composerTreeRedrawnWhenShown_data();
    void composerTreeRedrawnWhenShown();

private:
    // Opens the window through RegistHome; true asks for the user-field variant, frmRegistAdd2.
    frmRegistAdd* open(bool userField);

    // Owned here: created in init and deleted in cleanup, so each test function gets a new one.
    RegistHome* m_h = nullptr;
};

void TestFrmRegistAdd::init() {
    m_h = new RegistHome;
}

// Runs after every test function, including one that stopped early on a failed QVERIFY, so the
// delete is never skipped.
void TestFrmRegistAdd::cleanup() {
    delete m_h;
    m_h = nullptr;
}

frmRegistAdd* TestFrmRegistAdd::open(bool userField) {
    return m_h->open(userField);
}

// Six rows: both window variants, each closed three ways (the exit button, the MDI frame's close,
// and CloseAllForm).
void TestFrmRegistAdd::openedFromTheMenu_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<QString>("closeBy");
    for (bool userField : {false, true}) {
        for (const char* how : {"exit", "close box", "CloseAllForm"})
            QTest::addRow("%s %s", userField ? "user" : "plain", how)
                << userField << QString::fromLatin1(how);
    }
}

void TestFrmRegistAdd::openedFromTheMenu() {
    QFETCH(bool, userField);
    QFETCH(QString, closeBy);
    // Set to a nonzero value so the check after opening proves that opening put it back to 0.
    IdleCount = 3;
    const QPointer<frmRegistAdd> w = open(userField);
    QVERIFY(w);
    // Only the user-field variant is a frmRegistAdd2, so the cast succeeds exactly when userField
    // is true.
    QCOMPARE(bool(qobject_cast<frmRegistAdd2*>(w.data())), userField);
    QCOMPARE(w->variant(), userField ? RegistVariant::UserField : RegistVariant::Plain);
    QCOMPARE(w->windowTitle(), u"주소록 등록"_s);
    // While the maximized MDI frame is open, the main window's pctMain is hidden and Timer1 is
    // stopped; every close path below must undo both.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame && frame->isMaximized());
    QVERIFY(!m_h->main()->pctMain->isVisible());
    QVERIFY(!m_h->main()->Timer1->isActive());
    QCOMPARE(IdleCount, 0);

    // The load: empty panel with its defaults, the tree drawn, nothing listed.
    ContactEditPanel* p = w->panel;
    QCOMPARE(p->Cmbsex->currentText(), u""_s);
    QCOMPARE(p->Cmblunar->currentText(), u"양력"_s);
    QCOMPARE(p->Cmbwedding->currentText(), u"미혼"_s);
    QCOMPARE(p->mskPost->displayText(), u"___-___"_s);
    QCOMPARE(p->Mskoffpost->displayText(), u"___-___"_s);
    QCOMPARE(p->Mskbirthday->displayText(), u"____-__-__"_s);
    QCOMPARE(p->mskweddingday->displayText(), u"____-__-__"_s);
    // The search list starts on a different label in each variant, 성명 in the user-field window and
    // 이  름 in the plain one.
    QCOMPARE(w->CmbSuchList->currentText(), userField ? u"성명"_s : u"이  름"_s);
    QCOMPARE(w->actions->SaveMode, u""_s);
    QVERIFY(w->Optsuchevery->isChecked());
    QCOMPARE(w->TV->topLevelItemCount(), 1);
    QVERIFY(w->FG->isEnabled());
    QCOMPARE(w->FG->Rows(), 1);

    // All three close paths must end the same way: the form is unloaded and the main window is
    // restored.
    if (closeBy == u"exit")
        Release(w->pctExit);
    else if (closeBy == u"close box")
        frame->close();
    else
        CloseAllForm(false);
    QVERIFY(!IsFormLoaded(userField ? u"frmRegistAdd2"_s : u"frmRegistAdd"_s));
    QVERIFY(m_h->main()->pctMain->isVisible());
    QVERIFY(m_h->main()->Timer1->isActive());
    // The widget may be deleted later than the close, so the QPointer is polled until it becomes
    // null.
    QTRY_VERIFY(w.isNull());
}

void TestFrmRegistAdd::tabFaces() {
    for (bool userField : {false, true}) {
        frmRegistAdd* w = open(userField);
        QVERIFY(w);
        ContactEditPanel* p = w->panel;
        // The plain window has three tab faces and the user-field one has four. The fourth page
        // (index 3) holds mskDay_1, which saveChecksBoxesLeftByATabSwitch uses.
        QCOMPARE(p->Picture2.size(), userField ? 4 : 3);
        QCOMPARE(p->pages->currentIndex(), 0);
        // The plain window opens with every face unselected, the other on its first.
        for (TabFace* face : p->Picture2)
            QCOMPARE(face->property("selected").toBool(), userField && face->index() == 0);
        QCOMPARE(p->Picture2[1]->title(), u"인적 등록 사항"_s);

        // Typed on page 0 and read again after the trip to page 2 and back, to show that switching
        // pages keeps what was typed.
        TypeText(p->Txtname, u"이름"_s);
        IdleCount = 4;
        // A left click on a face resets IdleCount to 0 as well as switching the page.
        QTest::mouseClick(p->Picture2[2], Qt::LeftButton);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(p->pages->currentIndex(), 2);
        QVERIFY(p->Txtoffname->isVisible());
        QVERIFY(!p->Txtname->isVisible());
        for (TabFace* face : p->Picture2)
            QCOMPARE(face->isSelected(), face->index() == 2);
        QTest::mouseClick(p->Picture2[0], Qt::LeftButton);
        QCOMPARE(p->Txtname->text(), u"이름"_s);
        // Closes this variant before the loop opens the other one.
        CloseAllForm(false);
    }
}

// One row per action button, named by object name so findChild can look it up, with the question
// that button asks.
void TestFrmRegistAdd::actionButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::newRow("등록") << u"pctInput"_s << u"등록하시겠습니까?"_s;
    QTest::newRow("수정") << u"pctChange"_s << u"수정하시겠습니까?"_s;
    QTest::newRow("삭제") << u"pctDelete"_s << u"정말로 삭제하시겠습니까?"_s;
}

void TestFrmRegistAdd::actionButtons() {
    QFETCH(QString, button);
    QFETCH(QString, question);
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    // A loaded, complete contact: No must still write nothing.
    w->panel->CurContactID = QString::number(kHong);
    w->panel->LoadContactIfAny();
    w->panel->Txtname->setText(u"바뀐이름"_s);
    // A marker value. It must come through unchanged, which shows that answering No stops before
    // SaveMode is set.
    w->actions->SaveMode = u"x"_s;
    const int before = ContactCount();
    m_h->boxes().expect(MsgResult::No);
    IdleCount = 2;
    // Release presses and lets go of the button. The No answer must leave the row count, the
    // stored name and the typed name as they were.
    Release(w->findChild<PictureButton*>(button));
    QCOMPARE(IdleCount, 0);
    QCOMPARE(m_h->boxes().boxes().size(), 1);
    const MsgBoxRequest box = m_h->boxes().boxes().constFirst();
    QCOMPARE(box.text, question);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(box.title, u"확인"_s);
    QCOMPARE(w->actions->SaveMode, u"x"_s);
    QCOMPARE(ContactCount(), before);
    QCOMPARE(StoredValue(kHong, u"Name"_s).toString(), u"홍길동"_s);
    QCOMPARE(w->panel->Txtname->text(), u"바뀐이름"_s);
}

void TestFrmRegistAdd::otherMouseButtonsDoNothing() {
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    for (PictureButton* b : {w->pctInput, w->pctChange, w->pctDelete, w->pctCancel, w->pctExit}) {
        for (Qt::MouseButton mouse : {Qt::RightButton, Qt::MiddleButton}) {
            IdleCount = 3;
            QTest::mousePress(b, mouse);
            // A right or middle press leaves the normal image in place, and its release leaves
            // IdleCount untouched.
            QCOMPARE(b->image(), b->normalImage());
            QTest::mouseRelease(b, mouse);
            QCOMPARE(IdleCount, 3);
        }
    }
    // No box was shown (the recorder fails on any) and the window is open.
    QVERIFY(IsFormLoaded(u"frmRegistAdd2"_s));
}

void TestFrmRegistAdd::releaseOffTheButtonActs() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    QTest::mousePress(w->pctInput, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w->pctInput->image(), w->pctInput->pressedImage());
    m_h->boxes().expect(MsgResult::No);
    // Released well outside the button's area, and the action still runs: the question appears and
    // the image returns to normal.
    QTest::mouseRelease(w->pctInput, Qt::LeftButton, {}, QPoint(-40, 300));
    QCOMPARE(m_h->boxes().texts(), QStringList{u"등록하시겠습니까?"_s});
    QCOMPARE(w->pctInput->image(), w->pctInput->normalImage());
}

void TestFrmRegistAdd::cancelClearsAtOnce() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->CurContactID = QString::number(kHong);
    p->LoadContactIfAny();
    QCOMPARE(p->Txtname->text(), u"홍길동"_s);
    // No answer is queued, so any box would fail the test. Cancel empties the panel to its
    // defaults without asking.
    Release(w->pctCancel);
    QCOMPARE(m_h->boxes().boxes().size(), 0);
    QCOMPARE(p->Txtname->text(), u""_s);
    QCOMPARE(p->txtHandPhone->text(), u""_s);
    QCOMPARE(p->Txtmemo1->toPlainText(), u""_s);
    QCOMPARE(p->CurContactID, u""_s);
    QCOMPARE(p->Cmbwedding->currentText(), u"미혼"_s);
    QCOMPARE(p->Mskoffpost->displayText(), u"___-___"_s);
    // The folder stays for the next contact.
    QCOMPARE(p->Txtgroup->text(), u"친구"_s);
    QCOMPARE(p->CurFolderID, u"2"_s);
}

void TestFrmRegistAdd::weddingDayFollowsMarried_data() {
    // Supplies the bool column userField, fetched below.
    RegistVariantRows();
}

void TestFrmRegistAdd::weddingDayFollowsMarried() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // Picture2_Click switches to page 1 from code. The wedding day box there starts disabled
    // because the default is 미혼.
    w->Picture2_Click(1);
    QVERIFY(!p->mskweddingday->isEnabled());
    // The user chooses 기혼 with the keyboard.
    Enter(p->Cmbwedding);
    // Key_Down moves the combo from 미혼 to 기혼, and that change alone enables the date box.
    QTest::keyClick(p->Cmbwedding, Qt::Key_Down);
    QCOMPARE(p->Cmbwedding->currentText(), u"기혼"_s);
    QVERIFY(p->mskweddingday->isEnabled());
    Enter(p->mskweddingday);
    TypeText(p->mskweddingday, u"20010203"_s);
    // The program sets 미혼: disabled, the date kept.
    p->Cmbwedding->setEditText(u"미혼"_s);
    QVERIFY(!p->mskweddingday->isEnabled());
    QCOMPARE(p->mskweddingday->displayText(), u"2001-02-03"_s);
    // A loaded married contact (Null wedding) enables it again.
    p->CurContactID = QString::number(kHong);
    p->LoadContactIfAny();
    QCOMPARE(p->Cmbwedding->currentText(), u"기혼"_s);
    QVERIFY(p->mskweddingday->isEnabled());
}

void TestFrmRegistAdd::typedTelephones_data() {
    // The same digits give a different dashed text in each window. For example, 021234 becomes
    // 02-1234 in the plain window and 02-123-4 in the user-field one, and 15881234 becomes
    // 158-812-34 against 1588-1234. Letters, dashes and spaces typed in are dropped, so the last
    // row formats like 021234.
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("user");
    QTest::newRow("021234") << u"021234"_s << u"02-1234"_s << u"02-123-4"_s;
    QTest::newRow("021234567") << u"021234567"_s << u"02-123-4567"_s << u"02-123-4567"_s;
    QTest::newRow("0212345678") << u"0212345678"_s << u"02-1234-5678"_s << u"02-1234-5678"_s;
    QTest::newRow("0311234567") << u"0311234567"_s << u"031-123-4567"_s << u"031-123-4567"_s;
    QTest::newRow("03112345678") << u"03112345678"_s << u"031-123-45678"_s << u"031-1234-5678"_s;
    QTest::newRow("1234567") << u"1234567"_s << u"123-456-7"_s << u"123-4567"_s;
    QTest::newRow("15881234") << u"15881234"_s << u"158-812-34"_s << u"1588-1234"_s;
    QTest::newRow("letters dropped") << u"0a2-1 2b3c4"_s << u"02-1234"_s << u"02-123-4"_s;
}

void TestFrmRegistAdd::typedTelephones() {
    QFETCH(QString, digits);
    QFETCH(QString, plain);
    QFETCH(QString, user);
    for (bool userField : {false, true}) {
        frmRegistAdd* w = open(userField);
        QVERIFY(w);
        ContactEditPanel* p = w->panel;
        for (QLineEdit* box : {p->Txtphone1, p->Txtphone2}) {
            Enter(box);
            TypeText(box, digits);
            QCOMPARE(box->text(), userField ? user : plain);
            // After each reformat the cursor is at the end, so the next key appends.
            QCOMPARE(box->cursorPosition(), int(box->text().size()));
        }
        // The fax box follows the general rule in both windows.
        w->Picture2_Click(2);
        Enter(p->Txtfax);
        TypeText(p->Txtfax, digits);
        // Compared with the user column in both windows, unlike the two telephone boxes.
        QCOMPARE(p->Txtfax->text(), user);
        // Any box shown while closing is answered OK, so it does not fail the test.
        m_h->boxes().allowAny(MsgResult::OK);
        CloseAllForm(false);
    }
}

void TestFrmRegistAdd::mobileTypedKeyByKey() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    QLineEdit* box = w->panel->txtHandPhone;
    Enter(box);
    // The text after each of the 11 keys. A dash comes after three digits and again after six, and
    // the eleventh digit moves the split to 3-4-4.
    const QStringList shown = {u"0"_s,           u"01"_s,           u"010"_s,          u"010-1"_s,
                               u"010-12"_s,      u"010-123"_s,      u"010-123-4"_s,    u"010-123-45"_s,
                               u"010-123-456"_s, u"010-123-4567"_s, u"010-1234-5678"_s};
    const QString digits = u"01012345678"_s;
    for (int i = 0; i < digits.size(); ++i) {
        QTest::keyClick(box, digits[i].toLatin1());
        QCOMPARE(box->text(), shown[i]);
    }
    // The box is full at 13 characters; a twelfth digit is refused.
    QTest::keyClick(box, '9');
    QCOMPARE(box->text(), u"010-1234-5678"_s);
    // Deleting a digit re-dashes what is left.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), u"010-123-4567"_s);
}

void TestFrmRegistAdd::typedLengthsLimitTypingOnly() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    Enter(p->Txtname);
    // Twelve letters are typed and ten are kept, so typing into the name box stops at ten
    // characters.
    TypeText(p->Txtname, u"abcdefghijkl"_s);
    QCOMPARE(p->Txtname->text(), u"abcdefghij"_s);
    // A longer stored name is shown whole and saved back whole.
    p->CurContactID = u"102"_s;
    p->LoadContactIfAny();
    // Contact 102 holds a 15-character name, which is shown past the typing limit.
    QCOMPARE(p->Txtname->text(), u"가나다라마바사아자차카타파하가"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    // Saving the change writes all 15 characters back, so the limit trims neither on load nor on
    // save.
    QCOMPARE(StoredValue(102, u"Name"_s).toString(), u"가나다라마바사아자차카타파하가"_s);
}

void TestFrmRegistAdd::leaveChecks_data() {
    // Each row types keys into one box on the given page and leaves it with Return. An empty
    // message means no box may appear. Mobile 010123456 and phone 02123456 are refused and ten
    // digits are accepted. An empty mobile box or an untouched birthday passes, and 2008-02-29 is
    // accepted.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message"); // "" accepted
    const QString retype = u"다시 입력하세요"_s;
    const QString date = u"날자를 확인하십시요"_s;
    QTest::newRow("mobile 010-123-456") << u"txtHandPhone"_s << 0 << u"010123456"_s << retype;
    QTest::newRow("mobile 010-123-4567") << u"txtHandPhone"_s << 0 << u"0101234567"_s << u""_s;
    QTest::newRow("mobile empty") << u"txtHandPhone"_s << 0 << u""_s << u""_s;
    QTest::newRow("phone 02-123-456") << u"Txtphone1"_s << 0 << u"02123456"_s << retype;
    QTest::newRow("phone 02-123-4567") << u"Txtphone2"_s << 0 << u"021234567"_s << u""_s;
    QTest::newRow("fax 031-123") << u"Txtfax"_s << 2 << u"031123"_s << retype;
    QTest::newRow("birthday 2007-02-29 holds as the 28th") << u"Mskbirthday"_s << 1 << u"20070229"_s << u""_s;
    QTest::newRow("birthday 2007-02-3_") << u"Mskbirthday"_s << 1 << u"2007023"_s << date;
    QTest::newRow("birthday 2007-1_-__") << u"Mskbirthday"_s << 1 << u"20071"_s << date;
    QTest::newRow("birthday 2008-02-29") << u"Mskbirthday"_s << 1 << u"20080229"_s << u""_s;
    QTest::newRow("birthday untouched") << u"Mskbirthday"_s << 1 << u""_s << u""_s;
}

void TestFrmRegistAdd::leaveChecks() {
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    for (bool userField : {false, true}) {
        frmRegistAdd* w = open(userField);
        QVERIFY(w);
        w->Picture2_Click(page);
        auto* field = w->panel->findChild<QLineEdit*>(box);
        QVERIFY(field);
        Enter(field);
        TypeText(field, keys);
        // The OK answer is queued only for rows that expect a refusal, so a box shown for any
        // other row fails the test.
        if (!message.isEmpty()) m_h->boxes().expect(MsgResult::OK);
        QTest::keyClick(field, Qt::Key_Return); // Enter moves on
        QVERIFY(!field->hasFocus());
        QCOMPARE(m_h->boxes().boxes().size(), 0); // after the focus event, not inside it
        if (message.isEmpty()) {
            QTest::qWait(20);
            QCOMPARE(m_h->boxes().boxes().size(), 0);
        } else {
            // The refusal appears once events run after the focus change, and then the focus goes
            // back to the refused box.
            QTRY_COMPARE(m_h->boxes().boxes().size(), 1);
            QCOMPARE(m_h->boxes().boxes()[0].text, message);
            QCOMPARE(m_h->boxes().boxes()[0].icon, MsgIcon::Information);
            QCOMPARE(m_h->boxes().boxes()[0].title, u"확인"_s);
            QTRY_VERIFY(field->hasFocus());
            // Switching the page while the box is wrong shows nothing more.
            w->Picture2_Click(page == 0 ? 1 : 0);
            QTest::qWait(20);
            QCOMPARE(m_h->boxes().boxes().size(), 1);
        }
        // Empties the record so the second variant in the loop starts with no boxes counted.
        m_h->boxes().clear();
        CloseAllForm(false);
    }
}

// The birthday of both registration windows takes typed digits by the one
// rule of every date box; what the rule leaves on leaving is a real date or
// refused.
void TestFrmRegistAdd::typedDatesTakeOneRule_data() {
    // Only the index goes into the table. The case itself is taken from TypedMaskDates() again in
    // the test and run once per variant.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("userField");
    const QList<TypedMaskDate> cases = TypedMaskDates();
    for (int i = 0; i < cases.size(); ++i)
        for (bool userField : {false, true})
            QTest::addRow("%s, %s", cases[i].name, userField ? "own fields" : "plain") << i << userField;
}

void TestFrmRegistAdd::typedDatesTakeOneRule() {
    QFETCH(int, index);
    QFETCH(bool, userField);
    const TypedMaskDate typed = TypedMaskDates().at(index);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    w->Picture2_Click(1);
    QLineEdit* edit = w->panel->Mskbirthday;
    QWidget* next = w->panel->Txthomepage;
    QVERIFY(edit->isVisible() && next->isVisible());
    Enter(edit);
    TypeIntoDateMask(edit, next, typed.steps);
    // Queued before the focus leaves, because leaving is what runs the check.
    if (typed.refused) m_h->boxes().expect(MsgResult::OK);
    next->setFocus(Qt::TabFocusReason);
    // Lets the queued leave check run before the shown text is compared.
    QTest::qWait(20);
    QCOMPARE(edit->displayText(), typed.shown);
    if (typed.refused) {
        QTRY_COMPARE(m_h->boxes().texts(), QStringList{u"날자를 확인하십시요"_s});
        QTRY_VERIFY(edit->hasFocus());
    } else {
        QVERIFY(m_h->boxes().boxes().isEmpty());
    }
}

void TestFrmRegistAdd::actionButtonChecksTheFocusedBoxFirst() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(u"새사람"_s);
    p->txtHandPhone->setText(u"01012345678"_s);
    w->Picture2_Click(1);
    Enter(p->Mskbirthday);
    // Only a year and one month digit, 20071, which leaves the date incomplete.
    TypeText(p->Mskbirthday, u"20071"_s);
    const int before = ContactCount();
    m_h->boxes().expect(MsgResult::OK);
    // The input button checks the box that still has the focus before it asks anything. The date
    // refusal is the only box shown, the focus stays in the date box and no row is added.
    Release(w->pctInput);
    QCOMPARE(m_h->boxes().texts(), QStringList{u"날자를 확인하십시요"_s});
    QVERIFY(p->Mskbirthday->hasFocus());
    QCOMPARE(ContactCount(), before);
    // Corrected, the same button asks and saves.
    p->Mskbirthday->selectAll();
    TypeText(p->Mskbirthday, u"20071231"_s);
    m_h->boxes().clear();
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    QCOMPARE(m_h->boxes().texts(), QStringList{u"등록하시겠습니까?"_s});
    QCOMPARE(ContactCount(), before + 1);
    // The eight typed digits are stored with dashes added.
    QCOMPARE(StoredValue(NewestId(), u"birthday"_s).toString(), u"2007-12-31"_s);
}

void TestFrmRegistAdd::saveChecksBoxesLeftByATabSwitch_data() {
    // Each row puts a value into a box, then clicks another tab so the box is hidden without its
    // leave check running; the save must check it anyway. Rows with a message are refused. Rows
    // without one name the column and the value to read back. 1990 and 202405 are incomplete
    // dates, 02123 and 031123 are too short, and 없는그룹 matches no folder, while 동창 is folder 3. The
    // own-date rows run only in the user-field window, whose page 3 holds mskDay_1.
    QTest::addColumn<bool>("userField");
    QTest::addColumn<bool>("update"); // 수정 of 홍길동, else 등록 of a new contact
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("away");        // the tab clicked after typing
    QTest::addColumn<QString>("message"); // "" accepted
    QTest::addColumn<QString>("column");  // accepted: the stored column and its value
    QTest::addColumn<QString>("stored");
    const QString date = u"날자를 확인하십시요"_s;
    const QString retype = u"다시 입력하세요"_s;
    const QString group = u"그룹이 존재하지 않습니다."_s;
    for (bool userField : {false, true}) {
        const char* window = userField ? "user fields: " : "plain: ";
        // Prefixes each row name with the window, so the two passes of the loop make unique row
        // names.
        const auto row = [window](const char* name) -> QTestData& {
            return QTest::newRow((window + QByteArray(name)).constData());
        };
        row("birthday 1990, 수정") << userField << true << u"Mskbirthday"_s << 1 << u"1990"_s << 0 << date
                                   << u""_s << u""_s;
        row("birthday 1990, 등록") << userField << false << u"Mskbirthday"_s << 1 << u"1990"_s << 2 << date
                                   << u""_s << u""_s;
        row("wedding day 2024-05") << userField << true << u"mskweddingday"_s << 1 << u"202405"_s << 2 << date
                                   << u""_s << u""_s;
        row("unknown group, 수정") << userField << true << u"Txtgroup"_s << 0 << u"없는그룹"_s << 1 << group
                                   << u""_s << u""_s;
        row("unknown group, 등록") << userField << false << u"Txtgroup"_s << 0 << u"없는그룹"_s << 2 << group
                                   << u""_s << u""_s;
        row("short telephone") << userField << true << u"Txtphone1"_s << 0 << u"02123"_s << 1 << retype
                               << u""_s << u""_s;
        row("short fax") << userField << false << u"Txtfax"_s << 2 << u"031123"_s << 0 << retype << u""_s
                         << u""_s;
        row("birthday whole") << userField << true << u"Mskbirthday"_s << 1 << u"19900101"_s << 0 << u""_s
                              << u"birthday"_s << u"1990-01-01"_s;
        row("known group") << userField << true << u"Txtgroup"_s << 0 << u"동창"_s << 1 << u""_s << u"pID"_s
                           << u"3"_s;
    }
    QTest::newRow("own date 2024-05, 수정")
        << true << true << u"mskDay_1"_s << 3 << u"202405"_s << 0 << date << u""_s << u""_s;
    QTest::newRow("own date 2024-05, 등록")
        << true << false << u"mskDay_1"_s << 3 << u"202405"_s << 1 << date << u""_s << u""_s;
    QTest::newRow("own date whole") << true << true << u"mskDay_1"_s << 3 << u"20240501"_s << 0 << u""_s
                                    << u"field1"_s << u"2024-05-01"_s;
}

void TestFrmRegistAdd::saveChecksBoxesLeftByATabSwitch() {
    QFETCH(bool, userField);
    QFETCH(bool, update);
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(QString, keys);
    QFETCH(int, away);
    QFETCH(QString, message);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // Update rows load the kHong contact. Insert rows fill in the folder, name and mobile a new
    // contact needs, so only the box under test can refuse the save.
    if (update) {
        p->CurContactID = QString::number(kHong);
        p->LoadContactIfAny();
    } else {
        p->SetFolder(2, u"친구"_s);
        p->Txtname->setText(u"새사람"_s);
        p->txtHandPhone->setText(u"01012345678"_s);
    }
    QTest::mouseClick(p->Picture2[page], Qt::LeftButton);
    auto* field = w->findChild<QLineEdit*>(box);
    QVERIFY(field);
    QVERIFY(field->isVisible());
    Enter(field);
    // Selected first, so the typed keys replace a loaded value.
    field->selectAll();
    TypeText(field, keys);
    // The page goes; the box it hid is not checked on the way.
    QTest::mouseClick(p->Picture2[away], Qt::LeftButton);
    QVERIFY(!field->isVisible());
    QTest::qWait(20);
    QCOMPARE(m_h->boxes().boxes().size(), 0);

    // A snapshot of the address-book rows, used to show that a refusal changes nothing.
    const QStringList before = AddressBookRows();
    // A refusal's information box is answered OK, and an accepted save's question is answered Yes.
    m_h->boxes().expect(message.isEmpty() ? MsgResult::Yes : MsgResult::OK);
    Release(update ? w->pctChange : w->pctInput);
    if (!message.isEmpty()) {
        // Refused before the question: nothing stored, the box shown with the focus.
        QCOMPARE(m_h->boxes().texts(), QStringList{message});
        QCOMPARE(m_h->boxes().boxes()[0].icon, MsgIcon::Information);
        QCOMPARE(AddressBookRows(), before);
        QCOMPARE(p->pages->currentIndex(), page);
        QVERIFY(p->Picture2[page]->isSelected());
        QTRY_VERIFY(field->hasFocus());
        // Once the mask's dashes and blanks are stripped, the typed digits are still there,
        // untouched by the refusal.
        QCOMPARE(field->displayText().remove(u'-').remove(u'_'), keys);
        return;
    }
    QCOMPARE(m_h->boxes().texts(), QStringList{update ? u"수정하시겠습니까?"_s : u"등록하시겠습니까?"_s});
    const int id = update ? kHong : NewestId();
    // Columns whose names start with field live in tblFieldValue and the rest in tblMyMdb; both
    // are keyed by ID.
    const QString table = column.startsWith(u"field"_s) ? u"tblFieldValue"_s : u"tblMyMdb"_s;
    QSqlQuery q(gDBCon());
    // The column and the table come from row data, so they are formatted into the SQL text rather
    // than bound.
    QVERIFY(q.exec(u"SELECT %1 FROM %2 WHERE ID = %3"_s.arg(column, table).arg(id)) && q.next());
    QCOMPARE(q.value(0).toString(), stored);
}

void TestFrmRegistAdd::folderLookup_data() {
    // Each row types over folder 친구 (ID 2) and leaves the box with Return. A name that is found
    // sets CurFolderID to its ID. For 고객, which two folders share, the lower ID 4 wins over 5. A
    // name with no match, including 동창 with a trailing space, shows a box and keeps ID 2. An empty
    // typed value leaves the box unedited, with no box shown and ID 2 kept.
    QTest::addColumn<QString>("typed"); // typed over the folder 친구 (2) set by the program
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("unknown");
    QTest::newRow("found") << u"동창"_s << u"3"_s << false;
    QTest::newRow("namesakes: the lowest ID") << u"고객"_s << u"4"_s << false;
    QTest::newRow("unknown") << u"없는그룹"_s << u"2"_s << true;
    QTest::newRow("u2's folder name") << u"u2"_s << u"2"_s << true;
    QTest::newRow("not trimmed") << u"동창 "_s << u"2"_s << true;
    QTest::newRow("unedited") << u""_s << u"2"_s << false;
}

void TestFrmRegistAdd::folderLookup() {
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QFETCH(bool, unknown);
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->SetFolder(5, u"고객"_s); // the second 고객, as a tree click sets it
    // Set last, so ID 2 is the value an unknown name falls back to.
    p->SetFolder(2, u"친구"_s);
    Enter(p->Txtgroup);
    if (!typed.isEmpty()) {
        // Ctrl+A selects the set name, so the typed one replaces it.
        QTest::keyClick(p->Txtgroup, Qt::Key_A, Qt::ControlModifier);
        TypeText(p->Txtgroup, typed);
    }
    if (unknown) m_h->boxes().expect(MsgResult::OK);
    QTest::keyClick(p->Txtgroup, Qt::Key_Return);
    if (unknown) {
        QTRY_COMPARE(m_h->boxes().texts(), QStringList{u"그룹이 존재하지 않습니다."_s});
        QCOMPARE(m_h->boxes().boxes()[0].icon, MsgIcon::Information);
        QVERIFY(!p->Txtgroup->hasFocus()); // the focus is not moved back
    } else {
        QTest::qWait(20);
        QCOMPARE(m_h->boxes().boxes().size(), 0);
    }
    QCOMPARE(p->CurFolderID, folder);
    // The typed text stays in the box even when it matches no folder.
    QCOMPARE(p->Txtgroup->text(), typed.isEmpty() ? u"친구"_s : typed);

    // A namesake set by the program stays when the box is left unedited.
    p->SetFolder(5, u"고객"_s);
    Enter(p->Txtgroup);
    // Leaving without an edit does not look the name up again, so ID 5 is not replaced by its
    // lower namesake 4.
    QTest::keyClick(p->Txtgroup, Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(p->CurFolderID, u"5"_s);
}

void TestFrmRegistAdd::insertThroughTheWindow_data() {
    RegistVariantRows();
}

void TestFrmRegistAdd::insertThroughTheWindow() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // Leaving the group box to enter the name box looks up 동창, and the folder becomes 3 once
    // events run.
    Enter(p->Txtgroup);
    TypeText(p->Txtgroup, u"동창"_s);
    Enter(p->Txtname);
    QTRY_COMPARE(p->CurFolderID, u"3"_s);
    // Typed with a leading space, which the stored name no longer has.
    TypeText(p->Txtname, u" 김 신입"_s);
    Enter(p->txtHandPhone);
    TypeText(p->txtHandPhone, u"01012345678"_s);
    Enter(p->Txtphone1);
    TypeText(p->Txtphone1, u"0212345678"_s);
    Enter(p->Cmbsex);
    // Typing into the sex combo selects 남자, which is stored as 1.
    TypeText(p->Cmbsex, u"남자"_s);
    w->Picture2_Click(1);
    Enter(p->mskPost);
    TypeText(p->mskPost, u"012345"_s);
    w->Picture2_Click(2);
    Enter(p->Txtmemo1);
    TypeText(p->Txtmemo1, u"a"_s);
    // Return in the memo starts a new line; the stored text has CRLF between the lines.
    QTest::keyClick(p->Txtmemo1, Qt::Key_Return);
    TypeText(p->Txtmemo1, u"b"_s);
    QCOMPARE(p->CurFolderID, u"3"_s);

    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    QCOMPARE(m_h->boxes().texts(), QStringList{u"등록하시겠습니까?"_s});
    // An insert sets SaveMode to "1", and a successful one leaves SaveError at "False".
    QCOMPARE(w->actions->SaveMode, u"1"_s);
    QCOMPARE(w->actions->SaveError, u"False"_s);
    const int id = NewestId();
    QCOMPARE(StoredValue(id, u"Name"_s).toString(), u"김 신입"_s);
    QCOMPARE(StoredValue(id, u"handphone"_s).toString(), u"010-1234-5678"_s);
    QCOMPARE(StoredValue(id, u"phone1"_s).toString(), u"02-1234-5678"_s);
    QCOMPARE(StoredValue(id, u"namekey"_s).toInt(), 1);
    // Lavel and pID both hold the folder ID 3 looked up from the typed name.
    QCOMPARE(StoredValue(id, u"Lavel"_s).toInt(), 3);
    QCOMPARE(StoredValue(id, u"pID"_s).toInt(), 3);
    QCOMPARE(StoredValue(id, u"sex"_s).toInt(), 1);
    // The user-field window stores the post code as digits only, and the plain one keeps the
    // mask's dash.
    QCOMPARE(StoredValue(id, u"post"_s).toString(), userField ? u"012345"_s : u"012-345"_s);
    QCOMPARE(StoredValue(id, u"offpost"_s).toString(), u""_s); // untouched: no placeholder
    QCOMPARE(StoredValue(id, u"T_memo1"_s).toString(), u"a\r\nb"_s);
    // Emptied for the next contact, which goes into the same folder; the tree
    // counts the new member.
    QCOMPARE(p->Txtname->text(), u""_s);
    QCOMPARE(p->Txtmemo1->toPlainText(), u""_s);
    QCOMPARE(p->Txtgroup->text(), u"동창"_s);
    QCOMPARE(p->CurFolderID, u"3"_s);
    QTreeWidgetItem* root = w->TV->topLevelItem(0);
    QVERIFY(root);
    QCOMPARE(root->child(0)->child(0)->text(0), u"동창(3)"_s);
}

void TestFrmRegistAdd::refusalsMoveTheFocus_data() {
    // Both rows answer the question Yes before the check runs. Unlike the leave checks, this
    // refusal comes after the question, then moves the focus to the box at fault. A name of two
    // spaces counts as blank.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // "" where it was
    QTest::newRow("blank name") << u"  "_s << u""_s << u"성명을 입력하십시요!"_s << u"Txtname"_s;
    QTest::newRow("empty mobile") << u"나"_s << u""_s << u"핸드폰번호를 입력하십시요!"_s << u"txtHandPhone"_s;
}

void TestFrmRegistAdd::refusalsMoveTheFocus() {
    QFETCH(QString, name);
    QFETCH(QString, mobile);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    frmRegistAdd* w = open(true);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(name);
    p->txtHandPhone->setText(mobile);
    // The focus starts in the email box, so a move to the refused box can be seen.
    Enter(p->Txtemail);
    const int before = ContactCount();
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctInput);
    // The parentheses keep the braced list one macro argument despite its comma.
    QCOMPARE(m_h->boxes().texts(), (QStringList{u"등록하시겠습니까?"_s, message}));
    QCOMPARE(m_h->boxes().boxes()[1].icon, MsgIcon::Information);
    QTRY_VERIFY(w->panel->findChild<QWidget*>(focus)->hasFocus());
    QCOMPARE(ContactCount(), before);
    QCOMPARE(p->Txtname->text(), name);
}

void TestFrmRegistAdd::loadShowsAndUpdateKeeps_data() {
    RegistVariantRows();
}

void TestFrmRegistAdd::loadShowsAndUpdateKeeps() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->CurContactID = QString::number(kHong);
    p->LoadContactIfAny();
    QCOMPARE(p->Txtgroup->text(), u"친구"_s);
    QCOMPARE(p->CurFolderID, u"2"_s);
    QCOMPARE(p->Txtname->text(), u"홍길동"_s);
    QCOMPARE(p->txtHandPhone->text(), u"010-1234-5678"_s);
    QCOMPARE(p->Txtphone1->text(), u"02-1234-5678"_s);
    QCOMPARE(p->Txtphone2->text(), u"031-123-4567"_s);
    // A stored sex shows only in the user-field window; the plain one leaves the combo empty.
    QCOMPARE(p->Cmbsex->currentText(), userField ? u"여자"_s : u""_s);
    QCOMPARE(p->Cmblunar->currentText(), u"음력"_s);
    QCOMPARE(p->Cmbwedding->currentText(), u"기혼"_s);
    QCOMPARE(p->mskPost->displayText(), u"123-456"_s);
    QCOMPARE(p->Mskoffpost->displayText(), u"123-456"_s);
    // Dates the masks cannot take show as they stand.
    QCOMPARE(p->Mskbirthday->displayText(), u"2007-4-1"_s);
    QCOMPARE(p->mskweddingday->displayText(), u"20070401"_s);
    QCOMPARE(p->Txtmemo1->toPlainText(), u"line1\nline2"_s);

    // Typing over the shown values and clicking the row again shows them again.
    p->Txtname->setText(u"다른이름"_s);
    // ClearFields followed by LoadContactIfAny shows the row again, replacing the typed name.
    p->ClearFields();
    p->CurContactID = QString::number(kHong);
    p->LoadContactIfAny();
    QCOMPARE(p->Txtname->text(), u"홍길동"_s);

    // A change that leaves the dates and post codes alone keeps them as
    // stored, also a post code in the other window's form.
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    QCOMPARE(m_h->boxes().texts(), QStringList{u"수정하시겠습니까?"_s});
    QCOMPARE(StoredValue(kHong, u"birthday"_s).toString(), u"2007-4-1"_s);
    QCOMPARE(StoredValue(kHong, u"weddingday"_s).toString(), u"20070401"_s);
    // post is kept as 123456 though it is shown as 123-456, because boxes left unedited are not
    // written back.
    QCOMPARE(StoredValue(kHong, u"post"_s).toString(), u"123456"_s);
    QCOMPARE(StoredValue(kHong, u"offpost"_s).toString(), u"123-456"_s);
    // sex still reads 0 after the change in both windows.
    QCOMPARE(StoredValue(kHong, u"sex"_s).toInt(), 0);
    QCOMPARE(StoredValue(kHong, u"T_memo1"_s).toString(), u"line1\r\nline2"_s);
    // The user-field window keeps the contact in the panel; the plain one empties it.
    QCOMPARE(p->Txtname->text(), userField ? u"홍길동"_s : u""_s);

    // 김철수: a leading zero is shown, five digits shown and kept; a typed date replaces.
    p->ClearFields();
    // Contact 101: post 012345 shows with its leading zero, and offpost 12345 has five digits,
    // which the mask cannot take, so it shows as it stands and is stored unchanged.
    p->CurContactID = u"101"_s;
    p->LoadContactIfAny();
    QCOMPARE(p->mskPost->displayText(), u"012-345"_s);
    QCOMPARE(p->Mskoffpost->displayText(), u"12345"_s);
    QCOMPARE(p->Mskbirthday->displayText(), u"2007-04-01"_s);
    QCOMPARE(p->Cmbsex->currentText(), u"남자"_s);
    w->Picture2_Click(1);
    // Set from code so the wedding date box becomes enabled and can be typed into.
    p->Cmbwedding->setEditText(u"기혼"_s);
    Enter(p->mskweddingday);
    TypeText(p->mskweddingday, u"20000101"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctChange);
    QCOMPARE(StoredValue(101, u"post"_s).toString(), u"012345"_s); // left alone, as stored
    QCOMPARE(StoredValue(101, u"offpost"_s).toString(), u"12345"_s);
    QCOMPARE(StoredValue(101, u"weddingday"_s).toString(), u"2000-01-01"_s);
    // Only the typed wedding day is replaced; the wedding column reads 0 afterwards.
    QCOMPARE(StoredValue(101, u"wedding"_s).toInt(), 0);
}

void TestFrmRegistAdd::missingFolderRow_data() {
    RegistVariantRows();
}

void TestFrmRegistAdd::missingFolderRow() {
    QFETCH(bool, userField);
    frmRegistAdd* w = open(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // Set beforehand, so the folder after loading shows what the load replaced.
    p->SetFolder(2, u"친구"_s);
    p->CurContactID = u"104"_s;
    p->LoadContactIfAny();
    // Contact 104 has pID 99, and the load copies that ID although no folder row matches it. The
    // plain window goes on showing the earlier name, while the user-field one blanks it.
    QCOMPARE(p->CurFolderID, u"99"_s);
    QCOMPARE(p->Txtgroup->text(), userField ? u""_s : u"친구"_s);
    // Saved as it stands, it would go under no folder: refused.
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctChange);
    // The plain window still names the folder it cannot find; the other
    // shows no folder at all.
    QCOMPARE(m_h->boxes().texts(),
             (QStringList{u"수정하시겠습니까?"_s,
                          userField ? u"그룹을 입력하십시요!"_s : u"그룹이 존재하지 않습니다."_s}));
    // The refused change leaves the stored folder at 99 and the typed panel as it was.
    QCOMPARE(StoredValue(104, u"pID"_s).toInt(), 99);
    QCOMPARE(p->Txtname->text(), u"고아"_s);
    // Another user's contact loads nothing.
    p->ClearFields();
    p->CurContactID = u"200"_s;
    // Loading 200 changes neither the empty name nor the folder ID 99 kept from contact 104.
    p->LoadContactIfAny();
    QCOMPARE(p->Txtname->text(), u""_s);
    QCOMPARE(p->CurFolderID, u"99"_s);
}

void TestFrmRegistAdd::changeOrDeleteWithNothingLoaded() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(u"입력중"_s);
    p->txtHandPhone->setText(u"01012345678"_s);
    const int before = ContactCount();
    // Each button asks first and then refuses, because no contact is loaded. Four answers are
    // queued in the order the boxes appear.
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctChange);
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctDelete);
    QCOMPARE(m_h->boxes().texts(),
             (QStringList{u"수정하시겠습니까?"_s, u"수정할 주소를 목록에서 선택하십시요."_s,
                          u"정말로 삭제하시겠습니까?"_s, u"삭제할 주소를 목록에서 선택하십시요."_s}));
    QCOMPARE(m_h->boxes().boxes()[3].icon, MsgIcon::Information);
    QCOMPARE(m_h->boxes().boxes()[3].title, u"확인"_s);
    QCOMPARE(ContactCount(), before);
    // The typed text survives both refusals and no row is removed.
    QCOMPARE(p->Txtname->text(), u"입력중"_s);
}

void TestFrmRegistAdd::deleteTakesTheLoadedContact() {
    for (bool userField : {false, true}) {
        frmRegistAdd* w = open(userField);
        QVERIFY(w);
        ContactEditPanel* p = w->panel;
        // The plain window deletes 103 and the user-field one deletes kHong, so each pass removes
        // a different row.
        const int id = userField ? kHong : 103;
        p->CurContactID = QString::number(id);
        p->LoadContactIfAny();
        m_h->boxes().expect(MsgResult::Yes);
        Release(w->pctDelete);
        // StoredValue finds no row and returns an invalid QVariant. Contact 101 is a control row
        // that must remain.
        QVERIFY(!StoredValue(id, u"ID"_s).isValid());
        QVERIFY(StoredValue(101, u"ID"_s).isValid());
        QCOMPARE(p->Txtname->text(), u""_s);
        QCOMPARE(p->CurContactID, u""_s);
        QSqlQuery q(gDBCon());
        // kHong's rows in tblFieldValue. The user-field window deleted kHong and its fields with
        // it. The plain window deleted 103, so kHong's one field row is left.
        QVERIFY(q.exec(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = 100"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), userField ? 0 : 1);
        CloseAllForm(false);
    }
}

void TestFrmRegistAdd::failedSaveKeepsThePanel() {
    frmRegistAdd* w = open(false);
    QVERIFY(w);
    // A SQLite trigger that aborts every insert into tblMyMdb, so the save fails inside the
    // database.
    QVERIFY(ExecSql(u"CREATE TRIGGER fail_contacts BEFORE INSERT ON tblMyMdb "
                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
    ContactEditPanel* p = w->panel;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(u"못넣음"_s);
    p->txtHandPhone->setText(u"01012345678"_s);
    const int before = ContactCount();
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    Release(w->pctInput);
    // After the Yes, the failure shows its own box and SaveError reads "True".
    QCOMPARE(m_h->boxes().texts(), (QStringList{u"등록하시겠습니까?"_s, u"저장에 오류가 발생되었습니다!"_s}));
    QCOMPARE(w->actions->SaveError, u"True"_s);
    QCOMPARE(ContactCount(), before);
    // Unlike a successful insert, which empties the panel, a failed one keeps the typed contact.
    QCOMPARE(p->Txtname->text(), u"못넣음"_s);
}

void TestFrmRegistAdd::composerTreeRedrawnWhenShown_data() {
    // The composer window frmSMSSend gets a tree named TV holding one item, old. A successful
    // insert redraws that tree only while the window is visible.
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void TestFrmRegistAdd::composerTreeRedrawnWhenShown() {
    QFETCH(bool, shown);
    RegisterTestWindow(u"frmSMSSend"_s, FormKind::Separate, StartPaneEffect::Untouched);
    QWidget* composer = ShowWindow(u"frmSMSSend"_s);
    QVERIFY(composer);
    auto* tree = new QTreeWidget(composer);
    // Given the object name TV; the checks below show this is the tree the save redraws.
    tree->setObjectName(u"TV"_s);
    new QTreeWidgetItem(tree, QStringList{u"old"_s});
    if (!shown) composer->hide();

    frmRegistAdd* w = open(false);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    p->SetFolder(2, u"친구"_s);
    p->Txtname->setText(u"새사람"_s);
    p->txtHandPhone->setText(u"01012345678"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(w->pctInput);
    QCOMPARE(tree->topLevelItemCount(), 1);
    // When shown, old is replaced by the root u1(0) with 친구(4) beneath it. When hidden, old stays.
    QCOMPARE(tree->topLevelItem(0)->text(0), shown ? u"u1(0)"_s : u"old"_s);
    if (shown) QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), u"친구(4)"_s);

    // The call on its own does the same.
    composer->setVisible(shown);
    // Emptied first, so any item counted after the call came from that call.
    tree->clear();
    RefreshSmsComposerTree();
    // RefreshSmsComposerTree fills a visible composer's tree and leaves a hidden one's empty.
    QCOMPARE(tree->topLevelItemCount(), shown ? 1 : 0);
}

// Generates main(), creating the application object that the widgets need and running every slot
// in order.
QTEST_MAIN(TestFrmRegistAdd)
#include "tst_frmregistadd.moc"
