/*
 * A dialog for writing message text in three page boxes. It also offers a library of saved cards,
 * sorted in a tree of groups and subjects and shown a page of slots at a time, plus a palette of
 * characters and a list of merge fields. Every edit, insertion or starting text goes through the
 * same cycle: ReadPages, then LayOutPages or InsertIntoPage, then ApplyPages. The m_applying flag
 * keeps that cycle's own writes from starting it again. While a template download runs, OK, Clear
 * and every close are queued in m_pending and run in order once the download ends. OK hands the
 * three boxes back to the caller.
 */
#include "sms/frmMessage.h"

#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "server/templatedownload.h"
#include "shell/PictureButton.h"
#include "shell/placement.h"
#include "sms/ComposerSend.h"
#include "sms/FrmAddMsg.h"
#include "sms/MyMessages.h"
#include "sms/messagelibrary.h"
#include "ui_frmMessage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTextCursor>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

// Read by FillMergeList at construction, so LoadMessageLibrary sets it before the form is made.
bool frmMessage::ExcelMode = false;
// The box the caret was last in, set by focus events, showEvent, Clear and ApplyPages;
// InsertAtCaret clamps it to 0..2 before use.
int frmMessage::CurrentBox = 0;

namespace {

// The item data role holding each tree node's key ("Root", a group key or a subject key); NodeOf
// and tvMessage_NodeClick read it.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kPaletteColumns = 6;
constexpr int kPaletteWideColumns = 14;
constexpr int kPaletteWideSpan = 7;   // 6 x 7 = 42
constexpr int kPaletteNarrowSpan = 3; // 14 x 3 = 42
constexpr int kSlotColumns = 4;
// Converted with TwipsToPixelsX for the fixed width set at the end of the constructor.
constexpr int kWindowTwips = 11370; // the window's width

// The window's face, with the faces that stand in for it on Linux.
void SetFaceEverywhere(QWidget* window) {
    // The list is tried in order, so a system without the first family falls back to the next.
    const QStringList faces{u"돋움체"_s, u"NanumGothicCoding"_s, u"NanumGothic"_s};
    // Each child gets the families set on its own font, so sizes and weights it already has are
    // kept.
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        font.setFamilies(faces);
        widget->setFont(font);
    }
    QFont font = window->font();
    font.setFamilies(faces);
    window->setFont(font);
}

void SetLabelFace(QLabel* label, bool shown) {
    QFont font = label->font();
    // The label of the page on show is 12-point bold; every other label is 9-point regular.
    font.setPointSize(shown ? 12 : 9);
    font.setBold(shown);
    label->setFont(font);
}

QIcon NodeIcon(const QStyle* style) {
    // Image 1 of the tree's list, image 2 when selected.
    QIcon icon = style->standardIcon(QStyle::SP_DirClosedIcon);
    icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

// The length of the common start and of the common end of two texts, the
// end not reaching into the start.
std::pair<qsizetype, qsizetype> CommonEnds(const QString& a, const QString& b) {
    // For "abcXdef" and "abcYZdef", start runs to 3 ("abc").
    qsizetype start = 0;
    const qsizetype shorter = std::min(a.size(), b.size());
    while (start < shorter && a.at(start) == b.at(start))
        ++start;
    qsizetype end = 0;
    // End then counts "def" as 3. The bound shorter - start keeps it from overlapping the start:
    // for "aa" and "aaa", start is 2 and end stays 0.
    while (end < shorter - start && a.at(a.size() - 1 - end) == b.at(b.size() - 1 - end))
        ++end;
    return {start, end};
}

} // namespace

