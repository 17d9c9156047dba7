// The detail windows' core: which contacts each listing gives and in which
// order, the grid cells of the editable window's user-defined fields, the
// read-only window's display forms, and the editable window's save with the
// rows read back.
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/contactform.h"
#include "addressbook/contactstore.h"
#include "addressbook/detaillist.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Registers these enums with the meta-type system so QTest data columns can hold them and QFETCH
// can read them back.
Q_DECLARE_METATYPE(PanelPolicy)
Q_DECLARE_METATYPE(DetailListing)
Q_DECLARE_METATYPE(SearchColumn)
Q_DECLARE_METATYPE(SaveRefusal)

namespace {

// Every u1 contact in the order an unscoped, unfiltered listing must return them; Ids() keeps that
// order, so a reordering fails the comparison just as a missing id does.
const QList<int> kEveryContact = {122, 120, 121, 103, 102, 104, 101, 110, 113, 111, 112, 130, 100};

// Keeps only each row's id, in listing order, so a QCOMPARE against an id list checks order as
// well as membership.
QList<int> Ids(const QList<ContactListRow>& rows) {
    QList<int> ids;
    for (const ContactListRow& row : rows)
        ids << row.id;
    return ids;
}

// The editable window's headers: the fixed five, then the definitions.
// The editable detail window's save: the user-field forms and its policy.
SaveResult SaveDetail(ContactSaveMode mode, const ContactInput& in, int folder, int contact,
                      const FieldValueRow& values) {
    // Every save in this file goes through the UserField variant and the DetailEdit policy, the
    // same pairing the editable detail window uses.
    return SaveContact(mode, RegistVariant::UserField, in, folder, contact, values, PanelPolicy::DetailEdit);
}

// The five fixed headers fill indices 0 to 4, so the first definition's header sits at index 5.
// UserFieldColumns maps definitions to columns against this list.
QStringList EditHeaders(const QList<UserFieldDef>& fields) {
    QStringList headers{u"id"_s, u"선택"_s, u"이름"_s, u"핸드폰번호"_s, u"그룹"_s};
    for (const UserFieldDef& f : fields)
        headers << f.name;
    return headers;
}

// A panel as a user leaves it after the tree click on 친구 and typing a
// name and a mobile number (the cleared lists: 여자, 양력, 미혼).
ContactInput Typed(const QString& name = u"홍길순"_s) {
    ContactInput in;
    in.group = u"친구"_s;
    in.name = name;
    in.handphone = u"010-1234-5678"_s;
    in.sex = u"여자"_s;
    in.lunar = u"양력"_s;
    in.wedding = u"미혼"_s;
    // These masks are left as bare placeholders; saves() expects birthday and weddingday to be
    // stored as "" when they arrive this way.
    in.post = {u"___-___"_s};
    in.offpost = {u"___-___"_s};
    in.birthday = {u"____-__-__"_s};
    in.weddingday = {u"____-__-__"_s};
    return in;
}

// Reads the named columns of one tblMyMdb row by ID. The column list is pasted into the SQL while
// the id is bound. When no row is found or the query fails, the result is an empty list, so a
// comparison also shows whether the row exists.
QVariantList Row(int id, const QString& columns) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT "_s + columns + u" FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    QVariantList out;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i);
    return out;
}

// Returns the first three value slots of the contact's tblFieldValue row, or an empty list when it
// has no row. saves() relies on the empty list to prove that no value row was written.
QStringList FieldRow(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT field0, field1, field2 FROM tblFieldValue WHERE ID = ?"_s);
    q.addBindValue(id);
    QStringList out;
    if (q.exec() && q.next())
        for (int k = 0; k < 3; ++k)
            out << q.value(k).toString();
    return out;
}

// Fills the field slots in order from texts and sets present separately. Values({}, false) gives a
// row with no values that is not marked present.
FieldValueRow Values(std::initializer_list<QString> texts, bool present) {
    FieldValueRow row;
    int k = 0;
    for (const QString& t : texts)
        row.field[size_t(k++)] = t;
    row.present = present;
    return row;
}

} // namespace

class TestDetailList : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. Each run gets a fresh home and
    // connection, then loads the two fixtures in order with gUserID already set. Saves made in one
    // row therefore cannot shape the next.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        LoadSqlFixture(u"regist_addressbook.sql"_s);
        LoadSqlFixture(u"detail_addressbook.sql"_s);
    }
    // Closes the database before deleting the home, the reverse of the order in init().
    void cleanup() {
        CloseDatabase();
        delete m_home;
    }

    void listings_data();
    void listings();
    void userFieldCells();
    void viewForms_data();
    void viewForms();
    void saves_data();
    void saves();
    void failingValueRow();

private:
    TestHome* m_home = nullptr;
};

