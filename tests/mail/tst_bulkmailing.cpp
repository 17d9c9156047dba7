// The composer's send against a real SMTP server (aiosmtpd, read back by
// Python's email package) and against a scripted one: batches, envelopes,
// history rows, messages, the SMS notice, the writing around the waits, the
// guards of a running mailing and the ending of the program inside one.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "smtpsink.h"
#include "testhome.h"
#include "timebounds.h"
#include "uiactions.h"
#include "valuesreadfault.h"

#include "mail/MailRecipients.h"
#include "mail/OpenMailSend.h"
#include "mail/clsSMTP.h"
#include "mail/frmMailSend.h"
#include "mail/frmMailSet.h"
#include "mail/mailglobals.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/progress.h"
#include "sms/clsSendInfo.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAttachment = u"첨부 파일\n"_s;

QStringList Strings(const QString& sql) {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) return {u"<failed>"_s};
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        out << row.join(u'|');
    }
    return out;
}

int Count(const QString& table) {
    return QueryInt(u"SELECT COUNT(*) FROM "_s + table);
}

QString Address(int i) {
    return u"r%1@m.example"_s.arg(i);
}

QString Name(int i) {
    return u"수신자%1"_s.arg(i);
}

// "0-9,12" -> 0..9, 12
QList<int> Layers(const QString& ranges) {
    QList<int> out;
    for (const QString& range : ranges.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(u'-');
        for (int i = ends.first().toInt(); i <= ends.last().toInt(); ++i)
            out << i;
    }
    return out;
}

QStringList HeaderValues(const QJsonObject& mail) {
    QStringList out;
    const QJsonObject headers = mail.value(u"headers"_s).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        for (const QJsonValue& v : it.value().toArray())
            out << v.toString();
    return out;
}

// One notice as the dispatch received it.
struct Notice {
    QString target, callback, text, sendTime;
};

// Answers a whole SMTP dialogue of n recipients on the next connection;
// the reply to the data's end comes holdMs late.
void HappyBatch(ScriptedPeer& peer, int n, int holdMs = 0) {
    peer.answer("HELO", "250 hello\r\n");
    peer.answer("MAIL", "250 ok\r\n");
    for (int i = 0; i < n; ++i)
        peer.answer("RCPT", "250 ok\r\n");
    peer.answer("DATA", "354 go\r\n");
    if (holdMs > 0)
        peer.answerChunks(".", {"2", "50 queued\r\n"}, holdMs);
    else
        peer.answer(".", "250 queued\r\n");
    peer.answer("QUIT", "221 bye\r\n");
}

// Answers a batch of n recipients up to the data's end, and leaves the
// answer to its end, or with quit to QUIT, unsent.
void BatchHeldAt(ScriptedPeer& peer, int n, bool quit) {
    peer.answer("HELO", "250 hello\r\n");
    peer.answer("MAIL", "250 ok\r\n");
    for (int i = 0; i < n; ++i)
        peer.answer("RCPT", "250 ok\r\n");
    peer.answer("DATA", "354 go\r\n");
    if (quit) peer.answer(".", "250 queued\r\n");
}

// Runs act on the progress window 50 ms after the peer received the count-th
// line beginning with start; false until it ran.
std::shared_ptr<bool> OnProgressAfter(ScriptedPeer& peer, const QByteArray& start, int count,
                                      std::function<void(FrmSending*)> act) {
    auto ran = std::make_shared<bool>(false);
    auto seen = std::make_shared<int>(0);
    peer.onFrame([=, &peer](const QByteArray& frame) {
        if (!frame.startsWith(start) || ++*seen != count) return;
        QTimer::singleShot(50, &peer, [=] {
            auto* progress = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s));
            if (!progress) return;
            act(progress);
            *ran = true;
        });
    });
    return ran;
}

} // namespace

class tst_bulkmailing : public QObject {
    Q_OBJECT

    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    EndProgramRecorder* m_end = nullptr;
    QList<Notice> m_notices;
    QStringList m_dispatch; // level|time|title|tblMail rows at the call
    QString m_noticeText;
    int m_noticeAsks = 0;

    void Settings(quint16 port, const QString& mail1 = u"sales"_s, const QString& server = u"127.0.0.1"_s,
                  const QString& mail2 = u"b.example"_s) {
        QVERIFY(ExecSql(u"DELETE FROM tblMailSet"_s));
        QVERIFY(
            ExecSql(u"INSERT INTO tblMailSet (User_ID, mail1, mail2, SMTP, Port) VALUES ('u1', ?, ?, ?, ?)"_s,
                    {mail1, mail2, server, QString::number(port)}));
    }

    frmMailSend* Open() {
        RunOpenMailSend();
        auto* form = qobject_cast<frmMailSend*>(FindForm(u"frmMailSend"_s));
        if (form) gSMTP->SetTimeLimits(ScaledMs(5000), ScaledMs(5000), ScaledMs(5000));
        return form;
    }

