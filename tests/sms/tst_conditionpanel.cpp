// The condition panel in a recipient picker, driven as a user drives it: the
// kind click and what it shows and empties, the operator button, what the
// value and date boxes take, the search filling the picker grid, refused
// rows and a statement the database refuses.

#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/inputmode.h"
#include "platform/qttranslation.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "shell/writelog.h"
#include "sms/ConditionPanel.h"
#include "sms/RecipientPicker.h"
#include "sms/frmSMSSend.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// userA's kind list positions.
constexpr int kScore = 10;     // 점수, number
constexpr int kJoined = 11;    // 가입일, date
constexpr int kMemo = 12;      // 메모, text
// Position 13 has the same caption as a built-in kind but holds numbers. valueBoxInput uses both
// to show that the input rule follows the chosen position, not the caption.
constexpr int kAddrField = 13; // 주소, number

// Turns a comma list into ints: "320, 321, 324" gives {320, 321, 324}. Empty parts are skipped and
// spaces trimmed, and a part that is no number becomes 0 by QString::toInt.
QList<int> Ids(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}

// The user's choice of a kind: the item selected, then its click.
void ChooseKind(QComboBox* kind, int position) {
    kind->setCurrentIndex(position);
    // Qt emits activated only for a user's pick, not on setCurrentIndex, so it is emitted by hand
    // with the same position. startState shows that a selection without it leaves the boxes
    // untouched.
    emit kind->activated(position);
}

// Delivers a committed input-method string at once, as an input method's commit would, so text
// arrives without key events. valueBoxInput uses it to see whether a row takes Hangul.
void TypeIme(QWidget* box, const QString& commit) {
    QInputMethodEvent event;
    event.setCommitString(commit);
    QCoreApplication::sendEvent(box, &event);
}

} // namespace

// Every slot starts from init's fresh home, database, user, clock and picker window with the
// condition panel shown, and cleanup tears them down, so no slot sees another's typing or database
// changes.
class TestConditionPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void panelSwitch();
    void kindClick_data();
    void kindClick();
    void operatorCycle();
    void valueBoxInput_data();
    void valueBoxInput();
    void datePadding_data();
    void datePadding();
    void search();
    void refusals_data();
    void refusals();
    void refusedStatement();
    void composer();

private:
    // Fills row i: the kind chosen, then the boxes typed into.
    void FillRow(int i, int kind, const QString& value, const QString& year = {}, const QString& month = {},
                 const QString& day = {});
    // The ids of the rows the picker's grid shows now, in grid order, for comparison with Ids().
    QList<int> GridIdsNow() const { return GridIds(m_host->picker()->FG); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<PickerHost> m_host;
    // Points at the panel attached inside m_host's window, and is cleared in cleanup before that
    // window goes.
    ConditionPanel* m_panel = nullptr;
};

void TestConditionPanel::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"sms_addressbook.sql"_s);
    LoadSqlFixture(u"sms_conditions.sql"_s);
    gUserID = u"userA"_s;
    // A fixed today, so age and date conditions compare against a known date rather than the run's
    // clock.
    Clock::SetNow(QDateTime(QDate(2020, 3, 15), QTime(10, 0)));
    m_host = std::make_unique<PickerHost>();
    m_panel =
        ConditionPanel::AttachTo(*m_host->picker(), m_host->window()->findChild<QWidget*>(u"fraPanels"_s));
    QVERIFY(m_panel);
    // composer checks that a real form yields 14 kinds: ten built-in captions plus userA's four
    // fields.
    m_panel->InitConditionLists();
    // The AND/OR list is filled by hand in the order frmSMSSend's panel has in composer: index 0
    // AND, index 1 OR.
    m_panel->Combo2->addItems({u"AND"_s, u"OR"_s});
    m_panel->Combo2->setCurrentIndex(0);
    m_host->window()->show();
    m_host->window()->activateWindow();
    // Waiting for the window to be active lets the focus checks and clicks below land on it.
    QVERIFY(QTest::qWaitForWindowActive(m_host->window()));
    // Shows the condition panel, so each slot starts with it visible and the group tree hidden, as
    // panelSwitch checks.
    ClickWidget(m_host->picker()->pctCondition);
}

