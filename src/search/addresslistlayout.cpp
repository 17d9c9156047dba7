#include "search/addresslistlayout.h"

#include "platform/printdoc.h"
#include "spreadsheet/vbtext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFontName = u"굴림"_s;
constexpr double kBodyPoints = 9;
constexpr double kTitlePoints = 10;
constexpr int kTitleRowHeight = 300;
constexpr int kAlignAddress = 6;
constexpr int kAlignCentre = 7;
constexpr int kAlignRight = 8;
constexpr int kRemarksCol = -1;
const QColor kShade(0xE0, 0xE0, 0xE0);

QFont PrintFont(double points) {
    QFont font(kFontName);
    font.setPointSizeF(points);
    return font;
}

struct Trial {
    int maxStrips;
    bool landscape;
    int top, bottom, left, right, reserve;
};
// Tried in this order; the first that places every column wins.
constexpr Trial kTrials[] = {
    {1, false, 1200, 600, 800, 1050, 100},
    {1, true, 1200, 600, 900, 0, 200},
    {2, false, 1200, 600, 800, 1050, 100},
    {2, true, 1200, 600, 900, 0, 200},
};

// First fit, strip by strip: every round gives the next column that fits to
// the first strip with room, a narrow later column moving ahead of a wide
// one. False when a column fits nowhere within maxStrips.
bool PackColumnsIntoStrips(AddressListLayout& layout, const QList<int>& widths, int maxStrips,
                           int homeAddressCol, int officeAddressCol) {
    layout.strips[0] = ColumnStrip();
    layout.strips[1] = ColumnStrip();
    QList<bool> placed(widths.size(), false);
    layout.stripCount = 1;
    // The first unplaced column not wider than remaining; -1 when none fits,
    // -9 when every column is placed.
    const auto findFitting = [&](double remaining) {
        bool anyLeft = false;
        for (int c = 1; c < widths.size(); ++c) {
            if (placed[c]) continue;
            anyLeft = true;
            if (widths[c] <= remaining) return c;
        }
        return anyLeft ? -1 : -9;
    };
    for (;;) {
        bool tookOne = false;
        for (int s = 0; s < layout.stripCount; ++s) {
            ColumnStrip& strip = layout.strips[s];
            const int c = findFitting(layout.availableWidth - strip.usedWidth);
            if (c == -9) return true;
            if (c < 0) continue;
            strip.gridCol.append(c);
            strip.cellWidth.append(widths[c]);
            strip.cellAlign.append(c == homeAddressCol || c == officeAddressCol ? kAlignAddress
                                                                                : kAlignCentre);
            strip.usedWidth += widths[c];
            placed[c] = true;
            tookOne = true;
            break;
        }
        if (tookOne) continue;
        if (layout.stripCount >= maxStrips) return false;
        ++layout.stripCount;
    }
}

// Brings cell edges of the two strips that lie within 300 twips together,
// widening the cell that ends first as far as its strip has room.
void AlignStrips(AddressListLayout& layout) {
    ColumnStrip& s1 = layout.strips[0];
    ColumnStrip& s2 = layout.strips[1];
    int i1 = 0, i2 = 0, a1 = 0, a2 = 0;
    while (i1 < s1.colCount() && i2 < s2.colCount()) {
        const int d = (a1 + s1.cellWidth[i1]) - (a2 + s2.cellWidth[i2]);
        ColumnStrip& strip = d < 0 ? s1 : s2;
        int& index = d < 0 ? i1 : i2;
        int& edge = d < 0 ? a1 : a2;
        const int gap = std::abs(d);
        const int spare = layout.availableWidth - strip.usedWidth;
        bool stop = false;
        if (gap <= 300) {
            const int widen = gap < spare ? gap : spare;
            stop = gap >= spare;
            strip.cellWidth[index] += widen;
            strip.usedWidth += widen;
        }
        if (stop) break;
        edge += strip.cellWidth[index];
        ++index;
    }
}

