/*
 * Serves a fixed message library. The constructor registers four static handlers, and each reads
 * the two function-local tables from Templates and Headings and answers with fixed-width frames
 * built by Reply. Templates carry their list letter, group and subject, and Headings name the
 * groups (subject 0) and their subjects. catalogue, contents, groups and subjects are therefore
 * different views of the same two tables.
 */
#include "templateservice.h"

#include "localserver.h"
#include "platform/cp949.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text in code page 949, cut at Width bytes without splitting a double-byte
// character and padded with blanks to exactly Width bytes.
QByteArray Text(const QString& text, int width) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded as one character, so a character outside the BMP is never
        // cut in half.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray c = cp949::Encode(text.mid(i, n));
        // Stops at the first character that would overflow: with width 5 and two-byte characters
        // only two fit (4 bytes), and one blank fills the rest.
        if (out.size() + c.size() > width) break;
        out += c;
        i += n - 1;
    }
    return out.leftJustified(width, ' ');
}

QByteArray Digits(int value, int width) {
    return QByteArray::number(value).rightJustified(width, '0', true);
}

int ReadDigits(const QByteArray& frame, int pos, int width) {
    // Pos is 1-based; blanks are trimmed, and a field that is not a number reads as 0.
    return frame.mid(pos - 1, width).trimmed().toInt();
}

// A reply frame: length digits counting every byte, the code, the 8 bytes
// the client does not read (the ID of the request), the fields.
QByteArray Reply(const QByteArray& code, const QByteArray& request, const QByteArray& fields) {
    const QByteArray body = code + request.mid(7, 8).leftJustified(8, ' ') + fields;
    // The 4 length digits count themselves. A CTR has 126 field bytes (two 3-digit counts and
    // twelve 10-byte IDs), so its body is 3 + 8 + 126 = 137 bytes and its length 0141.
    return Digits(static_cast<int>(body.size()) + 4, 4) + body;
}

} // namespace

// The server is only used to register the handlers; the service holds no state of its own.
TemplateService::TemplateService(LocalServer* server) {
    server->setHandler("CTQ", &TemplateService::catalogue);
    server->setHandler("CFQ", &TemplateService::contents);
    server->setHandler("GRQ", &TemplateService::groups);
    server->setHandler("SUQ", &TemplateService::subjects);
}

const QList<LibraryTemplate>& TemplateService::Templates() {
    // Built once on the first call and shared by every handler.
    static const QList<LibraryTemplate> templates{
        {'B', "2007000001", 1, 1, u"생일 축하"_s, u"생일 축하해요 *^^* 행복한 하루 되세요"_s},
        {'B', "2007000002", 1, 1, u"친구 생일"_s, u"친구야 생일 축하한다 ♡.♡"_s},
        {'B', "2007000003", 1, 2, u"합격 축하"_s, u"합격을 진심으로 축하드립니다 ^0^"_s},
        {'B', "2007000004", 1, 2, u"승진 축하"_s, u"승진을 축하드립니다. 앞으로도 건승하세요!"_s},
        {'B', "2007000005", 1, 1, u"결혼 기념일"_s, u"결혼 기념일 축하해요 ♥.♥"_s},
        {'B', "2007000006", 1, 2, u"개업 축하"_s, u"개업을 축하드립니다. 번창하세요 ☆_☆"_s},
        {'N', "2007000007", 2, 1, u"봄 인사"_s, u"따뜻한 봄날 건강하게 지내세요 ^.^"_s},
        {'N', "2007000008", 2, 1, u"가을 인사"_s, u"선선한 가을, 늘 행복하시길 바랍니다"_s},
        {'N', "2007000009", 2, 2, u"감사 인사"_s, u"늘 보내주시는 관심에 감사드립니다 (^ ^)"_s},
        {'N', "2007000010", 2, 2, u"고객님께"_s, u"저희 가게를 찾아주셔서 고맙습니다 *^_^*"_s},
        {'N', "2007000011", 2, 1, u"새해 인사"_s, u"새해 복 많이 받으세요 ^ㅇ^♬"_s},
        {'N', "2007000012", 2, 2, u"명절 인사"_s, u"즐거운 명절 보내시고 '건강'하세요"_s},
    };
    return templates;
}

