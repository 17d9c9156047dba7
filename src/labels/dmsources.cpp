/*
 * Binds the label column list to the folder and index listings. AppendRecipients reads their
 * records by position, so the column order here must stay as the header states.
 */
#include "labels/dmsources.h"

using namespace Qt::Literals::StringLiterals;

QString DmLabelColumns() {
    return u"ID, Name, Post, Address, OffName, OffPart, OffPosition, OffPost, OffAddress"_s;
}

QString DmConditionSelectList() {
    return u"m.ID, m.Name, m.Post, m.Address, m.OffName, m.OffPart, m.OffPosition, m.OffPost, m.OffAddress"_s;
}

PickerRecords DmFolderRecipients(const QString& userId, int folderId) {
    return ListFolderContacts(DmLabelColumns(), userId, folderId);
}

PickerRecords DmIndexRecipients(const QString& userId, int entry) {
    return ListIndexContacts(DmLabelColumns(), userId, entry);
}
