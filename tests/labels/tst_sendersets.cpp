// Sender sets in tblDM and their logo paths in the settings file: the logo
// key, reading the sets, the save flow with its questions scripted in order,
// and the delete, each checked in the table rows (read with SQL), the settings
// file's text and the log.

#include "lockholder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "labels/sendersets.h"
#include "platform/inifile.h"
#include "platform/sizelimit.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(SenderSetSave::Outcome)

namespace {

const QString kSave = u"발신자주소를 저장하시겠습니까?"_s;
const QString kName = u"발신자주소를 입력하시오"_s;
const QString kDuplicate = u"발신자주소가 중복됩니다. 저장하시겠습니까?"_s;
const QString kSaveFailed = u"발신자주소를 저장하지 못했습니다."_s;
// The box of a save whose logo path the settings file did not take, up to
// the file's reason ("%1" stands for the file).
const QString kSettingsUnwritten = u"발신자주소를 저장하지 못했습니다.\r"
                                   "설정 파일에 로고 경로를 쓰지 못했습니다.\r"
                                   "설정 파일이나 그 폴더가 읽기 전용입니다.\r"
                                   "설정 파일에 쓸 수 있게 한 후 다시 저장하십시오.\r%1: "_s;
// The box of a save refused at its commit whose logo path the settings
// file could not take back ("%1" stands for the file).
const QString kNotPutBack = u"발신자주소를 저장하지 못했습니다.\r"
                            "데이타베이스가 요청을 처리하지 못했습니다.\r"
                            "FOREIGN KEY constraint failed\r"
                            "설정 파일을 되돌리지 못해 로고 경로만 바뀌었습니다.\r%1: "_s;
// What follows the first line of a box whose database refused the change
// itself (a trigger), and one whose database another program holds.
const QString kRefusedLine = u"데이타베이스가 요청을 처리하지 못했습니다."_s;
const QString kBusyLines = u"다른 프로그램이 데이타베이스를 사용하는 중입니다.\r"
                           "그 프로그램의 작업이 끝난 후 다시 %1하십시오.\rdatabase is locked"_s;
const QString kDelete = u"정말로 삭제하시겠습니까?"_s;
const QString kDeleteFailed = u"발신자주소를 삭제하지 못했습니다."_s;

// What the sender inputs hold when the save is offered: quotes included.
const SenderSet kTyped{u"김철수"_s, u"부산 해운대구 'A' 빌딩"_s, u"612-020"_s};
const QString kTypedLogo = u"/pics/new logo.png"_s;

// Every tblDM row in stored order, as "SendName|SenderName|Address|Post|User_ID".
QStringList Rows() {
    QSqlQuery q(u"SELECT SendName, SenderName, Address, Post, User_ID FROM tblDM ORDER BY rowid"_s, gDBCon());
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < 5; ++i)
            values << q.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// The lines of the settings file's DM_IMAGE section.
QStringList LogoLines(const QString& iniFile) {
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString text = line.trimmed();
        if (text.startsWith(u'[')) {
            inSection = text == u"[DM_IMAGE]"_s;
            continue;
        }
        if (inSection && !text.isEmpty()) lines << text;
    }
    return lines;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString LogText() {
    QFile file(gLogFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Queues a script: "Yes", "No", "Cancel" answer a box; "=name" types a name
// into the prompt; "^" cancels the prompt.
void Script(MsgBoxRecorder& boxes, const QStringList& answers) {
    for (const QString& a : answers) {
        if (a == u"Yes"_s)
            boxes.expect(MsgResult::Yes);
        else if (a == u"No"_s)
            boxes.expect(MsgResult::No);
        else if (a == u"Cancel"_s)
            boxes.expect(MsgResult::Cancel);
        else if (a == u"OK"_s)
            boxes.expect(MsgResult::OK);
        else if (a == u"^"_s)
            boxes.expectPromptCancel();
        else
            boxes.expectText(a.mid(1));
    }
}

// Each box and prompt in the form its text calls for.
void CheckForms(const MsgBoxRecorder& boxes) {
    for (const MsgBoxRequest& box : boxes.boxes()) {
        QCOMPARE(box.title, u"확인"_s);
        if (box.text == kSave || box.text == kDelete) {
            QCOMPARE(box.buttons, MsgButtons::YesNo);
            QCOMPARE(box.icon, MsgIcon::Question);
        } else if (box.text == kDuplicate) {
            QCOMPARE(box.buttons, MsgButtons::YesNoCancel);
            QCOMPARE(box.icon, MsgIcon::Question);
        } else {
            QVERIFY2(box.text.startsWith(kSaveFailed + u'\r') || box.text.startsWith(kDeleteFailed + u'\r'),
                     qPrintable(box.text));
            QCOMPARE(box.buttons, MsgButtons::OKOnly);
            QCOMPARE(box.icon, MsgIcon::Information);
        }
    }
    for (const InputBoxRequest& prompt : boxes.prompts()) {
        QCOMPARE(prompt.prompt, kName);
        QCOMPARE(prompt.title, u"발송명 입력"_s);
        QCOMPARE(prompt.defaultText, QString());
    }
}

} // namespace

class tst_sendersets : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void logoKey_data();
    void logoKey();
    void logoKeyThroughTheFile();
    void readSets();
    void save_data();
    void save();
    void remove_data();
    void remove();
    void sizeLimitAtTheCommit();

private:
    TestHome* m_home = nullptr;
};

// u1 (stored as "U1") holds the set 본사 with a logo; u2 holds a set of the
// same name.
void tst_sendersets::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    QVERIFY(
        ExecSql(u"INSERT INTO tblDM (SendName, SenderName, Address, Post, User_ID) VALUES (?, ?, ?, ?, ?)"_s,
                {u"본사"_s, u"홍길동"_s, u"서울 중구"_s, u"100-011"_s, u"U1"_s}));
    QVERIFY(
        ExecSql(u"INSERT INTO tblDM (SendName, SenderName, Address, Post, User_ID) VALUES (?, ?, ?, ?, ?)"_s,
                {u"본사"_s, u"남의 것"_s, u"대전"_s, u"___-___"_s, u"u2"_s}));
    SetIniValue(m_home->iniFile(), u"DM_IMAGE"_s, u"IMG_본사"_s, u"/pics/old.png"_s);
}

