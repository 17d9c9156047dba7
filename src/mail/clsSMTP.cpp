#include "mail/clsSMTP.h"

#include "platform/clock.h"
#include "platform/cp949.h"
#include "platform/msgbox.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFailed = u"[메일전송실패]"_s;
const QString kSocketClosed = u"SOCKET_CLOSED"_s;
// A reply past kMaxReplyLine or kMaxReply, and bytes that came before the
// command they would answer: the connection is closed.
const QString kReplyTooLong = u"SMTP 응답이 너무 깁니다"_s;
const QString kOutOfOrder = u"SMTP 응답 순서 오류"_s;
const QString kConnectionLost = u"메일연결중단"_s;
const QString kInputError = u"입력 메세지 에러"_s;
const QString kSent = u"메일전송완료"_s;
const QString kControlInFileName = u"첨부파일 이름에 제어 문자가 있어 보낼 수 없습니다."_s;
const QString kSendArrow = u"[S]▷ "_s;
const QString kReplyArrow = u"[R]◀ "_s;

// Bytes read from an attachment at a time: whole base64 lines of 54 bytes.
constexpr qint64 kReadBlock = mime::kBase64LineBytes * 1024;

// The code of a reply: every line three digits followed by "-" (all lines
// but the last), a blank or the line's end (the last), the same three digits
// on every line. Any other reply is -1, which no step accepts: "250-ok" then
// "554 no" is no acceptance, nor is "2500 ok".
int ReplyCode(const QString& reply) {
    QStringView rest(reply);
    if (rest.endsWith(u"\r\n")) rest.chop(2);
    const QList<QStringView> lines = rest.split(u"\r\n");
    int code = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        if (line.size() < 3) return -1;
        int value = 0;
        for (int k = 0; k < 3; ++k) {
            const QChar c = line.at(k);
            if (c < u'0' || c > u'9') return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        const bool last = i + 1 == lines.size();
        if (line.size() > 3 && line.at(3) != (last ? u' ' : u'-')) return -1;
        if ((line.size() == 3 && !last) || (code >= 0 && value != code)) return -1;
        code = value;
    }
    return code;
}

// A dotted IPv4 address in square brackets, each of its four numbers one to
// three digits and at most 255.
bool IsIPv4Literal(QStringView domain) {
    if (domain.size() < 2 || domain.front() != u'[' || domain.back() != u']') return false;
    const QList<QStringView> parts = domain.mid(1, domain.size() - 2).split(u'.');
    if (parts.size() != 4) return false;
    for (const QStringView part : parts) {
        if (part.isEmpty() || part.size() > 3) return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255) return false;
    }
    return true;
}

// A reply that means the connection is gone.
bool Gone(const QString& reply) {
    return reply == kSocketClosed || reply == kReplyTooLong || reply == kOutOfOrder;
}

bool IsAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A character of an atom in an address's local part (RFC 5322 atext).
bool IsAtext(QChar c) {
    static constexpr char16_t kSymbols[] = u"!#$%&'*+-/=?^_`{|}~";
    return IsAsciiLetterOrDigit(c) || QStringView(kSymbols).contains(c);
}

// Marks a Connect or Send as running for its whole length, and releases
// the object afterwards when the ending of the program asked for it.
class BusyScope {
public:
    BusyScope(bool& busy, bool& release, QObject* owner) : m_busy(busy), m_release(release), m_owner(owner) {
        m_busy = true;
    }
    ~BusyScope() {
        m_busy = false;
        if (m_release) m_owner->deleteLater();
    }

private:
    bool& m_busy;
    bool& m_release;
    QObject* m_owner;
};

} // namespace

clsSMTP::clsSMTP(QObject* parent) : QObject(parent), wskSendMail(new QTcpSocket(this)) {
    wskSendMail->setObjectName(u"wskSendMail"_s);
    // A server that never ends its reply fills no more than this.
    wskSendMail->setReadBufferSize(kMaxReply);
}

clsSMTP::~clsSMTP() {
    wskSendMail->abort();
}

// ---- Settings -------------------------------------------------------------

