// The picture button: faces by image number, the idle reset before the
// action, the release that belongs to the pressed button, other buttons idle.

#include "server/globals.h"
#include "shell/PictureButton.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons held) {
    // Builds a raw event so that the held-buttons set can be chosen apart from the button.
    // sendEvent delivers it at once.
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestPictureButton : public QObject {
    Q_OBJECT

private slots:
    // The release is checked both over the button and after dragging far off it.
    void leftPressAndRelease_data() {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::newRow("released over the button") << QPoint(10, 10);
        QTest::newRow("released after moving off it") << QPoint(500, -40);
    }
    void leftPressAndRelease() {
        QFETCH(QPoint, releaseAt);
        QWidget window;
        // Face 1 is shown at rest and face 2 while pressed.
        auto* pctOk = new PictureButton(u"확인"_s, 1, 2, &window);
        pctOk->setGeometry(0, 0, 80, 30);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Set nonzero so the action can show that the idle count was already reset to 0 before
        // released was emitted.
        IdleCount = 5;
        int idleSeenByAction = -1;
        int faceSeenByAction = -1;
        int actions = 0;
        connect(pctOk, &PictureButton::released, this, [&] {
            idleSeenByAction = IdleCount;
            faceSeenByAction = pctOk->image();
            ++actions;
        });

        QCOMPARE(pctOk->image(), 1);
        QTest::mousePress(pctOk, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(pctOk->image(), 2);
        QCOMPARE(IdleCount, 5); // a press does nothing more
        QCOMPARE(actions, 0);
        // The pressed button holds the mouse: the release comes to it
        // wherever the pointer is.
        QTest::mouseMove(&window, pctOk->mapTo(&window, releaseAt));
        // The release goes to whichever widget holds the mouse grab, falling back to the button
        // itself.
        QTest::mouseRelease(QWidget::mouseGrabber() ? QWidget::mouseGrabber() : pctOk, Qt::LeftButton, {},
                            releaseAt);
        QCOMPARE(actions, 1);
        QCOMPARE(idleSeenByAction, 0);
        // The face is back to 1 before the action runs.
        QCOMPARE(faceSeenByAction, 1);
        QCOMPARE(pctOk->image(), 1);
    }

    void otherButtonsDoNothing_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("held"); // buttons held with it, as the event reports them
        QTest::newRow("right button") << int(Qt::RightButton) << int(Qt::RightButton);
        QTest::newRow("middle button") << int(Qt::MiddleButton) << int(Qt::MiddleButton);
        QTest::newRow("left with right held") << int(Qt::LeftButton) << int(Qt::LeftButton | Qt::RightButton);
    }
    // A press of another button, or a left press with another button held, changes no face, emits
    // nothing and leaves the idle count alone.
    void otherButtonsDoNothing() {
        QFETCH(int, button);
        QFETCH(int, held);
        PictureButton pct(u"취소"_s, 3, 4);
        pct.resize(80, 30);
        QSignalSpy actions(&pct, &PictureButton::released);
        QSignalSpy presses(&pct, &PictureButton::pressed);
        IdleCount = 5;
        const auto b = Qt::MouseButton(button);
        SendMouse(&pct, QEvent::MouseButtonPress, {5, 5}, b, Qt::MouseButtons(held));
        QCOMPARE(pct.image(), 3);
        // The release of that button, the other still held when there is one.
        SendMouse(&pct, QEvent::MouseButtonRelease, {5, 5}, b, Qt::MouseButtons(held) & ~Qt::MouseButtons(b));
        // For "left with right held", the release still reports right held.
        QCOMPARE(pct.image(), 3);
        QCOMPARE(presses.size(), 0);
        QCOMPARE(actions.size(), 0);
        QCOMPARE(IdleCount, 5);
    }

    // With the idle reset turned off, the click still emits released, but the idle count stays 5.
    void buttonWithoutIdleReset() {
        PictureButton pctDelete(u"삭제"_s, 7, 8);
        pctDelete.setResetsIdle(false);
        pctDelete.resize(80, 30);
        QSignalSpy actions(&pctDelete, &PictureButton::released);
        IdleCount = 5;
        QTest::mouseClick(&pctDelete, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(actions.size(), 1);
        QCOMPARE(IdleCount, 5);
        // The face returns to its resting image 7 after the click.
        QCOMPARE(pctDelete.image(), 7);
    }

    void disabledButtonDoesNothing() {
        QWidget window;
        // The button is shown inside a window so mouse events reach a real widget. It is disabled
        // only afterwards.
        auto* pct = new PictureButton(u"전송"_s, 25, 26, &window);
        pct->resize(80, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pct->setEnabled(false);
        QSignalSpy actions(pct, &PictureButton::released);
        QTest::mouseClick(pct, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(actions.size(), 0);
        // A disabled button emits nothing and keeps its resting face.
        QCOMPARE(pct->image(), 25);
    }
};

QTEST_MAIN(TestPictureButton)
#include "tst_picturebutton.moc"
