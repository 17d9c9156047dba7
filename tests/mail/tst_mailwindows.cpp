// The mail settings window and the mail history window as a user meets them:
// typed fields and picture buttons, the stored rows, the SMTP client after a
// save, the boxes' widths, the server chooser, the history's range and deletion, and the menus.
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "testhome.h"
#include "testwindows.h"
#include "uiactions.h"

#include "mail/clsSMTP.h"
#include "mail/frmMailSet.h"
#include "mail/frmSMTP.h"
#include "mail/frmSearchMail.h"
#include "mail/mailglobals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "platform/webpane.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Replaces a field's text as a user does: select all, type.
void Type(QLineEdit* field, const QString& text) {
    // The field takes focus so the key events reach it, and select-all plus Delete empties it, so
    // the typed text replaces the old value instead of joining it.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // A single character at or above 0x80 sends the whole text through the input method. For
    // example, "O'Neil" and "12" go as key clicks, while the full-width "２５" arrives as one
    // commit.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(field, text);
        return;
    }
    // Characters no key gives come from the input method's commit.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

QStringList MailSetRows() {
    QStringList rows;
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT User_ID, mail1, mail2, SMTP, Port FROM tblMailSet ORDER BY rowid"_s);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()}
                    .join(u'|');
    return rows;
}

// Gives the first column of the first row, or -1 when the query fails or returns nothing, so a
// broken query never matches an expected count of 0.
int Count(const QString& sql) {
    QSqlQuery q(gDBCon());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// Starts below the fixed header rows, so only data rows are listed. A grid left with a single
// blank data row gives a one-item list holding an empty string, which differs from an empty list.
QStringList Column(const FlexGrid* grid, int col) {
    QStringList out;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

// The client as a test sees it: server|port|address|name.
QString Client() {
    // The sender's name is part of the string, so tests also see that it is set to the same
    // address.
    return QStringList{gSMTP->Get_MailServer(), gSMTP->Get_SMTPPort(), gSMTP->FromAddress(),
                       gSMTP->FromName()}
        .join(u'|');
}

} // namespace

class tst_mailwindows : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once for the whole run; init and cleanup wrap every test function, so each
    // test starts with a new database home, main window and client.
    void initTestCase();
    void init();
    void cleanup();

    void firstSaveInsertsThenUpdates();
    void storedAsTyped_data();
    void storedAsTyped();
    void longStoredValuesKeptWhole_data();
    void longStoredValuesKeptWhole();
    void usualValuesShowWhole_data();
    void usualValuesShowWhole();
    void ports_data();
    void ports();
    void databaseFailure();
    void cancelChangesNothing();
    void refusedDuringAMailing();
    void chooser();
    void chooserClosesWithTheWindow_data();
    void chooserClosesWithTheWindow();

    void historyRange();
    void historyOtherBounds();
    void deleteAll();
    void deleteAllAnswerNo();
    void deleteAllIsAllOrNone();
    void menus();

private:
    // Both helpers go through the window registry the way a menu would. The qobject_cast gives
    // null if the registry returns some other class, which the callers' QVERIFY then catches.
    frmMailSet* OpenSettings();
    frmSearchMail* OpenHistory();
    // Fills tblMail and tblMailNo for two users, so a test can check that only the current user's
    // rows are listed or deleted.
    void SeedHistory();

    // Created in init and deleted last in cleanup, after everything that may still use its files.
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    // A QPointer, so if closing the forms already destroyed the main window, it is null and the
    // delete in cleanup does nothing.
    QPointer<MDImain> m_main;
};

void tst_mailwindows::initTestCase() {
    InstallFontSubstitutes();
}