// Every strip spans the available width: the last cell takes the spare room,
// or the last strip with 1000 twips or more to spare ends in a remarks cell.
void FinishStrips(AddressListLayout& layout) {
    for (int s = 0; s < layout.stripCount; ++s) {
        ColumnStrip& strip = layout.strips[s];
        const int n = strip.colCount();
        if (n == 0) continue;
        const int spare = layout.availableWidth - strip.usedWidth;
        if (s != layout.stripCount - 1 || spare < 1000) {
            strip.cellWidth[n - 1] += spare;
            layout.hasRemarks = false;
        } else {
            strip.gridCol.append(kRemarksCol);
            strip.cellWidth.append(spare);
            strip.cellAlign.append(-1);
            layout.hasRemarks = true;
        }
        strip.usedWidth += spare;
    }
}

void StartRowTable(PrintDoc& doc, const ColumnStrip& strip, double height, bool shaded) {
    doc.StartTable();
    doc.SetTableCols(strip.colCount());
    doc.SetTableRows(1);
    for (int c = 0; c < strip.colCount(); ++c)
        doc.SetTableColWidth(c + 1, strip.cellWidth[c]);
    doc.SetTableRowHeight(1, height);
    if (shaded) doc.SetTableRowBackColor(1, kShade);
}

// A value longer than its capped cell, cut with "…" to the room the
// measure gives a value (the cell less its 400 twips).
QString CutToCell(const QString& text, int cellWidth) {
    static const QFontMetricsF body = PrintDoc::TwipMetrics(PrintFont(kBodyPoints));
    // Rounded as the measure rounds, so a value that set the width stays whole.
    if (CInt(body.horizontalAdvance(text) + 400) <= cellWidth) return text;
    return body.elidedText(text, Qt::ElideRight, std::max(0, cellWidth - 400));
}

void EndRuledTable(PrintDoc& doc) {
    doc.SetTableBorder(7);
    doc.EndTable();
}

} // namespace

QString AddressListOverflowText() {
    return u"출력할 자료가 용지 범위를 초과합니다."_s;
}

QList<int> MeasureTitleWidths(const QList<QStringList>& grid) {
    return MeasureColumnWidths(grid.mid(0, 1));
}

QList<int> MeasureColumnWidths(const QList<QStringList>& grid) {
    const int cols = grid.isEmpty() ? 0 : int(grid.first().size());
    QList<double> widest(cols, 0.0);
    const QFontMetricsF title = PrintDoc::TwipMetrics(PrintFont(kTitlePoints));
    const QFontMetricsF body = PrintDoc::TwipMetrics(PrintFont(kBodyPoints));
    for (int r = 0; r < grid.size(); ++r) {
        const QFontMetricsF& metrics = r == 0 ? title : body;
        const QStringList& row = grid.at(r);
        for (int c = 1; c < cols && c < row.size(); ++c)
            widest[c] = std::max(widest[c], metrics.horizontalAdvance(row.at(c)));
    }
    QList<int> widths(cols, 0);
    for (int c = 1; c < cols; ++c)
        widths[c] = CInt(widest[c] + 400);
    return widths;
}

namespace {

// Sets up trial t and packs widths into it; true when every column is placed.
bool TryTrial(AddressListLayout& layout, int t, const QList<int>& widths, int homeAddressCol,
              int officeAddressCol) {
    const Trial& trial = kTrials[t];
    layout.trial = t + 1;
    layout.landscape = trial.landscape;
    layout.marginTop = trial.top;
    layout.marginBottom = trial.bottom;
    layout.marginLeft = trial.left;
    layout.marginRight = trial.right;
    const int pageWidth = trial.landscape ? kA4HeightTwips : kA4WidthTwips;
    layout.availableWidth = pageWidth - trial.left - trial.right - trial.reserve;
    return PackColumnsIntoStrips(layout, widths, trial.maxStrips, homeAddressCol, officeAddressCol);
}

// Every width cut to cap, but never below the column's least width.
QList<int> Capped(const QList<int>& widths, const QList<int>& leastWidths, int cap) {
    QList<int> out = widths;
    for (int c = 1; c < out.size(); ++c)
        out[c] = std::min(out[c], std::max(cap, leastWidths.value(c)));
    return out;
}

} // namespace

