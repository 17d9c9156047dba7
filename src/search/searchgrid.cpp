/*
 * Turns the search window's column boxes into grid columns, and a list of contact records into
 * grid rows. SearchColumns fixes the order: four fixed columns, then the group, the user's own
 * fields, and the boxes in kBoxColumns order. SearchFormatString and SearchColumnProps follow that
 * list, and CountCheckedColumns must stay in step with it. SearchGridRows maps each column to a
 * tblMyMdb field by name. It reads folder names and own-field values only when those columns are
 * present, once per call, and formats each cell by its kind. Database failures are logged and
 * leave the affected cells empty.
 */
#include "search/searchgrid.h"

#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/maskvalue.h"
#include "shell/telephone.h"
#include "shell/writelog.h"
#include "spreadsheet/vbtext.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace {

// The columns of one box, in grid order: the header and the cell.
struct BoxColumn {
    SearchBox box;
    SearchCell cell;
    const char16_t* header;
};
// One box can give several columns: the birthday box gives 음/양 and then the date. The headers keep
// their trailing blanks in the grid.
const BoxColumn kBoxColumns[] = {
    {kBoxTelephone2, SearchCell::Phone2, u"전화번호2    "},
    {kBoxSex, SearchCell::Sex, u"성별  "},
    {kBoxBirthday, SearchCell::Lunar, u"음/양  "},
    {kBoxBirthday, SearchCell::Birthday, u"생년 월일   "},
    {kBoxWeddingday, SearchCell::Weddingday, u"결혼기념일  "},
    {kBoxHomePost, SearchCell::HomePost, u"집우편   "},
    {kBoxHomeAddress, SearchCell::HomeAddress, u"집  주  소           "},
    {kBoxEmail, SearchCell::Email, u"이 메 일         "},
    {kBoxCompany, SearchCell::Company, u"회 사 명       "},
    {kBoxPart, SearchCell::Part, u"부서     "},
    {kBoxPosition, SearchCell::Position, u"직위     "},
    {kBoxFax, SearchCell::Fax, u"팩 스        "},
    {kBoxOfficePost, SearchCell::OfficePost, u"회사우편 "},
    {kBoxOfficeAddress, SearchCell::OfficeAddress, u"회 사  주 소         "},
};

// The tblMyMdb column each cell reads (the user-field and ID cells aside).
const char16_t* ContactColumnName(SearchCell cell) {
    // UserField reads ID because its value is looked up by the contact's ID, not taken from the
    // record; Group reads the parent's pID.
    switch (cell) {
    case SearchCell::Id:
        return u"ID";
    case SearchCell::Name:
        return u"Name";
    case SearchCell::HandPhone:
        return u"handphone";
    case SearchCell::Phone1:
        return u"phone1";
    case SearchCell::Group:
        return u"pID";
    case SearchCell::UserField:
        return u"ID";
    case SearchCell::Phone2:
        return u"phone2";
    case SearchCell::Sex:
        return u"sex";
    case SearchCell::Lunar:
        return u"lunar";
    case SearchCell::Birthday:
        return u"birthday";
    case SearchCell::Weddingday:
        return u"weddingday";
    case SearchCell::HomePost:
        return u"post";
    case SearchCell::HomeAddress:
        return u"address";
    case SearchCell::Email:
        return u"email";
    case SearchCell::Company:
        return u"offname";
    case SearchCell::Part:
        return u"offpart";
    case SearchCell::Position:
        return u"offposition";
    case SearchCell::Fax:
        return u"fax";
    case SearchCell::OfficePost:
        return u"offpost";
    case SearchCell::OfficeAddress:
        return u"offaddress";
    }
    // Reached only for a value outside the listed cells.
    return u"ID";
}

bool IsTrue(const QString& flag) {
    // Any text that Val reads as non-zero counts as true.
    return Val(flag) != 0;
}

void LogQueryError(const QSqlQuery& q) {
    WriteLog(u"[Search][Failed]◀ "_s + q.lastError().text());
}

// The names of the user's rows that are the parents of listed contacts.
QHash<QString, QString> ReadFolderNames(const QString& userId) {
    // Keys are the parent IDs as text; a failure gives an empty map, and so empty group cells.
    QHash<QString, QString> names;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Only the rows that are the pID of one of the user's layer-0 rows are read, not every row of
    // the user.
    if (!q.prepare(u"SELECT ID, Name FROM tblMyMdb WHERE User_ID = ? AND ID IN "
                   "(SELECT pID FROM tblMyMdb WHERE User_ID = ? AND Layer = 0)"_s)) {
        LogQueryError(q);
        return names;
    }
    q.addBindValue(userId);
    q.addBindValue(userId);
    if (!q.exec()) {
        LogQueryError(q);
        return names;
    }
    while (q.next())
        names.insert(q.value(0).toString(), q.value(1).toString());
    return names;
}