void TestConditionPanel::cleanup() {
    // Members are dropped in the reverse of init's order. The panel pointer goes first, since the
    // panel lives in the host's window, then the window, then the home.
    m_panel = nullptr;
    m_host.reset();
    m_home.reset();
    gUserID.clear();
    // Restores the real clock so the fixed 2020-03-15 does not carry into the next slot.
    Clock::Reset();
}

void TestConditionPanel::FillRow(int i, int kind, const QString& value, const QString& year,
                                 const QString& month, const QString& day) {
    // The kind is chosen first because a kind click empties the row's boxes (see kindClick);
    // filling them first would lose the value and date.
    ChooseKind(m_panel->Combo3.at(i), kind);
    m_panel->Text15.at(i)->setText(value);
    m_panel->txtYear.at(i)->setText(year);
    m_panel->txtMonth.at(i)->setText(month);
    m_panel->txtDay.at(i)->setText(day);
}

void TestConditionPanel::startState() {
    QCOMPARE(m_panel->objectName(), u"pnlCondition"_s);
    QStringList items = ConditionKindCaptions();
    // The kind list is the built-in captions followed by userA's fields in position order. With
    // kScore at 10, the built-in part has ten entries and every row has 14.
    items << u"점수"_s << u"가입일"_s << u"메모"_s << u"주소"_s;
    for (int i = 0; i < kConditionRows; ++i) {
        QComboBox* kind = m_panel->Combo3.at(i);
        QCOMPARE(kind->objectName(), u"Combo3_%1"_s.arg(i));
        QStringList shown;
        for (int k = 0; k < kind->count(); ++k)
            shown << kind->itemText(k);
        QCOMPARE(shown, items);
        QCOMPARE(kind->currentIndex(), 0);
        // Selecting the empty kind at load is no click: the box keeps its text.
        QCOMPARE(m_panel->Text15.at(i)->text(), u"검색어"_s);
        QCOMPARE(m_panel->cmdCompare.at(i)->text(), u"="_s);
        QVERIFY(m_panel->Text15.at(i)->isVisible());
        QVERIFY(!m_panel->framDate.at(i)->isVisible());
    }
    // Every row unused: the search lists every contact of the user.
    ClickWidget(m_panel->pctSearch1);
    // 52 is the number of userA's contacts in the loaded address book, since no row restricts the
    // search.
    QCOMPARE(GridIdsNow().size(), 52);
}

void TestConditionPanel::panelSwitch() {
    RecipientPicker* picker = m_host->picker();
    QVERIFY(picker->pctCondition->isEnabled());
    // The three buttons show one view at a time: group tree, pnlHanIndex or condition panel.
    ClickWidget(picker->pctGroup);
    QVERIFY(!m_panel->isVisible());
    ClickWidget(picker->pctHanIndex);
    QVERIFY(picker->pnlHanIndex->isVisible());
    ClickWidget(picker->pctCondition);
    QVERIFY(m_panel->isVisible());
    // Choosing the condition panel hides both other views, and going back to groups hides the
    // panel and brings the tree back.
    QVERIFY(!picker->TV->isVisible());
    QVERIFY(!picker->pnlHanIndex->isVisible());
    ClickWidget(picker->pctGroup);
    QVERIFY(!m_panel->isVisible());
    QVERIFY(picker->TV->isVisible());
}

void TestConditionPanel::kindClick_data() {
    QTest::addColumn<int>("before"); // the kind chosen first
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("year");
    QTest::addColumn<bool>("month");
    QTest::addColumn<bool>("day");
    QTest::addColumn<bool>("dropField"); // the field is gone before the click

    // An age row shows the date group with year and month and no day. The before kind always
    // differs from the chosen one, so the click is a real change.
    QTest::newRow("나이") << int(kKindAddress) << int(kKindAge) << false << true << true << true << false
                          << false;
    // Birthday and wedding rows take month and day only.
    QTest::newRow("생일") << int(kKindAge) << int(kKindBirthday) << false << true << false << true << true
                          << false;
    QTest::newRow("결혼기념일") << int(kKindAge) << int(kKindWedding) << false << true << false << true
                                << true << false;
    // These kinds use the value box and hide the group. After a birthday row, the group's month
    // and day stay set visible and its year hidden, so hiding the group does not reset its boxes.
    for (int kind : {int(kKindNone), int(kKindGroup), int(kKindSex), int(kKindAddress), int(kKindCompany),
                     int(kKindDepartment), int(kKindPosition)})
        QTest::newRow(qPrintable(u"value kind %1"_s.arg(kind)))
            << int(kKindBirthday) << kind << true << false << false << true << true << false;
    // A user date field shows the whole group with all three boxes.
    QTest::newRow("date field") << int(kKindAddress) << kJoined << false << true << true << true << true
                                << false;
    // Number and text fields after an age row bring the value box back, and inside the hidden
    // group year and month stay as age left them.
    QTest::newRow("number field") << int(kKindAge) << kScore << true << false << true << true << false
                                  << false;
    QTest::newRow("text field") << int(kKindAge) << kMemo << true << false << true << true << false << false;
    // With the memo definition deleted just before the click, that position opens the date group
    // with all three boxes instead of the value box.
    QTest::newRow("a field that is gone")
        << int(kKindAge) << kMemo << false << true << true << true << false << true;
}

