// The Spam table replaced from a workbook by the menu copies' 수신거부자 등록.
#include "msgboxrecorder.h"
#include "readwatch.h"
#include "testhome.h"

#include "platform/filedialog.h"
#include "shell/database.h"
#include "spreadsheet/spamimport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Same fixture lookup as the workbook tests, under TESSARO_SOURCE_DIR.
QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// Rows come in insertion order by rowid. A failed query gives the single row "error", so it cannot
// match an expected list.
QStringList SpamRows() {
    QStringList rows;
    QSqlQuery q(gDBCon());
    if (!q.exec(u"SELECT SpamNumber FROM Spam ORDER BY rowid"_s)) return {u"error"_s};
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

} // namespace

class TestSpamImport : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row: a fresh TestHome and database holding the two
    // seed numbers that a failed or cancelled import must leave in place.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"INSERT INTO Spam (SpamNumber) VALUES ('01099998888'), ('old')"_s));
    }
    // The responder set in import captures its locals by reference, so it is cleared before
    // anything else; the home is then deleted.
    void cleanup() {
        SetFileDialogResponder({});
        delete m_home;
    }

    // A successful read replaces the seed rows completely, and the short-lines fixture shows that
    // empty cells are stored as empty rows. A missing file gets only the first line of the
    // message; the other unreadable files get both lines, joined by "\r".
    void import_data() {
        QTest::addColumn<QString>("choice"); // fixture name, "" for cancel
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        const QStringList old = {u"01099998888"_s, u"old"_s};
        QTest::newRow("title and one row")
            << u"spam_import.xls"_s << QStringList{u"01012345678"_s, u"O'Neil 0112223333"_s} << u""_s;
        QTest::newRow("short lines") << u"spam_short.xls"_s
                                     << QStringList{u"0161234567"_s, u""_s, u""_s, u""_s} << u""_s;
        QTest::newRow("cancel") << u""_s << old << u""_s;
        QTest::newRow("not a workbook")
            << u"not_a_workbook.xls"_s << old
            << u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("office open workbook")
            << u"office_open.xlsx"_s << old
            << u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("missing file")
            << u"no_such.xls"_s << old << u"선택하신 Excel 문서를 열지 못했습니다."_s;
    }
    void import() {
        QFETCH(QString, choice);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        int asked = 0;
        SetFileDialogResponder([&](const FileDialogRequest& r) {
            ++asked;
            // QCOMPARE returns void on failure, so it is wrapped in a lambda called at once, which
            // lets the responder still return a path.
            [&] { QCOMPARE(r.kind, FileDialogRequest::Kind::Open); }();
            return choice.isEmpty() ? QString() : Fixture(choice);
        });
        MsgBoxRecorder boxes;
        if (!message.isEmpty()) boxes.expect(MsgResult::OK);
        ReadWatch watch;
        ImportSpamTable(nullptr);
        // The dialog is asked exactly once in every case, failures and cancel included.
        QCOMPARE(asked, 1);
        QCOMPARE(SpamRows(), rows);
        QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // The busy pointer and the progress window while a chosen workbook is
        // read, the window gone before a failure's message, both after the end.
        QStringList seen;
        if (!choice.isEmpty()) seen << u"read: pointer busy, 읽는중 on screen at 0%"_s;
        if (!message.isEmpty()) seen << u"box: no progress"_s;
        QCOMPARE(watch.seen, seen);
        QCOMPARE(PointerAndProgress(), u"pointer normal, no progress"_s);
    }

    // A write that fails leaves the old rows.
    void failedWriteKeepsRows() {
        // The trigger aborts any insert of 'bad', the second of two new rows. ReplaceSpamTable
        // must then return false with the database's text and keep both old rows. Once no row is
        // refused it replaces them fully, storing the apostrophe in "it's" as written.
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON Spam WHEN NEW.SpamNumber = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
        QSqlError error;
        QVERIFY(!ReplaceSpamTable({u"1"_s, u"bad"_s}, &error));
        QCOMPARE(error.databaseText(), u"refused"_s);
        QCOMPARE(SpamRows(), (QStringList{u"01099998888"_s, u"old"_s}));
        QVERIFY(ReplaceSpamTable({u"1"_s, u"it's"_s}));
        QCOMPARE(SpamRows(), (QStringList{u"1"_s, u"it's"_s}));
    }

private:
    // Created in init and deleted in cleanup for each test and data row.
    TestHome* m_home = nullptr;
};

QTEST_MAIN(TestSpamImport)
#include "tst_spamimport.moc"