void TestDetailList::listings_data() {
    QTest::addColumn<PanelPolicy>("policy");
    QTest::addColumn<DetailListing>("listing");
    // -1 becomes std::nullopt in listings(), meaning no folder scope. Any other value scopes the
    // listing to that folder.
    QTest::addColumn<int>("folder"); // -1 every folder
    QTest::addColumn<int>("entry");
    QTest::addColumn<SearchColumn>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    const auto edit = PanelPolicy::DetailEdit;
    const auto view = PanelPolicy::DetailView;
    const auto index = DetailListing::Index;
    const auto button = DetailListing::SearchButton;
    const auto again = DetailListing::SearchAgain;
    const QList<int> company = {120, 121, 103, 110, 100}; // offname not Null
    QTest::newRow("entry 0, every folder")
        << edit << index << -1 << 0 << SearchColumn::None << u""_s << kEveryContact;
    QTest::newRow("view entry 0") << view << index << -1 << 0 << SearchColumn::None << u""_s << kEveryContact;
    // Entry 6 over every folder and entry 0 inside folder 6 must yield the same four contacts in
    // the same order.
    QTest::newRow("entry ㅂ") << edit << index << -1 << 6 << SearchColumn::None << u""_s
                              << QList<int>{110, 113, 111, 112};
    QTest::newRow("entry 0 in a(b") << view << index << 6 << 0 << SearchColumn::None << u""_s
                                    << QList<int>{110, 113, 111, 112};
    // A folder with no contacts gives an empty list, not an error.
    QTest::newRow("empty folder") << edit << index << 15 << 0 << SearchColumn::None << u""_s << QList<int>{};
    // An unrecognised search column (None) with text "zz" still lists every contact.
    QTest::newRow("unknown field") << edit << again << -1 << 0 << SearchColumn::None << u"zz"_s
                                   << kEveryContact;
    // With OffName and empty text, contacts whose offname is Null drop out. What remains is the
    // company list.
    QTest::newRow("empty text, Null excluded")
        << edit << button << -1 << 0 << SearchColumn::OffName << u""_s << company;
    // A quote in the search text must reach the query as a literal: "O'" matches only 103 and does
    // not break the SQL.
    QTest::newRow("a quote") << view << button << -1 << 0 << SearchColumn::Name << u"O'"_s << QList<int>{103};
    // % and _ are kept as LIKE wildcards: "%" matches every non-Null offname, and "B_" matches
    // only 121.
    QTest::newRow("% stays a wildcard")
        << edit << again << -1 << 0 << SearchColumn::OffName << u"%"_s << company;
    QTest::newRow("_ stays a wildcard")
        << edit << again << -1 << 0 << SearchColumn::OffName << u"B_"_s << QList<int>{121};
    // After name and sex, the button sorts by mobile, the rest by phone1.
    QTest::newRow("button: mobile") << edit << button << -1 << 0 << SearchColumn::Name << u"박민수"_s
                                    << QList<int>{110, 111, 113, 112};
    // The same 박민수 search gives two orders: the edit policy's button sorts 111 before 113, while
    // SearchAgain and the view policy's button keep 113 before 111.
    QTest::newRow("again: phone1") << edit << again << -1 << 0 << SearchColumn::Name << u"박민수"_s
                                   << QList<int>{110, 113, 111, 112};
    QTest::newRow("view button: phone1")
        << view << button << -1 << 0 << SearchColumn::Name << u"박민수"_s << QList<int>{110, 113, 111, 112};
}

void TestDetailList::listings() {
    QFETCH(PanelPolicy, policy);
    QFETCH(DetailListing, listing);
    QFETCH(int, folder);
    QFETCH(int, entry);
    QFETCH(SearchColumn, column);
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    // Turns the -1 sentinel into an empty optional; the query builder takes scope as
    // std::optional<int>.
    const std::optional<int> scope = folder < 0 ? std::nullopt : std::optional<int>(folder);
    // Building the query and running it are separate steps. The test checks only what
    // RunContactList returns for the built query.
    const QList<ContactListRow> rows =
        RunContactList(DetailListQuery(policy, listing, gUserID, scope, entry, column, text));
    // u2's 박민수 (201) never appears.
    QCOMPARE(Ids(rows), ids);
}

