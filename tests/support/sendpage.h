#pragma once
// One recorded page of a sending as a single line, for comparing what the
// replies and pushes left: each recipient's Return and ReturnCode by running
// number, the page's counts and completion time, and the running numbers
// whose copies (tblFailMsg) are kept:
// "1=1/00 2=2/02 | T2 E1 C0 S1 rt= | copies 2" ("no page" when the user has
// no page row under sendTime, "copies -" when none is kept).

#include <QString>

QString SendPageState(const QString& user, const QString& sendTime);
