// The mail recipient picker as a user meets it: the address book listed by
// search, folder, index and conditions; marks; adding to the selection; the
// folder menu; the workbook view with its mapping row; the two views; and
// the hand-over to the composer's lists.

#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "readwatch.h"
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "mail/MailRecipients.h"
#include "mail/frmMailSearch.h"
#include "mail/frmMailSend.h"
#include "mail/mailglobals.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "sms/ConditionPanel.h"
#include "sms/GroupFolderPopup.h"
#include "sms/RecipientPicker.h"
#include "spreadsheet/mappingrow.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text of a marked and an unmarked mark cell, in FG's 선택 column and in column 0 of FGExcel.
const QString kOn = u"○"_s;
const QString kOff = u"×"_s;
// Shown by pctSelAdd when FG holds no data rows at all.
const QString kNoAddress = u"선택된 이메일 주소가 없습니다."_s;
// Shown when a number typed into the workbook's mapping row is too large for the grid's column
// count.
const QString kRangeMessage = u"입력한 수가 범위를 초과하였습니다."_s;

// FG's columns.
constexpr int kId = 0, kPhone = 1, kName = 2, kMail = 3, kMark = 4;

// Splits on commas and drops empty parts, so an empty text gives an empty list (a grid with its
// header only); a part that is not a number reads as 0.
QList<int> Ids(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}

