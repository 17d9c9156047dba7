// What the editing windows save is what their panel shows, driven as a user
// does in the two registration windows and the editable detail window: a
// post code chosen with "..." replaces a stored one the mask could not show;
// a new contact takes nothing the panel did not show from the contact loaded
// before; a field deleted in the field settings while a window is open never
// comes back; the detail grid after 수정 shows what was stored; a stored
// own-field value is never cut or emptied by a load, a change of the field
// definitions or a save of the unchanged contact; a stored value a mask
// cannot take (a post code of five digits, a date written 2007-4-17) is shown
// as it stands, saved so while nobody edits it, and an edit of it takes the
// mask.
#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "registhome.h"
#include "sqlfixture.h"
#include "uiactions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
#include "addressbook/frmDetailAdd.h"
#include "addressbook/frmDetailAdd2.h"
#include "addressbook/frmPost.h"
#include "addressbook/frmRegistAdd.h"
#include "platform/flexgrid.h"
#include "platform/qttranslation.h"
#include "search/frmItemSet.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "sms/IndexBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kHong = 100; // birthday 2007-4-1, weddingday 20070401, a value row
constexpr int kKim = 101;  // offpost 12345

// What the tests need of a window, whichever it is.
struct Editor {
    QWidget* window = nullptr;
    ContactEditPanel* panel = nullptr;
    ContactBrowser* browser = nullptr;
    UserFieldSlots* slotsOfFields = nullptr;
    PictureButton* input = nullptr;
    PictureButton* change = nullptr;
    PictureButton* cancel = nullptr;
    PictureButton* exit = nullptr;
    std::function<void(int)> showTab;
    int companyTab = 0;
    int fieldTab = 0;
    int personalTab = 0;
};

// A window's pieces: its tab with the company boxes and its own-field tab.
template <class Window> Editor EditorOf(Window* w, int companyTab, int fieldTab, int personalTab) {
    if (!w) return {};
    return {w,
            w->panel,
            w->browser,
            w->userFields,
            w->pctInput,
            w->pctChange,
            w->pctCancel,
            w->pctExit,
            [w](int i) { w->Picture2_Click(i); },
            companyTab,
            fieldTab,
            personalTab};
}

QString Stored(int id, const QString& column) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT "_s + column + u" FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return u"<none>"_s;
    return q.value(0).toString();
}

QString FieldValue(int id, int k) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT field%1 FROM tblFieldValue WHERE ID = ?"_s.arg(k));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return u"<none>"_s;
    return q.value(0).toString();
}

// Contact Id's row and its own-field row, every column as text.
QStringList StoredRows(int id) {
    return RowTexts(u"tblMyMdb"_s, u"SELECT * FROM tblMyMdb WHERE ID = ?"_s, {id}) +
           RowTexts(u"tblFieldValue"_s, u"SELECT * FROM tblFieldValue WHERE ID = ? ORDER BY rowid"_s, {id});
}

// Contact Id's tblMyMdb columns, each as "name = type value" with the type
// the database hands back, so that NULL, a number and a text of the same
// digits differ, and a comparison names the first column that differs.
QStringList StoredColumns(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT * FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {u"<none>"_s};
    QStringList columns;
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant value = q.value(i);
        columns << q.record().fieldName(i) + u" = "_s +
                       (value.isNull() ? u"NULL"_s
                                       : QString::fromLatin1(value.typeName()) + u' ' + value.toString());
    }
    return columns;
}

// Texts as an import or another program left them: blanks around the
// e-mail, a homepage longer than its box lets the user type, blanks around
// the address, a memo with bare line feeds and one with CR LF.
bool StoreOddTexts(int id) {
    return ExecSql(u"UPDATE tblMyMdb SET email = ?, homepage = ?, address = ?, T_memo1 = ?, T_memo2 = ? "
                   "WHERE ID = ?"_s,
                   {u" hong@example.com "_s,
                    u"  https://www.example.com/members/hong-gildong/profile?tab=contact "_s,
                    u" 서울 강남구 테헤란로 152  "_s, u"첫 줄\n둘째 줄"_s, u"첫 줄\r\n둘째 줄\r\n"_s, id});
}

// Column Name of a StoredColumns list, "name = type value".
QString ColumnOf(const QStringList& columns, const QString& name) {
    for (const QString& column : columns)
        if (column.startsWith(name + u" = "_s)) return column;
    return name + u" missing"_s;
}

// The boxes, masks, memos, combos and buttons of a page that the focus can
// reach, as the user sees them (a combo for its own text box).
QList<QWidget*> FocusStops(const QWidget* page) {
    QList<QWidget*> stops;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
        stops << w;
    }
    return stops;
}

// The focus passed through every box of every page of the panel with the
// Tab key, as a user tabs through the form: each page shown, the focus put
// into its first box not yet passed, then Tab from box to box while Tab
// keeps it on the page.
void TabThroughEveryBox(const Editor& e) {
    ContactEditPanel* p = e.panel;
    for (int page = 0; page < p->Picture1.size(); ++page) {
        e.showTab(page);
        const QList<QWidget*> stops = FocusStops(p->Picture1[page]);
        QVERIFY(!stops.isEmpty());
        QList<QWidget*> left = stops;
        while (!left.isEmpty()) {
            QWidget* first = left.takeFirst();
            first->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QVERIFY2(first->hasFocus(), qPrintable(first->objectName()));
            for (int n = 0; n < stops.size(); ++n) {
                QWidget* focus = QApplication::focusWidget();
                if (focus && qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
                if (!stops.contains(focus)) break;
                left.removeAll(focus);
                QTest::keyClick(focus, Qt::Key_Tab);
                QCoreApplication::processEvents(); // the leave checks run after the focus event
            }
        }
    }
}

// A click into Box that puts its caret after At characters, as a user's
// click between two characters does.
void ClickCaretTo(QLineEdit* box, int at) {
    const int y = box->height() / 2;
    for (int x = 0; x < box->width(); ++x) {
        if (box->cursorPositionAt(QPoint(x, y)) != at) continue;
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        return;
    }
    QFAIL("no point of the box puts the caret there");
}

// The panel's box of a tblMyMdb column: the telephone numbers, 생년월일
// and 집우편.
QLineEdit* BoxOf(ContactEditPanel* p, const QString& column) {
    const QHash<QString, QLineEdit*> boxes{{u"handphone"_s, p->txtHandPhone}, {u"phone1"_s, p->Txtphone1},
                                           {u"phone2"_s, p->Txtphone2},       {u"fax"_s, p->Txtfax},
                                           {u"birthday"_s, p->Mskbirthday},   {u"post"_s, p->mskPost}};
    return boxes.value(column);
}

// Shows the page of the panel that holds W and returns the page's first
// plain text box the user can type into (null when it has none, or no page
// holds W).
QLineEdit* ShowPageOf(const Editor& e, QWidget* w) {
    const QList<QWidget*>& pages = e.panel->Picture1;
    const auto page =
        std::find_if(pages.cbegin(), pages.cend(), [w](QWidget* p) { return p->isAncestorOf(w); });
    if (page == pages.cend()) return nullptr;
    e.showTab(int(page - pages.cbegin()));
    for (QWidget* stop : FocusStops(*page)) {
        auto* box = qobject_cast<QLineEdit*>(stop);
        if (box && box->inputMask().isEmpty() && !box->isReadOnly()) return box;
    }
    return nullptr;
}

// A click into the text of each combo, then one into the first text box of
// its page: the focus in and out, nothing chosen.
void ClickInAndOutOfEveryCombo(const Editor& e) {
    ContactEditPanel* p = e.panel;
    for (QComboBox* combo : {p->Cmbsex, p->Cmblunar, p->Cmbwedding}) {
        QLineEdit* out = ShowPageOf(e, combo);
        QVERIFY(out);
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(combo->hasFocus());
        QTest::mouseClick(out, Qt::LeftButton);
        QTRY_VERIFY(out->hasFocus());
        QCoreApplication::processEvents();
    }
}

// The post-code dialog, answered as a user does: 역삼 searched, its row
// double-clicked.
void ChooseYeoksamOnce() {
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmPost*>(FindForm(u"frmPost"_s));
        QVERIFY(d);
        d->txtCondition->setFocus(Qt::OtherFocusReason);
        TypeText(d->txtCondition, u"역삼"_s);
        Release(d->pctSearch);
        QCOMPARE(d->FG->TextMatrix(1, 0), u"135080"_s);
        DoubleClickCell(d->FG, 1, 0);
    });
}

// Counts the wheel events that reach a widget (a page the wheel would
// scroll).
class WheelCounter : public QObject {
public:
    explicit WheelCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) ++count;
        return false;
    }
};

} // namespace

class TestSavedValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chosenPostCodeIsSaved_data();
    void chosenPostCodeIsSaved();
    void insertTakesOnlyWhatIsShown_data();
    void insertTakesOnlyWhatIsShown();
    void deletedFieldStaysDeleted_data();
    void deletedFieldStaysDeleted();
    void detailGridShowsWhatWasStored();
    void detailTextSlotsTakeFifteen();
    void longOwnTextStaysWhole_data();
    void longOwnTextStaysWhole();
    void unchangedSaveKeepsEveryRow_data();
    void unchangedSaveKeepsEveryRow();
    void unchangedSaveKeepsNulls_data();
    void unchangedSaveKeepsNulls();
    void editedBoxTakesItsForm_data();
    void editedBoxTakesItsForm();
    void storedValuesShownAsTheyStand_data();
    void storedValuesShownAsTheyStand();
    void editedValueTakesTheMask_data();
    void editedValueTakesTheMask();
    void oddDateEnteredAndLeftIsKept_data();
    void oddDateEnteredAndLeftIsKept();
    void keyInTheViewLeavesTheStoredValue_data();
    void keyInTheViewLeavesTheStoredValue();
    void kindChangeKeepsTheLoadedValue_data();
    void kindChangeKeepsTheLoadedValue();
    void detailDateSlotTakesDates_data();
    void detailDateSlotTakesDates();
    void detailGridFollowsDefinitions();
    void unreadDefinitionsStopTheSave_data();
    void unreadDefinitionsStopTheSave();
    void storedTelephonesKeptAsWritten_data();
    void storedTelephonesKeptAsWritten();
    void typedTelephoneIsJudged_data();
    void typedTelephoneIsJudged();
    void telephoneCorrectedWhereTyped_data();
    void telephoneCorrectedWhereTyped();
    void focusPassingThroughIsNoEdit_data();
    void focusPassingThroughIsNoEdit();
    void newContactStoresWhatItsFormShows_data();
    void newContactStoresWhatItsFormShows();
    void keyLandsAtTheCaret_data();
    void keyLandsAtTheCaret();
    void halfTypedDateGivesWayToCancelAndClose_data();
    void halfTypedDateGivesWayToCancelAndClose();
    void selectionGivesWayToTheEdit_data();
    void selectionGivesWayToTheEdit();
    void pasteAndUndoFollowTyping_data();
    void pasteAndUndoFollowTyping();
    void wheelOverAnUnclickedComboChangesNothing_data();
    void wheelOverAnUnclickedComboChangesNothing();
    void focusedComboTakesTheWheel_data();
    void focusedComboTakesTheWheel();

