// The label screen's grid rules over a plain table: the mark, the post-code
// texts and the count step of each appended contact, the duplicate test
// across and within appends, and the folder and index sources over the
// fixture address book.

#include "sqlfixture.h"
#include "testhome.h"

#include "labels/dmrecipients.h"
#include "labels/dmsources.h"
#include "shell/database.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A grid as a list of rows, the header row included.
class TableGrid : public RecipientGrid {
public:
    // The table starts with one row, the header, and every row holds kDmColumns empty cells. A
    // RowCount of 1 therefore means an empty grid, and data rows start at 1.
    TableGrid() { m_rows.resize(1, QStringList(kDmColumns)); }
    int RowCount() const override { return int(m_rows.size()); }
    // Growing appends blank rows of full width; shrinking drops the trailing rows.
    void SetRowCount(int rows) override { m_rows.resize(rows, QStringList(kDmColumns)); }
    QString Cell(int row, int col) const override { return m_rows.at(row).at(col); }
    void SetCell(int row, int col, const QString& text) override { m_rows[row][col] = text; }

    // Collects the id cell of each data row in row order, skipping header row 0, so that whole
    // grids can be compared against an id list.
    QStringList Ids() const {
        QStringList ids;
        for (int r = 1; r < RowCount(); ++r)
            ids << Cell(r, kDmColId);
        return ids;
    }
    // Keeps only the header row. The caller's ListedRecipients is not touched and must be cleared
    // separately, as duplicates() does.
    void Clear() { m_rows.resize(1); }

private:
    QList<QStringList> m_rows;
};

// A record of the label column list.
QStringList Record(const QString& id, const QString& post, const QString& address, const QString& offPost,
                   const QString& offAddress) {
    // Builds a nine-field record in the label column order: id, name, home post, home address,
    // three fixed filler fields, company post, company address. The name is derived from the id,
    // so rows with different ids never look alike.
    return {id, u"이름"_s + id, post, address, u"회사"_s, u"부서"_s, u"직책"_s, offPost, offAddress};
}

// Takes the first field, the id, of each record in the order the source returned them.
QStringList Ids(const PickerRecords& records) {
    QStringList ids;
    for (const QStringList& r : records)
        ids << r.at(0);
    return ids;
}

