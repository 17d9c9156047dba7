#pragma once
// The login reply (LIR) and the server's disconnect push (DSC).

#include <QString>

// Handles the login reply at queue position Index, which it takes out of the
// queue before anything else. Returns "" for a reply whose length digits do
// not match it, the reply's LoginResult when that is not "0", "-1" when the
// database cannot be opened, and "0" once a successful login has opened the
// database, read the user's settings row, downloaded the missing notices,
// shown the main window, stored the account's values and banners and closed
// the login dialog.
QString RecvLIR(int index);

// True when the last successful login found no tblUser row for its user: the
// user-settings window is due.
bool LoginFoundNoSettingsRow();

// The disconnect push at queue position Index: takes it out of the queue,
// shows "연결이 끊어졌습니다." and ends the program.
void RecvDSC(int index);

// Panel 6's name of an account grade.
QString GradeName(int grade);