void tst_sendersets::cleanup() {
    delete m_home;
    m_home = nullptr;
}

void tst_sendersets::logoKey_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("blanks at the ends and inside") << u"  My Set "_s << u"IMG_My_Set"_s;
    QTest::newRow("a blank") << u"A B"_s << u"IMG_A_B"_s;
    QTest::newRow("an underscore: the same key") << u"A_B"_s << u"IMG_A_B"_s;
    QTest::newRow("two blanks inside") << u"A  B"_s << u"IMG_A__B"_s;
    QTest::newRow("empty") << QString() << u"IMG_"_s;
    QTest::newRow("blanks only") << u"   "_s << u"IMG_"_s;
    QTest::newRow("Hangul") << u"서울 본사"_s << u"IMG_서울_본사"_s;
}

void tst_sendersets::logoKey() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(LogoKey(name), key);
}

// A Hangul name and its logo path in a Hangul folder come back from the file
// as they went in, and the file holds them as UTF-8 text.
void tst_sendersets::logoKeyThroughTheFile() {
    MsgBoxRecorder boxes;
    Script(boxes, {u"Yes"_s, u"=서울 지점"_s});
    const QString path = u"/home/사용자/로고 파일.jpg"_s;
    QCOMPARE(SaveSenderSet(u"u1"_s, kTyped, path).outcome, SenderSetSave::Outcome::Inserted);
    QCOMPARE(StoredLogoPath(u" 서울 지점  "_s), path);
    QVERIFY(LogoLines(m_home->iniFile()).contains(u"IMG_서울_지점="_s + path));
    // A name that shares the key shares the logo.
    QCOMPARE(StoredLogoPath(u"서울_지점"_s), path);
    QCOMPARE(StoredLogoPath(u"없는 이름"_s), QString());
}

