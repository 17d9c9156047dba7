#include "spreadsheet/frmExcelAdd.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/bytetext.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "sms/GroupFolderPopup.h"
#include "spreadsheet/ImportRow.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/contactimport.h"
#include "spreadsheet/mappingrow.h"
#include "spreadsheet/spamimport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct HeaderColumn {
    const char16_t* caption; // a leading "^" centres the column
    int twips;
};

constexpr std::array<HeaderColumn, 20> kHeader = {{
    {u"^선택", 600},         {u"^1.이  름", 900},     {u"^2.핸드폰", 1100},  {u"^3.전화번호1", 1100},
    {u"^4.전화번호2", 1100}, {u"^5.우편번호", 1000},  {u"^6.주  소", 2000},  {u"^7.성별", 1000},
    {u"^8.생년월일", 1100},  {u"^9.음력", 1000},      {u"^10.결혼일", 1100}, {u"^11.결혼여부", 1000},
    {u"^12.이메일", 1500},   {u"^13.홈페이지", 1500}, {u"^14.회사명", 1500}, {u"^15.회사우편", 1000},
    {u"^16.회사주소", 2000}, {u"^17.부 서", 1000},    {u"^18.직 위", 1300},  {u"^19.팩 스", 1100},
}};
// Columns whose values are telephone numbers or dates: wide enough for them
// whatever width the header gives.
constexpr int kPhoneColumns[] = {2, 3, 4, 19};
constexpr int kDateColumns[] = {8, 10};
constexpr int kUserFieldTwips = 1300;
constexpr int kFirstUserColumn = 20;

// The mapping row of this window: a cell holds a field number typed as
// digits. A number above the last column is refused; the number moves to
// the edited cell from any other cell holding it, and the edited cell is
// rewritten as a plain integer ("007" becomes "7"). "0" maps nothing.
class ImportMappingPolicy : public MappingPolicy {
public:
    void UserEdit(MappingRow& row, int col) override {
        const QString text = row.Cell(col);
        if (text.isEmpty()) return;
        const int cols = row.Grid()->Cols();
        bool ok = false;
        const qlonglong k = text.toLongLong(&ok);
        if (!ok || k > cols - 1) {
            MsgPlain(u"입력한 수가 범위를 초과하였습니다."_s);
            row.WriteCell(col, QString());
            return;
        }
        for (int i = 1; i < cols; ++i) {
            const QString cell = row.Cell(i);
            if (!cell.isEmpty() && cell.toLongLong() == k) row.WriteCell(i, QString());
        }
        row.WriteCell(col, QString::number(k));
    }
    int FieldNumber(const QString& cellText) const override {
        bool ok = false;
        const int n = cellText.toInt(&ok);
        return ok ? n : 0;
    }
};

// Typing in the mapping row takes digits and Backspace only; other rows
// take any key.
class MappingCellDelegate : public QStyledItemDelegate {
public:
    explicit MappingCellDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (index.row() + m_grid->FixedRows() == MappingRow::kMappingRow) {
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), line));
        }
        return editor;
    }

private:
    FlexGrid* m_grid;
};

