/*
 * Helpers that drive widgets as a user would for GUI tests: key clicks, clipboard pastes,
 * context-menu picks, drags, drops and wheel turns. They also hold data tables for the reservation
 * hour and minute boxes, whose runners fetch by name the columns the matching Add function
 * declared. Small queries read and write through the shared database connection. The layout checks
 * walk a widget tree and return one line per offending control or cell, so an empty list means
 * none.
 */
#include "uiactions.h"

#include "platform/flexgrid.h"
#include "server/FrmLogIn.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "sms/FrmAddMsg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// With no position given, QTest presses and releases at the widget's centre.
void Release(PictureButton* button) {
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// Values bind in order to the placeholders. The first column of the first row comes back as an
// int; -1 means a failed prepare or exec or no row, so a stored -1 looks the same.
int QueryInt(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    if (!q.prepare(sql)) return -1;
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
}

// ASCII goes through keyClick, which maps it to a key code; any other character goes out with an
// unknown key and the character as event text, so widgets that read the text still insert it.
void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

namespace {

// Keys one by one into W, a paste by the key Paste.
void PressKeysWith(QWidget* w, const QString& keys, const QString& pasted, Qt::Key paste,
                   Qt::KeyboardModifiers pasteModifiers) {
    // Control characters stand for actions: backspace and DEL for those keys, 0x16 puts pasted on
    // the clipboard and presses the paste key, 0x18 is Ctrl+X, 0x1a and 0x19 are the undo and redo
    // sequences, and 0x10 and 0x11 pick menu entries.
    for (const QChar c : keys) {
        if (c == u'\b') {
            QTest::keyClick(w, Qt::Key_Backspace);
        } else if (c == u'\x7f') {
            QTest::keyClick(w, Qt::Key_Delete);
        } else if (c == u'\x16') {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(w, paste, pasteModifiers);
        } else if (c == u'\x18') {
            QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier);
        } else if (c == u'\x1a') {
            QTest::keySequence(w, QKeySequence::Undo);
        } else if (c == u'\x19') {
            QTest::keySequence(w, QKeySequence::Redo);
        } else if (c == u'\x10') {
            QGuiApplication::clipboard()->setText(pasted);
            // QVERIFY2 returns from this helper only, so the caller goes on unless it checks
            // currentTestFailed.
            QVERIFY2(PickMenuEntry(w, u"붙여넣기"_s), "no 붙여넣기 in the menu");
        } else if (c == u'\x11') {
            QVERIFY2(PickMenuEntry(w, u"실행 취소"_s), "no 실행 취소 in the menu");
        } else {
            TypeText(w, QString(c));
        }
    }
}

} // namespace

// The caret goes to the start and then at steps right; this path pastes with Shift+Insert.
void EditAt(QLineEdit* box, int at, const QString& keys, const QString& pasted) {
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(box, Qt::Key_Right);
    PressKeysWith(box, keys, pasted, Qt::Key_Insert, Qt::ShiftModifier);
}

// This path pastes with Ctrl+V.
void PressKeys(QWidget* w, const QString& keys, const QString& pasted) {
    PressKeysWith(w, keys, pasted, Qt::Key_V, Qt::ControlModifier);
}