void tst_mailwindows::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    // The clock is fixed at 2024-03-10 15:00. The history window's default range, 2024-03-01 to
    // 2024-03-10, follows from this date.
    Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(15, 0, 0)));
    gUserID = u"u1"_s;
    WebPane::SetFetching(false);
    m_boxes = new MsgBoxRecorder;
    m_end = new EndProgramRecorder;
    m_main = Form<MDImain>(); // its load creates gSMTP
    m_main->show();
    RegisterMailSetWindow();
    RegisterSearchMailWindow();
    // Every setter below needs gSMTP to exist, so they must come after the main window's load.
    QVERIFY(gSMTP);
    gSMTP->Set_MailServer(u"before.example"_s);
    gSMTP->Set_SMTPPort(2500);
    gSMTP->Set_FromAddress(u"old@a.example"_s, u""_s);
    // Both flags are cleared so that a test can see a save set gMailReady, and so a mailing flag
    // from the last test does not refuse this one's save.
    gMailReady = false;
    gMailingActive = false;
}

void tst_mailwindows::cleanup() {
    // Forms are closed before the main window is deleted. The posted deferred deletes are then
    // run, so windows that were deleted later go before their registrations, the recorders and the
    // home are removed.
    CloseAllForm(true);
    delete m_main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterWindow(u"frmMailSet"_s);
    UnregisterWindow(u"frmSearchMail"_s);
    gMailingActive = false;
    delete m_end;
    delete m_boxes;
    Clock::Reset();
    delete m_home;
}

frmMailSet* tst_mailwindows::OpenSettings() {
    return qobject_cast<frmMailSet*>(ShowWindow(u"frmMailSet"_s));
}

frmSearchMail* tst_mailwindows::OpenHistory() {
    return qobject_cast<frmSearchMail*>(ShowWindow(u"frmSearchMail"_s));
}

// Covers two saves. A fresh window shows empty boxes and port 25. The first save inserts one row
// for gUserID and points the client at mail1@mail2 as both address and name. The second save
// updates that row even though its User_ID differs in case, keeping "U1".
void tst_mailwindows::firstSaveInsertsThenUpdates() {
    QPointer<frmMailSet> form = OpenSettings();
    QVERIFY(form);
    QVERIFY(!form->isModal());
    QCOMPARE(form->txtMail1->text(), QString());
    QCOMPARE(form->txtSMTP->text(), QString());
    QCOMPARE(form->txtPort->text(), u"25"_s);
    Type(form->txtMail1, u"sales"_s);
    Type(form->txtMail2, u"b.example"_s);
    Type(form->txtSMTP, u"127.0.0.1"_s);
    Type(form->txtPort, u"27102"_s);
    // The answer is queued before the press, because the box appears during the press and the
    // recorder must answer it there.
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    QCOMPARE(m_boxes->texts(), QStringList{u"성공적으로 저장되었습니다."_s});
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
    // The window is destroyed after the press returns, so the guarded pointer is polled until it
    // turns null.
    QTRY_VERIFY(!form);
    QCOMPARE(MailSetRows(), QStringList{u"u1|sales|b.example|127.0.0.1|27102"_s});
    QCOMPARE(Client(), u"127.0.0.1|27102|sales@b.example|sales@b.example"_s);
    QVERIFY(gMailReady);

    // Reopened: the same values; a second save updates the one row, also
    // when the row was stored for "U1".
    QVERIFY(ExecSql(u"UPDATE tblMailSet SET User_ID = 'U1'"_s));
    form = OpenSettings();
    QCOMPARE(form->txtMail1->text(), u"sales"_s);
    QCOMPARE(form->txtMail2->text(), u"b.example"_s);
    QCOMPARE(form->txtSMTP->text(), u"127.0.0.1"_s);
    QCOMPARE(form->txtPort->text(), u"27102"_s);
    Type(form->txtSMTP, u"mail.b.example"_s);
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    QTRY_VERIFY(!form);
    QCOMPARE(MailSetRows(), QStringList{u"U1|sales|b.example|mail.b.example|27102"_s});
    QCOMPARE(gSMTP->Get_MailServer(), u"mail.b.example"_s);
}

