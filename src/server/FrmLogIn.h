#pragma once
// The login dialog, the program's first window. The user types an ID and a
// password; the login asks the routing server for a message server, connects
// to it and logs in; the login reply handler (loginreply.h) then opens the
// main window and closes this dialog. Closing the dialog before a login
// succeeded ends the program.

#include "shell/windowprocs.h"

#include <QString>
#include <QWidget>

class PictureButton;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmLogIn : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The load: font, the day's log file, LoginOK False; it also installs the
    // disconnect push handler and the notice list refresh of the login.
    FrmLogIn();

    // Set by the login reply handler once the login succeeded.
    bool LoginOK = false;

    QLineEdit* const TxtUserID;
    QLineEdit* const TxtUserPWD;
    PictureButton* const pctLogIn;  // pictures 1 and 2 (pressed)
    PictureButton* const pctCancel; // pictures 3 and 4 (pressed)
    QPushButton* const Command1;    // "로그인": the same as releasing pctLogIn
    QLabel* const Picture1;         // the member-registration link

    // True while a login attempt runs: the login controls start nothing then.
    bool AttemptRunning() const { return m_attemptRunning; }

    void pctLogIn_Released();
    void pctCancel_Released();
    void Command1_Click();
    void Picture1_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Login();

    bool m_attemptRunning = false;
};

// The routing server used when the settings leave "ip" empty.
inline constexpr char kBuiltInRoutingHost[] = "127.0.0.1";
// The member-registration page used when the settings leave "joinURL" empty.
inline constexpr char kBuiltInJoinUrl[] = "localhost/member/regist.jsp";

// The settings' "port" as a port number: 0 to 65535, anything else (an empty
// value included) 0.
int ReadPortSetting(const QString& text);

// The second half of a login attempt, on the routing reply at queue position
// Index (taken out of the queue at once): "V" for a refused client version;
// for a RouteResult other than "0" the digit at 16 ("0" for a non-digit);
// for "0" the connection to the assigned message server, the login request
// and its follow-ups ("7" with the take-over question, "A", "4"), giving
// RecvLIR's result, or "-1" when the server did not connect or answer.
QString LogInProcess(int index);
