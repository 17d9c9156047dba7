// The balance refresh against a scripted server: one request, the answer
// applied with its message, silence and refusals with theirs.
#include "ScriptedPeer.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "server/balancerefresh.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"

#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTickMs = 10;
// The length field 0015 is the full size: 4 + CHQ + the user name padded to eight bytes.
const QByteArray kCHQ = "0015CHQuser1   ";
} // namespace

class tst_balancerefresh : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refresh_data();
    void refresh();
    void secondRefreshDuringTheWaitSendsNothing();

private:
    TestHome* m_home = nullptr;
    ScriptedPeer* m_peer = nullptr;
};

void tst_balancerefresh::init() {
    m_home = new TestHome;
    gUserID = u"user1"_s;
    gGrade = 1;
    // These known balances let the failing rows check that nothing was overwritten.
    gUnitPrice = 20;
    gCash1 = 1000;
    gCash2 = 0;
    gCash3 = 0;
    frmSocket* socket = frmSocket::Load();
    socket->Timer1->setInterval(kTickMs);
    socket->Timer2->stop();
    m_peer = new ScriptedPeer;
    ConnectServer(m_peer->host(), m_peer->port());
    QVERIFY(m_peer->waitForConnections(1));
    QTRY_VERIFY(IsConnected());
}

void tst_balancerefresh::cleanup() {
    // The socket form is unloaded before its peer is deleted.
    frmSocket::Unload();
    delete m_peer;
    m_peer = nullptr;
    delete m_home;
    m_home = nullptr;
}

void tst_balancerefresh::refresh_data() {
    QTest::addColumn<QByteArray>("answer"); // empty: silence
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<qint64>>("balance"); // price, cash 1-3 afterwards

    const QString failed =
        u"서버로부터 CASH 정보를 받지못했습니다.\r잠시후에 다시 갱신하시기 바랍니다.\r감사합니다."_s;
    const QList<qint64> unchanged{20, 1000, 0, 0};
    // Silence means no answer is scripted for CHQ at all. A refusal is a NOS naming CHR. Both
    // leave the balances as they were and show the same failure text.
    QTest::newRow("silence") << QByteArray() << failed << unchanged;
    QTest::newRow("a refusal") << QByteArray("0010NOSCHR") << failed << unchanged;
    // The body after the 15-byte head gives price 25 and balances 12345, 0 and 5000.
    QTest::newRow("an answer") << QByteArray("0048CHRuser1   025000001234500000000000000005000")
                               << u"CASH 정보가 갱신되었습니다.\r감사합니다."_s
                               << QList<qint64>{25, 12345, 0, 5000};
}

void tst_balancerefresh::refresh() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, box);
    QFETCH(QList<qint64>, balance);
    if (!answer.isEmpty()) m_peer->answer("CHQ", answer);
    MsgBoxRecorder rec;
    rec.expect(MsgResult::OK);
    // IdleCount must fall from 3 to 0, so a refresh counts as a user action.
    IdleCount = 3;
    RefreshBalance();
    // Three ticks of waiting give a repeated request room to appear before the single frame is
    // checked.
    QTest::qWait(3 * kTickMs); // a second request would show up here

    QCOMPARE(IdleCount, 0);
    QCOMPARE(m_peer->frames(), QList<QByteArray>{kCHQ}); // sent once, also after silence
    QCOMPARE(rec.texts(), QStringList{box});
    QCOMPARE(rec.boxes().at(0).icon, MsgIcon::Information);
    QCOMPARE(rec.boxes().at(0).title, u"확인"_s);
    QCOMPARE((QList<qint64>{gUnitPrice, gCash1, gCash2, gCash3}), balance);
    QCOMPARE(gRecvInfo->Quant(), 0); // neither the answer nor the refusal is left
}

void tst_balancerefresh::secondRefreshDuringTheWaitSendsNothing() {
    // The second RefreshBalance comes 20 ms after the peer receives the first request, and the
    // answer only at 100 ms. The second call therefore lands while the first is still waiting.
    m_peer->onFrame([this](const QByteArray&) {
        QTimer::singleShot(2 * kTickMs, [] { RefreshBalance(); });
        QTimer::singleShot(10 * kTickMs, m_peer,
                           [this] { m_peer->send("0048CHRuser1   025000001234500000000000000005000"); });
    });
    MsgBoxRecorder rec;
    rec.expect(MsgResult::OK);
    RefreshBalance();
    // 200 ms covers the answer at 100 ms and the box that follows it.
    QTest::qWait(20 * kTickMs);
    QCOMPARE(m_peer->frames(), QList<QByteArray>{kCHQ});
    QCOMPARE(rec.texts(), QStringList{u"CASH 정보가 갱신되었습니다.\r감사합니다."_s});
    // After the single answer the refresh is over, so a later refresh could send again.
    QVERIFY(!IsRefreshingBalance());
}

QTEST_MAIN(tst_balancerefresh)
#include "tst_balancerefresh.moc"
