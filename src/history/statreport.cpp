/*
 * Lays out the printed daily statistics and decides whether 출력 may print at all.
 * StatisticsPrintout checks the range against what is known to be downloaded and readable, and
 * only then passes the oldest-first days to BuildStatisticsReport. That function sets up the A4
 * page and drives a Report: Title once, Day for each day, and Totals at the end. Report holds the
 * current line height and the running sums that these calls share, so Title must come first and
 * the sums carry across pages.
 */
#include "history/statreport.h"

#include "server/globals.h"

#include "shell/printformat.h"
#include "spreadsheet/spamlist.h"
#include "spreadsheet/vbtext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kFirstLine = 100;
constexpr double kPageEnd = 850;
constexpr double kLineStep = 15;
constexpr double kRuleLeft = 50;
constexpr double kRuleRight = 600;
constexpr double kTextSize = 10;
constexpr double kTitleSize = 20;

// The right edges of the number columns, in units right of the left margin.
constexpr double kTotalCol = 140;
constexpr double kSentCol = 230;
constexpr double kCancelCol = 320;
constexpr double kErrorCol = 410;
constexpr double kRateCol = 500;

class Report {
public:
    explicit Report(PrintDoc& doc) : m_doc(doc) {}

    void Text(double x, double y, const QString& text, double points = kTextSize) {
        m_doc.AddText(x * kPrintUnitTwips, y * kPrintUnitTwips, text, points);
    }
    void Rule(double y) {
        m_doc.AddRule(kRuleLeft * kPrintUnitTwips, kRuleRight * kPrintUnitTwips, y * kPrintUnitTwips);
    }
    void Number(double column, double y, const QString& text) {
        // SetPrintFormat rewrites the width it is given.
        double width = column;
        SetPrintFormat(m_doc, width, y, text);
    }

    void Title(const QDate& first, const QDate& last, const QDate& printed) {
        Text(250, 50, u"일 별 송 출 결 과"_s, kTitleSize);
        Text(55, 70, u"출력일자 : "_s + printed.toString(u"yyyy-MM-dd"_s));
        Text(55, 85,
             u"검색범위 : "_s + first.toString(u"yyyy-MM-dd"_s) + u" ∼ "_s + last.toString(u"yyyy-MM-dd"_s));
        // m_lineY is still kFirstLine here, so the rule above the headings lies at 100, the
        // headings at 102, the rule under them at 115, and the first day line at 117.
        Rule(m_lineY);
        m_lineY += 2;
        static constexpr struct {
            double x;
            const char16_t* text;
        } kHeadings[] = {{60, u"송출일자"},  {170, u"총건수"},   {260, u"전송완료"},
                         {350, u"전송취소"}, {440, u"전송에러"}, {530, u"성 공 률"}};
        for (const auto& heading : kHeadings)
            Text(heading.x, m_lineY, QString::fromUtf16(heading.text));
        m_lineY += 13;
        Rule(m_lineY);
        m_lineY += 2;
    }

    void Day(const StatDay& day) {
        Text(60, m_lineY, day.sendDate);
        Number(kTotalCol, m_lineY, FormatCount(day.total));
        Number(kSentCol, m_lineY, FormatCount(day.sent));
        Number(kCancelCol, m_lineY, FormatCount(day.cancel));
        Number(kErrorCol, m_lineY, FormatCount(day.error));
        // A day with no requests gets no rate cell rather than a rate over a zero total.
        if (day.total != 0) Number(kRateCol, m_lineY, FormatRate(day.Succeeded(), day.total));
        // The sums are never reset, so the running block at a page break and the grand total both
        // cover every day so far. Summing Succeeded weighs each day's rate by its total.
        m_sumTotal += day.total;
        m_sumSuccess += day.Succeeded();
        m_sumSent += day.sent;
        m_sumCancel += day.cancel;
        m_sumError += day.error;
        m_lineY += kLineStep;
        // This is checked after the step, so the running block takes the height the next day line
        // would have had. Page 1 holds 49 days (117 to 837), and its block's rule lies at 852,
        // caption at 854 and closing rule at 869. Later pages hold 50 days (100 to 835). When the
        // last day fills a page, the grand total stands alone at the top of the next page.
        if (m_lineY >= kPageEnd) {
            Totals(u"누  계"_s);
            m_doc.NewPage();
            m_lineY = kFirstLine;
        }
    }