void TestConditionPanel::kindClick() {
    QFETCH(int, before);
    QFETCH(int, kind);
    QFETCH(bool, value);
    QFETCH(bool, frame);
    QFETCH(bool, year);
    QFETCH(bool, month);
    QFETCH(bool, day);
    QFETCH(bool, dropField);

    // Row 4 is primed with a kind, a non-default operator and "12" in each box, and row 5 with its
    // own text. This way the click's effect on one row can be told apart from the rest.
    constexpr int row = 4;
    ChooseKind(m_panel->Combo3.at(row), before);
    m_panel->cmdCompare.at(row)->setText(u">"_s);
    for (QLineEdit* box : {m_panel->Text15.at(row), m_panel->txtYear.at(row), m_panel->txtMonth.at(row),
                           m_panel->txtDay.at(row)})
        box->setText(u"12"_s);
    m_panel->Text15.at(row + 1)->setText(u"다른 줄"_s);
    // The field is deleted after the first kind is chosen, so only the second click meets the
    // missing definition.
    if (dropField) {
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"DELETE FROM tblFreeField WHERE FieldName = '메모'"_s));
    }

    ChooseKind(m_panel->Combo3.at(row), kind);

    QCOMPARE(m_panel->Text15.at(row)->isVisible(), value);
    QCOMPARE(m_panel->framDate.at(row)->isVisible(), frame);
    // Inside the group: the boxes as set (the group's own visibility aside).
    QCOMPARE(m_panel->txtYear.at(row)->isVisibleTo(m_panel->framDate.at(row)), year);
    QCOMPARE(m_panel->lblYear.at(row)->isVisibleTo(m_panel->framDate.at(row)), year);
    QCOMPARE(m_panel->txtMonth.at(row)->isVisibleTo(m_panel->framDate.at(row)), month);
    QCOMPARE(m_panel->lblMonth.at(row)->isVisibleTo(m_panel->framDate.at(row)), month);
    QCOMPARE(m_panel->txtDay.at(row)->isVisibleTo(m_panel->framDate.at(row)), day);
    QCOMPARE(m_panel->lblDay.at(row)->isVisibleTo(m_panel->framDate.at(row)), day);
    // The click empties every box of the row whatever the kind, while the operator keeps ">" and
    // the next row keeps its text.
    for (QLineEdit* box : {m_panel->Text15.at(row), m_panel->txtYear.at(row), m_panel->txtMonth.at(row),
                           m_panel->txtDay.at(row)})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(m_panel->cmdCompare.at(row)->text(), u">"_s);
    QCOMPARE(m_panel->Text15.at(row + 1)->text(), u"다른 줄"_s);
}

void TestConditionPanel::operatorCycle() {
    // Row 2 starts at "=", and five clicks walk "<", "<=", ">", ">=" and back to "=".
    QPushButton* op = m_panel->cmdCompare.at(2);
    QStringList seen;
    for (int k = 0; k < 5; ++k) {
        QTest::mouseClick(op, Qt::LeftButton);
        seen << op->text();
    }
    QCOMPARE(seen, (QStringList{u"<"_s, u"<="_s, u">"_s, u">="_s, u"="_s}));
    // A text outside the cycle, such as "<>", goes to "=" on the next click.
    op->setText(u"<>"_s);
    QTest::mouseClick(op, Qt::LeftButton);
    QCOMPARE(op->text(), u"="_s);
    // The operator is per row: no other row's button moved.
    for (int i = 0; i < kConditionRows; ++i)
        if (i != 2) QCOMPARE(m_panel->cmdCompare.at(i)->text(), u"="_s);
}

