// The user-settings window driven as a user does: the save with and without a
// password change against a scripted server, the rows it leaves, the live
// dashes of the number fields and the days field's keys.
#include "ScriptedPeer.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/inputmode.h"
#include "platform/qttranslation.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/frmUserSet.h"
#include "server/globals.h"
#include "server/usersettings.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "shell/writelog.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Waits are counted in this tick, which init gives the socket's Timer1 as its interval.
constexpr int kTickMs = 10;

// What one save left behind: the tblUser rows and the user's root folders.
QString UserRows() {
    QSqlQuery q(gDBCon());
    // Columns are read in a fixed order and joined with '|', and rows are joined with ';'. An
    // empty table gives an empty string, and one row reads like user1|021-234-5678|5||1.
    q.exec(u"SELECT User_ID, CallBackNumber, AutoDel, SendResultNo, UserField FROM tblUser"_s);
    QStringList rows;
    while (q.next())
        rows << u"%1|%2|%3|%4|%5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toString(), q.value(4).toString());
    return rows.join(u';');
}

int RootFolders() {
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 1 AND Lavel = 0 AND Name = 'user1' AND "
           u"User_ID = 'user1' AND pID IS NULL"_s);
    // Counts the user's root folders in tblMyMdb: layer 1, Lavel 0, named after the user and with
    // no parent. The result is -1 if the count query gave no row.
    return q.next() ? q.value(0).toInt() : -1;
}