// The root comes from the TESSARO_SOURCE_DIR environment variable; when it is unset the path
// begins with "/tests/fixtures/".
QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// True only when the query runs and finds exactly one tblMyMdb row with this ID; folderDelete
// passes a folder number here.
bool RowExists(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT count(*) FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

// A separate press and release at the node's centre, not a click helper, so the tree gets the
// right-button events in the order a user's hand makes them.
void RightPressNode(QTreeWidget* tree, int id) {
    const QPoint at = NodeCentre(tree, id);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
}

// Checks visibility and the enabled state first, so a disabled item fails the test instead of
// ignoring the click, then waits for the menu to close.
void Choose(QMenu* menu, QAction* action) {
    QVERIFY(menu->isVisible());
    QVERIFY(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

// Types text into a cell as a user does: the cell current, the keys, Enter.
// An empty text erases the cell.
void TypeInto(FlexGrid* grid, int row, int col, const QString& text) {
    // Focus and the current cell come first, and the events are processed, so the first key goes
    // to the intended cell.
    grid->setFocus();
    grid->SetRow(row);
    grid->SetCol(col);
    QApplication::processEvents();
    // An editor needs a key to open, so an empty text types "x" and erases it with Backspace
    // below.
    const QString keys = text.isEmpty() ? u"x"_s : text;
    for (QChar ch : keys) {
        // The first key reaches the grid and opens an editor; each later key goes to whichever
        // widget then has focus, the editor.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        // toLatin1 limits the text to Latin-1 characters, which covers the digits, signs and
        // letters the tests type.
        QTest::keyClick(target, ch.toLatin1());
    }
    QWidget* editor = QApplication::focusWidget();
    // Proves an editor opened and took focus from the grid, so the Return below commits an edit.
    QVERIFY(editor && editor != grid);
    if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Row 1 is the mapping row; column 0 holds the marks, so the cells start at column 1.
QStringList MappingCells(const FlexGrid* grid) {
    QStringList out;
    for (int c = 1; c < grid->Cols(); ++c)
        out << grid->TextMatrix(1, c);
    return out;
}

// Header cells of columns 1..: "1" mapped colours, "0" the mail grid's
// unmapped colours, "?" anything else.
QString HeaderState(const FlexGrid* grid) {
    // For example "11110" means the headers of columns 1 to 4 show the mapped colours and column 5
    // the unmapped ones.
    QString out;
    for (int c = 1; c < grid->Cols(); ++c) {
        const quint32 back = grid->CellBackColor(0, c);
        const quint32 fore = grid->CellForeColor(0, c);
        if (back == 0x975A00 && fore == 0xFFFFFF)
            out += u'1';
        else if (back == 0xFFBF79 && fore == 0x000000)
            out += u'0';
        else
            out += u'?';
    }
    return out;
}

// Reads a column from fromRow down to the last row; fromRow 2 skips the header and the mapping row
// of FGExcel.
QStringList Column(const FlexGrid* grid, int col, int fromRow) {
    QStringList out;
    for (int r = fromRow; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

} // namespace

class TestFrmMailSearch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opening();
    void searchBoxesStartEmpty();
    void listing_data();
    void listing();
    void conditionRefusalKeepsGrid();
    void marks_data();
    void marks();
    void longNameInSight();
    void addMarked();
    void folderMenuItems_data();
    void folderMenuItems();
    void folderMailAdd_data();
    void folderMailAdd();
    void folderDelete_data();
    void folderDelete();

    void workbookLoad();
    void workbookRemap_data();
    void workbookRemap();
    void workbookColumnCount();
    void workbookAddEdges();
    void workbookNotAWorkbook();
    void workbookLoadShowsProgress_data();
    void workbookLoadShowsProgress();

    void viewsKeepTheirState();
    void handOver();
    void cancelAndCloseHandNothing();
    void composerButton();

private:
    frmMailSearch* Open();
    void LoadWorkbook(const QString& fixture);
    void ListAll();
    void MarkIds(const QList<int>& ids);

    // Per-test state: built in init, reset in cleanup with the database closed before the test
    // home goes.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<MailRecipients> m_composer;
    // The last text the picker passed to showCount; empty means it was never called.
    QString m_composerCount;
    // A QPointer, so cleanup skips a window that a test has already deleted or that closed itself.
    QPointer<frmMailSearch> m_window;
};

// Every test starts on a fresh home and database with the address book loaded; gUserID selects
// whose contacts the picker lists.
void TestFrmMailSearch::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"mail_addressbook.sql"_s);
    gUserID = u"u1"_s;
    IdleCount = 0;
    m_boxes = std::make_unique<MsgBoxRecorder>();
    m_composer = std::make_unique<MailRecipients>();
    m_composerCount.clear();
}

void TestFrmMailSearch::cleanup() {
    if (m_window) {
        // An open folder menu is hidden before its window is deleted.
        if (QMenu* menu = m_window->popup->popGroup) menu->hide();
        delete m_window;
    }
    // The responders are cleared so a lambda from one test cannot answer the dialogs of the next.
    SetFileDialogResponder({});
    SetFolderDialogRunner({});
    m_boxes.reset();
    m_composer.reset();
    CloseDatabase();
    m_home.reset();
}

// Wires the picker to the composer list and to the count recorder; returns nullptr when the window
// is never exposed, which each caller checks with QVERIFY.
frmMailSearch* TestFrmMailSearch::Open() {
    MailSearchTarget target;
    target.lists = m_composer.get();
    target.showCount = [this](const QString& text) { m_composerCount = text; };
    m_window = new frmMailSearch(target);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return m_window;
}

void TestFrmMailSearch::LoadWorkbook(const QString& fixture) {
    // Every file dialog request is answered with the fixture's path, so the click on pctLoad reads
    // that file without a dialog on screen.
    SetFileDialogResponder([fixture](const FileDialogRequest&) { return Fixture(fixture); });
    ClickWidget(m_window->pctLoad);
}

void TestFrmMailSearch::ListAll() {
    // Opens the index panel and picks entry 0, 전체, which lists every contact of the user.
    ClickWidget(m_window->pctHanIndex);
    ClickWidget(m_window->Picker()->pctHIndex.at(0));
}

void TestFrmMailSearch::MarkIds(const QList<int>& ids) {
    for (int id : ids) {
        // Row 0 is the header, so a row above 0 shows the contact is listed before its mark cell
        // is clicked.
        const int row = GridRowOf(m_window->FG, id);
        QVERIFY(row > 0);
        ClickCell(m_window->FG, row, kMark);
    }
}

void TestFrmMailSearch::opening() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"메일주소 검색"_s);
    QVERIFY(w->isModal());
    QVERIFY(w->optAddress->isChecked());
    // The address view's size, given in twips; viewsKeepTheirState expects the same after
    // switching back.
    QCOMPARE(w->size(), QSize(TwipsToPixelsX(7320), TwipsToPixelsY(10635)));
    QCOMPARE(w->property("backgroundPicture").toInt(), 2);
    QVERIFY(w->TV->isVisible());
    QVERIFY(!w->pnlCondition->isVisible());
    QVERIFY(!w->pnlHanIndex->isVisible());
    QVERIFY(!w->FGExcel->isVisible());
    QCOMPARE(w->pctGroup->image(), 15);
    QVERIFY(FindFolderNode(w->TV, 2));
    QVERIFY(!FindFolderNode(w->TV, 22));
    QCOMPARE(w->Text1->text(), u"0"_s);
    QCOMPARE(w->Label1->text(), u"건"_s);
    QCOMPARE(w->Recipients()->Count(), 0);

    QStringList fields;
    for (int i = 0; i < w->Combo1->count(); ++i)
        fields << w->Combo1->itemText(i);
    QCOMPARE(fields, (QStringList{u"성명"_s, u"핸드폰"_s, u"이메일"_s, u"회사명"_s, u"직위"_s}));
    QCOMPARE(w->Combo1->currentIndex(), 0);
    QCOMPARE(w->pnlCondition->Combo2->currentText(), u"AND"_s);
    QCOMPARE(w->pnlCondition->Combo3.at(0)->currentIndex(), 0);
    QVERIFY(w->pctCondition->isEnabled());

    const QStringList headers{u"ID"_s, u"Phone"_s, u"이  름"_s, u"E-Mail"_s, u"선택"_s};
    const QList<int> widths{900, 900, 855, 1905, 540};
    QCOMPARE(w->FG->Cols(), 5);
    QCOMPARE(w->FG->Rows(), 1);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(w->FG->TextMatrix(0, c), headers.at(c));
        QCOMPARE(w->FG->ColWidth(c), widths.at(c));
        // ID and Phone are hidden; name, address and the mark column show.
        QCOMPARE(w->FG->ColHidden(c), c < 2);
    }
    QCOMPARE(w->FGExcel->Cols(), 4);
    QCOMPARE(w->FGExcel->TextMatrix(0, 3), u"3. E-MAIL"_s);
    // Seventeen entries, all 0: no field is mapped to a column before a workbook loads.
    QCOMPARE(w->Mapping()->FieldColumnMap(), QList<int>(17, 0));

    // The SMS composer's field list stays its own.
    QCOMPARE(SearchFieldCaptions(), (QStringList{u"성명"_s, u"핸드폰"_s, u"회사명"_s, u"직위"_s}));
}

// The search box and the seven condition value boxes start empty: a first
// search without typing lists every contact.
void TestFrmMailSearch::searchBoxesStartEmpty() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    QCOMPARE(w->Text9->text(), QString());
    QCOMPARE(w->pnlCondition->Text15.size(), 7);
    for (const QLineEdit* value : std::as_const(w->pnlCondition->Text15))
        QCOMPARE(value->text(), QString());
    ClickWidget(w->pctSearch);
    // The same IDs, in the same order, as index 전체 lists.
    QCOMPARE(GridIds(w->FG), Ids(u"104,103,106,109,107,102,110,111,105,108,101"_s));
}