    // RuleAbove: the rule that ends the day lines; without a day, the rule
    // under the headings is already there.
    void Totals(const QString& caption, bool ruleAbove = true) {
        if (ruleAbove) {
            Rule(m_lineY);
            m_lineY += 2;
        }
        Text(60, m_lineY, caption);
        Number(kTotalCol, m_lineY, FormatCount(m_sumTotal));
        Number(kSentCol, m_lineY, FormatCount(m_sumSent));
        Number(kCancelCol, m_lineY, FormatCount(m_sumCancel));
        Number(kErrorCol, m_lineY, FormatCount(m_sumError));
        if (m_sumTotal != 0) Number(kRateCol, m_lineY, FormatRate(m_sumSuccess, m_sumTotal));
        // The figures stand lower in their cells than the caption does; the
        // rule closing the block lies a line step down, below the figures,
        // as the rule under the day lines lies below theirs.
        m_lineY += kLineStep;
        Rule(m_lineY);
    }

private:
    PrintDoc& m_doc;
    double m_lineY = kFirstLine;
    qint64 m_sumTotal = 0;
    qint64 m_sumSuccess = 0;
    qint64 m_sumSent = 0;
    qint64 m_sumCancel = 0;
    qint64 m_sumError = 0;
};

} // namespace

PrintDoc BuildStatisticsReport(const QList<StatDay>& days, const QDate& first, const QDate& last,
                               const QDate& printed) {
    PrintDoc doc;
    doc.SetOrientation(PrintDoc::Portrait);
    doc.SetPaper(kA4WidthTwips, kA4HeightTwips);
    for (auto set : {&PrintDoc::SetMarginLeft, &PrintDoc::SetMarginTop, &PrintDoc::SetMarginRight,
                     &PrintDoc::SetMarginBottom})
        (doc.*set)(1440);
    doc.StartDoc();
    doc.SetFontSize(kTextSize);
    Report report(doc);
    report.Title(first, last, printed);
    for (const StatDay& day : days)
        report.Day(day);
    // A grand total always closes the report. With no day, no rule is drawn above it, and it shows
    // zeros with an empty rate cell.
    report.Totals(u"총  계"_s, !days.isEmpty());
    doc.EndDoc();
    return doc;
}

StatPrintout StatisticsPrintout(const QDate& first, const QDate& last, const StatDownload& known,
                                const QDate& printed) {
    StatPrintout out;
    // A report of part of the range, or without its days, would print it as
    // a range with fewer sendings than it had.
    if (first > last) {
        out.refusal = StatReversedRangeText(first, last, true);
        return out;
    }
    // An unread download has no valid Through to measure the range against, so that read's reason
    // is shown instead.
    if (known.failure == StatFailure::Unread) {
        out.refusal = StatFailureText(StatFailure::Unread, true, {}, known.reason);
        return out;
    }
    // Missing is the range's first day up to yesterday after Through, and a range of today alone
    // has none. Printing past it would show fewer sendings than were made, so the download's
    // failure is told with that day.
    const QDate missing = StatFirstMissing(first, last, known.through);
    if (missing.isValid()) {
        out.refusal = StatFailureText(known.failure, true, missing, known.reason, known.cause);
        return out;
    }
    // The days are read oldest first, the order the report's lines run in. A failed read refuses
    // too, rather than printing the range as zero sendings.
    const StatRange range = ReadStatistics(gUserID, first, last, StatOrder::OldestFirst);
    if (!range.unread.isEmpty()) {
        out.refusal = StatFailureText(StatFailure::Unread, true, {}, range.unread);
        return out;
    }
    out.doc = BuildStatisticsReport(range.days, first, last, printed);
    return out;
}
