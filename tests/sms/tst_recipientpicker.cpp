// The recipient picker of the SMS composer over a small address book: the
// listings behind the result grid, marks, every way a number reaches the
// recipient lists, removal, and adding marked rows while events run.

#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "sqlfixture.h"
#include "testhome.h"

#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "shell/progress.h"
#include "sms/GroupFolderPopup.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"
#include "sms/frmSMSSend.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Column 3 text of a marked grid row; kOff is the unmarked text, and every fresh listing shows
// kOff in each row.
const QString kOn = u"○"_s;
const QString kOff = u"×"_s;
// Refusal shown for a number with letters or no number at all (contacts 104 and 105, typed
// "01012ab5678" or ""); kBadPrefix is the refusal for a 070 number (contact 103).
const QString kBadNumber = u"수신번호가 없거나 잘못된 수신번호입니다."_s;
const QString kBadPrefix = u"잘못된 이동통신사 국번입니다."_s;

// An empty or blank text yields an empty list, which is how the table rows write an expected empty
// grid or list; a part that is not a number becomes 0.
QList<int> Ids(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}

// The recipient lists as a user sees them, checked for what must always hold:
// three lists of one length, digits only, no number twice, and the count.
void CheckLists(PickerHost& host) {
    // lstPhone gives the reference length; lstName and lstID must hold exactly as many entries.
    const QStringList phones = ListTexts(host.lstPhone());
    QCOMPARE(ListTexts(host.lstName()).size(), phones.size());
    QCOMPARE(ListTexts(host.lstID()).size(), phones.size());
    for (const QString& phone : phones) {
        // An empty entry or any non-digit fails, and the offending entry is printed with the
        // failure.
        QVERIFY2(!phone.isEmpty() && std::all_of(phone.cbegin(), phone.cend(),
                                                 [](QChar c) { return c >= u'0' && c <= u'9'; }),
                 qPrintable(phone));
    }
    // A set drops repeats, so any number listed twice makes the sizes differ.
    QCOMPARE(QSet<QString>(phones.cbegin(), phones.cend()).size(), phones.size());
    // txtQuant must show the entry count as plain decimal text, e.g. "2" for two numbers.
    QCOMPARE(host.txtQuant()->text(), QString::number(phones.size()));
}

} // namespace

// Each slot runs against a fresh PickerHost that init builds over the sms_addressbook.sql address
// book as userA; every _data slot feeds its table rows to the slot of the same name.
class TestRecipientPicker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void listing_data();
    void listing();
    void indexHighlight();
    void panelSwitch();

    void marking_data();
    void marking();
    void doubleClickOnMarkTogglesOnce();
    void doubleClickOnAnUnaddableRowSaysWhy_data();
    void doubleClickOnAnUnaddableRowSaysWhy();

    void listInvariants_data();
    void listInvariants();
    void typedNumberBox_data();
    void typedNumberBox();
    void removal_data();
    void removal();

    void addMarkedCountsDuplicates();
    void addMarkedHeaderOnly();
    void addMarkedSurvivesListing();

    void composerCarriesThePicker();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<PickerHost> m_host;
    // Valid only between init and cleanup, since it goes through m_host.
    RecipientPicker* P() const { return m_host->picker(); }
};

void TestRecipientPicker::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"sms_addressbook.sql"_s);
    // Listings are limited to this user: userB's contact 203 and folder 22 never appear in any
    // expected result.
    gUserID = u"userA"_s;
    // Several tests preset IdleCount to a nonzero value and then expect an action to reset it to
    // 0, so it starts known here.
    IdleCount = 0;
    // Built last, so the picker's load already sees the open database, the address book and the
    // user.
    m_host = std::make_unique<PickerHost>();
}

void TestRecipientPicker::cleanup() {
    // Teardown runs in reverse of init: the host goes before the database closes, and the home is
    // released last.
    m_host.reset();
    // Some tests install progress hooks; clearing them here keeps them out of the next test.
    SetProgressHooks({});
    CloseDatabase();
    m_home.reset();
}

