/*
 * Edits the user's automatic send rules through a list grid of stored rules (FG), an editor for
 * one rule, and a preview grid (FG1) of the recipients a rule finds on a chosen date. Clicking a
 * list row loads that rule into the editor and keeps its name in m_loaded. Change and Delete act
 * only on m_loaded, while Input stores the editor as a new rule, and every store passes CheckRule
 * first. Combo boxes are filled and set with their signals blocked, and Select then runs their
 * click handler by hand so that dependent fields follow. m_values carries what no editor widget
 * shows: the rule's message and its operator codes.
 */
#include "autosend/frmSendSet.h"

#include "ui_frmSendSet.h"

#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/mergefields.h"
#include "sms/frmMessage.h"
#include "sms/messagepages.h"
#include "spreadsheet/spamlist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Function-local static, empty until SetRuleLibraryOpener sets one; OpenLibrary tests it before
// each use.
RuleLibraryOpener& LibraryOpener() {
    static RuleLibraryOpener opener;
    return opener;
}

// Returns the count of pages picked, which pctInputMsg_Release checks; with no opener set, the
// message library opens as called from the rule editor.
int OpenLibrary(const QString& startText) {
    if (LibraryOpener()) return LibraryOpener()(startText);
    return OpenMessageLibrary(MsgLibraryCaller::RuleEditor, startText);
}

void SetupButton(PictureButton* button, const QString& caption, int normal, int pressed) {
    button->setCaption(caption);
    button->setImages(normal, pressed);
}

// Blocked while refilling, so no handler sees the transient empty box; callers set the index
// afterwards through Select, which runs the handler itself.
void Fill(QComboBox* combo, const QStringList& items) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
}

// Rule list columns.
enum { kColUse, kColName, kColTarget, kColSchedule, kColMessage, kListCols };

} // namespace

// Returns the opener it replaced so a caller can put it back; setting an empty opener brings back
// the default library.
RuleLibraryOpener SetRuleLibraryOpener(RuleLibraryOpener opener) {
    RuleLibraryOpener previous = std::move(LibraryOpener());
    LibraryOpener() = std::move(opener);
    return previous;
}

