#pragma once
// The mail state the whole program shares: the one SMTP client, whether the
// user's mail settings are known, and whether a mailing is running.

class clsSMTP;

// The program's one SMTP client: created by the main window's load, released
// when the program ends (null before and after).
extern clsSMTP* gSMTP;
// True once the user's mail settings have been handed to gSMTP.
extern bool gMailReady;
// Held by a running mailing; settings and a new mailing leave gSMTP alone
// while it is set.
extern bool gMailingActive;

// Creates gSMTP when it does not exist, and has the ending of the program
// close its socket and release it.
void CreateSMTP();
// Closes the socket and releases gSMTP (once any running wait of it returns).
void ReleaseSMTP();
