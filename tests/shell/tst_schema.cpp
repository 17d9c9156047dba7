/*
 * Checks the SQLite schema that OpenDatabase creates: which tables exist and the user_version,
 * column order, unique keys and how IsUniqueViolation sorts errors, defaults, user IDs that match
 * in any case, counters that never repeat, the reference rows that ship filled, index use for
 * per-user reads, and tables with no owner column. Each test gets its own TestHome and an opened
 * database, and loses them in cleanup. All SQL goes through Run, which prepares on the gDBCon()
 * connection, binds values by position and executes. Column and Rows read the first column or
 * whole rows of that result. Insert builds an insert that names its columns.
 */
#include "shell/database.h"
#include "testhome.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs one statement with its values bound; the query is returned so the
// caller can read rows or the error.
QSqlQuery Run(const QString& sql, const QVariantList& values = {}) {
    // Every helper works on the connection that OpenDatabase opened for the current TestHome.
    QSqlQuery q(gDBCon());
    // A failed prepare only warns. Exec still runs and the error stays on the returned query, so
    // each caller checks lastError itself.
    if (!q.prepare(sql)) qWarning() << "prepare:" << sql << q.lastError().text();
    // Values bind in list order to the ? marks, so the list must line up with the placeholders in
    // sql.
    for (const QVariant& v : values)
        q.addBindValue(v);
    // The result of exec is not looked at here; callers read lastError or step through the rows.
    q.exec();
    return q;
}

QStringList Column(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q = Run(sql, values);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every row as its values joined by "|".
QStringList Rows(const QString& sql, const QVariantList& values = {}) {
    // A SQL NULL reads back as an empty string, so in the defaults test "0|" means 0 then NULL,
    // and "|" means two NULLs.
    QSqlQuery q = Run(sql, values);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // The column count comes from the current row's record, so any select works without naming
        // its width.
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// For tblMailSet with {User_ID, SMTP} this builds "INSERT INTO tblMailSet (User_ID, SMTP) VALUES
// (?, ?)": one mark per column, to be filled by Run's bound values.
QString Insert(const QString& table, const QStringList& columns) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), marks.join(u", "_s));
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private:
    // Owned by the test object and replaced before every test function.
    std::unique_ptr<TestHome> m_home;