void TestRecipientPicker::startState() {
    // The load: the tree, the field list showing "선택", the grid's header.
    QVERIFY(P()->TV->isVisible());
    QVERIFY(!P()->pnlHanIndex->isVisible());
    QVERIFY(FindFolderNode(P()->TV, 2));
    QCOMPARE(P()->Combo1->currentText(), u"선택"_s);
    // The text reads "선택" while the index is -1, so the shown text is none of the four items.
    QCOMPARE(P()->Combo1->currentIndex(), -1);
    QStringList items;
    for (int i = 0; i < P()->Combo1->count(); ++i)
        items << P()->Combo1->itemText(i);
    QCOMPARE(items, (QStringList{u"성명"_s, u"핸드폰"_s, u"회사명"_s, u"직위"_s}));
    QCOMPARE(P()->Text9->text(), u"검색어"_s);
    // In the bare host the condition button is disabled; the composer test expects it enabled.
    QVERIFY(!P()->pctCondition->isEnabled());

    FlexGrid* fg = P()->FG;
    // The header is the only row until a listing is run.
    QCOMPARE(fg->Rows(), 1);
    QCOMPARE(fg->Cols(), 4);
    const QStringList headers{u"ID"_s, u"이  름"_s, u"핸 드 폰"_s, u"선택"_s};
    // Column 0 carries the contact ID that GridIds and GridRowOf read; it is the only hidden
    // column.
    const QList<int> widths{900, 1005, 1650, 645};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(fg->TextMatrix(0, c), headers.at(c));
        QCOMPARE(fg->ColWidth(c), widths.at(c));
        QCOMPARE(fg->ColHidden(c), c == 0);
    }
    // Sixteen index labels: "전체" at 0, "기타" at 15, and the Hangul entries from 1 up to "ㅎ" at 14.
    QCOMPARE(P()->Lblitem.size(), 16);
    QCOMPARE(P()->Lblitem.at(0)->text(), u"전체"_s);
    QCOMPARE(P()->Lblitem.at(14)->text(), u"ㅎ"_s);
    QCOMPARE(P()->Lblitem.at(15)->text(), u"기타"_s);
}

void TestRecipientPicker::listing_data() {
    QTest::addColumn<QString>("source"); // index, folder or search
    QTest::addColumn<int>("number");     // index entry or folder ID
    QTest::addColumn<QString>("field");  // search: Combo1's text
    QTest::addColumn<QString>("text");   // search: Text9
    QTest::addColumn<QString>("ids");

    // Latin names without regard to case, then Hangul; userB's 홍길동 (203)
    // and its folder 22 never appear.
    const QString all = u"104,103,109,111,110,102,105,106,107,101"_s;
    QTest::newRow("index 전체") << u"index"_s << 0 << QString() << QString() << all;
    // "기타" lists exactly the non-Hangul names, the first five of the "전체" order.
    QTest::newRow("index 기타") << u"index"_s << 15 << QString() << QString() << u"104,103,109,111,110"_s;
    QTest::newRow("index ㅎ") << u"index"_s << 14 << QString() << QString() << u"101"_s;
    // Index entry 2 has no contacts in the address book, so the grid keeps only its header.
    QTest::newRow("index without contacts") << u"index"_s << 2 << QString() << QString() << QString();
    // Folder 2 lists only its own contacts; those of its subfolder 3 are not included.
    QTest::newRow("folder: direct contacts only")
        << u"folder"_s << 2 << QString() << QString() << u"104,103,102,105,101"_s;
    QTest::newRow("folder: subfolder's contacts")
        << u"folder"_s << 3 << QString() << QString() << u"109,110,106"_s;
    // Folder 5 holds only a subfolder, so it lists nothing, not the subfolder's contacts.
    QTest::newRow("folder: only a subfolder") << u"folder"_s << 5 << QString() << QString() << QString();
    QTest::newRow("성명") << u"search"_s << 0 << u"성명"_s << u"길동"_s << u"101"_s;
    // Digits match the number whether it was stored with dashes, blanks or
    // neither (102 is stored "011 234 5678", 106 "016-123-4567").
    QTest::newRow("핸드폰") << u"search"_s << 0 << u"핸드폰"_s << u"1234"_s << u"103,109,110,102,106,101"_s;
    QTest::newRow("핸드폰, digits of a dashed number")
        << u"search"_s << 0 << u"핸드폰"_s << u"01012345678"_s << u"109,101"_s;
    QTest::newRow("핸드폰, typed with dashes")
        << u"search"_s << 0 << u"핸드폰"_s << u"010-1234-5678"_s << u"109,101"_s;
    // A text with letters is matched as it stands, not reduced to digits, so only contact 104,
    // whose number has letters, matches.
    QTest::newRow("핸드폰, not only digits") << u"search"_s << 0 << u"핸드폰"_s << u"12ab"_s << u"104"_s;
    // Every contact but 111 matches, so an empty text still applies a condition rather than
    // listing everyone as "전체" does.
    QTest::newRow("핸드폰, empty text: not Null")
        << u"search"_s << 0 << u"핸드폰"_s << QString() << u"104,103,109,110,102,105,106,107,101"_s;
    QTest::newRow("회사명") << u"search"_s << 0 << u"회사명"_s << u"상사"_s << u"101"_s;
    QTest::newRow("직위") << u"search"_s << 0 << u"직위"_s << u"대리"_s << u"106"_s;
    // A field text that is not one of the four fields adds no condition, and the search text is
    // then ignored.
    QTest::newRow("선택: no condition") << u"search"_s << 0 << u"선택"_s << u"길동"_s << all;
    QTest::newRow("typed word: no condition") << u"search"_s << 0 << u"이름"_s << u"길동"_s << all;
    // "검색어", Text9's text at load, is searched like any other text and matches nobody.
    QTest::newRow("literal 검색어") << u"search"_s << 0 << u"성명"_s << u"검색어"_s << QString();
    QTest::newRow("apostrophe in name") << u"search"_s << 0 << u"성명"_s << u"O'B"_s << u"110"_s;
    QTest::newRow("apostrophe in company") << u"search"_s << 0 << u"회사명"_s << u"Kim's"_s << u"110"_s;
    // "_" matches any single character, so "_ob" finds contact 103 alone.
    QTest::newRow("underscore stays a wildcard") << u"search"_s << 0 << u"성명"_s << u"_ob"_s << u"103"_s;
}

