/*
 * Disables each guarded widget and records its state, runs the web upload with the grid's cell
 * text as its source, then gives every widget that still exists its recorded enabled state back.
 */
#include "addressbook/gridupload.h"

#include "platform/flexgrid.h"

#include <QPointer>
#include <QWidget>

void UploadGridToWeb(const WebUploadTable& table, FlexGrid* grid, const QList<QWidget*>& guarded) {
    QList<std::pair<QPointer<QWidget>, bool>> before;
    for (QWidget* w : guarded) {
        before.append({w, w->isEnabled()});
        w->setEnabled(false);
    }
    grid->SetCol(1);
    const QPointer<FlexGrid> view(grid);
    RunWebUpload(
        table, grid->Rows(), [grid](int r, int c) { return grid->TextMatrix(r, c); },
        [view](int r) {
            if (view) view->SetRow(r);
        });
    for (const auto& [w, enabled] : before)
        if (w) w->setEnabled(enabled);
}
