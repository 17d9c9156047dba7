// A mail with a 20 MB attachment sent through clsSMTP to an in-process peer
// that answers at once and discards the data, against the least such a send
// could cost: the same dialogue with the same peer over a bare loopback
// socket, its message the attachment's base64 lines computed beforehand.
// Both are timed by turns by this thread's processor time (the peer answers
// on this thread, alike for both; a wait for the socket costs neither), the
// median of fifteen runs. The streaming (read, encode, write, wait for the
// socket) reads about 2.7-3.8x its baseline, on a machine loaded well past
// its cores too; the check fails over 5x. Encoding each line on its own
// reads about 7x.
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

void BM_SendOverPrecomputedLines(benchmark::State& state) {
    DiscardingPeer peer;
    clsSMTP smtp;
    const QList<QByteArray> commands = {"HELO 127.0.0.1\r\n", "MAIL FROM:<me@a.example>\r\n",
                                        "RCPT TO:<you@b.example>\r\n", "DATA\r\n"};
    const QByteArray message = g_lines + "\r\n.\r\n";
    bool sent = true;
    bool answered = true;
    ByTurns(
        state, [] {},
        [&] {
            smtp.Set_MailServer(u"127.0.0.1"_s);
            smtp.Set_SMTPPort(peer.port());
            smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
            smtp.Set_ToAddress(u"you@b.example"_s, u""_s);
            smtp.Set_Subject(u"bench"_s);
            smtp.Set_String2Body(u"body"_s);
            smtp.Set_FilePathIni();
            smtp.Set_AttachFile(g_attachment);
            sent = sent && smtp.Connect() && smtp.Send() == u"메일전송완료"_s;
            smtp.Disconnect();
        },
        [&] { answered = answered && BareDialogue(peer.port(), commands, message); });
    if (!sent) state.SkipWithError("not sent");
    if (!answered) state.SkipWithError("the bare dialogue went unanswered");
}
BENCHMARK(BM_SendOverPrecomputedLines)->Iterations(15)->Unit(benchmark::kMillisecond);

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
    return CounterAtMost(reporter, "BM_SendOverPrecomputedLines", "over_baseline", 5.0) ? EXIT_SUCCESS
                                                                                        : EXIT_FAILURE;
}
