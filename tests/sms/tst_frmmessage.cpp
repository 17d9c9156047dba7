// The message library window driven as a user drives it: the page boxes
// with their carries and counters, insertions at the caret, the merge list in
// both modes, OK and Clear with the hand-back, the exchange with the
// composer, the tree and the card pages, save and delete on a fixture, and
// the download against a scripted server.
#include "ScriptedPeer.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "platform/units.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/ElidedLabel.h"
#include "shell/PictureButton.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "sms/FrmAddMsg.h"
#include "sms/MyMessages.h"
#include "sms/frmMessage.h"
#include "sms/frmSMSSend.h"
#include "sms/messagelibrary.h"
#include "sms/messagepages.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a string of n ASCII 'a' characters, each counted as one byte by the page counters, so
// A(80) fills exactly one page box and A(240) fills all three.
QString A(int n) {
    return QString(n, u'a');
}

// Runs the query on the shared connection and returns the first column of every row as text, so a
// COUNT(*) comes back as a one-entry list such as {"8"}. A query that fails yields no rows and so
// an empty list, which never equals the one-entry lists the tests expect.
QStringList Column(const QString& sql) {
    QSqlQuery q(gDBCon());
    q.exec(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Count messages under subjectKey for user, IDs first, first + 1, ...
void AddMessages(const QString& key, const QString& user, int count, int first = 0) {
    // The key is cut into one type character, two group digits and two subject digits, so "U0101"
    // stores Type U, GroupNo 01, SubjectNo 01. Titles and contents carry the index: message 0
    // reads 제목0 and 내용0, which paletteAndCardGoIntoCurrentBox checks on its card.
    for (int i = first; i < first + count; ++i)
        QVERIFY(ExecSql(u"INSERT INTO tblMyMsg (ID, Type, GroupNo, SubjectNo, Title, Content, User_Id) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                        {FillZero(i, 10), key.mid(0, 1), key.mid(1, 2), key.mid(3, 2), u"제목%1"_s.arg(i),
                         u"내용%1"_s.arg(i), user}));
}

// Frames a body for the scripted peer: a zero-padded four-digit length that counts its own four
// digits, then the body. For example, "NOSCTR" has 6 bytes, 6 + 4 = 10, and the frame is
// "0010NOSCTR".
QByteArray F(const QByteArray& body) {
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

} // namespace

// Each test gets a fresh home and database in init. In cleanup, it unloads the library window and
// any composer and flushes deferred deletions, so the guarded pointer must read null. It then
// unloads the socket form and drops the recorder before the home.
class tst_frmmessage : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Records every message box the window raises. A test queues the answer with expect before the
    // action that raises the box, then checks boxes() for its text, buttons, icon and title.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // A guarded pointer reads null once the window is deleted. This lets cleanup, OK and the
    // download tests tell a deleted window from one that is only hidden.
    QPointer<frmMessage> w;

    // Focus checks only hold once the window is really active, so this waits for activation.
    // startingText relies on that to see box 1 take the focus on showing.
    void Show() {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // The window is created through the library's loader with the caller that decides its mode,
    // plus optional starting text, and is shown at once. startingText bypasses this to look at the
    // window before it is shown.
    void Open(MsgLibraryCaller caller, const QString& text = QString()) {
        w = LoadMessageLibrary(caller, text);
        QVERIFY(w);
        Show();
    }
    QStringList BoxTexts() const {
        return {w->txtMessage.at(0)->toPlainText(), w->txtMessage.at(1)->toPlainText(),
                w->txtMessage.at(2)->toPlainText()};
    }
    // The counters are compared as their shown text, such as "80", so a counter that shows the
    // right number in another format would fail.
    QStringList Lengths() const {
        return {w->lblLength.at(0)->text(), w->lblLength.at(1)->text(), w->lblLength.at(2)->text()};
    }
    // Maps the application's focus widget to a page box index. The result is -1 when the focus is
    // on anything other than the three boxes.
    int FocusBox() const {
        return static_cast<int>(
            w->txtMessage.indexOf(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())));
    }
    // The position is in characters, not bytes. After one Hangul syllable typed into an empty box,
    // the caret is at 1 while the counter shows 2.
    int Caret(int box) const { return w->txtMessage.at(box)->textCursor().position(); }
    // Clicks the way a user would, rather than setting the current item. The node is scrolled into
    // view first so its rectangle is valid, then it is hit 4 pixels inside its left edge at its
    // vertical centre.
    void ClickNode(const QString& key) {
        QTreeWidgetItem* node = w->NodeOf(key);
        QVERIFY2(node, qPrintable(key));
        w->tvMessage->scrollToItem(node);
        const QRect rect = w->tvMessage->visualItemRect(node);
        QTest::mouseClick(w->tvMessage->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + 4, rect.center().y()));
    }
    // Focus is given to the box before the caret is placed. Focusing a box is what makes it the
    // current box that palette and card insertions go into.
    void Put(int box, const QString& text, int caret) {
        w->txtMessage.at(box)->setPlainText(text);
        w->txtMessage.at(box)->setFocus();
        QTextCursor c = w->txtMessage.at(box)->textCursor();
        c.setPosition(caret);
        w->txtMessage.at(box)->setTextCursor(c);
    }
    QStringList MergeEntries() const {
        QStringList entries;
        for (int i = 0; i < w->cmbMarge->count(); ++i)
            entries << w->cmbMarge->itemText(i);
        return entries;
    }

