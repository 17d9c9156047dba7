// A mail with a 20 MB attachment sent through clsSMTP to an in-process peer
// that answers at once and discards the data, against the least such a send
// could cost: the same base64 lines, computed beforehand, written over a bare
// loopback socket pair. The streaming (read, encode, write, wait for the
// socket) should stay within twice that.
#include "benchsupport.h"

#include "mail/clsSMTP.h"
#include "mail/mimetext.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kAttachmentBytes = 20 * 1024 * 1024;

QString g_attachment;
QByteArray g_lines; // the attachment's base64 lines, for the baseline

void BM_SendMail20MB(benchmark::State& state) {
    DiscardingPeer peer;
    clsSMTP smtp;
    for (auto _ : state) {
        smtp.Set_MailServer(u"127.0.0.1"_s);
        smtp.Set_SMTPPort(peer.port());
        smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
        smtp.Set_ToAddress(u"you@b.example"_s, u""_s);
        smtp.Set_Subject(u"bench"_s);
        smtp.Set_String2Body(u"body"_s);
        smtp.Set_FilePathIni();
        smtp.Set_AttachFile(g_attachment);
        if (!smtp.Connect()) state.SkipWithError("no connection");
        if (smtp.Send() != u"메일전송완료"_s) state.SkipWithError("not sent");
        smtp.Disconnect();
    }
    state.SetBytesProcessed(state.iterations() * kAttachmentBytes);
}
BENCHMARK(BM_SendMail20MB)->Unit(benchmark::kMillisecond);

void BM_WritePrecomputedLines(benchmark::State& state) {
    DiscardingPeer peer;
    peer.setSmtp(false);
    constexpr qsizetype kGroup = 1024 * 74; // 1,024 lines of 72 characters and CR LF
    for (auto _ : state) {
        peer.received = 0;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, peer.port());
        if (!socket.waitForConnected(5000)) state.SkipWithError("no connection");
        for (qsizetype at = 0; at < g_lines.size(); at += kGroup) {
            while (socket.bytesToWrite() > clsSMTP::kUnsentBound)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            socket.write(g_lines.constData() + at, qMin(kGroup, g_lines.size() - at));
        }
        while (peer.received < g_lines.size())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        socket.abort();
    }
    state.SetBytesProcessed(state.iterations() * kAttachmentBytes);
}
BENCHMARK(BM_WritePrecomputedLines)->Unit(benchmark::kMillisecond);

bool MakeAttachment(const QString& folder) {
    g_attachment = folder + u"/attachment.bin"_s;
    QFile file(g_attachment);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    QByteArray all;
    all.reserve(kAttachmentBytes);
    for (int i = 0; i < 20; ++i) {
        for (qsizetype j = 0; j < block.size(); ++j)
            block[j] = char((j * 131 + i * 7) >> 3);
        file.write(block);
        all += block;
    }
    g_lines = mime::Base64Lines(all);
    return file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    if (!home.ok() || !MakeAttachment(home.path())) {
        std::fprintf(stderr, "could not prepare the attachment\n");
        return EXIT_FAILURE;
    }
    // The dialogue's log lines go to the program folder as they do in use.
    gLogFile = home.path() + u"/log/bench.txt"_s;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return Ratio(reporter, "BM_SendMail20MB", "BM_WritePrecomputedLines", 2.0) ? EXIT_SUCCESS : EXIT_FAILURE;
}
