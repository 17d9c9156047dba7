#include "shell/FrmSending.h"

#include "platform/units.h"
#include "shell/placement.h"
#include "shell/progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The longest wait for the window system to put a shown window on screen.
constexpr int kShowWaitMs = 500;

bool OnScreen(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed();
}

} // namespace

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

void FrmSending::SetWaiting(bool waiting) {
    PgBar->setFormat(waiting ? u"서버 응답 대기 중 (%p%)"_s : u"%p%"_s);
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
    hooks.waiting = [](bool waiting) {
        if (auto* window = qobject_cast<FrmSending*>(FindForm(u"FrmSending"_s))) window->SetWaiting(waiting);
    };
    SetProgressHooks(std::move(hooks));
}

BusyProgress::BusyProgress(const QString& caption) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_active = QApplication::activeWindow();
    m_borrowed = IsLoaded<FrmSending>();
    m_window = Form<FrmSending>();
    if (m_borrowed) {
        m_borrowedCaption = m_window->windowTitle();
        m_borrowedValue = m_window->PgBar->value();
        m_window->PgBar->setValue(0);
    }
    m_window->setWindowTitle(caption);
    // The keyboard stays with the window whose work this is.
    if (!m_borrowed) m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->show();
    m_window->raise();
    // A window manager maps the window a moment after it is shown; its
    // expose paints it. Until then the window system's events run (the file
    // dialog's hiding and the pointer's change included), user input left
    // for later; the timer ends the wait when nothing else arrives.
    QTimer wake;
    wake.start(kShowWaitMs);
    const QDeadlineTimer deadline(kShowWaitMs);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (m_window && !OnScreen(m_window) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // What the expose painted goes out to the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyProgress::~BusyProgress() {
    Close();
}

void BusyProgress::SetProgress(qint64 done, qint64 total) {
    if (m_window && !m_closed) m_window->SetProgress(done, total);
}

void BusyProgress::Close() {
    if (m_closed) return;
    m_closed = true;
    if (m_window) {
        if (m_borrowed) {
            m_window->setWindowTitle(m_borrowedCaption);
            m_window->PgBar->setValue(m_borrowedValue);
        } else {
            // A window system that gave the window the keyboard all the
            // same gives it back to the window that had it.
            const bool tookKeyboard = QApplication::activeWindow() == m_window;
            UnloadForm(m_window);
            if (tookKeyboard && m_active) m_active->activateWindow();
        }
    }
    QGuiApplication::restoreOverrideCursor();
}
