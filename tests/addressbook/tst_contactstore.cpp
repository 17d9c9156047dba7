// The save of one contact and the panel's rules over texts: what a typed
// panel stores in each variant, how stored rows are shown, the refusals, the
// delete of the loaded contact, the user-defined values and the rollback of
// a failing save.
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/contactform.h"
#include "addressbook/contactstore.h"
#include "server/globals.h"
#include "shell/database.h"
#include "shell/maskvalue.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Both enums travel in QTest data columns, so each needs a meta-type declaration for QFETCH.
Q_DECLARE_METATYPE(RegistVariant)
Q_DECLARE_METATYPE(SaveRefusal)

namespace {

// IDs of the fixture regist_addressbook.sql: folders 2 and 3, contacts 100 and 101 of u1, and 200,
// a contact of another user.
constexpr int kFriends = 2;
constexpr int kClassmates = 3;
constexpr int kHong = 100;
constexpr int kKim = 101;
constexpr int kU2Contact = 200;

// A panel as a user leaves it after typing a name and a mobile number.
ContactInput Typed(const QString& name = u"홍길순"_s) {
    // The masked boxes keep their placeholders and the sex box is empty, as an untouched panel
    // leaves them; each data row then changes one box.
    ContactInput in;
    in.group = u"친구"_s;
    in.name = name;
    in.handphone = u"010-1234-5678"_s;
    in.sex = u""_s;
    in.lunar = u"양력"_s;
    in.wedding = u"미혼"_s;
    // The braces set only the first member, the mask text; updateKeepsUnshownValues also passes a
    // second member, true, for stored texts a mask could not show.
    in.post = {u"___-___"_s};
    in.offpost = {u"___-___"_s};
    in.birthday = {u"____-__-__"_s};
    in.weddingday = {u"____-__-__"_s};
    return in;
}

// Column -> value of the stored row Id.
QVariantMap Stored(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT * FROM tblMyMdb WHERE ID = ?"_s);
    q.addBindValue(id);
    QVariantMap row;
    if (!q.exec() || !q.next()) return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i), q.value(i));
    return row;
}

int ContactCount() {
    return QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s);
}

// The seven field columns of the first row under ID as texts; an empty list means no row, and a
// size of 7 means a row exists.
QStringList FieldRow(int id) {
    QSqlQuery q(gDBCon());
    q.prepare(
        u"SELECT field0, field1, field2, field3, field4, field5, field6 FROM tblFieldValue WHERE ID = ?"_s);
    q.addBindValue(id);
    QStringList out;
    if (q.exec() && q.next())
        for (int k = 0; k < 7; ++k)
            out << q.value(k).toString();
    return out;
}

// Texts fill field from index 0 in order and the fields not given keep their defaults, which
// FieldRow reads as ""; present is passed through as given, and the tests below show that with
// false an insert writes no row and an update clears the row.
FieldValueRow Values(std::initializer_list<QString> texts, bool present) {
    FieldValueRow row;
    int k = 0;
    for (const QString& t : texts)
        row.field[size_t(k++)] = t;
    row.present = present;
    return row;
}

} // namespace

class TestContactStore : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        LoadSqlFixture(u"regist_addressbook.sql"_s);
    }
    void cleanup() {
        CloseDatabase();
        delete m_home;
    }

    void storedForms_data();
    void storedForms();
    void namekeys_data();
    void namekeys();
    void folderDepthOnInsertAndUpdate();
    void shownForms_data();
    void shownForms();
    void updateKeepsUnshownValues();
    void refusals_data();
    void refusals();
    void updateOfAVanishedContactFails();
    void deleteTakesOnlyTheLoadedContact_data();
    void deleteTakesOnlyTheLoadedContact();
    void userFieldCycle();
    void failingFieldInsertRollsBackTheContact();
    void telephoneRuleOfThePlainWindow_data();
    void telephoneRuleOfThePlainWindow();
    void maskDates_data();
    void maskDates();
    void placeholders_data();
    void placeholders();
    void fieldValuesFollowTheDefinitions();

private:
    TestHome* m_home = nullptr;
};

