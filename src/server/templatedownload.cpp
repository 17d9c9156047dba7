#include "server/templatedownload.h"

#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "server/replies.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The frame at index, taken out of the queue; empty when there is none.
QByteArray TakeEntry(int index) {
    if (!gRecvInfo) return {};
    const RecvMsgPtr entry = gRecvInfo->Search(index);
    if (!entry) return {};
    QByteArray frame = entry->RecvMessage();
    gRecvInfo->Delete(index);
    return frame;
}

// Runs a statement with its values bound; a failing one is skipped.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& values) {
    if (!q.prepare(sql)) return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

bool Exists(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    return Run(q, sql, values) && q.next();
}

// Trailing blanks (U+0020) removed.
QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

// A two-digit number field as the tables keep it ("01").
QString Number2(int value) {
    return FillZero(value, 2);
}

// One emoticon list of a CTR: the user's rows of the list's subject are
// marked when still offered and deleted when not; the offered IDs the user
// lacks are appended to missing under the list's letter.
void ApplyOfferedList(const QStringList& ids, const QString& subject, const QString& letter,
                      QList<TemplateRequest>& missing) {
    QSqlQuery q(gDBCon());
    Run(q, u"UPDATE tblMyMsg SET NewFlag = 0 WHERE Type = 'T' AND SubjectNo = ?"_s, {subject});
    for (const QString& id : ids) {
        if (Exists(u"SELECT ID FROM tblMyMsg WHERE ID = ? AND Type = 'T' AND SubjectNo = ? AND User_ID = ?"_s,
                   {id, subject, gUserID}))
            Run(q, u"UPDATE tblMyMsg SET NewFlag = 1 WHERE ID = ? AND Type = 'T' AND SubjectNo = ?"_s,
                {id, subject});
        else
            missing.append(TemplateRequest{letter, id});
    }
    Run(q, u"DELETE FROM tblMyMsg WHERE NewFlag = 0 AND Type = 'T' AND SubjectNo = ? AND User_ID = ?"_s,
        {subject, gUserID});
}

void ReportProgress(const DownloadProgress& progress, int asked, int received) {
    if (!progress || asked <= 0) return;
    const int percent = static_cast<int>(std::clamp<qint64>(qint64(received) * 100 / asked, 0, 100));
    progress(percent);
    // Let the label show it before the next part is read.
    QCoreApplication::processEvents();
}

} // namespace

QString ReceivingText(int percent) {
    return QString::number(percent) + u"% 수신중"_s;
}

DownloadOutcome DownloadTemplates(const DownloadProgress& progress) {
    const ReplyResult ctr = RequestReply(BuildCTQ(gUserID), u"CTR"_s, true, true);
    if (ctr.ended && ctr.position == 0) return DownloadOutcome::Incomplete;
    if (ctr.refused) return DownloadOutcome::Refused;
    if (ctr.position == 0) return DownloadOutcome::NoReply;
    // A reply that arrived before the program began ending is applied; the
    // requests it leads to are not sent.
    const bool completed = RecvCTR(ctr.position, progress);
    return completed && !ctr.ended ? DownloadOutcome::Completed : DownloadOutcome::Incomplete;
}

bool RecvCTR(int index, const DownloadProgress& progress) {
    // Out of the queue before any wait: a requester dropping stale entries
    // inside the wait would shift its position.
    const QByteArray frame = TakeEntry(index);
    if (frame.isEmpty()) return false;
    const CtrReply ctr = ReadCTR(frame);
    // Lists cut short would delete every emoticon row they fail to name.
    if (!ctr.countFits) return false;

    QList<TemplateRequest> missing;
    {
        DbTransaction transaction;
        ApplyOfferedList(ctr.firstIds, u"01"_s, u"B"_s, missing);
        ApplyOfferedList(ctr.secondIds, u"02"_s, u"N"_s, missing);
        transaction.commit();
    }
    if (missing.isEmpty()) return true;

    // The missing IDs in requests of at most kMaxCfqItems, each read to its
    // last part; progress counts over all of them.
    const int asked = static_cast<int>(missing.size());
    int received = 0;
    for (qsizetype from = 0; from < missing.size(); from += kMaxCfqItems) {
        const QList<TemplateRequest> batch = missing.mid(from, kMaxCfqItems);
        ReplyResult part = RequestReply(BuildCFQ(gUserID, batch), u"CFR"_s, false, true);
        for (;;) {
            if (part.position == 0) return false;
            int count = 0;
            const QString endFlag = RecvCFR(part.position, &count);
            if (IsEnding()) return false;
            received += count;
            ReportProgress(progress, asked, received);
            if (endFlag == u"E") break;
            part = WaitNextPart(u"CFR"_s);
        }
    }
    return true;
}

