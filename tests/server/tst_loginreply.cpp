// The login reply handler on a program folder of its own: what a successful
// reply stores and shows, in which order the main window's load sees it, the
// replies that log nothing in, and the disconnect push.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/loginreply.h"
#include "server/noticedownload.h"
#include "server/packets.h"
#include "shell/BannerRotation.h"
#include "shell/MDImain.h"
#include "shell/database.h"
#include "shell/startupwork.h"
#include "shell/writelog.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Four zero-padded digits give the whole frame length, which is the 4 length digits plus the
// 3-letter code plus the body. For example, the body "user1   7" (9 bytes) gives "0016LIR"
// followed by the body.
QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    return QByteArray::number(7 + body.size()).rightJustified(4, '0') + code + body;
}

struct Banner {
    QByteArray url;
    // Lir pads url to 60 bytes and then appends these three digits.
    QByteArray minutes; // 3 digits
};

// A login reply written field by field: result, grade, cash flag, the unused
// byte, the balance block (price 020, balances 12345, 1, 10), NoticeMax 3,
// idle minutes, the home page, the banners.
QByteArray Lir(char grade, const QByteArray& idle, const QList<Banner>& banners, char cashFlag = '1') {
    // The user ID is padded to 8 columns and followed by the result "0".
    QByteArray body = "user1   "
                      "0";
    body += grade;
    body += cashFlag;
    body += "0"
            "020"
            "0000012345"
            "0000000001"
            "0000000010"
            "0000000003";
    // Three digits; loggedIn expects them in gLimitTime and in panel 11.
    body += idle;
    // Padded to 60 bytes, and loggedIn expects gHomeURL to keep those blanks.
    body += QByteArray("home.example/").leftJustified(60, ' ');
    // A two-digit count, followed by one 63-byte entry per banner.
    body += QByteArray::number(banners.size()).rightJustified(2, '0');
    for (const Banner& b : banners)
        body += b.url.leftJustified(60, ' ') + b.minutes;
    return Frame("LIR", body);
}

// Only trailing blanks are dropped, so a padded banner URL compares as it was written in the data
// row.
QString Trimmed(QString s) {
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// Drops a fixed 19-character prefix from each log line, strips a trailing CR and skips empty
// lines. If the log cannot be opened, the list is empty.
QStringList LogLines() {
    QFile f(gLogFile);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw).mid(19);
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) out << line;
    }
    return out;
}

} // namespace

// init gives every test a fresh home folder, recorders, socket form, login dialog, reset globals
// and three seeded notices. cleanup undoes all of this, so no test sees another's state.
class tst_loginreply : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loggedIn_data();
    void loggedIn();
    void mainWindowLoadSeesEarlierValues();
    void notLoggedIn_data();
    void notLoggedIn();
    void databaseNotOpened();
    void lastNoticePieceRefreshesTheList();
    void disconnectDuringAnotherWait();

private:
    // Returns the queue's count after the entry is registered. Entries are numbered from 1, so
    // this is the new entry's index; for example, after one CHR entry the next frame gets 2.
    int queue(const QByteArray& frame, const QString& code = u"LIR"_s);
    // Values are bound in order to the statement's "?" placeholders, and any failure to prepare or
    // run the statement fails the test.
    void seed(const QString& statement, const QVariantList& values = {});
    MDImain* mainWindow() const { return qobject_cast<MDImain*>(FindForm(u"MDImain"_s)); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<EndProgramRecorder> m_end;
    QPointer<FrmLogIn> m_dialog;
};

