/*
 * Builds the recipient picker into the areas the host window hands it and wires its events: panel
 * buttons, the folder tree and initial-consonant index sharing one place, the simple search, the
 * result grid laid out from a PickerFormat, and the mark and add buttons. Each listing replaces
 * the grid's rows through ShowRecords with every row unmarked, and clicks on the mark column
 * toggle marks as the format allows. Single rows, marked rows and folder contacts are added
 * through a hand-over, an SmsHandOver over host.lists unless the host brings one, while a typed
 * number goes straight to AddTyped.
 */
#include "sms/RecipientPicker.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "shell/progress.h"
#include "sms/GroupFolderPopup.h"
#include "sms/RecipientLists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTreeWidget>
#include <qdrawutil.h>

using namespace Qt::Literals::StringLiterals;

// ---- the picker ----------------------------------------------------------------

namespace {

const QString kMarkOnText = QString(QChar(kMarkOn));
const QString kMarkOffText = QString(QChar(kMarkOff));

PictureButton* MakeButton(QWidget* area, const QString& name, const QString& caption, int normal, int pressed,
                          QWidget* window = nullptr) {
    // A button whose window left it no area stays hidden in the window.
    auto* button = new PictureButton(caption, normal, pressed, area ? area : window);
    button->setObjectName(name);
    // An area without layout keeps the button as a child at its own place.
    if (area && area->layout()) area->layout()->addWidget(button);
    if (!area) button->hide();
    return button;
}

void AddTo(QWidget* area, QWidget* widget) {
    if (!area) return;
    // Without an area the widget is laid out nowhere; a grid layout stacks every widget in cell
    // (0, 0), any other layout appends it.
    if (auto* grid = qobject_cast<QGridLayout*>(area->layout())) {
        // The panels share one place, sized for the largest of them, so the
        // window keeps its layout when they take turns.
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        grid->addWidget(widget, 0, 0);
    } else if (area->layout()) {
        area->layout()->addWidget(widget);
    }
}

} // namespace

