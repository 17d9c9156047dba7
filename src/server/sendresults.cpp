#include "server/sendresults.h"

#include "platform/cp949.h"
#include "platform/msgbox.h"
#include "server/balance.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/packets.h"
#include "server/replies.h"
#include "server/wire.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/keptquery.h"
#include "shell/numberlist.h"
#include "shell/writelog.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Width of the running number of a recipient in every reply and push.
constexpr int kRunningNoWidth = 7;

MismatchWindowHooks& WindowHooks() {
    static MismatchWindowHooks hooks;
    return hooks;
}

// The frame at index, taken out of the receive queue. False when there is no
// such entry (no queue, a position out of range).
bool TakeFrame(int index, QByteArray* frame) {
    if (!gRecvInfo) return false;
    const RecvMsgPtr entry = gRecvInfo->Search(index);
    if (!entry) return false;
    *frame = entry->RecvMessage();
    gRecvInfo->Delete(index);
    return true;
}

// True when the Width bytes at Pos (1-based) lie inside the frame and are all
// ASCII digits. Blanks do not count: a running number is seven digits.
bool DigitsAt(const QByteArray& frame, int pos, int width) {
    if (pos < 1 || qint64(pos) - 1 + width > frame.size()) return false;
    for (int i = pos - 1; i < pos - 1 + width; ++i) {
        if (!IsAsciiDigit(QChar::fromLatin1(frame.at(i)))) return false;
    }
    return true;
}

// One statement prepared once on the program's connection and kept, run
// with positional values, or with values bound by name and kept until bound
// again; a failure is left for the caller to skip. A statement run for every
// row binds by name and binds once what its rows share: Qt spells out each
// position as a name of its own at every bind, which costs more than the
// row's write.
class Statement {
public:
    explicit Statement(const QString& sql) : m_query(KeptQuery(sql)) {}
    bool run(std::initializer_list<QVariant> values) { return Run(values); }
    bool run(const QVariantList& values) { return Run(values); }
    void bind(const QString& name, const QVariant& value) {
        if (m_query) m_query->bindValue(name, value);
    }
    bool exec() { return m_query && m_query->exec(); }
    int affected() const { return m_query->numRowsAffected(); }
    QSqlQuery& query() { return *m_query; }

private:
    template <typename Values> bool Run(const Values& values) {
        if (!m_query) return false;
        int i = 0;
        for (const QVariant& v : values)
            m_query->bindValue(i++, v);
        return m_query->exec();
    }

    QSqlQuery* m_query;
};

// The names the statements bind by.
const QString kUserName = u":user"_s;
const QString kPageName = u":page"_s;

// A recipient named by an SCR or MCR.
struct Accepted {
    bool valid = false; // its running number is seven digits
    int runningNo = 0;
    QString code; // ReturnCode to store
};

// Who moves a page's counts: an answer to a packet, delivery results (SRR)
// or downloaded results (XCN).
enum class Recount { Answer, Results, Download };

// The page's counts as each writer leaves them, from the number of its rows
// accepted or delivered (%1, "Return" '1'), failed or not accepted yet (%2,
// '2') and cancelled (%3, '3'). After an answer the rest of TotCount is
// failed: the recipients of later packets, whose rows are not written yet,
// count as failed until they are accepted. After delivery results the rest
// of TotCount is sent. Downloaded results make TotCount the sum of the three.
// Once every row of a page is written, all three hold, for a page no
// completion push closed, the same counts:
//     TotCount = its rows, SendCount = rows '1', ErrCount = rows '2',
//     CancelCount = rows '3'
// (a row of a status no count reads, stored from a download, breaks it: the
// page is then recounted from its rows). A recount and a move write the same
// formula: the one from the rows' counts, the other from the stored counts
// plus what the rows moved.
constexpr const char16_t* kPageCounts[] = {
    /* Answer   */ u"SendCount = %1, CancelCount = %3, ErrCount = MAX(TotCount - (%1 + %3), 0)",
    /* Results  */ u"ErrCount = %2, CancelCount = %3, SendCount = TotCount - (%2 + %3)",
    /* Download */ u"TotCount = %1 + %2 + %3, SendCount = %1, ErrCount = %2, CancelCount = %3",
};