void TestRecipientPicker::listing() {
    QFETCH(QString, source);
    QFETCH(int, number);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, ids);

    FlexGrid* fg = P()->FG;
    // The tester watches the grid's model for the whole slot, so row removals and inserts during
    // the listing switch must stay consistent.
    QAbstractItemModelTester tester(fg->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Rows of an earlier listing must go.
    P()->Lblitem_Click(0);
    QVERIFY(fg->Rows() > 5);

    if (source == u"index"_s) {
        P()->pctHanIndex_Release();
        ClickWidget(P()->pctHIndex.at(number));
    } else if (source == u"folder"_s) {
        ClickNode(P()->TV, number);
    } else {
        // setEditText can set a text that is none of the items, which the "이름" row relies on.
        P()->Combo1->setEditText(field);
        P()->Text9->setText(text);
        ClickWidget(P()->pctSearch);
    }
    // GridIds keeps the grid order, so the comparison checks the sort order as well as the set of
    // contacts.
    QCOMPARE(GridIds(fg), Ids(ids));
    // Whatever a number was stored as, the grid shows digits only, and a new listing starts every
    // row unmarked.
    for (int row = fg->FixedRows(); row < fg->Rows(); ++row) {
        const QString phone = fg->TextMatrix(row, 2);
        QVERIFY2(!phone.contains(u'-') && !phone.contains(u' '), qPrintable(phone));
        QCOMPARE(fg->TextMatrix(row, 3), kOff);
    }
    // Contact 102 is not in every listing; a row number of 0 or less is treated as absent.
    if (const int row = GridRowOf(fg, 102); row > 0) {
        QCOMPARE(fg->TextMatrix(row, 1), u"김철수"_s);
        // Stored as "011 234 5678", the number shows as "0112345678".
        QCOMPARE(fg->TextMatrix(row, 2), u"0112345678"_s);
    }
}

void TestRecipientPicker::indexHighlight() {
    P()->pctHanIndex_Release();
    // A preset of 5 makes the reset to 0 by the picture click visible.
    IdleCount = 5;
    ClickWidget(P()->pctHIndex.at(15));
    QCOMPARE(IdleCount, 0);
    ClickWidget(P()->pctHIndex.at(14));
    // After two clicks only the last clicked picture, entry 14, carries the "selected" property.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(P()->pctHIndex.at(i)->property("selected").toBool(), i == 14);
    QCOMPARE(GridIds(P()->FG), QList<int>{101});

    // The label's listing alone: no highlight, no idle reset.
    IdleCount = 5;
    // Lblitem_Click lists "기타" on its own: the highlight stays on 14 and IdleCount keeps 5.
    P()->Lblitem_Click(15);
    QCOMPARE(IdleCount, 5);
    QVERIFY(P()->pctHIndex.at(14)->property("selected").toBool());
    QVERIFY(!P()->pctHIndex.at(15)->property("selected").toBool());
    QCOMPARE(GridIds(P()->FG), Ids(u"104,103,109,111,110"_s));
}

