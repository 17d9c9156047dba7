/*
 * Fills tblNotify with the notices the client lacks. DownloadMissingNotices works out the missing
 * range with MissingRange and sends one NFQ. It then passes each NFR reply's queue position to
 * RecvNFR, waiting for the next part, until RecvNFR returns 0 or no reply arrives. RecvNFR writes
 * each piece to the database as it arrives. The refresh call set with SetNoticeListRefresh lives
 * in a function-local static, so it can be installed before or after a download runs.
 */
#include "server/noticedownload.h"

#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "server/replies.h"
#include "server/wire.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

// The static is created on first use and holds at most one callback; a later setting replaces the
// earlier one.
std::function<void()>& NoticeListRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

bool Exec(QSqlQuery& query) {
    if (query.exec()) return true;
    WriteLog(u"[DB] "_s + query.lastError().text());
    return false;
}

// The first and last notice numbers to ask for, or false when none are
// missing; TableHasRows tells which of the two ranges it is.
bool MissingRange(qint64 noticeMax, qint64* first, qint64* last, bool* tableHasRows) {
    QSqlQuery query(gDBCon());
    query.prepare(u"SELECT COUNT(*), MAX(Layer) FROM tblNotify"_s);
    if (!Exec(query) || !query.next()) return false;
    *tableHasRows = query.value(0).toLongLong() > 0;
    if (!*tableHasRows) {
        *first = 1;
        *last = noticeMax;
        return true;
    }
    const qint64 highest = query.value(1).toLongLong();
    // Nothing is missing when NoticeMax is not above the highest stored number; with highest 40
    // and NoticeMax 45, notices 41 to 45 are asked for.
    if (noticeMax <= highest) return false;
    *first = highest + 1;
    *last = noticeMax;
    return true;
}

} // namespace

void SetNoticeListRefresh(std::function<void()> refresh) {
    NoticeListRefresh() = std::move(refresh);
}

void DownloadMissingNotices(qint64 noticeMax) {
    qint64 first = 0;
    qint64 last = 0;
    bool tableHasRows = false;
    if (!MissingRange(noticeMax, &first, &last, &tableHasRows)) return;

    ReplyResult piece = RequestReply(BuildNFQ(gUserID, first, last), u"NFR"_s, false, true);
    // A position of 0 means no reply came in time; a refusal also stops the loop.
    while (piece.position > 0 && !piece.refused) {
        if (RecvNFR(piece.position) == 0) break;
        piece = WaitNextPart(u"NFR"_s);
    }
    // When the wait reports ended, the deletion of rows above NoticeMax is skipped.
    if (piece.ended) return;

    if (tableHasRows) {
        QSqlQuery query(gDBCon());
        query.prepare(u"DELETE FROM tblNotify WHERE Layer > ?"_s);
        query.addBindValue(noticeMax);
        Exec(query);
    }
}

int RecvNFR(int index) {
    // Out of the queue first: the frame is all this handler needs.
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(index) : nullptr;
    if (!entry) return 0;
    const QByteArray frame = entry->RecvMessage();
    gRecvInfo->Delete(index);

    if (!LengthMatches(frame)) return 0;
    const NfrReply piece = ReadNFR(frame);

    if (piece.piece == u"S") {
        QSqlQuery find(gDBCon());
        find.prepare(u"SELECT Layer FROM tblNotify WHERE Layer = ?"_s);
        find.addBindValue(piece.noticeNo);
        // A failed lookup counts as not stored, so an INSERT is tried.
        const bool stored = Exec(find) && find.next();
        QSqlQuery write(gDBCon());
        if (stored) {
            // Delivered again: the pieces that follow rebuild its message.
            write.prepare(u"UPDATE tblNotify SET Title = ?, Message = '' WHERE Layer = ?"_s);
            write.addBindValue(piece.text);
            write.addBindValue(piece.noticeNo);
        } else {
            write.prepare(u"INSERT INTO tblNotify(Layer, Title, Message) VALUES (?, ?, '')"_s);
            write.addBindValue(piece.noticeNo);
            write.addBindValue(piece.text);
        }
        Exec(write);
        return 1;
    }

    const bool last = piece.piece == u"F";
    // A piece of unknown kind ends the download without touching the database.
    if (!last && piece.piece != u"C" && piece.piece != u"E") return 0;

    // "||" joins texts in SQLite ("+" would add them as numbers).
    QSqlQuery append(gDBCon());
    append.prepare(u"UPDATE tblNotify SET Message = Message || ? WHERE Layer = ?"_s);
    append.addBindValue(piece.text);
    append.addBindValue(piece.noticeNo);
    Exec(append);
    // "C" and "E" return 1, which keeps DownloadMissingNotices waiting for the next part.
    if (!last) return 1;

    // The refresh runs only when one is installed; "F" still returns 0 either way, ending the
    // download.
    if (const auto& refresh = NoticeListRefresh()) refresh();
    return 0;
}