QString RecvCFR(int index, int* count) {
    if (count) *count = 0;
    const QByteArray frame = TakeEntry(index);
    if (frame.isEmpty()) return {};
    const CfrReply cfr = ReadCFR(frame);

    // First the groups and subjects the part's items need (these wait for
    // their replies), then the items themselves in one transaction. The
    // checks read only the group and subject tables, which the items do not
    // touch, so the order gives the same rows as item by item.
    bool groupsRequested = false;
    QSet<int> subjectsRequested; // groups whose subjects this part asked for
    for (const TemplateItem& item : cfr.items) {
        const QString group = Number2(item.groupNo);
        if (!groupsRequested &&
            !Exists(u"SELECT GroupNo FROM tblGroup WHERE Type = 'W' AND GroupNo = ?"_s, {group})) {
            groupsRequested = true;
            // A reply that arrived before the program began ending is
            // stored; the part's items are not.
            const ReplyResult grr = RequestReply(BuildGRQ(gUserID), u"GRR"_s, true, true);
            if (grr.position != 0) RecvGRR(grr.position);
            if (grr.ended) return {};
        }
        if (!subjectsRequested.contains(item.groupNo) &&
            !Exists(u"SELECT SubjectNo FROM tblSubject WHERE Type = 'W' AND GroupNo = ? AND SubjectNo = ?"_s,
                    {group, Number2(item.subjectNo)})) {
            subjectsRequested.insert(item.groupNo);
            const ReplyResult sur = RequestReply(BuildSUQ(gUserID, item.groupNo), u"SUR"_s, true, true);
            if (sur.position != 0) RecvSUR(sur.position);
            if (sur.ended) return {};
        }
    }

    DbTransaction transaction;
    QSqlQuery q(gDBCon());
    const QString insert =
        u"INSERT INTO tblMyMsg(Type, GroupNo, SubjectNo, ID, Title, Content, User_Id, NewFlag) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, 0)"_s;
    for (const TemplateItem& item : cfr.items) {
        // The emoticon row: only the two lists have a subject of their own.
        QString subject;
        if (item.list == u"B")
            subject = u"01"_s;
        else if (item.list == u"N")
            subject = u"02"_s;
        if (!subject.isEmpty())
            Run(q, insert, {u"T"_s, u"01"_s, subject, item.messageId, item.title, item.content, gUserID});
        // The library row, once per user.
        if (!Exists(u"SELECT ID FROM tblMyMsg WHERE Type = 'W' AND ID = ? AND User_Id = ?"_s,
                    {item.messageId, gUserID}))
            Run(q, insert,
                {u"W"_s, Number2(item.groupNo), Number2(item.subjectNo), item.messageId, item.title,
                 item.content, gUserID});
    }
    transaction.commit();

    if (count) *count = static_cast<int>(cfr.items.size());
    return cfr.endFlag;
}

void RecvGRR(int index) {
    const QByteArray frame = TakeEntry(index);
    if (frame.isEmpty()) return;
    const GrrReply grr = ReadGRR(frame);
    DbTransaction transaction;
    QSqlQuery q(gDBCon());
    Run(q, u"DELETE FROM tblGroup WHERE Type = 'W'"_s, {});
    for (const GroupRecord& g : grr.groups)
        Run(q, u"INSERT INTO tblGroup(Type, GroupNo, GroupName) VALUES('W', ?, ?)"_s,
            {Number2(g.number), WithoutTrailingBlanks(g.name)});
    transaction.commit();
}

void RecvSUR(int index) {
    const QByteArray frame = TakeEntry(index);
    if (frame.isEmpty()) return;
    const SurReply sur = ReadSUR(frame);
    const QString group = Number2(sur.groupNo);
    DbTransaction transaction;
    QSqlQuery q(gDBCon());
    Run(q, u"DELETE FROM tblSubject WHERE Type = 'W' AND GroupNo = ?"_s, {group});
    for (const SubjectRecord& s : sur.subjects)
        Run(q, u"INSERT INTO tblSubject(Type, GroupNo, SubjectNo, SubjectName) VALUES('W', ?, ?, ?)"_s,
            {group, Number2(s.number), WithoutTrailingBlanks(s.name)});
    transaction.commit();
}
