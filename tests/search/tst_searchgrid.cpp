// The search grid's columns and cells: the header string of each set of
// column boxes written from the window's own headers, the column count and
// properties, and the cells of the listed contacts (folder names, own
// fields, formatted telephones, sex and calendar markers, post codes).

#include "sqlfixture.h"
#include "testhome.h"

#include "search/searchgrid.h"
#include "search/searchlist.h"
#include "shell/database.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFixed = u"^ID|^이  름  |^휴 대 폰     |^집 전 화      "_s;

// Builds a choice with only the listed boxes ticked; every other box keeps the value a
// default-constructed SearchColumnChoice has.
SearchColumnChoice Boxes(std::initializer_list<SearchBox> boxes) {
    SearchColumnChoice choice;
    for (SearchBox box : boxes)
        choice.box[box] = true;
    return choice;
}

// The cell of contact id in the column with header.
QString Cell(const QList<SearchGridColumn>& columns, const QList<QStringList>& rows, const QString& id,
             const QString& header) {
    // The loop does not break, so the last column with a matching header wins. If no header
    // matches, col stays -1 and row.value(-1) gives an empty string. A missing contact gives
    // "<missing>" instead, so it can never pass for an empty cell.
    int col = -1;
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).header == header) col = c;
    for (const QStringList& row : rows)
        if (row.value(0) == id) return row.value(col);
    return u"<missing>"_s;
}

} // namespace

