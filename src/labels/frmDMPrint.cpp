#include "labels/frmDMPrint.h"

#include "labels/FrmDMPrt.h"
#include "labels/dmsources.h"
#include "labels/labeloptions.h"
#include "labels/sendersets.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/apppath.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "sms/ConditionPanel.h"
#include "sms/IndexBar.h"
#include "sms/RecipientPicker.h"
#include "ui_frmDMPrint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

void SetUp(PictureButton* button, const QString& caption, int normal, int pressed) {
    button->setCaption(caption);
    button->setImages(normal, pressed);
    button->showImage(normal);
}

} // namespace

// FG as AppendRecipients addresses it.
class frmDMPrint::Grid : public RecipientGrid {
public:
    explicit Grid(FlexGrid* grid) : m_grid(grid) {}
    int RowCount() const override { return m_grid->Rows(); }
    void SetRowCount(int rows) override { m_grid->SetRows(rows); }
    QString Cell(int row, int col) const override { return m_grid->TextMatrix(row, col); }
    void SetCell(int row, int col, const QString& text) override { m_grid->SetTextMatrix(row, col, text); }

private:
    FlexGrid* m_grid;
};

frmDMPrint::frmDMPrint(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frmDMPrint>()) {
    ui->setupUi(this);
    setObjectName(u"frmDMPrint"_s);
    setWindowTitle(u"DM발송출력"_s);

    pctMenuBar = new PictureMenuBar(this);
    auto* bar = new QVBoxLayout(ui->CoolBar1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(pctMenuBar);

    FG = ui->FG;
    txtQuant = ui->txtQuant;
    Label9 = ui->Label9;
    pctCancel = ui->pctCancel;
    pctDelete1 = ui->pctDelete1;
    pctPrt = ui->pctPrt;
    pctDelete = ui->pctDelete;
    pctExit = ui->pctExit;
    cmbPrtFlag = ui->cmbPrtFlag;
    cmbEnvelope = ui->cmbEnvelope;
    cmbAddress = ui->cmbAddress;
    cmbSendName = ui->cmbSendName;
    txtSenderName = ui->txtSenderName;
    txtAddress = ui->txtAddress;
    mskPost = ui->mskPost;
    chkLogo = ui->chkLogo;
    txtLogoFile = ui->txtLogoFile;
    picLogo = ui->picLogo;
    pctGroup = ui->pctGroup;
    pctCondition = ui->pctCondition;
    pctHanIndex = ui->pctHanIndex;
    TV = ui->TV;
    pnlHanIndex = ui->pnlHanIndex;
    m_grid = std::make_unique<Grid>(FG);

    SetUp(pctExit, u"닫기"_s, 1, 2);
    SetUp(pctCancel, u"취소"_s, 3, 4);
    SetUp(pctPrt, u"출력"_s, 5, 6);
    SetUp(pctHanIndex, u"가나다"_s, 7, 8);
    SetUp(pctCondition, u"조건검색"_s, 9, 10);
    SetUp(pctGroup, u"그룹"_s, 11, 12);
    SetUp(pctDelete, u"삭제"_s, 15, 16);
    SetUp(pctDelete1, u"선택삭제"_s, 17, 18);

    // The recipient grid: one header row, ten columns, the ID hidden.
    FG->SetCols(kDmColumns);
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetRows(1);
    const struct {
        const char16_t* header;
        int twips;
        bool centred;
    } columns[kDmColumns] = {
        {u"", 330, true},           {u"선택", 450, true},     {u"이  름", 825, true},
        {u"우편번호", 1005, false}, {u"주  소", 4695, false}, {u"회사", 1200, false},
        {u"부서", 1200, false},     {u"직책", 705, false},    {u"우편번호", 855, false},
        {u"주  소", 3000, false},
    };
    for (int c = 0; c < kDmColumns; ++c) {
        FG->SetTextMatrix(0, c, QString::fromUtf16(columns[c].header));
        FG->SetColWidth(c, columns[c].twips);
        FG->SetFixedAlignment(c, Qt::AlignCenter);
        if (columns[c].centred) FG->SetColAlignment(c, Qt::AlignCenter);
    }
    FG->SetColHidden(kDmColId, true);
    // Names, companies and post codes show whole, as in the address lists;
    // the addresses take the room a larger window gives.
    for (int c = kDmColName; c < kDmColumns; ++c) {
        const bool address = c == kDmColAddress || c == kDmColOffAddress;
        FG->SetColFitShown(c, !address);
        FG->SetColFitFree(c, address);
    }
    QFont gridFont(u"돋움"_s);
    gridFont.setPointSize(9);
    FG->setFont(gridFont);

    // The user types at most four characters; a count written by the
    // program keeps every digit.
    txtQuant->setValidator(new QRegularExpressionValidator(QRegularExpression(u"^.{0,4}$"_s), txtQuant));

    // The condition panel where the tree and the index lie.
    pnlCondition = new ConditionPanel(
        DmConditionSelectList(),
        [this](const PickerRecords& records) {
            // A refused statement comes as no rows: nothing is added.
            if (!records.isEmpty()) AppendRecipients(records);
        },
        ui->Frame1);
    static_cast<QGridLayout*>(ui->Frame1->layout())->addWidget(pnlCondition, 0, 0);
    for (QWidget* panel : {static_cast<QWidget*>(TV), pnlHanIndex, static_cast<QWidget*>(pnlCondition)}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
    }
    BuildIndex();

    // Events. The lists' handlers run on the user's choice only; the load
    // and the clear call them in their order.
    connect(FG, &FlexGrid::Click, this, &frmDMPrint::FG_Click);
    connect(FG, &FlexGrid::RowColChange, this, &frmDMPrint::FG_RowColChange);
    connect(pctCancel, &PictureButton::released, this, &frmDMPrint::pctCancel_Release);
    connect(pctDelete1, &PictureButton::released, this, &frmDMPrint::pctDelete1_Release);
    connect(pctExit, &PictureButton::released, this, &frmDMPrint::pctExit_Release);
    connect(pctPrt, &PictureButton::released, this, &frmDMPrint::pctPrt_Release);
    connect(pctGroup, &PictureButton::released, this, &frmDMPrint::pctGroup_Release);
    connect(pctCondition, &PictureButton::released, this, &frmDMPrint::pctCondition_Release);
    connect(pctHanIndex, &PictureButton::released, this, &frmDMPrint::pctHanIndex_Release);
    connect(TV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TV_NodeClick(node); });
    connect(cmbSendName, &QComboBox::activated, this, &frmDMPrint::cmbSendName_Click);
    connect(cmbPrtFlag, &QComboBox::activated, this, &frmDMPrint::cmbPrtFlag_Click);
    connect(cmbEnvelope, &QComboBox::activated, this, &frmDMPrint::cmbEnvelope_Click);
    connect(cmbAddress, &QComboBox::activated, this, &frmDMPrint::cmbAddress_Click);
    connect(pctDelete, &PictureButton::released, this, &frmDMPrint::pctDelete_Release);
    // The box acts on the user's click only: a set chosen ticks it quietly.
    connect(chkLogo, &QCheckBox::clicked, this, &frmDMPrint::chkLogo_Click);
    // Every change of a sender input, the program's own included, marks the
    // set as changed.
    for (QLineEdit* input : {txtSenderName, txtAddress, mskPost})
        connect(input, &QLineEdit::textChanged, this, [this] { SenderChanged = true; });
    BindField(txtSenderName, FieldFlag::FocusColours);
    BindField(mskPost, FieldFlag::FocusColours);
    picLogo->installEventFilter(this);

    // The load.
    WorkWindow(this, WorkWindowEvent::Load);
    FormLoading = true;
    InitDmCombos();
    ShowFolderTree(TV);
    LoadSenderSets();
    txtQuant->setText(u"0"_s);
    IdleCount = 0;
    pctGroup_Release();
    SetFormFont(this);
    // The column has the width the condition rows need with a date row in
    // them, from the start: a choice of 생일, 결혼기념일 or 나이 then changes
    // nothing of the window's layout.
    ui->Frame1->setFixedWidth(std::max(ui->Frame1->sizeHint().width(), pnlCondition->WidestWidth()));
    FormLoading = false;
    SenderChanged = false;
}