void tst_mailwindows::storedAsTyped_data() {
    QTest::addColumn<QString>("mail1");
    QTest::addColumn<QString>("mail2");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("sender");
    // The blank on each side of the server checks, in every row, that the stored value and the
    // client's server are trimmed.
    const QString server = u" smtp.b.example "_s;
    QTest::newRow("a single quote") << u"O'Neil"_s << u"b.example"_s << server << u"O'Neil@b.example"_s;
    // Two empty sender boxes are still saved, and the client's sender becomes the bare "@".
    QTest::newRow("both sender fields empty") << u""_s << u""_s << server << u"@"_s;
    // A blank typed around a field would fail every mail: stored trimmed.
    QTest::newRow("blanks trimmed") << u" a "_s << u"b.example "_s << server << u"a@b.example"_s;
    // The boxes take a whole address: 64 octets before the "@", 254 in all.
    QTest::newRow("a 19-character domain")
        << u"sales"_s << u"tessaro.example.com"_s << server << u"sales@tessaro.example.com"_s;
    // 63+1+63+1+61 makes a 189-character domain; with the 64 'k' and the "@", that is 64+1+189 =
    // 254.
    const QString domain = QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(61, u'd');
    QTest::newRow("254 octets in all")
        << QString(64, u'k') << domain << server << QString(64, u'k') + u'@' + domain;
    // 63*3+60 plus three dots makes a 252-character domain, the most the domain box keeps; "k@"
    // plus 252 again makes 254.
    const QString longDomain =
        QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(63, u'd') + u'.' + QString(60, u'e');
    QTest::newRow("a one-letter local part, 254 in all")
        << u"k"_s << longDomain << server << u"k@"_s + longDomain;
    // The server box takes a whole host name.
    QTest::newRow("a 23-character server")
        << u"sales"_s << u"b.example"_s << u"mail.company-name.co.kr"_s << u"sales@b.example"_s;
    QTest::newRow("a 40-character server")
        << u"sales"_s << u"b.example"_s << u"smtp-relay-01.mail.tessaro-example.co.kr"_s
        << u"sales@b.example"_s;
}

void tst_mailwindows::storedAsTyped() {
    QFETCH(QString, mail1);
    QFETCH(QString, mail2);
    QFETCH(QString, server);
    QFETCH(QString, sender);
    QPointer<frmMailSet> form = OpenSettings();
    Type(form->txtMail1, mail1);
    Type(form->txtMail2, mail2);
    Type(form->txtSMTP, server);
    // The trailing blank is trimmed, so "25 " is stored as "25", while "25a" in ports is refused.
    Type(form->txtPort, u"25 "_s);
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    QCOMPARE(m_boxes->texts(), QStringList{u"성공적으로 저장되었습니다."_s});
    QTRY_VERIFY(!form);
    // The expected row is built from the trimmed values, so each data row needs only to give what
    // was typed.
    QCOMPARE(MailSetRows(), QStringList{u"u1|"_s + mail1.trimmed() + u'|' + mail2.trimmed() + u'|' +
                                        server.trimmed() + u"|25"_s});
    QCOMPARE(gSMTP->Get_MailServer(), server.trimmed());
    QCOMPARE(gSMTP->FromAddress(), sender);
    QCOMPARE(gSMTP->FromName(), sender);
}

// Stored values longer than the boxes take (written by an earlier version or
// another tool) are shown whole and saved back unchanged: nothing is cut
// without the user seeing it.
void tst_mailwindows::longStoredValuesKeptWhole_data() {
    QTest::addColumn<QString>("mail1");
    QTest::addColumn<QString>("mail2");
    QTest::addColumn<QString>("server");
    // 70, 300 and 260 characters are each longer than the 64, 252 and 253 that typing allows.
    QTest::newRow("a long sender") << QString(70, u'k') << QString(300, u'b') << u"smtp.b.example"_s;
    QTest::newRow("a 35-character server")
        << u"sales"_s << u"b.example"_s << u"smtp.relay-01.tessaro-example.co.kr"_s;
    QTest::newRow("a server longer than a host name") << u"sales"_s << u"b.example"_s << QString(260, u's');
}

