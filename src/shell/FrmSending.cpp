#include "shell/FrmSending.h"

#include "platform/units.h"
#include "shell/placement.h"
#include "shell/progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

FrmSending::FrmSending(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(u"FrmSending"_s);
    setWindowTitle(u"전송률"_s);
    PgBar = new QProgressBar(this);
    PgBar->setObjectName(u"PgBar"_s);
    PgBar->setRange(0, 100);
    cmdCancel = new QPushButton(u"취소"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdCancel->setAutoDefault(false);
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, &FrmSending::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PgBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    resize(TwipsToPixelsX(4800), TwipsToPixelsY(2250));
    PlaceBesideMain(this);
    PgBar->setValue(0);
}

void FrmSending::SetProgress(qint64 done, qint64 total) {
    if (total <= 0) return;
    const double percent = double(done) / double(total) * 100.0;
    PgBar->setValue(int(std::lround(std::clamp(percent, 0.0, 100.0))));
}

void FrmSending::Cancel() {
    // Once: the operation ends by itself after it.
    if (!m_onCancel || !cmdCancel->isEnabled()) return;
    cmdCancel->setEnabled(false);
    if (const auto run = m_onCancel) run();
}

void FrmSending::closeEvent(QCloseEvent* event) {
    // Closed while the operation may still be stopped: it is stopped, so it
    // does not run on with no window left to stop it.
    Cancel();
    QWidget::closeEvent(event);
}

void FrmSending::OfferCancel(std::function<void()> onCancel) {
    m_onCancel = std::move(onCancel);
    cmdCancel->setVisible(bool(m_onCancel));
    cmdCancel->setEnabled(bool(m_onCancel));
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
    hooks.offerCancel = [](std::function<void()> onCancel) {
        if (auto* window = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s)))
            window->OfferCancel(std::move(onCancel));
    };
    SetProgressHooks(std::move(hooks));
}