// A page a completion push closed as wholly delivered: its counts say so
// whatever its rows say. An answer leaves it so, as it would be had the
// answer come first; delivery results recount it from its rows.
const QString kClosedAsDelivered =
    u"ReturnTime <> '' AND ErrCount = 0 AND CancelCount = 0 AND SendCount = TotCount"_s;

// How many rows of a page, or of some of its rows, stand at each status the
// counts read ("Return" '1', '2', '3') and at any other.
struct StatusCounts {
    int delivered = 0;
    int failed = 0;
    int cancelled = 0;
    int other = 0;
    bool copiesLeft = false; // counted over named rows: the page has a copy left

    void Add(const QString& status) {
        if (status == u"1")
            ++delivered;
        else if (status == u"2")
            ++failed;
        else if (status == u"3")
            ++cancelled;
        else
            ++other;
    }
};

// Which rows of a page a count reads: all; those numbered in a list (each
// once), with whether the page has any copy (tblFailMsg) left; or only those
// of them whose copy stands.
enum class Rows { All, Named, NamedWithCopies };

// Named numbers are read, and written, in one walk of the page's key when
// each lies at most this far past the one before: a walk passes over at
// most three numbers not named for each named.
constexpr qint64 kWalkGap = 4;

// How a count finds the rows it reads: the whole page; a walk of the page's
// key from the first named number to the last, passing over none or some;
// each named number found by its key, the page's copies looked for or the
// named rows' own.
enum class CountBy { Page, Walk, WalkPassingOver, ByKey, ByKeyWithCopies };

CountBy ChooseCount(Rows rows, const QList<qint64>& layers) {
    if (rows == Rows::All) return CountBy::Page;
    if (rows == Rows::NamedWithCopies) return CountBy::ByKeyWithCopies;
    if (layers.isEmpty()) return CountBy::ByKey;
    const qint64 span = layers.constLast() - layers.constFirst() + 1;
    if (span > kWalkGap * layers.size()) return CountBy::ByKey;
    return span == layers.size() ? CountBy::Walk : CountBy::WalkPassingOver;
}

// The names a walk binds besides the page's: its first and last numbers,
// and the number from which its bytes (one or more a number) are laid out.
const QString kFirstName = u":first"_s;
const QString kLastName = u":last"_s;
const QString kFromName = u":from"_s;

// The rows of tblSendNo (row: its alias with the dot, or empty) that a walk
// of the page's key from :first to :last reads: what the count and the
// write of a run share.
QString WalkCondition(const QString& row) {
    return row + u"User_ID = :user AND "_s + row + u"SendTime = :page AND "_s + row +
           u"Layer BETWEEN :first AND :last"_s;
}

// Binds what WalkCondition names for a walk of the page sendTime from first
// to last, and, when the statement lays out bytes by number (laidOut), the
// number they start from, first.
void BindWalk(Statement& walk, const QString& sendTime, qint64 first, qint64 last, bool laidOut) {
    walk.bind(kUserName, gUserID);
    walk.bind(kPageName, sendTime);
    walk.bind(kFirstName, first);
    walk.bind(kLastName, last);
    if (laidOut) walk.bind(kFromName, first);
}

// The statement of each way of counting, in the order of CountBy.
const QString& CountSql(CountBy by) {
    static const std::array<QString, 5> sql = [] {
        // All the rows, then those at each status; the others are the
        // rest (a list of values, as in NOT IN, would build a table of its
        // own at every run).
        const QString counts =
            u"SELECT COUNT(*), COUNT(CASE WHEN n.\"Return\" = '1' THEN 1 END), "
            "COUNT(CASE WHEN n.\"Return\" = '2' THEN 1 END), COUNT(CASE WHEN n.\"Return\" = '3' THEN 1 END), "_s;
        const QString copiesLeft =
            u"EXISTS (SELECT 1 FROM tblFailMsg WHERE User_ID = :copyUser AND SendTime = :copyPage) "_s;
        const QString walk = counts + copiesLeft + u"FROM tblSendNo n WHERE "_s + WalkCondition(u"n."_s);
        // A CROSS JOIN keeps the listed numbers first.
        const QString byKey =
            u" CROSS JOIN tblSendNo n ON n.User_ID = :user AND n.SendTime = :page AND n.Layer = j.value"_s;
        return std::array<QString, 5>{
            counts + u"0 FROM tblSendNo n WHERE n.User_ID = :user AND n.SendTime = :page"_s, walk,
            walk + u" AND substr(:named, n.Layer - :from + 1, 1) = x'01'"_s,
            counts + copiesLeft + u"FROM json_each(:layers) j"_s + byKey,
            counts +
                u"0 FROM json_each(:layers) j CROSS JOIN tblFailMsg f "
                "ON f.User_ID = :copyUser AND f.SendTime = :copyPage AND f.Layer = j.value"_s +
                byKey};
    }();
    return sql[size_t(by)];
}