private:
    Editor open(const QString& which);
    // The window opened and Hong's contact saved once through it, so that
    // the contact stands in the forms the window stores.
    Editor openSaved(const QString& which);
    void showContact(const Editor& e, int id);
    // 홍길동 stored with the codes c (and odd texts and post codes in both
    // forms), shown in window after the contact whose codes differ.
    Editor showCodesAfterOther(const QString& window, int codes);
    // 홍길동 stored with Stored in Column, shown in Window.
    Editor showStored(const QString& window, const QString& column, const QString& stored);
    void save(PictureButton* button, const QString& question);
    // 관리항목 설정 opened beside the open window, its row Row (0-based) clicked.
    frmItemSet* selectField(int row);
    // Types Text over the whole of own-field slot K's text box.
    void typeIntoSlot(const Editor& e, int k, const QString& text);
    // The running test's row of a stored value selected and edited: see
    // selectionGivesWayToTheEdit.
    void editSelectionAndSave();

    RegistHome* m_h = nullptr;
};

void TestSavedValues::initTestCase() {
    // The right-click menus in the words the user reads.
    QVERIFY(InstallQtTranslation());
}

void TestSavedValues::init() {
    m_h = new RegistHome;
    RegisterDetailAddWindows();
    RegisterItemSetWindow();
}

void TestSavedValues::cleanup() {
    delete m_h;
    m_h = nullptr;
    UnregisterWindow(u"frmDetailAdd"_s);
    UnregisterWindow(u"frmDetailAdd2"_s);
    UnregisterWindow(u"frmItemSet"_s);
    gUserField = false;
}

Editor TestSavedValues::open(const QString& which) {
    if (which == u"detail"_s) {
        gUserField = true;
        m_h->main()->MainMenu->findChild<QAction*>(u"mnuDetail_Add"_s)->trigger();
        return EditorOf(qobject_cast<frmDetailAdd2*>(FindForm(u"frmDetailAdd2"_s)), 0, 1, 0);
    }
    if (which == u"view"_s) {
        // The read-only 상세 조회: a list and a panel, nothing to save.
        gUserField = false;
        m_h->main()->MainMenu->findChild<QAction*>(u"mnuDetail_Add"_s)->trigger();
        auto* w = qobject_cast<frmDetailAdd*>(FindForm(u"frmDetailAdd"_s));
        if (!w) return {};
        Editor e;
        e.window = w;
        e.panel = w->panel;
        e.browser = w->browser;
        e.showTab = [](int) {};
        return e;
    }
    return EditorOf(m_h->open(which == u"user fields"_s), 2, 3, 1);
}

Editor TestSavedValues::openSaved(const QString& which) {
    const Editor e = open(which);
    if (!e.window) return e;
    showContact(e, kHong);
    save(e.change, u"수정하시겠습니까?"_s);
    return e;
}

void TestSavedValues::showContact(const Editor& e, int id) {
    QTest::mouseClick(e.browser->pctHIndex[0], Qt::LeftButton);
    const int row = GridRowOf(e.browser->FG, id);
    QVERIFY(row > 0);
    ClickCell(e.browser->FG, row, ContactBrowser::ColName);
    QCOMPARE(e.panel->CurContactID, QString::number(id));
}

void TestSavedValues::save(PictureButton* button, const QString& question) {
    m_h->boxes().clear();
    m_h->boxes().expect(MsgResult::Yes);
    Release(button);
    QCOMPARE(m_h->boxes().texts(), QStringList{question});
}

void TestSavedValues::chosenPostCodeIsSaved_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << u"plain"_s << u"135-080"_s;
    QTest::newRow("user fields") << u"user fields"_s << u"135080"_s;
    QTest::newRow("detail") << u"detail"_s << u"135080"_s;
}

void TestSavedValues::chosenPostCodeIsSaved() {
    QFETCH(QString, window);
    QFETCH(QString, stored);
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kKim);
    // The stored "12345" does not fit the mask and shows as it stands.
    QCOMPARE(e.panel->Mskoffpost->displayText(), u"12345"_s);
    e.showTab(e.companyTab);
    ChooseYeoksamOnce();
    QTest::mouseClick(e.panel->cmdOffPost, Qt::LeftButton);
    QCOMPARE(e.panel->Mskoffpost->displayText(), u"135-080"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(Stored(kKim, u"offpost"_s), stored);
    QCOMPARE(Stored(kKim, u"offaddress"_s), u"서울특별시 강남구 역삼동"_s);
}

void TestSavedValues::insertTakesOnlyWhatIsShown_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("plain") << u"plain"_s;
    QTest::newRow("user fields") << u"user fields"_s;
    QTest::newRow("detail") << u"detail"_s;
}

void TestSavedValues::insertTakesOnlyWhatIsShown() {
    QFETCH(QString, window);
    // The date field holds a date its mask cannot show either.
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field1 = '2007-4-17' WHERE ID = ?"_s, {kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QCOMPARE(e.panel->Mskbirthday->displayText(), u"2007-4-1"_s);
    e.panel->Txtname->setFocus(Qt::OtherFocusReason);
    e.panel->Txtname->selectAll();
    TypeText(e.panel->Txtname, u"새사람"_s);
    save(e.input, u"등록하시겠습니까?"_s);
    const int id = QueryInt(u"SELECT ID FROM tblMyMdb WHERE Name = '새사람'"_s);
    QVERIFY(id > kHong);
    // The dates the masks could not take were shown as they stand, so the
    // new contact takes them so; an empty mask stores "", never a
    // placeholder.
    QCOMPARE(Stored(id, u"birthday"_s), u"2007-4-1"_s);
    QCOMPARE(Stored(id, u"weddingday"_s), u"20070401"_s);
    QCOMPARE(Stored(id, u"post"_s), window == u"plain"_s ? u"123-456"_s : u"123456"_s); // shown, so stored
    QCOMPARE(Stored(id, u"offpost"_s), window == u"plain"_s ? u"123-456"_s : u"123456"_s);
    if (e.slotsOfFields) {
        QCOMPARE(FieldValue(id, 0), u"메모값"_s);
        QCOMPARE(FieldValue(id, 1), u"2007-4-17"_s);
    }
    // The loaded contact keeps its own.
    QCOMPARE(Stored(kHong, u"birthday"_s), u"2007-4-1"_s);
    QCOMPARE(FieldValue(kHong, 1), u"2007-4-17"_s);
}

void TestSavedValues::deletedFieldStaysDeleted_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("typeIntoStaleSlot");
    QTest::newRow("user fields") << u"user fields"_s << false;
    QTest::newRow("user fields, typed") << u"user fields"_s << true;
    QTest::newRow("detail") << u"detail"_s << false;
    QTest::newRow("detail, typed") << u"detail"_s << true;
}