void Click(PictureButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

void Retype(QLineEdit* box, const QString& text) {
    // Clearing first and then typing key by key puts each character through the field's own key
    // handling, so the live dashes apply as they would for a user.
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

class tst_frmUserSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTheGlobals();
    void save_data();
    void save();
    void savedRows_data();
    void savedRows();
    void secondClickDuringTheWaitSendsNothing();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void dashRule_data();
    void dashRule();
    void dashesWhileTyping_data();
    void dashesWhileTyping();
    void daysField_data();
    void daysField();
    void refusedPasteKeepsTheDays_data();
    void refusedPasteKeepsTheDays();
    void passwordBoxes();

private:
    void connectPeer();

    TestHome* m_home = nullptr;
    ScriptedPeer* m_peer = nullptr;
};

void tst_frmUserSet::initTestCase() {
    // The right-click menu in the words the user reads.
    QVERIFY(InstallQtTranslation());
}

void tst_frmUserSet::init() {
    // Each test starts from a fresh home and database. The globals get known values that the tests
    // compare against, such as the callback number 010-1111-2222, which must survive a failed
    // save.
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    gUserID = u"user1"_s;
    gUserPWD = u"pass1"_s;
    gCallBackNo = u"010-1111-2222"_s;
    gSendResultNo = QString();
    gAutoDel = 5;
    gUserField = true;
    frmSocket* socket = frmSocket::Load();
    socket->Timer1->setInterval(kTickMs);
    socket->Timer2->stop();
    // The peer is created but not connected here. Only tests that send a password change call
    // connectPeer, and a save without one needs no server.
    m_peer = new ScriptedPeer;
}

void tst_frmUserSet::cleanup() {
    CloseAllForm(true);
    QTest::qWait(0);
    frmSocket::Unload();
    delete m_peer;
    m_peer = nullptr;
    delete m_home;
    m_home = nullptr;
}

void tst_frmUserSet::connectPeer() {
    ConnectServer(m_peer->host(), m_peer->port());
    // Both the peer and the client must see the connection before the form sends anything.
    QVERIFY(m_peer->waitForConnections(1));
    QTRY_VERIFY(IsConnected());
}

void tst_frmUserSet::loadShowsTheGlobals() {
    gCallBackNo = u"02-123"_s; // stored as typed once: shown re-dashed
    gSendResultNo = u"011-222-3333"_s;
    gAutoDel = 30;
    gUserField = false;
    frmUserSet* w = Form<frmUserSet>();
    QCOMPARE(w->windowTitle(), u"사용자 설정"_s);
    QCOMPARE(w->txtUser_ID->text(), u"user1"_s);
    QCOMPARE(w->txtPassWord->text(), QString());
    // The dash rule counts the five non-dash characters of 02-123 and groups them 3 and 2, giving
    // 021-23.
    QCOMPARE(w->txtCallBackNo->text(), u"021-23"_s);
    QCOMPARE(w->txtSendFlagNo->text(), u"011-222-3333"_s);
    QCOMPARE(w->txtAutoDel->text(), u"30"_s);
    QCOMPARE(w->cmbItemFlag->count(), 2);
    QCOMPARE(w->cmbItemFlag->itemText(0), u"사용"_s);
    QCOMPARE(w->cmbItemFlag->itemText(1), u"사용안함"_s);
    // gUserField false selects index 1, 사용안함; true would select index 0.
    QCOMPARE(w->cmbItemFlag->currentIndex(), 1);
    QCOMPARE(w->pctSave->normalImage(), 1);
    QCOMPARE(w->pctSave->pressedImage(), 2);
    QCOMPARE(w->pctExit->normalImage(), 3);
    QCOMPARE(w->pctExit->pressedImage(), 4);
}

void tst_frmUserSet::save_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    // The answer to the first and second CPQ: empty is silence; "BAD" puts a
    // CPR whose length digits do not match it into the queue.
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("cpqSent");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("passwordAfter");

    const QString wrong = u"비밀번호가 틀립니다."_s;
    const QString failed = u"PASSWORD변경에 실패하였습니다."_s;
    const QString changed = u"PASSWORD변경에 성공하였습니다."_s;
    // A CPR answer holds the user padded to 8 bytes and one result digit, 0 for success and 1 for
    // refusal: 3 + 8 + 1 = 12 bytes, plus the prefix, 0016.
    const QByteArray ok = "0016CPRuser1   0";
    const QByteArray refused = "0016CPRuser1   1";

    // The current password is checked against gUserPWD before anything is sent. The check is
    // case-sensitive, an empty entry fails it, and none of these rows sends a CPQ.
    QTest::newRow("wrong current password") << u"pass2"_s << QString() << QString() << QList<QByteArray>{}
                                            << QStringList{wrong} << 0 << false << u"pass1"_s;
    QTest::newRow("current password differing in case only")
        << u"PASS1"_s << u"newpw1"_s << u"newpw1"_s << QList<QByteArray>{} << QStringList{wrong} << 0 << false
        << u"pass1"_s;
    QTest::newRow("empty current password") << QString() << QString() << QString() << QList<QByteArray>{}
                                            << QStringList{wrong} << 0 << false << u"pass1"_s;
    QTest::newRow("new passwords differ")
        << u"pass1"_s << u"abcd"_s << u"abce"_s << QList<QByteArray>{}
        << QStringList{u"입력한 비밀번호가 틀립니다."_s} << 0 << false << u"pass1"_s;
    QTest::newRow("new password of three characters")
        << u"pass1"_s << u"abc"_s << u"abc"_s << QList<QByteArray>{}
        << QStringList{u"PassWord는 영문 또는 숫자 4자 이상이어야 합니다."_s} << 0 << false << u"pass1"_s;
    // The first new-password box drives the change. While it is empty, the repeated box is ignored
    // and the settings are saved without a request.
    QTest::newRow("only the repeated box filled: no change, saved")
        << u"pass1"_s << QString() << u"newpw1"_s << QList<QByteArray>{} << QStringList{} << 0 << true
        << u"pass1"_s;
    QTest::newRow("no new password: saved") << u"pass1"_s << QString() << QString() << QList<QByteArray>{}
                                            << QStringList{} << 0 << true << u"pass1"_s;
    QTest::newRow("CPR 0: changed and saved") << u"pass1"_s << u"abcd"_s << u"abcd"_s << QList<QByteArray>{ok}
                                              << QStringList{changed} << 1 << true << u"abcd"_s;
    QTest::newRow("CPR 1: refused, nothing stored")
        << u"pass1"_s << u"newpw1"_s << u"newpw1"_s << QList<QByteArray>{refused} << QStringList{failed} << 1
        << false << u"pass1"_s;
    // After a silent first request the client sends once more. Silence to both ends in the failure
    // message, and nothing is saved.
    QTest::newRow("silence, then CPR 0 to the second request")
        << u"pass1"_s << u"newpw1"_s << u"newpw1"_s << QList<QByteArray>{{}, ok} << QStringList{changed} << 2
        << true << u"newpw1"_s;
    QTest::newRow("silence after two waits")
        << u"pass1"_s << u"newpw1"_s << u"newpw1"_s << QList<QByteArray>{{}, {}} << QStringList{failed} << 2
        << false << u"pass1"_s;
    QTest::newRow("a refusal") << u"pass1"_s << u"newpw1"_s << u"newpw1"_s << QList<QByteArray>{"0010NOSCPR"}
                               << QStringList{failed} << 1 << false << u"pass1"_s;
    // The queued CPR carries a result digit of 0 but a length that does not match its bytes. The
    // save still counts as failed, with one request sent.
    QTest::newRow("a CPR of wrong length")
        << u"pass1"_s << u"newpw1"_s << u"newpw1"_s << QList<QByteArray>{"BAD"} << QStringList{failed} << 1
        << false << u"pass1"_s;
}