// One byte for each number from the first of layers (ascending) to its
// last: 1 where it is named, 0 where a walk passes over it.
QByteArray NamedMask(const QList<qint64>& layers) {
    QByteArray mask(layers.constLast() - layers.constFirst() + 1, '\0');
    for (const qint64 layer : layers)
        mask[layer - layers.constFirst()] = '\1';
    return mask;
}

// Binds what the count's statement names: the page, and the named numbers
// as its way of counting reads them.
void BindCount(Statement& count, CountBy by, const QString& sendTime, const QList<qint64>& layers) {
    static const QString copyUser = u":copyUser"_s, copyPage = u":copyPage"_s, named = u":named"_s,
                         list = u":layers"_s;
    if (by == CountBy::Walk || by == CountBy::WalkPassingOver) {
        const bool passingOver = by == CountBy::WalkPassingOver;
        BindWalk(count, sendTime, layers.constFirst(), layers.constLast(), passingOver);
        if (passingOver) count.bind(named, NamedMask(layers));
    } else {
        count.bind(kUserName, gUserID);
        count.bind(kPageName, sendTime);
    }
    if (by == CountBy::Page) return;
    count.bind(copyUser, gUserID);
    count.bind(copyPage, sendTime);
    if (by == CountBy::ByKey || by == CountBy::ByKeyWithCopies) count.bind(list, JsonNumberList(layers));
}

// The page's rows that rows names (layers, each once; in ascending order for
// Rows::Named), by status, in one pass without sorting or a temporary table.
// Named numbers close together are read in one walk of the page's key from
// the first to the last, the numbers between that are not named passed over
// by the key alone; others each found by its key, the listed numbers leading.
// Nothing when the count cannot be read.
std::optional<StatusCounts> CountStatuses(const QString& sendTime, Rows rows = Rows::All,
                                          const QList<qint64>& layers = {}) {
    const CountBy by = ChooseCount(rows, layers);
    Statement count(CountSql(by));
    BindCount(count, by, sendTime, layers);
    if (!count.exec()) return {};
    QSqlQuery& q = count.query();
    std::optional<StatusCounts> read;
    if (q.next()) {
        const int all = q.value(0).toInt();
        read = StatusCounts{.delivered = q.value(1).toInt(),
                            .failed = q.value(2).toInt(),
                            .cancelled = q.value(3).toInt(),
                            .copiesLeft = q.value(4).toInt() != 0};
        read->other = all - read->delivered - read->failed - read->cancelled;
    }
    q.finish();
    return read;
}

// How the counted statuses moved between two counts of the same rows: "1"
// accepted or delivered, "2" failed or not accepted yet, "3" cancelled;
// other: one of the rows stood, before or after, at a status no count
// reads, or the rows could not be counted.
struct RowMoves {
    int delivered = 0;
    int failed = 0;
    int cancelled = 0;
    bool other = false;

    static RowMoves Between(const std::optional<StatusCounts>& before,
                            const std::optional<StatusCounts>& after) {
        if (!before || !after || before->other != 0 || after->other != 0) return {.other = true};
        return {.delivered = after->delivered - before->delivered,
                .failed = after->failed - before->failed,
                .cancelled = after->cancelled - before->cancelled};
    }
    bool Any() const { return delivered != 0 || failed != 0 || cancelled != 0 || other; }
};

// Where the page's new counts start: from the rows' counts (a recount), or
// from the stored ones (a move).
enum class From { Rows, Stored };

