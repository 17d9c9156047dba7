/*
 * Writes a fixed two-user address book into the open test database through gDBCon(): folders and
 * contacts go into tblMyMdb, each user's field definitions into tblFreeField and field values into
 * tblFieldValue. Each helper goes through Exec, which prepares the statement, binds values by
 * position and logs any error. SeedAddressBook combines every result with &= and checks them once
 * at the end, so every insert is still tried after one fails. RootFolderCount reads folder rows
 * back for the tests.
 */
#include "addressfixture.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QTest>
#include <QVariant>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace fixture {
namespace {
// Values bind in order to the ? placeholders. A failed prepare or exec is logged with the driver's
// message and returns false; it does not fail the test by itself.
bool Exec(const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery q(gDBCon());
    if (!q.prepare(sql)) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

bool Folder(int id, int pid, int lavel, const QString& name, const QString& user) {
    // Folder rows have Layer 1, and lavel is written into Lavel.
    return Exec(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, ?, 1, ?, ?, ?)"_s,
                {id, pid, lavel, name, user});
}

bool Contact(int id, int pid, const QString& name, const QString& position, const QString& email,
             const QString& user) {
    // Contact rows have Layer 0 and Lavel 0.
    return Exec(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, offposition, email, User_ID) "
                "VALUES (?, ?, 0, 0, ?, ?, ?, ?)"_s,
                {id, pid, name, position, email, user});
}

bool Field(int code, const QString& user, const QString& name, int type) {
    return Exec(u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType) VALUES (?, ?, ?, ?)"_s,
                {code, user, name, type});
}

bool Values(int id, std::initializer_list<QVariant> v) {
    QList<QVariant> all(v);
    // Missing trailing values are padded with null QVariants, so every call fills all seven field
    // columns. Values after the seventh are never bound.
    while (all.size() < 7)
        all.append(QVariant());
    return Exec(u"INSERT INTO tblFieldValue (ID, field0, field1, field2, field3, field4, field5, field6) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {id, all[0], all[1], all[2], all[3], all[4], all[5], all[6]});
}
} // namespace

void SeedAddressBook() {
    const QString u1 = u"u1"_s, u2 = u"u2"_s;
    bool ok = true;
    // The u1 root takes the user ID as its name and has parent 0.
    ok &= Folder(kRootU1, 0, 0, u1, u1);
    ok &= Folder(kFriends, kRootU1, 1, u"친구"_s, u1);
    ok &= Folder(kClassmates, kFriends, 2, u"동창"_s, u1);
    ok &= Folder(kCoop, kRootU1, 1, u"Co'op"_s, u1);
    ok &= Folder(kMeetingHigh, kCoop, 2, u"모임"_s, u1);
    ok &= Folder(kMeetingLow, kCoop, 2, u"모임"_s, u1);
    // No row has ID 99, so this folder has no existing parent.
    ok &= Folder(kOrphan, 99, 1, u"고아"_s, u1);
    ok &= Contact(kHong, kFriends, u"홍길동"_s, u"과장"_s, u"hong@example.com"_s, u1);
    ok &= Contact(kKimBracket, kFriends, u"김[성명]"_s, u"대리"_s, QString(), u1);
    ok &= Contact(kOneChar, kFriends, u"이"_s, QString(), QString(), u1);
    ok &= Contact(kPark, kClassmates, u" 박지성 "_s, u" 팀장 "_s, u"park@example.com"_s, u1);
    ok &= Contact(kChoi, kClassmates, u"최"_s, u"  "_s, QString(), u1);

    ok &= Folder(kRootU2, 0, 0, u2, u2);
    ok &= Folder(kFriendsU2, kRootU2, 1, u"친구"_s, u2);
    ok &= Folder(kOnlyU2, kRootU2, 1, u"u2전용"_s, u2);
    ok &= Contact(kContactU2, kFriendsU2, u"남의사람"_s, u"부장"_s, u"other@example.com"_s, u2);
    ok &= Contact(kHighestU2, kFriendsU2, u"마지막"_s, QString(), QString(), u2);

    // u2's fields come first in FieldCode order, so a field list read without
    // the user filter would put u1's 회원등급 in the wrong place.
    ok &= Field(1, u2, u"u2항목"_s, 3);
    ok &= Field(2, u2, u"회원등급"_s, 1);
    ok &= Field(3, u1, u"가입일"_s, 2);
    ok &= Field(4, u1, u"포인트"_s, 1);
    ok &= Field(5, u1, u"회원등급"_s, 3);

    // Three values each; field3 to field6 stay unset.
    ok &= Values(kHong, {u"2020-01-02"_s, u"1500"_s, u" 골드 "_s});
    ok &= Values(kPark, {u"2019-05-05"_s, QString(), u"실버"_s});
    ok &= Values(kContactU2, {u"u2값"_s, u"99"_s, u"플래티넘"_s});
    // On failure QVERIFY2 marks the running test failed and returns from this function.
    QVERIFY2(ok, "seeding the address book failed");
}

int RootFolderCount(const QString& userId) {
    QSqlQuery q(gDBCon());
    // Counts Layer 1 rows with Lavel 0, the level the roots are seeded with.
    q.prepare(u"SELECT COUNT(*) FROM tblMyMdb WHERE User_ID = ? AND Layer = 1 AND Lavel = 0"_s);
    q.addBindValue(userId);
    // -1 means the query failed, as distinct from a count of 0.
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
}
} // namespace fixture
