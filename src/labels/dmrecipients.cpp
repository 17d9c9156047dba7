/*
 * Holds the recipient grid's rules apart from the window: the marks, post-code text, quantity
 * arithmetic, the columns of each address kind, and the append of picker records. AppendRecipients
 * reads each record by the RecordField positions through Field, formats post codes with
 * PostCodeText and marks each row with RecipientMark for the chosen kind. StepQuantity reads a
 * count through QuantityValue before adding to it. The listed set passed in must match column 0 of
 * the grid, because it alone decides which records are skipped.
 */
#include "labels/dmrecipients.h"

#include "shell/maskvalue.h"
#include "sms/conditionquery.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Positions of the values of one record (the label column list).
enum RecordField : int {
    // The order must match the label column list. A record shorter than this reads its missing
    // values as empty through Field.
    kRecId,
    kRecName,
    kRecPost,
    kRecAddress,
    kRecOffName,
    kRecOffPart,
    kRecOffPosition,
    kRecOffPost,
    kRecOffAddress,
};

QString Field(const QStringList& values, int at) {
    return at < values.size() ? values.at(at) : QString();
}

bool SixDigits(const QString& text) {
    if (text.size() != 6) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QString DmMarkPrinted() {
    return u"○"_s;
}

QString DmMarkNoPost() {
    return u"△"_s;
}

QString DmMarkNotPrinted() {
    return u"×"_s;
}

bool IsPrintableMark(const QString& mark) {
    return mark == DmMarkPrinted() || mark == DmMarkNoPost();
}

QString RecipientMark(const QString& address, const QString& post) {
    if (address.isEmpty()) return DmMarkNotPrinted();
    if (MaskedValueText(post).isEmpty()) return DmMarkNoPost();
    return DmMarkPrinted();
}

QString PostCodeText(const QString& stored) {
    if (MaskedValueText(stored).isEmpty()) return QString();
    // For example, "123456" becomes "123-456", while "12345" or "12a456" stays as stored.
    if (SixDigits(stored)) return stored.left(3) + u'-' + stored.mid(3);
    return stored;
}

std::optional<double> QuantityValue(const QString& text) {
    QString number = text.trimmed();
    // The number test of the conditions takes a leading "-" only.
    if (number.startsWith(u'+')) {
        // For example, "+3" is read as "3". A "-" left after the removal would pass the number
        // test, so "+-5" is refused here.
        number.remove(0, 1);
        if (number.startsWith(u'-')) return std::nullopt; // one sign at most
    }
    if (!IsConditionNumber(number)) return std::nullopt;
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString StepQuantity(const QString& text, int delta) {
    const std::optional<double> value = QuantityValue(text);
    if (!value) return text;
    const double result = *value + delta;
    // Whole results below 1e15 are written without a fraction or exponent: "12" with delta 1 gives
    // "13". "2.5" with delta 1 gives "3.5" through the 15-digit form.
    if (result == std::trunc(result) && std::fabs(result) < 1e15)
        return QString::number(static_cast<qint64>(result));
    return QString::number(result, 'g', 15);
}

DmColumnSet AddressColumnSet(int addressKind) {
    const QList<int> home = {kDmColPost, kDmColAddress};
    const QList<int> company = {kDmColOffName, kDmColOffPart, kDmColOffPosition, kDmColOffPost,
                                kDmColOffAddress};
    // The first list is shown and the second hidden. The company kind shows the five office
    // columns and hides the home post code and address.
    if (addressKind == kDmAddressCompany) return {company, home};
    return {home, company};
}

int AddressColumnOf(int addressKind) {
    return addressKind == kDmAddressCompany ? kDmColOffAddress : kDmColAddress;
}

int PostColumnOf(int addressKind) {
    return addressKind == kDmAddressCompany ? kDmColOffPost : kDmColPost;
}

int AppendRecipients(RecipientGrid& grid, ListedRecipients& listed, const PickerRecords& records,
                     int addressKind) {
    // The new records first, so the grid grows once.
    QList<const QStringList*> fresh;
    fresh.reserve(records.size());
    for (const QStringList& values : records) {
        const QString id = Field(values, kRecId);
        // The ID is inserted as soon as it is seen, so a second occurrence within the same records
        // is dropped too.
        if (listed.contains(id)) continue;
        listed.insert(id);
        fresh << &values;
    }
    if (fresh.isEmpty()) return 0;

    const bool company = addressKind == kDmAddressCompany;
    int row = grid.RowCount();
    // RowCount includes the header row, so row starts at the first free grid row and the grid
    // grows by the fresh count in one step.
    grid.SetRowCount(row + int(fresh.size()));
    int printable = 0;
    for (const QStringList* values : std::as_const(fresh)) {
        const QString post = Field(*values, kRecPost);
        const QString address = Field(*values, kRecAddress);
        const QString offPost = Field(*values, kRecOffPost);
        const QString offAddress = Field(*values, kRecOffAddress);
        grid.SetCell(row, kDmColId, Field(*values, kRecId));
        grid.SetCell(row, kDmColName, Field(*values, kRecName));
        grid.SetCell(row, kDmColPost, PostCodeText(post));
        grid.SetCell(row, kDmColAddress, address);
        grid.SetCell(row, kDmColOffName, Field(*values, kRecOffName));
        grid.SetCell(row, kDmColOffPart, Field(*values, kRecOffPart));
        grid.SetCell(row, kDmColOffPosition, Field(*values, kRecOffPosition));
        grid.SetCell(row, kDmColOffPost, PostCodeText(offPost));
        grid.SetCell(row, kDmColOffAddress, offAddress);
        // The mark from the record's own values, as stored.
        const QString mark = company ? RecipientMark(offAddress, offPost) : RecipientMark(address, post);
        grid.SetCell(row, kDmColMark, mark);
        // Only "○" and "△" count. A row with no address of the chosen kind is still appended, but
        // it is marked "×" and not counted.
        if (IsPrintableMark(mark)) ++printable;
        ++row;
    }
    return printable;
}
