#include "platform/msgbox_gui.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// The text of a box, shown as written: wrapped at blanks and, where a run
// longer than the line has none (an address of 255 characters, a path),
// between any two of its characters, so the box stays inside the screen. A
// label wraps at blanks only and would stretch the box past the screen;
// putting break marks into the text would make them part of what the user
// copies.
class MessageText : public QTextEdit {
public:
    MessageText(const QString& text, int widest, QWidget* parent) : QTextEdit(parent), m_widest(widest) {
        setObjectName(u"msgboxText"_s);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::ClickFocus); // the buttons keep the keys
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QPalette colours = palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        setPalette(colours);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        setPlainText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        const int width = qMin(m_widest, Measured(-1).width());
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Measured(width).height(); }

private:
    // The room the text takes laid out at Width (-1: each line unbroken).
    QSize Measured(int width) const {
        std::unique_ptr<QTextDocument> layout(document()->clone());
        layout->setDefaultFont(font());
        QTextOption option = layout->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setDefaultTextOption(option);
        layout->setTextWidth(width < 0 ? -1 : qreal(width));
        const qreal w = width < 0 ? layout->idealWidth() : layout->size().width();
        return {int(std::ceil(w)) + 1, int(std::ceil(layout->size().height()))};
    }

    const int m_widest;
};

// Ctrl+C on the box copies its message as written (where the user has
// selected part of it, that part), as the message boxes of the system the
// users came from do.
class CopyMessage : public QObject {
public:
    CopyMessage(QString text, QTextEdit* shown, QObject* parent)
        : QObject(parent), m_text(std::move(text)), m_shown(shown) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        if (m_shown && m_shown->textCursor().hasSelection())
            m_shown->copy();
        else
            QGuiApplication::clipboard()->setText(m_text);
        return true;
    }

private:
    const QString m_text;
    QPointer<QTextEdit> m_shown;
};

// Puts the box's text in a MessageText where the box's own label stood.
// Called once the box is set up, as setting its icon or buttons lays it out
// anew with its label.
void ShowAsWritten(QMessageBox& box, const QString& text) {
    QTextEdit* shown = nullptr;
    auto* label = box.findChild<QLabel*>(u"qt_msgbox_label"_s);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = label && grid ? grid->indexOf(label) : -1;
    if (index >= 0) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
        const int widest = screen ? qMin(500, screen->availableGeometry().width() / 2) : 500;
        shown = new MessageText(text, widest, &box);
        grid->removeWidget(label);
        label->hide();
        grid->addWidget(shown, row, column, rows, columns);
    }
    auto* copy = new CopyMessage(text, shown, &box);
    box.installEventFilter(copy);
    if (shown) shown->installEventFilter(copy);
}

} // namespace

MsgResult PresentMessageBox(const MsgBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    const QString text = MsgBoxDisplayText(request.text);
    box.setText(text);
    switch (request.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (request.buttons) {
    case MsgButtons::OKOnly:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    ShowAsWritten(box, text);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgResult::OK;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    }
}

std::optional<QString> PresentInputBox(const InputBoxRequest& request) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(MsgBoxDisplayText(request.prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(request.defaultText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void InstallMessageBoxPresenter() {
    SetMsgBoxPresenter(PresentMessageBox);
    SetInputBoxPresenter(PresentInputBox);
}
