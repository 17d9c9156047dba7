// The field settings window as a user meets it, over a database with users
// A and B: each scenario is a table of steps (typing, leaving the name box,
// clicking the list, the picture buttons) followed by the messages shown and
// the list and selection left. The delete's effect on the contacts' values
// and the stored texts are checked in the database.
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/detaillist.h"
#include "addressbook/frmDetailAdd2.h"
#include "platform/flexgrid.h"
#include "search/fieldsettings.h"
#include "search/frmItemSet.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "sms/IndexBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A's fields 등급 (text), 가입일 (date), 포인트 (number) and B's 등급 and
// 메모, codes interleaved; A's contacts 11 and 12 and B's 21 hold values in
// every column.
void Seed() {
    QVERIFY(ExecSql(
        u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType, UsedString) VALUES "
        "(1, 'A', '등급', 3, '회원 등급'), (2, 'B', '등급', 3, ''), (3, 'A', '가입일', 2, '처음 온 날'), "
        "(4, 'A', '포인트', 1, ''), (5, 'B', '메모', 3, '')"_s));
    QVERIFY(
        ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID, chkUserField) VALUES "
                "(1, 0, 1, 0, 'A', 'A', 0), (2, 0, 1, 0, 'B', 'B', 0), "
                "(11, 1, 0, 0, 'a1', 'A', 1), (12, 1, 0, 0, 'a2', 'A', 1), (21, 2, 0, 0, 'b1', 'B', 1)"_s));
    for (int id : {11, 12, 21})
        QVERIFY(
            ExecSql(u"INSERT INTO tblFieldValue (ID, field0, field1, field2, field3, field4, field5, field6) "
                    "VALUES (?, 'v0', 'v1', 'v2', 'v3', 'v4', 'v5', 'v6')"_s,
                    {id}));
}

QStringList ListRows(const FlexGrid* grid) {
    QStringList rows;
    for (int r = 1; r < grid->Rows(); ++r)
        rows << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 1) + u'|' + grid->TextMatrix(r, 2);
    return rows;
}

QString FieldValue(int id, int k) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT field%1 FROM tblFieldValue WHERE ID = ?"_s.arg(k));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : u"<none>"_s;
}

const QString kSeedList1 = u"등급|문  자|회원 등급"_s;
const QString kSeedList2 = u"가입일|날  짜|처음 온 날"_s;
const QString kSeedList3 = u"포인트|숫  자|"_s;

} // namespace

class tst_frmitemset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void deleteEmptiesTheColumnForTheUserOnly();
    void textsStoredExactly();
    void typeCodes();

private:
    // One step: "name:TEXT" types over the name box (keeping the focus
    // there), "leave" tabs out of it, "type:TEXT" and "desc:TEXT" type over
    // the combo and the description, "click:ROW" clicks a list row, "add",
    // "change", "delete", "clear" release their buttons.
    void Run(const QString& step);

    std::unique_ptr<TestHome> m_home;
    frmItemSet* m_form = nullptr;
};

