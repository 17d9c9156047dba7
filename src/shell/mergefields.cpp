#include "shell/mergefields.h"

#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/maskvalue.h"
#include "shell/userfields.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>

#include <algorithm>
#include <iterator>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Columns field0 .. field6 of tblFieldValue.
constexpr int kFieldColumns = 7;

const QString kMissing = u"**"_s;

// The contact's row of the expansion, prepared once for a connection: a
// batch of thousands of recipients runs it thousands of times. It lives as a
// child of the connection's driver and so goes away with it.
//
// Its row, when the contact is the user's: name, position, field0 ..
// field6.
class MergeStatement : public QObject {
public:
    explicit MergeStatement(const QSqlDatabase& db) : QObject(db.driver()), query(db) {
        query.setForwardOnly(true);
        ok = query.prepare(u"SELECT m.Name, m.offposition, v.field0, v.field1, v.field2, v.field3, "
                           "v.field4, v.field5, v.field6 FROM tblMyMdb AS m "
                           "LEFT JOIN tblFieldValue AS v ON v.ID = m.ID "
                           "WHERE m.User_ID = ? AND m.Layer = 0 AND m.ID = ?"_s);
    }

    QSqlQuery query;
    bool ok = false;
};

MergeStatement* CachedStatement(bool renew) {
    const QSqlDatabase db = gDBCon();
    QSqlDriver* driver = db.driver();
    if (!driver || !db.isOpen()) return nullptr;
    auto* statement = driver->findChild<MergeStatement*>(QString(), Qt::FindDirectChildrenOnly);
    if (statement && renew) {
        delete statement;
        statement = nullptr;
    }
    if (!statement) statement = new MergeStatement(db);
    if (!statement->ok) {
        delete statement; // tried again at the next call
        return nullptr;
    }
    return statement;
}

// What a merge field can draw from one contact, trimmed.
struct MergeValues {
    QString name;
    QString position;
    QString fields[kFieldColumns]; // field0 .. field6 of the contact's own-field row
};

// A character outside the basic plane is two UTF-16 units.
qsizetype FirstCharLength(const QString& s) {
    if (s.size() >= 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate()) return 2;
    return s.isEmpty() ? 0 : 1;
}

// What a bracketed name stands for, or nothing when it is neither a fixed
// name nor one of the user's fields (the bracket then stays as it is). The
// user's definitions (FieldCode order) come from Definitions(), asked only
// for a name that is not fixed.
template <typename Definitions>
std::optional<MergeField> ClassifyField(const QString& name, Definitions definitions) {
    if (name == u"성명"_s) return MergeField{MergeField::FullName, -1};
    if (name == u"이름"_s) return MergeField{MergeField::GivenName, -1};
    if (name == u"성"_s) return MergeField{MergeField::FamilyName, -1};
    if (name == u"직위"_s) return MergeField{MergeField::Position, -1};
    const QList<UserFieldDef>& fields = definitions();
    const qsizetype k = FindUserField(fields, name);
    if (k < 0) return std::nullopt;
    // Only field0 .. field6 exist: a field beyond has no value.
    return MergeField{MergeField::Own, k < kFieldColumns ? int(k) : -1,
                      fields.at(k).dataType == kUserFieldDate};
}

// A trimmed value as a field reads it: a date field's mask placeholder, as
// older files hold an untouched box, is no value.
QString ReadAs(const MergeField& field, const QString& value) {
    return field.date ? MaskedValueText(value) : value;
}

// The text a field is filled with, from the contact's trimmed value it draws
// on (the name for the three name fields): "**" when that gives nothing.
QString FillField(MergeField::Kind kind, const QString& source) {
    QStringView v(source);
    if (kind == MergeField::FamilyName) v = v.left(FirstCharLength(source));
    if (kind == MergeField::GivenName) v = v.mid(FirstCharLength(source));
    return v.isEmpty() ? kMissing : v.toString();
}

// The value a field draws on in a contact's values.
const QString& SourceOf(const MergeField& field, const MergeValues& v) {
    static const QString kNone;
    switch (field.kind) {
    case MergeField::Position:
        return v.position;
    case MergeField::Own:
        return field.ownColumn >= 0 ? v.fields[field.ownColumn] : kNone;
    default:
        return v.name;
    }
}

void ReadValues(const QSqlQuery& q, int first, MergeValues& v) {
    v.name = TrimBlanks(q.value(first).toString());
    v.position = TrimBlanks(q.value(first + 1).toString());
    for (int k = 0; k < kFieldColumns; ++k)
        v.fields[k] = TrimBlanks(q.value(first + 2 + k).toString());
}

