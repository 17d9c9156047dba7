/*
 * Print preview of the address list. The constructor copies every cell text of the grid in the
 * open frmSearchAdd window from row 0. It fits the columns to a page layout that knows the home
 * and office address columns, then builds the document that Vs shows. Without that window the
 * preview stays empty. When the columns do not fit, a message is shown and PageOverflow is set
 * instead.
 */
#include "search/FrmAddressPrint.h"

#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/printpreview.h"
#include "search/addresslistlayout.h"
#include "search/frmSearchAdd.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

FrmAddressPrint::FrmAddressPrint(QWidget* parent)
    : QWidget(parent), pctMenuBar(new PictureMenuBar(this)), Vs(new PrintPreview(this)) {
    setObjectName(u"FrmAddressPrint"_s);
    setWindowTitle(u"주소록 출력"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pctMenuBar);
    layout->addWidget(Vs, 1);
    WorkWindow(this, WorkWindowEvent::Load);

    // The search window is found by its registered name; its grid is read as it stands at this
    // moment.
    auto* search = qobject_cast<frmSearchAdd*>(FindForm(u"frmSearchAdd"_s));
    if (!search) return;
    const FlexGrid* grid = search->FG;
    QList<QStringList> texts;
    texts.reserve(grid->Rows());
    for (int r = 0; r < grid->Rows(); ++r) {
        QStringList row;
        row.reserve(grid->Cols());
        for (int c = 0; c < grid->Cols(); ++c)
            row.append(grid->TextMatrix(r, c));
        texts.append(std::move(row));
    }
    const AddressListLayout fitted = LayoutAddressList(MeasureColumnWidths(texts), MeasureTitleWidths(texts),
                                                       search->HomeAddressCol(), search->OfficeAddressCol());
    // In this case no document is given to Vs and the form font is not applied.
    if (!fitted.fits) {
        MsgBox(AddressListOverflowText(), MsgButtons::OKOnly, MsgIcon::Information, u"확인"_s);
        PageOverflow = true;
        return;
    }
    BuildAddressListDocument(m_doc, fitted, texts, Clock::Today());
    Vs->SetDocument(&m_doc);
    SetFormFont(this);
}

void FrmAddressPrint::closeEvent(QCloseEvent* event) {
    // Pairs with the Load event sent in the constructor.
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

// Registers only once; a later call finds the name already registered and does nothing.
void RegisterAddressPrintWindow() {
    if (!IsWindowRegistered(u"FrmAddressPrint"_s))
        RegisterWindow<FrmAddressPrint>(StartPaneEffect::Untouched);
}
