#pragma once
// The user's own contact fields on the fourth page of the registration
// window with user-defined fields (and of the windows that repeat it): seven
// slots, each a caption Label22(k) with a text box txtfield(k) or a date
// mask mskDay(k) beside it, filled from the user's field definitions
// (ReadUserFields) in FieldCode order. Slots 0 to 3 form the left column,
// 4 to 6 the right one. Definitions beyond the seventh have no slot.
//
// Slot k holds the value of column field<k> of the contact's tblFieldValue
// row. A stored date the mask cannot take (not written dddd-dd-dd) shows
// as it stands and is saved so unless something fills that slot. When the
// field settings change the definitions, the slots are laid out again.

#include "addressbook/contactstore.h"
#include "shell/userfields.h"

#include <QList>
#include <QObject>

#include <optional>

class ContactEditPanel;
class QLabel;
class QLineEdit;
class QWidget;

class UserFieldSlots : public QObject {
    Q_OBJECT
public:
    // How a window lays the slots out: the registration window in two
    // columns; the detail window in one column, its text slots taking at
    // most 15 typed characters. Every date slot has the panel's date check.
    struct Options {
        bool oneColumn = false;
        int textLength = 0; // the longest text a user can type into a text slot; 0 no limit
    };

    // Lays the slots out on Page for UserId's field definitions; a failed
    // read gives none (see UnreadDefinitions).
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

    // Every text box empty, every date mask cleared, all seven; no contact
    // loaded.
    void Clear();
    // Reads the definitions again and shows a slot for each of the first
    // seven. A slot whose field is gone is emptied; a new slot, and one
    // whose field changed between a date and a text or number, shows what
    // is stored for the loaded contact (as a window opened now would); the
    // others keep what they show. Then laidOut(). When the definitions
    // cannot be read the slots stay as they are and UnreadDefinitions()
    // tells why, until a read succeeds.
    void LayOut();
    // The database's message of the last failed read; nothing when the
    // slots follow the definitions. The slots then show no sound basis for
    // a save.
    const std::optional<QString>& UnreadDefinitions() const { return m_unread; }
    // The stored values of contact Id into the slots (a Null value leaves
    // its slot cleared); Id is the loaded contact until Clear. The caller
    // clears first.
    void Load(int id);
    // The values for a save: a date slot its date ("" when empty; a stored
    // date its mask could not take, shown as it stands and left alone, as
    // it stands), a text slot its text untrimmed; slots of no field stay
    // empty. present: some value of a field is not empty.
    FieldValueRow CollectUserFieldValues(int id) const;

signals:
    // The slots were laid out again for the definitions now in Fields.
    void laidOut();

private:
    void clearSlot(int k);
    // Stored value Value into slot k as its field's kind shows it.
    void showStored(int k, const QString& value);

    QString m_userId;
    std::optional<int> m_loadedId;
    std::optional<QString> m_unread;
};
