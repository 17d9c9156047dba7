// The SMS composer driven as a user drives it: the load, the message box
// with its byte counter, the insertions, the reservation inputs, the
// recipient buttons, the refusals of the send button and the save to the
// message library with its title prompt. Sendings that reach a server are in
// tst_smssending.
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/clock.h"
#include "platform/qttranslation.h"
#include "server/globals.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/folderstore.h"
#include "sms/ComposerSend.h"
#include "sms/FrmAddMsg.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"
#include "sms/frmSMSSend.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed present moment for every test, set through Clock::SetNow in init; the reservation boxes
// load 14 and 30 from it, and the instant-send box shows it with seconds.
const QDateTime kNow(QDate(2024, 3, 12), QTime(14, 30, 15));
// One Hangul syllable; the counter rows below count it as two bytes, where an ASCII letter counts
// one.
const QString kHangul = u"가"_s;

// n ASCII letters, which the counter takes as n bytes: A(80) leaves 160 of the 240.
QString A(int n) {
    return QString(n, u'a');
}
// n Hangul syllables, 2n bytes to the counter: H(120) fills the 240-byte message exactly.
QString H(int n) {
    return kHangul.repeated(n);
}

// Row count of a table through the form's database connection, or -1 when the query fails or
// yields no row, so a broken table never passes for an expected 0.
int Count(const QString& table) {
    QSqlQuery q(gDBCon());
    if (!q.exec(u"SELECT count(*) FROM "_s + table) || !q.next()) return -1;
    return q.value(0).toInt();
}

// Each library message of user alice as "ID|Title|Content" in ID order. A failing query yields the
// single entry "?", which matches no expected list, not even the empty one.
QStringList SavedMessages() {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(u"SELECT ID, Title, Content FROM tblMyMsg WHERE User_Id = 'alice' ORDER BY ID"_s))
        return {u"?"_s};
    while (q.next())
        out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return out;
}

} // namespace