frmMessage::frmMessage(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmMessage>()) {
    ui->setupUi(this);
    setObjectName(u"frmMessage"_s);

    // Index i of each of the three lists belongs to page box i; ReadPages, ApplyPages and the
    // lambdas below rely on that pairing.
    txtMessage = {ui->txtMessage_0, ui->txtMessage_1, ui->txtMessage_2};
    lblLength = {ui->lblLength_0, ui->lblLength_1, ui->lblLength_2};
    pctMsgSave = {ui->pctMsgSave_0, ui->pctMsgSave_1, ui->pctMsgSave_2};
    cmbMarge = ui->cmbMarge;
    pctOk = ui->pctOk;
    pctCancel = ui->pctCancel;
    pctText = ui->pctText;
    tvMessage = ui->tvMessage;
    pctMsgGroup = ui->pctMsgGroup;
    pctFirst = ui->pctFirst;
    pctPrev = ui->pctPrev;
    pctNext = ui->pctNext;
    pctLast = ui->pctLast;
    pctDown = ui->pctDown;
    lblRecv = ui->lblRecv;
    Label1 = ui->Label1;

    pctOk->setFaces(u"확인"_s, 1, 2);
    pctCancel->setFaces(u"지우기"_s, 3, 4);
    pctDown->setFaces(u"다운로드"_s, 5, 6);
    pctFirst->setFaces(u"처음"_s, 7, 8);
    pctPrev->setFaces(u"이전"_s, 9, 10);
    pctNext->setFaces(u"다음"_s, 11, 12);
    pctLast->setFaces(u"끝"_s, 13, 14);
    for (PictureButton* paging : {pctFirst, pctPrev, pctNext, pctLast, pctDown})
        paging->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (PictureButton* save : pctMsgSave)
        save->setFaces(u"저장"_s, 15, 16);

    // The page boxes: about one page wide each.
    for (int i = 0; i < kPageBoxCount; ++i) {
        QPlainTextEdit* box = txtMessage.at(i);
        const QFontMetrics metrics(box->font());
        // Room for 22 digit widths, plus 16 pixels for the frame and margins.
        box->setFixedWidth(metrics.horizontalAdvance(u'0') * 22 + 16);
        box->setMinimumHeight(metrics.lineSpacing() * 7);
        // The filter reports FocusIn so eventFilter can keep CurrentBox on the box being typed in.
        box->installEventFilter(this);
        connect(box, &QPlainTextEdit::textChanged, this, [this, i] { txtMessage_Change(i); });
        connect(pctMsgSave.at(i), &PictureButton::released, this, [this, i] { pctMsgSave_Release(i); });
    }

    // The palette: five rows of six, three rows of fourteen, five rows of six.
    auto* palette = new QGridLayout(pctText);
    palette->setSpacing(2);
    palette->setContentsMargins(0, 0, 0, 0);
    const QStringList& captions = PaletteCaptions();
    for (int i = 0; i < kPaletteCount; ++i) {
        auto* button = new QPushButton(captions.at(i), pctText);
        button->setObjectName(u"cmdMyText_%1"_s.arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setToolTip(PaletteToolTip(i));
        // The grid gives the widths; the panel keeps room for the widest caption.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // A grid of 42 columns: an emoticon spans 7, a single character 3.
        int row = 0;
        int column = 0;
        int span = kPaletteWideSpan;
        // Items 0-29 take rows 0-4, six to a row, 7 grid columns each. For example, item 8 goes to
        // row 1, column 14.
        if (i < 30) {
            row = i / kPaletteColumns;
            column = (i % kPaletteColumns) * kPaletteWideSpan;
        } else if (i < 72) {
            row = 5 + (i - 30) / kPaletteWideColumns;
            column = (i - 30) % kPaletteWideColumns * kPaletteNarrowSpan;
            span = kPaletteNarrowSpan;
        } else {
            // Items 72 and on start at row 8, six to a row again. For example, item 75 goes to row
            // 8, column 3 * 7 = 21.
            row = 8 + (i - 72) / kPaletteColumns;
            column = (i - 72) % kPaletteColumns * kPaletteWideSpan;
        }
        palette->addWidget(button, row, column, 1, span);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdMyText_Click(i); });
        cmdMyText.append(button);
    }
    const QFontMetrics captionMetrics(pctText->font());
    int widest = 0;
    for (const QString& caption : captions)
        widest = std::max(widest, captionMetrics.horizontalAdvance(caption) + 12);
    // The wider need wins: six of the widest captions side by side, or fourteen cells each two
    // line heights wide.
    pctText->setMinimumWidth(
        std::max(widest * kPaletteColumns, captionMetrics.height() * 2 * kPaletteWideColumns));
    // Hidden until the palette subject is chosen in the tree; it then replaces pctMsgGroup.
    pctText->hide();

    // The card panel: the slots in two rows of four and, under them, the
    // page labels and the paging buttons; the palette takes its place when
    // shown.
    auto* cards = new QGridLayout(ui->fraCards);
    cards->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCardsPerPage; ++i) {
        auto* slot = new QWidget(ui->fraCards);
        auto* column = new QVBoxLayout(slot);
        column->setContentsMargins(2, 2, 2, 2);
        auto* content = new QLabel(slot);
        content->setObjectName(u"lblMsg_%1"_s.arg(i));
        content->setWordWrap(true);
        content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        content->setAutoFillBackground(true);
        QPalette ground = content->palette();
        ground.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
        content->setPalette(ground);
        content->setFrameShape(QFrame::Box);
        content->setCursor(Qt::PointingHandCursor);
        const QFontMetrics metrics(content->font());
        // The card is about 12 digits wide and 7 lines high. The label wraps longer text and clips
        // the rest.
        content->setFixedSize(metrics.horizontalAdvance(u'0') * 12 + 8, metrics.lineSpacing() * 7);
        // Mouse releases on the card reach eventFilter, which turns a left release into
        // lblMsg_Click.
        content->installEventFilter(this);
        auto* title = new ElidedLabel(slot);
        title->setObjectName(u"lblTitle_%1"_s.arg(i));
        auto* id = new QLabel(slot);
        id->setObjectName(u"lblID_%1"_s.arg(i));
        // The hidden label holds the card id of the slot; pctDel_Click reads it, and an empty id
        // marks the slot as unused.
        id->hide();
        auto* del = new QPushButton(u"삭제"_s, slot);
        del->setObjectName(u"pctDel_%1"_s.arg(i));
        del->setAutoDefault(false);
        del->setFocusPolicy(Qt::NoFocus);
        // As wide as its caption: the card, not the button, sets the width.
        del->setFixedWidth(QFontMetrics(del->font()).horizontalAdvance(del->text()) + 16);
        connect(del, &QPushButton::clicked, this, [this, i] { pctDel_Click(i); });
        auto* under = new QHBoxLayout;
        under->addWidget(title, 1);
        under->addWidget(del);
        column->addWidget(content);
        column->addLayout(under);
        column->addWidget(id);
        cards->addWidget(slot, i / kSlotColumns, i % kSlotColumns);
        lblMsg.append(content);
        lblTitle.append(title);
        lblID.append(id);
        pctDel.append(del);
        // m_slotContent keeps each card's content as stored. The label shows it only after
        // PageTextToBox, and lblMsg_Click inserts from this copy.
        m_slotContent.append(QString());
    }

    // The ten page labels.
    auto* pages = new QHBoxLayout(ui->fraPages);
    pages->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kPageLabels; ++i) {
        auto* label = new QLabel(QString::number(i + 1), ui->fraPages);
        label->setObjectName(u"lblPage_%1"_s.arg(i));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(u"000"_s));
        label->setCursor(Qt::PointingHandCursor);
        // Clicks on a page label reach lblPage_Click through eventFilter.
        label->installEventFilter(this);
        pages->addWidget(label);
        lblPage.append(label);
    }

    tvMessage->setMinimumWidth(QFontMetrics(tvMessage->font()).horizontalAdvance(u'0') * 24);

    // activated fires also when the entry already chosen is picked again, so the same field can be
    // inserted twice.
    connect(cmbMarge, &QComboBox::activated, this, &frmMessage::cmbMarge_Click);
    connect(tvMessage, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { tvMessage_NodeClick(node); });
    connect(pctOk, &PictureButton::released, this, &frmMessage::pctOk_Release);
    connect(pctCancel, &PictureButton::released, this, &frmMessage::pctCancel_Release);
    connect(pctDown, &PictureButton::released, this, &frmMessage::pctDown_Release);
    connect(pctFirst, &PictureButton::released, this, &frmMessage::pctFirst_Release);
    connect(pctPrev, &PictureButton::released, this, &frmMessage::pctPrev_Release);
    connect(pctNext, &PictureButton::released, this, &frmMessage::pctNext_Release);
    connect(pctLast, &PictureButton::released, this, &frmMessage::pctLast_Release);

    // The load.
    // 2. The counters.
    for (QLabel* length : lblLength)
        length->setText(u"0"_s);
    // 3. The tree, then the merge list.
    ShowMessageTree();
    // Must follow ExcelMode being set, which LoadMessageLibrary does before it creates the form.
    FillMergeList();
    // 4. The window's face.
    SetFaceEverywhere(this);
    // 5. No subject: page labels 1-10, all disabled, and a blank card page.
    m_cardCount = m_cardPageCount = m_currentCardPage = 0;
    // With m_cardPageCount 0, ShowLabelBlock shows 1-10 and disables all of them.
    ShowLabelBlock(1);
    RegularPageLabels();
    ShowCardPage(0);
    // 6. The caret into box 1 (all boxes are empty at the load).
    txtMessage.at(0)->setFocus();
    // 1. The window's width as designed, the height its controls need; no
    //    text a subject loads changes either. Placed beside the main window
    //    as every such window is.
    setFixedSize(TwipsToPixelsX(kWindowTwips), layout()->minimumSize().height());
    PlaceBesideMain(this);
}

