#pragma once
// Reading workbooks: the first sheet of an .xls (BIFF) workbook as rows of
// the texts its cells show. The workbook is read by the reader program
// tessaro-xlsread (FreeXL) in a child process under limits of memory, time
// and output, so a malformed file can never harm the client. Nothing is
// written anywhere: no temporary file, nothing in the program folder.

#include <QList>
#include <QString>
#include <QStringList>

enum class SheetStatus {
    Ok,         // rows and columns hold the sheet
    Missing,    // no file at that path
    CannotOpen, // not a BIFF workbook (an .xlsx or a text file included), protected, or
                // malformed: the reader crashed, reached a limit or answered nonsense
    NoSheet,    // a workbook without a readable first sheet
};

struct SheetContent {
    SheetStatus status = SheetStatus::CannotOpen;
    // Used columns of the sheet (counted from its first column).
    int columns = 0;
    // One entry per sheet row, in sheet order, each holding `columns` texts.
    // A line break inside a cell stays inside that cell's text.
    QList<QStringList> rows;
};

// The first sheet of the workbook at Path (the first in the workbook's order,
// whichever sheet was active when it was saved), its rows and columns up to
// the last cell that holds a value. Waits for the reader program, at most
// kWorkbookReadSeconds.
SheetContent ReadFirstSheet(const QString& path);

// Limits of one read: the reader's address space and processor time, the
// time waited for it and the size of its output. The largest sheet an .xls
// holds (65,536 rows of 256 columns) reads within them. A reader built with
// AddressSanitizer is held to the memory bound by its allocator instead.
inline constexpr qint64 kWorkbookReaderMemory = qint64(2) << 30;
inline constexpr int kWorkbookReaderCpuSeconds = 30;
inline constexpr int kWorkbookReadSeconds = 90;
inline constexpr qint64 kWorkbookReaderOutput = qint64(512) << 20;

// The reader program: TESSARO_XLSREAD when set (tests and benchmarks run it
// from the build), else tessaro-xlsread beside the running executable.
QString WorkbookReaderProgram();

// What a cell holding a number shows: a whole value as plain integer digits,
// any other as plain decimal of at most 15 significant digits, never an
// exponent (1012345678, 0.1, 0.000001234).
QString NumberCellText(double value);
