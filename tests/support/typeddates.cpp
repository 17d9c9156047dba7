#include "typeddates.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

QList<TypedMaskDate> TypedMaskDates() {
    return {
        // A first digit no two-digit part starts is that part whole.
        {"5 as the day's first digit", {u"2024035"_s}, u"2024-03-05"_s, false},
        {"9 as the month's first digit", {u"2024915"_s}, u"2024-09-15"_s, false},
        // A second digit that makes no month or day is refused; the next
        // digit completes the part.
        {"month 00 refused", {u"202400310"_s}, u"2024-03-10"_s, false},
        {"month 13 refused", {u"202413215"_s}, u"2024-12-15"_s, false},
        {"day 00 refused", {u"2024030"_s, u"07"_s}, u"2024-03-07"_s, false},
        {"day 32 refused", {u"20240332"_s, u"1"_s}, u"2024-03-31"_s, false},
        // A day the month does not have holds as its last day.
        {"31 into February of a leap year", {u"20240231"_s}, u"2024-02-29"_s, false},
        {"29 into February of a common year", {u"20230229"_s}, u"2023-02-28"_s, false},
        {"31 into April", {u"20240431"_s}, u"2024-04-30"_s, false},
        // A month or year typed after the day, in the same edit.
        {"31, then month 02", {u"20240131"_s, u"@5"_s, u"02"_s}, u"2024-02-29"_s, false},
        {"31, then month 02, then 03",
         {u"20240131"_s, u"@5"_s, u"02"_s, u"@5"_s, u"03"_s},
         u"2024-03-31"_s,
         false},
        {"day capped in a common year, then a leap year",
         {u"20230229"_s, u"@0"_s, u"2024"_s},
         u"2024-02-29"_s,
         false},
        {"31 into February of a common year, then a leap year, then March",
         {u"20230231"_s, u"@0"_s, u"2024"_s, u"@5"_s, u"03"_s},
         u"2024-03-31"_s,
         false},
        {"day first, then the month, then a common year",
         {u"@8"_s, u"31"_s, u"@5"_s, u"02"_s, u"@0"_s, u"2023"_s},
         u"2023-02-28"_s,
         false},
        // A stored day longer than the new month's.
        {"a shorter month takes its last day",
         {u"20240131"_s, u"leave"_s, u"@5"_s, u"04"_s},
         u"2024-04-30"_s,
         false},
        // The edit ended: the day the box showed is the one kept.
        {"the box left between the day and the month",
         {u"20240231"_s, u"leave"_s, u"@5"_s, u"03"_s},
         u"2024-03-29"_s,
         false},
        // A digit typed over a part's first digit keeps the second where
        // the two make a day of that month, else empties it.
        {"day retyped over its first digit", {u"20240315"_s, u"@8"_s, u"2"_s}, u"2024-03-25"_s, false},
        {"day retyped into 3_", {u"20240315"_s, u"@8"_s, u"3"_s}, u"2024-03-3_"_s, true},
        // A part left half typed or empty is refused on leaving.
        {"a day half typed", {u"2024031"_s}, u"2024-03-1_"_s, true},
        {"no day", {u"202403"_s}, u"2024-03-__"_s, true},
    };
}

void TypeIntoDateMask(QLineEdit* box, QWidget* next, const QStringList& steps) {
    for (const QString& step : steps) {
        if (step == u"leave"_s) {
            next->setFocus(Qt::TabFocusReason);
            QTest::qWait(20);
            box->setFocus(Qt::TabFocusReason);
            QTest::qWait(20);
        } else if (step.startsWith(u'@')) {
            // The mask's caret steps over its dashes.
            QTest::keyClick(box, Qt::Key_Home);
            for (int i = 0; i < 10 && box->cursorPosition() < step.mid(1).toInt(); ++i)
                QTest::keyClick(box, Qt::Key_Right);
            QCOMPARE(box->cursorPosition(), step.mid(1).toInt());
        } else {
            QTest::keyClicks(box, step);
        }
    }
}