void TestFrmMailSearch::listing_data() {
    QTest::addColumn<QString>("source"); // search, folder, index or condition
    QTest::addColumn<int>("number");     // folder ID or index entry
    QTest::addColumn<QString>("text");   // the "이메일" search text
    QTest::addColumn<QString>("ids");

    // Latin names without regard to case, then Hangul; u2's contact, which
    // also holds "abc", never appears.
    const QString all = u"104,103,106,109,107,102,110,111,105,108,101"_s;
    // Unlike all, 105 and 110 are missing while 103's empty address stays: the empty text matches
    // like "%" and only Null is left out.
    const QString withAddress = u"104,103,106,109,107,102,111,108,101"_s; // Null left out
    QTest::newRow("이메일 abc") << u"search"_s << 0 << u"abc"_s << u"107,101"_s;
    QTest::newRow("이메일 quote, found as typed") << u"search"_s << 0 << u"'"_s << u"109"_s;
    QTest::newRow("이메일 % stays a wildcard") << u"search"_s << 0 << u"%"_s << withAddress;
    QTest::newRow("이메일 empty") << u"search"_s << 0 << QString() << withAddress;
    QTest::newRow("folder: direct contacts by name")
        << u"folder"_s << 2 << QString() << u"104,103,102,105,101"_s;
    // Folder 5 holds no contacts of its own, so the empty ids expect the header row only.
    QTest::newRow("folder: only a subfolder") << u"folder"_s << 5 << QString() << QString();
    QTest::newRow("index 전체") << u"index"_s << 0 << QString() << all;
    // The first four IDs of all, the contacts with Latin names.
    QTest::newRow("index 기타") << u"index"_s << 15 << QString() << u"104,103,106,109"_s;
    // The condition statement orders by name as stored, then number.
    QTest::newRow("no condition row")
        << u"condition"_s << 0 << QString() << u"104,106,103,109,107,102,110,111,105,108,101"_s;
}

void TestFrmMailSearch::listing() {
    QFETCH(QString, source);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, ids);

    frmMailSearch* w = Open();
    QVERIFY(w);
    // The tester watches FG's model through the earlier listing and the new one and fails the test
    // on any inconsistent model signal.
    QAbstractItemModelTester tester(w->FG->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Rows and marks of an earlier listing go.
    ListAll();
    MarkIds({101});

    // Each of the four sources must set the nonzero count back to 0.
    IdleCount = 7;
    if (source == u"search"_s) {
        w->Combo1->setCurrentText(u"이메일"_s);
        w->Text9->setText(text);
        ClickWidget(w->pctSearch);
    } else if (source == u"folder"_s) {
        ClickWidget(w->pctGroup);
        ClickNode(w->TV, number);
    } else if (source == u"index"_s) {
        ClickWidget(w->Picker()->pctHIndex.at(number));
    } else {
        ClickWidget(w->pctCondition);
        QVERIFY(w->pnlCondition->isVisible());
        ClickWidget(w->pnlCondition->pctSearch1);
    }
    QCOMPARE(IdleCount, 0);
    QCOMPARE(GridIds(w->FG), Ids(ids));
    // Even 101, marked before, is unmarked in the new listing.
    for (int row = 1; row < w->FG->Rows(); ++row)
        QCOMPARE(w->FG->TextMatrix(row, kMark), kOff);

    // A row: ID, the mobile number as stored, name, address; Null as "".
    if (const int row = GridRowOf(w->FG, 101); row > 0) {
        QCOMPARE(w->FG->TextMatrix(row, kPhone), u"010-1234-5678"_s);
        QCOMPARE(w->FG->TextMatrix(row, kName), u"홍길동"_s);
        QCOMPARE(w->FG->TextMatrix(row, kMail), u"hong@abc.kr"_s);
    }
    // Contact 105 has a Null address, shown as an empty cell.
    if (const int row = GridRowOf(w->FG, 105); row > 0) QCOMPARE(w->FG->TextMatrix(row, kMail), QString());
}

void TestFrmMailSearch::conditionRefusalKeepsGrid() {
    // A 성별 value naming neither sex is refused with its message; the grid
    // keeps the previous result.
    frmMailSearch* w = Open();
    QVERIFY(w);
    ListAll();
    const QList<int> before = GridIds(w->FG);
    ClickWidget(w->pctCondition);
    ConditionPanel* panel = w->pnlCondition;
    // Index 4 is 성별; the panel's handler for row 0 is then run as a user's pick of it would run
    // it.
    panel->Combo3.at(0)->setCurrentIndex(4); // 성별
    panel->Combo3_Click(0);
    panel->Text15.at(0)->setText(u"x"_s);
    // One OK answer is queued, and a box count of 1 shows the refusal gives exactly one message.
    m_boxes->expect(MsgResult::OK);
    ClickWidget(panel->pctSearch1);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(GridIds(w->FG), before);
}

void TestFrmMailSearch::marks_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("afterClick");
    QTest::addColumn<QString>("afterMarkAll");

    // Only a valid address is marked by a click; the blank-only address of 104 is refused by a
    // click but taken by mark all, and the empty and Null ones never mark.
    QTest::newRow("valid address") << 101 << kOn << kOn;
    QTest::newRow("empty address") << 103 << kOff << kOff;
    QTest::newRow("blanks only: mark all takes it") << 104 << kOff << kOn;
    QTest::newRow("Null address") << 105 << kOff << kOff;
}

void TestFrmMailSearch::marks() {
    QFETCH(int, id);
    QFETCH(QString, afterClick);
    QFETCH(QString, afterMarkAll);

    frmMailSearch* w = Open();
    QVERIFY(w);
    ClickNode(w->TV, 2);
    const int row = GridRowOf(w->FG, id);
    QVERIFY(row > 0);

    IdleCount = 3;
    ClickCell(w->FG, row, kMark);
    QCOMPARE(w->FG->TextMatrix(row, kMark), afterClick);
    // The unchanged 3 shows a mark does not reset IdleCount, unlike the listing actions.
    QCOMPARE(IdleCount, 3); // a mark is no idle reset
    // Another column does nothing; a click on "○" always unmarks.
    ClickCell(w->FG, row, kName);
    QCOMPARE(w->FG->TextMatrix(row, kMark), afterClick);
    ClickWidget(w->pctSelAll);
    QCOMPARE(w->FG->TextMatrix(row, kMark), afterMarkAll);
    // When the row is marked, a click on it must unmark it; mark all then marks it again so
    // pctSelCan has marks to clear.
    if (afterMarkAll == kOn) {
        ClickCell(w->FG, row, kMark);
        QCOMPARE(w->FG->TextMatrix(row, kMark), kOff);
        ClickWidget(w->pctSelAll);
    }
    ClickWidget(w->pctSelCan);
    // Every data row, Rows() - 1 of them, is unmarked.
    QCOMPARE(Column(w->FG, kMark, 1), QStringList(w->FG->Rows() - 1, kOff));
    // The grid's double-click adds nothing to mail lists.
    DoubleClickCell(w->FG, row, kName);
    QCOMPARE(w->Recipients()->Count(), 0);
}

