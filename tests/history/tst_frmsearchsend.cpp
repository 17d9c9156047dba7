// The send-history window driven as a user drives it, on a fixture history
// of two users: the search by kind, period and time of day, the detail of a
// row and the message viewer, the cancel and the re-query against a scripted
// server (frames and replies written out by hand), presses and a close inside
// a cancel's wait, and both deletions.

#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "history/frmMesgConf.h"
#include "history/frmSearchSend.h"
#include "history/historyrequests.h"
#include "history/sendhistory.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/sendresults.h"
#include "server/sendresults_gui.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Drives frmSearchSend through clicks, key presses and button releases, then checks its grids,
// text fields, message boxes, stored rows and the frames a ScriptedPeer received. For each test,
// init creates a new TestHome and database, writes the fixture, fixes the clock, installs the box
// and ending recorders, connects the socket to the peer and shows the window; cleanup takes these
// down in roughly the reverse order. A test that expects a message box queues its answer on
// m_boxes before the press that raises it. A test of server actions scripts the peer with answer()
// or onFrame() before releasing the button, because the replies have to arrive while the button's
// action is waiting. MsgResult is declared as a metatype so that deleteTicked_data can use it as a
// QTest data column.
Q_DECLARE_METATYPE(MsgResult)

namespace {

// The pages of the fixture. The present moment is 2024-03-20 10:00; the
// window's default period is 2024-03-01 00:00:00 to 2024-03-20 23:59:59.
struct Page {
    // The owner written to User_Id; "u2" pages exist only to show that nothing of another user is
    // listed, counted or deleted.
    const char* user;
    const char* sendTime;
    const char* level;
    // Written as TotCount, SendCount, CancelCount and ErrCount. The list shows TotCount under 건수,
    // and the search's total adds it up over the listed pages.
    int total, sent, cancelled, errors;
};
// The list shows pages newest first. Within the default period, data rows 1 to 9 are therefore:
// 03-20 23:59:59, the three 03-10 pages from :02 down to :00, 03-07, 03-06, 03-05 13:00, 03-05
// 12:30 and 03-01 00:00. The tests address rows by these numbers.
const Page kPages[] = {
    {"u1", "2024-02-29 23:59:59", "1", 7, 7, 0, 0}, // one second before the period
    {"u1", "2024-03-01 00:00:00", "1", 1, 1, 0, 0}, // its first second
    {"u1", "2024-03-05 12:30:00", "3", 3, 3, 0, 0}, //
    {"u1", "2024-03-05 13:00:00", "3", 5, 5, 0, 0}, //
    {"u1", "2024-03-06 08:00:00", "4", 4, 4, 0, 0}, //
    {"u1", "2024-03-07 10:00:00", "9", 1234, 1000, 34, 200},
    {"u1", "2024-03-10 09:00:00", "2", 10, 7, 1, 2},  // a three-page sending
    {"u1", "2024-03-10 09:00:01", "2", 10, 10, 0, 0}, // to 10 recipients
    {"u1", "2024-03-10 09:00:02", "2", 10, 10, 0, 0}, //
    {"u1", "2024-03-20 23:59:59", "2", 2, 0, 0, 0},   // the period's last second
    {"u1", "2024-03-21 00:00:00", "2", 8, 0, 0, 0},   // one second after it
    {"u2", "2024-03-08 10:00:00", "1", 50, 50, 0, 0}, // another user's
    {"u2", "2024-03-10 09:00:00", "2", 60, 60, 0, 0}, // the same SendTime as u1's
};

// Recipients of u1's "2024-03-10 09:00:00" (layers 1-10): every result code
// and three lengths of number; the rest delivered.
struct Recipient {
    // Stored HandPhone. detail_data expects 10-digit numbers split 3-3-4, 11-digit numbers split
    // 3-4-4, and the 8-digit one left whole.
    const char* phone;
    // ReturnCode; detail_data expects 00, 01, 02 and 03 to read 전송완료, 취소, 실패 and 에러, and 07 to
    // read as an empty result.
    const char* code;
};
// Written as layers 1 to 10 in array order, so a layer is its 1-based position here and its row in
// row 4's detail.
const Recipient kRecipients[] = {{"0101234567", "00"},  {"01012345678", "01"}, {"12345678", "02"},
                                 {"01198765432", "03"}, {"0169876543", "07"},  {"01000000006", "00"},
                                 {"01000000007", "00"}, {"01000000008", "00"}, {"01000000009", "00"},
                                 {"01000000010", "00"}};

// Each page's SendMsg is this text plus a space and the page's SendTime, so the viewer's text
// shows which row it came from; viewer expects its "\r\n" to read back as a single "\n".
const QString kMessage = u"봄 세일 안내\r\n'고객'님 20% 할인"_s;

// The fixture's SendTime as the key string that is written to SendTime, SetTime and ReturnTime,
// and compared with the list's column 1.
QString Key(const char* sendTime) {
    return QString::fromLatin1(sendTime);
}

// Fills tblSend from kPages and tblSendNo from kRecipients plus three single recipients. A failing
// insert stops this helper through QVERIFY and is recorded as the test's failure.
void WriteFixture() {
    for (const Page& p : kPages) {
        // ReturnTime is the SendTime only for a page whose sent count equals its total, otherwise
        // a null string. listCells reads it back in column 8: row 2 shows its key, and row 5, with
        // 1000 of 1234 sent, shows nothing.
        QVERIFY(ExecSql(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                        "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                        "VALUES (?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?)"_s,
                        {QString::fromLatin1(p.user), Key(p.sendTime),
                         kMessage + u" "_s + QString::fromLatin1(p.sendTime), QString::fromLatin1(p.level),
                         p.total, p.cancelled, p.errors, p.sent, Key(p.sendTime),
                         p.sent == p.total ? Key(p.sendTime) : QString()}));
    }
    // Counts from 1, so layer n is kRecipients[n - 1].
    int layer = 0;
    for (const Recipient& r : kRecipients) {
        ++layer;
        QVERIFY(
            ExecSql(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                    "VALUES ('u1', '2024-03-10 09:00:00', ?, '1', ?, ?)"_s,
                    {layer, QString::fromLatin1(r.phone), QString::fromLatin1(r.code)}));
    }
    // One recipient on each other page of the sending, and on u2's page of
    // the same SendTime.
    for (const char* sendTime : {"2024-03-10 09:00:01", "2024-03-10 09:00:02"})
        QVERIFY(
            ExecSql(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                    "VALUES ('u1', ?, 1, '1', '01055556666', '00')"_s,
                    {Key(sendTime)}));
    // u2's page at the same SendTime gets its own recipient, so the u1 detail and deletions are
    // checked against a row that shares the key but not the user.
    QVERIFY(ExecSql(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                    "VALUES ('u2', '2024-03-10 09:00:00', 1, '1', '01077778888', '00')"_s));
}

// Data rows only, from FixedRows() to the last row; a grid holding just its header gives an empty
// list.
QStringList Column(const FlexGrid* grid, int col) {
    QStringList out;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

// Each result row becomes its fields joined with '|', for example "u1|2024-03-10 09:00:00|1" from
// StoredRecipients. A failing query returns the single entry "query failed", so it can never
// compare equal to an empty table.
QStringList Rows(const QString& sql) {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) return {u"query failed"_s};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(u'|');
    }
    return out;
}

// Covers every user, so the deletion tests also see u2's pages stay.
QStringList StoredPages() {
    return Rows(u"SELECT User_Id, SendTime FROM tblSend ORDER BY User_Id, SendTime"_s);
}

QStringList StoredRecipients() {
    return Rows(u"SELECT User_ID, SendTime, Layer FROM tblSendNo ORDER BY User_ID, SendTime, Layer"_s);
}

// Grid rows count the fixed header rows and model rows do not: grid row 4 is model row 4 -
// FixedRows().
QPoint CellCenter(const FlexGrid* grid, int row, int col) {
    return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
}