void TestSavedValues::deletedFieldStaysDeleted() {
    QFETCH(QString, window);
    QFETCH(bool, typeIntoStaleSlot);
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QCOMPARE(e.slotsOfFields->txtfield[2]->text(), u"12"_s);

    // 관리항목 설정 beside the open window: the last field (점수) deleted.
    m_h->main()->MainMenu->findChild<QAction*>(u"mnuItem_Set"_s)->trigger();
    QPointer<frmItemSet> settings = qobject_cast<frmItemSet*>(FindForm(u"frmItemSet"_s));
    QVERIFY(settings);
    QVERIFY(FindForm(e.window->objectName()));
    const QRect third = settings->FG->visualRect(settings->FG->model()->index(2, 0));
    QTest::mouseClick(settings->FG->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(settings->txtFieldName->text(), u"점수"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(settings->pctDelete);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFreeField WHERE USER_ID = 'u1'"_s), 2);

    // The open window lays its slots out again: the third is gone.
    QVERIFY(e.slotsOfFields->Label22[2]->isHidden());
    QVERIFY(e.slotsOfFields->txtfield[2]->isHidden());
    QCOMPARE(e.slotsOfFields->txtfield[2]->text(), u""_s);
    if (typeIntoStaleSlot) e.slotsOfFields->txtfield[2]->setText(u"99"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(FieldValue(kHong, 2), u""_s);
    QCOMPARE(FieldValue(kHong, 0), u"메모값"_s);

    // A new field at that position starts empty, in the open window and in
    // a window opened afresh.
    settings->txtFieldName->setFocus(Qt::OtherFocusReason);
    Release(settings->pctCancel);
    TypeText(settings->txtFieldName, u"새항목"_s);
    Release(settings->pctInput);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFreeField WHERE USER_ID = 'u1'"_s), 3);
    QVERIFY(!e.slotsOfFields->Label22[2]->isHidden());
    QCOMPARE(e.slotsOfFields->Label22[2]->text(), u"새항목"_s);
    QCOMPARE(e.slotsOfFields->txtfield[2]->text(), u""_s);
    UnloadForm(settings);
    UnloadForm(e.window);
    const Editor again = open(window);
    QVERIFY(again.window);
    showContact(again, kHong);
    QCOMPARE(again.slotsOfFields->Label22[2]->text(), u"새항목"_s);
    QCOMPARE(again.slotsOfFields->txtfield[2]->text(), u""_s);
    QCOMPARE(again.slotsOfFields->txtfield[0]->text(), u"메모값"_s);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::detailGridShowsWhatWasStored() {
    // A date the slot's mask cannot show: the grid lists it as a date, and
    // after 수정 the row shows the same stored value, not the empty mask.
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field1 = '2007-4-17' WHERE ID = ?"_s, {kHong}));
    const Editor e = open(u"detail"_s);
    QVERIFY(e.window);
    showContact(e, kHong);
    FlexGrid* fg = e.browser->FG;
    const int row = GridRowOf(fg, kHong);
    const int dateColumn = kDetailFixedColumns + 1;
    QCOMPARE(fg->TextMatrix(row, dateColumn), u"2007-04-17"_s);
    QCOMPARE(e.slotsOfFields->mskDay[1]->displayText(), u"2007-4-17"_s);
    e.showTab(e.fieldTab);
    e.slotsOfFields->txtfield[0]->setFocus(Qt::OtherFocusReason);
    e.slotsOfFields->txtfield[0]->selectAll();
    TypeText(e.slotsOfFields->txtfield[0], u"바뀐메모"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(FieldValue(kHong, 1), u"2007-4-17"_s);
    QCOMPARE(fg->TextMatrix(row, kDetailFixedColumns), u"바뀐메모"_s);
    QCOMPARE(fg->TextMatrix(row, dateColumn), u"2007-04-17"_s);
    QCOMPARE(fg->TextMatrix(row, kDetailFixedColumns + 2), u"12"_s);
}

void TestSavedValues::detailTextSlotsTakeFifteen() {
    const Editor e = open(u"detail"_s);
    QVERIFY(e.window);
    e.showTab(e.fieldTab);
    QLineEdit* slot = e.slotsOfFields->txtfield[0];
    slot->setFocus(Qt::OtherFocusReason);
    TypeText(slot, u"가나다라마바사아자차카타파하가나다"_s);
    QCOMPARE(slot->text(), u"가나다라마바사아자차카타파하가"_s);
}

frmItemSet* TestSavedValues::selectField(int row) {
    m_h->main()->MainMenu->findChild<QAction*>(u"mnuItem_Set"_s)->trigger();
    auto* settings = qobject_cast<frmItemSet*>(FindForm(u"frmItemSet"_s));
    if (!settings) return nullptr;
    const QRect cell = settings->FG->visualRect(settings->FG->model()->index(row, 0));
    QTest::mouseClick(settings->FG->viewport(), Qt::LeftButton, {}, cell.center());
    return settings;
}

void TestSavedValues::typeIntoSlot(const Editor& e, int k, const QString& text) {
    e.showTab(e.fieldTab);
    QLineEdit* slot = e.slotsOfFields->txtfield[k];
    QTest::mouseClick(slot, Qt::LeftButton);
    slot->selectAll();
    TypeText(slot, text);
}

void TestSavedValues::longOwnTextStaysWhole_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("user fields") << u"user fields"_s;
    QTest::newRow("detail") << u"detail"_s;
}

void TestSavedValues::longOwnTextStaysWhole() {
    QFETCH(QString, window);
    // 24 characters, as 주소 등록 and 엑셀 등록 store them.
    const QString longText = u"PREMIUM-GOLD-MEMBER-2024"_s;
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field0 = ? WHERE ID = ?"_s, {longText, kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QCOMPARE(e.slotsOfFields->txtfield[0]->text(), longText);
    // Another field changed, then 수정: the long text goes back whole.
    typeIntoSlot(e, 2, u"13"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(FieldValue(kHong, 0), longText);
    QCOMPARE(FieldValue(kHong, 2), u"13"_s);
    QCOMPARE(e.slotsOfFields->txtfield[0]->text(), longText);
}

void TestSavedValues::unchangedSaveKeepsEveryRow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("date"); // the own date field's stored value
    QTest::addColumn<QString>("kept"); // what 수정 leaves of it
    // The window without own fields keeps the contact's odd values too.
    QTest::newRow("plain") << u"plain"_s << u"2007-4-17"_s << u"2007-4-17"_s;
    for (const QString& window : {u"user fields"_s, u"detail"_s}) {
        // Dates the mask cannot show, among them texts of its own
        // characters that a text field turned into a date one left there.
        for (const QString& date : {u"2007-4-17"_s, u"-_-"_s, u"__:__"_s, u"_"_s,
                                    u"____-__-__ 이후 확인 필요 -_- (가입 경로: 지점 방문, 2024)"_s})
            QTest::addRow("%s, \"%s\"", qPrintable(window), qPrintable(date)) << window << date << date;
        // What the mask shows untouched is no value and is stored empty.
        QTest::addRow("%s, placeholder", qPrintable(window)) << window << u"____-__-__"_s << u""_s;
    }
}

void TestSavedValues::unchangedSaveKeepsEveryRow() {
    QFETCH(QString, window);
    QFETCH(QString, date);
    QFETCH(QString, kept);
    const Editor e = openSaved(window);
    QVERIFY(e.window);
    // Own values no slot would take as typed: a long text, a date its mask
    // cannot show, a number with blanks and leading zeros.
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field0 = ?, field1 = ?, field2 = ? WHERE ID = ?"_s,
                    {u"PREMIUM-GOLD-MEMBER-2024"_s, date, u" 0012 "_s, kHong}));
    // Masked columns in forms their masks cannot take: a post code of five
    // digits (today's codes), one with its leading zero and an address
    // note, dates not written yyyy-mm-dd, one with blanks and words.
    const QString longPost =
        u"06236 (구 135-080, 강남구 테헤란로 152 강남파이낸스센터 지하 1층 우편취급국)"_s;
    const QString oddWedding = u" 1999-3-7 (음력, 확인 필요) "_s;
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET post = ?, offpost = ?, birthday = ?, weddingday = ? WHERE ID = ?"_s,
                    {u"12345"_s, longPost, u"2007-4-17"_s, oddWedding, kHong}));
    // Telephone columns the boxes show laid out: a landline kept in 핸드폰,
    // blanks at the ends, a long text of its own, digits alone.
    const QString longPhone = u" +82 (0)2 555 1234 내선 305 / 야간: 010-9876-5432 "_s;
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET handphone = ?, phone1 = ?, phone2 = ?, fax = ? WHERE ID = ?"_s,
                    {u"0212345678"_s, u" 02-555-1234 "_s, longPhone, u"0311234567"_s, kHong}));
    QVERIFY(StoreOddTexts(kHong));
    const QStringList columns = StoredColumns(kHong);
    QStringList expected = StoredRows(kHong);
    QCOMPARE(expected.size(), 2);
    expected[1].replace(date, kept);
    showContact(e, kKim); // combos left on other entries
    showContact(e, kHong);
    // Each box shows what is stored, the start of a long value in view.
    ContactEditPanel* p = e.panel;
    QCOMPARE(p->mskPost->displayText(), u"12345"_s);
    QCOMPARE(p->Mskoffpost->displayText(), longPost);
    QCOMPARE(p->Mskoffpost->cursorPosition(), 0);
    QCOMPARE(p->Mskbirthday->displayText(), u"2007-4-17"_s);
    QCOMPARE(p->mskweddingday->displayText(), oddWedding);
    QCOMPARE(p->Txtphone2->text(), longPhone);
    if (e.slotsOfFields)
        QCOMPARE(e.slotsOfFields->mskDay[1]->displayText(), kept.isEmpty() ? u"____-__-__"_s : date);
    QCOMPARE(p->Txthomepage->text(),
             u"  https://www.example.com/members/hong-gildong/profile?tab=contact "_s);
    // The focus passing through every box is no edit.
    m_h->boxes().clear();
    TabThroughEveryBox(e);
    if (QTest::currentTestFailed()) return;
    ClickInAndOutOfEveryCombo(e);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(m_h->boxes().texts(), QStringList());
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredColumns(kHong), columns);
    QCOMPARE(StoredRows(kHong), expected);
    // Shown again after the save, and a second save changes nothing.
    showContact(e, kHong);
    QCOMPARE(p->mskPost->displayText(), u"12345"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredColumns(kHong), columns);
    QCOMPARE(StoredRows(kHong), expected);
}

// Columns an import or another program left NULL show empty; 수정 with
// nothing changed leaves them NULL, and the own-value row stays the row it
// was (an all-NULL one too), in every window that saves.
void TestSavedValues::unchangedSaveKeepsNulls_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("allNull"); // the own-value row holds no value at all
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s}) {
        QTest::addRow("%s, some own values", qPrintable(window)) << window << false;
        QTest::addRow("%s, own values all NULL", qPrintable(window)) << window << true;
    }
}

void TestSavedValues::unchangedSaveKeepsNulls() {
    QFETCH(QString, window);
    QFETCH(bool, allNull);
    const Editor e = openSaved(window);
    QVERIFY(e.window);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET phone2 = NULL, email = NULL, homepage = NULL, address = NULL, "
                    "sex = NULL, lunar = NULL, wedding = NULL, offname = NULL, offpart = NULL, "
                    "offposition = NULL, offaddress = NULL, T_memo1 = NULL, T_memo2 = NULL WHERE ID = ?"_s,
                    {kHong}));
    QVERIFY(ExecSql(u"DELETE FROM tblFieldValue WHERE ID = ?"_s, {kHong}));
    QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, ?)"_s,
                    {kHong, allNull ? QVariant() : QVariant(u"PREMIUM-GOLD-MEMBER-2024"_s)}));
    const QStringList columns = StoredColumns(kHong);
    const QStringList expected = StoredRows(kHong);
    QCOMPARE(expected.size(), 2);
    showContact(e, kHong);
    // The list shows the sex as a listing shows a NULL one, and so it stays.
    const QString sexShown =
        e.browser->FG->TextMatrix(GridRowOf(e.browser->FG, kHong), ContactBrowser::ColSex);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredColumns(kHong), columns);
    QCOMPARE(StoredRows(kHong), expected);
    QCOMPARE(e.browser->FG->TextMatrix(GridRowOf(e.browser->FG, kHong), ContactBrowser::ColSex), sexShown);
}

void TestSavedValues::editedBoxTakesItsForm_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");  // the panel box edited, by its name
    QTest::addColumn<QString>("keys"); // "\x01" Ctrl+A, "\x05" Ctrl+End, "\x0e" Down, "\x10" Up, others typed
    QTest::addColumn<QString>("column"); // the box's column afterwards, as StoredColumns shows it
    struct Edit {
        const char* name;
        QString box, keys, column;
    };
    const QList<Edit> edits{
        {"e-mail typed over", u"Txtemail"_s, u"\x01 kim@example.com "_s,
         u"email = QString kim@example.com"_s},
        {"memo line added", u"Txtmemo1"_s, u"\x05\n셋째"_s, u"T_memo1 = QString 첫 줄\r\n둘째 줄\r\n셋째"_s},
        {"sex typed as shown or not", u"Cmbsex"_s, u"\x01여자"_s, u"sex = qlonglong 0"_s},
        // The entry the combo shows for NULL, chosen by the user (stepped
        // away from and back to with the keys).
        {"calendar chosen by key", u"Cmblunar"_s, u"\x10\x0e"_s, u"lunar = qlonglong 0"_s},
    };
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s})
        for (const Edit& x : edits)
            QTest::addRow("%s, %s", qPrintable(window), x.name) << window << x.box << x.keys << x.column;
}

// A box the user edited is stored in the window's forms as before (trimmed,
// CR LF, the 0/1 code of a combo, also one chosen as it showed a NULL),
// while every box left alone beside it keeps its stored value.
void TestSavedValues::editedBoxTakesItsForm() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, column);
    const Editor e = openSaved(window);
    QVERIFY(e.window);
    QVERIFY(StoreOddTexts(kHong));
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET sex = NULL, lunar = NULL, wedding = NULL WHERE ID = ?"_s, {kHong}));
    QStringList expected = StoredColumns(kHong);
    const QString name = column.section(u" = "_s, 0, 0) + u" = "_s;
    const auto at = std::find_if(expected.begin(), expected.end(),
                                 [&name](const QString& stored) { return stored.startsWith(name); });
    QVERIFY(at != expected.end());
    *at = column;
    showContact(e, kHong);
    ContactEditPanel* p = e.panel;
    auto* edited = p->findChild<QWidget*>(box);
    QVERIFY(edited);
    e.showTab(edited == p->Txtmemo1 ? e.companyTab : edited == p->Cmblunar ? e.personalTab : 0);
    QWidget* target = edited;
    if (auto* combo = qobject_cast<QComboBox*>(edited)) target = combo->lineEdit();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(edited)) target = memo->viewport();
    QTest::mouseClick(target, Qt::LeftButton);
    QTRY_VERIFY(edited->hasFocus());
    for (const QChar c : keys) {
        if (c == u'\x01')
            QTest::keyClick(edited, Qt::Key_A, Qt::ControlModifier);
        else if (c == u'\x05')
            QTest::keyClick(edited, Qt::Key_End, Qt::ControlModifier);
        else if (c == u'\x0e')
            QTest::keyClick(edited, Qt::Key_Down);
        else if (c == u'\x10')
            QTest::keyClick(edited, Qt::Key_Up);
        else if (c == u'\n')
            QTest::keyClick(edited, Qt::Key_Return);
        else
            TypeText(edited, QString(c));
    }
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredColumns(kHong), expected);
}

