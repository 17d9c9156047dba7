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

// The sends of one upload that wait for their answer, oldest first, each as
// the frame it carried. An RGR names nothing it answers, so each answer (an
// RGR or a refusal) settles the oldest send still owed; a resend leaves the
// frame's first send owed too. A frame counts as confirmed when an RGR
// settled any of its sends, whenever that answer came.
class OwedSends {
public:
    explicit OwedSends(qsizetype frames) : m_confirmed(frames, false), m_refused(frames, false) {}

    void Sent(int frame) { m_owed.append(frame); }

    // Takes every queued RGR and refusal naming it, in arrival order.
    void TakeQueued() {
        while (gRecvInfo) {
            const int reply = gRecvInfo->SearchCMD(u"RGR"_s);
            const int refusal = gRecvInfo->SearchNOS(u"RGR"_s);
            const int at = reply == 0 ? refusal : refusal == 0 ? reply : std::min(reply, refusal);
            if (at == 0) return;
            RecvRGR(at);
            if (m_owed.isEmpty()) {
                WriteLog(u"[RGR] an answer no upload is waiting for; ignored"_s);
                continue;
            }
            const int frame = m_owed.takeFirst();
            if (at == reply)
                m_confirmed[frame] = true;
            else
                m_refused[frame] = true;
        }
    }

    // The frame's wait is over: confirmed, or refused.
    bool Settled(int frame) const { return m_confirmed.at(frame) || m_refused.at(frame); }
    bool Confirmed(int frame) const { return m_confirmed.at(frame); }

private:
    QList<int> m_owed;
    QList<bool> m_confirmed;
    QList<bool> m_refused;
};

} // namespace

WebUploadResult UploadWebRecords(const QList<WebAddressRecord>& records,
                                 const std::function<void(int row)>& rowReached) {
    const int total = int(records.size());
    const QList<QByteArray> frames = BuildWebFrames(gUserID, records);
    WebUploadResult result;
    result.listed = total;
    OwedSends sends(frames.size());
    ProgressOpen(u"전송중"_s);
    for (int r = 1; r <= total && !IsEnding() && !result.disconnected; ++r) {
        if (rowReached) rowReached(r);
        // A frame goes out once its last record is reached, and once more
        // after a wait that ran out.
        if (r % kMaxRgqRecords == 0 || r == total) {
            const int frame = (r - 1) / kMaxRgqRecords;
            sends.TakeQueued();
            for (int attempt = 0; attempt < 2 && !sends.Settled(frame) && !IsEnding(); ++attempt) {
                if (!IsConnected()) {
                    result.disconnected = true;
                    break;
                }
                SendPacket(frames.at(frame));
                sends.Sent(frame);
                WaitFor(
                    [&] {
                        sends.TakeQueued();
                        return sends.Settled(frame);
                    },
                    kReplyWaitTicks);
            }
        }
        ProgressSet(r, total);
    }
    sends.TakeQueued();
    ProgressClose();
    for (qsizetype f = 0; f < frames.size(); ++f)
        if (sends.Confirmed(int(f)))
            result.confirmed += int(std::min<qsizetype>(kMaxRgqRecords, total - f * kMaxRgqRecords));
    if (result.disconnected) WriteLog(u"[RGQ] the connection is down: the upload stopped"_s);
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
    MsgPlain(WebUploadText(table, result));
    return result.confirmed;
}
