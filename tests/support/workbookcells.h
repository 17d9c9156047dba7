#pragma once
// A written .xlsx read back with Python's zipfile and XML modules, so that a
// layout mistake in the writer cannot hide on both sides.

#include <QJsonObject>
#include <QString>

// {"sheets": [names...], "cells": {"A1": [type, text], ...}} of the workbook
// at Path; an empty object when it cannot be read (the reason is logged).
QJsonObject ReadWorkbook(const QString& path);
// The text of cell Ref ("B3") of a workbook read by ReadWorkbook; a null
// text when the cell is not there.
QString WorkbookText(const QJsonObject& book, const QString& ref);
