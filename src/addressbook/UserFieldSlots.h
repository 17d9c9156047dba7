#pragma once
// The user's own contact fields on the fourth page of the registration
// window with user-defined fields (and of the windows that repeat it): seven
// slots, each a caption Label22(k) with a text box txtfield(k) or a date
// mask mskDay(k) beside it, filled from the user's field definitions
// (ReadUserFields) in FieldCode order. Slots 0 to 3 form the left column,
// 4 to 6 the right one. Definitions beyond the seventh have no slot.
//
// Slot k holds the value of column field<k> of the contact's tblFieldValue
// row. A stored date the mask cannot show (not written dddd-dd-dd) is kept
// for the save unless the user types into that slot.

#include "addressbook/contactstore.h"

#include <QHash>
#include <QList>
#include <QObject>

class ContactEditPanel;
class QLabel;
class QLineEdit;
class QWidget;

class UserFieldSlots : public QObject {
    Q_OBJECT
public:
    // How a window lays the slots out: the registration window in two
    // columns with the panel's date check on the date slots; the detail
    // window in one column without a check of their own.
    struct Options {
        bool oneColumn = false;
        bool dateCheck = true;
    };

    // Lays the slots out on Page for UserId's field definitions; a failed
    // read gives none.
    UserFieldSlots(const QString& userId, QWidget* page, ContactEditPanel* panel);
    UserFieldSlots(const QString& userId, QWidget* page, ContactEditPanel* panel, Options options);

    // The definitions read, in FieldCode order (all of them).
    QList<UserFieldDef> Fields;

    QList<QLabel*> Label22;     // 0 to 6
    QList<QLineEdit*> txtfield; // 0 to 6
    QList<QLineEdit*> mskDay;   // 0 to 6

    // Every definition read, and each one's DataType (1 number, 2 date,
    // 3 text); only the first seven have slots.
    int UserFieldCount = 0;
    QList<int> UserFieldType;

    // Every text box empty, every date mask cleared, all seven.
    void Clear();
    // The stored values of contact Id into the slots (a Null value leaves
    // its slot cleared). The caller clears first.
    void Load(int id);
    // The values for the save: a date slot its display text ("____-__-__"
    // when empty), a text slot its text untrimmed; slots at or beyond the
    // count stay empty. present: some txtfield holds text or some mskDay
    // more than its blanks, over all seven slots.
    FieldValueRow CollectUserFieldValues(int id) const;

private:
    QHash<int, QString> m_unshown; // slot -> stored date the mask cannot show
};