void tst_sendersets::readSets() {
    QVERIFY(
        ExecSql(u"INSERT INTO tblDM (SendName, SenderName, Address, Post, User_ID) VALUES (?, ?, ?, ?, ?)"_s,
                {u"지점"_s, u"이순신"_s, u"O'Brien 빌딩"_s, u"12_-___"_s, u"u1"_s}));
    QVERIFY(
        ExecSql(u"INSERT INTO tblDM (SendName, SenderName, Address, Post, User_ID) VALUES (?, ?, ?, ?, ?)"_s,
                {u"본사"_s, u"두 번째"_s, u"부산"_s, u"999-999"_s, u"u1"_s}));
    QCOMPARE(SenderSetNames(u"u1"_s), (QStringList{u"본사"_s, u"지점"_s, u"본사"_s}));
    QCOMPARE(SenderSetNames(u"nobody"_s), QStringList());

    // The first row of a name, of this user only.
    const std::optional<SenderSet> first = ReadSenderSet(u"u1"_s, u"본사"_s);
    QVERIFY(first);
    QCOMPARE(first->senderName, u"홍길동"_s);
    QCOMPARE(ReadSenderSet(u"u2"_s, u"본사"_s)->senderName, u"남의 것"_s);
    const std::optional<SenderSet> quoted = ReadSenderSet(u"u1"_s, u"지점"_s);
    QVERIFY(quoted);
    QCOMPARE(quoted->address, u"O'Brien 빌딩"_s);
    QCOMPARE(quoted->post, u"12_-___"_s);
    QVERIFY(!ReadSenderSet(u"u1"_s, u"없음"_s));
}