void TestContactStore::storedForms_data() {
    QTest::addColumn<RegistVariant>("variant");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("box"); // which box gets the typed text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    // Adds each case twice, once per variant, with each variant's own expected stored value, so a
    // difference between the windows stands next to its case.
    const auto both = [](const char* name, const QString& column, const QString& box, const QString& typed,
                         const QVariant& plain, const QVariant& user) {
        QTest::addRow("plain %s", name) << RegistVariant::Plain << column << box << typed << plain;
        QTest::addRow("user %s", name) << RegistVariant::UserField << column << box << typed << user;
    };
    // An untouched mask stores "", never its placeholder.
    both("empty post", u"post"_s, u"post"_s, u"___-___"_s, u""_s, u""_s);
    // The plain window stores the post as typed; the user-field window keeps only its digits.
    both("post", u"post"_s, u"post"_s, u"123-456"_s, u"123-456"_s, u"123456"_s);
    both("empty offpost", u"offpost"_s, u"offpost"_s, u"___-___"_s, u""_s, u""_s);
    both("empty birthday", u"birthday"_s, u"birthday"_s, u"____-__-__"_s, u""_s, u""_s);
    both("half weddingday", u"weddingday"_s, u"weddingday"_s, u"2007-1_-__"_s, u"2007-1_-__"_s,
         u"2007-1_-__"_s);
    both("name trimmed", u"Name"_s, u"name"_s, u"  김 철수 "_s, u"김 철수"_s, u"김 철수"_s);
    both("mobile trimmed", u"handphone"_s, u"handphone"_s, u" 010-1234-5678 "_s, u"010-1234-5678"_s,
         u"010-1234-5678"_s);
    both("email trimmed", u"email"_s, u"email"_s, u" a@b.c "_s, u"a@b.c"_s, u"a@b.c"_s);
    // On insert only the user-field window trims the company and memo boxes; the update trims them
    // in neither variant (the branch at the end of storedForms).
    both("company kept on insert but trimmed by the user-field window", u"offname"_s, u"offname"_s,
         u" 한빛 "_s, u" 한빛 "_s, u"한빛"_s);
    both("memo with line break", u"T_memo1"_s, u"memo1"_s, u" a\r\nb "_s, u" a\r\nb "_s, u"a\r\nb"_s);
    both("여자 stores 0", u"sex"_s, u"sex"_s, u"여자"_s, 0, 0);
    both("남자 stores 1", u"sex"_s, u"sex"_s, u"남자"_s, 1, 1);
    both("기혼 stores 0", u"wedding"_s, u"wedding"_s, u"기혼"_s, 0, 0);
    both("미혼 stores 1", u"wedding"_s, u"wedding"_s, u"미혼"_s, 1, 1);
    both("음력 stores 0", u"lunar"_s, u"lunar"_s, u"음력"_s, 0, 0);
    // A blank inside 양력 makes it another text, and it stores 0 like 음력.
    both("typed text stores 0", u"lunar"_s, u"lunar"_s, u"양 력"_s, 0, 0);
    // The quote is stored as typed, so the save neither escapes it nor fails on it.
    both("O'Neil as typed", u"Name"_s, u"name"_s, u"O'Neil"_s, u"O'Neil"_s, u"O'Neil"_s);
}

