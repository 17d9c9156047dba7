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
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// The text of a box, shown as written: wrapped at blanks and, where a run
// longer than the line has none (an address of 255 characters, a path),
// between any two of its characters, so the box stays inside the screen. A
// label wraps at blanks only and would stretch the box past the screen;
// putting break marks into the text would make them part of what the user
// copies. A text taller than the room the screen leaves it (one line per
// passed date after weeks without a start) scrolls inside the box, so the
// box and its buttons stay on the screen.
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
        const int width = qMin(m_widest, Measured(-1).width()) + ScrollBarRoom();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return qMin(m_tallest, Measured(width - ScrollBarRoom()).height());
    }

    // The most the text may take of the box's height. A text that needs
    // more scrolls, its scroll bar beside it.
    void LimitHeight(int tallest) {
        m_tallest = tallest;
        m_scrolls = Measured(qMin(m_widest, Measured(-1).width())).height() > tallest;
        setVerticalScrollBarPolicy(m_scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        updateGeometry();
    }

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
    // The width the scroll bar takes beside a text that scrolls.
    int ScrollBarRoom() const {
        return m_scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    }

    const int m_widest;
    int m_tallest = QWIDGETSIZE_MAX;
    bool m_scrolls = false;
};

// The screen a box opens on: that of the window it opens over, which it is
// centred on; the one it has for a box of its own. Known before the box is
// placed, as its size is taken.
const QScreen* ScreenOf(const QWidget& box) {
    if (const QWidget* over = box.parentWidget()) return over->window()->screen();
    return box.screen() ? box.screen() : QGuiApplication::primaryScreen();
}

// The height the window manager's frame adds to a window: the title bar and
// the borders. Known for a window already shown (the one the box opens
// over); before its first showing the box's own is not, so the style's title
// bar stands in for it where none is known.
int FrameHeight(const QWidget& box) {
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    int known = 0;
    const QWidget* over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    for (const QWidget* shown : {over, &box}) {
        if (!shown || !shown->windowHandle()) continue;
        const QMargins margins = shown->windowHandle()->frameMargins();
        known = qMax(known, margins.top() + margins.bottom());
    }
    return qMax(known, titleBar);
}

// Before the box takes its size (as it is shown, on the screen it shows on),
// gives its text the room the screen leaves once the frame, the margins and
// the buttons have theirs.
class FitToScreen : public QObject {
public:
    FitToScreen(QMessageBox& box, MessageText* text) : QObject(&box), m_box(box), m_text(text) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_box || event->type() != QEvent::Show) return false;
        const QScreen* screen = ScreenOf(m_box);
        QLayout* layout = m_box.layout();
        if (!screen || !layout) return false;
        // The box without its text: what the rest of it takes.
        m_text->LimitHeight(0);
        layout->invalidate();
        const int rest = layout->totalHeightForWidth(layout->totalSizeHint().width());
        const int room = screen->availableGeometry().height() - FrameHeight(m_box) - rest;
        m_text->LimitHeight(qMax(room, 3 * m_text->fontMetrics().lineSpacing()));
        layout->invalidate();
        return false;
    }

private:
    QMessageBox& m_box;
    MessageText* const m_text;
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
    MessageText* shown = nullptr;
    auto* label = box.findChild<QLabel*>(u"qt_msgbox_label"_s);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = label && grid ? grid->indexOf(label) : -1;
    if (index >= 0) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const QScreen* screen = ScreenOf(box);
        const int widest = screen ? qMin(500, screen->availableGeometry().width() / 2) : 500;
        shown = new MessageText(text, widest, &box);
        grid->removeWidget(label);
        label->hide();
        grid->addWidget(shown, row, column, rows, columns);
    }
    if (shown) box.installEventFilter(new FitToScreen(box, shown));
    auto* copy = new CopyMessage(text, shown, &box);
    box.installEventFilter(copy);
    if (shown) shown->installEventFilter(copy);
}

QMessageBox::StandardButton StandardButtonOf(MsgResult answer) {
    switch (answer) {
    case MsgResult::OK:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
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
    // A default named by the caller, where the box has that button, takes
    // Enter and the focus; otherwise the box keeps its usual one.
    if (request.defaultButton) {
        const QMessageBox::StandardButton chosen = StandardButtonOf(*request.defaultButton);
        if (box.button(chosen)) box.setDefaultButton(chosen);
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