// One pass from left to right over Message: the text between fields goes to
// Literal, each bracketed name to Field, which answers whether the name is a
// field (its bracket is then replaced) or not (the bracket stays as text).
template <typename LiteralFn, typename FieldFn>
void Scan(const QString& message, LiteralFn literal, FieldFn field) {
    qsizetype pos = 0;
    qsizetype close = -1; // the first "]" after the last "[" looked at
    for (;;) {
        const qsizetype open = message.indexOf(u'[', pos);
        if (open < 0) break;
        // Still the first "]" after this "[" while it lies beyond it, so a run
        // of unknown "[" does not search the same stretch again and again.
        if (close <= open) close = message.indexOf(u']', open + 1);
        if (close < 0) break;
        const QString name = message.mid(open + 1, close - open - 1);
        if (field(name, QStringView(message).mid(pos, open - pos))) {
            pos = close + 1;
        } else {
            // Keep the "[" and look again just after it: "[a[성명]" still fills.
            literal(QStringView(message).mid(pos, open + 1 - pos));
            pos = open + 1;
        }
    }
    literal(QStringView(message).mid(pos));
}

// Message with each bracketed name replaced by Lookup(name) when that gives a
// value.
template <typename Lookup> QString Expand(const QString& message, Lookup lookup) {
    QString out;
    out.reserve(message.size() + 64); // room for the values of a few fields
    Scan(
        message, [&](QStringView text) { out += text; },
        [&](const QString& name, QStringView before) {
            const std::optional<QString> value = lookup(name);
            if (!value) return false;
            out += before;
            out += *value;
            return true;
        });
    return out;
}

// The values one message may ask for, each read from the database at most once.
class MergeSource {
public:
    explicit MergeSource(int contactId) : m_contactId(contactId) {}

    std::optional<QString> value(const QString& name) {
        if (const auto it = m_done.constFind(name); it != m_done.constEnd()) return *it;
        const std::optional<MergeField> field =
            ClassifyField(name, [this]() -> const QList<UserFieldDef>& { return definitions(); });
        if (!field) return std::nullopt;
        load();
        const QString v = FillField(field->kind, ReadAs(*field, SourceOf(*field, m_values)));
        m_done.insert(name, v);
        return v;
    }

private:
    // The user's definitions, read once; unreadable ones (logged by the
    // reader) make no name an own field.
    const QList<UserFieldDef>& definitions() {
        if (!m_fields) m_fields = ReadUserFields(gUserID);
        return *m_fields;
    }

    // The contact's name, position and field values, in one read. A contact
    // that is not the user's (or the typed-number ID -1) leaves its values
    // empty. A statement the driver dropped (the connection was closed and
    // opened again) is prepared afresh once; a failing one reads as nothing
    // found.
    void load() {
        if (m_loaded) return;
        m_loaded = true;
        for (const bool renew : {false, true}) {
            MergeStatement* statement = CachedStatement(renew);
            if (!statement) return;
            QSqlQuery& q = statement->query;
            q.bindValue(0, gUserID);
            q.bindValue(1, m_contactId);
            if (!q.exec()) continue;
            while (q.next())
                ReadValues(q, 0, m_values);
            q.finish(); // no read left open between calls
            return;
        }
    }

    int m_contactId;
    bool m_loaded = false;
    MergeValues m_values;
    std::optional<QList<UserFieldDef>> m_fields;
    QHash<QString, QString> m_done;
};

// The statement reading the columns of the user's contacts whose IDs are
// listed in the one bound value, a JSON array of integers. The unary "+"
// keeps the planner off the (User_ID, Layer, Name) index, which would walk
// all the user's contacts; the IDs are looked up by key instead.
QString BatchStatement(const QStringList& columns, bool joinFields) {
    return u"SELECT m.ID, "_s + columns.join(u", "_s) + u" FROM tblMyMdb AS m "_s +
           (joinFields ? u"LEFT JOIN tblFieldValue AS v ON v.ID = m.ID "_s : QString()) +
           u"WHERE +m.User_ID = ? AND +m.Layer = 0 AND m.ID IN (SELECT value FROM json_each(?))"_s;
}

} // namespace

QString ReplaceMsgTag(int contactId, const QString& message) {
    MergeSource source(contactId);
    return Expand(message, [&source](const QString& name) { return source.value(name); });
}