void TestContactStore::storedForms() {
    QFETCH(RegistVariant, variant);
    QFETCH(QString, column);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    ContactInput in = Typed();
    QHash<QString, QString*> texts = {{u"name"_s, &in.name},
                                      {u"handphone"_s, &in.handphone},
                                      {u"email"_s, &in.email},
                                      {u"offname"_s, &in.offname},
                                      {u"memo1"_s, &in.memo1},
                                      {u"sex"_s, &in.sex},
                                      {u"wedding"_s, &in.wedding},
                                      {u"lunar"_s, &in.lunar},
                                      {u"post"_s, &in.post.text},
                                      {u"offpost"_s, &in.offpost.text},
                                      {u"birthday"_s, &in.birthday.text},
                                      {u"weddingday"_s, &in.weddingday.text}};
    // Maps a box name to the ContactInput field behind it; the check stops a data row whose box
    // name is not in the map before the write through it.
    QVERIFY(texts.contains(box));
    *texts[box] = typed;

    // Insert, then the same panel as an update of the row it made.
    const SaveResult inserted = SaveContact(ContactSaveMode::Insert, variant, in, kFriends, 0);
    // Insert gets folder kFriends and contact ID 0; the new ID must lie above 200, the highest
    // fixture ID compared here.
    QCOMPARE(inserted.status, SaveResult::Saved);
    QVERIFY(inserted.id > kU2Contact);
    QVariantMap row = Stored(inserted.id);
    QCOMPARE(row.value(column).toString(), stored.toString());
    // An insert stores Layer 0, gUserID as User_ID, the folder as pID and ChkUserField 0, because
    // no field values were passed.
    QCOMPARE(row.value(u"Layer"_s).toInt(), 0);
    QCOMPARE(row.value(u"User_ID"_s).toString(), u"u1"_s);
    QCOMPARE(row.value(u"pID"_s).toInt(), kFriends);
    QCOMPARE(row.value(u"ChkUserField"_s).toInt(), 0);

    // Overwrites the column with 'x' first, so the update must write the value again instead of
    // leaving the insert's value in place.
    ExecSql(u"UPDATE tblMyMdb SET "_s + column + u" = 'x' WHERE ID = ?"_s, {inserted.id});
    // The same panel and folder, now as an update of the row the insert made.
    const SaveResult updated = SaveContact(ContactSaveMode::Update, variant, in, kFriends, inserted.id);
    QCOMPARE(updated.status, SaveResult::Saved);
    row = Stored(inserted.id);
    // The update trims the company and memo boxes in neither variant.
    if (column == u"offname"_s || column == u"T_memo1"_s)
        QCOMPARE(row.value(column).toString(), typed);
    else
        QCOMPARE(row.value(column).toString(), stored.toString());
}

// The index key of a name comes from its first character after leading blanks: 김, 까 and ㄲ give 1,
// 나 gives 2, 홍, ㅎ and "(" give 14, and a Latin letter in either case or a digit gives 15.
void TestContactStore::namekeys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("namekey");
    QTest::newRow("김") << u"김철수"_s << 1;
    QTest::newRow("까") << u"까치"_s << 1;
    QTest::newRow("ㄲ") << u"ㄲ"_s << 1;
    QTest::newRow("홍") << u"홍길동"_s << 14;
    QTest::newRow("ㅎ") << u"ㅎ"_s << 14;
    QTest::newRow("(") << u"(주)한빛"_s << 14;
    QTest::newRow("K") << u"Kim"_s << 15;
    QTest::newRow("k") << u"kim"_s << 15;
    QTest::newRow("7") << u"7eleven"_s << 15;
    QTest::newRow("leading blanks") << u"   나영"_s << 2;
}

void TestContactStore::namekeys() {
    QFETCH(QString, name);
    QFETCH(int, namekey);
    const SaveResult r = SaveContact(ContactSaveMode::Insert, RegistVariant::Plain, Typed(name), kFriends, 0);
    QCOMPARE(r.status, SaveResult::Saved);
    QCOMPARE(Stored(r.id).value(u"namekey"_s).toInt(), namekey);
}

// Lavel follows the depth of the folder: 3 in kClassmates, 1 in the root folder 1. The last update
// moves kKim, not the new contact, so an update sets pID and Lavel of a contact that lived
// elsewhere; the loop repeats everything per variant.
void TestContactStore::folderDepthOnInsertAndUpdate() {
    for (RegistVariant variant : {RegistVariant::Plain, RegistVariant::UserField}) {
        const SaveResult r = SaveContact(ContactSaveMode::Insert, variant, Typed(), kClassmates, 0);
        QCOMPARE(r.status, SaveResult::Saved);
        QCOMPARE(Stored(r.id).value(u"Lavel"_s).toInt(), 3);
        // Moved into the root folder and back: pID and Lavel follow.
        QCOMPARE(SaveContact(ContactSaveMode::Update, variant, Typed(), 1, r.id).status, SaveResult::Saved);
        QCOMPARE(Stored(r.id).value(u"Lavel"_s).toInt(), 1);
        QCOMPARE(SaveContact(ContactSaveMode::Update, variant, Typed(), kClassmates, kKim).status,
                 SaveResult::Saved);
        QCOMPARE(Stored(kKim).value(u"Lavel"_s).toInt(), 3);
        QCOMPARE(Stored(kKim).value(u"pID"_s).toInt(), kClassmates);
    }
}

