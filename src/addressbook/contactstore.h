#pragma once
// Reading and saving one contact of the address book (a tblMyMdb row with
// Layer 0) and its user-defined values (its tblFieldValue row), as the
// registration windows do it. Every value is bound; every save runs in one
// transaction, so a failed save leaves the database as it was.

#include "addressbook/contactform.h"
#include "spreadsheet/contactimport.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// A stored contact as read: Null columns stay null QVariants, so the panel
// can tell Null from an empty text and from False.
struct ContactRow {
    int id = 0;
    QVariant pid;
    int lavel = 0;
    QVariant name, handphone, phone1, phone2, email, homepage, address, post, sex, birthday, lunar, wedding,
        weddingday, fax, offname, offpart, offposition, offpost, offaddress, memo1, memo2;
    bool chkUserField = false;
};

// The user's contact Id; nothing when the user has no contact of that ID or
// the read fails.
std::optional<ContactRow> ReadContact(const QString& userId, int id);

// The user-defined values of one contact: field0 to field6 of tblFieldValue.
struct FieldValueRow {
    int id = 0;
    std::array<QString, kMaxUserFields> field;
    // Whether any slot holds a value (a text slot not empty, a date slot more
    // than its blanks); decided by the panel, which knows the slot kinds.
    bool present = false;
};

// The first tblFieldValue row of contact Id, the Null values as null texts;
// nothing when there is none or the read fails.
std::optional<FieldValueRow> ReadFieldValues(int id);

// The panel's texts as the save receives them: boxes as they read (display
// texts of the masks, memos with CR LF), combos by their texts.
struct ContactInput {
    QString group; // Txtgroup: only tested for being empty; the folder is the folder ID
    QString name, handphone, phone1, phone2, email, homepage, address, fax;
    QString offname, offpart, offposition, offaddress, memo1, memo2;
    QString sex, lunar, wedding; // combo texts
    // The loaded contact, and the columns whose boxes, masks and combos the
    // user left as the load filled them: 수정 writes those back as stored
    // (a NULL, a code no combo entry has, blanks, bare line feeds, a number
    // laid out otherwise, a post code in another window's form), not in
    // the forms a typed text takes. A box shows a stored value in its own
    // form (a NULL as empty or as a combo entry, a number re-dashed, a post
    // code through its mask), so its text would not give the value back.
    std::optional<ContactRow> loaded;
    QList<QVariant ContactRow::*> untouched;
    // Masks: the box's display text, or, when keep is set, the stored value
    // the box could not show and the user left alone, written back as it is.
    struct Mask {
        QString text;
        bool keep = false;
    };
    Mask post, offpost, birthday, weddingday;
};

enum class ContactSaveMode {
    Insert = 1, // "1"
    Update = 2, // "2"
    Delete = 3, // "3"
};

// Why a save was refused before anything was written.
enum class SaveRefusal {
    None,
    NoGroup,      // "그룹을 입력하십시요!": Txtgroup empty
    UnknownGroup, // "그룹이 존재하지 않습니다.": Txtgroup names a folder, but the folder ID names no
                  // folder of the user (deleted meanwhile, or never one)
    NoName,            // "성명을 입력하십시요!"
    NoMobile,          // "핸드폰번호를 입력하십시요!"
    NoContactToChange, // "수정할 주소를 목록에서 선택하십시요."
    NoContactToDelete, // "삭제할 주소를 목록에서 선택하십시요."
};

struct SaveResult {
    enum Status { Saved, Refused, Failed } status = Failed;
    int id = 0; // the saved or deleted contact
    SaveRefusal refusal = SaveRefusal::None;
    QString error; // the database's text when Failed
    // Failed because the user's own-field definitions could not be read
    // (here or when the window laid its slots out): the window shows error.
    bool definitionsUnread = false;
};

// The message a refusal shows.
QString SaveRefusalText(SaveRefusal refusal);

// Saves the panel. Insert and Update validate (group text and the folder,
// name, mobile number, in this order) and store the contact in the folder
// FolderId with Lavel = the folder's Lavel + 1 and namekey from the trimmed
// name; Update changes the user's contact ContactId and fails when no row
// changed; Delete removes the user's contact ContactId (and in UserField its
// tblFieldValue rows). ContactId 0 or less: nothing loaded, refused in Update
// and Delete.
//
// Values: nothing leaves tblFieldValue and ChkUserField as they are. Given,
// the contact's tblFieldValue rows are replaced: a row with the values and
// ChkUserField 1 when values.present and a value of a field the user has
// now is not empty, no row and ChkUserField 0 otherwise. Only the columns of
// the user's definitions as they stand when the save runs are written; the
// others are stored empty. Masked values are stored "" when untouched.
//
// Policy: the registration windows' insert with user-defined fields trims
// the company and memo texts; the detail window (DetailEdit) stores them as
// typed.
//
// Runs in one transaction: a Failed save wrote nothing. Values given and
// the definitions unreadable: Failed, definitionsUnread.
//
// Update: a column of Input.untouched is written as Input.loaded holds it
// (a masked column's placeholder as ""). Insert stores what the panel shows,
// as derived above, whatever contact it showed before: the stored value of
// another contact is never copied.
SaveResult SaveContact(ContactSaveMode mode, RegistVariant variant, const ContactInput& input, int folderId,
                       int contactId, const std::optional<FieldValueRow>& values = std::nullopt,
                       PanelPolicy policy = PanelPolicy::Registration);
