#pragma once
// The upload button of the windows that list contacts in a grid: runs the
// upload of the grid's rows (addressbook/webupload.h) with the window's
// controls that would start it again, list again, change contacts or close
// the window disabled, each given back afterwards the state it had.

#include "addressbook/webupload.h"

#include <QList>

class FlexGrid;
class QWidget;

// Column 1 becomes current and the current row follows each record; returns
// once the upload and its final message are done. The window refuses to
// close meanwhile (its own flag).
void UploadGridToWeb(const WebUploadTable& table, FlexGrid* grid, const QList<QWidget*>& guarded);
