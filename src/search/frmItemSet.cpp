/*
 * Window for the user's own contact fields. A three-column grid lists each field's name, type text
 * and description, and m_listedCodes keeps their FieldCodes in row order. A click on a row, or
 * leaving the name box with a matching name, selects a field: it fills the type and description
 * and sets m_selectedFieldCode. Add, change and delete first run the leave check. They then pass
 * the boxes to the fieldsettings functions, show refusals through Allowed, and reload the list
 * after a stored or failed change. Cancel clears the boxes and the selection, and close unloads
 * the window.
 */
#include "search/frmItemSet.h"

#include "ui_frmItemSet.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "search/fieldsettings.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/placement.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr struct {
    const char16_t* title;
    // Each column's width in twips, handed to SetColWidth.
    int twips;
} kColumns[] = {{u"필드명", 1260}, {u"데이터형", 1080}, {u"설명", 2550}};

void FillDataTypeCombo(QComboBox* combo) {
    combo->clear();
    combo->addItems(DataTypeTexts());
    // New and cancelled entries start on code 3, "문  자".
    combo->setCurrentText(DataTypeText(3));
}

} // namespace

frmItemSet::frmItemSet(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::frmItemSet>()) {
    ui->setupUi(this);
    setObjectName(u"frmItemSet"_s);
    FG = ui->FG;
    txtFieldName = ui->txtFieldName;
    cmbDataType = ui->cmbDataType;
    txtUsedString = ui->txtUsedString;
    pctInput = ui->pctInput;
    pctModify = ui->pctModify;
    pctDelete = ui->pctDelete;
    pctCancel = ui->pctCancel;
    pctExit = ui->pctExit;

    pctInput->setFaces(u"추가"_s, 1, 2);
    pctModify->setFaces(u"수정"_s, 3, 4);
    pctDelete->setFaces(u"삭제"_s, 5, 6);
    pctCancel->setFaces(u"취소"_s, 7, 8);
    pctExit->setFaces(u"닫기"_s, 9, 10);

    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetCols(int(std::size(kColumns)));
    // Only the fixed title row. ShowFieldList adds the fields below it.
    FG->SetRows(1);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        FG->SetTextMatrix(0, c, QString::fromUtf16(kColumns[c].title));
        FG->SetColWidth(c, kColumns[c].twips);
        FG->SetColFitShown(c, true);
    }
    FG->SetSelectionMode(FlexGrid::SelectionByRow);

    // The type is typed or chosen; what is typed is neither completed nor
    // added to the list.
    cmbDataType->setCompleter(nullptr);
    cmbDataType->setInsertPolicy(QComboBox::NoInsert);
    // The boxes react to no keys of their own: colours, selection and the
    // Hangul mode only.
    BindField(txtFieldName, FieldFlag::FocusColours | FieldFlag::Hangul);
    BindField(txtUsedString, FieldFlag::FocusColours | FieldFlag::Hangul);
    BindField(cmbDataType, FieldFlag::FocusColours);
    // Returning true never holds focus in the box. The check only runs the name lookup before a
    // button acts.
    BindLeaveCheck(txtFieldName, [this] {
        txtFieldName_LostFocus();
        return true;
    });

    connect(FG, &FlexGrid::Click, this, &frmItemSet::FG_Click);
    connect(FG, &FlexGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) FG_Click();
    });
    connect(pctInput, &PictureButton::released, this, &frmItemSet::pctInput_Release);
    connect(pctModify, &PictureButton::released, this, &frmItemSet::pctModify_Release);
    connect(pctDelete, &PictureButton::released, this, &frmItemSet::pctDelete_Release);
    connect(pctCancel, &PictureButton::released, this, &frmItemSet::pctCancel_Release);
    connect(pctExit, &PictureButton::released, this, &frmItemSet::pctExit_Release);

    // The load.
    FillDataTypeCombo(cmbDataType);
    ShowFieldList();
    // 0 means no field is selected. Change and delete refuse with a message until a row or a
    // matching name sets it.
    m_selectedFieldCode = 0;
    SetFormFont(this);
    adjustSize();
    PlaceBesideMain(this);
}

frmItemSet::~frmItemSet() = default;

void frmItemSet::ShowFieldList() {
    // Only the list is rebuilt. The boxes and m_selectedFieldCode stay as they were, even after a
    // delete.
    FG->SetRows(1);
    m_listedCodes.clear();
    QList<QStringList> rows;
    for (const UserFieldDef& field : ReadUserFields(gUserID)) {
        rows.append({field.name, DataTypeText(field.dataType), field.usedString});
        m_listedCodes.append(field.fieldCode);
    }
    FG->AddRows(rows);
}

