// Sendings from the composer against a scripted message server: what reaches
// the server, what is recorded, and which message the user sees afterwards.
// The server's answers are frames written here by hand from the message
// catalogue; nothing of the client's packet code builds them.
#include "ScriptedPeer.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"
#include "valuesreadfault.h"

#include "history/frmSearchSend.h"
#include "platform/clock.h"
#include "platform/cp949.h"
#include "platform/flexgrid.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "sms/RecipientLists.h"
#include "sms/frmSMSSend.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kNow(QDate(2024, 3, 12), QTime(14, 30, 15));
// Unit price 10, first balance 99,000, second and third 0.
const QByteArray kBalance = "010000009900000000000000000000000";
const QString kDone = u"호출 전송이 완료되었습니다."_s;
// What follows a count of results not known: they may still come, and no
// second sending before they do.
const QString kResultsMayCome =
    u"전송 결과는 늦게 도착할 수 있으며, 도착하면 전송내역 조회에 표시됩니다.\r"
    "결과를 확인하기 전에 다시 전송하면 같은 메시지가 두 번 전송될 수 있습니다."_s;

QByteArray Frame(const QByteArray& body) {
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

// SCR: 8 bytes not read, the page's SendTime, 1 byte not read, the number of
// records, each a running number (7) and a result code (2), the balances.
QByteArray Scr(const QByteArray& sendTime, int recipients) {
    QByteArray body = "SCR" + QByteArray(8, 'x') + sendTime + "0" + Digits(recipients, 3);
    for (int r = 1; r <= recipients; ++r)
        body += Digits(r, 7) + "00";
    return Frame(body + kBalance);
}

// MCR: 8 bytes not read, SendTime, the number of accepted recipients, their
// running numbers (7 each), the result digit, the balances.
QByteArray Mcr(const QByteArray& sendTime, int recipients) {
    QByteArray body = "MCR" + QByteArray(8, 'x') + sendTime + Digits(recipients, 3);
    for (int r = 1; r <= recipients; ++r)
        body += Digits(r, 7);
    return Frame(body + '0' + kBalance);
}

// NOS: the code of the reply that will not come.
QByteArray Nos(const QByteArray& code) {
    return Frame("NOS" + code);
}

// The SendTime of a request (positions 16-34 of SCQ and MCQ).
QByteArray SendTimeOf(const QByteArray& frame) {
    return frame.mid(15, 19);
}

// Page text of record i of an SCQ: records start at 78, 115 bytes each, the
// text in the record's last 80.
QString ScqRecordText(const QByteArray& frame, int i) {
    return cp949::Decode(frame.mid(77 + 115 * i + 35, 80));
}
QByteArray ScqRecordNumber(const QByteArray& frame, int i) {
    return frame.mid(77 + 115 * i + 7, 14).trimmed();
}

QString Padded(const QString& text, int bytes) {
    return text + QString(bytes - cp949::ByteLength(text), u' ');
}

} // namespace

class TestSmsSending : public QObject {
    Q_OBJECT

    // NineOnFirstPage: every packet of the sending's first page is asked for
    // once more ("9" naming no number), each time; the others are accepted.
    // NineThenSilent: the first sending is asked for once more, the resend
    // goes unanswered. SilentThenRefuse: the first sending goes unanswered,
    // the resend is refused (NOS).
    enum class Answer { Accept, Refuse, Silent, NineOnFirstPage, NineThenSilent, SilentThenRefuse };

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<ScriptedPeer> m_peer;
    QPointer<frmSMSSend> w;
    Answer m_answer = Answer::Accept;
    int m_contact = 0;

