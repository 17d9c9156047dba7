// A date box as a user types into it: a click into one of its parts (year,
// month, day) leaves the caret there, the digits typed then make the part,
// and the date is what the box holds once the user moves on to the next
// field. A day the month does not have never turns into another day.

#include "uiactions.h"

#include "platform/datebox.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

class TestDateBox : public QObject {
    Q_OBJECT

private slots:
    void typedDigits_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDateTimeEdit::Section>("part");
        QTest::addColumn<int>("offset");     // where the click leaves the caret in the part
        QTest::addColumn<QString>("before"); // typed after a first click into the part, "" none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");

        const QDate march10(2024, 3, 10);
        const auto month = QDateTimeEdit::MonthSection, day = QDateTimeEdit::DaySection,
                   year = QDateTimeEdit::YearSection;
        QTest::newRow("month, caret between its digits")
            << march10 << month << 1 << u""_s << u"09"_s << QDate(2024, 9, 10);
        QTest::newRow("month, caret before it")
            << march10 << month << 0 << u""_s << u"12"_s << QDate(2024, 12, 10);
        QTest::newRow("month, caret after it")
            << march10 << month << 2 << u""_s << u"11"_s << QDate(2024, 11, 10);
        QTest::newRow("month, one digit that can only be September")
            << march10 << month << 1 << u""_s << u"9"_s << QDate(2024, 9, 10);
        QTest::newRow("month, one digit completed on leaving")
            << march10 << month << 1 << u""_s << u"1"_s << QDate(2024, 1, 10);
        QTest::newRow("a shorter month takes its last day")
            << QDate(2024, 1, 31) << month << 1 << u""_s << u"02"_s << QDate(2024, 2, 29);
        QTest::newRow("day") << march10 << day << 1 << u""_s << u"25"_s << QDate(2024, 3, 25);
        QTest::newRow("day, caret after it") << march10 << day << 2 << u""_s << u"07"_s << QDate(2024, 3, 7);
        QTest::newRow("year") << march10 << year << 2 << u""_s << u"2027"_s << QDate(2027, 3, 10);
        // A complete part hands the typing on to the next.
        QTest::newRow("month and day in one go")
            << march10 << month << 1 << u""_s << u"0915"_s << QDate(2024, 9, 15);
        QTest::newRow("year, month and day in one go")
            << march10 << year << 0 << u""_s << u"20251103"_s << QDate(2025, 11, 3);

        // A day past the month's end is the month's last day, wherever the
        // click left the caret; the box writes a lone "3" in February as
        // "03" at once, and the "1" after it must not start another day.
        const QDate feb2023(2023, 2, 10), feb2024(2024, 2, 10), april(2024, 4, 10);
        QTest::newRow("31 into February of a common year")
            << feb2023 << day << 1 << u""_s << u"31"_s << QDate(2023, 2, 28);
        QTest::newRow("31 into February of a leap year")
            << feb2024 << day << 1 << u""_s << u"31"_s << QDate(2024, 2, 29);
        QTest::newRow("31 into February, caret before the day")
            << feb2024 << day << 0 << u""_s << u"31"_s << QDate(2024, 2, 29);
        QTest::newRow("30 into February, caret after the day")
            << feb2024 << day << 2 << u""_s << u"30"_s << QDate(2024, 2, 29);
        QTest::newRow("31 into April") << april << day << 1 << u""_s << u"31"_s << QDate(2024, 4, 30);
        QTest::newRow("31 into February, typed with the month")
            << march10 << month << 1 << u""_s << u"0231"_s << QDate(2024, 2, 29);
        // 29 into February 2024 is 02-29 every time: typed again after a
        // click, after a lone digit left in the part, at each caret position.
        for (int offset : {0, 1, 2}) {
            QTest::addRow("29 into February 2024, caret at %d", offset)
                << feb2024 << day << offset << u""_s << u"29"_s << QDate(2024, 2, 29);
            QTest::addRow("29 typed again, caret at %d", offset)
                << feb2024 << day << offset << u"29"_s << u"29"_s << QDate(2024, 2, 29);
        }
        // A lone digit shows as one: the caret lands before or after it.
        for (int offset : {0, 1})
            QTest::addRow("29 after a lone digit, caret at %d", offset)
                << feb2024 << day << offset << u"1"_s << u"29"_s << QDate(2024, 2, 29);
    }

    void typedDigits() {
        QFETCH(QDate, start);
        QFETCH(QDateTimeEdit::Section, part);
        QFETCH(int, offset);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QDate, date);

        QWidget window;
        auto* box = new QDateEdit(&window);
        auto* next = new QLineEdit(&window); // the next field
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        SetupDateBox(box);
        box->setDate(start);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(box->text(), start.toString(u"yyyy-MM-dd"_s));
        QVERIFY(box->calendarPopup());

        if (!before.isEmpty()) {
            QVERIFY(ClickIntoDatePart(box, part, offset));
            QTest::keyClicks(box, before);
        }
        QVERIFY(ClickIntoDatePart(box, part, offset));
        QTest::keyClicks(box, typed);
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(next->hasFocus());
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), date.toString(u"yyyy-MM-dd"_s));
    }
};

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
