#pragma once
// The one progress window. Touching it (Form<FrmSending>()) loads it: 4800 x
// 2250 twips, placed over MDImain (over the screen without one), bar at 0.
// Callers set the caption, show it, move the bar after each unit of work,
// let events run, and unload it before reporting the outcome. It disables
// nothing: callers guard their own actions.

#include "shell/windowprocs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QProgressBar;
class QPushButton;

class FrmSending : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    explicit FrmSending(QWidget* parent = nullptr);

    // Bar = done / total x 100; nothing for a total of 0 or less.
    void SetProgress(qint64 done, qint64 total);
    // Shows 취소, which runs onCancel once; an empty function hides it.
    // While it is offered the close box acts as 취소.
    void OfferCancel(std::function<void()> onCancel);
    // While waiting, the bar's text says the window waits for the server's
    // answer, so that a full bar is not taken for a sending that is over.
    void SetWaiting(bool waiting);

    QProgressBar* PgBar;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Cancel();

    std::function<void()> m_onCancel;
};

// Fills the progress hooks of core code with this window.
void InstallProgressWindow();

// The busy pointer and the progress window, captioned Caption, from its
// construction until Close() or its end, for work that holds the window
// thread without letting events run (a blocking read, a loop over grid rows).
// The window is shown and painted before the constructor returns: pending
// events other than user input run until the window system has it on
// screen. A progress window another operation already shows is borrowed:
// Close() gives back its caption and bar instead of unloading it.
class BusyProgress {
public:
    explicit BusyProgress(const QString& caption);
    ~BusyProgress();
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    // Bar = done / total x 100; a bar whose percentage changes repaints
    // itself at once, without events running.
    void SetProgress(qint64 done, qint64 total);
    // Pointer normal and window gone, before a message box that reports the
    // outcome; once only.
    void Close();

private:
    QPointer<FrmSending> m_window;
    QPointer<QWidget> m_active; // the window that had the keyboard
    bool m_borrowed = false;
    QString m_borrowedCaption;
    int m_borrowedValue = 0;
    bool m_closed = false;
};
