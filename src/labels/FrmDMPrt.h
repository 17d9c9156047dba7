#pragma once
// "DM출력": the label document of the label screen. Its load reads the label
// screen's sheet kind, mode, address kind, sender inputs, logo, count and
// recipient grid (the screen is found by name; nothing is handed over),
// builds the whole document once and shows its pages in the print pane,
// whose own commands print (or write a PDF), zoom and turn pages. The
// document stays as built while the window is loaded; closing the window
// drops it, and the next print builds anew.

#include "labels/labeldocument.h"
#include "platform/printdoc.h"
#include "shell/windowprocs.h"

#include <QWidget>

class PictureMenuBar;
class PrintPreview;
class frmDMPrint;

class FrmDMPrt : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: the document built from the label screen (an empty document
    // when the screen is not loaded).
    explicit FrmDMPrt(QWidget* parent = nullptr);

    QWidget* CoolBar1;
    PictureMenuBar* pctMenuBar;
    PrintPreview* Vs;

    // Set by the load; LogoFlag 1 when the screen names a logo file.
    int LogoFlag = 0;
    PageGeometry Geometry;

    const PrintDoc& Document() const { return m_doc; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintDoc m_doc;
};

// What the label document reads of the label screen, as it shows now.
LabelInputs ReadLabelInputs(const frmDMPrint& screen);
