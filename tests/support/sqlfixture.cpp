/*
 * Splits a fixture file into statements line by line and runs them inside one DbTransaction.
 * Tables are read back as text rows that can be compared.
 */
#include "sqlfixture.h"

#include "shell/database.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Only a line ending in ";" closes a statement, so a semicolon inside a line does not. Blank and
// "--" lines are dropped even inside a statement, and a trailing statement without ";" is still
// kept. For example, "INSERT ...(1);", "-- note", "INSERT ...(2)" gives two statements.
QStringList Statements(const QString& text) {
    QStringList out;
    QString current;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u"--"_s)) continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

void Load(const QString& fileName) {
    const QString path = qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + fileName;
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(u"cannot read "_s + path));
    const QStringList statements = Statements(QString::fromUtf8(file.readAll()));
    QVERIFY2(!statements.isEmpty(), qPrintable(path + u" holds no statement"_s));
    // Each QVERIFY that fails returns from Load before commit is reached, so the transaction is
    // never committed.
    DbTransaction tx;
    QVERIFY(tx.isActive());
    for (const QString& sql : statements) {
        QSqlQuery q(gDBCon());
        QVERIFY2(q.exec(sql), qPrintable(sql + u": "_s + q.lastError().text()));
    }
    QVERIFY(tx.commit());
}
} // namespace

void LoadSqlFixture(const QString& fileName) {
    Load(fileName);
}

QStringList RowTexts(const QString& label, const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    if (!q.prepare(sql)) return {u"<error>"_s};
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec()) return {u"<error>"_s};
    QStringList rows;
    while (q.next()) {
        QStringList cells{label};
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

// Tables are read in a fixed order, and each in rowid order, so two reads compare line for line. A
// single unreadable table empties the whole result.
QStringList AddressBookRows() {
    QStringList rows;
    for (const QString& table : {u"tblMyMdb"_s, u"tblFieldValue"_s, u"tblFreeField"_s}) {
        const QStringList tableRows = RowTexts(table, u"SELECT * FROM "_s + table + u" ORDER BY rowid"_s);
        if (tableRows == QStringList{u"<error>"_s}) return {};
        rows << tableRows;
    }
    return rows;
}
