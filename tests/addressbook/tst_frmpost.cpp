// The postal-code lookup as a user meets it: a condition typed and searched
// with the button or Enter, a row double-clicked, the dialog closed without a
// choice; and the post-code buttons of both registration windows, which put
// the chosen row into their tab's mask and address box.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/ContactEditPanel.h"
#include "addressbook/frmPost.h"
#include "addressbook/frmRegistAdd.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Eight villages out of Post_No order: two share the prefix 가나, one holds
// it later, 가다동 differs in one letter, one has a Null City, one a quote.
const char* const kPostRows[][5] = {
    {"100030", "서울", "중구", "가나동", "1~10"}, {"100010", "서울", "중구", "가나리", ""},
    {"100020", "서울", "종로구", "다가나동", ""}, {"100050", "부산", nullptr, "라마동", "5"},
    {"100040", "서울", "중구", "가다동", ""},     {"100060", "서울", "중구", "O'Neil", ""},
    {"100070", "대구", "북구", "바사동", ""},     {"100005", "대구", "북구", "사가나", ""},
};

// Replaces tblPost with the eight rows. A nullptr becomes a Null string QVariant, so City is
// stored as Null rather than "". A QVERIFY failure here returns only from this helper.
void LoadPostFixture() {
    QVERIFY(ExecSql(u"DELETE FROM tblPost"_s));
    for (const auto& row : kPostRows) {
        QVariantList values;
        for (const char* v : row)
            values << (v ? QVariant(QString::fromUtf8(v)) : QVariant(QMetaType(QMetaType::QString)));
        QVERIFY(ExecSql(u"INSERT INTO tblPost (Post_No, Wide, City, Village, H_Num) VALUES (?, ?, ?, ?, ?)"_s,
                        values));
    }
}

// The data rows of the grid, each "post|address|rest".
QStringList GridRows(const FlexGrid* grid) {
    // Starts at FixedRows() to skip the header. The three cells are joined with '|', so an empty
    // rest still shows as a trailing bar.
    QStringList rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        rows << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 1) + u'|' + grid->TextMatrix(r, 2);
    return rows;
}

// The fixed rows are not view rows, so the grid row is shifted before asking for viewport
// positions. For example, with one fixed row, grid row 2 becomes view row 1.
QPoint CellCentre(const FlexGrid* grid, int row) {
    const int viewRow = row - grid->FixedRows();
    return {grid->columnViewportPosition(0) + grid->columnWidth(0) / 2,
            grid->rowViewportPosition(viewRow) + grid->rowHeight(viewRow) / 2};
}

void DoubleClickRow(FlexGrid* grid, int row) {
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, row));
}

// Focuses the condition box, clears any earlier text, then types the condition. It ends the search
// either with Return in the box or with a release on the search picture.
void Search(frmPost* dialog, const QString& condition, bool byEnter) {
    dialog->txtCondition->setFocus(Qt::OtherFocusReason);
    dialog->txtCondition->clear();
    TypeText(dialog->txtCondition, condition);
    if (byEnter)
        QTest::keyClick(dialog->txtCondition, Qt::Key_Return);
    else
        Release(dialog->pctSearch);
}

} // namespace

class TestFrmPost : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void designedLayout();
    void search_data();
    void search();
    void emptyConditionKeepsTheList();
    void searchAloneResetsIdle();
    void conditionTakesTenCharacters();
    void choice_data();
    void choice();
    void postButtons_data();
    void postButtons();
    void savedPostForm_data();
    void savedPostForm();

private:
    frmPost* openDialog();
    frmRegistAdd* openRegist(bool userField);

    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    MDImain* m_main = nullptr;
};

// The message-box and end-program recorders exist before any form opens. The main window must be
// active, and RegisterRegistAddWindows must run before openRegist looks the windows up by name.
void TestFrmPost::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    gUserID = u"u1"_s;
    LoadSqlFixture(u"regist_addressbook.sql"_s);
    m_boxes = new MsgBoxRecorder;
    m_end = new EndProgramRecorder;
    m_main = Form<MDImain>();
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    RegisterRegistAddWindows();
}

