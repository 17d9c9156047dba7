/*
 * Shows a contact list above an editable panel: an index bar and a search row choose what is
 * listed, and the FlexGrid holds one row per contact. ListByIndex and runSearch build a
 * DetailListQuery from the policy, the user and Scope, run it with RunContactList and hand the
 * rows to ShowCode. They record in ListSource and CurIndex which listing ran, so Rerun can repeat
 * it. A click or Enter on a row passes its hidden ID to the ContactEditPanel to load, and
 * RewriteRow copies the panel's fields back into that row.
 */
#include "addressbook/ContactBrowser.h"

#include "addressbook/ContactEditPanel.h"
#include "platform/flexgrid.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/bytetext.h"
#include "shell/fieldinput.h"
#include "shell/telephone.h"
#include "sms/IndexBar.h"
#include "spreadsheet/vbtext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

struct GridColumn {
    const char16_t* header;
    int twips;
    Qt::Alignment align;
};

// Indexed by grid column, so the entries must follow the column constants; widths are in twips.
constexpr GridColumn kColumns[ContactBrowser::ColumnCount] = {
    {u"id", 900, Qt::AlignCenter},    {u"선택", 585, Qt::AlignCenter},
    {u"이름", 945, Qt::AlignCenter},  {u"핸드폰번호", 1440, Qt::AlignCenter},
    {u"그룹명", 1185, Qt::AlignLeft}, {u"전화번호", 1305, Qt::AlignCenter},
    {u"회사명", 1500, Qt::AlignLeft}, {u"직위", 900, Qt::AlignCenter},
    {u"성별", 540, Qt::AlignCenter},  {u"주소", 3000, Qt::AlignLeft},
};

// A NULL sex shows as an empty cell, any non-zero value as 남자 and zero as 여자.
QString SexCell(const QVariant& sex) {
    if (sex.isNull()) return {};
    return sex.toInt() != 0 ? u"남자"_s : u"여자"_s;
}

} // namespace

ContactBrowser::ContactBrowser(RegistVariant variant, ContactEditPanel* panel, QWidget* parent)
    : QWidget(parent), pnlHanIndex(new IndexBar(1, false, this)), CmbSuchList(new QComboBox(this)),
      TxtSuch(new QLineEdit(this)), Optsuchevery(new QRadioButton(u"전체"_s, this)),
      cmdSearch(new QPushButton(this)), pctSearch(new PictureButton(u"조회"_s, 1, 2, this)),
      FG(new FlexGrid(this)), Text1(new QLineEdit(this)), Label21(new QLabel(u"건"_s, this)),
      m_variant(variant), m_policy(panel->policy()), m_panel(panel) {
    setObjectName(u"ContactBrowser"_s);
    pnlHanIndex->setObjectName(u"pnlHanIndex"_s);
    // The bar's own picture and label are reached through these aliases.
    pctHIndex = pnlHanIndex->pctHIndex;
    Lblitem = pnlHanIndex->Lblitem;
    CmbSuchList->setObjectName(u"CmbSuchList"_s);
    CmbSuchList->setEditable(true);
    // Typed text picks a search column without being added to the list.
    CmbSuchList->setInsertPolicy(QComboBox::NoInsert);
    TxtSuch->setObjectName(u"TxtSuch"_s);
    Optsuchevery->setObjectName(u"Optsuchevery"_s);
    // A checked auto-exclusive radio button cannot be unchecked with setChecked(false); turning
    // this off lets the program clear the lone option.
    Optsuchevery->setAutoExclusive(false);
    cmdSearch->setObjectName(u"cmdSearch"_s);
    cmdSearch->setVisible(false);
    pctSearch->setObjectName(u"pctSearch"_s);
    FG->setObjectName(u"FG"_s);
    Text1->setObjectName(u"Text1"_s);
    Text1->setAlignment(Qt::AlignRight);
    // Only shows the number of rows listed, which ShowCode sets.
    Text1->setEnabled(false);
    Text1->setMaximumWidth(80);
    Label21->setObjectName(u"Label21"_s);

    auto* search = new QHBoxLayout;
    // Kept so AddSearchRowButton can insert buttons after pctSearch.
    m_searchRow = search;
    search->addWidget(CmbSuchList);
    search->addWidget(TxtSuch, 1);
    search->addWidget(Optsuchevery);
    search->addWidget(pctSearch);
    search->addStretch();
    search->addWidget(Text1);
    search->addWidget(Label21);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlHanIndex);
    layout->addLayout(search);
    layout->addWidget(FG, 1);
    setTabOrder(CmbSuchList, TxtSuch);
    setTabOrder(TxtSuch, FG);
    setUpGrid();
    // The list keeps six rows in sight however much the panel below needs.
    FG->SetMinimumRowsShown(6);

    connect(pnlHanIndex, &IndexBar::listRequested, this, &ContactBrowser::ListByIndex);
    connect(pctSearch, &PictureButton::released, this, &ContactBrowser::SearchContacts);
    connect(cmdSearch, &QPushButton::clicked, this, &ContactBrowser::SearchContacts);
    // A lone option: a click only checks it; the program unchecks it.
    connect(Optsuchevery, &QRadioButton::clicked, this, [this] { Optsuchevery->setChecked(true); });
    BindField(TxtSuch, FieldFlag::FocusColours | FieldFlag::Hangul | FieldFlag::EnterMoves);
    BindField(CmbSuchList, FieldFlag::EnterMoves);
    // A choice made with the mouse moves on as Enter does, to TxtSuch.
    connect(CmbSuchList, &QComboBox::activated, this, [this] { EnterToTab(CmbSuchList, Qt::Key_Return); });
    connect(FG, &FlexGrid::Click, this, [this] {
        // A click on the header row does nothing.
        if (FG->MouseRow() >= FG->FixedRows()) FG_Click();
    });
    connect(FG, &FlexGrid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        // Enter acts on the current row, as a click on it does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) FG_Click();
    });
}

