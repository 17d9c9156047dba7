/*
 * Wraps QSystemTrayIcon so that each call does nothing without a notification area: the icon is
 * built only when Available() holds at construction, and Add, Remove and IsShown check for it
 * first. A double click on the icon is passed on as doubleClicked.
 */
#include "platform/tray.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, QMenu* menu, QObject* parent) : QObject(parent) {
    if (!Available()) return;
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(tip);
    if (menu) m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) emit doubleClicked();
    });
}

bool TrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::Add() {
    if (!m_icon) return false;
    m_icon->show();
    return true;
}

void TrayIcon::Remove() {
    if (m_icon) m_icon->hide();
}

bool TrayIcon::IsShown() const {
    return m_icon && m_icon->isVisible();
}