// Forms are closed and the main window deleted first. Deferred deletes are then flushed so no form
// outlives the recorders or the closed database.
void TestFrmPost::cleanup() {
    CloseAllForm(true);
    delete m_main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_end;
    delete m_boxes;
    CloseDatabase();
    delete m_home;
}

// Seeds the three globals with "before" and true, so a test can tell whether the dialog wrote
// them; the load sets gPostOK false. Returns nullptr when the dialog never becomes active, and
// callers QVERIFY the result.
frmPost* TestFrmPost::openDialog() {
    gPostNo = u"before"_s;
    gPostAddr = u"before"_s;
    gPostOK = true;
    auto* dialog = Form<frmPost>();
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog)) return nullptr;
    return dialog;
}

// gUserField is set before the menu action fires. The window is then found by the name that
// matches the flag, and nullptr is returned when the menu item is missing or disabled.
frmRegistAdd* TestFrmPost::openRegist(bool userField) {
    gUserField = userField;
    QAction* item = m_main->MainMenu->findChild<QAction*>(u"mnuRegist_Add"_s);
    if (!item || !item->isEnabled()) return nullptr;
    item->trigger();
    return qobject_cast<frmRegistAdd*>(FindForm(userField ? u"frmRegistAdd2"_s : u"frmRegistAdd"_s));
}

void TestFrmPost::designedLayout() {
    frmPost* d = openDialog();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), u"우편번호 찾기"_s);
    QVERIFY(d->isModal());
    QVERIFY(d->isWindow());
    QVERIFY(!d->parentWidget());
    // Loading the dialog cleared the true set in openDialog().
    QVERIFY(!gPostOK); // False from the load
    // On open the grid has the header row and one empty data row.
    QCOMPARE(d->FG->Rows(), 2);
    QCOMPARE(d->FG->Cols(), 3);
    QCOMPARE(d->FG->TextMatrix(0, 0), u"우편번호"_s);
    QCOMPARE(d->FG->TextMatrix(0, 1), u"주    소"_s);
    QCOMPARE(d->FG->TextMatrix(0, 2), u"나머지주소"_s);
    QCOMPARE(d->FG->TextMatrix(1, 0), u""_s);
    QCOMPARE(d->FG->ColWidth(0), 870);
    QCOMPARE(d->FG->ColWidth(1), 2475);
    // The grid has the focus first.
    QTRY_VERIFY(d->FG->hasFocus());
}

// Three conditions run both by button and by Enter. "가나" matches only villages that begin with it,
// ordered by Post_No, so 다가나동 and 사가나 are left out. A leading blank is not trimmed and matches
// nothing.
void TestFrmPost::search_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QStringList>("rows");
    const QStringList gana{u"100010|서울 중구 가나리|"_s, u"100030|서울 중구 가나동|1~10"_s};
    for (bool enter : {false, true}) {
        const char* how = enter ? "Enter" : "button";
        QTest::addRow("shared prefix, %s", how) << u"가나"_s << enter << gana;
        QTest::addRow("leading blank, %s", how) << u" 가나"_s << enter << QStringList();
        QTest::addRow("no match, %s", how) << u"없는"_s << enter << QStringList();
    }
    // % matches every village, sorted by Post_No, so 100005 comes first. The address joins Wide,
    // City and Village with single blanks.
    QTest::newRow("percent matches all")
        << u"%"_s << false
        << QStringList{u"100005|대구 북구 사가나|"_s,     u"100010|서울 중구 가나리|"_s,
                       u"100020|서울 종로구 다가나동|"_s, u"100030|서울 중구 가나동|1~10"_s,
                       u"100040|서울 중구 가다동|"_s,     u"100050|부산  라마동|5"_s,
                       u"100060|서울 중구 O'Neil|"_s,     u"100070|대구 북구 바사동|"_s};
    // _ matches exactly one letter: 가나동 and 가다동 match, while 가나리 does not end in 동.
    QTest::newRow("underscore is one letter")
        << u"가_동"_s << false
        << QStringList{u"100030|서울 중구 가나동|1~10"_s, u"100040|서울 중구 가다동|"_s};
    QTest::newRow("quote runs") << u"O'"_s << true << QStringList{u"100060|서울 중구 O'Neil|"_s};
    // A Null City shows as nothing between its two blanks: "부산  라마동".
    QTest::newRow("null city keeps both blanks")
        << u"라마"_s << false << QStringList{u"100050|부산  라마동|5"_s};
}

