#pragma once
// The account's price and balances as several replies carry them (the login
// reply, the balance refresh, the sending replies and pushes), and the one
// rule that stores them and shows the balance on status-bar panel 8.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Reads the 33-byte balance block at 1-based position Pos of Frame into
// gUnitPrice and gCash1..gCash3 (a field that is not a number counts as 0)
// and writes BalanceText of them to panel 8 of the main window. A block that
// does not lie wholly inside the frame changes nothing (a short frame would
// zero the balances and the price): the frame is logged as ignored and the
// result is false.
bool ApplyBalanceBlock(const QByteArray& frame, int pos);

// The balance as panel 8 shows it. Cash1 + Cash3 counts tenths: grades 1
// and 2 show the whole part with "," every three digits ("1,235"); every
// other grade adds "." and the tenth ("1,235.5"). The separators never come
// from a locale.
QString BalanceText(qint64 cash1, qint64 cash3, int grade);

// Logs a received frame that was dropped unread: "[Recv][Ignored]◀ " and the
// frame decoded.
void LogIgnoredFrame(const QByteArray& frame);