// A name of 400 characters (as a workbook import may store one) is cut in
// its column where it would push the others out: every caption and the 선택
// column stay in sight, the addresses whole, the name whole in its tooltip,
// and a click on 선택 marks its row.
void TestFrmMailSearch::longNameInSight() {
    // Eight syllables repeated 50 times gives the 400 characters.
    const QString name = u"가나다라마바사아"_s.repeated(50);
    // Stored before the window opens, so the first listing already reads the long name.
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET Name = ? WHERE ID = 101"_s, {name}));
    frmMailSearch* w = Open();
    QVERIFY(w);
    ListAll();
    const int row = GridRowOf(w->FG, 101);
    QVERIFY(row > 0);
    QTRY_COMPARE(GridBand(w->FG), 0);
    // The name column is narrower than the full name yet never narrower than its opening width of
    // 855 twips.
    QVERIFY(w->FG->columnWidth(kName) < w->FG->fontMetrics().horizontalAdvance(name));
    QVERIFY(w->FG->columnWidth(kName) >= TwipsToPixelsX(855));
    // No cell outside the name column is elided.
    QCOMPARE(ElidedCells(w->FG, {kName}).join(u"; "_s), QString());
    QCOMPARE(CellToolTip(w->FG, row, kName), name);
    // The address fits whole, so its cell has no tooltip.
    QCOMPARE(CellToolTip(w->FG, row, kMail), QString());
    ClickCell(w->FG, row, kMark);
    QCOMPARE(w->FG->TextMatrix(row, kMark), kOn);
}

void TestFrmMailSearch::addMarked() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    QAbstractItemModelTester tester(w->Recipients(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Header only: the plain box, nothing else.
    m_boxes->expect(MsgResult::OK);
    // Before any listing FG holds only its header, which gives the plain box without an icon.
    ClickWidget(w->pctSelAdd);
    QCOMPARE(m_boxes->texts(), QStringList{kNoAddress});
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::None);
    m_boxes->clear();

    // Nothing marked: no message, the count stays.
    ListAll();
    // With rows listed and none marked the add is silent and the count keeps its 0.
    ClickWidget(w->pctSelAdd);
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(w->Text1->text(), u"0"_s);

    // Two contacts sharing one address: the second is a duplicate.
    MarkIds({101, 102, 106});
    m_boxes->expect(MsgResult::OK);
    ClickWidget(w->pctSelAdd);
    // The number in the message is the count of duplicates found in this add.
    QCOMPARE(m_boxes->texts(), QStringList{u"1건이 중복되었습니다."_s});
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
    QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
    // Carol (106) lists before 김철수 (102), so 102 is the duplicate.
    QCOMPARE(ListTexts(w->lstMail), (QStringList{u"same@x.kr"_s, u"hong@abc.kr"_s}));
    QCOMPARE(ListTexts(w->lstID), (QStringList{u"106"_s, u"101"_s}));
    QCOMPARE(ListTexts(w->lstName), (QStringList{u"Carol"_s, u"홍길동"_s}));
    // Each list keeps the phone as stored, with or without dashes.
    QCOMPARE(ListTexts(w->lstPhone), (QStringList{u"01012345678"_s, u"010-1234-5678"_s}));
    // Text1 shows how many recipients the lists now hold.
    QCOMPARE(w->Text1->text(), u"2"_s);
    m_boxes->clear();

    // The same contact again, from a new listing: one duplicate. Mark all
    // takes the blank-only address of Alice, and it is added as it stands.
    ClickWidget(w->pctGroup);
    ClickNode(w->TV, 2);
    ClickWidget(w->pctSelAll);
    m_boxes->expect(MsgResult::OK);
    ClickWidget(w->pctSelAdd);
    // Folder 2 marks 101, 102 and 104: 101 and 102's shared address are already listed, giving two
    // duplicates, and only 104's blanks are added.
    QCOMPARE(m_boxes->texts(), QStringList{u"2건이 중복되었습니다."_s});
    QCOMPARE(ListTexts(w->lstMail), (QStringList{u"same@x.kr"_s, u"hong@abc.kr"_s, u"   "_s}));
    QCOMPARE(w->Text1->text(), u"3"_s);
    // Marked rows stay marked.
    QCOMPARE(w->FG->TextMatrix(GridRowOf(w->FG, 101), kMark), kOn);
}

void TestFrmMailSearch::folderMenuItems_data() {
    QTest::addColumn<int>("folder");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<bool>("canAddMail");

    // Delete is enabled only for the empty folder; mail add is enabled when the folder holds
    // contacts of its own, even without any address (folder 7).
    QTest::newRow("contacts and a subfolder") << 2 << false << true;
    QTest::newRow("only a subfolder") << 5 << false << false;
    QTest::newRow("empty") << 4 << true << false;
    QTest::newRow("contacts without addresses") << 7 << false << true;
}

