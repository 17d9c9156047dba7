#include "mail/MailRecipients.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One column of the model, as a list view of it shows it.
QStringList Column(const MailRecipients& lists, int column) {
    QStringList out;
    for (int r = 0; r < lists.rowCount(); ++r)
        out.append(lists.index(r, column).data().toString());
    return out;
}

MailRecipient Row(int i) {
    return {QString::number(100 + i), u"010-1234-000%1"_s.arg(i), u"이름%1"_s.arg(i), u"m%1@a.kr"_s.arg(i)};
}

} // namespace

class TestMailRecipients : public QObject {
    Q_OBJECT
private slots:
    // The four lists read through the model stay aligned through appends and
    // removals of every kind.
    void listsStayAligned() {
        MailRecipients lists;
        QAbstractItemModelTester tester(&lists, QAbstractItemModelTester::FailureReportingMode::QtTest);
        lists.Append(Row(0));
        lists.AppendAll(QList<MailRecipient>{Row(1), Row(2), Row(3), Row(4)});
        lists.Append(MailRecipients::kTypedId, QString(), u"x@y.kr"_s, u"x@y.kr"_s);
        QCOMPARE(lists.RemoveAt(2), 2);
        lists.RemoveFirst(2);
        QCOMPARE(Column(lists, MailRecipients::IdColumn), (QStringList{u"103"_s, u"104"_s, u"-1"_s}));
        QCOMPARE(Column(lists, MailRecipients::PhoneColumn),
                 (QStringList{u"010-1234-0003"_s, u"010-1234-0004"_s, QString()}));
        QCOMPARE(Column(lists, MailRecipients::NameColumn),
                 (QStringList{u"이름3"_s, u"이름4"_s, u"x@y.kr"_s}));
        QCOMPARE(Column(lists, MailRecipients::MailColumn),
                 (QStringList{u"m3@a.kr"_s, u"m4@a.kr"_s, u"x@y.kr"_s}));
        QVERIFY(!lists.HoldsAddress(u"m2@a.kr"_s));
        QVERIFY(!lists.HoldsAddress(u"m0@a.kr"_s));
        QVERIFY(lists.HoldsAddress(u"m4@a.kr"_s));
    }

    // RemoveAt answers the entry to select next: the follower, else the new last.
    void removeAtSelection_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("left");
        QTest::newRow("middle") << 3 << 1 << 1 << 2;
        QTest::newRow("first") << 3 << 0 << 0 << 2;
        QTest::newRow("last") << 3 << 2 << 1 << 2;
        QTest::newRow("only") << 1 << 0 << -1 << 0;
        QTest::newRow("none selected") << 3 << -1 << -1 << 3;
        QTest::newRow("past the end") << 3 << 3 << -1 << 3;
        QTest::newRow("empty") << 0 << 0 << -1 << 0;
    }
    void removeAtSelection() {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, next);
        QFETCH(int, left);
        MailRecipients lists;
        for (int i = 0; i < count; ++i)
            lists.Append(Row(i));
        QCOMPARE(lists.RemoveAt(index), next);
        QCOMPARE(lists.Count(), left);
    }

    // An address listed twice stays found until both entries are gone; the
    // comparison is exact.
    void holdsAddressCountsEntries() {
        MailRecipients lists;
        lists.Append(u"1"_s, QString(), u"A"_s, u"a@b.kr"_s);
        lists.AppendAll(QList<MailRecipient>{{u"2"_s, QString(), u"B"_s, u"a@b.kr"_s}});
        QVERIFY(!lists.HoldsAddress(u"A@b.kr"_s));
        QVERIFY(!lists.HoldsAddress(u"a@b.kr "_s));
        lists.RemoveAt(0);
        QVERIFY(lists.HoldsAddress(u"a@b.kr"_s));
        lists.RemoveFirst(1);
        QVERIFY(!lists.HoldsAddress(u"a@b.kr"_s));
        lists.Append(Row(7));
        lists.Clear();
        QVERIFY(!lists.HoldsAddress(Row(7).mail));
        QCOMPARE(lists.rowCount(), 0);
    }

    // Appending one list to another (the picker's to the composer's) keeps
    // order and checks nothing; a list appended to itself doubles.
    void appendAllFromLists() {
        MailRecipients picker, composer;
        QAbstractItemModelTester tester(&composer, QAbstractItemModelTester::FailureReportingMode::QtTest);
        picker.Append(Row(0));
        picker.Append(Row(1));
        composer.Append(Row(1));
        composer.AppendAll(picker);
        QCOMPARE(composer.Rows(), (QList<MailRecipient>{Row(1), Row(0), Row(1)}));
        composer.AppendAll(composer);
        QCOMPARE(composer.Count(), 6);
        QCOMPARE(composer.At(5), Row(1));
        composer.RemoveFirst(100);
        QCOMPARE(composer.Count(), 0);
        QVERIFY(!composer.HoldsAddress(Row(1).mail));
    }
};

QTEST_GUILESS_MAIN(TestMailRecipients)
#include "tst_mailrecipients.moc"