// Scrolls the cell into view first so that its visual rectangle lies inside the viewport when the
// mouse clicks it.
void ClickCell(FlexGrid* grid, int row, int col) {
    grid->scrollTo(grid->model()->index(row - grid->FixedRows(), col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(grid, row, col));
}

// Types Text over the whole of a masked time field.
void TypeTime(QLineEdit* field, const QString& text) {
    // Select-all and Delete blank the whole mask, so typing fewer characters than the mask holds
    // leaves the rest blank: "12" reads "12:__:__" in search_data.
    field->setFocus();
    field->setCursorPosition(0);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    field->setCursorPosition(0);
    QTest::keyClicks(field, text);
}

// The detail's counts: 건수, 전송완료, 취소, 에러, 미확인.
QString Counts(const frmSearchSend* w) {
    // Looked up by object name, so a window without the field gives "(no 미확인)" and a failed
    // comparison instead of a null dereference.
    const auto* unknown = w->findChild<QLineEdit*>(u"TxtSubUnknown"_s);
    return QStringList{w->TxtSubTot->text(), w->TxtSubOK->text(), w->TxtSubCanel->text(),
                       w->TxtSubError->text(), unknown ? unknown->text() : u"(no 미확인)"_s}
        .join(u' ');
}

// The cells of a list row under the given headers, "(no <header>)" for a
// header the list does not have.
QString CellsUnder(const FlexGrid* grid, int row, const QStringList& headers) {
    // Each header is found by scanning row 0 from the left; the first column with matching text is
    // used.
    QStringList cells;
    for (const QString& header : headers) {
        int col = 0;
        while (col < grid->Cols() && grid->TextMatrix(0, col) != header)
            ++col;
        cells << (col < grid->Cols() ? grid->TextMatrix(row, col) : u"(no "_s + header + u')');
    }
    return cells.join(u' ');
}

// Builds a frame body: the three-letter code, "u1" padded to eight characters, the 19-character
// SendTime and an optional tail. The four-digit prefix the tests add equals the whole length: 4 +
// 3 + 8 + 19 = 34 for a CCQ, and 35 for a CCR with its one result character. The SendTime
// therefore starts at byte 15, which is where the onFrame handlers read it with mid(15, 19).
QByteArray Frame(const QByteArray& code, const QString& sendTime, const QByteArray& tail = {}) {
    return QByteArray(code) + "u1      " + sendTime.toLatin1() + tail;
}

// What became of each key of a cancellation, in the keys' order.
QString States(const HistoryRequestOutcome& outcome) {
    // Named in the order of KeyState.
    const QStringList names{u"not asked"_s, u"unanswered"_s, u"cancelled"_s, u"refused"_s};
    QStringList out;
    // One name per key, in the order of outcome.states, joined with ", ";
    // cancelRepliesAnswerTheirOwnSending compares the whole string, for example "cancelled,
    // refused, not asked".
    for (KeyState state : outcome.states)
        out << names.at(int(state));
    return out.join(u", "_s);
}

// A log that is missing or unreadable gives an empty string, so every contains() check on it fails
// rather than passing by accident.
QString LogText() {
    QFile log(gLogFile);
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll());
}

} // namespace

