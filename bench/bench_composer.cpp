// The composer with 10,000 recipients, each against a baseline in the same run:
//   the batch of a text without merge fields within 2x of 10,000 MakeSMSPage
//   calls on that text;
//   the batch of a text with "[성명]" within 5x of those calls plus one SELECT
//   of the 10,000 names;
//   RecipientLists::Add of 10,000 numbers within 3x of appending them to three
//   lists unchecked.
// Prints each ratio at the end and fails when one is over its limit.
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

void BM_MakeSMSPage10000(benchmark::State& state) {
    QString text = kPlainText;
    text.remove(u'\r');
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < kRecipients; ++i)
            total += MakeSMSPage(text).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MakeSMSPage10000)->Unit(benchmark::kMillisecond);

void BM_BatchWithoutMergeFields(benchmark::State& state) {
    const ComposerPlan plan = Plan(kPlainText);
    for (auto _ : state) {
        clsSendInfo batch;
        BuildComposerBatch(batch, ContactLists(), plan);
        if (batch.Quant() != kRecipients) state.SkipWithError("batch incomplete");
        benchmark::DoNotOptimize(batch.Quant());
    }
}
BENCHMARK(BM_BatchWithoutMergeFields)->Unit(benchmark::kMillisecond);

// 10,000 MakeSMSPage calls and one SELECT of the 10,000 names.
void BM_MakeSMSPageAndNames(benchmark::State& state) {
    QString text = kMergeText;
    text.remove(u'\r');
    for (auto _ : state) {
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        q.prepare(u"SELECT Name FROM tblMyMdb WHERE User_ID = ? AND Layer = 0"_s);
        q.addBindValue(u"bench"_s);
        q.exec();
        qsizetype total = 0;
        while (q.next())
            total += q.value(0).toString().size();
        for (int i = 0; i < kRecipients; ++i)
            total += MakeSMSPage(text).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MakeSMSPageAndNames)->Unit(benchmark::kMillisecond);

void BM_BatchWithName(benchmark::State& state) {
    const ComposerPlan plan = Plan(kMergeText);
    for (auto _ : state) {
        clsSendInfo batch;
        BuildComposerBatch(batch, ContactLists(), plan);
        if (batch.Quant() != kRecipients) state.SkipWithError("batch incomplete");
        benchmark::DoNotOptimize(batch.Quant());
    }
}
BENCHMARK(BM_BatchWithName)->Unit(benchmark::kMillisecond);

void BM_AppendUnchecked(benchmark::State& state) {
    const QList<Recipient>& recipients = Recipients();
    for (auto _ : state) {
        QList<int> ids;
        QStringList names;
        QStringList phones;
        for (const Recipient& r : recipients) {
            ids.append(r.id);
            names.append(r.name);
            phones.append(r.number);
        }
        benchmark::DoNotOptimize(phones.size());
    }
    state.SetItemsProcessed(state.iterations() * recipients.size());
}
BENCHMARK(BM_AppendUnchecked)->Unit(benchmark::kMicrosecond);

void BM_RecipientListsAdd(benchmark::State& state) {
    const QList<Recipient>& recipients = Recipients();
    for (auto _ : state) {
        RecipientLists lists;
        for (const Recipient& r : recipients)
            lists.Add(r.id, r.name, r.number);
        if (lists.Count() != kRecipients) state.SkipWithError("not every number was added");
        benchmark::DoNotOptimize(lists.Count());
    }
    state.SetItemsProcessed(state.iterations() * recipients.size());
}
BENCHMARK(BM_RecipientListsAdd)->Unit(benchmark::kMicrosecond);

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
    ok &= Ratio(reporter, "BM_BatchWithoutMergeFields", "BM_MakeSMSPage10000", 2.0);
    ok &= Ratio(reporter, "BM_BatchWithName", "BM_MakeSMSPageAndNames", 5.0);
    ok &= Ratio(reporter, "BM_RecipientListsAdd", "BM_AppendUnchecked", 3.0);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
