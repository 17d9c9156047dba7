/*
 * Shows in a print preview the label document built from the open frmDMPrint screen.
 * ReadLabelInputs copies that screen's choices, texts, logo and grid into a LabelInputs value. The
 * constructor fills m_doc from it with a LabelDocumentWriter and gives the preview a pointer to
 * m_doc, so the document lives as long as the window. The window registers with WorkWindow on load
 * and unregisters on close.
 */
#include "labels/FrmDMPrt.h"

#include "labels/frmDMPrint.h"
#include "platform/flexgrid.h"
#include "platform/printpreview.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

LabelInputs ReadLabelInputs(const frmDMPrint& screen) {
    LabelInputs in;
    in.sheetKind = screen.cmbEnvelope->currentIndex();
    in.labelMode = screen.cmbPrtFlag->currentIndex();
    in.addressKind = screen.cmbAddress->currentIndex();
    in.senderName = screen.txtSenderName->text();
    in.senderAddress = screen.txtAddress->text();
    // The post code as the field shows it; the document prints no placeholder.
    in.senderPost = screen.mskPost->displayText();
    in.logoPath = screen.txtLogoFile->text();
    in.logo = screen.LogoImage(); // the picture whole, not as shown
    in.quantity = screen.txtQuant->text();
    const FlexGrid* grid = screen.FG;
    const int rows = grid->Rows();
    in.grid.reserve(qMax(0, rows - 1));
    // Row 0 and column 0 are skipped, so a grid of R rows gives R-1 rows of kDmColumns-1 cells
    // each. qMax keeps the reservation at 0 for a grid with no rows.
    for (int r = 1; r < rows; ++r) {
        QStringList cells;
        cells.reserve(kDmColumns - 1);
        for (int c = 1; c < kDmColumns; ++c)
            cells.append(grid->TextMatrix(r, c));
        in.grid.append(std::move(cells));
    }
    return in;
}

FrmDMPrt::FrmDMPrt(QWidget* parent)
    : QWidget(parent), CoolBar1(new QWidget(this)), pctMenuBar(new PictureMenuBar(this)),
      Vs(new PrintPreview(this)) {
    setObjectName(u"FrmDMPrt"_s);
    setWindowTitle(u"DM출력"_s);
    CoolBar1->setObjectName(u"CoolBar1"_s);
    auto* bar = new QVBoxLayout(CoolBar1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(pctMenuBar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CoolBar1);
    layout->addWidget(Vs, 1);
    WorkWindow(this, WorkWindowEvent::Load);
    SetFormFont(this);

    MouseBusy(this);
    // Without an open frmDMPrint nothing is written, and the preview shows m_doc as it stands.
    // Geometry keeps its previous value whenever the writer returns none, but LogoFlag is always
    // copied.
    if (const auto* screen = qobject_cast<const frmDMPrint*>(FindForm(u"frmDMPrint"_s))) {
        const LabelInputs inputs = ReadLabelInputs(*screen);
        SetLabelDocumentDefaults(m_doc);
        LabelDocumentWriter writer(m_doc, inputs);
        if (const std::optional<PageGeometry> geometry = writer.BuildLabelDocument()) Geometry = *geometry;
        LogoFlag = writer.LogoFlag;
    }
    Vs->SetDocument(&m_doc);
    MouseNormal(this);
}

void FrmDMPrt::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}