void tst_frmitemset::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    Seed();
    gUserID = u"A"_s;
    m_form = Form<frmItemSet>();
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void tst_frmitemset::cleanup() {
    CloseAllForm(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_form = nullptr;
    m_home.reset();
}

void tst_frmitemset::Run(const QString& step) {
    const QString arg = step.section(u':', 1);
    auto typeOver = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            TypeText(box, text);
    };
    if (step.startsWith(u"name:"))
        typeOver(m_form->txtFieldName, arg);
    else if (step == u"leave")
        QTest::keyClick(m_form->txtFieldName, Qt::Key_Tab);
    else if (step.startsWith(u"type:"))
        typeOver(m_form->cmbDataType->lineEdit(), arg);
    else if (step.startsWith(u"desc:"))
        typeOver(m_form->txtUsedString, arg);
    else if (step.startsWith(u"click:")) {
        FlexGrid* grid = m_form->FG;
        const QRect cell = grid->visualRect(grid->model()->index(arg.toInt() - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (step == u"add")
        Release(m_form->pctInput);
    else if (step == u"change")
        Release(m_form->pctModify);
    else if (step == u"delete")
        Release(m_form->pctDelete);
    else if (step == u"clear")
        Release(m_form->pctCancel);
    else
        QFAIL(qPrintable(u"unknown step "_s + step));
    QTest::qWait(0); // the leave check runs after the focus event
}

void tst_frmitemset::steps_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes"); // every message shown, in order
    QTest::addColumn<QStringList>("list");  // the list afterwards
    QTest::addColumn<int>("selected");      // SelectedFieldCode afterwards
    QTest::addColumn<QString>("boxFields"); // name box, type, description afterwards

    const QStringList seed{kSeedList1, kSeedList2, kSeedList3};
    const QString dup = u"같은 이름의 필드가 존재합니다.."_s;

    QTest::newRow("an eighth field is refused")
        << QStringList{u"name:a"_s, u"add"_s,    u"name:b"_s, u"add"_s,    u"name:c"_s,
                       u"add"_s,    u"name:d"_s, u"add"_s,    u"name:e"_s, u"add"_s}
        << QStringList{u"사용자정의필드는 7개까지만 입력할 수 있습니다."_s}
        << seed + QStringList{u"a|문  자|"_s, u"b|문  자|"_s, u"c|문  자|"_s, u"d|문  자|"_s} << 0
        << u"e|문  자|"_s;
    QTest::newRow("an empty name is refused")
        << QStringList{u"add"_s} << QStringList{u"필드명을 입력하시요!"_s} << seed << 0 << u"|문  자|"_s;
    QTest::newRow("typed with blanks against a stored name")
        << QStringList{u"name: 등급 "_s, u"add"_s} << QStringList{dup} << seed << 0 << u" 등급 |문  자|"_s;
    QTest::newRow("stored with blanks against a typed name, stored as typed")
        << QStringList{u"name: 회원 "_s, u"add"_s, u"name:회원"_s, u"add"_s} << QStringList{dup}
        << seed + QStringList{u" 회원 |문  자|"_s} << 6 << u"회원|문  자|"_s;
    QTest::newRow("ASCII case ignored")
        << QStringList{u"name:Grade"_s, u"add"_s, u"name:grade"_s, u"add"_s} << QStringList{dup}
        << seed + QStringList{u"Grade|문  자|"_s} << 6 << u"grade|문  자|"_s;
    QTest::newRow("B's fields are not A's")
        << QStringList{u"name:메모"_s, u"add"_s} << QStringList{} << seed + QStringList{u"메모|문  자|"_s}
        << 0 << u"메모|문  자|"_s;
    QTest::newRow("lookup by leaving the name box")
        << QStringList{u"name:가입일"_s, u"leave"_s} << QStringList{} << seed << 3
        << u"가입일|날  짜|처음 온 날"_s;
    QTest::newRow("lookup of an unknown name keeps everything")
        << QStringList{u"click:3"_s, u"name:없는이름"_s, u"leave"_s} << QStringList{} << seed << 4
        << u"없는이름|숫  자|"_s;
    QTest::newRow("lookup by a list click")
        << QStringList{u"click:3"_s} << QStringList{} << seed << 4 << u"포인트|숫  자|"_s;
    QTest::newRow("another field's name typed over the selection selects it")
        << QStringList{u"click:1"_s, u"name:가입일"_s, u"leave"_s} << QStringList{} << seed << 3
        << u"가입일|날  짜|처음 온 날"_s;
    QTest::newRow("rename: select, type over, change")
        << QStringList{u"click:1"_s, u"name:레벨"_s, u"change"_s} << QStringList{}
        << QStringList{u"레벨|문  자|회원 등급"_s, kSeedList2, kSeedList3} << 1 << u"레벨|문  자|회원 등급"_s;
    QTest::newRow("a change to another field's name is refused")
        << QStringList{u"click:1"_s, u"name:가입일 "_s, u"change"_s} << QStringList{dup} << seed << 1
        << u"가입일 |문  자|회원 등급"_s;
    QTest::newRow("a change to an empty name is stored")
        << QStringList{u"click:1"_s, u"name:"_s, u"change"_s} << QStringList{}
        << QStringList{u"|문  자|회원 등급"_s, kSeedList2, kSeedList3} << 1 << u"|문  자|회원 등급"_s;
    QTest::newRow("change and delete without a selection")
        << QStringList{u"change"_s, u"delete"_s}
        << QStringList{u"수정할 필드를 선택하십시요!"_s, u"삭제할 필드를 선택하십시요!"_s} << seed << 0
        << u"|문  자|"_s;
    QTest::newRow("clear drops the selection")
        << QStringList{u"click:2"_s, u"clear"_s, u"change"_s} << QStringList{u"수정할 필드를 선택하십시요!"_s}
        << seed << 0 << u"|문  자|"_s;
    QTest::newRow("deleting a field that is not the last is refused")
        << QStringList{u"click:2"_s, u"delete"_s} << QStringList{u"마지막 필드만 삭제할 수 있습니다."_s}
        << seed << 3 << u"가입일|날  짜|처음 온 날"_s;
    QTest::newRow("deleting the last, then the one before it")
        << QStringList{u"click:3"_s, u"delete"_s, u"click:2"_s, u"delete"_s}
        << QStringList{u"정말 삭제하시겠습니까?"_s, u"정말 삭제하시겠습니까?"_s} << QStringList{kSeedList1}
        << 3 << u"가입일|날  짜|처음 온 날"_s;
}

void tst_frmitemset::steps() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QFETCH(QString, boxFields);
    QCOMPARE(ListRows(m_form->FG), (QStringList{kSeedList1, kSeedList2, kSeedList3}));
    QCOMPARE(m_form->cmbDataType->currentText(), u"문  자"_s);

    MsgBoxRecorder recorder;
    for (const QString& box : std::as_const(boxes))
        recorder.expect(box.startsWith(u"정말"_s) ? MsgResult::Yes : MsgResult::OK);
    for (const QString& step : std::as_const(steps))
        Run(step);

    QCOMPARE(recorder.texts(), boxes);
    for (const MsgBoxRequest& box : recorder.boxes()) {
        if (box.text.startsWith(u"정말"_s)) {
            QCOMPARE(box.buttons, MsgButtons::YesNo);
            QCOMPARE(box.icon, MsgIcon::Question);
            QCOMPARE(box.title, ProgramTitle());
        } else {
            QCOMPARE(box.icon, MsgIcon::Information);
            QCOMPARE(box.title, u"확인"_s);
        }
    }
    QCOMPARE(ListRows(m_form->FG), list);
    // The list always shows the stored fields, in FieldCode order.
    QStringList stored;
    for (const UserFieldDef& f : ReadUserFields(u"A"_s))
        stored << f.name + u'|' + DataTypeText(f.dataType) + u'|' + f.usedString;
    QCOMPARE(stored, list);
    // Kept as it was by add, change and delete: a deleted field stays selected.
    QCOMPARE(m_form->SelectedFieldCode(), qint64(selected));
    QCOMPARE(m_form->txtFieldName->text() + u'|' + m_form->cmbDataType->currentText() + u'|' +
                 m_form->txtUsedString->text(),
             boxFields);
    if (QTest::currentDataTag() == QByteArrayLiteral("an empty name is refused"))
        QCOMPARE(QApplication::focusWidget(), m_form->txtFieldName);
}

// The last field's values go with it for A's contacts; B's stay, and a
// field added next starts empty at that position.
void tst_frmitemset::deleteEmptiesTheColumnForTheUserOnly() {
    MsgBoxRecorder recorder;
    recorder.expect(MsgResult::No);
    Run(u"click:3"_s);
    Run(u"delete"_s);
    QCOMPARE(ListRows(m_form->FG).size(), 3);
    QCOMPARE(FieldValue(11, 2), u"v2"_s);

    recorder.expect(MsgResult::Yes);
    Run(u"delete"_s);
    QCOMPARE(ListRows(m_form->FG), (QStringList{kSeedList1, kSeedList2}));
    QCOMPARE((QStringList{FieldValue(11, 2), FieldValue(12, 2), FieldValue(21, 2)}),
             (QStringList{u""_s, u""_s, u"v2"_s}));
    // The other columns and the contacts' marks stay.
    QCOMPARE(FieldValue(11, 1), u"v1"_s);
    QCOMPARE(FieldValue(11, 3), u"v3"_s);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE chkUserField = 1"_s), 3);

    Run(u"clear"_s);
    Run(u"name:새항목"_s);
    Run(u"add"_s);
    const QList<UserFieldDef> fields = ReadUserFields(u"A"_s);
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(2).name, u"새항목"_s);
    QCOMPARE(FieldValue(11, 2), u""_s);
    QCOMPARE(recorder.pending(), 0);

    // The detail window opened now shows the new field empty for A's
    // contacts, beside the values of the fields before it.
    gUserField = true;
    RegisterDetailAddWindows();
    frmDetailAdd2* detail = Form<frmDetailAdd2>();
    detail->show();
    QTest::mouseClick(detail->browser->pctHIndex[0], Qt::LeftButton);
    QCOMPARE(detail->FG->Rows(), 3);
    QCOMPARE(detail->FG->TextMatrix(0, kDetailFixedColumns + 2), u"새항목"_s);
    for (int r = 1; r <= 2; ++r) {
        QCOMPARE(detail->FG->TextMatrix(r, kDetailFixedColumns + 1), u"v1"_s);
        QCOMPARE(detail->FG->TextMatrix(r, kDetailFixedColumns + 2), u""_s);
    }
    UnloadForm(detail);
    UnregisterWindow(u"frmDetailAdd"_s);
    UnregisterWindow(u"frmDetailAdd2"_s);
    gUserField = false;
}