// init gives each test a fresh home, database and composer, and cleanup verifies the composer is
// destroyed before the next test starts.
class TestFrmSMSSend : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Records each message box the code raises; init has it answer all of them with OK, and tests
    // read back their texts, icons and titles.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Guarded pointer that turns null once the form is deleted, which cleanup and the exit tests
    // check after delivering the deferred deletes.
    QPointer<frmSMSSend> w;

    QStringList Boxes() const { return m_boxes->texts(); }

    // Sets the message text and caret, then forgets any boxes raised while setting them, so a test
    // counts only the messages of its own later input.
    void PutText(const QString& box, int caret) {
        w->Text1->setPlainText(box);
        QTextCursor c = w->Text1->textCursor();
        c.setPosition(caret);
        w->Text1->setTextCursor(c);
        m_boxes->clear();
    }

    // Adds n recipients with IDs 1..n, names 수신0, 수신1, … and phones 0101234000 followed by the
    // index; each add must report Added.
    void AddRecipients(int n) {
        for (int i = 0; i < n; ++i)
            QCOMPARE(w->Recipients()->Add(i + 1, u"수신%1"_s.arg(i), u"0101234000%1"_s.arg(i)),
                     RecipientLists::AddResult::Added);
    }

    // Row of the first selected index in the name list, or -1 when nothing is selected.
    int SelectedRow() const {
        const QModelIndexList rows = w->lstName->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

private slots:
    // The user row gives callback 02-123-4567, which the form shows as 021234567; bob's free field
    // 등급 lets load check that only the current user's own fields reach the merge list.
    void init() {
        m_home = std::make_unique<TestHome>();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_boxes->allowAny(MsgResult::OK);
        QVERIFY(OpenDatabase());
        Clock::SetNow(kNow);
        gUserID = u"alice"_s;
        gCallBackNo = u"031-000-0000"_s;
        QVERIFY(ExecSql(u"INSERT INTO tblUser (User_ID, CallBackNumber) VALUES ('alice', '02-123-4567')"_s));
        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('alice', '회원번호', 3)"_s));
        QVERIFY(
            ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('bob', '등급', 3)"_s));
        w = Form<frmSMSSend>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Boxes raised while the form loaded are dropped, so every test starts counting from zero.
        m_boxes->clear();
    }

    void cleanup() {
        // UnloadForm alone leaves the deletion pending; delivering DeferredDelete makes w null,
        // and the check fails if the form outlives its test.
        if (w) UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        m_boxes.reset();
        m_home.reset();
        // Undoes the SetNow of init and of the tests that move the clock.
        Clock::Reset();
    }

    void load() {
        QCOMPARE(w->windowTitle(), u"SMS 보내기"_s);
        QVERIFY(w->isWindow());
        QCOMPARE(FindForm(u"frmSMSSend"_s), w.data());
        // Digits only of tblUser's 02-123-4567; the 031 number in gCallBackNo is not what the box
        // loads.
        QCOMPARE(w->txtBackNo->text(), u"021234567"_s);
        QCOMPARE(w->txtQuant->text(), u"0"_s);
        QVERIFY(w->Option2->isChecked() && !w->Option1->isChecked());
        QVERIFY(!w->txtReservHour->isEnabled() && !w->txtReservMin->isEnabled() &&
                !w->DTPicker1->isEnabled());
        // With 예약 off the reservation boxes are disabled yet already hold kNow's hour, minute and
        // date.
        QCOMPARE(w->txtReservHour->text(), u"14"_s);
        QCOMPARE(w->txtReservMin->text(), u"30"_s);
        QCOMPARE(w->DTPicker1->date(), kNow.date());
        // All 240 bytes left and an empty page label for an empty message; after the clear button
        // the label reads 1Page instead.
        QCOMPARE(w->txtMsgLength->text(), u"240"_s);
        QVERIFY(w->lblPage->text().isEmpty());
        QVERIFY(!w->MsgFull());
        QCOMPARE(w->txtInstantSendTime->text(), u"2024-03-12 14:30:15"_s);
        QVERIFY(w->Timer1->isActive());
        // The instant-send time is refreshed by this 100 ms timer, which clockTicks relies on.
        QCOMPARE(w->Timer1->interval(), 100);
        QStringList merge;
        for (int i = 0; i < w->cmbMarge->count(); ++i)
            merge << w->cmbMarge->itemText(i);
        // Four fixed name fields, then alice's own field 회원번호; bob's 등급 is absent. No entry is
        // current, so nothing is inserted until one is activated.
        QCOMPARE(merge, (QStringList{u"성명"_s, u"이름"_s, u"성"_s, u"직위"_s, u"회원번호"_s}));
        QCOMPARE(w->cmbMarge->currentIndex(), -1);
        QVERIFY(w->pctInputMsg->isEnabled());
        QCOMPARE(w->cmdMyText.size(), kSymbolCount);
        // The symbol buttons are named cmdMyText_0, cmdMyText_1, … in order, each showing
        // ComposerSymbol of its index.
        for (int i = 0; i < kSymbolCount; ++i) {
            QCOMPARE(w->cmdMyText.at(i)->objectName(), u"cmdMyText_%1"_s.arg(i));
            QCOMPARE(w->cmdMyText.at(i)->text(), ComposerSymbol(i));
        }
        // Each control is looked up by object name, so renaming one fails here with that name.
        for (const char* name : {"Text1",
                                 "txtMsgLength",
                                 "lblPage",
                                 "cmbMarge",
                                 "pctInputMsg",
                                 "pctMsgSave",
                                 "txtBackNo",
                                 "Option1",
                                 "Option2",
                                 "DTPicker1",
                                 "txtReservHour",
                                 "txtReservMin",
                                 "txtInstantSendTime",
                                 "txtSendNo",
                                 "lstName",
                                 "lstID",
                                 "lstPhone",
                                 "txtQuant",
                                 "pctTrans",
                                 "pctDeleteList",
                                 "pctCancel",
                                 "pctExit",
                                 "Timer1"})
            QVERIFY2(w->findChild<QObject*>(QString::fromLatin1(name)), name);
        QVERIFY(Boxes().isEmpty());
    }

    // "SMS전송" and toolbar item 1 open the one composer beside the main
    // window; after its exit, or the closing of every window, the next
    // opening loads it afresh.
    void openedFromTheMenus() {
        // The composer from init goes first, so the menu paths below must create one themselves.
        UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QWidget owner;
        QMenuBar* bar = BuildMainMenuBar(&owner, MainWindowMenu());
        auto* toolbar = new PictureMenuBar(&owner);
        QAction* item = bar->findChild<QAction*>(u"mnuSMS_Send"_s);
        QVERIFY(item);
        // With the window unregistered both the menu item and toolbar button 1 are disabled;
        // registering the SMS windows enables them again.
        UnregisterWindow(u"frmSMSSend"_s);
        toolbar->RefreshEnabled();
        QVERIFY(!item->isEnabled() && !toolbar->pctMenu(1)->isEnabled());
        RegisterSmsWindows();
        toolbar->RefreshEnabled();
        QVERIFY(item->isEnabled() && toolbar->pctMenu(1)->isEnabled());
        QCOMPARE(item->text(), u"SMS전송"_s);

        // Triggering opens a top-level composer with no parent widget, found afterwards by its
        // form name.
        item->trigger();
        w = qobject_cast<frmSMSSend*>(FindForm(u"frmSMSSend"_s));
        QVERIFY(w && w->isVisible() && w->isWindow() && !w->parentWidget());
        w->Text1->setPlainText(u"작성 중"_s);
        toolbar->pctMenu_Release(1); // the same one instance, brought forward
        QCOMPARE(FindForm(u"frmSMSSend"_s), w.data());
        QCOMPARE(w->Text1->toPlainText(), u"작성 중"_s);

        // Exit deletes the form; the next toolbar press builds a new one, whose text starts empty.
        Release(w->pctExit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        toolbar->pctMenu_Release(1);
        w = qobject_cast<frmSMSSend*>(FindForm(u"frmSMSSend"_s));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->Text1->toPlainText(), QString());

        CloseAllForm(false); // the work windows only
        QVERIFY(w);
        CloseAllForm(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(Boxes().isEmpty());
    }

    void clockTicks() {
        // 3723 seconds are 1 h 2 min 3 s, so 14:30:15 becomes 15:32:18; QTRY waits for the timer
        // to show it.
        Clock::SetNow(kNow.addSecs(3723));
        QTRY_COMPARE(w->txtInstantSendTime->text(), u"2024-03-12 15:32:18"_s);
        QPointer<QTimer> timer = w->Timer1;
        Release(w->pctExit);
        // On exit the timer is either deleted with the form or stopped, and the form is no longer
        // registered.
        QVERIFY(!timer || !timer->isActive());
        QCOMPARE(FindForm(u"frmSMSSend"_s), nullptr);
    }

    // The counter and the page label, by the bytes of the text.
    void counter_data() {
        // A line break counts two bytes and a page holds 80: 80 letters are 1Page, 81 are 2Page,
        // as are 79 letters plus a break; 80 syllables are 160 bytes, still 2Page, one more letter
        // makes 161 and 3Page; 10 breaks and 110 syllables are 20 + 220 = 240, none left.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("page");
        QTest::newRow("80 ascii") << A(80) << u"160"_s << u"1Page"_s;
        QTest::newRow("81 ascii") << A(81) << u"159"_s << u"2Page"_s;
        QTest::newRow("81 by a line break") << A(79) + u"\n"_s << u"159"_s << u"2Page"_s;
        QTest::newRow("160 hangul") << H(80) << u"80"_s << u"2Page"_s;
        QTest::newRow("161") << H(80) + u"a"_s << u"79"_s << u"3Page"_s;
        QTest::newRow("240 with line breaks") << u"\n"_s.repeated(10) + H(110) << u"0"_s << u"3Page"_s;
    }
    void counter() {
        QFETCH(QString, box);
        QFETCH(QString, left);
        QFETCH(QString, page);
        w->Text1->insertPlainText(box);
        QCOMPARE(w->txtMsgLength->text(), left);
        QCOMPARE(w->lblPage->text(), page);
        // MsgFull holds exactly when no byte is left.
        QCOMPARE(w->MsgFull(), left == u"0"_s);
        // The counter by itself raises no message, even at the full 240 bytes.
        QVERIFY(Boxes().isEmpty());
    }

    // A paste over the limit keeps the longest leading part that fits,
    // with one message; the caret stays in the text.
    void pasteIsCut_data() {
        // "a" and 150 syllables are 301 bytes; "a" and 119 are 239, and one more syllable would
        // make 241, so 1 byte stays free. 239 letters fit but the break's two bytes would reach
        // 241, so it and what follows go. 20000 syllables keep 120, exactly 240 bytes.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("left");
        QTest::newRow("300 bytes, syllable straddles") << u"a"_s + H(150) << u"a"_s + H(119) << u"1"_s;
        QTest::newRow("line break straddles") << A(239) + u"\nbb"_s << A(239) << u"1"_s;
        QTest::newRow("40000 bytes") << H(20000) << H(120) << u"0"_s;
    }
    void pasteIsCut() {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(QString, left);
        QGuiApplication::clipboard()->setText(pasted);
        w->Text1->paste();
        QCOMPARE(w->Text1->toPlainText(), kept);
        QCOMPARE(Boxes(), QStringList{u"240Byte만 전송할수 있습니다."_s});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::None);
        QCOMPARE(w->txtMsgLength->text(), left);
        // The caret ends right after the kept text.
        QCOMPARE(w->Text1->textCursor().position(), kept.size());
    }

    // Cutting a change in the middle removes characters from the end; the
    // caret stays where it was.
    void cutKeepsTheCaret() {
        // 119 syllables are 238 bytes; inserting 가a at 10 adds 3, making 241, so one syllable
        // comes off the end: 11, then a, then 108, 239 bytes, with the caret after the insertion
        // at 12.
        PutText(H(119), 10);
        w->Text1->insertPlainText(u"가a"_s);
        QCOMPARE(w->Text1->toPlainText(), H(11) + u"a"_s + H(108));
        QCOMPARE(w->Text1->textCursor().position(), 12);
        QCOMPARE(w->txtMsgLength->text(), u"1"_s);
        QCOMPARE(Boxes().size(), 1);
    }

    void inputMethodCommitAtLimit() {
        // 239 bytes, 1 left: a committed syllable needs 2, so the commit is refused whole, text
        // and counter stay, and one message is shown.
        PutText(u"a"_s + H(119), 120);
        QCOMPARE(w->txtMsgLength->text(), u"1"_s);
        QInputMethodEvent commit;
        commit.setCommitString(u"나"_s);
        QCoreApplication::sendEvent(w->Text1, &commit);
        QCOMPARE(w->Text1->toPlainText(), u"a"_s + H(119));
        QCOMPARE(w->txtMsgLength->text(), u"1"_s);
        QCOMPARE(Boxes(), QStringList{u"240Byte만 전송할수 있습니다."_s});
    }

    void keysOnAFullMessage() {
        // On a full message the letter and Return each raise the limit message and change nothing;
        // the arrow key only moves the caret and raises none.
        PutText(H(120), 120);
        QVERIFY(w->MsgFull());
        w->Text1->setFocus();
        QTest::keyClick(w->Text1, Qt::Key_A);
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QTest::keyClick(w->Text1, Qt::Key_Left);
        QCOMPARE(w->Text1->toPlainText(), H(120));
        QCOMPARE(Boxes(), QStringList(2, u"240Byte만 전송할수 있습니다."_s));
        // With the caret before the last syllable, Backspace removes syllable 119: 118 remain
        // before the caret and one after, 238 bytes, 2 left.
        QTest::keyClick(w->Text1, Qt::Key_Backspace);
        QCOMPARE(w->Text1->toPlainText(), H(118) + kHangul);
        QCOMPARE(w->txtMsgLength->text(), u"2"_s);
        QVERIFY(!w->MsgFull());
        QCOMPARE(Boxes().size(), 2);
        // One ASCII byte fits into the 2 left, so no new message appears.
        QTest::keyClick(w->Text1, Qt::Key_A);
        QCOMPARE(w->txtMsgLength->text(), u"1"_s);
        QCOMPARE(Boxes().size(), 2);
    }

    // Merge fields and symbols go in at the caret; the counter cuts an
    // insertion near the limit.
    void insertion_data() {
        // merge indexes cmbMarge, 0 being 성명 and 4 the user field 회원번호. Near the limit, 236
        // letters plus the 6 bytes of [성명] would be 242, so the end is cut to [성, 239 bytes, caret
        // 238; ▶ put before 239 letters pushes the last letter out to stay at 240, so it counts
        // two bytes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("merge");  // cmbMarge entry, or -1
        QTest::addColumn<int>("symbol"); // cmdMyText index, or -1
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<int>("messages");
        QTest::newRow("성명 into an empty text") << QString() << 0 << 0 << -1 << u"[성명]"_s << 4 << 0;
        QTest::newRow("user field inside") << u"ABCD"_s << 2 << 4 << -1 << u"AB[회원번호]CD"_s << 8 << 0;
        QTest::newRow("symbol inside") << u"AB"_s << 1 << -1 << 5 << u"A★B"_s << 2 << 0;
        QTest::newRow("last symbol at the end") << u"AB"_s << 2 << -1 << 71 << u"AB】"_s << 3 << 0;
        QTest::newRow("tag near the limit") << A(236) << 236 << 0 << -1 << A(236) + u"[성"_s << 238 << 1;
        QTest::newRow("symbol near the limit") << A(239) << 0 << -1 << 1 << u"▶"_s + A(238) << 1 << 1;
    }
    void insertion() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, merge);
        QFETCH(int, symbol);
        QFETCH(QString, result);
        QFETCH(int, caretAfter);
        QFETCH(int, messages);
        PutText(text, caret);
        // Emitting activated stands for the user choosing that entry.
        if (merge >= 0) emit w->cmbMarge->activated(merge);
        if (symbol >= 0) QTest::mouseClick(w->cmdMyText.at(symbol), Qt::LeftButton);
        QCOMPARE(w->Text1->toPlainText(), result);
        QCOMPARE(w->Text1->textCursor().position(), caretAfter);
        QCOMPARE(Boxes().size(), messages);
        // After any insertion the focus goes back to the message box.
        QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    }

    // At 14:30 today: what leaving the hour or minute box keeps.
    void reservationInputs_data() {
        // Rows at today 14:30: an hour or minute before the present is reset to the present's with
        // one message, while 14 and 30 are not past. A typed 24 keeps only 2, past today;
        // tomorrow, 25 keeps 2 silently, minute 75 keeps 7, and minute 99 at 15 o'clock keeps 9.
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("hourAfter");
        QTest::addColumn<QString>("minuteAfter");
        QTest::addColumn<int>("messages");
        QTest::newRow("hour 13") << 0 << u"13"_s << QString() << u"14"_s << QString() << 1;
        QTest::newRow("hour 14") << 0 << u"14"_s << QString() << u"14"_s << QString() << 0;
        QTest::newRow("hour 14, minute 29") << 0 << u"14"_s << u"29"_s << u"14"_s << u"30"_s << 1;
        QTest::newRow("hour 14, minute 30") << 0 << u"14"_s << u"30"_s << u"14"_s << u"30"_s << 0;
        QTest::newRow("hour 15, minute 0") << 0 << u"15"_s << u"0"_s << u"15"_s << u"0"_s << 0;
        // Past 23 or 59 the second digit is not taken: the first one is
        // judged, and told only when it is past.
        QTest::newRow("hour 24 typed, 2 is past") << 0 << u"24"_s << QString() << u"14"_s << QString() << 1;
        QTest::newRow("tomorrow, 0:00") << 1 << u"0"_s << u"0"_s << u"0"_s << u"0"_s << 0;
        QTest::newRow("tomorrow, hour 25") << 1 << u"25"_s << QString() << u"2"_s << QString() << 0;
        QTest::newRow("tomorrow, minute 75") << 1 << u"9"_s << u"75"_s << u"9"_s << u"7"_s << 0;
        QTest::newRow("minute 99 an hour ahead") << 0 << u"15"_s << u"99"_s << u"15"_s << u"9"_s << 0;
    }
    void reservationInputs() {
        QFETCH(int, dayOffset);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, hourAfter);
        QFETCH(QString, minuteAfter);
        QFETCH(int, messages);
        // Choosing 예약 enables the hour, minute and date inputs.
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        QVERIFY(w->txtReservHour->isEnabled());
        w->DTPicker1->setDate(kNow.date().addDays(dayOffset));
        // The box the refusal must hand the focus back to: the last one typed into.
        QLineEdit* last = w->txtReservHour;
        w->txtReservHour->setFocus();
        w->txtReservHour->selectAll();
        QTest::keyClicks(w->txtReservHour, hour);
        if (!minute.isNull()) {
            w->txtReservMin->setFocus();
            // Delivering the focus change first lets the hour be judged as it is left, before the
            // minute is typed.
            QCoreApplication::processEvents();
            w->txtReservMin->selectAll();
            QTest::keyClicks(w->txtReservMin, minute);
            last = w->txtReservMin;
        }
        // Leaving for the callback box triggers the check of the last box typed into.
        w->txtBackNo->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(w->txtReservHour->text(), hourAfter);
        if (!minute.isNull()) QCOMPARE(w->txtReservMin->text(), minuteAfter);
        QCOMPARE(Boxes(), QStringList(messages, u"현재보다 과거입니다. 다시 설정해주세요!"_s));
        // The past-time message carries no icon.
        for (const MsgBoxRequest& box : m_boxes->boxes())
            QCOMPARE(box.icon, MsgIcon::None);
        if (messages) QTRY_COMPARE(QApplication::focusWidget(), last);
    }

    void reservationDate() {
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        // A later date stays as picked and raises nothing; yesterday below is reset to today with
        // one message.
        w->DTPicker1->setDate(kNow.date().addDays(1));
        emit w->DTPicker1->editingFinished();
        QCOMPARE(w->DTPicker1->date(), kNow.date().addDays(1));
        QVERIFY(Boxes().isEmpty());
        w->DTPicker1->setDate(kNow.date().addDays(-1));
        emit w->DTPicker1->editingFinished();
        QCOMPARE(w->DTPicker1->date(), kNow.date());
        QCOMPARE(Boxes(), QStringList{u"현재보다 과거입니다. 다시 설정해주세요!"_s});
        // A pick in the calendar is checked as it is made.
        w->DTPicker1->setDate(kNow.date().addDays(-3));
        // A calendar click on a day three days back is reset to today at once, without
        // editingFinished.
        emit w->DTPicker1->calendarWidget()->clicked(kNow.date().addDays(-3));
        QCOMPARE(w->DTPicker1->date(), kNow.date());
        QCOMPARE(Boxes().size(), 2);
    }

    // The reservation date typed part by part in any order, then left for
    // the hour box: the box ends with the date typed, or the last day of its
    // month, and a date in the past is refused as the box is left.
    void typedReservationDate_data() {
        // Steps go through TypeDateParts. d31 in February ends on the 29th, and M03 brings back
        // 31; d29 cut in 2025 returns to 29 in 2024; y2025, M02, d29 ends 2025-02-28; 2023-02-28
        // lies before today, so it is refused and reset to 2024-02-05.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("refused");
        QTest::newRow("day first, then a longer month")
            << QStringList{u"d31"_s, u"M03"_s} << QDate(2024, 3, 31) << false;
        QTest::newRow("29, a common year, then the leap year again")
            << QStringList{u"d29"_s, u"y2025"_s, u"y2024"_s} << QDate(2024, 2, 29) << false;
        QTest::newRow("month, day, then a longer month")
            << QStringList{u"M04"_s, u"d31"_s, u"M05"_s} << QDate(2024, 5, 31) << false;
        QTest::newRow("month first, the day, a leap year last")
            << QStringList{u"y2025"_s, u"M02"_s, u"d29"_s, u"y2028"_s} << QDate(2028, 2, 29) << false;
        QTest::newRow("year, month and day in order, a common year")
            << QStringList{u"y2025"_s, u"M02"_s, u"d29"_s} << QDate(2025, 2, 28) << false;
        QTest::newRow("a past February's last day")
            << QStringList{u"y2023"_s, u"d31"_s} << QDate(2024, 2, 5) << true;
    }
    void typedReservationDate() {
        QFETCH(QStringList, steps);
        QFETCH(QDate, date);
        QFETCH(bool, refused);
        // Today becomes 2024-02-05 09:00, inside the February of a leap year.
        Clock::SetNow(QDateTime(QDate(2024, 2, 5), QTime(9, 0)));
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        QCOMPARE(w->DTPicker1->date(), QDate(2024, 2, 5));
        QVERIFY(TypeDateParts(w->DTPicker1, steps));
        // Clicking the hour box leaves the date box, which is when the date is checked.
        QTest::mouseClick(w->txtReservHour, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), w->txtReservHour);
        QCOMPARE(w->DTPicker1->date(), date);
        // The box displays its date as yyyy-MM-dd.
        QCOMPARE(w->DTPicker1->text(), date.toString(u"yyyy-MM-dd"_s));
        QCOMPARE(Boxes(),
                 refused ? QStringList{u"현재보다 과거입니다. 다시 설정해주세요!"_s} : QStringList());
    }

    // Letters, Enter and a pasted text with a letter never get in.
    void reservationKeys() {
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        // Counts returnPressed, which Return must not produce in this box.
        QSignalSpy enter(w->txtReservHour, &QLineEdit::returnPressed);
        w->txtReservHour->setFocus();
        w->txtReservHour->clear();
        // Only the digits 1, 2 and 3 are candidates; the box keeps 12, so the third digit is not
        // taken.
        QTest::keyClicks(w->txtReservHour, u"x1-y2z3"_s);
        QCOMPARE(w->txtReservHour->text(), u"12"_s);
        QTest::keyClick(w->txtReservHour, Qt::Key_Return);
        QCOMPARE(enter.count(), 0);
        w->txtReservMin->setFocus();
        QCoreApplication::processEvents();
        w->txtReservMin->clear();
        QGuiApplication::clipboard()->setText(u"7a"_s);
        // A paste holding a letter is refused whole, and so is a non-ASCII digit; two ASCII digits
        // are taken.
        w->txtReservMin->paste();
        QCOMPARE(w->txtReservMin->text(), QString());
        QGuiApplication::clipboard()->setText(u"٣"_s); // an Arabic-Indic three
        w->txtReservMin->paste();
        QCOMPARE(w->txtReservMin->text(), QString());
        QGuiApplication::clipboard()->setText(u"45"_s);
        w->txtReservMin->paste();
        QCOMPARE(w->txtReservMin->text(), u"45"_s);
    }

    // Keys pressed into the reservation boxes as the keyboard sends them:
    // Delete and Backspace at the caret and over a selection, an hour past
    // 23 or a minute past 59 not taken, Tab and Shift+Tab moving on.
    void reservationBoxKeys_data() { AddReservationKeyRows(); }
    void reservationBoxKeys() {
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        // Tomorrow's date, so no typed time is past and no refusal message may appear.
        w->DTPicker1->setDate(kNow.date().addDays(1));
        // Runs the current data row's key presses against both boxes.
        PressReservationRow(w->txtReservHour, w->txtReservMin);
        QCOMPARE(Boxes(), QStringList());
    }

    // The hour and minute typed, then 전송 pressed with the focus in the
    // hour box: a digit past 23 or 59 was not taken, and the sending is
    // reserved for what the boxes show; an empty box names no time.
    void reservedAsTyped_data() {
        // Tomorrow is 2024-03-13. Hour 24 keeps 2, giving 02:30; minute 60 keeps 6, giving 15:06;
        // minute 99 keeps 9, giving 23:09.
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("setTime"); // "" refused
        QTest::addColumn<QString>("focus");
        QTest::newRow("9:05") << u"9"_s << u"05"_s << u"2024-03-13 09:05:00"_s << QString();
        QTest::newRow("hour 24 typed") << u"24"_s << u"30"_s << u"2024-03-13 02:30:00"_s << QString();
        QTest::newRow("minute 60 typed") << u"15"_s << u"60"_s << u"2024-03-13 15:06:00"_s << QString();
        QTest::newRow("minute 99 typed") << u"23"_s << u"99"_s << u"2024-03-13 23:09:00"_s << QString();
        QTest::newRow("empty hour") << QString() << u"30"_s << QString() << u"txtReservHour"_s;
    }
    void reservedAsTyped() {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, setTime);
        QFETCH(QString, focus);
        // One valid recipient and a text, so only the reservation can stop the send.
        QCOMPARE(w->Recipients()->AddTyped(u"01099990000"_s), RecipientLists::AddResult::Added);
        w->Text1->setPlainText(u"안녕하세요"_s);
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        w->DTPicker1->setDate(kNow.date().addDays(1));
        // Minute first and hour last, so the focus is still in the hour box when 전송 is pressed.
        TypeOver(w->txtReservMin, minute);
        TypeOver(w->txtReservHour, hour);
        m_boxes->clear();
        Release(w->pctTrans);
        // A refused reservation shows the past-time message, puts the focus in the named box and
        // stores no tblSend row.
        if (setTime.isEmpty()) {
            QCOMPARE(Boxes(), QStringList{u"현재보다 과거입니다. 다시 설정해주세요!"_s});
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                         focus);
            QCOMPARE(Count(u"tblSend"_s), 0);
            return;
        }
        QVERIFY2(!Boxes().contains(u"현재보다 과거입니다. 다시 설정해주세요!"_s),
                 qPrintable(Boxes().join(u'|')));
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT SetTime || '|' || SendLevel FROM tblSend"_s));
        QVERIFY(q.next());
        // Exactly one stored row, its SetTime as yyyy-MM-dd HH:mm:ss followed by SendLevel 2.
        QCOMPARE(q.value(0).toString(), setTime + u"|2"_s);
        QVERIFY(!q.next());
    }

    // A paste into the reservation hour or minute, whichever way the user
    // pastes, is typed in at the caret, or refused whole when typing could
    // not have made it (a third digit, a letter): the box keeps its text.
    void reservationPasteTypedOrRefused_data() { AddReservationPasteRows(); }
    void reservationPasteTypedOrRefused() {
        // The Qt translation must install before the paste rows run.
        QVERIFY(InstallQtTranslation());
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        PasteReservationRow(w->txtReservHour, w->txtReservMin);
        QCOMPARE(Boxes(), QStringList());
    }

    // A number selected in the composer's number boxes as users select,
    // then typed, pasted or deleted over: the selection gives way, at the
    // box's full length too; a typed recipient so corrected is the one
    // added to the list.
    void numberBoxSelectionGivesWay_data() {
        // The columns between text and shown come from AddSelectionEditColumns and are read by
        // EditSelection; the full-length rows start from fourteen-character texts.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        AddSelectionEditColumns();
        QTest::addColumn<QString>("shown");
        const QString send = u"txtSendNo"_s, back = u"txtBackNo"_s, hour = u"txtReservHour"_s, none;
        const QString ten = u"0111234567"_s,
                      full = u"01061010002999"_s; // full: the box's fourteen characters
        const QString number = u"01098765432"_s;
        QTest::newRow("recipient, Ctrl+A, typed")
            << send << ten << u"Ctrl+A"_s << 0 << 0 << number << none << number;
        QTest::newRow("recipient at full length, Ctrl+A, typed")
            << send << full << u"Ctrl+A"_s << 0 << 0 << number << none << number;
        QTest::newRow("recipient at full length, Shift+Home, pasted")
            << send << full << u"Shift+Home"_s << 0 << 0 << u"\x16"_s << number << number;
        QTest::newRow("recipient, Shift+End, Delete")
            << send << ten << u"Shift+End"_s << 0 << 0 << u"\x7f"_s << none << none;
        QTest::newRow("recipient, double click, typed")
            << send << ten << u"double click"_s << 4 << 0 << number << none << number;
        QTest::newRow("callback at full length, a part dragged over, typed")
            << back << u"03112345678901"_s << u"drag"_s << 3 << 14 << u"99998888"_s << none
            << u"03199998888"_s;
        QTest::newRow("callback, Ctrl+A, typed")
            << back << u"021234567"_s << u"Ctrl+A"_s << 0 << 0 << u"0311112222"_s << none << u"0311112222"_s;
        QTest::newRow("callback, Ctrl+A, Backspace")
            << back << u"021234567"_s << u"Ctrl+A"_s << 0 << 0 << u"\b"_s << none << none;
        QTest::newRow("hour at full length, Ctrl+A, typed")
            << hour << u"23"_s << u"Ctrl+A"_s << 0 << 0 << u"15"_s << none << u"15"_s;
    }
    void numberBoxSelectionGivesWay() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Option1 enables the hour box so its row can type into it.
        QTest::mouseClick(w->Option1, Qt::LeftButton); // the hour box takes input
        auto* edit = w->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        edit->setText(text);
        EditSelection(edit);
        // Stops when EditSelection already failed, so the text check adds no second failure.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(edit->text(), shown);
        // Only a non-empty recipient box goes on: the picker's add button must list the corrected
        // number the box shows.
        if (edit != w->txtSendNo || shown.isEmpty()) return;
        Release(w->Picker()->pctAdd);
        QCOMPARE(w->Recipients()->rowCount(), 1);
        QCOMPARE(w->lstPhone->model()->index(0, RecipientLists::PhoneColumn).data().toString(), shown);
    }

    // The reservation date selected whole with Ctrl+A and typed over.
    void reservationDateSelectedWhole() {
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        QVERIFY(ClickIntoDatePart(w->DTPicker1, QDateTimeEdit::DaySection, 1));
        QTest::keyClick(w->DTPicker1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->DTPicker1, u"20250415"_s);
        QTest::mouseClick(w->txtReservHour, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), w->txtReservHour);
        QCOMPARE(w->DTPicker1->date(), QDate(2025, 4, 15));
        QCOMPARE(Boxes(), QStringList());
    }

    // Choosing "예약" starts from the present moment each time.
    void reservedAgain() {
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        QVERIFY(w->DTPicker1->isEnabled() && !w->txtInstantSendTime->isEnabled());
        w->txtReservHour->setText(u"20"_s);
        w->DTPicker1->setDate(kNow.date().addDays(2));
        QTest::mouseClick(w->Option2, Qt::LeftButton);
        QVERIFY(!w->DTPicker1->isEnabled() && !w->txtReservHour->isEnabled() &&
                !w->txtReservMin->isEnabled());
        QVERIFY(w->txtInstantSendTime->isEnabled());
        QCOMPARE(w->txtReservHour->text(), u"20"_s);
        Clock::SetNow(QDateTime(kNow.date().addDays(1), QTime(7, 5)));
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        QVERIFY(w->Option1->isChecked() && !w->Option2->isChecked());
        QCOMPARE(w->DTPicker1->date(), kNow.date().addDays(1));
        QCOMPARE(w->txtReservHour->text(), u"7"_s);
        QCOMPARE(w->txtReservMin->text(), u"5"_s);
        QVERIFY(Boxes().isEmpty());
    }

    // After a delete the selection stays on the same row when one follows, moves up one after
    // deleting the last row, and is gone when the list empties; with nothing selected nothing is
    // deleted.
    void deleteRecipient_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("middle of five")
            << 5 << 2 << 2 << QStringList{u"수신0"_s, u"수신1"_s, u"수신3"_s, u"수신4"_s};
        QTest::newRow("last of five")
            << 5 << 4 << 3 << QStringList{u"수신0"_s, u"수신1"_s, u"수신2"_s, u"수신3"_s};
        QTest::newRow("the only one") << 1 << 0 << -1 << QStringList{};
        QTest::newRow("none selected") << 2 << -1 << -1 << QStringList{u"수신0"_s, u"수신1"_s};
    }
    void deleteRecipient() {
        QFETCH(int, entries);
        QFETCH(int, selected);
        QFETCH(int, selectedAfter);
        QFETCH(QStringList, left);
        AddRecipients(entries);
        // txtQuant shows how many recipients are listed.
        QCOMPARE(w->txtQuant->text(), QString::number(entries));
        if (selected >= 0)
            w->lstName->setCurrentIndex(w->Recipients()->index(selected, RecipientLists::NameColumn));
        Release(w->pctDeleteList);
        QCOMPARE(w->Recipients()->Names(), left);
        QCOMPARE(w->txtQuant->text(), QString::number(left.size()));
        QCOMPARE(SelectedRow(), selectedAfter);
        QCOMPARE(w->lstName->model()->rowCount(), left.size());
        // The phone list's first row follows the deletion, and is empty once no recipient is left.
        QCOMPARE(w->lstPhone->model()->index(0, w->lstPhone->modelColumn()).data().toString(),
                 left.isEmpty() ? QString() : w->Recipients()->Phone(0));
    }

    // The clear button empties the message and the recipients, restores the
    // callback number and leaves the send time alone.
    void clearButton() {
        // Sets each input the clear button might touch, including a reservation three days ahead
        // at 9.
        w->Text1->setPlainText(H(120));
        AddRecipients(2);
        w->txtSendNo->setText(u"0101"_s);
        w->txtBackNo->setText(u"0299999999"_s);
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        w->DTPicker1->setDate(kNow.date().addDays(3));
        w->txtReservHour->setText(u"9"_s);
        Release(w->pctCancel);
        QCOMPARE(w->Text1->toPlainText(), QString());
        QCOMPARE(w->txtMsgLength->text(), u"240"_s);
        // After clearing the page label reads 1Page, unlike the empty label of a fresh load.
        QCOMPARE(w->lblPage->text(), u"1Page"_s);
        QVERIFY(!w->MsgFull());
        QCOMPARE(w->Recipients()->Count(), 0);
        QCOMPARE(w->txtQuant->text(), u"0"_s);
        QCOMPARE(w->txtSendNo->text(), QString());
        QCOMPARE(w->txtBackNo->text(), u"021234567"_s);
        // The reservation choice, date and hour survive the clear.
        QVERIFY(w->Option1->isChecked() && w->txtReservHour->isEnabled());
        QCOMPARE(w->DTPicker1->date(), kNow.date().addDays(3));
        QCOMPARE(w->txtReservHour->text(), u"9"_s);
        QVERIFY(Boxes().isEmpty());
    }

    // Every refusal of the send button: its message, the control it puts
    // the focus on, and nothing sent or recorded.
    void sendRefused_data() {
        // account feeds gCallBackNo, empty in every row; listed is 1 when 01099990000 is put in
        // the list first, 0 when not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("backNo");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("before"); // run on the database before the press, "" none
        // Ends in blanks, so each row also checks that trailing blanks are removed.
        const QString ok = u"안녕하세요  "_s;
        QTest::newRow("only blanks and line breaks")
            << u"  \n \t\n   "_s << u"021234567"_s << QString() << QString() << false << QString()
            << QString() << u"메세지가 입력되지 않았습니다."_s << u"Text1"_s << 1 << QString();
        QTest::newRow("no callback number")
            << ok << QString() << QString() << QString() << false << QString() << QString()
            << u"발신자번호가 입력되지 않았습니다."_s << u"txtBackNo"_s << 1 << QString();
        QTest::newRow("letter in the callback number")
            << ok << u"02-12a"_s << QString() << QString() << false << QString() << QString()
            << u"발신자번호에는 숫자 이외의 값이 올 수 없습니다."_s << u"txtBackNo"_s << 1 << QString();
        QTest::newRow("typed number invalid")
            << ok << u"021234567"_s << QString() << u"010-12ab-5678"_s << false << QString() << QString()
            << u"잘못된 핸드폰번호입니다. 확인후 다시 전송하세요."_s << u"txtSendNo"_s << 1 << QString();
        QTest::newRow("typed number of no carrier")
            << ok << u"021234567"_s << QString() << u"070-1234-5678"_s << false << QString() << QString()
            << u"이동통신 국번이 잘못되었습니다. 확인후 다시 전송하세요."_s << u"txtSendNo"_s << 1
            << QString();
        QTest::newRow("typed number listed")
            << ok << u"021234567"_s << QString() << u"010 9999 0000"_s << false << QString() << QString()
            << u"입력하신 수신번호가 이미 등록되어 있습니다."_s << u"txtSendNo"_s << 1 << QString();
        QTest::newRow("no recipient")
            << ok << u"021234567"_s << QString() << QString() << false << QString() << QString()
            << u"수신번호가 없습니다. 수신번호를 입력하시고 다시 눌러주세요."_s << u"txtSendNo"_s << 0
            << QString();
        QTest::newRow("reserved, empty hour")
            << ok << u"021234567"_s << QString() << QString() << true << QString() << u"30"_s
            << u"현재보다 과거입니다. 다시 설정해주세요!"_s << u"txtReservHour"_s << 1 << QString();
        // The message names an own field whose definitions cannot be read
        // (their table gone for a while): every recipient would get its
        // bracket, so nothing goes and the box says so with the database's
        // message.
        QTest::newRow("own fields unread")
            << u"[회원번호]님 안녕"_s << u"021234567"_s << QString() << QString() << false << QString()
            << QString()
            << u"주소록 정보를 읽지 못해 메시지를 전송하지 않았습니다.\rno such table: tblFreeField"_s
            << u"Text1"_s << 1 << u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s;
    }
    void sendRefused() {
        QFETCH(QString, text);
        QFETCH(QString, backNo);
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(bool, reserved);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, listed);
        QFETCH(QString, before);
        // Every row empties the account's callback number before the press.
        gCallBackNo = account;
        if (listed) QCOMPARE(w->Recipients()->AddTyped(u"01099990000"_s), RecipientLists::AddResult::Added);
        w->Text1->setPlainText(text);
        w->txtBackNo->setText(backNo);
        w->txtSendNo->setText(typed);
        if (reserved) {
            QTest::mouseClick(w->Option1, Qt::LeftButton);
            w->DTPicker1->setDate(kNow.date().addDays(1));
            w->txtReservHour->setText(hour);
            w->txtReservMin->setText(minute);
        }
        // Focus starts in the callback box, so rows naming another control show the focus really
        // moved.
        w->txtBackNo->setFocus();
        // Runs after the form loaded, so only the send meets its effect, such as the renamed
        // free-field table.
        if (!before.isEmpty()) QVERIFY(ExecSql(before));
        m_boxes->clear();
        Release(w->pctTrans);
        QCOMPARE(Boxes(), QStringList{message});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     focus);
        QCOMPARE(Count(u"tblSend"_s), 0);
        // The list keeps only the number listed beforehand; a refused typed number is not added,
        // and 010 9999 0000 counts as the listed 01099990000.
        QCOMPARE(w->Recipients()->Count(), listed);
        QCOMPARE(w->txtQuant->text(), QString::number(listed));
        // Trailing blanks are gone; a refused typed number stays.
        QCOMPARE(w->Text1->toPlainText(), RemoveTrailingBlanks(text));
        QCOMPARE(w->txtSendNo->text(), typed);
        // Both windows as they were.
        QVERIFY(w->Text1->isEnabled() && w->pctTrans->isEnabled() && w->txtSendNo->isEnabled());
        // The hour box is enabled only in the reserved row.
        QCOMPARE(w->txtReservHour->isEnabled(), reserved);
    }

    // A typed number joins the lists even when a later check refuses.
    void typedNumberTakenBeforeARefusal() {
        w->Text1->setPlainText(u"안녕"_s);
        // Dashes are stripped to 0112345678; the empty reservation hour refuses the send only
        // after the number is taken.
        w->txtSendNo->setText(u"011-234-5678"_s);
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        w->txtReservHour->clear();
        Release(w->pctTrans);
        QCOMPARE(Boxes(), QStringList{u"현재보다 과거입니다. 다시 설정해주세요!"_s});
        QCOMPARE(w->Recipients()->Phones(), QStringList{u"0112345678"_s});
        QCOMPARE(w->Recipients()->Names(), QStringList{u"0112345678"_s});
        // A typed recipient gets ID -1, its number doubles as its name, and the typed box is
        // emptied.
        QCOMPARE(w->lstID->model()->index(0, w->lstID->modelColumn()).data().toString(), u"-1"_s);
        QCOMPARE(w->txtSendNo->text(), QString());
        QCOMPARE(w->txtQuant->text(), u"1"_s);
    }

    // Saving to the message library through the title prompt.
    void saveThroughThePrompt_data() {
        // The content is stored with \r\n for the form's \n and apostrophes kept, the first ID
        // reads 0000000000, and the default title is 10. Escape, Cancel, an emptied box and the
        // frame's close store nothing.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("saved");
        const QString content = u"O'Neil 님\r\n안녕"_s;
        QTest::newRow("Enter without typing") << u"enter"_s << QStringList{u"0000000000|10|"_s + content};
        QTest::newRow("typed title, OK button")
            << u"typed"_s << QStringList{u"0000000000|it's 제목|"_s + content};
        QTest::newRow("hidden OK button") << u"cmdOk"_s << QStringList{u"0000000000|10|"_s + content};
        QTest::newRow("Escape") << u"escape"_s << QStringList{};
        QTest::newRow("Cancel button") << u"cancel"_s << QStringList{};
        QTest::newRow("OK on an empty box") << u"empty"_s << QStringList{};
        QTest::newRow("window frame closed") << u"frame"_s << QStringList{};
    }
    void saveThroughThePrompt() {
        QFETCH(QString, how);
        QFETCH(QStringList, saved);
        w->Text1->setPlainText(u"O'Neil 님\n안녕"_s);
        // A stale gInputName and IdleCount 5 check that the prompt neither reuses the old name nor
        // leaves IdleCount alone: it ends 0 in every row.
        gInputName = u"left over from an earlier dialog"_s;
        IdleCount = 5;
        WithPrompt(
            [&how](FrmAddMsg& d) {
                QCOMPARE(d.windowTitle(), u"제목을 입력하세요"_s);
                QCOMPARE(d.Text1->text(), u"10"_s);
                if (how == u"enter"_s) QTest::keyClick(d.Text1, Qt::Key_Return);
                if (how == u"escape"_s) QTest::keyClick(d.Text1, Qt::Key_Escape);
                if (how == u"typed"_s) {
                    d.Text1->selectAll();
                    QTest::keyClicks(d.Text1, u"it's "_s);
                    // insert stands for the input method, which key clicks cannot drive.
                    d.Text1->insert(u"제목"_s); // Hangul comes through the input method
                    Release(d.pctOk);
                }
                if (how == u"cmdOk"_s) d.cmdOk->click();
                if (how == u"cancel"_s) Release(d.pctCancel);
                if (how == u"empty"_s) {
                    d.Text1->clear();
                    Release(d.pctOk);
                }
                if (how == u"frame"_s) d.close();
            },
            [this] { Release(w->pctMsgSave); });
        QCOMPARE(IdleCount, 0);
        QCOMPARE(SavedMessages(), saved);
        QVERIFY(Boxes().isEmpty());
        // Saving leaves the composer's text untouched.
        QCOMPARE(w->Text1->toPlainText(), u"O'Neil 님\n안녕"_s);
    }

    void promptRefusesParenthesis() {
        w->Text1->setPlainText(u"본문"_s);
        WithPrompt(
            [this](FrmAddMsg& d) {
                // Typing into the prompt must bring IdleCount back to 0.
                IdleCount = 3;
                d.Text1->end(false);
                // The ( is refused with a message titled ProgramTitle and no icon, while the a is
                // taken, giving 10a.
                QTest::keyClicks(d.Text1, u"(a"_s);
                QCOMPARE(IdleCount, 0);
                QCOMPARE(d.Text1->text(), u"10a"_s);
                QCOMPARE(Boxes(), QStringList{u"( 은 입력할수 없습니다"_s});
                QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::None);
                QCOMPARE(m_boxes->boxes().first().title, ProgramTitle());
                // The keypad Enter accepts the prompt as Return does, storing title 10a.
                QTest::keyClick(d.Text1, Qt::Key_Enter);
            },
            [this] { Release(w->pctMsgSave); });
        QCOMPARE(SavedMessages(), QStringList{u"0000000000|10a|본문"_s});
    }

    // An empty message opens no prompt; a failing insert shows the
    // database's text and stores nothing.
    void saveFailures() {
        // With an empty message no prompt opens and nothing is stored.
        Release(w->pctMsgSave);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(SavedMessages().isEmpty());
        // The trigger makes each insert into tblMyMsg abort with a known text.
        QVERIFY(ExecSql(u"CREATE TRIGGER refuse BEFORE INSERT ON tblMyMsg "
                        "BEGIN SELECT RAISE(ABORT, 'insert refused by test'); END"_s));
        w->Text1->setPlainText(u"본문"_s);
        WithPrompt([](FrmAddMsg& d) { QTest::keyClick(d.Text1, Qt::Key_Return); },
                   [this] { Release(w->pctMsgSave); });
        QCOMPARE(Boxes().size(), 1);
        // The single box carries the database's own error text, titled 확인 with the Information
        // icon.
        QVERIFY2(Boxes().first().contains(u"insert refused by test"_s), qPrintable(Boxes().first()));
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        QVERIFY(SavedMessages().isEmpty());
    }
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot, with init
// and cleanup around every test and data row.
QTEST_MAIN(TestFrmSMSSend)
#include "tst_frmsmssend.moc"
