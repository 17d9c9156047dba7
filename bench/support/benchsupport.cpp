#include "benchsupport.h"

#include "shell/apppath.h"
#include "shell/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

BenchHome::BenchHome() {
    QString source = qEnvironmentVariable("TESSARO_APP_TEMPLATE");
    if (source.isEmpty()) source = QCoreApplication::applicationDirPath() + u"/../app"_s;
    QDir(m_dir.path()).mkpath(u"Database"_s);
    QDir(m_dir.path()).mkpath(u"log"_s);
    const QString db = m_dir.path() + u"/Database/MyMdb.db"_s;
    if (!QFile::copy(source + u"/Database/MyMdb.db"_s, db)) {
        std::fprintf(stderr, "no database template under %s\n", qPrintable(source));
        return;
    }
    QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
    gAppPath = m_dir.path();
    m_ok = OpenDatabase();
    if (!m_ok) std::fprintf(stderr, "could not open the database copy\n");
}

BenchHome::~BenchHome() {
    CloseDatabase();
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& r : runs)
        if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
}

bool Ratio(const RatioReporter& reporter, const std::string& measured, const std::string& baseline, double limit) {
    const auto m = reporter.times.find(measured);
    const auto b = reporter.times.find(baseline);
    if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
        std::printf("%s / %s: not measured\n", measured.c_str(), baseline.c_str());
        return false;
    }
    const double ratio = m->second / b->second;
    std::printf("%s / %s = %.2f (limit %g)\n", measured.c_str(), baseline.c_str(), ratio, limit);
    return ratio <= limit;
}

void UseBuiltWorkbookReader() {
    if (qEnvironmentVariableIsEmpty("TESSARO_XLSREAD")) qputenv("TESSARO_XLSREAD", TESSARO_BUILT_XLSREAD);
}
