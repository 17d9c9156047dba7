#pragma once
// The contact list of the registration windows, which the detail and search
// windows of the address book reuse: the grid FG of the user's contacts with
// a check column, the initial-consonant index above it (IndexBar), the
// search row (CmbSuchList, TxtSuch, Optsuchevery, pctSearch and the hidden
// cmdSearch) and the count Text1 "건".
//
// Lists come from RunContactList (addressbook/contactlist.h) in one query:
// by index entry (ListByIndex) or by a search (SearchContacts), over every
// folder while Optsuchevery is checked, else over the panel's current folder
// (CurFolderID). ListSource and CurIndex remember which list is showing, so
// Rerun() shows it again after a change. A row click loads the row's
// contact into the edit panel.
//
// Grid columns: 0 the contact ID (hidden), 1 the check box, 2 name,
// 3 mobile, 4 folder name, 5 telephone, 6 company, 7 position, 8 sex,
// 9 address. Row 0 is the header.
//
// The detail windows repeat the list with their panel's policy
// (addressbook/detaillist.h): the editable one has columns 0 to 4 ("그룹")
// and one column per user-defined field, the read-only one the ten columns
// with the check column hidden; both show the numbers as stored.

#include "addressbook/contactform.h"
#include "addressbook/contactlist.h"
#include "addressbook/detaillist.h"

#include <QList>
#include <QWidget>

#include <optional>

class ContactEditPanel;
class FlexGrid;
class IndexBar;
class IndexPicture;
class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ContactBrowser : public QWidget {
    Q_OBJECT
public:
    // Columns of FG.
    enum Column {
        ColId,
        ColCheck,
        ColName,
        ColHandPhone,
        ColFolder,
        ColPhone,
        ColOffName,
        ColOffPosition,
        ColSex,
        ColAddress,
        ColumnCount
    };

    // The list of a window of Variant, loading rows into Panel. The grid
    // holds its header only and Text1 is empty until the first list.
    ContactBrowser(RegistVariant variant, ContactEditPanel* panel, QWidget* parent = nullptr);

    IndexBar* pnlHanIndex;
    QList<IndexPicture*> pctHIndex; // 0 to 15
    QList<QLabel*> Lblitem;         // hidden: the pictures show their texts
    QComboBox* CmbSuchList;
    QLineEdit* TxtSuch;
    QRadioButton* Optsuchevery; // checked: every folder
    QPushButton* cmdSearch;     // hidden; its click is SearchContacts
    PictureButton* pctSearch;
    FlexGrid* FG;
    QLineEdit* Text1;
    QLabel* Label21;

    // 1 an index list of entry CurIndex, 2 a search result.
    int ListSource = 2;
    int CurIndex = 0;

    // Lists index entry Index (0 every contact) in the current scope;
    // ListSource 1, CurIndex Index. The marking of the index is left alone.
    void ListByIndex(int index);
    // Lists the contacts whose chosen column contains TxtSuch in the current
    // scope; ListSource 2. Then searchRan().
    void SearchContacts();
    // The same search run again by a save or the multi-delete; the editable
    // detail window sorts it as its index listing, not as its button.
    void ListBySearch();
    // The editable detail window: a column per definition after the fixed
    // ones (every one, the field name as header, a new column 1150 twips
    // wide), whose cells the listings fill. Called again with changed
    // definitions, the columns follow them and the list showing is run
    // again, so every column shows its own field's values.
    void SetUserFieldColumns(const QList<UserFieldDef>& fields);
    // Re-runs the list that is showing.
    void Rerun();
    // Fills FG with Rows (updates suspended), row 1 current, and Text1 with
    // their count.
    void ShowCode(const QList<ContactListRow>& rows);

    // Puts a window's own button into the search row, after pctSearch and
    // the buttons put there before it.
    void AddSearchRowButton(QWidget* button);

    // The folder the lists keep to: nothing while Optsuchevery is checked.
    std::optional<int> Scope() const;

    // The row click (and Enter in the grid) on the current cell.
    void FG_Click();

    // Rewrites the row of contact Id, when listed, from the panel: name,
    // mobile, telephone, company, position, sex and address; the folder
    // name stays.
    void RewriteRow(int id);

    // The IDs of the ticked rows, column 0 read as a number; an empty cell
    // gives 0.
    QList<int> TickedIds() const;
    // Ticks or unticks every row.
    void SetAllTicked(bool ticked);

signals:
    // SearchContacts ran (the window unticks its select-all box).
    void searchRan();

private:
    void setUpGrid();
    void runSearch(DetailListing listing);

    RegistVariant m_variant;
    PanelPolicy m_policy;
    ContactEditPanel* m_panel;
    QList<UserFieldDef> m_fields;
    class QHBoxLayout* m_searchRow = nullptr;
    int m_searchRowButtons = 0;
};
