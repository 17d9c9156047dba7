#include "addressbook/UserFieldSlots.h"

#include "addressbook/ContactEditPanel.h"
#include "addressbook/contactform.h"
#include "shell/fieldinput.h"
#include "spreadsheet/contactimport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

UserFieldSlots::UserFieldSlots(const QString& userId, QWidget* page, ContactEditPanel* panel)
    : UserFieldSlots(userId, page, panel, Options{}) {}

UserFieldSlots::UserFieldSlots(const QString& userId, QWidget* page, ContactEditPanel* panel, Options options)
    : QObject(page) {
    setObjectName(u"UserFieldSlots"_s);
    auto* layout = new QGridLayout(page);
    const int kLeftColumn = options.oneColumn ? kMaxUserFields : 4;
    for (int k = 0; k < kMaxUserFields; ++k) {
        auto* label = new QLabel(page);
        label->setObjectName(u"Label22_%1"_s.arg(k));
        auto* text = new QLineEdit(page);
        text->setObjectName(u"txtfield_%1"_s.arg(k));
        auto* date = new QLineEdit(page);
        date->setObjectName(u"mskDay_%1"_s.arg(k));
        date->setInputMask(u"0000-00-00;_"_s);
        const int row = k < kLeftColumn ? k : k - kLeftColumn;
        const int col = k < kLeftColumn ? 0 : 3;
        layout->addWidget(label, row, col);
        layout->addWidget(text, row, col + 1);
        layout->addWidget(date, row, col + 1);
        label->hide();
        text->hide();
        date->hide();
        if (options.dateCheck) {
            BindField(date, FieldFlag::FocusColours);
            BindLeaveCheck(date, [panel, date] { return panel->CheckDate(date); });
        }
        connect(date, &QLineEdit::textEdited, this, [this, k] { m_unshown.remove(k); });
        Label22 << label;
        txtfield << text;
        mskDay << date;
    }
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(kLeftColumn, 1);

    Fields = ReadUserFields(userId);
    const QList<UserFieldDef>& fields = Fields;
    UserFieldCount = int(fields.size());
    for (int k = 0; k < fields.size(); ++k) {
        UserFieldType << fields[k].dataType;
        if (k >= kMaxUserFields) continue; // no slot beyond the seventh
        Label22[k]->setText(fields[k].name);
        Label22[k]->show();
        (fields[k].dataType == kUserFieldDate ? mskDay[k] : txtfield[k])->show();
    }
}

void UserFieldSlots::Clear() {
    for (int k = 0; k < kMaxUserFields; ++k) {
        txtfield[k]->clear();
        mskDay[k]->clear();
    }
    m_unshown.clear();
}

void UserFieldSlots::Load(int id) {
    if (UserFieldCount <= 0) return;
    const std::optional<FieldValueRow> row = ReadFieldValues(id);
    if (!row) return;
    for (int k = 0; k < kMaxUserFields; ++k) {
        const QString value = row->field[size_t(k)];
        if (value.isNull()) continue;
        if (k < UserFieldType.size() && UserFieldType[k] == kUserFieldDate) {
            if (const std::optional<QString> shown = ShownDate(value))
                mskDay[k]->setText(*shown);
            else if (!IsEmptyMask(value))
                m_unshown.insert(k, value);
        } else {
            txtfield[k]->setText(value);
        }
    }
}

FieldValueRow UserFieldSlots::CollectUserFieldValues(int id) const {
    FieldValueRow row;
    row.id = id;
    for (int k = 0; k < kMaxUserFields; ++k) {
        if (!txtfield[k]->text().isEmpty() || !IsEmptyMask(mskDay[k]->displayText()) || m_unshown.contains(k))
            row.present = true;
        if (k >= UserFieldCount) continue;
        if (UserFieldType[k] == kUserFieldDate)
            row.field[size_t(k)] = m_unshown.value(k, mskDay[k]->displayText());
        else
            row.field[size_t(k)] = txtfield[k]->text();
    }
    return row;
}