void clsSMTP::Set_MailServer(const QString& Server) {
    m_mailServer = Server;
    m_toList.clear();
    m_ccList.clear();
    m_bodyLines.clear();
    m_bodyType = u"NONE"_s;
}

void clsSMTP::ClearMailInfo() {
    m_toList.clear();
    m_ccList.clear();
    m_bodyLines.clear();
}

void clsSMTP::Set_FilePathIni() {
    m_attachList.clear();
}

void clsSMTP::Set_FromAddress(const QString& Address, const QString& DisplayName) {
    m_fromAddress = Address;
    m_fromName = DisplayName.isEmpty() ? Address : DisplayName;
}

void clsSMTP::Set_ToAddress(const QString& Address, const QString& DisplayName) {
    m_toList.append({DisplayName.isEmpty() ? Address : DisplayName, Address});
}

void clsSMTP::Set_CcAddress(const QString& Address, const QString& DisplayName) {
    m_ccList.append({DisplayName.isEmpty() ? Address : DisplayName, Address});
}

void clsSMTP::SetTimeLimits(int connectMs, int replyMs, int dataEndMs) {
    m_connectLimitMs = connectMs;
    m_replyLimitMs = replyMs;
    m_dataEndLimitMs = dataEndMs;
}

void clsSMTP::ReleaseWhenIdle() {
    if (m_busy)
        m_releaseWhenIdle = true;
    else
        deleteLater();
}

bool clsSMTP::IsSafeAddress(const QString& address) {
    if (address.isEmpty() || address.size() > kMaxAddress) return false;
    // Without a domain a relay would deliver to a mailbox of its own domain.
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at > kMaxLocalPart) return false;
    // The local part as a dot-string of atext: a quoted string, a comment or
    // any other character a server may read in its own way (and deliver to
    // another mailbox) is not sent.
    const QStringView local = QStringView(address).left(at);
    for (const QStringView atom : local.split(u'.')) {
        if (atom.isEmpty()) return false;
        for (const QChar c : atom)
            if (!IsAtext(c)) return false;
    }
    // The domain: labels of letters, digits and hyphens that neither start
    // nor end with a hyphen, or an IPv4 address in square brackets; any
    // other bracketed text is no address a server can be told to reach.
    const QStringView domain = QStringView(address).mid(at + 1);
    if (domain.startsWith(u'[')) return IsIPv4Literal(domain);
    for (const QStringView label : domain.split(u'.')) {
        if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
            return false;
        for (const QChar c : label)
            if (!IsAsciiLetterOrDigit(c) && c != u'-') return false;
    }
    return true;
}

QString clsSMTP::SenderAddressFault(const QString& address) {
    if (address.isEmpty()) return u"보내는분 주소를 입력하세요."_s;
    if (IsSafeAddress(address)) return {};
    if (address.contains(u'\r') || address.contains(u'\n'))
        return u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s;
    for (const QChar c : address)
        if (c.isSpace()) return u"보내는분 주소(%1)에 공백이 있습니다. 메일설정을 확인하세요."_s.arg(address);
    return u"보내는분 주소(%1)가 올바른 메일 주소가 아닙니다. 메일설정을 확인하세요."_s.arg(address);
}

QString clsSMTP::RecipientAddressFault(const QString& address) {
    if (IsSafeAddress(address)) return {};
    return u"이메일 주소(%1)가 올바른 메일 주소가 아닙니다."_s.arg(address);
}

QString clsSMTP::SettingsFault(const QString& server, const QString& fromAddress,
                               const QStringList& attachments) {
    if (server.trimmed().isEmpty()) return u"먼저 서버명을 설정하셔야 합니다."_s;
    if (const QString fault = SenderAddressFault(fromAddress); !fault.isEmpty()) return fault;
    if (!UnsafeAttachmentName(attachments).isEmpty()) return kControlInFileName;
    return {};
}

QString clsSMTP::UnsafeAttachmentName(const QStringList& paths) {
    for (const QString& path : paths)
        if (mime::HasControl(mime::FileNameOf(path))) return path;
    return {};
}

bool clsSMTP::IsSafeHeaderText(const QString& text) {
    return !text.contains(u'\r') && !text.contains(u'\n');
}

// ---- Composition ----------------------------------------------------------

