#pragma once
// "전송내역조회" for mail: the user's mailings of a date-and-time range,
// newest first, with the sum of their recipients, the recipients of the
// chosen mailing, and the deletion of the whole mail history. A work window
// with the picture toolbar.

#include "shell/windowprocs.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmSearchMail;
}

class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QDateEdit;
class QLineEdit;
class QToolBar;

class frmSearchMail : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the first of this month at 00:00:00 to today at 23:59:59,
    // total "0", both grids with their header only.
    explicit frmSearchMail(QWidget* parent = nullptr);
    ~frmSearchMail() override;

    QToolBar* CoolBar1;
    PictureMenuBar* pctMenuBar;
    QDateEdit* DtpDate1;
    QDateEdit* DtpDate2;
    QLineEdit* MskTime1;
    QLineEdit* MskTime2;
    PictureButton* pctSearch;
    FlexGrid* FG;
    FlexGrid* FG1;
    QLineEdit* TxtTot;
    PictureButton* pctDeleteAll;
    PictureButton* pctExit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void pctSearch_Release();
    void FG_Click();
    void pctDeleteAll_Release();
    void pctExit_Release();

    std::unique_ptr<Ui::frmSearchMail> ui;
};

// Makes frmSearchMail reachable from the menu item "메일발송내역 조회" of every
// menu bar. Calling it again changes nothing.
void RegisterSearchMailWindow();
