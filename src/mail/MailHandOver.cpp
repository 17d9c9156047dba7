/*
 * Hands the picker's choices to the mail lists. Attached sets up the picker's idle resets and the
 * folder popup's add item once. AddMarked and AddFolder then each pass rows to an add helper on
 * m_lists, refresh the count box, and only then show a box about duplicates or refusals.
 */
#include "mail/MailHandOver.h"

#include "mail/mailpicker.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "sms/GroupFolderPopup.h"

#include <QAction>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

void MailHandOver::Attached(RecipientPicker& picker) {
    picker.pctSelAdd->setResetsIdle(true);
    picker.popup->setItemsResetIdle(true);
    picker.popup->popAddSMS->setObjectName(u"popMailAdd"_s);
}

void MailHandOver::AddMarked(RecipientPicker& picker) {
    const FlexGrid* FG = picker.FG;
    const PickerFormat& format = picker.format();
    // When MailResultEmpty judges the grid's rows and first id cell empty, nothing is handed over.
    if (MailResultEmpty(picker.DataRows(), FG->TextMatrix(FG->FixedRows(), format.idColumn))) {
        MsgPlain(u"선택된 이메일 주소가 없습니다."_s);
        return;
    }
    QList<MailRecipient> marked;
    for (int row = FG->FixedRows(); row < FG->Rows(); ++row) {
        // A row is taken only when its mark cell is exactly the kMarkOn character.
        if (FG->TextMatrix(row, format.markColumn) != QString(QChar(kMarkOn))) continue;
        marked.append(
            MailRecipient{FG->TextMatrix(row, format.idColumn), FG->TextMatrix(row, format.phoneColumn),
                          FG->TextMatrix(row, format.nameColumn), FG->TextMatrix(row, format.numberColumn)});
    }
    const MailAddOutcome outcome = AddMailRows(m_lists, marked);
    ShowCount();
    if (outcome.duplicates > 0) MsgInfo(DuplicateCountText(outcome.duplicates));
}

void MailHandOver::AddFolder(int folderId) {
    const bool added = AddFolderMail(m_lists, ReadFolderMailContacts(gUserID, folderId));
    ShowCount();
    if (!added) MsgInfo(u"중복되었습니다."_s);
}

void MailHandOver::ShowCount() {
    // With no count box, only the lists change.
    if (m_countBox) m_countBox->setText(QString::number(m_lists.Count()));
}
