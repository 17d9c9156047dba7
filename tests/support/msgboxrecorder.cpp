/*
 * Puts recorders in place of the message-box and input-box presenters while alive. Each recorder
 * logs the request and answers from one shared queue of scripted answers: a fixed result, a key
 * pressed on the real box, or a prompt's text or cancel. The front answer is used only when it
 * fits the kind of request; otherwise the test fails, naming the box's title and text. The
 * destructor restores the previous presenters.
 */
#include "msgboxrecorder.h"

#include "platform/msgbox_gui.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Shows the box as the screen does and presses Key where its focus stands
// as soon as it is up.
MsgResult PressOnTheBox(const MsgBoxRequest& request, int key) {
    QTimer poll;
    poll.setInterval(5);
    // The timer polls every 5 ms while PresentMessageBox runs the box, because the box exists only
    // after that call has started.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, Qt::Key(key));
        // If the key leaves the box open, the test fails and the box is rejected so
        // PresentMessageBox can return.
        if (box->isVisible()) {
            QTest::qFail("the key left the message box open", __FILE__, __LINE__);
            box->reject();
        }
    });
    poll.start();
    return PresentMessageBox(request);
}

} // namespace

MsgBoxRecorder::MsgBoxRecorder() {
    m_previous = SetMsgBoxPresenter([this](const MsgBoxRequest& r) { return answer(r); });
    m_previousPrompt = SetInputBoxPresenter([this](const InputBoxRequest& r) { return answer(r); });
}

MsgBoxRecorder::~MsgBoxRecorder() {
    SetMsgBoxPresenter(std::move(m_previous));
    SetInputBoxPresenter(std::move(m_previousPrompt));
}

void MsgBoxRecorder::expect(MsgResult answer) {
    m_answers.append(answer);
}

void MsgBoxRecorder::expectKey(int key) {
    m_answers.append(KeyAnswer{key});
}

void MsgBoxRecorder::expectText(const QString& typed) {
    m_answers.append(PromptAnswer(typed));
}

void MsgBoxRecorder::expectPromptCancel() {
    m_answers.append(PromptAnswer());
}

MsgResult MsgBoxRecorder::answer(const MsgBoxRequest& request) {
    m_boxes.append(request);
    m_texts.append(request.text);
    // A result answer is returned without any box being shown.
    if (!m_answers.isEmpty() && std::holds_alternative<MsgResult>(m_answers.first()))
        return std::get<MsgResult>(m_answers.takeFirst());
    if (!m_answers.isEmpty() && std::holds_alternative<KeyAnswer>(m_answers.first()))
        return PressOnTheBox(request, std::get<KeyAnswer>(m_answers.takeFirst()).key);
    // With the queue empty and m_allowAny set, every box gets m_anyAnswer. A queue whose front
    // answer is a prompt answer falls through to the failure.
    if (m_answers.isEmpty() && m_allowAny) return m_anyAnswer;
    QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + request.title +
                            QStringLiteral(" / ") + request.text),
                 __FILE__, __LINE__);
    // After the failure, a fallback chosen from the box's buttons is returned: OK for OK only, No
    // for yes or no, Cancel otherwise.
    switch (request.buttons) {
    case MsgButtons::OKOnly:
        return MsgResult::OK;
    case MsgButtons::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

MsgBoxRecorder::PromptAnswer MsgBoxRecorder::answer(const InputBoxRequest& request) {
    m_prompts.append(request);
    m_texts.append(request.prompt);
    if (!m_answers.isEmpty() && std::holds_alternative<PromptAnswer>(m_answers.first()))
        return std::get<PromptAnswer>(m_answers.takeFirst());
    QTest::qFail(qPrintable(QStringLiteral("unexpected prompt: ") + request.title + QStringLiteral(" / ") +
                            request.prompt),
                 __FILE__, __LINE__);
    // A default PromptAnswer is the same as the cancel that expectPromptCancel queues.
    return PromptAnswer();
}