frmDMPrint::~frmDMPrint() = default;

void frmDMPrint::closeEvent(QCloseEvent* event) {
    // While the program ends no box opens, so the offer passes unasked. A
    // save that failed keeps the window with what was typed.
    if (SenderChanged && !SaveSenderSet()) {
        event->ignore();
        return;
    }
    WorkWindow(this, WorkWindowEvent::Unload);
    QWidget::closeEvent(event);
}

// ---- procedures ---------------------------------------------------------------------

void frmDMPrint::InitDmCombos() {
    pnlCondition->InitConditionLists();
    ClearConditionRows();
    pnlCondition->Combo2->addItems({u"AND"_s, u"OR"_s});
    pnlCondition->Combo2->setCurrentIndex(0);
    cmbPrtFlag->addItems({u"발신/수신"_s, u"발신"_s, u"수신"_s});
    cmbPrtFlag->setCurrentIndex(0);
    cmbPrtFlag_Click();
    cmbEnvelope->addItems({u"소봉투"_s, u"대봉투"_s, u"엽서"_s});
    cmbEnvelope->setCurrentIndex(0);
    cmbEnvelope_Click();
    cmbAddress->addItems({u"회사"_s, u"집"_s});
    cmbAddress->setCurrentIndex(0);
    cmbAddress_Click();
}