void TestFrmPost::search() {
    QFETCH(QString, condition);
    QFETCH(bool, byEnter);
    QFETCH(QStringList, rows);
    LoadPostFixture();
    frmPost* d = openDialog();
    QVERIFY(d);
    // A first search leaves one row, so the next check proves the grid is replaced rather than
    // appended to.
    Search(d, u"바사"_s, false); // an earlier result, replaced
    QCOMPARE(GridRows(d->FG).size(), 1);
    Search(d, condition, byEnter);
    QCOMPARE(GridRows(d->FG), rows);
    QVERIFY(m_boxes->boxes().isEmpty());
    // The dialog stays open, the face normal, the focus where it was.
    QVERIFY(d->isVisible());
    // Image 1 is the search picture's normal face; a press shows image 2.
    QCOMPARE(d->pctSearch->image(), 1);
    QVERIFY(d->txtCondition->hasFocus());
    QVERIFY(d->FG->selectionModel()->selectedIndexes().isEmpty());
}

// For both the button and Enter, an empty condition shows one information box. The earlier two
// rows stay, and the dialog stays open. The recorder answers OK, and clear() resets it for the
// second pass.
void TestFrmPost::emptyConditionKeepsTheList() {
    LoadPostFixture();
    frmPost* d = openDialog();
    QVERIFY(d);
    Search(d, u"가나"_s, false);
    const QStringList before = GridRows(d->FG);
    QCOMPARE(before.size(), 2);
    for (bool enter : {false, true}) {
        m_boxes->expect(MsgResult::OK);
        Search(d, u""_s, enter);
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(m_boxes->boxes().at(0).text, u"검색조건을 입력하시오"_s);
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
        QCOMPARE(GridRows(d->FG), before);
        QVERIFY(d->isVisible()); // Enter pressed no default button
        m_boxes->clear();
    }
}

// IdleCount resets only when a search actually runs: on the release or on Enter, not on the press.
// A right click on the picture and a double-click on a row leave it at 5.
void TestFrmPost::searchAloneResetsIdle() {
    LoadPostFixture();
    frmPost* d = openDialog();
    QVERIFY(d);
    IdleCount = 5;
    d->txtCondition->setFocus(Qt::OtherFocusReason);
    TypeText(d->txtCondition, u"가나"_s);
    QTest::mousePress(d->pctSearch, Qt::LeftButton);
    QCOMPARE(d->pctSearch->image(), 2);
    QCOMPARE(IdleCount, 5); // the press alone
    QTest::mouseRelease(d->pctSearch, Qt::LeftButton);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(d->pctSearch->image(), 1);
    IdleCount = 5;
    QTest::keyClick(d->txtCondition, Qt::Key_Return);
    QCOMPARE(IdleCount, 0);
    IdleCount = 5;
    QTest::mouseClick(d->pctSearch, Qt::RightButton);
    DoubleClickRow(d->FG, 1);
    QCOMPARE(IdleCount, 5);
}

// Eleven letters are typed and only the first ten are kept.
void TestFrmPost::conditionTakesTenCharacters() {
    frmPost* d = openDialog();
    QVERIFY(d);
    d->txtCondition->setFocus(Qt::OtherFocusReason);
    TypeText(d->txtCondition, u"가나다라마바사아자차카"_s);
    QCOMPARE(d->txtCondition->text(), u"가나다라마바사아자차"_s);
}