void tst_loginreply::init() {
    m_home = std::make_unique<TestHome>();
    m_boxes = std::make_unique<MsgBoxRecorder>();
    m_end = std::make_unique<EndProgramRecorder>();
    WebPane::SetFetching(false);
    frmSocket::Load()->Timer1->setInterval(10);
    m_dialog = Form<FrmLogIn>();
    m_dialog->show();
    // The globals start from zero values so that each data row, and the load-time snapshot in
    // mainWindowLoadSeesEarlierValues, sees only what the reply sets.
    gUserID = u"user1"_s;
    gGrade = 0;
    gCashFlag = false;
    gLimitTime = 0;
    gUnitPrice = gCash1 = gCash2 = gCash3 = 0;
    gNotifyMax = 0;
    gBanner.clear();
    gBannerIdx = 0;
    // Set to 5 so that loggedIn can tell whether the login reset it to 0.
    IdleCount = 5;
    // Notices 1-3 are held and the replies say 3: no download is needed.
    QVERIFY(OpenDatabase());
    for (int n = 1; n <= 3; ++n)
        seed(u"INSERT INTO tblNotify(Layer, Title, Message) VALUES (?, ?, ?)"_s,
             {n, u"notice %1"_s.arg(n), u"text"_s});
}

void tst_loginreply::cleanup() {
    // Clears any rule installed by mainWindowLoadSeesEarlierValues, so that later tests do not
    // capture a dead local.
    SetAutoSendRule({});
    if (m_dialog) {
        m_dialog->LoginOK = true;
        m_dialog->close();
    }
    delete mainWindow();
    // Lets pending events, such as deferred deletions, run before the socket form is unloaded.
    QTest::qWait(0);
    frmSocket::Unload();
    // Released in the reverse order of their creation in init.
    m_end.reset();
    m_boxes.reset();
    m_home.reset();
}

int tst_loginreply::queue(const QByteArray& frame, const QString& code) {
    gRecvInfo->Regist(std::make_shared<clsRecvMsg>(frame, code));
    return gRecvInfo->Quant();
}

void tst_loginreply::seed(const QString& statement, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    QVERIFY(q.prepare(statement));
    for (const QVariant& v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(statement));
}

void tst_loginreply::loggedIn_data() {
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QVariantList>("userRow"); // User_ID, CallBackNumber, AutoDel, SendResultNo, UserField
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("panel6");
    QTest::addColumn<QString>("panel8");
    QTest::addColumn<QString>("panel11");
    QTest::addColumn<QStringList>("banners"); // URL without its blanks, ":", ShowMin
    QTest::addColumn<QString>("navigated");   // empty: none
    // gUserField, gCallBackNo, gAutoDel, gSendResultNo, no settings row
    QTest::addColumn<QVariantList>("settings");

    const QVariantList row{u"user1"_s, u"010-1234-5678"_s, 7, u"016"_s, 0};
    // What the globals should hold once row is found: UserField 0 reads as false, and the last
    // false means a settings row was found.
    const QVariantList fromRow{false, u"010-1234-5678"_s, 7, u"016"_s, false};

    QTest::newRow("two banners") << u"user1"_s << row
                                 << Lir('1', "030", {{"ad.example/one", "003"}, {"ad.example/two", "012"}})
                                 << u"STANDARD"_s << u"1,235"_s << u"30분 후"_s
                                 << QStringList{u"ad.example/one:3"_s, u"ad.example/two:12"_s}
                                 << u"http://ad.example/one"_s << fromRow;
    QTest::newRow("no banner: no navigation")
        << u"user1"_s << row << Lir('1', "030", {}) << u"STANDARD"_s << u"1,235"_s << u"30분 후"_s
        << QStringList() << QString() << fromRow;
    QTest::newRow("grade 2") << u"user1"_s << row << Lir('2', "030", {}) << u"PROFESSIONAL"_s << u"1,235"_s
                             << u"30분 후"_s << QStringList() << QString() << fromRow;
    // Grade 5 shows the balance in panel 8 with a decimal part, while the other grades show a
    // whole number.
    QTest::newRow("grade 5") << u"user1"_s << row << Lir('5', "030", {}) << u"BUSINESS"_s << u"1,235.5"_s
                             << u"30분 후"_s << QStringList() << QString() << fromRow;
    QTest::newRow("idle minutes 000") << u"user1"_s << row << Lir('1', "000", {}) << u"STANDARD"_s
                                      << u"1,235"_s << u"0분 후"_s << QStringList() << QString() << fromRow;
    // With no row for the user, the globals fall back to these defaults, and the idle count is
    // reset to 0.
    QTest::newRow("no settings row: defaults")
        << u"user1"_s << QVariantList() << Lir('1', "030", {}) << u"STANDARD"_s << u"1,235"_s << u"30분 후"_s
        << QStringList() << QString() << QVariantList{true, QString(), 0, QString(), true};
    // The row is stored as USER1 but the user typed user1, and the row is still found, so the
    // lookup ignores case.
    QTest::newRow("row stored as USER1, typed user1")
        << u"user1"_s << QVariantList{u"USER1"_s, u"02-555-0101"_s, 3, u""_s, 1} << Lir('1', "030", {})
        << u"STANDARD"_s << u"1,235"_s << u"30분 후"_s << QStringList() << QString()
        << QVariantList{true, u"02-555-0101"_s, 3, QString(), false};
    // The ID holds a quote and its row is still found.
    QTest::newRow("an ID holding a quote")
        << u"o'nei"_s << QVariantList{u"o'nei"_s, u"011"_s, 1, u"019"_s, 0} << Lir('1', "030", {})
        << u"STANDARD"_s << u"1,235"_s << u"30분 후"_s << QStringList() << QString()
        << QVariantList{false, u"011"_s, 1, u"019"_s, false};
}