class TestSearchGrid : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from a fresh home and database, with the address book loaded before the
    // conditions fixture.
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadSqlFixture(u"sms_addressbook.sql"_s);
        LoadSqlFixture(u"sms_conditions.sql"_s);
    }
    void cleanup() { m_home.reset(); }

    // Each props entry is a column index, or -1 when the choice has no such column.
    void columns_data() {
        QTest::addColumn<SearchColumnChoice>("choice");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<int>>(
            "props"); // birthday, home post, home address, office post, office address

        QTest::newRow("no box") << SearchColumnChoice() << kFixed << QList<int>{-1, -1, -1, -1, -1};
        // Layout of this row: 0 ID, 1 name, 2 mobile, 3 home phone, 4 group, 5-11 the seven own
        // fields, 12 telephone 2, 13 sex, 14 lunar, 15 birthday, 16 wedding day, 17 home post, 18
        // home address, 19-23 e-mail to fax, 24 office post, 25 office address. The six-character
        // caption keeps its header, while the seven-character one gets an empty header ("^|").
        SearchColumnChoice every = SearchColumnChoice::All(
            {u"점수"_s, u"가입일"_s, u"메모"_s, u"주소"_s, u"여섯글자이름"_s, u"일곱글자의이름"_s, u"칠"_s});
        QTest::newRow("every box, seven own fields")
            << every
            << kFixed +
                   u"|^ 그   룹     |^점수          |^가입일        |^메모          |^주소          "
                   u"|^여섯글자이름  |^|^칠            |^전화번호2    |^성별  |^음/양  |^생년 월일   "
                   u"|^결혼기념일  |^집우편   |^집  주  소           |^이 메 일         |^회 사 명       "
                   u"|^부서     |^직위     |^팩 스        |^회사우편 |^회 사  주 소         "_s
            << QList<int>{14, 17, 18, 24, 25};
        // Own field 2 is ticked with a caption, but field 0 only has a caption, so only 메모 gets a
        // column. Own fields come right after the fixed four, and no group column appears because
        // its box is off.
        SearchColumnChoice some = Boxes({kBoxBirthday, kBoxOfficeAddress, kBoxSex});
        some.userField[2] = true;
        some.userFieldCaption[2] = u"메모"_s;
        some.userFieldCaption[0] = u"점수"_s; // shown, not ticked
        // The birthday box adds both the lunar and the birthday column, and birthdayCol points at
        // the first of them, index 6 here (14 in the row above).
        QTest::newRow("birthday takes two, one own field")
            << some << kFixed + u"|^메모          |^성별  |^음/양  |^생년 월일   |^회 사  주 소         "_s
            << QList<int>{6, -1, -1, -1, 8};
        // Office post is present while office address is not, so officeAddressCol stays -1 even
        // though officePostCol is 6.
        QTest::newRow("addresses and posts")
            << Boxes({kBoxHomePost, kBoxHomeAddress, kBoxOfficePost})
            << kFixed + u"|^집우편   |^집  주  소           |^회사우편 "_s << QList<int>{-1, 4, 5, 6, -1};
    }
    void columns() {
        QFETCH(SearchColumnChoice, choice);
        QFETCH(QString, format);
        QFETCH(QList<int>, props);
        const QList<SearchGridColumn> columns = SearchColumns(choice);
        QCOMPARE(SearchFormatString(columns), format);
        // The checked count is one less than the column count, for example 3 for the four fixed
        // columns of "no box".
        QCOMPARE(CountCheckedColumns(choice), int(columns.size()) - 1);
        const SearchColumnProperties p = SearchColumnProps(columns);
        QCOMPARE(
            (QList<int>{p.birthdayCol, p.homePostCol, p.homeAddressCol, p.officePostCol, p.officeAddressCol}),
            props);
    }

    void columnCounts() {
        QCOMPARE(SearchColumns(SearchColumnChoice()).size(), 4);
        const SearchColumnChoice every =
            SearchColumnChoice::All({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s});
        // All eight captions still give 26 columns, the same layout as seven fields, since only
        // seven own fields have boxes.
        QCOMPARE(SearchColumns(every).size(), 26); // the eighth field has no box
        QCOMPARE(CountCheckedColumns(every), 25);
        // One box on and another off keeps the count.
        QCOMPARE(CountCheckedColumns(Boxes({kBoxFax})), CountCheckedColumns(Boxes({kBoxEmail})));
    }

    // Three contacts go into folder 4. Contact 501 has padded text and bare-digit telephones.
    // Contact 502 has sex 0, lunar 0 and a post of underscores. Contact 503 has NULL sex and
    // lunar. Only 501 gets own-field values, and 502's telephones are then rewritten into forms
    // that are not bare digits.
    void cells() {
        QSqlQuery q(gDBCon());
        for (const QString& sql : {
                 u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, sex, lunar, post, offpost, phone1, phone2, "
                 u"fax, "
                 "handphone, birthday, weddingday, address, email, offname, offpart, offposition, "
                 "offaddress, User_ID) "
                 "VALUES (501, 4, 0, ' 가나 ', 1, 1, '123456', '123-456', '0212345678', '031-123-4567', "
                 "'0311234567', "
                 "'01012345678', '1980-01-02', '2005-06-07', ' 서울 ', 'a@b.c', '회사', '부서', '직위', ' "
                 "회사주소 ', "
                 "'userA')"_s,
                 u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, sex, lunar, post, User_ID) "
                 "VALUES (502, 4, 0, '다라', 0, 0, '______', 'userA')"_s,
                 u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, sex, lunar, User_ID) "
                 "VALUES (503, 4, 0, '마바', NULL, NULL, 'userA')"_s,
                 u"INSERT INTO tblFieldValue (ID, field0, field4) VALUES (501, ' 10 ', '긴 이름 값')"_s,
                 // Numbers in forms of their own, listed as written.
                 u"UPDATE tblMyMdb SET handphone = '+82-10-1234-5678', phone1 = '(02) 555-1234', "
                 "phone2 = '010.1234.5678', fax = '-_-' WHERE ID = 502"_s,
             })
            QVERIFY2(q.exec(sql), qPrintable(sql));

        // 점수 is own field 0 and the seven-character caption is field 4, matching field0 and field4
        // of the inserted tblFieldValue row.
        SearchColumnChoice choice =
            SearchColumnChoice::All({u"점수"_s, u"가입일"_s, u"메모"_s, u"주소"_s, u"일곱글자의이름"_s});
        const QList<SearchGridColumn> columns = SearchColumns(choice);
        // Entry 0 with allFolders false lists every contact in folder 4, here the three just
        // inserted.
        const std::optional<PickerRecords> records = ListSearchIndex({u"userA"_s, false, 4}, 0);
        QVERIFY(records);
        const QList<QStringList> rows = SearchGridRows(columns, *records, u"userA"_s);
        QCOMPARE(rows.size(), 3);
        for (const QStringList& row : rows)
            QCOMPARE(row.size(), columns.size());

        struct Expect {
            const char16_t* id;
            const char16_t* header;
            const char16_t* cell;
        };
        // Bare digits are hyphenated (0212345678 becomes 02-1234-5678, 0311234567 becomes
        // 031-123-4567), and other forms pass through. Sex 1 shows 남, while 0 and NULL show 여.
        // Lunar 1 shows 양, while 0 and NULL show 음. Padded names, addresses and field values are
        // trimmed.
        const Expect expected[] = {
            {u"501", u"이  름  ", u"가나"},
            {u"501", u"휴 대 폰     ", u"010-1234-5678"},
            {u"501", u"집 전 화      ", u"02-1234-5678"},
            {u"501", u"전화번호2    ", u"031-123-4567"},
            {u"501", u"팩 스        ", u"031-123-4567"},
            {u"502", u"휴 대 폰     ", u"+82-10-1234-5678"},
            {u"502", u"집 전 화      ", u"(02) 555-1234"},
            {u"502", u"전화번호2    ", u"010.1234.5678"},
            {u"502", u"팩 스        ", u"-_-"},
            {u"501", u" 그   룹     ", u"빈폴더"},
            {u"501", u"성별  ", u"남"},
            {u"502", u"성별  ", u"여"},
            {u"503", u"성별  ", u"여"},
            {u"501", u"음/양  ", u"양"},
            {u"502", u"음/양  ", u"음"},
            {u"503", u"음/양  ", u"음"},
            {u"501", u"생년 월일   ", u"1980-01-02"},
            {u"501", u"결혼기념일  ", u"2005-06-07"},
            {u"501", u"집우편   ", u"123456"},
            {u"501", u"회사우편 ", u"123-456"},
            {u"502", u"집우편   ", u""}, // a stored placeholder is no value
            {u"501", u"집  주  소           ", u"서울"},
            {u"501", u"회 사  주 소         ", u"회사주소"},
            {u"501", u"점수          ", u"10"},
            {u"501", u"", u"긴 이름 값"},     // the seven-character name's column
            {u"502", u"점수          ", u""}, // no value row
            {u"503", u"메모          ", u""},
        };
        for (const Expect& e : expected)
            QCOMPARE(Cell(columns, rows, QString::fromUtf16(e.id), QString::fromUtf16(e.header)),
                     QString::fromUtf16(e.cell));
    }

    void valuesOfTheContactNotTheCheckBox() {
        // The value row counts whatever the contact's own switch says, and
        // another user's folder of the same name never names the group.
        QSqlQuery q(gDBCon());
        // Clears the contact's own switch; the expected 10 below shows the grid still reads the
        // value.
        QVERIFY(q.exec(u"UPDATE tblMyMdb SET ChkUserField = 0 WHERE ID = 340"_s));
        const SearchColumnChoice choice = SearchColumnChoice::All({u"점수"_s});
        const std::optional<PickerRecords> records = ListSearchIndex({u"userA"_s, false, 11}, 0);
        QVERIFY(records);
        const QList<QStringList> rows = SearchGridRows(SearchColumns(choice), *records, u"userA"_s);
        QCOMPARE(rows.first().value(0), u"340"_s);
        // Index 4 is the group column and 5 the first own field, as in the every-box layout.
        QCOMPARE(rows.first().value(4), u"필드"_s);
        QCOMPARE(rows.first().value(5), u"10"_s);
    }

private:
    std::unique_ptr<TestHome> m_home;
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestSearchGrid)
#include "tst_searchgrid.moc"