RecipientPicker::RecipientPicker(const RecipientPickerHost& host, const PickerFormat& format)
    : QObject(host.window), m_host(host), m_format(format) {
    setObjectName(u"RecipientPicker"_s);
    // m_host is the picker's copy of host, so the hand-over made here lives with the picker; it
    // must exist before the popup asks it for captions and before Attached at the end.
    if (!m_host.handOver) m_host.handOver = std::make_shared<SmsHandOver>(host.lists);

    // Panel buttons.
    pctGroup = MakeButton(host.panelButtons, u"pctGroup"_s, u"그룹별"_s, 3, 4);
    pctHanIndex = MakeButton(host.panelButtons, u"pctHanIndex"_s, u"가나다순"_s, 7, 8);
    pctCondition = MakeButton(host.panelButtons, u"pctCondition"_s, u"조건검색"_s, 5, 6);
    pctCondition->setEnabled(false);

    // The folder tree and the index, in one place; the tree shows first.
    TV = new QTreeWidget(host.panels);
    TV->setObjectName(u"TV"_s);
    TV->setHeaderHidden(true);
    TV->setColumnCount(1);
    TV->setSelectionMode(QAbstractItemView::SingleSelection);
    TV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AddTo(host.panels, TV);

    auto* bar = new IndexBar(kIndexEntries / 2, true, host.panels);
    bar->setObjectName(u"pnlHanIndex"_s);
    pnlHanIndex = bar;
    pctHIndex = bar->pctHIndex;
    Lblitem = bar->Lblitem;
    connect(bar, &IndexBar::listRequested, this, &RecipientPicker::Lblitem_Click);
    AddTo(host.panels, pnlHanIndex);
    // Hidden after being laid out, so the tree shows first while the bar still holds its share of
    // the place.
    pnlHanIndex->hide();

    // The simple search.
    Combo1 = new QComboBox(host.search);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    AddTo(host.search, Combo1);
    Text9 = new QLineEdit(u"검색어"_s, host.search);
    Text9->setObjectName(u"Text9"_s);
    AddTo(host.search, Text9);
    BindField(Text9, FieldFlag::FocusColours | FieldFlag::Hangul);
    pctSearch = MakeButton(host.search, u"pctSearch"_s, u"검색"_s, 13, 14);

    // The result grid: one header row, the format's columns.
    FG = new FlexGrid(host.result);
    FG->setObjectName(u"FG"_s);
    // One fixed row holds the headers; SetRows(1) starts the grid with no data row.
    FG->SetCols(int(m_format.columns.size()));
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetRows(1);
    FG->SetSelectionMode(FlexGrid::SelectionByRow);
    // Widths are in twips as the format gives them; a centred column centres both its cells and
    // its header.
    for (int c = 0; c < m_format.columns.size(); ++c) {
        const PickerColumn& column = m_format.columns.at(c);
        FG->SetTextMatrix(0, c, column.header);
        FG->SetColWidth(c, column.twips);
        FG->SetColHidden(c, column.hidden);
        if (column.centred) {
            FG->SetColAlignment(c, Qt::AlignCenter);
            FG->SetFixedAlignment(c, Qt::AlignCenter);
        }
    }
    AddTo(host.result, FG);

    pctSelAll = MakeButton(host.selButtons, u"pctSelAll"_s, u"전체선택"_s, 15, 16);
    pctSelCan = MakeButton(host.selButtons, u"pctSelCan"_s, u"선택취소"_s, 17, 18);
    pctSelAdd = MakeButton(host.selButtons, u"pctSelAdd"_s, u"선택추가"_s, 19, 20);
    pctAdd = MakeButton(host.add, u"pctAdd"_s, u"추가"_s, 21, 22, host.window);
    if (host.txtSendNo) BindField(host.txtSendNo, FieldFlag::FocusColours);

    popup = new GroupFolderPopup(TV,
                                 GroupFolderPopup::RegistItem | GroupFolderPopup::RenameItem |
                                     GroupFolderPopup::DeleteItem | GroupFolderPopup::ContactsItem,
                                 m_host.handOver->PopupCaptions(), this);
    // The popup's contacts item hands the chosen folder's ID to the hand-over through
    // AddFolderToLists.
    popup->setContactsAction([this](int folderId) { AddFolderToLists(folderId); });

    connect(pctGroup, &PictureButton::released, this, &RecipientPicker::pctGroup_Release);
    connect(pctHanIndex, &PictureButton::released, this, &RecipientPicker::pctHanIndex_Release);
    connect(TV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TV_NodeClick(node); });
    connect(pctSearch, &PictureButton::released, this, &RecipientPicker::pctSearch_Release);
    // The view's click comes on the release over the pressed cell, and not
    // again after a double-click; the double-click follows one click.
    connect(FG, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { FG_Click(index.row() + FG->FixedRows(), index.column()); });
    // The model row counts from the first data row; adding FixedRows gives the grid row the
    // handlers check, so with one header row model row 0 is grid row 1.
    connect(FG, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { FG_DblClick(index.row() + FG->FixedRows(), index.column()); });
    connect(pctSelAll, &PictureButton::released, this, &RecipientPicker::pctSelAll_Release);
    connect(pctSelCan, &PictureButton::released, this, &RecipientPicker::pctSelCan_Release);
    connect(pctSelAdd, &PictureButton::released, this, &RecipientPicker::pctSelAdd_Release);
    connect(pctAdd, &PictureButton::released, this, &RecipientPicker::pctAdd_Release);
    if (host.lstName)
        connect(host.lstName, &QAbstractItemView::doubleClicked, this, &RecipientPicker::lstName_DblClick);
    // Last, since the hand-over may reach the picker's buttons, as SmsHandOver does with
    // pctSelAdd.
    m_host.handOver->Attached(*this);
}

RecipientPicker::~RecipientPicker() = default;

// A format's own list is fixed and starts on its first field. The SMS list stays editable with
// nothing chosen and "선택" as its text, which names no field, so until a field is picked a search
// lists every contact.
void RecipientPicker::FillSearchFieldList() {
    if (!m_format.searchFields.isEmpty()) {
        Combo1->setEditable(false);
        Combo1->addItems(m_format.searchFields);
        Combo1->setCurrentIndex(0);
        return;
    }
    Combo1->addItems(SearchFieldCaptions());
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(u"선택"_s);
}

// Rows below the header; 0 for a grid showing only its header.
int RecipientPicker::DataRows() const {
    return FG->Rows() - FG->FixedRows();
}

void RecipientPicker::ShowRecords(const PickerRecords& records) {
    const int fixed = FG->FixedRows();
    const bool updates = FG->updatesEnabled();
    // Painting is held off while the rows fill and then put back as it was, so a caller that had
    // it off keeps it off.
    FG->setUpdatesEnabled(false);
    // Shrinking to the header first drops every old row, so no cell of an earlier listing survives
    // in the new rows.
    FG->SetRows(fixed);
    FG->SetRows(fixed + int(records.size()));
    int row = fixed;
    for (const QStringList& values : records) {
        const QStringList cells = m_format.cells(values);
        for (int c = 0; c < cells.size(); ++c)
            FG->SetTextMatrix(row, c, cells.at(c));
        // Every new row starts unmarked.
        FG->SetTextMatrix(row, m_format.markColumn, kMarkOffText);
        ++row;
    }
    FG->setUpdatesEnabled(updates);
}