void ContactBrowser::setUpGrid() {
    // The editable detail window keeps the first five columns, centred, the
    // folder column wider and headed "그룹".
    const bool edit = m_policy == PanelPolicy::DetailEdit;
    // DetailEdit shows only the fixed detail columns; every other policy shows all ColumnCount
    // columns.
    const int columns = edit ? kDetailFixedColumns : int(ColumnCount);
    FG->SetCols(columns);
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    // Only the header row; ShowCode adds the data rows.
    FG->SetRows(1);
    for (int c = 0; c < columns; ++c) {
        const bool folder = edit && c == ColFolder;
        FG->SetTextMatrix(0, c, folder ? u"그룹"_s : QString::fromUtf16(kColumns[c].header));
        FG->SetColWidth(c, folder ? 1305 : kColumns[c].twips);
        FG->SetColAlignment(c, (edit ? Qt::AlignHCenter : kColumns[c].align) | Qt::AlignVCenter);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
        // Names and numbers show whole; the address takes the room a
        // larger window gives.
        FG->SetColFitShown(c, c != ColCheck && c != ColAddress);
        FG->SetColFitFree(c, c == ColAddress);
    }
    // Hidden, but it holds each row's contact ID for FG_Click, RewriteRow and TickedIds.
    FG->SetColHidden(ColId, true);
    // Nothing in the read-only window ticks a row.
    if (m_policy == PanelPolicy::DetailView) FG->SetColHidden(ColCheck, true);
    FG->SetColBoolean(ColCheck, true);
    FG->SetSelectionMode(FlexGrid::SelectionByRow);
    FG->setSelectionMode(QAbstractItemView::SingleSelection);
    FG->SetEditable(FlexGrid::EditNone);
    FG->SetAllowUserResizing(true);
    FG->SetRowHeight(0, 250);
    FG->SetBackColorFixed(0xE7CA67); // RGB(103, 202, 231)
    FG->SetBackColorSel(0xFFF6D5);   // RGB(213, 246, 255)
    FG->SetForeColorSel(0x000000);
    QFont font(u"굴림"_s, 9);
    FG->setFont(font);
}

std::optional<int> ContactBrowser::Scope() const {
    // With the 전체 option checked the listing covers every folder; otherwise it covers the panel's
    // current folder, read as a number.
    if (Optsuchevery->isChecked()) return std::nullopt;
    return CInt(Val(m_panel->CurFolderID));
}

void ContactBrowser::ListByIndex(int index) {
    // Remembering the index and source 1 lets Rerun repeat this listing.
    CurIndex = index;
    ListSource = 1;
    ContactListQuery query =
        DetailListQuery(m_policy, DetailListing::Index, gUserID, Scope(), index, SearchColumn::None, {});
    ShowCode(RunContactList(query));
}

