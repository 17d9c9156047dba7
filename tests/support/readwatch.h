#pragma once
// What a user sees while a workbook is read. While a ReadWatch lives, every
// read through the sheet reader reads the file as before and notes the
// pointer and the progress window at that moment ("read: ..."), and every
// message box notes the progress window when it opens ("box: ...") before
// the presenter installed earlier (a MsgBoxRecorder) answers it, with
// whatever else the test asks to note then.

#include "platform/msgbox.h"
#include "shell/FrmSending.h"
#include "shell/windowprocs.h"
#include "spreadsheet/ReadWorkbookToGrid.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProgressBar>
#include <QStringList>
#include <QWindow>

#include <functional>

// "읽는중 on screen at 0%" for a progress window the window system shows,
// "읽는중 not on screen ..." for one shown but not yet exposed, "no progress"
// without one.
inline QString ProgressShown() {
    auto* window = qobject_cast<FrmSending*>(FindForm(QStringLiteral("FrmSending")));
    if (!window || !window->isVisible()) return QStringLiteral("no progress");
    const bool exposed = window->windowHandle() && window->windowHandle()->isExposed();
    return QStringLiteral("%1 %2 at %3%")
        .arg(window->windowTitle(), exposed ? QStringLiteral("on screen") : QStringLiteral("not on screen"))
        .arg(window->PgBar->value());
}

// "pointer busy", "pointer normal" (no override cursor) or "pointer <shape>".
inline QString PointerShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (!cursor) return QStringLiteral("pointer normal");
    if (cursor->shape() == Qt::WaitCursor) return QStringLiteral("pointer busy");
    return QStringLiteral("pointer %1").arg(int(cursor->shape()));
}

// The pointer and the progress window: "pointer normal, no progress".
inline QString PointerAndProgress() {
    return PointerShown() + QStringLiteral(", ") + ProgressShown();
}

class ReadWatch {
public:
    ReadWatch() {
        m_previousReader = SetSheetReader([this](const QString& path) {
            seen << QStringLiteral("read: ") + PointerAndProgress();
            return m_previousReader ? m_previousReader(path) : ReadFirstSheet(path);
        });
        m_previousPresenter = SetMsgBoxPresenter([this](const MsgBoxRequest& request) {
            seen << QStringLiteral("box: ") + ProgressShown() +
                        (boxNote ? QStringLiteral(", ") + boxNote() : QString());
            return m_previousPresenter ? m_previousPresenter(request) : MsgResult::OK;
        });
    }
    ~ReadWatch() {
        SetSheetReader(std::move(m_previousReader));
        SetMsgBoxPresenter(std::move(m_previousPresenter));
    }
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    QStringList seen;
    // When set, what it tells is noted with each box too ("box: no
    // progress, count 7"): what else the user sees behind the box.
    std::function<QString()> boxNote;

private:
    SheetReader m_previousReader;
    MsgBoxPresenter m_previousPresenter;
};