private slots:
    void init() {
        // Made before OpenDatabase, so the home exists when the database is opened.
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
    }
    // Dropping the home after each test keeps rows from one test out of the next.
    void cleanup() { m_home.reset(); }

    void everyTable() {
        // Names starting with sqlite_ are SQLite's own tables (sqlite_sequence appears once an
        // AUTOINCREMENT table is used). The default binary ordering puts the capitalised "Spam"
        // before every "tbl" name.
        QStringList tables = Column(
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"_s);
        QCOMPARE(tables, (QStringList{u"Spam"_s,
                                      u"tblAutoSend"_s,
                                      u"tblAutoSendDetail"_s,
                                      u"tblAutoSendPending"_s,
                                      u"tblAutoSendTarget"_s,
                                      u"tblDM"_s,
                                      u"tblFailMsg"_s,
                                      u"tblFieldValue"_s,
                                      u"tblFreeField"_s,
                                      u"tblGroup"_s,
                                      u"tblMail"_s,
                                      u"tblMailNo"_s,
                                      u"tblMailSet"_s,
                                      u"tblMyMdb"_s,
                                      u"tblMyMsg"_s,
                                      u"tblNotify"_s,
                                      u"tblPost"_s,
                                      u"tblSend"_s,
                                      u"tblSendNo"_s,
                                      u"tblSpam"_s,
                                      u"tblStatistics"_s,
                                      u"tblSubject"_s,
                                      u"tblUser"_s}));
        QCOMPARE(Column(u"PRAGMA user_version"_s), QStringList{QString::number(kDatabaseSchemaVersion)});
    }

    // Every test starts from the schema alone: its template is the pristine
    // database the build makes, never the program folder the user runs (a
    // login there stores notices; contacts typed there would leak in).
    void templateIsPristine() {
        // The test fails outright when the program folder is not given in the environment, rather
        // than checking nothing.
        QVERIFY(!qEnvironmentVariableIsEmpty("TESSARO_PROGRAM_DIR"));
        const QString program = qEnvironmentVariable("TESSARO_PROGRAM_DIR") + u"/Database/MyMdb.db"_s;
        // The program folder's database must be recognised as such, and the template must not be.
        QVERIFY(TestHome::IsProgramFolderDatabase(program));
        QVERIFY(!TestHome::IsProgramFolderDatabase(TestHome::TemplateDatabase()));
        // The copy holds no rows beyond the schema's own reference rows.
        for (const QString& table :
             {u"tblNotify"_s, u"tblMyMdb"_s, u"tblUser"_s, u"tblSend"_s, u"tblMyMsg"_s})
            QCOMPARE(Column(u"SELECT COUNT(*) FROM "_s + table), QStringList{u"0"_s});
    }

    // Inserts that name no columns rely on this order.
    void columnOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("tblFailMsg") << u"tblFailMsg"_s
                                    << QStringList{u"User_ID"_s,   u"Layer"_s,      u"SendTime"_s,
                                                   u"HandPhone"_s, u"CallBackNo"_s, u"SetTime"_s,
                                                   u"SendMsg"_s};
        QTest::newRow("tblAutoSend") << u"tblAutoSend"_s
                                     << QStringList{u"SendName"_s,     u"Target"_s,        u"Interval"_s,
                                                    u"ConditionBit"_s, u"condition1"_s,    u"condition2"_s,
                                                    u"condition3"_s,   u"value1"_s,        u"Value2"_s,
                                                    u"value3"_s,       u"Value4"_s,        u"message"_s,
                                                    u"sendTime"_s,     u"CompareValue0"_s, u"CompareValue1"_s,
                                                    u"User_ID"_s,      u"UseFlag"_s};
    }
    void columnOrder() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QCOMPARE(Column(u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {table}), columns);
        // An insert without a column list fills them in that order.
        QVariantList values;
        // Values are "1" to "n" in column order. For tblFailMsg's seven columns, SendMsg must come
        // back as "7".
        for (qsizetype i = 0; i < columns.size(); ++i)
            values << QVariant(QString::number(i + 1));
        // n copies of "?", joined with commas into the VALUES list.
        QStringList marks(columns.size(), u"?"_s);
        // No column list, so SQLite fills the columns by declared position.
        QSqlQuery q = Run(u"INSERT INTO %1 VALUES (%2)"_s.arg(table, marks.join(u',')), values);
        QVERIFY2(q.lastError().type() == QSqlError::NoError, qPrintable(q.lastError().text()));
        // Only the last column is read back: if the positional fill had landed elsewhere it would
        // not hold the column count.
        QSqlQuery r = Run(u"SELECT %1 FROM %2"_s.arg(columns.last(), table));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QString::number(columns.size()));
    }

    // Keys refuse a second row; IsUniqueViolation recognises the refusal and
    // the first row stays as it was. Rows that differ in a key column pass.
    void keys_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("second");
        QTest::addColumn<bool>("refused");

        // tblSend rows collide on user and send time together, and "user1" against "USER1" is
        // refused as well, so the user part ignores case.
        const QStringList send{u"User_Id"_s, u"SendTime"_s, u"SendMsg"_s, u"TotCount"_s};
        QTest::newRow("tblSend same user and time")
            << u"tblSend"_s << send << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, u"first"_s, 3}
            << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, u"second"_s, 5} << true;
        QTest::newRow("tblSend user differing in case")
            << u"tblSend"_s << send << QVariantList{u"user1"_s, u"2026-03-03 09:05:07"_s, u"first"_s, 3}
            << QVariantList{u"USER1"_s, u"2026-03-03 09:05:07"_s, u"second"_s, 5} << true;
        QTest::newRow("tblSend next second")
            << u"tblSend"_s << send << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, u"first"_s, 3}
            << QVariantList{u"u1"_s, u"2026-03-03 09:05:08"_s, u"second"_s, 5} << false;
        QTest::newRow("tblSend other user")
            << u"tblSend"_s << send << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, u"first"_s, 3}
            << QVariantList{u"u2"_s, u"2026-03-03 09:05:07"_s, u"second"_s, 5} << false;

        // The same four columns serve tblSendNo and tblFailMsg. A second row with the same Layer
        // is refused even with another phone number, while Layer 2 passes.
        const QStringList sendNo{u"User_ID"_s, u"SendTime"_s, u"Layer"_s, u"HandPhone"_s};
        QTest::newRow("tblSendNo same recipient")
            << u"tblSendNo"_s << sendNo << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, 1, u"0101111"_s}
            << QVariantList{u"U1"_s, u"2026-03-03 09:05:07"_s, 1, u"0102222"_s} << true;
        QTest::newRow("tblSendNo next recipient")
            << u"tblSendNo"_s << sendNo << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, 1, u"0101111"_s}
            << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, 2, u"0102222"_s} << false;
        QTest::newRow("tblFailMsg same recipient")
            << u"tblFailMsg"_s << sendNo << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, 1, u"0101111"_s}
            << QVariantList{u"u1"_s, u"2026-03-03 09:05:07"_s, 1, u"0102222"_s} << true;

        const QStringList detail{u"User_ID"_s, u"SendName"_s, u"SendDate"_s, u"SendQuant"_s};
        QTest::newRow("tblAutoSendDetail same rule and date")
            << u"tblAutoSendDetail"_s << detail << QVariantList{u"u1"_s, u"생일"_s, u"2026-03-03"_s, 4}
            << QVariantList{u"u1"_s, u"생일"_s, u"2026-03-03"_s, 9} << true;
        QTest::newRow("tblAutoSendDetail next date")
            << u"tblAutoSendDetail"_s << detail << QVariantList{u"u1"_s, u"생일"_s, u"2026-03-03"_s, 4}
            << QVariantList{u"u1"_s, u"생일"_s, u"2026-03-04"_s, 9} << false;

        // tblSpam takes a number once; the table named Spam accepts the same number twice.
        QTest::newRow("tblSpam same number")
            << u"tblSpam"_s << QStringList{u"SpamNumber"_s} << QVariantList{u"0101234567"_s}
            << QVariantList{u"0101234567"_s} << true;
        QTest::newRow("Spam has no key")
            << u"Spam"_s << QStringList{u"SpamNumber"_s} << QVariantList{u"0101234567"_s}
            << QVariantList{u"0101234567"_s} << false;
        // tblNotify keys on Layer alone: a second notice numbered 7 is refused whatever its title.
        QTest::newRow("tblNotify same number")
            << u"tblNotify"_s << QStringList{u"Layer"_s, u"Title"_s} << QVariantList{7, u"공지"_s}
            << QVariantList{7, u"다른 공지"_s} << true;
        QTest::newRow("tblUser one row per user")
            << u"tblUser"_s << QStringList{u"User_ID"_s, u"AutoDel"_s} << QVariantList{u"u1"_s, 30}
            << QVariantList{u"U1"_s, 0} << true;
        QTest::newRow("tblMailSet one row per user")
            << u"tblMailSet"_s << QStringList{u"User_ID"_s, u"SMTP"_s} << QVariantList{u"u1"_s, u"a"_s}
            << QVariantList{u"u1"_s, u"b"_s} << true;
        // tblDM lets one user repeat a set name.
        QTest::newRow("tblDM set names repeat")
            << u"tblDM"_s << QStringList{u"User_ID"_s, u"SendName"_s} << QVariantList{u"u1"_s, u"본사"_s}
            << QVariantList{u"u1"_s, u"본사"_s} << false;
    }
    void keys() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, second);
        QFETCH(bool, refused);

        // The first row must always go in; a failure here means the insert itself is wrong, not
        // the key.
        QSqlQuery one = Run(Insert(table, columns), first);
        QVERIFY2(one.lastError().type() == QSqlError::NoError, qPrintable(one.lastError().text()));
        QSqlQuery two = Run(Insert(table, columns), second);
        // An error on the second insert must occur exactly when the row expects a refusal.
        QCOMPARE(two.lastError().type() != QSqlError::NoError, refused);
        // IsUniqueViolation must agree with that, case by case.
        QCOMPARE(IsUniqueViolation(two.lastError()), refused);

        // rowid order is insertion order, so a refused second insert leaves only the first row.
        const QString select = u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(columns.join(u", "_s), table);
        QStringList firstRow;
        // Values become text the way Rows reads them back, so an integer 3 compares as "3".
        for (const QVariant& v : first)
            firstRow << v.toString();
        QStringList expected{firstRow.join(u'|')};
        if (!refused) {
            QStringList secondRow;
            for (const QVariant& v : second)
                secondRow << v.toString();
            expected << secondRow.join(u'|');
        }
        QCOMPARE(Rows(select), expected);
    }

    // Other refusals are not taken for a repeated key.
    void notNullIsNoUniqueViolation() {
        // The insert fails on an empty table, where there is no earlier row to collide with, so
        // the error cannot be a repeated key.
        QSqlQuery q = Run(Insert(u"tblSendNo"_s, {u"User_ID"_s, u"SendTime"_s, u"Layer"_s}),
                          {u"u1"_s, u"2026-03-03 09:05:07"_s, QVariant()});
        QVERIFY(q.lastError().type() != QSqlError::NoError);
        QVERIFY(!IsUniqueViolation(q.lastError()));
    }

    void defaults_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("expected");
        // Only the listed columns are given; the read columns show what the schema fills in by
        // itself.
        QTest::newRow("saved message is U 01 01")
            << u"tblMyMsg"_s << QStringList{u"ID"_s, u"Title"_s, u"Content"_s, u"User_Id"_s}
            << QVariantList{u"0000000001"_s, u"제목"_s, u"내용"_s, u"u1"_s}
            << u"Type, GroupNo, SubjectNo, NewFlag"_s << u"U|01|01|0"_s;
        QTest::newRow("folder booleans false")
            << u"tblMyMdb"_s << QStringList{u"pID"_s, u"Layer"_s, u"Lavel"_s, u"Name"_s, u"User_ID"_s}
            << QVariantList{0, 1, 0, u"u1"_s, u"u1"_s} << u"sex, lunar, wedding, ChkUserField"_s
            << u"0|0|0|0"_s;
        QTest::newRow("rule booleans false")
            << u"tblAutoSend"_s << QStringList{u"SendName"_s, u"User_ID"_s} << QVariantList{u"r"_s, u"u1"_s}
            << u"ConditionBit, UseFlag"_s << u"0|0"_s;
        // UserField reads 0 and AutoDel reads empty, so AutoDel has no default.
        QTest::newRow("settings boolean false, integers empty")
            << u"tblUser"_s << QStringList{u"User_ID"_s} << QVariantList{u"u1"_s} << u"UserField, AutoDel"_s
            << u"0|"_s;
        // Both counters read empty: neither has a default.
        QTest::newRow("send counters have no default")
            << u"tblSend"_s << QStringList{u"User_Id"_s, u"SendTime"_s} << QVariantList{u"u1"_s, u"t"_s}
            << u"TotCount, ResultFlag"_s << u"|"_s;
    }
    void defaults() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, values);
        QFETCH(QString, read);
        QFETCH(QString, expected);
        QSqlQuery q = Run(Insert(table, columns), values);
        QVERIFY2(q.lastError().type() == QSqlError::NoError, qPrintable(q.lastError().text()));
        // Exactly one row is expected, since each test begins with an empty table.
        QCOMPARE(Rows(u"SELECT %1 FROM %2"_s.arg(read, table)), QStringList{expected});
    }

    void savedMessageFoundByTheLibraryQuery() {
        Run(Insert(u"tblMyMsg"_s, {u"ID"_s, u"Title"_s, u"Content"_s, u"User_Id"_s}),
            {u"0000000001"_s, u"인사"_s, u"안녕하세요"_s, u"u1"_s});
        // The row is stored under "u1" and looked up with "U1", so the match relies on User_Id
        // comparing without regard to case, with the defaulted Type, GroupNo and SubjectNo.
        QCOMPARE(Column(u"SELECT Content FROM tblMyMsg WHERE User_Id = ? AND Type = 'U' AND GroupNo = '01' "
                        u"AND SubjectNo = '01'"_s,
                        {u"U1"_s}),
                 QStringList{u"안녕하세요"_s});
    }

    void quotesRoundTrip() {
        // Single quotes, double quotes and doubled quotes must pass through binding unchanged and
        // match themselves in a WHERE.
        const QString name = u"O'Neil's \"별\" ''"_s;
        Run(Insert(u"tblMyMdb"_s, {u"pID"_s, u"Layer"_s, u"Name"_s, u"User_ID"_s}), {1, 0, name, u"u1"_s});
        QCOMPARE(Column(u"SELECT Name FROM tblMyMdb WHERE Name = ? AND User_ID = ?"_s, {name, u"u1"_s}),
                 QStringList{name});
    }

    // A deleted contact's ID is never handed out again (its tblFieldValue row
    // may still be there).
    void countersNeverReuse_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("userColumn");
        QTest::newRow("contacts") << u"tblMyMdb"_s << u"ID"_s << u"User_ID"_s;
        QTest::newRow("user fields") << u"tblFreeField"_s << u"FieldCode"_s << u"USER_ID"_s;
    }
    void countersNeverReuse() {
        QFETCH(QString, table);
        QFETCH(QString, counter);
        QFETCH(QString, userColumn);
        // Only the user column is given, so the counter column is filled by the database each
        // time.
        for (int i = 0; i < 3; ++i)
            QVERIFY(Run(Insert(table, {userColumn}), {u"u1"_s}).lastError().type() == QSqlError::NoError);
        // With counters 1, 2 and 3, the highest is 3; once it is deleted the next row must get 4
        // rather than 3 again.
        const int highest = Column(u"SELECT MAX(%1) FROM %2"_s.arg(counter, table)).value(0).toInt();
        Run(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, counter), {highest});
        Run(Insert(table, {userColumn}), {u"u1"_s});
        QVERIFY(Column(u"SELECT MAX(%1) FROM %2"_s.arg(counter, table)).value(0).toInt() > highest);
    }

    void shippedRows() {
        // Type DESC puts the 'U' group before the 'T' group.
        QCOMPARE(Rows(u"SELECT Type, GroupNo, GroupName FROM tblGroup ORDER BY Type DESC"_s),
                 (QStringList{u"U|01|내 문자함"_s, u"T|01|이모티콘"_s}));
        QCOMPARE(Rows(u"SELECT Type, GroupNo, SubjectNo, SubjectName FROM tblSubject "
                      u"ORDER BY Type DESC, GroupNo, SubjectNo"_s),
                 (QStringList{u"U|01|01|저장 문자"_s, u"U|01|02|특수문자"_s, u"T|01|01|이모티콘 1"_s,
                              u"T|01|02|이모티콘 2"_s}));
        // At least 24 postcodes, each exactly six digits.
        const QStringList codes = Column(u"SELECT Post_No FROM tblPost"_s);
        QVERIFY(codes.size() >= 24);
        static const QRegularExpression six(u"^[0-9]{6}$"_s);
        for (const QString& c : codes)
            QVERIFY2(six.match(c).hasMatch(), qPrintable(c));
        // The postcode rows span at least four distinct values of Wide.
        QVERIFY(Column(u"SELECT DISTINCT Wide FROM tblPost"_s).size() >= 4);
        // The lookup searches the village's beginning: one syllable finds several.
        QVERIFY(Column(u"SELECT DISTINCT Village FROM tblPost WHERE Village LIKE ? ORDER BY Post_No"_s,
                       {u"신%"_s})
                    .size() >= 2);
        // Nothing else ships filled.
        QCOMPARE(Column(u"SELECT (SELECT count(*) FROM tblMyMdb) + (SELECT count(*) FROM tblSend) + "
                        u"(SELECT count(*) FROM tblMyMsg) + (SELECT count(*) FROM tblSpam)"_s),
                 QStringList{u"0"_s});
    }

    // The per-user reads go through an index (whose user column compares
    // without regard to case, like the column).
    void perUserReadsUseIndexes_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("contacts of a folder")
            << u"SELECT * FROM tblMyMdb WHERE User_ID = ? AND Layer = 0 ORDER BY Name"_s;
        QTest::newRow("folder members") << u"SELECT * FROM tblMyMdb WHERE pID = ? AND Layer = 0"_s;
        QTest::newRow("field values") << u"SELECT * FROM tblFieldValue WHERE ID = ?"_s;
        QTest::newRow("user fields") << u"SELECT * FROM tblFreeField WHERE USER_ID = ? ORDER BY FieldCode"_s;
        QTest::newRow("messages")
            << u"SELECT * FROM tblMyMsg WHERE User_Id = ? AND Type = 'U' AND GroupNo = '01' AND SubjectNo = '01'"_s;
        QTest::newRow("reservations") << u"SELECT * FROM tblSend WHERE User_Id = ? AND SetTime > ?"_s;
        QTest::newRow("statistics") << u"SELECT * FROM tblStatistics WHERE User_Id = ? AND SendDate >= ?"_s;
        QTest::newRow("mailings") << u"SELECT * FROM tblMail WHERE User_ID = ? ORDER BY SendTime"_s;
        QTest::newRow("mail recipients") << u"SELECT * FROM tblMailNo WHERE User_Id = ? AND SendTime = ?"_s;
    }
    void perUserReadsUseIndexes() {
        QFETCH(QString, sql);
        // The first two marks get "u1" and "x". resize trims to the number of '?', so a one-mark
        // query binds only "u1".
        QVariantList values{u"u1"_s, u"x"_s};
        values.resize(sql.count(u'?'));
        // Each plan row is joined into one line and the lines are joined into one text, so the
        // check can search all of it.
        const QString plan = Rows(u"EXPLAIN QUERY PLAN "_s + sql, values).join(u'\n');
        // SQLite writes either form, depending on whether the index alone answers the query.
        QVERIFY2(plan.contains(u"USING INDEX"_s) || plan.contains(u"USING COVERING INDEX"_s),
                 qPrintable(plan));
    }

    // Two accounts in one file: per-user reads see only their own rows, by an
    // ID given in any case.
    void twoAccounts_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("owner");
        QTest::newRow("u1") << u"u1"_s << u"u1"_s;
        QTest::newRow("U1") << u"U1"_s << u"u1"_s;
        QTest::newRow("u2") << u"u2"_s << u"u2"_s;
        QTest::newRow("U2") << u"U2"_s << u"u2"_s;
    }
    void twoAccounts() {
        QFETCH(QString, asked);
        QFETCH(QString, owner);
        // Each account gets a folder (Layer 1), a contact in it (Layer 0, pID 1), one user field
        // and a settings row.
        for (const QString& u : {u"u1"_s, u"u2"_s}) {
            Run(Insert(u"tblMyMdb"_s, {u"pID"_s, u"Layer"_s, u"Lavel"_s, u"Name"_s, u"User_ID"_s}),
                {0, 1, 0, u, u});
            Run(Insert(u"tblMyMdb"_s, {u"pID"_s, u"Layer"_s, u"Name"_s, u"User_ID"_s}),
                {1, 0, u + u"의 친구"_s, u});
            Run(Insert(u"tblFreeField"_s, {u"USER_ID"_s, u"FieldName"_s, u"DataType"_s}),
                {u, u + u"_취미"_s, 3});
            Run(Insert(u"tblUser"_s, {u"User_ID"_s, u"CallBackNumber"_s}), {u, u + u"-cb"_s});
        }
        // Layer DESC lists the folder before the contact. The user column is spelled differently
        // in each query (User_Id, user_id); SQLite column names ignore case.
        QCOMPARE(Column(u"SELECT Name FROM tblMyMdb WHERE User_ID = ? ORDER BY Layer DESC, Name"_s, {asked}),
                 (QStringList{owner, owner + u"의 친구"_s}));
        QCOMPARE(Column(u"SELECT FieldName FROM tblFreeField WHERE User_Id = ?"_s, {asked}),
                 QStringList{owner + u"_취미"_s});
        QCOMPARE(Column(u"SELECT CallBackNumber FROM tblUser WHERE user_id = ?"_s, {asked}),
                 QStringList{owner + u"-cb"_s});
    }

    void sharedTablesHaveNoOwner_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("tblPost") << u"tblPost"_s;
        QTest::newRow("tblSpam") << u"tblSpam"_s;
        QTest::newRow("Spam") << u"Spam"_s;
        QTest::newRow("tblNotify") << u"tblNotify"_s;
    }
    void sharedTablesHaveNoOwner() {
        QFETCH(QString, table);
        // A table that does not exist yields no rows here, so the empty check also proves the name
        // is real.
        const QStringList columns = Column(u"SELECT name FROM pragma_table_info(?)"_s, {table});
        QVERIFY(!columns.isEmpty());
        // Compared without case, so User_Id or USER_ID would count as an owner column too.
        for (const QString& c : columns)
            QVERIFY2(c.compare(u"User_ID"_s, Qt::CaseInsensitive) != 0, qPrintable(c));
    }
};

// Runs without a widget application, since only the database is used.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