void TestDetailList::userFieldCells() {
    // u1 has eight definitions in the fixture; the first is named 메모 and the fourth is named 이름,
    // the same text as fixed header 2.
    const QList<UserFieldDef> fields = ReadUserFields(gUserID);
    QCOMPARE(fields.size(), 8);
    QCOMPARE(fields.at(0).name, u"메모"_s);
    QCOMPARE(fields.at(3).name, u"이름"_s);
    const QStringList headers = EditHeaders(fields);
    const QList<int> columns = UserFieldColumns(fields, headers);
    // Eight definitions get only seven columns, 5 to 11, so the eighth value is never mapped to a
    // cell.
    QCOMPARE(columns, (QList<int>{5, 6, 7, 8, 9, 10, 11})); // the eighth has no slot
    const QList<ContactListRow> rows = RunContactList(
        DetailListQuery(PanelPolicy::DetailEdit, DetailListing::Index, gUserID, std::nullopt, 0, {}, {}));
    QHash<int, QStringList> cells;
    for (const ContactListRow& row : rows)
        cells.insert(row.id, DetailGridRow(PanelPolicy::DetailEdit, row, headers, fields, columns));
    // Values under their names; "이름" fills its own column, never column 2.
    QCOMPARE(cells[100].mid(0, 9), (QStringList{u"100"_s, u""_s, u"홍길동"_s, u"01012345678"_s, u"친구"_s,
                                                u"메모값"_s, u"2007-04-17"_s, u"12"_s, u"이름값"_s}));
    // A date-type value that is a date shows as yyyy-mm-dd.
    QCOMPARE(cells[111].mid(5, 2), (QStringList{u"값2"_s, u"2007-04-07"_s}));
    // A contact whose flag is cleared shows no values, though it has a row.
    QCOMPARE(cells[110].mid(5), QStringList(8));
    // By position, not by name: fields named alike ("" twice) each keep
    // their own column.
    const QList<UserFieldDef> unnamed{{u""_s, 3}, {u""_s, 2}, {u"x"_s, 3}};
    // Columns are assigned by position: two definitions both named "" still get separate columns 5
    // and 6.
    QCOMPARE(UserFieldColumns(unnamed, EditHeaders(unnamed)), (QList<int>{5, 6, 7}));
    // A stored placeholder in a date field shows as nothing.
    QCOMPARE(DetailFieldCell({u"d"_s, kUserFieldDate}, u"____-__-__"_s), u""_s);
    QCOMPARE(DetailFieldCell({u"t"_s, 3}, u"a_b"_s), u"a_b"_s);
    // A missing folder leaves its cell empty; every row has every column.
    QCOMPARE(cells[104].at(4), u""_s);
    // Thirteen cells per row are the five fixed headers plus the eight definition headers. A row
    // is never shortened when a value or folder is missing.
    QCOMPARE(cells[104].size(), 13);
}

void TestDetailList::viewForms_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("date");
    // Each row gives one stored text and its two expected forms. The post form adds a dash after
    // the third digit only for exactly six digits. The date form pads month and day only when the
    // text is a real date; 2024-02-30 stays as stored.
    QTest::newRow("six digits") << u"123456"_s << u"123-456"_s << u"123456"_s;
    QTest::newRow("leading zero") << u"012345"_s << u"012-345"_s << u"012345"_s;
    // Today's five-digit codes are no six-digit code with a zero lost: shown
    // as stored, never padded into another code.
    QTest::newRow("five digits") << u"12345"_s << u"12345"_s << u"12345"_s;
    QTest::newRow("five digits with their zero") << u"06236"_s << u"06236"_s << u"06236"_s;
    QTest::newRow("seven digits") << u"1234567"_s << u"1234567"_s << u"1234567"_s;
    QTest::newRow("with its dash") << u"123-456"_s << u"123-456"_s << u"123-456"_s;
    QTest::newRow("iso date") << u"2007-04-01"_s << u"2007-04-01"_s << u"2007-04-01"_s;
    QTest::newRow("short date") << u"2007-4-1"_s << u"2007-4-1"_s << u"2007-04-01"_s;
    QTest::newRow("no such day") << u"2024-02-30"_s << u"2024-02-30"_s << u"2024-02-30"_s;
    QTest::newRow("empty") << u""_s << u""_s << u""_s;
}

void TestDetailList::viewForms() {
    QFETCH(QString, stored);
    QFETCH(QString, post);
    QFETCH(QString, date);
    // Both display functions get the same stored text; each is checked on its own.
    QCOMPARE(ViewPostText(stored), post);
    QCOMPARE(ViewDateText(stored), date);
}