void TestConditionPanel::initTestCase() {
    // The box's menu is picked by the Korean texts a user sees.
    QVERIFY(InstallQtTranslation());
}

void TestConditionPanel::valueBoxInput_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("inputMethod");
    // After typing, pastes of "3x" and "45" by Ctrl+V, Shift+Insert and the
    // box's menu. A number row refuses the first whole and takes the digits.
    QTest::addColumn<QString>("afterPastes");
    // Number row trace: typing "1a2b" keeps "12" and the committed "가" is dropped. Then "3x" is
    // refused whole and "45" is taken, Shift+Insert adds the "45" still on the clipboard, both
    // later "3x" pastes are refused and the last "45" is taken: "12"+"45"+"45"+"45" gives
    // "12454545".
    QTest::newRow("number field") << kScore << u"12"_s << false << u"12454545"_s;
    QTest::newRow("field named like a built-in kind") << kAddrField << u"12"_s << false << u"12454545"_s;
    // Text rows keep every character and every paste: "1a2b가", then "3x", "45", "45", "3x", "3x",
    // "45".
    QTest::newRow("text field") << kMemo << u"1a2b가"_s << true << u"1a2b가3x45453x3x45"_s;
    // The built-in kind with that same caption takes text, so the rule follows the chosen
    // position, not its caption.
    QTest::newRow("built-in 주소, with a number field of that name")
        << int(kKindAddress) << u"1a2b가"_s << true << u"1a2b가3x45453x3x45"_s;
    QTest::newRow("group") << int(kKindGroup) << u"1a2b가"_s << true << u"1a2b가3x45453x3x45"_s;
}

void TestConditionPanel::valueBoxInput() {
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QFETCH(bool, inputMethod);
    QLineEdit* box = m_panel->Text15.at(1);
    ChooseKind(m_panel->Combo3.at(1), kind);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, u"1a2b"_s);
    TypeIme(box, u"가"_s);
    QCOMPARE(box->text(), expected);
    // Number rows have the input method off and do not take the committed "가"; text rows keep it
    // on, in Hangul mode.
    QCOMPARE(box->testAttribute(Qt::WA_InputMethodEnabled), inputMethod);
    QCOMPARE(GetInputMode(box), inputMethod ? InputMode::Hangul : InputMode::Off);

    QFETCH(QString, afterPastes);
    PressKeys(box, u"\x16"_s, u"3x"_s);
    PressKeys(box, u"\x16"_s, u"45"_s);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); // the clipboard holds "45"
    // The clipboard is set directly here, and the following Shift+Insert pastes this "3x".
    QApplication::clipboard()->setText(u"3x"_s);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    PressKeys(box, u"\x10"_s, u"3x"_s);
    PressKeys(box, u"\x10"_s, u"45"_s);
    QCOMPARE(box->text(), afterPastes);
}

void TestConditionPanel::datePadding_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("month 7") << u"txtMonth"_s << u"7"_s << u"07"_s;
    QTest::newRow("day 7") << u"txtDay"_s << u"7"_s << u"07"_s;
    QTest::newRow("day 12") << u"txtDay"_s << u"12"_s << u"12"_s;
    QTest::newRow("month empty") << u"txtMonth"_s << QString() << QString();
    QTest::newRow("year 7") << u"txtYear"_s << u"7"_s << u"7"_s;
    QTest::newRow("letters dropped") << u"txtYear"_s << u"19a8"_s << u"198"_s;
}

void TestConditionPanel::datePadding() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    // A date field, so all three boxes of row 0's group are shown and take input.
    ChooseKind(m_panel->Combo3.at(0), kJoined);
    // Boxes are named per row with a "_0" suffix for row 0, so the data column names the box
    // without its row.
    auto* edit = m_panel->findChild<QLineEdit*>(box + u"_0"_s);
    QVERIFY(edit);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    // Moving focus to the kind box makes the date box lose focus, and the box is checked
    // afterwards. A lone "7" in month or day becomes "07" and "12" stays; a year is not padded, an
    // empty box stays empty, and letters are gone: "19a8" leaves "198".
    m_panel->Combo3.at(0)->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), left);
}

