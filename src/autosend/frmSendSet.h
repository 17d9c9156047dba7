#pragma once
// "자동발송관리": the user's automatic-sending rules. The list across the top
// (FG) shows each rule with its on/off box; the editor types a rule or shows
// a listed one for a change or a delete; the preview (FG1) shows, for the
// date in DTPDate, the contacts of a saved rule, of every listed rule or of
// the rule in the editor with the message each would get, and writes
// nothing. A work window: one instance, maximised inside the main window,
// with the picture toolbar. The rules it applies live in
// autosend/ruleeditor.h.

#include "autosend/ruleeditor.h"
#include "shell/windowprocs.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class frmSendSet;
}

class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Opens the message library for the rule editor with a starting text (empty:
// none) and returns the page count handed back.
using RuleLibraryOpener = std::function<int(const QString& startText)>;
// Tests replace the opening; an empty function restores the library. Returns
// the previous opener.
RuleLibraryOpener SetRuleLibraryOpener(RuleLibraryOpener opener);

class frmSendSet : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the lists filled, "AND" and "매일" chosen, the conditions
    // empty, today in DTPDate and the user's rules listed.
    explicit frmSendSet(QWidget* parent = nullptr);
    ~frmSendSet() override;

    PictureMenuBar* pctMenuBar;
    FlexGrid* FG;
    FlexGrid* FG1;
    QDateEdit* DTPDate;
    QLabel* lblListCount;
    QCheckBox* chkView;
    std::array<PictureButton*, 2> pctView;
    QLineEdit* txtSendName;
    QLineEdit* txtTarget;
    QComboBox* Combo2;
    std::array<QComboBox*, 3> Combo1;
    std::array<QLineEdit*, 3> Text3;
    std::array<QPushButton*, 2> cmdCompare;
    QComboBox* cmbFromTo;
    QLabel* Label11_1; // "(발송일기준)"
    QComboBox* cmbInterval;
    QComboBox* cmbSendDate;
    QLineEdit* txtTime;
    QLineEdit* txtMinute;
    PictureButton* pctInputMsg;
    PictureButton* pctInput;
    PictureButton* pctChange;
    PictureButton* pctDelete;
    PictureButton* pctCancel;
    PictureButton* pctSave;
    PictureButton* pctExit;
    QLineEdit* txtRow; // hidden: the list row of the rule in the editor

    // The operator codes of conditions 1 and 2 and the rule's message.
    const std::array<int, 2>& OpCode() const { return m_values.OpCode; }
    const QString& RuleMessage() const { return m_values.RuleMessage; }
    // The rule last loaded from the list or stored; empty when none.
    const QString& LoadedRule() const { return m_loaded; }

    // The editor's controls as values.
    RuleEditorValues EditorValues() const;

    // Checks the editor and stores it as a new rule; true when stored.
    bool SaveRule();
    void ShowRuleList();
    void ClearEditor();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Selects index in combo and runs its handler once, changed or not.
    void Select(QComboBox* combo, int index);
    void cmbInterval_Click();
    void Combo1_Click(int index);
    void cmdCompare_Click(int index);
    void pctInputMsg_Release();
    void pctInput_Release();
    void pctChange_Release();
    void pctDelete_Release();
    void pctSave_Release();
    void pctExit_Release();
    void pctView_Release(int index);
    void FG_Click();
    void FG_RowColChange();

    void LoadRule(const QString& name);
    void ShowPreview();
    void AddPreview(const Preview& preview);
    bool Refused(const std::optional<RuleRefusal>& refusal);
    void ShowStoreFailure(const RuleStoreResult& result);
    int ListRowOf(const QString& name) const;
    void SelectListRow(int row);
    void ShowDateInputs();

    std::unique_ptr<Ui::frmSendSet> ui;
    RuleEditorValues m_values; // OpCode and RuleMessage live here; the rest in the controls
    QString m_loaded;
};

// Makes frmSendSet reachable from "자동발송 설정" (menu 도구). Calling it again
// changes nothing.
void RegisterSendSetWindow();
