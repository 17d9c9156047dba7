/*
 * Builds the preview pane: a QPrintPreviewWidget on a high-resolution QPrinter that the pane owns,
 * whose paintRequested signal is answered by the document's own renderer, under a toolbar of
 * print, zoom, fit and page-step actions. setUpPrinter puts the printer on A4, full page, without
 * margins and in the document's orientation, both when the document changes and before each print.
 * Print lets the test responder or the real dialog choose, turns that choice into page ranges for
 * PagesToPrint, and paints the listed pages in that order.
 */
#include "platform/printpreview.h"

#include "platform/printdoc.h"

#include <QLabel>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

PrintPreview::PrintPreview(QWidget* parent)
    : QWidget(parent), m_printer(new QPrinter(QPrinter::HighResolution)), m_toolBar(new QToolBar(this)),
      m_page(new QLabel(this)) {
    setObjectName(u"Vs"_s);
    // Runs before the view is built so the view starts from a laid-out printer; m_doc is still
    // null here, so the page is portrait.
    setUpPrinter();
    m_view = new QPrintPreviewWidget(m_printer, this);
    m_view->setObjectName(u"PreviewView"_s);
    m_toolBar->setObjectName(u"PreviewToolBar"_s);
    m_page->setObjectName(u"PreviewPage"_s);

    // Each action gets an object name and its triggered signal reaches slot with the pane as
    // context, so the connection ends with the pane.
    const auto add = [this](const QString& name, const QString& text, auto slot) {
        QAction* action = m_toolBar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(u"actPrint"_s, u"인쇄"_s, [this] { Print(); });
    m_toolBar->addSeparator();
    add(u"actZoomIn"_s, u"확대"_s, [this] { m_view->zoomIn(); });
    add(u"actZoomOut"_s, u"축소"_s, [this] { m_view->zoomOut(); });
    add(u"actFitWidth"_s, u"폭 맞춤"_s, [this] { m_view->fitToWidth(); });
    add(u"actFitPage"_s, u"쪽 맞춤"_s, [this] { m_view->fitInView(); });
    m_toolBar->addSeparator();
    // Steps one page from the view's current page; the page label sits between the two buttons
    // because toolbar items keep the order they are added in.
    add(u"actPrevPage"_s, u"◀"_s, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    m_toolBar->addWidget(m_page);
    add(u"actNextPage"_s, u"▶"_s, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);

    // The view asks for a drawing on every refresh; previewChanged keeps the page label in step
    // with it.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paintRequested);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::updatePageLabel);
    // Sets the label once so it shows before the first preview change.
    updatePageLabel();
}

// The printer has no Qt parent, so the pane deletes it itself.
PrintPreview::~PrintPreview() {
    delete m_printer;
}

// Full page puts the painter's origin at the paper's corner, which Paint expects; the paper is A4
// whatever paper the document sets.
void PrintPreview::setUpPrinter() {
    m_printer->setFullPage(true);
    const bool landscape = m_doc && m_doc->PageOrientation() == PrintDoc::Landscape;
    m_printer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

// The view is given the new orientation, then updatePreview draws the new document through
// paintRequested.
void PrintPreview::SetDocument(const PrintDoc* doc) {
    m_doc = doc;
    setUpPrinter();
    m_view->setOrientation(m_printer->pageLayout().orientation());
    m_view->updatePreview();
}

int PrintPreview::PageCount() const {
    return m_doc ? m_doc->PageCount() : 0;
}

// Without a document nothing is drawn and the view shows blank pages; the painter ends when it
// leaves scope.
void PrintPreview::paintRequested(QPrinter* printer) {
    if (!m_doc) return;
    QPainter painter(printer);
    m_doc->Paint(painter, printer);
}

// The label reads " current / count ", and " 0 / 0 " while the view has no pages.
void PrintPreview::updatePageLabel() {
    m_page->setText(
        u" %1 / %2 "_s.arg(m_view->pageCount() > 0 ? m_view->currentPage() : 0).arg(m_view->pageCount()));
}

namespace {
// A function-local static, built on first use; it starts empty, which means the real dialog.
PrintDialogResponder& Responder() {
    static PrintDialogResponder responder;
    return responder;
}
} // namespace

// std::exchange stores the new responder and hands back the old one, so a test can put it back.
PrintDialogResponder SetPrintDialogResponder(PrintDialogResponder responder) {
    return std::exchange(Responder(), std::move(responder));
}

void PrintPreview::Print() {
    if (!m_doc) return;
    // Each print starts from every page, with from/to spanning the document (at least 1 to 1 for
    // an empty one) before the choice is made.
    setUpPrinter();
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setPageRanges(QPageRanges());
    m_printer->setFromTo(1, std::max(m_doc->PageCount(), 1));
    if (Responder()) {
        if (!Responder()(*m_printer)) return;
    } else {
        QPrintDialog dialog(m_printer, this);
        dialog.setWindowTitle(u"인쇄"_s);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // Set again because the dialog or responder may have changed the printer's settings.
    m_printer->setFullPage(true);
    // The pages chosen: all, the current page of the pane, or the ranges.
    QPageRanges ranges;
    switch (m_printer->printRange()) {
    case QPrinter::PageRange:
        ranges = m_printer->pageRanges();
        // A dialog that gives only from/to becomes one range from fromPage to the larger of the
        // two; from 3 and to 0 give page 3 alone.
        if (ranges.isEmpty() && m_printer->fromPage() > 0)
            ranges.addRange(m_printer->fromPage(), std::max(m_printer->fromPage(), m_printer->toPage()));
        break;
    case QPrinter::CurrentPage:
        // The current page shown in the pane, at least 1.
        ranges.addPage(std::max(m_view->currentPage(), 1));
        break;
    // All pages and any other choice leave ranges empty, which PagesToPrint reads as every page.
    default:
        break;
    }
    // A printer that makes its copies itself is sent one.
    const int copies = m_printer->supportsMultipleCopies() ? 1 : m_printer->copyCount();
    const QList<int> pages = PagesToPrint(m_doc->PageCount(), ranges, copies, m_printer->collateCopies(),
                                          m_printer->pageOrder() == QPrinter::LastPageFirst);
    // An empty document or ranges wholly outside it print nothing and open no painter.
    if (pages.isEmpty()) return;
    QPainter painter;
    // A printer that cannot be opened ends the print without a message.
    if (!painter.begin(m_printer)) return;
    m_doc->Paint(painter, m_printer, pages);
    painter.end();
}
