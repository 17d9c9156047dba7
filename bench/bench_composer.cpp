// The composer with 10,000 recipients, each against a baseline in the same run:
//   the batch of a text without merge fields within 2x of 10,000 MakeSMSPage
//   calls on that text (it reads about 0.6-0.7x; laid out per recipient,
//   about 5x);
//   the batch of a text with "[성명]" within 6x of those calls plus one SELECT
//   of the 10,000 names (about 4-4.3x; each contact's values read on their
//   own, about 80-95x);
//   RecipientLists::Add of 10,000 numbers within 4x of appending them to three
//   lists unchecked (about 2.1-2.5x; a walk of the lists for duplicates,
//   about 50x).
// Each is timed by turns with its baseline by this thread's processor time,
// the median of 51 runs (101 for the lists); the figures hold on a machine
// loaded well past its cores too. Prints each ratio at the end and fails
// when one is over its limit.
//
// Run from the build folder: bench/bench_composer (the database template is
// taken from template/Database/MyMdb.db beside bench/, or TESSARO_APP_TEMPLATE).
#include "benchsupport.h"

#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "sms/ComposerSend.h"
#include "sms/RecipientLists.h"
#include "sms/clsSendInfo.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRecipients = 10000;

struct Recipient {
    int id;
    QString name;
    QString number;
};

// 10,000 distinct mobile numbers written as users type them, half with dashes.
const QList<Recipient>& Recipients() {
    static const QList<Recipient> recipients = [] {
        QList<Recipient> out;
        out.reserve(kRecipients);
        for (int i = 0; i < kRecipients; ++i) {
            const QString digits = u"%1"_s.arg(i, 8, 10, QChar(u'0'));
            const QString number =
                i % 2 ? u"010-"_s + digits.left(4) + u'-' + digits.mid(4) : u"010"_s + digits;
            out.append({i + 1, u"수신자%1"_s.arg(i), number});
        }
        return out;
    }();
    return recipients;
}

// A two-page text with line breaks, as typed (CR LF).
const QString kPlainText = u"안녕하세요 고객님.\r\n이번 주 토요일 오전 10시에 정기 모임이 있습니다.\r\n"
                           "장소는 본사 3층 대회의실입니다. 참석 여부를 회신해 주세요."_s;
const QString kMergeText = u"[성명]님 안녕하세요.\r\n이번 주 토요일 오전 10시에 정기 모임이 있습니다.\r\n"
                           "장소는 본사 3층 대회의실입니다."_s;

// The user's 10,000 contacts, listed as recipients.
RecipientLists& ContactLists() {
    static RecipientLists lists;
    return lists;
}

bool Seed() {
    DbTransaction tx;
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (pID, Layer, Lavel, Name, handphone, offposition, User_ID) "
              "VALUES (1, 0, 1, ?, ?, '과장', 'bench')"_s);
    for (const Recipient& r : Recipients()) {
        c.addBindValue(r.name);
        c.addBindValue(r.number);
        if (!c.exec()) return false;
        ContactLists().Add(c.lastInsertId().toInt(), r.name, r.number);
    }
    return tx.commit() && ContactLists().Count() == kRecipients;
}

ComposerPlan Plan(const QString& text) {
    ComposerPlan plan;
    plan.message = text;
    plan.level = u"1"_s;
    plan.deliveryTime = u"2024-03-12 14:30:15"_s;
    plan.callBackNo = u"021234567"_s;
    return plan;
}

// 10,000 MakeSMSPage calls on text (its line breaks LF only).
qsizetype MakeSMSPages(const QString& text) {
    qsizetype total = 0;
    for (int i = 0; i < kRecipients; ++i)
        total += MakeSMSPage(text).size();
    return total;
}

// The composer's batch of plan, false when it does not hold every recipient.
bool Batch(const ComposerPlan& plan) {
    clsSendInfo batch;
    BuildComposerBatch(batch, ContactLists(), plan);
    return batch.Quant() == kRecipients;
}

void BM_BatchWithoutMergeFields(benchmark::State& state) {
    const ComposerPlan plan = Plan(kPlainText);
    QString text = kPlainText;
    text.remove(u'\r');
    bool complete = true;
    ByTurns(
        state, [] {}, [&] { complete = complete && Batch(plan); },
        [&] { benchmark::DoNotOptimize(MakeSMSPages(text)); });
    if (!complete) state.SkipWithError("batch incomplete");
}
BENCHMARK(BM_BatchWithoutMergeFields)->Iterations(51)->Unit(benchmark::kMillisecond);

// Against 10,000 MakeSMSPage calls and one SELECT of the 10,000 names.
void BM_BatchWithName(benchmark::State& state) {
    const ComposerPlan plan = Plan(kMergeText);
    QString text = kMergeText;
    text.remove(u'\r');
    bool complete = true;
    ByTurns(
        state, [] {}, [&] { complete = complete && Batch(plan); },
        [&] {
            QSqlQuery q(gDBCon());
            q.setForwardOnly(true);
            q.prepare(u"SELECT Name FROM tblMyMdb WHERE User_ID = ? AND Layer = 0"_s);
            q.addBindValue(u"bench"_s);
            q.exec();
            qsizetype total = 0;
            while (q.next())
                total += q.value(0).toString().size();
            benchmark::DoNotOptimize(total + MakeSMSPages(text));
        });
    if (!complete) state.SkipWithError("batch incomplete");
}
BENCHMARK(BM_BatchWithName)->Iterations(51)->Unit(benchmark::kMillisecond);

// Against appending the numbers to three lists unchecked.
void BM_RecipientListsAdd(benchmark::State& state) {
    const QList<Recipient>& recipients = Recipients();
    bool complete = true;
    ByTurns(
        state, [] {},
        [&] {
            RecipientLists lists;
            for (const Recipient& r : recipients)
                lists.Add(r.id, r.name, r.number);
            complete = complete && lists.Count() == kRecipients;
        },
        [&] {
            QList<int> ids;
            QStringList names;
            QStringList phones;
            for (const Recipient& r : recipients) {
                ids.append(r.id);
                names.append(r.name);
                phones.append(r.number);
            }
            benchmark::DoNotOptimize(phones.size());
        });
    if (!complete) state.SkipWithError("not every number was added");
}
BENCHMARK(BM_RecipientListsAdd)->Iterations(101)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the allocator: otherwise whether a run pays the
    // kernel for fresh pages depends on what ran before it, and the same
    // benchmark varies several times over between runs on a virtual machine.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    gUserID = u"bench"_s;
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    ok &= CounterAtMost(reporter, "BM_BatchWithoutMergeFields", "over_baseline", 2.0);
    ok &= CounterAtMost(reporter, "BM_BatchWithName", "over_baseline", 6.0);
    ok &= CounterAtMost(reporter, "BM_RecipientListsAdd", "over_baseline", 4.0);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