void tst_loginreply::loggedIn() {
    QFETCH(QString, userId);
    QFETCH(QVariantList, userRow);
    QFETCH(QByteArray, reply);
    QFETCH(QString, panel6);
    QFETCH(QString, panel8);
    QFETCH(QString, panel11);
    QFETCH(QStringList, banners);
    QFETCH(QString, navigated);
    QFETCH(QVariantList, settings);

    gUserID = userId;
    if (!userRow.isEmpty())
        seed(
            u"INSERT INTO tblUser(User_ID, CallBackNumber, AutoDel, SendResultNo, UserField) VALUES (?, ?, ?, ?, ?)"_s,
            userRow);
    // Another user's row must not be picked up as this user's settings.
    seed(
        u"INSERT INTO tblUser(User_ID, CallBackNumber, AutoDel, SendResultNo, UserField) VALUES (?, ?, ?, ?, ?)"_s,
        {u"someone"_s, u"999"_s, 9, u"999"_s, 0});

    const int index = queue(reply);
    QCOMPARE(RecvLIR(index), u"0"_s);

    // The handled entry is removed from the queue.
    QCOMPARE(gRecvInfo->Quant(), 0);
    QVERIFY(m_boxes->boxes().isEmpty());
    QVERIFY(!m_dialog || (m_dialog->LoginOK && !m_dialog->isVisible()));
    MDImain* main = mainWindow();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->Panel(6)->text(), panel6);
    QCOMPARE(main->Panel(8)->text(), panel8);
    QCOMPARE(main->Panel(11)->text(), panel11);

    QCOMPARE((QVariantList{gUserField, gCallBackNo, gAutoDel, gSendResultNo, LoginFoundNoSettingsRow()}),
             settings);
    QCOMPARE(gCashFlag, true);
    QCOMPARE((QList<qint64>{gUnitPrice, gCash1, gCash2, gCash3}), (QList<qint64>{20, 12345, 1, 10}));
    QCOMPARE(gNotifyMax, qint64(3));
    QCOMPARE(gHomeURL, u"home.example/"_s.leftJustified(60, u' '));
    // The minutes are read from the panel text up to '분': "30분 후" gives 30 and "0분 후" gives 0.
    QCOMPARE(gLimitTime, QStringView(panel11).left(panel11.indexOf(u'분')).toInt());

    QStringList stored;
    for (const BannerInfo& b : gBanner) {
        QCOMPARE(b.URL.size(), 60); // kept as the reply has it
        stored << Trimmed(b.URL) + u':' + QString::number(b.ShowMin);
    }
    QCOMPARE(stored, banners);
    // 1 once the first banner has been shown, and 0 when the reply lists no banner.
    QCOMPARE(gBannerIdx, banners.isEmpty() ? 0 : 1);
    QCOMPARE(main->wb->LocationURL().toString(), navigated);
    QCOMPARE(IdleCount, LoginFoundNoSettingsRow() ? 0 : 5);
    QVERIFY(LogLines().contains(u"[LIR/Result]=0"_s));
}