frmSendSet::frmSendSet(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmSendSet>()) {
    ui->setupUi(this);
    setObjectName(u"frmSendSet"_s);
    // The bar goes first in the form's layout, which this code takes to be a vertical box.
    pctMenuBar = new PictureMenuBar(this);
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(0, pctMenuBar);

    // Aliases of the generated widgets; the handlers below use these names, and the array members
    // index the numbered copies.
    FG = ui->FG;
    FG1 = ui->FG1;
    DTPDate = ui->DTPDate;
    lblListCount = ui->lblListCount;
    chkView = ui->chkView;
    pctView = {ui->pctView_0, ui->pctView_1};
    txtSendName = ui->txtSendName;
    txtTarget = ui->txtTarget;
    Combo2 = ui->Combo2;
    Combo1 = {ui->Combo1_0, ui->Combo1_1, ui->Combo1_2};
    Text3 = {ui->Text3_0, ui->Text3_1, ui->Text3_2};
    cmdCompare = {ui->cmdCompare_0, ui->cmdCompare_1};
    cmbFromTo = ui->cmbFromTo;
    Label11_1 = ui->Label11_1;
    cmbInterval = ui->cmbInterval;
    cmbSendDate = ui->cmbSendDate;
    txtTime = ui->txtTime;
    txtMinute = ui->txtMinute;
    pctInputMsg = ui->pctInputMsg;
    pctInput = ui->pctInput;
    pctChange = ui->pctChange;
    pctDelete = ui->pctDelete;
    pctCancel = ui->pctCancel;
    pctSave = ui->pctSave;
    pctExit = ui->pctExit;
    txtRow = ui->txtRow;
    // The array members keep the names the window's description gives them.
    for (int i = 0; i < 2; ++i) {
        pctView[i]->setObjectName(u"pctView(%1)"_s.arg(i));
        cmdCompare[i]->setObjectName(u"cmdCompare(%1)"_s.arg(i));
    }
    for (int i = 0; i < 3; ++i) {
        Combo1[i]->setObjectName(u"Combo1(%1)"_s.arg(i));
        Text3[i]->setObjectName(u"Text3(%1)"_s.arg(i));
    }
    // txtRow holds the selected list row as text, hidden; LoadRule saves and restores it around
    // ClearEditor.
    txtRow->setVisible(false);
    // Two-digit boxes stay narrow, so the message button keeps its room.
    for (QLineEdit* field : {txtTime, txtMinute, Text3[2]})
        field->setMaximumWidth(field->fontMetrics().horizontalAdvance(u"0000"_s) + 12);

    // Each button gets a caption and a pair of image numbers, normal then pressed.
    SetupButton(pctExit, u"닫기"_s, 1, 2);
    SetupButton(pctView[0], u"미리보기"_s, 3, 4);
    SetupButton(pctView[1], u"미리보기"_s, 3, 4);
    SetupButton(pctInputMsg, u"메세지"_s, 5, 6);
    SetupButton(pctInput, u"입력"_s, 7, 8);
    SetupButton(pctChange, u"변경"_s, 9, 10);
    SetupButton(pctDelete, u"삭제"_s, 11, 12);
    SetupButton(pctCancel, u"취소"_s, 13, 14);
    SetupButton(pctSave, u"저장"_s, 15, 16);
    // Storing the on/off boxes is no user action for the idle counter.
    pctSave->setResetsIdle(false);

    for (QLineEdit* field : {txtSendName, txtTarget, Text3[0], Text3[1]})
        BindField(field, FieldFlag::FocusColours);
    for (QLineEdit* field : {txtTime, txtMinute, Text3[2]})
        BindField(field, FieldFlag::FocusColours | FieldFlag::DigitsOnly);
    SetupDateBox(DTPDate);
    BindField(DTPDate, FieldFlag::EnterMoves);

    // One fixed header row and no fixed column; ShowRuleList sets the data rows.
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetCols(kListCols);
    FG->SetRows(1);
    const QStringList headers{u"적용"_s, u"발 송 명"_s, u"대  상"_s, u"발송일시"_s, u"메세지 내용"_s};
    const int widths[kListCols] = {900, 1875, 1710, 1290, 4995};
    for (int c = 0; c < kListCols; ++c) {
        FG->SetTextMatrix(0, c, headers.at(c));
        FG->SetColWidth(c, widths[c]);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
        FG->SetColAlignment(c, c == kColMessage ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    // The use column shows a check box per row, read back by pctSave_Release.
    FG->SetColBoolean(kColUse, true);
    // The rule's name, target and moment ("매월 15일 10:00") whole; the
    // message takes the room a larger window gives.
    for (int c = 0; c < kListCols; ++c)
        FG->SetColFitShown(c, c != kColUse && c != kColMessage);
    FG->SetColFitFree(kColMessage, true);
    // FG_RowColChange keeps this mode for every column except kColUse, where it sets 2.
    FG->SetEditable(0);

    FG1->SetFixedRows(1);
    FG1->SetFixedCols(0);
    FG1->SetCols(3);
    FG1->SetRows(1);
    const QStringList previewHeaders{u"이름"_s, u"발송일시"_s, u"메세지"_s};
    const int previewWidths[3] = {825, 1245, 3045};
    for (int c = 0; c < 3; ++c) {
        FG1->SetTextMatrix(0, c, previewHeaders.at(c));
        FG1->SetColWidth(c, previewWidths[c]);
    }
    FG1->SetColAlignment(0, Qt::AlignCenter);
    FG1->SetColFitShown(0, true);
    FG1->SetColFitShown(1, true);
    FG1->SetColFitFree(2, true);

    // User picks reset IdleCount before running the handler; Select runs the same handlers without
    // touching the counter.
    connect(cmbInterval, &QComboBox::activated, this, [this] {
        IdleCount = 0;
        cmbInterval_Click();
    });
    for (int i = 0; i < 3; ++i)
        connect(Combo1[i], &QComboBox::activated, this, [this, i] {
            IdleCount = 0;
            Combo1_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(cmdCompare[i], &QPushButton::clicked, this, [this, i] {
            IdleCount = 0;
            cmdCompare_Click(i);
        });
        // The preview buttons leave IdleCount as it is.
        connect(pctView[i], &PictureButton::released, this, [this, i] { pctView_Release(i); });
    }
    connect(pctInputMsg, &PictureButton::released, this, &frmSendSet::pctInputMsg_Release);
    connect(pctInput, &PictureButton::released, this, &frmSendSet::pctInput_Release);
    connect(pctChange, &PictureButton::released, this, &frmSendSet::pctChange_Release);
    connect(pctDelete, &PictureButton::released, this, &frmSendSet::pctDelete_Release);
    connect(pctCancel, &PictureButton::released, this, &frmSendSet::ClearEditor);
    connect(pctSave, &PictureButton::released, this, &frmSendSet::pctSave_Release);
    connect(pctExit, &PictureButton::released, this, &frmSendSet::pctExit_Release);
    connect(FG, &FlexGrid::Click, this, &frmSendSet::FG_Click);
    connect(FG, &FlexGrid::RowColChange, this, &frmSendSet::FG_RowColChange);

    // The load.
    WorkWindow(this, WorkWindowEvent::Load);
    // Items are filled before any Select, because cmbInterval_Click refills cmbSendDate and
    // cmbFromTo from the chosen interval and Combo1_Click reads the chosen kind.
    Fill(Combo2, JoinItems());
    Fill(cmbInterval, IntervalItems());
    Select(Combo2, 0);
    Select(cmbInterval, kIntervalDaily);
    DTPDate->setDate(Clock::Today());
    Fill(Combo1[0], AttributeKindItems(gUserID));
    Fill(Combo1[1], AttributeKindItems(gUserID));
    Fill(Combo1[2], DateKindItems(gUserID));
    for (QComboBox* combo : Combo1)
        Select(combo, 0);
    // The default sending moment is 10:00, the same one ClearEditor restores.
    txtTime->setText(u"10"_s);
    txtMinute->setText(u"00"_s);
    ShowRuleList();
}

frmSendSet::~frmSendSet() = default;

void frmSendSet::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

// The blocker ends before the handler runs, so only the direct call below reacts; Combo2 has no
// handler and is just set.
void frmSendSet::Select(QComboBox* combo, int index) {
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
    if (combo == cmbInterval) cmbInterval_Click();
    for (int i = 0; i < 3; ++i)
        if (combo == Combo1[i]) Combo1_Click(i);
}

// Starts from m_values so the rule message and operator codes come along; andJoin is true for
// every index but 1, including -1 on an empty box.
RuleEditorValues frmSendSet::EditorValues() const {
    RuleEditorValues v = m_values;
    v.sendName = txtSendName->text();
    v.target = txtTarget->text();
    v.interval = cmbInterval->currentIndex();
    v.andJoin = Combo2->currentIndex() != 1;
    for (int i = 0; i < 3; ++i) {
        v.kind[i] = Combo1[i]->currentText();
        v.kindIndex[i] = Combo1[i]->currentIndex();
        v.value[i] = Text3[i]->text();
    }
    v.period = cmbFromTo->currentIndex();
    v.sendDay = cmbSendDate->currentIndex();
    v.hour = txtTime->text();
    v.minute = txtMinute->text();
    return v;
}

// Example: choosing the daily interval refills both lists for it, selects their first items and
// shows the day count Text3[2].
void frmSendSet::cmbInterval_Click() {
    const int interval = cmbInterval->currentIndex();
    Fill(cmbSendDate, SendDayItems(interval));
    Fill(cmbFromTo, PeriodItems(interval));
    // An interval that yields no items leaves the box with no selection (-1).
    cmbSendDate->setCurrentIndex(cmbSendDate->count() ? 0 : -1);
    cmbFromTo->setCurrentIndex(cmbFromTo->count() ? 0 : -1);
    // The day count belongs to the daily interval, whatever the date condition.
    Text3[2]->setVisible(interval == kIntervalDaily);
}

// The period box and its label show only when a date kind past index 0 is chosen; the day count
// also needs the daily interval, so this hides it when there is no date kind, even after
// cmbInterval_Click has shown it.
void frmSendSet::ShowDateInputs() {
    const bool dated = Combo1[2]->currentIndex() > 0;
    cmbFromTo->setVisible(dated);
    Label11_1->setVisible(dated);
    Text3[2]->setVisible(dated && cmbInterval->currentIndex() == kIntervalDaily);
}

// A new kind clears its value, enables it only for a real kind (index above 0), and resets its
// operator to code 0.
void frmSendSet::Combo1_Click(int index) {
    Text3[index]->clear();
    Text3[index]->setEnabled(Combo1[index]->currentIndex() > 0);
    if (index == 2) {
        ShowDateInputs();
        return;
    }
    // Condition 2 chosen while condition 1 is empty: the choice moves up.
    if (index == 1 && Combo1[0]->currentIndex() <= 0 && Combo1[1]->currentIndex() > 0) {
        {
            const QSignalBlocker block0(Combo1[0]);
            const QSignalBlocker block1(Combo1[1]);
            Combo1[0]->setCurrentIndex(Combo1[1]->currentIndex());
            Combo1[1]->setCurrentIndex(0);
        }
        for (QLineEdit* value : {Text3[0], Text3[1]})
            value->clear();
        Text3[1]->setEnabled(false);
        Text3[0]->setEnabled(true);
        cmdCompare[1]->setText(OperatorCaption(0));
        m_values.OpCode[1] = 0;
        index = 0;
    }
    cmdCompare[index]->setText(OperatorCaption(0));
    m_values.OpCode[index] = 0;
}

// The operator cycles only for kinds at index 5 or later that KindHasOperator accepts; for any
// other kind the click does nothing.
void frmSendSet::cmdCompare_Click(int index) {
    if (Combo1[index]->currentIndex() < 5 || !KindHasOperator(gUserID, Combo1[index]->currentText())) return;
    m_values.OpCode[index] = NextOperatorCode(m_values.OpCode[index]);
    cmdCompare[index]->setText(OperatorCaption(m_values.OpCode[index]));
}

void frmSendSet::pctInputMsg_Release() {
    // The library starts from the rule's own message, else from the last pick.
    const int count = OpenLibrary(m_values.RuleMessage);
    // Only a pick of 1 to 3 pages replaces the message; any other count leaves it unchanged.
    if (count >= 1 && count <= 3) m_values.RuleMessage = JoinedMsgPages();
}

// Returns true when a refusal was shown, so the caller stops; RuleField::None shows the message
// without moving focus.
bool frmSendSet::Refused(const std::optional<RuleRefusal>& refusal) {
    if (!refusal) return false;
    MsgInfo(refusal->message);
    QWidget* focus = nullptr;
    switch (refusal->focus) {
    case RuleField::SendName:
        focus = txtSendName;
        break;
    case RuleField::Target:
        focus = txtTarget;
        break;
    case RuleField::Interval:
        focus = cmbInterval;
        break;
    case RuleField::DateKind:
        focus = Combo1[2];
        break;
    case RuleField::Hour:
        focus = txtTime;
        break;
    case RuleField::Period:
        focus = cmbFromTo;
        break;
    case RuleField::SendDay:
        focus = cmbSendDate;
        break;
    case RuleField::None:
        break;
    }
    if (focus) focus->setFocus();
    return true;
}

void frmSendSet::ShowStoreFailure(const RuleStoreResult& result) {
    MsgInfo(DatabaseFailureText(result.error));
}

// Scans from row 1, past the header; returns -1 when no row has the name.
int frmSendSet::ListRowOf(const QString& name) const {
    for (int r = 1; r < FG->Rows(); ++r)
        if (FG->TextMatrix(r, kColName) == name) return r;
    return -1;
}

// A row of 0 or less clears txtRow and leaves the grid's current row where it was.
void frmSendSet::SelectListRow(int row) {
    txtRow->setText(row > 0 ? QString::number(row) : QString());
    if (row > 0) FG->SetRow(row);
}

// After storing, the list is rebuilt and the new rule's row is selected; m_loaded then names it,
// so Change and Delete act on it.
bool frmSendSet::SaveRule() {
    const RuleEditorValues values = EditorValues();
    if (Refused(CheckRule(values, gUserID))) return false;
    const RuleStoreResult stored = InputRule(values, gUserID);
    if (!stored.ok) {
        ShowStoreFailure(stored);
        return false;
    }
    ShowRuleList();
    SelectListRow(ListRowOf(values.sendName));
    m_loaded = values.sendName;
    return true;
}

void frmSendSet::pctInput_Release() {
    SaveRule();
}

// The stored rule is looked up by m_loaded, the name it was loaded under; the editor may rename
// it, and m_loaded follows the new name.
void frmSendSet::pctChange_Release() {
    if (m_loaded.isEmpty()) return;
    const RuleEditorValues values = EditorValues();
    if (Refused(CheckRule(values, gUserID, m_loaded))) return;
    const RuleStoreResult changed = ChangeRule(values, gUserID, m_loaded);
    if (!changed.ok) {
        ShowStoreFailure(changed);
        return;
    }
    ShowRuleList();
    SelectListRow(ListRowOf(values.sendName));
    m_loaded = values.sendName;
}

// Only the deleted row is removed from the grid, without reloading it; a notice from DeleteRule is
// shown after the editor has been cleared.
void frmSendSet::pctDelete_Release() {
    if (m_loaded.isEmpty()) return;
    if (MsgBox(u"정말 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) return;
    const RuleStoreResult deleted = DeleteRule(gUserID, m_loaded);
    if (!deleted.ok) {
        ShowStoreFailure(deleted);
        return;
    }
    const int row = ListRowOf(m_loaded);
    if (row > 0) FG->RemoveItem(row);
    txtRow->clear();
    ClearEditor();
    if (!deleted.notice.isEmpty()) MsgInfo(deleted.notice);
}

// Every row's name and check state go to SaveUseFlags in one call; the list is not reloaded
// afterwards.
void frmSendSet::pctSave_Release() {
    QList<QPair<QString, bool>> flags;
    for (int r = 1; r < FG->Rows(); ++r)
        flags << qMakePair(FG->TextMatrix(r, kColName), FG->CellChecked(r, kColUse) == FlexGrid::Checked);
    const RuleStoreResult saved = SaveUseFlags(gUserID, flags);
    if (!saved.ok) ShowStoreFailure(saved);
}

void frmSendSet::pctExit_Release() {
    close();
}

// Combo boxes are reset through Select so their handlers clear the dependent fields; m_loaded is
// cleared, so Change and Delete do nothing until a rule is loaded again.
void frmSendSet::ClearEditor() {
    for (QLineEdit* field :
         {txtSendName, txtTarget, Text3[0], Text3[1], Text3[2], txtTime, txtMinute, txtRow})
        field->clear();
    Select(cmbInterval, kIntervalDaily);
    for (QComboBox* combo : Combo1)
        Select(combo, 0);
    Select(Combo2, 0);
    m_values.RuleMessage.clear();
    txtTime->setText(u"10"_s);
    txtMinute->setText(u"00"_s);
    m_loaded.clear();
}

void frmSendSet::ShowRuleList() {
    const QList<SendRule> rules = ListSendRules(gUserID);
    if (rules.isEmpty()) return;
    // Sized to the header plus one row per rule, so a shorter list drops any leftover rows.
    FG->SetRows(1 + int(rules.size()));
    for (int i = 0; i < rules.size(); ++i) {
        const SendRule& rule = rules.at(i);
        const int r = i + 1;
        FG->SetCellChecked(r, kColUse, rule.UseFlag ? FlexGrid::Checked : FlexGrid::Unchecked);
        FG->SetTextMatrix(r, kColName, rule.SendName);
        FG->SetTextMatrix(r, kColTarget, rule.Target);
        FG->SetTextMatrix(r, kColSchedule, RuleScheduleText(rule));
        FG->SetTextMatrix(r, kColMessage, rule.message);
    }
}

void frmSendSet::FG_RowColChange() {
    FG->SetEditable(FG->Col() == kColUse ? 2 : 0);
}

// txtRow follows even a header click, but a rule loads only from a data row.
void frmSendSet::FG_Click() {
    IdleCount = 0;
    const int row = FG->Row();
    txtRow->setText(row > 0 ? QString::number(row) : QString());
    if (row < 1 || FG->Rows() < 2) return;
    LoadRule(FG->TextMatrix(row, kColName));
}

// A failed read leaves the editor untouched; txtRow is kept aside because ClearEditor clears it.
void frmSendSet::LoadRule(const QString& name) {
    const std::optional<SendRule> rule = ReadSendRule(gUserID, name);
    if (!rule) return;
    const QString row = txtRow->text();
    // From the cleared editor, so nothing of the previous rule stays.
    ClearEditor();
    txtRow->setText(row);
    const RuleEditorValues v =
        EditorFromRule(*rule, AttributeKindItems(gUserID), DateKindItems(gUserID)).values;
    txtSendName->setText(v.sendName);
    txtTarget->setText(v.target);
    // The interval goes first because its handler refills cmbSendDate and cmbFromTo, and
    // Combo1_Click(2) reads it; the values are set only after the kinds, since Combo1_Click clears
    // them.
    Select(cmbInterval, v.interval);
    Select(Combo2, v.andJoin ? 0 : 1);
    for (int i = 0; i < 3; ++i)
        Select(Combo1[i], v.kindIndex[i]);
    for (int i = 0; i < 3; ++i)
        Text3[i]->setText(v.value[i]);
    cmbFromTo->setCurrentIndex(v.period);
    m_values.RuleMessage = v.RuleMessage;
    cmbSendDate->setCurrentIndex(v.sendDay);
    txtTime->setText(v.hour);
    txtMinute->setText(v.minute);
    // Operator codes come last, because selecting the kinds reset them to 0.
    for (int i = 0; i < 2; ++i) {
        m_values.OpCode[i] = v.OpCode[i];
        cmdCompare[i]->setText(OperatorCaption(v.OpCode[i]));
    }
    m_loaded = rule->SendName;
}

// Rows are appended after those already in FG1, so previewing several rules in a row accumulates
// them, while the count label shows only the latest preview's found.
void frmSendSet::AddPreview(const Preview& preview) {
    if (preview.unread) {
        // Nobody is listed: the count is that of no rows.
        lblListCount->setText(u"0 건"_s);
        MsgInfo(UnreadMergeBox(UnreadMergeStop::NobodyListed, *preview.unread));
        return;
    }
    // One repaint for the whole preview instead of one per cell.
    FG1->setUpdatesEnabled(false);
    int r = FG1->Rows();
    FG1->SetRows(r + int(preview.rows.size()));
    for (const PreviewRow& row : preview.rows) {
        FG1->SetTextMatrix(r, 0, row.name);
        FG1->SetTextMatrix(r, 1, row.date);
        FG1->SetTextMatrix(r, 2, row.message);
        ++r;
    }
    FG1->setUpdatesEnabled(true);
    lblListCount->setText(QString::number(preview.found) + u" 건"_s);
}

// Evaluates the rule stored under the editor's name, not the editor's values; an evaluation that
// is absent or refused adds nothing and shows no message.
void frmSendSet::ShowPreview() {
    const QDate date = DTPDate->date();
    const std::optional<RuleEvaluation> evaluation =
        GetAutoSendList(date.toString(u"yyyy-MM-dd"_s), txtSendName->text());
    if (!evaluation || evaluation->refused) return;
    AddPreview(PreviewRecipients(evaluation->recipients, date, m_values.RuleMessage));
}

// Index 1 previews the editor's rule as it stands; index 0 previews stored rules: the named one,
// or, with chkView checked, every list row loaded in turn, which leaves the last rule in the
// editor and all their recipients in FG1.
void frmSendSet::pctView_Release(int index) {
    FG1->SetRows(1);
    if (!chkView->isChecked() && txtSendName->text().isEmpty()) {
        MsgInfo(u"자료가 없습니다."_s);
        return;
    }
    if (index == 1) {
        // The editor's rule, evaluated as it stands: nothing is stored.
        const RuleEditorValues values = EditorValues();
        if (Refused(CheckRule(values, gUserID))) return;
        const QDate date = DTPDate->date();
        const RuleEvaluation evaluation = EvaluateRuleOn(RuleFromEditor(values, gUserID), date);
        PublishRuleResults(evaluation);
        if (!evaluation.refused)
            AddPreview(PreviewRecipients(evaluation.recipients, date, values.RuleMessage));
        return;
    }
    FG->SetCol(kColName);
    if (!chkView->isChecked()) {
        ShowPreview();
        return;
    }
    for (int r = 1; r < FG->Rows(); ++r) {
        FG->SetRow(r);
        txtRow->setText(QString::number(r));
        LoadRule(FG->TextMatrix(r, kColName));
        ShowPreview();
    }
}

// Registers the window only once, whatever the number of calls.
void RegisterSendSetWindow() {
    if (!IsWindowRegistered(u"frmSendSet"_s)) RegisterWindow<frmSendSet>(StartPaneEffect::HidePaneOnly);
}
