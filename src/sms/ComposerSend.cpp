#include "sms/ComposerSend.h"

#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/mergefields.h"
#include "shell/userfields.h"
#include "sms/RecipientLists.h"
#include "sms/clsSendInfo.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// ---- the message box ------------------------------------------------------

QString BoxTextToMessage(const QString& boxText) {
    if (!boxText.contains(u'\n')) return boxText;
    QString out = boxText;
    out.replace(u"\n"_s, u"\r\n"_s);
    return out;
}

QString MessageToBoxText(const QString& message) {
    if (!message.contains(u'\r')) return message;
    QString out = message;
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

int BoxByteLength(const QString& boxText) {
    // Each "\n" is one byte to LenByte; its carriage return adds the second.
    return LenByte(boxText) + static_cast<int>(boxText.count(u'\n'));
}

QString CutBoxText(const QString& boxText, int limit) {
    if (BoxByteLength(boxText) <= limit) return boxText;
    // The places where the text may end: after each whole character (a
    // surrogate pair is one). Removing characters from the end until the rest
    // fits keeps the longest prefix that fits; the byte length only grows with
    // the prefix, so a binary search over these places finds it.
    std::vector<qsizetype> ends;
    ends.reserve(static_cast<size_t>(boxText.size()) + 1);
    ends.push_back(0);
    for (qsizetype i = 0; i < boxText.size(); ++i) {
        if (boxText.at(i).isHighSurrogate() && i + 1 < boxText.size() && boxText.at(i + 1).isLowSurrogate())
            ++i;
        ends.push_back(i + 1);
    }
    size_t fits = 0;                  // ends[fits] is known to fit (the empty text)
    size_t tooLong = ends.size() - 1; // ends[tooLong] is known not to fit (the whole text)
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (BoxByteLength(boxText.left(ends[mid])) <= limit)
            fits = mid;
        else
            tooLong = mid;
    }
    return boxText.left(ends[fits]);
}

QString BytesLeftText(int bytes) {
    return QString::number(kMessageLimitBytes - bytes);
}

QString PageLabel(int bytes) {
    if (bytes > 160) return u"3Page"_s;
    if (bytes > 80) return u"2Page"_s;
    return u"1Page"_s;
}

QString MessageFullText() {
    return u"240Byte만 전송할수 있습니다."_s;
}

QString ComposerSymbol(int index) {
    static const QString symbols =
        u"▷▶♡♥☆★⊙㈜□■◁◀●◎○㉿♨☏☎☜☞◈▣®◇◆△▲▽▼￦＄♩♪♬§※◐◑％＊＠→←↑↓↔《↗↙↖↘♭〓↕》†‡▒▤▥▨▧【＃♧♣♤♠▦▩】"_s;
    static_assert(kSymbolCount == 72);
    if (index < 0 || index >= symbols.size()) return {};
    return symbols.mid(index, 1);
}

QStringList MergeFieldNames(const QString& user) {
    QStringList names{u"성명"_s, u"이름"_s, u"성"_s, u"직위"_s};
    for (const UserFieldDef& field : ReadUserFields(user))
        names.append(field.name);
    return names;
}

std::optional<QString> LoadCallbackNumberOf(const QString& user) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT CallBackNumber FROM tblUser WHERE USER_ID = ?"_s)) return std::nullopt;
    q.addBindValue(user);
    if (!q.exec() || !q.next()) return std::nullopt;
    QString number = q.value(0).toString();
    number.remove(u'-');
    return number;
}

// ---- reservation inputs ---------------------------------------------------

QString PastTimeText() {
    return u"현재보다 과거입니다. 다시 설정해주세요!"_s;
}

int BoxNumber(const QString& text) {
    // The leading decimal digits; none counts as 0. Two digits at most reach
    // here from the boxes; a longer run is capped rather than overflowing.
    qint64 value = 0;
    for (const QChar c : text) {
        if (!IsAsciiDigit(c)) break;
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), 1'000'000);
    }
    return static_cast<int>(value);
}

namespace {

// A box value fit for a delivery time: one or two digits, at most max.
bool InRange(const QString& text, int max) {
    if (text.isEmpty() || text.size() > 2) return false;
    for (const QChar c : text)
        if (!IsAsciiDigit(c)) return false;
    return BoxNumber(text) <= max;
}

} // namespace

bool NamesReservHour(const QString& text) {
    return InRange(text, 23);
}

bool NamesReservMinute(const QString& text) {
    return InRange(text, 59);
}

bool HourRefused(const QDate& date, const QString& hour, const QDateTime& now) {
    if (BoxNumber(hour) > 23) return true;
    return date == now.date() && now.time().hour() > BoxNumber(hour);
}