// The key and menu ways take the text from the clipboard. Any other way must be drop, which sends
// a drag enter and then a drop at the caret's point.
void PasteInto(QLineEdit* box, const QString& way, const QString& text) {
    if (way == u"Ctrl+V"_s || way == u"Shift+Insert"_s || way == u"menu"_s) {
        QGuiApplication::clipboard()->setText(text);
        if (way == u"Ctrl+V"_s)
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        else if (way == u"Shift+Insert"_s)
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        else
            QVERIFY2(PickMenuEntry(box, u"붙여넣기"_s), "no 붙여넣기 in the menu");
        return;
    }
    QVERIFY2(way == u"drop"_s, qPrintable(way));
    // Empty when no pixel on the middle row maps to the caret position, and the test then fails
    // here.
    const std::optional<QPoint> at = CaretPoint(box, box->cursorPosition());
    QVERIFY(at);
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(*at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QDropEvent drop(QPointF(*at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
}

// Each of the ten cases is added once per way, forty rows named way then case. A refused paste
// leaves shown equal to held: 25 into an empty hour stays empty, and 23 after a held 1 stays 1.
void AddReservationPasteRows() {
    QTest::addColumn<bool>("minute");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    for (const QString& way : {u"Ctrl+V"_s, u"Shift+Insert"_s, u"menu"_s, u"drop"_s}) {
        const auto row = [&way](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", qPrintable(way), name);
        };
        row("hour, three digits") << false << QString() << way << u"123"_s << QString();
        row("hour, a time") << false << QString() << way << u"2359"_s << QString();
        row("hour, a third digit") << false << u"1"_s << way << u"23"_s << u"1"_s;
        row("minute, a time") << true << QString() << way << u"0930"_s << QString();
        row("minute, a letter after a digit") << true << u"5"_s << way << u"9a"_s << u"5"_s;
        row("minute, two digits") << true << QString() << way << u"09"_s << u"09"_s;
        row("minute, the second digit") << true << u"3"_s << way << u"0"_s << u"30"_s;
        row("hour past 23") << false << QString() << way << u"25"_s << QString();
        row("hour, a second digit past 23") << false << u"2"_s << way << u"4"_s << u"2"_s;
        row("minute past 59") << true << QString() << way << u"99"_s << QString();
    }
}

void PasteReservationRow(QLineEdit* hourBox, QLineEdit* minuteBox) {
    QFETCH(bool, minute);
    QFETCH(QString, held);
    QFETCH(QString, way);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QLineEdit* box = minute ? minuteBox : hourBox;
    box->setText(held);
    QTest::mouseClick(box, Qt::LeftButton);
    // setText already left the caret at the end; End makes sure of it after the click.
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_End);
    PasteInto(box, way, pasted);
    // PasteInto's QVERIFY2 returns only from PasteInto, so a failure there is caught here before
    // the compare.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(box->text(), shown);
}

// Ctrl+A selects everything. Then Delete, with DEL as its text, empties the box, or the text is
// typed over the selection.
void TypeOver(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    else
        TypeText(box, text);
}

// how is a SelectIn way, or empty for a bare caret at from; 0x02 in keys is Shift+Tab. For
// example, in "hour, 25 typed" the 2 replaces the selected 14 and the 5 is refused, leaving 2 with
// the caret at 1.
void AddReservationKeyRows() {
    QTest::addColumn<bool>("minute");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("focus");
    const QString hour = u"hour"_s, minute = u"minute"_s, none;
    // Delete, as Backspace, at the caret and over a selection.
    QTest::newRow("hour, Ctrl+A, Delete")
        << false << u"14"_s << u"Ctrl+A"_s << 0 << 0 << u"\x7f"_s << QString() << 0 << hour;
    QTest::newRow("minute, Shift+Home, Delete")
        << true << u"45"_s << u"Shift+Home"_s << 0 << 0 << u"\x7f"_s << QString() << 0 << minute;
    QTest::newRow("hour, Delete before a digit")
        << false << u"14"_s << none << 0 << 0 << u"\x7f"_s << u"4"_s << 0 << hour;
    QTest::newRow("minute, Delete before the last digit")
        << true << u"30"_s << none << 1 << 0 << u"\x7f"_s << u"3"_s << 1 << minute;
    QTest::newRow("minute, Delete, a digit at the caret") << true << u"30"_s << none << 0 << 0
                                                          << u"\x7f"
                                                             "5"_s
                                                          << u"50"_s << 1 << minute;
    QTest::newRow("minute, drag, Delete")
        << true << u"45"_s << u"drag"_s << 1 << 2 << u"\x7f"_s << u"4"_s << 1 << minute;
    QTest::newRow("hour, Backspace") << false << u"14"_s << none << 2 << 0 << u"\b"_s << u"1"_s << 1 << hour;
    // Only an hour of 0 to 23 and a minute of 0 to 59 can be typed.
    QTest::newRow("hour, 25 typed") << false << u"14"_s << u"Ctrl+A"_s << 0 << 0 << u"25"_s << u"2"_s << 1
                                    << hour;
    QTest::newRow("hour, 23 typed") << false << u"14"_s << u"Ctrl+A"_s << 0 << 0 << u"23"_s << u"23"_s << 2
                                    << hour;
    QTest::newRow("hour, 2 typed before 5")
        << false << u"5"_s << none << 0 << 0 << u"2"_s << u"5"_s << 0 << hour;
    QTest::newRow("hour, drag, 4 typed over the 1 of 12")
        << false << u"12"_s << u"drag"_s << 0 << 1 << u"4"_s << u"12"_s << 1 << hour;
    QTest::newRow("hour, 07 typed") << false << QString() << none << 0 << 0 << u"07"_s << u"07"_s << 2
                                    << hour;
    QTest::newRow("minute, 99 typed")
        << true << u"30"_s << u"Ctrl+A"_s << 0 << 0 << u"99"_s << u"9"_s << 1 << minute;
    QTest::newRow("minute, 60 typed")
        << true << u"30"_s << u"Shift+Home"_s << 0 << 0 << u"60"_s << u"6"_s << 1 << minute;
    QTest::newRow("minute, 59 typed")
        << true << u"30"_s << u"Ctrl+A"_s << 0 << 0 << u"59"_s << u"59"_s << 2 << minute;
    // Tab and Shift+Tab move on, after Delete too.
    QTest::newRow("hour, Tab") << false << u"14"_s << none << 2 << 0 << u"\t"_s << u"14"_s << 2 << minute;
    QTest::newRow("hour, Delete, Tab")
        << false << u"14"_s << none << 0 << 0 << u"\x7f\t"_s << u"4"_s << 0 << minute;
    QTest::newRow("minute, Delete, Shift+Tab")
        << true << u"30"_s << none << 1 << 0 << u"\x7f\x02"_s << u"3"_s << 1 << hour;
}

// Each key goes to whichever widget holds the focus at that moment, so keys after a Tab reach the
// other box; the final focus is compared with retries.
void PressReservationRow(QLineEdit* hourBox, QLineEdit* minuteBox) {
    QFETCH(bool, minute);
    QFETCH(QString, held);
    QFETCH(QString, how);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, caret);
    QFETCH(QString, focus);
    QLineEdit* box = minute ? minuteBox : hourBox;
    box->setText(held);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    if (how.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < from; ++i)
            QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(box->cursorPosition(), from);
    } else {
        QVERIFY(SelectIn(box, how, from, to));
        QVERIFY(box->hasSelectedText());
    }
    for (const QChar c : keys) {
        // The focus widget takes each key, as the window system hands it.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        // Delete, Backspace and Tab carry their character as text, while 0x02 becomes Backtab with
        // Shift and no text.
        if (c == u'\x7f' || c == u'\b' || c == u'\t')
            QTest::sendKeyEvent(QTest::Click, target,
                                c == u'\x7f' ? Qt::Key_Delete
                                : c == u'\b' ? Qt::Key_Backspace
                                             : Qt::Key_Tab,
                                QString(c), Qt::NoModifier);
        else if (c == u'\x02')
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        else
            TypeText(target, QString(c));
    }
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->cursorPosition(), caret);
    QTRY_COMPARE(QApplication::focusWidget(), focus == u"minute"_s ? minuteBox : hourBox);
}

