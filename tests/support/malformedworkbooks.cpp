#include "malformedworkbooks.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

void AddMalformedWorkbookRows() {
    QTest::addColumn<QString>("file");
    // FreeXL crashes in destroy_cell on the error path of its open.
    QTest::newRow("crash while a failed open is closed") << u"destroy-cell-segv-1.xls"_s;
    // 4,096 DIFAT sectors claimed in a 5.6 KB file: 2.6 GB allocated.
    QTest::newRow("DIFAT sector count beyond the file") << u"fat-chain-oom.xls"_s;
    // DIMENSIONS claims 1,048,576 rows of 16 columns.
    QTest::newRow("1,048,576 rows claimed") << u"dim-1048576x16.xls"_s;
    // A directory entry's name length of 0x3800: FreeXL reads past the entry.
    QTest::newRow("directory entry name length overflows") << u"dir-entry-name-size-0x3800.xls"_s;
}