void ContactBrowser::SearchContacts() {
    // Puts the search picture back to its normal image before the search runs.
    pctSearch->showImage(pctSearch->normalImage());
    runSearch(DetailListing::SearchButton);
}

void ContactBrowser::ListBySearch() {
    // Repeats the search with the current combo and text, as SearchAgain rather than SearchButton.
    runSearch(DetailListing::SearchAgain);
}

void ContactBrowser::runSearch(DetailListing listing) {
    // Source 2 makes Rerun call ListBySearch; the column comes from the combo's current text,
    // whether typed or chosen.
    ListSource = 2;
    const ContactListQuery query =
        DetailListQuery(m_policy, listing, gUserID, Scope(), 0,
                        SearchColumnOf(CmbSuchList->currentText(), m_variant), TxtSuch->text());
    ShowCode(RunContactList(query));
    // Emitted only after the grid has been filled.
    emit searchRan();
}

void ContactBrowser::Rerun() {
    // Any other ListSource lists nothing.
    if (ListSource == 1)
        ListByIndex(CurIndex);
    else if (ListSource == 2)
        ListBySearch();
}

void ContactBrowser::AddSearchRowButton(QWidget* button) {
    const int after = m_searchRow->indexOf(pctSearch);
    // Each new button goes after pctSearch and the buttons added before it, so they keep the order
    // added: with pctSearch at index 3, the first lands at 4 and the second at 5.
    m_searchRow->insertWidget(after + 1 + m_searchRowButtons, button);
    ++m_searchRowButtons;
}

void ContactBrowser::SetUserFieldColumns(const QList<UserFieldDef>& fields) {
    m_fields = fields;
    const int before = FG->Cols();
    // The columns after the fixed ones become one per field; a shorter list drops the extra
    // columns.
    FG->SetCols(kDetailFixedColumns + int(fields.size()));
    for (int k = 0; k < fields.size(); ++k) {
        const int c = kDetailFixedColumns + k;
        FG->SetTextMatrix(0, c, fields[k].name);
        if (c < before) continue; // a column kept keeps the width the user gave it
        FG->SetColWidth(c, 1150);
        FG->SetColFitShown(c, true);
        FG->SetColAlignment(c, Qt::AlignCenter);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
    }
    // Rows already listed are listed again so the new columns get their values; an empty grid
    // stays empty.
    if (FG->Rows() > FG->FixedRows()) Rerun();
}

void ContactBrowser::ShowCode(const QList<ContactListRow>& rows) {
    // The user-field registration window shows the numbers as the read-only
    // detail window does (dashed where the layout only adds dashes, else as
    // stored); the others as stored.
    const bool dash = m_variant == RegistVariant::UserField && m_policy == PanelPolicy::Registration;
    // Updates stay off while the rows are rebuilt and are turned back on at the end.
    FG->setUpdatesEnabled(false);
    // Drops every data row and keeps the header.
    FG->SetRows(1);
    if (m_policy != PanelPolicy::Registration) {
        // The user-field columns are found by their headers once per listing.
        QStringList headers;
        for (int c = 0; c < FG->Cols(); ++c)
            headers << FG->TextMatrix(0, c);
        // Headers are read from the grid, so fields are matched to the columns actually shown.
        const QList<int> fieldColumns = UserFieldColumns(m_fields, headers);
        QList<QStringList> cells;
        cells.reserve(rows.size());
        for (const ContactListRow& row : rows)
            cells.append(DetailGridRow(m_policy, row, headers, m_fields, fieldColumns));
        FG->AddRows(cells);
    } else {
        // The registration window sizes the grid first and fills its cells by column constant
        // below.
        FG->SetRows(1 + int(rows.size()));
    }
    int r = 1;
    for (const ContactListRow& row : rows) {
        // The loop only runs for the registration window; the other windows were already filled by
        // AddRows.
        if (m_policy != PanelPolicy::Registration) break;
        FG->SetTextMatrix(r, ColId, QString::number(row.id));
        FG->SetTextMatrix(r, ColName, row.name);
        FG->SetTextMatrix(r, ColHandPhone,
                          dash ? ShownTelephone(row.handphone, &FormatHandPhone) : row.handphone);
        FG->SetTextMatrix(r, ColFolder, row.folderName);
        FG->SetTextMatrix(r, ColPhone, dash ? ShownTelephone(row.phone1, &FormatTelNo) : row.phone1);
        FG->SetTextMatrix(r, ColOffName, row.offname);
        FG->SetTextMatrix(r, ColOffPosition, row.offposition);
        FG->SetTextMatrix(r, ColSex, SexCell(row.sex));
        FG->SetTextMatrix(r, ColAddress, row.address);
        ++r;
    }
    if (!rows.isEmpty()) {
        // Selects and scrolls to the first row of a non-empty list.
        FG->SetRow(1);
        FG->SetTopRow(1);
    }
    FG->setUpdatesEnabled(true);
    Text1->setText(QString::number(rows.size()));
}