// Dropping empty parts makes an empty string yield an empty list, which is the expected value for
// sources that find no contacts.
QStringList Split(const QString& text) {
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class tst_dmrecipients : public QObject {
    Q_OBJECT

private slots:
    void append_data();
    void append();
    void quantityStep_data();
    void quantityStep();
    void duplicates();
    void columnSets();
    void sources_data();
    void sources();
};

// Each row gives an address kind, one record, the expected mark, both formatted post cells, and
// the quantity text reached by stepping "0" by the count AppendRecipients returns.
void tst_dmrecipients::append_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("postCell");
    QTest::addColumn<QString>("offPostCell");
    QTest::addColumn<QString>("count"); // txtQuant after "0"

    // The kind selects which address and post pair decides the mark; the other pair is still
    // copied and formatted.
    const int company = kDmAddressCompany;
    const int home = kDmAddressHome;
    // Six ASCII digits get a dash after the third, so "123456" shows as "123-456".
    QTest::newRow("six digits") << company << Record(u"1"_s, u""_s, u""_s, u"123456"_s, u"서울"_s) << u"○"_s
                                << u""_s << u"123-456"_s << u"1"_s;
    QTest::newRow("stored with its dash") << company << Record(u"1"_s, u""_s, u""_s, u"123-456"_s, u"서울"_s)
                                          << u"○"_s << u""_s << u"123-456"_s << u"1"_s;
    QTest::newRow("leading zero kept") << company << Record(u"1"_s, u""_s, u""_s, u"012345"_s, u"서울"_s)
                                       << u"○"_s << u""_s << u"012-345"_s << u"1"_s;
    QTest::newRow("five digits unchanged") << company << Record(u"1"_s, u""_s, u""_s, u"03187"_s, u"서울"_s)
                                           << u"○"_s << u""_s << u"03187"_s << u"1"_s;
    // An address with an unusable post (placeholder or empty) is marked △ and its post cell is
    // left blank, yet it still counts as printable.
    QTest::newRow("untouched input") << company << Record(u"1"_s, u""_s, u""_s, u"___-___"_s, u"서울"_s)
                                     << u"△"_s << u""_s << u""_s << u"1"_s;
    // The user-field window's untouched box, as older files hold it.
    QTest::newRow("stored placeholder without dash")
        << company << Record(u"1"_s, u""_s, u""_s, u"______"_s, u"서울"_s) << u"△"_s << u""_s << u""_s
        << u"1"_s;
    QTest::newRow("empty post") << company << Record(u"1"_s, u""_s, u""_s, u""_s, u"서울"_s) << u"△"_s
                                << u""_s << u""_s << u"1"_s;
    // An empty address of the chosen kind gives × and adds nothing to the count, even though both
    // post codes are still formatted.
    QTest::newRow("no company address")
        << company << Record(u"1"_s, u"654321"_s, u"수원"_s, u"111111"_s, u""_s) << u"×"_s << u"654-321"_s
        << u"111-111"_s << u"0"_s;
    QTest::newRow("home kind") << home << Record(u"1"_s, u"654321"_s, u"수원"_s, u""_s, u""_s) << u"○"_s
                               << u"654-321"_s << u""_s << u"1"_s;
    QTest::newRow("home kind, company address only")
        << home << Record(u"1"_s, u""_s, u""_s, u"123456"_s, u"서울"_s) << u"×"_s << u""_s << u"123-456"_s
        << u"0"_s;
    QTest::newRow("home kind, untouched post")
        << home << Record(u"1"_s, u"___-___"_s, u"수원"_s, u""_s, u""_s) << u"△"_s << u""_s << u""_s
        << u"1"_s;
    // Only plain six-digit text is reformatted; letters or full-width digits pass through
    // unchanged.
    QTest::newRow("digits with letters unchanged")
        << company << Record(u"1"_s, u""_s, u""_s, u"12a456"_s, u"서울"_s) << u"○"_s << u""_s << u"12a456"_s
        << u"1"_s;
    QTest::newRow("full-width digits unchanged")
        << company << Record(u"1"_s, u""_s, u""_s, u"１２３４５６"_s, u"서울"_s) << u"○"_s << u""_s
        << u"１２３４５６"_s << u"1"_s;
    // A short record (a Null read as "" by the listings) has no address.
    QTest::newRow("missing values") << company << QStringList{u"1"_s, u"이름"_s} << u"×"_s << u""_s << u""_s
                                    << u"0"_s;
}

void tst_dmrecipients::append() {
    QFETCH(int, kind);
    QFETCH(QStringList, record);
    QFETCH(QString, mark);
    QFETCH(QString, postCell);
    QFETCH(QString, offPostCell);
    QFETCH(QString, count);

    TableGrid grid;
    ListedRecipients listed;
    // The return value is the number of newly added rows that are printable, meaning rows marked ○
    // or △.
    const int printable = AppendRecipients(grid, listed, {record}, kind);
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.Cell(1, kDmColId), record.at(0));
    QCOMPARE(grid.Cell(1, kDmColMark), mark);
    QCOMPARE(grid.Cell(1, kDmColPost), postCell);
    QCOMPARE(grid.Cell(1, kDmColOffPost), offPostCell);
    QCOMPARE(grid.Cell(1, kDmColAddress), record.value(3));
    QCOMPARE(grid.Cell(1, kDmColOffAddress), record.value(8));
    QCOMPARE(StepQuantity(u"0"_s, printable), count);
    // The mark rule on the row's cells gives the same mark.
    QCOMPARE(RecipientMark(grid.Cell(1, AddressColumnOf(kind)), grid.Cell(1, PostColumnOf(kind))), mark);
}