void tst_mailwindows::longStoredValuesKeptWhole() {
    QFETCH(QString, mail1);
    QFETCH(QString, mail2);
    QFETCH(QString, server);
    // The values are bound, not spliced into the SQL, so each long value reaches the table
    // exactly.
    QVERIFY(
        ExecSql(u"INSERT INTO tblMailSet (User_ID, mail1, mail2, SMTP, Port) VALUES ('u1', ?, ?, ?, '25')"_s,
                {mail1, mail2, server}));
    QPointer<frmMailSet> form = OpenSettings();
    QVERIFY(form);
    QCOMPARE(form->txtMail1->text(), mail1);
    QCOMPARE(form->txtMail2->text(), mail2);
    QCOMPARE(form->txtSMTP->text(), server);
    // Each box opens on the start of its value: what the left edge shows is
    // its first character.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    for (QLineEdit* box : {form->txtMail1, form->txtMail2, form->txtSMTP})
        QTRY_COMPARE(box->cursorPositionAt(QPoint(box->contentsRect().left() + 4, box->height() / 2)), 0);
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    QCOMPARE(m_boxes->texts(), QStringList{u"성공적으로 저장되었습니다."_s});
    QTRY_VERIFY(!form);
    QCOMPARE(MailSetRows(), QStringList{u"u1|"_s + mail1 + u'|' + mail2 + u'|' + server + u"|25"_s});
    QCOMPARE(gSMTP->FromAddress(), mail1 + u'@' + mail2);
    QCOMPARE(gSMTP->Get_MailServer(), server);

    // Typing into a fresh window stops at the limits.
    QVERIFY(ExecSql(u"DELETE FROM tblMailSet"_s));
    form = OpenSettings();
    QVERIFY(form);
    // Each length is one past its box's limit: 65 keeps 64, 253 keeps 252, and 254 keeps 253.
    Type(form->txtMail1, QString(65, u'k'));
    Type(form->txtMail2, QString(253, u'b'));
    Type(form->txtSMTP, QString(254, u's'));
    QCOMPARE(form->txtMail1->text(), QString(64, u'k'));
    QCOMPARE(form->txtMail2->text(), QString(252, u'b'));
    QCOMPARE(form->txtSMTP->text(), QString(253, u's'));
}

// The values a user usually keeps show whole in their boxes at the size the
// window opens with; a larger window gives its width to the sender's and the
// server's boxes, not to the port's, and its height to none of its boxes and
// buttons.
void tst_mailwindows::usualValuesShowWhole_data() {
    // The values are in box order, so values.at(k) belongs to boxes.at(k) below.
    QTest::addColumn<QStringList>("values"); // local part, domain, server, port
    QTest::newRow("a company domain")
        << QStringList{u"info"_s, u"example-company.co.kr"_s, u"smtp.example-company.co.kr"_s, u"25"_s};
    QTest::newRow("a 16-character local part") << QStringList{u"customer.service"_s, u"tessaro.example.com"_s,
                                                              u"mail.tessaro.example.com"_s, u"65535"_s};
}

void tst_mailwindows::usualValuesShowWhole() {
    QFETCH(QStringList, values);
    QVERIFY(ExecSql(u"INSERT INTO tblMailSet (User_ID, mail1, mail2, SMTP, Port) VALUES ('u1', ?, ?, ?, ?)"_s,
                    {values.at(0), values.at(1), values.at(2), values.at(3)}));
    QPointer<frmMailSet> form = OpenSettings();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QList<QLineEdit*> boxes{form->txtMail1, form->txtMail2, form->txtSMTP, form->txtPort};
    QList<int> first;
    for (int k = 0; k < boxes.size(); ++k) {
        QCOMPARE(boxes.at(k)->text(), values.at(k));
        // LineEditCut must report nothing for each box at the window's opening size, and the
        // widths taken here are the baseline for the resize.
        QCOMPARE(LineEditCut(boxes.at(k)), QString());
        first << boxes.at(k)->width();
    }
    const QList<QWidget*> controls{form->txtMail1, form->txtMail2, form->txtSMTP,  form->txtPort,
                                   form->Command3, form->pctSave,  form->pctCancel};
    QList<int> heights;
    for (const QWidget* control : controls)
        heights << control->height();
    // The window grows 300 pixels wider and 200 taller. The first check is polled, because the
    // layout applies the new size after the resize call.
    form->resize(form->width() + 300, form->height() + 200);
    QTRY_VERIFY(form->txtMail2->width() > first.at(1));
    QVERIFY(form->txtMail1->width() > first.at(0));
    QVERIFY(form->txtSMTP->width() > first.at(2));
    // The port box keeps its exact width, while the three text boxes must each grow.
    QCOMPARE(form->txtPort->width(), first.at(3));
    QList<int> now;
    for (const QWidget* control : controls)
        now << control->height();
    QCOMPARE(now, heights);
}