void tst_loginreply::mainWindowLoadSeesEarlierValues() {
    // An enabled rule makes the load call the automatic-sending slot, which
    // records what it sees then.
    seed(
        u"INSERT INTO tblUser(User_ID, CallBackNumber, AutoDel, SendResultNo, UserField) VALUES (?, ?, ?, ?, ?)"_s,
        {u"user1"_s, u"010"_s, 0, u""_s, 0});
    seed(u"INSERT INTO tblAutoSend(SendName, User_ID, UseFlag) VALUES (?, ?, 1)"_s, {u"rule"_s, u"user1"_s});
    QStringList seen;
    // Captures seen by reference, which only works because the load calls the rule during RecvLIR,
    // before seen goes out of scope.
    SetAutoSendRule([&](const QString&, const QString&, QString&, AutoSendDateState) {
        seen << u"grade=%1 userField=%2 cashFlag=%3 limit=%4 price=%5 notices=%6"_s.arg(gGrade)
                    .arg(gUserField)
                    .arg(gCashFlag)
                    .arg(gLimitTime)
                    .arg(gUnitPrice)
                    .arg(gNotifyMax);
        return 0;
    });

    QCOMPARE(RecvLIR(queue(Lir('2', "030", {}, '1'))), u"0"_s);

    QVERIFY(!seen.isEmpty());
    // At load time the grade and the notice maximum are already stored, while the user field, cash
    // flag, time limit and unit price still hold their reset zeros. The checks after it show that
    // those are set later.
    QCOMPARE(seen.first(), u"grade=2 userField=0 cashFlag=0 limit=0 price=0 notices=3"_s);
    QCOMPARE(gCashFlag, true);
    QCOMPARE(gLimitTime, 30);
    QCOMPARE(gUnitPrice, 20);
}

void tst_loginreply::notLoggedIn_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("logged"); // the result line

    QByteArray wrongLength = Lir('1', "030", {});
    // Only the length digits are changed, to a value that does not match the frame. The handler
    // returns a null string, yet the result line still logs 0.
    wrongLength.replace(0, 4, "0128");
    QTest::newRow("length digits that do not match: empty")
        << wrongLength << QString() << u"[LIR/Result]=0"_s;
    QTest::newRow("7") << Frame("LIR", "user1   7") << u"7"_s << u"[LIR/Result]=7"_s;
    QTest::newRow("A") << Frame("LIR", "user1   A") << u"A"_s << u"[LIR/Result]=A"_s;
    QTest::newRow("4") << Frame("LIR", "user1   4") << u"4"_s << u"[LIR/Result]=4"_s;
    QTest::newRow("8") << Frame("LIR", "user1   8") << u"8"_s << u"[LIR/Result]=8"_s;
    QTest::newRow("3") << Frame("LIR", "user1   3") << u"3"_s << u"[LIR/Result]=3"_s;
    // A NOS frame that wraps LIR gives a null result and a result line with no value.
    QTest::newRow("a refusal handed on") << QByteArray("0010NOSLIR") << QString() << u"[LIR/Result]="_s;
}

