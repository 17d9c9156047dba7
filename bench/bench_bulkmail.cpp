// A mailing of 5,000 recipients (500 batches of ten) with a 50 KB attachment
// to an in-process SMTP server that answers at once, against the least such
// a mailing could cost: the same 500 dialogues and bytes held with the same
// server over a bare socket, plus the 5,000 history rows inserted with one
// prepared statement in one transaction. Both are timed by turns by this
// thread's processor time (the server answers on this thread, alike for
// both; a wait for the socket costs neither), the median of seven runs. The
// mailing reads about 2.2-2.7x its baseline, on a machine loaded well past
// its cores too; the check fails over 3.5x. Writing and waiting for each
// base64 line on its own reads about 10x.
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

// The history rows of the mailing as plainly as they can be written: one
// prepared statement in one transaction.
void InsertHistory() {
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

void BM_MailingOverBareDialogues(benchmark::State& state) {
    DiscardingPeer peer;
    clsSMTP smtp;
    gSMTP = &smtp;
    MailRecipients lists;
    // One dialogue's commands; the message fills the rest of the mailing's
    // bytes with the attachment's base64 lines.
    QList<QByteArray> commands = {"HELO 127.0.0.1\r\n", "MAIL FROM:<me@a.example>\r\n"};
    for (int i = 0; i < kMailBatchSize; ++i)
        commands.append("RCPT TO:<r" + QByteArray::number(i) + "@m.example>\r\n");
    commands.append("DATA\r\n");
    qint64 perDialogue = g_mailingBytes / kBatches - 6; // 6: "QUIT" CR LF
    for (const QByteArray& command : std::as_const(commands))
        perDialogue -= command.size();
    QFile file(g_attachment);
    if (!file.open(QIODevice::ReadOnly)) return state.SkipWithError("no attachment");
    QByteArray message = mime::Base64Lines(file.readAll()).left(perDialogue - 5);
    message += QByteArray(qMax<qint64>(0, perDialogue - 5 - message.size()), 'x') + "\r\n.\r\n";
    bool sent = true;
    bool answered = true;
    ByTurns(
        state,
        [&] {
            EmptyHistory();
            lists.Clear();
            lists.AppendAll(g_rows);
        },
        [&] { sent = sent && Mail(smtp, peer.port(), lists).sent == kRecipients; },
        [&] {
            for (int b = 0; b < kBatches; ++b)
                answered = answered && BareDialogue(peer.port(), commands, message);
            InsertHistory();
        });
    gSMTP = nullptr;
    if (!sent) state.SkipWithError("not all sent");
    if (!answered) state.SkipWithError("a bare dialogue went unanswered");
}
BENCHMARK(BM_MailingOverBareDialogues)->Iterations(7)->Unit(benchmark::kMillisecond);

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
    return CounterAtMost(reporter, "BM_MailingOverBareDialogues", "over_baseline", 3.5) ? EXIT_SUCCESS
                                                                                        : EXIT_FAILURE;
}