frmMessage::~frmMessage() = default;

void frmMessage::SetClearCallerMessage(std::function<void()> clear) {
    // Called by Act on Clear after the boxes and the hand-back are emptied; an empty function is
    // skipped.
    m_clearCaller = std::move(clear);
}

// ---- the page boxes ---------------------------------------------------------

PageBoxes frmMessage::ReadPages() const {
    PageBoxes boxes;
    for (int i = 0; i < kPageBoxCount; ++i) {
        boxes.text[i] = txtMessage.at(i)->toPlainText();
        // The counters are read back from their labels, so the labels must show the numbers
        // ApplyPages last wrote.
        boxes.length[i] = lblLength.at(i)->text().toInt();
    }
    return boxes;
}

void frmMessage::WriteBox(int index, const QString& text) {
    QPlainTextEdit* box = txtMessage.at(index);
    const QString current = box->toPlainText();
    // Returning early on equal text keeps the box free of a no-op undo step and of a textChanged
    // signal.
    if (current == text) return;
    // Only the part that differs is replaced, so the caret and the undo
    // history of the rest stay.
    const auto [start, end] = CommonEnds(current, text);
    QTextCursor edit(box->document());
    // The cursor selects current[start .. size-end) and replaces it with the middle of the new
    // text. For "aa" becoming "aaa", the empty range at 2 receives "a".
    edit.setPosition(static_cast<int>(start));
    edit.setPosition(static_cast<int>(current.size() - end), QTextCursor::KeepAnchor);
    edit.insertText(text.mid(start, text.size() - end - start));
}