void tst_loginreply::notLoggedIn() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, result);
    QFETCH(QString, logged);

    // Queued first, so the reply under test gets index 2, and this CHR entry must still be at
    // index 1 afterwards.
    queue("0015CHRuser1   ", u"CHR"_s); // an entry before it keeps its place
    const int index = queue(frame);
    const QString got = RecvLIR(index);
    QCOMPARE(got, result);
    // QCOMPARE treats a null and an empty QString as equal, so this line checks the null case on
    // its own.
    QCOMPARE(got.isNull(), result.isNull());
    QCOMPARE(gRecvInfo->Quant(), 1);
    QCOMPARE(gRecvInfo->Search(1)->Cmd(), u"CHR"_s);
    QVERIFY(m_dialog && !m_dialog->LoginOK && m_dialog->isVisible());
    QVERIFY(!mainWindow());
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(gCashFlag, false);
    QVERIFY(LogLines().contains(logged));
}

void tst_loginreply::databaseNotOpened() {
    // The database is closed before its file is removed, so the handler's own open is the one that
    // fails.
    CloseDatabase();
    QVERIFY(QFile::remove(m_home->databaseFile()));
    // Answers the one message box the failure shows.
    m_boxes->expect(MsgResult::OK);
    QCOMPARE(RecvLIR(queue(Lir('1', "030", {}))), u"-1"_s);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(m_boxes->boxes().first().text, u"데이타베이스를 열지 못했습니다."_s);
    // Even on this failure the entry is taken off the queue.
    QCOMPARE(gRecvInfo->Quant(), 0);
    QVERIFY(m_dialog && !m_dialog->LoginOK && m_dialog->isVisible());
    QVERIFY(!mainWindow());
}

void tst_loginreply::lastNoticePieceRefreshesTheList() {
    // The login dialog's load installed the refresh: with the main window
    // loaded, the last piece of a notice lists it at once.
    seed(u"DELETE FROM tblNotify"_s);
    MDImain* main = Form<MDImain>();
    QCOMPARE(main->FG1->Rows(), 1);
    // The user ID padded to 8 columns, then a 10-digit notice number; each piece adds its
    // one-letter mark and its text.
    const QByteArray head = "user1   0000000009";
    // The piece marked S returns 1 and does not change the list.
    QCOMPARE(RecvNFR(queue(Frame("NFR", head + "Snew notice"), u"NFR"_s)), 1);
    QCOMPARE(main->FG1->Rows(), 1);
    // The piece marked F returns 0 and adds the notice to the grid right away.
    QCOMPARE(RecvNFR(queue(Frame("NFR", head + "Fbody"), u"NFR"_s)), 0);
    QCOMPARE(main->FG1->Rows(), 2);
    QCOMPARE(main->FG1->TextMatrix(1, 1), u"new notice"_s);
}

void tst_loginreply::disconnectDuringAnotherWait() {
    // The disconnect push arrives while a balance request waits for its
    // reply, which comes right behind it.
    ScriptedPeer peer;
    ConnectServer(peer.host(), peer.port());
    QTRY_VERIFY(IsConnected());
    // A single answer to the balance request carries the disconnect frame (length 15) and then the
    // CHR frame.
    peer.answer("CHQ", "0015DSCuser1   " + Frame("CHR", "user1   "
                                                        "020"
                                                        "0000012345"
                                                        "0000000001"
                                                        "0000000010"));
    m_boxes->expect(MsgResult::OK);

    const ReplyResult reply = RequestReply(BuildCHQ(gUserID), u"CHR"_s, false, true);

    QCOMPARE(reply.position, 0); // the requester's handler never runs
    QCOMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(m_boxes->boxes().first().text, u"연결이 끊어졌습니다."_s);
    QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
    QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
    // One program exit is requested, and gUnitPrice staying 0 shows that the CHR reply's balance
    // was never applied.
    QCOMPARE(m_end->exits(), 1);
    QCOMPARE(gUnitPrice, 0);
}

QTEST_MAIN(tst_loginreply)
#include "tst_loginreply.moc"