void tst_mailwindows::ports_data() {
    // kept tells whether the save goes through. Empty, zero, values above 65535, trailing letters
    // and full-width digits are each refused.
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << u""_s << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("zero") << u"0"_s << false;
    QTest::newRow("above 65535") << u"65536"_s << false;
    QTest::newRow("trailing letter") << u"25a"_s << false;
    QTest::newRow("full-width digits") << u"２５"_s << false;
    QTest::newRow("2525") << u"2525"_s << true;
    QTest::newRow("65535") << u"65535"_s << true;
}

void tst_mailwindows::ports() {
    QFETCH(QString, port);
    QFETCH(bool, kept);
    QPointer<frmMailSet> form = OpenSettings();
    Type(form->txtMail1, u"me"_s);
    Type(form->txtMail2, u"b.example"_s);
    Type(form->txtSMTP, u"smtp.b.example"_s);
    Type(form->txtPort, port);
    // The box shows what was typed, so a bad port is refused at save time rather than blocked
    // while typing.
    QCOMPARE(form->txtPort->text(), port);
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    if (kept) {
        QCOMPARE(m_boxes->texts(), QStringList{u"성공적으로 저장되었습니다."_s});
        QTRY_VERIFY(!form);
        QCOMPARE(MailSetRows(), QStringList{u"u1|me|b.example|smtp.b.example|"_s + port});
        QCOMPARE(Client(), u"smtp.b.example|"_s + port + u"|me@b.example|me@b.example"_s);
        QVERIFY(gMailReady);
    } else {
        // A refused port leaves the window open with focus on the port box. No row is written, and
        // the client and gMailReady are left as init set them.
        QCOMPARE(m_boxes->texts(), QStringList{u"저장에 실패했습니다."_s});
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->focusWidget(), form->txtPort);
        QVERIFY(MailSetRows().isEmpty());
        QCOMPARE(Client(), u"before.example|2500|old@a.example|old@a.example"_s);
        QVERIFY(!gMailReady);
    }
}