// The "how" column picks the way the dialog ends. Only a double-click on a result row, or on the
// header with a current row, sets gPostOK and writes the globals.
void TestFrmPost::choice_data() {
    QTest::addColumn<QString>("condition"); // "" no search
    QTest::addColumn<QString>("how");       // row, header, close box, escape
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("postNo");
    QTest::addColumn<QString>("address");
    QTest::newRow("before any search") << u""_s << u"row"_s << false << u"before"_s << u"before"_s;
    QTest::newRow("no results") << u"없는"_s << u"row"_s << false << u"before"_s << u"before"_s;
    QTest::newRow("second row") << u"가나"_s << u"row"_s << true << u"100030"_s << u"서울 중구 가나동"_s;
    QTest::newRow("header takes the current row")
        << u"가나"_s << u"header"_s << true << u"100030"_s << u"서울 중구 가나동"_s;
    QTest::newRow("close box") << u"가나"_s << u"close box"_s << false << u"before"_s << u"before"_s;
    QTest::newRow("escape") << u"가나"_s << u"escape"_s << false << u"before"_s << u"before"_s;
}

void TestFrmPost::choice() {
    QFETCH(QString, condition);
    QFETCH(QString, how);
    QFETCH(bool, ok);
    QFETCH(QString, postNo);
    QFETCH(QString, address);
    LoadPostFixture();
    // QPointer because the dialog may be deleted when it ends; the final check accepts either
    // deleted or hidden.
    QPointer<frmPost> d = openDialog();
    QVERIFY(d);
    if (!condition.isEmpty()) Search(d, condition, true);
    if (how == u"row") {
        // Grid row 2 is the second result, 100030. Without results, the same double-click leaves
        // the globals at "before".
        DoubleClickRow(d->FG, 2);
    } else if (how == u"header") {
        // A single click first makes row 2 current. The header double-click then takes that
        // current row.
        QTest::mouseClick(d->FG->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(d->FG, 2));
        QCOMPARE(d->FG->Row(), 2);
        QHeaderView* header = d->FG->horizontalHeader();
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    } else if (how == u"close box") {
        d->close();
    } else {
        d->FG->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->FG, Qt::Key_Escape);
    }
    QTRY_VERIFY(!d || !d->isVisible());
    QCOMPARE(gPostOK, ok);
    QCOMPARE(gPostNo, postNo);
    QCOMPARE(gPostAddr, address);
}

// Twelve rows: each window variant and each tab, either chosen, or closed with the boxes empty or
// holding earlier values.
void TestFrmPost::postButtons_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("held"); // the boxes held values before
    for (bool userField : {false, true}) {
        for (bool company : {false, true}) {
            const char* v = userField ? "user" : "plain";
            const char* t = company ? "company" : "personal";
            QTest::addRow("%s %s, chosen", v, t) << userField << company << true << true;
            QTest::addRow("%s %s, closed, empty", v, t) << userField << company << false << false;
            QTest::addRow("%s %s, closed, held", v, t) << userField << company << false << true;
        }
    }
}