// True only when a visible, enabled entry whose text, ampersands removed, starts with entry was
// clicked, the menu closed and the window got the focus back. When no entry matches, the menu is
// closed and the result is false.
bool PickMenuEntry(QWidget* w, const QString& entry) {
    // A box's menu may run an event loop of its own until it closes: the
    // entry is picked from inside it, once the menu shows.
    std::optional<bool> picked;
    // The timer polls every 10 ms and stops at the first visible popup menu, whether or not it
    // holds the entry.
    QTimer pick;
    pick.setInterval(10);
    QObject::connect(&pick, &QTimer::timeout, [&picked, &pick, &entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        pick.stop();
        QAction* found = nullptr;
        // When several entries match, the last one is clicked.
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && action->text().remove(u'&').startsWith(entry))
                found = action;
        }
        if (!found) {
            menu->close();
            picked = false;
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(found).center());
        // A click that leaves this menu as the active popup counts as not picked.
        picked = QApplication::activePopupWidget() != menu;
    });
    pick.start();
    const QPoint at = w->rect().center();
    QContextMenuEvent ask(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    // Sent through notify as a spontaneous event, so the application treats it as window-system
    // input.
    QSpontaneKeyEvent::setSpontaneous(&ask);
    qApp->notify(w, &ask);
    // Two seconds without a result, or a failed pick, give false.
    if (!QTest::qWaitFor([&picked] { return picked.has_value(); }, 2000) || !*picked) return false;
    // The menu gone, the window system gives the focus back to the window
    // the box is in (the offscreen platform at times does not).
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); })) return false;
    QWidget* window = w->window();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
}

