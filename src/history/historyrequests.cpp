#include "history/historyrequests.h"

#include "platform/cp949.h"
#include "server/connection.h"
#include "server/packets.h"
#include "server/replies.h"
#include "server/sendresults.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One request per key: build makes the key's frame, send sends it and waits
// for its answer, handle gets the position of the answer and gives the key's
// state. The loop stops at a refusal and at the ending of the program.
void RequestEach(const QStringList& keys, const HistoryRequestProgress& progress,
                 const std::function<QByteArray(const QString& key)>& build,
                 const std::function<ReplyResult(int index, const QByteArray& frame)>& send,
                 const std::function<KeyState(int position)>& handle, HistoryRequestOutcome& outcome) {
    outcome.states = QList<KeyState>(keys.size(), KeyState::NotAsked);
    for (int i = 0; i < keys.size(); ++i) {
        if (IsEnding()) {
            outcome.ended = true;
            return;
        }
        if (progress) progress(i);
        const QByteArray frame = build(keys.at(i));
        if (frame.isEmpty()) { // no frame for this key: nothing asked, nothing answered
            outcome.states[i] = KeyState::Unanswered;
            continue;
        }
        ++outcome.requested;
        // An answer that arrived before the program began ending is handled
        // too; then the loop stops.
        const ReplyResult reply = send(i, frame);
        if (reply.refused) {
            outcome.refused = true;
            outcome.states[i] = KeyState::Rejected;
            outcome.ended = IsEnding();
            return;
        }
        // No answer to either frame, or the handler's state.
        outcome.states[i] = reply.position == 0 ? KeyState::Unanswered : handle(reply.position);
        if (IsEnding()) { // a disconnect, or a data mismatch reported in the reply
            outcome.ended = true;
            return;
        }
    }
}

KeyState CancelState(int position) {
    // 8, a data mismatch, ends the program inside RecvCCR.
    return RecvCCR(position) == 0 ? KeyState::Accepted : KeyState::Rejected;
}

void DropReply(int position, const QString& why) {
    WriteLog(u"[CCR] "_s + why + u"; dropped: "_s +
             cp949::Decode(gRecvInfo->Search(position)->RecvMessage()));
    gRecvInfo->Delete(position);
}

} // namespace

HistoryRequestOutcome CancelSendings(const QString& userId, const QStringList& keys,
                                     const HistoryRequestProgress& progress) {
    HistoryRequestOutcome outcome;
    // A CCR names the SendTime of the sending it answers, as its CCQ carried
    // it: the one awaited takes its own reply only. The server may answer a
    // frame whose wait ran out while a later sending is awaited; that answer
    // still counts for its sending, unless the sending was answered already
    // (its first answer stands).
    QStringList named(keys.size()); // what each frame that went out names; empty when none went
    int awaited = -1;
    const auto sendingOf = [&named](const QByteArray& reply) {
        const QString sendTime = ReadCCR(reply).sendTime;
        for (int i = 0; i < named.size(); ++i)
            if (!named.at(i).isEmpty() && named.at(i) == sendTime) return i;
        return -1;
    };
    const ReplyClaim claim{.isOwn =
                               [&](const QByteArray& reply) {
                                   return awaited >= 0 && ReadCCR(reply).sendTime == named.at(awaited);
                               },
                           .applyOther =
                               [&](int position) {
                                   const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
                                   if (!entry) return;
                                   const int sending = sendingOf(entry->RecvMessage());
                                   if (sending < 0)
                                       DropReply(position, u"names no sending being cancelled"_s);
                                   else if (outcome.states.at(sending) != KeyState::Unanswered)
                                       DropReply(position,
                                                 u"a further answer for a sending answered already"_s);
                                   else
                                       outcome.states[sending] = CancelState(position);
                               }};
    RequestEach(
        keys, progress, [&userId](const QString& key) { return BuildCCQ(userId, key); },
        [&](int index, const QByteArray& frame) {
            awaited = index;
            named[index] = SendTimeNamed(frame);
            return RequestOwnReply(frame, u"CCR"_s, Resend::Once, claim);
        },
        CancelState, outcome);
    // Answers to earlier sendings that came with the last one's own.
    awaited = -1;
    if (!outcome.ended) ApplyQueuedReplies(u"CCR"_s, claim);
    outcome.ended = outcome.ended || IsEnding();
    return outcome;
}

HistoryRequestOutcome RequerySendings(const QString& userId, const QStringList& keys,
                                      const HistoryRequestProgress& progress) {
    HistoryRequestOutcome outcome;
    RequestEach(
        keys, progress, [&userId](const QString& key) { return BuildXIQ(userId, key); },
        [](int, const QByteArray& frame) { return RequestReply(frame, u"XIR"_s, true, true); },
        [](int position) {
            RecvXIR(position);
            return KeyState::Accepted;
        },
        outcome);
    return outcome;
}

QString CancelOutcomeText(const HistoryRequestOutcome& outcome) {
    QString text = u"전송 %1건이 취소되었습니다."_s.arg(outcome.Count(KeyState::Accepted)) + u"\r\n"_s +
                   u"서버가 거절한 전송: %1건"_s.arg(outcome.Count(KeyState::Rejected)) + u"\r\n"_s +
                   u"서버가 응답하지 않은 전송: %1건"_s.arg(outcome.Count(KeyState::Unanswered));
    const int notAsked = outcome.Count(KeyState::NotAsked);
    if (notAsked > 0) text += u"\r\n"_s + u"요청하지 못한 전송: %1건"_s.arg(notAsked);
    return text;
}
