#pragma once
// The recipients of a bulk mail: four parallel lists, lstID (contact ID as
// text, kTypedId for an address typed by hand), lstPhone (mobile number as it
// came, possibly empty), lstName (what the user sees) and lstMail (the
// address mailed to). Entry i of each is recipient i. The lists are one table
// model, each list a view of one column, so they cannot fall out of step.
//
// The mail composer and the recipient picker each keep one. Nothing is
// checked on the way in: the picker may add an address that is listed
// already, and both entries stay. HoldsAddress answers whether an address is
// listed, compared exactly (case and blanks count).

#include "sms/typedcontact.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

struct MailRecipient {
    QString id;    // contact ID as text; MailRecipients::kTypedId typed by hand
    QString phone; // mobile number, in any writing, possibly empty
    QString name;  // display name
    QString mail;  // e-mail address
    friend bool operator==(const MailRecipient&, const MailRecipient&) = default;
};
Q_DECLARE_TYPEINFO(MailRecipient, Q_RELOCATABLE_TYPE);

class MailRecipients : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns of the model, one per list.
    enum Column { IdColumn = 0, PhoneColumn = 1, NameColumn = 2, MailColumn = 3, ColumnCount = 4 };

    // The contact ID of an address typed by hand.
    static inline const QString kTypedId = QString::number(kTypedContactId);

    explicit MailRecipients(QObject* parent = nullptr);

    void Append(const MailRecipient& recipient);
    void Append(const QString& id, const QString& phone, const QString& name, const QString& mail) {
        Append(MailRecipient{id, phone, name, mail});
    }
    // Appends every entry, in order, as one insertion.
    void AppendAll(const QList<MailRecipient>& recipients);
    void AppendAll(const MailRecipients& other) { AppendAll(other.m_rows); }

    // Removes entry index from the four lists. Returns the entry to select
    // next: the one that followed it, or the new last one when it was the
    // last; -1 when the lists are empty or index was no entry (nothing removed).
    int RemoveAt(int index);
    // Removes the first n entries (fewer when fewer are listed) as one removal.
    void RemoveFirst(int n);
    void Clear();

    int Count() const { return static_cast<int>(m_rows.size()); }
    // Whether some entry of lstMail equals address exactly.
    bool HoldsAddress(const QString& address) const { return m_addresses.contains(address); }

    const MailRecipient& At(int index) const { return m_rows.at(index); }
    const QList<MailRecipient>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void Forget(const QString& address);

    QList<MailRecipient> m_rows;
    // How many entries hold each address: one of two equal entries may go and
    // the other must still be found.
    QHash<QString, int> m_addresses;
};
