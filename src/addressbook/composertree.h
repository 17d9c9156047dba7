#pragma once
// The SMS composer shows the address book's folders with their member
// counts. A window that changes contacts calls this afterwards, so the
// composer's tree stays right while it is shown.

// Redraws the folder tree (TV) of the composer frmSMSSend with
// ShowFolderTree when the composer is loaded and visible; otherwise nothing.
void RefreshSmsComposerTree();