void TestRecipientPicker::panelSwitch() {
    // A condition panel sharing the place is hidden by both switches.
    auto* condition = new QWidget(m_host->window()->findChild<QWidget*>(u"fraPanels"_s));
    condition->setObjectName(u"pnlCondition"_s);
    condition->show();

    ClickWidget(P()->pctHanIndex);
    QVERIFY(!P()->TV->isVisible());
    QVERIFY(P()->pnlHanIndex->isVisible());
    QVERIFY(!condition->isVisible());

    // Shown again, so the second switch is checked for hiding it on its own.
    condition->show();
    ClickWidget(P()->pctGroup);
    QVERIFY(P()->TV->isVisible());
    QVERIFY(!P()->pnlHanIndex->isVisible());
    QVERIFY(!condition->isVisible());
}

void TestRecipientPicker::marking_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("afterClick");
    QTest::addColumn<QString>("afterSelectAll");
    QTest::addColumn<QString>("refusal"); // the box a click on the mark shows

    // For each contact the mark after a click on it equals the mark after "select all": a number
    // is markable in both ways or in neither.
    QTest::newRow("11 digits, dashed") << 101 << kOn << kOn << QString();
    QTest::newRow("10 digits, blanks") << 102 << kOn << kOn << QString();
    // 103 has a 070 number and 104 has letters in it, while 105 has no number; each of these rows
    // is refused.
    QTest::newRow("070") << 103 << kOff << kOff << kBadPrefix;
    QTest::newRow("letters") << 104 << kOff << kOff << kBadNumber;
    QTest::newRow("empty") << 105 << kOff << kOff << kBadNumber;
}

void TestRecipientPicker::marking() {
    QFETCH(int, id);
    QFETCH(QString, afterClick);
    QFETCH(QString, afterSelectAll);
    QFETCH(QString, refusal);

    MsgBoxRecorder boxes;
    FlexGrid* fg = P()->FG;
    ClickNode(P()->TV, 2);
    const int row = GridRowOf(fg, id);
    QVERIFY(row > 0);

    // A row that cannot be marked says why, each time it is tried.
    const QStringList told = refusal.isEmpty() ? QStringList() : QStringList{refusal};
    // Queues one OK answer for the box that the refused click raises.
    if (!refusal.isEmpty()) boxes.expect(MsgResult::OK);
    ClickCell(fg, row, 3);
    QCOMPARE(fg->TextMatrix(row, 3), afterClick);
    QCOMPARE(boxes.texts(), told);
    // Without a box the comparison holds trivially; with one, its icon must be Information.
    QCOMPARE(boxes.boxes().isEmpty() ? MsgIcon::Information : boxes.boxes().constFirst().icon,
             MsgIcon::Information);
    boxes.clear();
    // A click on another column marks nothing; a second click on a mark
    // takes it away again.
    ClickCell(fg, row, 1);
    QCOMPARE(fg->TextMatrix(row, 3), afterClick);
    if (!refusal.isEmpty()) boxes.expect(MsgResult::OK);
    // A markable row toggles back to kOff; a refused row stays kOff and shows the same box again.
    ClickCell(fg, row, 3);
    QCOMPARE(fg->TextMatrix(row, 3), kOff);
    QCOMPARE(boxes.texts(), told);
    boxes.clear();

    // Marking all passes such rows by in silence.
    ClickWidget(P()->pctSelAll);
    QCOMPARE(fg->TextMatrix(row, 3), afterSelectAll);
    ClickWidget(P()->pctSelCan);
    for (int r = fg->FixedRows(); r < fg->Rows(); ++r)
        QCOMPARE(fg->TextMatrix(r, 3), kOff);
    // Neither marking nor unmarking puts anything in the recipient lists.
    QVERIFY(m_host->lists()->Count() == 0);
}

void TestRecipientPicker::doubleClickOnMarkTogglesOnce() {
    // The double-click comes after one click: on the mark column that click
    // marks the row, and the double-click adds nothing.
    FlexGrid* fg = P()->FG;
    ClickNode(P()->TV, 2);
    const int row = GridRowOf(fg, 101);
    DoubleClickCell(fg, row, 3);
    QCOMPARE(fg->TextMatrix(row, 3), kOn);
    QCOMPARE(m_host->lists()->Count(), 0);

    // Elsewhere the double-click adds the row and leaves its mark.
    DoubleClickCell(fg, row, 1);
    QCOMPARE(fg->TextMatrix(row, 3), kOn);
    QCOMPARE(ListTexts(m_host->lstPhone()), QStringList{u"01012345678"_s});
    QCOMPARE(ListTexts(m_host->lstID()), QStringList{u"101"_s});
    QCOMPARE(ListTexts(m_host->lstName()), QStringList{u"홍길동"_s});
}