    void AnswerRequest(const QByteArray& f) {
        const QByteArray code = f.mid(4, 3);
        if (code != "SCQ" && code != "MCQ") return;
        if (m_answer == Answer::Silent) return;
        if (m_answer == Answer::SilentThenRefuse) {
            if (Requests().size() == 2) m_peer->send(Nos(code == "SCQ" ? "SCR" : "MCR"));
            return;
        }
        if (m_answer == Answer::NineThenSilent) {
            if (Requests().size() == 1)
                m_peer->send(Frame("MCR" + QByteArray(8, 'x') + SendTimeOf(f) + "000" + '9'));
            return;
        }
        if (m_answer == Answer::Refuse) {
            m_peer->send(Nos(code == "SCQ" ? "SCR" : "MCR"));
            return;
        }
        if (m_answer == Answer::NineOnFirstPage && code == "MCQ" && SendTimeOf(f) == "2024-03-12 14:30:15") {
            m_peer->send(Frame("MCR" + QByteArray(8, 'x') + SendTimeOf(f) + "000" + '9'));
            return;
        }
        if (code == "SCQ")
            m_peer->send(Scr(SendTimeOf(f), f.mid(74, 3).toInt()));
        else
            m_peer->send(Mcr(SendTimeOf(f), f.mid(167, 3).toInt()));
    }

    QList<QByteArray> Requests() const {
        QList<QByteArray> out;
        for (const QByteArray& f : m_peer->frames())
            if (f.mid(4, 3) == "SCQ" || f.mid(4, 3) == "MCQ") out << f;
        return out;
    }