void TestSavedValues::storedValuesShownAsTheyStand_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("column"); // a column of tblMyMdb, or "field1" the own date
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    struct Value {
        const char* name;
        QString column, stored, shown, shownInView;
    };
    const QList<Value> values{
        {"five-digit post code", u"post"_s, u"12345"_s, u"12345"_s, u"12345"_s},
        {"post code with its zero", u"offpost"_s, u"06236"_s, u"06236"_s, u"06236"_s},
        {"six-digit post code", u"post"_s, u"654321"_s, u"654-321"_s, u"654-321"_s},
        {"post code with its dash", u"offpost"_s, u"135-080"_s, u"135-080"_s, u"135-080"_s},
        {"date without zeros", u"birthday"_s, u"2007-4-17"_s, u"2007-4-17"_s, u"2007-04-17"_s},
        {"date with words", u"weddingday"_s, u"1999-3-7 (음력)"_s, u"1999-3-7 (음력)"_s,
         u"1999-3-7 (음력)"_s},
        {"date", u"birthday"_s, u"2007-04-17"_s, u"2007-04-17"_s, u"2007-04-17"_s},
        {"placeholder date", u"birthday"_s, u"____-__-__"_s, u"____-__-__"_s, u"____-__-__"_s},
        {"placeholder post code", u"post"_s, u"______"_s, u"___-___"_s, u"___-___"_s},
        {"empty post code", u"offpost"_s, u""_s, u"___-___"_s, u"___-___"_s},
        {"own date without zeros", u"field1"_s, u"2007-4-17"_s, u"2007-4-17"_s, QString()},
        {"own date placeholder", u"field1"_s, u"____-__-__"_s, u"____-__-__"_s, QString()},
    };
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s, u"view"_s}) {
        const bool view = window == u"view"_s;
        for (const Value& v : values) {
            if (v.column == u"field1"_s && (view || window == u"plain"_s)) continue; // no own fields
            QTest::addRow("%s, %s", qPrintable(window), v.name)
                << window << v.column << v.stored << (view ? v.shownInView : v.shown);
        }
    }
}

// 상세 조회 (both windows) and 주소 등록 (both windows) opened on a contact
// whose masked columns hold values in any form: what the user sees.
void TestSavedValues::storedValuesShownAsTheyStand() {
    QFETCH(QString, window);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    if (column == u"field1"_s)
        QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field1 = ? WHERE ID = ?"_s, {stored, kHong}));
    else
        QVERIFY(ExecSql(u"UPDATE tblMyMdb SET "_s + column + u" = ? WHERE ID = ?"_s, {stored, kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    ContactEditPanel* p = e.panel;
    const QHash<QString, QLineEdit*> boxes{{u"post"_s, p->mskPost},
                                           {u"offpost"_s, p->Mskoffpost},
                                           {u"birthday"_s, p->Mskbirthday},
                                           {u"weddingday"_s, p->mskweddingday}};
    QLineEdit* box = column == u"field1"_s ? e.slotsOfFields->mskDay[1] : boxes.value(column);
    QVERIFY(box);
    QCOMPARE(box->displayText(), shown);
    // Another contact, then this one again: the box follows each, its mask
    // taking 김철수's values where they fit.
    const QHash<QString, QString> kims{{u"post"_s, u"012-345"_s},
                                       {u"offpost"_s, u"12345"_s},
                                       {u"birthday"_s, u"2007-04-01"_s},
                                       {u"weddingday"_s, u"____-__-__"_s},
                                       {u"field1"_s, u"____-__-__"_s}};
    showContact(e, kKim);
    QCOMPARE(box->displayText(), kims.value(column));
    showContact(e, kHong);
    QCOMPARE(box->displayText(), shown);
}

void TestSavedValues::editedValueTakesTheMask_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("column"); // post, birthday or field1 (the own date)
    QTest::addColumn<QString>("typed");  // "\b" a Backspace
    QTest::addColumn<QString>("shown");  // the box afterwards
    QTest::addColumn<QString>("stored"); // after 수정
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s}) {
        const bool plain = window == u"plain"_s;
        QTest::addRow("%s, post code typed", qPrintable(window))
            << window << u"post"_s << u"135080"_s << u"135-080"_s << (plain ? u"135-080"_s : u"135080"_s);
        QTest::addRow("%s, date typed", qPrintable(window))
            << window << u"birthday"_s << u"20240301"_s << u"2024-03-01"_s << u"2024-03-01"_s;
        QTest::addRow("%s, date emptied", qPrintable(window))
            << window << u"birthday"_s << u"\b"_s << u"____-__-__"_s << u""_s;
        if (!plain)
            QTest::addRow("%s, own date typed", qPrintable(window))
                << window << u"field1"_s << u"20240301"_s << u"2024-03-01"_s << u"2024-03-01"_s;
    }
}

// A shown value the mask could not take, edited by the user: the box is the
// masked box again, and 수정 stores what it then holds.
void TestSavedValues::editedValueTakesTheMask() {
    QFETCH(QString, window);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET post = '12345', birthday = '2007-4-17' WHERE ID = ?"_s, {kHong}));
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field1 = '2007-4-17' WHERE ID = ?"_s, {kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QLineEdit* box = column == u"field1"_s ? e.slotsOfFields->mskDay[1]
                     : column == u"post"_s ? e.panel->mskPost
                                           : e.panel->Mskbirthday;
    e.showTab(column == u"field1"_s ? e.fieldTab : e.personalTab);
    QVERIFY(box->isVisible());
    QVERIFY(box->displayText() == u"12345"_s || box->displayText() == u"2007-4-17"_s);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    if (typed == u"\b"_s)
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        TypeText(box, typed);
    QCOMPARE(box->displayText(), shown);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(column == u"field1"_s ? FieldValue(kHong, 1) : Stored(kHong, column), stored);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::oddDateEnteredAndLeftIsKept_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("column"); // birthday, or field1 the own date
    QTest::addColumn<bool>("byTab");     // left by Tab, else by a click on another box
    for (const QString& window : {u"detail"_s, u"user fields"_s})
        for (const QString& column : {u"birthday"_s, u"field1"_s})
            for (bool byTab : {false, true})
                QTest::addRow("%s, %s, %s", qPrintable(window), qPrintable(column), byTab ? "Tab" : "click")
                    << window << column << byTab;
}

// A date the mask cannot show ("2007-4-17"), clicked into and left without
// a key typed: no date message as the box is left, and 수정 stores it as it
// stands.
void TestSavedValues::oddDateEnteredAndLeftIsKept() {
    QFETCH(QString, window);
    QFETCH(QString, column);
    QFETCH(bool, byTab);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET birthday = '2007-4-17' WHERE ID = ?"_s, {kHong}));
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field1 = '2007-4-17' WHERE ID = ?"_s, {kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    const bool own = column == u"field1"_s;
    QLineEdit* box = own ? e.slotsOfFields->mskDay[1] : e.panel->Mskbirthday;
    QLineEdit* other = own ? e.slotsOfFields->txtfield[0] : e.panel->mskweddingday;
    e.showTab(own ? e.fieldTab : e.personalTab);
    QVERIFY(box->isVisible() && other->isVisible());
    m_h->boxes().clear();
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    if (byTab)
        QTest::keyClick(box, Qt::Key_Tab);
    else
        QTest::mouseClick(other, Qt::LeftButton);
    QTRY_VERIFY(!box->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(m_h->boxes().texts(), QStringList());
    QCOMPARE(box->displayText(), u"2007-4-17"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(own ? FieldValue(kHong, 1) : Stored(kHong, column), u"2007-4-17"_s);
    QCOMPARE(box->displayText(), u"2007-4-17"_s);
}

void TestSavedValues::keyInTheViewLeavesTheStoredValue_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("key");
    struct Value {
        QString column, stored;
    };
    for (const Value& v : {Value{u"post"_s, u"12345"_s}, Value{u"weddingday"_s, u"1999-3-7 (음력)"_s}})
        for (const auto& [name, key] : {std::pair{"5", Qt::Key_5}, std::pair{"Backspace", Qt::Key_Backspace},
                                        std::pair{"Delete", Qt::Key_Delete}})
            QTest::addRow("%s, %s", qPrintable(v.column), name) << v.column << v.stored << int(key);
}

// The read-only 상세 조회 shows a value its mask cannot take as stored; a key
// pressed in the box changes nothing of what it shows.
void TestSavedValues::keyInTheViewLeavesTheStoredValue() {
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(int, key);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET "_s + column + u" = ? WHERE ID = ?"_s, {stored, kHong}));
    const Editor e = open(u"view"_s);
    QVERIFY(e.window);
    showContact(e, kHong);
    QLineEdit* box = column == u"post"_s ? e.panel->mskPost : e.panel->mskweddingday;
    QVERIFY(box->isVisible() && box->isReadOnly());
    QCOMPARE(box->displayText(), stored);
    // Clicked, the box takes no focus: the key goes where the focus is.
    QTest::mouseClick(box, Qt::LeftButton);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : e.window, Qt::Key(key), Qt::NoModifier);
    QCOMPARE(e.panel->CurContactID, QString::number(kHong));
    QCOMPARE(box->displayText(), stored);
    // A key that reaches the box itself changes nothing either.
    QTest::keyClick(box, Qt::Key(key), Qt::NoModifier);
    QCOMPARE(box->displayText(), stored);
    QCOMPARE(Stored(kHong, column), stored);
}

void TestSavedValues::kindChangeKeepsTheLoadedValue_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("field");      // the field whose kind changes
    QTest::addColumn<QString>("kind");   // its new kind
    QTest::addColumn<QString>("typed");  // typed into its slot before the change, "" none
    QTest::addColumn<QString>("shown");  // its slot afterwards
    QTest::addColumn<QString>("stored"); // its value after 수정 of another field
    QTest::addColumn<int>("edited");     // the field changed before 수정
    for (const QString& window : {u"user fields"_s, u"detail"_s}) {
        QTest::addRow("%s, number to text", qPrintable(window))
            << window << 2 << u"문  자"_s << u""_s << u"12"_s << u"12"_s << 0;
        QTest::addRow("%s, date to text", qPrintable(window))
            << window << 1 << u"문  자"_s << u""_s << u"2007-04-17"_s << u"2007-04-17"_s << 0;
        // A date slot shows a stored text that is no date as it stands.
        QTest::addRow("%s, text to date", qPrintable(window))
            << window << 0 << u"날  짜"_s << u""_s << u"메모값"_s << u"메모값"_s << 2;
        // Between a number and a text the box stays as it is: an edit in
        // progress survives and is what 수정 stores.
        QTest::addRow("%s, number to text while typed", qPrintable(window))
            << window << 2 << u"문  자"_s << u"99"_s << u"99"_s << u"99"_s << 0;
        QTest::addRow("%s, text to number while typed", qPrintable(window))
            << window << 0 << u"숫  자"_s << u"새메모"_s << u"새메모"_s << u"새메모"_s << 2;
    }
}

