#include "shell/placement.h"

#include "shell/windowprocs.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The property KeepInSight sets on a bar.
constexpr char kKeptInSight[] = "keptInSight";

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The band of the main window that must stay in sight, in screen
// coordinates: its bars marked by KeepInSight that are shown; empty without
// them.
QRect MenuAndToolbars(QWidget* main) {
    QRect band;
    for (const QWidget* bar : main->findChildren<QWidget*>())
        if (bar->property(kKeptInSight).toBool() && bar->isVisible()) band |= GlobalRect(bar);
    return band;
}

// The decorations the window manager drew around a window; none before it
// has a frame.
QMargins OwnMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// The decorations around a window: its own once it has a frame, else those
// of the main window, which the same window manager draws.
QMargins FrameMargins(const QWidget* window, const QWidget* main) {
    const QMargins own = OwnMargins(window);
    if (!own.isNull() || !main || !window->isWindow()) return own;
    return OwnMargins(main);
}

// Moves the rectangle into the area; one larger than the area keeps its
// top-left corner on it.
QRect Inside(QRect rect, const QRect& area) {
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

// The frame's top-left corner for a frame of the given size over `over`,
// keeping `band` uncovered where `area` allows.
QPoint Place(const QSize& size, const QRect& over, const QRect& band, const QRect& area) {
    const QRect centred = Inside(QRect(QPoint(over.left() + over.width() / 2 - size.width() / 2,
                                              over.top() + over.height() / 2 - size.height() / 2),
                                       size),
                                 area);
    if (band.isEmpty() || !centred.intersects(band)) return centred.topLeft();

    QRect below = centred;
    below.moveTop(std::max(centred.top(), band.bottom() + 1));
    below = Inside(below, area);
    if (!below.intersects(band)) return below.topLeft();

    // Beside the main window: the side with more room first.
    const int leftRoom = over.left() - area.left();
    const int rightRoom = area.right() - over.right();
    for (const bool left : {leftRoom >= rightRoom, leftRoom < rightRoom}) {
        if ((left ? leftRoom : rightRoom) < size.width()) continue;
        QRect beside = centred;
        beside.moveLeft(left ? over.left() - size.width() : over.right() + 1);
        return beside.topLeft();
    }
    // No room anywhere: inside the screen wins, as low as it allows.
    return below.topLeft();
}

// The width a window's frame needs to show its whole title: the text in a
// bold face of the window's font, the window icon and the three buttons
// (minimise, maximise, close), each about as wide as the bar is high, and
// half a bar of margin at either end.
int TitleWidth(const QWidget* window) {
    if (window->windowTitle().isEmpty()) return 0;
    QFont font = window->font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(window->windowTitle());
    const int bar = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                             QFontMetrics(font).height() + 8);
    return text + 4 * bar + bar;
}

// The window's size, made to fit: at least as wide as its title needs, and
// no larger than the room (the area less the frame), where its least and
// largest sizes allow. A larger least size stays: the window's layout cannot
// give up more.
QSize Fitted(const QWidget* window, const QSize& size, const QSize& room, int frameWidth) {
    QSize fitted = size;
    fitted.setWidth(std::max(fitted.width(), TitleWidth(window) - frameWidth));
    fitted = fitted.boundedTo(room).boundedTo(window->maximumSize()).expandedTo(window->minimumSize());
    return fitted;
}

QRect AvailableArea(const QWidget* window, const QWidget* main) {
    const QScreen* screen = main ? main->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Keeps a window that was placed inside the screen's available area when it
// grows or is shown again: its frame moves back inside, and a frame larger
// than the area shrinks to it where the window allows.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window) {
        setObjectName(QLatin1StringView(kName));
        window->installEventFilter(this);
    }
    static constexpr char kName[] = "screenKeeper";

    static void Keep(QWidget* window) {
        if (!window->isWindow() || !window->isVisible() ||
            (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        const QRect area = AvailableArea(window, nullptr);
        if (area.isEmpty()) return;
        const QMargins margins = FrameMargins(window, FindForm(u"MDImain"_s));
        const QSize room = area.size().shrunkBy(margins);
        const QSize size = Fitted(window, window->size(), room, margins.left() + margins.right());
        if (size != window->size()) window->resize(size);
        const QRect frame(window->pos(), size.grownBy(margins));
        const QRect inside = Inside(frame, area);
        if (inside.topLeft() != frame.topLeft()) window->move(inside.topLeft());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        bool keep = false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            keep = true;
            break;
        case QEvent::Move:
            // The window manager draws the frame only after the window is
            // shown, and it may differ from the main window's (a maximised
            // main window has no borders): the frame's first appearance is
            // looked at once more. Later moves are the user's own.
            keep = !m_frameSeen && !OwnMargins(window).isNull();
            break;
        default:
            break;
        }
        if (!keep || m_keeping) return false;
        if (window->isVisible() && !OwnMargins(window).isNull()) m_frameSeen = true;
        m_keeping = true;
        Keep(window);
        m_keeping = false;
        return false;
    }

private:
    bool m_keeping = false;
    bool m_frameSeen = false;
};

} // namespace

void PlaceBesideMain(QWidget* window) {
    if (!window) return;
    QWidget* main = FindForm(u"MDImain"_s);
    if (main && !main->isVisible()) main = nullptr;
    const QRect area = AvailableArea(window, main);
    if (area.isEmpty()) return;
    const QRect over = main ? main->frameGeometry() : area;
    const QMargins margins = FrameMargins(window, main);
    // Larger than the screen offers, it opens at the largest size that fits;
    // its layout squeezes the controls.
    const QSize fitted =
        Fitted(window, window->size(), area.size().shrunkBy(margins), margins.left() + margins.right());
    if (fitted != window->size()) window->resize(fitted);
    const QSize size = fitted.grownBy(margins);
    // A window's move places its frame.
    window->move(Place(size, over, main ? MenuAndToolbars(main) : QRect(), area));
    if (window->isWindow() &&
        !window->findChild<QObject*>(QLatin1StringView(ScreenKeeper::kName), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}

void KeepInSight(QWidget* bar) {
    if (bar) bar->setProperty(kKeptInSight, true);
}