// date and post hold the shown text, "" for none: only a full YYYY-MM-DD date is shown, a post is
// shown as 3-3 digits from six digits with or without the dash, and every other form shows
// nothing.
void TestContactStore::shownForms_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("date"); // "" not shown
    QTest::addColumn<QString>("post");
    QTest::newRow("null") << QVariant() << u""_s << u""_s;
    QTest::newRow("empty") << QVariant(u""_s) << u""_s << u""_s;
    QTest::newRow("six digits") << QVariant(u"123456"_s) << u""_s << u"123-456"_s;
    QTest::newRow("with dash") << QVariant(u"123-456"_s) << u""_s << u"123-456"_s;
    QTest::newRow("leading zero") << QVariant(u"012345"_s) << u""_s << u"012-345"_s;
    QTest::newRow("five digits") << QVariant(u"12345"_s) << u""_s << u""_s;
    QTest::newRow("stored mask") << QVariant(u"______"_s) << u""_s << u""_s;
    QTest::newRow("date") << QVariant(u"2007-04-01"_s) << u"2007-04-01"_s << u""_s;
    QTest::newRow("short date") << QVariant(u"2007-4-1"_s) << u""_s << u""_s;
    QTest::newRow("date digits") << QVariant(u"20070401"_s) << u""_s << u""_s;
}

// value_or(QString()) turns "nothing shown" into "", so one column covers both an empty text and
// no value.
void TestContactStore::shownForms() {
    QFETCH(QVariant, stored);
    QFETCH(QString, date);
    QFETCH(QString, post);
    QCOMPARE(ShownDate(stored).value_or(QString()), date);
    QCOMPARE(ShownPost(stored).value_or(QString()), post);

    // Flags: Null shows no sex in the plain window and 여자 in the other.
    QCOMPARE(SexText(QVariant(), RegistVariant::Plain), u""_s);
    QCOMPARE(SexText(QVariant(), RegistVariant::UserField), u"여자"_s);
    QCOMPARE(SexText(1, RegistVariant::Plain), u"남자"_s);
    QCOMPARE(SexText(0, RegistVariant::Plain), u"여자"_s);
    // A Null lunar flag shows 음력 and a Null wedding flag 기혼, the texts whose stored value is 0.
    QCOMPARE(LunarText(QVariant()), u"음력"_s);
    QCOMPARE(LunarText(1), u"양력"_s);
    QCOMPARE(WeddingText(QVariant()), u"기혼"_s);
    QCOMPARE(WeddingText(1), u"미혼"_s);

    // Contact 102's fifteen-character name comes back whole.
    const std::optional<ContactRow> row = ReadContact(u"u1"_s, 102);
    QVERIFY(row);
    QCOMPARE(row->name.toString(), u"가나다라마바사아자차카타파하가"_s);
    // ReadContact finds only u1's own contacts: u2's contact gives nothing.
    QVERIFY(!ReadContact(u"u1"_s, kU2Contact));
    QVERIFY(!ReadContact(u"u1"_s, kFriends)); // a folder is no contact
}

void TestContactStore::updateKeepsUnshownValues() {
    // What the panel hands over for masks that could not show their values:
    // the stored texts, kept; the post code the user retyped is stored anew.
    const std::optional<ContactRow> hong = ReadContact(u"u1"_s, kHong);
    QVERIFY(hong);
    ContactInput in = Typed(u"홍길동"_s);
    // The second member true hands over the stored text, which no mask could show ("2007-4-1" and
    // "20070401" show nothing in shownForms); the save keeps such a text as it is.
    in.birthday = {hong->birthday.toString(), true};
    in.weddingday = {hong->weddingday.toString(), true};
    in.offpost = {u"123-456"_s};
    in.post = {u"654-321"_s};
    QCOMPARE(SaveContact(ContactSaveMode::Update, RegistVariant::Plain, in, kFriends, kHong).status,
             SaveResult::Saved);
    const QVariantMap row = Stored(kHong);
    // Both dates come back exactly as the fixture stored them, not in the mask's form.
    QCOMPARE(row.value(u"birthday"_s).toString(), u"2007-4-1"_s);
    QCOMPARE(row.value(u"weddingday"_s).toString(), u"20070401"_s);
    QCOMPARE(row.value(u"post"_s).toString(), u"654-321"_s);
    QCOMPARE(row.value(u"offpost"_s).toString(), u"123-456"_s);
}

