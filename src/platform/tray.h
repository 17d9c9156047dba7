#pragma once
// The program's icon in the notification area of the desktop's task bar: an
// icon, a tooltip, a menu on the right button and a signal on the double
// click. Where the desktop has no notification area (the offscreen platform
// included) every call does nothing.

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // menu pops up on the right button; it stays owned by the caller.
    TrayIcon(const QIcon& icon, const QString& tip, QMenu* menu, QObject* parent = nullptr);

    // Whether the desktop has a notification area.
    static bool Available();

    // Puts the icon up; false without a notification area.
    bool Add();
    // Takes it down (nothing when it is not up).
    void Remove();
    bool IsShown() const;

signals:
    void doubleClicked();

private:
    QSystemTrayIcon* m_icon = nullptr; // only where a notification area exists
};