// The first own-field value row of each of the user's contacts, by ID.
QHash<QString, QStringList> ReadFieldValues(const QString& userId) {
    QHash<QString, QStringList> values;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Rows come in rowid order, so the earliest stored row of a contact is the one kept.
    if (!q.prepare(
            u"SELECT v.ID, v.field0, v.field1, v.field2, v.field3, v.field4, v.field5, v.field6 "
            "FROM tblFieldValue v WHERE v.ID IN (SELECT ID FROM tblMyMdb WHERE User_ID = ? AND Layer = 0) "
            "ORDER BY v.rowid"_s)) {
        LogQueryError(q);
        return values;
    }
    q.addBindValue(userId);
    if (!q.exec()) {
        LogQueryError(q);
        return values;
    }
    while (q.next()) {
        const QString id = q.value(0).toString();
        // A later row for an ID already seen is skipped: if contact 12 has two rows, the first one
        // read fills its cells.
        if (values.contains(id)) continue;
        QStringList fields;
        fields.reserve(kMaxUserFields);
        // Query column k holds field k-1; column 0, the ID, is left out.
        for (int k = 1; k <= kMaxUserFields; ++k)
            fields.append(q.value(k).toString());
        values.insert(id, fields);
    }
    return values;
}

} // namespace

// Position b in this list and in SearchBoxCaptions is box b: the window builds CheckBoxes in this
// order and ColumnChoice reads box[b] from CheckBoxes.at(b).
QStringList SearchBoxNames() {
    return {u"CheckGroup"_s,      u"CheckTelephone2"_s,   u"CheckSex"_s,         u"CheckBirthday"_s,
            u"CheckWeddingday"_s, u"CheckHomePost"_s,     u"CheckHomeAddress"_s, u"CheckEmail"_s,
            u"CheckCompany"_s,    u"CheckPart"_s,         u"CheckPosition"_s,    u"CheckFax"_s,
            u"CheckOfficePost"_s, u"CheckOfficeAddress"_s};
}

QStringList SearchBoxCaptions() {
    return {u"그룹"_s,   u"전화번호2"_s, u"성별"_s,     u"생년월일"_s, u"결혼기념일"_s,
            u"집우편"_s, u"집주소"_s,    u"이메일"_s,   u"회사명"_s,   u"부서"_s,
            u"직위"_s,   u"팩스"_s,      u"회사우편"_s, u"회사주소"_s};
}

SearchColumnChoice SearchColumnChoice::All(const QStringList& userFieldNames) {
    SearchColumnChoice choice;
    choice.box.fill(true);
    // Own fields are switched on only for the names given, up to kMaxUserFields; the rest stay
    // off.
    for (int k = 0; k < kMaxUserFields && k < userFieldNames.size(); ++k) {
        choice.userField[k] = true;
        choice.userFieldCaption[k] = userFieldNames.at(k);
    }
    return choice;
}

QList<SearchGridColumn> SearchColumns(const SearchColumnChoice& choice) {
    QList<SearchGridColumn> columns{
        {SearchCell::Id, -1, u"ID"_s},
        {SearchCell::Name, -1, u"이  름  "_s},
        {SearchCell::HandPhone, -1, u"휴 대 폰     "_s},
        {SearchCell::Phone1, -1, u"집 전 화      "_s},
    };
    // The group column, when ticked, always sits at index 4, right after the four fixed columns
    // and before any own field.
    if (choice.box[kBoxGroup]) columns.append({SearchCell::Group, -1, u" 그   룹     "_s});
    for (int k = 0; k < kMaxUserFields; ++k)
        if (choice.userField[k])
            columns.append({SearchCell::UserField, k, PadBlank(choice.userFieldCaption[k], 6)});
    for (const BoxColumn& column : kBoxColumns)
        if (choice.box[column.box]) columns.append({column.cell, -1, QString::fromUtf16(column.header)});
    return columns;
}

SearchColumnProperties SearchColumnProps(const QList<SearchGridColumn>& columns) {
    // -1 marks a column that is absent.
    SearchColumnProperties props{-1, -1, -1, -1, -1};
    for (int c = 0; c < columns.size(); ++c) {
        switch (columns.at(c).cell) {
        // birthdayCol holds the 음/양 column, which kBoxColumns puts just before the date. With
        // every box ticked and no own fields: 음/양 is 7, home post 10, home address 11, office post
        // 17, office address 18.
        case SearchCell::Lunar:
            props.birthdayCol = c;
            break;
        case SearchCell::HomePost:
            props.homePostCol = c;
            break;
        case SearchCell::HomeAddress:
            props.homeAddressCol = c;
            break;
        case SearchCell::OfficePost:
            props.officePostCol = c;
            break;
        case SearchCell::OfficeAddress:
            props.officeAddressCol = c;
            break;
        default:
            break;
        }
    }
    return props;
}

