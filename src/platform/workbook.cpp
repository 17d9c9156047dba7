#include "platform/workbook.h"

#include "platform/sheetframe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

#ifdef TESSARO_READER_SANITIZED
// What a sanitized reader reports is kept up to this size.
constexpr qsizetype kKeptReports = qsizetype(64) << 10;
#endif

// Little-endian numbers and byte runs read off the reader's output; every
// read fails, rather than reading past the end, once the output runs out.
class FrameInput {
public:
    explicit FrameInput(const QByteArray& bytes)
        : m_p(reinterpret_cast<const uchar*>(bytes.constData())), m_left(bytes.size()) {}

    bool Bytes(qsizetype count, const char** out) {
        if (count < 0 || count > m_left) return false;
        *out = reinterpret_cast<const char*>(m_p);
        m_p += count;
        m_left -= count;
        return true;
    }
    bool U8(quint8* v) {
        if (m_left < 1) return false;
        *v = *m_p++;
        --m_left;
        return true;
    }
    bool U16(quint16* v) {
        quint8 a, b;
        if (!U8(&a) || !U8(&b)) return false;
        *v = quint16(a | b << 8);
        return true;
    }
    bool U32(quint32* v) {
        quint16 a, b;
        if (!U16(&a) || !U16(&b)) return false;
        *v = quint32(a) | quint32(b) << 16;
        return true;
    }
    bool AtEnd() const { return m_left == 0; }

private:
    const uchar* m_p;
    qsizetype m_left;
};

// The text one cell record carries, as the sheet shows it.
bool CellText(FrameInput& in, QString* text) {
    quint8 kind;
    if (!in.U8(&kind)) return false;
    switch (kind) {
    case sheetframe::kInt: {
        quint32 v;
        if (!in.U32(&v)) return false;
        *text = QString::number(qint32(v));
        return true;
    }
    case sheetframe::kDouble: {
        quint32 low, high;
        if (!in.U32(&low) || !in.U32(&high)) return false;
        const quint64 bits = quint64(high) << 32 | low;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        *text = NumberCellText(value);
        return true;
    }
    case sheetframe::kText: {
        quint32 length;
        const char* bytes;
        if (!in.U32(&length) || !in.Bytes(length, &bytes)) return false;
        *text = QString::fromUtf8(bytes, length);
        return true;
    }
    default:
        return false;
    }
}

// The sheet from the reader's whole output; CannotOpen for anything that is
// not a complete, consistent answer.
SheetContent ParseReaderOutput(const QByteArray& output) {
    SheetContent content;
    content.status = SheetStatus::CannotOpen;
    FrameInput in(output);
    const char* magic;
    quint8 version;
    if (!in.Bytes(sizeof sheetframe::kMagic, &magic) ||
        std::memcmp(magic, sheetframe::kMagic, sizeof sheetframe::kMagic) != 0 || !in.U8(&version) ||
        version != sheetframe::kVersion)
        return content;
    bool haveSheet = false;
    quint32 rows = 0, columns = 0;
    qint64 lastRow = -1;
    QList<QStringList> table;
    for (;;) {
        quint8 record;
        if (!in.U8(&record)) return content;
        if (record == sheetframe::kSheet) {
            if (haveSheet || !in.U32(&rows) || !in.U32(&columns) || rows > sheetframe::kMaxRows ||
                columns > sheetframe::kMaxColumns)
                return content;
            haveSheet = true;
            // Rows share one empty row until a cell is written into them.
            table = QList<QStringList>(rows, QStringList(columns));
        } else if (record == sheetframe::kCell) {
            quint32 row;
            quint16 column;
            QString text;
            if (!haveSheet || !in.U32(&row) || !in.U16(&column) || row >= rows || column >= columns ||
                qint64(row) < lastRow || !CellText(in, &text))
                return content;
            lastRow = row;
            table[row][column] = std::move(text);
        } else if (record == sheetframe::kEnd) {
            quint8 status;
            if (!in.U8(&status) || !in.AtEnd()) return content;
            switch (status) {
            case sheetframe::Ok:
                if (!haveSheet) return content;
                content.status = SheetStatus::Ok;
                content.columns = int(columns);
                content.rows = std::move(table);
                return content;
            case sheetframe::NoSheet:
                if (haveSheet) return content;
                content.status = SheetStatus::NoSheet;
                return content;
            default:
                return content;
            }
        } else {
            return content;
        }
    }
}