void TestFrmPost::postButtons() {
    QFETCH(bool, userField);
    QFETCH(bool, company);
    QFETCH(bool, choose);
    QFETCH(bool, held);
    frmRegistAdd* w = openRegist(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // Picture2_Click(2) shows the company tab and 1 the personal tab; the mask, address box and
    // button are picked to match.
    w->Picture2_Click(company ? 2 : 1);
    QLineEdit* mask = company ? p->Mskoffpost : p->mskPost;
    QLineEdit* address = company ? p->Txtoffaddress : p->txtAddress;
    QPushButton* button = company ? p->cmdOffPost : p->cmdPost;
    QVERIFY(button->isEnabled());
    if (held) {
        mask->setText(u"999888"_s);
        address->setText(u"옛 주소"_s);
    }
    const QString maskBefore = mask->displayText();
    const QString addressBefore = address->text();

    bool seen = false;
    // The click on the post-code button returns only after the modal dialog ends. The lambda
    // queued here therefore runs inside the dialog's loop, and seen proves it ran.
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<frmPost*>(FindForm(u"frmPost"_s));
        QVERIFY(d);
        seen = true;
        // The dialog opened from the button meets empty globals and a false gPostOK, not the
        // values left by an earlier dialog.
        QVERIFY(!gPostOK && gPostNo.isEmpty() && gPostAddr.isEmpty());
        if (!choose) {
            d->close();
            return;
        }
        // This test loads no post fixture, so 역삼 is found in the tblPost rows left by the
        // registration fixture.
        Search(d, u"역삼"_s, true); // the shipped sample
        QCOMPARE(d->FG->TextMatrix(1, 0), u"135080"_s);
        DoubleClickRow(d->FG, 1);
    });
    IdleCount = 4;
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(!IsFormLoaded(u"frmPost"_s));
    if (choose) {
        // The stored 135080 shows through the mask as 135-080. A dialog closed without a choice
        // leaves both boxes as they were, empty or holding values.
        QCOMPARE(mask->displayText(), u"135-080"_s);
        QCOMPARE(address->text(), u"서울특별시 강남구 역삼동"_s);
    } else {
        QCOMPARE(mask->displayText(), maskBefore);
        QCOMPARE(address->text(), addressBefore);
    }
    // The other tab's boxes are untouched.
    QCOMPARE((company ? p->mskPost : p->Mskoffpost)->displayText(), u"___-___"_s);
}

// The chosen post code is stored with its dash by the plain window and without it by the
// user-field window.
void TestFrmPost::savedPostForm_data() {
    QTest::addColumn<bool>("userField");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << false << u"135-080"_s;
    QTest::newRow("user fields") << true << u"135080"_s;
}

void TestFrmPost::savedPostForm() {
    QFETCH(bool, userField);
    QFETCH(QString, stored);
    frmRegistAdd* w = openRegist(userField);
    QVERIFY(w);
    ContactEditPanel* p = w->panel;
    // Typing 동창 into the group box and moving the focus on selects folder 3. The folder is set
    // asynchronously, hence the QTRY checks.
    p->Txtgroup->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(p->Txtgroup->hasFocus());
    TypeText(p->Txtgroup, u"동창"_s);
    p->Txtname->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(p->Txtname->hasFocus());
    QTRY_COMPARE(p->CurFolderID, u"3"_s);
    TypeText(p->Txtname, u"우편"_s);
    p->txtHandPhone->setFocus(Qt::OtherFocusReason);
    TypeText(p->txtHandPhone, u"01012345678"_s);
    w->Picture2_Click(1);
    // Queued before the click for the same reason as in postButtons: it runs inside the modal
    // dialog's loop and picks the first 역삼 row.
    QTimer::singleShot(0, this, [] {
        auto* d = qobject_cast<frmPost*>(FindForm(u"frmPost"_s));
        QVERIFY(d);
        Search(d, u"역삼"_s, false);
        DoubleClickRow(d->FG, 1);
    });
    QTest::mouseClick(p->cmdPost, Qt::LeftButton);
    QCOMPARE(p->mskPost->displayText(), u"135-080"_s);
    // The recorder answers Yes to the box that releasing the input picture raises.
    m_boxes->expect(MsgResult::Yes);
    Release(w->pctInput);
    QSqlQuery q(gDBCon());
    // The contact is found by the unique name typed above, and both the post form and the address
    // box text are checked as stored.
    QVERIFY(q.exec(u"SELECT post, address FROM tblMyMdb WHERE Name = '우편'"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QCOMPARE(q.value(1).toString(), u"서울특별시 강남구 역삼동"_s);
}

QTEST_MAIN(TestFrmPost)
#include "tst_frmpost.moc"
