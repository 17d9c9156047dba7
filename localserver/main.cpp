// tessaro-localserver: listens on the loopback for the routing and the
// message connection and prints the two ports, "routing N" and "message N",
// once both listen. It answers the routing, login and notice requests from a
// data file (--data FILE, by default demo.json beside the executable),
// accepts sendings, delivering them after --delivery-delay MS (default 2000)
// or at their reservation time; it answers the balance, password and payment
// requests of the account logged in, and the message-library requests from
// its built-in library, and keeps the contacts uploaded for the web address
// book. The log goes to standard error.
#include "accountservice.h"
#include "demodata.h"
#include "localserver.h"
#include "loginservice.h"
#include "sendingservice.h"
#include "templateservice.h"
#include "webaddressservice.h"

#include "tessaro_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {
bool ParsePort(const QString& text, quint16* port) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 65535) return false;
    *port = static_cast<quint16>(value);
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tessaro-localserver"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local stand-in for the Tessaro routing and message servers."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(
        u"port"_s, u"Routing port (0: any free port; default %1)."_s.arg(TESSARO_LOCAL_PORT), u"N"_s);
    const QCommandLineOption messageOption(
        u"message-port"_s, u"Message port (0: any free port; default the routing port + 1)."_s, u"N"_s);
    const QCommandLineOption dataOption(
        u"data"_s, u"Accounts and notices (default: demo.json beside the executable)."_s, u"FILE"_s);
    parser.addOption(portOption);
    parser.addOption(messageOption);
    const QCommandLineOption delayOption(
        u"delivery-delay"_s, u"Milliseconds before an immediate sending is delivered (default 2000)."_s,
        u"MS"_s);
    parser.addOption(dataOption);
    parser.addOption(delayOption);
    parser.process(app);

    const QString dataFile = parser.isSet(dataOption)
                                 ? parser.value(dataOption)
                                 : QCoreApplication::applicationDirPath() + u"/demo.json"_s;
    DemoData data;
    QString dataError;
    if (!LoadDemoData(dataFile, &data, &dataError)) {
        std::fprintf(stderr, "tessaro-localserver: cannot use the data file: %s\n", qPrintable(dataError));
        return 1;
    }

    int deliveryDelay = 2000;
    if (parser.isSet(delayOption)) {
        bool ok = false;
        deliveryDelay = parser.value(delayOption).toInt(&ok);
        if (!ok || deliveryDelay < 0) {
            std::fputs("tessaro-localserver: --delivery-delay takes a number of milliseconds\n", stderr);
            return 2;
        }
    }

    quint16 routing = TESSARO_LOCAL_PORT;
    if (parser.isSet(portOption) && !ParsePort(parser.value(portOption), &routing)) {
        std::fputs("tessaro-localserver: --port takes 0 to 65535\n", stderr);
        return 2;
    }
    quint16 message = routing == 0 || routing == 65535 ? 0 : static_cast<quint16>(routing + 1);
    if (parser.isSet(messageOption) && !ParsePort(parser.value(messageOption), &message)) {
        std::fputs("tessaro-localserver: --message-port takes 0 to 65535\n", stderr);
        return 2;
    }

    LocalServer server;
    const QSet<QString> failing(data.failingNumbers.cbegin(), data.failingNumbers.cend());
    LoginService login(&server, std::move(data));
    SendingService sending(
        &server, [&login](Session& s) { return login.accountOf(s); },
        [&login](const QString& id) { return login.sessionOf(id); }, failing, deliveryDelay);
    AccountService account(&server, [&login](Session& s) { return login.accountOf(s); });
    sending.onCharged([&account](const DemoAccount& a, const QByteArray& sendTime, qint64 cost) {
        account.recordUse(a.id, sendTime, cost, a.balances[0] + a.balances[2], QDateTime::currentDateTime());
    });
    TemplateService templates(&server);
    WebAddressService webAddresses(&server);
    if (!server.listen(routing, message)) {
        std::fprintf(stderr, "tessaro-localserver: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("routing %u\nmessage %u\n", unsigned(server.routingPort()), unsigned(server.messagePort()));
    std::fflush(stdout);
    return app.exec();
}
