#include "addressbook/webupload.h"

#include "addressbook/detaillist.h"
#include "platform/msgbox.h"
#include "server/accountreplies.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/globals.h"
#include "shell/endprogram.h"
#include "shell/lookups.h"
#include "shell/progress.h"
#include "shell/writelog.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const WebUploadTable& DetailWebUpload() {
    static const WebUploadTable table{
        kDetailColName,
        kDetailColHandPhone,
        kDetailColFolder,
        u"웹서버로의 등록할 정보가 없습니다."_s,
        u"건의 주소 정보가 웹서버로 등록 요청 되었습니다."_s,
        u"웹서버로의 등록된 내용이 없습니다."_s,
    };
    return table;
}

const WebUploadTable& SearchWebUpload() {
    static const WebUploadTable table{
        1,
        2,
        -1,
        u"웹으로 등록할 정보가 없습니다."_s,
        u"건의 주소 정보가 웹으로 등록 요청 되었습니다."_s,
        u"웹으로 등록된 내용이 없습니다."_s,
    };
    return table;
}

bool IsEmptyWebListing(int gridRows, const GridText& text) {
    return gridRows <= 1 || (gridRows == 2 && text(1, 0).isEmpty());
}

QList<WebAddressRecord> CopyWebRows(const WebUploadTable& table, int gridRows, const GridText& text) {
    QList<WebAddressRecord> records;
    if (gridRows <= 1) return records;
    records.reserve(gridRows - 1);
    for (int r = 1; r < gridRows; ++r) {
        const int id = text(r, 0).toInt();
        WebAddressRecord record;
        record.folder = table.folderCol >= 0 ? text(r, table.folderCol) : GetParentName(id);
        record.name = text(r, table.nameCol);
        record.mobile = text(r, table.mobileCol); // the frame drops its dashes and blanks
        record.email = GetEMail(id);
        records.append(std::move(record));
    }
    return records;
}

QList<QByteArray> BuildWebFrames(const QString& userId, const QList<WebAddressRecord>& records) {
    QList<QByteArray> frames;
    frames.reserve((records.size() + kMaxRgqRecords - 1) / kMaxRgqRecords);
    for (qsizetype first = 0; first < records.size(); first += kMaxRgqRecords)
        frames.append(BuildRGQ(userId, records.mid(first, kMaxRgqRecords)));
    return frames;
}

namespace {

// An answer to an upload: RGR, or a refusal naming it.
enum class Answer { None, Reply, Refusal };

// Takes the oldest queued RGR or refusal naming it.
Answer TakeAnswer() {
    if (!gRecvInfo) return Answer::None;
    const int reply = gRecvInfo->SearchCMD(u"RGR"_s);
    const int refusal = gRecvInfo->SearchNOS(u"RGR"_s);
    const int at = reply == 0 ? refusal : refusal == 0 ? reply : std::min(reply, refusal);
    if (at == 0) return Answer::None;
    RecvRGR(at);
    return at == reply ? Answer::Reply : Answer::Refusal;
}

// Drops every queued answer: none can be the answer of a frame not sent yet.
void DropUnawaitedAnswers() {
    while (TakeAnswer() != Answer::None)
        WriteLog(u"[RGR] an answer no upload is waiting for; ignored"_s);
}

QString RecordRange(int first, int count) {
    return QString::number(first + 1) + u'-' + QString::number(first + count);
}

// Sends one frame and waits for its answer, once more after a wait that ran
// out. An RGR names nothing it answers: the frame's answer is the first one
// that comes while the frame is awaited. After two sends either send may be
// answered: the frame is done when both answers have come or the second
// send's wait has run out, so the other answer is dropped and never taken
// for the next frame's. Without any answer the frame is given up and owed
// nothing more. An answer that arrived before the program began ending
// still counts; None when the program is ending without one, or when the
// connection went down before a send (sent then tells whether the frame
// left at all).
Answer SendFrame(const QByteArray& frame, const QString& records, bool& sent, bool& disconnected) {
    DropUnawaitedAnswers();
    Answer answer = Answer::None;
    int answers = 0;
    // Takes queued answers up to the number of sends.
    const auto takeAnswers = [&answer, &answers, &records](int sends) {
        while (answers < sends) {
            const Answer taken = TakeAnswer();
            if (taken == Answer::None) return;
            if (++answers == 1)
                answer = taken;
            else
                WriteLog(u"[RGR] a second answer to records "_s + records + u", sent twice; ignored"_s);
        }
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (IsEnding()) return Answer::None;
        if (!IsConnected()) {
            disconnected = true;
            return Answer::None;
        }
        SendPacket(frame);
        sent = true;
        // One answer ends the first send's wait; the second send's lasts
        // until both sends are answered.
        WaitFor(
            [&takeAnswers, &answers, attempt] {
                takeAnswers(attempt);
                return answers == attempt;
            },
            kReplyWaitTicks);
        if (answers > 0 || IsEnding()) return answer;
    }
    WriteLog(u"[RGQ] no answer to either send of records "_s + records + u"; given up"_s);
    return Answer::None;
}

} // namespace

