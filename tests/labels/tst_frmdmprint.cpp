// The label screen as a user meets it: opened from the main menu over the
// main window, recipients gathered from the folder tree, the index and the
// condition panel, marks toggled in the grid, "×" rows removed, the screen
// cleared, and the window closed again.

#include "labelhost.h"
#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "labels/dmsources.h"
#include "labels/frmDMPrint.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "sms/ConditionPanel.h"
#include "sms/IndexBar.h"
#include "sms/RecipientPicker.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QList<int> Ids(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts))
        out << part.toInt();
    return out;
}

// The user's choice of a kind: the item selected, then its click.
void ChooseKind(QComboBox* kind, int position) {
    kind->setCurrentIndex(position);
    emit kind->activated(position);
}

QStringList Marks(const FlexGrid* grid) {
    QStringList marks;
    for (int r = 1; r < grid->Rows(); ++r)
        marks << grid->TextMatrix(r, kDmColMark);
    return marks;
}

} // namespace

class tst_frmdmprint : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadAndUnload();
    void userFieldsInKindLists();
    void sources();
    void indexEntries();
    void toggle_data();
    void toggle();
    void editMode();
    void removal_data();
    void removal();
    void clear();
    void conditionSearch();
    void conditionRefusal();
    void conditionInputs();
    void senderAddressBox_data();
    void senderAddressBox();

private:
    void Open();
    FlexGrid* FG() const { return m_w->FG; }
    QString Quant() const { return m_w->txtQuant->text(); }
    // The contacts of folder 고객 (2) in the grid.
    void AddCustomers() { ClickNode(m_w->TV, 2); }
    int RowOf(int id) const { return GridRowOf(m_w->FG, id); }

    std::unique_ptr<LabelHost> m_host;
    MsgBoxRecorder* m_boxes = nullptr;
    QPointer<MDImain> m_main;
    QPointer<frmDMPrint> m_w;
};

void tst_frmdmprint::init() {
    m_host = std::make_unique<LabelHost>();
    QVERIFY(m_host->ok());
    m_main = m_host->main();
    m_boxes = m_host->boxes();
}

void tst_frmdmprint::cleanup() {
    m_boxes = nullptr;
    m_host.reset();
}

// Opens the window from the main menu, as the user does.
void tst_frmdmprint::Open() {
    m_w = m_host->OpenScreen();
    QVERIFY(m_w);
}

void tst_frmdmprint::loadAndUnload() {
    QVERIFY(m_main->pctMain->isVisible());
    Open();
    QCOMPARE(m_w->windowTitle(), u"DM발송출력"_s);
    QVERIFY(!m_main->pctMain->isVisible());
    QVERIFY(!m_main->Timer1->isActive());

    // An empty grid with the company columns.
    QCOMPARE(FG()->Rows(), 1);
    QCOMPARE(FG()->Cols(), 10);
    const QStringList headers = {u""_s,     u"선택"_s, u"이  름"_s, u"우편번호"_s, u"주  소"_s,
                                 u"회사"_s, u"부서"_s, u"직책"_s,   u"우편번호"_s, u"주  소"_s};
    for (int c = 0; c < 10; ++c) {
        QCOMPARE(FG()->TextMatrix(0, c), headers.at(c));
        QCOMPARE(FG()->ColHidden(c), c == 0 || c == 3 || c == 4);
    }
    QCOMPARE(FG()->ColWidth(4), 4695);
    QCOMPARE(Quant(), u"0"_s);
    QVERIFY(!m_w->txtQuant->isEnabled());

    // The lists at their first item, the value boxes empty, the tree in front.
    for (QComboBox* list : {m_w->cmbPrtFlag, m_w->cmbEnvelope, m_w->cmbAddress, m_w->pnlCondition->Combo2})
        QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(m_w->cmbPrtFlag->count(), 3);
    QCOMPARE(m_w->cmbEnvelope->itemText(2), u"엽서"_s);
    QCOMPARE(m_w->cmbAddress->itemText(1), u"집"_s);
    QCOMPARE(m_w->pnlCondition->Combo2->itemText(1), u"OR"_s);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(m_w->pnlCondition->Combo3.at(i)->count(), 10);
        QCOMPARE(m_w->pnlCondition->Combo3.at(i)->currentIndex(), 0);
        QCOMPARE(m_w->pnlCondition->Text15.at(i)->text(), QString());
        QCOMPARE(m_w->pnlCondition->cmdCompare.at(i)->text(), u"="_s);
    }
    QVERIFY(m_w->TV->isVisible());
    QVERIFY(!m_w->pnlCondition->isVisible());
    QVERIFY(!m_w->pnlHanIndex->isVisible());
    QVERIFY(m_w->TV->topLevelItemCount() > 0);
    QVERIFY(m_w->pctPrt->isEnabled());
    QCOMPARE(m_w->pnlCondition->objectName(), u"pnlCondition"_s);

    // The exit button closes it and the start pane comes back.
    Release(m_w->pctExit);
    QTRY_VERIFY(!IsFormLoaded(u"frmDMPrint"_s));
    QVERIFY(m_main->pctMain->isVisible());
    QVERIFY(m_main->Timer1->isActive());

    // So does the toolbar's first item.
    Open();
    QVERIFY(!m_main->pctMain->isVisible());
    Release(m_w->pctMenuBar->pctMenu(0));
    QTRY_VERIFY(!IsFormLoaded(u"frmDMPrint"_s));
    QVERIFY(m_main->pctMain->isVisible());
    QVERIFY(m_main->Timer1->isActive());
}