void tst_frmUserSet::save() {
    QFETCH(QString, password);
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(int, cpqSent);
    QFETCH(bool, saved);
    QFETCH(QString, passwordAfter);

    connectPeer();
    int cpq = 0;
    // Each CPQ gets the next answer. Past the end of the list, value returns an empty array and
    // the request goes unanswered.
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "CPQ") return;
        const QByteArray answer = answers.value(cpq++);
        if (answer == "BAD")
            gRecvInfo->Regist(std::make_shared<clsRecvMsg>(QByteArray("0017CPRuser1   0"), u"CPR"_s));
        else if (!answer.isEmpty())
            m_peer->send(answer);
    });
    MsgBoxRecorder rec;
    // One OK is queued for each message box the row expects, so every box shown gets an answer.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        rec.expect(MsgResult::OK);

    frmUserSet* w = Form<frmUserSet>();
    w->show();
    QTest::keyClicks(w->txtPassWord, password);
    QTest::keyClicks(w->txtChangePass1, new1);
    QTest::keyClicks(w->txtChangePass2, new2);
    // A ten-digit number typed without dashes is stored as 021-234-5678 when the save succeeds.
    Retype(w->txtCallBackNo, u"0212345678"_s);
    Click(w->pctSave);
    QTest::qWait(3 * kTickMs); // a late frame would show up here

    QCOMPARE(rec.texts(), boxes);
    for (const MsgBoxRequest& box : rec.boxes()) {
        QCOMPARE(box.icon, MsgIcon::Information);
        QCOMPARE(box.buttons, MsgButtons::OKOnly);
        QCOMPARE(box.title, u"확인"_s);
    }
    const QList<QByteArray> sent = m_peer->framesOf("CPQ");
    QCOMPARE(sent.size(), cpqSent);
    for (const QByteArray& frame : sent)
        QCOMPARE(frame, "0031CPQuser1   pass1   " + new1.toLatin1().leftJustified(8, ' '));
    QCOMPARE(gUserPWD, passwordAfter);
    // A successful save writes one tblUser row, with AutoDel 5 and UserField 1 from the globals
    // and an empty result number. It also creates one root folder and closes the window. A failed
    // save leaves no row, no folder and the window still open.
    QCOMPARE(UserRows(), saved ? u"user1|021-234-5678|5||1"_s : QString());
    QCOMPARE(RootFolders(), saved ? 1 : 0);
    QCOMPARE(gCallBackNo, saved ? u"021-234-5678"_s : u"010-1111-2222"_s);
    QCOMPARE(IsLoaded<frmUserSet>(), !saved);
    if (!saved) QCOMPARE(w->txtChangePass1->text(), new1); // what was typed stays
    // No CPR reply or refusal may stay queued, including the mismatched one registered directly.
    QCOMPARE(gRecvInfo->SearchNOS(u"CPR"_s), 0);
    QCOMPARE(gRecvInfo->SearchCMD(u"CPR"_s), 0);
    // The request is logged with both passwords masked.
    QFile log(gLogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The 16 asterisks replace both 8-byte password fields of the logged request, so the log holds
    // one masked line per request sent.
    QCOMPARE(logged.count(u"[Send]▶ 0031CPQuser1   ****************"_s), cpqSent);
    QVERIFY(!logged.contains(u"pass1"_s));
}