// Writes the page's counts by the table above, from the given numbers of
// rows '1', '2' and '3' (From::Rows) or from the stored counts moved by them
// (From::Stored). A closed page is left alone by an answer and by a move.
// Whether the page row was written.
bool WritePageCounts(const QString& sendTime, Recount by, From from, int delivered, int failed,
                     int cancelled) {
    // The statement of each writer and start, its placeholders' names and
    // which of the three numbers each takes, in order.
    struct PageWrite {
        QString sql;
        QStringList names;
        QList<int> numbers;
    };
    static const auto writes = [] {
        std::array<PageWrite, std::size(kPageCounts) * 2> made;
        for (size_t by = 0; by < std::size(kPageCounts); ++by)
            for (const From from : {From::Rows, From::Stored}) {
                static const QString stored[] = {u"(SendCount + %1)"_s, u"(ErrCount + %1)"_s,
                                                 u"(CancelCount + %1)"_s};
                PageWrite& write = made[by * 2 + (from == From::Stored)];
                const QString formula = QString::fromUtf16(kPageCounts[by]);
                write.sql = u"UPDATE tblSend SET "_s;
                for (qsizetype i = 0; i < formula.size(); ++i) {
                    const int number = formula.at(i) == u'%' ? formula.at(i + 1).digitValue() - 1 : -1;
                    if (number < 0) {
                        write.sql += formula.at(i);
                        continue;
                    }
                    const QString name = u":number%1"_s.arg(write.names.size());
                    write.sql += from == From::Stored ? stored[number].arg(name) : name;
                    write.names.append(name);
                    write.numbers.append(number);
                    ++i;
                }
                write.sql += u" WHERE User_Id = :user AND SendTime = :page"_s;
                if (Recount(by) == Recount::Answer || from == From::Stored)
                    write.sql += u" AND NOT ("_s + kClosedAsDelivered + u')';
            }
        return made;
    }();
    const PageWrite& write = writes[size_t(by) * 2 + (from == From::Stored)];
    const int numbers[] = {delivered, failed, cancelled};
    Statement statement(write.sql);
    for (qsizetype i = 0; i < write.names.size(); ++i)
        statement.bind(write.names.at(i), numbers[write.numbers.at(i)]);
    statement.bind(kUserName, gUserID);
    statement.bind(kPageName, sendTime);
    return statement.exec() && statement.affected() == 1;
}

// Recounts the page from its rows, each row visited.
void RecountPage(const QString& sendTime, Recount by) {
    const std::optional<StatusCounts> rows = CountStatuses(sendTime, Rows::All);
    if (!rows) return;
    WritePageCounts(sendTime, by, From::Rows, rows->delivered, rows->failed, rows->cancelled);
}

// Moves the page's counts by what its rows moved, to what RecountPage would
// count, without visiting the rows: the counts hold the rows' statuses as
// the last move or recount left them (every writer of a row moves its page),
// so a recipient named twice moves them once, whatever the order. Delivery
// results recount a page a completion push closed as delivered, and every
// writer recounts one whose rows moved from or to a status no count reads.
void MovePage(const QString& sendTime, const RowMoves& moves, Recount by) {
    if (moves.other) {
        RecountPage(sendTime, by);
        return;
    }
    if (by == Recount::Answer) {
        if (moves.Any())
            WritePageCounts(sendTime, by, From::Stored, moves.delivered, moves.failed, moves.cancelled);
        return;
    }
    // Written also when nothing moved: a page it does not write is closed
    // (or gone, or unwritable) and is recounted.
    if (!WritePageCounts(sendTime, by, From::Stored, moves.delivered, moves.failed, moves.cancelled))
        RecountPage(sendTime, by);
}

// Deletes the copies (tblFailMsg) of the page's rows numbered in layers, in
// one statement. False when it fails.
bool DropCopies(const QString& sendTime, const QList<qint64>& layers) {
    if (layers.isEmpty()) return true;
    return Statement(u"DELETE FROM tblFailMsg WHERE User_ID = ? AND SendTime = ? "
                     "AND Layer IN (SELECT value FROM json_each(?))"_s)
        .run({gUserID, sendTime, JsonNumberList(layers)});
}