// Runs the reader on Path under its limits and collects its output; empty
// when it could not start, crashed, ended with a failure, ran out of time or
// wrote more than the limit.
QByteArray RunReader(const QString& path) {
    QProcess reader;
    reader.setProgram(WorkbookReaderProgram());
    reader.setArguments({path});
    reader.setStandardInputFile(QProcess::nullDevice());
#ifdef TESSARO_READER_SANITIZED
    // A sanitized reader writes what its sanitizers find to its standard
    // error. Its beginning is kept and passed on to this process's standard
    // error when the reader fails, so that a report is seen, not lost.
    QByteArray reports;
    const auto keepReports = [&reader, &reports] {
        const QByteArray more = reader.readAllStandardError();
        reports += more.first(qBound(qsizetype(0), kKeptReports - reports.size(), more.size()));
    };
    QObject::connect(&reader, &QProcess::readyReadStandardError, keepReports);
    const auto failed = [&] {
        keepReports();
        if (!reports.isEmpty()) {
            std::fprintf(stderr, "%s failed on %s:\n", qPrintable(reader.program()), qPrintable(path));
            std::fwrite(reports.constData(), 1, size_t(reports.size()), stderr);
            std::fflush(stderr);
        }
        return QByteArray();
    };
#else
    reader.setStandardErrorFile(QProcess::nullDevice());
    const auto failed = [] { return QByteArray(); };
#endif
#ifdef TESSARO_READER_ADDRESS_SANITIZED
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory as the reader starts: under an address-space limit it cannot
    // start at all. Its allocator keeps the reader to the same bound instead:
    // a larger allocation fails, as it would under the limit, and a reader
    // whose memory grows past the bound is ended.
    // Leaks are not looked for: the reader ends once it has answered, and
    // FreeXL loses blocks on some broken workbooks whose first sheet it reads
    // all the same; a leak report would refuse a sheet the plain build reads.
    // Reports go to the standard error read above, whatever report path this
    // process was given: the reader may write no file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString bound = QString::number(kWorkbookReaderMemory >> 20);
    QString options = environment.value(u"ASAN_OPTIONS"_s);
    if (!options.isEmpty()) options += u':';
    options += u"detect_leaks=0:log_path=stderr:allocator_may_return_null=1:max_allocation_size_mb="_s +
               bound + u":hard_rss_limit_mb="_s + bound;
    environment.insert(u"ASAN_OPTIONS"_s, options);
    reader.setProcessEnvironment(environment);
#endif
    reader.setChildProcessModifier([] {
        // In the child, between fork and exec: only system calls.
        const rlimit cpu{rlim_t(kWorkbookReaderCpuSeconds), rlim_t(kWorkbookReaderCpuSeconds + 1)};
        const rlimit none{0, 0};
#ifndef TESSARO_READER_ADDRESS_SANITIZED
        const rlimit memory{rlim_t(kWorkbookReaderMemory), rlim_t(kWorkbookReaderMemory)};
        setrlimit(RLIMIT_AS, &memory);
#endif
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_FSIZE, &none); // it writes no file
        setrlimit(RLIMIT_CORE, &none);
    });
    const QDeadlineTimer deadline(qint64(kWorkbookReadSeconds) * 1000);
    reader.start(QIODevice::ReadOnly);
    QByteArray output;
    if (!reader.waitForStarted(int(deadline.remainingTime()))) return {};
    for (;;) {
        output += reader.readAllStandardOutput();
        if (output.size() > kWorkbookReaderOutput || deadline.hasExpired()) {
            reader.kill();
            reader.waitForFinished(-1);
            return failed();
        }
        if (reader.state() == QProcess::NotRunning) break;
        // A reader that closed its output without ending is waited for.
        if (!reader.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))) &&
            reader.state() != QProcess::NotRunning)
            reader.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    output += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0 ||
        output.size() > kWorkbookReaderOutput)
        return failed();
    return output;
}

} // namespace

QString NumberCellText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0) return QStringLiteral("0"); // -0 included
    // Fifteen significant digits, then the decimal point placed by hand so
    // that no exponent is ever shown.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const bool negative = buf[0] == '-';
    const char* p = buf + (negative ? 1 : 0);
    QByteArray digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    // The value is 0.d1d2d3... x 10^(exponent + 1).
    const int point = exponent + 1;
    QByteArray out;
    if (negative) out += '-';
    if (point <= 0) {
        out += "0.";
        out += QByteArray(-point, '0');
        out += digits;
    } else if (point >= digits.size()) {
        out += digits;
        out += QByteArray(point - digits.size(), '0');
    } else {
        out += digits.left(point);
        out += '.';
        out += digits.mid(point);
    }
    return QString::fromLatin1(out);
}

QString WorkbookReaderProgram() {
    const QString configured = qEnvironmentVariable("TESSARO_XLSREAD");
    if (!configured.isEmpty()) return configured;
    return QCoreApplication::applicationDirPath() + u"/tessaro-xlsread"_s;
}

SheetContent ReadFirstSheet(const QString& path) {
    SheetContent content;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        content.status = SheetStatus::Missing;
        return content;
    }
    const QByteArray output = RunReader(path);
    if (output.isEmpty()) return content; // CannotOpen
    return ParseReaderOutput(output);
}