const QList<LibraryHeading>& TemplateService::Headings() {
    static const QList<LibraryHeading> headings{
        {1, 0, u"축하"_s}, {1, 1, u"생일/기념일"_s}, {1, 2, u"합격/승진/개업"_s},
        {2, 0, u"인사"_s}, {2, 1, u"계절 인사"_s},   {2, 2, u"감사 인사"_s},
    };
    return headings;
}

void TemplateService::catalogue(Session& session, const QByteArray& frame) {
    QByteArray fields;
    // Both lists always appear in this order, each as a 3-digit count and its 10-byte IDs; an
    // empty list would give "000".
    for (char list : {'B', 'N'}) {
        QByteArray ids;
        int count = 0;
        for (const LibraryTemplate& t : Templates()) {
            if (t.list != list) continue;
            ids += t.id;
            ++count;
        }
        fields += Digits(count, 3) + ids;
    }
    session.send(Reply("CTR", frame, fields));
}

void TemplateService::contents(Session& session, const QByteArray& frame) {
    QHash<QByteArray, const LibraryTemplate*> byId;
    for (const LibraryTemplate& t : Templates())
        byId.insert(t.id, &t);

    // The items asked for (list letter and ID, 11 bytes each from 19) that
    // the library holds, under the letter they were asked with.
    QList<QByteArray> items;
    // The count is 3 digits at 1-based 16; items follow right after it.
    const int asked = ReadDigits(frame, 16, 3);
    for (int i = 0; i < asked; ++i) {
        const QByteArray item = frame.mid(18 + 11 * i, 11);
        // A frame shorter than its count claims ends the list at its last whole item.
        if (item.size() < 11) break;
        // Only the ID is looked up; the letter is echoed as asked, even if the template belongs to
        // the other list.
        const LibraryTemplate* t = byId.value(item.mid(1, 10));
        if (!t) continue;
        // Each item is 135 bytes: letter 1, ID 10, group 2, subject 2, title 40 and content 80.
        items.append(item.left(1) + t->id + Digits(t->group, 2) + Digits(t->subject, 2) + Text(t->title, 40) +
                     Text(t->content, 80));
    }

    qsizetype sent = 0;
    // The do-while sends at least one part, so no held item gives a single "E000". 9 items give
    // parts of 4, 4 and 1, flagged C, C and E.
    do {
        const QList<QByteArray> part = items.mid(sent, kItemsPerPart);
        sent += part.size();
        const QByteArray endFlag = sent >= items.size() ? "E" : "C";
        session.send(Reply("CFR", frame, endFlag + Digits(static_cast<int>(part.size()), 3) + part.join()));
    } while (sent < items.size());
}

void TemplateService::groups(Session& session, const QByteArray& frame) {
    QByteArray records;
    int count = 0;
    for (const LibraryHeading& h : Headings()) {
        if (h.subject != 0) continue;
        records += Digits(h.group, 2) + Text(h.name, 40);
        ++count;
    }
    session.send(Reply("GRR", frame, Digits(count, 2) + records));
}

void TemplateService::subjects(Session& session, const QByteArray& frame) {
    // A group field that is not a number reads as 0, which matches no subject here, so the SUR
    // carries count 00.
    const int group = ReadDigits(frame, 16, 2);
    QByteArray records;
    int count = 0;
    for (const LibraryHeading& h : Headings()) {
        if (h.group != group || h.subject == 0) continue;
        records += Digits(h.subject, 2) + Text(h.name, 40);
        ++count;
    }
    // The group is echoed as it was asked for, before the 2-digit count.
    session.send(Reply("SUR", frame, Digits(group, 2) + Digits(count, 2) + records));
}