void frmDMPrint::LoadSenderSets() {
    cmbSendName->clear();
    const QStringList names = SenderSetNames(gUserID);
    if (names.isEmpty()) return;
    cmbSendName->addItems(names);
    cmbSendName->setCurrentIndex(0);
    cmbSendName_Click();
}

void frmDMPrint::ClearConditionRows() {
    for (int i = 0; i < pnlCondition->Combo3.size(); ++i) {
        pnlCondition->Combo3.at(i)->setCurrentIndex(0);
        pnlCondition->Combo3_Click(i);
    }
}

int frmDMPrint::AddressKind() const {
    return cmbAddress->currentIndex() == 0 ? kDmAddressCompany : kDmAddressHome;
}

void frmDMPrint::AppendRecipients(const PickerRecords& records) {
    const bool updates = FG->updatesEnabled();
    FG->setUpdatesEnabled(false);
    const int printable = ::AppendRecipients(*m_grid, m_listed, records, AddressKind());
    FG->setUpdatesEnabled(updates);
    StepQuant(printable);
}

void frmDMPrint::ShowAddressColumns(int kind) {
    const DmColumnSet set = AddressColumnSet(kind);
    for (int c : set.shown)
        FG->SetColHidden(c, false);
    for (int c : set.hidden)
        FG->SetColHidden(c, true);
}

void frmDMPrint::StepQuant(int delta) {
    if (delta != 0) txtQuant->setText(StepQuantity(txtQuant->text(), delta));
}

// ---- the grid -----------------------------------------------------------------------

void frmDMPrint::FG_Click() {
    IdleCount = 0;
    const int row = FG->Row();
    if (FG->Rows() <= FG->FixedRows() || FG->Col() != kDmColMark || row < FG->FixedRows()) return;
    if (IsPrintableMark(FG->TextMatrix(row, kDmColMark))) {
        FG->SetTextMatrix(row, kDmColMark, DmMarkNotPrinted());
        StepQuant(-1);
        return;
    }
    const int kind = AddressKind();
    const QString address = FG->TextMatrix(row, AddressColumnOf(kind));
    if (address.isEmpty()) {
        MsgPlain(u"주소가 없습니다."_s);
        return;
    }
    FG->SetTextMatrix(row, kDmColMark, RecipientMark(address, FG->TextMatrix(row, PostColumnOf(kind))));
    StepQuant(1);
}

void frmDMPrint::FG_RowColChange() {
    const int col = FG->Col();
    if (!m_editing && col != kDmColName && col >= 0) m_editing = true;
    if (!m_editing) return;
    // The ID and the mark change only through the program's own rules.
    FG->SetEditable(col > kDmColMark ? FlexGrid::EditKbdMouse : FlexGrid::EditNone);
}

// ---- buttons --------------------------------------------------------------------------

