// The contact search window as a user meets it: the load, listings by tree,
// field search and index, the column boxes, the condition search dialog
// (searches, refusals, cancel), the print and spreadsheet buttons with their
// refusals, the print window and the overflow, and the grid's model.

#include "msgboxrecorder.h"
#include "sqlfixture.h"
#include "storednumbers.h"
#include "testhome.h"
#include "uiactions.h"
#include "workbookcells.h"

#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/printpreview.h"
#include "platform/units.h"
#include "search/FrmAddressPrint.h"
#include "search/frmConditionSearch.h"
#include "search/frmSearchAdd.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/gridexport.h"
#include "sms/ConditionPanel.h"
#include "sms/IndexBar.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads column 0 of every row below the header row 0 as an integer ID, in grid order; a
// header-only grid gives an empty list, and an empty ID cell gives 0 through QString::toInt.
QList<int> GridIds(const FlexGrid* grid) {
    QList<int> ids;
    for (int r = 1; r < grid->Rows(); ++r)
        ids << grid->TextMatrix(r, 0).toInt();
    return ids;
}

// Walks every item of the tree in order and returns the first whose column 0 text starts with the
// prefix, so a node is found by the start of its label; gives nullptr when nothing matches.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& prefix) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix)) return *it;
    return nullptr;
}

// Scrolls first so the item's rectangle lies inside the viewport; a click at the centre of an item
// scrolled out of view would land elsewhere or nowhere.
void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    tree->scrollToItem(node);
    const QRect rect = tree->visualItemRect(node);
    // The click goes to the viewport, not the tree widget, because item views take their mouse
    // events there.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    // The tree lists the node selected once the press is done, right after it.
    QCoreApplication::sendPostedEvents();
}

// Acts on the condition dialog once it is up, then the action that opens it.
void WithConditionDialog(const std::function<void(frmConditionSearch&)>& act,
                         const std::function<void()>& open) {
    // Records whether the dialog was reached, so a dialog that never appeared fails the QVERIFY
    // below instead of passing silently.
    bool seen = false;
    // The zero timer is queued before open() runs, so it fires from whatever event loop the
    // opening enters while the dialog is shown; the dialog is then looked up by its registered
    // name.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmConditionSearch*>(FindForm(u"frmConditionSearch"_s));
        // No dialog up when the timer fires: act is skipped and seen stays false.
        if (!dialog) return;
        seen = true;
        act(*dialog);
    });
    open();
    QVERIFY(seen);
}

// setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
// signal is emitted by hand to run whatever the panel does when a user picks a kind for that
// condition row.
void ChooseKind(ConditionPanel* panel, int row, int kind) {
    panel->Combo3.at(row)->setCurrentIndex(kind);
    emit panel->Combo3.at(row)->activated(kind);
}

} // namespace