// A double-click adds a row; one whose number is not a mobile number adds
// nothing and says why; the lists stay as they were.
void TestRecipientPicker::doubleClickOnAnUnaddableRowSaysWhy_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("070") << 103 << kBadPrefix;
    QTest::newRow("letters") << 104 << kBadNumber;
    QTest::newRow("empty") << 105 << kBadNumber;
}
void TestRecipientPicker::doubleClickOnAnUnaddableRowSaysWhy() {
    QFETCH(int, id);
    QFETCH(QString, refusal);
    MsgBoxRecorder boxes;
    FlexGrid* fg = P()->FG;
    ClickNode(P()->TV, 2);
    // One number is added first, so the check after the refusal shows that the lists keep it
    // unchanged.
    DoubleClickCell(fg, GridRowOf(fg, 101), 2);
    QCOMPARE(ListTexts(m_host->lstPhone()), QStringList{u"01012345678"_s});

    boxes.expect(MsgResult::OK);
    DoubleClickCell(fg, GridRowOf(fg, id), 1);
    QCOMPARE(boxes.texts(), QStringList{refusal});
    // A refused row is also left unmarked.
    QCOMPARE(fg->TextMatrix(GridRowOf(fg, id), 3), kOff);
    QCOMPARE(ListTexts(m_host->lstPhone()), QStringList{u"01012345678"_s});
    CheckLists(*m_host);
}

void TestRecipientPicker::listInvariants_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("phones");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("messages");

    // Steps: "typed:<box text>", "dbl:<contact>" (double-click in the 전체
    // listing), "mark:<contacts>" (click their marks in the 전체 listing, then
    // add marked), "folder:<folder>" (the tree menu's SMS 추가).
    QTest::newRow("one number in several forms")
        << QStringList{u"typed:010-1234-5678"_s,
                       u"typed:010 1234 5678"_s,
                       u"dbl:101"_s,
                       u"dbl:109"_s,
                       u"folder:2"_s,
                       u"folder:2"_s,
                       u"mark:101,102"_s}
        << QStringList{u"01012345678"_s, u"0112345678"_s} << QStringList{u"-1"_s, u"102"_s}
        << QStringList{u"입력하신 수신번호가 이미 등록되어 있습니다."_s, u"중복입니다."_s, u"중복입니다."_s,
                       u"중복되었습니다."_s, u"2건이 중복되었습니다."_s};
    // Seven steps and seven refusals, nothing added: each of the typed, the empty and the
    // double-clicked invalid numbers gets a box of its own.
    QTest::newRow("invalid numbers") << QStringList{u"typed:070-1234-5678"_s,
                                                    u"typed:01012ab5678"_s,
                                                    u"typed:"_s,
                                                    u"dbl:103"_s,
                                                    u"dbl:104"_s,
                                                    u"dbl:105"_s,
                                                    u"dbl:111"_s}
                                     << QStringList{}
                                     << QStringList{}
                                     // A double-clicked contact is told as a typed number is.
                                     << QStringList{kBadPrefix, kBadNumber, kBadNumber, kBadPrefix,
                                                    kBadNumber, kBadNumber, kBadNumber};
    // Folder 3 adds 106, 109 and 110 in that order, not in the grid order 109, 110, 106, and
    // raises no box; the typed number duplicates 109's, marking 101 gives one duplicate, and 102
    // added by double-click makes the last typed number a duplicate.
    QTest::newRow("folder first") << QStringList{u"folder:3"_s, u"typed:01012345678"_s, u"mark:101"_s,
                                                 u"dbl:102"_s, u"typed:0112345678"_s}
                                  << QStringList{u"0161234567"_s, u"01012345678"_s, u"0185551234"_s,
                                                 u"0112345678"_s}
                                  << QStringList{u"106"_s, u"109"_s, u"110"_s, u"102"_s}
                                  << QStringList{u"입력하신 수신번호가 이미 등록되어 있습니다."_s,
                                                 u"1건이 중복되었습니다."_s,
                                                 u"입력하신 수신번호가 이미 등록되어 있습니다."_s};
}