// The mode column is cast to ContactSaveMode; folder and contact are the IDs handed to
// SaveContact, and each refusal comes with its message from SaveRefusalText.
void TestContactStore::refusals_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("contact");
    QTest::addColumn<SaveRefusal>("refusal");
    QTest::addColumn<QString>("message");
    const QString group = u"친구"_s;
    const QString name = u"나"_s;
    const QString mobile = u"010-1234-5678"_s;
    // A group of one blank counts as empty.
    QTest::newRow("empty group") << 1 << u" "_s << u""_s << u""_s << kFriends << 0 << SaveRefusal::NoGroup
                                 << u"그룹을 입력하십시요!"_s;
    QTest::newRow("blank name") << 1 << group << u"   "_s << u""_s << kFriends << 0 << SaveRefusal::NoName
                                << u"성명을 입력하십시요!"_s;
    QTest::newRow("empty mobile") << 2 << group << name << u" "_s << kFriends << kKim << SaveRefusal::NoMobile
                                  << u"핸드폰번호를 입력하십시요!"_s;
    // UnknownGroup covers a folder ID that no row holds (99), 0, u2's folder 21 and the ID of a
    // contact.
    QTest::newRow("deleted folder") << 1 << group << name << mobile << 99 << 0 << SaveRefusal::UnknownGroup
                                    << u"그룹이 존재하지 않습니다."_s;
    QTest::newRow("no folder ID") << 2 << group << name << mobile << 0 << kKim << SaveRefusal::UnknownGroup
                                  << u"그룹이 존재하지 않습니다."_s;
    QTest::newRow("u2's folder") << 1 << group << name << mobile << 21 << 0 << SaveRefusal::UnknownGroup
                                 << u"그룹이 존재하지 않습니다."_s;
    QTest::newRow("a contact as folder") << 1 << group << name << mobile << kKim << 0
                                         << SaveRefusal::UnknownGroup << u"그룹이 존재하지 않습니다."_s;
    // A change and a delete with contact 0 are both refused before anything is written.
    QTest::newRow("change, nothing loaded")
        << 2 << group << name << mobile << kFriends << 0 << SaveRefusal::NoContactToChange
        << u"수정할 주소를 목록에서 선택하십시요."_s;
    QTest::newRow("delete, nothing loaded")
        << 3 << u""_s << u""_s << u""_s << 0 << 0 << SaveRefusal::NoContactToDelete
        << u"삭제할 주소를 목록에서 선택하십시요."_s;
}

// Every row runs in both variants with field values passed; after each refusal no contact was
// added, contact 101 is unchanged and no field row was written.
void TestContactStore::refusals() {
    QFETCH(int, mode);
    QFETCH(QString, group);
    QFETCH(QString, name);
    QFETCH(QString, mobile);
    QFETCH(int, folder);
    QFETCH(int, contact);
    QFETCH(SaveRefusal, refusal);
    QFETCH(QString, message);
    ContactInput in = Typed(name);
    in.group = group;
    in.handphone = mobile;
    const int before = ContactCount();
    const int fieldRows = QueryInt(u"SELECT COUNT(*) FROM tblFieldValue"_s);
    const QVariantMap kim = Stored(kKim);
    for (RegistVariant variant : {RegistVariant::Plain, RegistVariant::UserField}) {
        const SaveResult r = SaveContact(ContactSaveMode(mode), variant, in, folder, contact,
                                         FieldValueRow{0, {u"v"_s}, true});
        QCOMPARE(r.status, SaveResult::Refused);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(SaveRefusalText(r.refusal), message);
        QCOMPARE(ContactCount(), before);
        QCOMPARE(Stored(kKim), kim);
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue"_s), fieldRows);
    }
}