AddressListLayout LayoutAddressList(const QList<int>& widths, int homeAddressCol, int officeAddressCol) {
    return LayoutAddressList(widths, {}, homeAddressCol, officeAddressCol);
}

AddressListLayout LayoutAddressList(const QList<int>& widths, const QList<int>& leastWidths,
                                    int homeAddressCol, int officeAddressCol) {
    AddressListLayout layout;
    if (widths.size() > kMaxStripCells) return layout;
    // Every trial is on A4, the paper the document prints on.
    for (int t = 0; t < 4 && !layout.fits; ++t)
        layout.fits = TryTrial(layout, t, widths, homeAddressCol, officeAddressCol);
    // One long value must not make the whole list unprintable: the widest
    // columns are capped, never below their least widths, and their longer
    // values are cut in their cells. The first trial where only the widest
    // column is cut wins; failing that, the trial with the largest cap.
    if (!layout.fits && !leastWidths.isEmpty()) {
        QList<int> sorted = widths.mid(1);
        std::sort(sorted.begin(), sorted.end());
        const int widest = sorted.isEmpty() ? 0 : sorted.last();
        const int second = sorted.size() < 2 ? 0 : sorted.at(sorted.size() - 2);
        int bestTrial = -1, bestCap = -1;
        for (int t = 0; t < 4; ++t) {
            if (!TryTrial(layout, t, Capped(widths, leastWidths, 0), homeAddressCol, officeAddressCol))
                continue;
            // The first-fit packing is not monotonic in the cap: the columns'
            // own widths are tried from the widest down, then the room
            // between the largest that fits and the next one up is halved.
            int fitting = 0, failing = widest;
            for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
                if (TryTrial(layout, t, Capped(widths, leastWidths, *it), homeAddressCol, officeAddressCol)) {
                    fitting = *it;
                    break;
                }
                failing = *it;
            }
            while (failing - fitting > 1) {
                const int cap = fitting + (failing - fitting) / 2;
                (TryTrial(layout, t, Capped(widths, leastWidths, cap), homeAddressCol, officeAddressCol)
                     ? fitting
                     : failing) = cap;
            }
            if (fitting > bestCap) {
                bestCap = fitting;
                bestTrial = t;
            }
            if (fitting >= second) break;
        }
        if (bestTrial >= 0) {
            layout.fits = TryTrial(layout, bestTrial, Capped(widths, leastWidths, bestCap), homeAddressCol,
                                   officeAddressCol);
            layout.cut = layout.fits;
        }
    }
    if (!layout.fits) return layout;
    if (layout.stripCount == 2) AlignStrips(layout);
    FinishStrips(layout);
    return layout;
}

QString KoreanLongDate(const QDate& date) {
    static const QString kDays[] = {u"월요일"_s, u"화요일"_s, u"수요일"_s, u"목요일"_s,
                                    u"금요일"_s, u"토요일"_s, u"일요일"_s};
    if (!date.isValid()) return {};
    return u"%1년 %2월 %3일 %4"_s.arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(kDays[date.dayOfWeek() - 1]);
}

