/*
 * Builds the search window's listings as bound SQL. ScopeHead starts each statement with the
 * user's rows and, unless every folder is asked for, one folder. Each listing then appends its own
 * condition, and RunOrdered adds the shared sort and runs the statement through RunConditionQuery.
 */
#include "search/searchlist.h"

#include "shell/telephone.h"
#include "sms/conditionquery.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The user's contacts, in one folder unless every folder is asked for.
SqlFragment ScopeHead(const SearchScope& scope) {
    SqlFragment statement{u"SELECT * FROM tblMyMdb WHERE Layer = 0 AND User_ID = ?"_s, {scope.userId}};
    if (!scope.allFolders) {
        // The folder condition and its value are appended together, so the placeholders and the
        // bound values stay in the same order.
        statement.sql += u" AND pID = ?"_s;
        statement.values.append(scope.folderId);
    }
    return statement;
}

std::optional<PickerRecords> RunOrdered(SqlFragment statement) {
    // ORDER BY must end the statement, so every condition has to be added before this call. "sex
    // IS NOT NULL" is 0 for a Null sex, which puts unknown sex first.
    statement.sql += u" ORDER BY pID, Name COLLATE NOCASE, sex IS NOT NULL, sex DESC, phone1"_s;
    return RunConditionQuery(statement);
}

} // namespace

std::optional<PickerRecords> ListSearchIndex(const SearchScope& scope, int entry) {
    SqlFragment statement = ScopeHead(scope);
    // Entry 0 adds no condition, so every contact in the scope is listed.
    if (entry != 0) {
        statement.sql += u" AND namekey = ?"_s;
        statement.values.append(entry);
    }
    return RunOrdered(statement);
}

std::optional<PickerRecords> ListSearchField(const SearchScope& scope, const QString& fieldText,
                                             const QString& text) {
    SqlFragment statement = ScopeHead(scope);
    // The column comes from the fixed list, never from what was typed.
    const QString column = SearchFieldColumn(fieldText);
    // An unrecognised field text gives an empty column, and the listing then runs on the scope
    // alone.
    if (!column.isEmpty()) {
        const ContainsTest test = ContainsText(column, text);
        statement.sql += u" AND "_s + test.sql;
        statement.values.append(test.value);
    }
    return RunOrdered(statement);
}