// Each test starts from a fresh TestHome and database loaded with the address book and condition
// fixtures, as user "userA" with own fields on and the clock held at 10:00 on 2020-03-15.
class TestFrmSearchAdd : public QObject {
    Q_OBJECT

private slots:
    // Font substitutes are installed once for the whole run, before any window is built.
    void initTestCase() { InstallFontSubstitutes(); }
    // The message box recorder exists before the form is made, and the fixed clock is what the
    // print header's date at the end of printRefusals comes from.
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadSqlFixture(u"sms_addressbook.sql"_s);
        LoadSqlFixture(u"sms_conditions.sql"_s);
        gUserID = u"userA"_s;
        gUserField = true;
        Clock::SetNow(QDateTime(QDate(2020, 3, 15), QTime(10, 0)));
        m_boxes = std::make_unique<MsgBoxRecorder>();
        RegisterSearchWindows();
        m_form = Form<frmSearchAdd>();
        // The window size sets how wide the grid is, and with it which cells the elision check in
        // digitSearch can find cut.
        m_form->resize(1100, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    // The print window goes before the search form, and deferred deletes are flushed so both are
    // destroyed before the home and database are torn down; the globals are reset because they
    // outlive each test.
    void cleanup() {
        if (QWidget* print = FindForm(u"FrmAddressPrint"_s)) UnloadForm(print);
        if (m_form) UnloadForm(m_form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_boxes.reset();
        m_home.reset();
        gUserID.clear();
        gUserField = false;
        Clock::Reset();
    }

    void load() {
        QCOMPARE(m_form->windowTitle(), u"주소록 조회"_s);
        QVERIFY(m_form->Text1->text().isEmpty());
        QVERIFY(!m_form->Text1->isEnabled());
        QVERIFY(m_form->Optsuchevery->isChecked());
        QVERIFY(m_form->pctWebRegist->isEnabled());
        // One row means the header only: nothing is listed at load.
        QCOMPARE(m_form->FG->Rows(), 1);
        QCOMPARE((QStringList{m_form->FG->TextMatrix(0, 0), m_form->FG->TextMatrix(0, 1),
                              m_form->FG->TextMatrix(0, 2), m_form->FG->TextMatrix(0, 3)}),
                 (QStringList{u"ID"_s, u"이  름"_s, u"핸드폰번호"_s, u"전화번호"_s}));
        for (QCheckBox* box : std::as_const(m_form->CheckBoxes))
            QVERIFY(box->isChecked());
        const QStringList fields{u"점수"_s, u"가입일"_s, u"메모"_s, u"주소"_s};
        // Seven own-field boxes exist; only as many as the user has fields, four here, are shown,
        // each labelled with its field name in order.
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(m_form->Check1.at(k)->isVisible(), k < 4);
            if (k < 4) QCOMPARE(m_form->Check1.at(k)->text(), fields.at(k));
        }
        QCOMPARE(m_form->CmbSuchList->currentText(), u"성명"_s);
        QVERIFY(FindNode(m_form->TV, u"친구"_s));
    }

    // gUserField is read when the form is built, so the form is unloaded and made again after
    // switching it off.
    void ownFieldsSwitchedOff() {
        UnloadForm(m_form);
        gUserField = false;
        m_form = Form<frmSearchAdd>();
        m_form->show();
        for (QCheckBox* box : std::as_const(m_form->Check1))
            QVERIFY(!box->isVisible());
        m_form->ListByIndex(0);
        // With every standard box still checked and no own-field columns, a listing has 19
        // columns.
        QCOMPARE(m_form->FG->Cols(), 19);
    }

    // A mobile number typed as digits finds it stored with dashes or
    // blanks, and typed with dashes finds it stored without.
    void digitSearch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("ids");
        // Digits alone match four contacts whatever separators they were stored with; the dashed
        // form matches two.
        QTest::newRow("digits") << u"2345678"_s << QList<int>{103, 109, 102, 101};
        QTest::newRow("dashes") << u"010-1234-5678"_s << QList<int>{109, 101};
    }
    void digitSearch() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, ids);
        // Chooses the mobile field as the field to search by its combo text.
        m_form->CmbSuchList->setCurrentText(u"핸드폰"_s);
        QTest::mouseClick(m_form->TxtSuch, Qt::LeftButton);
        QTest::keyClicks(m_form->TxtSuch, typed);
        QTest::mouseClick(m_form->pctSearch, Qt::LeftButton);
        // Both lists are sorted, so only which contacts are listed is compared, not their order.
        QList<int> listed = GridIds(m_form->FG);
        std::sort(listed.begin(), listed.end());
        std::sort(ids.begin(), ids.end());
        QCOMPARE(listed, ids);
        // IDs, names, numbers and dates show whole; only addresses may be cut.
        QTest::qWait(0);
        QCOMPARE(ElidedCells(m_form->FG, {m_form->HomeAddressCol(), m_form->OfficeAddressCol()}),
                 QStringList{});
    }

    // IdleCount is set to a known value before each action, so the test sees which actions reset
    // it to 0 and which leave it.
    void treeSearchAndFrame() {
        IdleCount = 5;
        ClickNode(m_form->TV, FindNode(m_form->TV, u"동창"_s));
        QCOMPARE(m_form->Txtpid->text(), u"3"_s);
        QVERIFY(!m_form->Optsuchevery->isChecked());
        // The folder's contacts in listing order; Text1 shows the row count, 3.
        QCOMPARE(GridIds(m_form->FG), (QList<int>{109, 110, 106}));
        QCOMPARE(m_form->Text1->text(), u"3"_s);
        QCOMPARE(IdleCount, 5); // the tree click leaves it

        // A search afterwards stays in the folder.
        m_form->TxtSuch->setFocus();
        QTest::keyClicks(m_form->TxtSuch, u"o"_s);
        Release(m_form->pctSearch);
        // The search keeps the folder chosen by the tree: of its three contacts, only two match
        // "o".
        QCOMPARE(GridIds(m_form->FG), (QList<int>{109, 110})); // Carol, O'Brien
        QCOMPARE(IdleCount, 0);

        // A press on the frame chooses every folder, lists nothing.
        IdleCount = 7;
        // A press at the frame's corner, away from its child widgets, switches to every folder but
        // keeps the grid as it was.
        QTest::mousePress(m_form->Frame1, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(m_form->Optsuchevery->isChecked());
        QCOMPARE(GridIds(m_form->FG), (QList<int>{109, 110}));
        QCOMPARE(IdleCount, 7);
        m_form->TxtSuch->setText(u"O'"_s);
        // Over every folder, "O'" with its quote finds only contact 110.
        Release(m_form->pctSearch);
        QCOMPARE(GridIds(m_form->FG), (QList<int>{110}));

        // Enter in the text moves on and does not search.
        m_form->TxtSuch->setText(u"c30"_s);
        m_form->TxtSuch->setFocus();
        // Return in the search text leaves the listing untouched.
        QTest::keyClick(m_form->TxtSuch, Qt::Key_Return);
        QCOMPARE(GridIds(m_form->FG), (QList<int>{110}));

        // An empty listing: "0" and the previous header.
        const QString header = m_form->FG->TextMatrix(0, 5);
        m_form->TxtSuch->setText(u"없는이름"_s);
        Release(m_form->pctSearch);
        QCOMPARE(m_form->FG->Rows(), 1);
        QCOMPARE(m_form->Text1->text(), u"0"_s);
        QCOMPARE(m_form->FG->TextMatrix(0, 5), header);
    }

    // Sixteen index buttons: 0 is "전체" and 15 is "기타"; a click selects only the clicked one and
    // resets IdleCount.
    void indexAndTree() {
        IndexBar* bar = m_form->indexBar;
        QCOMPARE(bar->pctHIndex.size(), 16);
        QVERIFY(!bar->Lblitem.first()->isVisible());
        IdleCount = 3;
        QTest::mouseClick(bar->pctHIndex.at(15), Qt::LeftButton); // "기타"
        QCOMPARE(IdleCount, 0);
        QVERIFY(bar->pctHIndex.at(15)->isSelected());
        QVERIFY(!bar->pctHIndex.at(0)->isSelected());
        QCOMPARE(m_form->CurIndex(), 15);
        QCOMPARE(GridIds(m_form->FG), (QList<int>{111, 104, 103, 109, 110})); // folder, then name
        QCOMPARE(m_form->Text1->text(), u"5"_s);

        // The tree lists its folder under the entry chosen last.
        ClickNode(m_form->TV, FindNode(m_form->TV, u"동창"_s));
        // The folder's listing is narrowed to the chosen entry: 106, listed in the folder under
        // "전체", is left out.
        QCOMPARE(GridIds(m_form->FG), (QList<int>{109, 110}));
        // A search keeps the entry; the next tree click lists under it.
        Release(m_form->pctSearch);
        QCOMPARE(m_form->CurIndex(), 15);
        QTest::mouseClick(bar->pctHIndex.at(0), Qt::LeftButton); // "전체", in the folder
        QCOMPARE(GridIds(m_form->FG), (QList<int>{109, 110, 106}));
    }

    // Renaming the contacts table makes the listing query fail; the grid falls back to the header
    // and a count of "0". The table is renamed back before the test ends.
    void refusedListing() {
        QVERIFY(ExecSql(u"ALTER TABLE tblMyMdb RENAME TO tblGone"_s));
        m_form->ListByIndex(0);
        QCOMPARE(m_form->FG->Rows(), 1);
        QCOMPARE(m_form->Text1->text(), u"0"_s);
        QVERIFY(ExecSql(u"ALTER TABLE tblGone RENAME TO tblMyMdb"_s));
    }

    // Every box starts checked, so one click on each turns it off; hidden own-field boxes are
    // skipped.
    void columnsFollowTheBoxes() {
        for (QCheckBox* box : std::as_const(m_form->CheckBoxes))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        for (QCheckBox* box : std::as_const(m_form->Check1))
            if (box->isVisible()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        m_form->ListByIndex(0);
        // Four columns stay with every box off, and HomeAddressCol gives -1 while the home address
        // is not shown.
        QCOMPARE(m_form->FG->Cols(), 4);
        QCOMPARE(m_form->FG->TextMatrix(0, 3), u"집 전 화      "_s);
        QCOMPARE(m_form->HomeAddressCol(), -1);
        // Turning on the home address and the third own field, 메모, gives six columns: the memo at
        // 4, the home address at 5.
        QTest::mouseClick(m_form->CheckBoxes.at(kBoxHomeAddress), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(m_form->Check1.at(2), Qt::LeftButton, {}, QPoint(5, 5));
        m_form->ListByIndex(0);
        QCOMPARE(m_form->FG->Cols(), 6);
        QCOMPARE(m_form->FG->TextMatrix(0, 4), u"메모          "_s);
        QCOMPARE(m_form->HomeAddressCol(), 5);

        // The tester checks the grid model against the item model rules through two relistings
        // with different row counts, reporting any breach as a test failure.
        QAbstractItemModelTester tester(m_form->FG->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_form->ListByIndex(15);
        m_form->ListByIndex(0);
    }

    // Print and spreadsheet export are refused with the same message while only the header is
    // listed, and still when the one row has no ID.
    void printRefusals() {
        const QString noList = u"검색을 하고 출력을 하십시요"_s;
        const QString again = u"다시 검색을 하신후에 출력버튼을 누르세요."_s;
        m_boxes->expect(MsgResult::OK);
        Release(m_form->pctPrt); // header only
        m_boxes->expect(MsgResult::OK);
        Release(m_form->pctExcel);
        m_form->FG->SetRows(2); // one row without an ID
        m_boxes->expect(MsgResult::OK);
        Release(m_form->pctPrt);
        QCOMPARE(m_boxes->texts(), (QStringList{noList, noList, noList}));
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        // After a refusal the print button shows its normal image again.
        QCOMPARE(m_form->pctPrt->image(), m_form->pctPrt->normalImage());

        const auto click = [this](SearchBox box) {
            QCheckBox* check = m_form->CheckBoxes.at(box);
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        };
        for (QCheckBox* own : std::as_const(m_form->Check1))
            if (own->isVisible()) QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(5, own->height() / 2));
        // The fax box goes off before the listing and the part box after it, so the listed columns
        // no longer match the boxes and the print is refused with the "search again" message,
        // opening no print window.
        click(kBoxFax); // off before the listing
        ClickNode(m_form->TV, FindNode(m_form->TV, u"동창"_s));
        click(kBoxPart); // off after it
        m_boxes->clear();
        m_boxes->expect(MsgResult::OK);
        Release(m_form->pctPrt);
        QCOMPARE(m_boxes->texts(), QStringList{again});
        QVERIFY(!FindForm(u"FrmAddressPrint"_s));

        // One box on and another off: the counts match, the print goes.
        click(kBoxPart);
        click(kBoxFax);
        click(kBoxEmail);
        m_boxes->clear();
        Release(m_form->pctPrt);
        QVERIFY(m_boxes->texts().isEmpty());
        auto* print = qobject_cast<FrmAddressPrint*>(FindForm(u"FrmAddressPrint"_s));
        QVERIFY(print);
        QVERIFY(!print->PageOverflow);
        QCOMPARE(print->windowTitle(), u"주소록 출력"_s);
        QCOMPARE(print->Document().PageCount(), 1);
        QCOMPARE(print->Vs->PageCount(), 1);
        bool seen = false;
        for (const DocCell& cell : print->Document().Pages().first().cells)
            seen |= cell.text == u"O'Brien"_s;
        QVERIFY(seen);
        // The date row comes from the fixed clock: 15 March 2020, a Sunday.
        QCOMPARE(print->Document().Pages().first().tables.first().rows.first().at(1),
                 u"2020년 3월 15일 일요일"_s);
    }

    // One very long address no longer makes the list unprintable: its
    // column is capped so the columns fit, and the address is cut in its
    // cell; the other values print whole.
    void longAddressIsCut() {
        // An address of 245 repeated characters, stored on contact 106 of the folder printed
        // below.
        const QString address = QString(245, QChar(u'가'));
        QVERIFY(ExecSql(u"UPDATE tblMyMdb SET address = ? WHERE ID = 106"_s, {address}));
        // Columns few enough for a strip: the own fields off.
        for (QCheckBox* own : std::as_const(m_form->Check1))
            if (own->isVisible()) QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(5, own->height() / 2));
        // The own-field columns were turned off above so the remaining columns fit across the
        // page.
        ClickNode(m_form->TV, FindNode(m_form->TV, u"동창"_s));
        Release(m_form->pctPrt);
        QVERIFY(m_boxes->texts().isEmpty());
        auto* print = qobject_cast<FrmAddressPrint*>(FindForm(u"FrmAddressPrint"_s));
        QVERIFY(print);
        QVERIFY(!print->PageOverflow);
        QCOMPARE(print->Document().PageCount(), 1);
        QStringList cut;
        bool whole = false;
        for (const DocCell& cell : print->Document().Pages().first().cells) {
            if (cell.text.startsWith(u"가가가"_s)) cut << cell.text;
            whole |= cell.text == u"O'Brien"_s;
        }
        // Exactly one cell holds the address, ending in an ellipsis and shorter than stored, while
        // the other values, such as "O'Brien", print whole.
        QCOMPARE(cut.size(), 1);
        QVERIFY(cut.first().endsWith(u'…'));
        QVERIFY(cut.first().size() < address.size());
        QVERIFY(whole);
        // The print leaves the grid as listed: the header and the folder's three contacts.
        QCOMPARE(m_form->FG->Rows(), 4); // the grid stays
    }

    // Each kind is the index chosen in a row's kind combo; for kind 3 the value goes in the month
    // box, for the others in the row's value box.
    void conditionSearch_data() {
        QTest::addColumn<bool>("orMode");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("values"); // value, or month for a date kind
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("folder and address, AND")
            << false << QList<int>{1, 5} << QStringList{u"기타"_s, u"서울"_s} << QList<int>{330};
        QTest::newRow("folder and address, OR")
            << true << QList<int>{1, 5} << QStringList{u"기타"_s, u"서울"_s} << QList<int>{330};
        // In OR mode two addresses in two rows list contacts matching either one.
        QTest::newRow("two addresses, OR") << true << QList<int>{5, 5} << QStringList{u"서울"_s, u"부산"_s}
                                           << QList<int>{320, 324, 325, 330};
        QTest::newRow("birthday month, solar and lunar")
            << false << QList<int>{3} << QStringList{u"06"_s} << QList<int>{301, 302, 315};
        QTest::newRow("own field or address: own IDs")
            << true << QList<int>{12, 5} << QStringList{u"VIP"_s, u"광주"_s} << QList<int>{332, 340, 341};
    }
    void conditionSearch() {
        QFETCH(bool, orMode);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, values);
        QFETCH(QList<int>, ids);
        // IdleCount is 9 while the dialog is up, showing the release that opens it leaves the
        // count; the search run from the dialog resets it to 0.
        IdleCount = 9;
        WithConditionDialog(
            [&](frmConditionSearch& dialog) {
                ConditionPanel* panel = dialog.panel();
                QCOMPARE(dialog.windowTitle(), u"조건검색"_s);
                QCOMPARE(panel->Combo2->currentText(), u"AND"_s);
                QCOMPARE(IdleCount, 9); // the button's release left it
                for (int i = 0; i < 7; ++i)
                    QVERIFY(panel->Text15.at(i)->text().isEmpty());
                // Index 1 of the combo switches the conditions from AND to OR.
                if (orMode) panel->Combo2->setCurrentIndex(1);
                for (int i = 0; i < kinds.size(); ++i) {
                    ChooseKind(panel, i, kinds.at(i));
                    if (kinds.at(i) == 3)
                        panel->txtMonth.at(i)->setText(values.at(i));
                    else
                        panel->Text15.at(i)->setText(values.at(i));
                }
                Release(panel->pctSearch1);
            },
            [&] { Release(m_form->pctCondition); });
        // The IDs are compared in listing order, and Text1 gives their count.
        QCOMPARE(GridIds(m_form->FG), ids);
        QCOMPARE(m_form->Text1->text(), QString::number(ids.size()));
        QCOMPARE(IdleCount, 0);
        QVERIFY(!FindForm(u"frmConditionSearch"_s));
    }

    // A search from the dialog is refused with the "no condition value" message and the dialog
    // stays open; switching the row to kind 0 then lists every contact of the user.
    void conditionSearchWithoutRowsAndRefused() {
        WithConditionDialog(
            [&](frmConditionSearch& dialog) {
                ConditionPanel* panel = dialog.panel();
                ChooseKind(panel, 0, 5);
                panel->Text15.at(0)->setText(u"검색어"_s);
                m_boxes->expect(MsgResult::OK);
                Release(panel->pctSearch1);
                QVERIFY(dialog.isVisible()); // refused: still open
                ChooseKind(panel, 0, 0);
                Release(panel->pctSearch1);
            },
            [&] { Release(m_form->pctCondition); });
        QCOMPARE(m_boxes->texts(), QStringList{u"조건값이 없습니다. 값을 입력후 다시 검색하세요."_s});
        // The connection still runs queries after the condition search.
        QVERIFY(ExecSql(u"SELECT 1"_s));
        QCOMPARE(m_form->FG->Rows() - 1, m_form->Text1->text().toInt());
        QVERIFY(m_form->FG->Rows() > 40); // every contact of the user
        QVERIFY(!GridIds(m_form->FG).contains(203));
    }

    // Cancelling the dialog changes nothing: the header-only grid, its count of "0" and IdleCount
    // all stay.
    void conditionCancel() {
        m_form->ListByIndex(0);
        IdleCount = 4;
        WithConditionDialog([](frmConditionSearch& dialog) { dialog.reject(); },
                            [&] { Release(m_form->pctCondition); });
        QCOMPARE(m_form->FG->Rows(), 1);
        QCOMPARE(m_form->Text1->text(), u"0"_s);
        QCOMPARE(IdleCount, 4);
    }

    void exportToWorkbook() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"주소록.xlsx"_s);
        // The file dialog answers with a path inside a temporary folder, and the opener records
        // the file it was given instead of launching a program; both are reset at once so later
        // tests get the defaults.
        SetFileDialogResponder([&](const FileDialogRequest&) { return path; });
        QString opened;
        SetFileOpener([&](const QString& file) {
            opened = file;
            return true;
        });
        ClickNode(m_form->TV, FindNode(m_form->TV, u"동창"_s));
        // One message is expected: the notice saying where the workbook was saved.
        m_boxes->expect(MsgResult::OK);
        Release(m_form->pctExcel);
        SetFileDialogResponder(nullptr);
        SetFileOpener(nullptr);
        QCOMPARE(opened, path);
        QVERIFY(QFile::exists(path));
        // Where it went, said even when a program opened it.
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"엑셀 파일을 저장했습니다.\r\n"_s + QDir::toNativeSeparators(path)});
    }

    // The list and its workbook show a stored number as the read-only
    // detail window does: dashed where the layout only adds dashes,
    // otherwise as stored, never regrouped into a number the contact does
    // not have.
    void numbersListedAndExportedAsStored_data() { StoredNumberRows(); }
    void numbersListedAndExportedAsStored() {
        QFETCH(QString, stored);
        QFETCH(QString, mobile);
        QFETCH(QString, tel);
        // The same stored text goes into all four number columns of contact 106, so each column's
        // display can be compared with the mobile or telephone form expected for that text.
        QVERIFY(
            ExecSql(u"UPDATE tblMyMdb SET handphone = ?, phone1 = ?, phone2 = ?, fax = ? WHERE ID = 106"_s,
                    {stored, stored, stored, stored}));
        ClickNode(m_form->TV, FindNode(m_form->TV, u"동창"_s));
        FlexGrid* fg = m_form->FG;
        // Grid rows start at 1 under the header; an ID not found gives -1 from indexOf, so row 0,
        // caught by the check below.
        const int row = int(GridIds(fg).indexOf(106)) + 1;
        QVERIFY(row > 0);
        // Each number column by its header, with what it shows.
        const QList<std::pair<QString, QString>> shown{{u"휴 대 폰     "_s, mobile},
                                                       {u"집 전 화      "_s, tel},
                                                       {u"전화번호2    "_s, tel},
                                                       {u"팩 스        "_s, tel}};
        QList<int> columns;
        for (const auto& [header, text] : shown) {
            // Columns are found by their header text, starting after the ID column, because their
            // positions depend on which boxes are on.
            int col = 1;
            while (col < fg->Cols() && fg->TextMatrix(0, col) != header)
                ++col;
            QVERIFY2(col < fg->Cols(), qPrintable(header));
            QCOMPARE(fg->TextMatrix(row, col), text);
            columns << col;
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(u"주소록.xlsx"_s);
        SetFileDialogResponder([&](const FileDialogRequest&) { return path; });
        SetFileOpener([](const QString&) { return true; });
        m_boxes->expect(MsgResult::OK);
        Release(m_form->pctExcel);
        SetFileDialogResponder(nullptr);
        SetFileOpener(nullptr);
        const QJsonObject book = ReadWorkbook(path);
        QVERIFY(!book.isEmpty());
        // Column 0 (the ID) is not written: grid column c is sheet column c - 1.
        QCOMPARE(WorkbookText(book, u"A"_s + QString::number(row + 1)), u"이민호"_s);
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(WorkbookText(book, QChar(u'A' + columns.at(i) - 1) + QString::number(row + 1)),
                     shown.at(i).second);
    }

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // A QPointer clears itself when the form is deleted, so cleanup skips the unload for a form
    // already gone.
    QPointer<frmSearchAdd> m_form;
};

// Creates the application and runs each private slot as a test, with init and cleanup around every
// one.
QTEST_MAIN(TestFrmSearchAdd)
#include "tst_frmsearchadd.moc"
