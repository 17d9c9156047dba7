#include "msgboxrecorder.h"
#include "shell/database.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int CountRows(const QString& table) {
    QSqlQuery q(gDBCon());
    if (!q.exec(u"SELECT count(*) FROM "_s + table) || !q.next()) return -1;
    return q.value(0).toInt();
}

bool InsertSpam(const QString& number) {
    QSqlQuery q(gDBCon());
    q.prepare(u"INSERT INTO tblSpam (SpamNumber) VALUES (?)"_s);
    q.addBindValue(number);
    return q.exec();
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void opensTheBuiltFile() {
        TestHome home;
        MsgBoxRecorder rec;
        QVERIFY(OpenDatabase());
        QVERIFY(rec.boxes().isEmpty());
        QVERIFY(gDBCon().isOpen());
        QCOMPARE(CountRows(u"tblGroup"_s), 2);
        // The default connection is the program's: a query given no database runs on it.
        QSqlQuery q;
        QVERIFY(q.exec(u"SELECT count(*) FROM tblSubject"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        q.finish();
        CloseDatabase();
        QVERIFY(!gDBCon().isValid());
    }

    void refusesWhatIsNotItsDatabase_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("missing file") << 0;
        QTest::newRow("garbage bytes") << 1;
        QTest::newRow("empty file") << 2;
        QTest::newRow("folder in its place") << 3;
        QTest::newRow("database without the schema") << 4;
        QTest::newRow("version 1 without the schema") << 5;
        QTest::newRow("version 2 without the schema") << 6;
        QTest::newRow("a later version") << 7;
    }
    void refusesWhatIsNotItsDatabase() {
        QFETCH(int, kind);
        TestHome home;
        const QString db = home.databaseFile();
        QVERIFY(QFile::remove(db));
        QByteArray content;
        if (kind == 1) {
            content = QByteArray("this is not a database file\n").repeated(200);
        } else if (kind == 3) {
            QVERIFY(QDir().mkdir(db));
        } else if (kind >= 4) {
            // A valid SQLite file made elsewhere: one table, user_version 0,
            // 1 or 2 (versions brought up on opening, which it cannot be), or
            // one after the program's.
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
                other.setDatabaseName(db);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(u"CREATE TABLE t (a TEXT)"_s));
                const int version = kind == 7 ? kDatabaseSchemaVersion + 1 : kind - 4;
                QVERIFY(q.exec(u"PRAGMA user_version = "_s + QString::number(version)));
                other.close();
            }
            QSqlDatabase::removeDatabase(u"other"_s);
            content = ReadAll(db);
        }
        if (kind == 1 || kind == 2) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QStringList before =
            QDir(home.path() + u"/Database"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        MsgBoxRecorder rec;
        rec.expect(MsgResult::OK);
        QVERIFY(!OpenDatabase());
        QCOMPARE(rec.boxes().size(), 1);
        QCOMPARE(rec.boxes().at(0).text, u"데이타베이스를 열지 못했습니다."_s);
        QCOMPARE(rec.boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(rec.boxes().at(0).title, u"데이타베이스 연결"_s);
        QCOMPARE(rec.boxes().at(0).buttons, MsgButtons::OKOnly);
        QVERIFY(!gDBCon().isOpen());

        // Nothing created, nothing changed beside or in it.
        QCOMPARE(QDir(home.path() + u"/Database"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 before);
        if (kind == 0)
            QVERIFY(!QFile::exists(db));
        else if (kind != 3)
            QCOMPARE(ReadAll(db), content);
    }

    // A file of version 1 (before the automatic sending recorded what each
    // packet handed over), 2 (before it kept the message each contact began
    // with), 3 (before it kept the number each page went to) or 4 (before it
    // kept which pages' results the user has not been told are unknown)
    // opens: it is brought up to the present version, its rows kept, every
    // date it recorded as it was, and every page it recorded counts as told.
    void earlierVersionIsBroughtUp_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 3") << 3;
        QTest::newRow("version 4") << 4;
    }
    void earlierVersionIsBroughtUp() {
        QFETCH(int, version);
        TestHome home;
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
            old.setDatabaseName(home.databaseFile());
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(u"DROP TABLE tblAutoSendTarget"_s));
            if (version == 1) {
                QVERIFY(q.exec(u"DROP TABLE tblAutoSendPending"_s));
            } else {
                // Version 2's table (version 3's with the message, version
                // 4's with the number too), with a date cut part-way:
                // contact 7's page 1 went to the history's page row,
                // contact 8's to a row deleted since.
                QVERIFY(q.exec(u"CREATE TABLE tblAutoSendTarget (User_ID TEXT COLLATE NOCASE NOT NULL, "
                               "SendName TEXT NOT NULL, SendDate TEXT NOT NULL, ID INTEGER NOT NULL, Page "
                               "INTEGER NOT NULL, SendTime TEXT, Layer INTEGER, "_s +
                               (version >= 3 ? u"Message TEXT, "_s : QString()) +
                               (version >= 4 ? u"HandPhone TEXT, "_s : QString()) +
                               u"PRIMARY KEY (User_ID, SendName, SendDate, ID, Page))"_s));
                QVERIFY(q.exec(u"INSERT INTO tblAutoSendPending VALUES ('userA', '생일', '2007-03-10')"_s));
                const QString message = version >= 3 ? u", NULL"_s : QString();
                QVERIFY(q.exec(u"INSERT INTO tblAutoSendTarget VALUES ('userA', '생일', '2007-03-10', 7, 1, "
                               "'2007-03-09 08:00:00', 1"_s +
                               message + (version >= 4 ? u", '01050000007'"_s : QString()) + u")"_s));
                QVERIFY(q.exec(u"INSERT INTO tblAutoSendTarget VALUES ('userA', '생일', '2007-03-10', 8, 1, "
                               "'2007-03-09 08:00:00', 2"_s +
                               message + (version >= 4 ? u", NULL"_s : QString()) + u")"_s));
                QVERIFY(q.exec(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, "
                               "ReturnCode) VALUES ('userA', '2007-03-09 08:00:00', 1, '2', '01050000007', "
                               "'02')"_s));
            }
            QVERIFY(q.exec(u"PRAGMA user_version = "_s + QString::number(version)));
            QVERIFY(q.exec(u"INSERT INTO tblAutoSendDetail (SendDate, RequestDate, SendName, SendQuant, "
                           "User_ID) VALUES ('2007-03-10', '2007-03-09', '생일', 50, 'userA')"_s));
            q.finish();
            old.close();
        }
        QSqlDatabase::removeDatabase(u"old"_s);

        MsgBoxRecorder rec;
        QVERIFY(OpenDatabase());
        QVERIFY(rec.boxes().isEmpty());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"PRAGMA user_version"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), kDatabaseSchemaVersion);
        QVERIFY(q.exec(u"SELECT SendDate, SendQuant FROM tblAutoSendDetail"_s) && q.next());
        QCOMPARE(q.value(0).toString() + u' ' + q.value(1).toString(), u"2007-03-10 50"_s);
        QVERIFY(!q.next());
        // Version 1 owed nothing and handed over nothing part-way: the date
        // is done. Version 2's record stands, without the messages it never
        // kept.
        QCOMPARE(CountRows(u"tblAutoSendPending"_s), version == 1 ? 0 : 1);
        QVERIFY(q.exec(u"SELECT count(*), count(Message) FROM tblAutoSendTarget"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), version == 1 ? 0 : 2);
        QCOMPARE(q.value(1).toInt(), 0);
        // The number each page went to, where the history still tells it.
        QVERIFY(q.exec(u"SELECT group_concat(ID || ':' || ifnull(HandPhone, '-'), ' ') FROM "
                       "(SELECT ID, HandPhone FROM tblAutoSendTarget ORDER BY ID)"_s) &&
                q.next());
        QCOMPARE(q.value(0).toString(), version == 1 ? QString() : u"7:01050000007 8:-"_s);
        // Whatever an earlier version recorded has been told as it stood:
        // no page waits to be told its result is unknown.
        QVERIFY(q.exec(u"SELECT count(*) FROM tblAutoSendTarget WHERE Untold = 0"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), version == 1 ? 0 : 2);
        QVERIFY(q.exec(u"INSERT OR REPLACE INTO tblAutoSendPending (User_ID, SendName, SendDate) "
                       "VALUES ('userA', '생일', '2007-03-11')"_s));
        QVERIFY(q.exec(
            u"INSERT INTO tblAutoSendTarget (User_ID, SendName, SendDate, ID, Page, SendTime, "
            "Layer, Message, Untold) VALUES ('userA', '생일', '2007-03-11', 7, 1, '2007-03-10 08:00:00', "
            "1, '축하', 1)"_s));
        q.finish();
        CloseDatabase();
        // Opened again, it is the present version as it stands.
        QVERIFY(OpenDatabase());
        QCOMPARE(CountRows(u"tblAutoSendPending"_s), version == 1 ? 1 : 2);
        QCOMPARE(CountRows(u"tblAutoSendTarget"_s), version == 1 ? 1 : 3);
        QCOMPARE(CountRows(u"tblAutoSendTarget WHERE Untold = 1"_s), 1);
        CloseDatabase();
    }

    // An upgrade that fails part-way is undone whole: the file is refused
    // and left byte for byte as it was. Here a version-1 file that already
    // holds a table of the name the upgrade creates second, or a version-4
    // file whose page record already has a column of the name the last step
    // adds (after the steps before it would have run).
    void failedUpgradeLeavesTheFileAsItWas_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1, its second table there") << 1;
        QTest::newRow("version 3, the last step's column there") << 3;
        QTest::newRow("version 4, the last step's column there") << 4;
    }
    void failedUpgradeLeavesTheFileAsItWas() {
        QFETCH(int, version);
        TestHome home;
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
            old.setDatabaseName(home.databaseFile());
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(u"DROP TABLE tblAutoSendTarget"_s));
            if (version == 1) {
                QVERIFY(q.exec(u"DROP TABLE tblAutoSendPending"_s));
                QVERIFY(q.exec(u"CREATE TABLE tblAutoSendTarget (a TEXT)"_s));
            } else {
                QVERIFY(q.exec(u"CREATE TABLE tblAutoSendTarget (User_ID TEXT, SendName TEXT, SendDate TEXT, "
                               "ID INTEGER, Page INTEGER, SendTime TEXT, Layer INTEGER, Message TEXT, "_s +
                               (version == 4 ? u"HandPhone TEXT, "_s : QString()) + u"Untold INTEGER)"_s));
            }
            QVERIFY(q.exec(u"PRAGMA user_version = "_s + QString::number(version)));
            q.finish();
            old.close();
        }
        QSqlDatabase::removeDatabase(u"old"_s);
        const QByteArray before = ReadAll(home.databaseFile());

        MsgBoxRecorder rec;
        rec.expect(MsgResult::OK);
        QVERIFY(!OpenDatabase());
        QCOMPARE(rec.texts(), QStringList{u"데이타베이스를 열지 못했습니다."_s});
        QCOMPARE(ReadAll(home.databaseFile()), before);
        QVERIFY(!QFile::exists(home.databaseFile() + u"-wal"_s));
    }

    void transactionCommitsOrRollsBack_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("commit") << 0 << 2;
        QTest::newRow("out of scope") << 1 << 0;
        QTest::newRow("explicit rollback") << 2 << 0;
    }
    void transactionCommitsOrRollsBack() {
        QFETCH(int, ending);
        QFETCH(int, rowsAfter);
        TestHome home;
        QVERIFY(OpenDatabase());
        {
            DbTransaction t;
            QVERIFY(t.isActive());
            QVERIFY(InsertSpam(u"0101111"_s));
            QVERIFY(InsertSpam(u"0102222"_s));
            if (ending == 0) {
                QVERIFY(t.commit());
                QVERIFY(!t.isActive());
            } else if (ending == 2) {
                t.rollback();
                QVERIFY(!t.isActive());
            }
        }
        QCOMPARE(CountRows(u"tblSpam"_s), rowsAfter);
        // The next transaction can begin: nothing stayed open.
        DbTransaction next;
        QVERIFY(next.isActive());
    }

    // A failed statement inside a transaction does not end it: the rows
    // before it go with the rollback.
    void failedStatementRollsBackWithTheRest() {
        TestHome home;
        QVERIFY(OpenDatabase());
        QVERIFY(InsertSpam(u"0100000"_s));
        {
            DbTransaction t;
            QVERIFY(InsertSpam(u"0101111"_s));
            QVERIFY(!InsertSpam(u"0100000"_s));
        }
        QCOMPARE(CountRows(u"tblSpam"_s), 1);
    }

    void nestedTransactionStaysInactive() {
#ifndef QT_NO_DEBUG
        QSKIP("asserted in debug builds");
#endif
        TestHome home;
        QVERIFY(OpenDatabase());
        DbTransaction outer;
        QVERIFY(outer.isActive());
        QVERIFY(InsertSpam(u"0101111"_s));
        {
            DbTransaction inner;
            QVERIFY(!inner.isActive());
            QVERIFY(!inner.commit());
        } // its end must not roll back the outer work
        QVERIFY(outer.isActive());
        QVERIFY(outer.commit());
        QCOMPARE(CountRows(u"tblSpam"_s), 1);
    }

    void transactionWithoutDatabase() {
        CloseDatabase();
        DbTransaction t;
        QVERIFY(!t.isActive());
        QVERIFY(!t.commit());
    }

    void uniqueViolation_data() {
        QTest::addColumn<QSqlError>("error");
        QTest::addColumn<bool>("unique");
        const auto err = [](const QString& code, const QString& text) {
            return QSqlError(u"Unable to fetch row"_s, text, QSqlError::StatementError, code);
        };
        QTest::newRow("unique, extended") << err(u"2067"_s, u"UNIQUE constraint failed: t.a"_s) << true;
        QTest::newRow("primary key, extended") << err(u"1555"_s, u"UNIQUE constraint failed: t.c"_s) << true;
        QTest::newRow("unique, plain code") << err(u"19"_s, u"UNIQUE constraint failed: t.a"_s) << true;
        QTest::newRow("not null, plain code") << err(u"19"_s, u"NOT NULL constraint failed: t.b"_s) << false;
        QTest::newRow("check, plain code") << err(u"19"_s, u"CHECK constraint failed: c<100"_s) << false;
        QTest::newRow("not null, extended") << err(u"1299"_s, u"NOT NULL constraint failed: t.b"_s) << false;
        QTest::newRow("check, extended") << err(u"275"_s, u"CHECK constraint failed: c<100"_s) << false;
        QTest::newRow("busy mentioning UNIQUE") << err(u"5"_s, u"UNIQUE constraint failed"_s) << false;
        QTest::newRow("syntax") << err(u"1"_s, u"near \"SELEC\": syntax error"_s) << false;
        QTest::newRow("no error") << QSqlError() << false;
    }
    void uniqueViolation() {
        QFETCH(QSqlError, error);
        QFETCH(bool, unique);
        QCOMPARE(IsUniqueViolation(error), unique);
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
