#pragma once
// "캐쉬정보": the account's cash movements that the server keeps (charged,
// used, remaining) for a period the user chooses, newest first. Nothing of
// it is stored locally.

#include "shell/windowprocs.h"

#include <QWidget>

class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QDateEdit;
class QLabel;

class frmPayment : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the period from the first day of the current month to today,
    // the grid with its header row only. While loaded, the payment rows of
    // RecvPMR come into FG.
    explicit frmPayment(QWidget* parent = nullptr);

    PictureMenuBar* const pctMenuBar; // the picture toolbar, as in the main window
    QDateEdit* const DtpDate1;        // first day
    QLabel* const Label1;             // "∼"
    QDateEdit* const DtpDate2;        // last day
    PictureButton* const pctSearch;
    PictureButton* const pctExit;
    FlexGrid* const FG;

    // The search: the grid cut to its header, the period requested (not when
    // it is reversed) and its rows sorted newest first. While one search
    // waits, another starts nothing.
    void pctSearch_Release();
    void pctExit_Release();

    // Appends one row of five cells to FG.
    void AddPaymentRow(const QStringList& cells);

protected:
    // The unload: the main window's start pane and banner come back.
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_searching = false;
};

// Sorts the data rows of Grid on column Col in descending text order (stable).
void SortRowsDescending(FlexGrid* grid, int col);