void tst_frmUserSet::savedRows_data() {
    QTest::addColumn<bool>("rootBefore");   // a root folder left without a settings row
    QTest::addColumn<QStringList>("saves"); // callback|result number|days|choice, one per save
    QTest::addColumn<QString>("row");       // the tblUser row after the last save
    QTest::addColumn<QString>("globals");   // gCallBackNo|gSendResultNo|gAutoDel|gUserField
    // The last field is the combo index, stored inverted: index 0 (사용) saves UserField 1, and
    // index 1 (사용안함) saves 0.
    QTest::newRow("first save") << false << QStringList{u"010-1234-5678|011-222-3333|30|0"_s}
                                << u"user1|010-1234-5678|30|011-222-3333|1"_s
                                << u"010-1234-5678|011-222-3333|30|1"_s;
    QTest::newRow("second save updates the row")
        << false << QStringList{u"010-1234-5678|011-222-3333|30|0"_s, u"02'-12|-|7|1"_s}
        << u"user1|02'-12|7|-|0"_s << u"02'-12|-|7|0"_s;
    // An emptied days field saves AutoDel as 0.
    QTest::newRow("an empty days field keeps all")
        << false << QStringList{u"||-|0"_s} << u"user1||0||1"_s << u"||0|1"_s;
    // Index 1 saves UserField 0, and the blank typed before the 9 is dropped, so 9 is stored.
    QTest::newRow("사용안함") << false << QStringList{u"|| 9|1"_s} << u"user1||9||0"_s << u"||9|0"_s;
    QTest::newRow("a root folder from before is not doubled")
        << true << QStringList{u"010|011|1|0"_s} << u"user1|010|1|011|1"_s << u"010|011|1|1"_s;
}

void tst_frmUserSet::savedRows() {
    QFETCH(bool, rootBefore);
    QFETCH(QStringList, saves);
    QFETCH(QString, row);
    QFETCH(QString, globals);
    // The inserted folder has no pID, so RootFolders counts it before the save, and the count must
    // still be 1 after it.
    if (rootBefore) {
        QSqlQuery q(gDBCon());
        QVERIFY(
            q.exec(u"INSERT INTO tblMyMdb(Layer, Lavel, Name, USER_ID) VALUES (1, 0, 'user1', 'user1')"_s));
    }
    // Each save opens a new form. Without a new password no CPQ is sent, so these saves need no
    // connection.
    for (const QString& save : saves) {
        const QStringList f = save.split(u'|');
        frmUserSet* w = Form<frmUserSet>();
        w->show();
        QTest::keyClicks(w->txtPassWord, u"pass1"_s);
        Retype(w->txtCallBackNo, f.at(0));
        Retype(w->txtSendFlagNo, f.at(1));
        // "-" empties the days field; a blank in front of a digit is ignored.
        w->txtAutoDel->selectAll();
        QTest::keyClick(w->txtAutoDel, Qt::Key_Delete);
        if (f.at(2) != u"-") QTest::keyClicks(w->txtAutoDel, f.at(2));
        w->cmbItemFlag->setCurrentIndex(f.at(3).toInt());
        Click(w->pctSave);
        // A successful save closes the window before Click returns. The zero wait then runs
        // pending events before the next save opens a form.
        QVERIFY(!IsLoaded<frmUserSet>());
        QTest::qWait(0);
    }
    QCOMPARE(UserRows(), row);
    QCOMPARE(RootFolders(), 1);
    // The globals follow the last save: the numbers, gAutoDel and gUserField all take the saved
    // values.
    QCOMPARE(u"%1|%2|%3|%4"_s.arg(gCallBackNo, gSendResultNo).arg(gAutoDel).arg(int(gUserField)), globals);
}

