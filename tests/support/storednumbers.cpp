/*
 * Supplies the stored-number data rows. Most numbers are expected back unchanged in both cells;
 * only the few that fit a dash layout are expected with dashes.
 */
#include "storednumbers.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

void StoredNumberRows() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("tel");
    const auto same = [](const char* name, const QString& number) {
        QTest::newRow(name) << number << number << number;
    };
    same("extension after a dash", u"02-1234-5678-12345"_s);
    same("one digit more", u"010-1234-5678-9"_s);
    same("extension after a blank", u"02 1234 5678 12345"_s);
    same("digits past the layout", u"0212345678123"_s);
    same("twelve digits", u"010123456789"_s);
    same("long local number", u"1588-1234-5"_s);
    same("groups of its own", u"02-12-345678"_s);
    same("four-digit prefix", u"0505-123-4567"_s);
    same("international", u"+82-10-1234-5678"_s);
    // A ten-digit number starting 02 is shown 3-3-4 in a mobile cell and 2-4-4 in a telephone
    // cell: 0212345678 becomes 021-234-5678 and 02-1234-5678.
    QTest::newRow("Seoul digits") << u"0212345678"_s << u"021-234-5678"_s << u"02-1234-5678"_s;
    QTest::newRow("mobile digits") << u"01012345678"_s << u"010-1234-5678"_s << u"010-1234-5678"_s;
    QTest::newRow("blanks between groups") << u"031 123 4567"_s << u"031-123-4567"_s << u"031-123-4567"_s;
    same("dashed", u"010-1234-5678"_s);
    // A number with only one of its dashes is laid out afresh from its digits, the same as the
    // undashed Seoul row.
    QTest::newRow("one dash missing") << u"021234-5678"_s << u"021-234-5678"_s << u"02-1234-5678"_s;
}