bool MinuteRefused(const QDate& date, const QString& hour, const QString& minute, const QDateTime& now) {
    if (BoxNumber(minute) > 59) return true;
    return date == now.date() && BoxNumber(hour) == now.time().hour() &&
           now.time().minute() > BoxNumber(minute);
}

bool DateRefused(const QDate& date, const QDateTime& now) {
    return date < now.date();
}

// ---- the send button ------------------------------------------------------

QString RemoveTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

ComposerPlan PlanComposerSend(const ComposerForm& form, RecipientLists& lists) {
    ComposerPlan plan;
    plan.message = RemoveTrailingBlanks(form.message);
    auto refuse = [&plan](const QString& message, ComposerControl focus) {
        plan.refusal = ComposerRefusal{message, focus};
        return plan;
    };

    // The text: something beyond blanks, tabs and line breaks.
    if (RemoveCtrlChar(plan.message, 1).isEmpty())
        return refuse(u"메세지가 입력되지 않았습니다."_s, ComposerControl::Text1);

    // The callback number: digits only once the dashes are gone.
    QString callBack = form.backNo.isEmpty() ? form.accountCallBackNo : form.backNo;
    callBack.remove(u'-');
    if (callBack.isEmpty()) return refuse(u"발신자번호가 입력되지 않았습니다."_s, ComposerControl::txtBackNo);
    for (const QChar c : callBack)
        if (!IsAsciiDigit(c))
            return refuse(u"발신자번호에는 숫자 이외의 값이 올 수 없습니다."_s, ComposerControl::txtBackNo);

    // A number still typed in the box joins the recipients.
    if (!RecipientLists::CleanNumber(form.typedNumber).isEmpty()) {
        switch (lists.AddTyped(form.typedNumber)) {
        case RecipientLists::AddResult::Added:
            plan.typedNumberTaken = true;
            break;
        case RecipientLists::AddResult::Invalid:
            return refuse(u"잘못된 핸드폰번호입니다. 확인후 다시 전송하세요."_s, ComposerControl::txtSendNo);
        case RecipientLists::AddResult::InvalidPrefix:
            return refuse(u"이동통신 국번이 잘못되었습니다. 확인후 다시 전송하세요."_s,
                          ComposerControl::txtSendNo);
        case RecipientLists::AddResult::Duplicate:
            return refuse(u"입력하신 수신번호가 이미 등록되어 있습니다."_s, ComposerControl::txtSendNo);
        }
    }

    if (lists.Count() == 0)
        return refuse(u"수신번호가 없습니다. 수신번호를 입력하시고 다시 눌러주세요."_s,
                      ComposerControl::txtSendNo);

    if (form.immediate) {
        plan.level = u"1"_s;
        plan.deliveryTime = form.now.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    } else {
        // An empty box names no moment (nor would an hour past 23 or a
        // minute past 59, which the boxes do not take).
        if (!NamesReservHour(form.reservHour)) return refuse(PastTimeText(), ComposerControl::txtReservHour);
        if (!NamesReservMinute(form.reservMin)) return refuse(PastTimeText(), ComposerControl::txtReservMin);
        plan.level = u"2"_s;
        plan.deliveryTime = form.reservDate.toString(u"yyyy-MM-dd"_s) + u' ' +
                            FillZero(BoxNumber(form.reservHour), 2) + u':' +
                            FillZero(BoxNumber(form.reservMin), 2) + u":00"_s;
    }
    plan.callBackNo = callBack;
    return plan;
}

std::optional<QString> BuildComposerBatch(clsSendInfo& batch, const RecipientLists& lists,
                                          const ComposerPlan& plan) {
    QString text = plan.message;
    text.remove(u'\r');
    // Without a "[" there is no merge field: every recipient gets the same
    // pages, laid out once and copied.
    const bool merge = text.contains(u'[');
    // The contacts' merge values are read for the whole batch at once.
    std::optional<MergeFieldBatch> values;
    if (merge) {
        QList<int> ids;
        ids.reserve(lists.Count());
        for (int i = 0; i < lists.Count(); ++i)
            ids.append(lists.Id(i));
        values.emplace(ids, text);
        if (values->Unread()) return values->Unread();
    }
    SendObjectPtr common;
    for (int i = 0; i < lists.Count(); ++i) {
        SendObjectPtr item;
        if (merge || !common) {
            item = std::make_shared<clsSendObject>();
            item->SetSendTime(plan.deliveryTime);
            item->SetCallBackNo(plan.callBackNo);
            item->SendMessage(MakeSMSPage(merge ? values->Replace(lists.Id(i)) : text));
            if (!merge) common = item;
        } else {
            item = std::make_shared<clsSendObject>(*common);
        }
        item->SetSendTarget(lists.Phone(i));
        batch.Regist(item);
    }
    return std::nullopt;
}