// The update of a contact that no longer exists fails instead of inserting it, and the values
// passed create no field row under its ID.
void TestContactStore::updateOfAVanishedContactFails() {
    QVERIFY(ExecSql(u"DELETE FROM tblMyMdb WHERE ID = ?"_s, {kKim}));
    const int before = ContactCount();
    const SaveResult r = SaveContact(ContactSaveMode::Update, RegistVariant::UserField, Typed(), kFriends,
                                     kKim, FieldValueRow{0, {u"v"_s}, true});
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(ContactCount(), before);
    QVERIFY(FieldRow(kKim).isEmpty());
    // Another user's contact is no contact of this user either.
    const QVariantMap theirs = Stored(kU2Contact);
    // u2's contact ID handed over by u1 fails the same way and leaves that row as it was.
    QCOMPARE(SaveContact(ContactSaveMode::Update, RegistVariant::Plain, Typed(), kFriends, kU2Contact).status,
             SaveResult::Failed);
    QCOMPARE(Stored(kU2Contact), theirs);
}

void TestContactStore::deleteTakesOnlyTheLoadedContact_data() {
    QTest::addColumn<RegistVariant>("variant");
    QTest::addColumn<bool>("fieldRowGoes");
    QTest::newRow("plain") << RegistVariant::Plain << false;
    QTest::newRow("user fields") << RegistVariant::UserField << true;
}

// A delete needs only the contact ID: the panel is empty and the folder 0. Only the user-field
// window also removes the contact's field row.
void TestContactStore::deleteTakesOnlyTheLoadedContact() {
    QFETCH(RegistVariant, variant);
    QFETCH(bool, fieldRowGoes);
    const SaveResult r = SaveContact(ContactSaveMode::Delete, variant, ContactInput(), 0, kHong);
    QCOMPARE(r.status, SaveResult::Saved);
    QVERIFY(Stored(kHong).isEmpty());
    QVERIFY(!Stored(kKim).isEmpty()); // the neighbour stays
    QCOMPARE(FieldRow(kHong).isEmpty(), fieldRowGoes);
    // Another user's contact is not deleted, nor its field row.
    QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, 'x')"_s, {kU2Contact}));
    QCOMPARE(SaveContact(ContactSaveMode::Delete, variant, ContactInput(), 0, kU2Contact).status,
             SaveResult::Saved);
    QVERIFY(!Stored(kU2Contact).isEmpty());
    QCOMPARE(FieldRow(kU2Contact).size(), 7);
}

// Walks user-field contacts through an insert without values, an insert with values, an update
// with values, clearing, and an update with no values passed.
void TestContactStore::userFieldCycle() {
    const auto variant = RegistVariant::UserField;
    // Insert without values: no row, flag 0.
    SaveResult r = SaveContact(ContactSaveMode::Insert, variant, Typed(), kFriends, 0,
                               Values({u""_s, u"____-__-__"_s}, false));
    // present false on insert: no field row and ChkUserField 0, although a masked second value was
    // given.
    QCOMPARE(r.status, SaveResult::Saved);
    QVERIFY(FieldRow(r.id).isEmpty());
    QCOMPARE(Stored(r.id).value(u"ChkUserField"_s).toInt(), 0);

    // Insert with values: the row under the new ID, flag 1.
    r = SaveContact(ContactSaveMode::Insert, variant, Typed(), kFriends, 0,
                    Values({u"메모"_s, u"2007-04-17"_s, u"12"_s}, true));
    QCOMPARE(r.status, SaveResult::Saved);
    const int id = r.id;
    // The three texts fill field0 to field2, and the four unset fields read "".
    QCOMPARE(FieldRow(id), (QStringList{u"메모"_s, u"2007-04-17"_s, u"12"_s, u""_s, u""_s, u""_s, u""_s}));
    QCOMPARE(Stored(id).value(u"ChkUserField"_s).toInt(), 1);

    // A stale second row, then an update with values: one row, the new one.
    QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, 'stale')"_s, {id}));
    QCOMPARE(
        SaveContact(ContactSaveMode::Update, variant, Typed(), kFriends, id, Values({u"새"_s}, true)).status,
        SaveResult::Saved);
    // The update replaces every field row under the ID, the stale one included, by a single row.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = ?"_s, {id}), 1);
    QCOMPARE(FieldRow(id).constFirst(), u"새"_s);
    QCOMPARE(Stored(id).value(u"ChkUserField"_s).toInt(), 1);

    // Cleared: the row goes, flag 0, whatever the flag said.
    QVERIFY(ExecSql(u"UPDATE tblMyMdb SET ChkUserField = 0 WHERE ID = ?"_s, {id}));
    // Values({}, false) passes no texts and present false.
    QCOMPARE(SaveContact(ContactSaveMode::Update, variant, Typed(), kFriends, id, Values({}, false)).status,
             SaveResult::Saved);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = ?"_s, {id}), 0);
    QCOMPARE(Stored(id).value(u"ChkUserField"_s).toInt(), 0);

    // No values given: row and flag stay as they are.
    QCOMPARE(SaveContact(ContactSaveMode::Update, variant, Typed(), kFriends, kHong).status,
             SaveResult::Saved);
    // Without a FieldValueRow argument, contact 100 keeps the fixture's row and its flag 1.
    QCOMPARE(FieldRow(kHong).constFirst(), u"메모값"_s);
    QCOMPARE(Stored(kHong).value(u"ChkUserField"_s).toInt(), 1);
}