// Scans every x on the middle row; if positions 30 to 37 map to at, the result is (33, height/2).
// Empty when at lies past the text or the box has no width.
std::optional<QPoint> CaretPoint(QLineEdit* box, int at) {
    // The middle of the run of points whose nearest caret position is At.
    const int y = box->height() / 2;
    int from = -1, to = -1;
    for (int x = 0; x < box->width(); ++x) {
        if (box->cursorPositionAt(QPoint(x, y)) != at) continue;
        if (from < 0) from = x;
        to = x;
    }
    if (from < 0) return std::nullopt;
    return QPoint((from + to) / 2, y);
}

// False for an unknown how, or when a point for a drag or double click has no caret position. The
// keyed ways return true whether or not they selected anything.
bool SelectIn(QLineEdit* box, const QString& how, int from, int to) {
    if (how == u"Ctrl+A"_s) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    } else if (how == u"Shift+Home"_s) {
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    } else if (how == u"Shift+End"_s) {
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    } else if (how == u"double click"_s) {
        // Press, release, then the second press that the window system
        // reports as a double click.
        const std::optional<QPoint> at = CaretPoint(box, from);
        if (!at) return false;
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, *at);
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, *at);
        QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, *at);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, *at);
    } else if (how == u"drag"_s) {
        const std::optional<QPoint> start = CaretPoint(box, from), end = CaretPoint(box, to);
        if (!start || !end) return false;
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, *start);
        // The move to the midpoint gives the widget motion with the button held before the end
        // point.
        QTest::mouseMove(box, (*start + *end) / 2);
        QTest::mouseMove(box, *end);
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, *end);
    } else {
        return false;
    }
    return true;
}

// The click lands offset characters after the first position of the part's letter in the display
// format. With yyyy-MM-dd, MonthSection and offset 1 it aims at position 6. True only if the caret
// landed exactly there with no selection and the date box has the focus.
bool ClickIntoDatePart(QDateTimeEdit* box, QDateTimeEdit::Section part, int offset) {
    const QChar letter = part == QDateTimeEdit::YearSection    ? u'y'
                         : part == QDateTimeEdit::MonthSection ? u'M'
                         : part == QDateTimeEdit::DaySection   ? u'd'
                                                               : QChar();
    const qsizetype first = box->displayFormat().indexOf(letter);
    auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (letter.isNull() || first < 0 || !edit) return false;
    const int target = int(first) + offset;
    const std::optional<QPoint> at = CaretPoint(edit, target);
    if (!at) return false;
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, *at);
    return edit->cursorPosition() == target && !edit->hasSelectedText() && box->hasFocus();
}

// A step is a part letter followed by digits or a single +, or enter: M03 types 03 into the month
// and d+ presses Up in the day. It stops with false at the first part it cannot click into, and
// later steps are not run.
bool TypeDateParts(QDateTimeEdit* box, const QStringList& steps) {
    for (const QString& step : steps) {
        if (step == u"enter"_s) {
            QTest::keyClick(box, Qt::Key_Return);
            continue;
        }
        const QChar letter = step.isEmpty() ? QChar() : step.at(0);
        const QDateTimeEdit::Section part = letter == u'y'   ? QDateTimeEdit::YearSection
                                            : letter == u'M' ? QDateTimeEdit::MonthSection
                                            : letter == u'd' ? QDateTimeEdit::DaySection
                                                             : QDateTimeEdit::NoSection;
        // Offset 1 puts the caret inside the part, after its first character, so the keys reach
        // that part.
        if (!ClickIntoDatePart(box, part, 1)) return false;
        if (step.mid(1) == u"+"_s)
            QTest::keyClick(box, Qt::Key_Up);
        else
            QTest::keyClicks(box, step.mid(1));
    }
    return true;
}