// Marks each named recipient whose copy still exists as accepted with its
// code and deletes the copy; a recipient without a copy was accepted before
// (an earlier answer, or a delivery result that came first) and keeps its
// row; one named twice takes its first code (its copy is gone by the
// second). Then the page's counts move by what the marked rows moved: from
// their statuses, counted over the named rows with copies before the marks
// (the rows the marks change), to accepted, so a recipient named twice is
// counted once whatever the order of arrival. One transaction.
void Acknowledge(const QString& sendTime, const QList<Accepted>& recipients) {
    QList<qint64> named;
    QSet<int> seen;
    QList<const Accepted*> once;
    for (const Accepted& r : recipients)
        if (r.valid && !seen.contains(r.runningNo)) {
            seen.insert(r.runningNo);
            once.append(&r);
            named.append(r.runningNo);
        }
    if (once.isEmpty()) return;
    DbTransaction tx;
    const std::optional<StatusCounts> before = CountStatuses(sendTime, Rows::NamedWithCopies, named);
    static const QString codeName = u":code"_s, layerName = u":layer"_s, copyUser = u":copyUser"_s,
                         copyPage = u":copyPage"_s, copyLayer = u":copyLayer"_s;
    Statement mark(u"UPDATE tblSendNo SET \"Return\" = '1', ReturnCode = :code "
                   "WHERE User_ID = :user AND SendTime = :page AND Layer = :layer AND EXISTS "
                   "(SELECT 1 FROM tblFailMsg WHERE User_ID = :copyUser AND SendTime = :copyPage "
                   "AND Layer = :copyLayer)"_s);
    mark.bind(kUserName, gUserID);
    mark.bind(kPageName, sendTime);
    mark.bind(copyUser, gUserID);
    mark.bind(copyPage, sendTime);
    QList<qint64> marked;
    bool failed = false;
    for (const Accepted* r : std::as_const(once)) {
        mark.bind(codeName, r->code);
        mark.bind(layerName, r->runningNo);
        mark.bind(copyLayer, r->runningNo);
        if (!mark.exec())
            failed = true;
        else if (mark.affected() == 1)
            marked.append(r->runningNo);
    }
    if (!marked.isEmpty() || failed) {
        DropCopies(sendTime, marked);
        // After a failed mark the rows' moves are not known: the page is
        // recounted from its rows.
        MovePage(
            sendTime,
            RowMoves::Between(failed ? std::nullopt : before, StatusCounts{.delivered = int(marked.size())}),
            Recount::Answer);
    }
    if (!tx.commit()) WriteLog(u"[DB] acknowledgement of "_s + sendTime + u" not committed"_s);
}

// The running numbers of the named recipients that are seven digits.
QList<int> Named(const QList<Accepted>& recipients) {
    QList<int> named;
    named.reserve(recipients.size());
    for (const Accepted& r : recipients)
        if (r.valid) named.append(r.runningNo);
    return named;
}

// Result code of a delivery status: SRR looks at the detail code, XCN not.
QString DeliveryCode(const QString& status, const QString& detail, bool useDetail) {
    if (status == u"1") return u"00"_s;
    if (status == u"2") {
        if (useDetail && (detail == u"05" || detail == u"06" || detail == u"07")) return u"03"_s;
        return u"02"_s;
    }
    return u"01"_s;
}

// One row a push names, with the last of its records that names it (the
// status a row ends at when its records are written in order).
struct NamedRow {
    qint64 layer = 0;
    int record = 0;       // index into the push's records
    bool written = false; // its write ran (the row may not exist)
};

// The rows of a push in ascending order of number, each once.
using NamedRows = QList<NamedRow>;

// Writes rows one statement each: a write that fails is skipped. The rows
// found and written are added to *found; false when a write failed.
bool WriteRowsOneByOne(const QString& sendTime, const QList<ResultRecord>& records, bool useDetail,
                       NamedRow* first, NamedRow* end, int* found) {
    static const QString statusName = u":status"_s, codeName = u":code"_s, layerName = u":layer"_s;
    Statement update(u"UPDATE tblSendNo SET \"Return\" = :status, ReturnCode = :code "
                     "WHERE User_ID = :user AND SendTime = :page AND Layer = :layer"_s);
    update.bind(kUserName, gUserID);
    update.bind(kPageName, sendTime);
    bool ok = true;
    for (NamedRow* row = first; row != end; ++row) {
        const ResultRecord& r = records.at(row->record);
        update.bind(statusName, r.status);
        update.bind(codeName, DeliveryCode(r.status, r.detail, useDetail));
        update.bind(layerName, row->layer);
        row->written = update.exec();
        if (!row->written)
            ok = false;
        else
            *found += update.affected();
    }
    return ok;
}