void TestContactStore::failingFieldInsertRollsBackTheContact() {
    // The trigger aborts every insert into tblFieldValue, so each save that writes field values
    // fails at that step.
    QVERIFY(ExecSql(u"CREATE TRIGGER fail_values BEFORE INSERT ON tblFieldValue "
                    "BEGIN SELECT RAISE(ABORT, 'no values'); END"_s));
    const int before = ContactCount();
    const int fieldRows = QueryInt(u"SELECT COUNT(*) FROM tblFieldValue"_s);
    SaveResult r = SaveContact(ContactSaveMode::Insert, RegistVariant::UserField, Typed(), kFriends, 0,
                               Values({u"v"_s}, true));
    // The status is Failed, the trigger's message reaches r.error, and neither a contact nor a
    // field row is left.
    QCOMPARE(r.status, SaveResult::Failed);
    QVERIFY(r.error.contains(u"no values"_s));
    QCOMPARE(ContactCount(), before);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue"_s), fieldRows);

    // An update: the contact, its old field row and its flag stay.
    const QVariantMap hong = Stored(kHong);
    // The update also changes the name; after the failure the whole row compares equal, so the
    // name change went back with the field rows.
    r = SaveContact(ContactSaveMode::Update, RegistVariant::UserField, Typed(u"바뀜"_s), kFriends, kHong,
                    Values({u"v"_s}, true));
    QCOMPARE(r.status, SaveResult::Failed);
    QCOMPARE(Stored(kHong), hong);
    // The old field row is still there, so it was not deleted either.
    QCOMPARE(FieldRow(kHong).constFirst(), u"메모값"_s);
}

void TestContactStore::telephoneRuleOfThePlainWindow_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("shown");
    // After a leading 02 the rest stays one group up to four digits and is split 3-4 or 4-4 for
    // seven or eight; other numbers take three digits, three more, then the rest (1234567 gives
    // 123-456-7).
    QTest::newRow("021234") << u"021234"_s << u"02-1234"_s;
    QTest::newRow("021234567") << u"021234567"_s << u"02-123-4567"_s;
    QTest::newRow("0212345678") << u"0212345678"_s << u"02-1234-5678"_s;
    QTest::newRow("0311234567") << u"0311234567"_s << u"031-123-4567"_s;
    QTest::newRow("03112345678") << u"03112345678"_s << u"031-123-45678"_s;
    QTest::newRow("1234567") << u"1234567"_s << u"123-456-7"_s;
    QTest::newRow("15881234") << u"15881234"_s << u"158-812-34"_s;
    QTest::newRow("two") << u"02"_s << u"02"_s;
    QTest::newRow("three 02") << u"021"_s << u"02-1"_s;
    QTest::newRow("three") << u"031"_s << u"031"_s;
    // Dashes already in the text are dropped and set anew: 0311234 is split as any other number.
    QTest::newRow("dashes moved") << u"0-31-1234"_s << u"031-123-4"_s;
}

void TestContactStore::telephoneRuleOfThePlainWindow() {
    QFETCH(QString, digits);
    QFETCH(QString, shown);
    QCOMPARE(FormatTelNoRegist(digits), shown);
    // Formatting the shown form again gives the same text.
    QCOMPARE(FormatTelNoRegist(shown), shown); // a second pass changes nothing
}

