#include "addressbook/UserFieldSlots.h"

#include "addressbook/ContactEditPanel.h"
#include "addressbook/contactform.h"
#include "platform/datebox.h"
#include "shell/database.h"
#include "shell/fieldinput.h"
#include "shell/userfields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

UserFieldSlots::UserFieldSlots(const QString& userId, QWidget* page, ContactEditPanel* panel)
    : UserFieldSlots(userId, page, panel, Options{}) {}

UserFieldSlots::UserFieldSlots(const QString& userId, QWidget* page, ContactEditPanel* panel, Options options)
    : QObject(page), m_userId(userId) {
    setObjectName(u"UserFieldSlots"_s);
    auto* layout = new QGridLayout(page);
    const int kLeftColumn = options.oneColumn ? kMaxUserFields : 4;
    for (int k = 0; k < kMaxUserFields; ++k) {
        auto* label = new QLabel(page);
        label->setObjectName(u"Label22_%1"_s.arg(k));
        auto* text = new QLineEdit(page);
        text->setObjectName(u"txtfield_%1"_s.arg(k));
        // The limit refuses typing only: a longer stored value is shown and
        // saved back whole.
        if (options.textLength > 0) {
            FieldOptions limit;
            limit.maxLength = options.textLength;
            BindField(text, FieldFlags(), limit);
        }
        auto* date = new QLineEdit(page);
        date->setObjectName(u"mskDay_%1"_s.arg(k));
        date->setInputMask(u"0000-00-00;_"_s);
        const int row = k < kLeftColumn ? k : k - kLeftColumn;
        const int col = k < kLeftColumn ? 0 : 3;
        layout->addWidget(label, row, col);
        // A text or number slot takes the width of its column, which grows
        // with the window: a long value shows whole where there is room. A
        // date keeps the width of its mask.
        layout->addWidget(text, row, col + 1);
        layout->addWidget(date, row, col + 1, Qt::AlignLeft | Qt::AlignVCenter);
        label->hide();
        text->hide();
        date->hide();
        // A date slot takes dates as the panel's date boxes do: a click
        // starts typing at the first digit, and leaving it checks the date.
        BindField(date, FieldFlag::FocusColours);
        SetupMaskedDateBox(date);
        BindLeaveCheck(date, [panel, date] { return panel->CheckDate(date); });
        Label22 << label;
        txtfield << text;
        mskDay << date;
    }
    // The input columns share the page's width; a gap keeps the right
    // column's captions clear of the left column's boxes.
    layout->setColumnStretch(1, 1);
    if (!options.oneColumn) {
        layout->setColumnStretch(4, 1);
        layout->setColumnMinimumWidth(2, layout->horizontalSpacing() * 2);
    }
    layout->setRowStretch(kLeftColumn, 1);

    LayOut();
    // The field settings window may change the definitions while this window
    // is open: the slots follow, so no save writes a field that is gone.
    connect(&FieldDefinitionNotices(), &FieldDefinitionEvents::changed, this, &UserFieldSlots::LayOut);
}

void UserFieldSlots::LayOut() {
    QSqlError error;
    std::optional<QList<UserFieldDef>> read = ReadUserFields(m_userId, error);
    if (!read) {
        m_unread = DatabaseErrorText(error);
        return;
    }
    m_unread.reset();
    const QList<int> oldTypes = UserFieldType;
    Fields = std::move(*read);
    UserFieldCount = int(Fields.size());
    UserFieldType.clear();
    for (int k = 0; k < Fields.size(); ++k)
        UserFieldType << Fields[k].dataType;
    std::optional<FieldValueRow> stored;
    bool storedRead = false;
    for (int k = 0; k < kMaxUserFields; ++k) {
        const bool shown = k < UserFieldCount;
        const bool date = shown && UserFieldType[k] == kUserFieldDate;
        const int oldType = oldTypes.value(k, -1);
        if (!shown) {
            // The field is gone: nothing of it is kept for a save.
            clearSlot(k);
        } else if (oldType == -1 || (oldType == kUserFieldDate) != date) {
            // A new slot, or one that changed between a date and a text box,
            // shows what is stored for the loaded contact. A number that
            // became a text (or back) stays in its box as it stands.
            clearSlot(k);
            if (m_loadedId) {
                if (!storedRead) {
                    stored = ReadFieldValues(*m_loadedId);
                    storedRead = true;
                }
                if (stored) showStored(k, stored->field[size_t(k)]);
            }
        }
        Label22[k]->setText(shown ? Fields[k].name : QString());
        Label22[k]->setVisible(shown);
        txtfield[k]->setVisible(shown && !date);
        mskDay[k]->setVisible(date);
    }
    emit laidOut();
}

void UserFieldSlots::clearSlot(int k) {
    txtfield[k]->clear();
    mskDay[k]->clear();
}

void UserFieldSlots::Clear() {
    for (int k = 0; k < kMaxUserFields; ++k)
        clearSlot(k);
    m_loadedId.reset();
}

void UserFieldSlots::Load(int id) {
    m_loadedId = id;
    if (UserFieldCount <= 0) return;
    const std::optional<FieldValueRow> row = ReadFieldValues(id);
    if (!row) return;
    for (int k = 0; k < kMaxUserFields && k < UserFieldCount; ++k)
        showStored(k, row->field[size_t(k)]);
}

void UserFieldSlots::showStored(int k, const QString& value) {
    if (value.isNull()) return;
    if (UserFieldType[k] == kUserFieldDate) {
        // A date the mask cannot take shows as it stands.
        ShowInMask(mskDay[k], ShownDate(value), value);
    } else {
        txtfield[k]->setText(value);
    }
}

FieldValueRow UserFieldSlots::CollectUserFieldValues(int id) const {
    FieldValueRow row;
    row.id = id;
    for (int k = 0; k < kMaxUserFields && k < UserFieldCount; ++k) {
        QString& value = row.field[size_t(k)];
        if (UserFieldType[k] != kUserFieldDate)
            value = txtfield[k]->text();
        else if (ShowsUnmaskedText(mskDay[k]))
            value = mskDay[k]->text();
        else
            value = StoredDate(mskDay[k]->displayText());
        if (!value.isEmpty()) row.present = true;
    }
    return row;
}