void TestFrmMailSearch::folderMenuItems() {
    QFETCH(int, folder);
    QFETCH(bool, canDelete);
    QFETCH(bool, canAddMail);

    frmMailSearch* w = Open();
    QVERIFY(w);
    GroupFolderPopup* popup = w->popup;
    QStringList captions;
    for (QAction* a : popup->popGroup->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{u"그룹 추가"_s, u"이름 바꾸기"_s, u"그룹 삭제"_s, u"메일 추가"_s}));
    // The shared popup's add action is named popMailAdd in this picker.
    QCOMPARE(popup->popAddSMS->objectName(), u"popMailAdd"_s);

    IdleCount = 4;
    RightPressNode(w->TV, folder);
    // The right press at a folder sets IdleCount back to 0.
    QCOMPARE(IdleCount, 0);
    QTRY_VERIFY(popup->popGroup->isVisible());
    QVERIFY(popup->popRegist_Group->isEnabled());
    QVERIFY(popup->popRename_Group->isEnabled());
    QCOMPARE(popup->popDelete_Group->isEnabled(), canDelete);
    QCOMPARE(popup->popAddSMS->isEnabled(), canAddMail);
}

void TestFrmMailSearch::folderMailAdd_data() {
    QTest::addColumn<QString>("listedFirst"); // marked and added through the grid; "all": mark all
    QTest::addColumn<int>("folder");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("messages");

    // Folder 2's addresses in ID order: 101, 102 and the blank-only 104;
    // 103's empty and 105's Null address are skipped.
    QTest::newRow("one listed: two added, no message")
        << u"101"_s << 2 << QStringList{u"hong@abc.kr"_s, u"same@x.kr"_s, u"   "_s} << QStringList{};
    QTest::newRow("all listed") << u"all"_s << 2 << QStringList{u"   "_s, u"same@x.kr"_s, u"hong@abc.kr"_s}
                                << QStringList{u"중복되었습니다."_s};
    QTest::newRow("no addresses") << QString() << 7 << QStringList{} << QStringList{u"중복되었습니다."_s};
}

void TestFrmMailSearch::folderMailAdd() {
    QFETCH(QString, listedFirst);
    QFETCH(int, folder);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, messages);

    frmMailSearch* w = Open();
    QVERIFY(w);
    // An empty listedFirst goes straight to the folder menu.
    if (!listedFirst.isEmpty()) {
        ClickNode(w->TV, 2);
        if (listedFirst == u"all"_s)
            ClickWidget(w->pctSelAll);
        else
            MarkIds(Ids(listedFirst));
        ClickWidget(w->pctSelAdd);
        // Forgets the boxes of the grid step so only those of the folder add are compared.
        m_boxes->clear();
    }
    // One OK answer is queued for each message the row expects.
    for (int i = 0; i < messages.size(); ++i)
        m_boxes->expect(MsgResult::OK);
    IdleCount = 9;
    RightPressNode(w->TV, folder);
    QTRY_VERIFY(w->popup->popGroup->isVisible());
    Choose(w->popup->popGroup, w->popup->popAddSMS);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(m_boxes->texts(), messages);
    QCOMPARE(ListTexts(w->lstMail), addresses);
    QCOMPARE(ListTexts(w->lstName).size(), addresses.size());
    // The count shown matches the number of addresses in the lists.
    QCOMPARE(w->Text1->text(), QString::number(addresses.size()));
}

void TestFrmMailSearch::folderDelete_data() {
    QTest::addColumn<int>("folder");
    QTest::addColumn<bool>("deleted");

    // Only the empty folder is deleted; folder 15 and the root are refused with the message.
    QTest::newRow("empty folder") << 4 << true;
    QTest::newRow("folder 15") << 15 << false;
    QTest::newRow("root") << 1 << false;
}

void TestFrmMailSearch::folderDelete() {
    QFETCH(int, folder);
    QFETCH(bool, deleted);

    frmMailSearch* w = Open();
    QVERIFY(w);
    if (folder == 1) {
        // The root holds folders: its delete is never offered, so the item
        // is run as the menu would run it, on the selected root.
        w->TV->setCurrentItem(FindFolderNode(w->TV, 1));
        m_boxes->expect(MsgResult::OK);
        w->popup->popDelete_Group_Click();
    } else {
        // A box appears only for a refused delete.
        if (!deleted) m_boxes->expect(MsgResult::OK);
        RightPressNode(w->TV, folder);
        QTRY_VERIFY(w->popup->popGroup->isVisible());
        Choose(w->popup->popGroup, w->popup->popDelete_Group);
    }
    // Both the table row and the tree node must go together or both stay.
    QCOMPARE(RowExists(folder), !deleted);
    QCOMPARE(FindFolderNode(w->TV, folder) != nullptr, !deleted);
    QCOMPARE(m_boxes->texts(), deleted ? QStringList{} : QStringList{u"삭제할수 없는 폴더입니다."_s});
}

// ---- the workbook ------------------------------------------------------------------