// Writes a run of rows close together (ascending, each once) in one
// statement: a walk of the page's key from the run's first number to its
// last, each row taking its status and code from a record of three bytes (a
// status byte, two code bytes) laid out by number from the first in one
// blob. A row's bytes are read at their place in the blob, with nothing
// before them read, so the work per row does not grow with the run (a text
// would be walked character by character up to the place). The numbers not
// named, their status byte 0, are passed over. False, with nothing written,
// when a status is not one ASCII character other than byte 0 or when the
// statement fails; the rows are then left for the caller to write one by
// one.
bool WriteRun(const QString& sendTime, const QList<ResultRecord>& records, bool useDetail, NamedRow* first,
              NamedRow* end, int* found) {
    static const QString recordsName = u":records"_s;
    // The bytes read are stored as texts, as every other writer stores them.
    static const QString run =
        u"UPDATE tblSendNo SET \"Return\" = CAST(substr(:records, 3 * (Layer - :from) + 1, 1) AS TEXT), "
        "ReturnCode = CAST(substr(:records, 3 * (Layer - :from) + 2, 2) AS TEXT) WHERE "_s +
        WalkCondition(QString());
    static const QString runPassingOver =
        run + u" AND substr(:records, 3 * (Layer - :from) + 1, 1) <> x'00'"_s;
    constexpr qint64 width = 3;
    const qint64 from = first->layer, span = (end - 1)->layer - from + 1;
    QByteArray laidOut(width * span, '\0');
    for (const NamedRow* row = first; row != end; ++row) {
        const ResultRecord& r = records.at(row->record);
        if (r.status.size() != 1 || r.status.front().isNull() || r.status.front().unicode() > 0x7f)
            return false;
        const QString code = DeliveryCode(r.status, r.detail, useDetail);
        char* at = laidOut.data() + width * (row->layer - from);
        at[0] = char(r.status.front().unicode());
        at[1] = char(code.at(0).unicode());
        at[2] = char(code.at(1).unicode());
    }
    Statement update(span != end - first ? runPassingOver : run);
    BindWalk(update, sendTime, from, (end - 1)->layer, true);
    update.bind(recordsName, laidOut);
    if (!update.exec()) return false;
    *found += update.affected();
    for (NamedRow* row = first; row != end; ++row)
        row->written = true;
    return true;
}

// Writes each record with a seven-digit running number into tblSendNo; a
// row named twice ends at its last record. Rows close together go in one
// statement a run (WriteRun), a run that cannot be written so row by row (a
// row whose write fails is skipped). A delivery result implies the server
// accepted the recipient: the copies of those written go, as the acceptance
// would have removed them, so an answer handled later finds the recipients
// accepted and leaves their results alone. Returns the running numbers
// written with their copies gone, in the order of the records (none when
// the copies could not be deleted); moves, how the named rows' statuses
// moved: from their statuses counted before the writes to the status each
// row was left at (a row named twice counts once; when a number names no
// row, the named rows are counted again). When a write fails, the moves are
// not known (the page is then recounted).
QList<qint64> WriteResults(const QString& sendTime, const QByteArray& frame, int firstPos,
                           const QList<ResultRecord>& records, bool useDetail, RowMoves* moves) {
    QList<int> valid; // the records with a seven-digit running number
    valid.reserve(records.size());
    for (int i = 0; i < records.size(); ++i)
        if (DigitsAt(frame, firstPos + 10 * i, kRunningNoWidth)) valid.append(i);
    if (valid.isEmpty()) return {};
    NamedRows rows;
    rows.reserve(valid.size());
    for (const int i : std::as_const(valid))
        rows.append({records.at(i).runningNo, i});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NamedRow& a, const NamedRow& b) { return a.layer < b.layer; });
    // Of the records naming one row, the last in the push stays.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i + 1 == rows.size() || rows.at(i + 1).layer != rows.at(i).layer) rows[kept++] = rows.at(i);
    rows.resize(kept);
    QList<qint64> named;
    named.reserve(rows.size());
    for (const NamedRow& row : std::as_const(rows))
        named.append(row.layer);
    const std::optional<StatusCounts> before = CountStatuses(sendTime, Rows::Named, named);

    int found = 0; // rows written that exist
    bool failed = false;
    NamedRow* const last = rows.data() + rows.size();
    for (NamedRow *first = rows.data(), *end = first; first != last; first = end) {
        end = first + 1;
        while (end != last && end->layer - (end - 1)->layer <= kWalkGap)
            ++end;
        if (!WriteRun(sendTime, records, useDetail, first, end, &found))
            failed |= !WriteRowsOneByOne(sendTime, records, useDetail, first, end, &found);
    }

    // Every row is written unless a write failed.
    QList<qint64> written;
    written.reserve(valid.size());
    for (const int i : std::as_const(valid)) {
        const qint64 layer = records.at(i).runningNo;
        if (!failed || std::lower_bound(rows.cbegin(), rows.cend(), layer, [](const NamedRow& r, qint64 l) {
                           return r.layer < l;
                       })->written)
            written.append(layer);
    }
    // Mostly the answer came first and took the copies already.
    if ((!before || before->copiesLeft) && !DropCopies(sendTime, written)) written.clear();
    std::optional<StatusCounts> after;
    if (found == rows.size()) {
        after.emplace();
        for (const NamedRow& row : std::as_const(rows))
            after->Add(records.at(row.record).status);
    } else if (!failed) {
        after = CountStatuses(sendTime, Rows::Named, named);
    }
    *moves = RowMoves::Between(failed ? std::nullopt : before, after);
    return written;
}

