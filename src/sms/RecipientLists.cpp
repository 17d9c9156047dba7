#include "sms/RecipientLists.h"

#include "shell/telephone.h"

RecipientLists::RecipientLists(QObject* parent) : QAbstractTableModel(parent) {}

QString RecipientLists::CleanNumber(const QString& number) {
    // Most numbers arrive clean: copy only when there is something to remove.
    bool clean = true;
    for (const QChar c : number) {
        if (c == u'-' || c == u' ') {
            clean = false;
            break;
        }
    }
    if (clean) return number;
    QString out;
    out.reserve(number.size());
    for (const QChar c : number)
        if (c != u'-' && c != u' ') out += c;
    return out;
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
    if (m_listed.contains(phone)) return AddResult::Duplicate;
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(Entry{id, name, phone});
    m_listed.insert(phone);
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
    m_listed.remove(m_entries.at(index).phone);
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
    for (const Entry& entry : m_entries)
        out.append(entry.phone);
    return out;
}

QStringList RecipientLists::Names() const {
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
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
    const Entry& entry = m_entries.at(index.row());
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
