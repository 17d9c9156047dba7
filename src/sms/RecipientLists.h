#pragma once
// The recipients of the SMS composer: three parallel lists, lstID (contact ID,
// kTypedContactId for a number typed by hand), lstName (what the user sees) and lstPhone
// (the number sent to). Entry i of each is recipient i; the lists are one
// table model, so they cannot fall out of step, and the composer shows each
// column in a list view of that name.
//
// Every way a number comes in goes through Add: "-" and blanks are removed,
// the number must be a valid mobile number and not listed yet. So lstPhone
// holds digits only and no number twice, and Count() is what txtQuant shows.

#include "sms/typedcontact.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

// Entry i of the three lists: kept together, so they cannot part.
// The number is kept as its key (see NumberKey): digits only, so the clean
// text is made again from it when it is read.
struct RecipientEntry {
    int id;
    QString name;
    qint64 key;
};
Q_DECLARE_TYPEINFO(RecipientEntry, Q_RELOCATABLE_TYPE);

// The keys of the listed numbers (non-negative integers): open addressing
// with linear probing in one flat array, so a look-up is one or two reads of
// adjacent memory. Thousands of numbers are checked one after another.
class NumberKeySet {
public:
    bool contains(qint64 key) const;
    void insert(qint64 key); // key must not be in the set
    void remove(qint64 key);
    void clear();

private:
    static constexpr qint64 kEmpty = -1;
    size_t home(qint64 key) const { return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> m_shift); }
    void grow();

    std::vector<qint64> m_slots;
    int m_shift = 64;
    size_t m_count = 0;
};

class RecipientLists : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns of the model, one per list.
    enum Column { IdColumn = 0, NameColumn = 1, PhoneColumn = 2, ColumnCount = 3 };

    // The answer of Add.
    enum class AddResult {
        Added,
        Invalid,       // CheckHandPhone -1: empty, not 10 or 11 digits, or not digits
        InvalidPrefix, // CheckHandPhone -2: not a mobile prefix
        Duplicate,     // the number is listed already
    };

    explicit RecipientLists(QObject* parent = nullptr);

    // The number as listed: every "-" and every blank (U+0020) removed.
    static QString CleanNumber(const QString& number);

    // Appends (id, name, CleanNumber(number)) when the clean number passes
    // CheckHandPhone and is not listed yet; otherwise changes nothing.
    AddResult Add(int id, const QString& name, const QString& number);
    // A number typed by hand: ID kTypedContactId, listed under its clean
    // number as name.
    AddResult AddTyped(const QString& number);

    // Removes entry index from the three lists. Returns the entry to select
    // next: the one that followed it, or the new last one when it was the
    // last; -1 when the lists are empty or index was no entry (nothing removed).
    int RemoveAt(int index);
    void Clear();

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Contains(const QString& cleanNumber) const;

    int Id(int index) const { return m_entries.at(index).id; }
    const QString& Name(int index) const { return m_entries.at(index).name; }
    QString Phone(int index) const { return PhoneOfKey(m_entries.at(index).key); }
    // Copies of the whole lstPhone and lstName, in order.
    QStringList Phones() const;
    QStringList Names() const;

    // Model: one row per recipient; ID shown as decimal text.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // A listed number of 10 or 11 digits as one integer (its digits, then its
    // length), so the check for a number already listed is cheap.
    static qint64 NumberKey(const QString& digits);
    // The clean number a key stands for.
    static QString PhoneOfKey(qint64 key);

    QList<RecipientEntry> m_entries;
    NumberKeySet m_listed;
};
