/*
 * Turns one workbook row's cells into an ImportRow and holds the checks that registration runs on
 * the mobile number and on the dates. ParseImportRow starts from a cleared row, reads each field
 * through the field-to-column map, lays out telephone numbers and trims texts.
 * NormalizeImportMobile and IsValidMobileNumber work as a pair: the first strips the mobile and
 * puts a "0" in front, the second judges the result. ApplyImportDateRule rewrites a date in place,
 * or empties it.
 */
#include "spreadsheet/ImportRow.h"

#include "shell/bytetext.h"
#include "shell/telephone.h"
#include "spreadsheet/initialindex.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace {

// The value parameter is a copy, so the caller's text is left as it is; for example, "02 555-1234"
// comes back as "025551234".
QString WithoutDashesAndBlanks(QString text) {
    text.remove(u'-');
    text.remove(u' ');
    return text;
}

// A telephone cell: a number of digits, dashes and blanks loses its dashes
// and blanks and is laid out by Layout; a number in a form of its own is
// kept as written, trimmed at its ends as every text cell.
QString ImportTelephone(const QString& cell, QString (*layout)(const QString&)) {
    if (!TakesTelephoneLayout(cell)) return TrimBlanks(cell);
    return layout(WithoutDashesAndBlanks(cell));
}

// An empty text counts as all digits, so callers check the length first.
bool AllAsciiDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

void ClearImportRow(ImportRow& row) {
    row = ImportRow{};
}

void ParseImportRow(ImportRow& row, const QStringList& cells, const QList<int>& fieldColumnMap,
                    int folderLavel) {
    ClearImportRow(row);
    // A field past the end of the map gets column 0, which means no column, so a short map leaves
    // the later fields at their reset values.
    auto column = [&](int field) { return field < fieldColumnMap.size() ? fieldColumnMap[field] : 0; };
    // cells.value gives an empty string for a column past the row's last cell, so a short row
    // reads as blank cells, not as an error.
    auto cell = [&](int field) { return cells.value(column(field)); };

    row.Name = TrimBlanks(column(kImportNameField) >= 1 ? cell(kImportNameField) : QString());
    const QString mobile = ImportTelephone(
        column(kImportMobileField) >= 1 ? cell(kImportMobileField) : QString(), &FormatHandPhone);
    // Without this placeholder, a row with no mobile would get an empty HandPhone.
    row.handphone = mobile.isEmpty() ? u"000-000-0000"_s : mobile;

    // Fields 1 and 2 are handled above; this loop covers field 3 up to kImportFixedFields, and a
    // field number with no case is skipped.
    for (int n = 3; n <= kImportFixedFields; ++n) {
        if (column(n) < 1) continue;
        const QString v = cell(n);
        switch (n) {
        case 3:
            row.phone1 = ImportTelephone(v, &FormatTelNo);
            break;
        case 4:
            row.phone2 = ImportTelephone(v, &FormatTelNo);
            break;
        case 5:
            row.post = WithoutDashesAndBlanks(v);
            break;
        case 6:
            row.address = TrimBlanks(v);
            break;
        case 7:
            row.sex = v == u"남"_s || v == u"남자"_s;
            break;
        case 8:
            row.birthday = v;
            break;
        case 9:
            row.lunar = v == u"양"_s || v == u"양력"_s;
            break;
        case 10:
            row.weddingday = v;
            break;
        case 11:
            row.wedding = v == u"미혼"_s;
            break;
        case 12:
            row.email = TrimBlanks(v);
            break;
        case 13:
            row.homepage = TrimBlanks(v);
            break;
        case 14:
            row.offname = TrimBlanks(v);
            break;
        case 15:
            row.offpost = WithoutDashesAndBlanks(v);
            break;
        case 16:
            row.offaddress = TrimBlanks(v);
            break;
        case 17:
            row.offpart = TrimBlanks(v);
            break;
        case 18:
            row.offposition = TrimBlanks(v);
            break;
        case 19:
            row.fax = ImportTelephone(v, &FormatTelNo);
            break;
        }
    }

    // An empty name leaves namekey at its reset value, 1.
    if (!row.Name.isEmpty()) row.namekey = ComputeInitialIndex(row.Name);
    row.FolderLavel = folderLavel;
    row.Lavel = folderLavel + 1;
}

bool IsValidMobileNumber(const QString& number) {
    // The length test comes first, so "01022220003" (11 digits) goes on to the prefix test and
    // passes on "010".
    if (number.size() < 10 || number.size() > 11 || !AllAsciiDigits(number)) return false;
    // Ten leading zeros pass whatever the length, which is 10 or 11 at this point.
    if (number.startsWith(u"0000000000"_s)) return true;
    static const QStringList prefixes = {u"010"_s, u"011"_s, u"016"_s, u"017"_s,
                                         u"018"_s, u"019"_s, u"013"_s};
    for (const QString& p : prefixes)
        if (number.startsWith(p)) return true;
    return false;
}

QString NormalizeImportMobile(const QString& cell, bool* ok) {
    // Blanks between the groups separate them as dashes do, as in every
    // telephone box ("010 2222 0003" is 010-2222-0003).
    QString s = WithoutDashesAndBlanks(cell);
    // "1022220003" becomes "01022220003"; an empty text stays empty.
    if (!s.isEmpty() && !s.startsWith(u'0')) s.prepend(u'0');
    // An empty mobile counts as valid, so a row without one passes the check.
    const bool valid = s.isEmpty() || IsValidMobileNumber(s);
    if (ok) *ok = valid;
    // An invalid number comes back undashed, just as it was stripped.
    if (!valid) return s;
    return s.isEmpty() ? s : FormatHandPhone(s);
}

bool ApplyImportDateRule(QString& value) {
    if (value.isEmpty()) return true;
    QString digits;
    // Eight digits are taken as yyyymmdd; a ten-character text needs dashes at positions 4 and 7.
    if (value.size() == 8 && AllAsciiDigits(value)) {
        digits = value;
    } else if (value.size() == 10 && value[4] == u'-' && value[7] == u'-') {
        digits = value.left(4) + value.mid(5, 2) + value.mid(8, 2);
        // A non-digit inside any of the three parts clears the digits, and the value then falls
        // through to the failure path.
        if (!AllAsciiDigits(digits)) digits.clear();
    }
    if (!digits.isEmpty()) {
        // QDate is invalid for a month or day out of range, and the year test also turns down a
        // year below 1.
        const QDate date(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
        if (date.isValid() && date.year() >= 1) {
            value = digits.left(4) + u'-' + digits.mid(4, 2) + u'-' + digits.mid(6, 2);
            return true;
        }
    }
    // Any text that is not empty but fails the rule ends up empty, and the caller counts it as a
    // date error.
    value.clear();
    return false;
}
