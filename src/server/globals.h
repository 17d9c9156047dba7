#pragma once
// Account and session state of the server connection, set at login and read
// throughout the program.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Idle-minute ticks since the last user action; every user action zeroes it.
extern int IdleCount;
// Idle minutes allowed (0: no idle logout), from the login reply.
extern int gLimitTime;

// The ID and password exactly as typed in the login dialog.
extern QString gUserID;
extern QString gUserPWD;

// From the login reply.
extern int gGrade;        // 1 STANDARD, 2 PROFESSIONAL, anything else BUSINESS
extern bool gCashFlag;    // the balance is checked before a sending
extern qint64 gUnitPrice; // price of one page
extern qint64 gCash1;
extern qint64 gCash2;
extern qint64 gCash3;
extern qint64 gNotifyMax; // number of the server's latest notice (ten digits)
extern QString gHomeURL;

// From the user's settings row (tblUser), defaults without one.
extern int gAutoDel;
extern QString gCallBackNo;
extern QString gSendResultNo;
extern bool gUserField;

// The receive queue, created when the connection window loads and released
// when it unloads or the program ends; and the packet most recently cut, which
// a push handler reads while it runs.
class clsRecvInfo;
extern clsRecvInfo* gRecvInfo;
extern QByteArray gRecvData;
