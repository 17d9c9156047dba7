#pragma once
// One sending: the outgoing messages in order of registration, and per page
// position the number of messages that reach it. The dispatch engine reads
// the counters for the balance check and walks the messages page position by
// page position.
//
// The batch shares its messages with the caller: Regist stores the caller's
// object itself, so a change the caller makes later is seen here, and Clear
// blanks the caller's current object too.

#include "sms/clsSendObject.h"

#include <QList>

#include <memory>

using SendObjectPtr = std::shared_ptr<clsSendObject>;

class clsSendInfo {
public:
    // An empty batch with a blank current message.
    clsSendInfo();

    // The message last registered, searched or navigated to; null once a
    // Delete found nothing at its index or removed the only message. Setting
    // it leaves the list and the position as they are.
    SendObjectPtr CurrentItem() const { return m_current; }
    void SetCurrentItem(SendObjectPtr item) { m_current = std::move(item); }

    // Number of messages.
    int Quant() const { return m_quant; }
    // Position (1-based) of the current message; 0 for an empty batch.
    int CurrentIndex() const { return m_position; }

    // Number of registered messages with at least Page pages (Page 1 to 3),
    // counted from MsgCount when each was registered. Another Page throws
    // std::out_of_range.
    int PageCount(int Page) const;

    // Appends Item and makes it current at the new last position. A message
    // of 1 to 3 pages raises the counters of its pages; any other MsgCount
    // (no text yet) counts in Quant only.
    void Regist(SendObjectPtr Item);

    // The message at Index (1 to Quant), made current; null and no change
    // outside that range.
    SendObjectPtr Search(int Index);

    // Removes the message at Index and lowers the counters of its pages. The
    // message that moves into Index becomes current, or the new last one when
    // the last was removed. An Index outside 1 to Quant removes nothing and
    // leaves no current message.
    void Delete(int Index);

    // Navigation: the message at the first, last, next or previous position,
    // made current; null (and no change) where there is none.
    SendObjectPtr FirstItem();
    SendObjectPtr LastItem();
    SendObjectPtr NextItem();
    SendObjectPtr PreviousItem();

    // Removes every message, zeroes Quant, the position and the counters, and
    // blanks the current message (number, callback number, moment "" and one
    // blank page), which the caller may still hold.
    void Clear();

private:
    void Count(const clsSendObject& item, int step);

    QList<SendObjectPtr> m_items;
    SendObjectPtr m_current;
    int m_position = 0;
    int m_quant = 0;
    int m_pageCount[clsSendObject::kMaxPages] = {0, 0, 0};
};