// Each slot runs between init and cleanup on a new home, database, fixture, connection and window;
// the members keep what init created so that cleanup can release it.
class TestFrmSearchSend : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Records each message box shown and answers it with a result queued by expect(); texts() and
    // boxes() report what was shown.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Counts EndProgram calls through exits(), so a test goes on checking after a data mismatch or
    // an ending.
    std::unique_ptr<EndProgramRecorder> m_end;
    // The scripted server the socket is connected to; tests read the frames it received and make
    // it reply.
    std::unique_ptr<ScriptedPeer> m_peer;
    // Guarded, so it reads null once the window is deleted; menuAndToolbarOpenIt relies on this
    // after flushing deferred deletes.
    QPointer<frmSearchSend> w;
    // Checks the list and detail models for consistency through every change the tests make. Show
    // creates new testers for each new window, and requeryBringsResults creates one for the list
    // alone.
    std::unique_ptr<QAbstractItemModelTester> m_listTester;
    std::unique_ptr<QAbstractItemModelTester> m_detailTester;

    // The window is shown and exposed before any click, because ClickCell needs the visual
    // rectangles of a laid-out grid.
    void Show() {
        w = Form<frmSearchSend>();
        w->resize(1200, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        m_listTester = std::make_unique<QAbstractItemModelTester>(w->FG->model());
        m_detailTester = std::make_unique<QAbstractItemModelTester>(w->FG1->model());
    }

    // Ticks the data rows given (1-based) by a click on their check cell.
    void Tick(const QList<int>& rows) {
        // Each click toggles the tick, so a row given twice, or one already ticked, ends unchecked
        // and fails the comparison.
        for (int r : rows) {
            ClickCell(w->FG, r, 0);
            QCOMPARE(w->FG->CellChecked(r, 0), int(FlexGrid::Checked));
        }
    }

    void Search() {
        Release(w->pctSearch);
        // After a search the current row is the first data row, or -1 when the search listed no
        // data rows.
        QCOMPARE(w->FG->Row(), w->FG->Rows() > 1 ? 1 : -1);
    }

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        // Fixed before the window is shown so that the loaded period runs from 2024-03-01 to
        // 2024-03-20, as loadDefaults expects.
        Clock::SetNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_end = std::make_unique<EndProgramRecorder>();
        // Written before the window opens; the tests search afterwards, except where they insert
        // extra rows themselves.
        WriteFixture();

        frmSocket* socket = frmSocket::Load();
        socket->Timer1->setInterval(2);
        InstallSendResultPushes();
        InstallMismatchWindowHooks();
        m_peer = std::make_unique<ScriptedPeer>();
        // Checked from both ends before the window is shown: IsConnected is polled with
        // QTRY_VERIFY, and the peer waits for its one connection.
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        QVERIFY(m_peer->waitForConnections(1));
        // Registered by name so that ShowWindow and the main menu can open it; cleanup unregisters
        // it after the forms are closed.
        RegisterSearchSendWindow();
        Show();
    }

    void cleanup() {
        // The model testers go first, before CloseAllForm closes the window whose grids hold the
        // models they watch.
        m_listTester.reset();
        m_detailTester.reset();
        // Clears the ending state that the mismatch and ending tests leave set, before the forms
        // are closed.
        ResetEnding();
        CloseAllForm(true);
        // Flushes deferred deletes so that the closed forms are destroyed before the socket and
        // the peer behind them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmSocket::Unload();
        m_peer.reset();
        UnregisterWindow(u"frmSearchSend"_s);
        m_end.reset();
        m_boxes.reset();
        // The database closes before its home is removed, and the clock goes back to real time
        // last.
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
    }

    // The window as loaded, before any search: the 전체 option, the period taken from the fixed
    // clock, both grids with only their header row, and zero counts.
    void loadDefaults() {
        QCOMPARE(w->windowTitle(), u"전송내역조회"_s);
        QVERIFY(w->OptAll->isChecked());
        QCOMPARE(w->DtpDate1->date(), QDate(2024, 3, 1));
        QCOMPARE(w->DtpDate2->date(), QDate(2024, 3, 20));
        QCOMPARE(w->DtpDate1->text(), u"2024-03-01"_s);
        QCOMPARE(w->MskTime1->displayText(), u"00:00:00"_s);
        QCOMPARE(w->MskTime2->displayText(), u"23:59:59"_s);
        QCOMPARE(w->FG->Rows(), 1);
        QCOMPARE(w->FG1->Rows(), 1);
        QCOMPARE(w->TxtTot->text(), u"0"_s);
        QCOMPARE(Counts(w), u"0 0 0 0 0"_s);
        QCOMPARE(Column(w->FG, 1), QStringList{}); // nothing searched yet
        QCOMPARE(w->FG->TextMatrix(0, 1), u"전송시간"_s);
        QCOMPARE(w->FG1->TextMatrix(0, 0), u"받을번호"_s);
    }

    // Each row clicks an option, sets both dates, optionally types the times, then expects the
    // keys newest first, their kinds and the total of TotCount with thousands grouping. The
    // expected kinds show level 1 as 즉시, level 2 as 예약, and levels 3, 4 and 9 as 엑셀.
    void search_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("timeFrom"); // typed; "" leaves the field as loaded
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("timeTo");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("total");

        const QDate first(2024, 3, 1);
        const QDate today(2024, 3, 20);
        // The nine u1 pages of the period: 1+3+5+4+1234+10+10+10+2 = 1,279. The page a second
        // before the period, the page a second after it, and u2's pages are left out.
        QTest::newRow("전체, both edges included, level 9 as 엑셀")
            << u"OptAll"_s << first << QString() << today << QString()
            << QStringList{u"2024-03-20 23:59:59"_s, u"2024-03-10 09:00:02"_s, u"2024-03-10 09:00:01"_s,
                           u"2024-03-10 09:00:00"_s, u"2024-03-07 10:00:00"_s, u"2024-03-06 08:00:00"_s,
                           u"2024-03-05 13:00:00"_s, u"2024-03-05 12:30:00"_s, u"2024-03-01 00:00:00"_s}
            << QStringList{u"예약"_s, u"예약"_s, u"예약"_s, u"예약"_s, u"엑셀"_s,
                           u"엑셀"_s, u"엑셀"_s, u"엑셀"_s, u"즉시"_s}
            << u"1,279"_s;
        // Only levels 1 and 3 are listed: 1 + 3 + 5 = 9.
        QTest::newRow("즉시: levels 1 and 3")
            << u"OptStory"_s << first << QString() << today << QString()
            << QStringList{u"2024-03-05 13:00:00"_s, u"2024-03-05 12:30:00"_s, u"2024-03-01 00:00:00"_s}
            << QStringList{u"엑셀"_s, u"엑셀"_s, u"즉시"_s} << u"9"_s;
        // The three pages of one sending add 3 x 10.
        QTest::newRow("예약: levels 2 and 4")
            << u"OptNow"_s << first << QString() << today << QString()
            << QStringList{u"2024-03-20 23:59:59"_s, u"2024-03-10 09:00:02"_s, u"2024-03-10 09:00:01"_s,
                           u"2024-03-10 09:00:00"_s, u"2024-03-06 08:00:00"_s}
            << QStringList{u"예약"_s, u"예약"_s, u"예약"_s, u"예약"_s, u"엑셀"_s} << u"36"_s;
        // Typing 000001 and 235958 drops the first and the last second of the period: 1,279 - 1 -
        // 2 = 1,276.
        QTest::newRow("one second inside each edge")
            << u"OptAll"_s << first << u"000001"_s << today << u"235958"_s
            << QStringList{u"2024-03-10 09:00:02"_s, u"2024-03-10 09:00:01"_s, u"2024-03-10 09:00:00"_s,
                           u"2024-03-07 10:00:00"_s, u"2024-03-06 08:00:00"_s, u"2024-03-05 13:00:00"_s,
                           u"2024-03-05 12:30:00"_s}
            << QStringList{u"예약"_s, u"예약"_s, u"예약"_s, u"엑셀"_s, u"엑셀"_s, u"엑셀"_s, u"엑셀"_s}
            << u"1,276"_s;
        // With both edges widened by a second, the 02-29 page (7) is taken in. The 03-21 00:00:00
        // page falls inside the new end but is level 2, so OptStory leaves it out: 7+1+3+5 = 16.
        QTest::newRow("one second outside each edge")
            << u"OptStory"_s << QDate(2024, 2, 29) << u"235959"_s << QDate(2024, 3, 21) << u"000000"_s
            << QStringList{u"2024-03-05 13:00:00"_s, u"2024-03-05 12:30:00"_s, u"2024-03-01 00:00:00"_s,
                           u"2024-02-29 23:59:59"_s}
            << QStringList{u"엑셀"_s, u"엑셀"_s, u"즉시"_s, u"즉시"_s} << u"16"_s;
        // "2024-03-05 12:30:00" sorts before "2024-03-05 12:__:__": "_" follows the digits.
        QTest::newRow("12:__:__ compared as it reads")
            << u"OptAll"_s << QDate(2024, 3, 5) << u"12"_s << QDate(2024, 3, 5) << QString()
            << QStringList{u"2024-03-05 13:00:00"_s} << QStringList{u"엑셀"_s} << u"5"_s;
        // With the dates reversed no SendTime lies between them, so the list is empty and the
        // total is 0.
        QTest::newRow("from after to finds nothing") << u"OptAll"_s << today << QString() << first
                                                     << QString() << QStringList{} << QStringList{} << u"0"_s;
    }

    void search() {
        QFETCH(QString, option);
        QFETCH(QDate, from);
        QFETCH(QString, timeFrom);
        QFETCH(QDate, to);
        QFETCH(QString, timeTo);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, kinds);
        QFETCH(QString, total);

        // The option button is clicked by object name; the dates are set directly and only the
        // times go through the keyboard.
        QTest::mouseClick(w->findChild<QRadioButton*>(option), Qt::LeftButton);
        w->DtpDate1->setDate(from);
        w->DtpDate2->setDate(to);
        if (!timeFrom.isEmpty()) TypeTime(w->MskTime1, timeFrom);
        if (!timeTo.isEmpty()) TypeTime(w->MskTime2, timeTo);
        Search();
        QCOMPARE(Column(w->FG, 1), keys);
        QCOMPARE(Column(w->FG, 2), kinds);
        QCOMPARE(w->TxtTot->text(), total);

        // A second search of the same conditions lists the same rows.
        Search();
        QCOMPARE(Column(w->FG, 1), keys);
        QCOMPARE(w->TxtTot->text(), total);
    }

    // Row 4 is the first page of the three-page sending; row 5 is the 1,234-recipient page.
    void listCells() {
        Search();
        // Row 4: "2024-03-10 09:00:00".
        QStringList cells;
        // Columns 1 to 8: key, kind, message, 건수, 완료, 에러, 미확인 and ReturnTime, which is empty here
        // because only 7 of the 10 were sent.
        for (int c = 1; c < 9; ++c)
            cells << w->FG->TextMatrix(4, c);
        QCOMPARE(cells,
                 (QStringList{u"2024-03-10 09:00:00"_s, u"예약"_s, kMessage + u" 2024-03-10 09:00:00"_s,
                              u"10"_s, u"7"_s, u"2"_s, u"0"_s, QString()}));
        QCOMPARE(w->FG->TextMatrix(0, 7), u"미확인"_s);
        // Row 5: 1,234 recipients, shown as a plain number.
        QCOMPARE(w->FG->TextMatrix(5, 4), u"1234"_s);
        QCOMPARE(w->FG->TextMatrix(5, 8), QString());
        QCOMPARE(w->FG->TextMatrix(2, 8), u"2024-03-10 09:00:02"_s);
    }

    // The detail that a click on a list row fills: the recipients' phones and results, and the
    // five counts in the order of Counts().
    void detail_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("phones");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("counts");

        // Row 4's ten layers in order. Code 07 shows an empty result, and the counts are the
        // page's stored 10, 7, 1 and 2 with nothing under 미확인.
        QTest::newRow("each result code and number length")
            << 4
            << QStringList{u"010-123-4567"_s,  u"010-1234-5678"_s, u"12345678"_s,      u"011-9876-5432"_s,
                           u"016-987-6543"_s,  u"010-0000-0006"_s, u"010-0000-0007"_s, u"010-0000-0008"_s,
                           u"010-0000-0009"_s, u"010-0000-0010"_s}
            << QStringList{u"전송완료"_s, u"취소"_s,     u"실패"_s,     u"에러"_s,     QString(),
                           u"전송완료"_s, u"전송완료"_s, u"전송완료"_s, u"전송완료"_s, u"전송완료"_s}
            << u"10 7 1 2 0"_s;
        // Row 3, the 09:00:01 page, has the single recipient 01055556666; the u1 phone rows of the
        // other pages are not mixed in.
        QTest::newRow("another page of the sending")
            << 3 << QStringList{u"010-5555-6666"_s} << QStringList{u"전송완료"_s} << u"10 10 0 0 0"_s;
        // Row 5 has stored counts but no tblSendNo rows, so the detail holds only its header while
        // the counts show with grouping.
        QTest::newRow("counts as #,##0, no recipient rows")
            << 5 << QStringList{} << QStringList{} << u"1,234 1,000 34 200 0"_s;
    }

    // A click in column 1 selects the row and fills the detail without opening the message viewer,
    // which opens only from column 3 (see viewer).
    void detail() {
        QFETCH(int, row);
        QFETCH(QStringList, phones);
        QFETCH(QStringList, results);
        QFETCH(QString, counts);
        Search();
        ClickCell(w->FG, row, 1);
        QCOMPARE(w->FG->Row(), row);
        QCOMPARE(Column(w->FG1, 0), phones);
        QCOMPARE(Column(w->FG1, 1), results);
        QCOMPARE(Counts(w), counts);
        QVERIFY(!IsLoaded<frmMesgConf>());

        // Enter on the list shows the current row again.
        ClickCell(w->FG, 1, 1);
        // Row 1 has no recipients, so this click empties the detail; the Enter that follows must
        // bring row 4's detail back.
        QCOMPARE(Column(w->FG1, 0).size(), 0);
        w->FG->SetRow(row);
        QTest::keyClick(w->FG, Qt::Key_Return);
        QCOMPARE(Column(w->FG1, 1), results);
        QCOMPARE(Counts(w), counts);
    }

    // A recipient whose result is not known (its packet left and no answer
    // has told: Return '2' with an empty ReturnCode) is one the page's
    // stored ErrCount counts, as it does a failed one. The list row and the
    // detail show it under 미확인 and never under 에러, so that failed and
    // not known are told apart and nobody sends a possibly delivered message
    // again. The stored counts stay as they are. Another user's rows of the
    // same second count for nothing.
    void notKnownIsNotAnError_data() {
        QTest::addColumn<QList<int>>("stored");      // TotCount, SendCount, CancelCount, ErrCount
        QTest::addColumn<QStringList>("recipients"); // Return and ReturnCode, "2:" not known
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("listed"); // 건수 완료 에러 미확인
        QTest::addColumn<QString>("counts"); // the detail's
        // Layers of the listed page "2024-03-10 09:00:00" (10 0 7 1 2) whose
        // results are not known, with its list row and detail then.
        QTest::addColumn<QList<int>>("otherNotKnown");
        QTest::addColumn<QString>("otherListed");
        QTest::addColumn<QString>("otherCounts");
        const QList<int> none;
        // The 03-10 09:00:00 page as stored, with ErrCount 2 and no layer not known. Turning
        // layers 3 and 4 (codes 02 and 03) into not known moves both from 에러 to 미확인: "10 7 0 2" in
        // the list.
        const QString otherListed = u"10 7 2 0"_s, otherCounts = u"10 7 1 2 0"_s;
        // A page of 5 with ErrCount 5 and all five not known: 에러 shows 5 - 5 = 0 and 미확인 shows 5.
        QTest::newRow("5 of 5 not known")
            << QList<int>{5, 0, 0, 5} << QStringList(5, u"2:"_s) << QStringList(5, QString()) << u"5 0 0 5"_s
            << u"5 0 0 0 5"_s << none << otherListed << otherCounts;
        // Layers 2, 5 and 7 are not known and layer 4 failed with 02. 에러 is 4 - 3 = 1 and 미확인 is
        // 3; the list has no cancel column, so its headers read 7 2 1 3.
        QTest::newRow("accepted, cancelled, failed and not known apart")
            << QList<int>{7, 2, 1, 4}
            << QStringList{u"1:00"_s, u"2:"_s, u"3:01"_s, u"2:02"_s, u"2:"_s, u"1:00"_s, u"2:"_s}
            << QStringList{u"전송완료"_s, QString(),     u"취소"_s, u"실패"_s,
                           QString(),     u"전송완료"_s, QString()}
            << u"7 2 1 3"_s << u"7 2 1 1 3"_s << none << otherListed << otherCounts;
        // Rows written before results could be not known read failed.
        QTest::newRow("failed as stored before")
            << QList<int>{3, 0, 0, 3} << QStringList(3, u"2:02"_s) << QStringList(3, u"실패"_s)
            << u"3 0 3 0"_s << u"3 0 0 3 0"_s << none << otherListed << otherCounts;
        // The server reported the page wholly delivered: nothing is left
        // to show as not known, nor as below zero.
        QTest::newRow("reported delivered")
            << QList<int>{2, 2, 0, 0} << QStringList(2, u"2:"_s) << QStringList(2, QString()) << u"2 2 0 0"_s
            << u"2 2 0 0 0"_s << none << otherListed << otherCounts;
        // Two listed pages with recipients not known: each shows its own.
        QTest::newRow("two pages not known, each its own")
            << QList<int>{5, 0, 0, 5} << QStringList(5, u"2:"_s) << QStringList(5, QString()) << u"5 0 0 5"_s
            << u"5 0 0 0 5"_s << QList<int>{3, 4} << u"10 7 0 2"_s << u"10 7 1 0 2"_s;
        // Only layer 5 of the 03-10 page, code 07, becomes not known: ErrCount 2 minus 1 leaves 에러
        // 1 and 미확인 1.
        QTest::newRow("two pages, one of them in part")
            << QList<int>{7, 2, 1, 4}
            << QStringList{u"1:00"_s, u"2:"_s, u"3:01"_s, u"2:02"_s, u"2:"_s, u"1:00"_s, u"2:"_s}
            << QStringList{u"전송완료"_s, QString(),     u"취소"_s, u"실패"_s,
                           QString(),     u"전송완료"_s, QString()}
            << u"7 2 1 3"_s << u"7 2 1 1 3"_s << QList<int>{5} << u"10 7 1 1"_s << u"10 7 1 1 1"_s;
    }
    // The page inserted at 2024-03-20 12:00:00 lists as row 2, just below 23:59:59, and pushes the
    // 03-10 09:00:00 page from row 4 to row 5.
    void notKnownIsNotAnError() {
        QFETCH(QList<int>, stored);
        QFETCH(QStringList, recipients);
        QFETCH(QStringList, results);
        QFETCH(QString, listed);
        QFETCH(QString, counts);
        QFETCH(QList<int>, otherNotKnown);
        QFETCH(QString, otherListed);
        QFETCH(QString, otherCounts);
        // Return '2' with an empty ReturnCode is the shape the window counts as not known.
        for (const int layer : std::as_const(otherNotKnown))
            QVERIFY(ExecSql(u"UPDATE tblSendNo SET \"Return\" = '2', ReturnCode = '' WHERE User_ID = 'u1' "
                            "AND SendTime = '2024-03-10 09:00:00' AND Layer = ?"_s,
                            {layer}));
        const QString key = u"2024-03-20 12:00:00"_s;
        QVERIFY(ExecSql(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                        "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                        "VALUES ('u1', ?, '안내', '1', ?, '0', ?, ?, ?, ?, '')"_s,
                        {key, stored.at(0), stored.at(2), stored.at(3), stored.at(1), key}));
        for (int layer = 1; layer <= recipients.size(); ++layer) {
            const QStringList r = recipients.at(layer - 1).split(u':');
            // Phones are 0101000 plus the layer padded to four digits, for example 01010000003 for
            // layer 3.
            QVERIFY(ExecSql(
                u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                "VALUES ('u1', ?, ?, ?, ?, ?)"_s,
                {key, layer, r.at(0), u"0101000%1"_s.arg(layer, 4, 10, QLatin1Char('0')), r.at(1)}));
        }
        // A u2 recipient that is not known, at the same key: the u1 row and detail must not count
        // it.
        QVERIFY(
            ExecSql(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                    "VALUES ('u2', ?, 1, '2', '01077778888', '')"_s,
                    {key}));
        const QStringList headers{u"건수"_s, u"완료"_s, u"에러"_s, u"미확인"_s};

        Search();
        QCOMPARE(w->FG->TextMatrix(2, 1), key);
        QCOMPARE(CellsUnder(w->FG, 2, headers), listed);
        // Another listed page shows its own results not known.
        QCOMPARE(w->FG->TextMatrix(5, 1), u"2024-03-10 09:00:00"_s);
        QCOMPARE(CellsUnder(w->FG, 5, headers), otherListed);
        ClickCell(w->FG, 2, 1);
        QCOMPARE(Column(w->FG1, 1), results);
        QCOMPARE(Counts(w), counts);
        // Another page's detail, then this one's again by Enter.
        ClickCell(w->FG, 5, 1);
        QCOMPARE(Counts(w), otherCounts);
        w->FG->SetRow(2);
        QTest::keyClick(w->FG, Qt::Key_Return);
        QCOMPARE(Counts(w), counts);
        // The stored counts read back unchanged, so the split between 에러 and 미확인 exists only on
        // screen.
        QCOMPARE(
            Rows(u"SELECT TotCount, SendCount, CancelCount, ErrCount FROM tblSend WHERE SendTime = '"_s +
                 key + u"'"_s),
            QStringList{
                u"%1|%2|%3|%4"_s.arg(stored.at(0)).arg(stored.at(1)).arg(stored.at(2)).arg(stored.at(3))});
    }

    // Column 2 opens nothing. Column 3 opens frmMesgConf with the row's message and also fills the
    // detail; a second message reuses the same viewer.
    void viewer() {
        Search();
        ClickCell(w->FG, 4, 2);
        QVERIFY(!IsLoaded<frmMesgConf>());
        ClickCell(w->FG, 4, 3);
        QPointer<frmMesgConf> viewer = qobject_cast<frmMesgConf*>(FindForm(u"frmMesgConf"_s));
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), u"전송 메세지 확인"_s);
        QCOMPARE(viewer->txtSendMsg->toPlainText(), u"봄 세일 안내\n'고객'님 20% 할인 2024-03-10 09:00:00"_s);
        QCOMPARE(QFontInfo(viewer->txtSendMsg->font()).family(), u"NanumGothicCoding"_s);
        QCOMPARE(w->FG1->Rows(), 11); // the click showed the detail too

        // A further message replaces the text in the same viewer.
        ClickCell(w->FG, 1, 3);
        QCOMPARE(qobject_cast<frmMesgConf*>(FindForm(u"frmMesgConf"_s)), viewer.data());
        QVERIFY(viewer->txtSendMsg->toPlainText().endsWith(u"2024-03-20 23:59:59"_s));

        // A search with the message column current opens it with the newest row.
        Release(viewer->pctOk);
        // Flushes the deferred delete so that the guarded pointer shows the viewer gone before the
        // search opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!viewer);
        // The last click left column 3 current on row 1, so the search's move to row 1 opens the
        // viewer with the 03-20 23:59:59 message.
        Search();
        viewer = qobject_cast<frmMesgConf*>(FindForm(u"frmMesgConf"_s));
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(viewer->txtSendMsg->toPlainText().endsWith(u"2024-03-20 23:59:59"_s));
    }

    // A click in column 0 makes the grid editable by keyboard and mouse and toggles the tick. Any
    // other column sets EditNone, so Space and the typed digits change neither row 3's tick, nor
    // its count 10, nor its key.
    void onlyTheCheckColumnTicks() {
        Search();
        ClickCell(w->FG, 2, 0);
        QCOMPARE(w->FG->CellChecked(2, 0), int(FlexGrid::Checked));
        QCOMPARE(w->FG->Editable(), int(FlexGrid::EditKbdMouse));
        ClickCell(w->FG, 2, 0);
        QCOMPARE(w->FG->CellChecked(2, 0), int(FlexGrid::Unchecked));
        ClickCell(w->FG, 3, 2);
        QCOMPARE(w->FG->Editable(), int(FlexGrid::EditNone));
        QTest::keyClick(w->FG->viewport(), Qt::Key_Space);
        QTest::keyClick(w->FG, Qt::Key_Space);
        ClickCell(w->FG, 3, 4);
        QTest::keyClicks(w->FG, u"99"_s);
        QCOMPARE(w->FG->TextMatrix(3, 4), u"10"_s);
        QCOMPARE(w->FG->CellChecked(3, 0), int(FlexGrid::Unchecked));
        QCOMPARE(w->FG->TextMatrix(3, 1), u"2024-03-10 09:00:01"_s);
    }

    // ---- server actions ------------------------------------------------------------

    void cancelStopsAtARefusal() {
        Search();
        Tick({2, 4, 6});
        const QString k2 = w->FG->TextMatrix(2, 1), k4 = w->FG->TextMatrix(4, 1);
        // The replies are handed out one per CCQ in the order queued. The first key is cancelled
        // (result 0), the second gets NOS, a 10-byte refusal, and the third, row 6, is never
        // asked.
        m_peer->answer("CCQ", "0035" + Frame("CCR", k2, "0"));
        m_peer->answer("CCQ", "0010NOSCCR");
        m_boxes->expect(MsgResult::OK);
        Release(w->pctCancel);
        QCOMPARE(m_peer->framesOf("CCQ"),
                 (QList<QByteArray>{"0034" + Frame("CCQ", k2), "0034" + Frame("CCQ", k4)}));
        // Only the two CCQs go out: no other request follows a refusal.
        QCOMPARE(m_peer->frames().size(), 2);
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"전송 1건이 취소되었습니다.\r\n서버가 거절한 전송: 1건\r\n"
                             "서버가 응답하지 않은 전송: 0건\r\n요청하지 못한 전송: 1건"_s});
        QCOMPARE(gRecvInfo->Quant(), 0); // neither the reply nor the refusal is left queued
        // Nothing is refreshed and nothing written.
        QCOMPARE(w->FG->CellChecked(6, 0), int(FlexGrid::Checked));
        QCOMPARE(StoredPages().size(), int(std::size(kPages)));
        QVERIFY(!w->ActionRunning());
    }

    // XIQ asks for a key's results. Row 1 gets XIR and row 2 gets NOS, so row 3 is never asked.
    // Unlike the cancel, the re-query then refreshes without a box: the total grows by the new
    // page's 1 to 1,280, and the ticks are gone.
    void requeryStopsAtARefusalAndRefreshes() {
        Search();
        Tick({1, 2, 3});
        const QString k1 = w->FG->TextMatrix(1, 1), k2 = w->FG->TextMatrix(2, 1);
        m_peer->answer("XIQ", "0034" + Frame("XIR", k1));
        m_peer->answer("XIQ", "0010NOSXIR");
        // A page written since the search shows after the refresh.
        QVERIFY(ExecSql(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount) "
                        "VALUES ('u1', '2024-03-15 10:00:00', 'new', '1', 1)"_s));
        Release(w->pctReset);
        QCOMPARE(m_peer->frames(), (QList<QByteArray>{"0034" + Frame("XIQ", k1), "0034" + Frame("XIQ", k2)}));
        QCOMPARE(gRecvInfo->Quant(), 0);
        QVERIFY(Column(w->FG, 1).contains(u"2024-03-15 10:00:00"_s));
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Unchecked));
        QCOMPARE(w->TxtTot->text(), u"1,280"_s);
        QVERIFY(m_boxes->boxes().isEmpty());
    }

    // The busy pointer while the cancellation waits; one box at its end with
    // what became of each ticked sending.
    void cancelSaysWhatHappened() {
        Search();
        Tick({1, 2, 3});
        const QString k1 = w->FG->TextMatrix(1, 1), k2 = w->FG->TextMatrix(2, 1);
        // Counts the frames seen while the pointer is busy and the cancel button disabled: one
        // each for rows 1 and 2, and two for row 3, which is sent again after going unanswered,
        // making 4.
        int busy = 0;
        m_peer->onFrame([&](const QByteArray& frame) {
            busy += IsMouseBusy(w) && !w->pctCancel->isEnabled();
            // Bytes 15 to 33 of a frame hold its SendTime.
            const QString key = QString::fromLatin1(frame.mid(15, 19));
            if (key == k1) m_peer->send("0035" + Frame("CCR", key, "0"));
            if (key == k2) m_peer->send("0035" + Frame("CCR", key, "1")); // not cancelled
            // The third is never answered.
        });
        m_boxes->expect(MsgResult::OK);
        Release(w->pctCancel);
        QCOMPARE(busy, 4); // the third frame went twice
        QCOMPARE(m_boxes->texts(), QStringList{u"전송 1건이 취소되었습니다.\r\n서버가 거절한 전송: 1건\r\n"
                                               "서버가 응답하지 않은 전송: 1건"_s});
        QVERIFY(!IsMouseBusy(w));
        QVERIFY(w->pctCancel->isEnabled());
    }

    // Each CCR names the sending it answers (its SendTime at 16). A slow
    // server answers after the wait ran out, during a later sending's wait,
    // in any order, twice, or names a sending that is not being cancelled:
    // each sending's state comes from its own reply only.
    void cancelRepliesAnswerTheirOwnSending_data() {
        QTest::addColumn<QList<QByteArray>>("script"); // sent after the n-th CCQ ("" nothing)
        QTest::addColumn<int>("frames");               // CCQ frames that went out
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("summary"); // "" when the program ended
        QTest::addColumn<QStringList>("logged");

        // k1 to k3 are the keys given to CancelSendings, in order. c1 to c3 are their CCR frames
        // without the result character, which each script entry appends.
        const QByteArray k1 = "2024-03-05 12:30:00", k2 = "2024-03-05 13:00:00", k3 = "2024-03-06 08:00:00";
        const QByteArray c1 = "0035CCRu1      " + k1, c2 = "0035CCRu1      " + k2,
                         c3 = "0035CCRu1      " + k3;
        // A complete 35-byte CCR with result 0 for the 03-01 page, which this call does not
        // cancel.
        const QByteArray other = "0035CCRu1      2024-03-01 00:00:000"; // not ticked
        // The expected box text; the 요청하지 못한 line is added only in the row where a key goes
        // unasked.
        const auto summary = [](int cancelled, int refused, int unanswered) {
            return u"전송 %1건이 취소되었습니다.\r\n서버가 거절한 전송: %2건\r\n서버가 응답하지 않은 전송: %3건"_s
                .arg(cancelled)
                .arg(refused)
                .arg(unanswered);
        };
        // Frames 1 and 2 are k1's CCQ, sent twice with no reply. Frame 3, k2's first CCQ, brings
        // k1's late 0 and k2's 1. Frame 4, k3's CCQ, brings 0. Each reply settles its own key:
        // cancelled, refused, cancelled.
        QTest::newRow("the first sending's reply late, before the second's")
            << QList<QByteArray>{"", "", c1 + "0" + c2 + "1", c3 + "0"} << 4
            << u"cancelled, refused, cancelled"_s << summary(2, 1, 0) << QStringList{};
        QTest::newRow("the first sending's reply late, after the second's")
            << QList<QByteArray>{"", "", c2 + "1" + c1 + "0", c3 + "0"} << 4
            << u"cancelled, refused, cancelled"_s << summary(2, 1, 0) << QStringList{};
        QTest::newRow("a late reply after the last sending's own")
            << QList<QByteArray>{"", "", c2 + "0", c3 + "1" + c1 + "0"} << 4
            << u"cancelled, cancelled, refused"_s << summary(2, 1, 0) << QStringList{};
        // The stray reply arrives ahead of k1's own; it is dropped and logged, and k1's 1 still
        // counts. Each key is answered at once, so only three frames go out.
        QTest::newRow("a reply naming a sending that is not being cancelled")
            << QList<QByteArray>{other + c1 + "1", c2 + "0", c3 + "0"} << 3
            << u"refused, cancelled, cancelled"_s << summary(2, 1, 0)
            << QStringList{QString::fromLatin1(other)};
        // At k1's frame the server also answers k2, which has not been asked yet. That reply is
        // dropped and logged, k2's two frames then go unanswered, and k3 is cancelled.
        QTest::newRow("a reply to a sending not asked yet")
            << QList<QByteArray>{c2 + "0" + c1 + "0", "", "", c3 + "0"} << 4
            << u"cancelled, unanswered, cancelled"_s << summary(2, 0, 1)
            << QStringList{QString::fromLatin1(c2 + "0")};
        // k1 is answered at its second frame. Its further answer 1, at k2's frame, is dropped and
        // logged, so k1 stays cancelled.
        QTest::newRow("a second answer to a sending answered after its second frame")
            << QList<QByteArray>{"", c1 + "0", c1 + "1" + c2 + "0", c3 + "1"} << 4
            << u"cancelled, cancelled, refused"_s << summary(2, 1, 0)
            << QStringList{QString::fromLatin1(c1 + "1")};
        // A blank or missing result character is a cancellation; one that is
        // no digit is not: the server answered, so the sending counts as
        // refused.
        QTest::newRow("a blank result, a missing one, a letter")
            << QList<QByteArray>{c1 + " ", "0034CCRu1      " + k2, c3 + "X"} << 3
            << u"cancelled, cancelled, refused"_s << summary(2, 1, 0) << QStringList{};
        // At k2's first frame, k1's late 0 comes with a NOS. The NOS refuses k2 and ends the run
        // before k3 is asked.
        QTest::newRow("a refusal of the second sending after the first one's late reply")
            << QList<QByteArray>{"", "", c1 + "0" + "0010NOSCCR"} << 3 << u"cancelled, refused, not asked"_s
            << summary(1, 1, 0) + u"\r\n요청하지 못한 전송: 1건"_s << QStringList{};
        // Result 8 in k1's late reply is a data mismatch. k1 counts as refused and the program
        // ends; k2's reply from the same read is not taken, k3 is not asked, and no summary is
        // built.
        QTest::newRow("a data mismatch in a late reply ends the program")
            << QList<QByteArray>{"", "", c1 + "8" + c2 + "0"} << 3 << u"refused, unanswered, not asked"_s
            << QString() << QStringList{};
        // k3's own 0 arrives ahead of k1's 8 in the same read, so k3 is settled as cancelled
        // before the mismatch ends the program.
        QTest::newRow("a data mismatch in a late reply that came with the last one's own")
            << QList<QByteArray>{"", "", c2 + "0", c3 + "0" + c1 + "8"} << 4
            << u"refused, cancelled, cancelled"_s << QString() << QStringList{};
    }

    // Calls CancelSendings directly, without the window. n counts every frame the peer receives
    // and selects the script entry sent after it.
    void cancelRepliesAnswerTheirOwnSending() {
        QFETCH(QList<QByteArray>, script);
        QFETCH(int, frames);
        QFETCH(QString, states);
        QFETCH(QString, summary);
        QFETCH(QStringList, logged);
        const QStringList keys{u"2024-03-05 12:30:00"_s, u"2024-03-05 13:00:00"_s, u"2024-03-06 08:00:00"_s};
        int n = 0;
        m_peer->onFrame([&](const QByteArray&) {
            if (n < script.size() && !script.at(n).isEmpty()) m_peer->send(script.at(n));
            ++n;
        });
        // Only a run that ends shows a box: the mismatch notice.
        if (summary.isEmpty()) m_boxes->expect(MsgResult::OK); // the data-mismatch box
        const HistoryRequestOutcome outcome = CancelSendings(u"u1"_s, keys);
        QCOMPARE(States(outcome), states);
        QCOMPARE(outcome.ended, summary.isEmpty());
        if (!summary.isEmpty()) {
            QCOMPARE(CancelOutcomeText(outcome), summary);
            QCOMPARE(gRecvInfo->Quant(), 0); // every reply was taken or dropped
        } else {
            QCOMPARE(m_end->exits(), 1);
        }
        // The short wait lets any frame sent after the call returned reach the peer, so the frame
        // count also shows that nothing more went out.
        QTest::qWait(20);
        QCOMPARE(m_peer->framesOf("CCQ").size(), frames);
        const QString log = LogText();
        for (const QString& frame : logged)
            QVERIFY2(log.contains(u"dropped: "_s + frame), qPrintable(frame));
    }

    // A reply that comes after its cancellation gave the sending up answers
    // nothing of the next cancellation: it is dropped and logged.
    void aLateReplyAfterTheCancelEnded() {
        Search();
        Tick({1});
        const QString k1 = w->FG->TextMatrix(1, 1);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctCancel); // silence: sent twice, unanswered
        // Unticks row 1 so that the second cancellation holds only row 2.
        ClickCell(w->FG, 1, 0);
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Unchecked));
        Tick({2});
        const QString k2 = w->FG->TextMatrix(2, 1);
        const QByteArray late = "0035" + Frame("CCR", k1, "1");
        m_peer->onFrame([&](const QByteArray& frame) {
            // k1's late reply and k2's own arrive in a single send, the late one first.
            if (frame == "0034" + Frame("CCQ", k2)) m_peer->send(late + "0035" + Frame("CCR", k2, "0"));
        });
        m_boxes->expect(MsgResult::OK);
        Release(w->pctCancel);
        QCOMPARE(m_peer->frames(), (QList<QByteArray>{"0034" + Frame("CCQ", k1), "0034" + Frame("CCQ", k1),
                                                      "0034" + Frame("CCQ", k2)}));
        QCOMPARE(
            m_boxes->texts(),
            (QStringList{
                u"전송 0건이 취소되었습니다.\r\n서버가 거절한 전송: 0건\r\n서버가 응답하지 않은 전송: 1건"_s,
                u"전송 1건이 취소되었습니다.\r\n서버가 거절한 전송: 0건\r\n서버가 응답하지 않은 전송: 0건"_s}));
        QVERIFY(LogText().contains(u"dropped: "_s + QString::fromLatin1(late)));
        QCOMPARE(gRecvInfo->Quant(), 0);
    }

    void silentServer_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << u"pctCancel"_s;
        QTest::newRow("re-query") << u"pctReset"_s;
    }

    // Each ticked row is sent twice, then the next row.
    void silentServer() {
        QFETCH(QString, button);
        Search();
        Tick({1, 9});
        const QByteArray code = button == u"pctCancel"_s ? "CCQ" : "XIQ";
        const QByteArray f1 = "0034" + Frame(code, w->FG->TextMatrix(1, 1));
        const QByteArray f9 = "0034" + Frame(code, w->FG->TextMatrix(9, 1));
        if (code == "CCQ") m_boxes->expect(MsgResult::OK); // neither answered
        Release(w->findChild<PictureButton*>(button));
        // Rows 1 and 9 are the newest and oldest pages listed; each of their frames goes twice, in
        // the order f1, f1, f9, f9.
        QVERIFY(m_peer->waitForFrames(4));
        QCOMPARE(m_peer->frames(), (QList<QByteArray>{f1, f1, f9, f9}));
        QVERIFY(!w->ActionRunning());
    }

    // Result 8 in the first reply is a data mismatch. It gives one box, one EndProgram and
    // IsEnding set, and rows 2 and 3 get no CCQ even after a short wait.
    void mismatchEndsTheCancel() {
        Search();
        Tick({1, 2, 3});
        m_boxes->expect(MsgResult::OK); // the mismatch box
        m_peer->answer("CCQ", "0035" + Frame("CCR", w->FG->TextMatrix(1, 1), "8"));
        Release(w->pctCancel);
        QCOMPARE(m_end->exits(), 1);
        QVERIFY(IsEnding());
        QCOMPARE(
            m_boxes->texts(),
            QStringList{u"TESSARO 서버와의 정보가 불일치상태입니다.\r다시 접속해 주세요.\r감사합니다."_s});
        QTest::qWait(20);
        QCOMPARE(m_peer->framesOf("CCQ").size(), 1);
    }

    // The window is opened through ShowWindow inside MDImain, so the busy pointer and the disabled
    // toolbar button of the main window can be checked during the wait.
    void requeryBringsResults() {
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = qobject_cast<frmSearchSend*>(ShowWindow(u"frmSearchSend"_s));
        QVERIFY(w);
        QVERIFY(main->isAncestorOf(w));
        m_listTester = std::make_unique<QAbstractItemModelTester>(w->FG->model());

        Search();
        Tick({4});
        const QString key = w->FG->TextMatrix(4, 1);
        // Disabled by the test before the action, to show that the end of the action does not
        // enable it.
        w->pctDelete->setEnabled(false); // stays disabled
        const QList<PictureButton*> buttons = {w->pctSearch, w->pctExit, w->pctReset, w->pctCancel,
                                               w->pctDeleteAll};
        int busySeen = 0;
        // At the XIQ, checks once that both windows show the busy pointer and that the search
        // button, menu bar button 3 and the total field are disabled, while the grid, time and
        // date fields stay enabled.
        m_peer->onFrame([&](const QByteArray& frame) {
            if (!frame.startsWith("0034XIQ")) return;
            busySeen += IsMouseBusy(main) && IsMouseBusy(w) && !w->pctSearch->isEnabled() &&
                        !w->pctMenuBar->pctMenu(3)->isEnabled() && !w->TxtTot->isEnabled() &&
                        w->FG->isEnabled() && w->MskTime1->isEnabled() && w->DtpDate1->isEnabled();
            // Layer 1, delivered so far, is cancelled ("3"); then the end of the download.
            m_peer->send("0034" + Frame("XIR", key) + "0047" +
                         Frame("XCN", key,
                               "001"
                               "0000001"
                               "3"
                               "00") +
                         "0037" + Frame("XCN", key, "000"));
        });
        m_boxes->expect(MsgResult::OK); // "SMS 결과정보 다운로드 완료 !!!"
        Release(w->pctReset);
        QCOMPARE(busySeen, 1);
        QCOMPARE(m_boxes->texts(), QStringList{u"SMS 결과정보 다운로드 완료 !!!"_s});
        QVERIFY(m_peer->waitForFrames(2));
        // The client acknowledges the record with XCA carrying the first ten bytes of the record's
        // tail: 34 + 10 = 44.
        QCOMPARE(m_peer->frames().at(1), "0044" + Frame("XCA", key,
                                                        "001"
                                                        "0000001"));

        // Layer 1 now reads 취소, while layer 2 (code 01) and layer 3 (code 02) keep their fixture
        // results.
        ClickCell(w->FG, 4, 1);
        QCOMPARE(w->FG1->TextMatrix(1, 1), u"취소"_s);
        QCOMPARE(w->FG1->TextMatrix(2, 1), u"취소"_s);
        QCOMPARE(w->FG1->TextMatrix(3, 1), u"실패"_s);
        QCOMPARE(Counts(w), u"10 9 1 0 0"_s); // recounted from the recipients' Return
        QVERIFY(!IsMouseBusy(main));
        QVERIFY(!IsMouseBusy(w));
        QVERIFY(!w->pctDelete->isEnabled());
        // Every button the action disabled is enabled again, along with the fields and the main
        // window's menu button.
        for (PictureButton* b : buttons)
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(w->MskTime1->isEnabled());
        QVERIFY(main->pctMenuBar->pctMenu(3)->isEnabled());
        UnloadForm(w);
        delete main;
    }

    // With nothing ticked, the cancel stops at its box and leaves the list as searched. The
    // re-query still refreshes and picks up the page inserted after the search, so 10 rows become
    // 11. Neither sends a frame.
    void noTickedRow() {
        Search();
        QVERIFY(ExecSql(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount) "
                        "VALUES ('u1', '2024-03-15 10:00:00', 'new', '1', 1)"_s));
        m_boxes->expect(MsgResult::OK);
        Release(w->pctCancel);
        QCOMPARE(m_boxes->texts(), QStringList{u"취소할 전송을 선택하십시오."_s});
        QCOMPARE(w->FG->Rows(), 10); // no refresh
        Release(w->pctReset);
        QCOMPARE(w->FG->Rows(), 11); // refreshed
        QTest::qWait(20);
        QVERIFY(m_peer->frames().isEmpty());
    }

    // Presses and a close during a cancel's wait start nothing; exactly the
    // keys ticked at the press are sent.
    void pressesInsideTheWait() {
        Search();
        Tick({1, 3});
        const QString k1 = w->FG->TextMatrix(1, 1), k3 = w->FG->TextMatrix(3, 1);
        int waits = 0;
        m_peer->onFrame([&](const QByteArray& frame) {
            ++waits;
            // At the first frame, while the cancel waits, the ticks change (row 3 off, row 2 on),
            // the option changes and the action buttons are pressed. The window refuses to close,
            // CloseAllForm(false) leaves it open, and the list keeps its 10 rows.
            if (waits == 1) {
                // The user changes the ticks and presses everything.
                ClickCell(w->FG, 3, 0);
                ClickCell(w->FG, 2, 0);
                w->OptStory->click();
                Release(w->pctSearch);
                Release(w->pctDeleteAll); // no question may be asked
                Release(w->pctDelete);
                Release(w->pctCancel);
                Release(w->pctReset);
                QVERIFY(!w->close());
                CloseAllForm(false);
                QVERIFY(w && w->isVisible());
                QCOMPARE(w->FG->Rows(), 10);
            }
            // Every frame is answered with 0, so k1 and k3 are both cancelled, while k2, ticked
            // during the wait, is not sent.
            m_peer->send("0035" + Frame("CCR", QString::fromLatin1(frame.mid(15, 19)), "0"));
        });
        m_boxes->expect(MsgResult::OK); // the outcome, and nothing asked inside the wait
        Release(w->pctCancel);
        QCOMPARE(m_peer->frames(), (QList<QByteArray>{"0034" + Frame("CCQ", k1), "0034" + Frame("CCQ", k3)}));
        QCOMPARE(m_boxes->texts(), QStringList{u"전송 2건이 취소되었습니다.\r\n서버가 거절한 전송: 0건\r\n"
                                               "서버가 응답하지 않은 전송: 0건"_s});
        // The deletion presses made during the wait removed nothing.
        QCOMPARE(StoredPages().size(), int(std::size(kPages)));
        // The action has ended: the window closes.
        QVERIFY(!w->ActionRunning());
        QVERIFY(w->close());
    }

    // EndProgram, called during the first frame's wait, ends the cancel: one exit, and no second
    // frame even after a short wait.
    void endingDuringAWait() {
        Search();
        Tick({1, 2});
        m_peer->onFrame([&](const QByteArray&) { EndProgram(); });
        Release(w->pctCancel);
        QCOMPARE(m_end->exits(), 1);
        QTest::qWait(20);
        QCOMPARE(m_peer->frames().size(), 1);
    }

    // ---- deletions -------------------------------------------------------------------

    void deleteTicked_data() {
        // current is the row clicked before deleting; currentAfter is the current row expected
        // after the refresh.
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("gone"); // u1's SendTimes deleted from both tables
        QTest::addColumn<int>("currentAfter");

        // Rows 2 and 4 are 09:00:02 and 09:00:00. The 09:00:01 page between them and u2's page at
        // 09:00:00 stay. Row 5 is still current after the refresh, now holding another page.
        QTest::newRow("Yes: two pages of the three-page sending")
            << QList<int>{2, 4} << MsgResult::Yes << 5
            << QStringList{u"2024-03-10 09:00:00"_s, u"2024-03-10 09:00:02"_s} << 5;
        // Rows 8 and 9 are the last two. With row 9 gone only 7 data rows remain, so the current
        // row goes back to 1.
        QTest::newRow("Yes: the remembered row is gone")
            << QList<int>{8, 9} << MsgResult::Yes << 9
            << QStringList{u"2024-03-01 00:00:00"_s, u"2024-03-05 12:30:00"_s} << 1;
        // Answering No deletes nothing and keeps row 7 current.
        QTest::newRow("No deletes nothing") << QList<int>{2, 4} << MsgResult::No << 7 << QStringList{} << 7;
        // The question is asked even with no tick: there is one box and nothing is deleted.
        QTest::newRow("nothing ticked") << QList<int>{} << MsgResult::Yes << 3 << QStringList{} << 3;
    }

    void deleteTicked() {
        QFETCH(QList<int>, ticked);
        QFETCH(MsgResult, answer);
        QFETCH(int, current);
        QFETCH(QStringList, gone);
        QFETCH(int, currentAfter);

        Search();
        Tick(ticked);
        ClickCell(w->FG, current, 1);
        const QStringList pagesBefore = StoredPages();
        const QStringList recipientsBefore = StoredRecipients();
        m_boxes->expect(answer);
        Release(w->pctDelete);
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(m_boxes->boxes().first().text, u"정말로 삭제하시겠습니까?"_s);
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        QCOMPARE(m_boxes->boxes().first().buttons, MsgButtons::YesNo);
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Question);

        // Expected tables are the earlier ones minus u1's rows at each gone key. The "u1|key"
        // prefix removes every layer of such a page but keeps u2's rows with the same SendTime.
        QStringList pages = pagesBefore;
        QStringList recipients = recipientsBefore;
        for (const QString& key : gone) {
            pages.removeAll(u"u1|"_s + key);
            recipients.removeIf([&](const QString& r) { return r.startsWith(u"u1|"_s + key); });
        }
        QCOMPARE(StoredPages(), pages);
        QCOMPARE(StoredRecipients(), recipients);
        // Refreshed, the current row moved back, the detail still row 1's.
        QCOMPARE(w->FG->Rows(), 10 - int(gone.size()));
        for (const QString& key : gone)
            QVERIFY(!Column(w->FG, 1).contains(key));
        QCOMPARE(w->FG->Row(), currentAfter);
        QCOMPARE(Column(w->FG1, 0).size(), 0); // row 1 "2024-03-20 23:59:59" has no recipients
        // Row 1, 03-20 23:59:59, has TotCount 2 and no other counts, hence 2 0 0 0 0 whichever row
        // was current before.
        QCOMPARE(Counts(w), u"2 0 0 0 0"_s);
    }

    // A failure of any statement keeps every ticked row in both tables.
    void deleteTickedIsAllOrNothing() {
        // The trigger aborts any delete of a tblSendNo row at 09:00:00, which includes row 4's
        // recipients, so at least one statement of the deletion fails. None of the three pages or
        // their recipients may be gone, the list keeps its 10 rows, and the log holds the
        // trigger's text.
        Search();
        Tick({2, 3, 4});
        QVERIFY(ExecSql(
            u"CREATE TRIGGER keep BEFORE DELETE ON tblSendNo WHEN OLD.SendTime = '2024-03-10 09:00:00' "
            "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
        const QStringList pages = StoredPages();
        const QStringList recipients = StoredRecipients();
        m_boxes->expect(MsgResult::Yes);
        Release(w->pctDelete);
        QCOMPARE(StoredPages(), pages);
        QCOMPARE(StoredRecipients(), recipients);
        QCOMPARE(w->FG->Rows(), 10);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"kept"_s));
    }

    // Deletes every u1 page, in the period or not (the 02-29 and 03-21 pages too), with their
    // recipients; u2's two pages and one recipient remain.
    void deleteAll() {
        Search();
        ClickCell(w->FG, 4, 1);
        QCOMPARE(Counts(w), u"10 7 1 2 0"_s);
        m_boxes->expect(MsgResult::Yes);
        Release(w->pctDeleteAll);
        QCOMPARE(StoredPages(), (QStringList{u"u2|2024-03-08 10:00:00"_s, u"u2|2024-03-10 09:00:00"_s}));
        QCOMPARE(StoredRecipients(), QStringList{u"u2|2024-03-10 09:00:00|1"_s});
        // One empty row in each list; the counts keep their values.
        QCOMPARE(w->FG->Rows(), 2);
        QCOMPARE(w->FG->TextMatrix(1, 1), QString());
        QCOMPARE(w->FG1->Rows(), 2);
        QCOMPARE(Counts(w), u"10 7 1 2 0"_s);
        // The total from the search stays as well.
        QCOMPARE(w->TxtTot->text(), u"1,279"_s);

        // The actions on ticked rows end at their guard: no question, no frame, no refresh.
        Tick({1});
        Release(w->pctCancel);
        Release(w->pctReset);
        Release(w->pctDelete);
        // Still the single box from the deletion: the three presses on the empty row asked
        // nothing.
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(w->FG->Rows(), 2);
        QVERIFY(!IsMouseBusy(w));
        // A click on the empty row clears the detail to its header and zero counts.
        ClickCell(w->FG, 1, 1);
        QCOMPARE(w->FG1->Rows(), 1);
        QCOMPARE(Counts(w), u"0 0 0 0 0"_s);
        QTest::qWait(20);
        QVERIFY(m_peer->frames().isEmpty());
    }

    void deleteAllIsAllOrNothing() {
        Search();
        // The trigger aborts the delete of any tblSend row, and both tables must read as before,
        // whichever statement runs first.
        QVERIFY(ExecSql(
            u"CREATE TRIGGER keep BEFORE DELETE ON tblSend BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
        const QStringList pages = StoredPages();
        const QStringList recipients = StoredRecipients();
        m_boxes->expect(MsgResult::Yes);
        Release(w->pctDeleteAll);
        QCOMPARE(StoredPages(), pages);
        QCOMPARE(StoredRecipients(), recipients);
        QCOMPARE(w->FG->Rows(), 10); // the rows still there
    }

    // Button 3 of the main window's menu bar opens the window as a child of MDImain and hides
    // pctMain. pctExit deletes the window and pctMain shows again, and the menu action
    // mnuSearch_Send loads the window once more.
    void menuAndToolbarOpenIt() {
        UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QAction* item = main->MainMenu->findChild<QAction*>(u"mnuSearch_Send"_s);
        QVERIFY(item && item->isEnabled());
        QVERIFY(main->pctMenuBar->pctMenu(3)->isEnabled());
        Release(main->pctMenuBar->pctMenu(3));
        w = qobject_cast<frmSearchSend*>(FindForm(u"frmSearchSend"_s));
        QVERIFY(w && main->isAncestorOf(w));
        QVERIFY(!main->pctMain->isVisible());
        Release(w->pctExit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(main->pctMain->isVisible());
        item->trigger();
        QVERIFY(IsLoaded<frmSearchSend>());
        CloseAllForm(true);
        delete main;
    }
};

QTEST_MAIN(TestFrmSearchSend)
#include "tst_frmsearchsend.moc"