void frmDMPrint::pctCancel_Release() {
    // Changed sender inputs are offered for saving as typed, before the clear
    // empties them, with or without sets stored; the first set then loads
    // without a second offer. A save that failed clears nothing.
    if (SenderChanged && !SaveSenderSet()) return;
    const bool setsExist = cmbSendName->count() > 0;
    FG->SetRows(FG->FixedRows());
    m_listed.clear();
    mskPost->clear();
    txtSenderName->clear();
    txtAddress->clear();
    txtLogoFile->clear();
    ClearConditionRows();
    pnlCondition->Combo2->setCurrentIndex(0);
    cmbPrtFlag->setCurrentIndex(0);
    cmbPrtFlag_Click();
    cmbEnvelope->setCurrentIndex(0);
    cmbEnvelope_Click();
    cmbAddress->setCurrentIndex(0);
    cmbAddress_Click();
    if (setsExist) {
        SenderChanged = false;
        cmbSendName->setCurrentIndex(0);
        cmbSendName_Click();
    }
    txtQuant->setText(u"0"_s);
    SenderChanged = false;
}

void frmDMPrint::pctDelete1_Release() {
    if (MsgBox(u"정말로 삭제하시겠습니까?"_s, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s) !=
        MsgResult::Yes)
        return;
    QList<int> rows;
    for (int row = FG->FixedRows(); row < FG->Rows(); ++row) {
        if (FG->TextMatrix(row, kDmColMark) != DmMarkNotPrinted()) continue;
        rows << row;
        m_listed.remove(FG->TextMatrix(row, kDmColId));
    }
    FG->RemoveItems(rows);
}

void frmDMPrint::pctExit_Release() {
    UnloadForm(this);
}

void frmDMPrint::pctPrt_Release() {
    // A label document already open is only brought forward, as it was built.
    ShowWindow(u"FrmDMPrt"_s);
}

// ---- sender sets ---------------------------------------------------------------------

bool frmDMPrint::SaveSenderSet() {
    const SenderSetSave saved = ::SaveSenderSet(
        gUserID, {txtSenderName->text(), txtAddress->text(), mskPost->displayText()}, txtLogoFile->text());
    if (saved.outcome == SenderSetSave::Outcome::Inserted) {
        // The new name joins the list; what is selected stays (addItem into an
        // empty list would select it).
        const int selected = cmbSendName->currentIndex();
        cmbSendName->addItem(saved.name);
        cmbSendName->setCurrentIndex(selected);
    }
    if (saved.settled) SenderChanged = false;
    if (saved.outcome != SenderSetSave::Outcome::Failed) return true;
    // Its box closed, the window that keeps what was typed is the one in
    // front, whatever was shown while the save was asked for.
    BringForward(this);
    return false;
}

void frmDMPrint::cmbSendName_Click() {
    IdleCount = 0;
    if (SenderChanged && !SaveSenderSet()) {
        // The typed inputs stay, and so does the entry they belong to.
        cmbSendName->setCurrentIndex(m_setShown);
        return;
    }
    m_setShown = cmbSendName->currentIndex();
    const QString name = cmbSendName->currentText();
    if (const std::optional<SenderSet> set = ReadSenderSet(gUserID, name)) {
        txtSenderName->setText(set->senderName);
        txtAddress->setText(set->address);
        mskPost->setText(set->post);
        const QString logo = StoredLogoPath(name);
        txtLogoFile->setText(logo);
        // Ticked quietly: the logo box's click behaviour opens no dialog here.
        chkLogo->setChecked(!logo.isEmpty());
        ShowLogo(logo);
    }
    SenderChanged = false;
}

void frmDMPrint::chkLogo_Click() {
    if (FormLoading) return;
    if (chkLogo->isChecked()) {
        const QString logoFolder = gAppPath + u"/logo"_s;
        const QString path = ChooseOpenFile(this, u"Open File"_s, u"그림 파일 (*.bmp *.jpg *.gif)"_s,
                                            QDir(logoFolder).exists() ? logoFolder : QString());
        // A cancelled dialog leaves the box ticked without a file.
        txtLogoFile->setText(path);
        ShowLogo(path);
    } else {
        txtLogoFile->clear();
        ShowLogo(QString());
    }
    SenderChanged = true;
}

void frmDMPrint::ShowLogo(const QString& path) {
    // A path that gives no picture shows none: the picture of the set shown
    // before must never stand for this one.
    m_logo = path.isEmpty() ? QImage() : QImage(path);
    ScaleLogo();
}

