#pragma once
// Records every message box and every InputBox prompt shown while it lives and
// answers each one from the answers the test queued, in one sequence: a save
// flow that asks, prompts and asks again is scripted in the order it runs. A
// box or prompt with no queued answer (or with an answer of the other kind)
// fails the running test and is answered with the choice that changes
// nothing, so no test ever blocks on a modal box. A box may instead be shown
// as the screen shows it and answered by a key, as a user answers it.

#include "platform/msgbox.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <variant>

class MsgBoxRecorder {
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    MsgBoxRecorder(const MsgBoxRecorder&) = delete;
    MsgBoxRecorder& operator=(const MsgBoxRecorder&) = delete;

    // Queue the answer of the next box.
    void expect(MsgResult answer);
    // Queue a key press as the answer of the next box: the box is shown by
    // the screen's presenter and Key (Qt::Key_Return, Qt::Key_Escape, ...) is
    // pressed where its focus stands; the box's answer to it is returned. A
    // key that leaves the box open fails the test and closes it.
    void expectKey(int key);
    // Queue the answer of the next prompt: the text typed and OK.
    void expectText(const QString& typed);
    // Queue the answer of the next prompt: Cancel.
    void expectPromptCancel();
    // Let every box through with OK/Yes/No... as given, without failing.
    void allowAny(MsgResult answer) {
        m_anyAnswer = answer;
        m_allowAny = true;
    }

    const QList<MsgBoxRequest>& boxes() const { return m_boxes; }
    const QList<InputBoxRequest>& prompts() const { return m_prompts; }
    // The texts of boxes and prompts (a prompt's text is its prompt) in the
    // order they were shown.
    QStringList texts() const { return m_texts; }
    int pending() const { return static_cast<int>(m_answers.size()); }
    void clear() {
        m_boxes.clear();
        m_prompts.clear();
        m_texts.clear();
    }

private:
    using PromptAnswer = std::optional<QString>;
    struct KeyAnswer {
        int key;
    };
    MsgResult answer(const MsgBoxRequest& request);
    PromptAnswer answer(const InputBoxRequest& request);
    QList<MsgBoxRequest> m_boxes;
    QList<InputBoxRequest> m_prompts;
    QStringList m_texts;
    QList<std::variant<MsgResult, PromptAnswer, KeyAnswer>> m_answers;
    MsgBoxPresenter m_previous;
    InputBoxPresenter m_previousPrompt;
    bool m_allowAny = false;
    MsgResult m_anyAnswer = MsgResult::OK;
};