WebUploadResult UploadWebRecords(const QList<WebAddressRecord>& records,
                                 const std::function<void(int row)>& rowReached) {
    const int total = int(records.size());
    const QList<QByteArray> frames = BuildWebFrames(gUserID, records);
    WebUploadResult result;
    result.listed = total;
    ProgressOpen(u"전송중"_s);
    for (int r = 1; r <= total && !IsEnding() && !result.disconnected; ++r) {
        if (rowReached) rowReached(r);
        // A frame goes out once its last record is reached.
        if (r % kMaxRgqRecords == 0 || r == total) {
            const int first = (r - 1) / kMaxRgqRecords * kMaxRgqRecords;
            const int count = r - first;
            bool sent = false;
            const Answer answer = SendFrame(frames.at(first / kMaxRgqRecords), RecordRange(first, count),
                                            sent, result.disconnected);
            if (sent) result.sent += count;
            if (answer == Answer::Reply) result.confirmed += count;
        }
        if (!IsEnding()) ProgressSet(r, total);
    }
    ProgressClose();
    // Answers that came with the last frame's own (a second answer, or an
    // answer and a refusal in one read) answer nothing.
    DropUnawaitedAnswers();
    result.ended = IsEnding();
    const QString counts = QString::number(result.confirmed) + u" confirmed, "_s +
                           QString::number(result.sent - result.confirmed) + u" not confirmed, "_s +
                           QString::number(result.listed - result.sent) + u" not sent"_s;
    if (result.ended)
        WriteLog(u"[RGQ] the upload stopped as the program ends: "_s + counts);
    else if (result.disconnected)
        WriteLog(u"[RGQ] the connection is down: the upload stopped: "_s + counts);
    return result;
}

QString WebUploadText(const WebUploadTable& table, const WebUploadResult& result) {
    QString text =
        result.confirmed > 0 ? QString::number(result.confirmed) + table.finalCount : table.nothingSent;
    if (result.confirmed > 0 && result.confirmed < result.listed)
        text += u"\r나머지 "_s + QString::number(result.listed - result.confirmed) +
                u"건은 등록 확인을 받지 못했습니다."_s;
    if (result.disconnected) text += u"\r서버와 연결되어 있지 않아 등록을 중단하였습니다."_s;
    return text;
}

int RunWebUpload(const WebUploadTable& table, int gridRows, const GridText& text,
                 const std::function<void(int row)>& rowReached) {
    if (IsEmptyWebListing(gridRows, text)) {
        MsgPlain(table.emptyList);
        return 0;
    }
    const WebUploadResult result = UploadWebRecords(CopyWebRows(table, gridRows, text), rowReached);
    if (result.ended) return result.confirmed;
    MsgPlain(WebUploadText(table, result));
    return result.confirmed;
}