void TestSavedValues::kindChangeKeepsTheLoadedValue() {
    QFETCH(QString, window);
    QFETCH(int, field);
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(int, edited);
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    if (!typed.isEmpty()) typeIntoSlot(e, field, typed);

    QPointer<frmItemSet> settings = selectField(field);
    QVERIFY(settings);
    settings->cmbDataType->lineEdit()->setFocus(Qt::OtherFocusReason);
    settings->cmbDataType->lineEdit()->selectAll();
    TypeText(settings->cmbDataType->lineEdit(), kind);
    Release(settings->pctModify);
    QCOMPARE(
        QueryInt(
            u"SELECT DataType FROM tblFreeField WHERE USER_ID = 'u1' ORDER BY FieldCode LIMIT 1 OFFSET ?"_s,
            {field}),
        kind == u"날  짜"_s   ? 2
        : kind == u"숫  자"_s ? 1
                              : 3);
    UnloadForm(settings);

    // The slot shows what a window opened now would show.
    UserFieldSlots* s = e.slotsOfFields;
    if (kind == u"날  짜"_s) {
        QVERIFY(!s->mskDay[field]->isHidden());
        QCOMPARE(s->mskDay[field]->displayText(), shown);
    } else {
        QVERIFY(!s->txtfield[field]->isHidden());
        QCOMPARE(s->txtfield[field]->text(), shown);
    }
    typeIntoSlot(e, edited, u"77"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(FieldValue(kHong, field), stored);
    QCOMPARE(FieldValue(kHong, edited), u"77"_s);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::detailDateSlotTakesDates_data() {
    QTest::addColumn<int>("contact");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when saved
    QTest::addColumn<QString>("stored");  // field1 afterwards
    const QString refused = u"날자를 확인하십시요"_s;
    QTest::newRow("empty slot, a date") << kKim << u"20240301"_s << u""_s << u"2024-03-01"_s;
    QTest::newRow("filled slot, a date") << kHong << u"20240301"_s << u""_s << u"2024-03-01"_s;
    QTest::newRow("no such month") << kHong << u"20241345"_s << refused << u"2007-04-17"_s;
    QTest::newRow("29 February of a common year holds as the 28th")
        << kKim << u"20230229"_s << u""_s << u"2023-02-28"_s;
    QTest::newRow("a day half typed") << kKim << u"2023022"_s << refused << u"<none>"_s;
}

void TestSavedValues::detailDateSlotTakesDates() {
    QFETCH(int, contact);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    const Editor e = open(u"detail"_s);
    QVERIFY(e.window);
    showContact(e, contact);
    e.showTab(e.fieldTab);
    QLineEdit* slot = e.slotsOfFields->mskDay[1];
    QVERIFY(slot->isVisible());
    // Clicked where the pointer lands, the middle of the box.
    QTest::mouseClick(slot, Qt::LeftButton);
    QTRY_VERIFY(slot->hasFocus());
    TypeText(slot, typed);
    m_h->boxes().clear();
    if (message.isEmpty()) {
        save(e.change, u"수정하시겠습니까?"_s);
    } else {
        m_h->boxes().expect(MsgResult::OK);
        Release(e.change);
        QCOMPARE(m_h->boxes().texts(), QStringList{message});
        QTRY_VERIFY(slot->hasFocus());
        // Left by Tab, the box refuses the same way.
        m_h->boxes().clear();
        m_h->boxes().expect(MsgResult::OK);
        QTest::keyClick(slot, Qt::Key_Tab);
        QTRY_COMPARE(m_h->boxes().texts(), QStringList{message});
    }
    QCOMPARE(FieldValue(contact, 1), stored);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::detailGridFollowsDefinitions() {
    const Editor e = open(u"detail"_s);
    QVERIFY(e.window);
    showContact(e, kHong);
    FlexGrid* fg = e.browser->FG;
    QCOMPARE(fg->Cols(), kDetailFixedColumns + 3);
    QCOMPARE(fg->TextMatrix(0, kDetailFixedColumns + 2), u"점수"_s);
    QCOMPARE(fg->TextMatrix(GridRowOf(fg, kHong), kDetailFixedColumns + 2), u"12"_s);

    // The last field (점수) deleted: its column goes.
    QPointer<frmItemSet> settings = selectField(2);
    QVERIFY(settings);
    QCOMPARE(settings->txtFieldName->text(), u"점수"_s);
    m_h->boxes().expect(MsgResult::Yes);
    Release(settings->pctDelete);
    QCOMPARE(fg->Cols(), kDetailFixedColumns + 2);
    QCOMPARE(fg->TextMatrix(0, kDetailFixedColumns + 1), u"기념일"_s);

    // A new field takes the column under its own name, with its own values.
    settings->txtFieldName->setFocus(Qt::OtherFocusReason);
    Release(settings->pctCancel);
    TypeText(settings->txtFieldName, u"비고"_s);
    Release(settings->pctInput);
    QCOMPARE(fg->Cols(), kDetailFixedColumns + 3);
    QCOMPARE(fg->TextMatrix(0, kDetailFixedColumns + 2), u"비고"_s);
    const int row = GridRowOf(fg, kHong);
    QVERIFY(row > 0);
    QCOMPARE(fg->TextMatrix(row, kDetailFixedColumns), u"메모값"_s);
    QCOMPARE(fg->TextMatrix(row, kDetailFixedColumns + 2), u""_s);
    UnloadForm(settings);

    // A value typed into the new field is stored and shown under its header.
    typeIntoSlot(e, 2, u"새값"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(FieldValue(kHong, 2), u"새값"_s);
    QCOMPARE(fg->TextMatrix(row, kDetailFixedColumns + 2), u"새값"_s);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::unreadDefinitionsStopTheSave_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("insert");      // 등록 of a copy, else 수정
    QTest::addColumn<bool>("atTheLayout"); // unreadable when the window opened, else at the save
    for (const QString& window : {u"user fields"_s, u"detail"_s}) {
        QTest::addRow("%s, 수정, at the save", qPrintable(window)) << window << false << false;
        QTest::addRow("%s, 등록, at the save", qPrintable(window)) << window << true << false;
        QTest::addRow("%s, 수정, at the layout", qPrintable(window)) << window << false << true;
    }
}

// The own-field definitions cannot be read (their table gone for a while):
// the save stops with the database's message and writes nothing, rather
// than taking the user for one without fields and emptying every own value.
void TestSavedValues::unreadDefinitionsStopTheSave() {
    QFETCH(QString, window);
    QFETCH(bool, insert);
    QFETCH(bool, atTheLayout);
    const QString away = u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s;
    const QString back = u"ALTER TABLE tblFreeFieldAway RENAME TO tblFreeField"_s;
    const QStringList before = AddressBookRows();
    QVERIFY(!before.isEmpty());
    if (atTheLayout) QVERIFY(ExecSql(away));
    const Editor e = open(window);
    QVERIFY(e.window);
    if (atTheLayout) QVERIFY(ExecSql(back));
    showContact(e, kHong);
    e.panel->Txtname->setFocus(Qt::OtherFocusReason);
    e.panel->Txtname->selectAll();
    TypeText(e.panel->Txtname, u"고친이름"_s);
    if (atTheLayout) {
        QVERIFY(e.slotsOfFields->Label22[0]->isHidden());
    } else {
        typeIntoSlot(e, 2, u"77"_s);
        QVERIFY(ExecSql(away));
    }

    m_h->boxes().clear();
    m_h->boxes().expect(MsgResult::Yes);
    m_h->boxes().expect(MsgResult::OK);
    m_h->boxes().expect(MsgResult::OK);
    Release(insert ? e.input : e.change);
    QCOMPARE(m_h->boxes().texts(),
             (QStringList{insert ? u"등록하시겠습니까?"_s : u"수정하시겠습니까?"_s,
                          u"no such table: tblFreeField"_s, u"저장에 오류가 발생되었습니다!"_s}));
    if (!atTheLayout) QVERIFY(ExecSql(back));
    QCOMPARE(AddressBookRows(), before);
    // The panel keeps what was typed.
    QCOMPARE(e.panel->Txtname->text(), u"고친이름"_s);

    // Once the definitions read again the slots show the contact's own
    // values, and the next press saves.
    QCOMPARE(e.slotsOfFields->txtfield[0]->text(), u"메모값"_s);
    QCOMPARE(e.slotsOfFields->txtfield[2]->text(), atTheLayout ? u"12"_s : u"77"_s);
    if (!insert) {
        save(e.change, u"수정하시겠습니까?"_s);
        QCOMPARE(Stored(kHong, u"Name"_s), u"고친이름"_s);
        QCOMPARE(FieldValue(kHong, 0), u"메모값"_s);
        QCOMPARE(FieldValue(kHong, 2), atTheLayout ? u"12"_s : u"77"_s);
    }
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::storedTelephonesKeptAsWritten_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("stored"); // in handphone, phone1, phone2 and fax, and after 수정
    QTest::addColumn<QString>("mobile"); // what the 핸드폰 box shows ("" not looked at)
    QTest::addColumn<QString>("tel");    // what phone1, phone2 and fax show ("" not looked at)
    QTest::addColumn<bool>("edit");      // 직위 changed before 수정
    struct Form {
        const char* name;
        QString stored, mobile, tel;
    };
    const QString longOdd = u"+82-2-555-1234 내선 305 (평일 09:00-18:00, 점심시간 제외 / 담당: 영업2팀)"_s;
    const QList<Form> forms{
        {"international", u"+82-10-1234-5678"_s, u"+82-10-1234-5678"_s, u"+82-10-1234-5678"_s},
        {"bracket", u"02)555-1234"_s, u"02)555-1234"_s, u"02)555-1234"_s},
        {"dots", u"010.1234.5678"_s, u"010.1234.5678"_s, u"010.1234.5678"_s},
        {"brackets and blank", u"(02) 555-1234"_s, u"(02) 555-1234"_s, u"(02) 555-1234"_s},
        {"signs", u"-_-"_s, u"-_-"_s, u"-_-"_s},
        {"long", longOdd, longOdd, longOdd},
        // More digits than the boxes now take typed, as a longer limit let
        // them be typed before.
        {"long digits", u"010-1234-567890123"_s, u"010-1234-567890123"_s, u""_s},
        // A number of digits alone is shown with the dashes, as it always
        // was; the boxes left alone, it is stored as it was.
        {"digits", u"0212345678"_s, u""_s, u"02-1234-5678"_s},
        // A landline kept in 핸드폰, blanks between its groups.
        {"blanks", u"02 555 1234"_s, u""_s, u"02-555-1234"_s},
        {"blanks at the ends", u" 010-1234-5678 "_s, u"010-1234-5678"_s, u""_s},
    };
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s, u"view"_s})
        for (const Form& f : forms)
            for (const bool edit : {false, true})
                if (window != u"view"_s || !edit) // the viewer saves nothing
                    QTest::addRow("%s, %s%s", qPrintable(window), f.name, edit ? ", 직위 changed" : "")
                        << window << f.stored << f.mobile << f.tel << edit;
}

// 주소 등록 (both windows) and 상세 조회 (both windows) opened on a contact
// whose telephone columns hold numbers in forms of their own: the boxes show
// them as written, their start in view, and 수정, with another field changed
// or none, stores every number the user left alone as it was stored (a
// landline kept in 핸드폰 is not regrouped as a mobile number); every other
// column stays byte for byte. Entering and leaving the boxes untouched says
// nothing.
void TestSavedValues::storedTelephonesKeptAsWritten() {
    QFETCH(QString, window);
    QFETCH(QString, stored);
    QFETCH(QString, mobile);
    QFETCH(QString, tel);
    QFETCH(bool, edit);
    const Editor e = open(window);
    QVERIFY(e.window);
    // A first save leaves the contact in the forms the window stores.
    showContact(e, kHong);
    if (e.change) save(e.change, u"수정하시겠습니까?"_s);
    const QString setPhones =
        u"UPDATE tblMyMdb SET handphone = ?, phone1 = ?, phone2 = ?, fax = ?, offposition = ? WHERE ID = ?"_s;
    QVERIFY(ExecSql(setPhones, {stored, stored, stored, stored, edit ? u"부장"_s : u"과장"_s, kHong}));
    const QStringList expected = StoredRows(kHong);
    QCOMPARE(expected.size(), 2);
    QVERIFY(ExecSql(setPhones, {stored, stored, stored, stored, u"과장"_s, kHong}));
    showContact(e, kHong);
    ContactEditPanel* p = e.panel;
    if (!mobile.isEmpty()) QCOMPARE(p->txtHandPhone->text(), mobile);
    if (!tel.isEmpty()) {
        for (QLineEdit* box : {p->Txtphone1, p->Txtphone2, p->Txtfax})
            QCOMPARE(box->text(), tel);
    }
    // A number wider than its box shows its start, the narrow 핸드폰 box of
    // 주소 등록 too ("+82-…", not "…-5678").
    for (QLineEdit* box : {p->txtHandPhone, p->Txtphone1, p->Txtphone2, p->Txtfax}) {
        QCOMPARE(box->cursorPosition(), 0);
        if (box->isVisible()) {
            box->grab(); // lays the text out in the box as painted
            const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            QVERIFY2(caret.center().x() < box->width() / 4, qPrintable(box->objectName()));
        }
    }
    if (window == u"user fields"_s) { // its list shows the numbers dashed
        const int row = GridRowOf(e.browser->FG, kHong);
        if (!mobile.isEmpty()) QCOMPARE(e.browser->FG->TextMatrix(row, ContactBrowser::ColHandPhone), mobile);
        if (!tel.isEmpty()) QCOMPARE(e.browser->FG->TextMatrix(row, ContactBrowser::ColPhone), tel);
    }
    if (!e.change) return;
    // The caret through the untouched number boxes and out again: no
    // "다시 입력하세요", whatever the stored number's length.
    e.showTab(0);
    m_h->boxes().clear();
    for (QLineEdit* box : {p->txtHandPhone, p->Txtphone1, p->Txtphone2, p->Txtname}) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        QCoreApplication::processEvents(); // the leave check of the box before
    }
    QCOMPARE(m_h->boxes().texts(), QStringList());
    if (edit) {
        e.showTab(e.companyTab);
        QTest::mouseClick(p->Txtoffposi, Qt::LeftButton);
        QTRY_VERIFY(p->Txtoffposi->hasFocus());
        p->Txtoffposi->selectAll();
        TypeText(p->Txtoffposi, u"부장"_s);
    }
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredRows(kHong), expected);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::typedTelephoneIsJudged_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("stored"); // phone1 before
    QTest::addColumn<bool>("append");    // typed at the end, else over the whole text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message"); // "" saved
    QTest::addColumn<QString>("saved");   // phone1 afterwards
    const QString retype = u"다시 입력하세요"_s;
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s}) {
        QTest::addRow("%s, digits over a written form", qPrintable(window))
            << window << u"(02) 555-1234"_s << false << u"0212345678"_s << u"02-1234-5678"_s << u""_s
            << u"02-1234-5678"_s;
        QTest::addRow("%s, a digit after a written form", qPrintable(window))
            << window << u"+82-10-1234-5678"_s << true << u"9"_s << u"+82-10-1234-56789"_s << u""_s
            << u"+82-10-1234-56789"_s;
        QTest::addRow("%s, too short after a written form", qPrintable(window))
            << window << u"-_-"_s << true << u"1"_s << u"-_-1"_s << retype << u"-_-"_s;
        QTest::addRow("%s, too short over a written form", qPrintable(window))
            << window << u"02)555-1234"_s << false << u"02123"_s << u"02-123"_s << retype << u"02)555-1234"_s;
    }
}