void TestFrmMailSearch::workbookLoad() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    // Switches to the workbook view, where FGExcel takes FG's place.
    w->optExcel->click();
    QAbstractItemModelTester tester(w->FGExcel->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    IdleCount = 5;
    LoadWorkbook(u"mail_basic.xls"_s);
    QCOMPARE(IdleCount, 0);
    FlexGrid* g = w->FGExcel;
    QCOMPARE(g->Cols(), 4);
    // A header, the mapping row and three data rows.
    QCOMPARE(g->Rows(), 5);
    QCOMPARE(MappingCells(g), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Index i holds the grid column of field i: fields 1, 2 and 3 read columns 1, 2 and 3, field 4
    // nothing, and index 0 is 0.
    QCOMPARE(w->Mapping()->FieldColumnMap().mid(0, 5), (QList<int>{0, 1, 2, 3, 0}));
    QCOMPARE(w->Mapping()->FieldColumnMap().size(), 17);
    QCOMPARE(HeaderState(g), u"111"_s);
    QCOMPARE(g->TextMatrix(0, 1), u"1. 이  름"_s);
    // Marks as text, no check boxes; the mobile number gets its "0"; the
    // address is trimmed; the row without an address is unmarked.
    QCOMPARE(Column(g, 0, 2), (QStringList{kOn, kOn, kOff}));
    // The mark cell shows its text only and carries no check box.
    QCOMPARE(g->CellChecked(2, 0), int(FlexGrid::NoCheckbox));
    QCOMPARE(Column(g, 2, 2), (QStringList{u"01012345678"_s, u"010-2222-3333"_s, u"01055556666"_s}));
    QCOMPARE(g->TextMatrix(3, 3), u"duri@abc.kr"_s);

    // A click toggles a mark; the row without an address is not marked.
    ClickCell(g, 4, 0);
    // The row without an address stays unmarked after a click.
    QCOMPARE(g->TextMatrix(4, 0), kOff);
    ClickCell(g, 2, 0);
    QCOMPARE(g->TextMatrix(2, 0), kOff);
    ClickCell(g, 2, 0);
    QCOMPARE(g->TextMatrix(2, 0), kOn);

    // Added with no edit of the mapping row; again: both duplicates.
    ClickWidget(w->pctInput);
    QCOMPARE(ListTexts(w->lstMail), (QStringList{u"hana@abc.kr"_s, u"duri@abc.kr"_s}));
    // Workbook rows carry -1 as their ID, not an address book ID.
    QCOMPARE(ListTexts(w->lstID), (QStringList{u"-1"_s, u"-1"_s}));
    QCOMPARE(ListTexts(w->lstName), (QStringList{u"김하나"_s, u"이두리"_s}));
    QCOMPARE(ListTexts(w->lstPhone), (QStringList{u"01012345678"_s, u"010-2222-3333"_s}));
    QCOMPARE(w->Text1->text(), u"2"_s);
    m_boxes->expect(MsgResult::OK);
    ClickWidget(w->pctInput);
    // Both rows are already in the lists, so the second add counts two duplicates.
    QCOMPARE(m_boxes->texts(), QStringList{u"2건이 중복되었습니다."_s});
}

void TestFrmMailSearch::workbookRemap_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<int>>("map"); // fields 1..5
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("box");

    QTest::newRow("3 under column 5") << 5 << u"3"_s << QStringList{u"1"_s, u"2"_s, u""_s, u"4"_s, u"3"_s}
                                      << QList<int>{1, 2, 5, 4, 0} << u"11110"_s << QString();
    QTest::newRow("2.5 rounds to 2") << 4 << u"2.5"_s << QStringList{u"1"_s, u""_s, u"3"_s, u"2"_s, u"5"_s}
                                     << QList<int>{1, 4, 3, 0, 5} << u"11101"_s << QString();
    QTest::newRow("3.5 rounds to 4") << 1 << u"3.5"_s << QStringList{u"4"_s, u"2"_s, u"3"_s, u""_s, u"5"_s}
                                     << QList<int>{0, 2, 3, 1, 5} << u"01111"_s << QString();
    QTest::newRow("abc reads 0") << 2 << u"abc"_s << QStringList{u"1"_s, u"0"_s, u"3"_s, u"4"_s, u"5"_s}
                                 << QList<int>{1, 0, 3, 4, 5} << u"10111"_s << QString();
    QTest::newRow("column count - 1 accepted")
        << 1 << u"5"_s << QStringList{u"5"_s, u"2"_s, u"3"_s, u"4"_s, u""_s} << QList<int>{0, 2, 3, 4, 1}
        << u"01111"_s << QString();
    // The grid has 6 columns, so 5 is accepted in the row before while 6 is refused, emptying its
    // cell and unmapping field 3.
    QTest::newRow("column count refused, cell emptied")
        << 3 << u"6"_s << QStringList{u"1"_s, u"2"_s, u""_s, u"4"_s, u"5"_s} << QList<int>{1, 2, 0, 4, 5}
        << u"11011"_s << kRangeMessage;
    QTest::newRow("-1 stays and maps nothing")
        << 3 << u"-1"_s << QStringList{u"1"_s, u"2"_s, u"-1"_s, u"4"_s, u"5"_s} << QList<int>{1, 2, 0, 4, 5}
        << u"11011"_s << QString();
    QTest::newRow("emptied cell unmaps")
        << 1 << QString() << QStringList{u""_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s} << QList<int>{0, 2, 3, 4, 5}
        << u"01111"_s << QString();
}

void TestFrmMailSearch::workbookRemap() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, map);
    QFETCH(QString, headers);
    QFETCH(QString, box);

    frmMailSearch* w = Open();
    QVERIFY(w);
    w->optExcel->click();
    LoadWorkbook(u"mail_col5.xls"_s);
    FlexGrid* g = w->FGExcel;
    QCOMPARE(g->Cols(), 6);
    QCOMPARE(g->TextMatrix(0, 5), u"5."_s);
    // The load-time marks follow grid column 3.
    QCOMPARE(Column(g, 0, 2), (QStringList{kOn, kOff}));

    // An OK answer is queued only for the row that expects the range message.
    if (!box.isEmpty()) m_boxes->expect(MsgResult::OK);
    TypeInto(g, 1, col, typed);
    QCOMPARE(m_boxes->texts(), box.isEmpty() ? QStringList{} : QStringList{box});
    QCOMPARE(MappingCells(g), cells);
    QCOMPARE(w->Mapping()->FieldColumnMap().mid(1, 5), map);
    QCOMPARE(HeaderState(g), headers);

    // The add reads the fields through the map: an unmapped address adds
    // nothing, never the mark.
    ClickWidget(w->pctInput);
    // map begins at field 1, so index 2 is field 3, the address.
    const int mailCol = map.at(2);
    QStringList expected;
    // Row 2 is the first data row; it adds an address only when marked and when the mapped address
    // cell is not empty.
    if (mailCol > 0 && g->TextMatrix(2, 0) == kOn && !g->TextMatrix(2, mailCol).isEmpty())
        expected << g->TextMatrix(2, mailCol);
    QCOMPARE(ListTexts(w->lstMail), expected);
    if (col == 5) QCOMPARE(expected, QStringList{u"hana@five.kr"_s});
    const QStringList taken = ListTexts(w->lstMail) + ListTexts(w->lstName) + ListTexts(w->lstPhone);
    // A field mapped to 0, as after typing "abc", must not read column 0, the marks column.
    QVERIFY(!taken.contains(kOn));
    // With field 1 unmapped each added recipient has an empty name.
    if (map.at(0) == 0) QCOMPARE(ListTexts(w->lstName), QStringList(expected.size(), QString()));
}

