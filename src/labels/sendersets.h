#pragma once
// Sender sets of the label screen: a named sender (name, address, post code as
// the post-code box shows it) of one user in tblDM, and beside it, in the
// settings file's section "DM_IMAGE", the path of the set's logo picture under
// the set's logo key. A set has a logo exactly when that value is not empty.
// The table has no key: a user keeps one row per name because the save asks
// before it overwrites one.

#include "platform/failurecause.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the sender inputs hold.
struct SenderSet {
    QString senderName;
    QString address;
    QString post; // as the post-code box shows it: "___-___" when untouched, stored ""
};

// The settings file: gAppPath + "/tessaro.ini".
QString SenderSetsIniFile();

// The logo key of a set name: "IMG_" + the name without blanks at its ends,
// every other blank then replaced by "_". So "  My Set " and "My_Set" share
// "IMG_My_Set", and the name "" gives "IMG_".
QString LogoKey(const QString& name);
// The logo path stored for a set name, "" when none.
QString StoredLogoPath(const QString& name);

// The names of the user's sets in the order they were stored; empty also when
// the statement fails.
QStringList SenderSetNames(const QString& userId);
// The first set of that name, or nothing.
std::optional<SenderSet> ReadSenderSet(const QString& userId, const QString& name);

// Why a set was not stored: the database's text, or, when the settings file
// did not take the set's logo path, that file and its reason ("<file>: <why>");
// and the kind of failure.
struct SenderSetError {
    bool settingsFile = false;
    QString reason;
    FailureCause cause = FailureCause::Other;
    // When the database refused the set after its logo path was written and
    // the settings file could not be put back: that file and why ("<file>:
    // <why>"); the file then holds the new path. Empty otherwise.
    QString notPutBack;
};

// Single statements. Each returns false when the database refused it, with
// why in *error; a set's logo path is written only after its row was stored.
enum class SetLookup { Absent, Present, Failed };
SetLookup FindSenderSet(const QString& userId, const QString& name, SenderSetError* error = nullptr);
// The box of a save that failed: what was not stored, why, and what to do.
QString SenderSetSaveFailedText(const SenderSetError& error);

// The set's row and its logo path together, or neither, whichever step
// fails (the commit included).
bool InsertSenderSet(const QString& userId, const QString& name, const SenderSet& set,
                     const QString& logoPath, SenderSetError* error = nullptr);
// Rewrites every row of that name and the name's logo path.
bool UpdateSenderSet(const QString& userId, const QString& name, const SenderSet& set,
                     const QString& logoPath, SenderSetError* error = nullptr);
// Deletes every row of that name; the logo path stays in the settings file.
bool DeleteSenderSet(const QString& userId, const QString& name, SenderSetError* error = nullptr);

// The save offer of changed sender inputs: "발신자주소를 저장하시겠습니까?", then
// the name prompt; a name in use asks "발신자주소가 중복됩니다. 저장하시겠습니까?"
// (Yes overwrites, No asks for another name, Cancel gives up). A failed
// save shows SenderSetSaveFailedText and logs its reason; the caller keeps
// the inputs as typed.
struct SenderSetSave {
    enum class Outcome { Inserted, Updated, NotStored, Failed };
    Outcome outcome = Outcome::NotStored;
    QString name; // the set's name when Inserted or Updated
    // The inputs count as saved: Inserted, Updated, or Cancel on the
    // duplicate question. After No to the first question or a failure the
    // changes stay unsaved.
    bool settled = false;
};
SenderSetSave SaveSenderSet(const QString& userId, const SenderSet& set, const QString& logoPath);

// The delete of a chosen set after "정말로 삭제하시겠습니까?". True when the rows
// went; a failure shows "발신자주소를 삭제하지 못했습니다." with its cause, what to
// do and the driver's text, and logs it.
bool AskDeleteSenderSet(const QString& userId, const QString& name);