void TestContactStore::maskDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Valid needs the full YYYY-MM-DD form of a real calendar day: 29 February only in a leap
    // year, month 13 and 31 April refused, year 0000 refused while 0001 to 9999 pass, and a
    // half-typed or unpadded date refused.
    QTest::newRow("2008-02-29") << u"2008-02-29"_s << true;
    QTest::newRow("2007-02-29") << u"2007-02-29"_s << false;
    QTest::newRow("2007-1_-__") << u"2007-1_-__"_s << false;
    QTest::newRow("empty mask") << u"____-__-__"_s << false;
    QTest::newRow("2007-13-01") << u"2007-13-01"_s << false;
    QTest::newRow("2007-04-31") << u"2007-04-31"_s << false;
    QTest::newRow("0001-01-01") << u"0001-01-01"_s << true;
    QTest::newRow("0000-01-01") << u"0000-01-01"_s << false;
    QTest::newRow("9999-12-31") << u"9999-12-31"_s << true;
    QTest::newRow("2007-4-1") << u"2007-4-1"_s << false;
}

void TestContactStore::maskDates() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidMaskDate(text), valid);
}

void TestContactStore::placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("placeholder");
    // Only the exact texts of the four masks count as placeholders; blanks around them, an extra
    // character, a shorter form or any typed character make the text a value.
    QTest::newRow("post mask") << u"___-___"_s << true;
    QTest::newRow("post digits mask") << u"______"_s << true;
    QTest::newRow("date mask") << u"____-__-__"_s << true;
    QTest::newRow("time mask") << u"__:__:__"_s << true;
    QTest::newRow("half typed time") << u"12:__:__"_s << false;
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("dashes only") << u"--"_s << false;
    // Texts of the same characters that no mask shows are values.
    QTest::newRow("date mask with blanks around") << u" ____-__-__ "_s << false;
    QTest::newRow("one underscore") << u"_"_s << false;
    QTest::newRow("emoticon") << u"-_-"_s << false;
    QTest::newRow("short time") << u"__:__"_s << false;
    QTest::newRow("date mask without dashes") << u"________"_s << false;
    QTest::newRow("post mask and more") << u"___-___-"_s << false;
    QTest::newRow("blank inside a post mask") << u"___ ___"_s << false;
    QTest::newRow("half typed") << u"2007-1_-__"_s << false;
    QTest::newRow("a post") << u"123-456"_s << false;
    QTest::newRow("a name with an underscore") << u"a_b"_s << false;
}

void TestContactStore::placeholders() {
    QFETCH(QString, text);
    QFETCH(bool, placeholder);
    QCOMPARE(IsMaskPlaceholder(text), placeholder);
    // A placeholder gives a null QString and every other text comes back unchanged, blanks
    // included.
    QCOMPARE(MaskedValueText(text), placeholder ? QString() : text);
}

void TestContactStore::fieldValuesFollowTheDefinitions() {
    // Values collected by a window laid out when u1 had three fields; the
    // third was deleted (its column emptied) before the save ran.
    QVERIFY(ExecSql(u"DELETE FROM tblFreeField WHERE FieldCode = 3"_s));
    // Clears field2 of contact 100, as the deletion of definition 3 does to its column.
    QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field2 = '' WHERE ID = ?"_s, {kHong}));
    // Four values: a text, a date placeholder, a value for the deleted third field and one for a
    // fourth field u1 never had.
    SaveResult r = SaveContact(ContactSaveMode::Update, RegistVariant::UserField, Typed(u"홍길동"_s),
                               kFriends, kHong, Values({u"메모"_s, u"____-__-__"_s, u"12"_s, u"x"_s}, true));
    QCOMPARE(r.status, SaveResult::Saved);
    // Only field0 keeps its text: the placeholder is stored "", and the values of the deleted and
    // the undefined field are dropped.
    QCOMPARE(FieldRow(kHong), (QStringList{u"메모"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}));
    // Only a value of a field that is gone: no row, the flag cleared.
    r = SaveContact(ContactSaveMode::Update, RegistVariant::UserField, Typed(u"홍길동"_s), kFriends, kHong,
                    Values({u""_s, u"____-__-__"_s, u"12"_s}, true));
    QCOMPARE(r.status, SaveResult::Saved);
    QVERIFY(FieldRow(kHong).isEmpty());
    // With no value left, the row is removed and ChkUserField written 0, although present was
    // true.
    QCOMPARE(Stored(kHong).value(u"ChkUserField"_s).toInt(), 0);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestContactStore)
#include "tst_contactstore.moc"
