#include "shell/mergefields.h"

#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Columns field0 .. field6 of tblFieldValue.
constexpr int kFieldColumns = 7;

const QString kMissing = u"**"_s;

// The one statement of the expansion, prepared once for a connection: a batch
// of thousands of recipients runs it thousands of times. It lives as a child
// of the connection's driver and so goes away with it.
//
// Its rows: first the user's field names in FieldCode order (part 0), then
// the contact's row when the contact is the user's (part 1: name, position,
// field0 .. field6).
class MergeStatement : public QObject {
public:
    explicit MergeStatement(const QSqlDatabase& db) : QObject(db.driver()), query(db) {
        query.setForwardOnly(true);
        ok =
            query.prepare(u"SELECT 0 AS part, FieldCode AS k, FieldName, NULL, NULL, NULL, NULL, NULL, NULL, "
                          "NULL, NULL FROM tblFreeField WHERE USER_ID = ? "
                          "UNION ALL "
                          "SELECT 1, m.ID, m.Name, m.offposition, v.field0, v.field1, v.field2, v.field3, "
                          "v.field4, v.field5, v.field6 FROM tblMyMdb AS m "
                          "LEFT JOIN tblFieldValue AS v ON v.ID = m.ID "
                          "WHERE m.User_ID = ? AND m.Layer = 0 AND m.ID = ? "
                          "ORDER BY part, k"_s);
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

// The values one message may ask for, each read from the database at most once.
class MergeSource {
public:
    explicit MergeSource(int contactId) : m_contactId(contactId) {}

    // The value of a merge field, or nothing when Name is neither a fixed name
    // nor one of the user's fields (the bracket then stays as it is).
    std::optional<QString> value(const QString& name) {
        if (const auto it = m_done.constFind(name); it != m_done.constEnd()) return *it;
        std::optional<QString> v = compute(name);
        if (v) m_done.insert(name, *v);
        return v;
    }

private:
    std::optional<QString> compute(const QString& name) {
        if (name == u"성명"_s || name == u"이름"_s || name == u"성"_s || name == u"직위"_s) {
            load();
            if (name == u"직위"_s) return OrMissing(m_position);
            if (name == u"성명"_s) return OrMissing(m_name);
            const qsizetype first = FirstCharLength(m_name);
            if (name == u"성"_s) return OrMissing(m_name.left(first));
            return OrMissing(m_name.mid(first));
        }
        load();
        const qsizetype k = m_fieldNames.indexOf(name);
        if (k < 0) return std::nullopt;
        if (k >= kFieldColumns) return kMissing;
        load();
        return OrMissing(m_fields[k]);
    }

    static QString OrMissing(const QString& v) { return v.isEmpty() ? kMissing : v; }

    // A character outside the basic plane is two UTF-16 units.
    static qsizetype FirstCharLength(const QString& s) {
        if (s.size() >= 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate()) return 2;
        return s.isEmpty() ? 0 : 1;
    }

    // The user's field names and the contact's name, position and field
    // values, in one read. A contact that is not the user's (or the
    // typed-number ID -1) leaves its values empty. A statement the driver
    // dropped (the connection was closed and opened again) is prepared afresh
    // once; a failing one reads as nothing found.
    void load() {
        if (m_loaded) return;
        m_loaded = true;
        for (const bool renew : {false, true}) {
            MergeStatement* statement = CachedStatement(renew);
            if (!statement) return;
            QSqlQuery& q = statement->query;
            q.bindValue(0, gUserID);
            q.bindValue(1, gUserID);
            q.bindValue(2, m_contactId);
            if (!q.exec()) continue;
            while (q.next()) {
                if (q.value(0).toInt() == 0) {
                    m_fieldNames.append(q.value(2).toString());
                    continue;
                }
                m_name = TrimBlanks(q.value(2).toString());
                m_position = TrimBlanks(q.value(3).toString());
                for (int k = 0; k < kFieldColumns; ++k)
                    m_fields[k] = TrimBlanks(q.value(4 + k).toString());
            }
            q.finish(); // no read left open between calls
            return;
        }
    }

    int m_contactId;
    bool m_loaded = false;
    QString m_name;
    QString m_position;
    QString m_fields[kFieldColumns];
    QStringList m_fieldNames;
    QHash<QString, QString> m_done;
};

} // namespace

QString ReplaceMsgTag(int contactId, const QString& message) {
    MergeSource source(contactId);
    QString out;
    out.reserve(message.size());
    qsizetype pos = 0;
    qsizetype close = -1; // the first "]" after the last "[" looked at
    for (;;) {
        const qsizetype open = message.indexOf(u'[', pos);
        if (open < 0) break;
        // Still the first "]" after this "[" while it lies beyond it, so a run
        // of unknown "[" does not search the same stretch again and again.
        if (close <= open) close = message.indexOf(u']', open + 1);
        if (close < 0) break;
        const std::optional<QString> value = source.value(message.mid(open + 1, close - open - 1));
        if (value) {
            out += QStringView(message).mid(pos, open - pos);
            out += *value;
            pos = close + 1;
        } else {
            // Keep the "[" and look again just after it: "[a[성명]" still fills.
            out += QStringView(message).mid(pos, open + 1 - pos);
            pos = open + 1;
        }
    }
    out += QStringView(message).mid(pos);
    return out;
}
