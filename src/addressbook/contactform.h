#pragma once
// The rules of the contact edit panel over plain texts: how a stored contact
// is shown in the panel's boxes, how the boxes' texts are stored, the Boolean
// columns as combo texts, and the panel's own telephone and date rules.
//
// The registration windows come in two variants (RegistVariant) that show
// and store a few columns differently; the detail windows reuse these rules
// with the variant whose forms they share. No widget is involved here: the
// panel (ContactEditPanel) reads its boxes into texts and calls these.

#include <QString>
#include <QVariant>

#include <optional>

enum class RegistVariant {
    Plain,     // frmRegistAdd: no user-defined fields; post codes stored with their dash
    UserField, // frmRegistAdd2: up to seven user-defined fields; post codes stored as digits
};

// Rules of the panel beyond the variant's: the registration windows, and the
// two detail windows that repeat the panel (the editable one with the
// user-defined fields, and the read-only one).
enum class PanelPolicy {
    Registration, // frmRegistAdd, frmRegistAdd2: by their variant
    DetailEdit,   // frmDetailAdd2: variant UserField, company and memos stored as typed
    DetailView,   // frmDetailAdd: variant Plain, every input disabled, nothing stored
};

// The combo texts of the Boolean columns.
namespace ComboText {
inline constexpr char16_t kMale[] = u"남자";
inline constexpr char16_t kFemale[] = u"여자";
inline constexpr char16_t kSolar[] = u"양력";
inline constexpr char16_t kLunar[] = u"음력";
inline constexpr char16_t kSingle[] = u"미혼";
inline constexpr char16_t kMarried[] = u"기혼";
} // namespace ComboText

// Flags from the combo texts: only the exact text of the True entry gives
// true ("남자", "양력", "미혼"); any other text, typed or empty, gives false.
bool SexFlag(const QString& comboText);
bool LunarFlag(const QString& comboText);
bool WeddingFlag(const QString& comboText);

// Combo texts of stored flags (a Null or unreadable value is no flag). sex:
// true "남자", false "여자", Null "" in Plain and "여자" in UserField. lunar:
// true "양력", else "음력". wedding: true "미혼", else "기혼".
QString SexText(const QVariant& stored, RegistVariant variant);
QString LunarText(const QVariant& stored);
QString WeddingText(const QVariant& stored);

// What a date mask takes of a stored value: the text itself when it is
// written dddd-dd-dd, else nothing (the box then shows the text as it
// stands, ShowInMask). 2007-4-1 and 20070401 are not taken, so a mask never
// shows a date other than stored.
std::optional<QString> ShownDate(const QVariant& stored);
// What a post-code mask takes: ddd-ddd as stored, six digits as ddd-ddd
// (zeros kept), anything else nothing.
std::optional<QString> ShownPost(const QVariant& stored);

// The read-only detail window's display forms, which its masks then take
// when they fit (ShownDate, ShownPost) or show as they stand. A post code of
// six digits shows as ddd-ddd; any other (the five digits of today's codes,
// "06236" with its zero) as stored, never padded into another code. A date
// text (year, month and day joined by "-", "/" or ".") shows as yyyy-mm-dd.
// Any other text shows as stored.
QString ViewPostText(const QVariant& stored);
QString ViewDateText(const QVariant& stored);

// Stored forms of the masks' display texts. An untouched or emptied mask
// stores "", never its placeholder. A date: the text trimmed. A post code:
// Plain the text with its dash, UserField the text without dashes.
QString StoredDate(const QString& displayText);
QString StoredPost(const QString& displayText, RegistVariant variant);

// True when a date mask holds a real calendar day written dddd-dd-dd, years
// 0001 to 9999. A half-typed mask (2007-1_-__) is none.
bool IsValidMaskDate(const QString& displayText);

// The plain window's live telephone rule: the text without its dashes (no
// blanks trimmed) cut into 02-dddd, 02-ddd-d…, 02-dddd-d… or ddd-ddd,
// ddd-ddd-d…; two characters or fewer stay as they are. Applying it again
// changes nothing.
QString FormatTelNoRegist(const QString& number);

// Line breaks of a memo: the stored text keeps CR LF; the editor holds "\n".
QString MemoToEditor(const QString& stored);
QString MemoFromEditor(const QString& edited);
