/*
 * Loads the automatic-sending SQL fixtures in order and logs userA in; BlankRule builds a userA
 * rule with no conditions, the given send time, and Value4 and both compare values at code 0.
 */
#include "autosendfixture.h"

#include "sqlfixture.h"

#include "server/globals.h"

using namespace Qt::Literals::StringLiterals;

void LoadAutoSendBook() {
    LoadSqlFixture(u"sms_addressbook.sql"_s);
    LoadSqlFixture(u"sms_conditions.sql"_s);
    LoadSqlFixture(u"autosend_rules.sql"_s);
    gUserID = u"userA"_s;
}

SendRule BlankRule(const QString& name, const QString& sendTime) {
    SendRule r;
    r.SendName = name;
    r.User_ID = u"userA"_s;
    r.sendTime = sendTime;
    r.Value4 = u"0"_s;
    r.CompareValue0 = u"0"_s;
    r.CompareValue1 = u"0"_s;
    return r;
}