// ---- panels ----------------------------------------------------------------------

void RecipientPicker::ShowPanel(QWidget* panel) {
    // The condition panel, where the window has one, takes turns with these.
    QWidget* condition = m_host.window ? m_host.window->findChild<QWidget*>(u"pnlCondition"_s) : nullptr;
    if (condition) condition->hide();
    // The callers pass the tree or the index bar; the other one is hidden, and since both keep
    // their size when hidden, the window does not move.
    TV->setVisible(panel == TV);
    pnlHanIndex->setVisible(panel == pnlHanIndex);
    panel->raise();
}

void RecipientPicker::pctGroup_Release() {
    ShowPanel(TV);
}

void RecipientPicker::pctHanIndex_Release() {
    ShowPanel(pnlHanIndex);
}

void RecipientPicker::pctHIndex_Click(int index) {
    // The cast holds because pnlHanIndex is always the IndexBar made in the constructor.
    static_cast<IndexBar*>(pnlHanIndex)->pctHIndex_Click(index);
}

void RecipientPicker::Lblitem_Click(int index) {
    // Entry 0 lists every contact, 1 to 14 one consonant each, 15 the rest.
    ShowRecords(ListIndexContacts(m_format.select, gUserID, index));
}

void RecipientPicker::TV_NodeClick(QTreeWidgetItem* node) {
    const int folderId = FolderNodeID(node);
    // A node that is no folder leaves the grid as it is.
    if (folderId < 0) return;
    ShowRecords(ListFolderContacts(m_format.select, gUserID, folderId));
}

void RecipientPicker::pctSearch_Release() {
    // The combo's current text goes as the field text, matched exactly, and the typed word as the
    // pattern.
    ShowRecords(SearchContacts(m_format.select, gUserID, Combo1->currentText(), Text9->text()));
}

// ---- marks -----------------------------------------------------------------------

void RecipientPicker::FG_Click(int row, int col) {
    // Only a click on the mark cell of a data row counts. A marked row always unmarks; an unmarked
    // one marks only when the format allows its number cell, otherwise the format's reason, if
    // any, is shown.
    if (col != m_format.markColumn || row < FG->FixedRows() || row >= FG->Rows()) return;
    const QString number = FG->TextMatrix(row, m_format.numberColumn);
    if (FG->TextMatrix(row, col) == kMarkOnText)
        FG->SetTextMatrix(row, col, kMarkOffText);
    else if (m_format.markable(number))
        FG->SetTextMatrix(row, col, kMarkOnText);
    else if (m_format.unmarkableReason) {
        // A mark that does not come would leave the user guessing: say why.
        if (const QString why = m_format.unmarkableReason(number); !why.isEmpty()) MsgInfo(why);
    }
}

void RecipientPicker::pctSelAll_Release() {
    const bool updates = FG->updatesEnabled();
    FG->setUpdatesEnabled(false);
    const auto& markable = m_format.markableAll ? m_format.markableAll : m_format.markable;
    for (int row = FG->FixedRows(); row < FG->Rows(); ++row) {
        // Marked rows are left as they are; rows the rule refuses stay unmarked without a message.
        if (FG->TextMatrix(row, m_format.markColumn) != kMarkOffText) continue;
        if (markable(FG->TextMatrix(row, m_format.numberColumn)))
            FG->SetTextMatrix(row, m_format.markColumn, kMarkOnText);
    }
    FG->setUpdatesEnabled(updates);
}

void RecipientPicker::pctSelCan_Release() {
    const bool updates = FG->updatesEnabled();
    FG->setUpdatesEnabled(false);
    for (int row = FG->FixedRows(); row < FG->Rows(); ++row)
        FG->SetTextMatrix(row, m_format.markColumn, kMarkOffText);
    FG->setUpdatesEnabled(updates);
}

// ---- adding ------------------------------------------------------------------------

void RecipientPicker::FG_DblClick(int row, int col) {
    // The mark column is excluded: its click already toggled the mark, and the double-click adds
    // nothing. Any other cell of a data row adds that one row.
    if (col == m_format.markColumn || row < FG->FixedRows() || row >= FG->Rows()) return;
    m_host.handOver->AddRow(*this, row);
}

void RecipientPicker::pctSelAdd_Release() {
    m_host.handOver->AddMarked(*this);
}