MergeFieldBatch::MergeFieldBatch(const QList<int>& contactIds, const QString& message) {
    const QSqlDatabase db = gDBCon();
    // The user's definitions, read at the first name that is not fixed.
    // Unreadable, they make no name an own field, and say why.
    std::optional<QList<UserFieldDef>> fields;
    const auto definitions = [&]() -> const QList<UserFieldDef>& {
        if (fields) return *fields;
        QSqlError error;
        if (db.isOpen()) fields = ReadUserFields(gUserID, error);
        if (!fields) {
            if (db.isOpen()) m_unread = DatabaseErrorText(error);
            fields.emplace();
        }
        return *fields;
    };

    // The message is laid out once: which bracket is a field does not depend
    // on the contact. Each field refers to a column read below.
    QStringList columns; // of the statement, after m.ID
    bool joinFields = false;
    const auto columnOf = [&](const QString& column) {
        qsizetype c = columns.indexOf(column);
        if (c < 0) {
            c = columns.size();
            columns.append(column);
        }
        return int(c);
    };
    // Text next to text joins one piece.
    const auto addText = [this](QStringView text) {
        if (text.isEmpty()) return;
        if (!m_segments.isEmpty() && m_segments.last().literal)
            m_segments.last().text += text;
        else
            m_segments.append({{MergeField::FullName, -1}, -1, text.toString(), true});
    };
    Scan(message, addText, [&](const QString& name, QStringView before) {
        const std::optional<MergeField> ref = ClassifyField(name, definitions);
        if (!ref) return false;
        Segment field{*ref, -1, {}};
        switch (ref->kind) {
        case MergeField::Position:
            field.column = columnOf(u"m.offposition"_s);
            break;
        case MergeField::Own:
            if (ref->ownColumn >= 0) {
                field.column = columnOf(u"v.field"_s + QString::number(ref->ownColumn));
                joinFields = true;
            }
            break;
        default:
            field.column = columnOf(u"m.Name"_s);
        }
        addText(before);
        m_segments.append(field);
        return true;
    });
    m_width = int(columns.size());
    if (m_width == 0 || !db.isOpen()) return;

    // Each contact once; -1 (a typed number) is nobody's.
    QByteArray idList = "[";
    idList.reserve(contactIds.size() * 8 + 2);
    QSet<int> seen;
    seen.reserve(contactIds.size());
    for (const int id : contactIds)
        if (id >= 0 && !seen.contains(id)) {
            seen.insert(id);
            if (idList.size() > 1) idList += ',';
            idList += QByteArray::number(id);
        }
    idList += ']';
    if (seen.isEmpty()) return;
    m_rowOf.reserve(seen.size());
    m_values.reserve(seen.size() * m_width);
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    // A read that fails at any point is no read: the contacts it did not
    // return would get "**" for every field, their names included. None is
    // kept, and the batch says why.
    const auto failed = [&] {
        m_unread = DatabaseErrorText(rows.lastError());
        m_rowOf.clear();
        m_values.clear();
    };
    if (!rows.prepare(BatchStatement(columns, joinFields))) {
        failed();
        return;
    }
    rows.addBindValue(gUserID);
    rows.addBindValue(QString::fromLatin1(idList));
    if (!rows.exec()) {
        failed();
        return;
    }
    while (rows.next()) {
        m_rowOf.insert(rows.value(0).toInt(), m_values.size() / m_width);
        for (int c = 1; c <= m_width; ++c)
            m_values.append(TrimBlanks(rows.value(c).toString()));
    }
    if (rows.lastError().isValid()) failed();
}

QString MergeFieldBatch::Replace(int contactId) const {
    static const QString kNone;
    const qsizetype row = m_rowOf.value(contactId, -1);
    QString out;
    out.reserve(256);
    for (const Segment& segment : m_segments) {
        if (segment.literal)
            out += segment.text;
        else
            out += FillField(segment.field.kind,
                             segment.column >= 0 && row >= 0
                                 ? ReadAs(segment.field, m_values.at(row * m_width + segment.column))
                                 : kNone);
    }
    return out;
}

QString UnreadMergeBox(UnreadMergeStop stop, const QString& reason) {
    QString held;
    switch (stop) {
    case UnreadMergeStop::NothingSent:
        held = u"메시지를 전송하지 않았습니다."_s;
        break;
    case UnreadMergeStop::NoticesHeld:
        held = u"주소록 수신자에게 메일도착 알림 문자를 보내지 않았습니다."_s;
        break;
    case UnreadMergeStop::NobodyListed:
        held = u"대상자를 표시할 수 없습니다."_s;
        break;
    }
    return u"주소록 정보를 읽지 못해 "_s + held + u'\r' + reason;
}
