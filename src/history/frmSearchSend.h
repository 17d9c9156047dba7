#pragma once
// "전송내역조회": the send history. The user lists the sendings of a period
// and time-of-day range (all, immediate or reserved), newest first, sees the
// recipients and counts of a row, reads a row's message in frmMesgConf, asks
// the server to cancel the ticked sendings or to send their results again,
// and deletes ticked rows or the whole history locally. A work window of the
// main window, opened maximised, one instance.
//
// The queries, texts and deletions live in history/sendhistory.h, the
// requests in history/historyrequests.h.
//
// While a cancel or a re-query waits for the server, the search, the four
// action buttons start nothing and the window refuses to close; the grids,
// date pickers, time fields and options stay usable.

#include "history/historyrequests.h"
#include "shell/windowprocs.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class frmSearchSend;
}

class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QDateEdit;
class QLineEdit;
class QRadioButton;

class frmSearchSend : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: all kinds, the first of the month 00:00:00 to today
    // 23:59:59, empty lists and every count "0". Nothing is searched.
    explicit frmSearchSend(QWidget* parent = nullptr);
    ~frmSearchSend() override;

    // The search: rebuilds FG and TxtTot, then shows the newest row's detail.
    void ShowSendHistory();
    // The recipients and counts of FG's current row; the viewer opens when
    // the current column is the message column.
    void ShowSendDetail();

    // True while a cancel, a re-query or a deletion runs.
    bool ActionRunning() const { return m_actionRunning; }

    PictureMenuBar* pctMenuBar;
    QRadioButton* OptStory; // 즉시
    QRadioButton* OptNow;   // 예약
    QRadioButton* OptAll;   // 전체
    QDateEdit* DtpDate1;
    QDateEdit* DtpDate2;
    QLineEdit* MskTime1;
    QLineEdit* MskTime2;
    PictureButton* pctSearch;
    PictureButton* pctExit;
    PictureButton* pctReset;
    PictureButton* pctCancel;
    PictureButton* pctDelete;
    PictureButton* pctDeleteAll;
    QLineEdit* TxtTot;
    FlexGrid* FG;
    FlexGrid* FG1;
    QLineEdit* TxtSubTot;
    QLineEdit* TxtSubOK;
    QLineEdit* TxtSubCanel;
    QLineEdit* TxtSubError;   // failed: the page's errors without the results not known
    QLineEdit* TxtSubUnknown; // the recipients whose result is not known

    // Handlers.
    void pctSearch_Release();
    void pctExit_Release();
    void pctCancel_Release();
    void pctReset_Release();
    void pctDelete_Release();
    void pctDeleteAll_Release();
    void FG_Click();
    void FG_KeyDown(int key);
    void FG_RowColChange();

protected:
    // The unload: refused while a server action waits; otherwise the main
    // window's start pane and banner come back.
    void closeEvent(QCloseEvent* event) override;

private:
    struct TickedRow {
        int row;
        QString key;
    };
    // No data row, or only the empty row the deletion of the whole history
    // leaves: the actions on ticked rows end here.
    bool ListIsEmpty() const;
    QList<TickedRow> TickedRows() const;
    // Runs a server request over the keys of the rows ticked now, the
    // current cell following each key's row.
    using TickedRequest = std::function<HistoryRequestOutcome(const QString& userId, const QStringList& keys,
                                                              const HistoryRequestProgress& progress)>;
    HistoryRequestOutcome RequestTicked(const TickedRequest& request);
    void ResetCounts();
    void ShowPlaceholderRows();

    std::unique_ptr<Ui::frmSearchSend> ui;
    bool m_actionRunning = false;
};

// Registers frmSearchSend as a work window, which enables the menu item
// "전송내역 조회" and toolbar item 3. Calling it again changes nothing.
void RegisterSearchSendWindow();