void TestConditionPanel::search() {
    // With OR, a contact that matches any one row is listed.
    m_panel->Combo2->setCurrentIndex(1); // OR
    FillRow(0, kKindGroup, u"결혼"_s);
    FillRow(1, kKindAddress, u"서울"_s);
    // FillRow uses setText with no focus change, so "5" reaches the search unpadded.
    FillRow(2, kKindWedding, {}, {}, u"5"_s); // one digit: the search pads it
    ClickWidget(m_panel->pctSearch1);
    FlexGrid* grid = m_host->picker()->FG;
    // Contacts 320, 321 and 324 each match at least one row. The first contact sits in grid row 1,
    // since row 0 is the header.
    QCOMPARE(GridIdsNow(), Ids(u"320, 321, 324"_s));
    QCOMPARE(grid->TextMatrix(1, 1), u"c320"_s);
    QCOMPARE(grid->TextMatrix(1, 2), u"01032000001"_s);
    // Column 3 shows "×" on every listed contact.
    for (int r = 1; r < grid->Rows(); ++r)
        QCOMPARE(grid->TextMatrix(r, 3), u"×"_s);

    // With AND nobody has all three.
    m_panel->Combo2->setCurrentIndex(0);
    ClickWidget(m_panel->pctSearch1);
    // Only the header row is left, as no contact matches group, address and wedding month
    // together.
    QCOMPARE(grid->Rows(), 1);
}

void TestConditionPanel::refusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("before"); // run on the database before the search, "" none
    // Messages a to e match the letters the row names start with. The database's own error text
    // replaces d when the definitions cannot be read.
    const QString a = u"나이 조건값이 없거나 잘못 입력되었습니다."_s;
    const QString b = u"생일 또는 결혼기념일 날짜가 없거나 잘못 입력되었습니다."_s;
    const QString c = u"조건값이 없습니다. 값을 입력후 다시 검색하세요."_s;
    const QString d = u"지정하신 사용자 정의 항목이 없습니다."_s;
    const QString e = u"날짜 조건값 입력이 잘못되었습니다."_s;
    const QString none;
    // Age needs a year and a valid month, so no year, or month 13, is refused.
    QTest::newRow("A: no year") << int(kKindAge) << QString() << QString() << u"03"_s << QString() << a
                                << none;
    QTest::newRow("A: month 13") << int(kKindAge) << QString() << u"1980"_s << u"13"_s << QString() << a
                                 << none;
    QTest::newRow("B: no month") << int(kKindBirthday) << QString() << QString() << QString() << u"1"_s << b
                                 << none;
    // February 30 is no date, so the wedding condition is refused as a missing or wrong date.
    QTest::newRow("B: 02-30") << int(kKindWedding) << QString() << QString() << u"2"_s << u"30"_s << b
                              << none;
    // The box's placeholder text counts as no value, and so does a sex value that names neither.
    QTest::newRow("C: 검색어") << int(kKindCompany) << u"검색어"_s << QString() << QString() << QString() << c
                               << none;
    QTest::newRow("C: sex naming neither")
        << int(kKindSex) << u"x"_s << QString() << QString() << QString() << c << none;
    QTest::newRow("D: field gone") << kMemo << u"vip"_s << QString() << QString() << QString() << d
                                   << u"DELETE FROM tblFreeField WHERE FieldName = '메모'"_s;
    // A user date field needs a full valid date, so a missing day or month 00 is refused.
    QTest::newRow("E: no day") << kJoined << QString() << u"2020"_s << u"01"_s << QString() << e << none;
    QTest::newRow("E: month 00") << kJoined << QString() << u"2020"_s << u"00"_s << u"01"_s << e << none;
    // The definitions cannot be read (their table gone for a while): the
    // database's message, not a field the user does not have.
    QTest::newRow("definitions unread")
        << kMemo << u"vip"_s << QString() << QString() << QString() << u"no such table: tblFreeField"_s
        << u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s;
}

