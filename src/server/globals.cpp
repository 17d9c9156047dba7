/*
 * Defines the account and session globals with their starting values; only gUserField starts true.
 */
#include "server/globals.h"

int IdleCount = 0;
int gLimitTime = 0;
QString gUserID;
QString gUserPWD;
int gGrade = 0;
bool gCashFlag = false;
qint64 gUnitPrice = 0;
qint64 gCash1 = 0;
qint64 gCash2 = 0;
qint64 gCash3 = 0;
qint64 gNotifyMax = 0;
QString gHomeURL;
int gAutoDel = 0;
QString gCallBackNo;
QString gSendResultNo;
bool gUserField = true;
