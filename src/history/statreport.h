#pragma once
// The printed daily statistics ("일 별 송 출 결 과"): an A4 portrait report of
// a range, one line per day under a title block on page 1, a running-total
// block closing every full page and a grand-total block at the end.
//
// Positions are in print units of 17.6 twips (kPrintUnitTwips). Texts begin
// x units from the page's left edge; each number ends W units right of the
// left margin (1440 + W x 17.6 twips from the edge), W being its column:
// 140 total, 230 delivered, 320 cancelled, 410 error, 500 rate. Day lines are
// 15 units apart; a page closes once the next line would stand at 850 or
// lower, and the next page's lines start at 100 without headings. A total
// block is a rule, its line 2 units below it and a rule a line step below
// that line, clear of its figures.
//
// The total lines show, under "전송완료", the sum of the delivered column
// above them, and the rate of the days so far (requested minus failed and
// cancelled, over requested). Sums never restart at a page break.

#include "history/statistics.h"
#include "platform/printdoc.h"

#include <QDate>
#include <QList>

// The report of Days (oldest first) for the range First to Last, printed on
// Printed. Without a day it holds the title block and a grand total of 0:
// the range had no sendings.
PrintDoc BuildStatisticsReport(const QList<StatDay>& days, const QDate& first, const QDate& last,
                               const QDate& printed);

// What 출력 makes of the range First to Last, Known saying how far the
// stored days are the server's: the report printed on Printed, or why there
// is none (Refusal, a box's text) when the range is reversed, does not
// reach its last day (up to yesterday) within Known, or its days cannot be
// read.
struct StatPrintout {
    PrintDoc doc;
    QString refusal;
};
StatPrintout StatisticsPrintout(const QDate& first, const QDate& last, const StatDownload& known,
                                const QDate& printed);