void tst_frmUserSet::secondClickDuringTheWaitSendsNothing() {
    connectPeer();
    frmUserSet* w = Form<frmUserSet>();
    w->show();
    // The answer comes ten ticks after the request; a second click lands in
    // between.
    m_peer->onFrame([&](const QByteArray& frame) {
        if (frame.mid(4, 3) != "CPQ") return;
        QTimer::singleShot(2 * kTickMs, w, [w] { Click(w->pctSave); });
        QTimer::singleShot(10 * kTickMs, m_peer, [this] { m_peer->send("0016CPRuser1   0"); });
    });
    MsgBoxRecorder rec;
    rec.expect(MsgResult::OK);
    QTest::keyClicks(w->txtPassWord, u"pass1"_s);
    QTest::keyClicks(w->txtChangePass1, u"newpw1"_s);
    QTest::keyClicks(w->txtChangePass2, u"newpw1"_s);
    Click(w->pctSave);
    QTest::qWait(20 * kTickMs);
    // Only one CPQ went out, so the click during the wait started nothing. The single answer both
    // changed the password and completed the save.
    QCOMPARE(m_peer->framesOf("CPQ").size(), 1);
    QCOMPARE(rec.texts(), QStringList{u"PASSWORD변경에 성공하였습니다."_s});
    QCOMPARE(gUserPWD, u"newpw1"_s);
    QVERIFY(!IsLoaded<frmUserSet>());
    QCOMPARE(RootFolders(), 1);
}

void tst_frmUserSet::failedSaveKeepsEverything_data() {
    QTest::addColumn<QString>("rowBefore"); // the user's tblUser row before the save, "" for none
    QTest::addColumn<QString>("trigger");   // "" for another program writing the database
    QTest::addColumn<QString>("told");
    // The message is a fixed line, a carriage return and the database's own error text, which here
    // is the trigger's RAISE message.
    const QString refused = u"데이타베이스가 요청을 처리하지 못했습니다.\rsettings refused"_s;
    QTest::newRow("the row's update refused")
        << u"user1|010-1111-2222|5||1"_s
        << u"CREATE TRIGGER refuse BEFORE UPDATE ON tblUser BEGIN SELECT RAISE(ABORT, 'settings refused'); END"_s
        << refused;
    // The first save inserts the row, then the root folder: the row goes too.
    QTest::newRow("the root folder of a first save refused")
        << QString()
        << u"CREATE TRIGGER refuse BEFORE INSERT ON tblMyMdb BEGIN SELECT RAISE(ABORT, 'settings refused'); END"_s
        << refused;
    // A second client on the same program folder in the middle of its write.
    QTest::newRow("the database written by another program")
        << u"user1|010-1111-2222|5||1"_s << QString()
        << u"다른 프로그램이 데이타베이스를 사용하는 중입니다.\r그 프로그램의 작업이 끝난 후 다시 "
           "저장하십시오.\rdatabase is locked"_s;
}