void TestConditionPanel::refusals() {
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, message);
    QFETCH(QString, before);

    // A result in the grid first.
    FillRow(0, kKindAddress, u"서울"_s);
    ClickWidget(m_panel->pctSearch1);
    QCOMPARE(GridIdsNow(), Ids(u"324, 330"_s));

    // Row 3 is bad, and so is row 5 after it.
    FillRow(3, kind, value, year, month, day);
    // Row 5 has an empty group value, yet only one box is expected, so checking stops at the first
    // bad row, row 3.
    FillRow(5, kKindGroup, {});
    if (!before.isEmpty()) {
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(before));
    }
    // Focus starts on the search button, so the move to row 3's kind box comes from the refusal.
    m_panel->pctSearch1->setFocus();
    MsgBoxRecorder boxes;
    // The recorder answers the expected box with OK and keeps its text, icon and title.
    boxes.expect(MsgResult::OK);
    ClickWidget(m_panel->pctSearch1);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().text, message);
    QCOMPARE(boxes.boxes().first().icon, MsgIcon::Information);
    QCOMPARE(boxes.boxes().first().title, u"확인"_s);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_panel->Combo3.at(3)));
    QCOMPARE(GridIdsNow(), Ids(u"324, 330"_s));
}

void TestConditionPanel::refusedStatement() {
    // A panel whose select list the database does not know, over the same grid.
    RecipientPicker* picker = m_host->picker();
    // The panel gets a select list naming a column the database lacks and a callback that shows
    // its records in the same grid. It is attached to no window.
    ConditionPanel broken(u"m.NoSuchColumn"_s, [picker](const PickerRecords& r) { picker->ShowRecords(r); });
    broken.InitConditionLists();
    broken.Combo2->addItems({u"AND"_s, u"OR"_s});
    // The working panel's search fills the grid first, so the broken one emptying it can be seen.
    ClickWidget(m_panel->pctSearch1);
    QVERIFY(picker->FG->Rows() > 1);

    MsgBoxRecorder boxes; // any box fails the test
    // The broken panel is never shown, so its release handler is called directly rather than
    // clicked.
    broken.pctSearch1_Release();
    // The refused statement leaves only the header row and shows no box. It writes the database
    // error, which names the column, to the log file.
    QCOMPARE(picker->FG->Rows(), 1);
    QVERIFY(boxes.boxes().isEmpty());
    QFile log(gLogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(u"NoSuchColumn"_s));
}

void TestConditionPanel::composer() {
    // Loaded twice: the second load lists each kind once again.
    MsgBoxRecorder boxes;
    // Each load builds a new form. Lists filled twice would show as 4 AND/OR items or 28 kinds,
    // but the counts stay 2 and 14.
    for (int load = 0; load < 2; ++load) {
        QPointer<frmSMSSend> w = Form<frmSMSSend>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ConditionPanel* panel = w->pnlCondition;
        QCOMPARE(w->findChild<ConditionPanel*>(u"pnlCondition"_s), panel);
        QCOMPARE(panel->Combo2->count(), 2);
        QCOMPARE(panel->Combo2->itemText(0), u"AND"_s);
        QCOMPARE(panel->Combo2->itemText(1), u"OR"_s);
        QCOMPARE(panel->Combo2->currentIndex(), 0);
        // 14 kinds: ten built-in captions and userA's four fields.
        QCOMPARE(panel->Combo3.at(6)->count(), 14);
        QCOMPARE(panel->Text15.at(6)->text(), u"검색어"_s);

        RecipientPicker* picker = w->Picker();
        // A fresh form starts on the group tree with the panel hidden, unlike the picker host
        // after init.
        QVERIFY(picker->TV->isVisible());
        QVERIFY(!panel->isVisible());
        ClickWidget(picker->pctCondition);
        QVERIFY(panel->isVisible());
        QVERIFY(!picker->TV->isVisible());
        QVERIFY(!picker->pnlHanIndex->isVisible());

        ChooseKind(panel->Combo3.at(0), kKindAddress);
        // The value arrives through the input method, as when a user types Hangul, and the result
        // matches the first search in refusals.
        TypeIme(panel->Text15.at(0), u"서울"_s);
        ClickWidget(panel->pctSearch1);
        QCOMPARE(GridIds(picker->FG), Ids(u"324, 330"_s));

        UnloadForm(w);
        // Flushing deferred deletes destroys the unloaded form now, and the QPointer turning null
        // proves it, so the next load cannot reuse it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }
    QVERIFY(boxes.boxes().isEmpty());
}

QTEST_MAIN(TestConditionPanel)
#include "tst_conditionpanel.moc"
