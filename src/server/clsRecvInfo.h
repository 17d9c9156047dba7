#pragma once
// The receive queue: every packet cut from the connection is appended here and
// stays until a requester or a handler removes it. Positions are 1-based;
// removing an entry moves every later one up by one.
//
// Only the receiver registers entries; requesters and handlers search and
// delete. Entries are shared, so a handler may keep the entry it read after
// deleting it from the queue.

#include "server/clsRecvMsg.h"

#include <QList>

#include <memory>

using RecvMsgPtr = std::shared_ptr<clsRecvMsg>;

class clsRecvInfo {
public:
    // The entry that the last registering or searching operation made current;
    // null when there is none.
    RecvMsgPtr CurrentItem() const { return m_current; }
    void SetCurrentItem(RecvMsgPtr item) { m_current = std::move(item); }

    // Number of entries as of the last Regist or Delete.
    int Quant() const { return m_quant; }
    // Position of CurrentItem as last set.
    int CurrentIndex() const { return m_currentIndex; }

    // Appends item; it becomes current at the new last position.
    void Regist(RecvMsgPtr item);
    // The entry at index (1 to the count), made current; null and no change
    // outside that range.
    RecvMsgPtr Search(int index);
    // Removes the entry at index (1 to the count). The entry that moves into
    // index becomes current; when index is now past the end there is no
    // current entry and CurrentIndex keeps its value. Out of range: nothing.
    void Delete(int index);
    // Position of the first entry whose code equals code (exact), made
    // current; 0 when none.
    int SearchCMD(const QString& code);
    // Position of the first "NOS" entry naming code at bytes 8-10, made
    // current; 0 when none.
    int SearchNOS(const QString& code);

private:
    QList<RecvMsgPtr> m_items;
    RecvMsgPtr m_current;
    int m_quant = 0;
    int m_currentIndex = 0;
};
