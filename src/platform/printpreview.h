#pragma once
// The pane of every print window: the pages of a document as the printer
// would print them (a QPrintPreviewWidget drawn by the document's own
// renderer) under a small toolbar: zoom, fit, page back and forward with
// the page shown, and print, which opens the print dialog (where a PDF file
// can be chosen too) with the printer set to A4 and the document's
// orientation. The print takes the pages the dialog chose (all, the page
// shown, or page ranges) in the order it chose (last page first when asked),
// and its number of copies.

#include <QWidget>

#include <functional>

class PrintDoc;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

class PrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent = nullptr);
    ~PrintPreview() override;

    // Shows doc (kept by the caller while the pane shows it); nullptr shows
    // nothing.
    void SetDocument(const PrintDoc* doc);
    const PrintDoc* Document() const { return m_doc; }

    QPrintPreviewWidget* view() const { return m_view; }
    QToolBar* toolBar() const { return m_toolBar; }
    int PageCount() const;

    // The print dialog, then the document printed on the chosen printer.
    void Print();

private:
    void paintRequested(QPrinter* printer);
    void setUpPrinter();
    void updatePageLabel();

    const PrintDoc* m_doc = nullptr;
    QPrinter* m_printer;
    QPrintPreviewWidget* m_view;
    QToolBar* m_toolBar;
    QLabel* m_page;
};

// Tests answer the print dialog: the responder gets the printer as the
// dialog would show it and sets what a user would choose (output file, page
// range, copies); false cancels. nullptr: the real dialog. Returns the
// previous responder.
using PrintDialogResponder = std::function<bool(QPrinter& printer)>;
PrintDialogResponder SetPrintDialogResponder(PrintDialogResponder responder);
