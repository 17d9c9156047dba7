// The refusal-list window driven as a user drives it: listing by kind,
// registering a typed number, marks and deletion, the number box, and the
// workbook import with its registration, on a fresh database each time.

#include "endrecorder.h"
#include "filechoices.h"
#include "msgboxrecorder.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "readwatch.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/frmSpam.h"
#include "spreadsheet/spamlist.h"
#include "testhome.h"
#include "testwindows.h"
#include "uiactions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// Column 1 of every data row.
QStringList Shown(const FlexGrid* grid) {
    // Row 0 is the header, so a grid with only its header gives an empty list and the list length
    // equals the number of data rows.
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 1);
    return out;
}

// The check state of every data row: "x" checked, "." unchecked.
QString Marks(const FlexGrid* grid) {
    // One character per data row, so a comparison checks how many rows there are as well as which
    // ones are ticked.
    QString out;
    for (int r = 1; r < grid->Rows(); ++r)
        out += grid->CellChecked(r, 0) == FlexGrid::Checked ? u'x' : u'.';
    return out;
}

// Reads the numbers as stored, without dashes; ORDER BY 1 sorts them as text, so a sorted
// QStringList compares equal to the result.
QStringList Stored() {
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT SpamNumber FROM tblSpam ORDER BY 1"_s);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// All inserts run in one transaction through a single prepared query rebound for each number; any
// failed insert or commit stops the whole run, so no case starts on a half-seeded table. An empty
// list inserts nothing and leaves tblSpam empty.
void Seed(const QStringList& numbers) {
    DbTransaction transaction;
    QSqlQuery q(gDBCon());
    q.prepare(u"INSERT INTO tblSpam (SpamNumber) VALUES (?)"_s);
    for (const QString& n : numbers) {
        q.bindValue(0, n);
        if (!q.exec()) qFatal("seeding tblSpam failed");
    }
    if (!transaction.commit()) qFatal("seeding tblSpam failed");
}

// Runs setup SQL such as the refusing triggers; on failure the driver's error text is printed
// before the run stops.
void Exec(const QString& sql) {
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) qFatal("%s", qPrintable(q.lastError().text()));
}

void Press(PictureButton* button) {
    // Clicking the button itself, rather than calling its slot, sends the press through the same
    // handling a user's click gets.
    QTest::mouseClick(button, Qt::LeftButton);
}

