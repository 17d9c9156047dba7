#include "history/historyrequests.h"

#include "server/connection.h"
#include "server/packets.h"
#include "server/sendresults.h"
#include "shell/endprogram.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One request per key; handle gets the position of each reply, counts it in
// the outcome and tells whether the loop goes on.
HistoryRequestOutcome RequestEach(const QStringList& keys, const HistoryRequestProgress& progress,
                                  const std::function<QByteArray(const QString& key)>& build,
                                  const QString& replyCode,
                                  const std::function<bool(int position, HistoryRequestOutcome&)>& handle) {
    HistoryRequestOutcome outcome;
    int i = 0;
    for (; i < keys.size(); ++i) {
        if (IsEnding()) {
            outcome.ended = true;
            break;
        }
        if (progress) progress(i);
        const QByteArray frame = build(keys.at(i));
        if (frame.isEmpty()) { // no frame for this key: nothing asked, nothing answered
            ++outcome.unanswered;
            continue;
        }
        ++outcome.requested;
        const ReplyResult reply = RequestReply(frame, replyCode, true, true);
        if (IsEnding()) {
            outcome.ended = true;
            break;
        }
        if (reply.refused) {
            outcome.refused = true;
            ++outcome.rejected;
            ++i;
            break;
        }
        if (reply.position == 0) { // no answer to either frame
            ++outcome.unanswered;
            continue;
        }
        if (!handle(reply.position, outcome)) {
            outcome.ended = IsEnding();
            ++i;
            break;
        }
    }
    outcome.notAsked = int(keys.size()) - i;
    return outcome;
}

} // namespace

HistoryRequestOutcome CancelSendings(const QString& userId, const QStringList& keys,
                                     const HistoryRequestProgress& progress) {
    return RequestEach(
        keys, progress, [&userId](const QString& key) { return BuildCCQ(userId, key); }, u"CCR"_s,
        [](int position, HistoryRequestOutcome& outcome) {
            const int result = RecvCCR(position);
            // 8: the data mismatch has ended the program.
            if (result == 8 || IsEnding()) return false;
            ++(result == 0 ? outcome.accepted : outcome.rejected);
            return true;
        });
}

HistoryRequestOutcome RequerySendings(const QString& userId, const QStringList& keys,
                                      const HistoryRequestProgress& progress) {
    return RequestEach(
        keys, progress, [&userId](const QString& key) { return BuildXIQ(userId, key); }, u"XIR"_s,
        [](int position, HistoryRequestOutcome& outcome) {
            RecvXIR(position);
            ++outcome.accepted;
            return true;
        });
}

QString CancelOutcomeText(const HistoryRequestOutcome& outcome) {
    QString text = u"전송 %1건이 취소되었습니다."_s.arg(outcome.accepted) + u"\r\n"_s +
                   u"서버가 거절한 전송: %1건"_s.arg(outcome.rejected) + u"\r\n"_s +
                   u"서버가 응답하지 않은 전송: %1건"_s.arg(outcome.unanswered);
    if (outcome.notAsked > 0) text += u"\r\n"_s + u"요청하지 못한 전송: %1건"_s.arg(outcome.notAsked);
    return text;
}
