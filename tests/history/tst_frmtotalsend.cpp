// The statistics window driven as a user drives it: the search's download
// against a scripted server (frames and replies written out by hand, parts
// merged, split, late or missing), presses and a close inside the download's
// wait, the list and totals of a range, and the printout of the range the
// pickers show at each press. The pickers as a user meets them under a
// desktop locale that is not Korean: a calendar in Korean, and the range the
// user types is the range listed.

#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "filesizelimit.h"
#include "lockholder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "history/FrmTotalPrt.h"
#include "history/FrmTotalSend.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/inifile.h"
#include "platform/printpreview.h"
#include "platform/qttranslation.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// A stored day: user, day, total, error, cancel, sent.
struct Stored {
    const char* user;
    const char* day;
    qint64 total, error, cancel, sent;
};

void Store(const QList<Stored>& rows) {
    for (const Stored& s : rows)
        QVERIFY(ExecSql(
            u"INSERT INTO tblStatistics (SendDate, TotalQuant, ErrorQuant, CancelQuant, SendQuant, "
            "User_Id) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {QString::fromLatin1(s.day), s.total, s.error, s.cancel, s.sent, QString::fromLatin1(s.user)}));
}

QByteArray Ten(qint64 n) {
    return QByteArray::number(n).rightJustified(10, '0');
}

// One 50-byte statistics record: day, requested, failed, cancelled, delivered.
QByteArray Record(const char* day, qint64 total, qint64 error, qint64 cancel, qint64 sent) {
    return QByteArray(day) + Ten(total) + Ten(error) + Ten(cancel) + Ten(sent);
}

// An STR part: length, "STR", ID8, end flag, the count, the records.
QByteArray Part(char flag, const QList<QByteArray>& records) {
    QByteArray body =
        QByteArray("STRu1      ") + flag + QByteArray::number(records.size()).rightJustified(3, '0');
    for (const QByteArray& r : records)
        body += r;
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

// Three records of the days from First (a day of March 2024) on.
QList<QByteArray> Three(int first) {
    QList<QByteArray> out;
    for (int d = first; d < first + 3; ++d)
        out << Record(QByteArray("2024-02-" + QByteArray::number(d).rightJustified(2, '0')).constData(),
                      10 * d, 1, 0, 10 * d - 1);
    return out;
}

const QByteArray kAllDays = "0035STQu1      2000-01-022024-03-09";
const QByteArray kEmptyEnd = Part('E', {});

QStringList StoredDays() {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(u"SELECT User_Id, SendDate FROM tblStatistics ORDER BY User_Id, SendDate"_s))
        return {u"query failed"_s};
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString();
    return out;
}

QStringList GridRows(const FlexGrid* grid) {
    QStringList out;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

QString Boxes(const FrmTotalSend* w) {
    return QStringList{w->TxtSubTot->text(), w->TxtSubOK->text(), w->TxtSubCancel->text(),
                       w->TxtSubError->text(), w->TxtPercent->text()}
        .join(u' ');
}

// The five boxes below the grid, every one empty: no figures shown.
const QString kNoFigures = u"    "_s;

// The boxes shown, each as "title|icon|text".
QStringList Told(const MsgBoxRecorder& boxes) {
    QStringList out;
    for (const MsgBoxRequest& box : boxes.boxes())
        out << box.title + u'|' + QString::number(int(box.icon)) + u'|' + box.text;
    return out;
}

// An information box titled "확인" saying Text.
QString InfoBox(const QString& text) {
    return u"확인|"_s + QString::number(int(MsgIcon::Information)) + u'|' + text;
}

// What ended the download before the range's last day: a part that could
// not be stored, or any other end.
const QString kNotAllStored = u"서버에서 받은 통계를 모두 저장하지 못했습니다."_s;
const QString kNotAll = u"서버에서 통계를 모두 받지 못했습니다."_s;

// What a box says of a database another program holds past the wait, in
// place of "잠시후 다시 조회하십시오.".
const QString kBusyAdvice = u"다른 프로그램이 데이타베이스를 사용하는 중입니다.\r"
                            "그 프로그램의 작업이 끝난 후 다시 조회하십시오."_s;
// ... and of a database that cannot grow (a full disk, a file-size limit).
const QString kFullAdvice =
    u"디스크가 가득 찼거나 파일 크기 제한에 걸려 데이타베이스 파일에 쓸 수 없습니다.\r"
    "디스크에 빈 공간을 만든 후 다시 조회하십시오."_s;

// The box of a search that leaves the range's days from Missing on without
// figures: what ended the download (Headline), that day, what to do, and
// Reason.
QString NotShown(const QString& headline, const QString& missing, const QString& reason,
                 const QString& advice = u"잠시후 다시 조회하십시오."_s) {
    return InfoBox(headline + u'\r' + missing + u"부터의 통계가 없습니다.\r"_s +
                   u"통계가 완전하지 않아 표시하지 않습니다.\r"_s + advice + u'\r' + reason);
}

// The box of a printout refused for the same.
QString NotPrinted(const QString& headline, const QString& missing, const QString& retry,
                   const QString& reason) {
    return InfoBox(headline + u'\r' + missing + u"부터의 통계가 없습니다.\r"_s +
                   u"통계가 완전하지 않아 출력하지 않습니다.\r"_s + retry + u'\r' + reason);
}

// The day after the last of Days ("yyyy-mm-dd ..."), or First when there is none.
QString DayAfter(const QStringList& days, const QString& first) {
    if (days.isEmpty()) return first;
    return QDate::fromString(days.last().left(10), u"yyyy-MM-dd"_s).addDays(1).toString(u"yyyy-MM-dd"_s);
}

// The 90 days up to yesterday, 2023-12-11 to 2024-03-09: day I (0 to 89).
QByteArray NinetyDay(int i) {
    return QDate(2023, 12, 11).addDays(i).toString(u"yyyy-MM-dd"_s).toLatin1();
}

// The server's parts of 20 records for those days from day First on, the
// last flagged "E": day i requested i + 1, one failure every third day, the
// rest delivered.
QList<QByteArray> NinetyDayParts(int first) {
    QList<QByteArray> parts;
    for (int from = first; from < 90; from += 20) {
        QList<QByteArray> records;
        for (int i = from; i < std::min(from + 20, 90); ++i)
            records << Record(NinetyDay(i).constData(), i + 1, i % 3 == 0, 0, i + 1 - (i % 3 == 0));
        parts << Part(from + 20 >= 90 ? 'E' : 'x', records);
    }
    return parts;
}

// Part as sent before the last one: its end flag not "E".
QByteArray NotLast(QByteArray part) {
    part[15] = 'x';
    return part;
}

// The totals of the 90 days: 4,095 requested, 30 failed.
const QString kNinetyDayBoxes = u"4,095 4,065 0 30 99.3"_s;

// The texts on the line of the cell reading Caption (its first), left to
// right: texts by where they begin, numbers by where they end.
QStringList DocumentLine(const PrintDoc& doc, const QString& caption) {
    for (const DocPage& page : doc.Pages())
        for (const DocCell& cell : page.cells) {
            if (cell.text != caption) continue;
            QList<QPair<double, QString>> line;
            for (const DocCell& other : page.cells)
                if (!other.text.isEmpty() && qAbs(other.rect.top() - cell.rect.top()) < 0.5)
                    line.append(
                        {other.align & Qt::AlignRight ? other.rect.right() : other.rect.left(), other.text});
            std::sort(line.begin(), line.end());
            QStringList out;
            for (const auto& item : line)
                out << item.second;
            return out;
        }
    return {};
}

bool DocumentHas(const PrintDoc& doc, const QString& text) {
    for (const DocPage& page : doc.Pages())
        for (const DocCell& cell : page.cells)
            if (cell.text == text) return true;
    return false;
}

// Another program's connection to the same database file, which can hold
// its write lock.
class LockHolder {
public:
    LockHolder() {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, Name());
        db.setDatabaseName(gDBCon().databaseName());
        db.open();
    }
    ~LockHolder() {
        Release();
        QSqlDatabase::database(Name(), false).close();
        QSqlDatabase::removeDatabase(Name());
    }
    bool Take() { return QSqlQuery(QSqlDatabase::database(Name(), false)).exec(u"BEGIN IMMEDIATE"_s); }
    void Release() { QSqlDatabase::database(Name(), false).rollback(); }

private:
    static QString Name() { return u"another program"_s; }
};

// Another program's connection that holds the database's write lock for Ms
// from its construction on. It runs on a thread of its own: the program
// waits for the lock on this one, which cannot let it go meanwhile.
class TimedLock {
public:
    TimedLock(const QString& file, int ms) {
        std::promise<bool> taken;
        std::future<bool> held = taken.get_future();
        m_thread = std::thread([file, ms, taken = std::move(taken)]() mutable {
            const QString name = u"a timed lock"_s;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
                db.setDatabaseName(file);
                const bool locked = db.open() && QSqlQuery(db).exec(u"BEGIN IMMEDIATE"_s);
                taken.set_value(locked);
                if (locked) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    QSqlQuery(db).exec(u"ROLLBACK"_s);
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        m_held = held.get();
    }
    ~TimedLock() { m_thread.join(); }
    TimedLock(const TimedLock&) = delete;
    TimedLock& operator=(const TimedLock&) = delete;

    bool Held() const { return m_held; }

private:
    std::thread m_thread;
    bool m_held = false;
};

} // namespace

class TestFrmTotalSend : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<EndProgramRecorder> m_end;
    std::unique_ptr<ScriptedPeer> m_peer;
    QPointer<FrmTotalSend> w;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    void Show() {
        w = Form<FrmTotalSend>();
        w->resize(1200, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        m_tester = std::make_unique<QAbstractItemModelTester>(w->FG->model());
    }

    // A search that sends Request, answered with the 90 days from day First
    // on, shows those days as the period and 출력 prints them.
    void TheRestBringsThePeriod(const QByteArray& request, int first) {
        m_boxes->clear();
        m_peer->clearFrames();
        m_peer->answerChunks("STQ", NinetyDayParts(first), 20);
        w->DtpDate1->setDate(QDate(2023, 12, 11));
        w->DtpDate2->setDate(QDate(2024, 3, 10));
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{request});
        QCOMPARE(Told(*m_boxes), QStringList{});
        QCOMPARE(w->FG->Rows() - 1, 90);
        QCOMPARE(Boxes(w), kNinetyDayBoxes);
        Release(w->pctPrt);
        QPointer<FrmTotalPrt> print = qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s));
        QVERIFY(print && print->Vs->Document());
        QCOMPARE(DocumentLine(print->Document(), u"총  계"_s),
                 (QStringList{u"총  계"_s, u"4,095"_s, u"4,065"_s, u"0"_s, u"30"_s, u"99.3"_s}));
    }

private slots:
    void initTestCase() {
        // A desktop whose locale is not Korean (LANG=C.UTF-8), then what the
        // program's start-up does before its first window.
        QLocale::setDefault(QLocale::c());
        InstallKoreanLocale();
    }

    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_end = std::make_unique<EndProgramRecorder>();

        frmSocket* socket = frmSocket::Load();
        socket->Timer1->setInterval(2);
        m_peer = std::make_unique<ScriptedPeer>();
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        QVERIFY(m_peer->waitForConnections(1));
        RegisterStatisticsWindows();
        Show();
    }

    void cleanup() {
        m_tester.reset();
        ResetEnding();
        CloseAllForm(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmSocket::Unload();
        m_peer.reset();
        UnregisterWindow(u"FrmTotalSend"_s);
        UnregisterWindow(u"FrmTotalPrt"_s);
        m_end.reset();
        m_boxes.reset();
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
    }

    void load() {
        QCOMPARE(w->windowTitle(), u"통계"_s);
        QCOMPARE(w->DtpDate1->text(), u"2024-03-01"_s);
        QCOMPARE(w->DtpDate2->text(), u"2024-03-10"_s);
        QVERIFY(w->DtpDate1->calendarPopup());
        QCOMPARE(w->FG->Rows(), 1);
        QStringList headings;
        for (int c = 0; c < w->FG->Cols(); ++c)
            headings << w->FG->TextMatrix(0, c);
        QCOMPARE(headings, (QStringList{u"보낸날자"_s, u"총건수"_s, u"전송"_s, u"전송에러"_s, u"전송취소"_s,
                                        u"전송완료"_s, u"성공율"_s}));
        QCOMPARE(w->FG->ColWidth(0), 1890);
        QCOMPARE(w->FG->ColWidth(6), 1485);
        QCOMPARE(Boxes(w), u"0 0 0 0 0.0"_s);
        QTest::qWait(20);
        QVERIFY(m_peer->frames().isEmpty()); // the load downloads nothing
    }

    // ---- the download ----------------------------------------------------------------

    void download_data() {
        QTest::addColumn<QList<Stored>>("stored"); // u1's; u2 always has 2024-03-09
        QTest::addColumn<QByteArray>("frame");     // empty: none sent
        QTest::addColumn<int>("listed");

        QTest::newRow("nothing stored: from 2000-01-02") << QList<Stored>{} << kAllDays << 0;
        QTest::newRow("the day before yesterday: yesterday alone")
            << QList<Stored>{{"u1", "2024-03-08", 5, 0, 0, 5}}
            << QByteArray("0035STQu1      2024-03-092024-03-09") << 1;
        QTest::newRow("yesterday: no request")
            << QList<Stored>{{"u1", "2024-03-09", 5, 0, 0, 5}} << QByteArray() << 1;
        QTest::newRow("today: no request")
            << QList<Stored>{{"u1", "2024-03-10", 5, 0, 0, 5}} << QByteArray() << 1;
        // A stored day after today (a damaged file, an earlier version) does
        // not hold the download back.
        QTest::newRow("a later day: from the last day up to today")
            << QList<Stored>{{"u1", "2024-03-05", 5, 0, 0, 5}, {"u1", "2024-03-11", 5, 0, 0, 5}}
            << QByteArray("0035STQu1      2024-03-062024-03-09") << 1;
    }

    void download() {
        QFETCH(QList<Stored>, stored);
        QFETCH(QByteArray, frame);
        QFETCH(int, listed);
        Store(stored);
        Store({{"u2", "2024-03-09", 7, 0, 0, 7}});
        if (!frame.isEmpty()) m_peer->answer("STQ", kEmptyEnd);
        Release(w->pctSearch);
        if (frame.isEmpty()) {
            QTest::qWait(20);
            QVERIFY(m_peer->frames().isEmpty());
        } else {
            QCOMPARE(m_peer->frames(), QList<QByteArray>{frame});
        }
        QCOMPARE(w->FG->Rows() - 1, listed);
        QCOMPARE(gRecvInfo->Quant(), 0);
    }

    void parts_data() {
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the first STQ, 20 ms apart
        QTest::addColumn<int>("frames");               // STQ frames sent
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("whole"); // every day asked for came: they are listed

        QStringList nine;
        for (int d = 1; d <= 9; ++d)
            nine << u"u1 2024-02-%1"_s.arg(d, 2, 10, QChar(u'0'));
        const QByteArray p1 = Part('x', Three(1)), p2 = Part('x', Three(4)), p3 = Part('E', Three(7));
        QTest::newRow("three parts, each arriving alone")
            << QList<QByteArray>{p1, p2, p3} << 1 << nine << true;
        QTest::newRow("three parts in one read") << QList<QByteArray>{p1 + p2 + p3} << 1 << nine << true;
        QTest::newRow("parts split mid-record")
            << QList<QByteArray>{p1.left(30), p1.mid(30) + p2.left(5), p2.mid(5) + p3} << 1 << nine << true;
        QTest::newRow("a refusal first") << QList<QByteArray>{"0010NOSSTR"} << 1 << QStringList{} << false;
        // Its days are taken back: the days before it may be a part lost.
        QTest::newRow("silence after part 1: ends after one run-out")
            << QList<QByteArray>{p1} << 1 << QStringList{} << false;
        QTest::newRow("silence from the start: sent twice")
            << QList<QByteArray>{} << 2 << QStringList{} << false;
        QTest::newRow("an impossible day is skipped")
            << QList<QByteArray>{Part('E',
                                      {Record("2024-02-30", 1, 0, 0, 1), Record("2024-02-01", 2, 0, 0, 2)})}
            << 1 << QStringList{u"u1 2024-02-01"_s} << true;
    }

    void parts() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, frames);
        QFETCH(QStringList, stored);
        QFETCH(bool, whole);
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        if (!chunks.isEmpty()) m_peer->answerChunks("STQ", chunks, 20);
        if (!whole) m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>(frames, kAllDays));
        QCOMPARE(StoredDays(), stored);
        // What was stored is listed, newest first, when it is the whole
        // range; otherwise nothing is, and the user is told.
        QStringList listed;
        for (int r = w->FG->Rows() - 1; r >= 1; --r)
            listed << u"u1 "_s + w->FG->TextMatrix(r, 0);
        QCOMPARE(listed, whole ? stored : QStringList{});
        QCOMPARE(gRecvInfo->Quant(), 0); // no part and no refusal is left queued
        QCOMPARE(m_boxes->boxes().size(), whole ? 0 : 1);
        QVERIFY(!w->DownloadRunning());
        // A part arriving after the reading ended is not taken by anything.
        QTest::qWait(20);
        QCOMPARE(m_peer->frames().size(), frames);
    }

    // Each day is stored once per user, only inside the period asked for and
    // only a real calendar day, whatever the server sends: a later copy
    // replaces the first. The next request starts after the last day stored.
    void eachDayOnce_data() {
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the first STQ, 20 ms apart
        QTest::addColumn<QStringList>("stored");       // "day total"
        QTest::addColumn<QByteArray>("next");          // the second search's request

        const QByteArray p1 = Part('x', Three(1)), p2 = Part('E', Three(4));
        const QStringList six{u"2024-02-01 10"_s, u"2024-02-02 20"_s, u"2024-02-03 30"_s,
                              u"2024-02-04 40"_s, u"2024-02-05 50"_s, u"2024-02-06 60"_s};
        const QByteArray afterSix = "0035STQu1      2024-02-072024-03-09";
        QTest::newRow("a part duplicated") << QList<QByteArray>{p1, p1, p2} << six << afterSix;
        QTest::newRow("a part duplicated in one read") << QList<QByteArray>{p1 + p1 + p2} << six << afterSix;
        QTest::newRow("a later copy of a day replaces it")
            << QList<QByteArray>{Part('x', {Record("2024-02-01", 5, 0, 0, 5)}),
                                 Part('E', {Record("2024-02-01", 7, 1, 0, 6)})}
            << QStringList{u"2024-02-01 7"_s} << QByteArray("0035STQu1      2024-02-022024-03-09");
        QTest::newRow("days outside the period and impossible ones")
            << QList<QByteArray>{Part('E',
                                      {Record("0023-02-01", 1, 0, 0, 1), Record("1999-12-31", 2, 0, 0, 2),
                                       Record("2000-01-01", 3, 0, 0, 3), Record("2000-01-02", 4, 0, 0, 4),
                                       Record("2024-02-30", 5, 0, 0, 5), Record("2024-03-09", 6, 0, 0, 6),
                                       Record("2024-03-10", 7, 0, 0, 7), Record("2099-01-01", 8, 0, 0, 8)})}
            << QStringList{u"2000-01-02 4"_s, u"2024-03-09 6"_s} << QByteArray();
        QTest::newRow("a future day does not stop later downloads")
            << QList<QByteArray>{Part('E',
                                      {Record("2024-02-01", 1, 0, 0, 1), Record("2024-03-15", 2, 0, 0, 2)})}
            << QStringList{u"2024-02-01 1"_s} << QByteArray("0035STQu1      2024-02-022024-03-09");
    }
    void eachDayOnce() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, stored);
        QFETCH(QByteArray, next);
        Store({{"u2", "2024-02-01", 9, 0, 0, 9}});
        m_peer->answerChunks("STQ", chunks, 20);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        const auto storedDays = [] {
            QStringList out;
            QSqlQuery q(gDBCon());
            q.exec(
                u"SELECT SendDate, TotalQuant FROM tblStatistics WHERE User_Id = 'u1' ORDER BY SendDate"_s);
            while (q.next())
                out << q.value(0).toString() + u' ' + q.value(1).toString();
            return out;
        };
        QCOMPARE(storedDays(), stored);
        QTest::qWait(60); // a copy still on its way is not taken
        QCOMPARE(storedDays(), stored);
        QCOMPARE(StoredDays().count(u"u2 2024-02-01"_s), 1);

        m_peer->clearFrames();
        m_peer->answer("STQ", kEmptyEnd);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), next.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{next});
    }

    // A day replaced by a later copy whose write fails keeps the row it had;
    // the part's other days are stored. An error that rolls back the whole
    // transaction stops its part: none of the part is stored (a day it
    // replaced earlier keeps its old figures, later days do not go in one by
    // one), and the log says that the part could not be stored. The failure
    // comes from a trigger put on this test's copy of the database.
    void aFailedReplacementKeepsTheDay_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the STQ, 20 ms apart
        QTest::addColumn<QStringList>("stored");       // "day total"
        QTest::addColumn<bool>("partLost");            // the log says a part could not be stored

        const auto refuseInsert = [](const char* how) {
            return u"CREATE TRIGGER refuse BEFORE INSERT ON tblStatistics WHEN NEW.TotalQuant = 666 "
                   "BEGIN SELECT RAISE(%1, 'copy refused'); END"_s.arg(QLatin1StringView(how));
        };
        const QString refuseDelete =
            u"CREATE TRIGGER refuse BEFORE DELETE ON tblStatistics WHEN OLD.SendDate = '2024-02-01' "
            "BEGIN SELECT RAISE(ABORT, 'copy refused'); END"_s;
        const QByteArray d1 = Record("2024-02-01", 5, 0, 0, 5), d2 = Record("2024-02-02", 20, 0, 0, 20);
        const QByteArray copy = Record("2024-02-01", 666, 0, 0, 666), d3 = Record("2024-02-03", 30, 0, 0, 30);
        const QByteArray d1Again = Record("2024-02-01", 7, 0, 0, 7);
        const QStringList all{u"2024-02-01 5"_s, u"2024-02-02 20"_s, u"2024-02-03 30"_s};
        QTest::newRow("the copy's insert fails, in a later part")
            << refuseInsert("ABORT") << QList<QByteArray>{Part('x', {d1, d2}), Part('E', {copy, d3})} << all
            << false;
        QTest::newRow("the copy's insert fails, in the same part")
            << refuseInsert("ABORT") << QList<QByteArray>{Part('E', {d1, d2, copy, d3})} << all << false;
        QTest::newRow("the stored day cannot be removed")
            << refuseDelete << QList<QByteArray>{Part('x', {d1, d2}), Part('E', {copy, d3})} << all << false;
        QTest::newRow("the whole transaction rolled back: nothing of the part")
            << refuseInsert("ROLLBACK") << QList<QByteArray>{Part('E', {d1, d2, copy, d3})} << QStringList{}
            << true;
        QTest::newRow("the whole transaction rolled back: a day replaced earlier keeps its figures")
            << refuseInsert("ROLLBACK")
            << QList<QByteArray>{Part('x', {d1, d2}), Part('E', {d1Again, copy, d3})}
            << QStringList{u"2024-02-01 5"_s, u"2024-02-02 20"_s} << true;
    }

    void aFailedReplacementKeepsTheDay() {
        QFETCH(QString, trigger);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, stored);
        QFETCH(bool, partLost);
        QVERIFY(ExecSql(trigger));
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        m_peer->answerChunks("STQ", chunks, 20);
        if (partLost) m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT SendDate, TotalQuant FROM tblStatistics ORDER BY SendDate"_s));
        QStringList days;
        while (q.next())
            days << q.value(0).toString() + u' ' + q.value(1).toString();
        QCOMPARE(days, stored);
        // What is stored is listed; a part lost is told and nothing listed.
        QCOMPARE(w->FG->Rows() - 1, partLost ? 0 : stored.size());
        QCOMPARE(Told(*m_boxes), partLost
                                     ? QStringList{NotShown(kNotAllStored, DayAfter(stored, u"2024-02-01"_s),
                                                            u"copy refused"_s)}
                                     : QStringList{});
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains(u"copy refused"_s));
        QCOMPARE(text.contains(u"[STR] the part could not be stored"_s), partLost);
        // Said only of a day that has its row still.
        QCOMPARE(text.contains(u"[STR] day 2024-02-01 not stored, a row it had is kept: copy refused"_s),
                 !partLost);
    }

    // A part that could not be stored whole ends the download: the parts
    // after it are read and set aside, not stored, so that no stored day
    // lies beyond the days it held. That is so whether the whole transaction
    // was rolled back (a full disk), one day's statement was undone alone
    // (the day had no row to keep) or the commit failed. The user is told
    // so with the database's reason, and no figures are shown; the log names
    // the day and the reason; the next search asks again from the first day
    // missing and stores the rest, each day once, and lists them.
    void aPartNotStoredIsAskedForAgain_data() {
        QTest::addColumn<QStringList>("failure"); // statements that make the part fail
        QTest::addColumn<bool>("diskFills");      // the database's files cannot grow much, as on a full disk
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the first STQ, 20 ms apart
        QTest::addColumn<QStringList>("stored");       // "day total" after the first search
        QTest::addColumn<QByteArray>("next");          // the second search's request
        QTest::addColumn<QByteArray>("answer");        // and its answer
        QTest::addColumn<QString>("logged");           // a line of the log
        QTest::addColumn<QString>("reason");           // the database's, told to the user

        // A full disk, as the database meets it: the whole transaction goes.
        const QStringList diskFull{
            u"CREATE TRIGGER refuse BEFORE INSERT ON tblStatistics WHEN NEW.TotalQuant = "
            "666 BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END"_s};
        // An error that undoes the day's statement alone.
        const QStringList dayRefused{
            u"CREATE TRIGGER refuse BEFORE INSERT ON tblStatistics WHEN NEW.SendDate = "
            "'2024-02-05' BEGIN SELECT RAISE(ABORT, 'day refused'); END"_s};
        // Every statement succeeds; the commit does not (a claim on a row that
        // never comes, checked when the transaction ends).
        const QStringList commitFails{
            u"PRAGMA foreign_keys = ON"_s, u"CREATE TABLE owner (id INTEGER PRIMARY KEY)"_s,
            u"CREATE TABLE claim (owner INTEGER REFERENCES owner(id) DEFERRABLE INITIALLY DEFERRED)"_s,
            u"CREATE TRIGGER refuse AFTER INSERT ON tblStatistics WHEN NEW.TotalQuant = 666 "
            "BEGIN INSERT INTO claim VALUES (1); END"_s};
        // The commit cannot write the pages of a large row the part's day
        // brings, as on a full disk: SQLite rolls the transaction back itself,
        // and the log names the commit's error, not the rollback's.
        const QStringList padded{
            u"CREATE TABLE pad (b BLOB)"_s,
            u"CREATE TRIGGER refuse AFTER INSERT ON tblStatistics WHEN NEW.TotalQuant = 666 "
            "BEGIN INSERT INTO pad VALUES (zeroblob(600000)); END"_s};
        const QString partLost =
            u"[STR] day 2024-02-05 could not be stored: disk full; the part's transaction was rolled back"_s;

        const QByteArray refused = Record("2024-02-05", 666, 0, 0, 666);
        const QByteArray failing = Part('x', {Record("2024-02-04", 40, 1, 0, 39), refused});
        QList<QByteArray> fourToNine = Three(4);
        fourToNine << Three(7);
        const QStringList three{u"2024-02-01 10"_s, u"2024-02-02 20"_s, u"2024-02-03 30"_s};
        const QByteArray fromTheFourth = "0035STQu1      2024-02-042024-03-09";
        QTest::newRow("the second of three parts")
            << diskFull << false << QList<QByteArray>{Part('x', Three(1)), failing, Part('E', Three(7))}
            << three << fromTheFourth << Part('E', fourToNine) << partLost << u"disk full"_s;
        QTest::newRow("the first part, the rest in the same read")
            << diskFull << false
            << QList<QByteArray>{failing + Part('x', Three(7)) +
                                 Part('E', {Record("2024-02-10", 1, 0, 0, 1)})}
            << QStringList{} << kAllDays << Part('E', Three(1) + fourToNine) << partLost << u"disk full"_s;
        // The days before the first part come are the server's days without
        // a record only when the parts came in date order: here a later part
        // came first, so none of the days from the first asked counts.
        QTest::newRow("a later part first, the part after it, then the last")
            << diskFull << false << QList<QByteArray>{Part('x', Three(7)), failing, Part('E', Three(1))}
            << QStringList{} << kAllDays << Part('E', Three(1) + fourToNine) << partLost << u"disk full"_s;
        QTest::newRow("the second part, the last arriving with it")
            << diskFull << false << QList<QByteArray>{Part('x', Three(1)), failing + Part('E', Three(7))}
            << three << fromTheFourth << Part('E', fourToNine) << partLost << u"disk full"_s;
        QTest::newRow("one day's statement undone, the second of three parts")
            << dayRefused << false << QList<QByteArray>{Part('x', Three(1)), failing, Part('E', Three(7))}
            << three << fromTheFourth << Part('E', fourToNine)
            << u"[STR] day 2024-02-05 could not be stored: day refused"_s << u"day refused"_s;
        QTest::newRow("one day's statement undone, the first part, the rest in the same read")
            << dayRefused << false
            << QList<QByteArray>{failing + Part('x', Three(7)) +
                                 Part('E', {Record("2024-02-10", 1, 0, 0, 1)})}
            << QStringList{} << kAllDays << Part('E', Three(1) + fourToNine)
            << u"[STR] day 2024-02-05 could not be stored: day refused"_s << u"day refused"_s;
        QTest::newRow("the commit of the second of three parts fails")
            << commitFails << false << QList<QByteArray>{Part('x', Three(1)), failing, Part('E', Three(7))}
            << three << fromTheFourth << Part('E', fourToNine)
            << u"[STR] the part could not be committed: FOREIGN KEY constraint failed"_s
            << u"FOREIGN KEY constraint failed"_s;
        QTest::newRow("the commit of the second of three parts cannot write")
            << padded << true << QList<QByteArray>{Part('x', Three(1)), failing, Part('E', Three(7))} << three
            << fromTheFourth << Part('E', fourToNine)
            << u"[STR] the part could not be committed: disk I/O error"_s << u"disk I/O error"_s;
    }
    void aPartNotStoredIsAskedForAgain() {
        QFETCH(QStringList, failure);
        QFETCH(bool, diskFills);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, stored);
        QFETCH(QByteArray, next);
        QFETCH(QByteArray, answer);
        QFETCH(QString, logged);
        QFETCH(QString, reason);
        const auto storedDays = [] {
            QStringList out;
            QSqlQuery q(gDBCon());
            q.exec(u"SELECT SendDate, TotalQuant FROM tblStatistics ORDER BY SendDate"_s);
            while (q.next())
                out << q.value(0).toString() + u' ' + q.value(1).toString();
            return out;
        };
        for (const QString& statement : failure)
            QVERIFY2(ExecSql(statement), qPrintable(statement));
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        m_peer->answerChunks("STQ", chunks, 20);
        {
            std::optional<FileSizeLimit> full;
            if (diskFills) {
                const QString file = gAppPath + u"/Database/MyMdb.db"_s;
                full.emplace(std::max(QFileInfo(file).size(), QFileInfo(file + u"-wal"_s).size()) + 200000);
            }
            m_boxes->expect(MsgResult::OK);
            Release(w->pctSearch);
        }
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QCOMPARE(storedDays(), stored);
        // A file that may not grow is told as what it is, though the database
        // reports an I/O error.
        QCOMPARE(Told(*m_boxes),
                 QStringList{NotShown(kNotAllStored, DayAfter(stored, u"2024-02-01"_s), reason,
                                      diskFills ? kFullAdvice : u"잠시후 다시 조회하십시오."_s)});
        QCOMPARE(GridRows(w->FG), QStringList{});
        QCOMPARE(Boxes(w), kNoFigures);
        QVERIFY(!w->DownloadRunning());
        // Nothing of that answer is left to be taken by the next request.
        QTest::qWait(60);
        QCOMPARE(gRecvInfo->Quant(), 0);
        QCOMPARE(storedDays(), stored);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(logged), qPrintable(text));
        QVERIFY2(text.contains(u"[STR] the part could not be stored"_s), qPrintable(text));
        QVERIFY(!text.contains(u"a row it had is kept"_s)); // no day had one

        // The cause is gone.
        QVERIFY(ExecSql(u"DROP TRIGGER refuse"_s));
        m_peer->clearFrames();
        m_peer->answer("STQ", answer);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{next});
        QStringList all;
        for (int d = 1; d <= 9; ++d)
            all << u"2024-02-%1 %2"_s.arg(d, 2, 10, QChar(u'0')).arg(d * 10);
        QCOMPARE(storedDays(), all);
        QCOMPARE(w->FG->Rows() - 1, 9);
        QCOMPARE(Boxes(w), u"450 441 0 9 98.0"_s);
    }

    // Another program holds the database past the wait for its lock while
    // the first part is stored: none of that part goes in (its days had no
    // row to keep, and the log says they could not be stored), the part
    // after it, arriving once the lock is free, is set aside, the user is
    // told, and the next search asks for every day again.
    void aPartLockedOutIsAskedForAgain() {
        QVERIFY(ExecSql(u"PRAGMA busy_timeout = 50"_s)); // the wait for the lock, shortened
        LockHolder other;
        QVERIFY(other.Take());
        QTimer poll;
        poll.setInterval(1);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The part is stored on this thread: once the log names its first
            // day, storing it is over.
            QFile log(gLogFile);
            if (!log.open(QIODevice::ReadOnly) || !log.readAll().contains("[STR] day 2024-02-01")) return;
            poll.stop();
            other.Release();
            m_peer->send(Part('E', Three(4)));
        });
        bool answered = false;
        m_peer->onFrame([&](const QByteArray&) {
            if (std::exchange(answered, true)) return; // the next search is answered below
            m_peer->send(Part('x', Three(1)));
            poll.start();
        });
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QVERIFY(!poll.isActive());
        QCOMPARE(StoredDays(), QStringList{});
        // The box names the cause and what to do in place of "잠시후".
        QCOMPARE(Told(*m_boxes),
                 QStringList{NotShown(kNotAllStored, u"2024-02-01"_s, u"database is locked"_s, kBusyAdvice)});
        QCOMPARE(GridRows(w->FG), QStringList{});
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(u"[STR] day 2024-02-01 could not be stored: database is locked"_s),
                 qPrintable(text));
        QVERIFY(!text.contains(u"a row it had is kept"_s));
        QTest::qWait(60);
        QCOMPARE(gRecvInfo->Quant(), 0);

        m_peer->clearFrames();
        m_peer->answer("STQ", Part('E', Three(1) + Three(4)));
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QStringList six;
        for (int d = 1; d <= 6; ++d)
            six << u"u1 2024-02-%1"_s.arg(d, 2, 10, QChar(u'0'));
        QCOMPARE(StoredDays(), six);
    }

    // 90 days come in parts of 20 and one of them cannot be stored: a day's
    // row the database refuses, or a write lock another program holds past
    // the program's wait for it. The user is told so, with the database's
    // reason, and the window shows no figures rather than the days stored as
    // the whole period; the next search brings the rest. A lock let go within
    // the wait is waited out. The wait (5 s in the program) and the locks (3 s
    // and 8 s) are shortened in proportion.
    void aPartThatCannotBeStoredIsTold_data() {
        QTest::addColumn<QString>("trigger"); // empty: none
        QTest::addColumn<int>("lockMs");      // 0: no lock
        QTest::addColumn<int>("stored");      // days stored by the first search
        QTest::addColumn<QString>("reason");  // the database's; empty: nothing told

        QTest::newRow("one day's row refused")
            << u"CREATE TRIGGER refuse BEFORE INSERT ON tblStatistics WHEN NEW.SendDate = '2024-01-05' "
               "BEGIN SELECT RAISE(ABORT, 'day refused'); END"_s
            << 0 << 20 << u"day refused"_s;
        QTest::newRow("a lock let go within the wait") << QString() << 600 << 90 << QString();
        QTest::newRow("a lock held past the wait") << QString() << 1600 << 0 << u"database is locked"_s;
    }
    void aPartThatCannotBeStoredIsTold() {
        QFETCH(QString, trigger);
        QFETCH(int, lockMs);
        QFETCH(int, stored);
        QFETCH(QString, reason);
        QCOMPARE(QueryInt(u"PRAGMA busy_timeout"_s), 5000);
        QVERIFY(ExecSql(u"PRAGMA busy_timeout = 1000"_s));
        if (!trigger.isEmpty()) QVERIFY(ExecSql(trigger));
        w->DtpDate1->setDate(QDate(2023, 12, 11));
        m_peer->answerChunks("STQ", NinetyDayParts(0), 20);
        if (!reason.isEmpty()) m_boxes->expect(MsgResult::OK);
        {
            std::optional<TimedLock> lock;
            if (lockMs > 0) {
                lock.emplace(gDBCon().databaseName(), lockMs);
                QVERIFY(lock->Held());
            }
            Release(w->pctSearch);
        }
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblStatistics"_s), stored);
        QVERIFY(!w->DownloadRunning());
        if (reason.isEmpty()) {
            QCOMPARE(Told(*m_boxes), QStringList{});
            QCOMPARE(w->FG->Rows() - 1, 90);
            QCOMPARE(Boxes(w), kNinetyDayBoxes);
            return;
        }
        // A lock names its cause and what to do.
        QCOMPARE(Told(*m_boxes),
                 QStringList{NotShown(kNotAllStored, QString::fromLatin1(NinetyDay(stored)), reason,
                                      lockMs > 0 ? kBusyAdvice : u"잠시후 다시 조회하십시오."_s)});
        QCOMPARE(GridRows(w->FG), QStringList{});
        QCOMPARE(Boxes(w), kNoFigures);

        // The cause is gone: the next search asks from the first day missing.
        QVERIFY(ExecSql(u"DROP TRIGGER IF EXISTS refuse"_s));
        m_boxes->clear();
        m_peer->clearFrames();
        m_peer->answerChunks("STQ", NinetyDayParts(stored), 20);
        Release(w->pctSearch);
        QCOMPARE(
            m_peer->frames(),
            QList<QByteArray>{stored == 0 ? kAllDays : "0035STQu1      " + NinetyDay(stored) + "2024-03-09"});
        QCOMPARE(Told(*m_boxes), QStringList{});
        QCOMPARE(w->FG->Rows() - 1, 90);
        QCOMPARE(w->FG->TextMatrix(1, 0), u"2024-03-09"_s);
        QCOMPARE(Boxes(w), kNinetyDayBoxes);
    }

    // Whatever ends the download before the last day of the range (a
    // refusal at once or after a part, no reply at all or none after a part,
    // a part that cannot be stored), the days stored are not shown or printed
    // as the range: the search says why and from which day of the range the
    // figures are missing, and shows none; 출력 refuses the same way. A range
    // that ends before that day is shown and printed. A further search with
    // the server silent says so again; the one that brings the rest shows and
    // prints the period. 90 days in parts of 20, from 2023-12-11.
    void anIncompleteRangeIsTold_data() {
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the first STQ, 20 ms apart
        QTest::addColumn<QString>("trigger");          // empty: none
        QTest::addColumn<QDate>("first");              // the range
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("frames");       // STQ frames sent by the first search
        QTest::addColumn<int>("stored");       // days stored by it
        QTest::addColumn<QString>("headline"); // of the box; empty: none, the range is shown
        QTest::addColumn<QString>("missing");  // the first day of the range without figures
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("boxes"); // the five boxes after the first search

        const QList<QByteArray> parts = NinetyDayParts(0);
        const QByteArray nos = "0010NOSSTR";
        const QDate first(2023, 12, 11), today(2024, 3, 10);
        const QString refused = u"서버가 통계 요청을 거절하였습니다."_s;
        QTest::newRow("a refusal after part 1")
            << QList<QByteArray>{parts.at(0), nos} << QString() << first << today << 1 << 0 << kNotAll
            << u"2023-12-11"_s << refused << kNoFigures;
        QTest::newRow("a refusal at once") << QList<QByteArray>{nos} << QString() << first << today << 1 << 0
                                           << kNotAll << u"2023-12-11"_s << refused << kNoFigures;
        QTest::newRow("silence after part 1")
            << QList<QByteArray>{parts.at(0)} << QString() << first << today << 1 << 0 << kNotAll
            << u"2023-12-11"_s << u"서버의 응답이 도중에 끊겼습니다."_s << kNoFigures;
        QTest::newRow("no reply at all")
            << QList<QByteArray>{} << QString() << first << today << 2 << 0 << kNotAll << u"2023-12-11"_s
            << u"서버가 응답하지 않았습니다."_s << kNoFigures;
        QTest::newRow("a day's row refused in part 2")
            << parts
            << u"CREATE TRIGGER refuse BEFORE INSERT ON tblStatistics WHEN NEW.SendDate = '2024-01-05' "
               "BEGIN SELECT RAISE(ABORT, 'day refused'); END"_s
            << first << today << 1 << 20 << kNotAllStored << u"2023-12-31"_s << u"day refused"_s
            << kNoFigures;
        // A part carries no number: the days before the first part that came
        // may be a part lost, so none of the period counts.
        QTest::newRow("silence after part 1, the range ending on the day after it")
            << QList<QByteArray>{parts.at(0)} << QString() << first << QDate(2023, 12, 31) << 1 << 0
            << kNotAll << u"2023-12-11"_s << u"서버의 응답이 도중에 끊겼습니다."_s << kNoFigures;
        QTest::newRow("a refusal after part 1, the range starting after it")
            << QList<QByteArray>{parts.at(0), nos} << QString() << QDate(2024, 3, 1) << today << 1 << 0
            << kNotAll << u"2024-03-01"_s << refused << kNoFigures;
        QTest::newRow("a refusal after part 1, the range within its days")
            << QList<QByteArray>{parts.at(0), nos} << QString() << first << QDate(2023, 12, 30) << 1 << 0
            << kNotAll << u"2023-12-11"_s << refused << kNoFigures;
        // Every part came, one could not be stored: the days before the
        // first part are the server's days without a record, as after a
        // download that ended with its last part. Days 1 to 20: 210
        // requested, 7 failed.
        QTest::newRow("a day's row refused, the range ending before it")
            << parts
            << u"CREATE TRIGGER refuse BEFORE INSERT ON tblStatistics WHEN NEW.SendDate = '2024-01-05' "
               "BEGIN SELECT RAISE(ABORT, 'day refused'); END"_s
            << first << QDate(2023, 12, 30) << 1 << 20 << QString() << QString() << QString()
            << u"210 203 0 7 96.7"_s;
    }
    void anIncompleteRangeIsTold() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, trigger);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, frames);
        QFETCH(int, stored);
        QFETCH(QString, headline);
        QFETCH(QString, missing);
        QFETCH(QString, reason);
        QFETCH(QString, boxes);
        const bool told = !headline.isEmpty();
        const QString range =
            u"검색범위 : "_s + first.toString(u"yyyy-MM-dd"_s) + u" ∼ "_s + last.toString(u"yyyy-MM-dd"_s);
        if (!trigger.isEmpty()) QVERIFY(ExecSql(trigger));
        w->DtpDate1->setDate(first);
        w->DtpDate2->setDate(last);
        if (!chunks.isEmpty()) m_peer->answerChunks("STQ", chunks, 20);
        if (told) m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>(frames, kAllDays));
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblStatistics"_s), stored);
        QCOMPARE(Told(*m_boxes), told ? QStringList{NotShown(headline, missing, reason)} : QStringList{});
        QCOMPARE(Boxes(w), boxes);
        QCOMPARE(w->FG->Rows() - 1, told ? 0 : int(first.daysTo(last)) + 1);
        if (!told) QCOMPARE(w->FG->TextMatrix(1, 0), last.toString(u"yyyy-MM-dd"_s));

        // 출력 follows the same rule.
        m_boxes->clear();
        if (told) m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QPointer<FrmTotalPrt> print = qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s));
        if (told) {
            QCOMPARE(
                Told(*m_boxes),
                QStringList{NotPrinted(headline, missing, u"잠시후 다시 조회한 후 출력하십시오."_s, reason)});
            QVERIFY(!print); // no preview opens
        } else {
            QVERIFY(print);
            QCOMPARE(Told(*m_boxes), QStringList{});
            QVERIFY(DocumentHas(print->Document(), range));
            QCOMPARE(DocumentLine(print->Document(), u"총  계"_s),
                     (QStringList{u"총  계"_s, u"210"_s, u"203"_s, u"0"_s, u"7"_s, u"96.7"_s}));
            UnloadForm(print);
        }

        // The server silent now: told again, from the same day.
        if (!trigger.isEmpty()) QVERIFY(ExecSql(u"DROP TRIGGER refuse"_s));
        m_boxes->clear();
        m_peer->clearFrames();
        if (told) m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        const QByteArray rest = stored == 0 ? kAllDays : "0035STQu1      " + NinetyDay(stored) + "2024-03-09";
        QCOMPARE(m_peer->frames(), QList<QByteArray>(2, rest));
        QCOMPARE(Told(*m_boxes),
                 told ? QStringList{NotShown(kNotAll, missing, u"서버가 응답하지 않았습니다."_s)}
                      : QStringList{});
        QCOMPARE(Boxes(w), boxes);

        // The rest comes: the period is shown and printed.
        TheRestBringsThePeriod(rest, stored);
    }

    // Parts that stop before the last one leave every day from the first
    // day asked for without figures, whatever order they came in and however
    // many later days came: a part carries no number, so the days before the
    // first part that came may be a part lost as well as days the server has
    // no record of. Nothing is shown or printed as the period, the user is
    // told from which day, the days stored from it on are taken back, and the
    // next search asks from it. A later search of the days the parts brought,
    // the server silent, is told the same and prints nothing; a range ending
    // before that day is shown and printed. The search that brings the rest
    // shows and prints the period. 90 days in parts of 20 from 2023-12-11,
    // the range being those days.
    void partsThenSilence_data() {
        QTest::addColumn<QList<Stored>>("before");     // stored before the first search
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to its STQ, 20 ms apart
        QTest::addColumn<QByteArray>("frame");         // its STQ
        QTest::addColumn<QString>("missing");          // the first day of the range without figures
        QTest::addColumn<int>("stored");               // rows after it
        QTest::addColumn<QByteArray>("next");          // the next search's STQ
        QTest::addColumn<int>("rest");                 // the first of the 90 days that brings
        QTest::addColumn<QDate>("covered");            // the last day of a later search from 2023-12-11

        const QList<QByteArray> parts = NinetyDayParts(0);
        // The day before the server's first stored: the period asked for
        // starts on the server's first day.
        const QList<Stored> dayBefore{{"u1", "2023-12-10", 1, 0, 0, 1}};
        const QByteArray fromServersFirst = "0035STQu1      2023-12-112024-03-09";
        const QByteArray fromPart2 = "0035STQu1      2023-12-312024-03-09";
        const QDate part1End(2023, 12, 30), part2End(2024, 1, 19), part3End(2024, 2, 8);
        QTest::newRow("the last two parts first, then silence")
            << QList<Stored>{} << QList<QByteArray>{NotLast(parts.at(4)), parts.at(3)} << kAllDays
            << u"2023-12-11"_s << 0 << kAllDays << 0 << QDate(2024, 3, 9);
        QTest::newRow("parts 3 and 1, then silence")
            << QList<Stored>{} << QList<QByteArray>{parts.at(2), parts.at(0)} << kAllDays << u"2023-12-11"_s
            << 0 << kAllDays << 0 << part3End;
        QTest::newRow("parts 3 and 1, then silence, the period starting on the server's first day")
            << dayBefore << QList<QByteArray>{parts.at(2), parts.at(0)} << fromServersFirst << u"2023-12-31"_s
            << 21 << fromPart2 << 20 << part1End;
        QTest::newRow("parts 1 and 3 in date order, part 2 never sent, then silence")
            << QList<Stored>{} << QList<QByteArray>{parts.at(0), parts.at(2)} << kAllDays << u"2023-12-11"_s
            << 0 << kAllDays << 0 << part3End;
        QTest::newRow("parts 2 and 3 in date order, then silence")
            << QList<Stored>{} << QList<QByteArray>{parts.at(1), parts.at(2)} << kAllDays << u"2023-12-11"_s
            << 0 << kAllDays << 0 << part3End;
        QTest::newRow(
            "parts 2 and 3 in date order, then silence, the period starting on the server's first day")
            << dayBefore << QList<QByteArray>{parts.at(1), parts.at(2)} << fromServersFirst << u"2023-12-11"_s
            << 1 << fromServersFirst << 0 << part3End;
        QTest::newRow("parts 1 and 2, then silence")
            << QList<Stored>{} << QList<QByteArray>{parts.at(0), parts.at(1)} << kAllDays << u"2023-12-11"_s
            << 0 << kAllDays << 0 << part2End;
        QTest::newRow("parts 1 and 2, then silence, the period starting on the server's first day")
            << dayBefore << QList<QByteArray>{parts.at(0), parts.at(1)} << fromServersFirst << u"2024-01-20"_s
            << 41 << QByteArray("0035STQu1      2024-01-202024-03-09") << 40 << part2End;
    }
    void partsThenSilence() {
        QFETCH(QList<Stored>, before);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QByteArray, frame);
        QFETCH(QString, missing);
        QFETCH(int, stored);
        QFETCH(QByteArray, next);
        QFETCH(int, rest);
        QFETCH(QDate, covered);
        const QString cut = u"서버의 응답이 도중에 끊겼습니다."_s;
        const QDate first(2023, 12, 11);
        Store(before);
        w->DtpDate1->setDate(first);
        w->DtpDate2->setDate(QDate(2024, 3, 10));
        m_peer->answerChunks("STQ", chunks, 20);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{frame});
        QCOMPARE(Told(*m_boxes), QStringList{NotShown(kNotAll, missing, cut)});
        QCOMPARE(GridRows(w->FG), QStringList{});
        QCOMPARE(Boxes(w), kNoFigures);
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblStatistics"_s), stored);

        // 출력 refuses the same way and opens no preview.
        m_boxes->clear();
        m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QCOMPARE(Told(*m_boxes),
                 QStringList{NotPrinted(kNotAll, missing, u"잠시후 다시 조회한 후 출력하십시오."_s, cut)});
        QVERIFY(!IsLoaded<FrmTotalPrt>());

        // The days the parts brought, searched again with the server silent:
        // asked from the same day; told and not printed unless the range ends
        // before it.
        const bool told = QDate::fromString(missing, u"yyyy-MM-dd"_s) <= covered;
        m_boxes->clear();
        m_peer->clearFrames();
        w->DtpDate2->setDate(covered);
        if (told) m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>(2, next));
        QCOMPARE(Told(*m_boxes),
                 told ? QStringList{NotShown(kNotAll, missing, u"서버가 응답하지 않았습니다."_s)}
                      : QStringList{});
        QCOMPARE(w->FG->Rows() - 1, told ? 0 : int(first.daysTo(covered)) + 1);
        m_boxes->clear();
        if (told) m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QCOMPARE(m_boxes->boxes().size(), told ? 1 : 0);
        QCOMPARE(IsLoaded<FrmTotalPrt>(), !told);
        if (!told) UnloadForm(FindForm(u"FrmTotalPrt"_s));

        // The next search asks from that day and brings the period.
        TheRestBringsThePeriod(next, rest);
    }

    // A download the program did not live to put right (killed while its
    // parts came out of date order) leaves the days it stored, with a gap
    // before them that nothing shows: the settings file names its first day
    // until the download has put its days right. The next start counts the
    // days from it on as not stored: 출력 before any 조회 refuses them, and
    // 조회 asks from that day again, replacing what that download stored or
    // taking it back when the new one does not end either.
    void aDownloadNotPutRightIsAskedForAgain_data() {
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the next STQ
        QTest::addColumn<QString>("told");             // its box; empty: none, the 90 days shown
        const QList<QByteArray> parts = NinetyDayParts(0);
        QTest::newRow("answered whole") << parts << QString();
        QTest::newRow("refused at once")
            << QList<QByteArray>{"0010NOSSTR"}
            << NotShown(kNotAll, u"2023-12-11"_s, u"서버가 통계 요청을 거절하였습니다."_s);
        QTest::newRow("part 1, then silence")
            << QList<QByteArray>{parts.at(0)}
            << NotShown(kNotAll, u"2023-12-11"_s, u"서버의 응답이 도중에 끊겼습니다."_s);
    }
    void aDownloadNotPutRightIsAskedForAgain() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, told);
        const QString settings = gAppPath + u"/tessaro.ini"_s;
        // What a download killed after the last part came first leaves.
        Store({{"u1", "2024-03-08", 7, 0, 0, 7}, {"u1", "2024-03-09", 9, 0, 0, 9}});
        SetIniValue(settings, u"STATISTICS"_s, u"u1"_s, u"2000-01-02"_s);
        w->DtpDate1->setDate(QDate(2024, 3, 1));
        w->DtpDate2->setDate(QDate(2024, 3, 10));
        m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QCOMPARE(Told(*m_boxes),
                 QStringList{InfoBox(u"통계를 아직 조회하지 않았습니다.\r2024-03-01부터의 통계가 "
                                     "없습니다.\r통계가 완전하지 않아 출력하지 않습니다.\r"
                                     "조회한 후 출력하십시오."_s)});
        QVERIFY(!IsLoaded<FrmTotalPrt>());

        m_boxes->clear();
        QString named; // while the download runs
        m_peer->answerChunks("STQ", chunks, 20);
        m_peer->onFrame([&](const QByteArray&) { named = GetIniValue(settings, u"STATISTICS"_s, u"u1"_s); });
        w->DtpDate1->setDate(QDate(2023, 12, 11));
        if (!told.isEmpty()) m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QCOMPARE(named, u"2000-01-02"_s);
        // The download has put its days right: nothing is named any more.
        QCOMPARE(GetIniValue(settings, u"STATISTICS"_s, u"u1"_s), QString());
        if (told.isEmpty()) {
            QVERIFY(m_boxes->boxes().isEmpty());
            QCOMPARE(w->FG->Rows() - 1, 90);
            QCOMPARE(Boxes(w), kNinetyDayBoxes);
            return;
        }
        QCOMPARE(Told(*m_boxes), QStringList{told});
        QCOMPARE(GridRows(w->FG), QStringList{});
        // The days that download stored are taken back with the new one's
        // past its first day missing; the next search asks from that day.
        QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblStatistics WHERE SendDate >= '2024-03-01'"_s), 0);
        const int kept = QueryInt(u"SELECT COUNT(*) FROM tblStatistics"_s);
        TheRestBringsThePeriod(kept == 0 ? kAllDays : QByteArray("0035STQu1      2023-12-312024-03-09"),
                               kept);
    }

    // While a download waits, the settings file names the user and the first
    // day it asked for (a name left by a download the program did not live
    // to finish brings that day forward); once its days are right the name
    // goes. When the days past the first one missing cannot be taken back,
    // the name stays, so that the next search asks from that day again.
    void theDownloadIsNamedWhileItWaits_data() {
        QTest::addColumn<QList<Stored>>("before");
        QTest::addColumn<QString>("left");             // named before the search; empty: nothing
        QTest::addColumn<QString>("trigger");          // empty: none
        QTest::addColumn<QList<QByteArray>>("chunks"); // the answer to the STQ
        QTest::addColumn<QString>("waiting");          // named while the download waits
        QTest::addColumn<QString>("after");            // named once it has ended

        const QList<Stored> killedStored{{"u1", "2024-03-08", 7, 0, 0, 7}, {"u1", "2024-03-09", 9, 0, 0, 9}};
        QTest::newRow("nothing stored, answered whole")
            << QList<Stored>{} << QString() << QString() << QList<QByteArray>{Part('E', Three(1))}
            << u"2000-01-02"_s << QString();
        QTest::newRow("days stored, a part, then silence")
            << QList<Stored>{{"u1", "2024-02-03", 3, 0, 0, 3}} << QString() << QString()
            << QList<QByteArray>{Part('x', Three(4))} << u"2024-02-04"_s << QString();
        QTest::newRow("a name left before, answered whole")
            << killedStored << u"2024-02-01"_s << QString() << QList<QByteArray>{Part('E', Three(1))}
            << u"2024-02-01"_s << QString();
        QTest::newRow("a part, then silence, its days cannot be taken back")
            << QList<Stored>{} << QString()
            << u"CREATE TRIGGER refuse BEFORE DELETE ON tblStatistics "
               "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s
            << QList<QByteArray>{Part('x', Three(1))} << u"2000-01-02"_s << u"2000-01-02"_s;
    }
    void theDownloadIsNamedWhileItWaits() {
        QFETCH(QList<Stored>, before);
        QFETCH(QString, left);
        QFETCH(QString, trigger);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, waiting);
        QFETCH(QString, after);
        const QString settings = m_home->iniFile();
        const auto named = [&settings] { return GetIniValue(settings, u"STATISTICS"_s, u"u1"_s); };
        Store(before);
        if (!left.isEmpty()) QVERIFY(SetIniValue(settings, u"STATISTICS"_s, u"u1"_s, left));
        if (!trigger.isEmpty()) QVERIFY(ExecSql(trigger));
        m_boxes->allowAny(MsgResult::OK);
        QStringList namedWaiting;
        m_peer->answerChunks("STQ", chunks, 20);
        m_peer->onFrame([&](const QByteArray&) { namedWaiting << named(); });
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames().size(), 1);
        QCOMPARE(namedWaiting, QStringList{waiting});
        QCOMPARE(named(), after);
    }

    // A settings file that cannot take the download's name (read-only, no
    // room left for it, or written by another program past the wait) stops
    // the download before it starts: nothing is asked of the server and the
    // box says that the settings file could not be written, what happened
    // and what to do, naming the file, and why. A range past the last day
    // stored shows and prints no figures; one ending on it is shown. Once the
    // file can be written, the search asks for the days.
    void anUnwritableSettingsFileAsksNothing_data() {
        QTest::addColumn<QString>("how");     // read-only, full, held
        QTest::addColumn<QDate>("last");      // of the range, from 2024-02-01
        QTest::addColumn<QString>("missing"); // empty: the range is shown
        QTest::addColumn<QString>("reason");
        const QString readOnly = u"읽기 전용 파일입니다."_s;
        QTest::newRow("read-only, a range past the last day stored")
            << u"read-only"_s << QDate(2024, 3, 10) << u"2024-03-06"_s << readOnly;
        QTest::newRow("read-only, a range ending on the last day stored")
            << u"read-only"_s << QDate(2024, 3, 5) << QString() << readOnly;
        QTest::newRow("no room left, a range past the last day stored")
            << u"full"_s << QDate(2024, 3, 10) << u"2024-03-06"_s << u"File too large"_s;
        QTest::newRow("another program writing it, a range past the last day stored")
            << u"held"_s << QDate(2024, 3, 10) << u"2024-03-06"_s
            << u"다른 프로그램이 이 파일에 쓰는 중이며 5초를 기다려도 끝나지 않았습니다."_s;
    }
    void anUnwritableSettingsFileAsksNothing() {
        QFETCH(QString, how);
        QFETCH(QDate, last);
        QFETCH(QString, missing);
        QFETCH(QString, reason);
        const bool full = how == u"full"_s;
        const QString settings = m_home->iniFile();
        const auto settingsText = [&settings] {
            QFile f(settings);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto told = [&](bool printing) {
            QString text = u"설정 파일에 쓰지 못해 서버에 통계를 요청하지 않았습니다.\r"_s;
            if (!missing.isEmpty())
                text += missing + u"부터의 통계가 없습니다.\r통계가 완전하지 않아 "_s +
                        (printing ? u"출력하지 않습니다.\r"_s : u"표시하지 않습니다.\r"_s);
            text += how == u"read-only"_s ? u"설정 파일이나 그 폴더가 읽기 전용입니다.\r"
                                            "설정 파일에 쓸 수 있게 한 후 "_s
                    : full ? u"디스크가 가득 찼거나 파일 크기 제한에 걸려 설정 파일에 쓸 수 없습니다.\r"
                             "디스크에 빈 공간을 만든 후 "_s
                           : u"다른 프로그램이 설정 파일에 쓰는 중입니다.\r그 프로그램이 쓰기를 마친 후 "_s;
            text += printing ? u"다시 조회하고 출력하십시오.\r"_s : u"다시 조회하십시오.\r"_s;
            return InfoBox(text + settings + u": "_s + reason);
        };
        Store({{"u1", "2024-02-20", 50, 2, 1, 47}, {"u1", "2024-03-05", 5, 0, 0, 5}});
        const QByteArray before = settingsText();
        const QFileDevice::Permissions writable = QFile::permissions(settings);
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        w->DtpDate2->setDate(last);
        m_boxes->expect(MsgResult::OK);
        std::optional<IniLockHolder> holder;
        {
            std::optional<FileSizeLimit> noRoom;
            if (full) {
                noRoom.emplace(before.size());
            } else if (how == u"held"_s) {
                holder.emplace(settings + u".lock"_s);
                QVERIFY(holder->holding());
            } else {
                QVERIFY(
                    QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            }
            Release(w->pctSearch);
        }
        QCOMPARE(Told(*m_boxes), QStringList{told(false)});
        QCOMPARE(settingsText(), before);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(!logged.contains(u"STQ"_s + u"u1"_s), qPrintable(logged));
        if (!full) QVERIFY2(logged.contains(settings + u": "_s + reason), qPrintable(logged));
        QVERIFY(!w->DownloadRunning());
        if (missing.isEmpty()) {
            QCOMPARE(GridRows(w->FG),
                     (QStringList{u"2024-03-05|5|0|0|0|5|100.0"_s, u"2024-02-20|50|0|2|1|47|94.0"_s}));
        } else {
            QCOMPARE(GridRows(w->FG), QStringList{});
            QCOMPARE(Boxes(w), kNoFigures);
        }
        // 출력 follows the search.
        m_boxes->clear();
        if (!missing.isEmpty()) m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QCOMPARE(Told(*m_boxes), missing.isEmpty() ? QStringList{} : QStringList{told(true)});
        QCOMPARE(IsLoaded<FrmTotalPrt>(), missing.isEmpty());

        // The file writable again: the search asks from the day after the
        // last stored.
        QVERIFY(QFile::setPermissions(settings, writable));
        holder.reset();
        m_boxes->clear();
        m_peer->answer("STQ", Part('E', {Record("2024-03-06", 6, 0, 0, 6)}));
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{"0035STQu1      2024-03-062024-03-09"});
        QCOMPARE(Told(*m_boxes), QStringList{});
        QCOMPARE(GetIniValue(settings, u"STATISTICS"_s, u"u1"_s), QString());
    }

    // A range of one day (its first day its last) is a period: 조회 shows the
    // day and its totals, 출력 prints them.
    void aOneDayRangeIsAPeriod() {
        Store({{"u1", "2024-02-19", 9, 0, 0, 9},
               {"u1", "2024-02-20", 50, 2, 1, 47},
               {"u1", "2024-03-09", 5, 0, 0, 5}});
        w->DtpDate1->setDate(QDate(2024, 2, 20));
        w->DtpDate2->setDate(QDate(2024, 2, 20));
        Release(w->pctSearch);
        QCOMPARE(Told(*m_boxes), QStringList{});
        QCOMPARE(GridRows(w->FG), QStringList{u"2024-02-20|50|0|2|1|47|94.0"_s});
        QCOMPARE(Boxes(w), u"50 47 1 2 94.0"_s);
        Release(w->pctPrt);
        QCOMPARE(Told(*m_boxes), QStringList{});
        QPointer<FrmTotalPrt> print = qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s));
        QVERIFY(print);
        QVERIFY(DocumentHas(print->Document(), u"검색범위 : 2024-02-20 ∼ 2024-02-20"_s));
        QCOMPARE(DocumentLine(print->Document(), u"총  계"_s),
                 (QStringList{u"총  계"_s, u"50"_s, u"47"_s, u"1"_s, u"2"_s, u"94.0"_s}));
    }

    // A range whose first day comes after its last is no period: 조회 and 출력
    // say so and show or print no figures for it, although its days hold
    // sendings; the figures of the range searched before are taken away, and
    // a printout open before is closed.
    void aReversedRangeIsTold_data() {
        QTest::addColumn<bool>("print"); // 출력, else 조회
        QTest::addColumn<bool>("open");  // a search showed figures before (and 출력 printed them)
        QTest::newRow("조회") << false << false;
        QTest::newRow("조회, after a search showed figures") << false << true;
        QTest::newRow("출력 before any search") << true << false;
        QTest::newRow("출력 with a printout open") << true << true;
    }
    void aReversedRangeIsTold() {
        QFETCH(bool, print);
        QFETCH(bool, open);
        Store({{"u1", "2024-02-01", 30, 1, 0, 29},
               {"u1", "2024-02-20", 50, 2, 1, 47},
               {"u1", "2024-03-09", 5, 0, 0, 5}});
        if (open) {
            w->DtpDate1->setDate(QDate(2024, 2, 1));
            Release(w->pctSearch);
            QCOMPARE(Boxes(w), u"85 81 1 3 95.3"_s);
            if (print) {
                Release(w->pctPrt);
                QVERIFY(IsLoaded<FrmTotalPrt>());
            }
        }
        w->DtpDate1->setDate(QDate(2024, 3, 9));
        w->DtpDate2->setDate(QDate(2024, 2, 1));
        m_boxes->expect(MsgResult::OK);
        Release(print ? w->pctPrt : w->pctSearch);
        QCOMPARE(Told(*m_boxes),
                 QStringList{InfoBox(u"시작일(2024-03-09)이 종료일(2024-02-01)보다 늦습니다.\r"_s
                                     u"시작일을 종료일보다 늦지 않게 고친 후 다시 "_s +
                                     (print ? u"출력하십시오."_s : u"조회하십시오."_s))});
        QVERIFY(m_peer->frames().isEmpty());
        if (print) {
            QVERIFY(!IsLoaded<FrmTotalPrt>());
        } else {
            QCOMPARE(GridRows(w->FG), QStringList{});
            QCOMPARE(Boxes(w), kNoFigures);
        }
    }

    // Statistics that cannot be read stop the search and the printout: the
    // user is told the database's reason, nothing is asked for, and neither
    // shows a period without sendings, nor the days read before a step that
    // failed. The last day stored cannot be read, or it can and the days'
    // counts cannot, or they can up to a day whose count fails (read newest
    // first by the search, oldest first by the printout: a day is read
    // before it either way).
    void unreadStatisticsAreTold_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("readFirst"); // days a read of the range gives before it fails, each way
        QTest::newRow("no table") << QString() << u"no such table: tblStatistics"_s << 0;
        QTest::newRow("days without their counts")
            << u"CREATE VIEW tblStatistics AS SELECT SendDate, User_Id FROM tblStatisticsAway"_s
            << u"no such column: TotalQuant"_s << 0;
        QTest::newRow("a day whose count fails to be read")
            << u"CREATE VIEW tblStatistics AS SELECT SendDate, CASE WHEN SendDate = '2024-03-05' "
               "THEN abs(TotalQuant - TotalQuant - 9223372036854775807 - 1) ELSE TotalQuant END AS "
               "TotalQuant, "
               "ErrorQuant, CancelQuant, SendQuant, User_Id FROM tblStatisticsAway"_s
            << u"integer overflow"_s << 1;
    }
    void unreadStatisticsAreTold() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QFETCH(int, readFirst);
        Store({{"u1", "2024-03-02", 3, 0, 0, 3},
               {"u1", "2024-03-05", 4, 0, 0, 4},
               {"u1", "2024-03-09", 5, 0, 0, 5}});
        QVERIFY(ExecSql(u"ALTER TABLE tblStatistics RENAME TO tblStatisticsAway"_s));
        if (!damage.isEmpty()) QVERIFY(ExecSql(damage));
        for (const char* order : {"DESC", "ASC"}) {
            QSqlQuery probe(gDBCon());
            int read = 0;
            if (probe.exec(u"SELECT TotalQuant FROM tblStatistics WHERE User_Id = 'u1' AND SendDate "
                           "BETWEEN '2024-03-01' AND '2024-03-10' ORDER BY SendDate "_s +
                           QLatin1StringView(order)))
                while (probe.next())
                    ++read;
            QCOMPARE(read, readFirst);
            QVERIFY(probe.lastError().isValid());
        }
        m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch);
        QTest::qWait(20);
        QVERIFY(m_peer->frames().isEmpty());
        QCOMPARE(
            Told(*m_boxes),
            QStringList{InfoBox(u"저장된 통계를 읽지 못했습니다.\r잠시후 다시 조회하십시오.\r"_s + reason)});
        QCOMPARE(GridRows(w->FG), QStringList{});
        QCOMPARE(Boxes(w), kNoFigures);

        m_boxes->clear();
        m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QCOMPARE(
            Told(*m_boxes),
            QStringList{InfoBox(u"저장된 통계를 읽지 못했습니다.\r잠시후 다시 출력하십시오.\r"_s + reason)});
        QVERIFY(!IsLoaded<FrmTotalPrt>()); // no preview opens
    }

    // The parts of a request that got no answer arrive during the next
    // request's wait, before its own: every day is stored once, and the
    // totals are those of the days.
    void latePartsOfAnEarlierRequest() {
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        m_boxes->expect(MsgResult::OK);
        Release(w->pctSearch); // silence: sent twice, nothing stored
        QCOMPARE(m_peer->frames().size(), 2);
        QVERIFY(StoredDays().isEmpty());
        QCOMPARE(Told(*m_boxes),
                 QStringList{NotShown(kNotAll, u"2024-02-01"_s, u"서버가 응답하지 않았습니다."_s)});

        // The first part of the earlier request, then the new request's own.
        m_peer->answerChunks("STQ", {Part('x', Three(1)), Part('x', Three(1)), Part('E', Three(4))}, 20);
        Release(w->pctSearch);
        QStringList six;
        for (int d = 1; d <= 6; ++d)
            six << u"u1 2024-02-%1"_s.arg(d, 2, 10, QChar(u'0'));
        QCOMPARE(StoredDays(), six);
        // 10+20+...+60 requested, one failure a day.
        QCOMPARE(Boxes(w), u"210 204 0 6 97.1"_s);
        // Nothing of the earlier request is left to answer the next one.
        m_peer->answer("STQ", kEmptyEnd);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames().last(), QByteArray("0035STQu1      2024-02-072024-03-09"));
        QCOMPARE(StoredDays(), six);
        QCOMPARE(Boxes(w), u"210 204 0 6 97.1"_s);
    }

    // Presses and a close during the download start nothing: one request,
    // every day stored once, the window still open. While it waits, the
    // boxes below the grid hold no figures (the load's zeros are not the
    // range's).
    void pressesInsideTheWait() {
        bool closed = true;
        int prints = 0;
        bool fired = false;
        QString boxesWaiting;
        int rowsWaiting = -1;
        m_peer->onFrame([&](const QByteArray&) {
            // Once: a second request, had one gone out, is counted below.
            if (fired) return;
            fired = true;
            QTimer::singleShot(5, w, [&] {
                boxesWaiting = Boxes(w);
                rowsWaiting = w->FG->Rows();
                w->DtpDate1->setDate(QDate(2024, 2, 1)); // the pickers stay usable
                Release(w->pctSearch);
                Release(w->pctPrt);
                prints += IsLoaded<FrmTotalPrt>();
                Release(w->pctExit);
                closed = w->close();
                CloseAllForm(false);
                m_peer->send(Part('E', Three(1)));
            });
        });
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kAllDays});
        QCOMPARE(boxesWaiting, kNoFigures);
        QCOMPARE(rowsWaiting, 1);
        QVERIFY(!closed);
        QCOMPARE(prints, 0);
        QVERIFY(w && w->isVisible());
        QCOMPARE(StoredDays(), (QStringList{u"u1 2024-02-01"_s, u"u1 2024-02-02"_s, u"u1 2024-02-03"_s}));
        // The list read the pickers as they stood when the download ended.
        QCOMPARE(w->FG->Rows(), 4);
        QCOMPARE(Boxes(w), u"60 57 0 3 95.0"_s);
        QVERIFY(!w->DownloadRunning());
        // The search is over: a second one sends nothing (yesterday is not
        // stored, but the days after 2024-02-03 are asked for once only).
        m_peer->onFrame({});
        m_peer->answer("STQ", kEmptyEnd);
        Release(w->pctSearch);
        QCOMPARE(m_peer->frames().size(), 2);
        QCOMPARE(m_peer->frames().at(1), QByteArray("0035STQu1      2024-02-042024-03-09"));
        QVERIFY(w->close());
    }

    // Parts that arrived before the disconnect notice (in the same read) or
    // before the close are stored; nothing after the notice is. The download
    // ended before its last part: only days stored without a gap from the
    // first day asked for stay (the period starting on the server's first
    // day, the day before it stored), so that the next start's search asks
    // from the first one missing.
    void partsBeforeTheEnding_data() {
        QTest::addColumn<QByteArray>("answer"); // in one write
        QTest::addColumn<bool>("close");        // the server closes right after it
        QTest::addColumn<bool>("fromFirstDay"); // the day before the server's first is stored
        QTest::addColumn<int>("days");          // stored from 2024-02-01 on
        const QByteArray dsc = "0015DSCu1      ";
        const QByteArray p1 = Part('x', Three(1)), p2 = Part('x', Three(4));
        QTest::newRow("two parts and the notice") << p1 + p2 + dsc << false << true << 6;
        QTest::newRow("a part, the notice, a part after it") << p1 + dsc + p2 << false << true << 3;
        QTest::newRow("two parts, then the close") << p1 + p2 << true << true << 6;
        QTest::newRow("two parts, then the close, asked from 2000-01-02") << p1 + p2 << true << false << 0;
        QTest::newRow("two parts out of date order, then the close") << p2 + p1 << true << false << 0;
    }
    void partsBeforeTheEnding() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, close);
        QFETCH(bool, fromFirstDay);
        QFETCH(int, days);
        SetPushHandler(u"DSC"_s, [](int) { EndProgram(); });
        const auto noHandler = qScopeGuard([] { SetPushHandler(u"DSC"_s, {}); });
        if (fromFirstDay) Store({{"u1", "2024-01-31", 1, 0, 0, 1}});
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        if (close) m_boxes->expect(MsgResult::OK);
        m_peer->onFrame([&](const QByteArray&) {
            m_peer->send(answer);
            if (close) m_peer->closeConnection();
        });
        Release(w->pctSearch);
        QCOMPARE(m_end->exits(), 1);
        QCOMPARE(
            m_peer->frames(),
            QList<QByteArray>{fromFirstDay ? QByteArray("0035STQu1      2024-02-012024-03-09") : kAllDays});
        QVERIFY(!gDBCon().isOpen());
        QVERIFY(OpenDatabase());
        QStringList stored = StoredDays();
        stored.removeOne(u"u1 2024-01-31"_s);
        QCOMPARE(stored.size(), days);
        if (days > 0) QCOMPARE(stored.last(), u"u1 2024-02-%1"_s.arg(days, 2, 10, QChar(u'0')));
    }

    void endingDuringTheWait() {
        m_peer->onFrame([&](const QByteArray&) { EndProgram(); });
        Release(w->pctSearch);
        QCOMPARE(m_end->exits(), 1);
        QTest::qWait(20);
        QCOMPARE(m_peer->frames().size(), 1);
    }

    // ---- the list ----------------------------------------------------------------------

    void showData_data() {
        QTest::addColumn<QList<Stored>>("stored"); // within February
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("boxes");

        QTest::newRow("1234 requested, 1200 delivered")
            << QList<Stored>{{"u1", "2024-02-10", 1234, 20, 10, 1200}}
            << QStringList{u"2024-02-10|1,234|4|20|10|1200|97.6"_s} << u"1,234 1,200 10 20 97.6"_s;
        QTest::newRow("a day of 0 among others, newest first, 1 of 16")
            << QList<Stored>{{"u1", "2024-02-01", 16, 15, 0, 1},
                             {"u1", "2024-02-03", 100, 0, 0, 100},
                             {"u1", "2024-02-02", 0, 0, 0, 0}}
            << QStringList{u"2024-02-03|100|0|0|0|100|100.0"_s, u"2024-02-02|0|0|0|0|0|"_s,
                           u"2024-02-01|16|0|15|0|1|6.3"_s}
            << u"116 101 0 15 87.1"_s;
        QTest::newRow("no wrap at 32,767")
            << QList<Stored>{{"u1", "2024-02-04", 20000, 0, 0, 20000},
                             {"u1", "2024-02-05", 20000, 0, 0, 20000},
                             {"u1", "2024-02-06", 20000, 0, 0, 20000}}
            << QStringList{u"2024-02-06|20,000|0|0|0|20000|100.0"_s, u"2024-02-05|20,000|0|0|0|20000|100.0"_s,
                           u"2024-02-04|20,000|0|0|0|20000|100.0"_s}
            << u"60,000 60,000 0 0 100.0"_s;
        QTest::newRow("a range without days") << QList<Stored>{} << QStringList{} << u"0 0 0 0 0.0"_s;
        QTest::newRow("every day at 0") << QList<Stored>{{"u1", "2024-02-04", 0, 0, 0, 0}}
                                        << QStringList{u"2024-02-04|0|0|0|0|0|"_s} << u"0 0 0 0 0.0"_s;
    }

    void showData() {
        QFETCH(QList<Stored>, stored);
        QFETCH(QStringList, rows);
        QFETCH(QString, boxes);
        // Up to yesterday already: no request. The edges of the range and
        // another user's day in it are not listed.
        Store(stored);
        Store({{"u1", "2024-03-09", 5, 0, 0, 5},
               {"u1", "2024-01-31", 9, 0, 0, 9},
               {"u2", "2024-02-10", 9, 0, 0, 9}});
        w->DtpDate1->setDate(QDate(2024, 2, 1));
        w->DtpDate2->setDate(QDate(2024, 2, 29));
        Release(w->pctSearch);
        QCOMPARE(GridRows(w->FG), rows);
        QCOMPARE(Boxes(w), boxes);
        // A second search shows the same.
        Release(w->pctSearch);
        QCOMPARE(GridRows(w->FG), rows);
        QCOMPARE(Boxes(w), boxes);
        QVERIFY(m_peer->frames().isEmpty());
    }

    // ---- the pickers ----------------------------------------------------------------------

    // The pop-up of a picker names the month and the days in Korean.
    void calendarInKorean() {
        QDateEdit* picker = w->DtpDate1;
        // The arrow at the picker's right end.
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier,
                          QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget* calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        auto* monthButton = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
        auto* yearButton = calendar->findChild<QToolButton*>(u"qt_calendar_yearbutton"_s);
        QVERIFY(monthButton && yearButton);
        QCOMPARE(monthButton->text(), u"3월"_s);
        QCOMPARE(yearButton->text(), u"2024"_s);
        auto* days = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
        QVERIFY(days);
        QStringList names; // the heading row above the days (its corner above the week numbers empty)
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            const QString name = days->model()->index(0, c).data().toString();
            if (!days->isColumnHidden(c) && !name.isEmpty()) names << name;
        }
        QCOMPARE(names, (QStringList{u"일"_s, u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s}));
        QTest::keyClick(calendar, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    }

    // The range typed into the pickers' parts is the range listed.
    void typedRangeIsListed() {
        Store({{"u1", "2024-01-31", 1, 0, 0, 1},
               {"u1", "2024-02-05", 2, 0, 0, 2},
               {"u1", "2024-02-20", 3, 0, 0, 3},
               {"u1", "2024-03-05", 4, 0, 0, 4},
               {"u1", "2024-03-09", 5, 0, 0, 5}});
        QVERIFY(ClickIntoDatePart(w->DtpDate1, QDateTimeEdit::MonthSection, 1));
        QTest::keyClicks(w->DtpDate1, u"0205"_s); // the month, then the day it moves on to
        QVERIFY(ClickIntoDatePart(w->DtpDate2, QDateTimeEdit::DaySection, 0));
        QTest::keyClicks(w->DtpDate2, u"05"_s);
        QCOMPARE(w->DtpDate1->text(), u"2024-02-05"_s);
        QCOMPARE(w->DtpDate2->text(), u"2024-03-05"_s);
        Release(w->pctSearch);
        QCOMPARE(GridRows(w->FG),
                 (QStringList{u"2024-03-05|4|0|0|0|4|100.0"_s, u"2024-02-20|3|0|0|0|3|100.0"_s,
                              u"2024-02-05|2|0|0|0|2|100.0"_s}));
        QVERIFY(m_peer->frames().isEmpty()); // up to yesterday already
    }

    // ---- the printout ------------------------------------------------------------------

    void printShowsThePickersRangeAtEachPress() {
        Store({{"u1", "2024-02-20", 50, 1, 2, 47}, {"u1", "2024-03-09", 5, 0, 0, 5}});
        Release(w->pctPrt);
        QPointer<FrmTotalPrt> print = qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s));
        QVERIFY(print);
        QCOMPARE(print->windowTitle(), u"통계출력"_s);
        QCOMPARE(print->Vs->Document(), &print->Document());
        QVERIFY(DocumentHas(print->Document(), u"검색범위 : 2024-03-01 ∼ 2024-03-10"_s));
        QVERIFY(DocumentHas(print->Document(), u"2024-03-09"_s));
        QVERIFY(!DocumentHas(print->Document(), u"2024-02-20"_s));
        QVERIFY(m_peer->frames().isEmpty()); // nothing searched or downloaded

        w->DtpDate1->setDate(QDate(2024, 2, 1));
        Release(w->pctPrt);
        QCOMPARE(qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s)), print.data());
        QVERIFY(DocumentHas(print->Document(), u"검색범위 : 2024-02-01 ∼ 2024-03-10"_s));
        QVERIFY(DocumentHas(print->Document(), u"2024-02-20"_s));
        QCOMPARE(print->Vs->PageCount(), 1);

        // A range without days: its title, its range and totals of 0.
        w->DtpDate1->setDate(QDate(2023, 1, 1));
        w->DtpDate2->setDate(QDate(2023, 1, 31));
        Release(w->pctPrt);
        QCOMPARE(print->Document().PageCount(), 1);
        QVERIFY(DocumentHas(print->Document(), u"일 별 송 출 결 과"_s));
        QVERIFY(DocumentHas(print->Document(), u"검색범위 : 2023-01-01 ∼ 2023-01-31"_s));
        QCOMPARE(DocumentLine(print->Document(), u"총  계"_s),
                 (QStringList{u"총  계"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(m_boxes->boxes().isEmpty());
    }

    // Before any search, 출력 knows the days stored up to the last one: a
    // range that goes past it (up to yesterday) is refused, saying that
    // nothing has been asked for yet and naming the first day of the range
    // past it, and no preview opens; one that ends on it is printed.
    void printBeforeAnySearch_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("missing"); // empty: printed
        QTest::newRow("up to the last day stored") << QDate(2024, 2, 1) << QDate(2024, 2, 5) << QString();
        QTest::newRow("past it") << QDate(2024, 2, 1) << QDate(2024, 2, 6) << u"2024-02-06"_s;
        QTest::newRow("past it, up to today") << QDate(2024, 3, 1) << QDate(2024, 3, 10) << u"2024-03-01"_s;
        QTest::newRow("today alone: never downloaded, nothing missing")
            << QDate(2024, 3, 10) << QDate(2024, 3, 10) << QString();
    }
    void printBeforeAnySearch() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, missing);
        Store({{"u1", "2024-02-01", 3, 0, 0, 3}, {"u1", "2024-02-05", 4, 1, 0, 3}});
        w->DtpDate1->setDate(first);
        w->DtpDate2->setDate(last);
        if (!missing.isEmpty()) m_boxes->expect(MsgResult::OK);
        Release(w->pctPrt);
        QPointer<FrmTotalPrt> print = qobject_cast<FrmTotalPrt*>(FindForm(u"FrmTotalPrt"_s));
        QVERIFY(m_peer->frames().isEmpty());
        if (missing.isEmpty()) {
            QVERIFY(print);
            QVERIFY(m_boxes->boxes().isEmpty());
            QVERIFY(print->Vs->Document());
            QVERIFY(DocumentHas(print->Document(), u"총  계"_s));
            return;
        }
        QCOMPARE(Told(*m_boxes),
                 QStringList{InfoBox(
                     u"통계를 아직 조회하지 않았습니다.\r"_s + missing + u"부터의 통계가 없습니다.\r"_s +
                     u"통계가 완전하지 않아 출력하지 않습니다.\r"_s + u"조회한 후 출력하십시오."_s)});
        QVERIFY(!print);
    }

    void menuOpensIt() {
        Store({{"u1", "2024-03-09", 5, 0, 0, 5}}); // the printout has every day of its range
        UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* main = Form<MDImain>();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QAction* item = main->MainMenu->findChild<QAction*>(u"mnuTotal_Send"_s);
        QVERIFY(item && item->isEnabled());
        QCOMPARE(item->text(), u"SMS 통계"_s);
        item->trigger();
        w = qobject_cast<FrmTotalSend*>(FindForm(u"FrmTotalSend"_s));
        QVERIFY(w && main->isAncestorOf(w));
        QVERIFY(!main->pctMain->isVisible());
        // The printout opens over it and leaves the start pane alone.
        Release(w->pctPrt);
        QVERIFY(IsLoaded<FrmTotalPrt>());
        QVERIFY(!main->pctMain->isVisible());
        UnloadForm(FindForm(u"FrmTotalPrt"_s));
        QVERIFY(!main->pctMain->isVisible());
        Release(w->pctExit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(main->pctMain->isVisible());
        CloseAllForm(true);
        delete main;
    }
};

QTEST_MAIN(TestFrmTotalSend)
#include "tst_frmtotalsend.moc"