void TestFrmMailSearch::workbookColumnCount() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    w->optExcel->click();
    LoadWorkbook(u"mail_col5.xls"_s);
    QCOMPARE(w->FGExcel->Cols(), 6);
    // Two columns keep the width; a three-column book narrows it again.
    LoadWorkbook(u"mail_two_cols.xls"_s);
    // Still six columns; the mapping row keeps 1 to 5 and the two data rows make four rows with
    // the header and the mapping row.
    QCOMPARE(w->FGExcel->Cols(), 6);
    QCOMPARE(w->FGExcel->Rows(), 4);
    QCOMPARE(MappingCells(w->FGExcel), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    LoadWorkbook(u"mail_basic.xls"_s);
    QCOMPARE(w->FGExcel->Cols(), 4);
}

void TestFrmMailSearch::workbookAddEdges() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    w->optExcel->click();
    // Before any load: nothing, not even the count.
    w->Text1->setText(u"x"_s);
    ClickWidget(w->pctInput);
    QCOMPARE(w->Text1->text(), u"x"_s);
    // One marked row with an address but no mobile number adds nothing.
    LoadWorkbook(u"mail_one_row.xls"_s);
    QCOMPARE(w->FGExcel->TextMatrix(2, 0), kOn);
    ClickWidget(w->pctInput);
    QCOMPARE(w->Recipients()->Count(), 0);
    QCOMPARE(w->Text1->text(), u"x"_s);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TestFrmMailSearch::workbookNotAWorkbook() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    w->optExcel->click();
    LoadWorkbook(u"mail_basic.xls"_s);
    // The first column from the header down is kept to show that the failed load leaves the grid
    // as it was.
    const QStringList names = Column(w->FGExcel, 1, 0);
    m_boxes->expect(MsgResult::OK);
    LoadWorkbook(u"not_a_workbook.xls"_s);
    QCOMPARE(
        m_boxes->texts(),
        QStringList{
            u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s});
    QCOMPARE(Column(w->FGExcel, 1, 0), names);
    // The failure leaves no busy pointer and the add button enabled.
    QVERIFY(!IsMouseBusy(w));
    QVERIFY(w->pctInput->isEnabled());
    // A cancelled choice says nothing.
    SetFileDialogResponder([](const FileDialogRequest&) { return QString(); });
    ClickWidget(w->pctLoad);
    // The cancelled choice adds no box to the one from the failure.
    QCOMPARE(m_boxes->boxes().size(), 1);
}

// The busy pointer and the progress window while the workbook is read, both
// gone afterwards; the window gone before the failure's message.
void TestFrmMailSearch::workbookLoadShowsProgress_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<int>("rows");
    // ReadWatch records what was on screen during the read; the failure row adds what was seen
    // when its box showed.
    const QString during = u"read: pointer busy, 읽는중 on screen at 0%"_s;
    QTest::newRow("workbook") << u"mail_basic.xls"_s << QStringList{during} << 5;
    // A failed read leaves FGExcel with its header row only.
    QTest::newRow("not a workbook") << u"not_a_workbook.xls"_s << QStringList{during, u"box: no progress"_s}
                                    << 1;
}

void TestFrmMailSearch::workbookLoadShowsProgress() {
    QFETCH(QString, file);
    QFETCH(QStringList, seen);
    QFETCH(int, rows);
    frmMailSearch* w = Open();
    QVERIFY(w);
    w->optExcel->click();
    // Any number of boxes is answered with OK, so the failure row does not block.
    m_boxes->allowAny(MsgResult::OK);
    ReadWatch watch;
    LoadWorkbook(file);
    QCOMPARE(watch.seen, seen);
    // After the load, success or failure, the pointer is normal and no progress window remains.
    QCOMPARE(PointerAndProgress(), u"pointer normal, no progress"_s);
    QCOMPARE(w->FGExcel->Rows(), rows);
}

// ---- views and the end ---------------------------------------------------------------

void TestFrmMailSearch::viewsKeepTheirState() {
    frmMailSearch* w = Open();
    QVERIFY(w);
    ListAll();
    MarkIds({101});
    ClickWidget(w->pctSelAdd);
    IdleCount = 6;
    w->optExcel->click();
    // Switching views does not reset IdleCount.
    QCOMPARE(IdleCount, 6);
    // The workbook view's size, larger than the address view's, given in twips.
    QCOMPARE(w->size(), QSize(TwipsToPixelsX(10095), TwipsToPixelsY(10890)));
    QCOMPARE(w->property("backgroundPicture").toInt(), 1);
    QVERIFY(w->FGExcel->isVisible());
    QVERIFY(!w->FG->isVisible());
    // The recipient lists stay visible in both views.
    QVERIFY(w->lstName->isVisible());
    LoadWorkbook(u"mail_basic.xls"_s);

    w->optAddress->click();
    QCOMPARE(w->size(), QSize(TwipsToPixelsX(7320), TwipsToPixelsY(10635)));
    QCOMPARE(w->property("backgroundPicture").toInt(), 2);
    QVERIFY(w->TV->isVisible());
    // The mark and the added address survive the switch back.
    QCOMPARE(w->FG->TextMatrix(GridRowOf(w->FG, 101), kMark), kOn);
    QCOMPARE(ListTexts(w->lstMail), QStringList{u"hong@abc.kr"_s});
    w->optExcel->click();
    // The loaded workbook rows survive too.
    QCOMPARE(w->FGExcel->Rows(), 5);
    // A new Open must then show that nothing of this window's state carries over.
    delete w;

    // A new showing starts in the address view, empty.
    frmMailSearch* again = Open();
    QVERIFY(again);
    QCOMPARE(again->size(), QSize(TwipsToPixelsX(7320), TwipsToPixelsY(10635)));
    QCOMPARE(again->FG->Rows(), 1);
    QCOMPARE(again->Recipients()->Count(), 0);
}

