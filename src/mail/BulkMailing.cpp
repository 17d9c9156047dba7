#include "mail/BulkMailing.h"

#include "mail/MailRecipients.h"
#include "mail/clsSMTP.h"
#include "mail/mailglobals.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/mergefields.h"
#include "shell/progress.h"
#include "shell/telephone.h"
#include "shell/writelog.h"
#include "sms/RecipientLists.h"
#include "sms/clsSendInfo.h"
#include "sms/messagepages.h"
#include "sms/modSMSSend.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMomentFormat = u"yyyy-MM-dd HH:mm:ss"_s;
const QString kAccepted = u"메일전송완료"_s;

QString NowText() {
    return Clock::Now().toString(kMomentFormat);
}

// One tblMailNo row waiting to be written.
struct RecipientRow {
    int layer;
    QString mailAddress;
};

// The history of one mailing: the tblMail row goes with the first rows
// written, and rows that could not be written are tried again with the next
// batch's.
class MailHistoryWriter {
public:
    MailHistoryWriter(QString sendTime, QString subject, int total)
        : m_sendTime(std::move(sendTime)), m_subject(std::move(subject)), m_total(total) {}

    void Add(int layer, const QString& mailAddress) { m_pending.append({layer, mailAddress}); }

    // The mailing's count becomes quant (a mailing ended early counts what
    // it tried); written with the next Flush.
    void SetQuant(int quant) {
        if (quant == m_total) return;
        m_total = quant;
        m_quantStale = m_headerWritten;
    }

    // Writes what waits in one transaction; on failure rolls back, logs and
    // keeps the rows for the next try.
    void Flush() {
        if (m_pending.isEmpty() && m_headerWritten && !m_quantStale) return;
        QSqlError error;
        {
            DbTransaction transaction;
            if (!transaction.isActive()) {
                error = gDBCon().lastError();
            } else if (WriteAll(error)) {
                if (transaction.commit()) {
                    m_headerWritten = true;
                    m_quantStale = false;
                    m_pending.clear();
                    return;
                }
                error = gDBCon().lastError();
            }
        }
        m_error = DatabaseErrorText(error);
        if (m_error.isEmpty()) m_error = u"데이타베이스 오류"_s;
        WriteLog(u"메일 발송내역 저장 실패 (%1) : %2\r\n"_s.arg(m_sendTime, m_error));
    }

    // Text of the last failure when rows are still unwritten; "" otherwise.
    QString Error() const {
        return m_pending.isEmpty() && m_headerWritten && !m_quantStale ? QString() : m_error;
    }

private:
    bool WriteAll(QSqlError& error) {
        QSqlQuery q(gDBCon());
        if (!m_headerWritten) {
            q.prepare(u"INSERT INTO tblMail (SendTime, Title, Quant, User_ID) VALUES (?, ?, ?, ?)"_s);
            q.addBindValue(m_sendTime);
            q.addBindValue(m_subject);
            q.addBindValue(m_total);
            q.addBindValue(gUserID);
            if (!q.exec()) {
                error = q.lastError();
                return false;
            }
            m_headerRow = q.lastInsertId();
        } else if (m_quantStale) {
            // By its own row: another mailing may share the moment.
            q.prepare(u"UPDATE tblMail SET Quant = ? WHERE rowid = ?"_s);
            q.addBindValue(m_total);
            q.addBindValue(m_headerRow);
            if (!q.exec()) {
                error = q.lastError();
                return false;
            }
        }
        if (!q.prepare(
                u"INSERT INTO tblMailNo (SendTime, User_Id, Layer, MailAddress) VALUES (?, ?, ?, ?)"_s)) {
            error = q.lastError();
            return false;
        }
        for (const RecipientRow& row : std::as_const(m_pending)) {
            q.bindValue(0, m_sendTime);
            q.bindValue(1, gUserID);
            q.bindValue(2, row.layer);
            q.bindValue(3, row.mailAddress);
            if (!q.exec()) {
                error = q.lastError();
                return false;
            }
        }
        return true;
    }

