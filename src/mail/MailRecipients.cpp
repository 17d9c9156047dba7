/*
 * Table model of mail recipients with four read-only columns. Beside the rows it keeps
 * m_addresses, a count of rows per exact address. Every add and remove updates that count, so an
 * address has an entry exactly while some row holds it. Row changes are wrapped in the model's
 * insert, remove or reset signals so attached views follow.
 */
#include "mail/MailRecipients.h"

MailRecipients::MailRecipients(QObject* parent) : QAbstractTableModel(parent) {}

void MailRecipients::Append(const MailRecipient& recipient) {
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(recipient);
    // Duplicates are counted: two rows with the same address give that address the count 2.
    ++m_addresses[recipient.mail];
    endInsertRows();
}

void MailRecipients::AppendAll(const QList<MailRecipient>& recipients) {
    if (recipients.isEmpty()) return;
    // Copied first: the list may be this model's own.
    const QList<MailRecipient> added = recipients;
    const int first = Count();
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    m_rows.append(added);
    for (const MailRecipient& r : added)
        ++m_addresses[r.mail];
    endInsertRows();
}

void MailRecipients::Forget(const QString& address) {
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end()) return;
    // An address not in the map is ignored. An entry goes once its count reaches zero.
    if (--it.value() == 0) m_addresses.erase(it);
}

int MailRecipients::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return -1;
    beginRemoveRows(QModelIndex(), index, index);
    Forget(m_rows.at(index).mail);
    m_rows.removeAt(index);
    endRemoveRows();
    // Returns the row to select next: 3 rows, removing index 2 gives 1, and removing the only row
    // gives -1.
    if (index >= Count()) index = Count() - 1;
    return index;
}

void MailRecipients::RemoveFirst(int n) {
    // Asking for 10 of 4 rows removes 4. Zero or a negative count does nothing.
    n = qMin(n, Count());
    if (n <= 0) return;
    beginRemoveRows(QModelIndex(), 0, n - 1);
    for (int i = 0; i < n; ++i)
        Forget(m_rows.at(i).mail);
    m_rows.remove(0, n);
    endRemoveRows();
}

void MailRecipients::Clear() {
    // Clearing an empty model sends no reset.
    if (m_rows.isEmpty()) return;
    beginResetModel();
    m_rows.clear();
    m_addresses.clear();
    endResetModel();
}

int MailRecipients::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int MailRecipients::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MailRecipients::data(const QModelIndex& index, int role) const {
    // Invalid or child indexes give an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const MailRecipient& r = m_rows.at(index.row());
    switch (index.column()) {
    case IdColumn:
        return r.id;
    case PhoneColumn:
        return r.phone;
    case NameColumn:
        return r.name;
    case MailColumn:
        return r.mail;
    default:
        return {};
    }
}
