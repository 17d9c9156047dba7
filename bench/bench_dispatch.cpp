// The dispatch engine on a 10,000-recipient sending.
//
// Recording: the rows written packet by packet (500 per-recipient packets of
// 20, or 100 same-text packets of 100, each packet's rows one transaction)
// with no connection, so no packet leaves and every wait ends at once.
// Baseline: the same rows inserted with one prepared statement per table,
// committed packet by packet as the recording commits them. Checked at
// 10,000 and 40,000 recipients, twenty-one runs each: a run times the recording
// and its baseline one after the other (every other run the baseline first)
// by this thread's processor time in user and kernel mode (the kernel's work
// of the commits is the recording's own cost), each side starting from an
// emptied write-ahead log so that it pays for its own checkpoints. The two
// sides of a run meet the same load, so each run's recording over its own
// inserts is the figure; the median of those of both sizes' runs is at most
// 1.3x with either kind of packet, and the median recording's time per
// recipient at 40,000 at most 1.5x that at 10,000. On a machine loaded well
// past its cores the recording reads about 1.05-1.25x with either kind of
// packet, and a second prepared statement per row about 1.4x with either;
// twenty-one runs a size keep the median that far apart, where eleven let it
// stray towards the limit.
//
// End to end: the same sendings against a peer in this process that answers
// every packet at once, the replies applied to the rows. Baseline: the
// recording figure plus as many request/reply round trips of the same sizes
// over a bare loopback socket pair. The end-to-end figure should stay within
// 2x of that sum; a reply wait that notices a queued reply only at its next
// one-second tick would miss it by far.
//
// Growth: the end-to-end sendings of one page to 10,000, 20,000 and 40,000
// recipients. Each answer moves the page by what it changed, so the time per
// recipient stays flat: the check fails when the best of three runs at
// 40,000 takes over 1.5x the processor time per recipient of the best at
// 10,000 (an answer that visited every row of its page would make it about
// 4x). The peer answers on this thread, so its work counts too; a machine
// busy with other work hardly changes this thread's time.

#include "benchsupport.h"

#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "sms/modSMSSend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRecipients = 10'000;
// The most a recording without a connection may take over inserting its
// rows plainly: per-recipient packets build a record for each recipient,
// same-text packets one for each packet.
constexpr double kRecordOverInsert = 1.3;
constexpr double kSameTextRecordOverInsert = 1.3;
const QString kSendTime = u"2024-03-10 09:00:00"_s;

// Sizes of the frames of a full packet and its reply: SCQ of 20 records and
// SCR accepting them; MCQ of 100 numbers and MCR naming them.
constexpr int kScqBytes = 77 + 115 * 20;
constexpr int kScrBytes = 38 + 9 * 20 + 33;
constexpr int kMcqBytes = 170 + 14 * 100;
constexpr int kMcrBytes = 37 + 7 * 100 + 1 + 33;

QString TemplateDatabase() {
    const QString fromEnv = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
    const QString app =
        fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + u"/../template"_s : fromEnv;
    return app + u"/Database/MyMdb.db"_s;
}

// A program folder of its own: settings with the log on, a copy of the built
// database, log/.
struct Home {
    QTemporaryDir dir;
    Home() {
        QFile ini(dir.filePath(u"tessaro.ini"_s));
        if (!ini.open(QIODevice::WriteOnly) ||
            ini.write("[INFORMATION]\nip=127.0.0.1\nport=27100\nLog=ON\n") < 0)
            qFatal("cannot write the settings file");
        ini.close();
        QDir(dir.path()).mkdir(u"Database"_s);
        QDir(dir.path()).mkdir(u"log"_s);
        const QString db = dir.filePath(u"Database/MyMdb.db"_s);
        if (!QFile::copy(TemplateDatabase(), db))
            qFatal("cannot copy %s (set TESSARO_APP_TEMPLATE)", qPrintable(TemplateDatabase()));
        QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
        gAppPath = dir.path();
        gLogFile = dir.filePath(u"log/bench.txt"_s);
        if (!OpenDatabase()) qFatal("cannot open the database");
        gUserID = u"bench"_s;
        gCashFlag = false;
    }
};

Home& TheHome() {
    static Home home;
    return home;
}