void frmDMPrint::ScaleLogo() {
    if (m_logo.isNull()) {
        picLogo->clear();
        return;
    }
    picLogo->setPixmap(QPixmap::fromImage(
        m_logo.scaled(picLogo->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool frmDMPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picLogo && event->type() == QEvent::Resize) ScaleLogo();
    return QWidget::eventFilter(watched, event);
}

void frmDMPrint::pctDelete_Release() {
    // Only the entry the list shows as chosen can be deleted.
    const int selected = cmbSendName->currentIndex();
    if (selected < 0) return;
    if (!AskDeleteSenderSet(gUserID, cmbSendName->currentText())) return;
    cmbSendName->removeItem(selected);
    cmbSendName->setCurrentIndex(-1);
    m_setShown = -1;
}

// ---- label options ---------------------------------------------------------------------

void frmDMPrint::cmbPrtFlag_Click() {
    if (cmbPrtFlag->currentIndex() == kLabelSenderOnly) {
        txtQuant->setText(OneSheetQuantity(cmbEnvelope->currentIndex()));
        txtQuant->setEnabled(true);
        return;
    }
    txtQuant->setText(QString::number(CountPrintable(*m_grid)));
    txtQuant->setEnabled(false);
}

void frmDMPrint::cmbEnvelope_Click() {
    if (cmbPrtFlag->currentIndex() == kLabelSenderOnly)
        txtQuant->setText(OneSheetQuantity(cmbEnvelope->currentIndex()));
}

void frmDMPrint::cmbAddress_Click() {
    const int kind = AddressKind();
    ShowAddressColumns(kind);
    const bool updates = FG->updatesEnabled();
    FG->setUpdatesEnabled(false);
    const int printable = RemarkRecipients(*m_grid, kind);
    FG->setUpdatesEnabled(updates);
    txtQuant->setText(QString::number(printable));
}

// ---- sources --------------------------------------------------------------------------

void frmDMPrint::pctGroup_Release() {
    TV->show();
    TV->raise();
    pnlCondition->hide();
    pnlHanIndex->hide();
}

void frmDMPrint::pctCondition_Release() {
    TV->hide();
    pnlCondition->show();
    pnlCondition->raise();
    pnlHanIndex->hide();
}

void frmDMPrint::pctHanIndex_Release() {
    TV->hide();
    pnlCondition->hide();
    pnlHanIndex->show();
    pnlHanIndex->raise();
}

void frmDMPrint::TV_NodeClick(QTreeWidgetItem* node) {
    IdleCount = 0;
    const int folderId = FolderNodeID(node);
    if (folderId < 0) return;
    const PickerRecords records = DmFolderRecipients(gUserID, folderId);
    if (!records.isEmpty()) AppendRecipients(records);
}

void frmDMPrint::BuildIndex() {
    auto* layout = new QGridLayout(pnlHanIndex);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QStringList captions = IndexCaptions();
    constexpr int kIndexRows = kIndexEntries / 2;
    for (int i = 0; i < kIndexEntries; ++i) {
        auto* picture = new IndexPicture(i, captions.at(i), pnlHanIndex);
        layout->addWidget(picture, i % kIndexRows, i / kIndexRows);
        connect(picture, &IndexPicture::clicked, this, &frmDMPrint::pctHIndex_Click);
    }
    layout->setRowStretch(kIndexRows, 1);
}

void frmDMPrint::pctHIndex_Click(int index) {
    IdleCount = 0;
    for (IndexPicture* picture : pnlHanIndex->findChildren<IndexPicture*>())
        picture->setSelected(picture->index() == index);
    Lblitem_Click(index);
}

void frmDMPrint::Lblitem_Click(int index) {
    const PickerRecords records = DmIndexRecipients(gUserID, index);
    if (!records.isEmpty()) AppendRecipients(records);
}

// ---- registration -------------------------------------------------------------------

void RegisterDMPrintWindow() {
    if (!IsWindowRegistered(u"frmDMPrint"_s)) RegisterWindow<frmDMPrint>();
    // The label document opens over the screen and leaves the start pane be.
    if (!IsWindowRegistered(u"FrmDMPrt"_s)) RegisterWindow<FrmDMPrt>(StartPaneEffect::Untouched);
}
