#include "msgboxrecorder.h"

#include <QTest>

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

void MsgBoxRecorder::expectText(const QString& typed) {
    m_answers.append(PromptAnswer(typed));
}

void MsgBoxRecorder::expectPromptCancel() {
    m_answers.append(PromptAnswer());
}

MsgResult MsgBoxRecorder::answer(const MsgBoxRequest& request) {
    m_boxes.append(request);
    m_texts.append(request.text);
    if (!m_answers.isEmpty() && std::holds_alternative<MsgResult>(m_answers.first()))
        return std::get<MsgResult>(m_answers.takeFirst());
    if (m_answers.isEmpty() && m_allowAny) return m_anyAnswer;
    QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + request.title +
                            QStringLiteral(" / ") + request.text),
                 __FILE__, __LINE__);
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
    return PromptAnswer();
}