QString clsSMTP::Get_FileName(const QString& Path) const {
    return mime::FileNameOf(Path);
}

QString clsSMTP::Get_BodyType() const {
    return m_bodyType == u"NONE"_s ? u"text/plain"_s : m_bodyType;
}

void clsSMTP::Set_MailType(int Kind) {
    if (Kind == 1)
        m_bodyType = u"text/html"_s;
    else if (Kind == 0)
        m_bodyType = u"text/plain"_s;
    else
        m_bodyType.clear();
}

void clsSMTP::Set_Boundary() {
    m_boundary = mime::NewBoundary(m_bodyLines.join(QString()));
}

void clsSMTP::Set_String2Body(const QString& Line) {
    m_bodyLines.append(Line);
    if (m_bodyType == u"NONE"_s && m_bodyLines.size() == 1 && Line.left(6).toUpper() == u"<HTML>"_s)
        Set_MailType(1);
}

void clsSMTP::Set_File2Body(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString text = QString::fromUtf8(file.readAll());
    if (file.error() != QFileDevice::NoError) return;
    if (text.left(6).toUpper() == u"<HTML>"_s && m_bodyType == u"NONE"_s) Set_MailType(1);
    if (Get_BodyType() != u"text/plain"_s)
        m_bodyLines.append(u"<br><br><br>"_s + text);
    else
        m_bodyLines.append(u"\r\n\r\n\r\n"_s + text);
}

QString clsSMTP::Set_MAILHeader() const {
    return QString::fromLatin1(
        mime::MailHeader({m_fromName, m_fromAddress}, m_toList, m_ccList, Clock::Now(), m_subject));
}

QString clsSMTP::Set_MIMEHeader() const {
    return QString::fromLatin1(mime::MimeHeader(m_boundary));
}

QString clsSMTP::Set_MAILText(const QString& ContentType) const {
    return QString::fromLatin1(mime::TextPart(ContentType, m_bodyLines.join(QString())));
}

QString clsSMTP::Make_MIMESubHeader(const QString& ContentType, const QString& Encoding,
                                    const QString& FileName) const {
    return QString::fromLatin1(mime::SubHeader(ContentType.toLatin1(), Encoding.toLatin1(), FileName));
}

QString clsSMTP::Get_MIMEText() const {
    return QString::fromLatin1(mime::PreambleText());
}

QString clsSMTP::Get_MailEnd() const {
    return u"."_s;
}

clsSMTP::Mail clsSMTP::Snapshot() const {
    return Mail{m_mailServer, {m_fromName, m_fromAddress},
                m_toList,     m_ccList,
                m_subject,    m_bodyLines,
                m_attachList, Get_BodyType(),
                m_boundary};
}

QString clsSMTP::HeadText(const Mail& mail) const {
    // Addresses and names refused here never reach a header either.
    const auto sendable = [](const QList<mime::Mailbox>& boxes) {
        QList<mime::Mailbox> out;
        for (const mime::Mailbox& box : boxes)
            if (IsSafeAddress(box.address) && IsSafeHeaderText(box.name)) out.append(box);
        return out;
    };
    const QByteArray boundary = mail.boundary.toLatin1();
    const QByteArray head =
        mime::MailHeader(mail.from, sendable(mail.to), sendable(mail.cc), Clock::Now(), mail.subject) +
        mime::MimeHeader(mail.boundary) + mime::kCrLf + mime::PreambleText() + mime::kCrLf + mime::kCrLf +
        "--" + boundary + mime::kCrLf + mime::TextPart(mail.bodyType, mail.bodyLines.join(QString())) + "--" +
        boundary;
    return QString::fromLatin1(head);
}

// ---- The socket and its waits ---------------------------------------------

int clsSMTP::State() const {
    switch (wskSendMail->state()) {
    case QAbstractSocket::UnconnectedState:
        return kStateClosed;
    case QAbstractSocket::HostLookupState:
        return 4;
    case QAbstractSocket::ConnectingState:
        return 6;
    case QAbstractSocket::ConnectedState:
        return kStateConnected;
    case QAbstractSocket::ClosingState:
        return 8;
    default:
        return 9;
    }
}