void TestDetailList::saves_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("contact");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("offname");
    QTest::addColumn<SaveRefusal>("refusal");
    QTest::addColumn<QVariantList>(
        "stored"); // Name, namekey, Lavel, offname, T_memo1, post, sex, lunar, wedding
    const int insert = int(ContactSaveMode::Insert);
    const int update = int(ContactSaveMode::Update);
    // The company name keeps its blanks, and so does the memo ("  memo ") in every saved row. Only
    // the name's leading blank is trimmed, as the second row shows.
    QTest::newRow("minimal insert, company as typed")
        << insert << 2 << 0 << u"홍길순"_s << u"  한빛  "_s << SaveRefusal::None
        << QVariantList{u"홍길순"_s, 14, 2, u"  한빛  "_s, u"  memo "_s, u""_s, 0, 1, 1};
    QTest::newRow("leading blank trimmed, namekey of 김")
        << insert << 3 << 0 << u" 김철수"_s << u""_s << SaveRefusal::None
        << QVariantList{u"김철수"_s, 1, 3, u""_s, u"  memo "_s, u""_s, 0, 1, 1};
    QTest::newRow("change keeps depth + 1")
        << update << 3 << 101 << u"김철수"_s << u"상사"_s << SaveRefusal::None
        << QVariantList{u"김철수"_s, 1, 3, u"상사"_s, u"  memo "_s, u""_s, 0, 1, 1};
    // Refusals: folder 0, a folder id that does not exist, a folder that belongs to u2, and an
    // update with no contact id.
    QTest::newRow("no folder chosen")
        << insert << 0 << 0 << u"홍길순"_s << u""_s << SaveRefusal::UnknownGroup << QVariantList{};
    QTest::newRow("folder gone") << update << 99 << 101 << u"홍길순"_s << u""_s << SaveRefusal::UnknownGroup
                                 << QVariantList{};
    QTest::newRow("u2's folder") << insert << 21 << 0 << u"홍길순"_s << u""_s << SaveRefusal::UnknownGroup
                                 << QVariantList{};
    QTest::newRow("change, nothing loaded")
        << update << 2 << 0 << u"홍길순"_s << u""_s << SaveRefusal::NoContactToChange << QVariantList{};
}

void TestDetailList::saves() {
    QFETCH(int, mode);
    QFETCH(int, folder);
    QFETCH(int, contact);
    QFETCH(QString, name);
    QFETCH(QString, offname);
    QFETCH(SaveRefusal, refusal);
    QFETCH(QVariantList, stored);
    // The count and a full snapshot of contact 101, the update rows' target, prove that a refusal
    // neither adds a row nor touches an existing one.
    const int before = QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    const QVariantList kimBefore = Row(101, u"*"_s);
    ContactInput in = Typed(name);
    in.offname = offname;
    in.memo1 = u"  memo "_s;
    // No user-field values are passed, so the save must write no tblFieldValue row and must leave
    // ChkUserField at 0.
    const SaveResult r = SaveDetail(ContactSaveMode(mode), in, folder, contact, Values({}, false));
    // A refused save must report Refused with the expected reason and leave the table exactly as
    // it was before.
    if (refusal != SaveRefusal::None) {
        QCOMPARE(r.status, SaveResult::Refused);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s), before);
        QCOMPARE(Row(101, u"*"_s), kimBefore);
        return;
    }
    QCOMPARE(r.status, SaveResult::Saved);
    QCOMPARE(Row(r.id, u"Name, namekey, Lavel, offname, T_memo1, post, sex, lunar, wedding"_s), stored);
    // Layer 0 and the current gUserID are written on every successful save shown here.
    QCOMPARE(Row(r.id, u"Layer, User_ID, ChkUserField, birthday, weddingday"_s),
             (QVariantList{0, u"u1"_s, 0, u""_s, u""_s})); // untouched masks store ""
    QCOMPARE(FieldRow(r.id), QStringList());
}

void TestDetailList::failingValueRow() {
    // The value row of 100 replaced: a change keeps the old row and values.
    QVERIFY(ExecSql(u"CREATE TRIGGER fail_values BEFORE INSERT ON tblFieldValue "
                    "BEGIN SELECT RAISE(ABORT, 'no values'); END"_s));
    const QVariantList hongBefore = Row(100, u"*"_s);
    const QStringList valuesBefore = FieldRow(100);
    ContactInput in = Typed(u"바뀐이름"_s);
    // The update targets contact 100 with one value marked present, so it must write a value row
    // and hits the trigger.
    SaveResult r = SaveDetail(ContactSaveMode::Update, in, 2, 100, Values({u"새값"_s}, true));
    QCOMPARE(r.status, SaveResult::Failed);
    // After the failure, both the contact row and its old value row must match the snapshots.
    QCOMPARE(Row(100, u"*"_s), hongBefore);
    QCOMPARE(FieldRow(100), valuesBefore);
    // A failed insert leaves no contact and no value row on any contact.
    const int contacts = QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    const int rows = QueryInt(u"SELECT COUNT(*) FROM tblFieldValue"_s);
    const int flagged = QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ChkUserField <> 0"_s);
    r = SaveDetail(ContactSaveMode::Insert, in, 2, 0, Values({u"새값"_s}, true));
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s), contacts);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue"_s), rows);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ChkUserField <> 0"_s), flagged);
}

// QTEST_MAIN supplies main() for this test class. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestDetailList)
#include "tst_detaillist.moc"
