#pragma once
// The pastes and the undo of a text box with its own handling of keys (a
// digit-only or telephone box, a masked box): a paste, whichever way it
// comes, is typed in through that handling or refused whole, and one undo
// takes back one step whole. The field binder (fieldinput) hands such a box
// over when it binds it.

#include <QClipboard>
#include <QString>

class QLineEdit;

// Takes Edit's pastes and undo over (Owned) or gives them back. Telephone:
// the box's dashes and blanks are its layout's, which a paste may bring.
void OwnBoxEdits(QLineEdit* edit, bool owned, bool telephone);

// The text of the clipboard, or of the selection where the platform has one;
// "" without a clipboard.
QString ClipboardText(QClipboard::Mode mode = QClipboard::Clipboard);