void tst_frmUserSet::failedSaveKeepsEverything() {
    QFETCH(QString, rowBefore);
    QFETCH(QString, trigger);
    QFETCH(QString, told);
    QSqlQuery q(gDBCon());
    if (!rowBefore.isEmpty())
        QVERIFY(q.exec(u"INSERT INTO tblUser(User_Id, CallBackNumber, AutoDel, SendResultNo, UserField) "
                       u"VALUES ('user1', '010-1111-2222', 5, '', 1)"_s));
    // The guard is declared before other, so other is destroyed first. The connection is then
    // removed only after no handle to it is left, whichever way the test returns.
    const auto otherEnds = qScopeGuard([] { QSqlDatabase::removeDatabase(u"other"_s); });
    QSqlDatabase other;
    if (trigger.isEmpty()) {
        other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(gDBCon().databaseName());
        QVERIFY(other.open());
        // BEGIN IMMEDIATE takes SQLite's write lock on the same file. The form's write then fails
        // with database is locked for as long as the other connection holds it.
        QVERIFY(QSqlQuery(other).exec(u"BEGIN IMMEDIATE"_s));
    } else {
        QVERIFY(q.exec(trigger));
    }
    frmUserSet* w = Form<frmUserSet>();
    w->show();
    QTest::keyClicks(w->txtPassWord, u"pass1"_s);
    Retype(w->txtCallBackNo, u"02-999-8888"_s);
    Retype(w->txtAutoDel, u"9"_s);
    const QString typed = w->txtCallBackNo->text();
    MsgBoxRecorder rec;
    rec.expect(MsgResult::OK);
    Click(w->pctSave);
    // The lock is released only after the click, so the whole save runs against it. When a trigger
    // is used instead, other was never opened and the rollback is skipped.
    if (other.isOpen()) QSqlQuery(other).exec(u"ROLLBACK"_s);
    other.close();
    QCOMPARE(rec.texts(), QStringList{told});
    QCOMPARE(rec.boxes().at(0).icon, MsgIcon::Information);
    QCOMPARE(rec.boxes().at(0).title, u"확인"_s);
    QTest::qWait(0);
    QVERIFY(IsLoaded<frmUserSet>());
    // A failed save keeps the window open with what was typed, leaves the table as it was and
    // keeps the globals unchanged.
    QCOMPARE(w->txtCallBackNo->text(), typed);
    QCOMPARE(UserRows(), rowBefore);
    QCOMPARE(u"%1|%2|%3"_s.arg(gCallBackNo).arg(gAutoDel).arg(int(gUserField)), u"010-1111-2222|5|1"_s);
}

void tst_frmUserSet::dashRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Under three characters the text is left alone, dashes included.
    QTest::newRow("two characters stay as they are") << u"0-1"_s << u"0-1"_s;
    // Dashes are dropped and the remaining characters regrouped. Up to ten go 3, 3 and the rest;
    // eleven go 3, 4 and 4; anything past eleven is cut.
    QTest::newRow("three lose their dash") << u"01-0"_s << u"010"_s;
    QTest::newRow("four") << u"0101"_s << u"010-1"_s;
    QTest::newRow("six") << u"010123"_s << u"010-123"_s;
    QTest::newRow("seven") << u"010-123-4"_s << u"010-123-4"_s;
    QTest::newRow("ten") << u"0311234567"_s << u"031-123-4567"_s;
    // The first group is three even for a 02 number, so 0212345678 gives 021-234-5678.
    QTest::newRow("ten, Seoul: the first group still three") << u"0212345678"_s << u"021-234-5678"_s;
    QTest::newRow("eleven") << u"010-123-45678"_s << u"010-1234-5678"_s;
    QTest::newRow("beyond eleven: cut") << u"010-1234-5678-9"_s << u"010-1234-5678"_s;
    // Blanks and letters count like digits: 02 12ab is seven characters, grouped 3, 3 and 1.
    QTest::newRow("every other character counts") << u"02 12ab"_s << u"02 -12a-b"_s;
    QTest::newRow("empty") << QString() << QString();
}

void tst_frmUserSet::dashRule() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DashSettingsNumber(text), shown);
    QCOMPARE(DashSettingsNumber(shown), shown); // the second pass changes nothing
}

