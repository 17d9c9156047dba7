#pragma once
// One outgoing SMS: one text to one recipient number, cut into one to three
// pages of 80 code-page-949 bytes, with the callback number shown to the
// recipient and the moment at which it is to be delivered.
//
// Every builder of a sending makes one per recipient, sets the moment, the
// number, the callback number and the text (already laid out by MakeSMSPage),
// then registers it in a clsSendInfo.

#include <QString>
#include <QStringList>

class clsSendObject {
public:
    // Width of one page in code-page-949 bytes, and the most pages a message has.
    static constexpr int kPageBytes = 80;
    static constexpr int kMaxPages = 3;

    // The delivery moment as "yyyy-MM-dd hh:mm:ss" when the stored text reads
    // as a date and time, else the stored text as it stands ("" when new).
    QString sendTime() const;
    void SetSendTime(const QString& moment) { m_sendTime = moment; }

    // The recipient number as the caller gave it (dashes allowed).
    const QString& SendTarget() const { return m_sendTarget; }
    void SetSendTarget(const QString& number) { m_sendTarget = number; }

    // The callback number as the caller gave it (dashes allowed).
    const QString& CallBackNo() const { return m_callBackNo; }
    void SetCallBackNo(const QString& number) { m_callBackNo = number; }

    // Page Index (1 to MsgCount) as 80 characters: the stored page followed
    // by blanks, cut to its first 80 characters. A page of Hangul therefore
    // comes back longer than 80 bytes: whatever goes out or is stored takes
    // its first 80 bytes (Page). "" for an Index outside 1 to MsgCount.
    QString gSendMessage(int Index) const;

    // Page Index cut to its 80 bytes as it goes out and is stored: the first
    // 80 bytes of gSendMessage(Index) ("" outside 1 to MsgCount).
    QString Page(int Index) const;

    // Number of pages: 0 until a text is set, then 1, 2 or 3.
    int MsgCount() const { return m_msgCount; }
    // Sets the count alone; the pages stay as they are.
    void SetMsgCount(int count) { m_msgCount = count; }

    // Lays Text out into pages: up to 80 bytes one page, up to 160 two,
    // longer three; page k holds bytes 80(k-1)+1 to 80k blank-padded, and
    // bytes beyond 240 are dropped. A double-byte character cut at a page end
    // becomes a blank (MakeSMSPage lays texts out so that none is).
    void SendMessage(const QString& Text);

private:
    QString m_sendTime;
    QString m_sendTarget;
    QString m_callBackNo;
    QStringList m_pages;
    int m_msgCount = 0;
};
