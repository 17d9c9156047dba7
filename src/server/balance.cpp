#include "server/balance.h"

#include "platform/cp949.h"
#include "server/globals.h"
#include "server/replies.h"
#include "server/wire.h"
#include "shell/statuspanel.h"
#include "shell/writelog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Digits of a non-negative whole number with "," between groups of three.
QString Grouped(qint64 value) {
    const QString digits = QString::number(value);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString BalanceText(qint64 cash1, qint64 cash3, int grade) {
    // The balances are fields of at most ten digits, never negative, so the
    // sum neither overflows nor needs a sign.
    const qint64 tenths = cash1 + cash3;
    QString text = Grouped(tenths / 10);
    if (grade != 1 && grade != 2) text += u'.' + QString::number(tenths % 10);
    return text;
}

bool ApplyBalanceBlock(const QByteArray& frame, int pos) {
    const BalanceBlock block = ReadBalanceBlock(frame, pos);
    if (!block.present) {
        LogIgnoredFrame(frame);
        return false;
    }
    gUnitPrice = block.unitPrice;
    gCash1 = block.cash1;
    gCash2 = block.cash2;
    gCash3 = block.cash3;
    SetStatusPanel(8, BalanceText(gCash1, gCash3, gGrade));
    return true;
}

void LogIgnoredFrame(const QByteArray& frame) {
    WriteLog(QStringLiteral("[Recv][Ignored]◀ ") + cp949::Decode(frame));
}
