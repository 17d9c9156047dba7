#pragma once
// "DM발송출력": the direct-mail label screen. The user gathers contacts of the
// address book as recipients into FG, by folder (TV), by initial-consonant
// index (pnlHanIndex) or by condition search (pnlCondition); each row is
// marked "○", "△" or "×" by its address of the chosen kind, and txtQuant
// counts the printable rows. A work window of the main window, one instance.
//
// The sender of the labels is a stored sender set (cmbSendName) with an
// optional logo; changed sender inputs are offered for saving when another set
// is chosen, when the screen is cleared and when the window closes. The
// sender inputs stand under one column of captions; the address box, which
// holds address, department, phone and fax in one line, spans the block.
//
// The grid's rules live in labels/dmrecipients.h, the sources in
// labels/dmsources.h, the sender sets in labels/sendersets.h and the label
// options in labels/labeloptions.h.

#include "labels/dmrecipients.h"
#include "shell/windowprocs.h"

#include <QImage>
#include <QWidget>

#include <memory>

class ConditionPanel;
class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class frmDMPrint;
}

class frmDMPrint : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: empty grid with the company columns, "0", every list at its
    // first item, the folder tree in front.
    explicit frmDMPrint(QWidget* parent = nullptr);
    ~frmDMPrint() override;

    PictureMenuBar* pctMenuBar; // the picture toolbar, pctMenu(0-9)
    FlexGrid* FG;
    QLineEdit* txtQuant;       // the count of printable rows
    QLabel* Label9;            // "건"
    PictureButton* pctCancel;  // images 3, 4: clear the screen
    PictureButton* pctDelete1; // images 17, 18: remove the "×" rows
    PictureButton* pctPrt;     // images 5, 6
    PictureButton* pctDelete;  // images 15, 16
    PictureButton* pctExit;    // images 1, 2
    QComboBox* cmbPrtFlag;     // what is printed
    QComboBox* cmbEnvelope;    // the sheet kind
    QComboBox* cmbAddress;     // the address kind: 0 company, 1 home
    QComboBox* cmbSendName;
    QLineEdit* txtSenderName;
    QLineEdit* txtAddress;
    QLineEdit* mskPost; // mask "000-000;_": displayText() "___-___" when empty
    QCheckBox* chkLogo;
    QLineEdit* txtLogoFile;
    QLabel* picLogo;             // the logo scaled to fit; LogoImage() holds it whole
    PictureButton* pctGroup;     // images 11, 12: the folder tree
    PictureButton* pctCondition; // images 9, 10: the condition search
    PictureButton* pctHanIndex;  // images 7, 8: the index
    QTreeWidget* TV;
    QWidget* pnlHanIndex;
    ConditionPanel* pnlCondition;

    // True from the start to the end of the load.
    bool FormLoading = false;
    // True when the sender inputs changed since a sender set was last loaded
    // or saved.
    bool SenderChanged = false;

    // Procedures.
    void InitDmCombos();
    // Appends the records (the label column list's values) below the rows
    // listed, each contact once, and counts the printable ones in txtQuant.
    void AppendRecipients(const PickerRecords& records);
    // Shows the columns of the address kind (0 company, any other home).
    void ShowAddressColumns(int kind);
    // The address kind selected in cmbAddress.
    int AddressKind() const;
    // The logo picture as loaded, full size; null when none is shown.
    const QImage& LogoImage() const { return m_logo; }
    // Offers to save the sender inputs as a set; a new set joins cmbSendName.
    // False when the save failed: the inputs must stay as typed (the box has
    // told why).
    bool SaveSenderSet();

    // Handlers.
    void cmbSendName_Click(); // the set choice
    void chkLogo_Click();
    void pctDelete_Release();
    void cmbPrtFlag_Click();
    void cmbEnvelope_Click();
    void cmbAddress_Click();
    void FG_Click();
    void FG_RowColChange();
    void pctCancel_Release();
    void pctDelete1_Release();
    void pctExit_Release();
    void pctPrt_Release();
    void pctGroup_Release();
    void pctCondition_Release();
    void pctHanIndex_Release();
    void TV_NodeClick(QTreeWidgetItem* node);
    void pctHIndex_Click(int index);
    void Lblitem_Click(int index);

protected:
    // The unload: the main window's start pane and banner come back.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Grid;
    void BuildIndex();
    void StepQuant(int delta);
    void ClearConditionRows();
    void LoadSenderSets();
    // Shows the picture of path in picLogo; a file that is no picture (or
    // "") leaves picLogo empty.
    void ShowLogo(const QString& path);
    void ScaleLogo();

    std::unique_ptr<Ui::frmDMPrint> ui;
    std::unique_ptr<Grid> m_grid;
    ListedRecipients m_listed; // the IDs of column 0, in step with FG
    bool m_editing = false;    // the grid's edit mode has started
    int m_setShown = -1;       // the entry of cmbSendName last chosen, -1 for none
    QImage m_logo;             // picLogo's picture, full size
};

// Registers frmDMPrint in the window catalogue (the menu's "DM발송출력") and
// its label document window FrmDMPrt.
void RegisterDMPrintWindow();