void TestRecipientPicker::listInvariants() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, phones);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, messages);

    MsgBoxRecorder boxes;
    // Answers OK to any number of boxes, however many a step raises.
    boxes.allowAny(MsgResult::OK);
    FlexGrid* fg = P()->FG;
    for (const QString& step : steps) {
        const QString kind = step.section(u':', 0, 0);
        // The argument is everything after the first colon, so "typed:" yields an empty text.
        const QString arg = step.section(u':', 1);
        if (kind == u"typed"_s) {
            m_host->txtSendNo()->setText(arg);
            ClickWidget(P()->pctAdd);
        } else if (kind == u"dbl"_s) {
            // The full listing is rebuilt before each double-click or mark step, so GridRowOf
            // finds the contact whatever the previous step listed.
            P()->Lblitem_Click(0);
            DoubleClickCell(fg, GridRowOf(fg, arg.toInt()), 1);
        } else if (kind == u"mark"_s) {
            P()->Lblitem_Click(0);
            for (int id : Ids(arg))
                ClickCell(fg, GridRowOf(fg, id), 3);
            ClickWidget(P()->pctSelAdd);
        } else if (kind == u"folder"_s) {
            // Selects the folder's node first, then calls the popup menu's handler directly.
            P()->TV->setCurrentItem(FindFolderNode(P()->TV, arg.toInt()));
            P()->popup->popAddSMS_Click();
        }
        // The invariants must hold after every step, not only at the end.
        CheckLists(*m_host);
    }
    QCOMPARE(ListTexts(m_host->lstPhone()), phones);
    QCOMPARE(ListTexts(m_host->lstID()), ids);
    QCOMPARE(boxes.texts(), messages);
    for (const MsgBoxRequest& box : boxes.boxes()) {
        // The double-click's duplicate is a plain box; every other one is an
        // information box titled "확인".
        if (box.text == u"중복입니다."_s)
            QCOMPARE(box.icon, MsgIcon::None);
        else {
            QCOMPARE(box.icon, MsgIcon::Information);
            QCOMPARE(box.title, u"확인"_s);
        }
    }
}

void TestRecipientPicker::typedNumberBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<bool>("focusBack");
    QTest::addColumn<QString>("name");

    // A typed number that is added gets its digits as its name and -1 as its ID.
    QTest::newRow("added: box emptied") << u"010-1234-5678"_s << QString() << false << u"01012345678"_s;
    QTest::newRow("ten digits") << u"0101234567"_s << QString() << false << u"0101234567"_s;
    // A duplicate of the number added beforehand, 01099998888, in another form: the box keeps the
    // text and focus is not moved back.
    QTest::newRow("duplicate: box kept") << u"010 9999 8888"_s << u"010 9999 8888"_s << false << QString();
    // The refused rows keep the typed text and return focus to the box.
    QTest::newRow("-2: focus back") << u"070-1234-5678"_s << u"070-1234-5678"_s << true << QString();
    QTest::newRow("-1: focus back") << u"010-12ab-5678"_s << u"010-12ab-5678"_s << true << QString();
}

void TestRecipientPicker::typedNumberBox() {
    QFETCH(QString, typed);
    QFETCH(QString, boxAfter);
    QFETCH(bool, focusBack);
    QFETCH(QString, name);

    MsgBoxRecorder boxes;
    boxes.allowAny(MsgResult::OK);
    // Gives the duplicate row an existing number to collide with.
    QCOMPARE(m_host->lists()->AddTyped(u"01099998888"_s), RecipientLists::AddResult::Added);
    m_host->window()->activateWindow();
    // Focus is moved elsewhere first, so a return of focus to txtSendNo is observable.
    P()->Text9->setFocus();
    m_host->txtSendNo()->setText(typed);
    // Every outcome, whether added, duplicate or refused, is expected to reset IdleCount to 0.
    IdleCount = 3;
    ClickWidget(P()->pctAdd);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(m_host->txtSendNo()->text(), boxAfter);
    if (focusBack) QCOMPARE(QApplication::focusWidget(), m_host->txtSendNo());
    if (!name.isEmpty()) {
        QCOMPARE(ListTexts(m_host->lstName()).last(), name);
        QCOMPARE(ListTexts(m_host->lstID()).last(), u"-1"_s);
    }
    CheckLists(*m_host);
}

void TestRecipientPicker::removal_data() {
    QTest::addColumn<int>("remove");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected"); // -1: none

    // Removing row 1 of 3 leaves the next entry selected at row 1; removing the last row (2)
    // selects the new last, also row 1.
    QTest::newRow("middle: the next") << 1 << QStringList{u"01011111111"_s, u"01033333333"_s} << 1;
    QTest::newRow("last: the new last") << 2 << QStringList{u"01011111111"_s, u"01022222222"_s} << 1;
}