    // The sink started with args, the settings pointing at it, the composer
    // open; null when the sink did not start.
    frmMailSend* OpenOnSink(SmtpSink& sink, const QStringList& args = {}) {
        const QString error = sink.Start(args);
        if (!error.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        Settings(sink.port());
        return Open();
    }

    // Subject, body and one attachment, entered as the user does.
    QString Compose(frmMailSend* form, const QString& subject) {
        form->txtTitle->setFocus();
        form->txtTitle->setText(subject);
        form->txtBody->setFocus();
        TypeText(form->txtBody, u"첫 줄"_s);
        QTest::keyClick(form->txtBody, Qt::Key_Return);
        TypeText(form->txtBody, u"둘째 줄"_s);
        const QString path = m_home->path() + u"/첨부.txt"_s;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(kAttachment.toUtf8());
        file.close();
        SetFileDialogResponder([path](const FileDialogRequest&) { return path; });
        Release(form->pctFileSearch);
        Release(form->pctAppendFile);
        return path;
    }

    void AddRecipients(frmMailSend* form, int count, const QString& phone = QString()) {
        QList<MailRecipient> rows;
        for (int i = 0; i < count; ++i)
            rows.append({u"-1"_s, phone, Name(i), Address(i)});
        form->Recipients()->AppendAll(rows);
    }

    // The composition a mailing that reached its batches leaves.
    void VerifyCleared(frmMailSend* form) {
        QCOMPARE(form->Recipients()->Count(), 0);
        QCOMPARE(form->txtCount->text(), u"0"_s);
        QCOMPARE(form->txtTitle->text(), QString());
        QCOMPARE(form->txtBody->toPlainText(), QString());
        QCOMPARE(form->txtFile->text(), QString());
        QCOMPARE(form->lstFile->count(), 0);
        QCOMPARE(form->lstFile1->count(), 0);
        QCOMPARE(gSMTP->AttachList(), QStringList{});
        QVERIFY(!gMailingActive);
        QVERIFY(!IsMouseBusy(form));
        QVERIFY(form->pctTrans->isEnabled());
        QVERIFY(form->pctMailSearch->isEnabled());
    }

private slots:
    void initTestCase() { InstallFontSubstitutes(); }

    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        gCallBackNo = u"02-123-4567"_s;
        Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(15, 0, 0)));
        m_boxes = new MsgBoxRecorder;
        m_end = new EndProgramRecorder;
        CreateSMTP();
        gMailReady = false;
        gMailingActive = false;
        RegisterMailSetWindow();
        InstallOpenMailSend();
        // A contact with a field of the user's own.
        QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, handphone, email, User_ID) "
                        "VALUES (201, 0, 0, 0, '홍길동', '010 1234 5679', 'hong@m.example', 'u1')"_s));
        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('u1', '회사코드', 3)"_s));
        QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (201, 'K7')"_s));
        m_notices.clear();
        m_dispatch.clear();
        m_noticeText.clear();
        m_noticeAsks = 0;
        frmMailSend::SetNoticeTextSource([this] {
            ++m_noticeAsks;
            return m_noticeText;
        });
        frmMailSend::SetNoticeDispatch([this](clsSendInfo& info, const QString& level, QString& time,
                                              const QString& title) {
            m_dispatch << QStringList{level, time, title, QString::number(Count(u"tblMail"_s))}.join(u'|');
            for (int i = 1; i <= info.Quant(); ++i) {
                const SendObjectPtr item = info.Search(i);
                m_notices.append(
                    {item->SendTarget(), item->CallBackNo(), TrimBlanks(item->Page(1)), item->sendTime()});
            }
            return 0;
        });
    }

    void cleanup() {
        frmMailSend::SetNoticeTextSource({});
        frmMailSend::SetNoticeDispatch({});
        gMailingActive = false;
        CloseAllForm(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetOpenMailSend({});
        UnregisterWindow(u"frmMailSend"_s);
        UnregisterWindow(u"frmMailSet"_s);
        SetFileDialogResponder(nullptr);
        ReleaseSMTP();
        Clock::Reset();
        delete m_end;
        delete m_boxes;
        delete m_home;
    }

    // Batches of ten against the sink: connections, envelopes, the rows and
    // the final message; a refused address or a refused batch fails only
    // its own recipients.
    void mailing_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("sinkArgs");
        QTest::addColumn<QStringList>("mails"); // "connection:layers" per stored mail
        QTest::addColumn<QString>("failed");    // layers recorded "[실패] "
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("second"); // the second recipient's address, when not the usual one
        QTest::newRow("one, blank subject") << u"   "_s << 1 << QStringList{} << QStringList{u"1:0"_s}
                                            << QString() << u"메일이 발송되었습니다."_s << QString();
        QTest::newRow("ten") << u"견적 안내"_s << 10 << QStringList{} << QStringList{u"1:0-9"_s} << QString()
                             << u"메일이 발송되었습니다."_s << QString();
        QTest::newRow("eleven") << u"견적 안내"_s << 11 << QStringList{} << QStringList{u"1:0-9"_s, u"2:10"_s}
                                << QString() << u"메일이 발송되었습니다."_s << QString();
        QTest::newRow("25, second batch refused")
            << u"견적 안내"_s << 25 << QStringList{u"--fail-data"_s, u"2"_s}
            << QStringList{u"1:0-9"_s, u"3:20-24"_s} << u"10-19"_s
            << u"15건의 메일이 전송되었습니다. (실패건수 : 10)"_s << QString();
        QTest::newRow("one address refused")
            << u"견적 안내"_s << 10 << QStringList{u"--refuse"_s, Address(3)} << QStringList{u"1:0-2,4-9"_s}
            << u"3"_s << u"9건의 메일이 전송되었습니다. (실패건수 : 1)"_s << QString();
        QTest::newRow("line feed in an address")
            << u"견적 안내"_s << 3 << QStringList{} << QStringList{u"1:0,2"_s} << u"1"_s
            << u"2건의 메일이 전송되었습니다. (실패건수 : 1)"_s << u"r1\n@m.example"_s;
        // On a relay a bare name is a mailbox of the relay's own domain.
        QTest::newRow("an address without a domain")
            << u"견적 안내"_s << 3 << QStringList{} << QStringList{u"1:0,2"_s} << u"1"_s
            << u"2건의 메일이 전송되었습니다. (실패건수 : 1)"_s << u"hanjimin"_s;
        // A relay reads "(b)" as a comment and delivers to another mailbox.
        QTest::newRow("a comment in the local part")
            << u"견적 안내"_s << 3 << QStringList{} << QStringList{u"1:0,2"_s} << u"1"_s
            << u"2건의 메일이 전송되었습니다. (실패건수 : 1)"_s << u"a(b)@m.example"_s;
        QTest::newRow("two dots in the local part")
            << u"견적 안내"_s << 3 << QStringList{} << QStringList{u"1:0,2"_s} << u"1"_s
            << u"2건의 메일이 전송되었습니다. (실패건수 : 1)"_s << u"a..b@m.example"_s;
    }
    void mailing() {
        QFETCH(QString, subject);
        QFETCH(int, count);
        QFETCH(QStringList, sinkArgs);
        QFETCH(QStringList, mails);
        QFETCH(QString, failed);
        QFETCH(QString, message);
        QFETCH(QString, second);
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink, sinkArgs);
        QVERIFY(form);
        const QString path = Compose(form, subject);
        // Odd addresses can only come through the model.
        QStringList addresses;
        QList<MailRecipient> rows;
        for (int i = 0; i < count; ++i) {
            addresses << (!second.isEmpty() && i == 1 ? second : Address(i));
            rows.append({u"-1"_s, QString(), Name(i), addresses.last()});
        }
        form->Recipients()->AppendAll(rows);

        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
        QCOMPARE(m_dispatch, QStringList{});
        QCOMPARE(m_noticeAsks, 0);

        const QList<QJsonObject> stored = sink.Mails();
        QCOMPARE(stored.size(), mails.size());
        QByteArray hash = QCryptographicHash::hash(kAttachment.toUtf8(), QCryptographicHash::Sha256).toHex();
        for (int m = 0; m < mails.size(); ++m) {
            const QJsonObject& mail = stored.at(m);
            const QJsonObject envelope = mail.value(u"envelope"_s).toObject();
            QCOMPARE(envelope.value(u"connection"_s).toInt(), mails.at(m).section(u':', 0, 0).toInt());
            QStringList expected;
            for (int layer : Layers(mails.at(m).section(u':', 1)))
                expected << addresses.at(layer);
            QStringList rcpts;
            for (const QJsonValue& v : envelope.value(u"rcpt_tos"_s).toArray())
                rcpts << v.toString();
            QCOMPARE(rcpts, expected);
            // No header names a recipient other than the only one.
            for (const QString& value : HeaderValues(mail))
                for (const QString& address : addresses)
                    QVERIFY2(!value.contains(address) || expected == QStringList{address}, qPrintable(value));
            QCOMPARE(
                mail.value(u"headers"_s).toObject().value(u"Subject"_s).toArray().at(0).toString().trimmed(),
                subject.trimmed());
            const QJsonArray parts = mail.value(u"parts"_s).toArray();
            QCOMPARE(parts.size(), 2);
            QCOMPARE(parts.at(0).toObject().value(u"type"_s).toString(), u"text/plain"_s);
            QCOMPARE(parts.at(0).toObject().value(u"text"_s).toString().trimmed(), u"첫 줄\r\n둘째 줄"_s);
            QCOMPARE(parts.at(1).toObject().value(u"filename"_s).toString(), u"첨부.txt"_s);
            QCOMPARE(parts.at(1).toObject().value(u"sha256"_s).toString().toLatin1(), hash);
        }

        QCOMPARE(Strings(u"SELECT SendTime, Title, Quant, User_ID FROM tblMail"_s),
                 QStringList{u"2024-03-10 15:00:00|%1|%2|u1"_s.arg(subject).arg(count)});
        QStringList written;
        const QList<int> failedLayers = Layers(failed);
        for (int i = 0; i < count; ++i)
            written << u"2024-03-10 15:00:00|u1|%1|%2%3"_s.arg(i).arg(
                failedLayers.contains(i) ? u"[실패] "_s : u"[전송] "_s, Name(i));
        QCOMPARE(Strings(u"SELECT SendTime, User_Id, Layer, MailAddress FROM tblMailNo ORDER BY Layer"_s),
                 written);
        VerifyCleared(form);
        QVERIFY(QFile::exists(path));
    }

    // Addresses typed and pasted into the composer reach RCPT whole, without
    // the blanks a paste brings.
    void typedAddressesGoWhole() {
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink);
        QVERIFY(form);
        Compose(form, u"제목"_s);
        form->txtMail->setFocus();
        QTest::keyClicks(form->txtMail, u"user_name@sub-domain.example.co.kr"_s);
        Release(form->pctAdd);
        QGuiApplication::clipboard()->setText(u"  first.last+tag@example.com  "_s);
        form->txtMail->setFocus();
        QTest::keyClick(form->txtMail, Qt::Key_V, Qt::ControlModifier);
        Release(form->pctAdd);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"메일이 발송되었습니다."_s});
        const QList<QJsonObject> stored = sink.Mails();
        QCOMPARE(stored.size(), 1);
        QStringList rcpts;
        for (const QJsonValue& v :
             stored.at(0).value(u"envelope"_s).toObject().value(u"rcpt_tos"_s).toArray())
            rcpts << v.toString();
        QCOMPARE(rcpts,
                 (QStringList{u"user_name@sub-domain.example.co.kr"_s, u"first.last+tag@example.com"_s}));
        QCOMPARE(Strings(u"SELECT MailAddress FROM tblMailNo ORDER BY Layer"_s),
                 (QStringList{u"[전송] user_name@sub-domain.example.co.kr"_s,
                              u"[전송] first.last+tag@example.com"_s}));
    }

    // An HTML mail carries an empty text/html part and the attachments.
    // Mobile numbers of blanks only ask no notice question.
    void htmlMail() {
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink);
        QVERIFY(form);
        Compose(form, u"제목"_s);
        Release(form->pctEdit);
        AddRecipients(form, 2, u"   "_s);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"메일이 발송되었습니다."_s});
        const QList<QJsonObject> stored = sink.Mails();
        QCOMPARE(stored.size(), 1);
        const QJsonArray parts = stored.at(0).value(u"parts"_s).toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).toObject().value(u"type"_s).toString(), u"text/html"_s);
        QCOMPARE(parts.at(0).toObject().value(u"text"_s).toString().trimmed(), QString());
        QCOMPARE(parts.at(1).toObject().value(u"filename"_s).toString(), u"첨부.txt"_s);
    }

    // No server listening: nothing recorded, the server named, the
    // composition cleared.
    void noListener() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        Settings(port);
        frmMailSend* form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 12);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"메일 전송이 실패되었습니다. (SMTP 서버 : 127.0.0.1)"_s});
        QCOMPARE(Count(u"tblMail"_s), 0);
        QCOMPARE(Count(u"tblMailNo"_s), 0);
        VerifyCleared(form);
    }

    // Refusals before the batches: nothing written, no connection, the
    // composition kept.
    void refusals_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("no settings") << u"제목"_s << 2 << false << u"메일설정을 해야합니다."_s << u"확인"_s;
        QTest::newRow("no subject") << QString() << 2 << true << u"제목을 입력하시오"_s << u"확인"_s;
        QTest::newRow("no recipient")
            << u"제목"_s << 0 << true << u"메일 수신자가 지정되지 않았습니다."_s << u"확인"_s;
        QTest::newRow("line break in the subject")
            << u"제목\r\nBcc: x@evil.example"_s << 2 << true
            << u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s << u"메일전송에러"_s;
    }
    void refusals() {
        QFETCH(QString, subject);
        QFETCH(int, count);
        QFETCH(bool, ready);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        Settings(server.serverPort());
        frmMailSend* form = Open();
        QVERIFY(form);
        const QString path = Compose(form, subject);
        AddRecipients(form, count, u"010-1234-5678"_s);
        gMailReady = ready;
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().at(0).title, title);
        QTest::qWait(50);
        QVERIFY(!server.hasPendingConnections());
        QCOMPARE(Count(u"tblMail"_s), 0);
        QCOMPARE(form->Recipients()->Count(), count);
        QCOMPARE(form->txtTitle->text(), subject);
        QCOMPARE(form->lstFile->count(), 1);
        QCOMPARE(gSMTP->AttachList(), QStringList{});
        QCOMPARE(m_noticeAsks, 0);
        QWidget* settings = FindForm(u"frmMailSet"_s);
        QCOMPARE(settings && settings->isVisible(), !ready);
        QVERIFY(QFile::exists(path));
    }

    // A setting that would make every batch fail is said once, with its
    // cause, before anything is sent or written.
    void settingFaultSaidOnce_data() {
        QTest::addColumn<QString>("mail1");
        QTest::addColumn<QString>("mail2");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("message");
        const QString domain = u"b.example"_s;
        QTest::newRow("a blank after the sender")
            << u"sales "_s << domain << u"127.0.0.1"_s
            << u"보내는분 주소(sales @b.example)에 공백이 있습니다. 메일설정을 확인하세요."_s;
        QTest::newRow("the whole address in the sender's first part")
            << u"sales@b.example"_s << domain << u"127.0.0.1"_s
            << u"보내는분 주소(sales@b.example@b.example)가 올바른 메일 주소가 아닙니다. 메일설정을 확인하세요."_s;
        const QString label64 = QString(64, u'b') + u".example"_s;
        QTest::newRow("a label of 64 characters in the sender's domain")
            << u"sales"_s << label64 << u"127.0.0.1"_s
            << u"보내는분 주소(sales@%1)가 올바른 메일 주소가 아닙니다. 메일설정을 확인하세요."_s.arg(
                   label64);
        QTest::newRow("no server") << u"sales"_s << domain << u""_s << u"먼저 서버명을 설정하셔야 합니다."_s;
    }
    void settingFaultSaidOnce() {
        QFETCH(QString, mail1);
        QFETCH(QString, mail2);
        QFETCH(QString, server);
        QFETCH(QString, message);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        Settings(listener.serverPort(), mail1, server, mail2);
        frmMailSend* form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 25, u"010-1234-5678"_s);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(m_boxes->boxes().at(0).title, u"메일전송에러"_s);
        QTest::qWait(50);
        QVERIFY(!listener.hasPendingConnections());
        QCOMPARE(Count(u"tblMail"_s), 0);
        QCOMPARE(form->Recipients()->Count(), 25);
        QCOMPARE(form->lstFile->count(), 1);
        QCOMPARE(m_noticeAsks, 0);
    }

    // The notice question: answered No, or Yes with no text given.
    void noticeRefused_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes, no text") << true;
    }
    void noticeRefused() {
        QFETCH(bool, yes);
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink);
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 1);
        form->Recipients()->Append(u"-1"_s, u" 010-1234-5678 "_s, u"x"_s, u"x@m.example"_s);
        m_boxes->expect(yes ? MsgResult::Yes : MsgResult::No);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->boxes().at(0).text, u"수신자에게 메일도착을 알리겠습니까?"_s);
        QCOMPARE(m_boxes->boxes().at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Question);
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
        QCOMPARE(m_dispatch, QStringList{});
        if (!yes) {
            QCOMPARE(m_noticeAsks, 0);
            QCOMPARE(m_boxes->texts().at(1), u"메일이 발송되었습니다."_s);
            QCOMPARE(sink.Mails().size(), 1);
            return;
        }
        QCOMPARE(m_noticeAsks, 1);
        QCOMPARE(m_boxes->texts().at(1), u"메세지가 입력되지 않았습니다. 재전송하시기 바랍니다."_s);
        QCOMPARE(sink.Mails().size(), 0);
        QCOMPARE(Count(u"tblMail"_s), 0);
        QCOMPARE(form->Recipients()->Count(), 2);
        QCOMPARE(form->txtTitle->text(), u"제목"_s);
        QCOMPARE(form->txtBody->toPlainText(), u"첫 줄\n둘째 줄"_s);
        QCOMPARE(form->lstFile->count(), 1);
        QVERIFY(!gMailingActive);
    }

    // Notices go to the recipients that were sent and whose number is a
    // mobile number; a contact's text is merged, a typed one's is not.
    void noticesSent() {
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink, {u"--refuse"_s, u"refused@m.example"_s});
        QVERIFY(form);
        Compose(form, u"  제목  "_s);
        form->Recipients()->AppendAll(QList<MailRecipient>{
            {u"-1"_s, u"010-1234-5678"_s, u"a@m.example"_s, u"a@m.example"_s},
            {u"201"_s, u"010 1234 5679"_s, u"홍길동"_s, u"hong@m.example"_s},
            {u"-1"_s, u"070-1234-5678"_s, u"c@m.example"_s, u"c@m.example"_s},
            {u"-1"_s, u"0101234"_s, u"d@m.example"_s, u"d@m.example"_s},
            {u"-1"_s, u"010-2222-3333"_s, u"refused@m.example"_s, u"refused@m.example"_s},
        });
        m_noticeText = u"[성명]님 [회사코드] 메일 확인"_s;
        m_boxes->expect(MsgResult::Yes);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts().at(1), u"4건의 메일이 전송되었습니다. (실패건수 : 1)"_s);
        QCOMPARE(m_dispatch, QStringList{u"1|2024-03-10 15:00:00|메일알림 : 제목|1"_s});
        QCOMPARE(m_notices.size(), 2);
        QCOMPARE(m_notices.at(0).target, u"01012345678"_s);
        QCOMPARE(m_notices.at(0).text, u"[성명]님 [회사코드] 메일 확인"_s);
        QCOMPARE(m_notices.at(1).target, u"01012345679"_s);
        QCOMPARE(m_notices.at(1).text, u"홍길동님 K7 메일 확인"_s);
        for (const Notice& n : std::as_const(m_notices)) {
            QCOMPARE(n.callback, u"021234567"_s);
            QCOMPARE(n.sendTime, u"2024-03-10 15:00:00"_s);
        }
        QCOMPARE(Strings(u"SELECT Title FROM tblMail"_s), QStringList{u"  제목  "_s});
    }

    // The user's field definitions cannot be read (their table gone for a
    // while): a contact's notice naming a field that is not fixed would go
    // with its bracket, so it is not sent, and the boxes say why and which
    // notices stayed behind; the mails went all the same. A typed number's
    // notice is never merged and goes, and so do notices naming fixed fields
    // only.
    void noticesWithUnreadDefinitions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");          // a typed recipient and a refused one join the contacts
        QTest::addColumn<QStringList>("notices"); // "target|text" as dispatched
        QTest::addColumn<QStringList>("boxes");   // after the notice question
        const QString reason =
            u"주소록 정보를 읽지 못해 주소록 수신자에게 메일도착 알림 문자를 보내지 않았습니다.\r"
            "no such table: tblFreeField"_s;
        QTest::newRow("an own field, contacts only")
            << u"[성명]님 [회사코드] 메일 확인"_s << false << QStringList()
            << QStringList{reason,
                           u"메일이 발송되었습니다.\r\n메일도착 알림 문자 2건은 보내지 않았습니다."_s};
        QTest::newRow("an own field, with a typed number and a refused address")
            << u"[성명]님 [회사코드] 메일 확인"_s << true
            << QStringList{u"01012345678|[성명]님 [회사코드] 메일 확인"_s}
            << QStringList{reason, u"3건의 메일이 전송되었습니다. (실패건수 : 1)\r\n"
                                   "메일도착 알림 문자 2건은 보내지 않았습니다."_s};
        QTest::newRow("an unknown name may be an own field")
            << u"[모름] 메일 확인"_s << false << QStringList()
            << QStringList{reason,
                           u"메일이 발송되었습니다.\r\n메일도착 알림 문자 2건은 보내지 않았습니다."_s};
        QTest::newRow("fixed names only")
            << u"[성명]님 메일 확인"_s << true
            << QStringList{u"01012345679|홍길동님 메일 확인"_s, u"01012345678|[성명]님 메일 확인"_s,
                           u"01033334444|김철수님 메일 확인"_s}
            << QStringList{u"3건의 메일이 전송되었습니다. (실패건수 : 1)"_s};
    }
    void noticesWithUnreadDefinitions() {
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(QStringList, notices);
        QFETCH(QStringList, boxes);
        QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, handphone, email, User_ID) "
                        "VALUES (202, 0, 0, 0, '김철수', '010-3333-4444', 'kim@m.example', 'u1')"_s));
        QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (202, 'K9')"_s));
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink, {u"--refuse"_s, u"refused@m.example"_s});
        QVERIFY(form);
        Compose(form, u"제목"_s);
        QList<MailRecipient> rows{{u"201"_s, u"010 1234 5679"_s, u"홍길동"_s, u"hong@m.example"_s}};
        if (typed) {
            rows.append({u"-1"_s, u"010-1234-5678"_s, u"a@m.example"_s, u"a@m.example"_s});
            rows.append({u"-1"_s, u"010-2222-3333"_s, u"refused@m.example"_s, u"refused@m.example"_s});
        }
        rows.append({u"202"_s, u"010-3333-4444"_s, u"김철수"_s, u"kim@m.example"_s});
        form->Recipients()->AppendAll(rows);
        QVERIFY(ExecSql(u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s));
        m_noticeText = text;
        m_boxes->expect(MsgResult::Yes);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);

        QCOMPARE(m_boxes->texts(), QStringList{u"수신자에게 메일도착을 알리겠습니까?"_s} + boxes);
        QStringList dispatched;
        for (const Notice& n : std::as_const(m_notices))
            dispatched << n.target + u'|' + n.text;
        QCOMPARE(dispatched, notices);
        QCOMPARE(m_dispatch.size(), notices.isEmpty() ? 0 : 1);
        // The mails themselves went and are recorded as sent.
        QCOMPARE(sink.Mails().size(), 1);
        const QStringList sent =
            typed ? QStringList{u"[전송] 홍길동"_s, u"[전송] a@m.example"_s, u"[전송] 김철수"_s}
                  : QStringList{u"[전송] 홍길동"_s, u"[전송] 김철수"_s};
        QCOMPARE(
            Strings(u"SELECT MailAddress FROM tblMailNo WHERE MailAddress LIKE '[전송]%' ORDER BY Layer"_s),
            sent);
        VerifyCleared(form);
    }

    // The contacts' values behind the notice cannot be read, from the start,
    // at the first row or part-way through the rows: every contact the read did not return
    // would get "**" for each field, its name included. The contacts'
    // notices are held back, the boxes say why and how many, a typed
    // number's notice (never merged) goes; the mails went all the same. A
    // mailing once the table is readable notifies every contact with its
    // own values.
    void noticesWithUnreadValues_data() { AddValuesFaultRows(); }
    void noticesWithUnreadValues() {
        QFETCH(ValuesFault, fault);
        const QStringList names{u"홍길동"_s, u"김철수"_s, u"이민호"_s, u"박영희"_s, u"최수진"_s};
        for (int i = 1; i < names.size(); ++i) {
            QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) "
                            "VALUES (?, 0, 0, 0, ?, 'u1')"_s,
                            {201 + i, names.at(i)}));
            QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, ?)"_s,
                            {201 + i, u"K%1"_s.arg(i)}));
        }
        QVERIFY(ExecSql(u"UPDATE tblFieldValue SET field0 = 'K0' WHERE ID = 201"_s));
        // The notices dispatched by a mailing to the five contacts and a
        // typed number, the notice question answered Yes and Boxes more
        // boxes OK.
        const auto mailing = [&](frmMailSend* form, int boxes) {
            Compose(form, u"제목"_s);
            QList<MailRecipient> rows;
            for (int i = 0; i < names.size(); ++i)
                rows.append({QString::number(201 + i), u"010-2000-000%1"_s.arg(i), names.at(i),
                             u"c%1@m.example"_s.arg(i)});
            rows.append({u"-1"_s, u"010-1234-5678"_s, u"a@m.example"_s, u"a@m.example"_s});
            form->Recipients()->AppendAll(rows);
            m_noticeText = u"[이름]님 [회사코드] 메일 확인 바랍니다"_s;
            m_boxes->clear();
            m_notices.clear();
            m_boxes->expect(MsgResult::Yes);
            for (int i = 0; i < boxes; ++i)
                m_boxes->expect(MsgResult::OK);
            Release(form->pctTrans);
            QStringList dispatched;
            for (const Notice& n : std::as_const(m_notices))
                dispatched << n.target + u'|' + n.text;
            return dispatched;
        };
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink);
        QVERIFY(form);
        // Part-way, the read returns 201 to 203, then stops.
        QVERIFY(BreakValuesRead(fault, 204));
        QCOMPARE(mailing(form, 2), QStringList{u"01012345678|[이름]님 [회사코드] 메일 확인 바랍니다"_s});
        QCOMPARE(
            m_boxes->texts(),
            (QStringList{
                u"수신자에게 메일도착을 알리겠습니까?"_s,
                u"주소록 정보를 읽지 못해 주소록 수신자에게 메일도착 알림 문자를 보내지 않았습니다.\r"_s +
                    ValuesFaultReason(fault),
                u"메일이 발송되었습니다.\r\n메일도착 알림 문자 5건은 보내지 않았습니다."_s}));
        QCOMPARE(sink.Mails().size(), 1);
        VerifyCleared(form);

        QVERIFY(MendValuesRead(fault));
        QStringList merged;
        for (int i = 0; i < names.size(); ++i)
            merged << u"0102000000%1|%2님 K%1 메일 확인 바랍니다"_s.arg(i).arg(names.at(i).mid(1));
        QCOMPARE(mailing(form, 1),
                 merged + QStringList{u"01012345678|[이름]님 [회사코드] 메일 확인 바랍니다"_s});
        QCOMPARE(m_boxes->texts(),
                 (QStringList{u"수신자에게 메일도착을 알리겠습니까?"_s, u"메일이 발송되었습니다."_s}));
        QCOMPARE(sink.Mails().size(), 2);
    }

    // No transaction is open while the client waits: a write made meanwhile
    // on the same connection commits on its own and stays.
    void writesAroundTheWaits() {
        ScriptedPeer peer;
        peer.setLineMode(true);
        peer.setGreeting("220 peer\r\n");
        HappyBatch(peer, 10, 600);
        peer.closeOn("HELO");
        Settings(peer.port());
        frmMailSend* form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 11);
        bool began = false, committed = false;
        QTimer::singleShot(300, this, [&] {
            began = gDBCon().transaction();
            QSqlQuery q(gDBCon());
            q.exec(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg) VALUES ('u1', '2024-03-10 15:00:00', "
                   "'other')"_s);
            committed = gDBCon().commit();
        });
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"10건의 메일이 전송되었습니다. (실패건수 : 1)"_s});
        QVERIFY(began);
        QVERIFY(committed);
        QCOMPARE(peer.connections(), 2);
        QCOMPARE(Strings(u"SELECT SendMsg FROM tblSend"_s), QStringList{u"other"_s});
        QCOMPARE(Count(u"tblMail"_s), 1);
        QCOMPARE(Strings(u"SELECT MailAddress FROM tblMailNo WHERE Layer = 10"_s),
                 QStringList{u"[실패] "_s + Name(10)});
        QCOMPARE(Count(u"tblMailNo"_s), 11);
    }

    // A failing write is rolled back, the mailing goes on, and one box after
    // the final message shows the database's text.
    void failingWrite() {
        SmtpSink sink;
        frmMailSend* form = OpenOnSink(sink);
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 12);
        QVERIFY(ExecSql(u"CREATE TRIGGER refuse BEFORE INSERT ON tblMailNo WHEN NEW.Layer = 11 "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
        m_boxes->expect(MsgResult::OK);
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(m_boxes->texts(), (QStringList{u"메일이 발송되었습니다."_s, u"disk full"_s}));
        QCOMPARE(sink.Mails().size(), 2);
        QCOMPARE(Count(u"tblMail"_s), 1);
        QCOMPARE(Count(u"tblMailNo"_s), 10);
    }

    // While the batches run the window holds back whatever would change the
    // lists, a second mailing and its close; the launch keeps the client's
    // attachments.
    void guardsDuringTheMailing() {
        ScriptedPeer peer;
        peer.setLineMode(true);
        peer.setGreeting("220 peer\r\n");
        HappyBatch(peer, 3, 600);
        Settings(peer.port());
        frmMailSend* form = Open();
        QVERIFY(form);
        const QString path = Compose(form, u"제목"_s);
        AddRecipients(form, 3);
        QTest::mouseClick(form->lstName->viewport(), Qt::LeftButton, {},
                          form->lstName->visualRect(form->Recipients()->index(0, 2)).center());
        QStringList seen;
        QTimer::singleShot(300, this, [&] {
            seen << u"busy %1"_s.arg(IsMouseBusy(form));
            Release(form->pctTrans);
            Release(form->pctCancel);
            QTest::mousePress(form->pctDeleteList, Qt::LeftButton);
            QTest::mouseRelease(form->pctDeleteList, Qt::LeftButton);
            seen << u"closed %1"_s.arg(form->close());
            RunOpenMailSend();
            seen << u"lists %1"_s.arg(form->Recipients()->Count());
            seen << u"attachments "_s + gSMTP->AttachList().join(u',');
            seen << u"connections %1"_s.arg(peer.connections());
        });
        m_boxes->expect(MsgResult::OK);
        Release(form->pctTrans);
        QCOMPARE(seen, (QStringList{u"busy 1"_s, u"closed 0"_s, u"lists 3"_s, u"attachments "_s + path,
                                    u"connections 1"_s}));
        QCOMPARE(m_boxes->texts(), QStringList{u"메일이 발송되었습니다."_s});
        QCOMPARE(peer.connections(), 1);
        QVERIFY(form->isVisible());
        VerifyCleared(form);
    }

    // 취소 on the progress window while the server holds back its answer to
    // the second message: the mailing ends at once, the message in flight
    // counts as failed, one box says what was sent, and what was not sent
    // stays to be sent later.
    void cancelDuringTheMailing() {
        InstallProgressWindow();
        auto restore = qScopeGuard([] { SetProgressHooks({}); });
        ScriptedPeer peer;
        peer.setLineMode(true);
        peer.setGreeting("220 peer\r\n");
        HappyBatch(peer, 10);
        BatchHeldAt(peer, 10, false);
        bool offered = false;
        const auto clicked = OnProgressAfter(peer, ".", 2, [&](FrmSending* progress) {
            offered = progress->cmdCancel->isVisible();
            QTest::mouseClick(progress->cmdCancel, Qt::LeftButton);
        });
        Settings(peer.port());
        frmMailSend* form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 25);
        m_boxes->expect(MsgResult::OK);
        QElapsedTimer clock;
        clock.start();
        Release(form->pctTrans);
        QVERIFY(*clicked);
        QVERIFY(offered);
        QVERIFY2(clock.elapsed() < ScaledMs(3000),
                 qPrintable(QString::number(clock.elapsed()))); // not the 5 s limit
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"메일 전송을 취소했습니다.\r\n전송 10건, 실패 10건, 보내지 않음 5건"_s});
        QCOMPARE(peer.connections(), 2);
        QCOMPARE(FindForm(u"FrmSending"_s), nullptr);
        QCOMPARE(Strings(u"SELECT substr(MailAddress, 1, 4) FROM tblMailNo ORDER BY Layer"_s),
                 QStringList(10, u"[전송]"_s) + QStringList(10, u"[실패]"_s));
        // The mailing counts what it tried, as its rows do.
        QCOMPARE(Strings(u"SELECT Quant FROM tblMail"_s), QStringList{u"20"_s});
        // The composition stays with the five not reached; the client is empty.
        QCOMPARE(form->Recipients()->Count(), 5);
        QCOMPARE(form->txtTitle->text(), u"제목"_s);
        QCOMPARE(gSMTP->AttachList(), QStringList{});
        QVERIFY(!gMailingActive);
        QVERIFY(!IsMouseBusy(form));
        QVERIFY(form->pctTrans->isEnabled());
    }

    // 취소, or the progress window's close box, while the server holds back
    // its answer to QUIT: the server had accepted the batch (250 to the
    // data's end), so it counts as sent, is recorded and gets its notices;
    // the batches not begun are not sent.
    void cancelWhileQuitWaits_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("취소") << false;
        QTest::newRow("close box") << true;
    }
    void cancelWhileQuitWaits() {
        QFETCH(bool, closeBox);
        InstallProgressWindow();
        auto restore = qScopeGuard([] { SetProgressHooks({}); });
        ScriptedPeer peer;
        peer.setLineMode(true);
        peer.setGreeting("220 peer\r\n");
        BatchHeldAt(peer, 10, true); // QUIT is never answered
        const auto clicked = OnProgressAfter(peer, "QUIT", 1, [closeBox](FrmSending* progress) {
            if (closeBox)
                progress->close();
            else
                QTest::mouseClick(progress->cmdCancel, Qt::LeftButton);
        });
        Settings(peer.port());
        frmMailSend* form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 25, u"010-1234-5678"_s);
        m_noticeText = u"메일 확인"_s;
        m_boxes->expect(MsgResult::Yes);
        m_boxes->expect(MsgResult::OK);
        QElapsedTimer clock;
        clock.start();
        Release(form->pctTrans);
        QVERIFY(*clicked);
        QVERIFY2(clock.elapsed() < ScaledMs(3000),
                 qPrintable(QString::number(clock.elapsed()))); // not the 5 s limit
        QCOMPARE(m_boxes->texts(),
                 (QStringList{u"수신자에게 메일도착을 알리겠습니까?"_s,
                              u"메일 전송을 취소했습니다.\r\n전송 10건, 실패 0건, 보내지 않음 15건"_s}));
        QCOMPARE(peer.connections(), 1);
        QCOMPARE(Strings(u"SELECT SendTime, Title, Quant, User_ID FROM tblMail"_s),
                 QStringList{u"2024-03-10 15:00:00|제목|10|u1"_s});
        QStringList written;
        for (int i = 0; i < 10; ++i)
            written << u"%1|[전송] %2"_s.arg(i).arg(Name(i));
        QCOMPARE(Strings(u"SELECT Layer, MailAddress FROM tblMailNo ORDER BY Layer"_s), written);
        // The notices of the ten whose mail went out, after the history.
        QCOMPARE(m_dispatch, QStringList{u"1|2024-03-10 15:00:00|메일알림 : 제목|1"_s});
        QCOMPARE(m_notices.size(), 10);
        for (const Notice& n : std::as_const(m_notices)) {
            QCOMPARE(n.target, u"01012345678"_s);
            QCOMPARE(n.text, u"메일 확인"_s);
        }
        QCOMPARE(form->Recipients()->Count(), 15);
        QCOMPARE(form->Recipients()->At(0).name, Name(10));
        QCOMPARE(FindForm(u"FrmSending"_s), nullptr);
        QVERIFY(!gMailingActive);
        QVERIFY(form->pctTrans->isEnabled());
    }

    // The progress window's close box is its 취소: the mailing stops at once
    // rather than running on with no window left to stop it.
    void closeBoxCancels() {
        InstallProgressWindow();
        auto restore = qScopeGuard([] { SetProgressHooks({}); });
        ScriptedPeer peer;
        peer.setLineMode(true);
        peer.setGreeting("220 peer\r\n");
        HappyBatch(peer, 10);
        BatchHeldAt(peer, 10, false);
        bool closed = false;
        OnProgressAfter(peer, ".", 2, [&](FrmSending* progress) { closed = progress->close(); });
        Settings(peer.port());
        frmMailSend* form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 25);
        m_boxes->expect(MsgResult::OK);
        QElapsedTimer clock;
        clock.start();
        Release(form->pctTrans);
        QVERIFY(closed);
        QVERIFY2(clock.elapsed() < ScaledMs(3000), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"메일 전송을 취소했습니다.\r\n전송 10건, 실패 10건, 보내지 않음 5건"_s});
        QCOMPARE(peer.connections(), 2);
        QCOMPARE(FindForm(u"FrmSending"_s), nullptr);
        QCOMPARE(Strings(u"SELECT Quant FROM tblMail"_s), QStringList{u"20"_s});
        QCOMPARE(Count(u"tblMailNo"_s), 20);
        QCOMPARE(form->Recipients()->Count(), 5);
        QVERIFY(!gMailingActive);
        QVERIFY(form->pctTrans->isEnabled());
    }

    // The program ending inside a wait: the loop stops without touching the
    // window or sending a notice. A batch the server accepted is recorded,
    // also when the ending comes while QUIT's answer is awaited; one it had
    // not accepted is not, and the mailing counts the recipients recorded.
    void endingDuringTheMailing_data() {
        QTest::addColumn<int>("connection");   // the ending comes on this connection's
        QTest::addColumn<QByteArray>("frame"); // line starting so
        QTest::newRow("second batch's HELO") << 2 << QByteArray("HELO");
        QTest::newRow("first batch's QUIT wait") << 1 << QByteArray("QUIT");
    }
    void endingDuringTheMailing() {
        QFETCH(int, connection);
        QFETCH(QByteArray, frame);
        ScriptedPeer peer;
        peer.setLineMode(true);
        peer.setGreeting("220 peer\r\n");
        if (connection == 1)
            BatchHeldAt(peer, 10, true); // QUIT is never answered
        else
            HappyBatch(peer, 10);
        peer.onFrame([&peer, connection, frame](const QByteArray& line) {
            if (peer.connections() == connection && line.startsWith(frame)) EndProgram();
        });
        Settings(peer.port());
        QPointer<frmMailSend> form = Open();
        QVERIFY(form);
        Compose(form, u"제목"_s);
        AddRecipients(form, 15, u"010-1234-5678"_s);
        m_noticeText = u"메일 확인"_s;
        m_boxes->expect(MsgResult::Yes);
        Release(form->pctTrans);
        QCOMPARE(m_end->exits(), 1);
        QCOMPARE(m_boxes->boxes().size(), 1); // the notice question only
        QVERIFY(!gMailingActive);
        QCOMPARE(m_dispatch, QStringList{});
        // The database was closed once the mailing had returned; the rows
        // stay in the file.
        QVERIFY(!gDBCon().isOpen());
        delete m_end;
        m_end = new EndProgramRecorder;
        QVERIFY(OpenDatabase());
        QCOMPARE(Strings(u"SELECT Title, Quant FROM tblMail"_s), QStringList{u"제목|10"_s});
        QStringList written;
        for (int i = 0; i < 10; ++i)
            written << u"%1|[전송] %2"_s.arg(i).arg(Name(i));
        QCOMPARE(Strings(u"SELECT Layer, MailAddress FROM tblMailNo ORDER BY Layer"_s), written);
        QVERIFY(form);
    }
};

QTEST_MAIN(tst_bulkmailing)
#include "tst_bulkmailing.moc"