void ClearRows() {
    QSqlQuery q(gDBCon());
    for (const QString& table : {u"tblSend"_s, u"tblSendNo"_s, u"tblFailMsg"_s})
        q.exec(u"DELETE FROM "_s + table);
    QFile::remove(gLogFile);
}

// No rows, and the write-ahead log emptied into the database: a timed
// writer then pays for the checkpoints of its own commits, and none of
// another's.
void ClearRowsAndLog() {
    ClearRows();
    QSqlQuery q(gDBCon());
    if (!q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s)) qFatal("cannot checkpoint the database");
}

QString Number(int i) {
    return u"010-%1-%2"_s.arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
}

QString Text(int i, bool same) {
    return same ? u"고객님 안녕하세요. 이번 주 행사 안내입니다. 문의 02-123-4567"_s
                : u"고객%1님 안녕하세요. 이번 주 행사 안내입니다. 문의 %2"_s.arg(i).arg(1000 + i % 9000);
}

void FillBatch(clsSendInfo& info, bool same, int recipients) {
    for (int i = 0; i < recipients; ++i) {
        auto m = std::make_shared<clsSendObject>();
        m->SetSendTime(kSendTime);
        m->SetSendTarget(Number(i));
        m->SetCallBackNo(u"02-123-4567"_s);
        m->SendMessage(Text(i, same));
        info.Regist(m);
    }
}

void Dispatch(benchmark::State& state, bool same, int recipients = kRecipients) {
    TheHome();
    const int packets = recipients / (same ? 100 : 20);
    for (auto _ : state) {
        state.PauseTiming();
        ClearRows();
        clsSendInfo info;
        FillBatch(info, same, recipients);
        QString sendTime = kSendTime;
        SendReport report;
        state.ResumeTiming();
        if (same)
            SendMCQ(info, u"1"_s, sendTime, u"안내"_s, &report);
        else
            SendSCQ(info, u"1"_s, sendTime, u"안내"_s, &report);
        state.PauseTiming();
        if (report.packetsBuilt != packets) state.SkipWithError("wrong number of packets");
        if (frmSocket::Instance() && report.packetsAnswered != report.packetsBuilt)
            state.SkipWithError("packets not answered");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * recipients);
}

// Recording alone: no connection window, so each wait ends at once.
void BM_RecordPerRecipient(benchmark::State& state) {
    Dispatch(state, false);
}

void BM_RecordSameText(benchmark::State& state) {
    Dispatch(state, true);
}

