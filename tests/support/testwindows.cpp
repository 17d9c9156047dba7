#include "testwindows.h"

#include <QCloseEvent>
#include <QHash>

namespace {

QHash<QString, int>& Loads() {
    static QHash<QString, int> loads;
    return loads;
}

} // namespace

TestWindow::TestWindow(const QString& name) {
    setObjectName(name);
    setWindowTitle(name);
    resize(200, 100);
    ++Loads()[name];
    WorkWindow(this, WorkWindowEvent::Load);
}

void TestWindow::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

void RegisterTestWindow(const QString& name, FormKind kind, StartPaneEffect effect) {
    RegisterWindow(name, kind, effect, [name, kind]() -> QWidget* {
        if (QWidget* loaded = FindForm(name)) return loaded;
        auto* form = new TestWindow(name);
        RegisterForm(form, kind);
        return form;
    });
}

int TestWindowLoads(const QString& name) {
    return Loads().value(name);
}

void ResetTestWindowLoads() {
    Loads().clear();
}