// Typing into a telephone box that shows a number in a form of its own: a
// number of digits alone typed over it takes the dashes, a digit added keeps
// the written form, and the length check judges what the box then holds.
void TestSavedValues::typedTelephoneIsJudged() {
    QFETCH(QString, window);
    QFETCH(QString, stored);
    QFETCH(bool, append);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, saved);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET phone1 = ? WHERE ID = ?"_s, {stored, kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QLineEdit* box = e.panel->Txtphone1;
    e.showTab(0); // the page with the name and the numbers
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    if (append)
        QTest::keyClick(box, Qt::Key_End);
    else
        box->selectAll();
    TypeText(box, typed);
    QCOMPARE(box->text(), shown);
    m_h->boxes().clear();
    if (message.isEmpty()) {
        save(e.change, u"수정하시겠습니까?"_s);
    } else {
        m_h->boxes().expect(MsgResult::OK);
        Release(e.change);
        QCOMPARE(m_h->boxes().texts(), QStringList{message});
        QTRY_VERIFY(box->hasFocus());
    }
    QCOMPARE(Stored(kHong, u"phone1"_s), saved);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::telephoneCorrectedWhereTyped_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("column"); // handphone, phone1, phone2 or fax
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("at");       // the caret after so many characters
    QTest::addColumn<QString>("keys"); // "\b" Backspace, "\x7f" Delete, "\x16" a paste
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown"); // the box afterwards, and phone1 after 수정
    QTest::addColumn<int>("caret");
    struct Edit {
        const char* name;
        QString column, stored;
        int at;
        QString keys, pasted, shown;
        int caret;
    };
    const QList<Edit> edits{
        {"landline, Backspace and a digit",
         u"phone1"_s,
         u"02-555-1234"_s,
         6,
         u"\b6"_s,
         {},
         u"02-556-1234"_s,
         6},
        {"landline, Delete and a digit",
         u"phone2"_s,
         u"02-555-1234"_s,
         4,
         u"\x7f"
         "9"_s,
         {},
         u"02-595-1234"_s,
         5},
        {"a dash Backspaced comes back, a digit before it",
         u"fax"_s,
         u"031-123-4567"_s,
         8,
         u"\b0"_s,
         {},
         u"031-1230-4567"_s,
         8},
        {"Delete steps over a dash, then takes the digit",
         u"phone1"_s,
         u"02-1234-5678"_s,
         7,
         u"\x7f\x7f"_s,
         {},
         u"02-123-4678"_s,
         8},
        {"mobile, Backspace and a digit",
         u"handphone"_s,
         u"010-1234-5678"_s,
         8,
         u"\b9"_s,
         {},
         u"010-1239-5678"_s,
         8},
        {"mobile, a digit regroups it",
         u"handphone"_s,
         u"010-123-4567"_s,
         4,
         u"9"_s,
         {},
         u"010-9123-4567"_s,
         5},
        // At the very start the first digit goes, the rest is dashed anew
        // and the caret stays before it all.
        {"mobile, Delete at the start",
         u"handphone"_s,
         u"010-1234-5678"_s,
         0,
         u"\x7f"_s,
         {},
         u"101-234-5678"_s,
         0},
        {"landline, a paste", u"phone1"_s, u"02-555-1234"_s, 3, u"\x16"_s, u"7"_s, u"02-7555-1234"_s, 4},
        {"landline, a paste with a letter refused", u"phone2"_s, u"02-555-1234"_s, 3, u"\x16"_s, u"7a"_s,
         u"02-555-1234"_s, 3},
        {"mobile, a paste with a dash and a blank", u"handphone"_s, u"010-123-4567"_s, 4, u"\x16"_s, u"-9 "_s,
         u"010-9123-4567"_s, 5},
        {"kept as written, digits typed",
         u"phone2"_s,
         u"(02) 555-1234"_s,
         4,
         u"12"_s,
         {},
         u"(02)12 555-1234"_s,
         6},
        {"kept as written, Delete", u"fax"_s, u"(02) 555-1234"_s, 5, u"\x7f"_s, {}, u"(02) 55-1234"_s, 5},
        {"kept as written, Backspace and a digit",
         u"phone1"_s,
         u"+82-2-555-1234"_s,
         9,
         u"\b6"_s,
         {},
         u"+82-2-556-1234"_s,
         9},
        // Longer than what 주소 등록's 핸드폰 box lets the user type: still
        // corrected within its own length.
        {"kept as written and long, Backspace and a digit",
         u"handphone"_s,
         u"+82-10-1234-5678"_s,
         10,
         u"\b9"_s,
         {},
         u"+82-10-1294-5678"_s,
         10},
    };
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s})
        for (const Edit& x : edits)
            QTest::addRow("%s, %s", qPrintable(window), x.name)
                << window << x.column << x.stored << x.at << x.keys << x.pasted << x.shown << x.caret;
}

// A correction inside a stored number, typed where the caret stands in the
// telephone boxes of 주소 등록 (both windows) and 상세 조회: the digits land
// where they were typed, the caret stays after them, and 수정 stores the
// corrected number.
void TestSavedValues::telephoneCorrectedWhereTyped() {
    QFETCH(QString, window);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(int, at);
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, caret);
    const Editor e = showStored(window, column, stored);
    QVERIFY(e.window);
    QLineEdit* box = BoxOf(e.panel, column);
    e.showTab(column == u"fax"_s ? e.companyTab : 0);
    QCOMPARE(box->text(), stored);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    EditAt(box, at, keys, pasted);
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->cursorPosition(), caret);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(Stored(kHong, column), shown);
    QCOMPARE(m_h->boxes().pending(), 0);
}

// The codes of 성별, 음양 and 결혼 a contact may hold (an import or another
// program left them: NULL, codes no entry has), what each window's combos
// show for them, and a contact whose codes the combos show otherwise.
struct StoredCodes {
    const char* name;
    QVariant code;
    QString plainSex, sex, lunar, wedding; // shown (plain: the plain window's 성별)
    int other;                             // a contact shown with other entries
};
const QList<StoredCodes>& Codes() {
    static const QList<StoredCodes> codes{
        {"NULL", QVariant(), u""_s, u"여자"_s, u"음력"_s, u"기혼"_s, kKim},
        {"2", 2, u"남자"_s, u"남자"_s, u"양력"_s, u"미혼"_s, 102},
        {"-1", -1, u"남자"_s, u"남자"_s, u"양력"_s, u"미혼"_s, 102},
        {"'x'", u"x"_s, u""_s, u"여자"_s, u"음력"_s, u"기혼"_s, kKim},
        {"0", 0, u"여자"_s, u"여자"_s, u"음력"_s, u"기혼"_s, kKim},
        {"1", 1, u"남자"_s, u"남자"_s, u"양력"_s, u"미혼"_s, 102},
    };
    return codes;
}

// Each of the three windows with each kind of stored code.
void AddWindowAndCodeRows() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("codes"); // index into Codes()
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s})
        for (int i = 0; i < Codes().size(); ++i)
            QTest::addRow("%s, %s", qPrintable(window), Codes()[i].name) << window << i;
}

Editor TestSavedValues::showStored(const QString& window, const QString& column, const QString& stored) {
    if (!ExecSql(u"UPDATE tblMyMdb SET "_s + column + u" = ? WHERE ID = ?"_s, {stored, kHong})) return {};
    const Editor e = open(window);
    if (e.window) showContact(e, kHong);
    return e;
}

Editor TestSavedValues::showCodesAfterOther(const QString& window, int codes) {
    const StoredCodes& c = Codes().at(codes);
    if (!ExecSql(u"UPDATE tblMyMdb SET sex = ?, lunar = ?, wedding = ?, post = '123456', "
                 "offpost = '654-321' WHERE ID = ?"_s,
                 {c.code, c.code, c.code, kHong}) ||
        !StoreOddTexts(kHong))
        return {};
    const Editor e = open(window);
    if (!e.window) return e;
    showContact(e, c.other);
    showContact(e, kHong);
    return e;
}

void TestSavedValues::focusPassingThroughIsNoEdit_data() {
    AddWindowAndCodeRows();
}

// A contact shown after one whose codes the combos show otherwise, the focus
// tabbed through every box of every page and clicked into each combo and
// out again, then 수정: every column stays as stored, the codes no entry has
// and the post codes in another window's form among them. The combos show
// the entries a load gives those codes all along.
void TestSavedValues::focusPassingThroughIsNoEdit() {
    QFETCH(QString, window);
    QFETCH(int, codes);
    const StoredCodes& c = Codes().at(codes);
    const Editor e = showCodesAfterOther(window, codes);
    QVERIFY(e.window);
    const QStringList columns = StoredColumns(kHong);
    const QStringList rows = StoredRows(kHong);
    ContactEditPanel* p = e.panel;
    const QStringList shown{window == u"plain"_s ? c.plainSex : c.sex, c.lunar, c.wedding};
    const auto combos = [p] {
        return QStringList{p->Cmbsex->currentText(), p->Cmblunar->currentText(),
                           p->Cmbwedding->currentText()};
    };
    QCOMPARE(combos(), shown);
    m_h->boxes().clear();
    TabThroughEveryBox(e);
    if (QTest::currentTestFailed()) return;
    ClickInAndOutOfEveryCombo(e);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(m_h->boxes().texts(), QStringList()); // no box refused being left
    QCOMPARE(combos(), shown);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredColumns(kHong), columns);
    QCOMPARE(StoredRows(kHong), rows);
}

