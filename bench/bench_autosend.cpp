// The automatic-sending rules at size: a user with 20,000 contacts, each with
// a row of user-field values.
//
// - Evaluating a rule with a number-field condition and a monthly birthday
//   window (lunar bounds in use) against the condition search with a number
//   row and a birthday-month row over the same book: within 2x.
// - The messages of 10,000 recipients (merge fields filled, pages laid out)
//   against ReplaceMsgTag and MakeSMSPage called per contact: within 2x.
//
// Run from the build folder: bench/bench_autosend (the database template is
// taken from template/Database/MyMdb.db beside bench/, or TESSARO_APP_TEMPLATE).

#include "benchsupport.h"

#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/mergefields.h"
#include "sms/conditionquery.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kContacts = 20000;
constexpr int kMessages = 10000;

const QDate kSendDate(2020, 6, 20);
const QString kMessage = u"[성명]님 생일을 축하드립니다. [점수]점 적립 고객님께 감사드립니다."_s;

SendRule BirthdayRule() {
    SendRule r;
    r.SendName = u"생일"_s;
    r.User_ID = u"u1"_s;
    r.Interval = kIntervalMonthly;
    r.sendTime = u"150930"_s;
    r.condition1 = u"점수"_s;
    r.value1 = u"499"_s;
    r.CompareValue0 = u"3"_s;
    r.condition3 = u"생년월일"_s;
    r.Value4 = u"1"_s; // this month
    r.message = kMessage;
    return r;
}

QList<RuleRecipient> gRecipients;

void BM_EvaluateRule(benchmark::State& state) {
    const SendRule rule = BirthdayRule();
    qsizetype found = 0;
    for (auto _ : state) {
        found = EvaluateRule(rule, kSendDate).recipients.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["contacts"] = double(found);
}
BENCHMARK(BM_EvaluateRule)->Unit(benchmark::kMillisecond);

void BM_ConditionSearch(benchmark::State& state) {
    ConditionRowInput score;
    score.kind = kKindFirstUserField;
    score.kindText = u"점수"_s;
    score.value = u"499"_s;
    score.op = u">"_s;
    ConditionRowInput birthday;
    birthday.kind = kKindBirthday;
    birthday.month = u"06"_s;
    qsizetype found = 0;
    for (auto _ : state) {
        const ConditionQuery query = BuildConditionQuery({score, birthday}, ConditionJoin::And,
                                                         u"m.ID, m.NAME, m.HANDPHONE"_s, gUserID, kSendDate);
        found = RunConditionQuery(query.statement).value_or(PickerRecords{}).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["contacts"] = double(found);
}
BENCHMARK(BM_ConditionSearch)->Unit(benchmark::kMillisecond);

void BM_RuleMessages(benchmark::State& state) {
    for (auto _ : state) {
        const QList<RuleMessage> messages = RuleMessages(gRecipients, kMessage);
        benchmark::DoNotOptimize(messages.size());
    }
}
BENCHMARK(BM_RuleMessages)->Unit(benchmark::kMillisecond);

void BM_ReplaceMsgTagLoop(benchmark::State& state) {
    for (auto _ : state) {
        QStringList pages;
        pages.reserve(gRecipients.size());
        for (const RuleRecipient& r : gRecipients)
            pages << MakeSMSPage(ReplaceMsgTag(r.ID, kMessage));
        benchmark::DoNotOptimize(pages.size());
    }
}
BENCHMARK(BM_ReplaceMsgTagLoop)->Unit(benchmark::kMillisecond);

// u1: a root and 20,000 contacts with birthdays over the year, solar and
// lunar, and a score each.
bool Seed() {
    DbTransaction tx;
    QSqlQuery f(gDBCon());
    if (!f.exec(
            u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (1, 0, 1, 0, 'u1', 'u1')"_s) ||
        !f.exec(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('u1', '점수', 1)"_s))
        return false;
    QSqlQuery c(gDBCon());
    c.prepare(
        u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, birthday, lunar, User_ID) "
        "VALUES (?, 1, 0, 0, ?, ?, ?, ?, ?, 'u1')"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"INSERT INTO tblFieldValue (ID, field0) VALUES (?, ?)"_s);
    for (int i = 0; i < kContacts; ++i) {
        const int id = 2 + i;
        const int k = (i * 7919) % kContacts;
        c.addBindValue(id);
        c.addBindValue(k % 2 == 0 ? u"name%1"_s.arg(k) : u"홍%1"_s.arg(k));
        c.addBindValue(1 + k % 15);
        c.addBindValue(u"010-%1-%2"_s.arg(2000 + k / 10000).arg(k % 10000, 4, 10, QChar(u'0')));
        c.addBindValue(u"19%1-%2-%3"_s.arg(50 + k % 50)
                           .arg(1 + k % 12, 2, 10, QChar(u'0'))
                           .arg(1 + k % 28, 2, 10, QChar(u'0')));
        c.addBindValue(k % 3 == 0 ? 0 : 1);
        if (!c.exec()) return false;
        v.addBindValue(id);
        v.addBindValue(QString::number(k % 1000));
        if (!v.exec()) return false;
    }
    return tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    if (!home.ok() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }
    gUserID = u"u1"_s;
    Clock::SetNow(QDateTime(kSendDate, QTime(9, 0)));

    // The first 10,000 contacts by name, with or without a score row.
    SendRule everyone = BirthdayRule();
    everyone.condition1.clear();
    everyone.condition3.clear();
    gRecipients = EvaluateRule(everyone, kSendDate).recipients.mid(0, kMessages);
    if (gRecipients.size() != kMessages) {
        std::fprintf(stderr, "expected %d recipients\n", kMessages);
        return EXIT_FAILURE;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool ok = true;
    ok &= Ratio(reporter, "BM_EvaluateRule", "BM_ConditionSearch", 2.0);
    ok &= Ratio(reporter, "BM_RuleMessages", "BM_ReplaceMsgTagLoop", 2.0);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