QString SearchFormatString(const QList<SearchGridColumn>& columns) {
    QStringList parts;
    parts.reserve(columns.size());
    for (const SearchGridColumn& column : columns)
        parts.append(u'^' + column.header);
    return parts.join(u'|');
}

int CountCheckedColumns(const SearchColumnChoice& choice) {
    // 3 counts name, handphone and phone; ID, column 0, is not counted. The birthday box counts 2
    // because it gives two columns.
    int count = 3;
    for (int b = 0; b < kSearchBoxes; ++b)
        if (choice.box[b]) count += b == kBoxBirthday ? 2 : 1;
    for (bool ticked : choice.userField)
        if (ticked) ++count;
    return count;
}

QList<QStringList> SearchGridRows(const QList<SearchGridColumn>& columns, const PickerRecords& records,
                                  const QString& userId) {
    QList<QStringList> rows;
    // No records means no rows, and no database access at all.
    if (records.isEmpty()) return rows;

    // A record's fields follow tblMyMdb's own order, so each column's source is its field's index
    // in the table. A name the table lacks gives -1, and record.value(-1) is an empty string.
    const QSqlRecord table = gDBCon().record(u"tblMyMdb"_s);
    QList<int> source(columns.size(), -1);
    bool wantsGroup = false;
    bool wantsValues = false;
    for (int c = 0; c < columns.size(); ++c) {
        source[c] = table.indexOf(QString::fromUtf16(ContactColumnName(columns.at(c).cell)));
        wantsGroup |= columns.at(c).cell == SearchCell::Group;
        wantsValues |= columns.at(c).cell == SearchCell::UserField;
    }
    const int idColumn = table.indexOf(u"ID"_s);
    // Folder names, own-field values and their definitions are read only when a group or own-field
    // column is present, and once for all records.
    const QHash<QString, QString> folders = wantsGroup ? ReadFolderNames(userId) : QHash<QString, QString>();
    const QHash<QString, QStringList> values =
        wantsValues ? ReadFieldValues(userId) : QHash<QString, QStringList>();
    const QList<UserFieldDef> fields = wantsValues ? ReadUserFields(userId) : QList<UserFieldDef>();

    rows.reserve(records.size());
    for (const QStringList& record : records) {
        QStringList cells;
        cells.reserve(columns.size());
        const QString id = record.value(idColumn);
        for (int c = 0; c < columns.size(); ++c) {
            const SearchGridColumn& column = columns.at(c);
            const QString text = record.value(source[c]);
            switch (column.cell) {
            case SearchCell::Id:
                cells.append(text);
                break;
            case SearchCell::HandPhone:
                cells.append(ShownTelephone(text, &FormatHandPhone));
                break;
            case SearchCell::Phone1:
            case SearchCell::Phone2:
            case SearchCell::Fax:
                cells.append(ShownTelephone(text, &FormatTelNo));
                break;
            case SearchCell::Group:
                // pID goes through Val and qint64 so that it matches the IDs read as text in
                // ReadFolderNames; a parent that is not found gives an empty cell.
                cells.append(folders.value(QString::number(qint64(Val(text)))));
                break;
            case SearchCell::UserField: {
                // A contact with no values, or an index past its list, gives an empty string.
                const QString value = TrimBlanks(values.value(id).value(column.userField));
                // Only a field defined as kUserFieldDate goes through MaskedValueText; an index
                // past the definitions is treated as plain text.
                const bool date = column.userField < fields.size() &&
                                  fields.at(column.userField).dataType == kUserFieldDate;
                cells.append(date ? MaskedValueText(value) : value);
                break;
            }
            case SearchCell::Birthday:
            case SearchCell::Weddingday:
            case SearchCell::HomePost:
            case SearchCell::OfficePost:
                // A mask's placeholder left by an untouched box is no value.
                cells.append(MaskedValueText(TrimBlanks(text)));
                break;
            case SearchCell::Sex:
                // Any flag Val reads as non-zero shows 남; every other value shows 여.
                cells.append(IsTrue(text) ? u"남"_s : u"여"_s);
                break;
            case SearchCell::Lunar:
                cells.append(IsTrue(text) ? u"양"_s : u"음"_s);
                break;
            default:
                // Name, the addresses, email and the other text columns are only trimmed.
                cells.append(TrimBlanks(text));
                break;
            }
        }
        rows.append(std::move(cells));
    }
    return rows;
}
