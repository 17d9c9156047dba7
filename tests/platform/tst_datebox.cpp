// A date box as a user types into it: a click into one of its parts (year,
// month, day) leaves the caret there, the digits typed then make the part,
// and the date is what the box holds once the user moves on to the next
// field. A day the month does not have never turns into another day.

#include "uiactions.h"

#include "platform/datebox.h"
#include "platform/qttranslation.h"

#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// A window with a date box set up and showing Start, and the next field.
struct DateWindow {
    QWidget window;
    QDateEdit* box = new QDateEdit(&window);
    QLineEdit* next = new QLineEdit(&window);

    explicit DateWindow(QDate start) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        SetupDateBox(box);
        box->setDate(start);
        window.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
};

} // namespace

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

        DateWindow w(start);
        QVERIFY(w.exposed());
        QDateEdit* box = w.box;
        QLineEdit* next = w.next;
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
    // Parts typed one after another while the box keeps the focus, in any
    // order: the day typed is kept while the month or year typed after it
    // changes, and the date the box holds, read at any moment, is a real
    // date: the month's last day where the day typed is past it. Steps as
    // TypeDateParts takes them; "leave" clicks the next field.
    void typedParts_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QDate>("shown"); // held and shown once the steps are done (null: a part half typed)
        QTest::addColumn<QDate>("date");  // once the box is left

        const QDate feb2024(2024, 2, 10);
        QTest::newRow("day first, then a longer month")
            << feb2024 << QStringList{u"d31"_s, u"M03"_s} << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        QTest::newRow("day first, month still February")
            << feb2024 << QStringList{u"d31"_s} << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        QTest::newRow("day first, then a shorter month")
            << QDate(2024, 3, 10) << QStringList{u"d31"_s, u"M04"_s} << QDate(2024, 4, 30)
            << QDate(2024, 4, 30);
        QTest::newRow("day first, through February and back")
            << QDate(2024, 1, 10) << QStringList{u"d31"_s, u"M02"_s, u"M01"_s} << QDate(2024, 1, 31)
            << QDate(2024, 1, 31);
        QTest::newRow("29 in February, then a common year")
            << feb2024 << QStringList{u"d29"_s, u"y2023"_s} << QDate(2023, 2, 28) << QDate(2023, 2, 28);
        QTest::newRow("29 in February, a common year, then a leap year again")
            << feb2024 << QStringList{u"d29"_s, u"y2023"_s, u"y2024"_s} << QDate(2024, 2, 29)
            << QDate(2024, 2, 29);
        // A day past February's end of a common year holds as its 28th and
        // is kept: the leap year typed after it gives the 29th.
        const QDate feb2023(2023, 2, 10);
        QTest::newRow("29 capped in a common year, then a leap year")
            << feb2023 << QStringList{u"d29"_s, u"y2024"_s} << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        QTest::newRow("31 capped in a common year, then a leap year, then March")
            << feb2023 << QStringList{u"d31"_s, u"y2024"_s, u"M03"_s} << QDate(2024, 3, 31)
            << QDate(2024, 3, 31);
        QTest::newRow("month first, then the day, the leap year last")
            << QDate(2023, 1, 10) << QStringList{u"M02"_s, u"d29"_s, u"y2024"_s} << QDate(2024, 2, 29)
            << QDate(2024, 2, 29);
        QTest::newRow("year, month and day in order, a common year")
            << QDate(2024, 5, 10) << QStringList{u"y2023"_s, u"M02"_s, u"d29"_s} << QDate(2023, 2, 28)
            << QDate(2023, 2, 28);
        QTest::newRow("30 in a leap February's year, then a common year, then March")
            << feb2024 << QStringList{u"d30"_s, u"y2025"_s, u"M03"_s} << QDate(2025, 3, 30)
            << QDate(2025, 3, 30);
        // A month left at one digit is completed as the box is left or
        // Enter is pressed, and takes the day typed.
        QTest::newRow("day first, a month of one digit, then the box left")
            << feb2024 << QStringList{u"d31"_s, u"M1"_s} << QDate() << QDate(2024, 1, 31);
        QTest::newRow("day first, a month of one digit, then Enter")
            << feb2024 << QStringList{u"d31"_s, u"M1"_s, u"enter"_s} << QDate(2024, 1, 31)
            << QDate(2024, 1, 31);
        // The date the box ended with is the user's: typing again later
        // starts from it.
        QTest::newRow("the box left between the day and the month")
            << feb2024 << QStringList{u"d31"_s, u"leave"_s, u"M03"_s} << QDate(2024, 3, 29)
            << QDate(2024, 3, 29);
        QTest::newRow("Enter between the day and the month")
            << feb2024 << QStringList{u"d31"_s, u"enter"_s, u"M03"_s} << QDate(2024, 3, 29)
            << QDate(2024, 3, 29);
        // A date stepped is the box's own, not the day typed before it.
        QTest::newRow("the month stepped after the day, then a year")
            << feb2024 << QStringList{u"d31"_s, u"M+"_s, u"y2025"_s} << QDate(2025, 3, 29)
            << QDate(2025, 3, 29);
        // A second digit that makes no day is refused; the first stands.
        QTest::newRow("3 then 5 into a day") << QDate(2024, 3, 10) << QStringList{u"d35"_s, u"leave"_s}
                                             << QDate(2024, 3, 3) << QDate(2024, 3, 3);
    }

    void typedParts() {
        QFETCH(QDate, start);
        QFETCH(QStringList, steps);
        QFETCH(QDate, shown);
        QFETCH(QDate, date);

        DateWindow w(start);
        QVERIFY(w.exposed());
        QDateEdit* box = w.box;
        QLineEdit* next = w.next;

        for (const QString& step : steps) {
            if (step == u"leave"_s) {
                QTest::mouseClick(next, Qt::LeftButton);
                QVERIFY(next->hasFocus());
            } else {
                QVERIFY(TypeDateParts(box, {step}));
            }
        }
        if (shown.isValid()) {
            QCOMPARE(box->date(), shown);
            QCOMPARE(box->text(), shown.toString(u"yyyy-MM-dd"_s));
        }
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(next->hasFocus());
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), date.toString(u"yyyy-MM-dd"_s));
    }

    // Parts selected together (Ctrl+A, Shift+Home, a drag across them)
    // and typed over: the typing starts with the first part selected and
    // goes on part by part; a part not typed keeps its digits.
    void selectedPartsTyped_data() {
        QTest::addColumn<QString>("how"); // "Ctrl+A", "Shift+Home", "drag" over From to To
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("Ctrl+A, the whole date")
            << u"Ctrl+A"_s << 0 << 0 << u"20250415"_s << QDate(2025, 4, 15);
        QTest::newRow("Ctrl+A, the year only") << u"Ctrl+A"_s << 0 << 0 << u"2026"_s << QDate(2026, 3, 10);
        QTest::newRow("Shift+Home") << u"Shift+Home"_s << 0 << 0 << u"20231231"_s << QDate(2023, 12, 31);
        QTest::newRow("month and day dragged over")
            << u"drag"_s << 5 << 10 << u"1120"_s << QDate(2024, 11, 20);
        QTest::newRow("year and month dragged over, from the right")
            << u"drag"_s << 7 << 1 << u"199901"_s << QDate(1999, 1, 10);
    }
    void selectedPartsTyped() {
        QFETCH(QString, how);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateWindow w(QDate(2024, 3, 10));
        QVERIFY(w.exposed());
        QDateEdit* box = w.box;
        QLineEdit* next = w.next;
        QVERIFY(ClickIntoDatePart(box, QDateTimeEdit::DaySection, 1));
        // Keys reach the date box, the pointer its text box.
        auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (how == u"Ctrl+A"_s) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else if (how == u"Shift+Home"_s) {
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        } else {
            QVERIFY(SelectIn(edit, how, from, to));
        }
        QVERIFY(edit->selectedText().size() > 4);
        QTest::keyClicks(box, typed);
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(next->hasFocus());
        QCOMPARE(box->date(), date);
    }

    // The box's own undo: one Ctrl+Z, or the menu's 실행 취소, gives back
    // the date before the last step whole; a date the window sets is no
    // step and leaves nothing to undo.
    void undoTakesBackOneStep_data() {
        QTest::addColumn<QStringList>("steps"); // "A" Ctrl+A, "d25" the day clicked and 25 typed, digits
                                                // typed, "P…" a paste by Ctrl+V, "up" the Up key,
                                                // "Z" Ctrl+Z, "Y" redo, "M" the menu's 실행 취소,
                                                // "S" the window sets 2030-01-01
        QTest::addColumn<QDate>("date");
        const QDate start(2024, 3, 10);
        QTest::newRow("the whole date typed over") << QStringList{u"A"_s, u"20250415"_s, u"Z"_s} << start;
        QTest::newRow("a day typed") << QStringList{u"d25"_s, u"Z"_s} << start;
        QTest::newRow("typed, undone, redone")
            << QStringList{u"A"_s, u"20250415"_s, u"Z"_s, u"Y"_s} << QDate(2025, 4, 15);
        // The typed run is one step: the second undo finds nothing more to
        // take back, and the redo gives the whole date typed again.
        QTest::newRow("typed, undone twice, redone")
            << QStringList{u"A"_s, u"20250415"_s, u"Z"_s, u"Z"_s, u"Y"_s} << QDate(2025, 4, 15);
        QTest::newRow("a paste") << QStringList{u"A"_s, u"P2023-01-02"_s, u"Z"_s} << start;
        QTest::newRow("a step up") << QStringList{u"d"_s, u"up"_s, u"up"_s, u"Z"_s} << QDate(2024, 3, 11);
        QTest::newRow("typed, then the menu's undo") << QStringList{u"A"_s, u"20250415"_s, u"M"_s} << start;
        QTest::newRow("set by the window, nothing to undo")
            << QStringList{u"A"_s, u"20250415"_s, u"S"_s, u"Z"_s} << QDate(2030, 1, 1);
    }
    void undoTakesBackOneStep() {
        QFETCH(QStringList, steps);
        QFETCH(QDate, date);
        QVERIFY(InstallQtTranslation());
        DateWindow w(QDate(2024, 3, 10));
        QVERIFY(w.exposed());
        QDateEdit* box = w.box;
        QVERIFY(ClickIntoDatePart(box, QDateTimeEdit::DaySection, 1));
        for (const QString& step : steps) {
            if (step == u"A"_s) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            } else if (step.startsWith(u'd')) {
                QVERIFY(ClickIntoDatePart(box, QDateTimeEdit::DaySection, 0));
                QTest::keyClicks(box, step.mid(1));
            } else if (step.startsWith(u'P')) {
                QGuiApplication::clipboard()->setText(step.mid(1));
                QTest::keySequence(box, QKeySequence::Paste);
            } else if (step == u"up"_s) {
                QTest::keyClick(box, Qt::Key_Up);
            } else if (step == u"Z"_s) {
                QTest::keySequence(box, QKeySequence::Undo);
            } else if (step == u"Y"_s) {
                QTest::keySequence(box, QKeySequence::Redo);
            } else if (step == u"M"_s) {
                QVERIFY(PickMenuEntry(box, u"실행 취소"_s));
            } else if (step == u"S"_s) {
                box->setDate(QDate(2030, 1, 1));
            } else {
                QTest::keyClicks(box, step);
            }
        }
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(w.next->hasFocus());
        QCOMPARE(box->date(), date);
    }

    // A work window closed inside the main window while its date box has
    // the focus, a part half typed: the box goes with it, and the date
    // box's typing with the box.
    void focusedBoxDestroyed() {
        QWidget main;
        auto* layout = new QVBoxLayout(&main);
        auto* work = new QWidget(&main);
        layout->addWidget(work);
        auto* box = new QDateEdit(work);
        (new QVBoxLayout(work))->addWidget(box);
        SetupDateBox(box);
        box->setDate(QDate(2024, 3, 10));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(TypeDateParts(box, {u"d3"_s}));
        QVERIFY(box->hasFocus());
        QPointer<QDateEdit> gone(box);
        delete work;
        QVERIFY(!gone);
    }
};

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
