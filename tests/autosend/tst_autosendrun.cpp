// A rule run for a date with a recording dispatcher: the batch it hands
// over, what is recorded for each answer of the dispatch, and the start-up
// scheduler with the run installed in its slot.

#include "autosendfixture.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"
#include "valuesreadfault.h"

#include "autosend/SendRule.h"
#include "autosend/autosendrun.h"
#include "autosend/daterecord.h"
#include "autosend/modAutoSend.h"
#include "autosend/ruleeditor.h"
#include "platform/clock.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/startupwork.h"
#include "shell/writelog.h"
#include "sms/messagepages.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the dispatch was handed.
struct Handover {
    QString level;
    QString sendTime;
    QString title;
    QStringList items; // "moment|number|callback|page text" per message
};

// Answers every hand-over with result and a report of packets built and
// accepted; like the engine it writes the companion record of each packet
// of a sending it records (a non-empty batch; one packet per page
// position), and leaves the send time as it came.
struct Recorder {
    QList<Handover> calls;
    int result = kSendRecorded;
    int built = 1;
    int sent = 1;
    int answered = 1;
    int refused = 0;

    AutoSendDispatch dispatch() {
        return [this](clsSendInfo& batch, const QString& level, QString& sendTime, const QString& title,
                      SendReport* report, const SendCompanionRecord& companion) {
            Handover h{level, sendTime, title, {}};
            for (int i = 1; i <= batch.Quant(); ++i) {
                const SendObjectPtr m = batch.Search(i);
                h.items << u"%1|%2|%3|%4"_s.arg(m->sendTime(), m->SendTarget(), m->CallBackNo(),
                                                m->gSendMessage(1).trimmed());
            }
            calls << h;
            // Per page position, the messages that have the page in `built`
            // packets: the first `sent` leave (recorded), the last `refused`
            // of those are then not accepted (taken back), the `answered`
            // before them are accepted (held) and any before those go
            // unanswered; the report counts the recipients not whole as the
            // engine does.
            QSet<int> notWhole;
            for (int page = 1; result == kSendRecorded && companion && page <= 3; ++page) {
                QList<QPair<int, int>> recipients;
                for (int i = 1; i <= batch.Quant(); ++i)
                    if (batch.Search(i)->MsgCount() >= page)
                        recipients.append({i, int(recipients.size()) + 1});
                if (recipients.isEmpty()) break;
                const qsizetype per = (recipients.size() + built - 1) / built;
                for (int k = 0; k < built && k < sent; ++k) {
                    PacketHandOver packet{page, sendTime, recipients.mid(k * per, per),
                                          HandOverStep::Leaving};
                    if (packet.recipients.isEmpty()) continue;
                    QSqlError error = companion(packet);
                    if (!error.isValid() && k >= sent - refused) {
                        packet.step = HandOverStep::TakenBack;
                        error = companion(packet);
                        for (const auto& recipient : std::as_const(packet.recipients))
                            notWhole.insert(recipient.first);
                    } else if (!error.isValid() && k >= sent - refused - answered) {
                        packet.step = HandOverStep::Settled;
                        error = companion(packet);
                    }
                    if (error.isValid()) qWarning() << error.text();
                }
            }
            report->packetsBuilt = batch.Quant() ? built : 0;
            report->packetsSent = batch.Quant() ? sent : 0;
            report->packetsAnswered = batch.Quant() ? answered : 0;
            report->packetsRefused = batch.Quant() ? refused : 0;
            report->recipientsNotWhole = int(notWhole.size());
            return result;
        };
    }
};

// "SendDate RequestDate SendName SendQuant" of every detail row.
QStringList Details() {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT SendDate, RequestDate, SendName, SendQuant, User_ID FROM tblAutoSendDetail "
           "WHERE User_ID = 'userA' ORDER BY SendName, SendDate"_s);
    while (q.next())
        out << u"%1 %2 %3 %4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString());
    return out;
}

SendRule Rule(const QString& name, int interval, int code, const QString& message) {
    SendRule r = BlankRule(name, EncodeSendTime(code, u"09"_s, u"30"_s));
    r.Interval = interval;
    r.message = message;
    // 친구 and 동창: five valid numbers among eight contacts.
    r.condition1 = u"그룹"_s;
    r.value1 = u"친구"_s;
    r.condition2 = u"그룹"_s;
    r.Value2 = u"동창"_s;
    return r;
}

