/*
 * Runs the modal postal-code lookup. The constructor sets up the condition box, the search button
 * and a three-column grid with one fixed header row, then clears gPostOK. A search, started by the
 * button's release or by Enter through the event filter, refills the grid from SearchPost. A
 * double-click on a data row, or on the header, copies the current row into gPostNo and gPostAddr,
 * sets gPostOK and closes the dialog. RunPostLookup shows the dialog, unloads it, and writes the
 * result into the caller's boxes only when a row was chosen and those boxes still exist.
 */
#include "addressbook/frmPost.h"

#include "addressbook/postlookup.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/fieldinput.h"
#include "shell/placement.h"
#include "ui_frmPost.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>

using namespace Qt::Literals::StringLiterals;

QString gPostNo;
QString gPostAddr;
// Only FG_DblClick sets it True, and only for a data row with a post number; each constructor sets
// it False again, so a dialog closed without a choice leaves it False.
bool gPostOK = false;

namespace {
constexpr BgrColor kHeaderBack = 0xE7CA67;
constexpr BgrColor kSelectionBack = 0xFFF6D5;
// The title band above the search row.
constexpr int kTitleBandTwips = 700;
} // namespace

frmPost::frmPost(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmPost>()) {
    ui->setupUi(this);
    setObjectName(u"frmPost"_s);
    setModal(true);
    txtCondition = ui->txtCondition;
    pctSearch = ui->pctSearch;
    FG = ui->FG;
    // The size is given in twips and converted per axis, so the pixel size follows the screen's
    // resolution.
    setFixedSize(TwipsToPixelsX(5970), TwipsToPixelsY(4740));

    FieldOptions condition;
    condition.maxLength = 10;
    BindField(txtCondition, FieldFlag::FocusColours | FieldFlag::Hangul, condition);
    // Enter searches and goes on to the dialog, which has no default button.
    txtCondition->installEventFilter(this);

    pctSearch->setCaption(u"검색"_s);
    pctSearch->setImages(1, 2);
    pctSearch->showImage(1);
    connect(pctSearch, &PictureButton::released, this, &frmPost::pctSearch_Release);

    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetCols(3);
    // Two rows are the header and one empty data row, so a blank line shows before the first
    // search; FG_DblClick skips that row because its post-number cell is empty.
    FG->SetRows(2);
    const QString headers[] = {u"우편번호"_s, u"주    소"_s, u"나머지주소"_s};
    const int widths[] = {870, 2475, 2475};
    for (int c = 0; c < 3; ++c) {
        FG->SetTextMatrix(0, c, headers[c]);
        FG->SetColWidth(c, widths[c]);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
        FG->SetColAlignment(c, c == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    FG->SetSelectionMode(FlexGrid::SelectionByRow);
    FG->SetAllowUserResizing(true);
    FG->verticalHeader()->setDefaultSectionSize(TwipsToPixelsY(250));
    FG->SetRowHeight(0, 250);
    FG->SetRowHeight(1, 250);
    FG->SetBackColorFixed(kHeaderBack);
    FG->SetBackColorSel(kSelectionBack);
    FG->setFont(QFont(u"굴림"_s, 9));
    connect(FG, &FlexGrid::DblClick, this, &frmPost::FG_DblClick);
    // The header row is part of the grid: a double-click there takes the
    // current data row.
    FG->horizontalHeader()->viewport()->installEventFilter(this);
    // The grid is first in the tab order and takes the focus on opening.
    FG->setFocus(Qt::OtherFocusReason);

    PlaceBesideMain(this);
    // Cleared on each load, so a choice left over from an earlier lookup can't count as this
    // dialog's choice.
    gPostOK = false;
}

frmPost::~frmPost() = default;

void frmPost::pctSearch_Release() {
    IdleCount = 0;
    pctSearch->showImage(1);
    const QString condition = txtCondition->text();
    // An empty condition keeps the rows already shown; SearchPost would return none for it anyway.
    if (condition.isEmpty()) {
        MsgInfo(u"검색조건을 입력하시오"_s);
        return;
    }
    // Keeps only the header. AddItem then appends one tab-separated row per result, filling post
    // number, joined address and H_Num in column order; no results leave only the header.
    FG->SetRows(1);
    for (const PostRow& row : SearchPost(condition))
        FG->AddItem(row.postNo + u'\t' + row.address + u'\t' + row.rest);
}

void frmPost::FG_DblClick() {
    const int row = FG->Row();
    // A row is taken only when data rows exist, the current row lies below the fixed rows and its
    // post number is not empty; otherwise the dialog still closes and gPostOK stays False.
    if (FG->Rows() >= 2 && row >= FG->FixedRows() && !FG->TextMatrix(row, 0).isEmpty()) {
        gPostNo = FG->TextMatrix(row, 0);
        gPostAddr = FG->TextMatrix(row, 1);
        gPostOK = true;
    }
    // Closed as by its close box after the values are set.
    done(QDialog::Accepted);
}

bool frmPost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCondition && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) pctSearch_Release();
    } else if (watched == FG->horizontalHeader()->viewport() &&
               event->type() == QEvent::MouseButtonDblClick) {
        FG_DblClick();
        // Returning true consumes the header's double-click, so the header's own handling of it
        // does not run as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The title band: a small cube and the caption, drawn at the top left.
void frmPost::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int band = TwipsToPixelsY(kTitleBandTwips);
    p.fillRect(0, 0, width(), band, QColor(0xF4, 0xF1, 0xE8));
    p.setPen(QColor(0xB0, 0xA8, 0x90));
    p.drawLine(0, band - 1, width(), band - 1);

    // The cube is three quadrilaterals of side s, 2s high from y. For a 700-twip band at 15 twips
    // per pixel, band is 46 and y is 23 - 9 = 14, so the cube spans 14 to 34.
    const int x = 10, y = band / 2 - 9, s = 10;
    const QPolygon top(
        {QPoint(x + s, y), QPoint(x + 2 * s, y + s / 2), QPoint(x + s, y + s), QPoint(x, y + s / 2)});
    const QPolygon left(
        {QPoint(x, y + s / 2), QPoint(x + s, y + s), QPoint(x + s, y + 2 * s), QPoint(x, y + 3 * s / 2)});
    const QPolygon right({QPoint(x + s, y + s), QPoint(x + 2 * s, y + s / 2),
                          QPoint(x + 2 * s, y + 3 * s / 2), QPoint(x + s, y + 2 * s)});
    p.setPen(QColor(0x40, 0x50, 0x80));
    p.setBrush(QColor(0x9C, 0xC4, 0xF0));
    p.drawPolygon(top);
    p.setBrush(QColor(0x4A, 0x7C, 0xC8));
    p.drawPolygon(left);
    p.setBrush(QColor(0x2E, 0x5A, 0xA0));
    p.drawPolygon(right);

    QFont title(u"굴림"_s, 11);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x30, 0x30, 0x30));
    // The caption starts 8 pixels past the cube's right edge (x + 2s) and is centred vertically in
    // the band.
    p.drawText(QRect(x + 2 * s + 8, 0, width(), band), Qt::AlignVCenter | Qt::AlignLeft, u"우편번호 찾기"_s);
}

void RunPostLookup(QWidget* owner, QLineEdit* postMask, QLineEdit* addressBox) {
    IdleCount = 0;
    // Emptied before the dialog opens, so values from an earlier lookup are never written into the
    // boxes.
    gPostNo.clear();
    gPostAddr.clear();
    // These QPointer guards become null if their widgets are destroyed while the modal loop runs,
    // and the writes below check them.
    const QPointer<QWidget> guardOwner(owner);
    const QPointer<QLineEdit> guardMask(postMask);
    const QPointer<QLineEdit> guardAddress(addressBox);
    QPointer<frmPost> dialog = Form<frmPost>();
    dialog->exec();
    // The dialog can be gone once exec returns, so it is unloaded only while the guard still holds
    // it.
    if (dialog) UnloadForm(dialog);
    // A null owner skips the owner check; a non-null owner destroyed during the dialog cancels
    // both writes.
    if (!gPostOK || (owner && !guardOwner)) return;
    // Example: a stored 123456 gives 123-456, and a shorter 12345 gives 123-45.
    if (guardMask) guardMask->setText(gPostNo.left(3) + u'-' + gPostNo.mid(3, 3));
    if (guardAddress) guardAddress->setText(gPostAddr);
}