void AddSelectionEditColumns() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
}

// The click gives the focus, the selection must not come out empty, and the keys then paste with
// Ctrl+V; the caller checks the result.
void EditSelection(QLineEdit* box) {
    QFETCH(QString, how);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(SelectIn(box, how, from, to));
    QVERIFY(box->hasSelectedText());
    PressKeys(box, keys, pasted);
}

// The event goes to the deepest child under the target's centre with 120 per step, and positive
// steps turn the wheel away from the user.
void WheelOver(QWidget* target, int steps) {
    QWidget* window = target->window();
    const QPoint inWindow = target->mapTo(window, target->rect().center());
    QWidget* under = window->childAt(inWindow);
    if (!under) under = window;
    const QPoint local = under->mapFrom(window, inWindow);
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window system delivers it: the application gives the focus by
    // the widgets' policies and passes an ignored wheel on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}

// True when the statement prepared and ran; the number of changed rows is not checked.
bool ExecSql(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    if (!q.prepare(sql)) return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// The zero-delay timer fires on the first turn of the event loop, which during action is normally
// inside the prompt's modal loop. It checks once, so a prompt that opens later is missed and the
// test fails.
void WithPrompt(const std::function<void(FrmAddMsg&)>& answer, const std::function<void()>& action) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<FrmAddMsg*>(QApplication::activeModalWidget());
        if (!prompt) return;
        seen = true;
        answer(*prompt);
    });
    action();
    QVERIFY2(seen, "the title prompt did not open");
}

// The main window is looked up right after the click, without waiting; null means the form never
// showed or no MDImain was registered by then.
MDImain* LogInThroughDialog(const QString& id, const QString& password) {
    FrmLogIn* login = Form<FrmLogIn>();
    login->show();
    if (!QTest::qWaitForWindowExposed(login)) return nullptr;
    QTest::keyClicks(login->TxtUserID, id);
    QTest::keyClicks(login->TxtUserPWD, password);
    QTest::mouseClick(login->pctLogIn, Qt::LeftButton);
    return qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
}

// Reports each visible, non-window, non-empty descendant whose rectangle, mapped into area, is not
// wholly inside area's rect, as "name x,y wxh". mapTo needs area to be an ancestor of every widget
// checked.
QStringList ControlsOutside(const QWidget* root, const QWidget* area) {
    QStringList outside;
    const QRect bounds = area->rect();
    const auto children = root->findChildren<QWidget*>();
    for (const QWidget* w : children) {
        if (!w->isVisible() || w->isWindow() || w->size().isEmpty()) continue;
        bool scrolled = false;
        // A parent that is a scroll area's viewport marks the widget as scrolled, and it is
        // skipped.
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (const auto* view = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
                view && p == view->viewport())
                scrolled = true;
        if (scrolled) continue;
        const QRect rect(w->mapTo(area, QPoint(0, 0)), w->size());
        if (!bounds.contains(rect))
            outside << u"%1 %2,%3 %4x%5"_s
                           .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                          : w->objectName())
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(rect.width())
                           .arg(rect.height());
    }
    return outside;
}

// Returns empty when the shown text fits, else "name: advance > room". With contents 80 wide, room
// is 76; text 76 wide plus 1 gives 77, which is reported.
QString LineEditCut(const QLineEdit* box) {
    // The frame the line edit paints, as it describes it to its style.
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = box->contentsRect();
    frame.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    if (box->isReadOnly()) frame.state |= QStyle::State_ReadOnly;
    frame.features = QStyleOptionFrame::None;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &frame, box)
                               .marginsRemoved(box->textMargins());
    // Two pixels either side of the text, and one for the cursor after it.
    const int room = contents.width() - 2 * 2;
    const int advance = box->fontMetrics().horizontalAdvance(box->displayText()) + 1;
    if (advance <= room) return {};
    return u"%1: %2 > %3"_s.arg(box->objectName()).arg(advance).arg(room);
}

