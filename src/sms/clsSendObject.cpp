#include "sms/clsSendObject.h"

#include "shell/bytetext.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {

// "dddd-dd-dd dd:dd:dd": already in the form read back (formatting such a
// text changes nothing, whether or not it is a real moment).
bool IsMomentShape(const QString& text) {
    static constexpr char16_t shape[] = u"0000-00-00 00:00:00";
    if (text.size() != 19) return false;
    for (int i = 0; i < 19; ++i) {
        const QChar c = text.at(i);
        if (shape[i] == u'0' ? !IsAsciiDigit(c) : c != QChar(shape[i])) return false;
    }
    return true;
}

} // namespace

QString clsSendObject::sendTime() const {
    if (m_sendTime.isEmpty() || IsMomentShape(m_sendTime)) return m_sendTime;
    // The forms the builders write: a full moment, or one without seconds.
    static const QString forms[] = {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd H:mm:ss"_s, u"yyyy-MM-dd H:m:s"_s,
                                    u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-dd H:mm"_s};
    for (const QString& form : forms) {
        const QDateTime moment = QDateTime::fromString(m_sendTime, form);
        if (moment.isValid()) return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    return m_sendTime;
}

QString clsSendObject::gSendMessage(int Index) const {
    if (Index < 1 || Index > m_msgCount) return QString();
    const QString page = Index <= m_pages.size() ? m_pages.at(Index - 1) : QString();
    return (page + QString(kPageBytes, u' ')).left(kPageBytes);
}

QString clsSendObject::Page(int Index) const {
    if (Index < 1 || Index > m_msgCount) return QString();
    // A stored page is already MidByte's cut of exactly 80 bytes, so it is
    // the first 80 bytes of gSendMessage(Index); a page counted by
    // SetMsgCount but never laid out is blank.
    if (Index <= m_pages.size()) return m_pages.at(Index - 1);
    return QString(kPageBytes, u' ');
}

void clsSendObject::SendMessage(const QString& Text) {
    // One walk cuts all three pages and measures the text, then the pages
    // the text does not reach are dropped.
    qint64 length = 0;
    m_pages = MidBytePages(Text, kPageBytes, kMaxPages, &length);
    const int count = length <= kPageBytes ? 1 : length <= 2 * kPageBytes ? 2 : kMaxPages;
    m_pages.resize(count);
    m_msgCount = count;
}