void ClickCell(FlexGrid* grid, int row, int col) {
    // The row argument counts grid rows, header included, while the model holds only the data
    // rows; subtracting FixedRows converts one to the other. For example, with one fixed row, grid
    // row 2 is model row 1. The click lands at the centre of that cell in viewport coordinates, so
    // the grid must be laid out and shown for the rectangle to be real.
    const QModelIndex index = grid->model()->index(row - grid->FixedRows(), col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void ClickHeader(FlexGrid* grid, int col) {
    QHeaderView* header = grid->horizontalHeader();
    // The point is the middle of the section, with the header's scroll offset applied, so the
    // click always falls on the intended column heading.
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The numbers most cases list.
const QStringList kSeed{
    u"01012345678"_s,   u"01012340000"_s, u"0101234567"_s,  u"01099999999"_s, u"0100000000"_s,
    u"0109999999999"_s, // beyond the upper bound of "010" in text order
    u"01112345678"_s,   u"0161234567"_s,  u"01912300000"_s,
    u"5%_\\5"_s, // holds the LIKE wildcards and the escape character
};

// A fresh program folder with its database open and the refusal list seeded.
struct Home {
    // Declared as the first member, so the program folder exists before the constructor body opens
    // the database. It goes away when the case ends, which gives each case its own database.
    TestHome home;
    // Cases pass their own list to replace kSeed; an empty list leaves the table empty.
    explicit Home(const QStringList& seed = kSeed) {
        if (!OpenDatabase()) qFatal("database did not open");
        Seed(seed);
    }
};

} // namespace

class TestFrmSpam : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before every test function.
    void initTestCase() { InstallFontSubstitutes(); }

    void loadShowsKindsTotalAndAnEmptyList() {
        Home h;
        // Created before the window, so any message the load shows is captured.
        MsgBoxRecorder boxes;
        frmSpam w;
        QCOMPARE(w.windowTitle(), u"수신 거부자 등록 관리"_s);
        QStringList kinds;
        for (int i = 0; i < w.cboMobile->count(); ++i)
            kinds << w.cboMobile->itemText(i);
        // Index 0 is 핸드폰, indices 1 to 7 are the prefixes, and index 8 is 전체. The cases below pick
        // kinds by these indices.
        QCOMPARE(kinds, (QStringList{u"핸드폰"_s, u"010"_s, u"011"_s, u"013"_s, u"016"_s, u"017"_s, u"018"_s,
                                     u"019"_s, u"전체"_s}));
        QCOMPARE(w.cboMobile->currentIndex(), 0);
        QVERIFY(w.txtSrchVal->isEnabled());
        QCOMPARE(w.txtTotalCount->text(), u"10"_s);
        // Loading counts the table but lists nothing: the grid holds only its header row.
        QCOMPARE(w.vsSpam->Rows(), 1);
        QCOMPARE(w.vsSpam->TextMatrix(0, 1), u"수신번호"_s);
        QCOMPARE(w.txtReadCount->text(), u"0"_s);
        QCOMPARE(w.txtSelCount->text(), u"0"_s);

        // Another kind disables the search box and keeps its text; listing waits for the search.
        w.txtSrchVal->setText(u"123"_s);
        // Index 1 is 010. Choosing a prefix kind disables the free-text box, because those kinds
        // search by prefix rather than by typed text.
        w.cboMobile->setCurrentIndex(1);
        QVERIFY(!w.txtSrchVal->isEnabled());
        QCOMPARE(w.txtSrchVal->text(), u"123"_s);
        QCOMPARE(w.vsSpam->Rows(), 1);
        w.cboMobile->setCurrentIndex(0);
        QVERIFY(w.txtSrchVal->isEnabled());
    }

    void search_data() {
        // A kind of -1 clears the combo's selection, and an empty message means the search must
        // succeed.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // "" when none
        QTest::addColumn<QStringList>("listed");

        // Text order: 01012340000 sorts before 0101234567.
        const QStringList all{u"010-000-0000"_s,  u"010-1234-0000"_s, u"010-123-4567"_s,
                              u"010-1234-5678"_s, u"010-9999-9999"_s, u"010-9999-999999"_s,
                              u"011-1234-5678"_s, u"016-123-4567"_s,  u"019-1230-0000"_s,
                              u"5%_-\\5"_s};
        // The box is trimmed to 123 and matched anywhere in the stored number, so 01912300000 is
        // found by its middle digits.
        QTest::newRow("part 123 anywhere")
            << 0 << u"  123 "_s << u""_s
            << QStringList{u"010-1234-0000"_s, u"010-123-4567"_s, u"010-1234-5678"_s,
                           u"011-1234-5678"_s, u"016-123-4567"_s, u"019-1230-0000"_s};
        QTest::newRow("two characters refused")
            << 0 << u"12"_s << QString::fromUtf16(SpamText::kSearchShort) << QStringList{};
        QTest::newRow("empty refused")
            << 0 << u"   "_s << QString::fromUtf16(SpamText::kSearchEmpty) << QStringList{};
        // Stored numbers carry no dashes, so a dashed search text cannot match.
        QTest::newRow("dashes find nothing") << 0 << u"010-1234"_s << u""_s << QStringList{};
        // A percent sign in the search text only matches a literal percent sign. The only stored
        // number that contains one does not contain 1%3, so nothing is listed.
        QTest::newRow("percent is literal") << 0 << u"1%3"_s << u""_s << QStringList{};
        QTest::newRow("underscore is literal") << 0 << u"0_0"_s << u""_s << QStringList{};
        QTest::newRow("wildcards and escape found as typed")
            << 0 << u"%_\\"_s << u""_s << QStringList{u"5%_-\\5"_s};
        // The upper bound is compared as text: 0109999999999 shares its first eleven characters
        // with 01099999999 and is longer, so it sorts after the bound and stays out.
        QTest::newRow("010 from 010 to 01099999999 in text order")
            << 1 << u""_s << u""_s
            << QStringList{u"010-000-0000"_s, u"010-1234-0000"_s, u"010-123-4567"_s, u"010-1234-5678"_s,
                           u"010-9999-9999"_s};
        // Kind 4 is 016. A prefix kind skips the length check that refuses 12 under kind 0.
        QTest::newRow("016 ignores the search box")
            << 4 << u"12"_s << u""_s << QStringList{u"016-123-4567"_s};
        QTest::newRow("018 lists nothing") << 6 << u""_s << u""_s << QStringList{};
        QTest::newRow("전체 lists the whole table") << 8 << u""_s << u""_s << all;
        QTest::newRow("no kind chosen lists the whole table") << -1 << u""_s << u""_s << all;
    }
    void search() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QStringList, listed);
        Home h;
        MsgBoxRecorder boxes;
        frmSpam w;
        // A list from an earlier search, which a refused search leaves alone.
        w.cboMobile->setCurrentIndex(2);
        Press(w.pctSearch);
        QCOMPARE(Shown(w.vsSpam), QStringList{u"011-1234-5678"_s});

        w.cboMobile->setCurrentIndex(kind);
        w.txtSrchVal->setText(text);
        // A nonzero value set beforehand shows that pressing search brings IdleCount back to zero.
        IdleCount = 4;
        // A refused search shows one box, which the recorder answers with OK.
        if (!message.isEmpty()) boxes.expect(MsgResult::OK);
        Press(w.pctSearch);
        QCOMPARE(IdleCount, 0);
        // The box is trimmed even when the search is refused: "   " becomes "" and "  123 "
        // becomes "123".
        QCOMPARE(w.txtSrchVal->text(), text.trimmed());
        if (message.isEmpty()) {
            QCOMPARE(boxes.boxes().size(), 0);
            QCOMPARE(Shown(w.vsSpam), listed);
            // A new listing starts with every row unticked, and its count equals the number of
            // rows listed.
            QCOMPARE(Marks(w.vsSpam), QString(listed.size(), u'.'));
            QCOMPARE(w.txtSrchCount->text(), QString::number(listed.size()));
        } else {
            QCOMPARE(boxes.texts(), QStringList{message});
            // Refusal boxes carry no icon and show the program's own title.
            QCOMPARE(boxes.boxes()[0].icon, MsgIcon::None);
            QCOMPARE(boxes.boxes()[0].title, ProgramTitle());
            QCOMPARE(Shown(w.vsSpam), QStringList{u"011-1234-5678"_s});
        }
        QCOMPARE(w.txtTotalCount->text(), u"10"_s); // a search never recounts
    }

    void countsShowThousandsSeparators() {
        QStringList many;
        // Builds 01700000000 to 01700001233: four digits padded with zeros after a seven-character
        // prefix, eleven characters in all.
        for (int i = 0; i < 1234; ++i)
            many << u"0170000"_s + QString::number(i).rightJustified(4, u'0');
        Home h(many);
        MsgBoxRecorder boxes;
        frmSpam w;
        QCOMPARE(w.txtTotalCount->text(), u"1,234"_s);
        w.cboMobile->setCurrentIndex(8);
        Press(w.pctSearch);
        // One header row plus 1,234 data rows. The last number, with i = 1233, sits at row 1234
        // and is shown as 017-0000-1233.
        QCOMPARE(w.vsSpam->Rows(), 1235);
        QCOMPARE(w.txtSrchCount->text(), u"1,234"_s);
        QCOMPARE(w.vsSpam->TextMatrix(1234, 1), u"017-0000-1233"_s);
    }

    void registerOne_data() {
        // Digits typed one by one, so the box lays out dashes as it goes. boxAfter is the box's
        // text after the press.
        QTest::addColumn<QString>("typed");  // keys typed into txtHandPhone
        QTest::addColumn<QString>("search"); // kind 0's search text
        QTest::addColumn<bool>("refuseInserts");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("listed");

        // Before each registration the window lists the 011 number, and that list stays unless the
        // refresh after a successful insert succeeds.
        const QStringList before{u"011-1234-5678"_s}; // listed before the registration
        // A 020 prefix is rejected before any database work, and the typed number stays in the box
        // with its dashes.
        QTest::newRow("fails the mobile check")
            << u"0201234567"_s << u"123"_s << false << QStringList{QString::fromUtf16(SpamText::kBadNumber)}
            << u"020-123-4567"_s << false << u"10"_s << before;
        QTest::newRow("too short for the check")
            << u"010123"_s << u"123"_s << false << QStringList{QString::fromUtf16(SpamText::kBadNumber)}
            << u"010-123"_s << false << u"10"_s << before;
        // The number is already in the seed, so stored is true even though nothing new is
        // inserted, and the total stays 10.
        QTest::newRow("already listed")
            << u"01012345678"_s << u"123"_s << false << QStringList{QString::fromUtf16(SpamText::kDuplicate)}
            << u"010-1234-5678"_s << true << u"10"_s << before;
        // A successful registration clears the box and recounts the total from 10 to 11. The
        // refresh with search text 013 lists only the new number.
        QTest::newRow("013 accepted") << u"01312345678"_s << u"013"_s << false << QStringList{} << u""_s
                                      << true << u"11"_s << QStringList{u"013-1234-5678"_s};
        // The insert succeeds, but the refresh under kind 0 with an empty box is refused. The old
        // list stays, the box keeps the number, and the total still reads 10, because the recount
        // happens only together with a successful refresh.
        QTest::newRow("kind 0 with an empty search box")
            << u"01711112222"_s << u""_s << false << QStringList{QString::fromUtf16(SpamText::kSearchEmpty)}
            << u"017-1111-2222"_s << true << u"10"_s << before;
        // The message joins a fixed prefix and the driver's text with a carriage return; here the
        // driver's text comes from the trigger.
        QTest::newRow("another database failure shows its text")
            << u"01711112222"_s << u"123"_s << true
            << QStringList{u"데이타베이스가 요청을 처리하지 못했습니다.\rtblSpam is closed for the test"_s}
            << u"017-1111-2222"_s << false << u"10"_s << before;
    }
    void registerOne() {
        QFETCH(QString, typed);
        QFETCH(QString, search);
        QFETCH(bool, refuseInserts);
        QFETCH(QStringList, messages);
        QFETCH(QString, boxAfter);
        QFETCH(bool, stored);
        QFETCH(QString, total);
        QFETCH(QStringList, listed);
        Home h;
        // The trigger aborts every insert into tblSpam, so the registration's own insert fails
        // with the trigger's text.
        if (refuseInserts)
            Exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblSpam "
                 "BEGIN SELECT RAISE(ABORT, 'tblSpam is closed for the test'); END"_s);
        MsgBoxRecorder boxes;
        frmSpam w;
        // Lists the 011 number, then returns to kind 0 without searching, so only the
        // registration's refresh can change the list.
        w.cboMobile->setCurrentIndex(2);
        Press(w.pctSearch);
        w.cboMobile->setCurrentIndex(0);
        w.txtSrchVal->setText(search);

        QTest::keyClicks(w.txtHandPhone, typed);
        // One OK answer is queued for each expected box.
        for (int i = 0; i < messages.size(); ++i)
            boxes.expect(MsgResult::OK);
        IdleCount = 3;
        Press(w.pctInput);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(boxes.texts(), messages);
        for (const MsgBoxRequest& box : boxes.boxes()) {
            QCOMPARE(box.icon, MsgIcon::None);
            QCOMPARE(box.title, ProgramTitle());
        }
        QCOMPARE(w.txtHandPhone->text(), boxAfter);
        // Dashes are removed from a copy, because stored numbers never carry dashes.
        QCOMPARE(Stored().contains(QString(typed).remove(u'-')), stored);
        QCOMPARE(w.txtTotalCount->text(), total);
        QCOMPARE(Shown(w.vsSpam), listed);
    }

    void clickTogglesTheClickedRowWhateverColumn() {
        Home h;
        MsgBoxRecorder boxes;
        frmSpam w;
        // Sized and shown so the cells have real rectangles and the viewport has blank space below
        // the five 010 rows.
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cboMobile->setCurrentIndex(1);
        Press(w.pctSearch);
        QCOMPARE(Marks(w.vsSpam), u"....."_s);

        // Grid row 2 is the second data row. A click in the number column ticks it, and a click in
        // the tick column of the same row clears it again.
        ClickCell(w.vsSpam, 2, 1);
        QCOMPARE(Marks(w.vsSpam), u".x..."_s);
        ClickCell(w.vsSpam, 2, 0);
        QCOMPARE(Marks(w.vsSpam), u"....."_s);
        ClickCell(w.vsSpam, 4, 0);
        QCOMPARE(Marks(w.vsSpam), u"...x."_s);

        // Header clicks change no tick.
        ClickHeader(w.vsSpam, 0);
        ClickHeader(w.vsSpam, 1);
        QCOMPARE(Marks(w.vsSpam), u"...x."_s);
        // Below the last row is no row either.
        QTest::mouseClick(w.vsSpam->viewport(), Qt::LeftButton, {},
                          QPoint(10, w.vsSpam->viewport()->height() - 3));
        QCOMPARE(Marks(w.vsSpam), u"...x."_s);

        // Select all and cancel each bring IdleCount back to zero, and neither shows a message.
        IdleCount = 2;
        Press(w.pctSelAll);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(Marks(w.vsSpam), u"xxxxx"_s);
        IdleCount = 2;
        Press(w.pctCancel);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(Marks(w.vsSpam), u"....."_s);
        QCOMPARE(boxes.boxes().size(), 0);
    }

    void deleteMarked_data() {
        // Marked rows are grid rows, with the header as row 0.
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("searchAfterMarking");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("total");

        // The six numbers containing 123, in text order.
        const QStringList found{u"010-1234-0000"_s, u"010-123-4567"_s, u"010-1234-5678"_s,
                                u"011-1234-5678"_s, u"016-123-4567"_s, u"019-1230-0000"_s};
        QTest::newRow("nothing marked: nothing happens")
            << QList<int>{} << u"123"_s << QStringList{} << QStringList{} << found << u"10"_s;
        // Rows 1, 4 and 6 are 010-1234-0000, 011-1234-5678 and 019-1230-0000; deleting them takes
        // the stored count from 10 to 7, and the refresh with 123 lists the three rows that
        // remain.
        QTest::newRow("marked rows go without a question")
            << QList<int>{1, 4, 6} << u"123"_s << QStringList{}
            << QStringList{u"01012340000"_s, u"01112345678"_s, u"01912300000"_s}
            << QStringList{u"010-123-4567"_s, u"010-1234-5678"_s, u"016-123-4567"_s} << u"7"_s;
        // Row 2 (0101234567) is deleted from the table, but the refresh with 12 is refused as too
        // short. The grid still shows the deleted row, and the total is not recounted, so it reads
        // 10.
        QTest::newRow("a refused refresh leaves the deleted rows listed")
            << QList<int>{2} << u"12"_s << QStringList{QString::fromUtf16(SpamText::kSearchShort)}
            << QStringList{u"0101234567"_s} << found << u"10"_s;
    }
    void deleteMarked() {
        QFETCH(QList<int>, marked);
        QFETCH(QString, searchAfterMarking);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, listed);
        QFETCH(QString, total);
        Home h;
        MsgBoxRecorder boxes;
        frmSpam w;
        // Shown and sized so that ClickCell hits real cells.
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Kind stays 0 and searches for 123, which lists the six rows of found.
        w.txtSrchVal->setText(u"123"_s);
        Press(w.pctSearch);
        for (int row : marked)
            ClickCell(w.vsSpam, row, 1);
        // Changed after marking, so the refresh that follows the delete searches with this text.
        w.txtSrchVal->setText(searchAfterMarking);

        for (int i = 0; i < messages.size(); ++i)
            boxes.expect(MsgResult::OK);
        IdleCount = 6;
        Press(w.pctDelete);
        QCOMPARE(IdleCount, 6); // the delete leaves the idle counter alone
        QCOMPARE(boxes.texts(), messages);
        QStringList expectStored = kSeed;
        for (const QString& n : gone)
            expectStored.removeAll(n);
        // Sorted to match the ORDER BY in Stored.
        expectStored.sort();
        QCOMPARE(Stored(), expectStored);
        QCOMPARE(Shown(w.vsSpam), listed);
        QCOMPARE(w.txtTotalCount->text(), total);
    }

    void numberBoxTyping_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // Dashes are inserted while typing: eleven digits give 3-4-4.
        QTest::newRow("dashes as typed") << u"01012345678"_s << u"010-1234-5678"_s;
        QTest::newRow("ten digits") << u"0161234567"_s << u"016-123-4567"_s;
        // Only digits are kept: 0, 1, 0, 1, 2 remain and are laid out as 010-12.
        QTest::newRow("letters and signs dropped") << u"0a1-0b 1c2"_s << u"010-12"_s;
    }
    void numberBoxTyping() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Home h;
        MsgBoxRecorder boxes;
        frmSpam w;
        QTest::keyClicks(w.txtHandPhone, keys);
        QCOMPARE(w.txtHandPhone->text(), shown);
        // After typing at the end, the caret stays at the end of the laid-out text.
        QCOMPARE(w.txtHandPhone->cursorPosition(), int(shown.size()));
        QCOMPARE(boxes.boxes().size(), 0);
    }

    // A correction typed inside the number where the caret stands: the
    // digits land there, the caret stays after them, and 등록 registers the
    // corrected number.
    void numberBoxCorrectedWhereTyped_data() {
        QTest::addColumn<QString>("typed"); // first, at the end
        QTest::addColumn<int>("at");        // then the caret after so many characters
        QTest::addColumn<QString>("keys");  // "\b" Backspace, "\x7f" Delete, "\x16" a paste
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("caret");
        // In 010-1234-5678, eight characters puts the caret after the 4, and Backspace removes
        // that 4 before the 9 goes in. In the next row the caret at 4 stands after the first dash;
        // Delete removes the 1 and the 5 takes its place, leaving the caret at 5. Removing the
        // second dash of 017-123-4567 only moves the caret back to 7, because the layout puts the
        // dash back. Pasting 8 at 4 gives eleven digits, so 016-8123-4567 is laid out 3-4-4.
        QTest::newRow("Backspace and a digit")
            << u"01012345678"_s << 8 << u"\b9"_s << QString() << u"010-1239-5678"_s << 8;
        QTest::newRow("Delete and a digit") << u"01012345678"_s << 4
                                            << u"\x7f"
                                               "5"_s
                                            << QString() << u"010-5234-5678"_s << 5;
        QTest::newRow("a dash Backspaced comes back")
            << u"0171234567"_s << 8 << u"\b"_s << QString() << u"017-123-4567"_s << 7;
        QTest::newRow("a paste") << u"0161234567"_s << 4 << u"\x16"_s << u"8"_s << u"016-8123-4567"_s << 5;
    }
    void numberBoxCorrectedWhereTyped() {
        QFETCH(QString, typed);
        QFETCH(int, at);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(int, caret);
        Home h;
        MsgBoxRecorder boxes;
        frmSpam w;
        // The window is activated and the box focused before typing, so the edits reach it where
        // the caret stands.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtHandPhone->setFocus();
        QTRY_VERIFY(w.txtHandPhone->hasFocus());
        QTest::keyClicks(w.txtHandPhone, typed);
        EditAt(w.txtHandPhone, at, keys, pasted);
        QCOMPARE(w.txtHandPhone->text(), shown);
        QCOMPARE(w.txtHandPhone->cursorPosition(), caret);
        w.cboMobile->setCurrentIndex(8); // 전체: the refresh after 등록 needs no search text
        Press(w.pctInput);
        QCOMPARE(boxes.texts(), QStringList());
        // The corrected number, stored without its dashes, is the one registered.
        QVERIFY(Stored().contains(QString(shown).remove(u'-')));
    }

    void leavingTheNumberBox_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("complains");
        // The names count characters in the box: 010123 shows as 010-123 (seven) and 010123456 as
        // 010-123-456 (eleven). The complete ten-digit form and an empty box pass.
        QTest::newRow("seven digits") << u"010123"_s << true;
        QTest::newRow("eleven characters") << u"010123456"_s << true;
        QTest::newRow("ten digits") << u"0101234567"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void leavingTheNumberBox() {
        QFETCH(QString, keys);
        QFETCH(bool, complains);
        Home h;
        MsgBoxRecorder boxes;
        frmSpam w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtHandPhone->setFocus();
        QTRY_VERIFY(w.txtHandPhone->hasFocus());
        QTest::keyClicks(w.txtHandPhone, keys);

        if (complains) boxes.expect(MsgResult::OK);
        // Return moves focus away from the box, which is what triggers the length check.
        QTest::keyClick(w.txtHandPhone, Qt::Key_Return); // Enter moves on
        QVERIFY(!w.txtHandPhone->hasFocus());
        QCOMPARE(boxes.boxes().size(), 0); // shown after the focus event, not inside it
        if (complains) {
            QTRY_COMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.boxes()[0].text, QString::fromUtf16(SpamText::kRetype));
            QCOMPARE(boxes.boxes()[0].icon, MsgIcon::Information);
            QCOMPARE(boxes.boxes()[0].title, u"확인"_s);
            // After the complaint, focus comes back to the box so the number can be retyped.
            QTRY_VERIFY(w.txtHandPhone->hasFocus());
        } else {
            QTest::qWait(20);
            QCOMPARE(boxes.boxes().size(), 0);
            QVERIFY(!w.txtHandPhone->hasFocus());
        }
        // The focused box is painted grey and the unfocused one white, so the colour follows
        // wherever focus ended up.
        QCOMPARE(w.txtHandPhone->palette().color(QPalette::Base),
                 w.txtHandPhone->hasFocus() ? QColor(223, 223, 221) : QColor(255, 255, 255));
        QTest::qWait(20);
        // The second wait shows that returning focus to the box does not raise the complaint
        // again.
        QCOMPARE(boxes.boxes().size(), complains ? 1 : 0); // once, no bouncing
    }

    void closingWithAShortNumberShowsNothing() {
        Home h;
        MsgBoxRecorder boxes;
        // QPointer becomes null once the window is deleted, which lets the case wait for the
        // deletion.
        QPointer<frmSpam> w = Form<frmSpam>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtHandPhone->setFocus();
        QTRY_VERIFY(w->txtHandPhone->hasFocus());
        QTest::keyClicks(w->txtHandPhone, u"010123"_s);
        // Leaving the box and closing the window before the check runs.
        QTest::keyClick(w->txtHandPhone, Qt::Key_Return);
        // Exit brings IdleCount back to zero and unloads the window in the same press, before the
        // deferred check can run.
        IdleCount = 5;
        Press(w->pctExit);
        QCOMPARE(IdleCount, 0);
        QVERIFY(!IsLoaded<frmSpam>());
        QTRY_VERIFY(w.isNull());
        QTest::qWait(20);
        QCOMPARE(boxes.boxes().size(), 0);

        // Opening it again runs the load again.
        Seed({u"01811112222"_s});
        frmSpam* again = Form<frmSpam>();
        QCOMPARE(again->cboMobile->currentIndex(), 0);
        QCOMPARE(again->txtHandPhone->text(), u""_s);
        QCOMPARE(again->txtTotalCount->text(), u"11"_s);
        UnloadForm(again);
    }

    void openedFromTheMainMenuBesideTheWorkWindows() {
        Home h;
        // The clock and the user are set before the main window is created.
        Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        gUserID = u"u1"_s;
        MsgBoxRecorder boxes;
        EndProgramRecorder end;
        // The spam window is unregistered first, so the menu item can be seen disabled until
        // RegisterSpamWindow enables it.
        UnregisterWindow(u"frmSpam"_s);
        RegisterTestWindow(u"frmSearchSend"_s, FormKind::Work);
        MDImain* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QAction* item = main->MainMenu->findChild<QAction*>(u"mnuSpam"_s);
        QVERIFY(item);
        QVERIFY(!item->isEnabled());
        RegisterSpamWindow();
        QVERIFY(item->isEnabled());

        QWidget* work = ShowWindow(u"frmSearchSend"_s);
        QVERIFY(work);
        // Triggering the menu item brings IdleCount back to zero.
        IdleCount = 9;
        item->trigger();
        QCOMPARE(IdleCount, 0);
        QPointer<frmSpam> spam = qobject_cast<frmSpam*>(FindForm(u"frmSpam"_s));
        QVERIFY(spam);
        QVERIFY(spam->isVisible());
        QVERIFY(spam->isWindow());
        // The window opens as a top-level window outside the MDI area, next to the still-open work
        // window.
        QVERIFY(!qobject_cast<QMdiSubWindow*>(spam->parentWidget()));
        QVERIFY(IsFormLoaded(u"frmSearchSend"_s)); // the work window stays open
        QVERIFY(work->isVisible());

        // Opened again while open: the same window, as the user left it.
        spam->cboMobile->setCurrentIndex(8);
        item->trigger();
        QCOMPARE(FindForm(u"frmSpam"_s), spam.data());
        QCOMPARE(spam->cboMobile->currentIndex(), 8);

        // The work windows' closing leaves it open; closing it unloads it.
        CloseAllForm(false);
        QVERIFY(IsFormLoaded(u"frmSpam"_s));
        UnloadForm(spam);
        QTRY_VERIFY(spam.isNull());
        // After an unload, the menu item builds a new window, which starts at kind 0.
        item->trigger();
        auto* again = qobject_cast<frmSpam*>(FindForm(u"frmSpam"_s));
        QVERIFY(again);
        QCOMPARE(again->cboMobile->currentIndex(), 0);
        QCOMPARE(boxes.boxes().size(), 0);

        // Closes everything, deletes the main window and flushes deferred deletions, then restores
        // the registry and the clock, so later cases start clean.
        CloseAllForm(true);
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterWindow(u"frmSearchSend"_s);
        Clock::Reset();
    }

    void workbookRead() {
        Home h;
        MsgBoxRecorder boxes;
        FileChoices files;
        // One queued answer, so the first dialog gets this file and the second press finds no
        // answer and counts as cancelled.
        files.answers << Fixture(u"spam_numbers.xls"_s);
        frmSpam w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Press(w.pctExcel);
        QCOMPARE(boxes.boxes().size(), 0);
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests[0].kind, FileDialogRequest::Kind::Open);
        QCOMPARE(files.requests[0].title, u"Open File"_s);
        QCOMPARE(files.requests[0].filter, u"Excel File(*.xls)"_s);
        QCOMPARE(Shown(w.vsReadExcel),
                 // The title is no number: shown as written, as a receiver is.
                 (QStringList{u"수신번호"_s, u"010-1234-5678"_s, u"011-234-5678"_s, u"016-123-4567"_s,
                              u"010-1234-5678"_s, u""_s, u"017-1234-5678"_s}));
        // The title row and the blank row are not ticked. Every well-formed number is ticked,
        // including the repeated 010-1234-5678 and the ten-digit 011.
        QCOMPARE(Marks(w.vsReadExcel), u".xxxx.x"_s);
        // The read count covers all seven rows, title and blank included; the selected count
        // covers only the five ticked ones.
        QCOMPARE(w.txtReadCount->text(), u"7"_s);
        QCOMPARE(w.txtSelCount->text(), u"5"_s);
        QCOMPARE(Stored().size(), kSeed.size()); // reading registers nothing

        // An invalid row cannot be checked; a valid one goes off and on.
        ClickCell(w.vsReadExcel, 1, 1);
        ClickCell(w.vsReadExcel, 6, 0);
        QCOMPARE(Marks(w.vsReadExcel), u".xxxx.x"_s);
        QCOMPARE(w.txtSelCount->text(), u"5"_s);
        // Row 3 is 011-234-5678. Unticking and reticking it moves the selected count from 5 to 4
        // and back.
        ClickCell(w.vsReadExcel, 3, 1);
        QCOMPARE(Marks(w.vsReadExcel), u".x.xx.x"_s);
        QCOMPARE(w.txtSelCount->text(), u"4"_s);
        ClickCell(w.vsReadExcel, 3, 0);
        QCOMPARE(Marks(w.vsReadExcel), u".xxxx.x"_s);
        QCOMPARE(w.txtSelCount->text(), u"5"_s);
        ClickHeader(w.vsReadExcel, 0);
        QCOMPARE(Marks(w.vsReadExcel), u".xxxx.x"_s);
        QCOMPARE(w.txtReadCount->text(), u"7"_s);

        // A cancelled choice keeps the import.
        Press(w.pctExcel);
        // Eight rows are one header plus the seven that were read, so the earlier import is
        // unchanged.
        QCOMPARE(w.vsReadExcel->Rows(), 8);
        QCOMPARE(w.txtReadCount->text(), u"7"_s);
    }

    // A number in a form of its own is shown as written, as in every other
    // window, and cannot be ticked; numbers of digits, dashes and blanks are
    // laid out.
    void workbookOddFormsShownAsWritten() {
        Home h;
        MsgBoxRecorder boxes;
        FileChoices files;
        files.answers << u"numbers.xls"_s;
        SheetContent sheet;
        sheet.status = SheetStatus::Ok;
        sheet.columns = 1;
        // Four rows in a single column, each written in a different form.
        sheet.rows = {{u"+82-10-3000-0002"_s}, {u"010.3000.0003"_s}, {u"010 3000 0005"_s}, {u"1030000006"_s}};
        // Swaps in a reader that returns this sheet for any path. The previous reader is kept so
        // it can be restored right after the press.
        const SheetReader previous = SetSheetReader([sheet](const QString&) { return sheet; });
        frmSpam w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Press(w.pctExcel);
        SetSheetReader(previous);
        QCOMPARE(Shown(w.vsReadExcel), (QStringList{u"+82-10-3000-0002"_s, u"010.3000.0003"_s,
                                                    u"010-3000-0005"_s, u"010-3000-0006"_s}));
        // The +82 and dotted forms stay as written and unticked. The spaced form and 1030000006
        // are laid out as 010-3000-0005 and 010-3000-0006, and both are ticked.
        QCOMPARE(Marks(w.vsReadExcel), u"..xx"_s);
        ClickCell(w.vsReadExcel, 1, 1);
        QCOMPARE(Marks(w.vsReadExcel), u"..xx"_s);
        QCOMPARE(boxes.boxes().size(), 0);
    }

    // The busy pointer and the progress window while the workbook is read,
    // both gone afterwards; the window gone before the failure's message.
    void workbookReadShowsProgress_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("read");
        // The text ReadWatch records while the read is in progress.
        const QString during = u"read: pointer busy, 읽는중 on screen at 0%"_s;
        QTest::newRow("workbook") << u"spam_numbers.xls"_s << QStringList{during} << u"7"_s;
        // On a failure the progress window is gone by the time the message box appears, and no
        // rows are counted.
        QTest::newRow("not a workbook")
            << u"not_a_workbook.xls"_s << QStringList{during, u"box: no progress"_s} << u"0"_s;
    }
    void workbookReadShowsProgress() {
        QFETCH(QString, file);
        QFETCH(QStringList, seen);
        QFETCH(QString, read);
        Home h;
        MsgBoxRecorder boxes;
        // Any box is answered with OK, so the failure's message does not block the case.
        boxes.allowAny(MsgResult::OK);
        FileChoices files;
        files.answers << Fixture(file);
        frmSpam w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ReadWatch watch;
        Press(w.pctExcel);
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(watch.seen, seen);
        // After either outcome, the pointer is back to normal and no progress window remains.
        QCOMPARE(PointerAndProgress(), u"pointer normal, no progress"_s);
        QCOMPARE(w.txtReadCount->text(), read);
    }

    void workbookRegistersTheCheckedRows() {
        // Seeds the 017 number from the workbook and an unrelated 011 number.
        Home h({u"01712345678"_s, u"01111111111"_s});
        MsgBoxRecorder boxes;
        FileChoices files;
        files.answers << Fixture(u"spam_numbers.xls"_s);
        frmSpam w;
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Press(w.pctExcel);
        // Unticks row 3, so only the remaining ticked rows are registered.
        ClickCell(w.vsReadExcel, 3, 1); // 011-234-5678 stays out
        // Kind 1 (010) decides the list that is refreshed after the registration.
        w.cboMobile->setCurrentIndex(1);

        // Registration brings IdleCount back to zero.
        IdleCount = 7;
        Press(w.pctRecord);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(boxes.boxes().size(), 0);
        // Once each, the duplicate and the number already listed skipped silently.
        QCOMPARE(Stored(),
                 (QStringList{u"01012345678"_s, u"01111111111"_s, u"0161234567"_s, u"01712345678"_s}));
        QCOMPARE(Shown(w.vsSpam), QStringList{u"010-1234-5678"_s});
        QCOMPARE(w.txtSrchCount->text(), u"1"_s);
        QCOMPARE(w.txtTotalCount->text(), u"4"_s);
        // The import stays as it was.
        QCOMPARE(Marks(w.vsReadExcel), u".x.xx.x"_s);
        QCOMPARE(w.txtReadCount->text(), u"7"_s);
        QCOMPARE(w.txtSelCount->text(), u"4"_s);

        // Kind 0 with an empty search box lists every number, with no message.
        w.cboMobile->setCurrentIndex(0);
        w.txtSrchVal->setText(u" "_s);
        Press(w.pctRecord);
        QCOMPARE(boxes.boxes().size(), 0);
        QCOMPARE(w.vsSpam->Rows(), 5);
        QCOMPARE(w.txtSrchVal->text(), u""_s);
    }

    void workbookRegistrationFailureRegistersNothing() {
        // Starts from an empty table, so any stored row would have to come from the import.
        Home h(QStringList{});
        // Only the 017 number is refused, so the other ticked numbers would insert; the empty
        // table afterwards shows the whole registration is rolled back.
        Exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblSpam WHEN NEW.SpamNumber = '01712345678' "
             "BEGIN SELECT RAISE(ABORT, 'no 017 numbers today'); END"_s);
        MsgBoxRecorder boxes;
        FileChoices files;
        files.answers << Fixture(u"spam_numbers.xls"_s);
        frmSpam w;
        Press(w.pctExcel);
        w.cboMobile->setCurrentIndex(8);
        boxes.expect(MsgResult::OK);
        Press(w.pctRecord);
        QCOMPARE(boxes.texts(),
                 QStringList{u"데이타베이스가 요청을 처리하지 못했습니다.\rno 017 numbers today"_s});
        QCOMPARE(boxes.boxes()[0].icon, MsgIcon::None);
        QCOMPARE(Stored(), QStringList{}); // the rows before the failure are rolled back
        // After the failure nothing is listed, and the counts stay as the load left them: total 0
        // and search count blank, since no search ever ran.
        QCOMPARE(w.vsSpam->Rows(), 1);     // nothing refreshed
        QCOMPARE(w.txtTotalCount->text(), u"0"_s);
        QCOMPARE(w.txtSrchCount->text(), u""_s);
    }

    void unreadableWorkbook_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Files that exist but cannot be read as .xls get a second line naming the format; a
        // missing file gets the first line only.
        QTest::newRow("not a workbook")
            << Fixture(u"not_a_workbook.xls"_s)
            << u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("Office Open file")
            << Fixture(u"office_open.xlsx"_s)
            << u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("no such file")
            << Fixture(u"no_such_file.xls"_s) << u"선택하신 Excel 문서를 열지 못했습니다."_s;
    }
    void unreadableWorkbook() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        Home h;
        MsgBoxRecorder boxes;
        FileChoices files;
        // First the good workbook, then the failing path for the second press.
        files.answers << Fixture(u"spam_numbers.xls"_s) << path;
        frmSpam w;
        Press(w.pctExcel);
        // A successful read comes first, so the failure can be seen clearing it.
        QCOMPARE(w.txtReadCount->text(), u"7"_s);

        boxes.expect(MsgResult::OK);
        Press(w.pctExcel);
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.boxes()[0].icon, MsgIcon::Information);
        QCOMPARE(boxes.boxes()[0].title, u"확인"_s);
        // After a failed read, the grid holds only its header and both counts return to 0.
        QCOMPARE(w.vsReadExcel->Rows(), 1);
        QCOMPARE(w.vsReadExcel->TextMatrix(0, 1), u"수신번호"_s);
        QCOMPARE(w.txtReadCount->text(), u"0"_s);
        QCOMPARE(w.txtSelCount->text(), u"0"_s);

        // With nothing imported, registration stores nothing new.
        Press(w.pctRecord);
        QCOMPARE(Stored().size(), kSeed.size());
    }
};

// Creates the application object the widgets need and runs initTestCase, then each test slot;
// every _data function supplies its slot's rows.
QTEST_MAIN(TestFrmSpam)
#include "tst_frmspam.moc"