// The rows of a recording of recipients written as plainly as the same
// commits allow: one prepared statement per table, the page row with the
// first packet's rows, each packet's rows one transaction committed on its
// own, as the recording commits each packet before it leaves. False when a
// statement or a commit fails.
bool InsertRows(const QStringList& texts, int perPacket) {
    QSqlQuery page(gDBCon()), recipient(gDBCon()), copy(gDBCon());
    if (!page.prepare(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                      "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                      "VALUES (?, ?, ?, '1', ?, '0', 0, ?, 0, ?, '')"_s) ||
        !recipient.prepare(
            u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
            "VALUES (?, ?, ?, '2', ?, '02')"_s) ||
        !copy.prepare(
            u"INSERT INTO tblFailMsg (User_ID, Layer, SendTime, HandPhone, CallBackNo, SetTime, SendMsg) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"_s))
        return false;
    const int recipients = int(texts.size());
    for (int first = 0; first < recipients; first += perPacket) {
        DbTransaction t;
        if (first == 0) {
            page.addBindValue(gUserID);
            page.addBindValue(kSendTime);
            page.addBindValue(u"안내"_s);
            page.addBindValue(recipients);
            page.addBindValue(recipients);
            page.addBindValue(kSendTime);
            if (!page.exec()) return false;
        }
        for (int i = first; i < std::min(first + perPacket, recipients); ++i) {
            QString number = Number(i);
            number.remove(u'-');
            recipient.bindValue(0, gUserID);
            recipient.bindValue(1, kSendTime);
            recipient.bindValue(2, i + 1);
            recipient.bindValue(3, number);
            copy.bindValue(0, gUserID);
            copy.bindValue(1, i + 1);
            copy.bindValue(2, kSendTime);
            copy.bindValue(3, number);
            copy.bindValue(4, u"021234567"_s);
            copy.bindValue(5, kSendTime);
            copy.bindValue(6, texts.at(i));
            if (!recipient.exec() || !copy.exec()) return false;
        }
        if (!t.commit()) return false;
    }
    return true;
}

// The texts of the recipients as their copies store them.
QStringList Texts(int recipients, bool same) {
    QStringList texts;
    for (int i = 0; i < recipients; ++i)
        texts << Text(i, same);
    return texts;
}

// The same rows as the per-recipient recording, in its packets.
void BM_BaselineInsert(benchmark::State& state) {
    TheHome();
    const QStringList texts = Texts(kRecipients, false);
    for (auto _ : state) {
        state.PauseTiming();
        ClearRows();
        state.ResumeTiming();
        if (!InsertRows(texts, 20)) state.SkipWithError("rows not inserted");
    }
    state.SetItemsProcessed(state.iterations() * kRecipients);
}

// The recording's and the inserts' processor time per recipient of each run
// of a recording benchmark, by its name ("BM_RecordGrowthSameText/10000").
struct RunTimes {
    std::vector<double> record;
    std::vector<double> insert;
};

std::map<std::string, RunTimes>& Runs() {
    static std::map<std::string, RunTimes> runs;
    return runs;
}

// Recording state.range(0) recipients with no connection, by turns with
// inserting the same rows in the same packets, by this thread's processor
// time in user and kernel mode: the kernel's work of the commits is the
// recording's own cost, and the baseline commits as often.
// Counters, in microseconds per recipient: "us_per_recipient", the
// recording's; "insert_us_per_recipient", the inserts'.
void RecordAgainstInsert(benchmark::State& state, const std::string& name, bool same) {
    TheHome();
    const int recipients = int(state.range(0));
    const int perPacket = same ? 100 : 20;
    const QStringList texts = Texts(recipients, same);
    RunTimes& runs = Runs()[name + "/" + std::to_string(recipients)];
    // Every other run inserts first, so that a change of the machine's load
    // in the course of a run weighs on both sides alike across the runs.
    const bool insertFirst = runs.record.size() % 2 == 1;
    double recordSeconds = 0;
    double insertSeconds = 0;
    for (auto _ : state) {
        bool inserted = true;
        const auto insert = [&] {
            ClearRowsAndLog();
            Timed(insertSeconds, [&] { inserted = InsertRows(texts, perPacket); });
        };
        if (insertFirst) insert();
        ClearRowsAndLog();
        clsSendInfo info;
        FillBatch(info, same, recipients);
        QString sendTime = kSendTime;
        SendReport report;
        Timed(recordSeconds, [&] {
            if (same)
                SendMCQ(info, u"1"_s, sendTime, u"안내"_s, &report);
            else
                SendSCQ(info, u"1"_s, sendTime, u"안내"_s, &report);
        });
        if (report.packetsBuilt != recipients / perPacket)
            return state.SkipWithError("wrong number of packets");
        QSqlQuery notSent(gDBCon());
        if (!notSent.exec(u"SELECT count(*) FROM tblSendNo WHERE ReturnCode = '02'"_s) || !notSent.next() ||
            notSent.value(0).toInt() != recipients)
            return state.SkipWithError("rows not recorded as not sent");
        notSent.finish();
        if (!insertFirst) insert();
        if (!inserted) return state.SkipWithError("rows not inserted");
    }
    const double perRecipient = 1e6 / (double(recipients) * double(state.iterations()));
    state.counters["us_per_recipient"] = recordSeconds * perRecipient;
    state.counters["insert_us_per_recipient"] = insertSeconds * perRecipient;
    runs.record.push_back(recordSeconds * perRecipient);
    runs.insert.push_back(insertSeconds * perRecipient);
}

void BM_RecordGrowthPerRecipient(benchmark::State& state) {
    RecordAgainstInsert(state, "BM_RecordGrowthPerRecipient", false);
}

void BM_RecordGrowthSameText(benchmark::State& state) {
    RecordAgainstInsert(state, "BM_RecordGrowthSameText", true);
}

// A message server in this process that accepts every SCQ and MCQ at once.
class AnsweringPeer : public QObject {
public:
    AnsweringPeer() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    static QByteArray Digits(qint64 v, int width) { return QByteArray::number(v).rightJustified(width, '0'); }
    static QByteArray Frame(const QByteArray& body) { return Digits(body.size() + 4, 4) + body; }

    void Read(QTcpSocket* s) {
        m_buffer += s->readAll();
        while (m_buffer.size() >= 4) {
            const int length = m_buffer.left(4).toInt();
            if (length < 7 || m_buffer.size() < length) return;
            const QByteArray f = m_buffer.left(length);
            m_buffer.remove(0, length);
            const QByteArray balance = "010000009900000000000000000000000";
            if (f.mid(4, 3) == "SCQ") {
                const int n = f.mid(74, 3).toInt();
                QByteArray body = "SCRxxxxxxxx" + f.mid(15, 19) + "0" + Digits(n, 3);
                for (int i = 0; i < n; ++i)
                    body += f.mid(77 + 115 * i, 7) + "00";
                s->write(Frame(body + balance));
            } else if (f.mid(4, 3) == "MCQ") {
                const int first = f.mid(160, 7).toInt();
                const int n = f.mid(167, 3).toInt();
                QByteArray body = "MCRxxxxxxxx" + f.mid(15, 19) + Digits(n, 3);
                for (int i = 0; i < n; ++i)
                    body += Digits(first + i, 7);
                s->write(Frame(body + "0" + balance));
            }
        }
    }

    QTcpServer m_server;
    QByteArray m_buffer;
};

void EndToEnd(benchmark::State& state, bool same, int recipients = kRecipients) {
    TheHome();
    AnsweringPeer peer;
    frmSocket::Load();
    ConnectServer(u"127.0.0.1"_s, peer.port());
    WaitFor([] { return IsConnected(); }, kReplyWaitTicks);
    if (!IsConnected()) state.SkipWithError("no connection to the peer");
    Dispatch(state, same, recipients);
    frmSocket::Unload();
    QCoreApplication::processEvents();
}

void BM_EndToEndPerRecipient(benchmark::State& state) {
    EndToEnd(state, false);
}

void BM_EndToEndSameText(benchmark::State& state) {
    EndToEnd(state, true);
}

// One page to state.range(0) recipients, end to end.
void BM_GrowthPerRecipient(benchmark::State& state) {
    EndToEnd(state, false, int(state.range(0)));
}

void BM_GrowthSameText(benchmark::State& state) {
    EndToEnd(state, true, int(state.range(0)));
}

// The sizes of the growth runs, each sending once per run, three runs.
void GrowthRuns(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(20'000)->Arg(40'000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
}

// The time per recipient at large over that at small, of one benchmark's
// best (least) processor time of this thread: false when over the limit or
// not measured.
bool FlatPerRecipient(const RatioReporter& reporter, const std::string& name, int small, int large,
                      double limit) {
    const std::string smallName = name + "/" + std::to_string(small);
    const std::string largeName = name + "/" + std::to_string(large);
    const std::map<std::string, double>& times = reporter.cpuTimes;
    if (!times.contains(smallName) || !times.contains(largeName) || times.at(smallName) <= 0) {
        std::printf("%s: not measured\n", name.c_str());
        return false;
    }
    const double ratio = (times.at(largeName) / large) / (times.at(smallName) / small);
    std::printf("%s: processor time per recipient at %d / at %d = %.2f (limit %g)\n", name.c_str(), large,
                small, ratio, limit);
    return ratio <= limit;
}

// Round trips of the given sizes over a bare loopback pair: the client writes
// a request and processes events until the whole reply is there.
void RoundTrips(benchmark::State& state, int count, int requestBytes, int replyBytes) {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    client.waitForConnected(5000);
    server.waitForNewConnection(5000);
    QTcpSocket* far = server.nextPendingConnection();
    qint64 farHas = 0;
    const QByteArray reply(replyBytes, 'r');
    QObject::connect(far, &QTcpSocket::readyRead, far, [&] {
        farHas += far->readAll().size();
        while (farHas >= requestBytes) {
            farHas -= requestBytes;
            far->write(reply);
        }
    });
    const QByteArray request(requestBytes, 'q');
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            client.write(request);
            qint64 got = 0;
            while (got < replyBytes) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                got += client.readAll().size();
            }
        }
    }
}

