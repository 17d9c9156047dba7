// Applying delivery results (SRR pushes) on a database on disk, against
// baselines that update the same tblSendNo rows with one prepared statement
// per transaction and nothing else:
//   - one SRR of 992 records (the most a frame holds) for a page of 992;
//   - 500 SRR frames of 20 records, one per page (10,000 recipients).
// The database is a copy of the program folder's template, which the build
// makes from db/schema.sql (TESSARO_APP_TEMPLATE, else build/template beside this
// executable's folder).

#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/sendresults.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QString PageTime(int page) {
    return QDateTime(QDate(2024, 3, 10), QTime(0, 0)).addSecs(page).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

// An SRR for a page: every recipient delivered, except every tenth failed
// with an error detail and every thirteenth cancelled.
QByteArray Srr(const QString& sendTime, int recipients) {
    QByteArray frame = "SRR"
                       "u1      " +
                       sendTime.toLatin1() +
                       "005"
                       "0000012345"
                       "0000000000"
                       "0000000010" +
                       Digits(recipients % 1000, 3);
    for (int k = 1; k <= recipients; ++k) {
        const char* status = k % 13 == 0   ? "3"
                                             "00"
                             : k % 10 == 0 ? "2"
                                             "05"
                                           : "1"
                                             "00";
        frame += Digits(k, 7) + status;
    }
    return Digits(frame.size() + 4, 4) + frame;
}

struct Status {
    QString ret;
    QString code;
};

Status StatusOf(int k) {
    if (k % 13 == 0) return {u"3"_s, u"01"_s};
    if (k % 10 == 0) return {u"2"_s, u"03"_s};
    return {u"1"_s, u"00"_s};
}

class Fixture {
public:
    Fixture() {
        QString tmpl = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
        if (tmpl.isEmpty()) tmpl = QCoreApplication::applicationDirPath() + u"/../template"_s;
        QDir(m_dir.path()).mkdir(u"Database"_s);
        const QString db = m_dir.path() + u"/Database/MyMdb.db"_s;
        if (!QFile::copy(tmpl + u"/Database/MyMdb.db"_s, db)) {
            std::fprintf(stderr, "cannot copy the template database from %s\n", qPrintable(tmpl));
            std::exit(1);
        }
        QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
        gAppPath = m_dir.path();
        gLogFile.clear();
        gUserID = u"u1"_s;
        gGrade = 1;
        if (!OpenDatabase()) std::exit(1);
        gRecvInfo = new clsRecvInfo;
    }
    ~Fixture() {
        delete gRecvInfo;
        gRecvInfo = nullptr;
        CloseDatabase();
    }

    // Pages 0..pages-1 of recipients each, written as the dispatch engine does.
    void AddPages(int firstPage, int pages, int recipients) {
        DbTransaction tx;
        QSqlQuery send(gDBCon()), no(gDBCon()), copy(gDBCon());
        send.prepare(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                     "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                     "VALUES ('u1', ?, 'bench', '1', ?, '0', 0, ?, 0, ?, '')"_s);
        no.prepare(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                   "VALUES ('u1', ?, ?, '2', ?, '02')"_s);
        copy.prepare(
            u"INSERT INTO tblFailMsg (User_ID, Layer, SendTime, HandPhone, CallBackNo, SetTime, SendMsg) "
            "VALUES ('u1', ?, ?, ?, '0212345678', ?, 'bench')"_s);
        for (int p = firstPage; p < firstPage + pages; ++p) {
            const QString t = PageTime(p);
            send.addBindValue(t);
            send.addBindValue(recipients);
            send.addBindValue(recipients);
            send.addBindValue(t);
            send.exec();
            for (int k = 1; k <= recipients; ++k) {
                const QString phone = u"010%1"_s.arg(k, 8, 10, QLatin1Char('0'));
                no.addBindValue(t);
                no.addBindValue(k);
                no.addBindValue(phone);
                no.exec();
                copy.addBindValue(k);
                copy.addBindValue(t);
                copy.addBindValue(phone);
                copy.addBindValue(t);
                copy.exec();
            }
        }
        tx.commit();
    }

private:
    QTemporaryDir m_dir;
};

Fixture& TheFixture() {
    static Fixture f;
    static bool filled = false;
    if (!filled) {
        f.AddPages(0, 1, 992);  // page 0: the large frame
        f.AddPages(1, 500, 20); // pages 1..500: the many small frames
        filled = true;
    }
    return f;
}

void ApplyFrame(const QByteArray& frame) {
    gRecvInfo->Regist(std::make_shared<clsRecvMsg>(frame, u"SRR"_s));
    RecvSRR(gRecvInfo->CurrentIndex());
}

// The baseline: the same row updates, one prepared statement, one transaction.
void UpdateRows(const QString& sendTime, int recipients) {
    DbTransaction tx;
    QSqlQuery q(gDBCon());
    q.prepare(u"UPDATE tblSendNo SET \"Return\" = ?, ReturnCode = ? "
              "WHERE User_ID = ? AND SendTime = ? AND Layer = ?"_s);
    for (int k = 1; k <= recipients; ++k) {
        const Status s = StatusOf(k);
        q.bindValue(0, s.ret);
        q.bindValue(1, s.code);
        q.bindValue(2, gUserID);
        q.bindValue(3, sendTime);
        q.bindValue(4, k);
        q.exec();
    }
    tx.commit();
}

void BM_Srr992(benchmark::State& state) {
    TheFixture();
    const QByteArray frame = Srr(PageTime(0), 992);
    for (auto _ : state)
        ApplyFrame(frame);
}
BENCHMARK(BM_Srr992)->Unit(benchmark::kMillisecond);

void BM_Srr992Baseline(benchmark::State& state) {
    TheFixture();
    for (auto _ : state)
        UpdateRows(PageTime(0), 992);
}
BENCHMARK(BM_Srr992Baseline)->Unit(benchmark::kMillisecond);

void BM_Srr500x20(benchmark::State& state) {
    TheFixture();
    QList<QByteArray> frames;
    for (int p = 1; p <= 500; ++p)
        frames.append(Srr(PageTime(p), 20));
    for (auto _ : state) {
        for (const QByteArray& frame : frames)
            ApplyFrame(frame);
    }
}
BENCHMARK(BM_Srr500x20)->Unit(benchmark::kMillisecond);

void BM_Srr500x20Baseline(benchmark::State& state) {
    TheFixture();
    for (auto _ : state) {
        for (int p = 1; p <= 500; ++p)
            UpdateRows(PageTime(p), 20);
    }
}
BENCHMARK(BM_Srr500x20Baseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
