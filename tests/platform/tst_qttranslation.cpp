// Qt's own texts in Korean once the program's translation is installed: the
// standard buttons of the message boxes and the labels and buttons of the
// open-file dialog, read from the real dialogs as the user sees them.

#include "platform/filedialog.h"
#include "platform/msgbox_gui.h"
#include "platform/qttranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(MsgButtons)

namespace {

// Runs Inspect on the first modal widget of type W that comes up while Open
// runs, then closes it with Escape. False when none came up.
template <class W> bool WithModal(const std::function<void(W*)>& inspect, const std::function<void()>& open) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        seen = true;
        inspect(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll.start();
    open();
    return seen;
}

// A caption as it reads: Qt's Korean catalogue gives some buttons a keyboard
// shortcut in brackets ("아니요(&N)", shown "아니요(N)" with the letter
// underlined), as the Korean desktop does.
QString Reading(QString caption) {
    caption.remove(QRegularExpression(u"\\(&[A-Za-z]\\)$"_s));
    return caption;
}

bool HasHangul(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
    return false;
}

} // namespace

class TestQtTranslation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(InstallQtTranslation());
        QVERIFY(InstallQtTranslation()); // a second call changes nothing
    }

    void messageBoxButtons_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("OK") << MsgButtons::OKOnly << QStringList{u"확인"_s};
        QTest::newRow("OK, cancel") << MsgButtons::OKCancel << QStringList{u"확인"_s, u"취소"_s};
        QTest::newRow("yes, no") << MsgButtons::YesNo << QStringList{u"예"_s, u"아니요"_s};
        QTest::newRow("yes, no, cancel")
            << MsgButtons::YesNoCancel << QStringList{u"예"_s, u"아니요"_s, u"취소"_s};
    }
    void messageBoxButtons() {
        QFETCH(MsgButtons, buttons);
        QFETCH(QStringList, captions);
        QStringList shown;
        const bool seen = WithModal<QMessageBox>(
            [&shown](QMessageBox* box) {
                for (QAbstractButton* button : box->buttons())
                    shown << Reading(button->text());
            },
            [buttons] {
                PresentMessageBox({u"프로그램을 종료하시겠습니까? "_s, buttons, MsgIcon::None, u"확인"_s, {}});
            });
        QVERIFY(seen);
        std::sort(shown.begin(), shown.end());
        std::sort(captions.begin(), captions.end());
        QCOMPARE(shown, captions);
    }

    // The program's own title stays; what Qt writes into the dialog (the
    // folder and type labels, the buttons) reads Korean.
    void openDialog() {
        const FileDialogResponder previous = SetFileDialogResponder({});
        QString title;
        QStringList labels;
        QStringList buttonTexts;
        const bool seen = WithModal<QFileDialog>(
            [&](QFileDialog* dialog) {
                title = dialog->windowTitle();
                for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                    if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
                        labels << label->text();
                if (auto* row = dialog->findChild<QDialogButtonBox*>())
                    for (QAbstractButton* button : row->buttons())
                        buttonTexts << button->text();
            },
            [] { ChooseOpenFile(nullptr, u"Open File"_s, u"Excel File(*.xls)"_s); });
        SetFileDialogResponder(previous);
        QVERIFY(seen);
        QCOMPARE(title, u"Open File"_s);
        QCOMPARE(labels.size(), 3);
        for (const QString& text : labels)
            QVERIFY2(HasHangul(text), qPrintable(text));
        QVERIFY(!buttonTexts.isEmpty());
        for (const QString& text : buttonTexts)
            QVERIFY2(HasHangul(text), qPrintable(text));
    }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
