#include "history/FrmTotalPrt.h"

#include "platform/printpreview.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

FrmTotalPrt::FrmTotalPrt(QWidget* parent)
    : QWidget(parent), pctMenuBar(new PictureMenuBar(this)), Vs(new PrintPreview(this)) {
    setObjectName(u"FrmTotalPrt"_s);
    setWindowTitle(u"통계출력"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pctMenuBar);
    layout->addWidget(Vs, 1);
    WorkWindow(this, WorkWindowEvent::Load);
    SetFormFont(this);
}

void FrmTotalPrt::ShowReport(const PrintDoc& doc) {
    // The pane is let go of the old document before it is replaced.
    Vs->SetDocument(nullptr);
    m_doc = doc;
    Vs->SetDocument(&m_doc);
    Vs->view()->setZoomMode(QPrintPreviewWidget::CustomZoom);
    Vs->view()->setZoomFactor(1.0);
    // The view opens centred on its pages; the report is read from the top
    // of page 1, once the view has laid the pages out.
    QTimer::singleShot(0, Vs, [view = Vs->view()] {
        if (auto* area = view->findChild<QAbstractScrollArea*>())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    });
}

void FrmTotalPrt::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}
