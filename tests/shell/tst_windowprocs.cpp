// The window registry and the procedures over windows: CloseAllForm,
// MouseBusy/MouseNormal and SetFormFont, on window doubles.

#include "shell/PictureButton.h"
#include "shell/windowprocs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Filled by Double::closeEvent and cleared by UnloadAll, so each test sees only its own closes.
QStringList gCloseLog; // close handling run, in order

// Ignoring the event when refuse is set makes QWidget::close() return false, the way a window that
// declines to close behaves.
class Double : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        gCloseLog << objectName();
        if (refuse) event->ignore();
    }
};

// The doubles stand in for the real windows under their names; kept inside
// this file so that they never meet the program's own classes at link time.
class MDImain : public Double {
    Q_OBJECT
public:
    // The kind FormKindOf must report for the double; CloseAllForm's choices in the tests below
    // follow these kinds.
    static constexpr FormKind kFormKind = FormKind::Main;
};
class frmSocket : public Double {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Hidden;
};
class frmSearchAdd : public Double {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;
};
class frmExcelSend : public Double {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;
};
class frmPayment : public Double {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;
    // Refuses from the start, so every CloseAllForm below must leave it loaded.
    frmPayment() { refuse = true; }
};
class frmSMSSend : public Double {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;
};
class FrmDialogDouble : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;
};

// Unloaded windows are deleted later, not at once; this runs the pending deletions now so QPointer
// guards can be checked.
void DeleteClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList LoadedNames() {
    QStringList names;
    for (QWidget* form : LoadedForms())
        names << form->objectName();
    names.sort();
    return names;
}

// frmSocket and the dialog double are created but left hidden; the others are shown.
void LoadAll() {
    Form<MDImain>()->show();
    Form<frmSocket>();
    Form<frmSearchAdd>()->show();
    Form<frmExcelSend>()->show();
    Form<frmPayment>()->show();
    Form<frmSMSSend>()->show();
    Form<FrmDialogDouble>();
}

// Clears refuse first, so every window, frmPayment included, closes; the deletions then run and
// the log is emptied before the next test.
void UnloadAll() {
    for (QWidget* form : LoadedForms()) {
        if (auto* d = dynamic_cast<Double*>(form)) d->refuse = false;
        UnloadForm(form);
    }
    DeleteClosed();
    gCloseLog.clear();
}

// A window with one control of each kind MouseBusy looks at.
struct BusyWindow {
    // Declared first so it is built before the controls below are parented to it; being their
    // parent, it deletes them with itself.
    QWidget window;
    QMenuBar* menu = new QMenuBar(&window);
    QAction* mnuSend = menu->addMenu(u"문자전송"_s)->addAction(u"SMS전송"_s);
    QAction* mnuOff = menu->addAction(u"꺼짐"_s);
    QPushButton* cmdSave = new QPushButton(u"저장"_s, &window);
    QPushButton* cmdOff = new QPushButton(u"꺼짐"_s, &window); // disabled on purpose
    QCheckBox* chkAll = new QCheckBox(u"전체"_s, &window);
    QLineEdit* txtMsg = new QLineEdit(&window);
    QLineEdit* txtOff = new QLineEdit(&window); // disabled on purpose
    QComboBox* cboKind = new QComboBox(&window);
    PictureButton* pctSend = new PictureButton(u"전송"_s, 3, 4, &window);
    QLineEdit* mskTime = new QLineEdit(&window); // a masked field, no text box

    BusyWindow() {
        mskTime->setInputMask(u"99:99:99;_"_s);
        cmdOff->setEnabled(false);
        txtOff->setEnabled(false);
        mnuOff->setEnabled(false);
        // Only an editable combo box has a line edit; states() reads cboKind->lineEdit(), which
        // would be null otherwise.
        cboKind->setEditable(true);
    }
    // enabled state of each: menu action, push buttons, check box, texts, combo text, picture,
    // masked field
    QList<bool> states() const {
        return {
            mnuSend->isEnabled(), mnuOff->isEnabled(), cmdSave->isEnabled(), cmdOff->isEnabled(),
            chkAll->isEnabled(),  txtMsg->isEnabled(), txtOff->isEnabled(),  cboKind->lineEdit()->isEnabled(),
            pctSend->isEnabled(), mskTime->isEnabled()};
    }
};

// The states as built: only the two controls and the menu action disabled on purpose are off.
const QList<bool> kBefore{true, false, true, false, true, true, false, true, true, true};
// MouseBusy turns off the menu action, the push button, the text box and the picture button, and
// leaves the check box, the combo's text and the masked field enabled; disabled controls stay
// disabled.
const QList<bool> kBusy{false, false, false, false, true, false, false, true, false, true};

} // namespace