// A quantity is stepped only when the trimmed text is a single signed decimal; anything else is
// returned as is.
void tst_dmrecipients::quantityStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("result");

    // There is no digit limit: 9999 + 1 gives "10000".
    QTest::newRow("9999 + 1 keeps every digit") << u"9999"_s << 1 << u"10000"_s;
    QTest::newRow("down to zero") << u"1"_s << -1 << u"0"_s;
    // The result may go below zero.
    QTest::newRow("below zero") << u"0"_s << -1 << u"-1"_s;
    QTest::newRow("blanks around") << u" 7 "_s << 1 << u"8"_s;
    // Decimals are kept: 2.5 + 1 gives "3.5".
    QTest::newRow("decimal") << u"2.5"_s << 1 << u"3.5"_s;
    // A leading plus is accepted but not written back: "+5" - 1 gives "4".
    QTest::newRow("plus sign") << u"+5"_s << -1 << u"4"_s;
    QTest::newRow("minus sign") << u"-3"_s << 2 << u"-1"_s;
    QTest::newRow("several at once") << u"10"_s << 5 << u"15"_s;
    QTest::newRow("empty stays") << u""_s << 1 << u""_s;
    QTest::newRow("letters stay") << u"abc"_s << 1 << u"abc"_s;
    QTest::newRow("exponent stays") << u"1e3"_s << 1 << u"1e3"_s;
    QTest::newRow("two points stay") << u"1.2.3"_s << 1 << u"1.2.3"_s;
    QTest::newRow("two signs stay") << u"+-1"_s << 1 << u"+-1"_s;
}

void tst_dmrecipients::quantityStep() {
    QFETCH(QString, text);
    QFETCH(int, delta);
    QFETCH(QString, result);
    QCOMPARE(StepQuantity(text, delta), result);
}

void tst_dmrecipients::duplicates() {
    TableGrid grid;
    ListedRecipients listed;
    const PickerRecords folder = {Record(u"1"_s, u""_s, u""_s, u"123456"_s, u"서울"_s),
                                  Record(u"2"_s, u""_s, u""_s, u""_s, u"부산"_s),
                                  Record(u"3"_s, u""_s, u""_s, u""_s, u""_s)};
    // Contact 1 is ○ and contact 2 (address, no post) is △, so both count; contact 3 has no
    // address and gives ×, so the return is 2.
    QCOMPARE(AppendRecipients(grid, listed, folder, kDmAddressCompany), 2);
    // The same folder again adds nothing.
    QCOMPARE(AppendRecipients(grid, listed, folder, kDmAddressCompany), 0);
    QCOMPARE(grid.Ids(), Split(u"1 2 3"_s));

    // One contact twice in one result gives one row; listed ones are skipped
    // and only the new printable rows count.
    const PickerRecords search = {
        Record(u"4"_s, u""_s, u""_s, u"111111"_s, u"대구"_s), Record(u"2"_s, u""_s, u""_s, u""_s, u"부산"_s),
        Record(u"4"_s, u""_s, u""_s, u"111111"_s, u"대구"_s), Record(u"5"_s, u""_s, u""_s, u""_s, u""_s)};
    // Of this result only 4 is new and printable. The listed 2 is skipped, the second 4 is a
    // duplicate within the same append, and 5 has no address, giving a return of 1.
    QCOMPARE(AppendRecipients(grid, listed, search, kDmAddressCompany), 1);
    QCOMPARE(grid.Ids(), Split(u"1 2 3 4 5"_s));
    // Listed holds one entry per distinct id appended, 1 through 5.
    QCOMPARE(listed.size(), 5);

    // After the clear the same folder can be added again.
    grid.Clear();
    listed.clear();
    QCOMPARE(AppendRecipients(grid, listed, folder, kDmAddressCompany), 2);
    QCOMPARE(grid.Ids(), Split(u"1 2 3"_s));
}

