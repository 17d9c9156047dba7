/*
 * Maps the queue's 1-based positions onto the list's 0-based ones. Each registration or search
 * also moves the current entry, which callers then read through CurrentItem.
 */
#include "server/clsRecvInfo.h"

void clsRecvInfo::Regist(RecvMsgPtr item) {
    m_current = item;
    m_items.append(std::move(item));
    m_quant = static_cast<int>(m_items.size());
    m_currentIndex = m_quant;
}

RecvMsgPtr clsRecvInfo::Search(int index) {
    if (index < 1 || index > m_items.size()) return nullptr;
    m_current = m_items.at(index - 1);
    m_currentIndex = index;
    return m_current;
}

void clsRecvInfo::Delete(int index) {
    if (index < 1 || index > m_items.size()) return;
    m_items.removeAt(index - 1);
    m_quant = static_cast<int>(m_items.size());
    // Example: with three entries, deleting 3 leaves two, and 3 > 2, so there is no current entry;
    // deleting 2 instead makes the former third entry current at 2.
    if (index > m_quant) {
        m_current.reset();
    } else {
        m_current = m_items.at(index - 1);
        m_currentIndex = index;
    }
}

int clsRecvInfo::SearchCMD(const QString& code) {
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->Cmd() == code) {
            m_current = m_items.at(i);
            m_currentIndex = i + 1;
            return i + 1;
        }
    }
    return 0;
}

int clsRecvInfo::SearchNOS(const QString& code) {
    const QByteArray named = code.toLatin1();
    for (int i = 0; i < m_items.size(); ++i) {
        const clsRecvMsg& m = *m_items.at(i);
        // mid(7, 3) takes 0-based bytes 7 to 9, the frame's bytes 8-10, compared as Latin-1 bytes.
        if (m.Cmd() == u"NOS" && m.RecvMessage().mid(7, 3) == named) {
            m_current = m_items.at(i);
            m_currentIndex = i + 1;
            return i + 1;
        }
    }
    return 0;
}
