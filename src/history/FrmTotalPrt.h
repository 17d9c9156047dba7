#pragma once
// "통계출력": the printed daily statistics of a range in the print pane Vs,
// from which the user prints them or saves them as PDF. A work window that
// opens over the statistics window and leaves the main window's start pane
// alone; one instance, whose document is replaced by every report handed in.

#include "platform/printdoc.h"
#include "shell/windowprocs.h"

#include <QWidget>

class PictureMenuBar;
class PrintPreview;

class FrmTotalPrt : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the toolbar and an empty pane.
    explicit FrmTotalPrt(QWidget* parent = nullptr);

    // Shows Doc, a report of the statistics, at 100 % from the top of its
    // first page, replacing the document shown before. The statistics window
    // decides first whether there is one to show: a printout it refuses
    // opens no window.
    void ShowReport(const PrintDoc& doc);

    const PrintDoc& Document() const { return m_doc; }

    PictureMenuBar* pctMenuBar;
    PrintPreview* Vs;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintDoc m_doc;
};
