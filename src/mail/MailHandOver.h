#pragma once
// The mail recipient picker's hand-over: the marked rows and a folder's
// contacts go to the picker's mail lists keyed by the exact address, the
// count box shows their count after every pass, and a double-click adds
// nothing. The folder menu says "메일 추가", and its items and the
// select-add button each zero IdleCount.

#include "sms/RecipientPicker.h"

class MailRecipients;
class QLineEdit;

class MailHandOver : public PickerHandOver {
public:
    MailHandOver(MailRecipients& lists, QLineEdit* countBox) : m_lists(lists), m_countBox(countBox) {}
    GroupFolderPopup::Captions PopupCaptions() const override { return GroupFolderPopup::MailCaptions(); }
    void Attached(RecipientPicker& picker) override;
    void AddMarked(RecipientPicker& picker) override;
    void AddRow(RecipientPicker&, int) override {}
    void AddFolder(int folderId) override;

private:
    void ShowCount();

    MailRecipients& m_lists;
    QLineEdit* m_countBox;
};
