#pragma once
// Plain windows that stand in for the windows of other subsystems in the
// tests of menus and toolbars: registered under a real window's name, they
// load through the window registry, follow the work-window procedure and
// count their loads.

#include "shell/WorkWindow.h"

#include <QWidget>

class TestWindow : public QWidget {
    Q_OBJECT
public:
    explicit TestWindow(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Registers name as a test window of kind (effect: see WorkWindow.h).
void RegisterTestWindow(const QString& name, FormKind kind,
                        StartPaneEffect effect = StartPaneEffect::HidePaneStopBanner);
// Times the test window called name has been loaded since the last reset.
int TestWindowLoads(const QString& name);
void ResetTestWindowLoads();