void tst_mailwindows::databaseFailure() {
    // The trigger makes every insert into tblMailSet abort, so the save fails inside the database
    // after the port passed.
    QVERIFY(ExecSql(
        u"CREATE TRIGGER refuse BEFORE INSERT ON tblMailSet BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    QPointer<frmMailSet> form = OpenSettings();
    Type(form->txtMail1, u"me"_s);
    Type(form->txtMail2, u"b.example"_s);
    Type(form->txtSMTP, u"smtp.b.example"_s);
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    QCOMPARE(m_boxes->texts(), QStringList{u"저장에 실패했습니다."_s});
    // Unlike a refused port, a database failure still closes the window after its box.
    QTRY_VERIFY(!form);
    QVERIFY(MailSetRows().isEmpty());
    QCOMPARE(Client(), u"before.example|2500|old@a.example|old@a.example"_s);
    QVERIFY(!gMailReady);
}

void tst_mailwindows::cancelChangesNothing() {
    // The row is given all five columns in table order, so the expected row below reads
    // "u1|a|b|c|25".
    QVERIFY(ExecSql(u"INSERT INTO tblMailSet VALUES ('u1', 'a', 'b', 'c', '25')"_s));
    QPointer<frmMailSet> form = OpenSettings();
    Type(form->txtMail1, u"changed"_s);
    Type(form->txtPort, u"2525"_s);
    Release(form->pctCancel);
    QTRY_VERIFY(!form);
    QVERIFY(m_boxes->boxes().isEmpty());
    QCOMPARE(MailSetRows(), QStringList{u"u1|a|b|c|25"_s});
    QCOMPARE(Client(), u"before.example|2500|old@a.example|old@a.example"_s);
    QVERIFY(!gMailReady);
}

void tst_mailwindows::refusedDuringAMailing() {
    // With a mailing under way the save is refused with a box, and the window stays open with
    // nothing stored.
    gMailingActive = true;
    QPointer<frmMailSet> form = OpenSettings();
    Type(form->txtSMTP, u"smtp.b.example"_s);
    m_boxes->expect(MsgResult::OK);
    Release(form->pctSave);
    QCOMPARE(m_boxes->texts(), QStringList{u"전송이 진행 중입니다. 전송이 끝난 후 다시 시도하세요."_s});
    QVERIFY(form);
    QVERIFY(MailSetRows().isEmpty());
    QCOMPARE(Client(), u"before.example|2500|old@a.example|old@a.example"_s);
}

void tst_mailwindows::chooser() {
    QPointer<frmMailSet> form = OpenSettings();
    Type(form->txtMail1, u"me"_s);
    Type(form->txtPort, u"2525"_s);
    IdleCount = 3;
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // Shown without a modal loop: the click has returned.
    QCOMPARE(IdleCount, 0);
    QVERIFY(IsLoaded<frmSMTP>());
    QVERIFY(!QApplication::activeModalWidget());
    frmSMTP* chooser = Form<frmSMTP>();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    // The double-click fills only the server box: the typed port and sender stay, and the chooser
    // unloads itself.
    DoubleClickCell(chooser->FG, 7, 0); // 천리안
    QCOMPARE(form->txtSMTP->text(), u"mx.chollian.example"_s);
    QCOMPARE(form->txtPort->text(), u"2525"_s);
    QCOMPARE(form->txtMail1->text(), u"me"_s);
    QTRY_VERIFY(!IsLoaded<frmSMTP>());
}

void tst_mailwindows::chooserClosesWithTheWindow_data() {
    QTest::addColumn<bool>("byCancel"); // 취소, else the window's own close
    QTest::newRow("취소") << true;
    QTest::newRow("the window closed") << false;
}

// The chooser belongs to the settings window that opened it: closed with
// it, it never stays behind to fill a box that is gone.
void tst_mailwindows::chooserClosesWithTheWindow() {
    // Either way the settings window goes, and the chooser it opened must go with it without a
    // save.
    QFETCH(bool, byCancel);
    QPointer<frmMailSet> form = OpenSettings();
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QPointer<frmSMTP> chooser = Form<frmSMTP>();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    if (byCancel)
        Release(form->pctCancel);
    else
        QVERIFY(form->close());
    QTRY_VERIFY(!form);
    // At the moment the window is gone, the chooser is already destroyed or at least hidden; it is
    // then expected to be destroyed too.
    QVERIFY(!chooser || !chooser->isVisible());
    QTRY_VERIFY(!chooser);
    QVERIFY(!IsLoaded<frmSMTP>());
    QVERIFY(MailSetRows().isEmpty());
}

void tst_mailwindows::SeedHistory() {
    // The first two times are the ends of the default range and are listed; 2024-02-29 23:59:59
    // falls one second before it and is not.
    const QStringList times = {u"2024-03-01 00:00:00"_s, u"2024-03-10 23:59:59"_s, u"2024-02-29 23:59:59"_s};
    for (const QString& user : {u"u1"_s, u"u2"_s}) {
        for (int i = 0; i < times.size(); ++i) {
            QVERIFY(ExecSql(u"INSERT INTO tblMail (SendTime, Title, Quant, User_ID) VALUES (?, ?, ?, ?)"_s,
                            {times.at(i), user + u" 제목 "_s + QString::number(i), (i + 1) * 10, user}));
            // Written out of Layer order: the list reads them in order.
            for (int layer : {2, 0, 1})
                QVERIFY(ExecSql(
                    u"INSERT INTO tblMailNo (SendTime, User_Id, Layer, MailAddress) VALUES (?, ?, ?, ?)"_s,
                    {times.at(i), user, layer, u"[전송] %1-%2-%3"_s.arg(user).arg(i).arg(layer)}));
        }
    }
}

// The search lists only u1's rows in range, newest first. The current row becomes 1, and FG1 shows
// that mailing's recipients in layers 0, 1 and 2.
void tst_mailwindows::historyRange() {
    SeedHistory();
    frmSearchMail* form = OpenHistory();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), u"전송내역조회"_s);
    // The start pane stays hidden while the history is open and returns after it unloads.
    QVERIFY(!m_main->pctMain->isVisible());
    QCOMPARE(form->DtpDate1->date(), QDate(2024, 3, 1));
    QCOMPARE(form->DtpDate2->date(), QDate(2024, 3, 10));
    QCOMPARE(form->MskTime1->displayText(), u"00:00:00"_s);
    QCOMPARE(form->MskTime2->displayText(), u"23:59:59"_s);
    QCOMPARE(form->TxtTot->text(), u"0"_s);
    QCOMPARE(form->FG->Rows(), 1);
    QCOMPARE(form->FG->TextMatrix(0, 1), u"제    목"_s);
    QCOMPARE(form->FG1->TextMatrix(0, 0), u"수신메일주소"_s);

    Release(form->pctSearch);
    QCOMPARE(Column(form->FG, 0), (QStringList{u"2024-03-10 23:59:59"_s, u"2024-03-01 00:00:00"_s}));
    QCOMPARE(Column(form->FG, 1), (QStringList{u"u1 제목 1"_s, u"u1 제목 0"_s}));
    QCOMPARE(Column(form->FG, 2), (QStringList{u"20"_s, u"10"_s}));
    QCOMPARE(form->TxtTot->text(), u"30"_s);
    QCOMPARE(form->FG->Row(), 1);
    QCOMPARE(Column(form->FG1, 0), (QStringList{u"[전송] u1-1-0"_s, u"[전송] u1-1-1"_s, u"[전송] u1-1-2"_s}));

    // A click on the older mailing shows its recipients.
    ClickCell(form->FG, 2, 1);
    QCOMPARE(Column(form->FG1, 0), (QStringList{u"[전송] u1-0-0"_s, u"[전송] u1-0-1"_s, u"[전송] u1-0-2"_s}));

    UnloadForm(form);
    QVERIFY(m_main->pctMain->isVisible());
}