void tst_sendersets::save_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("logo");      // the typed logo path
    QTest::addColumn<QString>("refuse");    // the statement a trigger aborts, or "settings file" read-only
    QTest::addColumn<QStringList>("shown"); // box and prompt texts in order
    QTest::addColumn<QStringList>("rows");  // tblDM after the save
    QTest::addColumn<QStringList>("logos"); // the DM_IMAGE lines after it
    QTest::addColumn<SenderSetSave::Outcome>("outcome");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("settled");

    using O = SenderSetSave::Outcome;
    const QString base = u"본사|홍길동|서울 중구|100-011|U1"_s;
    const QString other = u"본사|남의 것|대전|___-___|u2"_s;
    const QString typed = u"김철수|부산 해운대구 'A' 빌딩|612-020|u1"_s;
    const QString oldLogo = u"IMG_본사=/pics/old.png"_s;
    const QString newLogo = u"=/pics/new logo.png"_s;

    QTest::newRow("yes, a new name") << QStringList{u"Yes"_s, u"=지점 1"_s} << kTypedLogo << QString()
                                     << QStringList{kSave, kName}
                                     << QStringList{base, other, u"지점 1|"_s + typed}
                                     << QStringList{oldLogo, u"IMG_지점_1"_s + newLogo} << O::Inserted
                                     << u"지점 1"_s << true;
    QTest::newRow("a name in use, yes: updated without regard to the user's case")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Yes"_s} << kTypedLogo << QString()
        << QStringList{kSave, kName, kDuplicate}
        << QStringList{u"본사|김철수|부산 해운대구 'A' 빌딩|612-020|U1"_s, other}
        << QStringList{u"IMG_본사"_s + newLogo} << O::Updated << u"본사"_s << true;
    QTest::newRow("a name in use, no, then a new name")
        << QStringList{u"Yes"_s, u"=본사"_s, u"No"_s, u"=창고"_s} << kTypedLogo << QString()
        << QStringList{kSave, kName, kDuplicate, kName} << QStringList{base, other, u"창고|"_s + typed}
        << QStringList{oldLogo, u"IMG_창고"_s + newLogo} << O::Inserted << u"창고"_s << true;
    QTest::newRow("a name in use, cancel")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Cancel"_s} << kTypedLogo << QString()
        << QStringList{kSave, kName, kDuplicate} << QStringList{base, other} << QStringList{oldLogo}
        << O::NotStored << QString() << true;
    QTest::newRow("no to the first question")
        << QStringList{u"No"_s} << kTypedLogo << QString() << QStringList{kSave} << QStringList{base, other}
        << QStringList{oldLogo} << O::NotStored << QString() << false;
    QTest::newRow("a cancelled prompt stores the name \"\"")
        << QStringList{u"Yes"_s, u"^"_s} << kTypedLogo << QString() << QStringList{kSave, kName}
        << QStringList{base, other, u"|"_s + typed} << QStringList{oldLogo, u"IMG_"_s + newLogo}
        << O::Inserted << QString() << true;
    QTest::newRow("a name with a quote")
        << QStringList{u"Yes"_s, u"=O'Neil"_s} << kTypedLogo << QString() << QStringList{kSave, kName}
        << QStringList{base, other, u"O'Neil|"_s + typed} << QStringList{oldLogo, u"IMG_O'Neil"_s + newLogo}
        << O::Inserted << u"O'Neil"_s << true;
    const QString refused = kSaveFailed + u'\r' + kRefusedLine + u"\rno room for sets"_s;
    QTest::newRow("the insert refused")
        << QStringList{u"Yes"_s, u"=지점"_s, u"OK"_s} << kTypedLogo << u"INSERT"_s
        << QStringList{kSave, kName, refused} << QStringList{base, other} << QStringList{oldLogo} << O::Failed
        << QString() << false;
    QTest::newRow("the update refused")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Yes"_s, u"OK"_s} << kTypedLogo << u"UPDATE"_s
        << QStringList{kSave, kName, kDuplicate, refused} << QStringList{base, other} << QStringList{oldLogo}
        << O::Failed << QString() << false;
    // The row and its logo path go together: a settings file that cannot
    // take the path leaves the table as it was.
    QTest::newRow("a new name, the settings file read-only")
        << QStringList{u"Yes"_s, u"=지점"_s, u"OK"_s} << kTypedLogo << u"settings file"_s
        << QStringList{kSave, kName, kSettingsUnwritten} << QStringList{base, other} << QStringList{oldLogo}
        << O::Failed << QString() << false;
    QTest::newRow("a name in use, the settings file read-only")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Yes"_s, u"OK"_s} << kTypedLogo << u"settings file"_s
        << QStringList{kSave, kName, kDuplicate, kSettingsUnwritten} << QStringList{base, other}
        << QStringList{oldLogo} << O::Failed << QString() << false;
    // ... and the database refusing the last step, its commit: the logo path
    // already written goes back, byte for byte; when even that fails, the
    // box says so.
    const QString atCommit = kSaveFailed + u'\r' + kRefusedLine + u"\rFOREIGN KEY constraint failed"_s;
    QTest::newRow("a new name, refused at the commit")
        << QStringList{u"Yes"_s, u"=지점"_s, u"OK"_s} << kTypedLogo << u"INSERT at the commit"_s
        << QStringList{kSave, kName, atCommit} << QStringList{base, other} << QStringList{oldLogo}
        << O::Failed << QString() << false;
    QTest::newRow("a name in use, refused at the commit")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Yes"_s, u"OK"_s} << kTypedLogo << u"UPDATE at the commit"_s
        << QStringList{kSave, kName, kDuplicate, atCommit} << QStringList{base, other} << QStringList{oldLogo}
        << O::Failed << QString() << false;
    QTest::newRow("a name in use, its logo removed, refused at the commit")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Yes"_s, u"OK"_s} << QString() << u"UPDATE at the commit"_s
        << QStringList{kSave, kName, kDuplicate, atCommit} << QStringList{base, other} << QStringList{oldLogo}
        << O::Failed << QString() << false;
    QTest::newRow("a new name, refused at the commit, the settings file not put back")
        << QStringList{u"Yes"_s, u"=지점"_s, u"OK"_s} << kTypedLogo << u"INSERT at the commit, not put back"_s
        << QStringList{kSave, kName, kNotPutBack} << QStringList{base, other} << QStringList() << O::Failed
        << QString() << false;
    // Each cause told as it is, with what to do ("<ini>" stands for the
    // settings file).
    QTest::newRow("a new name, the settings file's lock held by another program")
        << QStringList{u"Yes"_s, u"=지점"_s, u"OK"_s} << kTypedLogo << u"settings busy"_s
        << QStringList{kSave, kName,
                       u"발신자주소를 저장하지 못했습니다.\r설정 파일에 로고 경로를 쓰지 못했습니다.\r"
                       "다른 프로그램이 설정 파일에 쓰는 중입니다.\r그 프로그램이 쓰기를 마친 후 다시 "
                       "저장하십시오.\r<ini>: 다른 프로그램이 이 파일에 쓰는 중이며 5초를 기다려도 끝나지 "
                       "않았습니다."_s}
        << QStringList{base, other} << QStringList{oldLogo} << O::Failed << QString() << false;
    QTest::newRow("a new name, the database written by another program")
        << QStringList{u"Yes"_s, u"=지점"_s, u"OK"_s} << kTypedLogo << u"database busy"_s
        << QStringList{kSave, kName, kSaveFailed + u'\r' + kBusyLines.arg(u"저장"_s)}
        << QStringList{base, other} << QStringList{oldLogo} << O::Failed << QString() << false;
    QTest::newRow("a name in use, the database full")
        << QStringList{u"Yes"_s, u"=본사"_s, u"Yes"_s, u"OK"_s} << kTypedLogo << u"database full"_s
        << QStringList{kSave, kName, kDuplicate,
                       kSaveFailed +
                           u"\r디스크가 가득 찼거나 파일 크기 제한에 걸려 데이타베이스 파일에 쓸 수 "
                           u"없습니다.\r"
                           "디스크에 빈 공간을 만든 후 다시 저장하십시오.\rdatabase or disk is full"_s}
        << QStringList{base, other} << QStringList{oldLogo} << O::Failed << QString() << false;
}

