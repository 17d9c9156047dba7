#include "shell/FrmSending.h"

#include "platform/units.h"
#include "shell/progress.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

void CenterOverMain(QWidget* window) {
    if (!window) return;
    QRect over;
    if (QWidget* main = FindForm(u"MDImain"_s))
        over = main->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    else
        return;
    const QSize own = window->frameGeometry().size();
    window->move(over.left() + over.width() / 2 - own.width() / 2,
                 over.top() + over.height() / 2 - own.height() / 2);
}

FrmSending::FrmSending(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(u"FrmSending"_s);
    setWindowTitle(u"전송률"_s);
    PgBar = new QProgressBar(this);
    PgBar->setObjectName(u"PgBar"_s);
    PgBar->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PgBar);

    resize(TwipsToPixelsX(4800), TwipsToPixelsY(2250));
    CenterOverMain(this);
    PgBar->setValue(0);
}

void FrmSending::SetProgress(qint64 done, qint64 total) {
    if (total <= 0) return;
    const double percent = double(done) / double(total) * 100.0;
    PgBar->setValue(int(std::lround(std::clamp(percent, 0.0, 100.0))));
}

void InstallProgressWindow() {
    ProgressHooks hooks;
    hooks.open = [](const QString& caption) {
        FrmSending* window = Form<FrmSending>();
        window->setWindowTitle(caption);
        window->show();
        window->raise();
    };
    hooks.set = [](qint64 done, qint64 total) {
        // Moves the bar of an open window only; events run in any case, as
        // every caller lets them run after each unit of work.
        if (auto* window = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s)))
            window->SetProgress(done, total);
        QCoreApplication::processEvents();
    };
    hooks.close = [] {
        if (QWidget* window = FindForm(u"FrmSending"_s)) UnloadForm(window);
    };
    SetProgressHooks(std::move(hooks));
}
