#pragma once
// "주소록 출력": the printed address list of the contact search window. Its
// load copies the search grid and the address columns, fits the columns on
// A4 and writes the whole list, or reports that they do not fit and sets
// PageOverflow, on which the search window unloads it. The pages show in
// the print pane, from which the user prints them or saves them as PDF.

#include "platform/printdoc.h"
#include "shell/windowprocs.h"

#include <QWidget>

class PictureMenuBar;
class PrintPreview;

class FrmAddressPrint : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Work;

    // The load: reads the loaded search window's grid (nothing to print when
    // it is not loaded).
    explicit FrmAddressPrint(QWidget* parent = nullptr);

    // True after a load whose columns did not fit the paper.
    bool PageOverflow = false;

    PictureMenuBar* pctMenuBar;
    PrintPreview* Vs;

    const PrintDoc& Document() const { return m_doc; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintDoc m_doc;
};

// Makes the print window known to the window catalogue (it leaves the start
// pane alone). Calling it again changes nothing.
void RegisterAddressPrintWindow();
