/*
 * Queries and updates tblSpam: listing by carrier prefix or by part of a number, counting, single
 * inserts, batch registration and deletes. It also provides the kind captions and a thousands
 * separator for counts. Listing and registration report failure through an ok flag or a QSqlError.
 * Batch writes run in a DbTransaction, so a failed RegisterSpamNumbers keeps none of its rows.
 */
#include "spreadsheet/spamlist.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

// The carrier prefixes of kinds 1 to 7, in the order of the kind list.
constexpr const char16_t* kPrefixes[] = {u"010", u"011", u"013", u"016", u"017", u"018", u"019"};

// Part as a LIKE pattern that matches it literally, with "\" as the escape.
QString LiteralLikePattern(const QString& part) {
    QString pattern;
    pattern.reserve(part.size() + 2);
    pattern += u'%';
    for (QChar c : part) {
        // A part such as "1_2" becomes "%1\_2%", so the underscore matches only itself.
        if (c == u'\\' || c == u'%' || c == u'_') pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

} // namespace

QStringList SpamKindCaptions() {
    // Caption positions follow the kinds: index 0 is the handset entry, 1 to 7 the prefixes, 8 the
    // whole list.
    QStringList captions{u"핸드폰"_s};
    for (const char16_t* prefix : kPrefixes)
        captions << QString::fromUtf16(prefix);
    captions << u"전체"_s;
    return captions;
}

QString FormatCount(qint64 count) {
    const QString digits = QString::number(count < 0 ? -count : count);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (count < 0) out += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose count of remaining digits is a multiple of three:
        // 1234567 gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
        out += digits.at(i);
    }
    return out;
}

qint64 CountSpamNumbers() {
    QSqlQuery query(gDBCon());
    // A failed query, or one with no row, reads as 0.
    if (!query.exec(u"SELECT COUNT(*) FROM tblSpam"_s) || !query.next()) return 0;
    return query.value(0).toLongLong();
}

QStringList ListSpamNumbers(int kind, const QString& part, bool* ok) {
    QString sql = u"SELECT SpamNumber FROM tblSpam "_s;
    QVariantList values;
    if (kind == kSpamKindPart) {
        sql += u"WHERE SpamNumber LIKE ? ESCAPE '\\' "_s;
        values << LiteralLikePattern(part);
    } else if (kind >= 1 && kind <= 7) {
        const QString prefix = QString::fromUtf16(kPrefixes[kind - 1]);
        sql += u"WHERE SpamNumber BETWEEN ? AND ? "_s;
        // The numbers are compared as text, so kind 1 matches "010" up to "01099999999", e.g.
        // "01012345678".
        values << prefix << prefix + u"99999999"_s;
    }
    // Any other kind has no WHERE and lists every number.
    sql += u"ORDER BY 1"_s;

    QStringList numbers;
    QSqlQuery query(gDBCon());
    query.setForwardOnly(true);
    bool done = query.prepare(sql);
    if (done) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    if (done) {
        while (query.next())
            numbers << query.value(0).toString();
        // A step that fails part way ends the listing as a failure too.
        done = query.lastError().type() == QSqlError::NoError;
    }
    // A failure returns an empty list, never a partial one.
    if (!done) numbers.clear();
    if (ok) *ok = done;
    return numbers;
}

QString SpamSearchRefusal(int kind, const QString& text) {
    if (kind != kSpamKindPart) return QString();
    // Only the part search needs text; an empty text or one shorter than 3 characters is refused.
    if (text.isEmpty()) return QString::fromUtf16(SpamText::kSearchEmpty);
    if (text.size() < 3) return QString::fromUtf16(SpamText::kSearchShort);
    return QString();
}

SpamInsertResult InsertSpamNumber(const QString& digits) {
    QSqlQuery query(gDBCon());
    SpamInsertResult result;
    if (query.prepare(u"INSERT INTO tblSpam (SpamNumber) VALUES (?)"_s)) {
        query.addBindValue(digits);
        if (query.exec()) {
            result.status = SpamInsertStatus::Inserted;
            return result;
        }
    }
    result.error = query.lastError();
    // A failed prepare also ends here; only a unique-key violation counts as a duplicate.
    result.status = IsUniqueViolation(result.error) ? SpamInsertStatus::Duplicate : SpamInsertStatus::Failed;
    return result;
}

int DeleteSpamNumbers(const QStringList& digits) {
    if (digits.isEmpty()) return 0;
    DbTransaction transaction;
    QSqlQuery query(gDBCon());
    if (!query.prepare(u"DELETE FROM tblSpam WHERE SpamNumber = ?"_s)) return 0;
    int deleted = 0;
    for (const QString& number : digits) {
        query.bindValue(0, number);
        // A number listed twice is counted once, since the second delete finds nothing.
        if (query.exec()) deleted += query.numRowsAffected();
    }
    // A failed commit reports 0 even though the deletes ran.
    if (transaction.isActive() && !transaction.commit()) return 0;
    return deleted;
}

SpamImportResult RegisterSpamNumbers(const QStringList& digits) {
    SpamImportResult result;
    DbTransaction transaction;
    if (!transaction.isActive()) {
        result.error = gDBCon().lastError();
        // When beginning fails without an error, a TransactionError is supplied, so a failed
        // result always carries an error.
        if (result.error.type() == QSqlError::NoError)
            result.error =
                QSqlError(QString(), u"no transaction could be begun"_s, QSqlError::TransactionError);
        return result;
    }
    QSqlQuery query(gDBCon());
    if (!query.prepare(u"INSERT INTO tblSpam (SpamNumber) VALUES (?)"_s)) {
        result.error = query.lastError();
        return result;
    }
    for (const QString& number : digits) {
        query.bindValue(0, number);
        if (query.exec()) {
            ++result.inserted;
            continue;
        }
        const QSqlError error = query.lastError();
        // Duplicates are skipped and the batch goes on; any other error ends it with both counts
        // reset to 0.
        if (IsUniqueViolation(error)) {
            ++result.skipped;
            continue;
        }
        result.error = error;
        result.inserted = 0;
        result.skipped = 0;
        return result; // the transaction rolls back as it goes out of scope
    }
    if (!transaction.commit()) {
        result.error = gDBCon().lastError();
        result.inserted = 0;
        result.skipped = 0;
        return result;
    }
    result.ok = true;
    return result;
}

QString SpamNumberFromCell(const QString& cell) {
    QString number;
    number.reserve(cell.size() + 1);
    for (QChar c : cell)
        if (c != u' ' && c != u'-') number += c;
    // Spaces and dashes are dropped and a leading 0 is added when missing: "10-1234-5678" becomes
    // "01012345678". An empty or all-dash cell stays empty.
    if (!number.isEmpty() && !number.startsWith(u'0')) number.prepend(u'0');
    return number;
}
