#include "msgboxrecorder.h"

#include <QTest>

MsgBoxRecorder::MsgBoxRecorder()
{
    m_previous = SetMsgBoxPresenter([this](const MsgBoxRequest& r) { return answer(r); });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    SetMsgBoxPresenter(std::move(m_previous));
}

void MsgBoxRecorder::expect(MsgResult answer)
{
    m_answers.append(answer);
}

QStringList MsgBoxRecorder::texts() const
{
    QStringList out;
    for (const auto& b : m_boxes)
        out << b.text;
    return out;
}

MsgResult MsgBoxRecorder::answer(const MsgBoxRequest& request)
{
    m_boxes.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (m_allowAny)
        return m_anyAnswer;
    QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + request.title + QStringLiteral(" / ") +
                            request.text),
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