void tst_frmUserSet::dashesWhileTyping_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("shown"); // after each key
    QTest::newRow("a mobile number")
        << u"01012345678"_s
        << QStringList{u"0"_s,           u"01"_s,           u"010"_s,          u"010-1"_s,
                       u"010-12"_s,      u"010-123"_s,      u"010-123-4"_s,    u"010-123-45"_s,
                       u"010-123-456"_s, u"010-123-4567"_s, u"010-1234-5678"_s};
    QTest::newRow("a twelfth digit is dropped")
        << u"010123456789"_s
        << QStringList{u"0"_s,           u"01"_s,           u"010"_s,           u"010-1"_s,
                       u"010-12"_s,      u"010-123"_s,      u"010-123-4"_s,     u"010-123-45"_s,
                       u"010-123-456"_s, u"010-123-4567"_s, u"010-1234-5678"_s, u"010-1234-5678"_s};
}

void tst_frmUserSet::dashesWhileTyping() {
    QFETCH(QString, keys);
    QFETCH(QStringList, shown);
    frmUserSet* w = Form<frmUserSet>();
    for (QLineEdit* box : {w->txtCallBackNo, w->txtSendFlagNo}) {
        box->clear();
        QStringList seen;
        for (QChar key : keys) {
            QTest::keyClick(box, key.toLatin1());
            seen << box->text();
            // After every key the caret must sit at the end with nothing selected, so the next key
            // never lands inside the regrouped text.
            QCOMPARE(box->cursorPosition(), int(box->text().size()));
            QVERIFY(!box->hasSelectedText());
        }
        // Both number fields follow the same rule key by key. At eleven characters the grouping
        // turns from 3-3-4 to 3-4-4, and a twelfth key changes nothing.
        QCOMPARE(seen, shown);
    }
    // A paste: cut at the field's 14 characters, then dashed.
    w->txtSendFlagNo->clear();
    QGuiApplication::clipboard()->setText(u"010-1234-5678-9"_s);
    w->txtSendFlagNo->paste();
    QCOMPARE(w->txtSendFlagNo->text(), u"010-1234-5678"_s);
}

void tst_frmUserSet::daysField_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("actions"); // characters typed; "<" Backspace, "^" Enter, "D" Home+Delete,
                                          // "A" select all, "P" paste "1a2", "Q" paste "12", "C" Ctrl+A,
                                          // "S" End and Shift+Home, "Z" Ctrl+Z
    QTest::addColumn<QString>("after");
    QTest::newRow("letters ignored") << QString() << u"1x2"_s << u"12"_s;
    // Backspace is ignored, while Delete removes the character after the caret.
    QTest::newRow("Backspace ignored") << u"12"_s << u"<"_s << u"12"_s;
    QTest::newRow("Enter ignored") << u"1"_s << u"^"_s << u"1"_s;
    QTest::newRow("two digits at most") << QString() << u"123"_s << u"12"_s;
    QTest::newRow("Delete removes") << u"12"_s << u"D"_s << u"2"_s;
    // A selection is replaced by what is typed or pasted. A paste that could not have been typed
    // is refused whole, leaving the text as it was.
    QTest::newRow("typing over a selection") << u"12"_s << u"A7"_s << u"7"_s;
    QTest::newRow("a paste of digits") << QString() << u"Q"_s << u"12"_s;
    QTest::newRow("a paste with a letter refused") << QString() << u"P"_s << QString();
    QTest::newRow("a paste over a selection") << u"99"_s << u"AQ"_s << u"12"_s;
    QTest::newRow("a paste making three digits refused") << u"9"_s << u"Q"_s << u"9"_s;
    QTest::newRow("a blank is a character too") << QString() << u" 3"_s << u"3"_s;
    QTest::newRow("Ctrl+A, typed over") << u"12"_s << u"C7"_s << u"7"_s;
    QTest::newRow("Shift+Home, typed over") << u"12"_s << u"S70"_s << u"70"_s;
    QTest::newRow("Ctrl+A, a paste with a letter refused") << u"99"_s << u"CP"_s << u"99"_s;
    // Ctrl+Z undoes a replacement, typed or pasted, back to the text before it.
    QTest::newRow("Ctrl+A, typed over, undone") << u"45"_s << u"C7Z"_s << u"45"_s;
    QTest::newRow("Ctrl+A, pasted over, undone") << u"45"_s << u"CQZ"_s << u"45"_s;
}

