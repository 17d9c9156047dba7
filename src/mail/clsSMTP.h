#pragma once
// The program's only mail sender: the settings of one mail (server, port,
// sender, recipients, subject, body, attachments, body type), the SMTP
// dialogue over one TCP connection per mail, and the MIME message it sends.
//
// Waits run the program's events (timers, the message-server socket, user
// input) and each ends within a time limit. While one runs, a second Connect
// or Send is refused at once. Connect and Send work on a copy of the settings
// taken when they start, so a setter run inside a wait changes the next mail.

#include "mail/mimetext.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QTcpSocket;

class clsSMTP : public QObject {
    Q_OBJECT
public:
    // What became of one recipient of the last Send.
    struct RcptResult {
        enum class Outcome {
            NotSent,         // the dialogue ended before its RCPT
            Accepted,        // RCPT answered 250 or 251
            RefusedByServer, // RCPT answered otherwise; reply holds the answer
            RefusedHere,     // an address or name that must not reach the server
        };
        QString address;
        Outcome outcome = Outcome::NotSent;
        QString reply;
    };

    // Socket states the dialogue tests: 0 closed, 7 connected; every other
    // state counts as neither.
    static constexpr int kStateClosed = 0;
    static constexpr int kStateConnected = 7;

    explicit clsSMTP(QObject* parent = nullptr);
    ~clsSMTP() override;

    QString Get_FileName(const QString& Path) const;
    QString Get_MailServer() const { return m_mailServer; }
    QString Set_MAILHeader() const;
    QString Set_MIMEHeader() const;
    QString Set_MAILText(const QString& ContentType) const;
    QString Make_MIMESubHeader(const QString& ContentType, const QString& Encoding,
                               const QString& FileName) const;
    QString Get_Boundary() const { return m_boundary; }
    QString Get_MIMEText() const;
    QString Get_MailEnd() const;
    QString Get_BodyType() const;
    void Set_MailType(int Kind);
    void Set_Boundary();
    // Sends one attachment part over the open connection; false when the
    // file could not be opened or read, or the connection was lost.
    bool Send_File(const QString& Path);
    void Set_MailServer(const QString& Server);
    void ClearMailInfo();
    void Set_FilePathIni();
    void Set_FromAddress(const QString& Address, const QString& DisplayName);
    void Set_ToAddress(const QString& Address, const QString& DisplayName);
    void Set_CcAddress(const QString& Address, const QString& DisplayName);
    void Set_String2Body(const QString& Line);
    void Set_File2Body(const QString& Path);
    void Set_Subject(const QString& Subject) { m_subject = Subject; }
    void Set_AttachFile(const QString& Path) { m_attachList.append(Path); }
    // True when connected and greeted with a well-formed 220. Any other
    // greeting leaves the connection open and makes the next Send fail with
    // that greeting as its reason, after QUIT.
    bool Connect();
    void Disconnect();
    void Send_Quit();
    // "메일전송완료", or a text beginning "[메일전송실패]".
    QString Send();
    QString Get_SMTPPort() const { return QString::number(m_smtpPort); }
    void Set_SMTPPort(int Port) { m_smtpPort = Port; }

    // One entry per ToList, then CcList, entry of the last Send, in order;
    // they stay until the next Send.
    const QList<RcptResult>& Get_RcptResults() const { return m_rcptResults; }

    // Read access for the windows and tests.
    QString FromAddress() const { return m_fromAddress; }
    QString FromName() const { return m_fromName; }
    QList<mime::Mailbox> ToList() const { return m_toList; }
    QStringList AttachList() const { return m_attachList; }
    QString Subject() const { return m_subject; }
    QString LastReply() const { return m_lastReply; }
    // The socket state as the dialogue sees it (kStateClosed, kStateConnected
    // or any other value).
    int State() const;
    // True while a Connect or Send runs (inside one of its waits).
    bool IsBusy() const { return m_busy; }

    // An address that may go into a command or a header: at most 254
    // characters, local part "@" domain; the local part at most 64
    // characters, dot-separated atoms of letters, digits and
    // "!#$%&'*+-/=?^_`{|}~" (no quoted string); the domain dot-separated
    // labels of letters, digits and hyphens, none starting or ending with a
    // hyphen, or an IPv4 address in "[ ]".
    static bool IsSafeAddress(const QString& address);
    static constexpr qsizetype kMaxAddress = 254;
    static constexpr qsizetype kMaxLocalPart = 64;
    // A display name or subject that may go into a header: no CR or LF.
    static bool IsSafeHeaderText(const QString& text);
    // Why the sender's address cannot be sent, in the user's words: "" when
    // it can.
    static QString SenderAddressFault(const QString& address);
    // The same for a recipient's address typed in the composer.
    static QString RecipientAddressFault(const QString& address);
    // The first of paths whose file name holds a control character; "" when
    // none does.
    static QString UnsafeAttachmentName(const QStringList& paths);
    // What in the settings or the attachments makes every mail fail, in the
    // user's words (no server, the sender's address, a file name holding a
    // control character); "" when nothing does.
    static QString SettingsFault(const QString& server, const QString& fromAddress,
                                 const QStringList& attachments);