void tst_frmdmprint::userFieldsInKindLists() {
    QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, ?)"_s,
                    {u"u1"_s, u"점수"_s, 1}));
    QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, ?)"_s,
                    {u"u1"_s, u"가입일"_s, 2}));
    QVERIFY(ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, ?)"_s,
                    {u"u2"_s, u"남의것"_s, 3}));
    Open();
    for (int i = 0; i < 7; ++i) {
        QComboBox* kind = m_w->pnlCondition->Combo3.at(i);
        QCOMPARE(kind->count(), 12);
        QCOMPARE(kind->itemText(10), u"점수"_s);
        QCOMPARE(kind->itemText(11), u"가입일"_s);
        QCOMPARE(m_w->pnlCondition->Text15.at(i)->text(), QString());
    }
}

void tst_frmdmprint::sources() {
    Open();
    QAbstractItemModelTester tester(FG()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    IdleCount = 5;
    AddCustomers();
    QCOMPARE(IdleCount, 0);
    QCOMPARE(GridIds(FG()), Ids(u"209 201 202 203 204 205 206 207 208 210"_s));
    // Printable: every company address but 207's and 208's.
    QCOMPARE(Marks(FG()),
             (QStringList{u"△"_s, u"○"_s, u"○"_s, u"△"_s, u"△"_s, u"○"_s, u"○"_s, u"×"_s, u"×"_s, u"○"_s}));
    QCOMPARE(FG()->TextMatrix(RowOf(205), kDmColOffPost), u"012-345"_s);
    QCOMPARE(FG()->TextMatrix(RowOf(206), kDmColOffPost), u"03187"_s);
    QCOMPARE(FG()->TextMatrix(RowOf(209), kDmColName), u"O'Neil"_s);
    QCOMPARE(Quant(), u"8"_s);

    // The same folder again adds nothing.
    AddCustomers();
    QCOMPARE(GridIds(FG()).size(), 10);
    QCOMPARE(Quant(), u"8"_s);

    // The root gives its own contact only, below the rows listed; the
    // subfolder's follow.
    ClickNode(m_w->TV, 1);
    ClickNode(m_w->TV, 3);
    QCOMPARE(GridIds(FG()), Ids(u"209 201 202 203 204 205 206 207 208 210 110 301 302"_s));
    QCOMPARE(Quant(), u"11"_s);
    QVERIFY(!GridIds(FG()).contains(501));
    QVERIFY(m_boxes->boxes().isEmpty());
}

void tst_frmdmprint::indexEntries() {
    Open();
    Release(m_w->pctHanIndex);
    QVERIFY(m_w->pnlHanIndex->isVisible());
    QVERIFY(!m_w->TV->isVisible());
    QVERIFY(!m_w->pnlCondition->isVisible());

    auto* entry15 = m_w->pnlHanIndex->findChild<QWidget*>(u"pctHIndex_15"_s);
    auto* entry0 = m_w->pnlHanIndex->findChild<QWidget*>(u"pctHIndex_0"_s);
    QVERIFY(entry15 && entry0);
    IdleCount = 3;
    ClickWidget(entry15);
    QCOMPARE(IdleCount, 0);
    QVERIFY(entry15->property("selected").toBool());
    QCOMPARE(GridIds(FG()), Ids(u"209 110"_s));
    QCOMPARE(Quant(), u"2"_s);

    // "전체" appends every other contact of the user, never u2's.
    ClickWidget(entry0);
    QVERIFY(entry0->property("selected").toBool());
    QVERIFY(!entry15->property("selected").toBool());
    QCOMPARE(GridIds(FG()), Ids(u"209 110 201 202 203 204 205 206 207 208 210 301 302"_s));
    QCOMPARE(Quant(), u"11"_s);

    // The label's click lists alone: no marking, no idle reset.
    ClickWidget(m_w->pctCancel);
    IdleCount = 3;
    m_w->Lblitem_Click(1);
    QCOMPARE(GridIds(FG()), Ids(u"201"_s));
    QCOMPARE(IdleCount, 3);
    QVERIFY(entry0->property("selected").toBool());

    // The tree comes back in front with the grid as it was.
    Release(m_w->pctGroup);
    QVERIFY(m_w->TV->isVisible());
    QVERIFY(!m_w->pnlHanIndex->isVisible());
    QCOMPARE(GridIds(FG()), Ids(u"201"_s));
}

void tst_frmdmprint::toggle_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("marks"); // after each click
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<int>("boxes");

    QTest::newRow("○ off and on") << 201 << 1 << QStringList{u"×"_s, u"○"_s} << QStringList{u"7"_s, u"8"_s}
                                  << 0;
    QTest::newRow("△ off and back to △")
        << 203 << 1 << QStringList{u"×"_s, u"△"_s} << QStringList{u"7"_s, u"8"_s} << 0;
    QTest::newRow("no company address")
        << 207 << 1 << QStringList{u"×"_s, u"×"_s} << QStringList{u"8"_s, u"8"_s} << 2;
    QTest::newRow("another column") << 201 << 2 << QStringList{u"○"_s, u"○"_s} << QStringList{u"8"_s, u"8"_s}
                                    << 0;
    QTest::newRow("the hidden home address")
        << 207 << 9 << QStringList{u"×"_s, u"×"_s} << QStringList{u"8"_s, u"8"_s} << 0;
}

