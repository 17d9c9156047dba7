#include "addressbook/contactstore.h"

#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/maskvalue.h"
#include "spreadsheet/initialindex.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// The contact's columns as the statements name them, each with the member
// of a loaded contact a box, mask or combo shows (masked: a masked box, whose
// placeholder is no value); the rest the save works out.
struct ContactColumn {
    const char16_t* name;
    QVariant ContactRow::*shown = nullptr;
    bool masked = false;
};
constexpr ContactColumn kContactColumns[] = {
    {u"pID"},
    {u"Name", &ContactRow::name},
    {u"handphone", &ContactRow::handphone},
    {u"phone1", &ContactRow::phone1},
    {u"phone2", &ContactRow::phone2},
    {u"email", &ContactRow::email},
    {u"homepage", &ContactRow::homepage},
    {u"address", &ContactRow::address},
    {u"post", &ContactRow::post, true},
    {u"sex", &ContactRow::sex},
    {u"birthday", &ContactRow::birthday, true},
    {u"lunar", &ContactRow::lunar},
    {u"wedding", &ContactRow::wedding},
    {u"weddingday", &ContactRow::weddingday, true},
    {u"fax", &ContactRow::fax},
    {u"offname", &ContactRow::offname},
    {u"offpart", &ContactRow::offpart},
    {u"offposition", &ContactRow::offposition},
    {u"offpost", &ContactRow::offpost, true},
    {u"offaddress", &ContactRow::offaddress},
    {u"T_memo1", &ContactRow::memo1},
    {u"T_memo2", &ContactRow::memo2},
    {u"namekey"},
    {u"Lavel"},
};
constexpr int kColumnCount = int(std::size(kContactColumns));

QString MaskValue(const ContactInput::Mask& mask, bool post, RegistVariant variant) {
    // A kept value is what was stored, unless that was only a placeholder.
    if (mask.keep) return MaskedValueText(mask.text);
    return post ? StoredPost(mask.text, variant) : StoredDate(mask.text);
}

// The stored values, in the order of kContactColumns.
QVariantList ContactValues(const ContactInput& in, RegistVariant variant, PanelPolicy policy, bool insert,
                           int folderId, int folderLavel) {
    // The company and memo boxes are stored as typed, except on the insert of
    // the user-field registration window, which trims them.
    const bool trimCompany =
        insert && variant == RegistVariant::UserField && policy == PanelPolicy::Registration;
    const auto company = [trimCompany](const QString& text) { return trimCompany ? TrimBlanks(text) : text; };
    const QString name = TrimBlanks(in.name);
    QVariantList values{
        folderId,
        name,
        TrimBlanks(in.handphone),
        TrimBlanks(in.phone1),
        TrimBlanks(in.phone2),
        TrimBlanks(in.email),
        TrimBlanks(in.homepage),
        TrimBlanks(in.address),
        MaskValue(in.post, true, variant),
        SexFlag(in.sex) ? 1 : 0,
        MaskValue(in.birthday, false, variant),
        LunarFlag(in.lunar) ? 1 : 0,
        WeddingFlag(in.wedding) ? 1 : 0,
        MaskValue(in.weddingday, false, variant),
        TrimBlanks(in.fax),
        company(in.offname),
        company(in.offpart),
        company(in.offposition),
        MaskValue(in.offpost, true, variant),
        company(in.offaddress),
        company(in.memo1),
        company(in.memo2),
        name.isEmpty() ? 0 : ComputeInitialIndex(name),
        folderLavel + 1,
    };
    // 수정 writes what the user left alone as stored. A new contact stores
    // what its form shows, in the window's forms, whatever contact the
    // panel showed before.
    if (in.loaded && !insert) {
        for (int i = 0; i < kColumnCount; ++i) {
            const ContactColumn& column = kContactColumns[i];
            if (!column.shown || !in.untouched.contains(column.shown)) continue;
            const QVariant& stored = (*in.loaded).*column.shown;
            // A stored placeholder is no value (an empty mask stores "").
            values[i] = column.masked && !stored.isNull() && MaskedValueText(stored.toString()).isEmpty()
                            ? QVariant(u""_s)
                            : stored;
        }
    }
    return values;
}

