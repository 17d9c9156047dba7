#pragma once
// "사용자정의항목 설정": the user defines up to seven own contact fields,
// each with a name, a data type and a description. A separate window without
// a toolbar, centred over the main window. A stored change is announced
// (shell/userfields.h): the registration, detail and import windows lay
// their own-field slots and columns out again; the search window reads the
// definitions when it loads.
//
// A field is selected by leaving the name box on its name (also when a
// picture button is pressed while the box holds the focus), by a click or
// Enter in the list; Change writes the selected field, so a field is renamed
// by selecting it and typing the new name over the old one.

#include "shell/windowprocs.h"

#include <QWidget>

#include <memory>

class FlexGrid;
struct UserFieldDef;
class PictureButton;
class QComboBox;
class QLineEdit;

namespace Ui {
class frmItemSet;
}

class frmItemSet : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The load: the type list with "문  자" shown, the user's fields listed,
    // nothing selected.
    explicit frmItemSet(QWidget* parent = nullptr);
    ~frmItemSet() override;

    FlexGrid* FG;
    QLineEdit* txtFieldName;
    QComboBox* cmbDataType;
    QLineEdit* txtUsedString;
    PictureButton* pctInput;
    PictureButton* pctModify;
    PictureButton* pctDelete;
    PictureButton* pctCancel;
    PictureButton* pctExit;

    // The FieldCode of the selected field; 0 when none is selected.
    qint64 SelectedFieldCode() const { return m_selectedFieldCode; }

    void ShowFieldList();
    void pctInput_Release();
    void pctModify_Release();
    void pctDelete_Release();
    void pctCancel_Release();
    void pctExit_Release();

private:
    // Selects the field whose name is the name box's text (as typed); nothing
    // changes when none has it.
    void txtFieldName_LostFocus();
    // The name box takes the current row's name and that field is selected.
    void FG_Click();
    void Select(const UserFieldDef& field);

    std::unique_ptr<Ui::frmItemSet> ui;
    qint64 m_selectedFieldCode = 0;
    QList<qint64> m_listedCodes; // FieldCode of each listed row, in grid order
};

// Makes the window reachable from "관리항목 설정". Calling it again changes
// nothing.
void RegisterItemSetWindow();
