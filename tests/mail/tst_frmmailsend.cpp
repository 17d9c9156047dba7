// The mail composer as a user meets it: typed recipients, the deletion on
// the press, the count, the attachments through the file dialog, the HTML
// toggle and the reset; and the mail launch with and without settings.
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "mail/MailRecipients.h"
#include "mail/OpenMailSend.h"
#include "mail/clsSMTP.h"
#include "mail/frmMailSend.h"
#include "mail/frmMailSet.h"
#include "mail/mailglobals.h"
#include "platform/filedialog.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the mail composer form through simulated mouse and key input and checks its fields, its
// recipient model and the shared SMTP client. Each test runs between init, which builds a fresh
// home, database, message-box recorder and client and stores one settings row for user u1, and
// cleanup, which closes every form, flushes deferred deletes and undoes the registrations. Open
// launches the composer through the installed opener and waits until it is exposed. The helpers in
// the anonymous namespace read back model columns and list texts, click rows and type into a
// focused field. A test that expects a message box arms the recorder with expect before the
// release that raises the box.
QStringList Column(const MailRecipients* lists, int column) {
    QStringList out;
    for (int r = 0; r < lists->rowCount(); ++r)
        out << lists->index(r, column).data().toString();
    return out;
}

// Collects the text of each row in order; the attachment checks compare the hidden path list and
// the visible name list with it.
QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A click on entry row of a list view, as the user selects it.
void ClickRow(QListView* view, int row) {
    // Takes the cell in the view's model column, so the click lands on the displayed column of
    // that row and selects it the way a user would.
    const QRect rect = view->visualRect(view->model()->index(row, view->modelColumn()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Returns an empty string when nothing is selected, which is what deleteOnPress expects after the
// only entry is removed or when no row was clicked.
QString SelectedName(const QListView* view) {
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void Type(QLineEdit* field, const QString& text) {
    // Focus comes first so the keys go to this field and not to whichever field was focused last.
    field->setFocus();
    TypeText(field, text);
}

} // namespace

class tst_frmmailsend : public QObject {
    Q_OBJECT

    TestHome* m_home = nullptr;
    // Recreated for every test, so its list of boxes starts empty and the size checks count only
    // that test's boxes.
    MsgBoxRecorder* m_boxes = nullptr;

    // Returns null when no composer was registered or when it never became exposed, so each
    // caller's QVERIFY(form) fails before input goes to a window that is not shown.
    frmMailSend* Open() {
        RunOpenMailSend();
        auto* form = qobject_cast<frmMailSend*>(FindForm(u"frmMailSend"_s));
        if (form && !QTest::qWaitForWindowExposed(form)) return nullptr;
        return form;
    }

private slots:
    // Runs once before all tests.
    void initTestCase() { InstallFontSubstitutes(); }

    // The database has to be open before the settings row is inserted, and gUserID is set to u1 to
    // match that row's User_ID.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        m_boxes = new MsgBoxRecorder;
        CreateSMTP();
        QVERIFY(gSMTP);
        gMailReady = false;
        gMailingActive = false;
        RegisterMailSetWindow();
        InstallOpenMailSend();
        QVERIFY(HasOpenMailSend());
        QVERIFY(ExecSql(u"INSERT INTO tblMailSet (User_ID, mail1, mail2, SMTP, Port) VALUES ('u1', 'sales', "
                        "'b.example', 'mail.b.example', '2525')"_s));
    }

    // Forms are closed first, then deferred deletes are flushed so forms queued with deleteLater
    // are destroyed inside this test rather than in the next one.
    void cleanup() {
        CloseAllForm(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetOpenMailSend({});
        UnregisterWindow(u"frmMailSend"_s);
        UnregisterWindow(u"frmMailSet"_s);
        // The responders capture test locals by reference (attachments captures requests and
        // answer), so leaving one installed after its test returns would leave it pointing at dead
        // variables.
        SetFileDialogResponder(nullptr);
        ReleaseSMTP();
        gMailingActive = false;
        delete m_boxes;
        delete m_home;
    }

    // Typed recipients: an empty address does nothing, a duplicate is
    // refused with a plain box, a case variant is another address.
    void typedRecipients() {
        frmMailSend* form = Open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"메일 보내기"_s);
        QCOMPARE(form->txtCount->text(), u"0"_s);
        MailRecipients* lists = form->Recipients();

        // The mobile field drops every non-digit, so 010-12a34 becomes 0101234.
        Type(form->txtSendNo, u"010-12a34"_s); // digits only reach the box
        QCOMPARE(form->txtSendNo->text(), u"0101234"_s);
        // With the address box empty, add does nothing: no entry and no box, even though a number
        // was typed.
        Release(form->pctAdd);
        QCOMPARE(lists->Count(), 0);
        QCOMPARE(m_boxes->boxes().size(), 0);

        Type(form->txtMail, u"kim@a.example"_s);
        Release(form->pctAdd);
        // A typed recipient gets the id -1, and its address also stands as its name.
        QCOMPARE(Column(lists, MailRecipients::IdColumn), QStringList{u"-1"_s});
        QCOMPARE(Column(lists, MailRecipients::PhoneColumn), QStringList{u"0101234"_s});
        QCOMPARE(Column(lists, MailRecipients::NameColumn), QStringList{u"kim@a.example"_s});
        QCOMPARE(Column(lists, MailRecipients::MailColumn), QStringList{u"kim@a.example"_s});
        QCOMPARE(form->txtMail->text(), QString());
        QCOMPARE(form->txtSendNo->text(), QString());
        QCOMPARE(form->txtCount->text(), u"1"_s);

        // The duplicate is refused and both fields keep their text, so the user can still edit
        // what was typed.
        Type(form->txtMail, u"kim@a.example"_s);
        Type(form->txtSendNo, u"0101"_s);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctAdd);
        QCOMPARE(m_boxes->texts(), QStringList{u"중복입니다."_s});
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::None);
        QCOMPARE(m_boxes->boxes().at(0).title, u"Tessaro"_s);
        QCOMPARE(lists->Count(), 1);
        QCOMPARE(form->txtMail->text(), u"kim@a.example"_s);
        QCOMPARE(form->txtSendNo->text(), u"0101"_s);

        // The box must be cleared because the refused address is still in it and typing would
        // append to it.
        form->txtMail->clear();
        Type(form->txtMail, u"Kim@a.example"_s);
        Release(form->pctAdd);
        // The capitalised address counts as a different address, and its entry takes the number
        // 0101 typed alongside it.
        QCOMPARE(Column(lists, MailRecipients::MailColumn),
                 (QStringList{u"kim@a.example"_s, u"Kim@a.example"_s}));
        QCOMPARE(Column(lists, MailRecipients::PhoneColumn), (QStringList{u"0101234"_s, u"0101"_s}));
        QCOMPARE(m_boxes->boxes().size(), 1);
    }

    // An address typed or pasted is listed whole, without the blanks a paste
    // brings around it; one the mailing would refuse is refused here with a
    // message, the box keeping what was typed. Nothing is ever cut.
    void typedAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("listed"); // "" : refused
        // 64 + 1 + 63 + 1 + 63 + 1 + 61 = 254 characters; the 255 row adds one more d to the last
        // label.
        const QString long254 = QString(64, u'k') + u'@' + QString(63, u'b') + u'.' + QString(63, u'c') +
                                u'.' + QString(61, u'd');
        QTest::newRow("34 characters typed")
            << u"user_name@sub-domain.example.co.kr"_s << false << u"user_name@sub-domain.example.co.kr"_s;
        QTest::newRow("pasted with blanks around it")
            << u"  first.last+tag@example.com   "_s << true << u"first.last+tag@example.com"_s;
        QTest::newRow("254 characters typed") << long254 << false << long254;
        QTest::newRow("255 characters typed") << long254 + u'd' << false << QString();
        QTest::newRow("a comment in the local part") << u"a(b)@m.example"_s << false << QString();
        QTest::newRow("a label starting with a hyphen") << u"user@-example.com"_s << false << QString();
        // A domain label of exactly 63 characters is accepted, while the 64-character row below is
        // refused.
        const QString label63 = u"user@"_s + QString(63, u'b') + u".example"_s;
        QTest::newRow("a label of 63 characters") << label63 << false << label63;
        QTest::newRow("a label of 64 characters")
            << u"user@"_s + QString(64, u'b') + u".example"_s << false << QString();
        QTest::newRow("a bracketed domain that is no address")
            << u"user@[x>,evil@evil.example]"_s << true << QString();
        QTest::newRow("a blank inside") << u"kim @b.example"_s << false << QString();
    }
    void typedAddress() {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(QString, listed);
        frmMailSend* form = Open();
        QVERIFY(form);
        MailRecipients* lists = form->Recipients();
        form->txtMail->setFocus();
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(form->txtMail, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(form->txtMail, text);
        }
        // The field keeps exactly what was typed or pasted, blanks included; trimming and checking
        // happen only when add is pressed.
        QCOMPARE(form->txtMail->text(), text);
        // Only refused rows arm the recorder, and accepted rows then assert that no box appeared
        // at all.
        if (listed.isEmpty()) m_boxes->expect(MsgResult::OK);
        Release(form->pctAdd);
        if (listed.isEmpty()) {
            QCOMPARE(m_boxes->texts(),
                     QStringList{u"이메일 주소(%1)가 올바른 메일 주소가 아닙니다."_s.arg(text.trimmed())});
            QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
            QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
            QCOMPARE(lists->Count(), 0);
            QCOMPARE(form->txtMail->text(), text);
            return;
        }
        QCOMPARE(m_boxes->boxes().size(), 0);
        QCOMPARE(Column(lists, MailRecipients::MailColumn), QStringList{listed});
        QCOMPARE(Column(lists, MailRecipients::NameColumn), QStringList{listed});
        QCOMPARE(form->txtMail->text(), QString());
    }

    // The deletion acts on the press and selects the follower, else the new
    // last entry; the other lists lose the same entry.
    void deleteOnPress_data() {
        // A row of -1 means no row is clicked before the press.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("selected");
        QTest::newRow("middle") << 3 << 1 << QStringList{u"n0"_s, u"n2"_s} << u"n2"_s;
        QTest::newRow("last") << 3 << 2 << QStringList{u"n0"_s, u"n1"_s} << u"n1"_s;
        QTest::newRow("only") << 1 << 0 << QStringList{} << QString();
        QTest::newRow("nothing selected") << 2 << -1 << QStringList{u"n0"_s, u"n1"_s} << QString();
    }
    void deleteOnPress() {
        QFETCH(int, count);
        QFETCH(int, row);
        QFETCH(QStringList, left);
        QFETCH(QString, selected);
        frmMailSend* form = Open();
        QVERIFY(form);
        MailRecipients* lists = form->Recipients();
        for (int i = 0; i < count; ++i)
            lists->Append(QString::number(i), u"p%1"_s.arg(i), u"n%1"_s.arg(i), u"m%1@a.example"_s.arg(i));
        if (row >= 0) ClickRow(form->lstName, row);
        // Set to 7 so the press can be seen resetting it to 0 and the release seen leaving it
        // alone.
        IdleCount = 7;
        // Press only: the checks below run before any release, showing that the deletion happens
        // on the press.
        QTest::mousePress(form->pctDeleteList, Qt::LeftButton);
        QCOMPARE(Column(lists, MailRecipients::NameColumn), left);
        QCOMPARE(IdleCount, 0);
        // The button shows image 8 while pressed and goes back to 7 on release.
        QCOMPARE(form->pctDeleteList->image(), 8);
        QCOMPARE(SelectedName(form->lstName), selected);
        QCOMPARE(form->txtCount->text(), QString::number(left.size()));
        // The phone numbers stay with their names.
        for (int i = 0; i < lists->Count(); ++i)
            QCOMPARE(lists->At(i).phone, u"p"_s + lists->At(i).name.mid(1));
        IdleCount = 7;
        // The release must not delete a second entry, so the count still equals the expected list.
        QTest::mouseRelease(form->pctDeleteList, Qt::LeftButton);
        QCOMPARE(form->pctDeleteList->image(), 7);
        QCOMPARE(lists->Count(), left.size());
        QCOMPARE(IdleCount, 7);
    }

    // Entries appended through the model (as the picker does): the count is
    // grouped, and an address listed twice stays a duplicate after one goes.
    void appendedThroughTheModel() {
        frmMailSend* form = Open();
        QVERIFY(form);
        MailRecipients* lists = form->Recipients();
        QList<MailRecipient> many;
        // 1234 entries appended at once; the count box shows the number with a grouping separator.
        for (int i = 0; i < 1234; ++i)
            many.append({u"-1"_s, QString(), u"n%1"_s.arg(i), u"m%1@a.example"_s.arg(i)});
        lists->AppendAll(many);
        QCOMPARE(form->txtCount->text(), u"1,234"_s);

        lists->Clear();
        // Two entries share one address; after the first is deleted, the second still makes a
        // typed copy a duplicate.
        lists->Append(u"5"_s, QString(), u"A"_s, u"twice@a.example"_s);
        lists->Append(u"6"_s, QString(), u"B"_s, u"twice@a.example"_s);
        ClickRow(form->lstName, 0);
        QTest::mousePress(form->pctDeleteList, Qt::LeftButton);
        QTest::mouseRelease(form->pctDeleteList, Qt::LeftButton);
        QCOMPARE(Column(lists, MailRecipients::NameColumn), QStringList{u"B"_s});
        Type(form->txtMail, u"twice@a.example"_s);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctAdd);
        QCOMPARE(m_boxes->texts(), QStringList{u"중복입니다."_s});
        QCOMPARE(lists->Count(), 1);
    }

    // Attachments through the file dialog: the same path twice is refused,
    // the same name in another folder is not, an empty box adds nothing.
    void attachments() {
        frmMailSend* form = Open();
        QVERIFY(form);
        QList<FileDialogRequest> requests;
        QString answer;
        // Records each request and returns whatever answer holds at call time, so choose can set
        // the next answer before each button release.
        SetFileDialogResponder([&](const FileDialogRequest& request) {
            requests << request;
            return answer;
        });
        const auto choose = [&](const QString& path) {
            answer = path;
            Release(form->pctFileSearch);
        };

        choose(u"/data/a/보고서.txt"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).kind, FileDialogRequest::Kind::Open);
        QCOMPARE(requests.at(0).title, u"Open File"_s);
        QCOMPARE(requests.at(0).filter, u"모든 파일(*)"_s);
        QCOMPARE(form->txtFile->text(), u"/data/a/보고서.txt"_s);
        // The file box is disabled, so a path can enter it only through the dialog.
        QVERIFY(!form->txtFile->isEnabled());
        // Appending moves the path into the lists and empties the box.
        Release(form->pctAppendFile);
        QCOMPARE(form->txtFile->text(), QString());

        // An empty answer acts as a cancel; the box was already empty after the append, so it
        // stays empty.
        choose(QString()); // cancelled: the box keeps its text
        QCOMPARE(form->txtFile->text(), QString());
        Release(form->pctAppendFile);
        // Append with an empty box adds nothing, so the count stays at the one file added earlier.
        QCOMPARE(form->lstFile->count(), 1);

        // The exact same path again is refused with a box, and the path stays in the file box.
        choose(u"/data/a/보고서.txt"_s);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctAppendFile);
        QCOMPARE(m_boxes->texts(), QStringList{u"파일명이 중복됩니다."_s});
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
        QCOMPARE(form->txtFile->text(), u"/data/a/보고서.txt"_s);

        choose(u"/data/b/보고서.txt"_s);
        Release(form->pctAppendFile);
        // The name list shows demo.bin for this path, so a backslash also separates folder from
        // name.
        choose(u"C:\\zel\\demo.bin"_s);
        Release(form->pctAppendFile);
        QCOMPARE(Items(form->lstFile),
                 (QStringList{u"/data/a/보고서.txt"_s, u"/data/b/보고서.txt"_s, u"C:\\zel\\demo.bin"_s}));
        QCOMPARE(Items(form->lstFile1), (QStringList{u"보고서.txt"_s, u"보고서.txt"_s, u"demo.bin"_s}));
        // Full paths are held in the hidden lstFile; lstFile1 shows only the names, at the same
        // indexes.
        QVERIFY(!form->lstFile->isVisible());

        // Removing the selected attachment takes its path too.
        const QRect rect = form->lstFile1->visualItemRect(form->lstFile1->item(0));
        // Selecting the first name and deleting removes the path at that same index from the
        // hidden list.
        QTest::mouseClick(form->lstFile1->viewport(), Qt::LeftButton, {}, rect.center());
        Release(form->pctDeleteFile);
        QCOMPARE(Items(form->lstFile), (QStringList{u"/data/b/보고서.txt"_s, u"C:\\zel\\demo.bin"_s}));
        QCOMPARE(Items(form->lstFile1), (QStringList{u"보고서.txt"_s, u"demo.bin"_s}));
    }

    // A file whose name holds a control character (legal on Linux) is not
    // attached: its name could end the mail's data or add a header.
    void controlInFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("CR LF and an end of data") << u"/data/r.txt\r\n.\r\nMAIL FROM:<evil@x.example>"_s;
        QTest::newRow("a lone LF") << u"/data/a.txt\nContent-Disposition: inline"_s;
        QTest::newRow("a tab") << u"/data/a\tb.txt"_s;
    }
    void controlInFileName() {
        QFETCH(QString, path);
        frmMailSend* form = Open();
        QVERIFY(form);
        // The dialog answers with the row's path, so it lands in the file box as if chosen by the
        // user.
        SetFileDialogResponder([&](const FileDialogRequest&) { return path; });
        Release(form->pctFileSearch);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctAppendFile);
        QCOMPARE(m_boxes->texts(), QStringList{u"파일 이름에 제어 문자가 있어 첨부할 수 없습니다."_s});
        // Neither the path list nor the name list gets an entry.
        QCOMPARE(form->lstFile->count(), 0);
        QCOMPARE(form->lstFile1->count(), 0);
    }

    void htmlToggle() {
        frmMailSend* form = Open();
        QVERIFY(form);
        QVERIFY(!form->HtmlMode());
        // The editor starts in plain-text mode with image 21 and the client sending text/plain.
        QCOMPARE(form->pctEdit->image(), 21);
        QCOMPARE(gSMTP->Get_BodyType(), u"text/plain"_s);
        form->txtBody->setFocus();
        TypeText(form->txtBody, u"본문"_s);
        // Switching to HTML hides the plain editor, empties it, shows image 19 and sets the
        // client's body type to text/html.
        Release(form->pctEdit);
        QVERIFY(form->HtmlMode());
        QCOMPARE(form->pctEdit->image(), 19);
        QVERIFY(!form->txtBody->isVisible());
        QCOMPARE(form->txtBody->toPlainText(), QString());
        QCOMPARE(gSMTP->Get_BodyType(), u"text/html"_s);
        // Switching back shows the plain editor again still empty: the typed text is not restored.
        Release(form->pctEdit);
        QVERIFY(!form->HtmlMode());
        QCOMPARE(form->pctEdit->image(), 21);
        QVERIFY(form->txtBody->isVisible());
        QCOMPARE(form->txtBody->toPlainText(), QString());
        QCOMPARE(gSMTP->Get_BodyType(), u"text/plain"_s);
    }

    // The reset empties the lists and the client's attachments and keeps the
    // server, the subject and the typed mobile number.
    void reset() {
        frmMailSend* form = Open();
        QVERIFY(form);
        Type(form->txtTitle, u"title"_s);
        Type(form->txtMail, u"a@b.example"_s);
        Release(form->pctAdd);
        Type(form->txtMail, u"c@d.example"_s);
        Type(form->txtSendNo, u"0109"_s);
        form->txtBody->setFocus();
        TypeText(form->txtBody, u"body"_s);
        SetFileDialogResponder([](const FileDialogRequest&) { return u"/data/x.txt"_s; });
        // This search and append adds /data/x.txt; the second search refills the file box, so the
        // reset has to empty that box too.
        Release(form->pctFileSearch);
        Release(form->pctAppendFile);
        Release(form->pctFileSearch);
        // Attachment and recipient set directly on the client, so the reset can be seen clearing
        // the client's state as well.
        gSMTP->Set_AttachFile(u"/data/x.txt"_s);
        gSMTP->Set_ToAddress(u"a@b.example"_s, QString());

        Release(form->pctCancel);
        QCOMPARE(gSMTP->AttachList(), QStringList{});
        QVERIFY(gSMTP->ToList().isEmpty());
        // The server loaded at launch from the settings row survives the reset.
        QCOMPARE(gSMTP->Get_MailServer(), u"mail.b.example"_s);
        QCOMPARE(form->Recipients()->Count(), 0);
        QCOMPARE(form->lstFile->count(), 0);
        QCOMPARE(form->lstFile1->count(), 0);
        QCOMPARE(form->txtFile->text(), QString());
        QCOMPARE(form->txtMail->text(), QString());
        QCOMPARE(form->txtBody->toPlainText(), QString());
        QCOMPARE(form->txtCount->text(), u"0"_s);
        QCOMPARE(form->txtTitle->text(), u"title"_s);
        QCOMPARE(form->txtSendNo->text(), u"0109"_s);
    }

    // The launch with the user's row, without one, and with a stored port
    // that is no port.
    void launch_data() {
        // An empty port means no settings row is stored; clientPort is the port the client should
        // then hold.
        QTest::addColumn<QString>("port"); // "" : no row
        QTest::addColumn<QString>("clientPort");
        QTest::newRow("row") << u"2525"_s << u"2525"_s;
        // abc is not a number, so the client keeps the 31 set below.
        QTest::newRow("port abc") << u"abc"_s << u"31"_s;
        QTest::newRow("no row") << QString() << u"31"_s;
    }
    void launch() {
        QFETCH(QString, port);
        QFETCH(QString, clientPort);
        QVERIFY(ExecSql(u"DELETE FROM tblMailSet"_s));
        // The row is stored under U1 while the user is u1, and the row case still expects its
        // settings to be loaded.
        if (!port.isEmpty())
            QVERIFY(
                ExecSql(u"INSERT INTO tblMailSet (User_ID, mail1, mail2, SMTP, Port) VALUES ('U1', 'sales', "
                        "'b.example', 'mail.b.example', ?)"_s,
                        {port}));
        // Stale server, port and attachment are planted first so the checks can tell whether the
        // launch replaced them or left them alone.
        gSMTP->Set_MailServer(u"old.example"_s);
        gSMTP->Set_SMTPPort(31);
        gSMTP->Set_AttachFile(u"/data/old.txt"_s);
        gMailReady = true;
        // Only the no-row case raises a box, so only it arms the recorder.
        if (port.isEmpty()) m_boxes->expect(MsgResult::OK);
        RunOpenMailSend();
        auto* composer = qobject_cast<frmMailSend*>(FindForm(u"frmMailSend"_s));
        // The port is compared as text: 2525 from the row, otherwise the planted 31.
        QCOMPARE(gSMTP->Get_SMTPPort(), clientPort);
        if (port.isEmpty()) {
            QVERIFY(!composer);
            QCOMPARE(m_boxes->texts(), QStringList{u"메일설정을 먼저 하십시요."_s});
            QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
            QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
            // Without a row the launch clears gMailReady, opens the settings window instead of the
            // composer and leaves the planted server and attachment as they were.
            QVERIFY(!gMailReady);
            QWidget* settings = FindForm(u"frmMailSet"_s);
            QVERIFY(settings && settings->isVisible());
            QCOMPARE(gSMTP->Get_MailServer(), u"old.example"_s);
            QCOMPARE(gSMTP->AttachList(), QStringList{u"/data/old.txt"_s});
            return;
        }
        QVERIFY(composer && composer->isVisible());
        QVERIFY(!composer->isModal());
        QCOMPARE(m_boxes->boxes().size(), 0);
        // With a row the launch sets gMailReady, loads the server, builds the sender from
        // mail1@mail2, uses it as the sender name too, clears attachments and opens no settings
        // window.
        QVERIFY(gMailReady);
        QCOMPARE(gSMTP->Get_MailServer(), u"mail.b.example"_s);
        QCOMPARE(gSMTP->FromAddress(), u"sales@b.example"_s);
        QCOMPARE(gSMTP->FromName(), u"sales@b.example"_s);
        QCOMPARE(gSMTP->AttachList(), QStringList{});
        QVERIFY(composer->pctMailSearch->isEnabled());
        QVERIFY(!FindForm(u"frmMailSet"_s));
        // A second launch brings the same window forward.
        RunOpenMailSend();
        QCOMPARE(FindForm(u"frmMailSend"_s), composer);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_frmmailsend)
#include "tst_frmmailsend.moc"