class TestWindowProcs : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { UnloadAll(); }

    void registry() {
        QVERIFY(!IsLoaded<frmSMSSend>());
        frmSMSSend* first = Form<frmSMSSend>();
        QCOMPARE(first->objectName(), u"frmSMSSend"_s);
        // A second request returns the same window instead of building another.
        QCOMPARE(Form<frmSMSSend>(), first); // one instance
        QVERIFY(IsFormLoaded(u"frmSMSSend"_s));
        QCOMPARE(FormKindOf(first), FormKind::Separate);

        QPointer<frmSMSSend> guard(first);
        QVERIFY(UnloadForm(first));
        // The registry forgets the window as soon as it is unloaded, while the object itself lives
        // until the deferred delete runs.
        QVERIFY(!IsLoaded<frmSMSSend>()); // at once, before the deletion runs
        QCOMPARE(FindForm(u"frmSMSSend"_s), nullptr);
        DeleteClosed();
        QVERIFY(guard.isNull());
        QVERIFY(Form<frmSMSSend>() != nullptr); // loaded afresh

        // Closed by the user, it is unloaded too; a refusal keeps it.
        frmPayment* payment = Form<frmPayment>();
        payment->show();
        // close() reports the refusal, and the refused window stays registered.
        QVERIFY(!payment->close());
        QVERIFY(IsLoaded<frmPayment>());
        payment->refuse = false;
        QVERIFY(payment->close());
        QVERIFY(!IsLoaded<frmPayment>());
    }

    void closeWorkWindows() {
        LoadAll();
        // With false, only windows of the Work kind are closed; main, hidden, separate and dialog
        // windows stay, and the refusing frmPayment stays too.
        CloseAllForm(false);
        // Close handling ran for the work windows, the refusing one included.
        QCOMPARE(gCloseLog, (QStringList{u"frmSearchAdd"_s, u"frmExcelSend"_s, u"frmPayment"_s}));
        QCOMPARE(LoadedNames(), (QStringList{u"FrmDialogDouble"_s, u"MDImain"_s, u"frmPayment"_s,
                                             u"frmSMSSend"_s, u"frmSocket"_s}));
    }

    void closeAllWindows() {
        LoadAll();
        FrmDialogDouble* dialog = Form<FrmDialogDouble>();
        QPointer<FrmDialogDouble> guard(dialog);
        bool closedInsideExec = false;
        // A zero timer runs inside the dialog's own event loop, so CloseAllForm is called while
        // exec() is still running.
        QTimer::singleShot(0, this, [&] {
            closedInsideExec = dialog->isVisible() && IsLoaded<FrmDialogDouble>();
            CloseAllForm(true);
        });
        const int result = dialog->exec(); // returns: the dialog was closed
        QVERIFY(closedInsideExec);
        QCOMPARE(result, int(QDialog::Rejected));
        // With true, the separate window and the dialog go as well; main and hidden windows are
        // never asked to close, and the refusing frmPayment stays.
        QCOMPARE(LoadedNames(), (QStringList{u"MDImain"_s, u"frmPayment"_s, u"frmSocket"_s}));
        QVERIFY(!gCloseLog.contains(u"MDImain"_s));
        QVERIFY(!gCloseLog.contains(u"frmSocket"_s));
        QVERIFY(gCloseLog.contains(u"frmSMSSend"_s));
        DeleteClosed();
        QVERIFY(guard.isNull());
    }

    void mouseBusyAndNormal() {
        BusyWindow w;
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(w.states(), kBefore);

        MouseBusy(&w.window);
        QCOMPARE(w.states(), kBusy);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // A nested pair only counts.
        MouseBusy(&w.window);
        MouseNormal(&w.window);
        QCOMPARE(w.states(), kBusy);
        QVERIFY(QGuiApplication::overrideCursor());

        // Pending events run while the controls are still disabled.
        bool disabledWhilePending = false;
        // The zero timer fires while MouseNormal processes pending events, which it does before
        // re-enabling the controls.
        QTimer::singleShot(0, this, [&] { disabledWhilePending = !w.cmdSave->isEnabled(); });
        MouseNormal(&w.window);
        QVERIFY(disabledWhilePending);
        QCOMPARE(w.states(), kBefore);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // Without MouseBusy, MouseNormal changes nothing, not even another's pointer.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        MouseNormal(&w.window);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Deleting the window ends its busy state whatever its count, here two, so the wait pointer
    // does not outlive it.
    void busyWindowUnloaded() {
        auto* w = new BusyWindow;
        MouseBusy(&w->window);
        MouseBusy(&w->window);
        delete w;
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void setFormFont() {
        QWidget window;
        QFont windowFont(u"DejaVu Serif"_s, 11);
        window.setFont(windowFont);
        auto* title = new QLabel(u"제목"_s, &window);
        QFont big(u"DejaVu Sans"_s, 16);
        big.setBold(true);
        title->setFont(big);
        auto* txtName = new QLineEdit(&window);
        auto* cmdOk = new QPushButton(u"확인"_s, &window);
        QFont small(u"DejaVu Sans Mono"_s, 8);
        cmdOk->setFont(small);

        // Every widget, whether its font is inherited or its own, takes the family "돋움" and keeps
        // its own size and boldness.
        SetFormFont(&window);
        const QList<std::pair<QWidget*, QFont>> expected{
            {&window, windowFont}, {title, big}, {txtName, windowFont}, {cmdOk, small}};
        for (const auto& [widget, before] : expected) {
            QCOMPARE(widget->font().family(), u"돋움"_s);
            QCOMPARE(widget->font().pointSize(), before.pointSize());
            QCOMPARE(widget->font().bold(), before.bold());
            // QFontInfo gives the family actually matched, which must be a Nanum font standing in
            // for the requested one.
            const QString shown = QFontInfo(widget->font()).family();
            QVERIFY2(shown.startsWith("Nanum"_L1), qPrintable(shown));
        }
    }
};

// Widgets and the override cursor need a full application object, not the core one of the other
// tests.
QTEST_MAIN(TestWindowProcs)
#include "tst_windowprocs.moc"