void tst_sendersets::save() {
    QFETCH(QStringList, answers);
    QFETCH(QString, logo);
    QFETCH(QString, refuse);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, logos);
    QFETCH(SenderSetSave::Outcome, outcome);
    QFETCH(QString, name);
    QFETCH(bool, settled);

    const QString settings = m_home->iniFile();
    const bool readOnly = refuse == u"settings file"_s;
    const bool atCommit = refuse.contains(u" at the commit"_s);
    const bool notPutBack = refuse.endsWith(u"not put back"_s);
    const bool settingsFile = readOnly || refuse == u"settings busy"_s;
    const bool trigger = refuse == u"INSERT"_s || refuse == u"UPDATE"_s;
    const auto unhook = qScopeGuard([] { SetIniBeforeReplace({}); });
    std::optional<IniLockHolder> holder;
    const auto otherEnds = qScopeGuard([] { QSqlDatabase::removeDatabase(u"other"_s); });
    QSqlDatabase other;
    if (readOnly) {
        QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (refuse == u"settings busy"_s) {
        holder.emplace(settings + u".lock"_s);
        QVERIFY(holder->holding());
    } else if (refuse == u"database busy"_s) {
        // Another program on the same folder in the middle of its write.
        other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(m_home->databaseFile());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(u"BEGIN IMMEDIATE"_s));
    } else if (refuse == u"database full"_s) {
        // The database may grow by a page or two; the change needs more.
        QVERIFY(ExecSql(u"CREATE TABLE pad (x)"_s));
        QVERIFY(ExecSql(u"CREATE TRIGGER grow AFTER UPDATE ON tblDM BEGIN "
                        "INSERT INTO pad VALUES (zeroblob(100000)); END"_s));
        const int pages = QueryInt(u"PRAGMA page_count"_s);
        QVERIFY(pages > 0);
        QVERIFY(ExecSql(u"PRAGMA max_page_count = %1"_s.arg(pages + 2)));
    } else if (atCommit) {
        // The statement goes through; its trigger leaves a reference to no
        // row, which only the commit checks.
        QVERIFY(ExecSql(u"PRAGMA foreign_keys = ON"_s));
        QVERIFY(ExecSql(u"CREATE TABLE held (id INTEGER PRIMARY KEY)"_s));
        QVERIFY(
            ExecSql(u"CREATE TABLE refs (id INTEGER REFERENCES held (id) DEFERRABLE INITIALLY DEFERRED)"_s));
        QVERIFY(
            ExecSql(u"CREATE TRIGGER refuse AFTER %1 ON tblDM BEGIN INSERT INTO refs VALUES (1); END"_s.arg(
                refuse.section(u' ', 0, 0))));
        // The file taken back is made a folder just before: it cannot be.
        if (notPutBack)
            SetIniBeforeReplace([replaced = 0](const QString& fileName) mutable {
                if (++replaced < 2) return;
                QVERIFY(QFile::remove(fileName));
                QVERIFY(QDir().mkdir(fileName));
            });
    } else if (trigger) {
        QVERIFY(ExecSql(
            u"CREATE TRIGGER refuse BEFORE %1 ON tblDM BEGIN SELECT RAISE(ABORT, 'no room for sets'); END"_s
                .arg(refuse)));
    }
    const QByteArray before = Bytes(settings);
    const QFileDevice::Permissions mode = QFile::permissions(settings);
    MsgBoxRecorder boxes;
    Script(boxes, answers);
    const SenderSetSave saved = SaveSenderSet(u"u1"_s, kTyped, logo);
    // A box that names the settings file is followed by the system's reason.
    QStringList texts = boxes.texts();
    for (QString& text : shown)
        text.replace(u"<ini>"_s, settings);
    for (qsizetype i = 0; i < texts.size() && i < shown.size(); ++i) {
        const QString named = shown.at(i).arg(settings);
        if (shown.at(i).contains(u"%1"_s) && texts.at(i).startsWith(named) &&
            texts.at(i).size() > named.size())
            texts[i] = shown.at(i);
    }
    if (other.isOpen()) QSqlQuery(other).exec(u"ROLLBACK"_s);
    other.close();
    QCOMPARE(texts, shown);
    QCOMPARE(boxes.pending(), 0);
    CheckForms(boxes);
    QCOMPARE(Rows(), rows);
    QCOMPARE(LogoLines(settings), logos);
    QCOMPARE(saved.outcome, outcome);
    QCOMPARE(saved.name, name);
    QCOMPARE(saved.settled, settled);
    // A save told as failed leaves the settings file as it was, byte for
    // byte, unless the box says it could not be put back.
    if (outcome == SenderSetSave::Outcome::Failed && !notPutBack) {
        QCOMPARE(Bytes(settings), before);
        QCOMPARE(QFile::permissions(settings), mode);
    }
    // Nothing of the write is left beside it (the lock file of another
    // program that held it may stay: the next write removes it).
    QStringList beside = QDir(m_home->path()).entryList(QDir::Files);
    beside.removeAll(u"tessaro.ini.lock"_s);
    QCOMPARE(beside, notPutBack ? QStringList() : QStringList{u"tessaro.ini"_s});
    // A refusal leaves the database's own text in the log, or the file the
    // path could not be written to.
    const QString logged = atCommit ? u"FOREIGN KEY constraint failed"_s : u"no room for sets"_s;
    QCOMPARE(LogText().contains(u"[DM][Failed]◀ "_s + logged), trigger || atCommit);
    QCOMPARE(LogText().contains(u"[DM][Failed]◀ "_s + settings + u": "_s), settingsFile);
}

