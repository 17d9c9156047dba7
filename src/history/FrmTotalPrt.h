#pragma once
// "통계출력": the printed daily statistics of a range in the print pane Vs,
// from which the user prints them or saves them as PDF. A work window that
// opens over the statistics window and leaves the main window's start pane
// alone; one instance, whose document is built again for every range handed
// in.

#include "history/statistics.h"
#include "platform/printdoc.h"
#include "shell/windowprocs.h"

#include <QDate>
#include <QWidget>

class PictureMenuBar;
class PrintPreview;

class FrmTotalPrt : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the toolbar and an empty pane.
    explicit FrmTotalPrt(QWidget* parent = nullptr);

    // Builds the report of the user's stored days from First to Last (printed
    // today) and shows it at 100 %, replacing the document shown before.
    // When the stored days do not reach the end of the range (up to
    // yesterday) as Known says how far they are the server's, or when they
    // cannot be read, the pane shows none and the user is told why.
    void ShowReport(const QDate& first, const QDate& last, const StatDownload& known);

    const PrintDoc& Document() const { return m_doc; }

    PictureMenuBar* pctMenuBar;
    PrintPreview* Vs;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintDoc m_doc;
};