void BM_RoundTripsPerRecipient(benchmark::State& state) {
    RoundTrips(state, kRecipients / 20, kScqBytes, kScrBytes);
}

void BM_RoundTripsSameText(benchmark::State& state) {
    RoundTrips(state, kRecipients / 100, kMcqBytes, kMcrBytes);
}

// The sizes of the recording runs, each recording once per run, twenty-one runs.
void RecordRuns(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(40'000)->Iterations(1)->Repetitions(21)->Unit(benchmark::kMillisecond);
}

// The median over the runs of one benchmark at both sizes of each run's
// recording time over its own inserts' time: false when over the limit or
// not measured. The two sides of a run meet the same load, so their ratio
// holds where each side's time alone drifts with the machine's other work;
// the runs of both sizes together make the median steadier than either's.
bool MedianOfRatios(const RatioReporter& reporter, const std::string& name, int small, int large,
                    double limit) {
    std::vector<double> ratios;
    for (const int size : {small, large}) {
        const std::string sized = name + "/" + std::to_string(size);
        const auto runs = Runs().find(sized);
        if (runs == Runs().end() || runs->second.record.empty() || reporter.failed.contains(sized)) {
            std::printf("%s: recording over inserts not measured\n", sized.c_str());
            return false;
        }
        for (size_t i = 0; i < runs->second.record.size(); ++i)
            ratios.push_back(runs->second.record[i] / runs->second.insert[i]);
    }
    const auto [least, most] = std::minmax_element(ratios.cbegin(), ratios.cend());
    const double ratio = Median(ratios);
    std::printf("%s: median of recording / inserts at %d and %d = %.2f (runs %.2f-%.2f, limit %g)\n",
                name.c_str(), small, large, ratio, *least, *most, limit);
    return ratio <= limit;
}

// The median recording's time per recipient at large over that at small.
bool MedianFlat(const RatioReporter& reporter, const std::string& name, int small, int large, double limit) {
    const auto at = [&](int size) { return Runs().find(name + "/" + std::to_string(size)); };
    if (at(small) == Runs().end() || at(large) == Runs().end() || at(small)->second.record.empty() ||
        at(large)->second.record.empty() || reporter.failed.contains(name + "/" + std::to_string(small)) ||
        reporter.failed.contains(name + "/" + std::to_string(large))) {
        std::printf("%s: not measured\n", name.c_str());
        return false;
    }
    const double ratio = Median(at(large)->second.record) / Median(at(small)->second.record);
    std::printf("%s: processor time per recipient at %d / at %d = %.2f (limit %g)\n", name.c_str(), large,
                small, ratio, limit);
    return ratio <= limit;
}

} // namespace