// The completion time as "yyyy-MM-dd hh:mm:ss" when it reads as a date (with
// or without a time), else as received.
QString CompletionTimeText(const QString& received) {
    const QString t = TrimBlanks(received);
    const qsizetype blank = t.indexOf(u' ');
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : TrimBlanks(t.mid(blank + 1));
    static const QStringList dateForms{u"yyyy-MM-dd"_s, u"yyyy/MM/dd"_s, u"yyyy.MM.dd"_s,
                                       u"yyyy-M-d"_s,   u"yyyy/M/d"_s,   u"yyyy.M.d"_s};
    static const QStringList timeForms{u"H:mm:ss"_s, u"H:mm"_s};
    QDate date;
    for (const QString& form : dateForms) {
        date = QDate::fromString(datePart, form);
        if (date.isValid()) break;
    }
    if (!date.isValid()) return received;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime();
        for (const QString& form : timeForms) {
            time = QTime::fromString(timePart, form);
            if (time.isValid()) break;
        }
        if (!time.isValid()) return received;
    }
    return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"hh:mm:ss"_s);
}

} // namespace

std::optional<int> RecvSCR(int index, const ReplyFound& found) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return std::nullopt;
    const ScrReply reply = ReadSCR(frame);
    // Records that run into the place of the balance block, or beyond the
    // end, mean a count the frame does not hold.
    if (!LengthMatches(frame) || !reply.countFits || !reply.balance.present) {
        LogIgnoredFrame(frame);
        return std::nullopt;
    }
    QList<Accepted> recipients;
    recipients.reserve(reply.records.size());
    for (int i = 0; i < reply.records.size(); ++i) {
        const ScrRecord& r = reply.records.at(i);
        recipients.append({DigitsAt(frame, 39 + 9 * i, kRunningNoWidth), r.runningNo, r.resultCode});
    }
    if (found) found(kReplyAccepted, Named(recipients));
    Acknowledge(reply.sendTime, recipients);
    ApplyBalanceBlock(frame, 39 + 9 * reply.count);
    return kReplyAccepted;
}

std::optional<int> RecvMCR(int index, const ReplyFound& found) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return std::nullopt;
    const McrReply reply = ReadMCR(frame);
    // The result digit must follow the numbers, and an accepted packet's
    // balance block the digit: a frame that ends before them claims more than
    // it holds.
    if (!LengthMatches(frame) || !reply.countFits || !reply.result ||
        (*reply.result == kReplyAccepted && !reply.balance.present)) {
        LogIgnoredFrame(frame);
        return std::nullopt;
    }
    QList<Accepted> recipients;
    recipients.reserve(reply.runningNumbers.size());
    for (int i = 0; i < reply.runningNumbers.size(); ++i)
        recipients.append(
            {DigitsAt(frame, 38 + 7 * i, kRunningNoWidth), reply.runningNumbers.at(i), u"00"_s});
    const int result = *reply.result;
    if (found) found(result, Named(recipients));
    Acknowledge(reply.sendTime, recipients);
    if (result == kReplyAccepted) {
        ApplyBalanceBlock(frame, 39 + 7 * reply.count);
    } else if (result == kReplyMismatch) {
        ShutDownOnMismatch();
    }
    return result;
}

int RecvCCR(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return 0;
    const int result = ReadCCR(frame).result;
    if (result == 8) {
        ShutDownOnMismatch();
        return 8;
    }
    return result;
}

