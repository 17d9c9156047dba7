#include "history/historyrequests.h"

#include "server/connection.h"
#include "server/packets.h"
#include "server/sendresults.h"
#include "shell/endprogram.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One request per key; handle gets the position of each reply and tells
// whether the loop goes on.
HistoryRequestOutcome RequestEach(const QStringList& keys, const HistoryRequestProgress& progress,
                                  const std::function<QByteArray(const QString& key)>& build,
                                  const QString& replyCode, const std::function<bool(int position)>& handle) {
    HistoryRequestOutcome outcome;
    for (int i = 0; i < keys.size(); ++i) {
        if (IsEnding()) {
            outcome.ended = true;
            break;
        }
        if (progress) progress(i);
        const QByteArray frame = build(keys.at(i));
        if (frame.isEmpty()) continue;
        ++outcome.requested;
        const ReplyResult reply = RequestReply(frame, replyCode, true, true);
        if (IsEnding()) {
            outcome.ended = true;
            break;
        }
        if (reply.refused) {
            outcome.refused = true;
            break;
        }
        if (reply.position == 0) continue; // no answer to either frame
        if (!handle(reply.position)) {
            outcome.ended = IsEnding();
            break;
        }
    }
    return outcome;
}

} // namespace

HistoryRequestOutcome CancelSendings(const QString& userId, const QStringList& keys,
                                     const HistoryRequestProgress& progress) {
    return RequestEach(
        keys, progress, [&userId](const QString& key) { return BuildCCQ(userId, key); }, u"CCR"_s,
        [](int position) {
            // 8: the data mismatch has ended the program.
            return RecvCCR(position) != 8 && !IsEnding();
        });
}

HistoryRequestOutcome RequerySendings(const QString& userId, const QStringList& keys,
                                      const HistoryRequestProgress& progress) {
    return RequestEach(
        keys, progress, [&userId](const QString& key) { return BuildXIQ(userId, key); }, u"XIR"_s,
        [](int position) {
            RecvXIR(position);
            return true;
        });
}