void tst_frmdmprint::toggle() {
    QFETCH(int, id);
    QFETCH(int, col);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, counts);
    QFETCH(int, boxes);
    Open();
    AddCustomers();
    QCOMPARE(Quant(), u"8"_s);
    m_boxes->allowAny(MsgResult::OK);
    const int row = RowOf(id);
    for (int i = 0; i < marks.size(); ++i) {
        IdleCount = 2;
        ClickCell(FG(), row, col);
        QCOMPARE(IdleCount, 0);
        QCOMPARE(FG()->TextMatrix(row, kDmColMark), marks.at(i));
        QCOMPARE(Quant(), counts.at(i));
    }
    QCOMPARE(m_boxes->boxes().size(), boxes);
    for (const MsgBoxRequest& box : m_boxes->boxes()) {
        QCOMPARE(box.text, u"주소가 없습니다."_s);
        QCOMPARE(box.buttons, MsgButtons::OKOnly);
        QCOMPARE(box.title, ProgramTitle());
    }
}

void tst_frmdmprint::editMode() {
    Open();
    AddCustomers();
    QApplication::setActiveWindow(m_main);
    FG()->setFocus();
    const int row = RowOf(201);
    // Into an address cell: edit mode starts; typing edits the cell.
    ClickCell(FG(), row, kDmColOffName);
    QCOMPARE(FG()->Editable(), int(FlexGrid::EditKbdMouse));

    // The mark column takes no typing.
    ClickCell(FG(), row, kDmColMark); // ○ → ×
    QCOMPARE(FG()->TextMatrix(row, kDmColMark), u"×"_s);
    QCOMPARE(FG()->Editable(), int(FlexGrid::EditNone));
    QTest::keyClicks(FG(), u"o"_s);
    QTest::keyClick(FG(), Qt::Key_F2);
    QCOMPARE(FG()->TextMatrix(row, kDmColMark), u"×"_s);
    QCOMPARE(Quant(), u"7"_s);

    // An address emptied by editing cannot be selected again.
    ClickCell(FG(), row, kDmColOffAddress);
    QCOMPARE(FG()->Editable(), int(FlexGrid::EditKbdMouse));
    FG()->SetTextMatrix(row, kDmColOffAddress, QString()); // what the user's edit leaves
    QCOMPARE(FG()->TextMatrix(row, kDmColOffAddress), QString());
    m_boxes->expect(MsgResult::OK);
    ClickCell(FG(), row, kDmColMark);
    QCOMPARE(m_boxes->texts(), QStringList{u"주소가 없습니다."_s});
    QCOMPARE(FG()->TextMatrix(row, kDmColMark), u"×"_s);
    QCOMPARE(Quant(), u"7"_s);
}