void RecvXIR(int index) {
    QByteArray frame;
    TakeFrame(index, &frame);
}

void RecvSIR(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return;
    const SirPush push = ReadSIR(frame);
    // A frame cut short of its balance block is dropped whole.
    if (!ApplyBalanceBlock(frame, 82)) return;
    const QString returnTime = CompletionTimeText(push.completionTime);
    DbTransaction tx;
    if (push.failed != 0 || push.cancelled != 0) {
        Statement(u"UPDATE tblSend SET ReturnTime = ? WHERE User_Id = ? AND SendTime = ?"_s)
            .run({returnTime, gUserID, push.sendTime});
    } else {
        Statement(u"UPDATE tblSend SET ErrCount = 0, CancelCount = 0, SendCount = TotCount, ReturnTime = ? "
                  "WHERE User_Id = ? AND SendTime = ?"_s)
            .run({returnTime, gUserID, push.sendTime});
    }
    if (!tx.commit()) WriteLog(u"[DB] completion of "_s + push.sendTime + u" not committed"_s);
}

void RecvSRR(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return;
    const SrrPush push = ReadSRR(frame);
    if (!ApplyBalanceBlock(frame, 35)) return;
    DbTransaction tx;
    RowMoves moves;
    WriteResults(push.sendTime, frame, 71, push.records, true, &moves);
    // Recipients not reported yet still read "2" and count as failed. One
    // that reports none recounts the page from its rows.
    if (push.records.isEmpty())
        RecountPage(push.sendTime, Recount::Results);
    else
        MovePage(push.sendTime, moves, Recount::Results);
    if (!tx.commit()) WriteLog(u"[DB] results of "_s + push.sendTime + u" not committed"_s);
}

void RecvXCN(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return;
    const XcnPush push = ReadXCN(frame);
    if (push.count == 0) {
        // The end of a result download: the page it names has all its
        // results, and its counts are recounted from its rows once, whatever
        // they said before. The box opens inside the receiver, which goes on
        // receiving while it is open.
        {
            DbTransaction tx;
            RecountPage(push.sendTime, Recount::Download);
            if (!tx.commit()) WriteLog(u"[DB] recount of "_s + push.sendTime + u" not committed"_s);
        }
        MsgPlain(u"SMS 결과정보 다운로드 완료 !!!"_s);
        return;
    }
    WriteLog(u"[Recv] requestTime="_s + push.sendTime + u", resultCount="_s + FillZero(push.count, 3));
    // Only results that are kept are acknowledged: the server forgets what
    // the XCA names and sends the rest again.
    QList<qint64> acknowledged;
    {
        DbTransaction tx;
        RowMoves moves;
        acknowledged = WriteResults(push.sendTime, frame, 38, push.records, false, &moves);
        MovePage(push.sendTime, moves, Recount::Download);
        if (!tx.commit()) {
            WriteLog(u"[DB] results of "_s + push.sendTime + u" not committed: not acknowledged"_s);
            acknowledged.clear();
        }
    }
    // An XCA acknowledges at least one record: a frame none of whose records
    // was kept gets no answer.
    if (!acknowledged.isEmpty()) SendPacket(BuildXCA(gUserID, push.sendTime, acknowledged));
}

void InstallSendResultPushes() {
    SetPushHandler(u"SIR"_s, RecvSIR);
    SetPushHandler(u"SRR"_s, RecvSRR);
    SetPushHandler(u"XCN"_s, RecvXCN);
}

void ShutDownOnMismatch() {
    if (IsEnding()) return;
    if (frmSocket* socket = frmSocket::Instance()) socket->CloseOwn();
    MsgPlain(u"TESSARO 서버와의 정보가 불일치상태입니다."_s + u'\r' + u"다시 접속해 주세요."_s + u'\r' +
             u"감사합니다."_s);
    if (IsEnding()) return;
    const MismatchWindowHooks hooks = WindowHooks();
    if (hooks.closeAllForms) hooks.closeAllForms();
    if (hooks.closeMainWindow && !IsEnding()) hooks.closeMainWindow();
    // Without a main window (or one that did not end the program) the
    // program still ends here.
    EndProgram();
}

MismatchWindowHooks SetMismatchWindowHooks(MismatchWindowHooks hooks) {
    MismatchWindowHooks previous = std::move(WindowHooks());
    WindowHooks() = std::move(hooks);
    return previous;
}