void ContactBrowser::FG_Click() {
    // The detail windows follow the user-field registration window here.
    const bool plain = m_variant == RegistVariant::Plain && m_policy == PanelPolicy::Registration;
    // The plain window empties the panel on every click.
    if (plain) m_panel->ClearFields();
    // Stops when there are no data rows; the plain window has already emptied its panel by then.
    if (FG->Rows() <= FG->FixedRows()) return;
    const int row = FG->Row();
    if (row < FG->FixedRows()) return;
    // A click in the tick column toggles the tick before the contact loads.
    if (FG->Col() == ColCheck) {
        const bool checked = FG->CellChecked(row, ColCheck) == FlexGrid::Checked;
        // The plain window asks row 1's name, the other the row's own.
        const QString name = FG->TextMatrix(plain ? 1 : row, ColName);
        // Example: if row 1 has a name, a click in row 5 of the plain window toggles row 5
        // whatever row 5 holds; if row 1 has no name, nothing toggles.
        if (plain) {
            if (!name.isEmpty())
                FG->SetCellChecked(row, ColCheck, checked ? FlexGrid::Unchecked : FlexGrid::Checked);
        } else if (checked) {
            FG->SetCellChecked(row, ColCheck, FlexGrid::Unchecked);
        } else if (!name.isEmpty()) {
            FG->SetCellChecked(row, ColCheck, FlexGrid::Checked);
        }
    }
    const QString id = TrimBlanks(FG->TextMatrix(row, ColId));
    // A row without an ID loads nothing, and outside the plain window it leaves the panel as it
    // was.
    if (id.isEmpty()) return;
    if (!plain) m_panel->ClearFields();
    // The panel loads by this ID, so it is set before LoadContactIfAny.
    m_panel->CurContactID = id;
    m_panel->LoadContactIfAny();
}

void ContactBrowser::RewriteRow(int id) {
    const QString key = QString::number(id);
    // Only the first row whose hidden ID text matches is rewritten; an ID that is not listed
    // changes nothing.
    for (int r = FG->FixedRows(); r < FG->Rows(); ++r) {
        if (FG->TextMatrix(r, ColId) != key) continue;
        // The cells take the panel's current text, trimmed, not the stored values.
        FG->SetTextMatrix(r, ColName, TrimBlanks(m_panel->Txtname->text()));
        FG->SetTextMatrix(r, ColHandPhone, TrimBlanks(m_panel->txtHandPhone->text()));
        FG->SetTextMatrix(r, ColPhone, TrimBlanks(m_panel->Txtphone1->text()));
        FG->SetTextMatrix(r, ColOffName, TrimBlanks(m_panel->Txtoffname->text()));
        FG->SetTextMatrix(r, ColOffPosition, TrimBlanks(m_panel->Txtoffposi->text()));
        // The sex as a listing shows it: a combo left alone keeps a NULL,
        // which the combo may show as 여자. A row that cannot be read keeps
        // its cell (listing again shows it).
        if (const std::optional<ContactRow> stored = ReadContact(gUserID, id))
            FG->SetTextMatrix(r, ColSex, SexCell(stored->sex));
        FG->SetTextMatrix(r, ColAddress, TrimBlanks(m_panel->txtAddress->text()));
        return;
    }
}

QList<int> ContactBrowser::TickedIds() const {
    QList<int> ids;
    for (int r = FG->FixedRows(); r < FG->Rows(); ++r)
        if (FG->CellChecked(r, ColCheck) == FlexGrid::Checked) ids << CInt(Val(FG->TextMatrix(r, ColId)));
    return ids;
}

void ContactBrowser::SetAllTicked(bool ticked) {
    // Every data row gets the same state, rows without a name included.
    for (int r = FG->FixedRows(); r < FG->Rows(); ++r)
        FG->SetCellChecked(r, ColCheck, ticked ? FlexGrid::Checked : FlexGrid::Unchecked);
}
