#include "shell/placement.h"

#include "shell/windowprocs.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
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

// The decorations around a window: its own once it has a frame, else those
// of the main window, which the same window manager draws.
QMargins FrameMargins(const QWidget* window, const QWidget* main) {
    const auto margins = [](const QWidget* w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    if (!own.isNull() || !main || !window->isWindow()) return own;
    return margins(main);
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

} // namespace

void PlaceBesideMain(QWidget* window) {
    if (!window) return;
    QWidget* main = FindForm(u"MDImain"_s);
    if (main && !main->isVisible()) main = nullptr;
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect over = main ? main->frameGeometry() : area;
    const QSize size = window->size().grownBy(FrameMargins(window, main));
    // A window's move places its frame.
    window->move(Place(size, over, main ? MenuAndToolbars(main) : QRect(), area));
}

void KeepInSight(QWidget* bar) {
    if (bar) bar->setProperty(kKeptInSight, true);
}
