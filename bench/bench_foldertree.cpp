// Folder tree and merge fields over a large two-user address book, each beside
// a baseline of the same reads done directly, measured in the same run.
//
// Run from the build folder: bench/bench_foldertree (the database template is
// taken from template/Database/MyMdb.db beside bench/, or TESSARO_APP_TEMPLATE).

#include "server/globals.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "shell/mergefields.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kFolders = 1000;
constexpr int kContacts = 50000;
constexpr int kOtherFolders = 300;
constexpr int kOtherContacts = 20000;
constexpr int kMergeContacts = 10000;
// The bracketed tags are what ReplaceMsgTag substitutes per contact.
const QString kMessage = u"[성명]님 [직위] [회원등급]"_s;

// Set by Seed to the ID right after u1's last folder.
int gFirstContact = 0; // ID of u1's first contact

bool Exec(QSqlQuery& q, std::initializer_list<QVariant> values) {
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// u1: a root and 999 folders ten to a parent, 50,000 contacts over them with
// three field values each; u2: 300 folders and 20,000 contacts of its own.
bool Seed() {
    DbTransaction tx;
    QSqlQuery f(gDBCon());
    f.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, ?, 1, ?, ?, ?)"_s);
    QSqlQuery c(gDBCon());
    c.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, offposition, User_ID) "
              "VALUES (?, ?, 0, 0, ?, ?, ?)"_s);
    QSqlQuery v(gDBCon());
    v.prepare(u"INSERT INTO tblFieldValue (ID, field0, field1, field2) VALUES (?, ?, ?, ?)"_s);
    QSqlQuery ff(gDBCon());
    ff.prepare(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES (?, ?, ?)"_s);

    int id = 0;
    // IDs run on across users from the shared counter. Folder i's parent is (i − 1) / 10, so
    // folders 1–10 sit under the root and 11–20 under folder 1. For example, folder 25 has parent
    // 2 and Lavel 2.
    auto addUser = [&](const QString& user, int folders, int contacts, bool values) {
        const int base = id + 1;
        QList<int> lavel(folders);
        for (int i = 0; i < folders; ++i) {
            const int parent = i == 0 ? 0 : (i - 1) / 10;
            lavel[i] = i == 0 ? 0 : lavel[parent] + 1;
            if (!Exec(f, {base + i, i == 0 ? 0 : base + parent, lavel[i], i == 0 ? user : u"그룹%1"_s.arg(i),
                          user}))
                return false;
        }
        // For u2, base = 1, so folders are 1–300 and contacts 301–20300. For u1, folders are
        // 20301–21300 and gFirstContact is 21301.
        id = base + folders - 1;
        if (values) gFirstContact = id + 1;
        for (int i = 0; i < contacts; ++i) {
            ++id;
            // Contacts are spread round-robin over all the user's folders, the root included.
            if (!Exec(c, {id, base + (i % folders), u"홍길동%1"_s.arg(i), u"과장"_s, user})) return false;
            if (values && !Exec(v, {id, u"2020-01-02"_s, u"%1"_s.arg(i), u"골드"_s})) return false;
        }
        return true;
    };
    // u2 is seeded first, so u1's IDs follow u2's 20,300 rows.
    if (!addUser(u"u2"_s, kOtherFolders, kOtherContacts, false) ||
        !addUser(u"u1"_s, kFolders, kContacts, true))
        return false;
    // u2 also defines a field named 회원등급, so both users hold a field of that name.
    for (const auto& [user, name, type] : {std::tuple{u"u1"_s, u"가입일"_s, 2},
                                           {u"u1"_s, u"포인트"_s, 1},
                                           {u"u1"_s, u"회원등급"_s, 3},
                                           {u"u2"_s, u"회원등급"_s, 3}}) {
        if (!Exec(ff, {user, name, type})) return false;
    }
    return tx.commit();
}

void BM_ShowFolderTree(benchmark::State& state) {
    QTreeWidget tree;
    for (auto _ : state) {
        // The same tree is refilled on every iteration.
        ShowFolderTree(&tree);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_ShowFolderTree)->Unit(benchmark::kMillisecond);

// The same folder rows and one grouped count of every folder's contacts.
void BM_FolderRowsAndGroupedCount(benchmark::State& state) {
    for (auto _ : state) {
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        // Ordering by Lavel puts every parent before its children.
        q.prepare(u"SELECT ID, pID, Lavel, Name FROM tblMyMdb WHERE User_ID = ? AND Layer = 1 "
                  "ORDER BY Lavel, ID, pID"_s);
        q.addBindValue(u"u1"_s);
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(3).toString());
            n += q.value(0).toInt();
        }
        QSqlQuery g(gDBCon());
        g.setForwardOnly(true);
        // There is no user filter, so this counts contacts of both users.
        g.exec(u"SELECT pID, COUNT(*) FROM tblMyMdb WHERE Layer = 0 GROUP BY pID"_s);
        while (g.next())
            n += g.value(1).toInt();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FolderRowsAndGroupedCount)->Unit(benchmark::kMillisecond);

void BM_ReplaceMsgTag(benchmark::State& state) {
    for (auto _ : state) {
        qsizetype total = 0;
        // Runs over 10,000 consecutive u1 contacts, all of which have field values.
        for (int i = 0; i < kMergeContacts; ++i)
            total += ReplaceMsgTag(gFirstContact + i, kMessage).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReplaceMsgTag)->Unit(benchmark::kMillisecond);

// The same three values per contact through one statement prepared once.
void BM_ThreeValuesPrepared(benchmark::State& state) {
    for (auto _ : state) {
        QSqlQuery q(gDBCon());
        q.setForwardOnly(true);
        // The LEFT JOIN keeps a contact even if it has no field-value row. Both values are rebound
        // per contact.
        q.prepare(
            u"SELECT m.Name, m.offposition, v.field2 FROM tblMyMdb AS m "
            "LEFT JOIN tblFieldValue AS v ON v.ID = m.ID WHERE m.User_ID = ? AND m.Layer = 0 AND m.ID = ?"_s);
        qsizetype total = 0;
        for (int i = 0; i < kMergeContacts; ++i) {
            q.bindValue(0, u"u1"_s);
            q.bindValue(1, gFirstContact + i);
            q.exec();
            if (q.next())
                total += q.value(0).toString().size() + q.value(1).toString().size() +
                         q.value(2).toString().size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ThreeValuesPrepared)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QString templ = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
    // Without the variable, the template folder beside the binary's folder is used.
    if (templ.isEmpty()) templ = QCoreApplication::applicationDirPath() + u"/../template"_s;
    QTemporaryDir home;
    // The copy lives in the temporary folder and is removed with it when main returns.
    QDir().mkpath(home.path() + u"/Database"_s);
    if (!QFile::copy(templ + u"/Database/MyMdb.db"_s, home.path() + u"/Database/MyMdb.db"_s)) {
        std::fprintf(stderr, "no database template under %s\n", qPrintable(templ));
        return EXIT_FAILURE;
    }
    // The program path points at the copy before OpenDatabase, so the template itself is never
    // written.
    gAppPath = home.path();
    if (!OpenDatabase() || !Seed()) {
        std::fprintf(stderr, "could not prepare the database\n");
        return EXIT_FAILURE;
    }
    // Set only after seeding. The baselines bind u1 explicitly rather than reading it.
    gUserID = u"u1"_s;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed while the temporary folder still exists.
    CloseDatabase();
    return EXIT_SUCCESS;
}