BENCHMARK(BM_BaselineInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPerRecipient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripsPerRecipient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripsSameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndToEndPerRecipient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndToEndSameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowthPerRecipient)->Apply(GrowthRuns);
BENCHMARK(BM_GrowthSameText)->Apply(GrowthRuns);
BENCHMARK(BM_RecordGrowthPerRecipient)->Apply(RecordRuns);
BENCHMARK(BM_RecordGrowthSameText)->Apply(RecordRuns);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    // Only what ran is checked (a filter may leave the growth out).
    const auto ran = [&reporter](const std::string& name) {
        return std::any_of(reporter.cpuTimes.cbegin(), reporter.cpuTimes.cend(),
                           [&name](const auto& entry) { return entry.first.rfind(name + "/", 0) == 0; });
    };
    for (const char* name : {"BM_GrowthPerRecipient", "BM_GrowthSameText"})
        if (ran(name)) ok &= FlatPerRecipient(reporter, name, 10'000, 40'000, 1.5);
    for (const char* name : {"BM_RecordGrowthPerRecipient", "BM_RecordGrowthSameText"})
        if (ran(name)) {
            const double limit = name == std::string("BM_RecordGrowthSameText") ? kSameTextRecordOverInsert
                                                                                : kRecordOverInsert;
            ok &= MedianOfRatios(reporter, name, 10'000, 40'000, limit);
            ok &= MedianFlat(reporter, name, 10'000, 40'000, 1.5);
        }
    return ok ? 0 : 1;
}
