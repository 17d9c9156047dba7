/*
 * Keeps a sending's messages in a 1-based list with a current message and a position, plus one
 * counter per page position. Search is the single place that moves position and current; the
 * navigation calls go through it and share its range check. Regist and Delete keep the counters in
 * step with the list through Count.
 */
#include "sms/clsSendInfo.h"

#include <stdexcept>

clsSendInfo::clsSendInfo() : m_current(std::make_shared<clsSendObject>()) {}

int clsSendInfo::PageCount(int Page) const {
    if (Page < 1 || Page > clsSendObject::kMaxPages)
        throw std::out_of_range("clsSendInfo::PageCount: page outside 1 to 3");
    return m_pageCount[Page - 1];
}

void clsSendInfo::Count(const clsSendObject& item, int step) {
    const int pages = item.MsgCount();
    // A message with no text yet (MsgCount 0) leaves the counters alone; a two-page message
    // changes counters 1 and 2 by step.
    if (pages < 1 || pages > clsSendObject::kMaxPages) return;
    for (int k = 0; k < pages; ++k)
        m_pageCount[k] += step;
}

void clsSendInfo::Regist(SendObjectPtr Item) {
    if (!Item) return;
    m_current = Item;
    m_items.append(Item);
    Count(*Item, +1);
    m_quant = static_cast<int>(m_items.size());
    m_position = m_quant;
}

SendObjectPtr clsSendInfo::Search(int Index) {
    if (Index < 1 || Index > m_items.size()) return nullptr;
    m_current = m_items.at(Index - 1);
    m_position = Index;
    return m_current;
}

void clsSendInfo::Delete(int Index) {
    // Going through Search means an Index outside the range returns here with m_current null.
    m_current = Search(Index);
    if (!m_current) return;
    Count(*m_current, -1);
    m_items.removeAt(Index - 1);
    m_quant = static_cast<int>(m_items.size());
    // Removing the last, e.g. 3 of 3, leaves position 2 on the new last message.
    if (Index > m_quant) {
        m_position = m_quant;
        m_current = m_items.isEmpty() ? nullptr : m_items.last();
    } else {
        m_position = Index;
        m_current = m_items.at(Index - 1);
    }
}

SendObjectPtr clsSendInfo::FirstItem() {
    return Search(1);
}

SendObjectPtr clsSendInfo::LastItem() {
    return Search(m_quant);
}

SendObjectPtr clsSendInfo::NextItem() {
    if (m_position >= m_quant) return nullptr;
    return Search(m_position + 1);
}

SendObjectPtr clsSendInfo::PreviousItem() {
    if (m_position <= 1) return nullptr;
    return Search(m_position - 1);
}

void clsSendInfo::Clear() {
    m_items.clear();
    m_quant = 0;
    m_position = 0;
    for (int& count : m_pageCount)
        count = 0;
    // The current object is blanked in place, not dropped, so a caller holding it sees the blank
    // fields.
    if (!m_current) return;
    m_current->SetCallBackNo(QString());
    m_current->SendMessage(QString());
    m_current->SetSendTarget(QString());
    m_current->SetSendTime(QString());
}