PictureButton* Button(QWidget* parent, const QString& name, const QString& caption, int normal, int pressed) {
    auto* b = new PictureButton(caption, normal, pressed, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmExcelAdd::frmExcelAdd(QWidget* parent)
    : QWidget(parent), MainMenu(BuildMainMenuBar(this, ExcelAddMenu([this] { mnuSpam_Click(); }))),
      pctMenuBar(new PictureMenuBar(this)), Label1(new QLabel(u"그룹지정"_s, this)),
      TxtSuchGroup(new QLineEdit(this)), Txtpid(new QLineEdit(this)), Command1(new QPushButton(u"▼"_s, this)),
      TV(new QTreeWidget(this)), Text1(new QLineEdit(this)), Label21(new QLabel(u"건"_s, this)),
      pctLoad(Button(this, u"pctLoad"_s, u"엑셀 불러오기"_s, 1, 2)),
      pctInput(Button(this, u"pctInput"_s, u"주소록 등록"_s, 3, 4)),
      pctCancel(Button(this, u"pctCancel"_s, u"취소"_s, 5, 6)),
      pctExit(Button(this, u"pctExit"_s, u"닫기"_s, 7, 8)), FG(new FlexGrid(this)), popup(nullptr),
      m_mapping(nullptr) {
    setObjectName(u"frmExcelAdd"_s);
    setWindowTitle(u"엑셀주소록등록"_s);
    Label1->setObjectName(u"Label1"_s);
    TxtSuchGroup->setObjectName(u"TxtSuchGroup"_s);
    Txtpid->setObjectName(u"Txtpid"_s);
    Txtpid->setVisible(false);
    Command1->setObjectName(u"Command1"_s);
    TV->setObjectName(u"TV"_s);
    TV->setHeaderHidden(true);
    Text1->setObjectName(u"Text1"_s);
    Text1->setAlignment(Qt::AlignRight);
    Text1->setMaximumWidth(80);
    Label21->setObjectName(u"Label21"_s);
    FG->setObjectName(u"FG"_s);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(TxtSuchGroup);
    top->addWidget(Command1);
    top->addStretch();
    top->addWidget(Text1);
    top->addWidget(Label21);
    top->addWidget(pctLoad);
    top->addWidget(pctInput);
    top->addWidget(pctCancel);
    top->addWidget(pctExit);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addWidget(pctMenuBar);
    layout->addLayout(top);
    layout->addWidget(FG, 1);

    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->setItemDelegate(new MappingCellDelegate(FG));
    m_mapping = new MappingRow(FG, std::make_unique<ImportMappingPolicy>(), this);
    connect(m_mapping, &MappingRow::CheckedCountChanged, this,
            [this](int count) { Text1->setText(QString::number(count)); });
    connect(FG, &FlexGrid::RowColChange, this, &frmExcelAdd::FG_RowColChange);
    followGridRows();

    popup = new GroupFolderPopup(
        TV, GroupFolderPopup::RegistItem | GroupFolderPopup::RenameItem | GroupFolderPopup::DeleteItem,
        {u"그룹 추가"_s, u"이름바꾸기"_s, u"그룹삭제"_s, QString()}, this);
    popup->setItemsResetIdle(true);
    connect(TV, &QTreeWidget::itemClicked, this, [this] {
        IdleCount = 0;
        ChooseSelectedFolder();
    });
    connect(TV, &QTreeWidget::itemDoubleClicked, this, [this] { hideTree(); });
    TV->installEventFilter(this);
    BindField(TxtSuchGroup, FieldFlag::FocusColours | FieldFlag::EnterMoves);

    connect(pctLoad, &PictureButton::released, this, &frmExcelAdd::pctLoad_Release);
    connect(pctInput, &PictureButton::released, this, &frmExcelAdd::pctInput_Release);
    connect(pctCancel, &PictureButton::released, this, &frmExcelAdd::pctCancel_Release);
    connect(pctExit, &PictureButton::released, this, &frmExcelAdd::pctExit_Release);
    connect(Command1, &QPushButton::clicked, this, &frmExcelAdd::Command1_Click);

    // The load.
    WorkWindow(this, WorkWindowEvent::Load);
    TV->setVisible(false);
    // Name and ID both from the user's root folder.
    if (const std::optional<ImportFolder> root = DefaultImportFolder(gUserID)) {
        TxtSuchGroup->setText(root->name);
        Txtpid->setText(QString::number(root->id));
    }
    BuildImportGridHeader();
    FG->SetEditable(FlexGrid::EditKbdMouse);
    SetFormFont(this);

    // The field settings may change the definitions while this window is
    // open: the own-field columns follow, and the header colours with them.
    connect(&FieldDefinitionNotices(), &FieldDefinitionEvents::changed, this, [this] {
        layOutUserFieldColumns();
        m_mapping->Rebuild();
    });
}

frmExcelAdd::~frmExcelAdd() = default;

const QList<int>& frmExcelAdd::FieldColumnMap() const {
    return m_mapping->FieldColumnMap();
}

void frmExcelAdd::BuildImportGridHeader() {
    FG->SetRows(2);
    FG->SetCols(int(kHeader.size()));
    for (int c = 0; c < int(kHeader.size()); ++c) {
        QString caption = QString::fromUtf16(kHeader[c].caption);
        const bool centred = caption.startsWith(u'^');
        if (centred) caption.remove(0, 1);
        FG->SetTextMatrix(0, c, caption);
        FG->SetColWidth(c, kHeader[c].twips);
        FG->SetFixedAlignment(c, centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int c : kPhoneColumns)
        FG->SetColFitText(c, QString::fromUtf16(kFitPhone));
    for (int c : kDateColumns)
        FG->SetColFitText(c, QString::fromUtf16(kFitDate));
    m_workbookColumns = 0;
    layOutUserFieldColumns();
    FG->SetColBoolean(0, true);
    // The mapping row emptied: nothing mapped, every header unmapped.
    m_mapping->Clear();
}

void frmExcelAdd::layOutUserFieldColumns() {
    QSqlError error;
    const std::optional<QList<UserFieldDef>> read = ReadUserFields(gUserID, error);
    if (!read) {
        // The columns stay as they are, and no registration runs until the
        // definitions can be read again.
        m_unreadFields = ImportErrorText(error);
        m_columnDataType.resize(FG->Cols(), 0);
        return;
    }
    m_unreadFields.reset();
    const QList<UserFieldDef>& fields = *read;
    const int before = FG->Cols();
    // A column no field has any more stays while a loaded workbook fills it.
    FG->SetCols(std::max(kFirstUserColumn + int(fields.size()), m_workbookColumns + 1));
    m_columnDataType = QList<int>(FG->Cols(), 0);
    for (int c = kFirstUserColumn; c < FG->Cols(); ++c) {
        const qsizetype k = c - kFirstUserColumn;
        const bool field = k < fields.size();
        FG->SetTextMatrix(0, c, field ? QString::number(c) + u'.' + fields[k].name : QString());
        if (field) m_columnDataType[c] = fields[k].dataType;
        if (c >= before) {
            FG->SetFixedAlignment(c, Qt::AlignCenter);
            FG->SetColWidth(c, kUserFieldTwips);
        }
    }
    // Values go to field0 ... of tblFieldValue, which has room for seven.
    m_userFields = std::min(int(fields.size()), kMaxUserFields);
}

void frmExcelAdd::followGridRows() {
    QAbstractItemModel* model = FG->model();
    // Model rows are grid rows below the fixed header row.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        const size_t at = size_t(first + FG->FixedRows());
        if (at < m_registered.size())
            m_registered.insert(m_registered.begin() + qsizetype(at), size_t(last - first + 1), false);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        const size_t from = size_t(first + FG->FixedRows());
        const size_t to = std::min(size_t(last + FG->FixedRows()) + 1, m_registered.size());
        if (from < to)
            m_registered.erase(m_registered.begin() + qsizetype(from), m_registered.begin() + qsizetype(to));
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_registered.clear(); });
}

bool frmExcelAdd::isRegistered(int row) const {
    return row >= 0 && size_t(row) < m_registered.size() && m_registered[size_t(row)];
}

bool frmExcelAdd::confirmRegisteringAgain() {
    if (std::find(m_registered.begin(), m_registered.end(), true) == m_registered.end()) return true;
    int ticked = 0;
    int again = 0;
    for (int r = MappingRow::kFirstDataRow; r < FG->Rows(); ++r) {
        if (FG->CellChecked(r, 0) != FlexGrid::Checked) continue;
        ++ticked;
        if (isRegistered(r)) ++again;
    }
    if (again == 0) return true;
    const QString question =
        again == ticked
            ? u"선택한 %1건은 이미 주소록에 등록한 주소입니다.\r다시 등록하시겠습니까?"_s.arg(ticked)
            : u"선택한 %1건 중 %2건은 이미 주소록에 등록한 주소입니다.\r%1건을 모두 등록하시겠습니까?"_s
                  .arg(ticked)
                  .arg(again);
    // Enter, pressed out of habit, must not store the rows again: 아니요 is
    // the default, as Esc is.
    return MsgBox(question, MsgButtons::YesNo, MsgIcon::Question, u"확인"_s, MsgResult::No) == MsgResult::Yes;
}

void frmExcelAdd::FG_RowColChange() {
    if (FG->Row() == MappingRow::kMappingRow && FG->Col() == 0)
        FG->SetCellChecked(MappingRow::kMappingRow, 0, FlexGrid::Unchecked);
}

void frmExcelAdd::pctLoad_Release() {
    if (m_registering) return;
    int used = 0;
    WorkbookLoadHooks hooks;
    hooks.W1 = [this] { Text1->setText(u"0"_s); };
    // A read that fails keeps the grid as it was, but W1 showed 0: the count
    // says again how many of the rows still there are ticked, which is what
    // a registration takes.
    hooks.Failed = [this] { m_mapping->RecountChecked(); };
    hooks.W4 = [this, &used] {
        const int cols = FG->Cols();
        m_columnDataType.resize(cols, 0);
        m_workbookColumns = std::max(m_workbookColumns, used);
        QStringList cells;
        for (int c = 1; c < cols; ++c)
            cells << (c <= used ? QString::number(c) : QString());
        // Written through the mapping row: map and header colours follow at once.
        m_mapping->SetMappingCells(cells);
    };
    WorkbookLoadOptions options;
    options.keepRows = true;
    options.missingMessage = u"해당 화일이 없습니다."_s;
    options.usedColumns = &used;
    // The count is what 주소록 등록 acts on: the ticked rows, earlier rows
    // kept by the load included.
    if (ReadWorkbookToGrid(this, FindForm(u"MDImain"_s), FG, hooks, options) == WorkbookLoadResult::Loaded)
        m_mapping->RecountChecked();
}

void frmExcelAdd::pctCancel_Release() {
    if (m_registering) return;
    FG->SetRows(1);
    BuildImportGridHeader();
    Text1->setText(u"0"_s);
}

void frmExcelAdd::pctExit_Release() {
    if (m_registering) return;
    UnloadForm(this);
}

void frmExcelAdd::mnuSpam_Click() {
    ImportSpamTable(this);
}

// --- target folder -----------------------------------------------------------

void frmExcelAdd::Command1_Click() {
    IdleCount = 0;
    const QPoint below = TxtSuchGroup->mapTo(this, QPoint(0, TxtSuchGroup->height()));
    TV->setGeometry(below.x(), below.y(), std::max(TxtSuchGroup->width() + Command1->width(), 240), 300);
    ShowFolderTree(TV);
    TV->setVisible(true);
    TV->raise();
    TV->setFocus(Qt::OtherFocusReason);
}

void frmExcelAdd::ChooseSelectedFolder() {
    const QTreeWidgetItem* node = SelectedFolderNode(TV);
    if (!node) return;
    // The name as stored, not the label "name(count)".
    Txtpid->setText(QString::number(FolderNodeID(node)));
    TxtSuchGroup->setText(FolderNodeName(node));
}

void frmExcelAdd::hideTree() {
    TV->setVisible(false);
}

bool frmExcelAdd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TV) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ChooseSelectedFolder();
                hideTree();
                return true;
            }
            if (key == Qt::Key_Escape) {
                hideTree();
                Command1->setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus moving to another control of this window closes the tree;
            // the folder menu popping up over it, or a folder-name dialog of
            // that menu, does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) hideTree();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmExcelAdd::mousePressEvent(QMouseEvent* event) {
    hideTree();
    QWidget::mousePressEvent(event);
}