    QString m_sendTime;
    QString m_subject;
    int m_total;
    bool m_headerWritten = false;
    bool m_quantStale = false; // m_total differs from the row written
    QVariant m_headerRow;      // the rowid of the tblMail row
    QList<RecipientRow> m_pending;
    QString m_error;
};

// A notice owed to a sent recipient whose number is a mobile number; its
// text is laid out when the notices go, all in one read.
struct NoticeDue {
    QString number;
    QString sendTime; // the moment the recipient's batch was done
    int contactId;    // kTypedContactId: typed by hand, its text goes as written
};

void AddNotice(QList<NoticeDue>& due, const MailRecipient& recipient) {
    const QString number = RecipientLists::CleanNumber(recipient.phone);
    if (CheckHandPhone(number) != 0) return;
    due.append({number, NowText(), recipient.id.toInt()});
}

// The notices of due as they go. A contact's text has its merge fields
// filled; when it names a field that is not fixed and the user's field
// definitions cannot be read, the contact's notice would carry the bracket,
// and when the contacts' values cannot be read (even part-way) it would
// carry "**" for every field: it is held back, Withheld counts them, and
// Unread holds the database's message. A typed number's text is never
// merged and goes as written.
struct NoticeBatch {
    int withheld = 0;
    std::optional<QString> unread;
};

NoticeBatch BuildNotices(clsSendInfo& notices, const QList<NoticeDue>& due, const QString& text,
                         const QString& callback) {
    NoticeBatch out;
    QList<int> ids;
    for (const NoticeDue& d : due)
        if (d.contactId != kTypedContactId) ids.append(d.contactId);
    std::optional<MergeFieldBatch> values;
    if (!ids.isEmpty()) {
        values.emplace(ids, text);
        out.unread = values->Unread();
    }
    for (const NoticeDue& d : due) {
        const bool typed = d.contactId == kTypedContactId;
        if (!typed && out.unread) {
            ++out.withheld;
            continue;
        }
        auto notice = std::make_shared<clsSendObject>();
        notice->SetSendTime(d.sendTime);
        notice->SetSendTarget(d.number);
        notice->SetCallBackNo(callback);
        notice->SendMessage(MakeSMSPage(typed ? text : values->Replace(d.contactId)));
        notices.Regist(notice);
    }
    return out;
}

// The line a final message gains for notices held back.
QString WithheldNote(int withheld) {
    return withheld > 0 ? u"\r\n메일도착 알림 문자 %1건은 보내지 않았습니다."_s.arg(withheld) : QString();
}

bool AnyNumber(const MailRecipients& lists) {
    for (const MailRecipient& r : lists.Rows())
        if (!TrimBlanks(r.phone).isEmpty()) return true;
    return false;
}

} // namespace