bool Exec(QSqlQuery& q, SaveResult& result) {
    if (q.exec()) return true;
    result.status = SaveResult::Failed;
    result.error = ImportErrorText(q.lastError());
    return false;
}

bool Prepare(QSqlQuery& q, const QString& sql, SaveResult& result) {
    if (q.prepare(sql)) return true;
    result.status = SaveResult::Failed;
    result.error = ImportErrorText(q.lastError());
    return false;
}

// The SET of one column that an empty value leaves NULL where it is NULL:
// a box shows a NULL as empty, so an untouched save must not turn it into
// "". Binds the value twice (BindKeepingNull).
QString SetKeepingNull(const QString& column) {
    return column + u" = CASE WHEN ? = '' AND "_s + column + u" IS NULL THEN NULL ELSE ? END"_s;
}

void BindKeepingNull(QSqlQuery& q, const QVariant& value) {
    q.addBindValue(value);
    q.addBindValue(value);
}

bool DeleteFieldValues(int id, SaveResult& result) {
    QSqlQuery q(gDBCon());
    if (!Prepare(q, u"DELETE FROM tblFieldValue WHERE ID = ?"_s, result)) return false;
    q.addBindValue(id);
    return Exec(q, result);
}

// Replaces the contact's field rows by Values and sets its flag. Only the
// columns of the user's definitions as they stand now are written (read in
// the save's transaction): a window laid out before a field was deleted
// never brings its value back. A date column's placeholder is no value.
// Definitions that cannot be read fail the save: read as none, they would
// empty every own value of the contact.
bool WriteFieldValues(int id, const FieldValueRow& values, SaveResult& result) {
    QSqlError readError;
    const std::optional<QList<UserFieldDef>> defined = ReadUserFields(gUserID, readError);
    if (!defined) {
        result.status = SaveResult::Failed;
        result.error = ImportErrorText(readError);
        result.definitionsUnread = true;
        return false;
    }
    const QList<UserFieldDef>& fields = *defined;
    std::array<QString, kMaxUserFields> written;
    bool present = false;
    for (int k = 0; k < kMaxUserFields && k < fields.size(); ++k) {
        const QString& value = values.field[size_t(k)];
        written[size_t(k)] = fields[k].dataType == kUserFieldDate ? MaskedValueText(value) : value;
        if (!written[size_t(k)].isEmpty()) present = true;
    }
    present = present && values.present;

    // The row as stored: an own value shown empty because it is NULL stays
    // NULL, and a contact with no own value to keep or write keeps its row
    // and flag as they stand.
    QSqlQuery stored(gDBCon());
    stored.setForwardOnly(true);
    if (!Prepare(
            stored,
            u"SELECT field0, field1, field2, field3, field4, field5, field6 FROM tblFieldValue WHERE ID = ?"_s,
            result))
        return false;
    stored.addBindValue(id);
    if (!Exec(stored, result)) return false;
    std::array<bool, kMaxUserFields> storedNull{};
    bool storedEmpty = true;
    if (stored.next()) {
        for (int k = 0; k < kMaxUserFields; ++k) {
            storedNull[size_t(k)] = stored.value(k).isNull();
            if (!stored.value(k).toString().isEmpty()) storedEmpty = false;
        }
    }
    if (stored.lastError().isValid()) {
        result.status = SaveResult::Failed;
        result.error = ImportErrorText(stored.lastError());
        return false;
    }
    stored.finish();
    if (!present && storedEmpty) return true;

    if (!DeleteFieldValues(id, result)) return false;
    if (present) {
        QSqlQuery q(gDBCon());
        if (!Prepare(
                q,
                u"INSERT INTO tblFieldValue (ID, field0, field1, field2, field3, field4, field5, field6) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                result))
            return false;
        q.addBindValue(id);
        for (int k = 0; k < kMaxUserFields; ++k) {
            const QString& value = written[size_t(k)];
            q.addBindValue(value.isEmpty() && storedNull[size_t(k)]
                               ? QVariant()
                               : QVariant(value.isNull() ? u""_s : value));
        }
        if (!Exec(q, result)) return false;
    }
    QSqlQuery flag(gDBCon());
    if (!Prepare(flag, u"UPDATE tblMyMdb SET ChkUserField = ? WHERE ID = ? AND User_ID = ?"_s, result))
        return false;
    flag.addBindValue(present ? 1 : 0);
    flag.addBindValue(id);
    flag.addBindValue(gUserID);
    return Exec(flag, result);
}

SaveRefusal Validate(const ContactInput& in, int folderId, std::optional<ImportFolder>& folder) {
    if (TrimBlanks(in.group).isEmpty()) return SaveRefusal::NoGroup;
    folder = FindImportFolder(gUserID, folderId);
    if (!folder) return SaveRefusal::UnknownGroup;
    if (TrimBlanks(in.name).isEmpty()) return SaveRefusal::NoName;
    if (TrimBlanks(in.handphone).isEmpty()) return SaveRefusal::NoMobile;
    return SaveRefusal::None;
}

SaveResult Refused(SaveRefusal refusal) {
    SaveResult result;
    result.status = SaveResult::Refused;
    result.refusal = refusal;
    return result;
}

bool InsertContact(const QVariantList& values, SaveResult& result) {
    QString columns;
    QString marks;
    for (const ContactColumn& column : kContactColumns) {
        columns += QString::fromUtf16(column.name) + u", "_s;
        marks += u"?, "_s;
    }
    QSqlQuery q(gDBCon());
    if (!Prepare(q,
                 u"INSERT INTO tblMyMdb ("_s + columns + u"Layer, User_ID, ChkUserField) VALUES ("_s + marks +
                     u"0, ?, 0)"_s,
                 result))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    q.addBindValue(gUserID);
    if (!Exec(q, result)) return false;
    result.id = q.lastInsertId().toInt();
    return true;
}

bool UpdateContact(const QVariantList& values, int id, SaveResult& result) {
    QString sets;
    for (const ContactColumn& column : kContactColumns)
        sets += (sets.isEmpty() ? u""_s : u", "_s) + SetKeepingNull(QString::fromUtf16(column.name));
    QSqlQuery q(gDBCon());
    if (!Prepare(q, u"UPDATE tblMyMdb SET "_s + sets + u" WHERE ID = ? AND User_ID = ? AND Layer = 0"_s,
                 result))
        return false;
    for (const QVariant& v : values)
        BindKeepingNull(q, v);
    q.addBindValue(id);
    q.addBindValue(gUserID);
    if (!Exec(q, result)) return false;
    if (q.numRowsAffected() < 1) {
        // The contact was deleted meanwhile: nothing was saved.
        result.status = SaveResult::Failed;
        result.error = u"no contact %1"_s.arg(id);
        return false;
    }
    result.id = id;
    return true;
}

bool DeleteContact(RegistVariant variant, int id, SaveResult& result) {
    QSqlQuery q(gDBCon());
    if (!Prepare(q, u"DELETE FROM tblMyMdb WHERE ID = ? AND User_ID = ? AND Layer = 0"_s, result))
        return false;
    q.addBindValue(id);
    q.addBindValue(gUserID);
    if (!Exec(q, result)) return false;
    // Only the user's own contact takes its field row along.
    if (variant == RegistVariant::UserField && q.numRowsAffected() > 0 && !DeleteFieldValues(id, result))
        return false;
    result.id = id;
    return true;
}

QVariant Column(const QSqlQuery& q, const char* name) {
    return q.value(QString::fromLatin1(name));
}

} // namespace

std::optional<ContactRow> ReadContact(const QString& userId, int id) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT * FROM tblMyMdb WHERE ID = ? AND User_ID = ? AND Layer = 0"_s))
        return std::nullopt;
    q.addBindValue(id);
    q.addBindValue(userId);
    if (!q.exec() || !q.next()) return std::nullopt;
    ContactRow row;
    row.id = Column(q, "ID").toInt();
    row.pid = Column(q, "pID");
    row.lavel = Column(q, "Lavel").toInt();
    row.name = Column(q, "Name");
    row.handphone = Column(q, "handphone");
    row.phone1 = Column(q, "phone1");
    row.phone2 = Column(q, "phone2");
    row.email = Column(q, "email");
    row.homepage = Column(q, "homepage");
    row.address = Column(q, "address");
    row.post = Column(q, "post");
    row.sex = Column(q, "sex");
    row.birthday = Column(q, "birthday");
    row.lunar = Column(q, "lunar");
    row.wedding = Column(q, "wedding");
    row.weddingday = Column(q, "weddingday");
    row.fax = Column(q, "fax");
    row.offname = Column(q, "offname");
    row.offpart = Column(q, "offpart");
    row.offposition = Column(q, "offposition");
    row.offpost = Column(q, "offpost");
    row.offaddress = Column(q, "offaddress");
    row.memo1 = Column(q, "T_memo1");
    row.memo2 = Column(q, "T_memo2");
    row.chkUserField = Column(q, "ChkUserField").toInt() != 0;
    return row;
}

