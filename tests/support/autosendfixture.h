#pragma once
// The address book of the automatic-sending tests: C5's and C6's contacts
// with the rules' own rows on top (tests/fixtures/autosend_rules.sql), loaded
// into the open test database, userA logged in; and a blank rule to start a
// test's rule from.

#include "autosend/SendRule.h"

#include <QString>

// Loads sms_addressbook.sql, sms_conditions.sql and autosend_rules.sql and
// sets gUserID to "userA".
void LoadAutoSendBook();

// A rule of userA named name without conditions, daily at 10:00 unless
// sendTime says otherwise, operators and period at code 0.
SendRule BlankRule(const QString& name, const QString& sendTime = QStringLiteral("11000"));