void frmMessage::ApplyPages(const PageBoxes& boxes, const PageChange& change) {
    {
        // The writes are the layout's own: their change events have nothing to do.
        const QScopedValueRollback guard(m_applying, true);
        for (int i = 0; i < kPageBoxCount; ++i) {
            WriteBox(i, boxes.text[i]);
            lblLength.at(i)->setText(QString::number(boxes.length[i]));
        }
    }
    // Focus is moved only while the window is shown; before show, showEvent places the caret in
    // box 1 itself.
    if (change.focus && isVisible()) {
        QPlainTextEdit* box = txtMessage.at(change.focus->box);
        box->setFocus();
        CurrentBox = change.focus->box;
        QTextCursor caret = box->textCursor();
        // The caret from the layout is clamped to the box's length before it is applied.
        caret.setPosition(std::min(change.focus->caret, static_cast<int>(box->toPlainText().size())));
        box->setTextCursor(caret);
    }
    // Shown after the boxes are written, so the user sees the text as it was kept.
    if (change.limitReached) MsgPlain(PageLimitText());
}

void frmMessage::txtMessage_Change(int index) {
    if (m_applying) return;
    // Every user action in this window resets IdleCount to 0.
    IdleCount = 0;
    // A change typed into box index re-lays out all three boxes from that box on.
    UpdateMessage(index);
}

void frmMessage::UpdateMessage(int index) {
    if (index < 0 || index >= kPageBoxCount) return;
    PageBoxes boxes = ReadPages();
    const PageChange change = LayOutPages(boxes, index);
    ApplyPages(boxes, change);
}

void frmMessage::SetBoxText(int index, const QString& text) {
    if (index < 0 || index >= kPageBoxCount) return;
    PageBoxes boxes = ReadPages();
    // The given text is turned into box form first; when the box already holds exactly that, no
    // layout runs.
    const QString boxText = PageTextToBox(text);
    if (boxes.text[index] == boxText) return;
    boxes.text[index] = boxText;
    const PageChange change = LayOutPages(boxes, index);
    ApplyPages(boxes, change);
}

void frmMessage::InsertAtCaret(const QString& piece) {
    IdleCount = 0;
    // CurrentBox is clamped to 0..2, the range of the box list, before it is used as an index.
    const int box = std::clamp(CurrentBox, 0, kPageBoxCount - 1);
    // In front of a selection, which stays.
    const int caret = txtMessage.at(box)->textCursor().selectionStart();
    PageBoxes boxes = ReadPages();
    const PageChange change = InsertIntoPage(boxes, box, caret, piece);
    ApplyPages(boxes, change);
}