private slots:
    // User "user1" is the signed-in user: merge fields and cards stored for "user2" must not show.
    // The hand-back pages are cleared and the spreadsheet column accessor is emptied because some
    // tests set them and others read them.
    void init() {
        m_home = std::make_unique<TestHome>();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        QVERIFY(OpenDatabase());
        gUserID = u"user1"_s;
        ClearHandBack();
        SetMappedColumnsAccessor({});
    }

    // The order matters. Windows are unloaded and their deferred deletions flushed before the
    // check that the library window is gone. Only then are the socket form, the box recorder and
    // the home released.
    void cleanup() {
        if (w) UnloadForm(w);
        if (IsLoaded<frmSMSSend>()) UnloadForm(Form<frmSMSSend>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        if (frmSocket::Instance()) frmSocket::Unload();
        m_boxes.reset();
        m_home.reset();
    }

    // ---- the page boxes ---------------------------------------------------

    void typing_data() {
        // The text put into box 1 with the caret at its end. The typed characters then follow
        // whichever box holds the focus.
        QTest::addColumn<QString>("before"); // box 1, caret at its end
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("lengths");
        QTest::addColumn<int>("focusBox");
        QTest::addColumn<int>("caret");

        // 70 + 10 = 80 fills box 1 exactly. Nothing is carried over, yet the focus moves to box 2
        // with the caret at 0.
        QTest::newRow("typing to exactly 80 bytes: the caret to the start of box 2")
            << A(70) << A(10) << QStringList{A(80), u""_s, u""_s} << QStringList{u"80"_s, u"0"_s, u"0"_s} << 1
            << 0;
        // 79 + 2 = 81 would pass 80 bytes, so the whole syllable goes to box 2. The counters read
        // 79 and 2, and the caret sits after the syllable.
        QTest::newRow("a syllable typed at 79 bytes goes to box 2")
            << A(79) << u"가"_s << QStringList{A(79), u"가"_s, u""_s} << QStringList{u"79"_s, u"2"_s, u"0"_s}
            << 1 << 1;
        // The line break counts 2 bytes, as its counter shows, so at 79 it no longer fits and is
        // moved whole rather than split.
        QTest::newRow("a line break typed at 79 bytes moves whole")
            << A(79) << u"\n"_s << QStringList{A(79), u"\n"_s, u""_s} << QStringList{u"79"_s, u"2"_s, u"0"_s}
            << 1 << 1;
        // Box 1 is already full, so both syllables go into box 2: 2 + 2 = 4 bytes, with the caret
        // after the second character.
        QTest::newRow("typing on in box 2") << A(80) << u"가나"_s << QStringList{A(80), u"가나"_s, u""_s}
                                            << QStringList{u"80"_s, u"4"_s, u"0"_s} << 1 << 2;
    }

    // The focus widget is looked up again for every character because a carry moves the focus
    // mid-typing. ASCII is sent as key clicks, a line break as Return, and anything else as an
    // input-method commit. The recorder must stay empty, since typing past a box never raises a
    // message.
    void typing() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QStringList, lengths);
        QFETCH(int, focusBox);
        QFETCH(int, caret);

        Open(MsgLibraryCaller::MailNotice);
        Put(0, before, static_cast<int>(before.size()));
        for (const QChar c : typed) {
            QWidget* target = QApplication::focusWidget();
            if (c == u'\n') {
                QTest::keyClick(target, Qt::Key_Return);
            } else if (c.unicode() < 0x80) {
                QTest::keyClicks(target, QString(c));
            } else {
                // Hangul arrives committed by the input method.
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(target, &commit);
            }
        }
        QCOMPARE(BoxTexts(), after);
        QCOMPARE(Lengths(), lengths);
        QCOMPARE(FocusBox(), focusBox);
        QCOMPARE(frmMessage::CurrentBox, focusBox);
        QCOMPARE(Caret(focusBox), caret);
        QVERIFY(m_boxes->boxes().isEmpty());
    }

    // limitMessage says whether loading a text over the limit must raise the 240-byte notice.
    void startingText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("limitMessage");

        // 200 bytes split as 80, 80 and 40 across the boxes.
        QTest::newRow("200 single bytes: 80, 80 and 40, no message")
            << A(200) << QStringList{A(80), A(80), A(40)} << false;
        // 250 bytes keep the first 240 (three full boxes), and the rest is cut with the notice.
        QTest::newRow("beyond 240 bytes: cut with the message")
            << A(250) << QStringList{A(80), A(80), A(80)} << true;
        // Only blanks lie past 240 bytes, so they are dropped without a message.
        QTest::newRow("blanks beyond 240 bytes: cut silently")
            << A(240) + u"   "_s << QStringList{A(80), A(80), A(80)} << false;
        // The CR LF pair arrives as a single line break in the box.
        QTest::newRow("CR LF comes in as a line break")
            << u"가\r\n나"_s << QStringList{u"가\n나"_s, u""_s, u""_s} << false;
    }

    // CurrentBox is set to 2 first to show that loading the text leaves it alone while the window
    // is hidden. The notice's answer is queued before the load because the box is raised during
    // it. Expected counters come from PageBoxBytes of each expected text, so every row checks the
    // same rule.
    void startingText() {
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QFETCH(bool, limitMessage);

        frmMessage::CurrentBox = 2;
        if (limitMessage) m_boxes->expect(MsgResult::OK);
        w = LoadMessageLibrary(MsgLibraryCaller::Composer, text);
        QCOMPARE(BoxTexts(), after);
        QCOMPARE(Lengths(), (QStringList{QString::number(PageBoxBytes(after.at(0))),
                                         QString::number(PageBoxBytes(after.at(1))),
                                         QString::number(PageBoxBytes(after.at(2)))}));
        if (limitMessage) {
            QCOMPARE(m_boxes->boxes().size(), 1);
            const MsgBoxRequest& box = m_boxes->boxes().first();
            QCOMPARE(box.text, u"메세지 전송할 수 있는 최대 바이트수는 240 바이트 입니다."_s);
            QCOMPARE(box.buttons, MsgButtons::OKOnly);
            QCOMPARE(box.icon, MsgIcon::None);
        } else {
            QVERIFY(m_boxes->boxes().isEmpty());
        }
        // Nothing moved the focus while hidden; shown, box 1 has it.
        QCOMPARE(frmMessage::CurrentBox, 2);
        Show();
        QCOMPARE(FocusBox(), 0);
        QCOMPARE(frmMessage::CurrentBox, 0);
    }

    // ---- insertions ---------------------------------------------------------

    void insertion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        // How many times the first merge entry, "성명", is activated in a row.
        QTest::addColumn<int>("choices"); // "성명" chosen this many times
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caret");

        // "[성명]" is four characters, so the caret ends at 3 + 4 = 7.
        QTest::newRow("at caret 3") << u"ABCDEF"_s << 3 << 3 << 1 << u"ABC[성명]DEF"_s << 7;
        // The field goes in front of the selection at its lower end, position 2, and replaces
        // nothing. The caret ends at 2 + 4 = 6.
        QTest::newRow("in front of a selection") << u"ABCDEF"_s << 4 << 2 << 1 << u"AB[성명]CDEF"_s << 6;
        // activated fires even when the same entry is chosen again, so two choices insert twice
        // and the caret ends at 2 + 8 = 10.
        QTest::newRow("the shown entry chosen again inserts again")
            << u"AB"_s << 2 << 2 << 2 << u"AB[성명][성명]"_s << 10;
    }

    // The selection runs from anchor to position, so anchor 4 and position 2 select "CD"
    // backwards. Focus is moved to the list before choosing, which shows that the insertion still
    // lands in box 1 and hands the focus back to it.
    void insertion() {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(int, choices);
        QFETCH(QString, after);
        QFETCH(int, caret);

        Open(MsgLibraryCaller::MailNotice);
        QCOMPARE(w->cmbMarge->currentText(), u"성명"_s);
        Put(0, text, anchor);
        QTextCursor c = w->txtMessage.at(0)->textCursor();
        c.setPosition(position, QTextCursor::KeepAnchor);
        w->txtMessage.at(0)->setTextCursor(c);
        w->cmbMarge->setFocus(); // the list takes the focus when the user opens it
        for (int i = 0; i < choices; ++i)
            emit w->cmbMarge->activated(0);
        QCOMPARE(w->txtMessage.at(0)->toPlainText(), after);
        QCOMPARE(FocusBox(), 0);
        QCOMPARE(Caret(0), caret);
    }

    // One stored message under U0101 gives card slot 0 the content 내용0. U0102 shows the palette:
    // button 5 inserts its text between "x" and "y" of box 2 at caret 1, and button 0's tooltip is
    // checked. A card click then inserts 내용0 at caret 0 of box 3, leaves the caret at 3, and
    // resets IdleCount from 5 to 0.
    void paletteAndCardGoIntoCurrentBox() {
        AddMessages(u"U0101"_s, u"user1"_s, 1);
        Open(MsgLibraryCaller::MailNotice);
        QCOMPARE(w->cmdMyText.size(), kPaletteCount);
        ClickNode(u"U0102"_s);
        Put(1, u"xy"_s, 1);
        QCOMPARE(frmMessage::CurrentBox, 1);
        QTest::mouseClick(w->cmdMyText.at(5), Qt::LeftButton);
        QCOMPARE(BoxTexts(), (QStringList{u""_s, u"x↖(^-^)↗y"_s, u""_s}));
        QCOMPARE(FocusBox(), 1);
        QCOMPARE(w->cmdMyText.at(0)->toolTip(), u"웃을 때"_s);

        ClickNode(u"U0101"_s);
        QCOMPARE(w->lblMsg.at(0)->text(), u"내용0"_s);
        Put(2, u"끝"_s, 0);
        IdleCount = 5;
        QTest::mouseClick(w->lblMsg.at(0), Qt::LeftButton);
        QCOMPARE(BoxTexts(), (QStringList{u""_s, u"x↖(^-^)↗y"_s, u"내용0끝"_s}));
        QCOMPARE(Caret(2), 3);
        QCOMPARE(IdleCount, 0);
        // An empty slot inserts nothing.
        QTest::mouseClick(w->lblMsg.at(1), Qt::LeftButton);
        QCOMPARE(w->txtMessage.at(2)->toPlainText(), u"내용0끝"_s);
    }

    void mergeList_data() {
        // The caller is carried as an int and cast back to MsgLibraryCaller in the test.
        QTest::addColumn<int>("caller"); // MsgLibraryCaller
        QTest::addColumn<QList<int>>("mapped");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("inserted");

        // Outside spreadsheet mode, the four fixed entries come first, then user1's free fields in
        // the order they were stored. "다른" belongs to user2 and is left out. Index 4 is "회원번호".
        QTest::newRow("the user's fields follow the four")
            << int(MsgLibraryCaller::Composer) << QList<int>{}
            << QStringList{u"성명"_s, u"이름"_s, u"성"_s, u"직위"_s, u"회원번호"_s, u"등급"_s} << 4
            << u"[회원번호]"_s;
        // In spreadsheet mode, the entries are the mapped column numbers with 4 left out. Index 2
        // is "5", inserted as "[5]".
        QTest::newRow("spreadsheet: the mapped columns but 4")
            << int(MsgLibraryCaller::Spreadsheet) << QList<int>{1, 2, 4, 5}
            << QStringList{u"1"_s, u"2"_s, u"5"_s} << 2 << u"[5]"_s;
        // With only column 4 mapped, the list is empty, the current index is -1, and nothing is
        // chosen.
        QTest::newRow("spreadsheet: 4 alone gives an empty list")
            << int(MsgLibraryCaller::Spreadsheet) << QList<int>{4} << QStringList{} << -1 << QString();
    }

    // The free fields are stored in the order 회원번호, 다른, 등급 to check both the order and the user
    // filter. ExcelMode must follow the caller. Filling the list must not trigger an insertion, so
    // all boxes stay empty until an entry is activated.
    void mergeList() {
        QFETCH(int, caller);
        QFETCH(QList<int>, mapped);
        QFETCH(QStringList, entries);
        QFETCH(int, choose);
        QFETCH(QString, inserted);

        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('user1', '회원번호', 3)"_s));
        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('user2', '다른', 3)"_s));
        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('user1', '등급', 3)"_s));
        SetMappedColumnsAccessor([mapped] { return mapped; });
        Open(MsgLibraryCaller(caller));
        QCOMPARE(frmMessage::ExcelMode, caller == int(MsgLibraryCaller::Spreadsheet));
        QCOMPARE(MergeEntries(), entries);
        QCOMPARE(w->cmbMarge->currentIndex(), entries.isEmpty() ? -1 : 0);
        // Filling the list inserted nothing.
        QCOMPARE(BoxTexts(), (QStringList{u""_s, u""_s, u""_s}));
        if (choose >= 0) {
            emit w->cmbMarge->activated(choose);
            QCOMPARE(w->txtMessage.at(0)->toPlainText(), inserted);
        }
    }

    // ---- OK and Clear ---------------------------------------------------------

    void okHandsBackThePages_data() {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("count");
        // Empty boxes are skipped and the pages close up, so box 2's text becomes page 1 and the
        // count is 1.
        QTest::newRow("text only in box 2 is page 1")
            << QStringList{u""_s, u"둘째"_s, u""_s} << QStringList{u"둘째"_s, u""_s, u""_s} << 1;
        // Blanks and line breaks alone count as empty, so no page is handed back.
        QTest::newRow("blanks and line breaks only: nothing")
            << QStringList{u"  "_s, u"\n"_s, u""_s} << QStringList{u""_s, u""_s, u""_s} << 0;
        // The empty middle box is dropped, and the hand-back turns "C\nD" into "C\r\nD" for page
        // 2.
        QTest::newRow("A, empty, C") << QStringList{u"A"_s, u""_s, u"C\nD"_s}
                                     << QStringList{u"A"_s, u"C\r\nD"_s, u""_s} << 2;
    }

    // The hand-back pages are indexed from 1, and gMsgPageCount counts only non-empty pages. After
    // OK, the window may already be deleted, so the check accepts either a null pointer or a
    // hidden window.
    void okHandsBackThePages() {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, pages);
        QFETCH(int, count);

        Open(MsgLibraryCaller::MailNotice);
        for (int i = 0; i < 3; ++i)
            w->txtMessage.at(i)->setPlainText(boxes.at(i));
        Release(w->pctOk);
        QCOMPARE(gMsgPageCount, count);
        QCOMPARE((QStringList{gMsgPage[1], gMsgPage[2], gMsgPage[3]}), pages);
        QVERIFY(!w || !w->isVisible());
    }

    // This caller starts box 1 from gMsgPage[1] and keeps the count of 1. Clear empties the boxes,
    // the counters, the hand-back count and page 1, but keeps the window open with the focus back
    // on box 1. Closing afterwards must not restore anything.
    void clearThenCloseBoxLeavesNothing() {
        gMsgPage[1] = u"규칙 문구"_s;
        gMsgPageCount = 1;
        Open(MsgLibraryCaller::RuleEditor); // the count is not reset by this caller
        QCOMPARE(BoxTexts(), (QStringList{u"규칙 문구"_s, u""_s, u""_s}));
        w->txtMessage.at(1)->setFocus();
        Release(w->pctCancel);
        QCOMPARE(BoxTexts(), (QStringList{u""_s, u""_s, u""_s}));
        QCOMPARE(Lengths(), (QStringList{u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(gMsgPageCount, 0);
        QCOMPARE(gMsgPage[1], QString());
        QVERIFY(w->isVisible());
        QCOMPARE(FocusBox(), 0);
        w->close();
        QCOMPARE(gMsgPageCount, 0);
    }

    // The deferred deletion of the first window is flushed before Form<frmSMSSend>() loads the
    // composer, so the second Open builds a fresh library window. Clear in MailNotice mode must
    // leave the composer's text alone.
    void clearLeavesTheComposerToTheComposer() {
        // Not loaded: Clear from another caller does not create it.
        Open(MsgLibraryCaller::MailNotice);
        Release(w->pctCancel);
        QVERIFY(!IsLoaded<frmSMSSend>());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Loaded with a text: Clear from another caller leaves the text.
        frmSMSSend* composer = Form<frmSMSSend>();
        composer->Text1->setPlainText(u"작성 중"_s);
        Open(MsgLibraryCaller::MailNotice);
        Release(w->pctCancel);
        QCOMPARE(composer->Text1->toPlainText(), u"작성 중"_s);
    }

    // ---- the composer's side ----------------------------------------------------

    void composerExchange_data() {
        QTest::addColumn<QString>("composerText");
        // ok: box 2 is filled and OK pressed. close: only the close box. clear+close: Clear first,
        // then the close box.
        QTest::addColumn<QString>("ending"); // "ok", "close" or "clear+close"
        QTest::addColumn<QString>("after");

        // The composer's text, which fills box 1, is joined with "둘째   " from box 2 with no
        // separator. Only the trailing blanks are dropped.
        QTest::newRow("OK: the pages joined, trailing blanks removed")
            << u"안녕\n하세요"_s << u"ok"_s << u"안녕\n하세요둘째"_s;
        QTest::newRow("the close box: nothing changes") << u"그대로"_s << u"close"_s << u"그대로"_s;
        QTest::newRow("Clear empties the composer's message") << u"지울 글"_s << u"clear+close"_s << u""_s;
    }

    // The composer opens the library modally, so releasing pctInputMsg blocks in the modal loop. A
    // zero-delay timer runs inside that loop, takes the active modal window and drives it. The
    // count of 3 set beforehand must read 0 once the library is open. Afterwards, the composer's
    // caret must sit at the end of its text, and both the count and the joined pages must be
    // empty. The seen flag shows the timer found the window, because a check failing inside the
    // lambda only leaves the lambda.
    void composerExchange() {
        QFETCH(QString, composerText);
        QFETCH(QString, ending);
        QFETCH(QString, after);

        QPointer<frmSMSSend> composer = Form<frmSMSSend>();
        composer->show();
        QVERIFY(QTest::qWaitForWindowExposed(composer));
        composer->Text1->setPlainText(composerText);
        QVERIFY(composer->pctInputMsg->isEnabled());
        gMsgPageCount = 3; // a leftover of an earlier opening

        bool seen = false;
        QTimer::singleShot(0, [&] {
            w = qobject_cast<frmMessage*>(QApplication::activeModalWidget());
            if (!w) return;
            seen = true;
            QCOMPARE(gMsgPageCount, 0);
            QCOMPARE(w->txtMessage.at(0)->toPlainText(), composerText);
            if (ending == u"ok") {
                w->txtMessage.at(1)->setPlainText(u"둘째   "_s);
                Release(w->pctOk);
            } else {
                if (ending.startsWith(u"clear")) {
                    Release(w->pctCancel);
                    QCOMPARE(composer->Text1->toPlainText(), QString());
                }
                w->close();
            }
        });
        Release(composer->pctInputMsg);
        QVERIFY(seen);
        QVERIFY(composer);
        QCOMPARE(composer->Text1->toPlainText(), after);
        QCOMPARE(composer->Text1->textCursor().position(), static_cast<int>(after.size()));
        QCOMPARE(gMsgPageCount, 0);
        QCOMPARE(JoinedMsgPages(), QString());
    }

    // ---- the library --------------------------------------------------------------

    void tree() {
        QVERIFY(ExecSql(u"INSERT INTO tblGroup VALUES ('W', '01', '축하')"_s));
        QVERIFY(ExecSql(u"INSERT INTO tblSubject VALUES ('W', '01', '02', '합격')"_s));
        QVERIFY(ExecSql(u"INSERT INTO tblSubject VALUES ('W', '01', '01', '생일')"_s));
        Open(MsgLibraryCaller::MailNotice);
        QAbstractItemModelTester tester(w->tvMessage->model());
        QStringList shown;
        for (QTreeWidgetItemIterator it(w->tvMessage); *it; ++it)
            shown << (*it)->data(0, Qt::UserRole).toString() + u':' + (*it)->text(0);
        QCOMPARE(shown, (QStringList{u"Root:일반문자"_s, u"T01:이모티콘"_s, u"T0101:이모티콘 1"_s,
                                     u"T0102:이모티콘 2"_s, u"U01:내 문자함"_s, u"U0101:저장 문자"_s,
                                     u"U0102:특수문자"_s, u"W01:축하"_s, u"W0101:생일"_s, u"W0102:합격"_s}));
        // No subject is chosen: the last group's key.
        QCOMPARE(w->CurrentKey(), u"W01"_s);
        // Before any subject is chosen, the labels read 1 onward and all of them are disabled, as
        // are First and Previous.
        for (int i = 0; i < kPageLabels; ++i) {
            QCOMPARE(w->lblPage.at(i)->text(), QString::number(i + 1));
            QVERIFY(!w->lblPage.at(i)->isEnabled());
        }
        QVERIFY(!w->pctFirst->isEnabled() && !w->pctPrev->isEnabled());

        // The palette subject shows the palette; another leaf the cards;
        // a node with children changes nothing.
        ClickNode(u"U0102"_s);
        QVERIFY(w->pctText->isVisible() && !w->pctMsgGroup->isVisible());
        // The page labels and the paging buttons go with the cards.
        QVERIFY(!w->lblPage.at(0)->isVisible() && !w->pctNext->isVisible());
        ClickNode(u"U01"_s);
        QVERIFY(w->pctText->isVisible());
        ClickNode(u"W0101"_s);
        QVERIFY(!w->pctText->isVisible() && w->pctMsgGroup->isVisible());
        QVERIFY(w->lblPage.at(0)->isVisible() && w->pctNext->isVisible());
        QCOMPARE(w->CurrentKey(), u"W0101"_s);
    }

    // The window as designed on a 1,280 x 1,024 screen: its size does not
    // move when a subject brings long titles (stored padded with blanks) or
    // the palette, every control stays inside it, and a title too long for
    // its card is cut with the whole title as tooltip.
    void sizeKeptWhateverTheSubject() {
        // The single message in the last slot carries the long title, since the newest-first order
        // puts ID 0 last. Every title is padded with 60 blanks and every content holds 40
        // syllables, to test the largest cards the layout has to hold.
        QVERIFY(ExecSql(u"INSERT INTO tblGroup VALUES ('W', '01', '축하')"_s));
        QVERIFY(ExecSql(u"INSERT INTO tblSubject VALUES ('W', '01', '01', '생일')"_s));
        const QString longTitle = u"생일을 진심으로 축하드립니다 행복한 하루 보내세요"_s;
        for (int i = 0; i < kCardsPerPage; ++i)
            QVERIFY(ExecSql(
                u"INSERT INTO tblMyMsg (ID, Type, GroupNo, SubjectNo, Title, Content, User_Id) "
                "VALUES (?, 'W', '01', '01', ?, ?, 'user1')"_s,
                {FillZero(i, 10), (i == 0 ? longTitle : u"축하"_s) + QString(60, u' '), QString(40, u'가')}));
        Open(MsgLibraryCaller::Composer);
        const QSize opened = w->size();
        // The width must equal 11,370 twips converted to pixels, and the height must leave 60
        // pixels of a 1,024-pixel screen free.
        QCOMPARE(opened.width(), TwipsToPixelsX(11370));
        QVERIFY2(opened.height() <= 1024 - 60, qPrintable(QString::number(opened.height())));
        QCOMPARE(ControlsOutside(w, w), QStringList{});

        ClickNode(u"W0101"_s);
        // With kCardsPerPage messages, IDs run from 0 to kCardsPerPage - 1, and newest first puts
        // ID 0 in the last slot.
        QCOMPARE(w->lblID.at(kCardsPerPage - 1)->text(), u"0000000000"_s); // newest first
        QCOMPARE(w->size(), opened);
        QCOMPARE(ControlsOutside(w, w), QStringList{});
        ElidedLabel* cut = w->lblTitle.at(kCardsPerPage - 1);
        QVERIFY(cut->shownText().endsWith(u'…'));
        // The shown text ends in an ellipsis, and everything before it is a prefix of the title.
        // The tooltip, like slot 0's "축하", shows the title without its padding blanks.
        QVERIFY(longTitle.startsWith(cut->shownText().chopped(1)));
        QCOMPARE(cut->toolTip(), longTitle);
        QCOMPARE(w->lblTitle.at(0)->shownText(), u"축하"_s);

        ClickNode(u"U0102"_s); // the palette
        QVERIFY(w->pctText->isVisible());
        QCOMPARE(w->size(), opened);
        QCOMPARE(ControlsOutside(w, w), QStringList{});
    }

    // The expected page, the number on label 0, the index of the bold label (-1 for none), how
    // many labels are enabled, how many card slots hold an ID, and the enabled state of the paging
    // buttons after the actions.
    void paging_data() {
        QTest::addColumn<int>("messages");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("firstLabel");
        QTest::addColumn<int>("boldLabel");
        QTest::addColumn<int>("enabledLabels");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("forward");  // pctNext and pctLast
        QTest::addColumn<bool>("backward"); // pctFirst and pctPrev

        // 17 = 8 + 8 + 1, so label 2 opens page 3 with one card. Only three labels are enabled,
        // and as the last page it disables Next and Last.
        QTest::newRow("17 messages: page 3 shows one card")
            << 17 << QStringList{u"label 2"_s} << 3 << 1 << 2 << 3 << 1 << false << true;
        // 8 messages fill exactly one page, so only label 0 is enabled and no paging button is.
        QTest::newRow("exactly 8: one page") << 8 << QStringList{} << 1 << 1 << 0 << 1 << 8 << false << false;
        // 200 / 8 = 25 pages. Last moves the labels to 21–30 and puts page 25 in bold on index 4,
        // with only 21 to 25 enabled.
        QTest::newRow("25 pages: Last")
            << 200 << QStringList{u"last"_s} << 25 << 21 << 4 << 5 << 8 << false << true;
        // Label 8 is page 9, and Next to page 10 stays inside the labels 1–10, bold on index 9.
        QTest::newRow("from page 9, Next gives 10")
            << 200 << QStringList{u"label 8"_s, u"next"_s} << 10 << 1 << 9 << 10 << 8 << true << true;
        // Next past the tenth label moves the whole row to 11–20, and page 11 is bold on label 0.
        QTest::newRow("and Next again 11 on label 1")
            << 200 << QStringList{u"label 8"_s, u"next"_s, u"next"_s} << 11 << 11 << 0 << 10 << 8 << true
            << true;
        // Previous from the first label of a row goes back to the row 1–10, with page 10 on its
        // last label.
        QTest::newRow("from 11, Previous gives 10")
            << 200 << QStringList{u"label 8"_s, u"next"_s, u"next"_s, u"prev"_s} << 10 << 1 << 9 << 10 << 8
            << true << true;
        QTest::newRow("from 1, Previous does nothing")
            << 200 << QStringList{u"prev"_s} << 1 << 1 << 0 << 10 << 8 << true << false;
        QTest::newRow("First after Last")
            << 200 << QStringList{u"last"_s, u"first"_s} << 1 << 1 << 0 << 10 << 8 << true << false;
        // The load left page 1 of none: Next and Last stay enabled and do nothing.
        QTest::newRow("no messages: no page")
            << 0 << QStringList{u"next"_s, u"last"_s} << 0 << 1 << -1 << 0 << 0 << true << false;
    }

    // user2's rows under U0101 and user1's rows under T0101 use IDs from 1000 and 2000, so they
    // would show as extra cards if either filter let them through. Page labels use 12 pt bold for
    // the current page and 9 pt otherwise. For the first slot's ID, 17 messages on page 3 give 17
    // - 1 - 16 = 0, and 200 on page 25 give 199 - 192 = 7.
    void paging() {
        QFETCH(int, messages);
        QFETCH(QStringList, actions);
        QFETCH(int, page);
        QFETCH(int, firstLabel);
        QFETCH(int, boldLabel);
        QFETCH(int, enabledLabels);
        QFETCH(int, cards);
        QFETCH(bool, forward);
        QFETCH(bool, backward);

        AddMessages(u"U0101"_s, u"user1"_s, messages);
        AddMessages(u"U0101"_s, u"user2"_s, 3, 1000);
        AddMessages(u"T0101"_s, u"user1"_s, 3, 2000);
        Open(MsgLibraryCaller::MailNotice);
        ClickNode(u"U0101"_s);
        QCOMPARE(w->CardCount(), messages);
        for (const QString& action : actions) {
            if (action.startsWith(u"label "))
                QTest::mouseClick(w->lblPage.at(action.mid(6).toInt()), Qt::LeftButton);
            else if (action == u"next")
                Release(w->pctNext);
            else if (action == u"prev")
                Release(w->pctPrev);
            else if (action == u"last")
                Release(w->pctLast);
            else if (action == u"first")
                Release(w->pctFirst);
        }
        QCOMPARE(w->CurrentCardPage(), page == 0 ? 1 : page);
        int enabled = 0;
        for (int i = 0; i < kPageLabels; ++i) {
            QCOMPARE(w->lblPage.at(i)->text(), QString::number(firstLabel + i));
            if (w->lblPage.at(i)->isEnabled()) ++enabled;
            const QFont font = w->lblPage.at(i)->font();
            QCOMPARE(font.bold(), i == boldLabel);
            QCOMPARE(font.pointSize(), i == boldLabel ? 12 : 9);
        }
        QCOMPARE(enabled, enabledLabels);
        int shown = 0;
        for (int i = 0; i < kCardsPerPage; ++i)
            if (!w->lblID.at(i)->text().isEmpty()) ++shown;
        QCOMPARE(shown, cards);
        if (cards > 0) // newest first
            QCOMPARE(w->lblID.at(0)->text(), FillZero(messages - 1 - (page - 1) * kCardsPerPage, 10));
        QCOMPARE(w->pctNext->isEnabled(), forward);
        QCOMPARE(w->pctLast->isEnabled(), forward);
        QCOMPARE(w->pctFirst->isEnabled(), backward);
        QCOMPARE(w->pctPrev->isEnabled(), backward);
    }

    // The composer's save takes ID 0, so the library's save must take ID 1: both number from the
    // same table. Save button 0 saves box 1 after the prompt's title is entered with Return, and
    // the quote in the title is stored as typed. The line break is stored as CR LF and comes back
    // as a plain line break when the card is clicked.
    void saveSharesTheComposersNumber() {
        QCOMPARE(SaveMyMessage(u"user1"_s, u"작성기"_s, u"먼저"_s).id, u"0000000000"_s);
        Open(MsgLibraryCaller::MailNotice);
        ClickNode(u"U0101"_s);
        w->txtMessage.at(0)->setPlainText(u"첫 줄\n둘째 줄"_s);
        WithPrompt(
            [](FrmAddMsg& prompt) {
                prompt.Text1->setText(u"제목 '하나'"_s);
                QTest::keyClick(prompt.Text1, Qt::Key_Return);
            },
            [this] { Release(w->pctMsgSave.at(0)); });
        QCOMPARE(w->lblID.at(0)->text(), u"0000000001"_s);
        QCOMPARE(w->lblTitle.at(0)->text(), u"제목 '하나'"_s);
        QCOMPARE(Column(u"SELECT Content FROM tblMyMsg WHERE ID = '0000000001'"_s),
                 QStringList{u"첫 줄\r\n둘째 줄"_s});
        // It comes back as it went.
        w->txtMessage.at(0)->clear();
        w->txtMessage.at(0)->setFocus();
        QTest::mouseClick(w->lblMsg.at(0), Qt::LeftButton);
        QCOMPARE(w->txtMessage.at(0)->toPlainText(), u"첫 줄\n둘째 줄"_s);
    }

    void saveNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prompted");
        // An empty box 2 saves nothing and opens no prompt.
        QTest::newRow("an empty box asks for no title") << QString() << false;
        // The prompt is dismissed with Escape, so nothing is stored.
        QTest::newRow("the prompt cancelled") << u"내용"_s << true;
    }

    // In the no-prompt row, a zero-delay timer looks for a modal FrmAddMsg and closes it if one
    // appears, so a wrong prompt cannot block the test. Either way, the table must stay empty.
    void saveNothing() {
        QFETCH(QString, text);
        QFETCH(bool, prompted);

        Open(MsgLibraryCaller::MailNotice);
        w->txtMessage.at(1)->setPlainText(text);
        if (prompted) {
            WithPrompt([](FrmAddMsg& prompt) { QTest::keyClick(prompt.Text1, Qt::Key_Escape); },
                       [this] { Release(w->pctMsgSave.at(1)); });
        } else {
            bool opened = false;
            QTimer::singleShot(0, [&opened] {
                if (QWidget* modal = QApplication::activeModalWidget();
                    modal && modal->objectName() == u"FrmAddMsg") {
                    opened = true;
                    modal->close();
                }
            });
            Release(w->pctMsgSave.at(1));
            QCoreApplication::processEvents();
            QVERIFY(!opened);
        }
        QCOMPARE(Column(u"SELECT COUNT(*) FROM tblMyMsg"_s), QStringList{u"0"_s});
    }

    void deleteCards_data() {
        QTest::addColumn<int>("messages");
        // The page label clicked before deleting, the card slot whose delete button is pressed,
        // the answer queued for the question, and then the expected page, card count, filled slots
        // and enabled label indexes.
        QTest::addColumn<int>("label"); // page label clicked first
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("answer"); // MsgResult, -1: nothing asked
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QList<int>>("enabledLabels");

        // With 9 messages, page 2 holds one card. Deleting it leaves 8 on page 1, and label 1 is
        // disabled.
        QTest::newRow("the only card of page 2 of 9")
            << 9 << 1 << 0 << int(MsgResult::Yes) << 1 << 8 << 8 << QList<int>{0};
        // Only the label of a page that was shown and vanished is disabled.
        QTest::newRow("a card of page 1")
            << 9 << 0 << 3 << int(MsgResult::Yes) << 1 << 8 << 8 << QList<int>{0, 1};
        // No leaves all 9 messages, page 2 and its single card.
        QTest::newRow("No keeps it") << 9 << 1 << 0 << int(MsgResult::No) << 2 << 9 << 1 << QList<int>{0, 1};
        // Slot 4 on page 2 is empty, so pressing its delete button asks nothing and removes
        // nothing.
        QTest::newRow("an empty slot does nothing") << 9 << 1 << 4 << -1 << 2 << 9 << 1 << QList<int>{0, 1};
        // Deleting the only message leaves page 0, no cards and no enabled label.
        QTest::newRow("the last message")
            << 1 << 0 << 0 << int(MsgResult::Yes) << 0 << 0 << 0 << QList<int>{};
    }

    // The same IDs are stored for user2 and under T0101 and W0101. After Yes, exactly one row must
    // be gone: user1's U rows drop by one, the total becomes 4 × messages - 1, and the deleted ID
    // still exists three times. The question's text, Yes/No buttons, icon and title are checked on
    // the one recorded box.
    void deleteCards() {
        QFETCH(int, messages);
        QFETCH(int, label);
        QFETCH(int, slot);
        QFETCH(int, answer);
        QFETCH(int, page);
        QFETCH(int, count);
        QFETCH(int, cards);
        QFETCH(QList<int>, enabledLabels);

        AddMessages(u"U0101"_s, u"user1"_s, messages);
        // The same IDs for another user and under other subjects.
        AddMessages(u"U0101"_s, u"user2"_s, messages);
        AddMessages(u"T0101"_s, u"user1"_s, messages);
        AddMessages(u"W0101"_s, u"user1"_s, messages);
        Open(MsgLibraryCaller::MailNotice);
        ClickNode(u"U0101"_s);
        QTest::mouseClick(w->lblPage.at(label), Qt::LeftButton);
        const QString id = w->lblID.at(slot)->text();
        if (answer >= 0) m_boxes->expect(MsgResult(answer));
        QTest::mouseClick(w->pctDel.at(slot), Qt::LeftButton);
        if (answer >= 0) {
            QCOMPARE(m_boxes->boxes().size(), 1);
            const MsgBoxRequest& box = m_boxes->boxes().first();
            QCOMPARE(box.text, u"정말 삭제하시겠습니까?"_s);
            QCOMPARE(box.buttons, MsgButtons::YesNo);
            QCOMPARE(box.icon, MsgIcon::Question);
            QCOMPARE(box.title, u"확인"_s);
        } else {
            QVERIFY(m_boxes->boxes().isEmpty());
        }
        QCOMPARE(w->CardCount(), count);
        QCOMPARE(w->CurrentCardPage(), page);
        int shown = 0;
        for (int i = 0; i < kCardsPerPage; ++i)
            if (!w->lblID.at(i)->text().isEmpty()) ++shown;
        QCOMPARE(shown, cards);
        QList<int> enabled;
        for (int i = 0; i < kPageLabels; ++i)
            if (w->lblPage.at(i)->isEnabled()) enabled << i;
        QCOMPARE(enabled, enabledLabels);
        const int gone = answer == int(MsgResult::Yes) ? 1 : 0;
        QCOMPARE(Column(u"SELECT COUNT(*) FROM tblMyMsg WHERE Type = 'U' AND User_Id = 'user1'"_s),
                 QStringList{QString::number(messages - gone)});
        QCOMPARE(Column(u"SELECT COUNT(*) FROM tblMyMsg"_s),
                 QStringList{QString::number(4 * messages - gone)});
        if (gone)
            QCOMPARE(Column(u"SELECT COUNT(*) FROM tblMyMsg WHERE ID = '%1'"_s.arg(id)), QStringList{u"3"_s});
    }

    // ---- the download -----------------------------------------------------------

    void download_data() {
        // The reply the peer sends to a CTQ request, if any, whether the completion notice must
        // appear, and how many CTQ frames the peer must receive.
        QTest::addColumn<QByteArray>("answer"); // to the CTQ; empty: none
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("sent"); // CTQs

        // A CTR reply completes the download and brings up the information notice.
        QTest::newRow("completed") << F("CTRuser1   000000") << true << 1;
        // With no reply, a second CTQ is sent and no notice is shown.
        QTest::newRow("a time-out") << QByteArray() << false << 2;
        // A NOS reply for CTR stops after one request, also with no notice.
        QTest::newRow("a refusal") << F("NOSCTR") << false << 1;
    }

    // Releasing pctDown returns only when the download is over, so a 1 ms timer samples the status
    // label and the button while Downloading() is true. The group W05 is stored after the tree was
    // built, so it only shows if the download rebuilds the tree. Afterwards, the label must be
    // empty, the button enabled, and no CTR reply left in gRecvInfo.
    void download() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, completed);
        QFETCH(int, sent);

        frmSocket* socket = frmSocket::Load();
        socket->Timer1->setInterval(20);
        socket->Timer2->stop();
        ScriptedPeer peer;
        ConnectServer(peer.host(), peer.port());
        QTRY_VERIFY(IsConnected());
        if (!answer.isEmpty()) peer.answer("CTQ", answer);

        Open(MsgLibraryCaller::MailNotice);
        // A group that arrives meanwhile shows in the rebuilt tree.
        QVERIFY(ExecSql(u"INSERT INTO tblGroup VALUES ('W', '05', '새 그룹')"_s));
        QVERIFY(!w->NodeOf(u"W05"_s));
        QStringList seenLabel;
        bool downDisabled = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!w->Downloading()) return;
            seenLabel << w->lblRecv->text();
            downDisabled = !w->pctDown->isEnabled();
        });
        during.start(1);
        if (completed) m_boxes->expect(MsgResult::OK);
        Release(w->pctDown);
        during.stop();

        QTRY_COMPARE(peer.framesOf("CTQ").size(), sent);
        if (completed) {
            QCOMPARE(m_boxes->texts(), QStringList{u"이모티콘 다운로드가 완료되었습니다."_s});
            QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
            QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        } else {
            QVERIFY(m_boxes->boxes().isEmpty());
        }
        if (sent == 2) QVERIFY(!seenLabel.isEmpty()); // the waits ran long enough to watch
        if (!seenLabel.isEmpty()) {
            QCOMPARE(seenLabel.first(), u"0% 수신중"_s);
            QVERIFY(downDisabled);
        }
        QVERIFY(w->NodeOf(u"W05"_s));
        QCOMPARE(w->lblRecv->text(), QString());
        QVERIFY(w->pctDown->isEnabled());
        QCOMPARE(gRecvInfo->SearchNOS(u"CTR"_s), 0);
    }

    // The 20 ms timer fires while the unanswered download is still waiting. OK, the close box and
    // Escape must all leave the window visible. Once the download returns, the OK that was held
    // back hands box 1 back as page 1 and the window is deleted, which the flushed deferred
    // deletion and the null pointer confirm.
    void closingWaitsForTheDownload() {
        frmSocket* socket = frmSocket::Load();
        socket->Timer1->setInterval(20);
        socket->Timer2->stop();
        ScriptedPeer peer;
        ConnectServer(peer.host(), peer.port());
        QTRY_VERIFY(IsConnected());

        Open(MsgLibraryCaller::MailNotice);
        w->txtMessage.at(0)->setPlainText(u"보낼 글"_s);
        bool stayed = false;
        QTimer::singleShot(20, [&] {
            QVERIFY(w->Downloading());
            Release(w->pctOk);
            w->close();
            QTest::keyClick(w, Qt::Key_Escape);
            stayed = w && w->isVisible();
        });
        Release(w->pctDown); // no answer: two waits run out
        QVERIFY(stayed);
        // The OK that waited handed the page back and closed the window.
        QCOMPARE(gMsgPageCount, 1);
        QCOMPARE(gMsgPage[1], u"보낼 글"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }
};

// QTEST_MAIN builds a QApplication, which the widget tests need for windows, focus and modal
// loops.
QTEST_MAIN(tst_frmmessage)
#include "tst_frmmessage.moc"
