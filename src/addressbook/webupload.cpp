#include "addressbook/webupload.h"

#include "addressbook/detaillist.h"
#include "platform/msgbox.h"
#include "server/accountreplies.h"
#include "server/connection.h"
#include "server/globals.h"
#include "shell/endprogram.h"
#include "shell/lookups.h"
#include "shell/progress.h"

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

int UploadWebRecords(const QList<WebAddressRecord>& records, const std::function<void(int row)>& rowReached) {
    const int total = int(records.size());
    const QList<QByteArray> frames = BuildWebFrames(gUserID, records);
    int accepted = 0;
    ProgressOpen(u"전송중"_s);
    for (int r = 1; r <= total && !IsEnding(); ++r) {
        if (rowReached) rowReached(r);
        // A frame goes out once its last record is reached.
        if (r % kMaxRgqRecords == 0 || r == total) {
            const int frameRecords = (r - 1) % kMaxRgqRecords + 1;
            const ReplyResult reply = RequestReply(frames.at((r - 1) / kMaxRgqRecords), u"RGR"_s, true, true);
            if (reply.position > 0) {
                RecvRGR(reply.position);
                accepted += frameRecords;
            }
        }
        ProgressSet(r, total);
    }
    ProgressClose();
    return accepted;
}

int RunWebUpload(const WebUploadTable& table, int gridRows, const GridText& text,
                 const std::function<void(int row)>& rowReached) {
    if (IsEmptyWebListing(gridRows, text)) {
        MsgPlain(table.emptyList);
        return 0;
    }
    const int accepted = UploadWebRecords(CopyWebRows(table, gridRows, text), rowReached);
    if (accepted > 0)
        MsgPlain(QString::number(accepted) + table.finalCount);
    else
        MsgPlain(table.nothingSent);
    return accepted;
}