// The name box is left as the caller set it: the typed name, or the text of the clicked row.
void frmItemSet::Select(const UserFieldDef& field) {
    m_selectedFieldCode = field.fieldCode;
    cmbDataType->setCurrentText(DataTypeText(field.dataType));
    txtUsedString->setText(field.usedString);
}

void frmItemSet::txtFieldName_LostFocus() {
    // With no match the earlier selection stays. A new name typed over a selected field therefore
    // renames that field on change.
    if (const std::optional<UserFieldDef> field = LookupField(gUserID, txtFieldName->text())) Select(*field);
}

void frmItemSet::FG_Click() {
    const int row = FG->Row();
    // Row 0 is the title, and grid row r pairs with m_listedCodes[r - 1].
    if (row < 1 || row > int(m_listedCodes.size())) return;
    txtFieldName->setText(FG->TextMatrix(row, 0));
    // The clicked field itself, also when its stored name has blanks around
    // it that a lookup by the typed text would not match.
    for (const UserFieldDef& field : ReadUserFields(gUserID)) {
        if (field.fieldCode == m_listedCodes.at(row - 1)) {
            Select(field);
            return;
        }
    }
}

namespace {

// The message of a refused add, change or delete; true when it was allowed.
// A failed statement shows nothing of its own.
bool Allowed(FieldChange result) {
    QString text;
    switch (result) {
    case FieldChange::Done:
        return true;
    case FieldChange::TooMany:
        text = u"사용자정의필드는 7개까지만 입력할 수 있습니다."_s;
        break;
    case FieldChange::EmptyName:
        text = u"필드명을 입력하시요!"_s;
        break;
    case FieldChange::Duplicate:
        text = u"같은 이름의 필드가 존재합니다.."_s;
        break;
    case FieldChange::NotLast:
        text = u"마지막 필드만 삭제할 수 있습니다."_s;
        break;
    // The buttons check the selection themselves before calling, and a failure is already logged,
    // so neither shows a message here.
    case FieldChange::NotSelected:
    case FieldChange::Failed:
        return false;
    }
    MsgInfo(text);
    return false;
}

} // namespace

void frmItemSet::pctInput_Release() {
    if (!PassLeaveCheck(this)) return;
    const FieldChange result =
        AddField(gUserID, txtFieldName->text(), cmbDataType->currentText(), txtUsedString->text());
    // A failed add also reloads the list, so the grid shows what the database holds. A refusal
    // keeps the list and the boxes as they are.
    if (result == FieldChange::Failed || Allowed(result)) {
        ShowFieldList();
        return;
    }
    // Focus returns to the empty name box so the name can be typed at once.
    if (result == FieldChange::EmptyName) txtFieldName->setFocus();
}

void frmItemSet::pctModify_Release() {
    if (!PassLeaveCheck(this)) return;
    if (m_selectedFieldCode == 0) {
        MsgInfo(u"수정할 필드를 선택하십시요!"_s);
        return;
    }
    const FieldChange result = ChangeField(gUserID, m_selectedFieldCode, txtFieldName->text(),
                                           cmbDataType->currentText(), txtUsedString->text());
    if (result == FieldChange::Failed || Allowed(result)) ShowFieldList();
}

void frmItemSet::pctDelete_Release() {
    if (!PassLeaveCheck(this)) return;
    if (m_selectedFieldCode == 0) {
        MsgInfo(u"삭제할 필드를 선택하십시요!"_s);
        return;
    }
    // The check comes before the question, so the question is asked only for the user's last
    // field.
    if (!Allowed(CheckDeleteField(gUserID, m_selectedFieldCode))) return;
    if (MsgBox(u"정말 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) return;
    // The list reloaded next shows whether the field went, whatever DeleteField returns.
    DeleteField(gUserID, m_selectedFieldCode);
    ShowFieldList();
}

void frmItemSet::pctCancel_Release() {
    txtFieldName->clear();
    txtUsedString->clear();
    // Back to the starting type, as in the load.
    cmbDataType->setCurrentText(DataTypeText(3));
    m_selectedFieldCode = 0;
}

void frmItemSet::pctExit_Release() {
    UnloadForm(this);
}

void RegisterItemSetWindow() {
    // A second call finds the window registered and changes nothing.
    if (!IsWindowRegistered(u"frmItemSet"_s)) RegisterWindow<frmItemSet>();
}
