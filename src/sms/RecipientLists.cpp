#include "sms/RecipientLists.h"

#include "shell/telephone.h"

#include <algorithm>

RecipientLists::RecipientLists(QObject* parent) : QAbstractTableModel(parent) {}

QString RecipientLists::CleanNumber(const QString& number) {
    // Most numbers arrive clean: copy only when there is something to remove.
    const auto removed = [](QChar c) { return c == u'-' || c == u' '; };
    if (std::none_of(number.cbegin(), number.cend(), removed)) return number;
    QString out(number.size(), Qt::Uninitialized);
    QChar* end = std::remove_copy_if(number.cbegin(), number.cend(), out.data(), removed);
    out.resize(end - out.constData());
    return out;
}

qint64 RecipientLists::NumberKey(const QString& digits) {
    // The numbers that pass CheckHandPhone have at most 11 digits; anything
    // longer or not made of digits has no key.
    if (digits.isEmpty() || digits.size() > 15) return -1;
    qint64 key = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return -1;
        key = key * 10 + (c.unicode() - u'0');
    }
    return key * 16 + digits.size();
}

bool RecipientLists::Contains(const QString& cleanNumber) const {
    const qint64 key = NumberKey(cleanNumber);
    return key >= 0 && m_listed.contains(key);
}

RecipientLists::AddResult RecipientLists::Add(int id, const QString& name, const QString& number) {
    const QString phone = CleanNumber(number);
    switch (CheckHandPhone(phone)) {
    case 0:
        break;
    case -1:
        return AddResult::Invalid;
    default:
        return AddResult::InvalidPrefix;
    }
    const qint64 key = NumberKey(phone);
    if (m_listed.contains(key)) return AddResult::Duplicate;
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(RecipientEntry{id, name, phone});
    m_listed.insert(key);
    endInsertRows();
    return AddResult::Added;
}

RecipientLists::AddResult RecipientLists::AddTyped(const QString& number) {
    const QString phone = CleanNumber(number);
    return Add(kTypedId, phone, phone);
}

int RecipientLists::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return -1;
    beginRemoveRows(QModelIndex(), index, index);
    m_listed.remove(NumberKey(m_entries.at(index).phone));
    m_entries.removeAt(index);
    endRemoveRows();
    if (index >= Count()) index = Count() - 1;
    return index;
}

void RecipientLists::Clear() {
    if (m_entries.isEmpty()) return;
    beginResetModel();
    m_entries.clear();
    m_listed.clear();
    endResetModel();
}

QStringList RecipientLists::Phones() const {
    QStringList out;
    out.reserve(m_entries.size());
    for (const RecipientEntry& entry : m_entries)
        out.append(entry.phone);
    return out;
}

QStringList RecipientLists::Names() const {
    QStringList out;
    out.reserve(m_entries.size());
    for (const RecipientEntry& entry : m_entries)
        out.append(entry.name);
    return out;
}

int RecipientLists::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int RecipientLists::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecipientLists::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const RecipientEntry& entry = m_entries.at(index.row());
    switch (index.column()) {
    case IdColumn:
        return QString::number(entry.id);
    case NameColumn:
        return entry.name;
    case PhoneColumn:
        return entry.phone;
    default:
        return {};
    }
}