// Checks a first date later than the second, and an end time with only its hour typed.
void tst_mailwindows::historyOtherBounds() {
    SeedHistory();
    frmSearchMail* form = OpenHistory();
    Release(form->pctSearch);
    const QStringList shown = Column(form->FG1, 0);

    // A first date after the last lists nothing and leaves FG1 as it was.
    form->DtpDate1->setDate(QDate(2024, 3, 11));
    Release(form->pctSearch);
    QCOMPARE(form->FG->Rows(), 1);
    QCOMPARE(form->TxtTot->text(), u"0"_s);
    QCOMPARE(Column(form->FG1, 0), shown);

    // An incomplete end time enters the bound as shown.
    form->DtpDate1->setDate(QDate(2024, 3, 1));
    Type(form->MskTime2, u"12"_s);
    // Only the hour is typed, so the mask leaves the minutes and seconds as placeholders.
    QCOMPARE(form->MskTime2->displayText(), u"12:__:__"_s);
    Release(form->pctSearch);
    // With the end bound cut down from 23:59:59, only the row at 00:00:00 on 03-01 is left, with a
    // total of 10.
    QCOMPARE(Column(form->FG, 0), QStringList{u"2024-03-01 00:00:00"_s});
    QCOMPARE(form->TxtTot->text(), u"10"_s);
}