void tst_frmitemset::textsStoredExactly() {
    MsgBoxRecorder recorder;
    Run(u"name:O'Brien"_s);
    Run(u"desc:it's'); DROP TABLE tblMyMdb;--"_s);
    Run(u"add"_s);
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"SELECT FieldName, UsedString, DataType FROM tblFreeField WHERE FieldCode = "
                   "(SELECT MAX(FieldCode) FROM tblFreeField)"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"O'Brien"_s);
    QCOMPARE(q.value(1).toString(), u"it's'); DROP TABLE tblMyMdb;--"_s);
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s), 5);
    // Found again by its name, quote and all.
    Run(u"clear"_s);
    Run(u"name:O'Brien"_s);
    Run(u"leave"_s);
    QVERIFY(m_form->SelectedFieldCode() != 0);
    QCOMPARE(m_form->txtUsedString->text(), u"it's'); DROP TABLE tblMyMdb;--"_s);
}

// The type texts compare exactly; any other combo text is stored as 3.
void tst_frmitemset::typeCodes() {
    MsgBoxRecorder recorder;
    const QList<std::pair<QString, int>> cases{
        {u"숫  자"_s, 1}, {u"날  짜"_s, 2}, {u"문  자"_s, 3}, {u"숫자"_s, 3}, {u"아무거나"_s, 3}};
    int n = 0;
    for (const auto& [text, code] : cases) {
        Run(u"name:f%1"_s.arg(++n));
        Run(u"type:"_s + text);
        Run(u"add"_s);
        QCOMPARE(QueryInt(u"SELECT DataType FROM tblFreeField WHERE FieldName = ?"_s, {u"f%1"_s.arg(n)}),
                 code);
        if (n == 4) {
            // Seven fields: the last case goes in after a delete of the last.
            Run(u"click:7"_s);
            recorder.expect(MsgResult::Yes);
            Run(u"delete"_s);
        }
    }
    QCOMPARE(recorder.pending(), 0);
}

QTEST_MAIN(tst_frmitemset)
#include "tst_frmitemset.moc"