    QStringList Column(const QString& sql) {
        QStringList out;
        QSqlQuery q(gDBCon());
        if (!q.exec(sql)) return {u"query failed"_s};
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Five recipients picked from the address book.
    void AddFive() {
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(
                w->Recipients()->Add(m_contact + 100 + i, u"수신%1"_s.arg(i), u"010-3000-000%1"_s.arg(i)),
                RecipientLists::AddResult::Added);
    }

    // 전송내역 조회's page rows after a 조회, newest first: the key, then the
    // cells under 건수, 완료, 에러 and 미확인.
    static QStringList PageRows(frmSearchSend* history) {
        Release(history->pctSearch);
        QStringList rows;
        for (int r = 1; r < history->FG->Rows(); ++r) {
            QStringList cells{history->FG->TextMatrix(r, 1)};
            for (const QString& header : {u"건수"_s, u"완료"_s, u"에러"_s, u"미확인"_s}) {
                int col = 0;
                while (col < history->FG->Cols() && history->FG->TextMatrix(0, col) != header)
                    ++col;
                cells << (col < history->FG->Cols() ? history->FG->TextMatrix(r, col) : u"-"_s);
            }
            rows << cells.join(u' ');
        }
        return rows;
    }

    void Compose(const QString& boxText, bool withContact, const QString& typed) {
        w->Text1->setPlainText(boxText);
        if (withContact)
            QCOMPARE(w->Recipients()->Add(m_contact, u"홍길동"_s, u"010-1111-2222"_s),
                     RecipientLists::AddResult::Added);
        w->txtSendNo->setText(typed);
    }

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_boxes->allowAny(MsgResult::OK);
        QVERIFY(OpenDatabase());
        Clock::SetNow(kNow);
        gUserID = u"alice"_s;
        gCallBackNo = QString();
        gCashFlag = false;
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"INSERT INTO tblUser (User_ID, CallBackNumber) VALUES ('alice', '02-123-4567')"_s));
        QVERIFY(q.exec(u"INSERT INTO tblMyMdb (pID, Layer, Lavel, Name, namekey, handphone, User_ID) "
                       "VALUES (1, 0, 1, '홍길동', 14, '010-1111-2222', 'alice')"_s));
        m_contact = q.lastInsertId().toInt();
        m_answer = Answer::Accept;
        m_peer = std::make_unique<ScriptedPeer>();
        m_peer->onFrame([this](const QByteArray& f) { AnswerRequest(f); });
        frmSocket::Load();
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        QVERIFY(m_peer->waitForConnections(1));
        w = Form<frmSMSSend>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        m_boxes->clear();
    }

    void cleanup() {
        if (w) UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmSocket::Unload();
        m_peer.reset();
        m_boxes.reset();
        m_home.reset();
        Clock::Reset();
        gCashFlag = false;
    }

    // The same text to every recipient goes as MCQ; merge fields make
    // per-recipient SCQ records. Either way an accepted sending ends with the
    // completion message.
    void acceptedSending_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QStringList>("pages"); // contact's, typed number's
        QTest::newRow("same text") << u"안녕하세요\n내일 뵙겠습니다"_s << QByteArray("MCQ")
                                   << QStringList{u"안녕하세요\n내일 뵙겠습니다"_s,
                                                  u"안녕하세요\n내일 뵙겠습니다"_s};
        QTest::newRow("merge field") << u"[성명]님\n안녕"_s << QByteArray("SCQ")
                                     << QStringList{u"홍길동님\n안녕"_s, u"**님\n안녕"_s};
    }
    void acceptedSending() {
        QFETCH(QString, text);
        QFETCH(QByteArray, code);
        QFETCH(QStringList, pages);
        Compose(text + u"   "_s, true, u"011-234-5678"_s);
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{kDone});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        const QList<QByteArray> requests = Requests();
        QCOMPARE(requests.size(), 1);
        const QByteArray f = requests.first();
        QCOMPARE(f.mid(4, 3), code);
        QCOMPARE(f.mid(34, code == "SCQ" ? 2 : 1), code == "SCQ" ? QByteArray("X1") : QByteArray("1"));
        if (code == "SCQ") {
            // Immediate: the delivery time is the present moment.
            QCOMPARE(f.mid(36, 19), QByteArray("2024-03-12 14:30:15"));
            QCOMPARE(f.mid(74, 3), QByteArray("002"));
            QCOMPARE(ScqRecordNumber(f, 0), QByteArray("01011112222"));
            QCOMPARE(ScqRecordNumber(f, 1), QByteArray("0112345678"));
            QCOMPARE(f.mid(77 + 21, 14).trimmed(), QByteArray("021234567"));
            QCOMPARE(ScqRecordText(f, 0), Padded(pages.at(0), 80));
            QCOMPARE(ScqRecordText(f, 1), Padded(pages.at(1), 80));
            // The page row keeps the text as typed: CR LF, merge field unfilled.
            QString typed = text;
            typed.replace(u"\n"_s, u"\r\n"_s);
            QCOMPARE(Column(u"SELECT SendMsg FROM tblSend"_s), QStringList{typed});
        } else {
            QCOMPARE(f.mid(35, 19), QByteArray("2024-03-12 14:30:15"));
            QCOMPARE(f.mid(54, 14).trimmed(), QByteArray("021234567"));
            QCOMPARE(cp949::Decode(f.mid(68, 80)), Padded(pages.at(0), 80));
            QCOMPARE(f.mid(167, 3), QByteArray("002"));
            QCOMPARE(f.mid(170, 14).trimmed(), QByteArray("01011112222"));
            QCOMPARE(f.mid(184, 14).trimmed(), QByteArray("0112345678"));
        }
        // Every recipient accepted; the composer keeps what it held.
        QCOMPARE(Column(u"SELECT ReturnCode FROM tblSendNo ORDER BY Layer"_s),
                 (QStringList{u"00"_s, u"00"_s}));
        QCOMPARE(w->Text1->toPlainText(), text);
        QCOMPARE(w->Recipients()->Phones(), (QStringList{u"01011112222"_s, u"0112345678"_s}));
        QCOMPARE(w->txtQuant->text(), u"2"_s);
        QCOMPARE(w->txtSendNo->text(), QString());
        // Immediate mode: the reservation boxes stay disabled, the rest is back.
        QVERIFY(!w->txtReservHour->isEnabled() && !w->txtReservMin->isEnabled());
        QVERIFY(w->Text1->isEnabled() && w->txtBackNo->isEnabled() && w->txtSendNo->isEnabled());
        QVERIFY(w->pctTrans->isEnabled() && w->pctCancel->isEnabled());
        QVERIFY(w->pctInputMsg->isEnabled());
    }

    void reservedSending() {
        Compose(u"예약 문자"_s, false, u"010-9999-0000"_s);
        QTest::mouseClick(w->Option1, Qt::LeftButton);
        w->DTPicker1->setDate(kNow.date().addDays(1));
        w->txtReservHour->setText(u"9"_s);
        w->txtReservMin->setText(u"5"_s);
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{kDone});
        const QList<QByteArray> requests = Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().mid(34, 1), QByteArray("2"));
        QCOMPARE(requests.first().mid(35, 19), QByteArray("2024-03-13 09:05:00"));
        // The sending's key is the present moment; the delivery time is the reservation.
        QCOMPARE(SendTimeOf(requests.first()), QByteArray("2024-03-12 14:30:15"));
        QCOMPARE(Column(u"SELECT SetTime || '|' || SendLevel FROM tblSend"_s),
                 QStringList{u"2024-03-13 09:05:00|2"_s});
        QVERIFY(w->txtReservHour->isEnabled() && w->txtReservMin->isEnabled());
    }

    // Only an accepted sending is reported as done; a refused or unanswered
    // one says what happened, and the text and recipients stay for another
    // try.
    void refusedOrUnanswered_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code"); // the recipient row's result code
        QTest::newRow("NOS") << int(Answer::Refuse)
                             << u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다.\r"
                                "1명에게 메시지가 전송되지 못했습니다."_s
                             << u"02"_s;
        // The server may hold it: no invitation to send it again, and no
        // result until one comes.
        QTest::newRow("no answer") << int(Answer::Silent)
                                   << u"1명의 전송 결과를 받지 못했습니다.\r"_s + kResultsMayCome
                                   << QString();
        // The "9" took it back (failed); the resend makes it not known again.
        QTest::newRow("9, then the resend unanswered")
            << int(Answer::NineThenSilent) << u"1명의 전송 결과를 받지 못했습니다.\r"_s + kResultsMayCome
            << QString();
    }
    void refusedOrUnanswered() {
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(QString, code);
        m_answer = Answer(answer);
        frmSocket::Instance()->Timer1->setInterval(5); // the reply wait's ticks
        Compose(u"안녕"_s, false, u"010-9999-0000"_s);
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{box});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        QCOMPARE(Requests().size(), answer == int(Answer::Refuse) ? 1 : 2);
        QCOMPARE(Requests().constFirst(), Requests().constLast());
        QCOMPARE(Column(u"SELECT ReturnCode FROM tblSendNo"_s), QStringList{code});
        QVERIFY(w->pctTrans->isEnabled() && w->Text1->isEnabled());
        QCOMPARE(w->Text1->toPlainText(), u"안녕"_s);
        QCOMPARE(w->Recipients()->Phones(), QStringList{u"01099990000"_s});
    }

    // A packet never answered: the box tells its results not known and does
    // not invite a second sending, and 전송내역 조회 shows no result for its
    // recipients (not 실패), until an answer settles them: a late acceptance
    // (전송완료), or a late refusal that takes them back (실패). Each late
    // answer brings its correction.
    void notKnownReadsNotKnownUntilAnswered_data() {
        QTest::addColumn<QStringList>("late"); // the late answers: "0" or "5" (MCR), "NOS"
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("counts"); // the page row's 건수 완료 에러 미확인 after the answers
        QTest::newRow("late acceptance")
            << QStringList{u"0"_s}
            << u"앞서 전송 결과를 받지 못했다고 안내한 2명에게 메시지가 전송되었습니다."_s << u"전송완료"_s
            << u"2 2 0 0"_s;
        // The first late answer may be that of either sending; the second,
        // another, answers the other: the server holds none of it.
        QTest::newRow("late result 5, then a refusal: taken back")
            << QStringList{u"5"_s, u"NOS"_s}
            << u"앞서 전송 결과를 받지 못했다고 안내한 2명에게 메시지가 전송되지 못했습니다."_s << u"실패"_s
            << u"2 0 2 0"_s;
    }
    void notKnownReadsNotKnownUntilAnswered() {
        QFETCH(QStringList, late);
        QFETCH(QString, correction);
        QFETCH(QString, result);
        QFETCH(QString, counts);
        m_answer = Answer::Silent;
        frmSocket::Instance()->Timer1->setInterval(5); // the reply wait's ticks
        Compose(u"안녕"_s, true, u"010-9999-0000"_s);
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"2명의 전송 결과를 받지 못했습니다.\r"_s + kResultsMayCome});
        QCOMPARE(Requests().size(), 2);
        const QByteArray sendTime = SendTimeOf(Requests().first());

        QPointer<frmSearchSend> history = Form<frmSearchSend>();
        history->show();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        const auto listed = [&history] {
            Release(history->pctSearch);
            QStringList rows;
            for (int r = 1; r < history->FG1->Rows(); ++r)
                rows << history->FG1->TextMatrix(r, 0) + u' ' + history->FG1->TextMatrix(r, 1);
            return rows;
        };
        QCOMPARE(listed(), (QStringList{u"010-1111-2222 "_s, u"010-9999-0000 "_s}));
        // Not counted as 에러: a user reading errors would send again.
        const QString key = QString::fromLatin1(sendTime);
        QCOMPARE(PageRows(history), QStringList{key + u" 2 0 0 2"_s});

        for (const QString& answer : late) {
            if (answer == u"NOS")
                m_peer->send(Nos("MCR"));
            else if (answer == u"0")
                m_peer->send(Mcr(sendTime, 2));
            else
                m_peer->send(Frame("MCR" + QByteArray(8, 'x') + sendTime + "000" + answer.toLatin1()));
        }
        QTRY_COMPARE(m_boxes->texts().size(), 2);
        QCOMPARE(m_boxes->texts().constLast(),
                 correction + u"\r전송내역 조회에서 결과를 확인하시기 바랍니다."_s);
        QCOMPARE(listed(), (QStringList{u"010-1111-2222 "_s + result, u"010-9999-0000 "_s + result}));
        QCOMPARE(PageRows(history), QStringList{key + u' ' + counts});
        UnloadForm(history);
    }

    // A two-page text alike for five numbers whose page 1 may have gone: its
    // first sending goes unanswered and its resend is refused (the server
    // may refuse a resend of a page it holds), or neither is answered. Page
    // 2 does not go. The box calls nothing failed or refused: told so, the
    // user would send page 1 again. 전송내역 조회 lists page 1's five under
    // 미확인, not 에러; page 2, held back, failed. A refusal of page 1 itself
    // is still told as failed and refused.
    void notKnownStartIsNotCalledFailed_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("page1"); // 건수 완료 에러 미확인
        const QString notKnown =
            u"5명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다.\r"_s +
            kResultsMayCome;
        QTest::newRow("page 1 unanswered, its resend refused")
            << int(Answer::SilentThenRefuse) << 2 << notKnown << u"5 0 0 5"_s;
        QTest::newRow("page 1 never answered") << int(Answer::Silent) << 2 << notKnown << u"5 0 0 5"_s;
        QTest::newRow("page 1 refused")
            << int(Answer::Refuse) << 1
            << u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다.\r5명에게 메시지가 전송되지 못했습니다."_s
            << u"5 0 5 0"_s;
    }
    void notKnownStartIsNotCalledFailed() {
        QFETCH(int, answer);
        QFETCH(int, requests);
        QFETCH(QString, box);
        QFETCH(QString, page1);
        m_answer = Answer(answer);
        frmSocket::Instance()->Timer1->setInterval(5);
        AddFive();
        const QString text = u"안내 말씀 드립니다. "_s + QString(90, u'a') + u" 감사합니다"_s;
        Compose(text, false, QString());
        Release(w->pctTrans);
        QCOMPARE(Requests().size(), requests);
        QCOMPARE(m_boxes->texts(), QStringList{box});
        QCOMPARE(w->Text1->toPlainText(), text);

        QPointer<frmSearchSend> history = Form<frmSearchSend>();
        history->show();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        QCOMPARE(PageRows(history),
                 (QStringList{u"2024-03-12 14:30:16 5 0 5 0"_s, u"2024-03-12 14:30:15 "_s + page1}));
        UnloadForm(history);
    }

    // A two-page text alike for five numbers; the server asks for page 1's
    // packet once more, and again: it holds none of page 1, so page 2 does
    // not go (it would reach every number alone): it is recorded as held
    // back, under a page row of its own whose recipients failed. The user is
    // told how many recipients got none of the message; their failed copies
    // of both pages stay in the history for a resend.
    void pageNotHeldHoldsBackLaterPages() {
        m_answer = Answer::NineOnFirstPage;
        frmSocket::Instance()->Timer1->setInterval(5);
        AddFive();
        const QString text = u"안내 말씀 드립니다. "_s + QString(90, u'a') + u" 감사합니다"_s;
        Compose(text, false, QString());
        Release(w->pctTrans);
        const QList<QByteArray> requests = Requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0), requests.at(1));
        QCOMPARE(SendTimeOf(requests.at(0)), QByteArray("2024-03-12 14:30:15"));
        QCOMPARE(requests.at(0).mid(167, 3), QByteArray("005"));
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"전송에 실패하였습니다.\r5명에게 메시지가 전송되지 못했습니다."_s});
        QCOMPARE(
            Column(u"SELECT SendTime || ' ' || TotCount || ' ' || ErrCount FROM tblSend ORDER BY SendTime"_s),
            (QStringList{u"2024-03-12 14:30:15 5 5"_s, u"2024-03-12 14:30:16 5 5"_s}));
        QCOMPARE(Column(u"SELECT count(*) FROM tblFailMsg"_s), QStringList{u"10"_s});
        QCOMPARE(w->Text1->toPlainText(), text);
    }

    // The contacts' values behind a merge cannot be read, from the start,
    // at the first row or part-way through the rows: every contact the read
    // did not return would get "**" for each field, its name included.
    // Nothing goes, the box says so with the database's reason, the text and
    // recipients stay; once the table is
    // readable, 전송 again sends each contact its own values.
    void unreadValuesSendNothing_data() { AddValuesFaultRows(); }
    void unreadValuesSendNothing() {
        QFETCH(ValuesFault, fault);
        QVERIFY(ExecSql(
            u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('alice', '등급', 1)"_s));
        const QStringList names{u"홍길동"_s, u"김철수"_s, u"이민호"_s, u"박영희"_s, u"최수진"_s};
        QList<int> ids{m_contact};
        for (int i = 1; i < names.size(); ++i) {
            QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (pID, Layer, Lavel, Name, User_ID) "
                            "VALUES (1, 0, 1, ?, 'alice')"_s,
                            {names.at(i)}));
            ids << QueryInt(u"SELECT max(ID) FROM tblMyMdb"_s);
        }
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, ?)"_s,
                            {ids.at(i), u"G%1"_s.arg(i)}));
            QCOMPARE(w->Recipients()->Add(ids.at(i), names.at(i), u"010-2000-000%1"_s.arg(i)),
                     RecipientLists::AddResult::Added);
        }
        // Part-way, the read returns the first three contacts, then stops.
        QVERIFY(BreakValuesRead(fault, ids.at(3)));
        w->Text1->setFocus();
        TypeText(w->Text1, u"[이름]님 [등급] 확인 바랍니다"_s);
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"주소록 정보를 읽지 못해 메시지를 전송하지 않았습니다.\r"_s +
                                               ValuesFaultReason(fault)});
        QVERIFY(Requests().isEmpty());
        QCOMPARE(Column(u"SELECT count(*) FROM tblSend"_s), QStringList{u"0"_s});
        QCOMPARE(w->Text1->toPlainText(), u"[이름]님 [등급] 확인 바랍니다"_s);
        QCOMPARE(w->txtQuant->text(), u"5"_s);
        QVERIFY(w->pctTrans->isEnabled() && w->Text1->isEnabled());

        QVERIFY(MendValuesRead(fault));
        m_boxes->clear();
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{kDone});
        const QList<QByteArray> requests = Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().mid(74, 3), QByteArray("005"));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(ScqRecordText(requests.first(), i),
                     Padded(names.at(i).mid(1) + u"님 G%1 확인 바랍니다"_s.arg(i), 80));
    }

    // Without the balance the engine's message is the only one; nothing goes out.
    void balanceRefusal() {
        gCashFlag = true;
        gUnitPrice = 10;
        gCash1 = 5;
        gCash2 = 0;
        gCash3 = 0;
        Compose(u"안녕"_s, true, QString());
        Release(w->pctTrans);
        QCOMPARE(m_boxes->texts(), QStringList{u"캐쉬가 부족합니다. 충전후 재전송하시기 바랍니다."_s});
        QVERIFY(Requests().isEmpty());
        QCOMPARE(Column(u"SELECT count(*) FROM tblSend"_s), QStringList{u"0"_s});
        QVERIFY(w->pctTrans->isEnabled());
    }
};

QTEST_MAIN(TestSmsSending)
#include "tst_smssending.moc"
