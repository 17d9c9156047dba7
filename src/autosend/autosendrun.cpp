#include "autosend/autosendrun.h"

#include "autosend/modAutoSend.h"
#include "platform/clock.h"
#include "server/globals.h"
#include "shell/endprogram.h"
#include "shell/startupwork.h"
#include "shell/writelog.h"

#include <QHash>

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
    const AutoSendDateState state = ReadAutoSendDateState(gUserID, SendName, SendDate);
    if (state == AutoSendDateState::Done || state == AutoSendDateState::Unknown) return 0;
    const bool resumed = state == AutoSendDateState::Pending;
    // A date cut part-way owes each contact the pages not handed over yet.
    QHash<int, int> handed;
    if (resumed) {
        const std::optional<QHash<int, int>> read = HandedOverPages(gUserID, SendName, SendDate);
        if (!read) return 0; // logged; the next start tries again
        handed = *read;
    }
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

    // Per message of the batch: its contact and the page of the contact's
    // message its first page is.
    struct Owed {
        int contactId = 0;
        int firstPage = 1;
    };
    QList<Owed> owed;
    clsSendInfo batch;
    const QString moment = SendDate + u' ' + evaluation.timeOfDay;
    std::optional<QString> unread;
    const QList<RuleMessage> messages = RuleMessages(evaluation.recipients, evaluation.message, &unread);
    if (unread) {
        // Own fields that cannot be read would reach every contact as their
        // brackets: nothing goes, and the next start tries again.
        WriteLog(u"[AutoSend] "_s + SendName + u' ' + SendDate + u": "_s + *unread);
        return 0;
    }
    for (const RuleMessage& m : messages) {
        auto item = std::make_shared<clsSendObject>();
        item->SetSendTime(moment);
        item->SetSendTarget(m.number);
        item->SetCallBackNo(gCallBackNo);
        item->SendMessage(m.text);
        const int done = handed.value(m.ID, 0);
        if (done >= item->MsgCount()) continue;
        if (done > 0) {
            // Only the pages that never went: each page is a message of its
            // own at the server.
            QString rest;
            for (int page = done + 1; page <= item->MsgCount(); ++page)
                rest += item->Page(page);
            item->SendMessage(rest);
        }
        batch.Regist(item);
        owed.append({m.ID, done + 1});
    }

    if (resumed && batch.Quant() == 0) {
        // Everything was handed over by an earlier start.
        SetAutoSendDateDone(gUserID, SendName, SendDate);
        return 0;
    }

    const QString requestDate = Clock::Today().toString(u"yyyy-MM-dd"_s);
    const int quantity = int(messages.size());
    // The record of what went follows each packet: the date row (pending
    // until the sending is over) with the first, and each packet's pages.
    bool rowStands = resumed;
    QList<HandedOverPage> recorded;
    const SendCompanionRecord record = [&](const PacketHandOver& packet) {
        QSqlError error;
        if (!rowStands) {
            if (!InsertAutoSendDetail(SendDate, requestDate, SendName, quantity, gUserID, &error, true))
                return error;
            rowStands = true;
        }
        QList<HandedOverPage> pages;
        for (const auto& [position, layer] : packet.recipients) {
            const Owed& o = owed.at(position - 1);
            pages.append({o.contactId, o.firstPage + packet.page - 1, packet.sendTime, layer});
        }
        if (RecordHandedOver(gUserID, SendName, SendDate, pages, &error)) recorded += pages;
        return error;
    };

    SendReport report;
    const QString title = u"자동발송 : "_s + SendName;
    const int result = dispatch ? dispatch(batch, u"2"_s, RequestTime, title, &report, record)
                                : SendSMS(batch, u"2"_s, RequestTime, title, &report, record);
    // The program is ending: whatever was recorded stays as it is, and the
    // next start sends what never went.
    if (report.ended || IsEnding()) return result == kSendNoCash ? 1 : 0;
    if (result != kSendRecorded) return result == kSendNoCash ? 1 : 0;
    if (messages.isEmpty()) {
        // Nothing to send: the date is done.
        InsertAutoSendDetail(SendDate, requestDate, SendName, 0, gUserID);
        return 0;
    }
    if (!rowStands) return 0; // nothing recorded: the date is still open

    if (!MayHaveBeenAccepted(report)) {
        // The server holds nothing of this sending: what it was handed is
        // owed again.
        ForgetHandedOver(gUserID, SendName, SendDate, recorded);
        const std::optional<QHash<int, int>> left = HandedOverPages(gUserID, SendName, SendDate);
        if (left && left->isEmpty()) {
            WriteLog(u"[AutoSend] "_s + SendName + u' ' + SendDate +
                     u": nothing of the sending reached the server; the date is open again"_s);
            RemoveAutoSendDetail(gUserID, SendName, SendDate);
        } else {
            WriteLog(u"[AutoSend] "_s + SendName + u' ' + SendDate +
                     u": nothing of the sending reached the server; its messages are owed again"_s);
        }
        return 0;
    }
    const int unanswered = report.packetsSent - report.packetsAnswered - report.packetsRefused;
    if (unanswered > 0)
        WriteLog(u"[AutoSend] "_s + SendName + u' ' + SendDate + u": "_s + QString::number(unanswered) +
                 u" of "_s + QString::number(report.packetsBuilt) +
                 u" packets got no answer; the date counts as sent"_s);
    // A sending the database stopped owes what it never sent: the date stays
    // pending for the next start.
    if (!report.stopped) SetAutoSendDateDone(gUserID, SendName, SendDate);
    return 0;
}

void InstallAutoSend(AutoSendDispatch dispatch) {
    SetAutoSendRule([dispatch = std::move(dispatch)](const QString& sendDate, const QString& sendName,
                                                     QString& sendTime) {
        return AutoSendRule(sendDate, sendName, sendTime, dispatch);
    });
}