void RecipientPicker::pctAdd_Release() {
    if (!m_host.txtSendNo || !m_host.lists) return;
    // Cleaned as the grid's number cell is, so trailing white space such as a tab goes too; "
    // 010-1234-5678 " is listed as "01012345678" with that text as name.
    const QString number = PickerNumberCell(m_host.txtSendNo->text());
    switch (m_host.lists->AddTyped(number)) {
    case RecipientLists::AddResult::Added:
        m_host.txtSendNo->clear();
        break;
    // On a wrong number the text stays in the field and the focus returns there for correcting it;
    // a duplicate keeps the text but moves no focus.
    case RecipientLists::AddResult::Invalid:
        MsgInfo(QString::fromUtf16(kNoValidNumberText));
        m_host.txtSendNo->setFocus();
        break;
    case RecipientLists::AddResult::InvalidPrefix:
        MsgInfo(QString::fromUtf16(kBadCarrierPrefixText));
        m_host.txtSendNo->setFocus();
        break;
    case RecipientLists::AddResult::Duplicate:
        MsgInfo(u"입력하신 수신번호가 이미 등록되어 있습니다."_s);
        break;
    }
}

void RecipientPicker::AddFolderToLists(int folderId) {
    m_host.handOver->AddFolder(folderId);
}

void RecipientPicker::lstName_DblClick() {
    if (m_host.removeSelected) m_host.removeSelected();
}

// ---- the SMS hand-over ----------------------------------------------------------------

void SmsHandOver::Attached(RecipientPicker& picker) {
    // Adding numbers from an empty grid does nothing at all, not even the
    // idle reset.
    picker.pctSelAdd->setResetsIdle(false);
}

void SmsHandOver::AddRow(RecipientPicker& picker, int row) {
    const PickerFormat& format = picker.format();
    // The cell as the grid shows it, already cleaned by PickerNumberCell.
    const QString number = picker.FG->TextMatrix(row, format.numberColumn);
    // A row of no contact is no recipient.
    if (picker.FG->TextMatrix(row, format.idColumn).isEmpty() || !m_lists) return;
    // A number that is no mobile number adds nothing, and the user is told
    // why, as a click on its mark tells it.
    if (const QString why = UnmarkableReason(number); !why.isEmpty()) {
        MsgInfo(why);
        return;
    }
    const auto result = m_lists->Add(picker.FG->TextMatrix(row, format.idColumn).toInt(),
                                     picker.FG->TextMatrix(row, format.nameColumn), number);
    // Only a duplicate is reported; an added row says nothing.
    if (result == RecipientLists::AddResult::Duplicate) MsgPlain(u"중복입니다."_s);
}

void SmsHandOver::AddMarked(RecipientPicker& picker) {
    FlexGrid* FG = picker.FG;
    const PickerFormat& format = picker.format();
    const int rows = picker.DataRows();
    // An empty grid, or one whose single row has no name, returns before anything, IdleCount
    // included; Attached took the idle reset from pctSelAdd so that this holds.
    if (rows == 0 || (rows == 1 && FG->TextMatrix(FG->FixedRows(), format.nameColumn).isEmpty())) return;
    IdleCount = 0;
    if (!m_lists) return;

    // Events run after each row, and a listing may refill the grid meanwhile:
    // the loop works on a copy of the marked rows and never reads the grid.
    QList<PickerRow> marked;
    for (int row = FG->FixedRows(); row < FG->Rows(); ++row) {
        if (FG->TextMatrix(row, format.markColumn) != kMarkOnText) continue;
        const QString number = FG->TextMatrix(row, format.numberColumn);
        if (number.isEmpty()) continue;
        marked.append(
            PickerRow{FG->TextMatrix(row, format.idColumn), FG->TextMatrix(row, format.nameColumn), number});
    }

    // Progress events may delete the picker or its button: the button is re-enabled only if it
    // still exists, and nothing is said when the picker or the lists are gone.
    QPointer<RecipientPicker> self(&picker);
    QPointer<PictureButton> button(picker.pctSelAdd);
    button->setEnabled(false);
    ProgressOpen(u"SMS 추가(중복 체크 중)"_s);
    const PickerAddOutcome outcome =
        AddPickerRows(m_lists, marked, [](qint64 done, qint64 total) { ProgressSet(done, total); });
    ProgressClose();
    if (button) button->setEnabled(true);
    if (!self || outcome.stopped) return;
    // Only duplicates are reported, e.g. 2 as "2건이 중복되었습니다.".
    if (outcome.duplicates > 0) MsgInfo(DuplicateCountText(outcome.duplicates));
}

void SmsHandOver::AddFolder(int folderId) {
    if (!m_lists) return;
    // The folder's direct contacts only; the message comes whenever nothing was added, so an empty
    // folder and one whose numbers are all listed already or invalid get it alike.
    if (!AddFolderContacts(*m_lists, ReadFolderContacts(gUserID, folderId))) MsgInfo(u"중복되었습니다."_s);
}