void BuildAddressListDocument(PrintDoc& doc, const AddressListLayout& layout, const QList<QStringList>& grid,
                              const QDate& today) {
    if (!layout.fits || layout.stripCount < 1) return;
    doc.SetPaper(kA4WidthTwips, kA4HeightTwips);
    doc.SetOrientation(layout.landscape ? PrintDoc::Landscape : PrintDoc::Portrait);
    doc.SetMarginTop(layout.marginTop);
    doc.SetMarginBottom(layout.marginBottom);
    doc.SetMarginLeft(layout.marginLeft);
    doc.SetMarginRight(layout.marginRight);
    doc.StartDoc();
    doc.SetFontName(kFontName);

    // Page geometry, read once right after the start.
    const int linesPerPage = layout.landscape ? 36 : 50;
    const int perPage = linesPerPage / layout.stripCount;
    const double usable = doc.PageHeight() - doc.MarginTop() - doc.MarginBottom() - doc.MarginHeader() -
                          doc.MarginFooter() - kTitleRowHeight;
    const int rowHeight =
        CInt((usable + doc.MarginTop() + doc.MarginHeader() - doc.CurrentY() - 850) / double(linesPerPage));
    doc.SetFontSize(kBodyPoints);
    const int contactCount = int(grid.size()) - 1;
    const int totalPages = contactCount > 0 ? (contactCount - 1) / perPage + 1 : 0;
    int currentPage = 0;

    const auto pageHeader = [&] {
        doc.SetHeader(u"|주   소   록|"_s, kFontName, 18, true);
        const int first = layout.landscape ? 3600 : 2350;
        const int widths[] = {first, layout.availableWidth - first - 2500, 1000, 1500};
        doc.StartTable();
        doc.SetTableCols(4);
        doc.SetTableRows(1);
        for (int c = 0; c < 4; ++c)
            doc.SetTableColWidth(c + 1, widths[c]);
        doc.SetTableCellAlign(1, 2, kAlignCentre);
        doc.SetTableCellAlign(1, 3, kAlignRight);
        doc.SetTableCellAlign(1, 4, kAlignRight);
        doc.SetTableCellText(1, 2, KoreanLongDate(today));
        if (currentPage == 1) doc.SetTableCellText(1, 3, QString::number(contactCount) + u" 명"_s);
        doc.SetTableCellText(1, 4, u"%1 / %2 페이지"_s.arg(currentPage).arg(totalPages));
        doc.SetTableRowHeight(1, kTitleRowHeight);
        doc.SetTableBorder(0);
        doc.EndTable();
    };
    const auto columnHeaders = [&] {
        doc.SetFontSize(kTitlePoints);
        for (int s = 0; s < layout.stripCount; ++s) {
            const ColumnStrip& strip = layout.strips[s];
            StartRowTable(doc, strip, kTitleRowHeight, true);
            for (int c = 0; c < strip.colCount(); ++c) {
                const int col = strip.gridCol[c];
                doc.SetTableCellText(1, c + 1, col == kRemarksCol ? u"비    고"_s : grid.first().value(col));
                doc.SetTableCellAlign(1, c + 1, kAlignCentre);
            }
            EndRuledTable(doc);
        }
    };

    int onPage = 0;
    for (int r = 1; r <= contactCount; ++r) {
        if (onPage == 0) {
            if (currentPage > 0) doc.NewPage();
            ++currentPage;
            pageHeader();
            columnHeaders();
            doc.SetFontSize(kBodyPoints);
        }
        const QStringList& row = grid.at(r);
        for (int s = 0; s < layout.stripCount; ++s) {
            const ColumnStrip& strip = layout.strips[s];
            StartRowTable(doc, strip, rowHeight, r % 2 == 0);
            for (int c = 0; c < strip.colCount(); ++c) {
                const int col = strip.gridCol[c];
                if (col == kRemarksCol) continue;
                doc.SetTableCellText(
                    1, c + 1, layout.cut ? CutToCell(row.value(col), strip.cellWidth[c]) : row.value(col));
                doc.SetTableCellAlign(1, c + 1, strip.cellAlign[c]);
            }
            EndRuledTable(doc);
        }
        if (++onPage == perPage) onPage = 0;
    }
    // The last page is filled up with empty rows.
    if (onPage > 0) {
        for (int p = onPage + 1; p <= perPage; ++p)
            for (int s = 0; s < layout.stripCount; ++s) {
                StartRowTable(doc, layout.strips[s], rowHeight, p % 2 == 0);
                EndRuledTable(doc);
            }
    }
    doc.EndDoc();
}