void TestSavedValues::newContactStoresWhatItsFormShows_data() {
    AddWindowAndCodeRows();
}

// 등록 beside a loaded contact, a new name and number typed over its own:
// the new contact stores what the form showed, as a save derives it (성별
// 1 only for 남자, 음양 1 only for 양력, 결혼 1 only for 미혼) and in the
// window's forms (trimmed, CR LF, the window's post-code form, a number as
// its box lays it out), never the loaded contact's stored values.
void TestSavedValues::newContactStoresWhatItsFormShows() {
    QFETCH(QString, window);
    QFETCH(int, codes);
    const StoredCodes& c = Codes().at(codes);
    const Editor e = showCodesAfterOther(window, codes);
    QVERIFY(e.window);
    const QStringList loaded = StoredColumns(kHong);
    ContactEditPanel* p = e.panel;
    const bool plain = window == u"plain"_s;
    const QString sex = plain ? c.plainSex : c.sex;
    QCOMPARE(p->Cmbsex->currentText(), sex);
    QCOMPARE(p->Cmblunar->currentText(), c.lunar);
    QCOMPARE(p->Cmbwedding->currentText(), c.wedding);
    e.showTab(0);
    for (const auto& [box, text] :
         {std::pair{p->Txtname, u"새사람"_s}, std::pair{p->txtHandPhone, u"01055556666"_s}}) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        TypeText(box, text);
    }
    const QString phone1 = p->Txtphone1->text();
    save(e.input, u"등록하시겠습니까?"_s);
    const int id = QueryInt(u"SELECT ID FROM tblMyMdb WHERE Name = '새사람'"_s);
    QVERIFY(id > kHong);
    const QStringList stored = StoredColumns(id);
    const auto code = [](bool flag) { return u"qlonglong "_s + (flag ? u"1"_s : u"0"_s); };
    QCOMPARE(ColumnOf(stored, u"sex"_s), u"sex = "_s + code(sex == u"남자"_s));
    QCOMPARE(ColumnOf(stored, u"lunar"_s), u"lunar = "_s + code(c.lunar == u"양력"_s));
    QCOMPARE(ColumnOf(stored, u"wedding"_s), u"wedding = "_s + code(c.wedding == u"미혼"_s));
    QCOMPARE(ColumnOf(stored, u"post"_s), plain ? u"post = QString 123-456"_s : u"post = QString 123456"_s);
    QCOMPARE(ColumnOf(stored, u"offpost"_s),
             plain ? u"offpost = QString 654-321"_s : u"offpost = QString 654321"_s);
    QCOMPARE(ColumnOf(stored, u"email"_s), u"email = QString hong@example.com"_s);
    QCOMPARE(ColumnOf(stored, u"address"_s), u"address = QString 서울 강남구 테헤란로 152"_s);
    QCOMPARE(ColumnOf(stored, u"T_memo1"_s), u"T_memo1 = QString 첫 줄\r\n둘째 줄"_s);
    QCOMPARE(ColumnOf(stored, u"phone1"_s), u"phone1 = QString "_s + phone1);
    QCOMPARE(ColumnOf(stored, u"handphone"_s), u"handphone = QString 010-5555-6666"_s);
    // The loaded contact keeps its own.
    QCOMPARE(StoredColumns(kHong), loaded);
}

void TestSavedValues::keyLandsAtTheCaret_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("column");  // of tblMyMdb, its box edited
    QTest::addColumn<QVariant>("before"); // stored
    QTest::addColumn<int>("at");          // the caret after so many characters
    QTest::addColumn<QString>("keys");    // "\b" Backspace, others typed
    QTest::addColumn<QString>("shown");   // the box afterwards
    QTest::addColumn<QString>("saved");   // the column after 수정, as StoredColumns shows it
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s}) {
        const bool plain = window == u"plain"_s;
        QTest::addRow("%s, a digit in a post code", qPrintable(window))
            << window << u"offpost"_s << QVariant(u"654-321"_s) << 4 << u"9"_s << u"654-921"_s
            << (plain ? u"QString 654-921"_s : u"QString 654921"_s);
        QTest::addRow("%s, a digit in the day of a date", qPrintable(window))
            << window << u"birthday"_s << QVariant(u"2007-04-17"_s) << 9 << u"8"_s << u"2007-04-18"_s
            << u"QString 2007-04-18"_s;
        QTest::addRow("%s, a key in the sex combo", qPrintable(window))
            << window << u"sex"_s << QVariant(1) << 1 << u"x"_s << u"남x자"_s << u"qlonglong 0"_s;
        QTest::addRow("%s, Backspace in the calendar combo", qPrintable(window))
            << window << u"lunar"_s << QVariant(1) << 1 << u"\b"_s << u"력"_s << u"qlonglong 0"_s;
        QTest::addRow("%s, a key typed over a code no entry has", qPrintable(window))
            << window << u"wedding"_s << QVariant(2) << 2 << u"x"_s << u"미혼x"_s << u"qlonglong 0"_s;
    }
}

// A key typed into a masked box or a combo that shows a stored value lands
// where the caret stands, and 수정 stores the box as edited, in the window's
// forms.
void TestSavedValues::keyLandsAtTheCaret() {
    QFETCH(QString, window);
    QFETCH(QString, column);
    QFETCH(QVariant, before);
    QFETCH(int, at);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET "_s + column + u" = ? WHERE ID = ?"_s, {before, kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kKim);
    showContact(e, kHong);
    ContactEditPanel* p = e.panel;
    const QHash<QString, QWidget*> boxes{{u"offpost"_s, p->Mskoffpost},
                                         {u"birthday"_s, p->Mskbirthday},
                                         {u"sex"_s, p->Cmbsex},
                                         {u"lunar"_s, p->Cmblunar},
                                         {u"wedding"_s, p->Cmbwedding}};
    QWidget* edited = boxes.value(column);
    QVERIFY(edited);
    auto* combo = qobject_cast<QComboBox*>(edited);
    QLineEdit* box = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(edited);
    ShowPageOf(e, edited);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(edited->hasFocus());
    // A second click puts the caret between two characters.
    ClickCaretTo(box, at);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(box->cursorPosition(), at);
    for (const QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            TypeText(box, QString(c));
    }
    QCOMPARE(box->displayText(), shown);
    QCOMPARE(box->cursorPosition(), keys == u"\b"_s ? at - 1 : at + 1);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(ColumnOf(StoredColumns(kHong), column), column + u" = "_s + saved);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::halfTypedDateGivesWayToCancelAndClose_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("own");      // the own date field, else 생년월일
    QTest::addColumn<bool>("leftOnce"); // the box left once before, its message answered
    QTest::addColumn<QString>("how");   // 취소, 종료, the close box, another window from the menu
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s})
        for (bool own : {false, true}) {
            if (own && window == u"plain"_s) continue;
            for (bool leftOnce : {false, true})
                for (const QString& how : {u"취소"_s, u"종료"_s, u"close box"_s, u"menu"_s})
                    QTest::addRow("%s, %s, %s%s", qPrintable(window), own ? "own date" : "birthday",
                                  qPrintable(how), leftOnce ? ", left once" : "")
                        << window << own << leftOnce << how;
        }
}

// A date box holding a half-typed date ("2___-__-__"), the focus in it: 취소
// empties the panel at once, and the window closes by 종료 (닫기), by its
// close box and by the menu opening another window, without the date's
// message and with no focus kept back.
void TestSavedValues::halfTypedDateGivesWayToCancelAndClose() {
    QFETCH(QString, window);
    QFETCH(bool, own);
    QFETCH(bool, leftOnce);
    QFETCH(QString, how);
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QLineEdit* date = own ? e.slotsOfFields->mskDay[1] : e.panel->Mskbirthday;
    e.showTab(own ? e.fieldTab : e.personalTab);
    QVERIFY(date->isVisible());
    QTest::mouseClick(date, Qt::LeftButton);
    QTRY_VERIFY(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Backspace); // the stored date goes
    date->setCursorPosition(0);
    TypeText(date, u"2"_s);
    QCOMPARE(date->displayText(), u"2___-__-__"_s);
    m_h->boxes().clear();
    if (leftOnce) {
        // Tab: the message, and the focus back in the box.
        m_h->boxes().expect(MsgResult::OK);
        QTest::keyClick(date, Qt::Key_Tab);
        QTRY_COMPARE(m_h->boxes().texts(), QStringList{u"날자를 확인하십시요"_s});
        QTRY_VERIFY(date->hasFocus());
        m_h->boxes().clear();
    }
    const QPointer<QWidget> w = e.window;
    if (how == u"취소"_s) {
        Release(e.cancel);
        QCoreApplication::processEvents();
        QCOMPARE(m_h->boxes().texts(), QStringList());
        QCOMPARE(e.panel->CurContactID, QString());
        QCOMPARE(date->displayText(), u"____-__-__"_s);
        QCOMPARE(e.panel->Txtname->text(), QString());
        // Left now, the empty box says nothing either.
        QTest::keyClick(date, Qt::Key_Tab);
        QCoreApplication::processEvents(); // the leave check
        QCOMPARE(m_h->boxes().texts(), QStringList());
        return;
    }
    if (how == u"종료"_s) {
        Release(e.exit);
    } else if (how == u"close box"_s) {
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame);
        frame->close();
    } else {
        // The other address window: the menu closes the work windows first.
        m_h->main()
            ->MainMenu->findChild<QAction*>(window == u"detail"_s ? u"mnuRegist_Add"_s : u"mnuDetail_Add"_s)
            ->trigger();
    }
    QTRY_VERIFY(!w || !w->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(m_h->boxes().texts(), QStringList());
}

// The columns of a stored value selected and edited in a window, then
// saved: the window, the tblMyMdb column whose box is edited and what it
// holds, the selection and keys (AddSelectionEditColumns), what the box
// shows and what 수정 stores.
void AddStoredEditColumns() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    AddSelectionEditColumns();
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
}

