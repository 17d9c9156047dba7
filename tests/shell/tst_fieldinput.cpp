// Input fields bound to the shared behaviour, on a form double: focus
// colours, Enter and Escape moves, digit-only fields, input modes and
// re-dashed telephone numbers.

#include "uiactions.h"

#include "platform/inputmode.h"
#include "platform/qttranslation.h"
#include "shell/fieldinput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kGrey(223, 223, 221);
const QColor kWhite(255, 255, 255);

// A contact-entry dialog with a default button, so that a stray Enter or
// Escape would end it.
struct Form {
    QDialog dialog;
    QLineEdit* txtName = new QLineEdit(&dialog);
    QLineEdit* txtMail = new QLineEdit(&dialog);
    QLineEdit* txtYear = new QLineEdit(&dialog);
    QLineEdit* txtBirth = new QLineEdit(&dialog);
    QComboBox* cboSex = new QComboBox(&dialog);
    QComboBox* cboLunar = new QComboBox(&dialog);
    QLineEdit* txtSearch = new QLineEdit(&dialog);
    QLineEdit* txtHandPhone = new QLineEdit(&dialog);
    QLineEdit* txtFax = new QLineEdit(&dialog);
    QLineEdit* txtMobile = new QLineEdit(&dialog); // as a contact form's 핸드폰
    QPushButton* cmdOk = new QPushButton(u"확인"_s, &dialog);
    QStringList searches; // the search box's own Enter action, with the focus it saw

    Form() {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : QList<QWidget*>{txtName, txtMail, txtYear, txtBirth, cboSex, cboLunar, txtSearch,
                                          txtHandPhone, txtFax, txtMobile, cmdOk})
            layout->addWidget(w);
        txtBirth->setInputMask(u"9999-99-99"_s);
        txtBirth->setText(u"19991231"_s);
        cboSex->setEditable(true);
        cboSex->addItems({u"남자"_s, u"여자"_s});
        cboLunar->addItems({u"양력"_s, u"음력"_s});
        cmdOk->setDefault(true);

        using F = FieldFlag;
        BindField(txtName, F::FocusColours | F::Hangul | F::EnterMoves);
        BindField(txtMail, F::FocusColours | F::Latin | F::EnterMoves);
        BindField(txtYear, F::FocusColours | F::DigitsOnly | F::EnterMoves);
        BindField(txtBirth, F::FocusColours);
        BindField(cboSex, F::FocusColours | F::Hangul);
        BindField(cboLunar, F::FocusColours);
        BindField(txtSearch, F::FocusColours | F::Hangul | F::EnterMoves,
                  [this] { searches << QApplication::focusWidget()->objectName(); });
        txtSearch->setObjectName(u"txtSearch"_s);
        BindField(txtHandPhone, F::FocusColours | F::MobileNumber);
        BindField(txtFax, F::FocusColours | F::TelNumber);
        FieldOptions mobile;
        mobile.maxLength = 13;
        BindField(txtMobile, F::FocusColours | F::EnterMoves | F::DigitsOnly | F::MobileNumber, mobile);
    }

    bool show() {
        dialog.show();
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog);
    }

    QWidget* field(const QString& name) {
        const QMap<QString, QWidget*> fields{{u"txtName"_s, txtName}, {u"txtBirth"_s, txtBirth},
                                             {u"cboSex"_s, cboSex},   {u"cboLunar"_s, cboLunar},
                                             {u"txtMail"_s, txtMail}, {u"txtYear"_s, txtYear}};
        if (name == u"txtMobile"_s) return txtMobile;
        return fields.value(name);
    }
};

QColor Back(QWidget* field) {
    return field->palette().color(QPalette::Base);
}

// Types one character the way a keyboard layout without a key code for it
// (Hangul) delivers it: the text only.
void TypeChar(QWidget* field, QChar c) {
    if (c.unicode() < 0x80) {
        QTest::keyClicks(field, QString(c));
        return;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
}

} // namespace

class TestFieldInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The right-click menus in the words the user reads.
        QVERIFY(InstallQtTranslation());
    }

    void focusColours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("text box") << u"txtName"_s << u"홍길동"_s;
        QTest::newRow("masked box") << u"txtBirth"_s << u"1999-12-31"_s;
        QTest::newRow("editable combo") << u"cboSex"_s << u"여자"_s;
        QTest::newRow("list combo") << u"cboLunar"_s << QString();
    }
    void focusColours() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Form form;
        QVERIFY(form.show());
        QWidget* field = form.field(name);
        if (auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->inputMask().isEmpty())
            edit->setText(text);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->isEditable())
            combo->setEditText(text);
        form.txtFax->setFocus(Qt::OtherFocusReason);
        QCOMPARE(Back(field), kWhite);

        // In by Tab (a masked box then puts its caret on the first blank) and by click.
        for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::OtherFocusReason}) {
            field->setFocus(reason);
            QCOMPARE(Back(field), kGrey);
            QLineEdit* edit = qobject_cast<QLineEdit*>(field);
            if (auto* combo = qobject_cast<QComboBox*>(field)) edit = combo->lineEdit();
            if (edit) QCOMPARE(edit->selectedText(), text);
            if (qobject_cast<QComboBox*>(field)) QCOMPARE(field->palette().color(QPalette::Button), kGrey);
            form.txtFax->setFocus(Qt::OtherFocusReason);
            QCOMPARE(Back(field), kWhite);
        }
        // Another window taking the activation is no change of field.
        field->setFocus(Qt::OtherFocusReason);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(Back(field), kGrey);
    }

    // A click into a masked box, then the date typed: it lands from the
    // first position when the box shows only its mask, and replaces a date
    // the click entered the box on.
    void maskedBoxClick_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<double>("at"); // where across the box the click lands
        QTest::addColumn<bool>("focused");
        QTest::newRow("empty, click behind the mask") << QString() << 0.9 << false;
        QTest::newRow("empty, click on the mask") << QString() << 0.4 << false;
        QTest::newRow("empty and focused, click") << QString() << 0.6 << true;
        QTest::newRow("blanks only") << u"    -  -  "_s << 0.5 << false;
        QTest::newRow("a date, click in it") << u"19991231"_s << 0.5 << false;
    }
    void maskedBoxClick() {
        QFETCH(QString, content);
        QFETCH(double, at);
        QFETCH(bool, focused);
        Form form;
        QVERIFY(form.show());
        form.txtBirth->setText(content);
        (focused ? static_cast<QWidget*>(form.txtBirth) : form.txtName)->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(form.txtBirth, Qt::LeftButton, {},
                          QPoint(int(form.txtBirth->width() * at), form.txtBirth->height() / 2));
        QVERIFY(form.txtBirth->hasFocus());
        QTest::keyClicks(form.txtBirth, u"19900101"_s);
        QCOMPARE(form.txtBirth->displayText(), u"1990-01-01"_s);
    }

    // A drag that starts with the click entering a filled masked box
    // selects from where the button went down, and typing replaces that.
    void dragIntoAMaskedBox() {
        Form form;
        QVERIFY(form.show());
        form.txtName->setFocus(Qt::TabFocusReason);
        QCOMPARE(form.txtBirth->displayText(), u"1999-12-31"_s);
        QVERIFY(SelectIn(form.txtBirth, u"drag"_s, 5, 10));
        QVERIFY(form.txtBirth->hasFocus());
        QCOMPARE(form.txtBirth->selectedText(), u"12-31"_s);
        QTest::keyClicks(form.txtBirth, u"0101"_s);
        QCOMPARE(form.txtBirth->displayText(), u"1999-01-01"_s);
    }

    // A combo bound to take the wheel only with the focus: over it
    // unfocused, the wheel scrolls the page it sits in and leaves the combo
    // and the focus as they were; clicked into, it takes the wheel.
    void wheelOverACombo() {
        QScrollArea area;
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* name = new QLineEdit(page);
        auto* sex = new QComboBox(page);
        sex->setEditable(true);
        sex->addItems({u"남자"_s, u"여자"_s});
        layout->addWidget(name);
        layout->addWidget(sex);
        layout->addSpacing(2000);
        BindField(name, FieldFlag::FocusColours);
        BindField(sex, FieldFlag::EnterMoves | FieldFlag::FocusedWheel);
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        name->setFocus(Qt::MouseFocusReason);
        QScrollBar* bar = area.verticalScrollBar();
        QCOMPARE(bar->value(), 0);

        WheelOver(sex, -1);
        QCOMPARE(sex->currentText(), u"남자"_s);
        QVERIFY(name->hasFocus());
        QVERIFY(bar->value() > 0);

        bar->setValue(0);
        QTest::mouseClick(sex->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(sex->hasFocus());
        WheelOver(sex, -1);
        QCOMPARE(sex->currentText(), u"여자"_s);
        QCOMPARE(bar->value(), 0);
    }

    // A box that lost the focus while a dialog held it (the program moved it
    // to another box meanwhile, as a lookup does) is white afterwards.
    void focusColourAfterDialog() {
        Form form;
        QVERIFY(form.show());
        form.txtName->setFocus(Qt::TabFocusReason);
        QCOMPARE(Back(form.txtName), kGrey);
        {
            QDialog lookup;
            lookup.show();
            lookup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&lookup));
            QCOMPARE(Back(form.txtName), kGrey); // still its window's focus box
            form.txtMail->setFocus(Qt::OtherFocusReason);
        }
        form.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.dialog));
        QTRY_VERIFY(form.txtMail->hasFocus());
        QCOMPARE(Back(form.txtName), kWhite);
        QCOMPARE(Back(form.txtMail), kGrey);
        form.txtYear->setFocus(Qt::TabFocusReason);
        QCOMPARE(Back(form.txtMail), kWhite);
    }

    void enterAndEscapeMove() {
        Form form;
        QVERIFY(form.show());
        // The window's first activation enters its first field.
        QCOMPARE(QApplication::focusWidget(), form.txtName);
        QCOMPARE(Back(form.txtName), kGrey);
        QCOMPARE(GetInputMode(form.txtName), InputMode::Hangul);
        QSignalSpy finished(&form.dialog, &QDialog::finished);
        QSignalSpy okClicks(form.cmdOk, &QPushButton::clicked);
        form.txtName->setFocus();

        QTest::keyClick(form.txtName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.txtMail);
        QTest::keyClick(form.txtMail, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), form.txtYear);
        QTest::keyClick(form.txtYear, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), form.txtMail);
        QTest::keyClick(form.txtMail, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), form.txtName);

        // The search box runs its own Enter action first, then moves.
        form.txtSearch->setFocus();
        QTest::keyClick(form.txtSearch, Qt::Key_Return);
        QCOMPARE(form.searches, QStringList{u"txtSearch"_s});
        QCOMPARE(QApplication::focusWidget(), form.txtHandPhone);

        // An unbound field keeps the dialog's own keys: its Enter presses OK.
        QCOMPARE(finished.size(), 0);
        QCOMPARE(okClicks.size(), 0);
        QVERIFY(form.dialog.isVisible());
        form.txtHandPhone->setFocus();
        BindField(form.txtHandPhone, FieldFlag::MobileNumber);
        QTest::keyClick(form.txtHandPhone, Qt::Key_Return);
        QCOMPARE(okClicks.size(), 1);
    }

    void digitsOnly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters dropped") << u"1a2"_s << u"12"_s;
        QTest::newRow("Hangul and signs dropped") << u"2가0-2.4 "_s << u"2024"_s;
        QTest::newRow("Backspace works") << u"123\b"_s << u"12"_s;
    }
    void digitsOnly() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Form form;
        QVERIFY(form.show());
        form.txtYear->setFocus();
        for (QChar c : typed) {
            if (c == u'\b')
                QTest::keyClick(form.txtYear, Qt::Key_Backspace);
            else
                TypeChar(form.txtYear, c);
        }
        QCOMPARE(form.txtYear->text(), shown);
    }

    void digitsOnlyKeepsOutPasteAndComposition() {
        Form form;
        QVERIFY(form.show());
        form.txtYear->setFocus();
        QTest::keyClicks(form.txtYear, u"19"_s);
        QVERIFY(!form.txtYear->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(GetInputMode(form.txtYear), InputMode::Off);

        QGuiApplication::clipboard()->setText(u"ab"_s);
        QTest::keyClick(form.txtYear, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form.txtYear->text(), u"19"_s);

        QInputMethodEvent hangul(QString(), {});
        hangul.setCommitString(u"가"_s);
        QCoreApplication::sendEvent(form.txtYear, &hangul);
        QCOMPARE(form.txtYear->text(), u"19"_s);

        // Keys that produce no character still work, Enter moves on.
        QTest::keyClick(form.txtYear, Qt::Key_Home);
        QTest::keyClick(form.txtYear, Qt::Key_Delete);
        QCOMPARE(form.txtYear->text(), u"9"_s);
        QTest::keyClick(form.txtYear, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.txtBirth);
    }

    // A selection made as users make one, in a digit-only box and in a
    // re-dashed one at its typing limit: typing, a paste, a cut or a delete
    // replaces it, the caret after what went in; a paste of what the box
    // could not be typed to hold is refused whole.
    void selectionGivesWay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        AddSelectionEditColumns();
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("caret");
        const QString mobile = u"txtMobile"_s, year = u"txtYear"_s, none;
        const QString ten = u"011-123-4567"_s, full = u"010-6101-0002"_s, number = u"010-9876-5432"_s;
        QTest::newRow("Ctrl+A, typed")
            << mobile << ten << u"Ctrl+A"_s << 0 << 0 << u"01098765432"_s << none << number << 13;
        QTest::newRow("full, Ctrl+A, typed") << mobile << full << u"Ctrl+A"_s << 0 << 0 << u"01012345678"_s
                                             << none << u"010-1234-5678"_s << 13;
        QTest::newRow("full, Shift+Home, typed")
            << mobile << full << u"Shift+Home"_s << 0 << 0 << u"0111234567"_s << none << ten << 12;
        QTest::newRow("Shift+End, typed")
            << mobile << ten << u"Shift+End"_s << 0 << 0 << u"01098765432"_s << none << number << 13;
        QTest::newRow("full, double-clicked, typed")
            << mobile << full << u"double click"_s << 6 << 0 << u"01098765432"_s << none << number << 13;
        QTest::newRow("full, a group dragged over, typed")
            << mobile << full << u"drag"_s << 4 << 8 << u"2345"_s << none << u"010-2345-0002"_s << 8;
        QTest::newRow("the whole dragged over, typed")
            << mobile << ten << u"drag"_s << 0 << 12 << u"01098765432"_s << none << number << 13;
        QTest::newRow("full, Ctrl+A, pasted")
            << mobile << full << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << u"01098765432"_s << number << 13;
        QTest::newRow("Ctrl+A, pasted with dashes")
            << mobile << ten << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << number << number << 13;
        QTest::newRow("Ctrl+A, a paste of letters refused")
            << mobile << ten << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << u"공일공"_s << ten << 12;
        QTest::newRow("full, Ctrl+A, Delete")
            << mobile << full << u"Ctrl+A"_s << 0 << 0 << u"\x7f"_s << none << none << 0;
        QTest::newRow("Ctrl+A, Backspace")
            << mobile << ten << u"Ctrl+A"_s << 0 << 0 << u"\b"_s << none << none << 0;
        QTest::newRow("full, Ctrl+A, cut, typed") << mobile << full << u"Ctrl+A"_s << 0 << 0
                                                  << u"\x18"
                                                     "0111234567"_s
                                                  << none << ten << 12;
        QTest::newRow("digits only, Ctrl+A, typed")
            << year << u"1999"_s << u"Ctrl+A"_s << 0 << 0 << u"2024"_s << none << u"2024"_s << 4;
        QTest::newRow("digits only, Shift+Home, pasted")
            << year << u"1999"_s << u"Shift+Home"_s << 0 << 0 << u"\x16"_s << u"2024"_s << u"2024"_s << 4;
        QTest::newRow("digits only, a paste with a sign refused")
            << year << u"1999"_s << u"Ctrl+A"_s << 0 << 0 << u"\x16"_s << u"2024-"_s << u"1999"_s << 4;
    }
    void selectionGivesWay() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, caret);
        Form form;
        QVERIFY(form.show());
        auto* box = static_cast<QLineEdit*>(form.field(name));
        box->setText(text);
        QCOMPARE(box->text(), text);
        EditSelection(box);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->cursorPosition(), caret);
        QVERIFY(box->hasFocus());
    }

    // The undo of a re-dashed box and of a masked one, whose own handling
    // leaves the line edit no history: one undo takes one step back whole,
    // a step being a run of typing or of deletions, a paste or a cut. The
    // caret moved ends a step; a text the program sets is no step and ends
    // the history.
    void undoTakesBackOneStep_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // "<" Home, ">" End, "Z" undo, "Y" redo, "S" the program sets
        // 010-555-1234, "A" Ctrl+A, "X" the menu's 잘라내기, "\b" Backspace,
        // others typed
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        const QString mobile = u"txtMobile"_s, year = u"txtYear"_s;
        QTest::newRow("digits typed at the end") << mobile << u"010-123"_s << u">4567Z"_s << u"010-123"_s;
        QTest::newRow("typed over the whole") << mobile << u"010-123"_s << u"A0111234567Z"_s << u"010-123"_s;
        QTest::newRow("typed after the caret moved, one undo")
            << mobile << u"010-123"_s << u">45<9Z"_s << u"010-123-45"_s;
        QTest::newRow("typed after the caret moved, two undos")
            << mobile << u"010-123"_s << u">45<9ZZ"_s << u"010-123"_s;
        QTest::newRow("nothing left to undo") << mobile << u"010-123"_s << u">45ZZ"_s << u"010-123"_s;
        QTest::newRow("Backspaces in a run") << mobile << u"010-123"_s << u">\b\b\bZ"_s << u"010-123"_s;
        QTest::newRow("typing, then Backspace") << mobile << u"010-123"_s << u">45\bZ"_s << u"010-123-45"_s;
        QTest::newRow("undone, redone") << mobile << u"010-123"_s << u">45ZY"_s << u"010-123-45"_s;
        QTest::newRow("an edit after an undo, nothing to redo")
            << mobile << u"010-123"_s << u">45Z7Y"_s << u"010-123-7"_s;
        QTest::newRow("set by the program, nothing to undo")
            << mobile << u"010-123"_s << u">45SZ"_s << u"010-555-1234"_s;
        QTest::newRow("cut by the menu") << mobile << u"010-123"_s << u"AXZ"_s << u"010-123"_s;
        QTest::newRow("a date typed over")
            << u"txtBirth"_s << u"19991231"_s << u"A20240301Z"_s << u"1999-12-31"_s;
        QTest::newRow("digits only, typed over") << year << u"1999"_s << u"A2024Z"_s << u"1999"_s;
    }
    void undoTakesBackOneStep() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Form form;
        QVERIFY(form.show());
        auto* box = static_cast<QLineEdit*>(form.field(name));
        box->setText(text);
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // The keys as the window system delivers them: to the window, which
        // hands them to the box with the focus.
        QWindow* window = form.dialog.windowHandle();
        QVERIFY(window);
        for (const QChar c : keys) {
            if (c == u'<') {
                QTest::keyClick(window, Qt::Key_Home);
            } else if (c == u'>') {
                QTest::keyClick(window, Qt::Key_End);
            } else if (c == u'Z') {
                QTest::keySequence(window, QKeySequence::Undo);
            } else if (c == u'Y') {
                QTest::keySequence(window, QKeySequence::Redo);
            } else if (c == u'S') {
                box->setText(u"010-555-1234"_s);
            } else if (c == u'A') {
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            } else if (c == u'X') {
                QVERIFY(PickMenuEntry(box, u"잘라내기"_s));
            } else if (c == u'\b') {
                QTest::keyClick(window, Qt::Key_Backspace);
            } else {
                QTest::keyClick(window, c.toLatin1());
            }
        }
        QCOMPARE(box->displayText(), shown);
    }

    // A drop into a box with its own key handling is typed in where it
    // lands, or refused whole.
    void dropIsTypedIn_data() {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a number") << u"010-2222-3333"_s << u"010-2222-3333"_s << true;
        QTest::newRow("a note") << u"010-2222-3333 (집)"_s << QString() << false;
        QTest::newRow("more digits than typing takes") << u"01022223333444"_s << QString() << false;
    }
    void dropIsTypedIn() {
        QFETCH(QString, dropped);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        Form form;
        QVERIFY(form.show());
        QMimeData data;
        data.setText(dropped);
        const QPointF at = form.txtMobile->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.txtMobile, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.txtMobile, &drop);
        QCOMPARE(form.txtMobile->text(), shown);
        QCOMPARE(drop.isAccepted(), accepted);
    }

    void inputModes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("latinOnly");
        QTest::newRow("name field asks Hangul") << u"txtName"_s << int(InputMode::Hangul) << false;
        QTest::newRow("e-mail field asks Latin") << u"txtMail"_s << int(InputMode::Latin) << true;
        QTest::newRow("combo of Korean entries") << u"cboSex"_s << int(InputMode::Hangul) << false;
        QTest::newRow("no mode asked") << u"cboLunar"_s << int(InputMode::Unset) << false;
    }
    void inputModes() {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, latinOnly);
        Form form;
        QWidget* field = form.field(name);
        QCOMPARE(GetInputMode(field), InputMode::Unset); // asked on entering, not before
        QVERIFY(form.show());
        form.txtFax->setFocus();
        field->setFocus();
        QCOMPARE(int(GetInputMode(field)), mode);
        QCOMPARE(bool(field->inputMethodHints() & Qt::ImhLatinOnly), latinOnly);
        if (mode != int(InputMode::Unset)) QVERIFY(field->testAttribute(Qt::WA_InputMethodEnabled));
        // Switching from a Latin field back to a Hangul one drops the hint.
        form.txtMail->setFocus();
        form.txtName->setFocus();
        QVERIFY(!(form.txtName->inputMethodHints() & Qt::ImhLatinOnly));
    }

    void telephoneFields_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mobile typed") << true << true << u"01012345678"_s << u"010-1234-5678"_s;
        QTest::newRow("mobile typed, ten digits") << true << true << u"0111234567"_s << u"011-123-4567"_s;
        QTest::newRow("fax set by code") << false << false << u"0212345678"_s << u"02-1234-5678"_s;
        QTest::newRow("telephone typed") << false << true << u"0311234567"_s << u"031-123-4567"_s;
        QTest::newRow("mobile set by code with dashes elsewhere")
            << true << false << u"0-1012-345678"_s << u"010-1234-5678"_s;
        // A number in a form of its own stays as written, typed or set.
        QTest::newRow("mobile typed with a country code")
            << true << true << u"+82-10-1234-5678"_s << u"+82-10-1234-5678"_s;
        QTest::newRow("fax set by code with brackets")
            << false << false << u"(02) 555-1234"_s << u"(02) 555-1234"_s;
        QTest::newRow("telephone typed with dots")
            << false << true << u"010.1234.5678"_s << u"010.1234.5678"_s;
        QTest::newRow("fax set by code, signs") << false << false << u"-_-"_s << u"-_-"_s;
    }
    void telephoneFields() {
        QFETCH(bool, mobile);
        QFETCH(bool, typed);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        Form form;
        QVERIFY(form.show());
        QLineEdit* field = mobile ? form.txtHandPhone : form.txtFax;
        QSignalSpy changes(field, &QLineEdit::textChanged);
        if (typed) {
            field->setFocus();
            QTest::keyClicks(field, input);
        } else {
            field->setText(input);
        }
        QCOMPARE(field->text(), shown);
        QCOMPARE(field->cursorPosition(), int(shown.size()));
        // Every change ends on a formatted text; the re-entry is not repeated.
        QCOMPARE(changes.last().first().toString(), shown);
        QVERIFY(changes.size() <= 2 * (typed ? input.size() : 1));
    }

    // Before a save: the leave check of every box typed into since the
    // program set it, in tab order and on a hidden page too, up to the first
    // refusal. A box the program filled, and one hidden itself, are not
    // checked.
    void typedBoxesChecked_data() {
        QTest::addColumn<QStringList>("typed"); // "box=text", typed in this order
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("refused");
        QTest::newRow("nothing typed") << QStringList{} << QStringList{} << QString();
        QTest::newRow("refused on the hidden page")
            << QStringList{u"back=bad"_s} << QStringList{u"back"_s} << u"back"_s;
        QTest::newRow("the first in tab order refuses")
            << QStringList{u"back=bad"_s, u"front=bad"_s} << QStringList{u"front"_s} << u"front"_s;
        QTest::newRow("every check passes")
            << QStringList{u"back=ok"_s, u"front=ok"_s} << QStringList{u"front"_s, u"back"_s} << QString();
        QTest::newRow("one passes, the next refuses")
            << QStringList{u"front=ok"_s, u"back=bad"_s} << QStringList{u"front"_s, u"back"_s} << u"back"_s;
        QTest::newRow("a box hidden itself") << QStringList{u"unused=bad"_s} << QStringList{} << QString();
        QTest::newRow("typed, then set by the program")
            << QStringList{u"loaded=ok"_s} << QStringList{} << QString();
        // The dashes put in while the user types leave it a typed box.
        QTest::newRow("a telephone box re-dashed as typed")
            << QStringList{u"phone=0101"_s} << QStringList{u"phone"_s} << QString();
    }
    void typedBoxesChecked() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, checked);
        QFETCH(QString, refused);
        QDialog dialog;
        auto* pages = new QStackedWidget(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(pages);
        auto* frontPage = new QWidget(pages);
        auto* frontLayout = new QVBoxLayout(frontPage);
        QMap<QString, QLineEdit*> boxes;
        for (const QString& name : {u"front"_s, u"loaded"_s, u"unused"_s}) {
            boxes.insert(name, new QLineEdit(frontPage));
            frontLayout->addWidget(boxes.value(name));
        }
        auto* backPage = new QWidget(pages);
        auto* backLayout = new QVBoxLayout(backPage);
        for (const QString& name : {u"back"_s, u"phone"_s}) {
            boxes.insert(name, new QLineEdit(backPage));
            backLayout->addWidget(boxes.value(name));
        }
        BindField(boxes.value(u"phone"_s), FieldFlag::MobileNumber);
        pages->addWidget(frontPage);
        pages->addWidget(backPage);
        QStringList ran;
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
            QLineEdit* box = it.value();
            box->setObjectName(it.key());
            BindLeaveCheck(box, [&ran, box] {
                ran << box->objectName();
                return box->text() != u"bad"_s;
            });
        }
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        for (const QString& entry : typed) {
            QLineEdit* box = boxes.value(entry.section(u'=', 0, 0));
            pages->setCurrentWidget(box->parentWidget());
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, entry.section(u'=', 1));
        }
        boxes.value(u"loaded"_s)->setText(u"bad"_s);
        boxes.value(u"unused"_s)->hide();
        pages->setCurrentWidget(frontPage);
        boxes.value(u"front"_s)->setFocus(Qt::TabFocusReason);
        QTest::qWait(20); // the leave checks of the focus moves above
        ran.clear();
        QWidget* box = FirstRefusedTypedBox(&dialog);
        QCOMPARE(ran, checked);
        QCOMPARE(box ? box->objectName() : QString(), refused);
    }
};

QTEST_MAIN(TestFieldInput)
#include "tst_fieldinput.moc"