// --- registration ------------------------------------------------------------

QStringList frmExcelAdd::rowCells(int row) const {
    QStringList cells;
    const int cols = FG->Cols();
    cells.reserve(cols);
    for (int c = 0; c < cols; ++c)
        cells << FG->TextMatrix(row, c);
    return cells;
}

bool frmExcelAdd::ValidateImportMobiles() {
    const int nameCol = m_mapping->FieldColumn(kImportNameField);
    const int mobileCol = m_mapping->FieldColumn(kImportMobileField);
    for (int r = MappingRow::kFirstDataRow; r < FG->Rows(); ++r) {
        if (FG->CellChecked(r, 0) != FlexGrid::Checked) continue;
        // A row without a name is not registered.
        if (nameCol >= 1 && TrimBlanks(FG->TextMatrix(r, nameCol)).isEmpty())
            FG->SetCellChecked(r, 0, FlexGrid::Unchecked);
        if (mobileCol >= 1) {
            const QString cell = FG->TextMatrix(r, mobileCol);
            bool ok = false;
            const QString mobile = NormalizeImportMobile(cell, &ok);
            if (!ok) {
                // Among thousands of rows the user is shown which one: the
                // cell is made current at the top of the grid and the box
                // names its row (the sheet's row for one workbook) and what
                // it holds.
                FG->SetTopRow(r);
                FG->SetRow(r);
                FG->SetCol(mobileCol);
                // Behind the box the count says what is ticked now.
                m_mapping->RecountChecked();
                MsgInfo(u"잘못된 핸드폰번호입니다. 핸드폰번호 수정후 입력하세요\r"_s +
                        QString::number(r - MappingRow::kFirstDataRow + 1) + u"번째 줄 핸드폰번호: "_s +
                        cell);
                FG->setFocus(Qt::OtherFocusReason);
                return false;
            }
            if (mobile != cell) FG->SetTextMatrix(r, mobileCol, mobile);
        }
    }
    m_mapping->RecountChecked();
    return true;
}