std::optional<FieldValueRow> ReadFieldValues(int id) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT ID, field0, field1, field2, field3, field4, field5, field6 FROM tblFieldValue "
                   "WHERE ID = ? LIMIT 1"_s))
        return std::nullopt;
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return std::nullopt;
    FieldValueRow row;
    row.id = q.value(0).toInt();
    for (int k = 0; k < kMaxUserFields; ++k) {
        const QVariant v = q.value(k + 1);
        row.field[size_t(k)] = v.isNull() ? QString() : v.toString();
        if (!v.isNull()) row.present = true;
    }
    return row;
}

QString SaveRefusalText(SaveRefusal refusal) {
    switch (refusal) {
    case SaveRefusal::NoGroup:
        return u"그룹을 입력하십시요!"_s;
    case SaveRefusal::UnknownGroup:
        return u"그룹이 존재하지 않습니다."_s;
    case SaveRefusal::NoName:
        return u"성명을 입력하십시요!"_s;
    case SaveRefusal::NoMobile:
        return u"핸드폰번호를 입력하십시요!"_s;
    case SaveRefusal::NoContactToChange:
        return u"수정할 주소를 목록에서 선택하십시요."_s;
    case SaveRefusal::NoContactToDelete:
        return u"삭제할 주소를 목록에서 선택하십시요."_s;
    case SaveRefusal::None:
        break;
    }
    return {};
}

