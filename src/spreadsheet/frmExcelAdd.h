#pragma once
// "엑셀주소록등록": contacts from a workbook. The user picks the target folder
// in a drop-down folder tree, loads a workbook into the grid, says in the
// mapping row (row 1) which workbook column feeds which contact field, and
// registers the checked rows as contacts of the folder with their own-field
// values. A work window: one instance, maximised inside the main window,
// with copies of the main menu bar and of the picture toolbar.
//
// Grid layout: row 0 the header (column 0 "선택", 1 to 19 the fixed fields,
// then one column per own field of the user), row 1 the mapping row, data
// rows from row 2 with a check box in column 0.

#include "shell/windowprocs.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class FlexGrid;
class GroupFolderPopup;
class MappingRow;
class PictureButton;
class PictureMenuBar;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidget;

class frmExcelAdd : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;
    // Header colours of a field, &HBBGGRR.
    static constexpr quint32 kMappedBack = 0x975A00;
    static constexpr quint32 kUnmappedBack = 0xE7CA67;
    // Checked rows stored per transaction; events run only between two.
    static constexpr int kRowsPerTransaction = 500;

    // The load: the user's root folder as the target, the header and an
    // empty mapping row, nothing mapped.
    explicit frmExcelAdd(QWidget* parent = nullptr);
    ~frmExcelAdd() override;

    QMenuBar* MainMenu;
    PictureMenuBar* pctMenuBar;
    QLabel* Label1;
    QLineEdit* TxtSuchGroup;
    QLineEdit* Txtpid; // hidden
    QPushButton* Command1;
    QTreeWidget* TV; // the drop-down, hidden unless dropped down
    QLineEdit* Text1;
    QLabel* Label21;
    PictureButton* pctLoad;
    PictureButton* pctInput;
    PictureButton* pctCancel;
    PictureButton* pctExit;
    FlexGrid* FG;
    GroupFolderPopup* popup;

    // The header: row count 2, the 19 fixed columns and one per own field
    // of the user, widths, the data type of each own-field column, every
    // header unmapped and the mapping row empty. When the field settings
    // change the definitions, the own-field columns follow them (captions,
    // types, count) and the loaded rows and the mapping stay.
    void BuildImportGridHeader();

    // Entry n: the grid column feeding field n, 0 for none; sized to the grid.
    const QList<int>& FieldColumnMap() const;
    // Entry k: the data type (1 number, 2 date, 3 text) of own-field column
    // k, 0 for the other columns; sized to the grid.
    const QList<int>& ColumnDataType() const { return m_columnDataType; }
    // The user's own fields that have a column (columns 20 on).
    int UserFieldCount() const { return m_userFields; }
    // True while a registration runs.
    bool IsRegistering() const { return m_registering; }
    MappingRow* Mapping() const { return m_mapping; }

    void pctLoad_Release();
    void pctInput_Release();
    void pctCancel_Release();
    void pctExit_Release();
    void Command1_Click();
    void mnuSpam_Click();

    // Chooses the tree's selected node as the target (TxtSuchGroup, Txtpid).
    void ChooseSelectedFolder();

    // Checks and dashes the mobile numbers of the checked rows and unchecks
    // rows without a name; the count box then shows the rows still ticked.
    // False when one is wrong: its cell is then the current cell and the
    // message named its row.
    bool ValidateImportMobiles();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRunning(bool running);
    // Captions and data types of the own-field columns from the user's
    // definitions as they are now; when they cannot be read, the columns
    // stay and m_unreadFields holds the database's message.
    void layOutUserFieldColumns();
    void hideTree();
    void FG_RowColChange();
    QStringList rowCells(int row) const;
    // The registered marks follow the grid's rows: a row added comes
    // unmarked, a row removed takes its mark with it.
    void followGridRows();
    bool isRegistered(int row) const;
    // True when no ticked row has been stored by this window, or when the
    // user, told how many have, says to store them again (아니요 is the
    // default: Enter stores nothing more).
    bool confirmRegisteringAgain();

    MappingRow* m_mapping;
    QList<int> m_columnDataType;
    int m_userFields = 0;
    std::optional<QString> m_unreadFields;
    int m_workbookColumns = 0; // the widest workbook loaded since the header was built
    bool m_registering = false;
    // Entry r: grid row r was stored as a contact by a registration of this
    // window. A row keeps its mark while it stays in the grid, whatever is
    // edited, ticked or mapped since; a workbook loaded or a cancel replaces
    // the rows and so the marks, a refused workbook leaves both.
    std::vector<bool> m_registered;
};

// Makes frmExcelAdd reachable from "엑셀 등록" of every menu bar. Calling it
// again changes nothing.
void RegisterExcelAddWindow();