void frmExcelAdd::setRunning(bool running) {
    m_registering = running;
    for (QWidget* w :
         std::initializer_list<QWidget*>{pctInput, pctLoad, pctCancel, pctExit, FG, MainMenu, pctMenuBar})
        w->setEnabled(!running);
}

void frmExcelAdd::pctInput_Release() {
    // A run under way is never started a second time over the same rows.
    if (m_registering) return;
    // Own-field columns laid out without the definitions show the user no
    // field a workbook column would feed: the database's message, and the
    // columns are laid out again for the next press.
    if (m_unreadFields) {
        MsgInfo(*m_unreadFields);
        layOutUserFieldColumns();
        m_mapping->Rebuild();
        return;
    }

    // The target must be a folder of the user now: it may have been deleted
    // through the folder menu since it was chosen.
    std::optional<ImportFolder> folder;
    bool idOk = false;
    const int folderId = Txtpid->text().toInt(&idOk);
    if (!TrimBlanks(TxtSuchGroup->text()).isEmpty() && idOk) folder = FindImportFolder(gUserID, folderId);
    if (!folder) {
        MsgInfo(u"그룹을 선택하십시요!"_s);
        return;
    }
    if (FG->Rows() < 3) {
        MsgInfo(u"주소록에 등록할 데이터가 없습니다."_s);
        return;
    }
    if (m_mapping->FieldColumn(kImportNameField) < 1) {
        MsgInfo(u"성명을 선택하십시요!"_s);
        return;
    }
    if (m_mapping->FieldColumn(kImportMobileField) < 1) {
        MsgInfo(u"핸드폰번호를 선택하십시요!"_s);
        return;
    }
    if (!ValidateImportMobiles()) return;
    // The mobile check has unticked the rows it will not store: the question
    // counts exactly the rows a "yes" stores.
    if (!confirmRegisteringAgain()) return;

    setRunning(true);
    FrmSending* sending = Form<FrmSending>();
    sending->setWindowTitle(u"엑셀 주소 등록중"_s);
    sending->show();

    const QList<int> map = FieldColumnMap();
    const int dataRows = FG->Rows() - 2;
    int stored = 0;
    int dateErrors = 0;
    QList<int> pending; // grid rows written in the open transaction
    bool failed = false;
    QSqlError error;
    ContactImportWriter writer(gUserID, folder->id);
    ImportRow row;

    // A row counts as registered once its transaction is committed.
    auto commit = [&] {
        if (writer.Commit()) {
            if (!pending.isEmpty() && size_t(pending.last()) >= m_registered.size())
                m_registered.resize(size_t(FG->Rows()), false);
            for (int r : pending)
                m_registered[size_t(r)] = true;
        } else {
            failed = true;
            error = writer.error();
            stored -= int(pending.size());
        }
        pending.clear();
    };

    for (int i = MappingRow::kFirstDataRow; i < FG->Rows() && !failed; ++i) {
        if (FG->CellChecked(i, 0) == FlexGrid::Checked) {
            if (!writer.InTransaction() && !writer.Begin()) {
                failed = true;
                error = writer.error();
                break;
            }
            const QStringList cells = rowCells(i);
            ParseImportRow(row, cells, map, folder->lavel);
            bool badDate = !ApplyImportDateRule(row.birthday);
            if (!ApplyImportDateRule(row.weddingday)) badDate = true;
            int rowDateErrors = badDate ? 1 : 0;

            // The own fields as defined in this transaction, whatever the
            // header showed when the columns were mapped.
            bool chkUserField = false;
            QStringList values;
            const QList<UserFieldDef>& fields = writer.Fields();
            for (int j = 0; j < fields.size(); ++j) {
                const int source = map.value(kFirstUserColumn + j);
                QString v = source >= 1 ? cells.value(source) : QString();
                if (!v.isEmpty()) chkUserField = true;
                if (fields[j].dataType == kUserFieldDate && !ApplyImportDateRule(v)) ++rowDateErrors;
                values << v;
            }

            if (!writer.Insert(row, chkUserField, values)) {
                failed = true;
                error = writer.error();
                break;
            }
            ++stored;
            pending << i;
            dateErrors += rowDateErrors;
            if (badDate) FG->SetCellChecked(i, 0, FlexGrid::Unchecked);
        }
        // The bar repaints itself at once whenever the percentage it shows
        // changes, so it moves without the events running.
        sending->SetProgress(i - 1, dataRows);
        if (pending.size() >= kRowsPerTransaction) {
            commit();
            // Between two transactions only: a handler that runs now may
            // open its own.
            if (!failed) QCoreApplication::processEvents();
        }
    }
    // The rows before a failing one are kept.
    if (writer.InTransaction()) {
        const bool wasFailed = failed;
        commit();
        failed = failed || wasFailed;
    }

    UnloadForm(sending);
    setRunning(false);
    // Rows whose dates were emptied are unticked: the count follows before
    // any box is shown.
    m_mapping->RecountChecked();
    if (failed) MsgInfo(ImportErrorText(error));
    const QString count = QString::number(stored);
    if (dateErrors == 0)
        MsgPlain(count + u"건의 주소가 등록되었습니다."_s);
    else
        MsgInfo(count + u"건의 주소가 등록되었습니다. ("_s + QString::number(dateErrors) +
                u"건의 날짜 오류 정보가 초기화되었습니다.)"_s);
}

void frmExcelAdd::closeEvent(QCloseEvent* event) {
    // Never unloaded in the middle of a registration.
    if (m_registering) {
        event->ignore();
        return;
    }
    WorkWindow(this, WorkWindowEvent::Unload);
    event->accept();
}

void RegisterExcelAddWindow() {
    if (!IsWindowRegistered(u"frmExcelAdd"_s)) RegisterWindow<frmExcelAdd>();
}