SaveResult SaveContact(ContactSaveMode mode, RegistVariant variant, const ContactInput& input, int folderId,
                       int contactId, const std::optional<FieldValueRow>& values, PanelPolicy policy) {
    if (mode == ContactSaveMode::Update && contactId <= 0) return Refused(SaveRefusal::NoContactToChange);
    if (mode == ContactSaveMode::Delete && contactId <= 0) return Refused(SaveRefusal::NoContactToDelete);

    SaveResult result;
    DbTransaction txn;
    if (!txn.isActive()) {
        result.error = gDBCon().lastError().text();
        return result;
    }
    if (mode == ContactSaveMode::Delete) {
        if (!DeleteContact(variant, contactId, result)) return result;
    } else {
        std::optional<ImportFolder> folder;
        if (const SaveRefusal refusal = Validate(input, folderId, folder); refusal != SaveRefusal::None)
            return Refused(refusal);
        const bool insert = mode == ContactSaveMode::Insert;
        const QVariantList row = ContactValues(input, variant, policy, insert, folder->id, folder->lavel);
        if (insert ? !InsertContact(row, result) : !UpdateContact(row, contactId, result)) return result;
        if (values && !WriteFieldValues(result.id, *values, result)) return result;
    }
    if (!txn.commit()) {
        result.status = SaveResult::Failed;
        result.error = gDBCon().lastError().text();
        return result;
    }
    result.status = SaveResult::Saved;
    return result;
}