void TestRecipientPicker::removal() {
    QFETCH(int, remove);
    QFETCH(QStringList, left);
    QFETCH(int, selected);

    for (const QString& n : {u"01011111111"_s, u"01022222222"_s, u"01033333333"_s})
        QCOMPARE(m_host->lists()->AddTyped(n), RecipientLists::AddResult::Added);
    QListView* names = m_host->lstName();
    // The row's rectangle is taken in the names list's model column, and a double-click at its
    // centre removes the entry.
    const QRect rect = names->visualRect(names->model()->index(remove, names->modelColumn()));
    DoubleClickAt(names->viewport(), rect.center());
    QCOMPARE(ListTexts(m_host->lstPhone()), left);
    QCOMPARE(names->currentIndex().row(), selected);
    CheckLists(*m_host);

    // Down to the only entry, then none: nothing stays selected.
    while (m_host->lists()->Count() > 0) {
        const QRect first = names->visualRect(names->model()->index(0, names->modelColumn()));
        DoubleClickAt(names->viewport(), first.center());
    }
    QVERIFY(names->selectionModel()->selectedIndexes().isEmpty());
    CheckLists(*m_host);
}

void TestRecipientPicker::addMarkedCountsDuplicates() {
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    QStringList captions;
    // Starts true and is ANDed with every sample, so a single progress update with the button
    // enabled makes it false.
    bool buttonDisabledDuringLoop = true;
    ProgressHooks hooks;
    hooks.open = [&](const QString& caption) { captions << caption; };
    hooks.set = [&](qint64, qint64) { buttonDisabledDuringLoop &= !P()->pctSelAdd->isEnabled(); };
    SetProgressHooks(hooks);

    // 101's number is already listed, so marking 101 yields one duplicate.
    QCOMPARE(m_host->lists()->AddTyped(u"01012345678"_s), RecipientLists::AddResult::Added);
    ClickNode(P()->TV, 2);
    FlexGrid* fg = P()->FG;
    ClickCell(fg, GridRowOf(fg, 101), 3);
    ClickCell(fg, GridRowOf(fg, 102), 3);
    // The row under the grid's cursor plays no part.
    ClickCell(fg, GridRowOf(fg, 105), 1);
    IdleCount = 4;
    ClickWidget(P()->pctSelAdd);

    // Adding the marked rows resets IdleCount and opens one progress caption; the button is
    // disabled while it runs and enabled again after.
    QCOMPARE(IdleCount, 0);
    QCOMPARE(captions, QStringList{u"SMS 추가(중복 체크 중)"_s});
    QVERIFY(buttonDisabledDuringLoop);
    QVERIFY(P()->pctSelAdd->isEnabled());
    // 101 is dropped as a duplicate and 102 added after it, hence "1건".
    QCOMPARE(ListTexts(m_host->lstPhone()), (QStringList{u"01012345678"_s, u"0112345678"_s}));
    QCOMPARE(boxes.texts(), QStringList{u"1건이 중복되었습니다."_s});
    // The marks stay.
    QCOMPARE(fg->TextMatrix(GridRowOf(fg, 101), 3), kOn);
    CheckLists(*m_host);
}

void TestRecipientPicker::addMarkedHeaderOnly() {
    int opened = 0;
    ProgressHooks hooks;
    hooks.open = [&](const QString&) { ++opened; };
    SetProgressHooks(hooks);

    ClickNode(P()->TV, 5); // a folder holding only a subfolder
    // Only the header row is left, so no row can be marked.
    QCOMPARE(P()->FG->Rows(), 1);
    IdleCount = 7;
    ClickWidget(P()->pctSelAdd);
    // With no data rows, adding the marked rows opens no progress, leaves IdleCount at 7 and adds
    // nothing.
    QCOMPARE(opened, 0);
    QCOMPARE(IdleCount, 7);
    QCOMPARE(m_host->lists()->Count(), 0);
}