void frmMessage::FillMergeList() {
    cmbMarge->clear();
    if (ExcelMode) {
        // In spreadsheet mode the entries come from the mapped columns; otherwise they are the
        // merge field names of the logged-in user.
        cmbMarge->addItems(ExcelMergeEntries(MappedColumns()));
    } else {
        cmbMarge->addItems(MergeFieldNames(gUserID));
    }
    // The first entry shown ("성명" outside the spreadsheet mode); choosing
    // it is still the user's to do.
    cmbMarge->setCurrentIndex(cmbMarge->count() > 0 ? 0 : -1);
}

void frmMessage::cmbMarge_Click(int index) {
    IdleCount = 0;
    if (index < 0 || index >= cmbMarge->count()) return;
    // The entry is inserted in square brackets, e.g. choosing 성명 inserts "[성명]" at the caret.
    InsertAtCaret(u'[' + cmbMarge->itemText(index) + u']');
}

void frmMessage::cmdMyText_Click(int index) {
    IdleCount = 0;
    if (index < 0 || index >= cmdMyText.size()) return;
    InsertAtCaret(cmdMyText.at(index)->text());
}

// ---- OK, Clear, closing ----------------------------------------------------

void frmMessage::Act(Action action) {
    switch (action) {
    case Action::Ok:
        // The boxes are handed back as they stand, without another layout pass.
        HandBackPages({txtMessage.at(0)->toPlainText(), txtMessage.at(1)->toPlainText(),
                       txtMessage.at(2)->toPlainText()});
        close();
        break;
    case Action::Clear: {
        {
            // The clears run under the guard, so they trigger no layout; the counters are reset by
            // hand.
            const QScopedValueRollback guard(m_applying, true);
            for (int i = 0; i < kPageBoxCount; ++i) {
                txtMessage.at(i)->clear();
                lblLength.at(i)->setText(u"0"_s);
            }
        }
        // The hand-back is emptied as well, then the caller's own message is cleared through the
        // callback.
        ClearHandBack();
        if (m_clearCaller) m_clearCaller();
        if (isVisible()) {
            txtMessage.at(0)->setFocus();
            CurrentBox = 0;
            txtMessage.at(0)->moveCursor(QTextCursor::Start);
        }
        break;
    }
    case Action::Close:
        close();
        break;
    }
}

void frmMessage::RunPendingActions() {
    QPointer<frmMessage> self(this);
    // The queue is taken and emptied first, so an action that queues more does not change this
    // loop.
    const QList<Action> pending = std::exchange(m_pending, {});
    for (Action action : pending) {
        // The loop stops once the window is gone or hidden; for example, a Clear queued after an
        // OK is dropped because OK closes the window.
        if (!self || !isVisible()) return;
        Act(action);
    }
}

void frmMessage::pctOk_Release() {
    IdleCount = 0;
    // During a download the action is queued for RunPendingActions rather than run.
    if (m_downloading) {
        m_pending.append(Action::Ok);
        return;
    }
    Act(Action::Ok);
}

void frmMessage::pctCancel_Release() {
    IdleCount = 0;
    if (m_downloading) {
        m_pending.append(Action::Clear);
        return;
    }
    Act(Action::Clear);
}

