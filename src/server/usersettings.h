#pragma once
// The user's settings: the password the server holds and the user's row of
// tblUser (callback number, result-notice number, days of sending history
// kept, use of user-defined contact fields), saved from the user-settings
// window.

#include <QString>

// The live dash rule of the settings window's two number fields. Every "-"
// is removed; every other character stays and counts. With n characters
// left: n <= 2 leaves the text as it was; n = 3 gives them alone; 4-6 give
// 3 "-" the rest; 7-10 give 3 "-" 3 "-" the rest; 11 and more give
// 3 "-" 4 "-" 4, dropping what follows. The first group always has three.
QString DashSettingsNumber(const QString& text);

// What the settings window holds when its save is pressed.
struct UserSettingsInput {
    QString password;         // the current password, as typed
    QString newPassword;      // empty: the password stays
    QString newPasswordAgain; // read only when newPassword is given
    QString callBackNo;       // stored as typed, dashes and blanks kept
    QString sendResultNo;     // likewise
    QString autoDel;          // days of history kept, digits; empty keeps all (0)
    bool userField = true;
};

// The save. The current password must equal gUserPWD exactly. A new password
// must be typed twice alike and have at least 4 characters; it is then
// changed on the server first (CPQ, sent once more after a wait that ran
// out). Only when no new password is given or the server accepted it are the
// row written and the globals set: a first save inserts the row and, when
// the user has none, the root folder, in one transaction. Every message is
// an information box titled "확인". True when the settings were saved (the
// window then closes); false when the save stopped. A row that cannot be
// written is rolled back whole, the globals keep their values and the box
// shows the database's text (a password already changed on the server stays
// changed). While one save waits for
// the server, another call starts nothing and returns false.
bool SaveUserSettings(const UserSettingsInput& input);

// True while a save waits for the server's answer to its password change.
bool IsSavingUserSettings();