void tst_frmdmprint::removal_data() {
    QTest::addColumn<QString>("deselect"); // IDs clicked off before the removal
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("count");

    QTest::newRow("yes over mixed rows") << u"202"_s << true << u"209 201 203 204 205 206 210"_s << u"7"_s;
    QTest::newRow("every row ×") << u"209 201 202 203 204 205 206 210"_s << true << u""_s << u"0"_s;
    QTest::newRow("no") << u"202"_s << false << u"209 201 202 203 204 205 206 207 208 210"_s << u"7"_s;
}

void tst_frmdmprint::removal() {
    QFETCH(QString, deselect);
    QFETCH(bool, yes);
    QFETCH(QString, ids);
    QFETCH(QString, count);
    Open();
    QAbstractItemModelTester tester(FG()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    AddCustomers();
    for (int id : Ids(deselect))
        ClickCell(FG(), RowOf(id), kDmColMark);
    m_boxes->expect(yes ? MsgResult::Yes : MsgResult::No);
    Release(m_w->pctDelete1);
    QCOMPARE(m_boxes->boxes().size(), 1);
    const MsgBoxRequest box = m_boxes->boxes().first();
    QCOMPARE(box.text, u"정말로 삭제하시겠습니까?"_s);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.icon, MsgIcon::Question);
    QCOMPARE(box.title, u"확인"_s);
    QCOMPARE(GridIds(FG()), Ids(ids));
    QCOMPARE(Quant(), count);
    QCOMPARE(FG()->TextMatrix(0, kDmColMark), u"선택"_s);

    // A removed contact can be listed again; the kept ones are not doubled.
    AddCustomers();
    QCOMPARE(GridIds(FG()).size(), 10);
}

void tst_frmdmprint::clear() {
    Open();
    AddCustomers();
    Release(m_w->pctCondition);
    ChooseKind(m_w->pnlCondition->Combo3.at(2), kKindCompany);
    m_w->pnlCondition->Text15.at(2)->setText(u"한빛"_s);
    ChooseKind(m_w->pnlCondition->Combo3.at(3), kKindBirthday);
    m_w->pnlCondition->txtMonth.at(3)->setText(u"05"_s);
    m_w->pnlCondition->Combo2->setCurrentIndex(1);
    Release(m_w->pctCancel);
    QCOMPARE(FG()->Rows(), 1);
    QCOMPARE(Quant(), u"0"_s);
    QCOMPARE(m_w->mskPost->displayText(), u"___-___"_s);
    QCOMPARE(m_w->pnlCondition->Combo2->currentIndex(), 0);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(m_w->pnlCondition->Combo3.at(i)->currentIndex(), 0);
        QCOMPARE(m_w->pnlCondition->Text15.at(i)->text(), QString());
        QVERIFY(m_w->pnlCondition->Text15.at(i)->isVisible());
        QVERIFY(!m_w->pnlCondition->framDate.at(i)->isVisible());
    }
    QCOMPARE(m_w->pnlCondition->txtMonth.at(3)->text(), QString());
    // The same folder can be listed again.
    Release(m_w->pctGroup);
    AddCustomers();
    QCOMPARE(GridIds(FG()).size(), 10);
    QCOMPARE(Quant(), u"8"_s);
}

