/*
 * Receives web address book uploads. The RGQ handler parses the frame with ParseRGQ, then logs and
 * appends each accepted record to m_records and answers with an acknowledgement, or with a refusal
 * frame.
 */
#include "webaddressservice.h"

#include "localserver.h"
#include "platform/cp949.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The field at Pos (0-based) without its filling blanks.
QString Field(const QByteArray& frame, qsizetype pos, int width) {
    // Only trailing blanks are cut before decoding from code page 949; leading blanks stay.
    QByteArray bytes = frame.mid(pos, width);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return cp949::Decode(bytes);
}

bool Digits(const QByteArray& bytes) {
    for (const char c : bytes)
        if (c < '0' || c > '9') return false;
    return !bytes.isEmpty();
}

} // namespace

WebAddressService::WebAddressService(LocalServer* server) {
    server->setHandler("RGQ", [this](Session& session, const QByteArray& frame) { upload(session, frame); });
}

bool WebAddressService::ParseRGQ(const QByteArray& frame, QList<WebAddressEntry>* records) {
    // The count is 3 digits at 0-based 15, after the 8-byte ID. The size is checked before any
    // append, so a refused frame adds nothing.
    if (frame.size() < 18 || !Digits(frame.mid(15, 3))) return false;
    const int count = frame.mid(15, 3).toInt();
    if (count < 1 || count > kMaxRecords || frame.size() != 18 + kRecordBytes * count) return false;
    const QString user = Field(frame, 7, 8);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 18 + qsizetype(i) * kRecordBytes;
        // Each 94-byte record holds folder 20, name 20, mobile 14 and email 40 bytes.
        records->append(WebAddressEntry{user, Field(frame, at, 20), Field(frame, at + 20, 20),
                                        Field(frame, at + 40, 14), Field(frame, at + 54, 40)});
    }
    return true;
}

void WebAddressService::upload(Session& session, const QByteArray& frame) {
    QList<WebAddressEntry> received;
    if (!ParseRGQ(frame, &received)) {
        session.send("0010NOSRGR");
        return;
    }
    for (const WebAddressEntry& e : std::as_const(received))
        LocalServer::log(session.name() + u" web address of "_s + e.user + u": "_s + e.folder + u" | "_s +
                         e.name + u" | "_s + e.mobile + u" | "_s + e.email);
    m_records += received;
    // 15 bytes: 4 length digits, RGR and the 8-byte ID taken from the request.
    session.send("0015RGR" + frame.mid(7, 8));
}
