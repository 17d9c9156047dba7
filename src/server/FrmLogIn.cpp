#include "server/FrmLogIn.h"

#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/loginreply.h"
#include "server/noticedownload.h"
#include "server/packets.h"
#include "server/replies.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/apppath.h"
#include "shell/bytetext.h"
#include "shell/endprogram.h"
#include "shell/fieldinput.h"
#include "shell/writelog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRoutingConnectTicks = 30;
constexpr int kMessageConnectTicks = 3;
// Restarts from the routing server that one press allows ("8" answers).
constexpr int kMaxRestarts = 3;

// The hourglass pointer for the length of one login, restored exactly once
// on every way out.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

QString SettingsFile() {
    return gAppPath + u"/tessaro.ini"_s;
}

QString Setting(const QString& key) {
    return GetIniValue(SettingsFile(), u"INFORMATION"_s, key);
}

void CloseIfConnected() {
    if (!IsConnected()) return;
    if (frmSocket* socket = frmSocket::Instance()) socket->CloseOwn();
}

bool WaitConnected(int ticks) {
    return WaitFor([] { return IsConnected(); }, ticks);
}

// Sends the login request (the answer, a refusal included, goes to RecvLIR);
// the queue position of its answer, 0 when none came. When the program is
// ending no login goes on, whatever answer came before the ending.
int RequestLogin(bool force, bool resendOnce) {
    const ReplyResult reply = RequestReply(BuildLIQ(gUserID, gUserPWD, force), u"LIR"_s, resendOnce, false);
    return reply.ended ? 0 : reply.position;
}

// The result of the routing reply's second form: the character at 16 as a
// digit, "0" for anything else.
QString DigitOrZero(const QString& text) {
    return text.size() == 1 && IsAsciiDigit(text.at(0)) ? text : u"0"_s;
}

// One attempt from the routing server on, repeated for "8". Returns the
// result to act on, or an empty text when the attempt already ended with its
// own message or silently.
QString RunAttempts() {
    for (int restarts = 0;; ++restarts) {
        CloseIfConnected();
        QString host = Setting(u"ip"_s);
        if (host.isEmpty()) host = QString::fromLatin1(kBuiltInRoutingHost);
        ConnectServer(host, ReadPortSetting(Setting(u"port"_s)));
        if (!WaitConnected(kRoutingConnectTicks)) {
            if (!IsEnding()) MsgInfo(u"연결에 실패했습니다. 잠시후 다시 시도하십시오"_s);
            return QString();
        }

        const ReplyResult route = RequestReply(BuildRSQ(gUserID), u"RSR"_s, true, true);
        if (IsEnding() || route.refused) return QString();
        if (route.position == 0) {
            MsgInfo(u"연결에 실패했습니다. 잠시후 다시 시도하십시오."_s);
            return QString();
        }

        const QString result = LogInProcess(route.position);
        if (result != u"8") return result;
        // A server that keeps answering "8" would keep the login reconnecting.
        if (restarts == kMaxRestarts) return u"4"_s;
    }
}

void ShowLoginResult(const QString& result) {
    if (result == u"6") {
        MsgPlain(u"Time Out"_s);
        return;
    }
    QString text;
    if (result == u"1")
        text = u"사용할 수 없는 ID입니다."_s;
    else if (result == u"2")
        text = u"삭제된 ID입니다."_s;
    else if (result == u"3")
        text = u"ID 또는 PASSWORD가 맞지 않습니다."_s;
    else if (result == u"4")
        text = u"Log-In에 실패했습니다."_s;
    else if (result == u"5")
        text = u"연결실패! 잠시후 다시 시도하십시오."_s;
    else if (result == u"9")
        text = u"ID와 PASSWORD가 맞지 않습니다."_s;
    else if (result == u"V")
        text = u"현재 사용하실수 있는 Tessaro 버젼이 아닙니다.\r"
               u"Tessaro를 재설치하시고 사용하시기 바랍니다.\r"
               u"감사합니다."_s;
    if (!text.isEmpty()) MsgInfo(text);
}

} // namespace

int ReadPortSetting(const QString& text) {
    bool ok = false;
    const int port = TrimBlanks(text).toInt(&ok);
    return ok && port >= 0 && port <= 65535 ? port : 0;
}

QString LogInProcess(int index) {
    // Out of the queue first: the waits below may shift queue positions.
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(index) : nullptr;
    if (!entry) return QString();
    const QByteArray frame = entry->RecvMessage();
    gRecvInfo->Delete(index);

    const RsrReply route = ReadRSR(frame);
    if (route.routeResult == u"V") return u"V"_s;
    if (route.routeResult != u"0") return DigitOrZero(route.loginResult);

    CloseIfConnected();
    // The host field is blank-padded to its width.
    ConnectServer(TrimBlanks(route.host), route.port);
    if (!WaitConnected(kMessageConnectTicks)) return u"-1"_s;

    int reply = RequestLogin(false, true);
    if (reply == 0) return u"-1"_s;
    QString result = RecvLIR(reply);

    if (result == u"7" && MsgBox(u"사용중인 ID입니다. 이전접속을 끊겠습니까?"_s, MsgButtons::YesNo,
                                 MsgIcon::Question, u"확인"_s) == MsgResult::Yes) {
        reply = RequestLogin(true, false);
        if (reply != 0) {
            result = RecvLIR(reply);
            if (result == u"A") {
                reply = RequestLogin(true, false);
                if (reply != 0) result = RecvLIR(reply);
            }
        }
    }

    if (result == u"4") {
        reply = RequestLogin(false, true);
        if (reply == 0) return u"-1"_s;
        result = RecvLIR(reply);
    }
    return result;
}