void TestRecipientPicker::addMarkedSurvivesListing() {
    // The real progress window lets events run after each row; a listing
    // fired meanwhile replaces the grid under the loop.
    InstallProgressWindow();
    MsgBoxRecorder boxes;
    boxes.expect(MsgResult::OK);
    P()->Lblitem_Click(0);
    // Marks every markable row of the full listing.
    ClickWidget(P()->pctSelAll);
    FlexGrid* fg = P()->FG;
    QStringList expected;
    // Collects the distinct numbers of the marked rows in grid order, before any listing replaces
    // the grid.
    for (int row = fg->FixedRows(); row < fg->Rows(); ++row)
        if (fg->TextMatrix(row, 3) == kOn && !expected.contains(fg->TextMatrix(row, 2)))
            expected << fg->TextMatrix(row, 2);
    // Carol and 홍길동 share their digits: five numbers from six marks.
    QCOMPARE(expected.size(), 5);

    // Meanwhile the user also types the last marked number by hand.
    const QString typedMeanwhile = expected.last();
    int listings = 0;
    QTimer timer;
    // A zero interval fires whenever events run, that is, while the progress window lets them
    // through.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++listings;
        // Odd ticks list entry 2 (no contacts) and even ticks entry 14 (contact 101), so the grid
        // changes size under the loop.
        P()->Lblitem_Click(listings % 2 ? 2 : 14); // no contacts, then one
        // On the first tick only, the last expected number is typed and added by hand.
        if (listings == 1) {
            m_host->txtSendNo()->setText(typedMeanwhile);
            ClickWidget(P()->pctAdd);
        }
    });
    timer.start();
    ClickWidget(P()->pctSelAdd);
    timer.stop();

    // At least two listings ran during the loop, so the grid was replaced more than once.
    QVERIFY(listings > 1);
    QVERIFY(!IsLoaded<FrmSending>());
    // The typed number came first and stays once; the rest follow in order.
    QStringList phones{typedMeanwhile};
    // Every marked number is still added in order after the grid changed; the last one is the
    // typed duplicate, and with the shared digits that makes "2건".
    phones << expected.mid(0, expected.size() - 1);
    QCOMPARE(ListTexts(m_host->lstPhone()), phones);
    QCOMPARE(boxes.texts(), QStringList{u"2건이 중복되었습니다."_s});
    CheckLists(*m_host);
}

void TestRecipientPicker::composerCarriesThePicker() {
    // The composer's load draws the tree and fills the field list; its own
    // lists, count, typed-number box and removal work with the picker.
    MsgBoxRecorder boxes;
    // QPointer lets the end check that the form was really deleted.
    QPointer<frmSMSSend> w = Form<frmSMSSend>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    RecipientPicker* picker = w->Picker();
    QVERIFY(picker);
    // The picker's widgets are found in the composer's own tree under their names.
    QCOMPARE(w->findChild<QTreeWidget*>(u"TV"_s), picker->TV);
    QVERIFY(FindFolderNode(picker->TV, 2));
    // Folder 22 belongs to userB and is not drawn.
    QVERIFY(!FindFolderNode(picker->TV, 22));
    QCOMPARE(picker->Combo1->count(), 4);
    QCOMPARE(picker->Combo1->currentText(), u"선택"_s);
    auto* condition = w->findChild<PictureButton*>(u"pctCondition"_s);
    // Unlike the bare host in startState, the composer has the condition button visible and
    // enabled.
    QVERIFY(condition && condition->isVisible() && condition->isEnabled()); // the condition panel is there
    QCOMPARE(w->findChild<FlexGrid*>(u"FG"_s), picker->FG);

    w->txtSendNo->setText(u"010-1234-5678"_s);
    ClickWidget(picker->pctAdd);
    // The composer's own txtQuant follows the count.
    QCOMPARE(w->txtQuant->text(), u"1"_s);
    ClickNode(picker->TV, 2);
    DoubleClickCell(picker->FG, GridRowOf(picker->FG, 102), 1);
    QCOMPARE(ListTexts(w->lstPhone), (QStringList{u"01012345678"_s, u"0112345678"_s}));
    QCOMPARE(w->txtQuant->text(), u"2"_s);

    const QRect first = w->lstName->visualRect(w->lstName->model()->index(0, w->lstName->modelColumn()));
    // Removing the first entry, the typed number, leaves 102's name, 김철수.
    DoubleClickAt(w->lstName->viewport(), first.center());
    QCOMPARE(ListTexts(w->lstName), QStringList{u"김철수"_s});
    QCOMPARE(w->txtQuant->text(), u"1"_s);
    // No step of this flow raises a box.
    QVERIFY(boxes.boxes().isEmpty());

    UnloadForm(w);
    // UnloadForm deletes the form later; flushing deferred deletes makes the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
}

QTEST_MAIN(TestRecipientPicker)
#include "tst_recipientpicker.moc"
