#pragma once
// Records every message box shown while it lives and answers each one from the
// answers the test queued. A box with no queued answer fails the running test
// (and is answered with the choice that changes nothing), so no test ever
// blocks on a modal box.

#include "platform/msgbox.h"

#include <QList>

class MsgBoxRecorder {
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    // Queue the answer of the next box.
    void expect(MsgResult answer);
    // Let every box through with OK/Yes/No... as given, without failing.
    void allowAny(MsgResult answer) { m_anyAnswer = answer; m_allowAny = true; }

    const QList<MsgBoxRequest>& boxes() const { return m_boxes; }
    QStringList texts() const;
    int pending() const { return static_cast<int>(m_answers.size()); }
    void clear() { m_boxes.clear(); }

private:
    MsgResult answer(const MsgBoxRequest& request);
    QList<MsgBoxRequest> m_boxes;
    QList<MsgResult> m_answers;
    MsgBoxPresenter m_previous;
    bool m_allowAny = false;
    MsgResult m_anyAnswer = MsgResult::OK;
};
