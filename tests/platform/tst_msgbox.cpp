#include "msgboxrecorder.h"
#include "platform/msgbox.h"
#include "platform/msgbox_gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgResult)
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<MsgResult>)

namespace {
enum class Form { Info, Plain, Full };

// The test's screens, side by side: the smallest screens the program is
// used on.
const QList<QSize> kScreens{{1024, 768}, {1280, 800}, {800, 600}};

QString Rect(const QRect& r) {
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
// Runs act once on the modal dialog of type T as soon as it is up, inside
// its own event loop. The returned timer must live until the dialog closes.
template <typename T> std::unique_ptr<QTimer> WhenModal(std::function<void(T*)> act) {
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        act(dialog);
    });
    poll->start();
    return poll;
}
} // namespace
Q_DECLARE_METATYPE(Form)

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    // A box reaches the responder exactly as the caller built it, and the
    // responder's answer is what the caller gets back.
    void boxReachesResponder_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("text");
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<MsgButtons>("shownButtons");
        QTest::addColumn<MsgIcon>("shownIcon");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<MsgResult>("answer");
        const QString lines = u"잔액 조회에 실패하였습니다.\r다시 시도하세요.\r\n확인"_s;
        QTest::newRow("information helper")
            << Form::Info << lines << MsgButtons::OKOnly << MsgIcon::None << QString() << MsgButtons::OKOnly
            << MsgIcon::Information << u"확인"_s << MsgResult::OK;
        QTest::newRow("plain helper")
            << Form::Plain << u"240Byte만 전송할수 있습니다."_s << MsgButtons::OKOnly << MsgIcon::None
            << QString() << MsgButtons::OKOnly << MsgIcon::None << u"Tessaro"_s << MsgResult::OK;
        QTest::newRow("yes/no answered yes")
            << Form::Full << u"삭제하시겠습니까?\r"_s << MsgButtons::YesNo << MsgIcon::Question << u"삭제"_s
            << MsgButtons::YesNo << MsgIcon::Question << u"삭제"_s << MsgResult::Yes;
        QTest::newRow("yes/no answered no, no title")
            << Form::Full << u"a\rb"_s << MsgButtons::YesNo << MsgIcon::Exclamation << QString()
            << MsgButtons::YesNo << MsgIcon::Exclamation << u"Tessaro"_s << MsgResult::No;
        QTest::newRow("ok/cancel answered cancel")
            << Form::Full << u"x"_s << MsgButtons::OKCancel << MsgIcon::Critical << u"오류"_s
            << MsgButtons::OKCancel << MsgIcon::Critical << u"오류"_s << MsgResult::Cancel;
        QTest::newRow("yes/no/cancel answered cancel")
            << Form::Full << u"x"_s << MsgButtons::YesNoCancel << MsgIcon::Information << u"확인"_s
            << MsgButtons::YesNoCancel << MsgIcon::Information << u"확인"_s << MsgResult::Cancel;
        QTest::newRow("yes/no/cancel answered no")
            << Form::Full << u"x"_s << MsgButtons::YesNoCancel << MsgIcon::None << QString()
            << MsgButtons::YesNoCancel << MsgIcon::None << u"Tessaro"_s << MsgResult::No;
    }
    void boxReachesResponder() {
        QFETCH(Form, form);
        QFETCH(QString, text);
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgIcon, icon);
        QFETCH(QString, title);
        QFETCH(MsgButtons, shownButtons);
        QFETCH(MsgIcon, shownIcon);
        QFETCH(QString, shownTitle);
        QFETCH(MsgResult, answer);

        MsgBoxRecorder rec;
        rec.expect(answer);
        MsgResult got = MsgResult::OK;
        switch (form) {
        case Form::Info:
            got = MsgInfo(text);
            break;
        case Form::Plain:
            got = MsgPlain(text);
            break;
        case Form::Full:
            got = MsgBox(text, buttons, icon, title);
            break;
        }
        QCOMPARE(got, answer);
        QCOMPARE(rec.boxes().size(), 1);
        const MsgBoxRequest& box = rec.boxes().first();
        QCOMPARE(box.text, text);
        QCOMPARE(box.buttons, shownButtons);
        QCOMPARE(box.icon, shownIcon);
        QCOMPARE(box.title, shownTitle);
    }

    // An answer the box does not offer is taken as the one that changes
    // nothing: a Yes/No box gives Yes or No only.
    void answerOutsideTheButtons_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<MsgResult>("result");
        QTest::newRow("yes/no, cancel") << MsgButtons::YesNo << MsgResult::Cancel << MsgResult::No;
        QTest::newRow("yes/no, ok") << MsgButtons::YesNo << MsgResult::OK << MsgResult::No;
        QTest::newRow("ok only, cancel") << MsgButtons::OKOnly << MsgResult::Cancel << MsgResult::OK;
        QTest::newRow("ok/cancel, yes") << MsgButtons::OKCancel << MsgResult::Yes << MsgResult::Cancel;
        QTest::newRow("yes/no/cancel, ok") << MsgButtons::YesNoCancel << MsgResult::OK << MsgResult::Cancel;
    }
    void answerOutsideTheButtons() {
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgResult, answer);
        QFETCH(MsgResult, result);
        MsgBoxRecorder rec;
        rec.expect(answer);
        QCOMPARE(MsgBox(u"q"_s, buttons, MsgIcon::Question), result);
    }

    // Several boxes are answered in order and recorded in order.
    void answersInOrder() {
        MsgBoxRecorder rec;
        rec.expect(MsgResult::Yes);
        rec.expect(MsgResult::No);
        QCOMPARE(MsgBox(u"first"_s, MsgButtons::YesNo), MsgResult::Yes);
        QCOMPARE(MsgBox(u"second"_s, MsgButtons::YesNo), MsgResult::No);
        QCOMPARE(rec.texts(), (QStringList{u"first"_s, u"second"_s}));
        QCOMPARE(rec.pending(), 0);
    }

    // A box the test did not ask for fails the test at once instead of
    // waiting for a click, and gets the answer that changes nothing.
    void unexpectedBoxFailsTheTest() {
        MsgBoxRecorder rec;
        QEXPECT_FAIL("", "the recorder fails a test on a box it did not expect", Continue);
        const MsgResult got = MsgBox(u"surprise"_s, MsgButtons::YesNo, MsgIcon::Question);
        // Had the recorder not failed, the expected failure would still be
        // pending and this comparison would report an unexpected pass.
        QCOMPARE(rec.boxes().size(), 1);
        QCOMPARE(got, MsgResult::No);
    }

    // Without a presenter (core on its own) a box answers at once.
    void noPresenterAnswersQuietly_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgResult>("result");
        QTest::newRow("ok") << MsgButtons::OKOnly << MsgResult::OK;
        QTest::newRow("ok/cancel") << MsgButtons::OKCancel << MsgResult::Cancel;
        QTest::newRow("yes/no") << MsgButtons::YesNo << MsgResult::No;
        QTest::newRow("yes/no/cancel") << MsgButtons::YesNoCancel << MsgResult::Cancel;
    }
    void noPresenterAnswersQuietly() {
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgResult, result);
        MsgBoxPresenter previous = SetMsgBoxPresenter(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "message box without presenter: text");
        const MsgResult got = MsgBox(u"text"_s, buttons);
        SetMsgBoxPresenter(std::move(previous));
        QCOMPARE(got, result);
    }

    // The screen's presenter: the box shows the text with line breaks, the
    // title, icon and buttons asked for, and returns the button pressed.
    void presenterShowsTheBox_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("shownButtons");
        QTest::addColumn<QMessageBox::Icon>("shownIcon");
        QTest::addColumn<int>("press"); // a standard button, or 0 for Escape
        QTest::addColumn<MsgResult>("result");
        using B = QMessageBox;
        QTest::newRow("ok, information")
            << MsgButtons::OKOnly << MsgIcon::Information << B::StandardButtons(B::Ok) << B::Information
            << int(B::Ok) << MsgResult::OK;
        QTest::newRow("ok, escape") << MsgButtons::OKOnly << MsgIcon::None << B::StandardButtons(B::Ok)
                                    << B::NoIcon << 0 << MsgResult::OK;
        QTest::newRow("ok/cancel, critical")
            << MsgButtons::OKCancel << MsgIcon::Critical << (B::Ok | B::Cancel) << B::Critical
            << int(B::Cancel) << MsgResult::Cancel;
        QTest::newRow("yes/no, question") << MsgButtons::YesNo << MsgIcon::Question << (B::Yes | B::No)
                                          << B::Question << int(B::Yes) << MsgResult::Yes;
        QTest::newRow("yes/no, escape is no") << MsgButtons::YesNo << MsgIcon::Exclamation << (B::Yes | B::No)
                                              << B::Warning << 0 << MsgResult::No;
        QTest::newRow("yes/no/cancel")
            << MsgButtons::YesNoCancel << MsgIcon::Question << (B::Yes | B::No | B::Cancel) << B::Question
            << int(B::No) << MsgResult::No;
    }
    void presenterShowsTheBox() {
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgIcon, icon);
        QFETCH(QMessageBox::StandardButtons, shownButtons);
        QFETCH(QMessageBox::Icon, shownIcon);
        QFETCH(int, press);
        QFETCH(MsgResult, result);

        QString text, title;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons seenButtons;
        bool seen = false;
        const auto poll = WhenModal<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            text = box->text();
            title = box->windowTitle();
            seenIcon = box->icon();
            seenButtons = box->standardButtons();
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        });
        const MsgResult got = PresentMessageBox({u"첫 줄\r\n둘째 줄\r셋째 줄"_s, buttons, icon, u"확인"_s, {}});
        QVERIFY(seen);
        QCOMPARE(text, u"첫 줄\n둘째 줄\n셋째 줄"_s);
        QCOMPARE(title, u"확인"_s);
        QCOMPARE(seenIcon, shownIcon);
        QCOMPARE(seenButtons, shownButtons);
        QCOMPARE(got, result);
    }

    // The keys on the box as the screen shows it: Enter answers with the
    // button the caller named as the default, Space with the one the focus
    // starts on, Esc with the answer that changes nothing. A box named no
    // default (every box but the few that ask for one) keeps its usual one.
    void keyAtTheBox_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<std::optional<MsgResult>>("named");
        QTest::addColumn<int>("key");
        QTest::addColumn<MsgResult>("result");
        const std::optional<MsgResult> none;
        const std::optional<MsgResult> no = MsgResult::No;
        QTest::newRow("yes/no: Enter is yes")
            << MsgButtons::YesNo << none << int(Qt::Key_Return) << MsgResult::Yes;
        QTest::newRow("yes/no: Esc is no")
            << MsgButtons::YesNo << none << int(Qt::Key_Escape) << MsgResult::No;
        QTest::newRow("no by default: Enter")
            << MsgButtons::YesNo << no << int(Qt::Key_Return) << MsgResult::No;
        QTest::newRow("no by default: keypad Enter")
            << MsgButtons::YesNo << no << int(Qt::Key_Enter) << MsgResult::No;
        QTest::newRow("no by default: Space")
            << MsgButtons::YesNo << no << int(Qt::Key_Space) << MsgResult::No;
        QTest::newRow("no by default: Esc")
            << MsgButtons::YesNo << no << int(Qt::Key_Escape) << MsgResult::No;
        QTest::newRow("yes/no/cancel, no by default: Enter")
            << MsgButtons::YesNoCancel << no << int(Qt::Key_Return) << MsgResult::No;
        QTest::newRow("ok/cancel, cancel by default: Enter")
            << MsgButtons::OKCancel << std::optional<MsgResult>(MsgResult::Cancel) << int(Qt::Key_Return)
            << MsgResult::Cancel;
        QTest::newRow("ok only, a default it does not have: Enter")
            << MsgButtons::OKOnly << no << int(Qt::Key_Return) << MsgResult::OK;
    }
    void keyAtTheBox() {
        QFETCH(MsgButtons, buttons);
        QFETCH(std::optional<MsgResult>, named);
        QFETCH(int, key);
        QFETCH(MsgResult, result);
        MsgBoxRecorder rec;
        rec.expectKey(key);
        QCOMPARE(MsgBox(u"다시 등록하시겠습니까?"_s, buttons, MsgIcon::Question, u"확인"_s, named), result);
        QCOMPARE(rec.boxes().size(), 1);
        QCOMPARE(rec.boxes().first().defaultButton, named);
    }

    // A message with a long run and no blank in it (an address of 255
    // characters, the longest a mail address is) is shown whole: it wraps
    // inside the box, and the box stays inside the screen.
    void longRunWrapsInsideTheBox_data() {
        QTest::addColumn<QString>("text");
        const QString address = QString(64, u'a') + u'@' + QString(190, u'b');
        QTest::newRow("refused address") << u"이메일 주소(%1)가 올바른 메일 주소가 아닙니다."_s.arg(address);
        QTest::newRow("run alone") << address;
        QTest::newRow("two runs on two lines") << address + u"\r\n"_s + QString(120, u'가');
    }
    void longRunWrapsInsideTheBox() {
        QFETCH(QString, text);
        QString shown;
        QRect screen, frame, inside, labelRect, needed, shownRoom;
        const auto poll = WhenModal<QMessageBox>([&](QMessageBox* box) {
            // The text as the user sees it: in the box's text area, which
            // lays it out as it shows it.
            const auto* area = box->findChild<QTextEdit*>(u"msgboxText"_s);
            if (area && area->isVisible()) {
                shown = area->toPlainText();
                labelRect = QRect(area->mapTo(box, QPoint(0, 0)), area->size());
                // The room the laid-out text takes, against the room shown.
                const QTextDocument* laidOut = area->document();
                needed = QRect(0, 0, int(std::ceil(laidOut->idealWidth())),
                               int(std::ceil(laidOut->size().height())));
                shownRoom = QRect(QPoint(0, 0), area->viewport()->size());
            }
            screen = box->screen()->availableGeometry();
            frame = box->frameGeometry();
            inside = box->rect();
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(PresentMessageBox({text, MsgButtons::OKOnly, MsgIcon::Exclamation, u"확인"_s, {}}),
                 MsgResult::OK);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, MsgBoxDisplayText(text));
        QVERIFY2(screen.contains(frame), qPrintable(u"%1 outside %2"_s.arg(Rect(frame), Rect(screen))));
        QVERIFY2(shownRoom.contains(needed),
                 qPrintable(u"text needs %1, shown in %2"_s.arg(Rect(needed), Rect(shownRoom))));
        QVERIFY(inside.contains(labelRect));
    }

    // Ctrl+C on a box with a long address copies the message as written:
    // the wrapping inside the box adds nothing to it. Pressed on the box as
    // it opens (the focus on its button), or after the user has selected
    // the whole text in it.
    void copyTakesTheTextAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        const QString address = QString(64, u'a') + u'@' + QString(190, u'b') + u".example"_s;
        const QString refused = u"이메일 주소(%1)가 올바른 메일 주소가 아닙니다."_s.arg(address);
        QTest::newRow("refused address, on the box") << refused << false;
        QTest::newRow("refused address, selected") << refused << true;
        QTest::newRow("address alone, on the box") << address << false;
        QTest::newRow("two lines, on the box") << address + u"\r\n"_s + QString(120, u'가') << false;
    }
    void copyTakesTheTextAsWritten() {
        QFETCH(QString, text);
        QFETCH(bool, selected);
        QGuiApplication::clipboard()->setText(u"before"_s);
        QRect screen, frame;
        const auto poll = WhenModal<QMessageBox>([&](QMessageBox* box) {
            screen = box->screen()->availableGeometry();
            frame = box->frameGeometry();
            QWidget* target = box;
            if (selected) {
                // The text the user sees, clicked into and selected whole.
                QWidget* shown = nullptr;
                const auto widgets = box->findChildren<QWidget*>();
                for (QWidget* w : widgets)
                    if (w->isVisible() &&
                        (w->objectName() == u"qt_msgbox_label"_s || w->objectName() == u"msgboxText"_s))
                        shown = w;
                QVERIFY(shown);
                QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));
                target = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
                QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            }
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(PresentMessageBox({text, MsgButtons::OKOnly, MsgIcon::Exclamation, u"확인"_s, {}}),
                 MsgResult::OK);
        QCOMPARE(QGuiApplication::clipboard()->text(), MsgBoxDisplayText(text));
        QVERIFY2(screen.contains(frame), qPrintable(u"%1 outside %2"_s.arg(Rect(frame), Rect(screen))));
    }

    // A box taller or wider than the screen it opens on (a line per passed
    // date after weeks without a start, a run with no blank) keeps inside
    // that screen's free room: its text scrolls inside it, every line of it
    // there and copied by Ctrl+C as written, and its button stands inside
    // the box, which a click on it answers. Opened over a window on each of
    // the test's screens.
    void tallBoxStaysInsideTheScreen_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("text");
        QString dates;
        for (int i = 1; i <= 60; ++i)
            dates += u"2026-11-%1 자동발송 '생일 축하 %2': 12명에게 메시지가 전송되지 못했습니다.\r\n"_s
                         .arg(i % 30 + 1, 2, 10, QChar(u'0'))
                         .arg(i);
        const QString run = QString(3000, u'x');
        QString wideLines;
        for (int i = 0; i < 60; ++i)
            wideLines += QString(300, QChar(u'a' + i % 26)) + u"\r\n"_s;
        for (int screen = 0; screen < kScreens.size(); ++screen) {
            const QSize size = kScreens.at(screen);
            QTest::addRow("60 lines, %dx%d", size.width(), size.height()) << screen << dates;
            QTest::addRow("a run of 3000, %dx%d", size.width(), size.height()) << screen << run;
            QTest::addRow("60 runs of 300, %dx%d", size.width(), size.height()) << screen << wideLines;
        }
    }
    void tallBoxStaysInsideTheScreen() {
        QFETCH(int, screen);
        QFETCH(QString, text);
        QScreen* on = QGuiApplication::screens().value(screen);
        QVERIFY(on);
        QCOMPARE(on->geometry().size(), kScreens.at(screen));

        // The window the box opens over, on that screen.
        QWidget window;
        window.createWinId();
        window.windowHandle()->setScreen(on);
        window.setGeometry(QRect(on->availableGeometry().topLeft() + QPoint(40, 60), QSize(400, 300)));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QGuiApplication::clipboard()->setText(u"before"_s);
        QString shown;
        QRect room, frame, inside, button;
        bool buttonShown = false;
        const QScreen* boxScreen = nullptr;
        const auto poll = WhenModal<QMessageBox>([&](QMessageBox* box) {
            boxScreen = box->screen();
            room = box->screen()->availableGeometry();
            frame = box->frameGeometry();
            inside = box->rect();
            const auto* area = box->findChild<QTextEdit*>(u"msgboxText"_s);
            if (area && area->isVisible()) shown = area->toPlainText();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            buttonShown = ok->isVisible();
            button = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            // The user's click: the box closes only if it reached the button.
            QTest::mouseClick(ok, Qt::LeftButton);
            if (QApplication::activeModalWidget() == box) box->reject();
        });
        QCOMPARE(PresentMessageBox({text, MsgButtons::OKCancel, MsgIcon::Information, u"확인"_s, {}}),
                 MsgResult::OK);
        QCOMPARE(boxScreen, on);
        QVERIFY2(room.contains(frame), qPrintable(u"%1 outside %2"_s.arg(Rect(frame), Rect(room))));
        QVERIFY(buttonShown);
        QVERIFY2(inside.contains(button), qPrintable(u"%1 outside %2"_s.arg(Rect(button), Rect(inside))));
        QCOMPARE(shown, MsgBoxDisplayText(text));
        QCOMPARE(QGuiApplication::clipboard()->text(), MsgBoxDisplayText(text));
    }

    // A short box is as tall as its text: nothing scrolls.
    void shortBoxDoesNotScroll() {
        bool scrolls = true;
        QRect needed, shownRoom;
        const auto poll = WhenModal<QMessageBox>([&](QMessageBox* box) {
            if (const auto* area = box->findChild<QTextEdit*>(u"msgboxText"_s)) {
                scrolls = area->verticalScrollBar()->isVisible();
                needed = QRect(0, 0, int(std::ceil(area->document()->idealWidth())),
                               int(std::ceil(area->document()->size().height())));
                shownRoom = QRect(QPoint(0, 0), area->viewport()->size());
            }
            box->button(QMessageBox::Ok)->click();
        });
        PresentMessageBox({u"2026-11-02 자동발송 '생일 축하': 12명에게 메시지가 전송되지 못했습니다.\r\n"
                           u"2026-11-03 자동발송 '생일 축하': 3명에게 메시지가 전송되지 못했습니다."_s,
                           MsgButtons::OKOnly, MsgIcon::Information, u"확인"_s, {}});
        QVERIFY(!scrolls);
        QVERIFY2(shownRoom.contains(needed),
                 qPrintable(u"text needs %1, shown in %2"_s.arg(Rect(needed), Rect(shownRoom))));
    }

    // A prompt reaches its responder with its texts and gives back what was
    // typed; a cancel, an ending program or a missing presenter give "".
    void inputBox_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("prompts");
        QTest::newRow("typed") << u"발송명 입력"_s << false << false << u"발송명 입력"_s << u"본사 O'Neil"_s
                               << 1;
        QTest::newRow("no title") << QString() << false << false << u"Tessaro"_s << u"본사 O'Neil"_s << 1;
        QTest::newRow("cancelled") << u"발송명 입력"_s << true << false << u"발송명 입력"_s << QString() << 1;
        QTest::newRow("program ending") << u"발송명 입력"_s << false << true << QString() << QString() << 0;
    }
    void inputBox() {
        QFETCH(QString, title);
        QFETCH(bool, cancel);
        QFETCH(bool, suppressed);
        QFETCH(QString, shownTitle);
        QFETCH(QString, result);
        QFETCH(int, prompts);
        MsgBoxRecorder rec;
        if (!suppressed) cancel ? rec.expectPromptCancel() : rec.expectText(u"본사 O'Neil"_s);
        SetMsgBoxesSuppressed(suppressed);
        const QString got = InputBox(u"발신자주소를 입력하시오"_s, title, u"기본"_s);
        SetMsgBoxesSuppressed(false);
        QCOMPARE(got, result);
        QCOMPARE(rec.prompts().size(), prompts);
        QVERIFY(rec.boxes().isEmpty());
        if (prompts == 0) return;
        QCOMPARE(rec.prompts().first().prompt, u"발신자주소를 입력하시오"_s);
        QCOMPARE(rec.prompts().first().title, shownTitle);
        QCOMPARE(rec.prompts().first().defaultText, u"기본"_s);
    }

    void inputBoxWithoutPresenter() {
        InputBoxPresenter previous = SetInputBoxPresenter(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "input box without presenter: name?");
        const QString got = InputBox(u"name?"_s);
        SetInputBoxPresenter(std::move(previous));
        QCOMPARE(got, QString());
    }

    // Boxes and prompts take their answers from one queue, in the order they
    // are shown; an answer of the wrong kind fails the test.
    void recorderAnswersBoxesAndPromptsInOrder() {
        MsgBoxRecorder rec;
        rec.expect(MsgResult::Yes);
        rec.expectText(u"A"_s);
        rec.expect(MsgResult::No);
        rec.expectPromptCancel();
        QCOMPARE(MsgBox(u"save?"_s, MsgButtons::YesNo), MsgResult::Yes);
        QCOMPARE(InputBox(u"name?"_s), u"A"_s);
        QCOMPARE(MsgBox(u"again?"_s, MsgButtons::YesNoCancel), MsgResult::No);
        QCOMPARE(InputBox(u"name?"_s), QString());
        QCOMPARE(rec.texts(), (QStringList{u"save?"_s, u"name?"_s, u"again?"_s, u"name?"_s}));
        QCOMPARE(rec.pending(), 0);

        rec.expect(MsgResult::Yes);
        QEXPECT_FAIL("", "a prompt answered by a queued box answer fails the test", Continue);
        const QString got = InputBox(u"name?"_s);
        QCOMPARE(got, QString());
        QCOMPARE(rec.pending(), 1); // the box answer stays for its box
    }

    // The screen's prompt: the texts and the default shown, the typed text
    // back on OK, nothing on Escape.
    void presenterShowsThePrompt_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("ok") << true << std::optional<QString>(u"Branch 2"_s);
        QTest::newRow("escape") << false << std::optional<QString>();
    }
    void presenterShowsThePrompt() {
        QFETCH(bool, accept);
        QFETCH(std::optional<QString>, result);
        QString label, title, shownDefault;
        bool seen = false;
        const auto poll = WhenModal<QInputDialog>([&](QInputDialog* dialog) {
            seen = true;
            label = dialog->labelText();
            title = dialog->windowTitle();
            shownDefault = dialog->textValue();
            auto* edit = dialog->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, u"Branch 2"_s);
            QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const std::optional<QString> got =
            PresentInputBox({u"첫 줄\r\n둘째 줄"_s, u"발송명 입력"_s, u"본사"_s});
        QVERIFY(seen);
        QCOMPARE(label, u"첫 줄\n둘째 줄"_s);
        QCOMPARE(title, u"발송명 입력"_s);
        QCOMPARE(shownDefault, u"본사"_s);
        QCOMPARE(got, result);
    }

    // Only the display turns CR LF and a lone CR into line breaks.
    void displayText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << u"a\r\nb"_s << u"a\nb"_s;
        QTest::newRow("lone CR") << u"a\rb"_s << u"a\nb"_s;
        QTest::newRow("LF stays") << u"a\nb"_s << u"a\nb"_s;
        QTest::newRow("CR before CR LF") << u"a\r\r\nb"_s << u"a\n\nb"_s;
        QTest::newRow("no break") << u"ab"_s << u"ab"_s;
    }
    void displayText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(MsgBoxDisplayText(text), shown);
    }
};

// The offscreen platform given the test's screens at 96 dpi, each window
// with a frame.
int main(int argc, char* argv[]) {
    QByteArray screens;
    int x = 0;
    for (const QSize& size : kScreens) {
        if (!screens.isEmpty()) screens += ", ";
        screens += R"({"name": "screen)" + QByteArray::number(x) + R"(", "x": )" + QByteArray::number(x) +
                   R"(, "y": 0, "width": )" + QByteArray::number(size.width()) + R"(, "height": )" +
                   QByteArray::number(size.height()) +
                   R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
        x += size.width();
    }
    const QString config =
        QDir::temp().filePath(u"tessaro-msgbox-screens-%1.json"_s.arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"windowFrameMargins": true, "screens": [)" + screens + "]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    int result = 0;
    {
        QApplication app(argc, argv);
        TestMsgBox test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}
#include "tst_msgbox.moc"
