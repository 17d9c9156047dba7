#include "autosend/autosendrun.h"

#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "server/globals.h"
#include "shell/endprogram.h"
#include "shell/startupwork.h"
#include "shell/writelog.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether the server may hold the sending: a packet went out that it did not
// refuse. An unanswered packet may have been accepted, so sending the date
// again could greet the same contacts twice.
bool MayHaveBeenAccepted(const SendReport& report) {
    return report.packetsAnswered > 0 || report.packetsSent > report.packetsRefused;
}

} // namespace

int AutoSendRule(const QString& SendDate, const QString& SendName, QString& RequestTime,
                 const AutoSendDispatch& dispatch) {
    if (IsEnding()) return 0;
    const std::optional<SendRule> rule = ReadSendRule(gUserID, SendName);
    if (!rule) {
        WriteLog(u"[AutoSend] no rule "_s + SendName);
        return 0;
    }
    const QDate date = QDate::fromString(SendDate, u"yyyy-MM-dd"_s);
    if (!RuleRunsOn(*rule, date)) return 0; // also a rule whose stored send time is damaged

    const RuleEvaluation evaluation = EvaluateRule(*rule, date);
    PublishRuleResults(evaluation);
    if (evaluation.recipients.isEmpty()) return 0; // tried again at the next start

    clsSendInfo batch;
    const QString moment = SendDate + u' ' + evaluation.timeOfDay;
    const QList<RuleMessage> messages = RuleMessages(evaluation.recipients, evaluation.message);
    for (const RuleMessage& m : messages) {
        auto item = std::make_shared<clsSendObject>();
        item->SetSendTime(moment);
        item->SetSendTarget(m.number);
        item->SetCallBackNo(gCallBackNo);
        item->SendMessage(m.text);
        batch.Regist(item);
    }

    const QString requestDate = Clock::Today().toString(u"yyyy-MM-dd"_s);
    const int quantity = int(messages.size());
    bool recorded = false;
    const SendCompanionRecord record = [&] {
        QSqlError error;
        recorded = InsertAutoSendDetail(SendDate, requestDate, SendName, quantity, gUserID, &error);
        return error;
    };

    SendReport report;
    const QString title = u"자동발송 : "_s + SendName;
    const int result = dispatch ? dispatch(batch, u"2"_s, RequestTime, title, &report, record)
                                : SendSMS(batch, u"2"_s, RequestTime, title, &report, record);
    // The program is ending: whatever was recorded stays as it is.
    if (report.ended || IsEnding()) return result == kSendNoCash ? 1 : 0;
    if (result != kSendRecorded) return result == kSendNoCash ? 1 : 0;

    if (messages.isEmpty()) {
        // Nothing to send: the date is done.
        InsertAutoSendDetail(SendDate, requestDate, SendName, 0, gUserID);
    } else if (recorded && !MayHaveBeenAccepted(report)) {
        WriteLog(u"[AutoSend] "_s + SendName + u' ' + SendDate +
                 u": nothing of the sending reached the server; the date is open again"_s);
        RemoveAutoSendDetail(gUserID, SendName, SendDate);
    } else if (recorded) {
        const int unanswered = report.packetsSent - report.packetsAnswered - report.packetsRefused;
        if (unanswered > 0)
            WriteLog(u"[AutoSend] "_s + SendName + u' ' + SendDate + u": "_s + QString::number(unanswered) +
                     u" of "_s + QString::number(report.packetsBuilt) +
                     u" packets got no answer; the date counts as sent"_s);
    }
    return 0;
}

void InstallAutoSend(AutoSendDispatch dispatch) {
    SetAutoSendRule([dispatch = std::move(dispatch)](const QString& sendDate, const QString& sendName,
                                                     QString& sendTime) {
        return AutoSendRule(sendDate, sendName, sendTime, dispatch);
    });
}
