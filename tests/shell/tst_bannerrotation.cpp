// The banner rotation: which banner each minute's tick moves to, and the
// address it answers.
#include "shell/BannerRotation.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A banner URL as the login reply carries it: 60 characters, blank-padded.
QString Padded(const QString& url) {
    return url.leftJustified(60, u' ');
}

} // namespace

class TestBannerRotation : public QObject {
    Q_OBJECT
private slots:
    // cleanup runs after every row, so the shared gBanner list and gBannerIdx are empty and back
    // at 1 for the next row, whatever the last row left behind.
    void cleanup() {
        gBanner.clear();
        gBannerIdx = 1;
    }

    void schedule_data() {
        QTest::addColumn<QList<int>>("showMin");
        // Per tick: 0 nothing, k moved to banner k and answered its address,
        // -k moved to banner k without an address to show.
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QStringList>("urls"); // empty: www.bN.com
        // Banner 1 is shown for three ticks and tick 4 moves to banner 2, which is shown for two
        // ticks until tick 6 moves back to 1; ticks 9 and 11 repeat the cycle.
        QTest::newRow("3 and 2") << QList<int>{3, 2} << QList<int>{0, 0, 0, 2, 0, 1, 0, 0, 2, 0, 1}
                                 << QStringList{};
        QTest::newRow("one banner") << QList<int>{2} << QList<int>{0, 0, 1, 0, 1, 0, 1} << QStringList{};
        // With every ShowMin at 0, each tick moves on, wrapping from banner 3 back to banner 1.
        QTest::newRow("ShowMin 0 changes at every tick")
            << QList<int>{0, 0, 0} << QList<int>{2, 3, 1, 2} << QStringList{};
        QTest::newRow("no banner") << QList<int>{} << QList<int>{0, 0, 0} << QStringList{};
        // The second banner is all blanks, so moving to it yields no address, while the index
        // still advances and the next tick returns to banner 1 with its address.
        QTest::newRow("an address that is none is skipped, the rotation goes on")
            << QList<int>{0, 0} << QList<int>{-2, 1, -2}
            << QStringList{Padded(u"www.b1.com/a.gif"_s), Padded(u""_s)};
    }
    void schedule() {
        QFETCH(QList<int>, showMin);
        QFETCH(QList<int>, ticks);
        QFETCH(QStringList, urls);
        for (qsizetype i = 0; i < showMin.size(); ++i) {
            const QString url = urls.isEmpty() ? Padded(u"www.b%1.com"_s.arg(i + 1)) : urls.at(i);
            gBanner.append(BannerInfo{url, showMin.at(i)});
        }
        // The list is filled first and then the index is set to 1, matching expectedIdx below, so
        // both start on the same banner.
        gBannerIdx = 1;
        BannerRotation rotation;
        int expectedIdx = 1;
        for (qsizetype t = 0; t < ticks.size(); ++t) {
            const int want = ticks.at(t);
            const std::optional<QUrl> got = rotation.Tick();
            // A zero tick means no move, so the expected index carries over from the last nonzero
            // tick.
            if (want != 0) expectedIdx = qAbs(want);
            QVERIFY2(got.has_value() == (want > 0), qPrintable(u"tick %1"_s.arg(t + 1)));
            // The answered address must be exactly what BannerUrl gives for the banner moved to,
            // which ties Tick to BannerUrl.
            if (want > 0) QCOMPARE(got->toString(), BannerUrl(gBanner.at(want - 1))->toString());
            QCOMPARE(gBannerIdx, expectedIdx);
        }
    }

    void address_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("address"); // empty: none
        QTest::newRow("trailing blanks cut")
            << Padded(u"ad.example.com/banner/1.gif"_s) << u"http://ad.example.com/banner/1.gif"_s;
        QTest::newRow("host with port and query")
            << Padded(u"ad.example.com:8080/b?id=3"_s) << u"http://ad.example.com:8080/b?id=3"_s;
        QTest::newRow("all blanks") << Padded(QString()) << QString();
        QTest::newRow("blank inside the host") << Padded(u"ad example.com"_s) << QString();
    }
    void address() {
        QFETCH(QString, url);
        QFETCH(QString, address);
        // ShowMin plays no part in the address, so any value serves here.
        const std::optional<QUrl> got = BannerUrl(BannerInfo{url, 1});
        QCOMPARE(got.has_value(), !address.isEmpty());
        if (got) QCOMPARE(got->toString(), address);
    }
};

QTEST_GUILESS_MAIN(TestBannerRotation)
#include "tst_bannerrotation.moc"