void tst_frmdmprint::conditionSearch() {
    Open();
    QCOMPARE(DmConditionSelectList(), ConditionPanel::QualifiedColumns(DmLabelColumns()));
    Release(m_w->pctCondition);
    QVERIFY(m_w->pnlCondition->isVisible());
    QVERIFY(!m_w->TV->isVisible());
    ConditionPanel* panel = m_w->pnlCondition;

    // 그룹 고객 and 직위 과장, with a quote-free value: 201 and O'Neil.
    ChooseKind(panel->Combo3.at(0), kKindGroup);
    panel->Text15.at(0)->setText(u"고객"_s);
    ChooseKind(panel->Combo3.at(1), kKindPosition);
    panel->Text15.at(1)->setText(u"과장"_s);
    IdleCount = 4;
    Release(panel->pctSearch1);
    QCOMPARE(IdleCount, 0);
    QList<int> found = GridIds(FG());
    std::sort(found.begin(), found.end());
    QCOMPARE(found, Ids(u"201 209"_s));
    QCOMPARE(Quant(), u"2"_s);

    // A quote in a value is searched for literally.
    ChooseKind(panel->Combo3.at(0), kKindNone);
    ChooseKind(panel->Combo3.at(1), kKindCompany);
    panel->Text15.at(1)->setText(u"A's"_s);
    Release(panel->pctSearch1);
    QCOMPARE(GridIds(FG()).size(), 2);

    // No used row: every contact of u1, the listed ones not again; the count
    // grows by the new printable rows only.
    ChooseKind(panel->Combo3.at(1), kKindNone);
    Release(panel->pctSearch1);
    found = GridIds(FG());
    QList<int> first = found.mid(0, 2);
    std::sort(first.begin(), first.end());
    QCOMPARE(first, (QList<int>{201, 209}));
    std::sort(found.begin(), found.end());
    QCOMPARE(found, Ids(u"110 201 202 203 204 205 206 207 208 209 210 301 302"_s));
    QCOMPARE(Quant(), u"11"_s);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void tst_frmdmprint::conditionRefusal() {
    Open();
    AddCustomers();
    Release(m_w->pctCondition);
    ConditionPanel* panel = m_w->pnlCondition;
    QApplication::setActiveWindow(m_main);
    // Row 2 asks for an age without a year.
    ChooseKind(panel->Combo3.at(0), kKindCompany);
    panel->Text15.at(0)->setText(u"다온"_s);
    ChooseKind(panel->Combo3.at(2), kKindAge);
    m_boxes->expect(MsgResult::OK);
    Release(panel->pctSearch1);
    QCOMPARE(m_boxes->texts(), QStringList{ConditionMessageText(ConditionMessage::Age)});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel->Combo3.at(2)));
    QCOMPARE(GridIds(FG()).size(), 10);
    QCOMPARE(Quant(), u"8"_s);
    QCOMPARE(panel->Combo3.at(0)->currentIndex(), int(kKindCompany));
    QCOMPARE(panel->Text15.at(0)->text(), u"다온"_s);
    QCOMPARE(panel->Combo3.at(2)->currentIndex(), int(kKindAge));

    // The right button does nothing at all.
    ChooseKind(panel->Combo3.at(2), kKindNone);
    ClickWidget(m_w->pctCancel);
    QTest::mousePress(panel->pctSearch1, Qt::RightButton);
    QCOMPARE(panel->pctSearch1->image(), panel->pctSearch1->normalImage());
    QTest::mouseRelease(panel->pctSearch1, Qt::RightButton);
    QCOMPARE(FG()->Rows(), 1);
    QCOMPARE(m_boxes->boxes().size(), 1);
}