void tst_sendersets::remove_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("rows"); // u1's rows left

    QTest::newRow("yes") << QStringList{u"Yes"_s} << false << QStringList{kDelete} << true << 0;
    QTest::newRow("no") << QStringList{u"No"_s} << false << QStringList{kDelete} << false << 1;
    QTest::newRow("refused") << QStringList{u"Yes"_s, u"OK"_s} << true
                             << QStringList{kDelete,
                                            kDeleteFailed + u'\r' + kRefusedLine + u"\rsets are kept"_s}
                             << false << 1;
}

void tst_sendersets::remove() {
    QFETCH(QStringList, answers);
    QFETCH(bool, refuse);
    QFETCH(QStringList, shown);
    QFETCH(bool, deleted);
    QFETCH(int, rows);
    if (refuse)
        QVERIFY(ExecSql(
            u"CREATE TRIGGER refuse BEFORE DELETE ON tblDM BEGIN SELECT RAISE(ABORT, 'sets are kept'); END"_s));
    MsgBoxRecorder boxes;
    Script(boxes, answers);
    QCOMPARE(AskDeleteSenderSet(u"u1"_s, u"본사"_s), deleted);
    QCOMPARE(boxes.texts(), shown);
    CheckForms(boxes);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblDM WHERE User_ID = 'u1'"_s), rows);
    // Another user's set of the same name and the logo path always stay.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblDM WHERE User_ID = 'u2'"_s), 1);
    QCOMPARE(StoredLogoPath(u"본사"_s), u"/pics/old.png"_s);
    QCOMPARE(LogText().contains(u"[DM][Failed]◀ sets are kept"_s), refuse);
}