void frmMessage::closeEvent(QCloseEvent* event) {
    if (m_downloading) {
        m_pending.append(Action::Close);
        // The close is refused while downloading; RunPendingActions closes the window after the
        // download.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// This override also catches accept, reject and Esc, which go through done without closeEvent.
void frmMessage::done(int result) {
    if (m_downloading) {
        m_pending.append(Action::Close);
        return;
    }
    QDialog::done(result);
}

void frmMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window appears with the caret in box 1.
    QPlainTextEdit* first = txtMessage.at(0);
    first->setFocus();
    // The caret goes to the end of box 1's text, such as a starting text that was set before show.
    first->moveCursor(QTextCursor::End);
    CurrentBox = 0;
}

bool frmMessage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // indexOf gives -1 for anything but a page box, so focus on other controls leaves
        // CurrentBox alone.
        const int box = static_cast<int>(txtMessage.indexOf(qobject_cast<QPlainTextEdit*>(watched)));
        if (box >= 0) CurrentBox = box;
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int card = static_cast<int>(lblMsg.indexOf(qobject_cast<QLabel*>(watched)));
        if (card >= 0) {
            lblMsg_Click(card);
            // Returning true consumes the release, so the label does nothing further with it.
            return true;
        }
        const int page = static_cast<int>(lblPage.indexOf(qobject_cast<QLabel*>(watched)));
        if (page >= 0) {
            lblPage_Click(page);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the library ------------------------------------------------------------

QTreeWidgetItem* frmMessage::NodeOf(const QString& key) const {
    // A depth-first walk over every node, returning the first one whose key role matches, or
    // nullptr if none does.
    for (QTreeWidgetItemIterator it(tvMessage); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key) return *it;
    }
    return nullptr;
}

void frmMessage::ShowMessageTree() {
    const QIcon icon = NodeIcon(style());
    // Rebuilt from scratch each time, so a download's new groups and subjects appear, and expanded
    // state is reset by expandAll.
    tvMessage->clear();
    auto* root = new QTreeWidgetItem(tvMessage, {u"일반문자"_s});
    root->setData(0, kKeyRole, u"Root"_s);
    root->setIcon(0, icon);
    for (const LibraryGroup& group : ReadLibraryTree()) {
        // The tree leaves the last group's key chosen; it names no subject,
        // so no cards show until the user chooses one.
        m_currentKey = group.key;
        auto* node = new QTreeWidgetItem(root, {group.name});
        node->setData(0, kKeyRole, group.key);
        node->setIcon(0, icon);
        for (const LibrarySubject& subject : group.subjects) {
            auto* leaf = new QTreeWidgetItem(node, {subject.name});
            leaf->setData(0, kKeyRole, subject.key);
            leaf->setIcon(0, icon);
        }
    }
    tvMessage->expandAll();
}

void frmMessage::tvMessage_NodeClick(QTreeWidgetItem* node) {
    IdleCount = 0;
    // Only leaves are subjects: clicks on the root or on a group with subjects do nothing.
    if (!node || node->childCount() > 0) return;
    RegularPageLabels();
    const QString key = node->data(0, kKeyRole).toString();
    // The palette subject shows the character palette in place of the cards and changes neither
    // the key nor the card counts.
    if (key == QStringView(kPaletteSubjectKey)) {
        pctMsgGroup->hide();
        pctText->show();
        return;
    }
    pctText->hide();
    pctMsgGroup->show();
    m_currentKey = key;
    m_cardCount = CountCards(key, gUserID);
    // A subject with no cards gets 0 pages: its slots are emptied and every page label is
    // disabled.
    m_cardPageCount = CardPagesOf(m_cardCount);
    ShowLabelBlock(1);
    if (m_cardPageCount < 1)
        EmptySlots();
    else
        ShowCardPage(0);
}

void frmMessage::ShowLabelBlock(int first) {
    for (int i = 0; i < kPageLabels; ++i) {
        lblPage.at(i)->setText(QString::number(first + i));
        // Labels past the last page are disabled. For example, first 11 with 13 pages enables
        // 11-13 and disables 14-20.
        lblPage.at(i)->setEnabled(first + i <= m_cardPageCount);
    }
}

void frmMessage::RegularPageLabels() {
    for (QLabel* label : lblPage)
        SetLabelFace(label, false);
}

void frmMessage::EmptySlots() {
    for (int i = 0; i < kCardsPerPage; ++i) {
        lblMsg.at(i)->clear();
        lblTitle.at(i)->setText(QString());
        lblID.at(i)->clear();
        m_slotContent[i].clear();
    }
}

void frmMessage::ShowCardPage(int index) {
    // Outside the labels (the page that vanished with the last message)
    // the page number stays as it is.
    const bool onLabel = index >= 0 && index < kPageLabels;
    // The page number is taken from the label's text, so the block must already be shown. Index 3
    // in the block starting at 11 gives page 14.
    if (onLabel) m_currentCardPage = lblPage.at(index)->text().toInt();
    pctFirst->setEnabled(m_currentCardPage != 1);
    pctPrev->setEnabled(m_currentCardPage != 1);
    pctNext->setEnabled(m_currentCardPage != m_cardPageCount);
    pctLast->setEnabled(m_currentCardPage != m_cardPageCount);
    RegularPageLabels();
    // Only a label that was clicked or chosen gets the bold face, and only when the subject has
    // pages.
    if (onLabel && m_cardPageCount > 0) SetLabelFace(lblPage.at(index), true);
    EmptySlots();
    const QList<LibraryCard> cards = ReadCardPage(m_currentKey, gUserID, m_currentCardPage);
    // At most kCardsPerPage cards are shown; slots beyond the cards read stay empty after
    // EmptySlots.
    for (qsizetype i = 0; i < cards.size() && i < kCardsPerPage; ++i) {
        const LibraryCard& card = cards.at(i);
        lblMsg.at(i)->setText(PageTextToBox(card.content));
        lblTitle.at(i)->setText(card.title);
        lblID.at(i)->setText(card.id);
        m_slotContent[i] = card.content;
    }
}

void frmMessage::lblPage_Click(int index) {
    IdleCount = 0;
    // A disabled label, one past the last page, ignores clicks.
    if (index < 0 || index >= kPageLabels || !lblPage.at(index)->isEnabled()) return;
    ShowCardPage(index);
}

void frmMessage::pctFirst_Release() {
    IdleCount = 0;
    if (m_cardPageCount < 1) return;
    ShowLabelBlock(1);
    ShowCardPage(0);
}

void frmMessage::pctLast_Release() {
    IdleCount = 0;
    if (m_cardPageCount < 1) return;
    ShowLabelBlock(LabelBlockStart(m_cardPageCount));
    // The label index of the last page inside its block. For example, 23 pages give index (23-1) %
    // 10 = 2.
    ShowCardPage((m_cardPageCount - 1) % kPageLabels);
}

void frmMessage::pctPrev_Release() {
    IdleCount = 0;
    if (m_cardPageCount < 1) return;
    // Within a block, page p is at index (p-1) % 10, so the page before it is at (p-2) % 10. For
    // example, page 5 gives index 3, which is page 4.
    if (m_currentCardPage > 1 && (m_currentCardPage - 1) % kPageLabels > 0) {
        ShowCardPage((m_currentCardPage - 2) % kPageLabels);
        return;
    }
    const int first = lblPage.at(0)->text().toInt();
    // At the first label of a block, e.g. page 11, the block moves back to 1-10 and shows its last
    // label, page 10. In the first block nothing happens.
    if (first > kPageLabels) {
        ShowLabelBlock(first - kPageLabels);
        ShowCardPage(kPageLabels - 1);
    }
}

void frmMessage::pctNext_Release() {
    IdleCount = 0;
    if (m_currentCardPage >= m_cardPageCount) return;
    // Within a block the next page, p+1, is at index p % 10. For example, page 5 gives index 5,
    // which is page 6.
    if (m_currentCardPage >= 1 && (m_currentCardPage - 1) % kPageLabels < kPageLabels - 1) {
        ShowCardPage(m_currentCardPage % kPageLabels);
        return;
    }
    // At the block's last label, e.g. page 10, the next block, 11-20, is shown and its first label
    // chosen.
    ShowLabelBlock(lblPage.at(0)->text().toInt() + kPageLabels);
    ShowCardPage(0);
}

void frmMessage::lblMsg_Click(int index) {
    IdleCount = 0;
    if (index < 0 || index >= kCardsPerPage || m_slotContent.at(index).isEmpty()) return;
    // The card's text is put in at the caret, then the box holding the caret is laid out again.
    InsertAtCaret(PageTextToBox(m_slotContent.at(index)));
    UpdateMessage(CurrentBox);
}

void frmMessage::pctDel_Click(int index) {
    IdleCount = 0;
    if (index < 0 || index >= kCardsPerPage) return;
    // An empty slot has nothing to delete.
    const QString id = lblID.at(index)->text();
    if (id.isEmpty()) return;
    if (MsgBox(u"정말 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s) !=
        MsgResult::Yes)
        return;
    const int deleted = DeleteCard(m_currentKey, gUserID, id);
    // The count drops by what DeleteCard reports and never goes below 0.
    m_cardCount = std::max(0, m_cardCount - deleted);
    m_cardPageCount = CardPagesOf(m_cardCount);
    // When the page on show has vanished, e.g. the only card of page 3 of 3 was deleted, its label
    // is disabled and the last remaining page is shown.
    if (m_currentCardPage > m_cardPageCount) {
        const int vanished = (m_currentCardPage - 1) % kPageLabels;
        lblPage.at(vanished)->setEnabled(false);
        m_currentCardPage = m_cardPageCount;
    }
    // With no pages left the index is -1, so ShowCardPage keeps the page number and shows empty
    // slots.
    ShowCardPage(m_currentCardPage >= 1 ? (m_currentCardPage - 1) % kPageLabels : -1);
}

void frmMessage::pctMsgSave_Release(int index) {
    IdleCount = 0;
    if (index < 0 || index >= kPageBoxCount) return;
    const QString text = txtMessage.at(index)->toPlainText();
    // An empty box saves nothing, and an empty title cancels the save.
    if (!text.isEmpty()) {
        const QString title = AskMessageTitle();
        if (!title.isEmpty()) {
            const MyMessageSave saved = SaveMyMessage(gUserID, title, BoxTextToMessage(text));
            if (!saved.saved) MsgInfo(saved.error);
        }
    }
    // The first label of the current block is shown again whether or not anything was saved.
    ShowCardPage(0);
}

void frmMessage::pctDown_Release() {
    IdleCount = 0;
    // A second press during a download is ignored; m_downloading also makes OK, Clear and closes
    // queue.
    if (m_downloading) return;
    m_downloading = true;
    pctDown->setEnabled(false);
    lblRecv->setText(ReceivingText(0));
    // The window stays while the download runs: its closes wait (done,
    // closeEvent), and it has no parent that could take it along.
    const DownloadOutcome outcome =
        DownloadTemplates([this](int percent) { lblRecv->setText(ReceivingText(percent)); });
    // The tree is rebuilt whatever the outcome, and the completion message shows only when all
    // templates arrived.
    ShowMessageTree();
    if (outcome == DownloadOutcome::Completed) {
        lblRecv->setText(u"수신 완료"_s);
        MsgInfo(u"이모티콘 다운로드가 완료되었습니다."_s);
    }
    lblRecv->clear();
    m_downloading = false;
    pctDown->setEnabled(true);
    // Run last, once m_downloading is false, so the queued actions take effect instead of queueing
    // again.
    RunPendingActions();
}

// ---- opening ------------------------------------------------------------------

frmMessage* LoadMessageLibrary(MsgLibraryCaller caller, const QString& startText,
                               std::function<void()> clearCallerMessage) {
    // 1 and 2: the hand-back and the mode, before the load fills the merge list.
    switch (caller) {
    case MsgLibraryCaller::Composer:
        // A composer starts with nothing handed back, so a window closed without OK returns a
        // count of 0.
        gMsgPageCount = 0;
        frmMessage::ExcelMode = false;
        break;
    case MsgLibraryCaller::Spreadsheet:
        frmMessage::ExcelMode = true;
        // The spreadsheet caller clears the whole hand-back, not only the count.
        ClearHandBack();
        break;
    case MsgLibraryCaller::RuleEditor:
        // A library closed by its close box must not hand back another
        // window's pages.
        gMsgPageCount = 0;
        frmMessage::ExcelMode = false;
        break;
    case MsgLibraryCaller::MailNotice:
        ClearHandBack();
        frmMessage::ExcelMode = false;
        break;
    }
    // 3. The load.
    frmMessage* form = Form<frmMessage>();
    form->SetClearCallerMessage(std::move(clearCallerMessage));
    // 4. The starting text, laid out as it goes in.
    switch (caller) {
    case MsgLibraryCaller::Composer:
    case MsgLibraryCaller::Spreadsheet:
        // Boxes 3 and 2 are emptied before box 1 gets the text, so box 1's layout runs with
        // nothing behind it.
        form->SetBoxText(2, QString());
        form->SetBoxText(1, QString());
        form->SetBoxText(0, startText);
        break;
    case MsgLibraryCaller::RuleEditor:
        // With no starting text, the rule editor opens on the text stored in gMsgPage[1].
        form->SetBoxText(0, startText.isEmpty() ? gMsgPage[1] : startText);
        break;
    // A mail notice keeps the boxes as they are.
    case MsgLibraryCaller::MailNotice:
        break;
    }
    return form;
}

int OpenMessageLibrary(MsgLibraryCaller caller, const QString& startText,
                       std::function<void()> clearCallerMessage) {
    // QPointer turns a form that is deleted while it is open into null rather than a dangling
    // pointer.
    QPointer<frmMessage> form = LoadMessageLibrary(caller, startText, std::move(clearCallerMessage));
    if (form) {
        form->raise();
        // Modal: the call returns only once the window is closed.
        form->exec();
    }
    // The page count the window's hand-back left; it stays 0 for the callers that reset it when
    // the window closes without OK.
    return gMsgPageCount;
}