void tst_mailwindows::deleteAll() {
    SeedHistory();
    // u1's out-of-range mailing is recast as "U1" in both tables. The counts below use '=', so
    // they see only the rows still under "u1".
    QVERIFY(ExecSql(u"UPDATE tblMail SET User_ID = 'U1' WHERE Title = 'u1 제목 2'"_s));
    QVERIFY(ExecSql(
        u"UPDATE tblMailNo SET User_Id = 'U1' WHERE SendTime = '2024-02-29 23:59:59' AND User_Id = 'u1'"_s));
    frmSearchMail* form = OpenHistory();
    Release(form->pctSearch);
    m_boxes->expect(MsgResult::Yes);
    // A Yes removes all of u1's rows in both tables, leaves u2's 3 and 9 rows, and cuts each grid
    // back to one blank data row. TxtTot keeps 30.
    Release(form->pctDeleteAll);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QCOMPARE(m_boxes->boxes().at(0).text, u"정말 삭제하시겠습니까?"_s);
    QCOMPARE(m_boxes->boxes().at(0).buttons, MsgButtons::YesNo);
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Question);
    QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMail WHERE User_ID = 'u1'"_s), 0);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMailNo WHERE User_Id = 'u1'"_s), 0);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMail WHERE User_ID = 'u2'"_s), 3);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMailNo WHERE User_Id = 'u2'"_s), 9);
    QCOMPARE(Column(form->FG, 0), QStringList{QString()});
    QCOMPARE(Column(form->FG1, 0), QStringList{QString()});
    QCOMPARE(form->TxtTot->text(), u"30"_s);
    // A click on the blank row shows no recipients: FG1 keeps only its header.
    ClickCell(form->FG, 1, 0);
    QCOMPARE(form->FG1->Rows(), 1);
}

void tst_mailwindows::deleteAllAnswerNo() {
    SeedHistory();
    frmSearchMail* form = OpenHistory();
    Release(form->pctSearch);
    m_boxes->expect(MsgResult::No);
    Release(form->pctDeleteAll);
    // A No deletes nothing: 2 users times 3 times gives 6 mailings, with 3 layers each giving 18
    // addresses. FG keeps its header and two rows.
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMail"_s), 6);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMailNo"_s), 18);
    QCOMPARE(form->FG->Rows(), 3);
}

void tst_mailwindows::deleteAllIsAllOrNone() {
    SeedHistory();
    // Every delete from tblMailNo aborts. The counts show that tblMail keeps all 6 rows too, so
    // the two tables lose rows together or not at all.
    QVERIFY(
        ExecSql(u"CREATE TRIGGER keep BEFORE DELETE ON tblMailNo BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
    frmSearchMail* form = OpenHistory();
    m_boxes->expect(MsgResult::Yes);
    Release(form->pctDeleteAll);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMail"_s), 6);
    QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMailNo"_s), 18);
}

void tst_mailwindows::menus() {
    // The main window's menu and a copy: both items enabled.
    QWidget host;
    // The copy is built on its own host, and its items are found by the same object names as the
    // main window's.
    QMenuBar* copy = BuildMainMenuBar(&host, RegistAddMenu([] {}));
    for (QMenuBar* bar : {m_main->MainMenu, copy}) {
        QVERIFY(bar->findChild<QAction*>(u"mnuMailSet"_s)->isEnabled());
        QVERIFY(bar->findChild<QAction*>(u"mnuSearch_Mail"_s)->isEnabled());
    }

    // The history closes the other work windows and hides the start pane.
    RegisterTestWindow(u"frmBefore"_s, FormKind::Work);
    QVERIFY(ShowWindow(u"frmBefore"_s));
    m_main->MainMenu->findChild<QAction*>(u"mnuSearch_Mail"_s)->trigger();
    QVERIFY(IsLoaded<frmSearchMail>());
    QVERIFY(!IsFormLoaded(u"frmBefore"_s));
    QVERIFY(!m_main->pctMain->isVisible());

    // The settings close nothing.
    copy->findChild<QAction*>(u"mnuMailSet"_s)->trigger();
    QVERIFY(IsLoaded<frmMailSet>());
    QVERIFY(IsLoaded<frmSearchMail>());
    QVERIFY(FindForm(u"frmMailSet"_s)->isVisible());

    UnloadForm(FindForm(u"frmSearchMail"_s));
    QVERIFY(m_main->pctMain->isVisible());
    // Only the two mail windows are unregistered in cleanup, so this test removes its own
    // registration.
    UnregisterWindow(u"frmBefore"_s);
}

// QTEST_MAIN creates a QApplication, which these widget tests need; the model test above runs
// without a GUI.
QTEST_MAIN(tst_mailwindows)
#include "tst_mailwindows.moc"
