// The spreadsheet-sending window driven as a user drives it: loading a
// workbook (row rule, colours, mapping), the check-all box and the send
// kinds, the send with a recording dispatch, the template merge with a
// stand-in library, the refusal filter over a seeded refusal list, the
// reservation boxes, cancel and exit.

#include "ScriptedPeer.h"
#include "malformedworkbooks.h"
#include "msgboxrecorder.h"
#include "readwatch.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/qttranslation.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "sms/clsSendInfo.h"
#include "sms/frmMessage.h"
#include "sms/messagepages.h"
#include "spreadsheet/excelsend.h"
#include "spreadsheet/frmExcelSend.h"
#include "spreadsheet/mappingrow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the path of a test workbook under the source tree named by the TESSARO_SOURCE_DIR
// environment variable; when that variable is unset, the path begins at "/tests/fixtures/".
QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

// Turns the window's UTF-16 text constants, such as ExcelSendText::kSent, into QString so they can
// be compared with recorded box texts; the constant has to be null-terminated.
QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// packetsSent is set to built, so every packet built counts as sent. Only answered can fall short,
// which models packets left without an answer; every other report field keeps its default.
SendReport Report(int built, int answered) {
    SendReport report;
    report.packetsBuilt = built;
    report.packetsSent = built;
    report.packetsAnswered = answered;
    return report;
}

// The sending as the dispatch receives it; answers with Result and Report.
struct DispatchRecorder {
    // Counts the dispatch calls, so a test can tell a refusal made by the window (0 calls) from a
    // send that reached the dispatcher.
    int calls = 0;
    QString level;
    QString sendTime;
    QString title;
    // Collects every message of every call and is never cleared, so a test that sends twice sees
    // both batches in order.
    QList<clsSendObject> messages;
    // Returned to the window as the dispatch result; outcome sets it to 1 or 2 to drive the
    // non-zero outcomes.
    int result = 0;
    // The report written back through the dispatcher's pointer; by default one packet is built,
    // sent and answered.
    SendReport report = Report(1, 1);
    // The dispatcher that was installed before this one, put back by the destructor.
    ExcelSendDispatcher previous;

    // The lambda captures this, so the recorder must stay where it was built for as long as the
    // lambda is installed; as a Bench member it does.
    DispatchRecorder() {
        previous = SetExcelSendDispatcher(
            [this](clsSendInfo& batch, const QString& l, QString& t, const QString& ti, SendReport* r) {
                ++calls;
                level = l;
                sendTime = t;
                title = ti;
                // A batch is indexed from 1 to Quant(), so the loop is one-based. Each message is
                // copied out, so it can still be read after the window has released the batch.
                for (int i = 1; i <= batch.Quant(); ++i)
                    messages << *batch.Search(i);
                // The report pointer may be null, and the report is written only when one is
                // given.
                if (r) *r = report;
                return result;
            });
    }
    // Puts back the earlier dispatcher even after a test has replaced this one
    // (refusedByTheServer, closeDuringTheSend), so no dispatcher outlives its Bench.
    ~DispatchRecorder() { SetExcelSendDispatcher(std::move(previous)); }
};

// One test's surroundings: a program folder with its database, the message
// boxes answered OK, the account's callback number, and the window shown.
struct Bench {
    // Declared first so it is destroyed last: the program folder and its database outlive the
    // window, the box recorder and the dispatcher.
    TestHome home;
    MsgBoxRecorder boxes;
    DispatchRecorder dispatch;
    // A guarded pointer, because pctExit and the close tests delete the window. The destructor
    // then finds it null and skips the unload.
    QPointer<frmExcelSend> w;

    // The callback number is stored in gCallBackNo before the window is created, because the
    // window fills its sender choice from it as it opens; senderChoice passes an empty one.
    explicit Bench(const QString& callBackNo = u"0212345678"_s) {
        OpenDatabase();
        // Any message box is answered OK and recorded, so a test reads the texts afterwards
        // instead of a box blocking the run.
        boxes.allowAny(MsgResult::OK);
        gCallBackNo = callBackNo;
        // The window kind must be registered before Form<frmExcelSend>() can create it;
        // exitAndRegistration checks the registration by name.
        RegisterExcelSendWindow();
        w = Form<frmExcelSend>();
        w->resize(1000, 400);
        w->show();
        // A window that is never exposed only logs a warning. The clicks that follow would then
        // miss, so the failure shows up in the test itself.
        if (!QTest::qWaitForWindowExposed(w)) qWarning("the window was not exposed");
        // Makes the window active so key clicks and focus changes, such as the reservation boxes'
        // focus-out checks, reach it.
        QApplication::setActiveWindow(w);
    }
    // The destructor body runs before the members are destroyed, so the window is unloaded while
    // the recording dispatcher is still installed. The clock and callback number are reset so no
    // test leaks them into the next.
    ~Bench() {
        if (w) UnloadForm(w);
        Clock::Reset();
        gCallBackNo.clear();
    }

    // Pressing pctLoad normally asks a file dialog for the path. The responder answers with the
    // fixture path instead, and the earlier responder is put back after the press.
    void load(const QString& file) {
        FileDialogResponder previous =
            SetFileDialogResponder([file](const FileDialogRequest&) { return Fixture(file); });
        Release(w->pctLoad);
        SetFileDialogResponder(std::move(previous));
    }

    // Data rows written straight into the grid (each row's cells from column
    // 1 on), their check boxes by Checked ("1" checked), then the mapping row.
    void fill(const QList<QStringList>& rows, const QStringList& mapping,
              const QString& checked = QString()) {
        FlexGrid* g = w->FG;
        // Keeps only the two fixed rows, the header row 0 and the mapping row 1, so data rows
        // start at grid row 2.
        g->SetRows(2);
        // At least four field columns are kept even for shorter rows. Column 0 holds the check
        // boxes, so a row of five cells needs six columns.
        int width = 4;
        for (const QStringList& row : rows)
            width = std::max(width, int(row.size()));
        if (g->Cols() < width + 1) g->SetCols(width + 1);
        // Column 0 becomes a check box column before the rows are added, so SetCellChecked has
        // boxes to set.
        g->SetColBoolean(0, true);
        for (int i = 0; i < rows.size(); ++i) {
            // The leading tab leaves column 0 empty, so a row's first cell lands in column 1.
            g->AddItem(u"\t"_s + rows[i].join(u'\t'));
            // An empty Checked ticks every row. Otherwise Checked needs one character per row,
            // since at(i) is read for each index.
            const bool on = checked.isEmpty() || checked.at(i) == u'1';
            g->SetCellChecked(2 + i, 0, on ? FlexGrid::Checked : FlexGrid::Unchecked);
        }
        // The mapping is set after the rows: entry n names the source column of field n+1, and an
        // empty entry leaves that field unmapped.
        w->Mapping()->SetMappingCells(mapping);
    }

    // Reads the check column from row 2 down as a string of '1' and '0', one character per data
    // row, in the form the tests' expected values use.
    QString checks() const {
        QString out;
        for (int r = 2; r < w->FG->Rows(); ++r)
            out += w->FG->CellChecked(r, 0) == FlexGrid::Checked ? u'1' : u'0';
        return out;
    }
};

// Forty rows that pass every check of the send.
QList<QStringList> GoodRows(int count = 40) {
    // Row i has receiver 010-1234-(1000+i) and sender 02-555-(1000+i). Index 3, for example,
    // becomes grid row 5 with 010-1234-1003, which the send tidies to 01012341003.
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{u"이름%1"_s.arg(i), u"010-1234-%1"_s.arg(1000 + i), u"02-555-%1"_s.arg(1000 + i),
                            u"안녕하세요 %1"_s.arg(i)};
    return rows;
}

} // namespace

// Each private slot is one test and each *_data slot supplies its rows. Every run builds its own
// Bench, so the window, database, boxes, clock and dispatcher start fresh for each row.
class TestFrmExcelSend : public QObject {
    Q_OBJECT

private slots:
    // ---- load ---------------------------------------------------------------------

