// The progress window, the core progress hooks it fills, and About.

#include "msgboxrecorder.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/PictureButton.h"
#include "shell/frmAbout.h"
#include "shell/progress.h"
#include "shell/windowprocs.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the main window under its name, inside this file only.
class MDImain : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Main;
};

void Unload(const QString& name) {
    if (QWidget* w = FindForm(name)) UnloadForm(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MDImain* ShowMain() {
    MDImain* main = Form<MDImain>();
    main->setGeometry(100, 50, 900, 600);
    main->show();
    return main;
}

} // namespace

class TestProgressWindows : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        SetProgressHooks({});
        for (const QString& name : {u"FrmSending"_s, u"frmAbout"_s, u"MDImain"_s})
            Unload(name);
    }

    // A sending whose last packet waits for the server's answer shows a
    // full bar; its text says it waits, until the answer comes.
    void barSaysItWaitsForTheServer() {
        InstallProgressWindow();
        ProgressOpen(u"전송중"_s);
        ProgressSet(1, 1);
        auto* sending = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s));
        QVERIFY(sending);
        QCOMPARE(sending->PgBar->text(), u"100%"_s);
        ProgressWaiting(true);
        QCOMPARE(sending->PgBar->text(), u"서버 응답 대기 중 (100%)"_s);
        ProgressWaiting(false);
        QCOMPARE(sending->PgBar->text(), u"100%"_s);
        ProgressClose();
        // With no window open it does nothing.
        ProgressWaiting(true);
        QVERIFY(!FindForm(u"FrmSending"_s));
    }

    void sendingPlacedOverMain_data() {
        QTest::addColumn<bool>("withMain");
        QTest::newRow("over MDImain") << true;
        QTest::newRow("over the screen without one") << false;
    }
    void sendingPlacedOverMain() {
        QFETCH(bool, withMain);
        const QRect over =
            withMain ? ShowMain()->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        FrmSending* sending = Form<FrmSending>();
        sending->setWindowTitle(u"전송중"_s);
        sending->show();
        QVERIFY(QTest::qWaitForWindowExposed(sending));
        QCOMPARE(sending->size(), QSize(320, 150)); // 4800 x 2250 twips at 15 twips a pixel
        // Centred, within the window frame that showing adds.
        QVERIFY2((sending->frameGeometry().center() - over.center()).manhattanLength() <= 6,
                 qPrintable(u"%1,%2 against %3,%4"_s.arg(sending->frameGeometry().center().x())
                                .arg(sending->frameGeometry().center().y())
                                .arg(over.center().x())
                                .arg(over.center().y())));
        QCOMPARE(sending->PgBar->objectName(), u"PgBar"_s);
        QCOMPARE(sending->PgBar->minimum(), 0);
        QCOMPARE(sending->PgBar->maximum(), 100);
        QCOMPARE(sending->PgBar->value(), 0);
    }

    void sendingSteps() {
        ShowMain();
        FrmSending* sending = Form<FrmSending>();
        QList<int> seen;
        for (int done = 1; done <= 10; ++done) {
            sending->SetProgress(done, 10);
            seen << sending->PgBar->value();
        }
        QCOMPARE(seen, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        sending->SetProgress(0, 0); // no total: nothing moves
        sending->SetProgress(5, -3);
        QCOMPARE(sending->PgBar->value(), 100);
        sending->SetProgress(1, 3);
        QCOMPARE(sending->PgBar->value(), 33);

        // Unloaded and touched again: a fresh window at 0.
        QPointer<FrmSending> old(sending);
        Unload(u"FrmSending"_s);
        QVERIFY(old.isNull());
        QCOMPARE(Form<FrmSending>()->PgBar->value(), 0);
    }

    void progressHooks() {
        // Unfilled, the hooks do nothing.
        ProgressOpen(u"읽는중"_s);
        ProgressSet(1, 2);
        ProgressClose();
        QVERIFY(!IsLoaded<FrmSending>());

        InstallProgressWindow();
        ProgressOpen(u"엑셀 주소 등록중"_s);
        QVERIFY(IsLoaded<FrmSending>());
        FrmSending* sending = Form<FrmSending>();
        QVERIFY(sending->isVisible());
        QCOMPARE(sending->windowTitle(), u"엑셀 주소 등록중"_s);
        ProgressSet(3, 4);
        QCOMPARE(sending->PgBar->value(), 75);
        ProgressClose();
        QVERIFY(!IsLoaded<FrmSending>());
        ProgressSet(1, 4); // after the close: no window comes back
        QVERIFY(!IsLoaded<FrmSending>());
    }

    // The busy pointer and the progress window for work that holds the
    // thread: on screen when the guard is made, gone at Close, the pointer
    // that was there before left in place, the keyboard back with the
    // window that had it.
    void busyProgress() {
        MDImain* main = ShowMain();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
        {
            BusyProgress reading(u"읽는중"_s);
            auto* sending = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s));
            QVERIFY(sending && sending->isVisible());
            QVERIFY(sending->windowHandle()->isExposed());
            QCOMPARE(sending->windowTitle(), u"읽는중"_s);
            QCOMPARE(sending->PgBar->value(), 0);
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            reading.SetProgress(1, 4);
            QCOMPARE(sending->PgBar->value(), 25);
            reading.Close();
            QVERIFY(!IsLoaded<FrmSending>());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
            QVERIFY(QTest::qWaitForWindowActive(main));
            reading.SetProgress(2, 4); // after the close: no window comes back
            QVERIFY(!IsLoaded<FrmSending>());
        }
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Work of this kind inside another operation's (whose loop lets events
    // run) borrows the one progress window: the other operation's caption,
    // bar and cancel button come back, and closing does not cancel it.
    void busyProgressBorrowsTheWindow() {
        ShowMain();
        FrmSending* sending = Form<FrmSending>();
        sending->setWindowTitle(u"이메일 전송중"_s);
        sending->show();
        QVERIFY(QTest::qWaitForWindowExposed(sending));
        sending->SetProgress(2, 5);
        int cancels = 0;
        sending->OfferCancel([&cancels] { ++cancels; });
        // The window outlives this test, and its close runs the handler: it
        // must not reach the counter once the test has returned.
        const auto withdraw = qScopeGuard([sending = QPointer(sending)] {
            if (sending) sending->OfferCancel({});
        });
        {
            BusyProgress reading(u"읽는중"_s);
            QCOMPARE(sending->windowTitle(), u"읽는중"_s);
            QCOMPARE(sending->PgBar->value(), 0);
            reading.SetProgress(1, 2);
            QCOMPARE(sending->PgBar->value(), 50);
        }
        QCOMPARE(qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s)), sending);
        QVERIFY(sending->isVisible());
        QCOMPARE(sending->windowTitle(), u"이메일 전송중"_s);
        QCOMPARE(sending->PgBar->value(), 40);
        QVERIFY(sending->cmdCancel->isVisible());
        QCOMPARE(cancels, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void about() {
        MDImain* main = ShowMain();
        frmAbout* about = Form<frmAbout>();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->windowTitle(), u"Tessaro 정보"_s);
        QCOMPARE(about->lblVersion->text(), u"1.0.0"_s);
        QCOMPARE(about->lblVersion->font().family(), u"돋움"_s);
        QCOMPARE(about->cmdSysInfo->text(), u"시스템 정보(&S)..."_s);
        QVERIFY2((about->frameGeometry().center() - main->frameGeometry().center()).manhattanLength() <= 6,
                 qPrintable(u"%1,%2 against %3,%4"_s.arg(about->frameGeometry().center().x())
                                .arg(about->frameGeometry().center().y())
                                .arg(main->frameGeometry().center().x())
                                .arg(main->frameGeometry().center().y())));
        QCOMPARE(about->pctOk->normalImage(), 1);
        QCOMPARE(about->pctOk->pressedImage(), 2);

        // The system-information button tells once that the tool is missing,
        // and is no user action for the idle counter.
        IdleCount = 5;
        {
            MsgBoxRecorder boxes;
            boxes.expect(MsgResult::OK);
            QTest::mouseClick(about->cmdSysInfo, Qt::LeftButton);
            QCOMPARE(boxes.boxes().size(), 1);
            const MsgBoxRequest& box = boxes.boxes().first();
            QCOMPARE(box.text, u"지금은 시스템 정보를 사용할 수 없습니다."_s);
            QCOMPARE(box.buttons, MsgButtons::OKOnly);
            QCOMPARE(box.icon, MsgIcon::None);
            QCOMPARE(box.title, u"Tessaro"_s);
        }
        QCOMPARE(IdleCount, 5);

        // OK unloads it, after the idle reset.
        QTest::mousePress(about->pctOk, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(about->pctOk->image(), 2);
        QVERIFY(IsLoaded<frmAbout>());
        QTest::mouseRelease(about->pctOk, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(IdleCount, 0);
        QVERIFY(!IsLoaded<frmAbout>());
    }
};

QTEST_MAIN(TestProgressWindows)
#include "tst_progresswindows.moc"