bool clsSMTP::WaitFor(const std::function<bool()>& done, int limitMs) {
    // An ending inside leaves the database to the code that waits here until
    // the outermost wait is back.
    const EventWaitScope scope;
    const QDeadlineTimer deadline(limitMs, Qt::PreciseTimer);
    // Wakes the blocking wait below when nothing else arrives before the limit.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (IsEnding()) return false;
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        wake.start(int(qMax<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

clsSMTP::Scan clsSMTP::ScanReply() {
    // A reply is its lines up to one that does not read as a continuation
    // ("DDD-"): the line whose fourth byte is a blank, that holds only the
    // code, or that is no reply line at all.
    for (;;) {
        const qsizetype end = m_received.indexOf("\r\n", m_searchFrom);
        if (end < 0) {
            // One byte more than the line allows may be the CR of its CR LF.
            if (m_received.size() - m_lineStart > kMaxReplyLine + 1) return Scan::TooLong;
            m_searchFrom = qMax(m_lineStart, m_received.size() - 1);
            return Scan::Incomplete;
        }
        const qsizetype length = end - m_lineStart;
        if (length > kMaxReplyLine) return Scan::TooLong;
        const char* line = m_received.constData() + m_lineStart;
        const bool continuation = length >= 4 && line[3] == '-' && std::isdigit(uchar(line[0])) &&
                                  std::isdigit(uchar(line[1])) && std::isdigit(uchar(line[2]));
        m_lineStart = m_searchFrom = end + 2;
        if (m_lineStart > kMaxReply) return Scan::TooLong;
        if (!continuation) return Scan::Complete;
    }
}

QString clsSMTP::WaitReply(int limitMs) {
    Scan scan = Scan::Incomplete;
    WaitFor(
        [&] {
            // No more is read than one reply may hold.
            const qint64 room = kMaxReply + kMaxReplyLine + 2 - m_received.size();
            if (room > 0 && wskSendMail->bytesAvailable() > 0) m_received += wskSendMail->read(room);
            m_peakReplyBuffer =
                qMax<qint64>(m_peakReplyBuffer, m_received.size() + wskSendMail->bytesAvailable());
            scan = ScanReply();
            return scan != Scan::Incomplete || wskSendMail->state() != QAbstractSocket::ConnectedState;
        },
        limitMs);
    if (scan == Scan::TooLong) {
        DropConnection();
        return kReplyTooLong;
    }
    if (scan != Scan::Complete) {
        // Lost, silent past the limit, or the program is ending.
        DropConnection();
        return kSocketClosed;
    }
    const QByteArray reply = m_received.left(m_lineStart);
    m_received.remove(0, m_lineStart);
    m_lineStart = m_searchFrom = 0;
    return cp949::Decode(reply);
}

void clsSMTP::DropConnection() {
    wskSendMail->abort();
    m_greeted = false;
    m_received.clear();
    m_lineStart = m_searchFrom = 0;
}

bool clsSMTP::UnaskedInput() {
    // Without pipelining every reply answers the command just written: a
    // byte waiting before the next one is written would shift every answer.
    // Bytes the system has received but the socket has not read yet count
    // too: they are taken in first, without waiting.
    if (m_received.isEmpty() && wskSendMail->bytesAvailable() == 0 &&
        wskSendMail->state() == QAbstractSocket::ConnectedState)
        wskSendMail->waitForReadyRead(0);
    if (m_received.isEmpty() && wskSendMail->bytesAvailable() == 0) return false;
    WriteLog(u"[R][Failed]◀ "_s + kOutOfOrder + u" : "_s +
             cp949::Decode((m_received + wskSendMail->peek(kMaxReplyLine)).left(kMaxReplyLine)) + u"\r\n"_s);
    DropConnection();
    return true;
}

void clsSMTP::WriteData(const QByteArray& bytes) {
    WriteBytes(m_data.Put(bytes));
}

void clsSMTP::WriteBytes(const QByteArray& bytes) {
    // Once the program is ending nothing more goes out.
    if (IsEnding() || wskSendMail->state() != QAbstractSocket::ConnectedState) return;
    // The socket buffers without limit: what is still unsent first falls
    // low enough for these bytes to stay within the bound.
    if (wskSendMail->bytesToWrite() + bytes.size() > kUnsentBound && !Drain(bytes.size())) return;
    wskSendMail->write(bytes);
    m_peakUnsent = qMax(m_peakUnsent, wskSendMail->bytesToWrite());
}

bool clsSMTP::Drain(qint64 incoming) {
    const qint64 room = qMax<qint64>(0, kUnsentBound - incoming);
    const bool drained = WaitFor(
        [&] {
            return wskSendMail->bytesToWrite() <= room ||
                   wskSendMail->state() != QAbstractSocket::ConnectedState;
        },
        m_replyLimitMs);
    // A peer that takes nothing within the reply limit counts as lost.
    if (!drained) wskSendMail->abort();
    return wskSendMail->state() == QAbstractSocket::ConnectedState;
}

QString clsSMTP::Command(const QString& command) {
    if (UnaskedInput()) {
        m_lastReply = kOutOfOrder;
        return m_lastReply;
    }
    const QString text = command + u"\r\n"_s;
    WriteBytes(cp949::Encode(text));
    wskSendMail->flush();
    WriteLog(kSendArrow + text);
    m_lastReply = WaitReply(m_replyLimitMs);
    WriteLog(kReplyArrow + m_lastReply);
    return m_lastReply;
}

// ---- Connection and dialogue ----------------------------------------------

bool clsSMTP::Connect() {
    if (m_busy) return false;
    if (m_mailServer.isEmpty()) {
        MsgBox(u"먼저 서버명을 설정하셔야 합니다."_s, MsgButtons::OKOnly, MsgIcon::Information,
               u"[VEXO]서버접속오류"_s);
        return false;
    }
    BusyScope busy(m_busy, m_releaseWhenIdle, this);
    const QString server = m_mailServer;
    const int port = m_smtpPort;
    m_greeted = false;
    WriteLog(u"메일서버에 접속중...\r\n"_s);
    if (State() == kStateClosed) {
        DropConnection();
        if (port < 1 || port > 65535) return false;
        wskSendMail->connectToHost(server, quint16(port));
        WaitFor(
            [&] {
                const auto state = wskSendMail->state();
                return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
            },
            m_connectLimitMs);
        if (wskSendMail->state() != QAbstractSocket::ConnectedState) {
            wskSendMail->abort();
            return false;
        }
        // Commands and the message's last piece go out at once, not held back
        // until the previous bytes are acknowledged.
        wskSendMail->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    WriteLog(u"접속완료, 메일전송 가능확인중...\r\n"_s);
    m_lastReply = WaitReply(m_replyLimitMs);
    if (m_lastReply == kSocketClosed) return false;
    if (ReplyCode(m_lastReply) == 220) {
        m_greeted = true;
        WriteLog(kReplyArrow + m_lastReply);
        return true;
    }
    WriteLog(u"[R][Failed]◀ "_s + m_lastReply);
    return false;
}

void clsSMTP::Disconnect() {
    if (wskSendMail->state() == QAbstractSocket::UnconnectedState) return;
    // What is still unsent gets a brief chance to leave (QUIT), then the
    // socket is closed for good, so the next Connect starts afresh.
    if (wskSendMail->state() == QAbstractSocket::ConnectedState && wskSendMail->bytesToWrite() > 0)
        wskSendMail->waitForBytesWritten(100);
    DropConnection();
}

void clsSMTP::Send_Quit() {
    if (UnaskedInput()) {
        m_lastReply = kOutOfOrder;
        return;
    }
    const QString text = u"QUIT\r\n"_s;
    WriteBytes(text.toLatin1());
    wskSendMail->flush();
    WriteLog(kSendArrow + text);
    m_lastReply = WaitReply(m_replyLimitMs);
    WriteLog(kReplyArrow + m_lastReply);
}

bool clsSMTP::ValidateMail(const Mail& mail) {
    QString message;
    if (mail.server.isEmpty())
        message = u"서버명을 입력하세요."_s;
    else if (gLogFile.isEmpty())
        message = u"로그파일경로를 설정하지 않았습니다."_s;
    else if (mail.from.address.isEmpty())
        message = u"보내는분 주소를 입력하세요."_s;
    else if (mail.to.isEmpty())
        message = u"메일도착주소를 입력하세요."_s;
    else if (mail.subject.isEmpty())
        message = u"메일제목을 입력하세요."_s;
    else if (!IsSafeHeaderText(mail.subject) || !IsSafeHeaderText(mail.from.name))
        message = u"메일 제목이나 주소에 줄바꿈 문자를 쓸 수 없습니다."_s;
    else if (const QString fault = SettingsFault(mail.server, mail.from.address, mail.attachments);
             !fault.isEmpty())
        message = fault;
    if (message.isEmpty()) return true;
    MsgBox(message, MsgButtons::OKOnly, MsgIcon::Information, u"메일전송에러"_s);
    return false;
}

QString clsSMTP::Send() {
    if (m_busy) return kFailed + u"메일전송중"_s;
    BusyScope busy(m_busy, m_releaseWhenIdle, this);
    Set_Boundary();
    const Mail mail = Snapshot();

    m_rcptResults.clear();
    for (const QList<mime::Mailbox>* list : {&mail.to, &mail.cc}) {
        for (const mime::Mailbox& box : *list) {
            RcptResult entry;
            entry.address = box.address;
            if (!IsSafeAddress(box.address) || !IsSafeHeaderText(box.name))
                entry.outcome = RcptResult::Outcome::RefusedHere;
            m_rcptResults.append(entry);
        }
    }

    if (!ValidateMail(mail)) {
        Disconnect();
        return kFailed + kInputError;
    }
    if (State() != kStateConnected) return kFailed + m_lastReply;
    // A server that did not greet with 220 refuses the session (or is no
    // SMTP server): the mail fails with its greeting, and QUIT follows.
    if (!m_greeted) {
        const QString greeting = m_lastReply;
        Send_Quit();
        return kFailed + greeting;
    }

    // Every attachment is opened before the dialogue starts, so an unreadable
    // one never leaves a half-sent message.
    QList<QFile*> files;
    auto closeFiles = qScopeGuard([&] { qDeleteAll(files); });
    for (const QString& path : mail.attachments) {
        auto* file = new QFile(path);
        files.append(file);
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            Send_Quit();
            return kFailed + u"첨부파일 오류 : "_s + Get_FileName(path);
        }
    }
    return RunDialogue(mail, files);
}

QString clsSMTP::RunDialogue(const Mail& mail, QList<QFile*>& files) {
    // HELO and MAIL: a lost connection or any other code ends the mail.
    for (const QString& command : {u"HELO "_s + mail.server, u"MAIL FROM:<"_s + mail.from.address + u'>'}) {
        const QString reply = Command(command);
        if (Gone(reply)) return kFailed + reply;
        if (ReplyCode(reply) != 250) {
            Send_Quit();
            return kFailed + reply;
        }
    }

    // Each recipient on its own: a refusal marks only that one.
    QString lastRefusal;
    bool anyAccepted = false;
    for (RcptResult& entry : m_rcptResults) {
        if (entry.outcome == RcptResult::Outcome::RefusedHere) continue;
        const QString reply = Command(u"RCPT TO:<"_s + entry.address + u'>');
        if (reply == kSocketClosed) return kFailed + kConnectionLost;
        if (Gone(reply)) return kFailed + reply;
        const int code = ReplyCode(reply);
        if (code == 250 || code == 251) {
            entry.outcome = RcptResult::Outcome::Accepted;
            anyAccepted = true;
        } else {
            entry.outcome = RcptResult::Outcome::RefusedByServer;
            entry.reply = reply;
            lastRefusal = reply;
        }
    }
    if (!anyAccepted) {
        Send_Quit();
        return kFailed + (lastRefusal.isEmpty() ? kInputError : lastRefusal);
    }

    const QString dataReply = Command(u"DATA"_s);
    if (dataReply == kSocketClosed) return kFailed + kConnectionLost;
    if (Gone(dataReply)) return kFailed + dataReply;
    if (ReplyCode(dataReply) != 354) {
        Send_Quit();
        return kFailed + dataReply;
    }
    if (UnaskedInput()) return kFailed + kOutOfOrder;

    // The message: the head, each attachment, the end, every byte through
    // the one data writer.
    m_data = mime::DataWriter();
    const QString head = HeadText(mail);
    WriteData(head.toLatin1());
    WriteLog(kSendArrow + head);
    const QString boundaryLine = u"\r\n--"_s + mail.boundary;
    for (qsizetype n = 0; n < files.size(); ++n) {
        WriteData(mime::kCrLf);
        if (!StreamAttachment(*files.at(n), Get_FileName(mail.attachments.at(n)))) {
            // A read failure or a lost connection: the data never ends with
            // its ".", so the server drops the message.
            DropConnection();
            m_lastReply = kSocketClosed;
            return kFailed + kConnectionLost;
        }
        WriteData(boundaryLine.toLatin1());
        WriteLog(kSendArrow + u" <첨부파일"_s + QString::number(n + 1) + u'>' + boundaryLine);
    }
    WriteData("--\r\n");
    // A reply sent before the data's end answers nothing of this client. The
    // body leaves first, then what waits is looked for, as late as can be,
    // and the data's end goes out at once.
    if (!SendPending()) {
        DropConnection();
        m_lastReply = kSocketClosed;
        return kFailed + kConnectionLost;
    }
    if (UnaskedInput()) return kFailed + kOutOfOrder;
    WriteBytes(m_data.End());
    wskSendMail->flush();
    WriteLog(kSendArrow + u"--\r\n.\r\n"_s);
    const QString reply = WaitReply(m_dataEndLimitMs);
    m_lastReply = reply;
    WriteLog(kReplyArrow + reply);
    if (reply == kSocketClosed) return kFailed + kConnectionLost;
    if (Gone(reply)) return kFailed + reply;
    if (ReplyCode(reply) != 250) {
        Send_Quit();
        return kFailed + reply;
    }
    if (!QuitInOrder()) return kFailed + kOutOfOrder;
    Set_MailServer(m_mailServer);
    return kSent;
}

bool clsSMTP::SendPending() {
    wskSendMail->flush();
    return wskSendMail->bytesToWrite() == 0 ? wskSendMail->state() == QAbstractSocket::ConnectedState
                                            : Drain(kUnsentBound);
}

bool clsSMTP::QuitInOrder() {
    // The 250 just read may have come unasked, a moment before the server's
    // real answer to the data's end: that answer is then waiting when QUIT
    // is written, or is read as QUIT's reply. A server in step answers QUIT
    // with 221 (or 421 when it closes anyway). Silence, a closed connection,
    // 취소 and the ending of the program tell nothing against the 250.
    Send_Quit();
    if (m_lastReply == kOutOfOrder) return false; // logged where it was found
    if (m_lastReply == kSocketClosed) return true;
    const int code = ReplyCode(m_lastReply);
    if (code == 221 || code == 421) return true;
    WriteLog(u"[R][Failed]◀ "_s + kOutOfOrder + u" : "_s + m_lastReply);
    return false;
}

bool clsSMTP::Send_File(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return StreamAttachment(file, Get_FileName(Path));
}

bool clsSMTP::StreamAttachment(QFile& file, const QString& name) {
    WriteData(mime::SubHeader("application/octet-stream", "base64", name) + mime::kCrLf);
    // Each block is filled whole before it is encoded (a short read is
    // topped up), so every line but the file's last holds 72 characters.
    QByteArray buffer(kReadBlock, Qt::Uninitialized);
    for (;;) {
        qint64 filled = 0;
        while (filled < kReadBlock) {
            const qint64 got = m_blockReader
                                   ? m_blockReader(file, buffer.data() + filled, kReadBlock - filled)
                                   : file.read(buffer.data() + filled, kReadBlock - filled);
            if (got < 0) return false;
            if (got == 0) break;
            filled += got;
        }
        if (filled > 0) WriteData(mime::Base64Lines(QByteArray::fromRawData(buffer.constData(), filled)));
        if (wskSendMail->state() != QAbstractSocket::ConnectedState) return false;
        if (filled < kReadBlock) break;
    }
    return wskSendMail->state() == QAbstractSocket::ConnectedState;
}