void tst_frmUserSet::daysField() {
    QFETCH(QString, before);
    QFETCH(QString, actions);
    QFETCH(QString, after);
    frmUserSet* w = Form<frmUserSet>();
    QLineEdit* box = w->txtAutoDel;
    box->setText(before);
    // end(false) moves the caret to the end without selecting, so typed keys go after the starting
    // text.
    box->end(false);
    for (QChar a : actions) {
        if (a == u'<') {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (a == u'^') {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (a == u'D') {
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Delete);
        } else if (a == u'A') {
            box->selectAll();
        } else if (a == u'C') {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else if (a == u'S') {
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        } else if (a == u'P' || a == u'Q') {
            QGuiApplication::clipboard()->setText(a == u'P' ? u"1a2"_s : u"12"_s);
            QTest::keySequence(box, QKeySequence::Paste);
        } else if (a == u'Z') {
            QTest::keySequence(box, QKeySequence::Undo);
        } else {
            QTest::keyClick(box, a.toLatin1());
        }
    }
    QCOMPARE(box->text(), after);
}

void tst_frmUserSet::refusedPasteKeepsTheDays_data() {
    QTest::addColumn<QString>("keys"); // as PressKeys takes them
    QTest::addColumn<QString>("pasted");
    QTest::newRow("letters by the menu") << u"\x10"_s << u"일주일"_s;
    QTest::newRow("letters by Ctrl+V") << u"\x16"_s << u"ab"_s;
    QTest::newRow("three digits by the menu") << u"\x10"_s << u"100"_s;
}

// 45 days shown and selected whole, then a paste that could not have been
// typed: the box keeps 45 and 저장 stores 45, not "keep everything".
void tst_frmUserSet::refusedPasteKeepsTheDays() {
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    gAutoDel = 45;
    frmUserSet* w = Form<frmUserSet>();
    w->show();
    // The window must be active so the mouse click gives the days field focus and Ctrl+A acts on
    // it.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClicks(w->txtPassWord, u"pass1"_s);
    QTest::mouseClick(w->txtAutoDel, Qt::LeftButton);
    QTRY_VERIFY(w->txtAutoDel->hasFocus());
    QTest::keyClick(w->txtAutoDel, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w->txtAutoDel->selectedText(), u"45"_s);
    PressKeys(w->txtAutoDel, keys, pasted);
    // The refused paste leaves 45 in place, and the save then stores 45 in both the row and
    // gAutoDel.
    QCOMPARE(w->txtAutoDel->text(), u"45"_s);
    Click(w->pctSave);
    QVERIFY(!IsLoaded<frmUserSet>());
    QCOMPARE(UserRows(), u"user1|010-1111-2222|45||1"_s);
    QCOMPARE(gAutoDel, 45);
}

void tst_frmUserSet::passwordBoxes() {
    frmUserSet* w = Form<frmUserSet>();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (QLineEdit* box : {w->txtPassWord, w->txtChangePass1, w->txtChangePass2}) {
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        // The style must draw each password character as an asterisk.
        QCOMPARE(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int(u'*'));
        QTest::keyClicks(box, u"123456789"_s);
        // Each box takes 8 characters, the width of the password fields in the CPQ frame. Focusing
        // a box selects its whole text and switches input to Latin.
        QCOMPARE(box->text(), u"12345678"_s);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(GetInputMode(box), InputMode::Latin);
        QCOMPARE(box->selectedText(), u"12345678"_s);
    }
    // The number fields take 14 characters, enough for 010-1234-5678 with one to spare. The user
    // ID takes 8, the width the frames pad it to.
    QCOMPARE(w->txtCallBackNo->maxLength(), 14);
    QCOMPARE(w->txtSendFlagNo->maxLength(), 14);
    QCOMPARE(w->txtUser_ID->maxLength(), 8);
}

QTEST_MAIN(tst_frmUserSet)
#include "tst_frmUserSet.moc"