void TestSavedValues::selectionGivesWayToTheEdit_data() {
    AddStoredEditColumns();
    const QString ten = u"011-123-4567"_s, full = u"010-6101-0002"_s, seoul = u"02-555-0002"_s;
    const QString birthday = u"2001-02-03"_s, post = u"135-080"_s, none;
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s}) {
        const auto row = [&window](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", qPrintable(window), name) << window;
        };
        // The own-field windows store a post code as its digits.
        const QString newPost = window == u"plain"_s ? u"612-345"_s : u"612345"_s;
        row("mobile, Ctrl+A, typed") << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"01098765432"_s
                                     << none << u"010-9876-5432"_s << u"010-9876-5432"_s;
        row("mobile at full length, Ctrl+A, typed")
            << u"handphone"_s << full << u"Ctrl+A"_s << 0 << 0 << u"01012345678"_s << none
            << u"010-1234-5678"_s << u"010-1234-5678"_s;
        row("mobile, Ctrl+A, thirteen digits typed")
            << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"0101234567890"_s << none
            << u"010-1234-5678"_s << u"010-1234-5678"_s;
        row("telephone, Ctrl+A, sixteen digits typed")
            << u"phone1"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"0212345678901234"_s << none
            << u"02-1234-567890123"_s << u"02-1234-567890123"_s;
        row("telephone, Ctrl+A, typed") << u"phone1"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"0311112222"_s
                                        << none << u"031-111-2222"_s << u"031-111-2222"_s;
        row("telephone, Shift+Home, typed")
            << u"phone2"_s << seoul << u"Shift+Home"_s << 0 << 0 << u"0212345678"_s << none
            << u"02-1234-5678"_s << u"02-1234-5678"_s;
        row("fax, Shift+End, typed") << u"fax"_s << u"031-123-4567"_s << u"Shift+End"_s << 0 << 0
                                     << u"0299998888"_s << none << u"02-9999-8888"_s << u"02-9999-8888"_s;
        // The box's dashes make the number one word: a double click takes
        // it whole.
        row("mobile, double-clicked, typed")
            << u"handphone"_s << u"010-7777-0107"_s << u"double click"_s << 6 << 0 << u"01099990107"_s << none
            << u"010-9999-0107"_s << u"010-9999-0107"_s;
        row("telephone, double-clicked, typed")
            << u"phone1"_s << seoul << u"double click"_s << 1 << 0 << u"0311112222"_s << none
            << u"031-111-2222"_s << u"031-111-2222"_s;
        row("telephone, the whole dragged over, typed")
            << u"phone1"_s << seoul << u"drag"_s << 0 << 11 << u"0511112222"_s << none << u"051-111-2222"_s
            << u"051-111-2222"_s;
        row("mobile at full length, a group dragged over, typed")
            << u"handphone"_s << full << u"drag"_s << 4 << 8 << u"2345"_s << none << u"010-2345-0002"_s
            << u"010-2345-0002"_s;
        row("mobile, Ctrl+A, pasted") << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s
                                      << u"010-2222-3333"_s << u"010-2222-3333"_s << u"010-2222-3333"_s;
        row("mobile at full length, Ctrl+A, pasted")
            << u"handphone"_s << full << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << u"01022223333"_s
            << u"010-2222-3333"_s << u"010-2222-3333"_s;
        row("mobile at full length, Ctrl+A, cut, typed") << u"handphone"_s << full << u"Ctrl+A"_s << 0 << 0
                                                         << u"\x18"
                                                            "01055556666"_s
                                                         << none << u"010-5555-6666"_s << u"010-5555-6666"_s;
        row("telephone, Ctrl+A, Delete")
            << u"phone2"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"\x7f"_s << none << none << u""_s;
        row("fax, Ctrl+A, Backspace")
            << u"fax"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"\b"_s << none << none << u""_s;
        row("birthday, Ctrl+A, typed") << u"birthday"_s << birthday << u"Ctrl+A"_s << 0 << 0 << u"19991231"_s
                                       << none << u"1999-12-31"_s << u"1999-12-31"_s;
        row("birthday, the year double-clicked, typed")
            << u"birthday"_s << birthday << u"double click"_s << 2 << 0 << u"1999"_s << none
            << u"1999-02-03"_s << u"1999-02-03"_s;
        row("birthday, Ctrl+A, Delete") << u"birthday"_s << birthday << u"Ctrl+A"_s << 0 << 0 << u"\x7f"_s
                                        << none << u"____-__-__"_s << u""_s;
        row("post code, Ctrl+A, typed")
            << u"post"_s << post << u"Ctrl+A"_s << 0 << 0 << u"612345"_s << none << u"612-345"_s << newPost;
        row("post code, Shift+Home, pasted") << u"post"_s << post << u"Shift+Home"_s << 0 << 0 << u"\x16"_s
                                             << u"612345"_s << u"612-345"_s << newPost;
    }
}

// A stored number, date or post code selected in 주소 등록 (both windows)
// and 상세 조회 as users select (Ctrl+A, Shift+Home, Shift+End, a double
// click, a drag), then typed, pasted or deleted over: the selection gives
// way, at the box's full length too, and 수정 stores what the box shows.
void TestSavedValues::selectionGivesWayToTheEdit() {
    editSelectionAndSave();
}

void TestSavedValues::editSelectionAndSave() {
    QFETCH(QString, window);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    const Editor e = showStored(window, column, stored);
    QVERIFY(e.window);
    QLineEdit* box = BoxOf(e.panel, column);
    ShowPageOf(e, box);
    QCOMPARE(box->displayText(), stored);
    EditSelection(box);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(box->displayText(), shown);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(Stored(kHong, column), saved);
    QCOMPARE(m_h->boxes().pending(), 0);
}

void TestSavedValues::pasteAndUndoFollowTyping_data() {
    AddStoredEditColumns();
    const QString ten = u"011-123-4567"_s, seoul = u"02-555-1234"_s, own = u"+82-10-1234-5678"_s;
    const QString birthday = u"2001-02-03"_s, post = u"135-080"_s, none;
    // Seventeen digits: more than any of the telephone boxes takes typed.
    const QString tooMany = u"01012345678901234"_s;
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s}) {
        const auto row = [&window](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", qPrintable(window), name) << window;
        };
        // A paste by the menu, by Ctrl+V or by Shift+Insert is judged as
        // typing: what could not be typed is refused whole, the box keeps
        // its text, and 수정 stores it.
        row("telephone, a note pasted by the menu") << u"phone1"_s << seoul << u"Ctrl+A"_s << 0 << 0
                                                    << u"\x10"_s << u"02-555-12(집)"_s << seoul << seoul;
        row("fax, a note pasted by the menu") << u"fax"_s << seoul << u"Shift+End"_s << 0 << 0 << u"\x10"_s
                                              << u"02-555-12(집)"_s << seoul << seoul;
        row("mobile, letters pasted by the menu")
            << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"\x10"_s << u"abc"_s << ten << ten;
        row("mobile, a number pasted by the menu")
            << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"\x10"_s << u"010-2222-3333"_s
            << u"010-2222-3333"_s << u"010-2222-3333"_s;
        row("mobile in a form of its own, more digits pasted than typing takes")
            << u"handphone"_s << own << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << tooMany << own << own;
        row("telephone, more digits pasted by the menu than typing takes")
            << u"phone2"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"\x10"_s << tooMany << seoul << seoul;
        // Every window takes as many digits as 주소 등록 types: eleven in
        // 핸드폰, fifteen in a telephone box.
        row("mobile, more digits pasted than a mobile number has")
            << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << u"01012345678901"_s << ten
            << ten;
        row("telephone, sixteen digits pasted by the menu")
            << u"phone2"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"\x10"_s << u"0212345678901234"_s << seoul
            << seoul;
        row("birthday, no date pasted by the menu") << u"birthday"_s << birthday << u"Ctrl+A"_s << 0 << 0
                                                    << u"\x10"_s << u"2024-13-45"_s << birthday << birthday;
        row("birthday, a date pasted by the menu")
            << u"birthday"_s << birthday << u"Ctrl+A"_s << 0 << 0 << u"\x10"_s << u"1999-12-31"_s
            << u"1999-12-31"_s << u"1999-12-31"_s;
        row("post code, a letter among the digits pasted")
            << u"post"_s << post << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << u"61a2345"_s << post << post;
        // One undo takes one replacement back whole.
        row("mobile, typed over, undone")
            << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"01098765432\x1a"_s << none << ten << ten;
        row("mobile, typed over, undone and redone")
            << u"handphone"_s << ten << u"Ctrl+A"_s << 0 << 0 << u"01098765432\x1a\x19"_s << none
            << u"010-9876-5432"_s << u"010-9876-5432"_s;
        row("telephone, double-clicked, typed over, undone")
            << u"phone1"_s << seoul << u"double click"_s << 4 << 0 << u"0311112222\x1a"_s << none << seoul
            << seoul;
        row("fax, pasted by the menu, undone by the menu")
            << u"fax"_s << seoul << u"Ctrl+A"_s << 0 << 0 << u"\x10\x11"_s << u"0311112222"_s << seoul
            << seoul;
        row("birthday, typed over, undone") << u"birthday"_s << birthday << u"Ctrl+A"_s << 0 << 0
                                            << u"19991231\x1a"_s << none << birthday << birthday;
        row("post code, typed over, undone")
            << u"post"_s << post << u"Ctrl+A"_s << 0 << 0 << u"612345\x1a"_s << none << post << post;
    }
}

// A stored number, date or post code selected in 주소 등록 (both windows)
// and 상세 조회, then pasted over by the right-click menu, Ctrl+V or
// Shift+Insert, or typed over and undone: a paste takes only what typing
// could have put there, one undo brings the old value back whole, and 수정
// stores what the box shows.
void TestSavedValues::pasteAndUndoFollowTyping() {
    editSelectionAndSave();
}

void TestSavedValues::wheelOverAnUnclickedComboChangesNothing_data() {
    AddWindowAndCodeRows();
}

// The wheel turned one notch up and one back over each combo while the
// focus is in a text box of its page: no combo takes the focus or changes
// its entry, the wheel goes on to the page (which would scroll), and 수정
// stores the contact as it was.
void TestSavedValues::wheelOverAnUnclickedComboChangesNothing() {
    QFETCH(QString, window);
    QFETCH(int, codes);
    const Editor e = showCodesAfterOther(window, codes);
    QVERIFY(e.window);
    const QStringList columns = StoredColumns(kHong);
    const QStringList rows = StoredRows(kHong);
    ContactEditPanel* p = e.panel;
    for (QComboBox* combo : {p->Cmbsex, p->Cmblunar, p->Cmbwedding}) {
        QLineEdit* out = ShowPageOf(e, combo);
        QVERIFY(out);
        QTest::mouseClick(out, Qt::LeftButton);
        QTRY_VERIFY(out->hasFocus());
        const QString shown = combo->currentText();
        auto* page = new WheelCounter(combo->parentWidget());
        WheelOver(combo, 1);
        QCOMPARE(combo->currentText(), shown);
        WheelOver(combo, -1);
        QCOMPARE(combo->currentText(), shown);
        QVERIFY2(out->hasFocus(), qPrintable(combo->objectName()));
        QCOMPARE(page->count, 2);
        delete page;
    }
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(StoredColumns(kHong), columns);
    QCOMPARE(StoredRows(kHong), rows);
}

void TestSavedValues::focusedComboTakesTheWheel_data() {
    QTest::addColumn<QString>("window");
    for (const QString& window : {u"plain"_s, u"user fields"_s, u"detail"_s})
        QTest::newRow(qPrintable(window)) << window;
}

// A combo the user clicked into takes the wheel: one notch down from 남자
// shows 여자, and 수정 stores it.
void TestSavedValues::focusedComboTakesTheWheel() {
    QFETCH(QString, window);
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET sex = 1 WHERE ID = ?"_s, {kHong}));
    const Editor e = open(window);
    QVERIFY(e.window);
    showContact(e, kHong);
    QComboBox* combo = e.panel->Cmbsex;
    ShowPageOf(e, combo);
    QCOMPARE(combo->currentText(), u"남자"_s);
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(combo->hasFocus());
    WheelOver(combo, -1);
    QCOMPARE(combo->currentText(), u"여자"_s);
    save(e.change, u"수정하시겠습니까?"_s);
    QCOMPARE(ColumnOf(StoredColumns(kHong), u"sex"_s), u"sex = qlonglong 0"_s);
}

QTEST_MAIN(TestSavedValues)
#include "tst_savedvalues.moc"
