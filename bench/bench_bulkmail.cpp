// A mailing of 5,000 recipients (500 batches of ten) with a 50 KB attachment
// to an in-process SMTP server that answers at once, against the least such
// a mailing could cost: the same 500 dialogues and bytes written by a bare
// socket script, plus the 5,000 history rows inserted with one prepared
// statement in one transaction. Per-recipient list churn, per-row
// transactions or per-line waits would show as a ratio well above 2.
#include "benchsupport.h"

#include "mail/BulkMailing.h"
#include "mail/MailRecipients.h"
#include "mail/clsSMTP.h"
#include "mail/mailglobals.h"
#include "mail/mimetext.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSqlQuery>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRecipients = 5000;
constexpr int kBatches = kRecipients / kMailBatchSize;
constexpr qint64 kAttachmentBytes = 50 * 1024;

QString g_attachment;
QList<MailRecipient> g_rows;
qint64 g_mailingBytes = 0; // what one whole mailing writes to the server

void EmptyHistory() {
    QSqlQuery q(gDBCon());
    q.exec(u"DELETE FROM tblMailNo"_s);
    q.exec(u"DELETE FROM tblMail"_s);
}

BulkMailResult Mail(clsSMTP& smtp, quint16 port, MailRecipients& lists) {
    smtp.Set_MailServer(u"127.0.0.1"_s);
    smtp.Set_SMTPPort(port);
    smtp.Set_FromAddress(u"me@a.example"_s, u""_s);
    BulkMailInput input;
    input.subject = u"월간 소식"_s;
    input.body = u"안녕하세요.\r\n이번 달 소식을 보내드립니다."_s;
    input.attachments = {g_attachment};
    return RunBulkMailing(lists, input, {});
}

void BM_BulkMailing(benchmark::State& state) {
    DiscardingPeer peer;
    clsSMTP smtp;
    gSMTP = &smtp;
    MailRecipients lists;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyHistory();
        lists.AppendAll(g_rows);
        state.ResumeTiming();
        if (Mail(smtp, peer.port(), lists).sent != kRecipients) state.SkipWithError("not all sent");
    }
    gSMTP = nullptr;
}
BENCHMARK(BM_BulkMailing)->Unit(benchmark::kMillisecond);

// Writes line and waits, running events as the client does, for the reply line.
void Exchange(QTcpSocket& socket, const QByteArray& line) {
    socket.write(line);
    while (!socket.canReadLine())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    socket.readAll();
}

void BM_BareDialogues(benchmark::State& state) {
    DiscardingPeer peer;
    // One dialogue's commands; the message fills the rest of the mailing's
    // bytes with the attachment's base64 lines.
    QByteArray head = "HELO 127.0.0.1\r\nMAIL FROM:<me@a.example>\r\n";
    for (int i = 0; i < kMailBatchSize; ++i)
        head += "RCPT TO:<r" + QByteArray::number(i) + "@m.example>\r\n";
    head += "DATA\r\n";
    QFile file(g_attachment);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("no attachment");
    const QByteArray lines = mime::Base64Lines(file.readAll());
    const qint64 perDialogue = g_mailingBytes / kBatches - head.size() - 6; // 6: "QUIT" CR LF
    QByteArray message = lines.left(perDialogue - 5);
    message += QByteArray(qMax<qint64>(0, perDialogue - 5 - message.size()), 'x') + "\r\n.\r\n";
    const QList<QByteArray> commands = head.split('\n');

    for (auto _ : state) {
        state.PauseTiming();
        EmptyHistory();
        state.ResumeTiming();
        for (int b = 0; b < kBatches; ++b) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, peer.port());
            while (!socket.canReadLine())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            socket.readAll();
            for (const QByteArray& command : commands)
                if (!command.isEmpty()) Exchange(socket, command + '\n');
            Exchange(socket, message);
            Exchange(socket, "QUIT\r\n");
            socket.abort();
        }
        DbTransaction transaction;
        QSqlQuery q(gDBCon());
        q.prepare(u"INSERT INTO tblMailNo (SendTime, User_Id, Layer, MailAddress) VALUES (?, ?, ?, ?)"_s);
        for (int i = 0; i < kRecipients; ++i) {
            q.bindValue(0, u"2024-03-10 15:00:00"_s);
            q.bindValue(1, gUserID);
            q.bindValue(2, i);
            q.bindValue(3, u"[전송] "_s + g_rows.at(i).name);
            q.exec();
        }
        transaction.commit();
    }
}
BENCHMARK(BM_BareDialogues)->Unit(benchmark::kMillisecond);

bool Prepare(const QString& folder) {
    g_attachment = folder + u"/attachment.bin"_s;
    QFile file(g_attachment);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes(kAttachmentBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) >> 3);
    file.write(bytes);
    file.close();
    for (int i = 0; i < kRecipients; ++i)
        g_rows.append({u"-1"_s, QString(), u"수신자%1"_s.arg(i), u"r%1@m.example"_s.arg(i)});
    // One mailing measures the bytes the baseline writes.
    DiscardingPeer peer;
    clsSMTP smtp;
    gSMTP = &smtp;
    MailRecipients lists;
    lists.AppendAll(g_rows);
    const bool sent = Mail(smtp, peer.port(), lists).sent == kRecipients;
    gSMTP = nullptr;
    g_mailingBytes = peer.received;
    return sent;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    BenchHome home;
    gLogFile = home.path() + u"/log/bench.txt"_s;
    gUserID = u"bench"_s;
    gMailReady = true;
    SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });
    if (!home.ok() || !Prepare(home.path())) {
        std::fprintf(stderr, "could not prepare the mailing\n");
        return EXIT_FAILURE;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return Ratio(reporter, "BM_BulkMailing", "BM_BareDialogues", 2.0) ? EXIT_SUCCESS : EXIT_FAILURE;
}
