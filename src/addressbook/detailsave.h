#pragma once
// The save of the editable detail window (frmDetailAdd2): the registration
// windows' SaveContact with the user-field forms and this window's policy.
// Insert and change check the group text, that the folder ID names a folder
// of the user, the name and the mobile number; the contact goes into that
// folder with Lavel = its depth + 1 and namekey from the trimmed name; on
// insert the company and memo texts are stored as typed. Change and delete
// act on the contact loaded in the panel (0: none, refused). One transaction
// per save, every value bound.

#include "addressbook/contactstore.h"

#include <optional>

SaveResult SaveDetailContact(ContactSaveMode mode, const ContactInput& input, int folderId, int contactId,
                             const std::optional<FieldValueRow>& values);