BulkMailResult RunBulkMailing(MailRecipients& listsRef, const BulkMailInput& input,
                              const BulkMailHooks& hooks) {
    BulkMailResult result;
    const auto stop = [&](BulkMailResult::Stop why) {
        result.stop = why;
        return result;
    };

    if (!gMailReady || !gSMTP) {
        MsgInfo(u"메일설정을 해야합니다."_s);
        if (hooks.openSettings) hooks.openSettings();
        return stop(BulkMailResult::Stop::NotReady);
    }
    if (input.subject.isEmpty()) {
        MsgInfo(u"제목을 입력하시오"_s);
        return stop(BulkMailResult::Stop::NoSubject);
    }
    if (listsRef.Count() == 0) {
        MsgInfo(u"메일 수신자가 지정되지 않았습니다."_s);
        return stop(BulkMailResult::Stop::NoRecipient);
    }
    // The client would refuse such a subject for every batch; say it once.
    if (!clsSMTP::IsSafeHeaderText(input.subject)) {
        MsgBox(u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s, MsgButtons::OKOnly,
               MsgIcon::Information, u"메일전송에러"_s);
        return stop(BulkMailResult::Stop::UnsafeSubject);
    }
    // So would a setting that fails every batch: said once, with its cause.
    if (const QString fault =
            clsSMTP::SettingsFault(gSMTP->Get_MailServer(), gSMTP->FromAddress(), input.attachments);
        !fault.isEmpty()) {
        MsgBox(fault, MsgButtons::OKOnly, MsgIcon::Information, u"메일전송에러"_s);
        return stop(BulkMailResult::Stop::BadSettings);
    }

    result.sendTime = NowText();
    const QString smsTitle = u"메일알림 : "_s + TrimBlanks(input.subject);
    QList<NoticeDue> noticesDue;
    QString noticeText;
    QString callback;
    bool notice = false;
    if (AnyNumber(listsRef) && MsgBox(u"수신자에게 메일도착을 알리겠습니까?"_s, MsgButtons::YesNo,
                                      MsgIcon::Question, u"확인"_s) == MsgResult::Yes) {
        if (IsEnding()) return stop(BulkMailResult::Stop::Ended);
        noticeText = hooks.noticeText ? hooks.noticeText() : QString();
        if (IsEnding()) return stop(BulkMailResult::Stop::Ended);
        if (noticeText.isEmpty()) {
            MsgInfo(u"메세지가 입력되지 않았습니다. 재전송하시기 바랍니다."_s);
            return stop(BulkMailResult::Stop::NoNoticeText);
        }
        ClearHandBack();
        notice = true;
        callback = RecipientLists::CleanNumber(gCallBackNo);
    }

    // The batches. The lists and the client may go while a wait runs (the
    // program ending): both are watched.
    QPointer<MailRecipients> lists(&listsRef);
    QPointer<clsSMTP> smtp(gSMTP);
    gMailingActive = true;
    auto release = qScopeGuard([] { gMailingActive = false; });
    if (hooks.running) hooks.running(true);

    for (const QString& path : input.attachments)
        smtp->Set_AttachFile(path);
    result.total = lists->Count();
    MailHistoryWriter history(result.sendTime, input.subject, result.total);
    ProgressOpen(u"이메일 전송중"_s);
    // 취소 ends the mailing at once: the connection is dropped, so the wait
    // in flight ends and its message counts as failed.
    bool cancelled = false;
    ProgressOfferCancel([&cancelled, smtp] {
        cancelled = true;
        if (smtp) smtp->Disconnect();
    });
    auto withdrawCancel = qScopeGuard([] { ProgressOfferCancel({}); });
    // Rows of a batch the server accepted are written even when the program
    // ends inside one of its waits: the database stays open until the
    // batches have stopped.
    std::optional<EventWaitScope> keepDatabase(std::in_place);
    // The ending of the program: what was recorded is counted in tblMail,
    // and nothing more is done.
    const auto ended = [&](int recorded) {
        if (result.sent > 0) {
            history.SetQuant(recorded);
            history.Flush();
        }
        return stop(BulkMailResult::Stop::Ended);
    };
    int done = 0;
    while (lists && lists->Count() > 0 && !cancelled) {
        const int size = qMin(kMailBatchSize, lists->Count());
        // The batch as it stands now: the lists belong to the window, which
        // the ending of the program may take away inside a wait.
        QList<MailRecipient> batch;
        for (int j = 0; j < size; ++j)
            batch.append(lists->At(j));
        for (const MailRecipient& recipient : std::as_const(batch))
            smtp->Set_ToAddress(recipient.mail, recipient.name);
        smtp->Set_Subject(input.subject);
        smtp->Set_MailType(input.htmlMode ? 1 : 0);
        if (!input.htmlMode) smtp->Set_String2Body(input.body);
        smtp->Connect();
        if (IsEnding() || !smtp) return ended(done);
        // Send says "메일전송완료" once the server answered the data's end
        // with 250 and the dialogue stayed in step: the mail is delivered
        // then, even when 취소 or the ending of the program comes during the
        // wait for QUIT's answer that follows.
        const bool accepted = !cancelled && smtp->Send() == kAccepted;
        if (!smtp) return ended(done);
        const QList<clsSMTP::RcptResult> rcpts = smtp->Get_RcptResults();
        const bool ending = IsEnding();
        // A batch cut by the ending before the server took it is not recorded.
        if (ending && !accepted) return ended(done);
        if (!ending) {
            smtp->Disconnect();
            if (!accepted) smtp->ClearMailInfo();
        }

        for (int j = 0; j < size; ++j) {
            const MailRecipient& recipient = batch.at(j);
            const bool sent =
                accepted && j < rcpts.size() && rcpts.at(j).outcome == clsSMTP::RcptResult::Outcome::Accepted;
            history.Add(done + j, (sent ? u"[전송] "_s : u"[실패] "_s) + recipient.name);
            if (!sent) continue;
            ++result.sent;
            if (notice && !ending) AddNotice(noticesDue, recipient);
        }
        done += size;
        if (ending || !lists) return ended(done);
        lists->RemoveFirst(size);
        // An idle logout would end the user's own mailing halfway.
        IdleCount = 0;
        if (result.sent > 0) history.Flush();
        const int left = lists->Count();
        if (hooks.batchDone) hooks.batchDone(left);
        ProgressSet(result.total - left, result.total);
        if (IsEnding()) return ended(done);
    }
    keepDatabase.reset();
    ProgressOfferCancel({});
    ProgressClose();
    if (!smtp) return stop(BulkMailResult::Stop::Ended);

    // The guards end before the final message; the composition is emptied
    // whatever the outcome.
    const auto endGuards = [&] {
        if (hooks.running) hooks.running(false);
        release.dismiss();
        gMailingActive = false;
    };
    const auto clear = [&] {
        smtp->ClearMailInfo();
        smtp->Set_FilePathIni();
        if (hooks.clearComposer) hooks.clearComposer();
    };
    // The notices of the recipients whose mail went out. Those that cannot
    // be merged are held back, and the box says why, as the composer's send
    // does; the final message then counts them.
    int withheld = 0;
    const auto sendNotices = [&] {
        clsSendInfo notices;
        const NoticeBatch batch = BuildNotices(notices, noticesDue, noticeText, callback);
        withheld = batch.withheld;
        if (batch.unread) {
            MsgInfo(UnreadMergeBox(UnreadMergeStop::NoticesHeld, *batch.unread));
            if (IsEnding() || !smtp) return false;
        }
        if (notices.Quant() == 0) return true;
        ProgressOpen(u"이메일 전송결과 SMS 전송중"_s);
        QString moment = NowText();
        if (hooks.sendSms)
            hooks.sendSms(notices, u"1"_s, moment, smsTitle);
        else
            SendSMS(notices, u"1"_s, moment, smsTitle);
        if (IsEnding() || !smtp) return false;
        ProgressClose();
        return true;
    };
    if (cancelled) {
        // The composition stays, with the recipients not reached, so that
        // 전송 sends them later; the client is emptied for that mailing.
        // The history counts the recipients tried, as its rows do.
        result.stop = BulkMailResult::Stop::Cancelled;
        if (result.sent > 0) {
            history.SetQuant(done);
            history.Flush();
        }
        smtp->ClearMailInfo();
        smtp->Set_FilePathIni();
        if (!sendNotices()) return stop(BulkMailResult::Stop::Ended);
        endGuards();
        MsgInfo(u"메일 전송을 취소했습니다."_s + u"\r\n"_s +
                u"전송 %1건, 실패 %2건, 보내지 않음 %3건"_s.arg(result.sent)
                    .arg(done - result.sent)
                    .arg(result.total - done) +
                WithheldNote(withheld));
        result.dbError = history.Error();
        if (!result.dbError.isEmpty()) MsgInfo(result.dbError);
        return result;
    }
    if (result.sent == 0) {
        endGuards();
        MsgInfo(u"메일 전송이 실패되었습니다. (SMTP 서버 : "_s + smtp->Get_MailServer() + u')');
        if (smtp && !IsEnding()) clear();
        return result;
    }
    if (!sendNotices()) return stop(BulkMailResult::Stop::Ended);
    clear();
    endGuards();
    if (result.sent == result.total)
        MsgInfo(u"메일이 발송되었습니다."_s + WithheldNote(withheld));
    else
        MsgInfo(u"%1건의 메일이 전송되었습니다. (실패건수 : %2)"_s.arg(result.sent)
                    .arg(result.total - result.sent) +
                WithheldNote(withheld));
    result.dbError = history.Error();
    if (!result.dbError.isEmpty()) MsgInfo(result.dbError);
    return result;
}