FrmLogIn::FrmLogIn()
    : TxtUserID(new QLineEdit(this)), TxtUserPWD(new QLineEdit(this)),
      pctLogIn(new PictureButton(u"로그인"_s, 1, 2, this)),
      pctCancel(new PictureButton(u"취소"_s, 3, 4, this)), Command1(new QPushButton(u"로그인"_s, this)),
      Picture1(new QLabel(u"회원가입"_s, this)) {
    setObjectName(u"FrmLogIn"_s);
    setWindowTitle(u"로그인"_s);
    TxtUserID->setObjectName(u"TxtUserID"_s);
    TxtUserPWD->setObjectName(u"TxtUserPWD"_s);
    pctLogIn->setObjectName(u"pctLogIn"_s);
    pctCancel->setObjectName(u"pctCancel"_s);
    Command1->setObjectName(u"Command1"_s);
    Picture1->setObjectName(u"Picture1"_s);

    TxtUserID->setMaxLength(8);
    TxtUserPWD->setMaxLength(8);
    TxtUserPWD->setEchoMode(QLineEdit::Password);
    TxtUserPWD->setStyleSheet(u"lineedit-password-character: 42;"_s); // "*"
    Command1->setAutoDefault(false);
    Picture1->setCursor(Qt::PointingHandCursor);
    Picture1->setStyleSheet(u"color: #1a4fa0; text-decoration: underline;"_s);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(u"ID"_s, this), 0, 0);
    grid->addWidget(TxtUserID, 0, 1);
    grid->addWidget(new QLabel(u"PASSWORD"_s, this), 1, 0);
    grid->addWidget(TxtUserPWD, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pctLogIn);
    buttons->addWidget(pctCancel);
    buttons->addStretch();
    buttons->addWidget(Command1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->addWidget(Picture1, 3, 0, 1, 2, Qt::AlignRight);
    setTabOrder(TxtUserID, TxtUserPWD);
    setTabOrder(TxtUserPWD, Command1);

    // The ID box gives every key to the Enter/Escape moves; the password box
    // runs the login on Enter and gives every other key to the moves.
    BindField(TxtUserID, FieldFlag::FocusColours | FieldFlag::Latin | FieldFlag::EnterMoves);
    BindField(TxtUserPWD, FieldFlag::FocusColours | FieldFlag::Latin);
    TxtUserPWD->installEventFilter(this);
    Picture1->installEventFilter(this);

    connect(pctLogIn, &PictureButton::released, this, &FrmLogIn::pctLogIn_Released);
    connect(pctCancel, &PictureButton::released, this, &FrmLogIn::pctCancel_Released);
    connect(Command1, &QPushButton::clicked, this, &FrmLogIn::Command1_Click);

    SetFormFont(this);
    gLogFile = DailyLogPath(Clock::Today());
    LoginOK = false;

    SetPushHandler(u"DSC"_s, RecvDSC);
    SetNoticeListRefresh([] {
        if (auto* main = qobject_cast<MDImain*>(FindForm(u"MDImain"_s))) main->NotifyShow();
    });
}

void FrmLogIn::pctLogIn_Released() {
    Login();
}

void FrmLogIn::Command1_Click() {
    Login();
}

void FrmLogIn::pctCancel_Released() {
    IdleCount = 0;
    EndProgram();
}

void FrmLogIn::Picture1_Click() {
    QString address = Setting(u"joinURL"_s);
    if (address.isEmpty()) address = QString::fromLatin1(kBuiltInJoinUrl);
    ShowWebPage(WebAddress(address));
}

void FrmLogIn::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!LoginOK && !IsEnding()) {
        IdleCount = 0;
        EndProgram();
    }
}

bool FrmLogIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtUserPWD && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1_Click();
            return true;
        }
        return EnterToTab(TxtUserPWD, key);
    }
    if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Picture1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmLogIn::Login() {
    // One attempt at a time: a second press would start a nested login whose
    // reconnect closes this attempt's connection.
    if (m_attemptRunning) return;
    m_attemptRunning = true;
    pctLogIn->setEnabled(false);
    Command1->setEnabled(false);
    const QPointer<FrmLogIn> self(this);

    QString result;
    {
        Hourglass hourglass;
        pctLogIn->showImage(1);
        IdleCount = 0;
        frmSocket::Load();
        gUserID = TxtUserID->text();
        gUserPWD = TxtUserPWD->text();
        result = RunAttempts();
        if (!IsEnding()) ShowLoginResult(result);
    }

    // A successful login has closed the dialog (it goes once control is back
    // in the event loop); the attempt is over either way.
    if (!self) return;
    m_attemptRunning = false;
    pctLogIn->setEnabled(true);
    Command1->setEnabled(true);
}