// The box telling that contacts did not get rule name's whole message of
// 2007-03-10, its day passed: none of them hold nothing of it, inPart its
// first part.
QString PassedBox(const QString& name, int none, int inPart = 0) {
    const QString start = u"자동발송 '"_s + name + u"'의 2007-03-10 발송이 중단되어 "_s;
    QStringList lines;
    if (inPart > 0)
        lines << start + QString::number(inPart) +
                     u"명에게는 메시지 앞부분만 전송되었고, 나머지는 전송되지 않았습니다."_s;
    if (none > 0) lines << start + QString::number(none) + u"명에게 메시지가 전송되지 못했습니다."_s;
    return (lines << u"발송일이 지나 전송하지 않습니다."_s).join(u'\r');
}

// The texts of the boxes userA is shown when the start-up on today closes
// the dates whose day passed (each answered OK).
QStringList PassedDatesTold(const QDate& today) {
    MsgBoxRecorder boxes;
    boxes.allowAny(MsgResult::OK);
    ClosePassedAutoSendDates(u"userA"_s, today);
    return boxes.texts();
}

QStringList DatesOf(const QList<Handover>& calls) {
    QStringList out;
    for (const Handover& h : calls)
        out << h.items.value(0).left(10);
    return out;
}

} // namespace

class TestAutoSendRun : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    Recorder m_recorder;

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadAutoSendBook();
        gCallBackNo = u"02-123-4567"_s;
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(8, 0)));
        m_recorder = Recorder();
    }
    void cleanup() {
        SetAutoSendRule({});
        Clock::Reset();
        gUserID.clear();
        gCallBackNo.clear();
        m_home.reset();
    }

    void batchOfARun() {
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"[성명]님\r\n안녕하세요  "_s)));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        const Handover& h = m_recorder.calls.first();
        QCOMPARE(h.level, u"2"_s);
        QCOMPARE(h.sendTime, u"2007-03-09 08:00:00"_s);
        QCOMPARE(h.title, u"자동발송 : 인사"_s);
        // By name; dashes and blanks gone; 070, letters and empty numbers left out.
        const QString at = u"2007-03-10 09:30:00|"_s;
        const QString cb = u"|02-123-4567|"_s;
        QCOMPARE(h.items, (QStringList{at + u"01012345678"_s + cb + u"Carol님\r안녕하세요"_s,
                                       at + u"0185551234"_s + cb + u"O'Brien님\r안녕하세요"_s,
                                       at + u"0112345678"_s + cb + u"김철수님\r안녕하세요"_s,
                                       at + u"0161234567"_s + cb + u"이민호님\r안녕하세요"_s,
                                       at + u"01012345678"_s + cb + u"홍길동님\r안녕하세요"_s}));
        QCOMPARE(Details(), QStringList{u"2007-03-10 2007-03-09 인사 5"_s});
        QCOMPARE(gMsgPage[1], u"[성명]님\r\n안녕하세요  "_s);
        QCOMPARE(gAutoSendTime, u"09:30:00"_s);
    }

    // A packet that went out and was not refused may have been accepted: the
    // date is done. A sending of which nothing went out, or whose every
    // packet sent was refused, keeps its date pending: the next start of the
    // day sends it again, and once the day has passed the user is told.
    void whatIsRecorded_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("returned");
        QTest::addColumn<AutoSendDateState>("state");
        QTest::addColumn<int>("owed"); // told the day after a pending date: contacts without their message
        using S = AutoSendDateState;
        // Five messages; two packets carry three and two of them.
        QTest::newRow("accepted") << kSendRecorded << 2 << 2 << 2 << 0 << 0 << S::Done << 0;
        QTest::newRow("partly accepted") << kSendRecorded << 2 << 2 << 1 << 0 << 0 << S::Done << 0;
        // The refused packet's two are owed; the unanswered one may have
        // been accepted and stays handed over.
        QTest::newRow("accepted, then refused") << kSendRecorded << 2 << 2 << 1 << 1 << 0 << S::Pending << 2;
        QTest::newRow("sent, no answer") << kSendRecorded << 2 << 2 << 0 << 0 << 0 << S::Done << 0;
        QTest::newRow("one unanswered, one refused")
            << kSendRecorded << 2 << 2 << 0 << 1 << 0 << S::Pending << 2;
        QTest::newRow("the first packet refused, the rest not sent")
            << kSendRecorded << 2 << 1 << 0 << 1 << 0 << S::Pending << 5;
        QTest::newRow("every packet refused") << kSendRecorded << 2 << 2 << 0 << 2 << 0 << S::Pending << 5;
        // Nothing left: nothing recorded, and the next start sends the date.
        QTest::newRow("nothing went out") << kSendRecorded << 2 << 0 << 0 << 0 << 0 << S::Open << 0;
        QTest::newRow("balance refused") << kSendNoCash << 0 << 0 << 0 << 0 << 1 << S::Open << 0;
        QTest::newRow("another sending under way") << kSendBusy << 0 << 0 << 0 << 0 << 0 << S::Open << 0;
    }
    void whatIsRecorded() {
        QFETCH(int, result);
        QFETCH(int, built);
        QFETCH(int, sent);
        QFETCH(int, answered);
        QFETCH(int, refused);
        QFETCH(int, returned);
        QFETCH(AutoSendDateState, state);
        QFETCH(int, owed);
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"안녕"_s)));
        m_recorder.result = result;
        m_recorder.built = built;
        m_recorder.sent = sent;
        m_recorder.answered = answered;
        m_recorder.refused = refused;
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), returned);
        QCOMPARE(m_recorder.calls.size(), 1);
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), state);
        QCOMPARE(Details(), state == AutoSendDateState::Open
                                ? QStringList()
                                : QStringList{u"2007-03-10 2007-03-09 인사 5"_s});
        if (state != AutoSendDateState::Pending) return;
        // The day after: those the server holds nothing of are told once.
        MsgBoxRecorder boxes;
        boxes.expect(MsgResult::OK);
        ClosePassedAutoSendDates(u"userA"_s, QDate(2007, 3, 11));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains(QString::number(owed) + u"명에게"_s));
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
    }

    // A stored send time that is no day code, hour and minute (another
    // program's row, a damaged file) never reaches the dispatch.
    void damagedRuleNeverSends_data() {
        QTest::addColumn<QString>("sendTime");
        QTest::newRow("one digit") << u"1"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("hour 25") << u"12500"_s;
        QTest::newRow("minute 60") << u"10960"_s;
        QTest::newRow("a letter") << u"1093a"_s;
        QTest::newRow("a sign") << u"-0930"_s;
        QTest::newRow("three-digit code") << u"1000930"_s;
    }
    void damagedRuleNeverSends() {
        QFETCH(QString, sendTime);
        SendRule rule = Rule(u"손상"_s, kIntervalDaily, 1, u"안녕"_s);
        rule.sendTime = sendTime;
        QVERIFY(InsertSendRule(rule));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"손상"_s, requestTime, m_recorder.dispatch()), 0);
        InstallAutoSend(m_recorder.dispatch());
        RunAutoSendRules(gUserID);
        QVERIFY(m_recorder.calls.isEmpty());
        QVERIFY(Details().isEmpty());
        QVERIFY(!SendTimeValid(sendTime));
    }

    // The message names an own field whose definitions cannot be read
    // (their table gone for a while): every contact would get its bracket,
    // so nothing is handed over, the date waits as pending, and the next
    // start sends the date with the field filled.
    void unreadDefinitionsWait() {
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"[메모] [성명]님"_s)));
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QVERIFY(m_recorder.calls.isEmpty());
        QCOMPARE(Details(), QStringList{u"2007-03-10 2007-03-09 인사 5"_s});
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Pending);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"인사 2007-03-10: no such table: tblFreeField"_s));

        QVERIFY(q.exec(u"ALTER TABLE tblFreeFieldAway RENAME TO tblFreeField"_s));
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        QCOMPARE(m_recorder.calls.first().items.value(0),
                 u"2007-03-10 09:30:00|01012345678|02-123-4567|** Carol님"_s);
        QCOMPARE(Details(), QStringList{u"2007-03-10 2007-03-09 인사 5"_s});
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
    }

    // The contacts' values cannot be read, from the start, at the first row
    // or part-way through the rows: every contact the read did not return
    // would get "**" for each field, its name included. Nothing is handed
    // over and the log says why; the date waits as a sending nothing of
    // which went out does, pending and counting the five contacts the rule
    // reaches. A later start of its day, the values readable, sends it
    // whole; a date whose day passed first is told once, with that count.
    void unreadValuesWait_data() { AddValuesFaultRows(); }
    void unreadValuesWait() {
        QFETCH(ValuesFault, fault);
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"[이름]님 [메모] 확인 바랍니다"_s)));
        QVERIFY(InsertSendRule(Rule(u"안부"_s, kIntervalDaily, 1, u"[메모] 안부 전합니다"_s)));
        // 메모 is userA's field2; the contacts in ID order are 101, 102,
        // 106, 109 and 110, and part-way the read stops at 109.
        for (const int id : {101, 102, 106, 109, 110})
            QVERIFY(
                ExecSql(u"INSERT INTO tblFieldValue (ID, field2) VALUES (?, ?)"_s, {id, u"M%1"_s.arg(id)}));
        QVERIFY(BreakValuesRead(fault, 109));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"안부"_s, requestTime, m_recorder.dispatch()), 0);
        QVERIFY(m_recorder.calls.isEmpty());
        QCOMPARE(Details(),
                 (QStringList{u"2007-03-10 2007-03-09 안부 5"_s, u"2007-03-10 2007-03-09 인사 5"_s}));
        for (const QString& name : {u"인사"_s, u"안부"_s})
            QCOMPARE(ReadAutoSendDateState(u"userA"_s, name, u"2007-03-10"_s), AutoSendDateState::Pending);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"인사 2007-03-10: "_s + ValuesFaultReason(fault)));

        QVERIFY(MendValuesRead(fault));
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        const QString at = u"2007-03-10 09:30:00|"_s;
        const QString cb = u"|02-123-4567|"_s;
        QCOMPARE(m_recorder.calls.first().items,
                 (QStringList{at + u"01012345678"_s + cb + u"arol님 M109 확인 바랍니다"_s,
                              at + u"0185551234"_s + cb + u"'Brien님 M110 확인 바랍니다"_s,
                              at + u"0112345678"_s + cb + u"철수님 M102 확인 바랍니다"_s,
                              at + u"0161234567"_s + cb + u"민호님 M106 확인 바랍니다"_s,
                              at + u"01012345678"_s + cb + u"길동님 M101 확인 바랍니다"_s}));
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);

        // 안부 never went: the day after, the user is told once, and the
        // date closes.
        MsgBoxRecorder boxes;
        boxes.expect(MsgResult::OK);
        ClosePassedAutoSendDates(u"userA"_s, QDate(2007, 3, 11));
        QCOMPARE(boxes.texts(), QStringList{u"자동발송 '안부'의 2007-03-10 발송이 중단되어 5명에게 메시지가 "
                                            "전송되지 못했습니다.\r발송일이 지나 전송하지 않습니다."_s});
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"안부"_s, u"2007-03-10"_s), AutoSendDateState::Done);
        ClosePassedAutoSendDates(u"userA"_s, QDate(2007, 3, 12));
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(m_recorder.calls.size(), 1);
    }

    // A passed date whose record kept no message is measured against the
    // rule's present text. While the rule cannot be read, that count would
    // be a guess (a two-page greeting of which page 1 left would count as
    // whole): the date is not closed, nobody is told a wrong figure, and the
    // next start tells the right one.
    void passedDateWithTheRuleUnread() {
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, QString(60, u'가') + u" 감사합니다"_s)));
        QVERIFY(InsertAutoSendDetail(u"2007-03-10"_s, u"2007-03-09"_s, u"인사"_s, 1, u"userA"_s,
                                     AutoSendDateStart::Pending));
        QVERIFY(RecordHandedOver(u"userA"_s, u"인사"_s, u"2007-03-10"_s,
                                 {{101, 1, u"2007-03-09 08:00:00"_s, 1, QString(), QString()}}));
        QVERIFY(ExecSql(u"ALTER TABLE tblAutoSend RENAME TO tblAutoSendAway"_s));
        MsgBoxRecorder boxes;
        ClosePassedAutoSendDates(u"userA"_s, QDate(2007, 3, 11));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Pending);

        QVERIFY(ExecSql(u"ALTER TABLE tblAutoSendAway RENAME TO tblAutoSend"_s));
        boxes.expect(MsgResult::OK);
        ClosePassedAutoSendDates(u"userA"_s, QDate(2007, 3, 12));
        // Page 1 of the present two pages went.
        QCOMPARE(boxes.texts(), QStringList{PassedBox(u"인사"_s, 0, 1)});
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
    }

    // Nothing of the date goes (its values cannot be read), and the date's
    // pending mark is refused after its row went in: the row goes with it,
    // so the date stays open and the next start sends it, rather than
    // standing done with nothing sent.
    // A rule deleted while a date of it is pending takes the date's record
    // with it. A rule made again under the same name starts afresh: a
    // pending mark left behind (with no date row, as an older program could
    // leave one) neither holds back its contacts nor keeps its date pending
    // once the date went whole.
    void ruleOfADeletedRulesName() {
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"안녕"_s)));
        m_recorder.built = m_recorder.sent = 2;
        m_recorder.answered = m_recorder.refused = 1;
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Pending);
        QVERIFY(DeleteRule(u"userA"_s, u"인사"_s).ok);
        for (const QString& table :
             {u"tblAutoSendDetail"_s, u"tblAutoSendPending"_s, u"tblAutoSendTarget"_s}) {
            QSqlQuery q(gDBCon());
            QVERIFY(q.exec(u"SELECT count(*) FROM "_s + table) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        QVERIFY(ExecSql(u"INSERT INTO tblAutoSendPending (User_ID, SendName, SendDate) VALUES "
                        "('userA', '인사', '2007-03-10')"_s));

        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"안녕"_s)));
        m_recorder.calls.clear();
        m_recorder.refused = 0;
        m_recorder.answered = 2;
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Open);
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        QCOMPARE(m_recorder.calls.first().items.size(), 5);
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
        // The next start sends it no more.
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
    }

    void pendingMarkRefusedLeavesTheDateOpen() {
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"[메모] 안부 전합니다"_s)));
        QVERIFY(BreakValuesRead(ValuesFault::Unreadable));
        QVERIFY(
            ExecSql(u"CREATE TRIGGER refuse BEFORE INSERT ON tblAutoSendPending BEGIN SELECT RAISE(ABORT, "
                    "'pending is locked'); END"_s));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QVERIFY(m_recorder.calls.isEmpty());
        QCOMPARE(Details(), QStringList());
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Open);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"could not be kept pending: pending is locked"_s));

        QVERIFY(ExecSql(u"DROP TRIGGER refuse"_s));
        QVERIFY(MendValuesRead(ValuesFault::Unreadable));
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        QCOMPARE(m_recorder.calls.first().items.size(), 5);
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
    }

    // A start whose rule's values cannot be read sends nothing. A date kept
    // pending is named once its day has passed; one whose pending mark is
    // refused as well is left with no record at all, so no later day's
    // start could name it: the user is told at the end of this start, once,
    // one line per date, that it did not go and that a start by its day
    // tries again. That start, the values readable, sends it and says
    // nothing.
    void unkeptDateIsToldAtItsStart_data() {
        QTest::addColumn<bool>("markRefused");
        QTest::newRow("pending mark refused") << true;
        QTest::newRow("kept pending") << false;
    }
    void unkeptDateIsToldAtItsStart() {
        QFETCH(bool, markRefused);
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"[메모] 안부 전합니다"_s)));
        QVERIFY(BreakValuesRead(ValuesFault::Unreadable));
        if (markRefused)
            QVERIFY(ExecSql(u"CREATE TRIGGER refuse BEFORE INSERT ON tblAutoSendPending BEGIN SELECT "
                            "RAISE(ABORT, 'pending is locked'); END"_s));
        InstallAutoSend(m_recorder.dispatch());
        {
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::OK);
            RunAutoSendRules(gUserID);
            QVERIFY(m_recorder.calls.isEmpty());
            if (markRefused) {
                QCOMPARE(boxes.boxes().size(), 1);
                QStringList lines;
                for (const QString& date : {u"2007-03-09"_s, u"2007-03-10"_s, u"2007-03-11"_s})
                    lines << u"자동발송 '인사'의 "_s + date +
                                 u" 발송에서 5명에게 메시지가 전송되지 못했습니다."_s;
                lines << u"주소록 정보를 읽을 수 없어 전송하지 않았습니다."_s
                      << u"발송일까지 프로그램을 다시 시작하면 다시 전송합니다."_s;
                QCOMPARE(boxes.boxes().at(0).text, lines.join(u'\r'));
                QCOMPARE(boxes.boxes().at(0).title, u"확인"_s);
                QCOMPARE(boxes.boxes().at(0).icon, MsgIcon::Information);
                QCOMPARE(Details(), QStringList());
            } else {
                QVERIFY(boxes.boxes().isEmpty());
                QCOMPARE(Details().size(), 3);
            }
        }
        if (markRefused) QVERIFY(ExecSql(u"DROP TRIGGER refuse"_s));
        QVERIFY(MendValuesRead(ValuesFault::Unreadable));
        MsgBoxRecorder boxes;
        RunAutoSendRules(gUserID);
        QCOMPARE(DatesOf(m_recorder.calls), (QStringList{u"2007-03-09"_s, u"2007-03-10"_s, u"2007-03-11"_s}));
        QVERIFY(boxes.boxes().isEmpty());
    }

    // An earlier start began the date (page 1 of a two-page message went)
    // and was cut; at a later start the values cannot be read, so nothing
    // goes. The count the day after is every contact of the sending as that
    // later start knows it: those it began, also one the rule no longer
    // reaches, and those the rule reaches now, also one it did not reach
    // before.
    void unreadValuesAtALaterStartCountTheBegun_data() {
        QTest::addColumn<QList<int>>("begun");
        QTest::addColumn<QString>("change"); // what happens to the address book after the first start
        QTest::addColumn<int>("none");       // contacts told they hold nothing the day after
        // 메모 is userA's field2; the rule reaches contacts 101, 102, 106,
        // 109 and 110.
        QTest::newRow("a begun contact the rule no longer reaches")
            << QList<int>{101, 102, 106, 109, 110} << u"DELETE FROM tblMyMdb WHERE ID = 110"_s << 0;
        QTest::newRow("a contact the rule reaches since") << QList<int>{101, 102, 106, 109} << QString() << 1;
    }
    void unreadValuesAtALaterStartCountTheBegun() {
        QFETCH(QList<int>, begun);
        QFETCH(QString, change);
        QFETCH(int, none);
        const QString twoPages = QString(60, u'가') + u" 감사합니다"_s;
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"[메모] "_s + twoPages)));
        QVERIFY(InsertAutoSendDetail(u"2007-03-10"_s, u"2007-03-09"_s, u"인사"_s, int(begun.size()),
                                     u"userA"_s, AutoSendDateStart::Pending));
        QList<HandedOverPage> pages;
        for (const int id : begun)
            pages.append({id, 1, u"2007-03-09 08:00:00"_s, int(pages.size()) + 1, twoPages, QString()});
        QVERIFY(RecordHandedOver(u"userA"_s, u"인사"_s, u"2007-03-10"_s, pages));
        if (!change.isEmpty()) QVERIFY(ExecSql(change));
        QVERIFY(BreakValuesRead(ValuesFault::Unreadable));
        QString requestTime = u"2007-03-09 09:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
        QVERIFY(m_recorder.calls.isEmpty());
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Pending);
        // The begun hold page 1.
        QCOMPARE(PassedDatesTold(QDate(2007, 3, 11)),
                 QStringList{PassedBox(u"인사"_s, none, int(begun.size()))});
    }

    // The dispatch keeps the sending's record and calls it when an answer of
    // a packet comes after the sending is over. Packet 1 (three of five) went
    // unanswered and packet 2 was accepted: the date closed as done. A late
    // answer that is no acceptance takes packet 1 back: the date is pending
    // again, and the next start of the day sends the three, or the day after
    // the user is told of them. A late acceptance after it records them
    // again (the date row standing): nobody is owed, and neither the next
    // start nor the day after sends or says anything.
    void lateAnswerAfterTheSendingIsOver_data() {
        QTest::addColumn<bool>("acceptedLate");
        QTest::addColumn<bool>("nextDay");
        QTest::newRow("taken back; the next start") << false << false;
        QTest::newRow("taken back; the day after") << false << true;
        QTest::newRow("taken back, then accepted; the next start") << true << false;
        QTest::newRow("taken back, then accepted; the day after") << true << true;
        // A box had told packet 1's results not known before the take-back:
        // the acceptance that follows sends nothing again, so nothing is told
        // as sent again.
        QTest::newRow("told not known, taken back, then accepted; the next start") << true << false;
    }
    void lateAnswerAfterTheSendingIsOver() {
        QFETCH(bool, acceptedLate);
        QFETCH(bool, nextDay);
        QVERIFY(InsertSendRule(Rule(u"인사"_s, kIntervalDaily, 1, u"안녕"_s)));
        m_recorder.built = 2;
        m_recorder.sent = 2;
        m_recorder.answered = 1;
        const AutoSendDispatch recorder = m_recorder.dispatch();
        SendCompanionRecord kept;
        const auto keeping = [&](clsSendInfo& batch, const QString& level, QString& sendTime,
                                 const QString& title, SendReport* report,
                                 const SendCompanionRecord& companion) {
            kept = companion;
            return recorder(batch, level, sendTime, title, report, companion);
        };
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, keeping), 0);
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
        const PendingAutoSendDate date{u"인사"_s, u"2007-03-10"_s, 5};
        QCOMPARE(NotWhole(u"userA"_s, date).value().Total(), 0);

        const bool told = QByteArray(QTest::currentDataTag()).startsWith("told");
        if (told) QVERIFY(MarkUnknownTold(u"userA"_s, u"인사"_s, u"2007-03-10"_s));

        // Packet 1: Carol, O'Brien and 김철수, running numbers 1 to 3.
        PacketHandOver packet{1, u"2007-03-09 08:00:00"_s, {{1, 1}, {2, 2}, {3, 3}}, HandOverStep::TakenBack};
        QVERIFY(kept);
        QCOMPARE(kept(packet).text(), QString());
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Pending);
        QCOMPARE(NotWhole(u"userA"_s, date).value().none, 3);
        if (acceptedLate) {
            // Recorded again, then held, as the engine writes an acceptance
            // of recipients taken back.
            packet.step = HandOverStep::HeldAfterAll;
            QCOMPARE(kept(packet).text(), QString());
            packet.step = HandOverStep::Settled;
            QCOMPARE(kept(packet).text(), QString());
            QCOMPARE(NotWhole(u"userA"_s, date).value().Total(), 0);
            QCOMPARE(Details(), QStringList{u"2007-03-10 2007-03-09 인사 5"_s});
            const std::optional<QList<UntoldDate>> untold = UntoldDatesFrom(u"userA"_s, u"2007-03-09"_s);
            QVERIFY(untold);
            QCOMPARE(untold->size(), 0);
        }

        if (nextDay) {
            QCOMPARE(PassedDatesTold(QDate(2007, 3, 11)),
                     acceptedLate ? QStringList() : QStringList{PassedBox(u"인사"_s, 3)});
        } else {
            MsgBoxRecorder boxes;
            QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"인사"_s, requestTime, m_recorder.dispatch()), 0);
            QCOMPARE(boxes.texts(), QStringList());
            const QString at = u"2007-03-10 09:30:00|"_s;
            const QString cb = u"|02-123-4567|안녕"_s;
            if (acceptedLate)
                QCOMPARE(m_recorder.calls.size(), 1);
            else
                QCOMPARE(m_recorder.calls.last().items,
                         (QStringList{at + u"01012345678"_s + cb, at + u"0185551234"_s + cb,
                                      at + u"0112345678"_s + cb}));
        }
        QCOMPARE(ReadAutoSendDateState(u"userA"_s, u"인사"_s, u"2007-03-10"_s), AutoSendDateState::Done);
    }

    void emptyAndSkippedRuns() {
        QString requestTime = u"2007-03-09 08:00:00"_s;
        // Only dave, without a number, sits in the root folder: an empty batch
        // is handed over and the date counts as done.
        SendRule root = Rule(u"루트"_s, kIntervalDaily, 1, u"안녕"_s);
        root.condition2.clear();
        root.value1 = u"userA"_s;
        QVERIFY(InsertSendRule(root));
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"루트"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        QVERIFY(m_recorder.calls.first().items.isEmpty());
        QCOMPARE(Details(), QStringList{u"2007-03-10 2007-03-09 루트 0"_s});

        // Nobody found: nothing handed over, nothing recorded.
        SendRule nobody = root;
        nobody.SendName = u"없음"_s;
        nobody.value1 = u"빈폴더"_s;
        QVERIFY(InsertSendRule(nobody));
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"없음"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);

        // A Saturday rule on Friday 2007-03-09 is not even evaluated.
        gMsgPage[1] = u"before"_s;
        QVERIFY(InsertSendRule(Rule(u"토요일"_s, kIntervalWeekly, 7, u"주말"_s)));
        QCOMPARE(AutoSendRule(u"2007-03-09"_s, u"토요일"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        QCOMPARE(gMsgPage[1], u"before"_s);
        // userB's rule is not userA's.
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"Birthday"_s, requestTime, m_recorder.dispatch()), 0);
        QCOMPARE(m_recorder.calls.size(), 1);
        QCOMPARE(Details(), QStringList{u"2007-03-10 2007-03-09 루트 0"_s});
        QCOMPARE(requestTime, u"2007-03-09 08:00:00"_s);
    }

    void scheduler() {
        InstallAutoSend(m_recorder.dispatch());
        QVERIFY(InsertSendRule(Rule(u"매일"_s, kIntervalDaily, 1, u"안녕"_s)));
        // Saturday 2007-03-10 only.
        QVERIFY(InsertSendRule(Rule(u"토요일"_s, kIntervalWeekly, 7, u"주말"_s)));
        SendRule off = Rule(u"꺼짐"_s, kIntervalDaily, 1, u"꺼짐"_s);
        off.UseFlag = false;
        QVERIFY(InsertSendRule(off));

        // Three starts on Friday: each date of each rule once.
        for (int start = 0; start < 3; ++start)
            RunAutoSendRules(gUserID);
        QCOMPARE(DatesOf(m_recorder.calls),
                 (QStringList{u"2007-03-09"_s, u"2007-03-10"_s, u"2007-03-11"_s, u"2007-03-10"_s}));
        QCOMPARE(m_recorder.calls.at(3).title, u"자동발송 : 토요일"_s);
        // The recorder moves no time: the second rule starts one second later.
        QCOMPARE(m_recorder.calls.at(2).sendTime, u"2007-03-09 08:00:00"_s);
        QCOMPARE(m_recorder.calls.at(3).sendTime, u"2007-03-09 08:00:01"_s);

        // The next day: only the new third date.
        Clock::SetNow(QDateTime(QDate(2007, 3, 10), QTime(8, 0)));
        RunAutoSendRules(gUserID);
        QCOMPARE(DatesOf(m_recorder.calls).mid(4), QStringList{u"2007-03-12"_s});
        QCOMPARE(Details().size(), 5);
    }

    // A start that runs past midnight keeps the day it started on for every
    // rule.
    void schedulerReadsTodayOnce() {
        const AutoSendDispatch recorder = m_recorder.dispatch();
        InstallAutoSend([&](clsSendInfo& batch, const QString& level, QString& sendTime, const QString& title,
                            SendReport* report, const SendCompanionRecord& companion) {
            const int r = recorder(batch, level, sendTime, title, report, companion);
            Clock::SetNow(QDateTime(QDate(2007, 3, 10), QTime(0, 0, 5)));
            return r;
        });
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(23, 59, 59)));
        QVERIFY(InsertSendRule(Rule(u"첫째"_s, kIntervalDaily, 1, u"안녕"_s)));
        QVERIFY(InsertSendRule(Rule(u"둘째"_s, kIntervalDaily, 1, u"안녕"_s)));
        RunAutoSendRules(gUserID);
        QCOMPARE(DatesOf(m_recorder.calls), (QStringList{u"2007-03-09"_s, u"2007-03-10"_s, u"2007-03-11"_s,
                                                         u"2007-03-09"_s, u"2007-03-10"_s, u"2007-03-11"_s}));
        QCOMPARE(m_recorder.calls.at(3).sendTime, u"2007-03-10 00:00:00"_s);
    }
};

QTEST_GUILESS_MAIN(TestAutoSendRun)
#include "tst_autosendrun.moc"