// The company kind shows columns 5 to 9 and hides the home post and address, columns 3 and 4.
void tst_dmrecipients::columnSets() {
    const DmColumnSet company = AddressColumnSet(kDmAddressCompany);
    QCOMPARE(company.shown, (QList<int>{5, 6, 7, 8, 9}));
    QCOMPARE(company.hidden, (QList<int>{3, 4}));
    // Each of 1, 2 and -1 gives the home set.
    for (int kind : {1, 2, -1}) {
        const DmColumnSet home = AddressColumnSet(kind);
        QCOMPARE(home.shown, (QList<int>{3, 4}));
        QCOMPARE(home.hidden, (QList<int>{5, 6, 7, 8, 9}));
    }
}

// The key is a folder number for "folder" and an index entry for "index"; ids are expected in the
// order the source lists them.
void tst_dmrecipients::sources_data() {
    QTest::addColumn<QString>("source"); // "folder" or "index"
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("ids");

    QTest::newRow("folder: direct contacts in name order")
        << u"folder"_s << u"u1"_s << 2 << u"209 201 202 203 204 205 206 207 208 210"_s;
    QTest::newRow("subfolder") << u"folder"_s << u"u1"_s << 3 << u"301 302"_s;
    // The root yields only its own contact, 110; its subfolder's contacts are not included.
    QTest::newRow("root: its direct contacts only") << u"folder"_s << u"u1"_s << 1 << u"110"_s;
    // Folder 51 is not u1's, so the result is empty.
    QTest::newRow("another user's folder") << u"folder"_s << u"u1"_s << 51 << u""_s;
    // Index 0 gives every contact of u1 and never u2's 501.
    QTest::newRow("index 0: every contact")
        << u"index"_s << u"u1"_s << 0 << u"209 110 201 202 203 204 205 206 207 208 210 301 302"_s;
    QTest::newRow("index 1") << u"index"_s << u"u1"_s << 1 << u"201"_s;
    QTest::newRow("index 15") << u"index"_s << u"u1"_s << 15 << u"209 110"_s;
    QTest::newRow("index 14: none") << u"index"_s << u"u1"_s << 14 << u""_s;
    QTest::newRow("u2's index 0") << u"index"_s << u"u2"_s << 0 << u"501"_s;
}

void tst_dmrecipients::sources() {
    QFETCH(QString, source);
    QFETCH(QString, user);
    QFETCH(int, key);
    QFETCH(QString, ids);

    // Each row opens the database and loads the address-book fixture before querying.
    TestHome home;
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"labels_addressbook.sql"_s);
    const PickerRecords records =
        source == u"folder" ? DmFolderRecipients(user, key) : DmIndexRecipients(user, key);
    QCOMPARE(Ids(records), Split(ids));
    for (const QStringList& record : records)
        QCOMPARE(record.size(), 9);
    // The Null address and post codes read as "".
    if (key == 2 && source == u"folder") {
        // In folder 2's order the tenth record, at index 9, is 210, whose home fields are Null.
        const QStringList noAddress = records.at(9);
        QCOMPARE(noAddress.at(0), u"210"_s);
        QCOMPARE(noAddress.at(2), QString());
        TableGrid grid;
        ListedRecipients listed;
        // Under the home kind the empty home address gives ×.
        AppendRecipients(grid, listed, {noAddress}, kDmAddressHome);
        QCOMPARE(grid.Cell(1, kDmColMark), u"×"_s);
        // 209 has a company address but a Null company post, so it lands in row 2 marked △.
        AppendRecipients(grid, listed, {records.at(0)}, kDmAddressCompany); // O'Neil: Null OffPost
        QCOMPARE(grid.Cell(2, kDmColMark), u"△"_s);
    }
}

// These rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_dmrecipients)
#include "tst_dmrecipients.moc"