    void loadRowRule_data() {
        // row is the grid row of send_rows.xls to check; colour is the expected background of that
        // row's message cell (column 4).
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<quint32>("colour");
        // A receiver that is no number of digits, dashes and blanks is shown as written.
        QTest::newRow("title line") << 2 << u"핸드폰"_s << u"0보내는이"_s << u"메시지"_s << true << 0xFFFFFFu;
        QTest::newRow("receiver without its zero, 8-digit sender, quoted with a comma")
            << 3 << u"010-1234-5678"_s << u"012345678"_s << u"Hello, world"_s << true << 0xFFFFFFu;
        QTest::newRow("receiver with blanks, sender with a dash, doubled quotes")
            << 4 << u"010-1234-5678"_s << u"01234-5678"_s << u"He said \"hi\""_s << true << 0xFFFFFFu;
        QTest::newRow("empty receiver, sender with its zero, empty message")
            << 5 << u""_s << u"0212345678"_s << u""_s << false << 0xFFFFFFu;
        QTest::newRow("a quoted word keeps its quotes")
            << 6 << u"011-2222-3333"_s << u""_s << u"\"word\""_s << true << 0xFFFFFFu;
        QTest::newRow("quoted, comma as second character")
            << 7 << u"016-3333-4444"_s << u""_s << u"\",ab,c\""_s << true << 0xFFFFFFu;
        QTest::newRow("unquoted keeps its letters")
            << 8 << u"017-4444-5555"_s << u""_s << u"Hello, world"_s << true << 0xFFFFFFu;
        // The row names give what each message cell colour stands for; the other rows keep white.
        QTest::newRow("200 characters: three pages")
            << 9 << u"018-5555-6666"_s << u""_s << QString(200, u'a') << true << 0x80FFFFu;
        QTest::newRow("241 characters: cut when sent")
            << 10 << u"019-6666-7777"_s << u""_s << QString(241, u'b') << true << 0xFFC0FFu;
    }
    void loadRowRule() {
        QFETCH(int, row);
        QFETCH(QString, receiver);
        QFETCH(QString, sender);
        QFETCH(QString, message);
        QFETCH(bool, checked);
        QFETCH(quint32, colour);
        Bench b;
        b.load(u"send_rows.xls"_s);
        QVERIFY2(b.boxes.boxes().isEmpty(), qPrintable(b.boxes.texts().join(u'|')));
        FlexGrid* g = b.w->FG;
        // Eleven rows: the two fixed rows plus the nine read from the workbook.
        QCOMPARE(g->Rows(), 11);
        QCOMPARE(g->TextMatrix(row, 2), receiver);
        QCOMPARE(g->TextMatrix(row, 3), sender);
        QCOMPARE(g->TextMatrix(row, 4), message);
        QCOMPARE(g->CellChecked(row, 0) == FlexGrid::Checked, checked);
        // The colour is read from column 4, the message column, where the window marks a message's
        // length.
        QCOMPARE(g->CellBackColor(row, 4), colour);
        // The count is what 전송 acts on: the eight ticked rows, not the
        // row left unticked for want of a receiver.
        QCOMPARE(b.w->Text1->text(), u"8"_s);
        QVERIFY(b.w->CheckFull->isChecked());
    }

