#pragma once
// The one progress window. Touching it (Form<FrmSending>()) loads it: 4800 x
// 2250 twips, placed over MDImain (over the screen without one), bar at 0.
// Callers set the caption, show it, move the bar after each unit of work,
// let events run, and unload it before reporting the outcome. It disables
// nothing: callers guard their own actions.

#include "shell/windowprocs.h"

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
