#pragma once
// "통계": the user's sending statistics day by day. The search first brings
// the stored statistics up to yesterday from the server, then lists the
// stored days of the chosen range newest first with their counts and success
// rate, and the range's totals below the grid. When the stored days do not
// reach the end of the range (up to yesterday), because the download ended
// before its last part (refused, silent, a part not stored) or asked for
// nothing, or when they cannot be read, the user is told why and from which
// day, and the window shows no figures. A download the settings file could
// not name is not made: told, also when the range's days are all stored. A range whose first day comes after
// its last is told as such, and nothing is asked for. The print button shows
// the range as it stands in the pickers in the printout window FrmTotalPrt,
// under the same rules: they hold for the days the last search brought, or
// before any search, for the days stored; a refused printout opens no window
// (and closes one left open).
// A work window of the main window, opened maximised, one instance.
//
// While the download waits for the server, the three buttons start nothing,
// the grid and the boxes hold no figures, and the window refuses to close
// (the ending of the program still closes it); the pickers stay usable and
// the list reads them when the download ends.

#include "history/statistics.h"
#include "shell/windowprocs.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class FrmTotalSend;
}

class FlexGrid;
class PictureButton;
class PictureMenuBar;
class QDateEdit;
class QLineEdit;

class FrmTotalSend : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the first of this month to today, the counts "0", the rate
    // "0.0" and an empty list. Nothing is downloaded or listed.
    explicit FrmTotalSend(QWidget* parent = nullptr);
    ~FrmTotalSend() override;

    // Lists the stored days of the pickers' range and their totals; when they
    // cannot be read, tells why and shows no figures.
    void ShowData();

    // True while the search's download waits for the server.
    bool DownloadRunning() const { return m_downloading; }

    PictureMenuBar* pctMenuBar;
    QDateEdit* DtpDate1;
    QDateEdit* DtpDate2;
    FlexGrid* FG;
    QLineEdit* TxtSubTot;
    QLineEdit* TxtSubOK;
    QLineEdit* TxtSubCancel;
    QLineEdit* TxtSubError;
    QLineEdit* TxtPercent;
    PictureButton* pctSearch;
    PictureButton* pctPrt;
    PictureButton* pctExit;

    // Handlers.
    void pctSearch_Release();
    void pctPrt_Release();
    void pctExit_Release();

protected:
    // Refused while the download waits, unless the program is ending.
    void closeEvent(QCloseEvent* event) override;

private:
    void ClearDisplay();
    // Empties the grid and the boxes: no figures, not a period's zeros.
    void ClearFigures();
    // Empties the grid and the boxes, then tells the user why (Failure, the
    // first day without figures, the database's Reason).
    void TellNoFigures(StatFailure failure, const QDate& missing, const QString& reason,
                       FailureCause cause = FailureCause::Other);

    std::unique_ptr<Ui::FrmTotalSend> ui;
    bool m_downloading = false;
    // What the last search brought; none before the first.
    std::optional<StatDownload> m_searched;
};

// Registers the statistics window (enabling "SMS 통계") and its printout
// window. Calling it again changes nothing.
void RegisterStatisticsWindows();
