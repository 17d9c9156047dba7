/*
 * Routes the editable detail window's saves into SaveContact with its variant and policy, dropping
 * values on delete.
 */
#include "addressbook/detailsave.h"

SaveResult SaveDetailContact(ContactSaveMode mode, const ContactInput& input, int folderId, int contactId,
                             const std::optional<FieldValueRow>& values) {
    return SaveContact(mode, RegistVariant::UserField, input, folderId, contactId,
                       mode == ContactSaveMode::Delete ? std::nullopt : values, PanelPolicy::DetailEdit);
}