// Only the listed control kinds and labels with text are checked, and those nested in a scroll
// area, combo or spin box are skipped.
QStringList ControlsSqueezed(const QWidget* root) {
    QStringList squeezed;
    const auto children = root->findChildren<QWidget*>();
    for (const QWidget* w : children) {
        if (!w->isVisible() || w->isWindow()) continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        // The program's own faces (tab faces, index entries) count by their
        // size hints as the toolkit's controls do.
        const QByteArray kind = w->metaObject()->className();
        const bool own = kind == "TabFace" || kind == "IndexPicture";
        const bool control = own || qobject_cast<const PictureButton*>(w) ||
                             qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                             qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                             qobject_cast<const QAbstractItemView*>(w) || (label && !label->text().isEmpty());
        if (!control) continue;
        bool inside = false;
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
                qobject_cast<const QAbstractSpinBox*>(p))
                inside = true;
        if (inside) continue;
        const QSize hint = w->minimumSizeHint();
        if (!hint.isValid()) continue;
        // The hint is capped by the maximum size, so a widget held small by its own maximum is not
        // reported.
        const QSize least = hint.boundedTo(w->maximumSize());
        if (w->width() < least.width() || w->height() < least.height())
            squeezed << u"%1 %2x%3 < %4x%5"_s
                            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                           : w->objectName())
                            .arg(w->width())
                            .arg(w->height())
                            .arg(least.width())
                            .arg(least.height());
    }
    return squeezed;
}

// Row numbers include the fixed rows while model rows start after them, so grid row r is model row
// r minus FixedRows. The scan stops at the first row whose top lies below the viewport; the
// columns in skip are ignored.
QStringList ElidedCells(const FlexGrid* grid, const QList<int>& skip) {
    QStringList elided;
    const int first = grid->FixedRows();
    for (int r = first; r < grid->Rows(); ++r) {
        const QModelIndex start = grid->model()->index(r - first, 0);
        if (grid->visualRect(start).top() > grid->viewport()->height()) break; // below the first screen
        for (int c = 0; c < grid->Cols(); ++c) {
            if (grid->ColHidden(c) || skip.contains(c)) continue;
            const QModelIndex index = grid->model()->index(r - first, c);
            const QString text = index.data().toString();
            if (text.isEmpty()) continue;
            const QRect cell = grid->visualRect(index);
            // The text inside the cell's margins, as the grid draws it.
            if (cell.width() < grid->fontMetrics().horizontalAdvance(text) + 6)
                elided << u"%1,%2 %3"_s.arg(r).arg(c).arg(text);
        }
    }
    return elided;
}

// sectionPosition ignores scrolling, so this is the unscrolled gap right of the furthest visible
// column; it is negative when the columns run past the viewport.
int GridBand(const FlexGrid* grid) {
    const QHeaderView* header = grid->horizontalHeader();
    int right = 0;
    for (int c = 0; c < grid->Cols(); ++c)
        if (!header->isSectionHidden(c))
            right = std::max(right, header->sectionPosition(c) + header->sectionSize(c));
    return grid->viewport()->width() - right;
}

// row counts fixed rows as in ElidedCells. After the cell is scrolled into view, the help event
// goes synchronously to the viewport at the cell's centre; the result is empty when no tooltip is
// showing.
QString CellToolTip(FlexGrid* grid, int row, int col) {
    // The tooltip shown before goes at once (hideText lets it linger).
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"qtooltip_label"_s) widget->hide();
    grid->scrollTo(grid->model()->index(row - grid->FixedRows(), col));
    const QPoint at = grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    if (!QToolTip::isVisible()) return QString();
    // The zero-width spaces that let it wrap show nothing.
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText().remove(QChar(0x200B));
}
