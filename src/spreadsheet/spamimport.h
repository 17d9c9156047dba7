#pragma once
// "수신거부자 등록" of the windows that carry a copy of the main menu bar: the
// table Spam replaced by the numbers of a workbook. The first sheet's first
// row is a title row; every further row gives two rows of Spam, its third
// and its fourth cell with every "-" removed and nothing else changed (an
// empty or missing cell gives an empty row). The workbook is read whole
// before Spam changes, and the old rows are replaced in one transaction: a
// cancel, a workbook that cannot be read or a failing write leave Spam as
// it was.

#include "platform/workbook.h"

#include <QSqlError>
#include <QStringList>

class QWidget;

// The values a sheet gives, in order (two per row after the first).
QStringList SpamValuesFromSheet(const SheetContent& sheet);

// Replaces every row of Spam by Values in one transaction; false (with the
// failure in error, when given) when it was rolled back.
bool ReplaceSpamTable(const QStringList& values, QSqlError* error = nullptr);

// The menu item: the file choice of Window, then the read and the
// replacement. Only the main window is made busy; the read and the
// replacement show the busy pointer and the progress window. A cancel is
// silent; an unreadable workbook shows the workbook loader's message;
// nothing is shown on success.
void ImportSpamTable(QWidget* window);