    // The longest reply line (without CR LF) and the longest reply taken;
    // a longer one ends the connection and fails the mail.
    static constexpr qsizetype kMaxReplyLine = 4096;
    static constexpr qsizetype kMaxReply = 64 * 1024;
    // Largest number of reply bytes held at once since the object was made
    // (tests).
    qint64 PeakReplyBuffer() const { return m_peakReplyBuffer; }

    // Time limits of the waits, in milliseconds (defaults: 30 s to connect,
    // 120 s per reply, 600 s for the reply after the message's end).
    void SetTimeLimits(int connectMs, int replyMs, int dataEndMs);
    // Unsent bytes above which the attachment streaming waits for the socket.
    static constexpr qint64 kUnsentBound = 256 * 1024;
    // Largest number of unsent bytes seen since the object was made (tests).
    qint64 PeakUnsent() const { return m_peakUnsent; }
    // Reads the next block of an attachment into buffer (at most size bytes);
    // returns the bytes read, 0 at the end, -1 on a read error. Tests put a
    // failing reader here; an empty function restores the file read.
    using BlockReader = std::function<qint64(QFile& file, char* buffer, qint64 size)>;
    void SetBlockReader(BlockReader reader) { m_blockReader = std::move(reader); }

    // Releases the object once its running Connect or Send returns (at once
    // when none runs): the ending of the program may come inside a wait.
    void ReleaseWhenIdle();

private:
    // The mail as it stood when Send began.
    struct Mail {
        QString server;
        mime::Mailbox from;
        QList<mime::Mailbox> to;
        QList<mime::Mailbox> cc;
        QString subject;
        QStringList bodyLines;
        QStringList attachments;
        QString bodyType;
        QString boundary;
    };
    enum class Wait { Done, Closed };

    bool ValidateMail(const Mail& mail);
    QString WaitReply(int limitMs);
    // Scans the reply bytes for the end of the reply, from where the last
    // scan stopped.
    enum class Scan { Incomplete, Complete, TooLong };
    Scan ScanReply();
    // Bytes that came without being asked for (the client does not pipeline):
    // true, and the connection is closed.
    bool UnaskedInput();
    void DropConnection();
    // Writes bytes of the message's data through the transparency writer.
    void WriteData(const QByteArray& bytes);
    bool WaitFor(const std::function<bool()>& done, int limitMs);
    QString Command(const QString& command);
    void WriteBytes(const QByteArray& bytes);
    bool Drain(qint64 incoming);
    // Waits until every byte written has left; false when the connection
    // was lost meanwhile.
    bool SendPending();
    // QUIT after the data's end was answered 250: false when the dialogue
    // turns out to be out of step (input waiting, or a reply other than 221
    // or 421), and the mail must count as failed.
    bool QuitInOrder();
    QString RunDialogue(const Mail& mail, QList<QFile*>& files);
    bool StreamAttachment(QFile& file, const QString& name);
    QString HeadText(const Mail& mail) const;
    Mail Snapshot() const;

    QTcpSocket* wskSendMail;
    QString m_mailServer;
    int m_smtpPort = 0;
    QString m_fromAddress;
    QString m_fromName;
    QList<mime::Mailbox> m_toList;
    QList<mime::Mailbox> m_ccList;
    QString m_subject;
    QStringList m_bodyLines;
    QStringList m_attachList;
    QString m_bodyType;
    QString m_boundary;
    QString m_lastReply;
    // The server of the open connection greeted with a well-formed 220.
    bool m_greeted = false;
    QList<RcptResult> m_rcptResults;

    // Reply bytes read and not yet taken; the current reply line starts at
    // m_lineStart, and the search for its CR LF goes on from m_searchFrom.
    QByteArray m_received;
    qsizetype m_lineStart = 0;
    qsizetype m_searchFrom = 0;
    qint64 m_peakReplyBuffer = 0;
    mime::DataWriter m_data;
    bool m_busy = false;
    bool m_releaseWhenIdle = false;
    int m_connectLimitMs = 30000;
    int m_replyLimitMs = 120000;
    int m_dataEndLimitMs = 600000;
    qint64 m_peakUnsent = 0;
    BlockReader m_blockReader;
};