// A set saved while no file may grow past a few kilobytes (a user's "ulimit
// -f", as a nearly full disk): the logo path fits the settings file, the
// database's commit does not. The client started as it starts is not ended
// by the system's signal: the box says the set was not saved, and the table
// and the settings file are as they were.
void tst_sendersets::sizeLimitAtTheCommit() {
    const QString settings = m_home->iniFile();
    const QStringList rows = Rows();
    const QByteArray before = Bytes(settings);
    // Its last connection closed, the database is whole in its file.
    CloseDatabase();
    QProcess saver;
    saver.start(QCoreApplication::applicationFilePath(), {u"--limit"_s, m_home->path(), u"2048"_s});
    QVERIFY(saver.waitForFinished(30000));
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
    const QString told = QString::fromUtf8(saver.readAllStandardOutput());
    QVERIFY2(told.startsWith(kSaveFailed + u'\r') && !told.contains(u"설정 파일"_s), qPrintable(told));
    // The database reports the limit as an I/O error; the box tells it as
    // what it is, a file that may not grow.
    QVERIFY2(told.contains(
                 u"\r디스크가 가득 찼거나 파일 크기 제한에 걸려 데이타베이스 파일에 쓸 수 없습니다.\r"_s),
             qPrintable(told));
    QVERIFY(OpenDatabase());
    QCOMPARE(Rows(), rows);
    QCOMPARE(Bytes(settings), before);
}

// This test run again as a second program, started as the client starts:
// "--limit Home Bytes" opens the database of that program folder, then, while
// no file may grow past Bytes, saves the typed set under a new name with a
// new logo; it prints the failure box.
int SaveUnderALimit(const QStringList& args) {
    IgnoreFileSizeSignal();
    gAppPath = args.at(1);
    if (!OpenDatabase()) return 2;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(args.at(2).toLongLong());
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    SetMsgBoxPresenter([](const MsgBoxRequest& box) {
        if (box.buttons == MsgButtons::OKOnly) std::printf("%s", box.text.toUtf8().constData());
        return box.buttons == MsgButtons::OKOnly ? MsgResult::OK : MsgResult::Yes;
    });
    SetInputBoxPresenter([](const InputBoxRequest&) { return std::optional<QString>(u"지점"_s); });
    return SaveSenderSet(u"u1"_s, kTyped, kTypedLogo).outcome == SenderSetSave::Outcome::Failed ? 0 : 4;
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--limit"_s) return SaveUnderALimit(args);
    tst_sendersets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sendersets.moc"