void TestFrmMailSearch::handOver() {
    // The composer holds one address already; the picker's copy of it is
    // appended again, after it, in list order.
    m_composer->Append(u"-1"_s, QString(), u"hong@abc.kr"_s, u"hong@abc.kr"_s);
    QAbstractItemModelTester tester(m_composer.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    frmMailSearch* w = Open();
    QVERIFY(w);
    ListAll();
    MarkIds({106, 101});
    ClickWidget(w->pctSelAdd);
    QPointer<frmMailSearch> guard(w);
    ClickWidget(w->pctOk);
    QTRY_VERIFY(!guard);
    QCOMPARE(m_composer->Count(), 3);
    const QList<MailRecipient> rows = m_composer->Rows();
    // Row 0 is the composer's own row; the picker's rows follow in the order of its lists, Carol
    // first as listed.
    QCOMPARE(rows.at(1), (MailRecipient{u"106"_s, u"01012345678"_s, u"Carol"_s, u"same@x.kr"_s}));
    QCOMPARE(rows.at(2), (MailRecipient{u"101"_s, u"010-1234-5678"_s, u"홍길동"_s, u"hong@abc.kr"_s}));
    // showCount receives the composer's total, three rows.
    QCOMPARE(m_composerCount, u"3"_s);

    // An empty selection still refreshes the count, in "#,##0", and closes.
    QList<MailRecipient> many;
    // Three rows already held plus 1231 make 1234, shown as "1,234".
    for (int i = 0; i < 1231; ++i)
        many.append(MailRecipient{u"-1"_s, QString(), u"n"_s, u"a%1@x.kr"_s.arg(i)});
    m_composer->AppendAll(many);
    frmMailSearch* empty = Open();
    QVERIFY(empty);
    guard = empty;
    ClickWidget(empty->pctOk);
    QTRY_VERIFY(!guard);
    QCOMPARE(m_composerCount, u"1,234"_s);
}

void TestFrmMailSearch::cancelAndCloseHandNothing() {
    // Both the cancel button and the window's close box must leave the composer untouched and
    // never call showCount.
    for (const bool closeBox : {false, true}) {
        frmMailSearch* w = Open();
        QVERIFY(w);
        ListAll();
        MarkIds({101});
        ClickWidget(w->pctSelAdd);
        QPointer<frmMailSearch> guard(w);
        if (closeBox)
            w->close();
        else
            ClickWidget(w->pctCancel);
        QTRY_VERIFY(!guard);
        QCOMPARE(m_composer->Count(), 0);
        QVERIFY(m_composerCount.isEmpty());
    }
    // Run from the composer's button, the window ends with CloseAllForm.
    QWidget composer;
    composer.show();
    // The zero timer fires once the event loop runs, which here is inside RunMailSearch, so it
    // finds the open window and closes it.
    QTimer::singleShot(0, [] {
        QVERIFY(FindForm(u"frmMailSearch"_s));
        CloseAllForm(true);
    });
    MailSearchTarget target;
    target.lists = m_composer.get();
    RunMailSearch(&composer, target);
    QVERIFY(!FindForm(u"frmMailSearch"_s));
    QCOMPARE(m_composer->Count(), 0);
}

void TestFrmMailSearch::composerButton() {
    // As a user does it: the composer's picker button, index "전체", two
    // contacts with addresses marked and added, OK.
    CreateSMTP();
    frmMailSend* composer = Form<frmMailSend>();
    composer->show();
    QVERIFY(QTest::qWaitForWindowExposed(composer));
    QVERIFY(composer->pctMailSearch->isEnabled());
    bool seen = false;
    // The timer works the picker once the composer's button has opened it; if no picker is found,
    // seen stays false and the test fails below.
    QTimer::singleShot(0, [&seen] {
        auto* picker = qobject_cast<frmMailSearch*>(FindForm(u"frmMailSearch"_s));
        if (!picker) return;
        seen = picker->isModal() && picker->isVisible();
        ClickWidget(picker->pctHanIndex);
        ClickWidget(picker->Picker()->pctHIndex.at(0));
        // 101 is marked before 107, yet the lists below hold 107 first: the order follows the
        // grid, not the clicks.
        for (int id : {101, 107})
            ClickCell(picker->FG, GridRowOf(picker->FG, id), kMark);
        ClickWidget(picker->pctSelAdd);
        ClickWidget(picker->pctOk);
    });
    IdleCount = 8;
    ClickWidget(composer->pctMailSearch);
    QVERIFY(seen);
    QVERIFY(!FindForm(u"frmMailSearch"_s));
    // The picker has closed, and the composer's own lists hold both contacts.
    QCOMPARE(ListTexts(composer->lstMail), (QStringList{u"kang@abc.kr"_s, u"hong@abc.kr"_s}));
    QCOMPARE(ListTexts(composer->lstName), (QStringList{u"강민"_s, u"홍길동"_s}));
    QCOMPARE(ListTexts(composer->lstID), (QStringList{u"107"_s, u"101"_s}));
    QCOMPARE(composer->txtCount->text(), u"2"_s);
    UnloadForm(composer);
    ReleaseSMTP();
}

QTEST_MAIN(TestFrmMailSearch)
#include "tst_frmmailsearch.moc"
