/*
 * A cash-history window: a date range, a search button and a five-column grid. Searching clears
 * the data rows and calls RequestPaymentHistory. That request hands each row, through the sink set
 * in the constructor, to AddPaymentRow. The rows are then sorted by column 0 in descending text
 * order. The window registers with WorkWindow on load and unregisters on close.
 */
#include "server/frmPayment.h"

#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/flexgrid.h"
#include "server/accountreplies.h"
#include "server/paymenthistory.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Column {
    const char16_t* header;
    int twips;
};

constexpr Column kColumns[] = {
    {u"날    자", 1800},    {u"내    용", 4605},  {u"충전한 캐쉬", 1515},
    {u"사용한 캐쉬", 1515}, {u"남은 캐쉬", 1515},
};

QDateEdit* DateBox(const QString& name, QWidget* parent) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    SetupDateBox(box);
    return box;
}

} // namespace

// Copies every non-fixed row out, sorts the copies by the text in col, and writes them back over
// the same rows. The stable sort keeps equal cells in their arrival order. Comparison is by
// string, not by number: "9" > "10", so "9" comes first.
void SortRowsDescending(FlexGrid* grid, int col) {
    const int first = grid->FixedRows();
    const int rows = grid->Rows();
    const int cols = grid->Cols();
    QList<QStringList> data;
    data.reserve(rows - first);
    for (int r = first; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << grid->TextMatrix(r, c);
        data.append(cells);
    }
    std::stable_sort(data.begin(), data.end(), [col](const QStringList& a, const QStringList& b) {
        return a.value(col) > b.value(col);
    });
    for (int r = first; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid->SetTextMatrix(r, c, data.at(r - first).at(c));
}

frmPayment::frmPayment(QWidget* parent)
    : QWidget(parent), pctMenuBar(new PictureMenuBar(this)), DtpDate1(DateBox(u"DtpDate1"_s, this)),
      Label1(new QLabel(u"∼"_s, this)), DtpDate2(DateBox(u"DtpDate2"_s, this)),
      pctSearch(new PictureButton(u"조회"_s, 1, 4, this)), pctExit(new PictureButton(u"닫기"_s, 3, 2, this)),
      FG(new FlexGrid(this)) {
    setObjectName(u"frmPayment"_s);
    setWindowTitle(u"캐쉬정보"_s);
    Label1->setObjectName(u"Label1"_s);
    pctSearch->setObjectName(u"pctSearch"_s);
    pctExit->setObjectName(u"pctExit"_s);
    FG->setObjectName(u"FG"_s);

    // One fixed header row and no data rows until a search adds them.
    FG->SetCols(int(std::size(kColumns)));
    FG->SetFixedRows(1);
    FG->SetRows(1);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        FG->SetTextMatrix(0, c, QString::fromUtf16(kColumns[c].header));
        FG->SetColWidth(c, kColumns[c].twips);
        FG->SetColAlignment(c, Qt::AlignCenter);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
    }
    FG->SetColFitText(0, QString::fromUtf16(kFitMoment));

    auto* bar = new QHBoxLayout;
    bar->addWidget(DtpDate1);
    bar->addWidget(Label1);
    bar->addWidget(DtpDate2);
    bar->addStretch();
    bar->addWidget(pctSearch);
    bar->addWidget(pctExit);
    auto* layout = new QGridLayout(this);
    layout->addWidget(pctMenuBar, 0, 0);
    layout->addLayout(bar, 1, 0);
    layout->addWidget(FG, 2, 0);

    connect(pctSearch, &PictureButton::released, this, &frmPayment::pctSearch_Release);
    connect(pctExit, &PictureButton::released, this, &frmPayment::pctExit_Release);

    // The load.
    const QDate today = Clock::Today();
    // The range runs from the first day of the current month to today.
    DtpDate1->setDate(QDate(today.year(), today.month(), 1));
    DtpDate2->setDate(today);
    // The rows go to the window loaded last; once it is gone they go nowhere.
    SetPaymentRowSink([window = QPointer<frmPayment>(this)](const QStringList& cells) {
        if (window) window->AddPaymentRow(cells);
    });
    WorkWindow(this, WorkWindowEvent::Load);
    SetFormFont(this);
}

void frmPayment::closeEvent(QCloseEvent* event) {
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

void frmPayment::AddPaymentRow(const QStringList& cells) {
    // Appends one row after the last. Missing cells become empty through value, and cells beyond
    // the grid's columns are ignored.
    const int row = FG->Rows();
    FG->SetRows(row + 1);
    for (int c = 0; c < FG->Cols(); ++c)
        FG->SetTextMatrix(row, c, cells.value(c));
}

void frmPayment::pctSearch_Release() {
    // A second search while one waits would take the first one's parts.
    if (m_searching) return;
    m_searching = true;
    // Removes the previous results but keeps the header row.
    FG->SetRows(FG->FixedRows());
    // If the window is destroyed during the request, self turns null and the method returns
    // without touching members or clearing the flag.
    const QPointer<frmPayment> self(this);
    RequestPaymentHistory(DtpDate1->date(), DtpDate2->date());
    if (!self) return;
    m_searching = false;
    FG->SetCol(0);
    // Sorts once all rows have arrived, so the greatest first-column text ends up on top.
    SortRowsDescending(FG, 0);
}

void frmPayment::pctExit_Release() {
    UnloadForm(this);
}