    // The receiver column shows a number in a form of its own as written and
    // lays out a number of digits, dashes and blanks, as every window does;
    // 전송 still judges each cell: the first odd form is refused, and with
    // the odd rows unticked the others go to their digits.
    void loadReceiversAsWritten() {
        // Grid rows 2 to 8 hold the seven receivers in order: +82, dotted and bracketed forms at
        // rows 2, 3 and 8, and dashed numbers in between.
        Bench b;
        b.load(u"send_receivers.xls"_s);
        QVERIFY2(b.boxes.boxes().isEmpty(), qPrintable(b.boxes.texts().join(u'|')));
        FlexGrid* g = b.w->FG;
        QStringList shown;
        for (int r = 2; r < g->Rows(); ++r)
            shown << g->TextMatrix(r, 2);
        QCOMPARE(shown, (QStringList{u"+82-10-3000-0002"_s, u"010.3000.0003"_s, u"010-3000-0005"_s,
                                     u"010-3000-0006"_s, u"010-3000-0007"_s, u"010-3000-0008"_s,
                                     u"(010) 3000-0009"_s}));
        // All seven rows are ticked, whatever their form.
        QCOMPARE(b.w->Text1->text(), u"7"_s);

        // The first send is refused at the first odd form: the cursor moves to grid row 2, column
        // 2, and nothing is dispatched.
        Release(b.w->pctSend);
        QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kBadNumber)});
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), 2);
        QCOMPARE(b.dispatch.calls, 0);

        b.boxes.clear();
        // Rows 2, 3 and 8 are the three odd forms, so unticking them leaves the four dashed
        // numbers at rows 4 to 7.
        for (int r : {2, 3, 8})
            g->SetCellChecked(r, 0, FlexGrid::Unchecked);
        Release(b.w->pctSend);
        QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kSent)});
        QStringList targets;
        for (const clsSendObject& m : b.dispatch.messages)
            targets << m.SendTarget();
        // Each message goes to its receiver's digits alone, in grid order.
        QCOMPARE(targets,
                 (QStringList{u"01030000005"_s, u"01030000006"_s, u"01030000007"_s, u"01030000008"_s}));
        // The send's tidying takes the dashes and blanks out of the numbers it
        // judged, and leaves the odd forms as written.
        shown.clear();
        for (int r = 2; r < g->Rows(); ++r)
            shown << g->TextMatrix(r, 2);
        QCOMPARE(shown,
                 (QStringList{u"+82-10-3000-0002"_s, u"010.3000.0003"_s, u"01030000005"_s, u"01030000006"_s,
                              u"01030000007"_s, u"01030000008"_s, u"(010) 3000-0009"_s}));
    }

    // The busy pointer and the progress window while the workbook is read,
    // both gone afterwards; the window gone before the failure's message.
    void loadShowsProgress_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<int>("rows");
        // The note ReadWatch takes while the workbook is being read: the busy pointer and the
        // progress window at zero percent.
        const QString during = u"read: pointer busy, 읽는중 on screen at 0%"_s;
        QTest::newRow("workbook") << u"send_rows.xls"_s << QStringList{during} << 11;
        // A failed read is noted twice: during the read, then at its box with the progress window
        // already gone. A fresh Bench has no earlier workbook, so only the two fixed rows remain.
        QTest::newRow("not a workbook")
            << u"not_a_workbook.xls"_s << QStringList{during, u"box: no progress"_s} << 2;
    }
    void loadShowsProgress() {
        QFETCH(QString, file);
        QFETCH(QStringList, seen);
        QFETCH(int, rows);
        Bench b;
        // The watch is made before the load so it sees the read from its start.
        ReadWatch watch;
        b.load(file);
        QCOMPARE(watch.seen, seen);
        // After a read, good or failed, the pointer is back to normal and no progress window
        // remains.
        QCOMPARE(PointerAndProgress(), u"pointer normal, no progress"_s);
        QCOMPARE(b.w->FG->Rows(), rows);
    }

    // A workbook crafted to break the reader is refused with the window's
    // message; the window goes on and loads the next workbook.
    void loadMalformed_data() { AddMalformedWorkbookRows(); }
    void loadMalformed() {
        QFETCH(QString, file);
        Bench b;
        // A good workbook is loaded first, so the test can show that the malformed one leaves it
        // untouched.
        b.load(u"send_rows.xls"_s);
        QCOMPARE(b.w->FG->Rows(), 11);
        b.load(file);
        QCOMPARE(
            b.boxes.texts(),
            QStringList{
                u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s});
        // The box's title is compared as well as its text.
        QCOMPARE(b.boxes.boxes().constFirst().title, u"확인"_s);
        // The grid keeps the earlier workbook, and the count box its ticked
        // rows (all read but the one without a receiver); the window is not
        // left busy.
        QCOMPARE(b.w->FG->Rows(), 11);
        QCOMPARE(b.w->FG->TextMatrix(2, 1), u"이름"_s);
        // The fourth data row (grid row 5) is the one without a receiver, left unticked by the
        // read.
        QCOMPARE(b.checks(), u"111011111"_s);
        QCOMPARE(b.w->Text1->text(), u"8"_s);
        QVERIFY(!IsMouseBusy(b.w));
        QVERIFY(b.w->pctLoad->isEnabled());
        b.boxes.clear();
        // A later good workbook still loads: four rows are the two fixed rows plus its two data
        // rows.
        b.load(u"eight_columns.xls"_s);
        QVERIFY2(b.boxes.boxes().isEmpty(), qPrintable(b.boxes.texts().join(u'|')));
        QCOMPARE(b.w->FG->Rows(), 4);
        QCOMPARE(b.w->FG->TextMatrix(2, 1), u"홍길동"_s);
    }

    // After a read that fails the grid still holds the earlier workbook: the
    // count box says how many of its rows are ticked, from the failure's
    // message on, and the send takes exactly those.
    void failedReadCountsWhatStays_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The .xls and .xlsx files that fail get both lines of the message; a missing file gets
        // only the first.
        QTest::newRow("not a workbook")
            << u"not_a_workbook.xls"_s
            << u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("office open workbook")
            << u"office_open.xlsx"_s
            << u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("no such file")
            << u"no_such_workbook.xls"_s << u"선택하신 Excel 문서를 열지 못했습니다."_s;
    }
    void failedReadCountsWhatStays() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        Bench b;
        b.load(u"send_rows.xls"_s);
        FlexGrid* g = b.w->FG;
        // The user unticks the title line.
        const QRect title = g->visualRect(g->model()->index(2 - g->FixedRows(), 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, title.center());
        QCOMPARE(b.w->Text1->text(), u"7"_s);

        {
            // Behind the failure's message the count is already the grid's.
            ReadWatch watch;
            // boxNote is appended to the watch's note when a box appears, so the note records the
            // count at the moment of the failure's message.
            watch.boxNote = [&b] { return u"count "_s + b.w->Text1->text(); };
            b.load(file);
            QCOMPARE(watch.seen, (QStringList{u"read: pointer busy, 읽는중 on screen at 0%"_s,
                                              u"box: no progress, count 7"_s}));
        }
        QCOMPARE(b.boxes.texts(), QStringList{message});
        QCOMPARE(g->Rows(), 11);
        // The title line unticked by the test and row 5 unticked by the read; the failed read
        // changed neither.
        QCOMPARE(b.checks(), u"011011111"_s);
        QCOMPARE(b.w->Text1->text(), u"7"_s);

        b.boxes.clear();
        Release(b.w->pctSend);
        QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kSent)});
        QCOMPARE(b.dispatch.calls, 1);
        QStringList sent;
        for (const clsSendObject& m : std::as_const(b.dispatch.messages))
            sent << m.SendTarget();
        // Seven targets: grid rows 3 and 4 both hold 010-1234-5678 in different forms, so the same
        // digits appear twice.
        QCOMPARE(sent, (QStringList{u"01012345678"_s, u"01012345678"_s, u"01122223333"_s, u"01633334444"_s,
                                    u"01744445555"_s, u"01855556666"_s, u"01966667777"_s}));
        // The count shown before sending equals the number of messages the send took.
        QCOMPARE(QString::number(sent.size()), b.w->Text1->text());
    }

    void loadMapping_data() {
        // item is the cboBackNO index; mergeFields lists the fields with a source column, the
        // message field 4 excepted.
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("mapping");
        QTest::addColumn<QList<int>>("mergeFields");
        QTest::newRow("account's number")
            << 0 << QStringList{u"1"_s, u"2"_s, u""_s, u"4"_s, u"5"_s, u"6"_s} << QList<int>{1, 2, 5, 6};
        QTest::newRow("senders from the grid")
            << 1 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s} << QList<int>{1, 2, 3, 5, 6};
    }
    void loadMapping() {
        QFETCH(int, item);
        QFETCH(QStringList, mapping);
        QFETCH(QList<int>, mergeFields);
        Bench b;
        // The index is set and the click handler called directly, as the user's choice would call
        // it, before the load so the mapping is built for that choice.
        b.w->cboBackNO->setCurrentIndex(item);
        b.w->cboBackNO_Click();
        b.load(u"send_rows.xls"_s);
        FlexGrid* g = b.w->FG;
        // Seven columns: the check column plus six fields for the workbook's columns.
        QCOMPARE(g->Cols(), 7);
        const QStringList headers = {
            u"1. 이  름"_s, u"2. 받 는 이"_s, u"3. 보 내 는 이"_s, u"4. 메  세  지  내  용"_s,
            u"5."_s,        u"6."_s};
        QStringList shownHeaders, shownMapping;
        for (int c = 1; c < 7; ++c) {
            shownHeaders << g->TextMatrix(0, c);
            shownMapping << g->TextMatrix(1, c);
            // A header shows whether its field has a source column.
            const bool mapped = !mapping[c - 1].isEmpty();
            QCOMPARE(g->CellBackColor(0, c), mapped ? MappingRow::kMappedBack : MappingRow::kUnmappedBack);
            // FieldColumn(c) answers the source column of field c, here c itself when mapped and 0
            // when not.
            QCOMPARE(b.w->FieldColumn(c), mapped ? c : 0);
        }
        QCOMPARE(shownHeaders, headers);
        QCOMPARE(shownMapping, mapping);
        // After a load the cursor rests on the mapping row.
        QCOMPARE(g->Row(), 1);
        // The library's merge list is answered from the map.
        QCOMPARE(b.w->MappedMergeFields(), mergeFields);
        // The free function MappedColumns answers the same list as the window's method.
        QCOMPARE(MappedColumns(), mergeFields);
    }

    // ---- check-all and send kind ----------------------------------------------------

    void checkFull_data() {
        // before and after are the check strings from b.checks(); count is the expected count box
        // text.
        QTest::addColumn<QStringList>("receivers");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("receiverMapped");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("count");
        // The second number has only nine digits; the first and third are valid once dashes and
        // blanks are removed.
        const QStringList numbers = {u"010-1234-5678"_s, u"010123456"_s, u"011 222 3333"_s};
        // Ticking the box checks only the rows with a valid receiver, so the nine-digit row stays
        // unchecked: 000 becomes 101, counted 2.
        QTest::newRow("ticked: the 9-digit row stays unchecked")
            << numbers << u"000"_s << true << true << u"101"_s << u"2"_s;
        // A row already checked stays checked, but the count still leaves out the nine-digit row:
        // three checked, counted 2.
        QTest::newRow("ticked: the 9-digit row stays checked, not counted")
            << numbers << u"111"_s << true << true << u"111"_s << u"2"_s;
        // Without a receiver column nothing is ticked and the count is 0.
        QTest::newRow("ticked without a receiver column")
            << numbers << u"000"_s << false << true << u"000"_s << u"0"_s;
        QTest::newRow("unticked") << numbers << u"111"_s << true << false << u"000"_s << u"0"_s;
    }
    void checkFull() {
        QFETCH(QStringList, receivers);
        QFETCH(QString, before);
        QFETCH(bool, receiverMapped);
        QFETCH(bool, tick);
        QFETCH(QString, after);
        QFETCH(QString, count);
        Bench b;
        QList<QStringList> rows;
        for (const QString& n : receivers)
            rows << QStringList{u"이름"_s, n, u""_s, u"메시지"_s};
        b.fill(rows, {u"1"_s, receiverMapped ? u"2"_s : u""_s, u""_s, u"4"_s}, before);
        // The box is first set to the opposite state, so the click always moves it to the state
        // under test.
        b.w->CheckFull->setChecked(!tick);
        QTest::mouseClick(b.w->CheckFull, Qt::LeftButton);
        QCOMPARE(b.w->CheckFull->isChecked(), tick);
        QCOMPARE(b.checks(), after);
        QCOMPARE(b.w->Text1->text(), count);
    }

    // Before any workbook the box can still be ticked, and with no data rows the count stays 0.
    void checkFullBeforeLoad() {
        Bench b;
        QTest::mouseClick(b.w->CheckFull, Qt::LeftButton);
        QVERIFY(b.w->CheckFull->isChecked());
        QCOMPARE(b.w->Text1->text(), u"0"_s);
    }

    // The user chooses rows as the instruction says: the title line is
    // unticked by a click on its box, a row by Space, and the count follows.
    void rowBoxesByClickAndSpace() {
        Bench b;
        b.load(u"send_rows.xls"_s);
        FlexGrid* g = b.w->FG;
        // No fixed columns, so grid column 0 is model column 0 and its visual rect is the check
        // box cell.
        QCOMPARE(g->FixedCols(), 0);
        QCOMPARE(b.w->Text1->text(), u"8"_s);
        // The cell is scrolled into view first; a cell off screen has no usable visual rect to
        // click.
        const auto clickBox = [g](int row) {
            g->scrollTo(g->model()->index(row - g->FixedRows(), 0));
            const QRect cell = g->visualRect(g->model()->index(row - g->FixedRows(), 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        };
        // Eight of the nine rows read are checked (the row without a receiver is not).
        clickBox(2);
        QCOMPARE(g->CellChecked(2, 0), int(FlexGrid::Unchecked));
        QCOMPARE(b.w->Text1->text(), u"7"_s);
        // Row 5, left unticked by the read for want of a receiver, is ticked by a click and
        // counted, 7 to 8.
        clickBox(5);
        QCOMPARE(g->CellChecked(5, 0), int(FlexGrid::Checked));
        QCOMPARE(b.w->Text1->text(), u"8"_s);
        clickBox(5);
        QCOMPARE(g->CellChecked(5, 0), int(FlexGrid::Unchecked));
        QCOMPARE(b.w->Text1->text(), u"7"_s);
        // Space toggles the box of the current cell only when the grid has the focus and the
        // cursor is in column 0.
        g->setFocus();
        g->SetRow(3);
        g->SetCol(0);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(g->CellChecked(3, 0), int(FlexGrid::Unchecked));
        QCOMPARE(b.w->Text1->text(), u"6"_s);
        QTest::keyClick(g, Qt::Key_Space);
        QCOMPARE(g->CellChecked(3, 0), int(FlexGrid::Checked));
        QCOMPARE(b.w->Text1->text(), u"7"_s);
        // The send takes the rows as chosen: the title line is not sent.
        Release(b.w->pctSend);
        QCOMPARE(b.dispatch.calls, 1);
        // Rows 3, 4 and 6 to 10: the seven ticked rows, without the title line (row 2) and row 5.
        QCOMPARE(b.dispatch.messages.size(), 7);
    }

    void sendKind() {
        Bench b;
        // The load: immediate, the reservation inputs greyed out.
        QVERIFY(b.w->Option2->isChecked());
        QVERIFY(!b.w->txtReservHour->isEnabled());
        // The clock is set before Option1 is chosen, because choosing a reservation fills the
        // hour, minute and date from now.
        Clock::SetNow(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 30)));
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        QVERIFY(b.w->Option1->isChecked() && !b.w->Option2->isChecked());
        // The hour and minute are written without a leading zero: 9:05 shows as 9 and 5.
        QCOMPARE(b.w->txtReservHour->text(), u"9"_s);
        QCOMPARE(b.w->txtReservMin->text(), u"5"_s);
        QCOMPARE(b.w->DTPicker1->date(), QDate(2026, 3, 10));
        QVERIFY(b.w->txtReservHour->isEnabled() && b.w->txtReservMin->isEnabled() &&
                b.w->DTPicker1->isEnabled());
        QTest::mouseClick(b.w->Option2, Qt::LeftButton);
        QVERIFY(!b.w->txtReservHour->isEnabled() && !b.w->txtReservMin->isEnabled() &&
                !b.w->DTPicker1->isEnabled());
        // Going back to immediate greys the boxes out but keeps the values they had.
        QCOMPARE(b.w->txtReservHour->text(), u"9"_s);
        QCOMPARE(b.w->txtReservMin->text(), u"5"_s);
    }

    // The reservation hour and minute at their two digits, selected as
    // users select and typed or pasted over: the selection gives way.
    void reservationBoxSelectionGivesWay_data() {
        QTest::addColumn<bool>("minute");
        QTest::addColumn<QString>("how");  // as SelectIn takes it
        QTest::addColumn<QString>("keys"); // as PressKeys takes them
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // The row names tell what each key string stands for: typed digits, a paste of the row's
        // pasted text, or Delete.
        QTest::newRow("hour, Ctrl+A, typed") << false << u"Ctrl+A"_s << u"14"_s << QString() << u"14"_s;
        QTest::newRow("minute, Shift+Home, typed")
            << true << u"Shift+Home"_s << u"45"_s << QString() << u"45"_s;
        QTest::newRow("minute, Ctrl+A, pasted") << true << u"Ctrl+A"_s << u"\x16"_s << u"07"_s << u"07"_s;
        QTest::newRow("hour, double click, Delete")
            << false << u"double click"_s << u"\x7f"_s << QString() << QString();
    }
    void reservationBoxSelectionGivesWay() {
        QFETCH(bool, minute);
        QFETCH(QString, how);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        Bench b;
        // At 12:25 both boxes are filled with two digits, the case this test needs (checked next).
        Clock::SetNow(QDateTime(QDate(2026, 3, 10), QTime(12, 25, 30)));
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        QLineEdit* box = minute ? b.w->txtReservMin : b.w->txtReservHour;
        QCOMPARE(box->text().size(), 2);
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        // The selection must exist before the keys; the test checks for it, so a failed selection
        // fails here and not at the compare.
        QVERIFY(SelectIn(box, how, 1));
        QVERIFY(box->hasSelectedText());
        PressKeys(box, keys, pasted);
        QCOMPARE(box->text(), shown);
    }

    // Keys pressed into the reservation boxes as the keyboard sends them:
    // Delete and Backspace at the caret and over a selection, an hour past
    // 23 or a minute past 59 not taken, Tab and Shift+Tab moving on.
    void reservationBoxKeys_data() { AddReservationKeyRows(); }
    void reservationBoxKeys() {
        Bench b;
        Clock::SetNow(QDateTime(QDate(2026, 3, 10), QTime(12, 25, 30)));
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        // The date is set to the next day, so no hour or minute typed by the key rows is in the
        // past and no past-time box appears; the closing compare expects none.
        b.w->DTPicker1->setDate(QDate(2026, 3, 11));
        // PressReservationRow reads the keys and the expected text from the row that
        // AddReservationKeyRows supplied.
        PressReservationRow(b.w->txtReservHour, b.w->txtReservMin);
        QCOMPARE(b.boxes.texts(), QStringList());
    }

    // A paste into the reservation hour or minute, whichever way the user
    // pastes, is typed in at the caret, or refused whole when typing could
    // not have made it (a third digit, a letter): the box keeps its text.
    void reservationPasteTypedOrRefused_data() { AddReservationPasteRows(); }
    void reservationPasteTypedOrRefused() {
        // The Qt translation has to install before the window is built; the test stops when it
        // does not.
        QVERIFY(InstallQtTranslation());
        Bench b;
        Clock::SetNow(QDateTime(QDate(2026, 3, 10), QTime(12, 25, 30)));
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        PasteReservationRow(b.w->txtReservHour, b.w->txtReservMin);
        QCOMPARE(b.boxes.texts(), QStringList());
    }

    void senderChoice() {
        // An account without a callback number, given as an empty string.
        Bench b{QString()};
        // An account without a number: the first item is empty, so is the box.
        QCOMPARE(b.w->cboBackNO->count(), 2);
        QCOMPARE(b.w->cboBackNO->itemText(0), QString());
        QCOMPARE(b.w->txtBackNo->text(), QString());
        b.w->cboBackNO->setCurrentIndex(1);
        b.w->cboBackNO_Click();
        // Choosing senders from the grid puts the sender field's header in the sender box.
        QCOMPARE(b.w->txtBackNo->text(), u"3. 보 내 는 이"_s);
    }

    // ---- send -----------------------------------------------------------------------

    void senderMode_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("senderCell");
        QTest::addColumn<QString>("callBack"); // or the refusal
        // typed is the digits of the 031-555-6666 that the test types; own is the digits of the
        // sender cell 02-111-2222.
        const QString account = u"0212345678"_s;
        const QString typed = u"0315556666"_s;
        const QString own = u"021112222"_s;
        const QString noSender = Text(ExcelSendText::kNoSender);
        const QString notEnough = Text(ExcelSendText::kNotEnough);
        for (const QString& acc : {account, QString()}) {
            for (int item : {0, 1}) {
                for (bool t : {false, true}) {
                    for (const QString& cell : {QString(), u"02-111-2222"_s}) {
                        QString expected;
                        // A typed number wins over every other choice, with its dashes removed.
                        if (t)
                            expected = typed;
                        else if (item == 0)
                            expected = acc.isEmpty() ? noSender : account;
                        else if (!cell.isEmpty())
                            expected = own;
                        else
                            expected = acc.isEmpty() ? notEnough : account;
                        // Sixteen rows, one for each mix of account, item, typing and sender cell.
                        QTest::addRow("account %s, item %d, %s, sender cell %s",
                                      acc.isEmpty() ? "none" : "set", item, t ? "typed over" : "as chosen",
                                      cell.isEmpty() ? "empty" : "set")
                            << acc << item << t << cell << expected;
                    }
                }
            }
        }
    }
    void senderMode() {
        QFETCH(QString, account);
        QFETCH(int, item);
        QFETCH(bool, typed);
        QFETCH(QString, senderCell);
        QFETCH(QString, callBack);
        Bench b(account);
        b.fill({{u"홍길동"_s, u"010-1234-5678"_s, senderCell, u"안녕하세요"_s}},
               {u"1"_s, u"2"_s, u"3"_s, u"4"_s});
        b.w->cboBackNO->setCurrentIndex(item);
        b.w->cboBackNO_Click();
        if (typed) b.w->txtBackNo->setText(u"031-555-6666"_s);
        Release(b.w->pctSend);
        // A row is told a number from a refusal text by its leading zero.
        if (callBack.startsWith(u'0')) {
            QCOMPARE(b.dispatch.calls, 1);
            QCOMPARE(b.dispatch.messages.size(), 1);
            QCOMPARE(b.dispatch.messages[0].CallBackNo(), callBack);
            QCOMPARE(b.dispatch.messages[0].SendTarget(), u"01012345678"_s);
            // The title passed to the dispatcher is the row's message text.
            QCOMPARE(b.dispatch.title, u"안녕하세요"_s);
            QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kSent)});
        } else {
            QCOMPARE(b.dispatch.calls, 0);
            QCOMPARE(b.boxes.texts(), QStringList{callBack});
            // A refusal box carries the information icon and the window's title.
            QCOMPARE(b.boxes.boxes()[0].icon, MsgIcon::Information);
            QCOMPARE(b.boxes.boxes()[0].title, u"확인"_s);
        }
    }

    void checkOrder_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("mapping");
        QTest::addColumn<int>("badCol");
        QTest::addColumn<QString>("badValue");
        QTest::addColumn<bool>("badChecked");
        // An empty refusal means the send must go through.
        QTest::addColumn<QString>("refusal"); // empty: sent
        // top, row and col describe the refused cell: -1 marks a value the test does not check.
        // col is checked in every refusal.
        QTest::addColumn<int>("top");         // -1: not looked at
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        const QStringList all = {u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        const QString acc = u"0212345678"_s;
        // With own senders and no sender column the refusal comes before any row is judged, so the
        // grid top is row 1 and the cursor column 0.
        QTest::newRow("own senders without a sender column")
            << QString() << 1 << QStringList{u"1"_s, u"2"_s, u""_s, u"4"_s} << 0 << QString() << true
            << Text(ExcelSendText::kNoSender) << 1 << -1 << 0;
        // A missing field is found before the rows: the cursor goes to row 2, column 0, and the
        // top row is not checked.
        QTest::newRow("no receiver column")
            << acc << 0 << QStringList{u"1"_s, u""_s, u"3"_s, u"4"_s} << 0 << QString() << true
            << Text(ExcelSendText::kNoReceiverField) << -1 << 2 << 0;
        QTest::newRow("no message column")
            << acc << 0 << QStringList{u"1"_s, u"2"_s, u"3"_s, u""_s} << 0 << QString() << true
            << Text(ExcelSendText::kNoMessageField) << -1 << 2 << 0;
        // A receiver of a single blank counts as empty. The grid scrolls the refused row 6 to the
        // top and puts the cursor on the bad cell.
        QTest::newRow("empty receiver")
            << acc << 0 << all << 2 << u" "_s << true << Text(ExcelSendText::kNotEnough) << 6 << 6 << 2;
        QTest::newRow("empty sender with own senders")
            << QString() << 1 << all << 3 << u""_s << true << Text(ExcelSendText::kNotEnough) << 6 << 6 << 3;
        QTest::newRow("blank message")
            << acc << 0 << all << 4 << u"   "_s << true << Text(ExcelSendText::kNotEnough) << 6 << 6 << 4;
        QTest::newRow("short number") << acc << 0 << all << 2 << u"010-1234"_s << true
                                      << Text(ExcelSendText::kBadNumber) << 6 << 6 << 2;
        QTest::newRow("other prefix") << acc << 0 << all << 2 << u"020-1234-5678"_s << true
                                      << Text(ExcelSendText::kBadPrefix) << 6 << 6 << 2;
        // An unchecked row is not judged, so its bad prefix does not stop the send.
        QTest::newRow("a bad unchecked row passes")
            << acc << 0 << all << 2 << u"020-1234-5678"_s << false << QString() << -1 << -1 << -1;
    }
    void checkOrder() {
        QFETCH(QString, account);
        QFETCH(int, item);
        QFETCH(QStringList, mapping);
        QFETCH(int, badCol);
        QFETCH(QString, badValue);
        QFETCH(bool, badChecked);
        QFETCH(QString, refusal);
        QFETCH(int, top);
        QFETCH(int, row);
        QFETCH(int, col);
        Bench b(account);
        QList<QStringList> rows = GoodRows();
        // Every row starts ticked; only the row under test may be unticked.
        QString checked(rows.size(), u'1');
        // Data row 4 is grid row 6 (2 + 4). badCol is a grid column, and cell index badCol - 1 is
        // that column, since fill starts the cells at column 1.
        if (badCol > 0) rows[4][badCol - 1] = badValue; // grid row 6
        if (!badChecked) checked[4] = u'0';
        b.fill(rows, mapping, checked);
        b.w->cboBackNO->setCurrentIndex(item);
        b.w->cboBackNO_Click();
        FlexGrid* g = b.w->FG;
        // The grid is scrolled to row 20 first, so scrolling to the refused row 6 shows in
        // TopRow().
        g->SetTopRow(20);
        Release(b.w->pctSend);
        if (refusal.isEmpty()) {
            QCOMPARE(b.dispatch.calls, 1);
            // Forty rows less the one unchecked bad row: 39 messages.
            QCOMPARE(b.dispatch.messages.size(), 39);
            // A send that goes through leaves its rows ticked.
            QCOMPARE(b.checks().count(u'1'), 39);
            return;
        }
        QCOMPARE(b.dispatch.calls, 0);
        QCOMPARE(b.boxes.texts(), QStringList{refusal});
        if (top >= 0) QCOMPARE(g->TopRow(), top);
        if (row >= 0) QCOMPARE(g->Row(), row);
        QCOMPARE(g->Col(), col);
        // The rows are judged top down and tidied as they pass: row 5 (index 3) is in digits, and
        // row 7 (index 5) keeps its dashes because the send stopped at row 6.
        if (row == 6) {
            // Rows above the refused one are tidied, rows below it are not.
            QCOMPARE(g->TextMatrix(5, 2), u"01012341003"_s);
            QCOMPARE(g->TextMatrix(7, 2), u"010-1234-1005"_s);
        }
    }

    // The reservation date typed part by part in any order, then 전송
    // pressed while the box still has the focus: the sending is reserved
    // for the date typed, or the last day of its month.
    void typedReservationDate_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("moment");
        // The day typed first is kept even when the month shown at that moment cannot hold it, so
        // typing 03 afterwards gives 31 March.
        QTest::newRow("day first, then a longer month")
            << QStringList{u"d31"_s, u"M03"_s} << u"2024-03-31 10:30:00"_s;
        // February 2024 ends on the 29th, so day 31 becomes 29.
        QTest::newRow("day past February's end") << QStringList{u"d31"_s} << u"2024-02-29 10:30:00"_s;
        // Day 29 becomes 28 in 2025, then 29 again when 2024 is typed back.
        QTest::newRow("29, a common year, then the leap year again")
            << QStringList{u"d29"_s, u"y2025"_s, u"y2024"_s} << u"2024-02-29 10:30:00"_s;
        // April holds 30 days, but May gets the 31 that was typed.
        QTest::newRow("month, day, then a longer month")
            << QStringList{u"M04"_s, u"d31"_s, u"M05"_s} << u"2024-05-31 10:30:00"_s;
        QTest::newRow("year, month and day in order, a common year")
            << QStringList{u"y2025"_s, u"M02"_s, u"d29"_s} << u"2025-02-28 10:30:00"_s;
    }
    void typedReservationDate() {
        QFETCH(QStringList, steps);
        QFETCH(QString, moment);
        Bench b;
        // The clock starts the date box in February of the leap year 2024.
        Clock::SetNow(QDateTime(QDate(2024, 2, 5), QTime(9, 0)));
        // Without a sender column the account's number is the sender, so both rows pass.
        b.fill(GoodRows(2), {u"1"_s, u"2"_s, u""_s, u"4"_s});
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        b.w->txtReservHour->setText(u"10"_s);
        b.w->txtReservMin->setText(u"30"_s);
        // Sent right after typing, with the focus still in the date box: the send must take the
        // date typed, not one committed later.
        QVERIFY(TypeDateParts(b.w->DTPicker1, steps));
        Release(b.w->pctSend);
        QCOMPARE(b.dispatch.calls, 1);
        QCOMPARE(b.dispatch.messages.size(), 2);
        for (const clsSendObject& m : std::as_const(b.dispatch.messages))
            QCOMPARE(m.sendTime(), moment);
        // The date box shows the reserved date, the first ten characters of moment.
        QCOMPARE(b.w->DTPicker1->text(), moment.left(10));
    }

    void levelAndMoment_data() {
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("level"); // empty: refused
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("focus");
        // An immediate send is level 3 and each message carries the clock's now; a reservation is
        // level 4.
        QTest::newRow("immediate") << false << QString() << QString() << u"3"_s << u"2026-03-10 14:30:15"_s
                                   << QString();
        QTest::newRow("reserved 9:5")
            << true << u"9"_s << u"5"_s << u"4"_s << u"2007-05-01 09:05:00"_s << QString();
        // A second digit past 23 or 59 is not taken: the first one is the time.
        QTest::newRow("hour 24 typed")
            << true << u"24"_s << u"5"_s << u"4"_s << u"2007-05-01 02:05:00"_s << QString();
        // Minute "60" keeps only its 6, so the time is 09:06.
        QTest::newRow("minute 60 typed")
            << true << u"9"_s << u"60"_s << u"4"_s << u"2007-05-01 09:06:00"_s << QString();
        QTest::newRow("minute 99 typed")
            << true << u"23"_s << u"99"_s << u"4"_s << u"2007-05-01 23:09:00"_s << QString();
        // An empty hour is refused with kPastTime, and the focus goes to the hour box.
        QTest::newRow("empty hour") << true << u""_s << u"5"_s << QString() << QString()
                                    << u"txtReservHour"_s;
    }
    void levelAndMoment() {
        QFETCH(bool, reserved);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, level);
        QFETCH(QString, moment);
        QFETCH(QString, focus);
        Bench b;
        Clock::SetNow(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 15)));
        b.fill(GoodRows(3), {u"1"_s, u"2"_s, u""_s, u"4"_s});
        if (reserved) {
            QTest::mouseClick(b.w->Option1, Qt::LeftButton);
            b.w->DTPicker1->setDate(QDate(2007, 5, 1));
            // Typed as a user types them; 전송 is pressed with the focus in
            // the hour box.
            TypeOver(b.w->txtReservMin, minute);
            TypeOver(b.w->txtReservHour, hour);
        }
        Release(b.w->pctSend);
        if (level.isEmpty()) {
            QCOMPARE(b.dispatch.calls, 0);
            QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kPastTime)});
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), focus);
            return;
        }
        QCOMPARE(b.dispatch.calls, 1);
        QCOMPARE(b.dispatch.level, level);
        QCOMPARE(b.dispatch.messages.size(), 3);
        for (const clsSendObject& m : std::as_const(b.dispatch.messages))
            QCOMPARE(m.sendTime(), moment);
        // The send time passed to the dispatcher is the clock's now even for a reservation; the
        // reserved moment is carried by each message.
        QCOMPARE(b.dispatch.sendTime, u"2026-03-10 14:30:15"_s);
        // The busy state is over: each control as it was before the send.
        QVERIFY(b.w->pctSend->isEnabled());
        // The reservation boxes are enabled again only when the send was reserved.
        QCOMPARE(b.w->txtReservHour->isEnabled(), reserved);
        QCOMPARE(b.w->txtReservMin->isEnabled(), reserved);
    }

    void outcome_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("answered");
        QTest::addColumn<bool>("refused");
        // The number of recipients whose first page's result is not known, written into the
        // report's recipient counts.
        QTest::addColumn<int>("startNotKnown"); // recipients whose first page is not known held
        QTest::addColumn<QString>("box");       // "" for none
        // They may still come: no invitation to send again.
        const QString mayCome =
            u"전송 결과는 늦게 도착할 수 있으며, 도착하면 전송내역 조회에 표시됩니다.\r"
            "결과를 확인하기 전에 다시 전송하면 같은 메시지가 두 번 전송될 수 있습니다."_s;
        // When every packet is answered, the plain sent box is shown.
        QTest::newRow("every packet answered") << 0 << 2 << 2 << false << 0 << Text(ExcelSendText::kSent);
        QTest::newRow("a packet unanswered")
            << 0 << 2 << 1 << false << 0 << u"전송 결과를 받지못했습니다.\r"_s + mayCome;
        QTest::newRow("refused") << 0 << 2 << 0 << true << 0
                                 << u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다."_s;
        // The resend of page 1 refused while its first sending is
        // unanswered: the server may hold page 1. Neither failed nor
        // refused is said, or the user would send it again.
        QTest::newRow("refused resend, the start not known")
            << 0 << 2 << 0 << true << 2
            << u"2명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다.\r"_s + mayCome;
        // For results 1 and 2 the window shows no box of its own.
        QTest::newRow("balance too low") << 1 << 0 << 0 << false << 0 << QString();
        QTest::newRow("a sending under way") << 2 << 0 << 0 << false << 0 << QString();
    }
    void outcome() {
        QFETCH(int, result);
        QFETCH(int, built);
        QFETCH(int, answered);
        QFETCH(bool, refused);
        QFETCH(int, startNotKnown);
        QFETCH(QString, box);
        Bench b;
        b.dispatch.result = result;
        b.dispatch.report = Report(built, answered);
        // Refused: the packet after the answered ones is marked sent and refused, so answered + 1
        // packets left and the rest did not.
        if (refused) {
            // The packet after those answered was refused; the rest never left.
            b.dispatch.report.end = SendEnd::Refused;
            b.dispatch.report.packetsSent = answered + 1;
            b.dispatch.report.packetsRefused = 1;
        }
        // One packet is left outstanding, and the same number of recipients is marked not whole,
        // unknown in part and unknown.
        if (startNotKnown > 0) {
            SendReport& r = b.dispatch.report;
            r.packetsOutstanding = 1;
            r.recipientsNotWhole = r.recipientsUnknownInPart = r.recipientsUnknown = startNotKnown;
        }
        b.fill(GoodRows(2), {u"1"_s, u"2"_s, u""_s, u"4"_s});
        Release(b.w->pctSend);
        QCOMPARE(b.dispatch.calls, 1);
        // An empty expected box means no box at all.
        QCOMPARE(b.boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    }

    // The real engine against a server that refuses the first packet.
    void refusedByTheServer() {
        Bench b;
        // An empty dispatcher makes the window use its own sending; DispatchRecorder's destructor
        // puts the earlier one back.
        SetExcelSendDispatcher({});
        gUserID = u"tester"_s;
        ScriptedPeer peer;
        // The scripted peer answers each frame whose three characters from offset 4 read "SCQ"
        // with the fixed refusal frame.
        peer.onFrame([&peer](const QByteArray& f) {
            if (f.mid(4, 3) == "SCQ") peer.send("0010NOSSCR");
        });
        // The socket form is loaded and connected to the peer before the send, and the test waits
        // for the connection.
        frmSocket::Load();
        ConnectServer(peer.host(), peer.port());
        QTRY_VERIFY(IsConnected());
        // Twenty-five rows with a sender column, so every row is judged and sent.
        b.fill(GoodRows(25), {u"1"_s, u"2"_s, u"3"_s, u"4"_s});
        Release(b.w->pctSend);
        QCOMPARE(b.boxes.texts(), QStringList{u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다.\r"
                                              "25명에게 메시지가 전송되지 못했습니다."_s});
        QCOMPARE(b.boxes.boxes().first().icon, MsgIcon::Information);
        QCOMPARE(b.boxes.boxes().first().title, u"확인"_s);
        // One SCQ frame only: the refusal ends the send after the first packet.
        QCOMPARE(peer.framesOf("SCQ").size(), 1);
        QSqlQuery q(gDBCon());
        // Each of the 25 recipients is recorded in tblSendNo with return code '02'.
        QVERIFY(q.exec(u"SELECT count(*) FROM tblSendNo WHERE ReturnCode = '02'"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 25);
        // The rows stay for another try.
        QCOMPARE(b.checks(), QString(25, u'1'));
        frmSocket::Unload();
    }

    // Closing the window while its send runs is refused, and the send ends
    // with both windows usable again.
    void closeDuringTheSend() {
        Bench b;
        // The main window is shown so its busy pointer can be checked along with this window's.
        QPointer<MDImain> main = Form<MDImain>();
        main->show();
        // closed starts true, so the test passes only if UnloadForm answers false from inside the
        // send.
        bool busyInside = false;
        bool closed = true;
        SetExcelSendDispatcher([&](clsSendInfo&, const QString&, QString&, const QString&, SendReport* r) {
            busyInside = IsMouseBusy(main) && IsMouseBusy(b.w);
            // The close is asked for while the dispatch is still running; it must be refused and
            // the window kept.
            closed = UnloadForm(b.w);
            // Events are processed inside the send, so a close or deletion left pending would take
            // effect before the checks.
            QCoreApplication::processEvents();
            if (r) *r = Report(1, 1);
            return 0;
        });
        b.fill(GoodRows(2), {u"1"_s, u"2"_s, u""_s, u"4"_s});
        Release(b.w->pctSend);
        QVERIFY(busyInside);
        QVERIFY(!closed);
        QVERIFY(b.w);
        QVERIFY(b.w->isVisible());
        QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kSent)});
        QVERIFY(!IsMouseBusy(main));
        QVERIFY(!IsMouseBusy(b.w));
        QVERIFY(b.w->pctSend->isEnabled());
        // Once the send is over the window closes.
        Release(b.w->pctExit);
        QTRY_VERIFY(b.w.isNull());
        // The main window is not owned by the Bench, so the test deletes it.
        delete main;
    }

    void nothingToSend_data() {
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("rows");
        // All rows present but none ticked, or no data row at all: both are refused with kNoData.
        QTest::newRow("every row unchecked") << u"000"_s << true;
        QTest::newRow("no data row") << QString() << false;
    }
    void nothingToSend() {
        QFETCH(QString, checked);
        QFETCH(bool, rows);
        Bench b;
        if (rows) b.fill(GoodRows(3), {u"1"_s, u"2"_s, u""_s, u"4"_s}, checked);
        Release(b.w->pctSend);
        QCOMPARE(b.dispatch.calls, 0);
        QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kNoData)});
        // The refusal comes before the sending progress window is loaded.
        QVERIFY(!IsLoaded<FrmSending>());
    }

    // ---- template merge --------------------------------------------------------------

    void mergeChecked() {
        Bench b;
        // Three rows with a region in column 5; checked 101 leaves the middle row out of the
        // merge.
        b.fill({{u"홍길동"_s, u"01012345678"_s, u""_s, u"첫줄\n둘째줄"_s, u"서울"_s},
                {u"김철수"_s, u"01098765432"_s, u""_s, u"그대로"_s, u"부산"_s},
                {u"박민수"_s, u"01011112222"_s, u""_s, u"원래"_s, u" "_s}},
               {u"1"_s, u"2"_s, u""_s, u"4"_s, u"5"_s}, u"101"_s);
        // The unchecked row's message cell is given its own colour, to show the merge leaves both
        // its text and its colour.
        b.w->FG->SetCellBackColor(3, 4, 0x80FFFF);
        QString startText;
        // The library is replaced by a lambda that records its start text and hands back two
        // pages, the first of 76 characters ending in [1] and the second " [5]  ", with an empty
        // third page.
        ExcelLibraryOpener previous = SetExcelLibraryOpener([&startText](const QString& text) {
            startText = text;
            gMsgPage[1] = QString(76, u'x') + u"[1]"_s;
            gMsgPage[2] = u" [5]  "_s;
            gMsgPage[3] = QString();
            gMsgPageCount = 2;
            return gMsgPageCount;
        });
        Release(b.w->pctInputMsg);
        SetExcelLibraryOpener(std::move(previous));
        // The library starts from the first checked row's message, its line feed written as CR LF.
        QCOMPARE(startText, u"첫줄\r\n둘째줄"_s);
        FlexGrid* g = b.w->FG;
        // [1] becomes the name and [5] the region, and the trailing blanks of page two are
        // dropped: 76 + 2×3 + 1 + 2×2 = 87 bytes, counting each Korean character as two.
        QCOMPARE(g->TextMatrix(2, 4), QString(76, u'x') + u"홍길동 서울"_s);
        QCOMPARE(g->CellBackColor(2, 4), 0xE5FFE8u); // 87 bytes: two pages
        QCOMPARE(g->TextMatrix(3, 4), u"그대로"_s);
        QCOMPARE(g->CellBackColor(3, 4), 0x80FFFFu);
        // A region of one blank merges as "**".
        QCOMPARE(g->TextMatrix(4, 4), QString(76, u'x') + u"박민수 **"_s);
        // The page count is cleared after the merge, so pages handed back do not carry over to the
        // next merge.
        QCOMPARE(gMsgPageCount, 0);
        QVERIFY(b.boxes.boxes().isEmpty());
    }

    // A cell that only looks like a mask (an emoticon, a lone "_") is a
    // value; what a date box shows untouched is none.
    void mergeKeepsMaskLikeCells() {
        Bench b;
        b.fill({{u"홍길동"_s, u"01012345678"_s, u""_s, u""_s, u"_"_s},
                {u"김철수"_s, u"01098765432"_s, u""_s, u""_s, u"-_-"_s},
                {u"박민수"_s, u"01011112222"_s, u""_s, u""_s, u"____-__-__"_s}},
               {u"1"_s, u"2"_s, u""_s, u"4"_s, u"5"_s}, u"111"_s);
        ExcelLibraryOpener previous = SetExcelLibraryOpener([](const QString&) {
            // One page template for every row; the row's fifth column fills [5].
            HandBackPages({u"[1]님 [5]"_s, QString(), QString()});
            return gMsgPageCount;
        });
        Release(b.w->pctInputMsg);
        SetExcelLibraryOpener(std::move(previous));
        QCOMPARE(b.w->FG->TextMatrix(2, 4), u"홍길동님 _"_s);
        QCOMPARE(b.w->FG->TextMatrix(3, 4), u"김철수님 -_-"_s);
        // The date mask left as the box shows it untouched counts as no value and merges as "**",
        // while "_" and "-_-" merge as written.
        QCOMPARE(b.w->FG->TextMatrix(4, 4), u"박민수님 **"_s);
    }

    void libraryMergeList() {
        // The library in its spreadsheet mode offers the fields fed by a
        // column, the message excepted, and starts from the first message.
        Bench b;
        b.load(u"send_rows.xls"_s);
        // The library is opened in its spreadsheet mode with a start text.
        QPointer<frmMessage> library = LoadMessageLibrary(MsgLibraryCaller::Spreadsheet, u"안녕"_s);
        QVERIFY(library);
        QVERIFY(frmMessage::ExcelMode);
        QStringList entries;
        for (int i = 0; i < library->cmbMarge->count(); ++i)
            entries << library->cmbMarge->itemText(i);
        // With the account's number chosen by default, field 3 has no column and field 4 is the
        // message, so the list is 1, 2, 5, 6.
        QCOMPARE(entries, (QStringList{u"1"_s, u"2"_s, u"5"_s, u"6"_s}));
        QCOMPARE(library->txtMessage[0]->toPlainText(), u"안녕"_s);
        UnloadForm(library);
    }

    void mergeNothingBack_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed by the close box") << u"close"_s;
        QTest::newRow("cleared, then closed") << u"clear"_s;
        QTest::newRow("confirmed with empty pages") << u"empty"_s;
    }
    void mergeNothingBack() {
        QFETCH(QString, how);
        Bench b;
        // A 100-character message, shown in the same colour as mergeChecked's two-page result.
        b.fill({{u"홍길동"_s, u"01012345678"_s, u""_s, QString(100, u'a')}}, {u"1"_s, u"2"_s, u""_s, u"4"_s});
        ExcelLibraryOpener previous = SetExcelLibraryOpener([how](const QString&) {
            if (how == u"clear"_s) {
                gMsgPage[1] = u"abc"_s;
                // Page 1 is set and then cleared, so what is handed back is nothing.
                ClearHandBack();
            } else if (how == u"empty"_s) {
                // Pages of blanks or a bare line feed count as nothing handed back.
                HandBackPages({u"  "_s, QString(), u"\n"_s});
            }
            return gMsgPageCount;
        });
        Release(b.w->pctInputMsg);
        SetExcelLibraryOpener(std::move(previous));
        // When nothing comes back, the cell keeps its text and colour and no box is shown.
        QCOMPARE(b.w->FG->TextMatrix(2, 4), QString(100, u'a'));
        QCOMPARE(b.w->FG->CellBackColor(2, 4), 0xE5FFE8u);
        QVERIFY(b.boxes.boxes().isEmpty());
    }

    void mergeRefused_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("message");
        // With no data row the merge asks for a read first; with rows but no message column it
        // names the missing field.
        QTest::newRow("no data row") << false << Text(ExcelSendText::kReadFirst);
        QTest::newRow("no message column") << true << Text(ExcelSendText::kNoMessageField);
    }
    void mergeRefused() {
        QFETCH(bool, rows);
        QFETCH(QString, message);
        Bench b;
        if (rows) b.fill(GoodRows(2), {u"1"_s, u"2"_s, u""_s, u""_s});
        int opened = 0;
        ExcelLibraryOpener previous = SetExcelLibraryOpener([&opened](const QString&) {
            ++opened;
            return 0;
        });
        Release(b.w->pctInputMsg);
        SetExcelLibraryOpener(std::move(previous));
        // Either refusal comes before the library is opened.
        QCOMPARE(opened, 0);
        QCOMPARE(b.boxes.texts(), QStringList{message});
        QCOMPARE(b.boxes.boxes()[0].title, u"확인"_s);
    }

    void previewCounter() {
        Bench b;
        // Twenty digits and a CR LF count 21 bytes, so the line break counts as one byte; one
        // page.
        b.w->txtMessage1->setPlainText(u"12345678901234567890\r\n"_s);
        QCOMPARE(b.w->lblByte->text(), u"21 Byte"_s);
        QCOMPARE(b.w->lblCallCNT->text(), u"1"_s);
    }

    // ---- refusal filter ----------------------------------------------------------------

    void spamFilter_data() {
        QTest::addColumn<QStringList>("receivers");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("countBefore");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("countAfter");
        QTest::addColumn<QString>("message");
        // The box shown when no ticked receiver is on the refusal list.
        const QString none = u"선택 발송될 내용중에 수신거부된 핸드폰 번호가 존재하지 않습니다."_s;
        // Dashes are removed before matching: the first two match the seeded list, so two are
        // unticked and the count goes from 3 to 1.
        QTest::newRow("dashes against digits")
            << QStringList{u"010-1234-5678"_s, u"011-9876-5432"_s, u"016-111-2222"_s} << u"111"_s << u"3"_s
            << u"001"_s << u"1"_s << u"선택 발송될 핸드폰 수신번호중 2건의 데이타가 수신거부 되었습니다."_s;
        // The same number in two forms is refused twice.
        QTest::newRow("the same number twice")
            << QStringList{u"010-1234-5678"_s, u"010 1234 5678"_s} << u"11"_s << u"2"_s << u"00"_s << u"0"_s
            << u"선택 발송될 핸드폰 수신번호중 2건의 데이타가 수신거부 되었습니다."_s;
        // Dots are not removed, so the dotted number does not match.
        QTest::newRow("dots do not match")
            << QStringList{u"010.1234.5678"_s} << u"1"_s << u"1"_s << u"1"_s << u"1"_s << none;
        // A lone quote in a cell is matched as a value and does not break the lookup; the second
        // row is refused.
        QTest::newRow("a quote in the cell")
            << QStringList{u"'"_s, u"01012345678"_s} << u"11"_s << u"2"_s << u"10"_s << u"1"_s
            << u"선택 발송될 핸드폰 수신번호중 1건의 데이타가 수신거부 되었습니다."_s;
        QTest::newRow("an unchecked listed row is not looked at")
            << QStringList{u"010-1234-5678"_s, u"016-111-2222"_s} << u"01"_s << u"1"_s << u"01"_s << u"1"_s
            << none;
        // With nothing ticked, the box says nothing was selected.
        QTest::newRow("nothing checked") << QStringList{u"010-1234-5678"_s} << u"0"_s << u"0"_s << u"0"_s
                                         << u"0"_s << u"발송될 내용이 한건도 선택되지 않았습니다."_s;
        // When the count box holds no number it is left as written, while the row is still
        // unticked.
        QTest::newRow("count box not a number")
            << QStringList{u"010-1234-5678"_s} << u"1"_s << u"x"_s << u"0"_s << u"x"_s
            << u"선택 발송될 핸드폰 수신번호중 1건의 데이타가 수신거부 되었습니다."_s;
    }
    void spamFilter() {
        QFETCH(QStringList, receivers);
        QFETCH(QString, before);
        QFETCH(QString, countBefore);
        QFETCH(QString, after);
        QFETCH(QString, countAfter);
        QFETCH(QString, message);
        Bench b;
        QSqlQuery seed(gDBCon());
        // Seeds the refusal list with the two numbers the rows match.
        QVERIFY(seed.exec(u"INSERT INTO tblSpam (SpamNumber) VALUES ('01012345678'), ('01198765432')"_s));
        QList<QStringList> rows;
        for (const QString& r : receivers)
            rows << QStringList{u"이름"_s, r, u""_s, u"메시지"_s};
        b.fill(rows, {u"1"_s, u"2"_s, u""_s, u"4"_s}, before);
        // The filter subtracts the refused rows from the count box's value, so the test sets the
        // starting count itself.
        b.w->Text1->setText(countBefore);
        Release(b.w->pctSpamBreak);
        QCOMPARE(b.checks(), after);
        QCOMPARE(b.w->Text1->text(), countAfter);
        QCOMPARE(b.boxes.texts(), QStringList{message});
        QCOMPARE(b.boxes.boxes()[0].icon, MsgIcon::None);
        FlexGrid* g = b.w->FG;
        for (int i = 0; i < receivers.size(); ++i) {
            // A refused row is painted 0xA0FFFF in every column; every other row in none.
            const bool refused = before[i] == u'1' && after[i] == u'0';
            for (int c = 0; c < g->Cols(); ++c)
                QCOMPARE(g->CellBackColor(2 + i, c) == 0xA0FFFFu, refused);
        }

        // A second press finds the refused rows unchecked and counts nothing.
        b.boxes.clear();
        Release(b.w->pctSpamBreak);
        QCOMPARE(b.checks(), after);
        QCOMPARE(b.w->Text1->text(), countAfter);
        // With rows still ticked the second press finds no listed number; with none ticked it says
        // nothing was selected.
        QCOMPARE(b.boxes.texts(),
                 QStringList{after.contains(u'1') ? none() : u"발송될 내용이 한건도 선택되지 않았습니다."_s});
    }

    void spamFilterFails() {
        Bench b;
        QSqlQuery drop(gDBCon());
        // Dropping the table makes the lookup fail.
        QVERIFY(drop.exec(u"DROP TABLE tblSpam"_s));
        b.fill({{u"이름"_s, u"010-1234-5678"_s, u""_s, u"메시지"_s}}, {u"1"_s, u"2"_s, u""_s, u"4"_s});
        b.w->Text1->setText(u"1"_s);
        Release(b.w->pctSpamBreak);
        QCOMPARE(b.boxes.boxes().size(), 1);
        // The error box names the table, and the rows, the count and the colours are left as they
        // were.
        QVERIFY2(b.boxes.texts()[0].contains(u"tblSpam"_s), qPrintable(b.boxes.texts()[0]));
        QCOMPARE(b.checks(), u"1"_s);
        QCOMPARE(b.w->Text1->text(), u"1"_s);
        QVERIFY(b.w->FG->CellBackColor(2, 1) != 0xA0FFFFu);
    }

    void spamFilterWithoutReceiver() {
        Bench b;
        b.fill({{u"이름"_s, u"010-1234-5678"_s, u""_s, u"메시지"_s}}, {u"1"_s, u""_s, u""_s, u"4"_s});
        Release(b.w->pctSpamBreak);
        // Without a receiver column the filter refuses and leaves the ticks alone.
        QCOMPARE(b.boxes.texts(), QStringList{Text(ExcelSendText::kNoReceiverField)});
        QCOMPARE(b.checks(), u"1"_s);
    }

    // ---- reservation boxes, cancel, exit ---------------------------------------------------

    void reservationBoxes_data() {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<bool>("leaveMinute");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("hourAfter");
        QTest::addColumn<QString>("minuteAfter");
        // At 14:30 today hour 13 is past: a box is shown and the boxes go back to now, 14 and 30.
        QTest::newRow("hour 13") << 0 << false << u"13"_s << u"30"_s << true << u"14"_s << u"30"_s;
        QTest::newRow("hour 14, minute 20") << 0 << true << u"14"_s << u"20"_s << true << u"14"_s << u"30"_s;
        // 15:00 today lies ahead, so no box is shown and the boxes keep what was typed.
        QTest::newRow("hour 15, minute 00") << 0 << true << u"15"_s << u"00"_s << false << u"15"_s << u"00"_s;
        QTest::newRow("hour 15 left") << 0 << false << u"15"_s << u"00"_s << false << u"15"_s << u"00"_s;
        QTest::newRow("empty hour") << 0 << false << u""_s << u"30"_s << true << u"14"_s << u"30"_s;
        // An empty hour is refused even for tomorrow, and the boxes go back to now.
        QTest::newRow("empty hour tomorrow") << 1 << false << u""_s << u"30"_s << true << u"14"_s << u"30"_s;
        // Past 23 or 59 the second digit is not taken: the first one is
        // judged, and told only when it is past.
        QTest::newRow("hour 24 typed, 2 is past")
            << 0 << false << u"24"_s << u"30"_s << true << u"14"_s << u"30"_s;
        // Hour 99 keeps its 9, and 9:30 tomorrow is ahead, so no box is shown.
        QTest::newRow("hour 99 tomorrow") << 1 << false << u"99"_s << u"30"_s << false << u"9"_s << u"30"_s;
        QTest::newRow("minute 60 tomorrow") << 1 << true << u"10"_s << u"60"_s << false << u"10"_s << u"6"_s;
        // Minute 99 keeps its 9, and 15:09 today is ahead.
        QTest::newRow("minute 99 an hour ahead")
            << 0 << true << u"15"_s << u"99"_s << false << u"15"_s << u"9"_s;
        QTest::newRow("minute 20 tomorrow") << 1 << true << u"14"_s << u"20"_s << false << u"14"_s << u"20"_s;
    }
    void reservationBoxes() {
        QFETCH(int, daysAhead);
        QFETCH(bool, leaveMinute);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(bool, message);
        QFETCH(QString, hourAfter);
        QFETCH(QString, minuteAfter);
        Bench b;
        Clock::SetNow(QDateTime(QDate(2026, 3, 10), QTime(14, 30)));
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        b.w->DTPicker1->setDate(QDate(2026, 3, 10).addDays(daysAhead));
        // Typed as a user types them, the box to be left last.
        QLineEdit* box = leaveMinute ? b.w->txtReservMin : b.w->txtReservHour;
        QLineEdit* other = leaveMinute ? b.w->txtReservHour : b.w->txtReservMin;
        // The other box is typed first, so the focus ends in the box under test.
        TypeOver(other, leaveMinute ? hour : minute);
        TypeOver(box, leaveMinute ? minute : hour);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        // Nothing is judged while the focus stays in the box.
        QCOMPARE(b.boxes.texts(), QStringList());
        // Moving the focus to the sender box leaves the reservation box, which is when it is
        // judged.
        b.w->txtBackNo->setFocus();
        // Events are processed so the focus-out handling and any box it raises have run before the
        // texts are read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(b.boxes.texts(), message ? QStringList{Text(ExcelSendText::kPastTime)} : QStringList());
        if (message) {
            QCOMPARE(b.boxes.boxes()[0].icon, MsgIcon::None);
            // After the box the focus goes back to the box that was left.
            QCOMPARE(QApplication::focusWidget(), box);
        }
        QCOMPARE(b.w->txtReservHour->text(), hourAfter);
        QCOMPARE(b.w->txtReservMin->text(), minuteAfter);
    }

    void reservationKeys() {
        Bench b;
        QTest::mouseClick(b.w->Option1, Qt::LeftButton);
        b.w->txtReservHour->clear();
        // Letters and the dash are not taken; only the 1 goes in.
        QTest::keyClicks(b.w->txtReservHour, u"a-1"_s);
        QCOMPARE(b.w->txtReservHour->text(), u"1"_s);
        // The 2 makes 12, and the 3 is not taken, since the box holds two digits.
        QTest::keyClicks(b.w->txtReservHour, u"23"_s);
        QCOMPARE(b.w->txtReservHour->text(), u"12"_s);
        QTest::keyClick(b.w->txtReservHour, Qt::Key_Backspace);
        QCOMPARE(b.w->txtReservHour->text(), u"1"_s);
    }

    void cancel() {
        Bench b;
        b.load(u"eight_columns.xls"_s);
        // Nine columns: the check column plus eight fields; field 4 comes from column 4.
        QCOMPARE(b.w->FG->Cols(), 9);
        QVERIFY(b.w->FieldColumn(4) == 4);
        Release(b.w->pctCancel);
        FlexGrid* g = b.w->FG;
        // Cancel returns the grid to its empty form: the check column, four fields and the two
        // fixed rows.
        QCOMPARE(g->Cols(), 5);
        QCOMPARE(g->Rows(), 2);
        for (int c = 1; c < 5; ++c) {
            QCOMPARE(g->TextMatrix(1, c), QString());
            QCOMPARE(g->CellBackColor(0, c), MappingRow::kUnmappedBack);
            QCOMPARE(b.w->FieldColumn(c), 0);
        }
        // The field headers are kept, and the mapping row and its colours are cleared.
        QCOMPARE(g->TextMatrix(0, 4), u"4. 메  세  지  내  용"_s);
        QCOMPARE(b.w->Text1->text(), u"0"_s);
    }

    void exitAndRegistration() {
        Bench b;
        // The window is registered under its class name as a work window.
        QVERIFY(IsWindowRegistered(u"frmExcelSend"_s));
        QVERIFY(FormKindOf(b.w) == FormKind::Work);
        Release(b.w->pctExit);
        // pctExit closes and deletes the window; QTRY waits for the guarded pointer to clear.
        QTRY_VERIFY(b.w.isNull());
    }

private:
    // The same text as the none in spamFilter_data, for spamFilter's second press, which has no
    // data row to read it from.
    static QString none() { return u"선택 발송될 내용중에 수신거부된 핸드폰 번호가 존재하지 않습니다."_s; }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmExcelSend)
#include "tst_frmexcelsend.moc"
