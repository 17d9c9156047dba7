#pragma once
// The send action of the mail composer: the composed mail goes to every
// recipient of the composer's lists in batches of at most ten, one SMTP
// connection per batch, through gSMTP. Each recipient's outcome is recorded
// in tblMail/tblMailNo, and on request an SMS notice goes to the recipients
// whose mail went out. A contact's notice that names an own field while the
// user's field definitions cannot be read is not sent: a box gives the
// database's reason, and the final message counts the notices held back.
//
// A recipient is sent when its batch's Send succeeded (the server answered
// the data's end with 250, whatever became of QUIT) and the server accepted
// its RCPT; a refused address fails only itself. The lists lose each batch's
// recipients once it has been tried, whatever its outcome.
//
// 취소 (or the progress window's close box) ends the mailing: the batch in
// flight fails unless the server had already accepted its data, the batches
// not begun stay in the lists, the tblMail row counts the recipients tried,
// and the sent recipients get their notices.
//
// Nothing is written before the first batch with an accepted recipient; then
// the tblMail row and every recipient row so far go in one transaction, and
// each later batch's rows in one transaction at its end. No transaction
// stays open while the client waits for the server. A mailing with no
// recipient accepted writes nothing.
//
// The SMTP waits run the program's events. While the batches run
// gMailingActive is held; the ending of the program (EndProgram) inside a
// wait stops the loop at once: a batch the server had accepted is recorded
// first (the tblMail row then counts the recipients recorded), no notice is
// sent, and nothing of the window is touched after it.

#include <QString>
#include <QStringList>

#include <functional>

class MailRecipients;
class clsSendInfo;

struct BulkMailInput {
    QString subject;         // as typed; blanks count as text
    QString body;            // the body, CR LF line breaks; unused in HTML mode
    bool htmlMode = false;   // HTML: no body line, content type text/html
    QStringList attachments; // full paths, in order
};

// What the mailing needs of the window and the rest of the program.
struct BulkMailHooks {
    // gMailReady false: the mail settings window brought forward.
    std::function<void()> openSettings;
    // The notice text: the message library opened for the notice, its pages
    // joined (CR LF); "" when nothing was handed back.
    std::function<QString()> noticeText;
    // The SMS dispatch of the notices (SendSMS when empty).
    std::function<int(clsSendInfo& info, const QString& level, QString& sendTime, const QString& title)>
        sendSms;
    // true when the batches start, false just before the final message: the
    // window holds back the input that would change the lists or close it.
    std::function<void(bool running)> running;
    // After each batch, with the number of recipients left in the lists.
    std::function<void(int left)> batchDone;
    // The end of a mailing that reached its batches: subject, body, file box
    // and attachment lists emptied.
    std::function<void()> clearComposer;
};

struct BulkMailResult {
    enum class Stop {
        None,          // the batches ran to the end
        NotReady,      // no mail settings
        NoSubject,     // empty subject
        UnsafeSubject, // a subject holding a line break
        BadSettings,   // no server, an unusable sender or attachment name
        NoRecipient,   // empty lists
        NoNoticeText,  // notice asked for, no text given
        Ended,         // the program ended during the mailing
        Cancelled,     // the user ended it with the progress window's 취소
    };
    Stop stop = Stop::None;
    int total = 0;
    int sent = 0;
    QString sendTime; // the mailing's key, "yyyy-MM-dd HH:mm:ss"
    QString dbError;  // the database's text of a write that failed
};

// Runs the mailing for lists (which it empties batch by batch) and shows its
// messages. Refusals before the batches change nothing.
BulkMailResult RunBulkMailing(MailRecipients& lists, const BulkMailInput& input, const BulkMailHooks& hooks);

// The most recipients of one message and one connection.
inline constexpr int kMailBatchSize = 10;