void tst_frmdmprint::conditionInputs() {
    Open();
    Release(m_w->pctCondition);
    ConditionPanel* panel = m_w->pnlCondition;
    // Five clicks bring "=" back.
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(panel->cmdCompare.at(4), Qt::LeftButton);
        seen << panel->cmdCompare.at(4)->text();
    }
    QCOMPARE(seen, (QStringList{u"<"_s, u"<="_s, u">"_s, u">="_s, u"="_s}));

    // A month of one digit gets its "0" on leaving the box; the year stays.
    QApplication::setActiveWindow(m_main);
    ChooseKind(panel->Combo3.at(0), kKindAge);
    QLineEdit* year = panel->txtYear.at(0);
    QLineEdit* month = panel->txtMonth.at(0);
    year->setFocus();
    QTest::keyClicks(year, u"85"_s);
    month->setFocus();
    QCOMPARE(year->text(), u"85"_s);
    QTest::keyClicks(month, u"3"_s);
    year->setFocus();
    QTRY_COMPARE(month->text(), u"03"_s);
    QCOMPARE(year->text(), u"85"_s);
}

// The sender's address (address, department, phone and fax in one box) has
// the width of the sender block: it starts where the name box starts and
// ends where the post-code box ends, the block's right edge. A 40-character
// address shows mostly at the opening size and whole with a main window as
// wide as a maximised one.
void tst_frmdmprint::senderAddressBox_data() {
    QTest::addColumn<QSize>("mainSize"); // invalid: the opening size
    QTest::addColumn<double>("shown");   // the least share of the address in sight

    QTest::newRow("opening size") << QSize() << 0.75;
    QTest::newRow("maximised on 1,280 x 1,024") << QSize(1280, 994) << 1.0;
}

void tst_frmdmprint::senderAddressBox() {
    QFETCH(QSize, mainSize);
    QFETCH(double, shown);
    Open();
    if (mainSize.isValid()) {
        const int opening = m_w->width();
        m_main->resize(mainSize);
        QTRY_VERIFY(m_w->width() > opening);
    }
    QCoreApplication::processEvents();
    auto* block = m_w->findChild<QGroupBox*>(u"fraSender"_s);
    QVERIFY(block);
    const auto place = [block](QWidget* w) { return QRect(w->mapTo(block, QPoint(0, 0)), w->size()); };
    const QRect address = place(m_w->txtAddress);
    const QRect name = place(m_w->txtSenderName);
    const QRect post = place(m_w->mskPost);
    QVERIFY(block->contentsRect().contains(address));
    QCOMPARE(address.left(), name.left());
    QCOMPARE(address.right(), post.right());
    QVERIFY(!address.intersects(name) && !address.intersects(post));

    const QString typed = u"서울시 중구 세종대로 110 시청별관 3층 총무과 T.02-120-123"_s;
    QCOMPARE(typed.size(), 40);
    m_w->txtAddress->setFocus();
    TypeText(m_w->txtAddress, typed);
    QCOMPARE(m_w->txtAddress->text(), typed);
    QTest::keyClick(m_w->txtAddress, Qt::Key_Home);
    // The text's room: the contents less the text margins and the box's own
    // margin of 2 pixels on each side.
    const QMargins margins = m_w->txtAddress->textMargins();
    const int room = m_w->txtAddress->contentsRect().width() - margins.left() - margins.right() - 4;
    const int needed = m_w->txtAddress->fontMetrics().horizontalAdvance(typed);
    QVERIFY2(room >= shown * needed, qPrintable(u"%1 of %2 pixels in sight"_s.arg(room).arg(needed)));
    // The changed sender is not kept when the window closes.
    m_boxes->expect(MsgResult::No);
}

QTEST_MAIN(tst_frmdmprint)
#include "tst_frmdmprint.moc"
