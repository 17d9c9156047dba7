#include "sms/RecipientLists.h"

#include "shell/telephone.h"

#include <QMetaMethod>

#include <algorithm>
#include <bit>

bool NumberKeySet::contains(qint64 key) const {
    if (m_slots.empty()) return false;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(key);; i = (i + 1) & mask) {
        if (m_slots[i] == key) return true;
        if (m_slots[i] == kEmpty) return false;
    }
}

void NumberKeySet::insert(qint64 key) {
    if (2 * (m_count + 1) > m_slots.size()) grow(); // at most half full
    const size_t mask = m_slots.size() - 1;
    size_t i = home(key);
    while (m_slots[i] != kEmpty)
        i = (i + 1) & mask;
    m_slots[i] = key;
    ++m_count;
}

void NumberKeySet::remove(qint64 key) {
    if (m_slots.empty()) return;
    const size_t mask = m_slots.size() - 1;
    size_t i = home(key);
    while (m_slots[i] != key) {
        if (m_slots[i] == kEmpty) return;
        i = (i + 1) & mask;
    }
    // Shift back the keys after the hole that would no longer be found past
    // it, so no probe sequence is cut short.
    for (size_t j = (i + 1) & mask; m_slots[j] != kEmpty; j = (j + 1) & mask) {
        const size_t h = home(m_slots[j]);
        const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = kEmpty;
    --m_count;
}

void NumberKeySet::clear() {
    m_slots.clear();
    m_shift = 64;
    m_count = 0;
}

void NumberKeySet::grow() {
    std::vector<qint64> old = std::move(m_slots);
    const size_t size = old.empty() ? 64 : 2 * old.size();
    m_slots.assign(size, kEmpty);
    m_shift = 64 - std::countr_zero(size);
    m_count = 0;
    for (const qint64 key : old)
        if (key != kEmpty) insert(key);
}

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

QString RecipientLists::PhoneOfKey(qint64 key) {
    const int length = int(key % 16);
    QString out(length, u'0');
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qint64 digits = key / 16, at = length - 1; at >= 0 && digits > 0; --at, digits /= 10)
        d[at] = char16_t(u'0' + digits % 10);
    return out;
}

RecipientLists::AddResult RecipientLists::Add(int id, const QString& name, const QString& number) {
    // One pass over the number as given answers what CheckHandPhone answers
    // for its clean form (every "-" and blank removed) and makes its key,
    // without making the clean text: the lists take thousands at a time.
    qint64 digits = 0;
    int length = 0;
    char16_t head[3] = {};
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        if (u == u'-' || u == u' ') continue;
        if (u < u'0' || u > u'9' || length == 11) return AddResult::Invalid;
        if (length < 3) head[length] = u;
        digits = digits * 10 + (u - u'0');
        ++length;
    }
    if (length < 10) return AddResult::Invalid;
    if (!IsHandPhonePrefix(QStringView(head, 3))) return AddResult::InvalidPrefix;
    const qint64 key = digits * 16 + length;
    if (m_listed.contains(key)) return AddResult::Duplicate;
    // An append moves no row that is there, so with nothing attached to the
    // model (lists that only build a batch) the notices can be left out.
    static const QMetaMethod aboutToInsert =
        QMetaMethod::fromSignal(&QAbstractItemModel::rowsAboutToBeInserted);
    static const QMetaMethod inserted = QMetaMethod::fromSignal(&QAbstractItemModel::rowsInserted);
    const bool observed = isSignalConnected(aboutToInsert) || isSignalConnected(inserted);
    const int row = Count();
    if (observed) beginInsertRows(QModelIndex(), row, row);
    m_entries.append(RecipientEntry{id, name, key});
    m_listed.insert(key);
    if (observed) endInsertRows();
    return AddResult::Added;
}

RecipientLists::AddResult RecipientLists::AddTyped(const QString& number) {
    const QString phone = CleanNumber(number);
    return Add(kTypedContactId, phone, phone);
}

int RecipientLists::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return -1;
    beginRemoveRows(QModelIndex(), index, index);
    m_listed.remove(m_entries.at(index).key);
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
        out.append(PhoneOfKey(entry.key));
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
        return PhoneOfKey(entry.key);
    default:
        return {};
    }
}
