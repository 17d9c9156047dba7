#include "spreadsheet/frmExcelSend.h"

#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/FrmSending.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/bytetext.h"
#include "shell/endprogram.h"
#include "shell/telephone.h"
#include "sms/ComposerSend.h"
#include "sms/clsSendInfo.h"
#include "sms/frmMessage.h"
#include "sms/messagepages.h"
#include "sms/reservbox.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/excelsend.h"
#include "spreadsheet/mappingrow.h"
#include "spreadsheet/pagecount.h"
#include "spreadsheet/spamlist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNameField = 1;
constexpr int kReceiverField = 2;
constexpr int kSenderField = 3;
constexpr int kMessageField = 4;
constexpr int kFirstDataRow = MappingRow::kFirstDataRow;
constexpr quint32 kRefusedBack = 0xA0FFFF;
constexpr quint32 kWhite = 0xFFFFFF;

ExcelSendDispatcher& Dispatcher() {
    static ExcelSendDispatcher dispatcher;
    return dispatcher;
}

ExcelLibraryOpener& LibraryOpener() {
    static ExcelLibraryOpener opener;
    return opener;
}

int Dispatch(clsSendInfo& batch, const QString& level, QString& sendTime, const QString& title,
             SendReport* report) {
    if (Dispatcher()) return Dispatcher()(batch, level, sendTime, title, report);
    return SendSMS(batch, level, sendTime, title, report);
}

// The library in its spreadsheet mode: the merge list from this window's
// mapped columns, the starting text in its first box.
int OpenLibrary(const QString& startText) {
    if (LibraryOpener()) return LibraryOpener()(startText);
    return OpenMessageLibrary(MsgLibraryCaller::Spreadsheet, startText);
}

// A cell's line feeds as the library's boxes take them (CR LF).
QString WithCrLf(const QString& text) {
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\n', u"\r\n"_s);
    return t;
}

QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

template <class W> W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

PictureButton* Button(const QString& name, const QString& caption, int normal, int pressed, QWidget* parent) {
    return Named(new PictureButton(caption, normal, pressed, parent), name);
}

QLineEdit* ReservBox(const QString& name, ReservPart part, QWidget* parent) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setAlignment(Qt::AlignCenter);
    SetupReservBox(box, part); // the keys as in the composer's boxes
    box->setFixedWidth(36);
    return box;
}

} // namespace

frmExcelSend::frmExcelSend(QWidget* parent)
    : QWidget(parent), pctMenuBar(new PictureMenuBar(this)), FG(Named(new FlexGrid(this), u"FG"_s)),
      Label3(NamedLabel(u"Label3"_s, u"발신번호"_s, this)),
      txtBackNo(Named(new QLineEdit(this), u"txtBackNo"_s)),
      cboBackNO(Named(new QComboBox(this), u"cboBackNO"_s)),
      CheckFull(Named(new QCheckBox(this), u"CheckFull"_s)), Label2(NamedLabel(u"Label2"_s, u"전체"_s, this)),
      Text1(Named(new QLineEdit(this), u"Text1"_s)), Label1(NamedLabel(u"Label1"_s, u"건"_s, this)),
      Option2(Named(new QRadioButton(u"즉시"_s, this), u"Option2"_s)),
      Option1(Named(new QRadioButton(u"예약"_s, this), u"Option1"_s)),
      DTPicker1(Named(new QDateEdit(this), u"DTPicker1"_s)),
      txtReservHour(ReservBox(u"txtReservHour"_s, ReservPart::Hour, this)),
      Label10(NamedLabel(u"Label10"_s, u"시"_s, this)),
      txtReservMin(ReservBox(u"txtReservMin"_s, ReservPart::Minute, this)),
      Label11(NamedLabel(u"Label11"_s, u"분"_s, this)),
      pctLoad(Button(u"pctLoad"_s, u"엑셀 읽기"_s, 1, 2, this)),
      pctSend(Button(u"pctSend"_s, u"전송"_s, 3, 4, this)),
      pctCancel(Button(u"pctCancel"_s, u"취소"_s, 5, 6, this)),
      pctExit(Button(u"pctExit"_s, u"닫기"_s, 7, 8, this)),
      pctSpamBreak(Button(u"pctSpamBreak"_s, u"수신거부 제외"_s, 9, 10, this)),
      pctInputMsg(Button(u"pctInputMsg"_s, u"메시지 입력"_s, 11, 12, this)),
      picMessage(Named(new QFrame(this), u"picMessage"_s)),
      txtMessage1(Named(new QPlainTextEdit(picMessage), u"txtMessage1"_s)),
      lblByte(NamedLabel(u"lblByte"_s, u"20 Byte"_s, picMessage)),
      lblCallCNT(NamedLabel(u"lblCallCNT"_s, u"1"_s, picMessage)),
      Label4(NamedLabel(u"Label4"_s, u"콜"_s, picMessage)), m_mapping(nullptr) {
    setObjectName(u"frmExcelSend"_s);
    setWindowTitle(u"엑셀전송"_s);

    // The grid as designed: the header and the mapping row, five columns,
    // no fixed column (the check boxes of column 0 are the user's).
    FG->SetCols(5);
    FG->SetRows(2);
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetBackColorFixed(MappingRow::kUnmappedBack);
    const QStringList headers = {u"전송여부"_s, u"1. 이  름"_s, u"2. 받 는 이"_s, u"3. 보 내 는 이"_s,
                                 u"4. 메  세  지  내  용"_s};
    for (int c = 0; c < headers.size(); ++c)
        FG->SetTextMatrix(0, c, headers[c]);
    const int widths[] = {900, 1400, 1800, 1800, 6000};
    for (int c = 0; c < 5; ++c)
        FG->SetColWidth(c, widths[c]);
    m_mapping = new MappingRow(FG, std::make_unique<SendMappingPolicy>(), this);

    cboBackNO->setEditable(false);
    Text1->setReadOnly(false);
    Text1->setFixedWidth(70);
    Text1->setAlignment(Qt::AlignRight);
    // Room for a callback number with its dashes.
    txtBackNo->setMinimumWidth(txtBackNo->fontMetrics().horizontalAdvance(u"0000-0000-0000"_s) + 12);
    SetupDateBox(DTPicker1);
    DTPicker1->setDate(Clock::Today());

    // The preview: shown by the mapping row over a message cell.
    picMessage->setFrameShape(QFrame::Box);
    picMessage->setFixedSize(TwipsToPixelsX(1695), TwipsToPixelsY(1470));
    auto* preview = new QVBoxLayout(picMessage);
    preview->setContentsMargins(2, 2, 2, 2);
    preview->addWidget(txtMessage1, 1);
    auto* counters = new QHBoxLayout;
    counters->addWidget(lblByte);
    counters->addStretch(1);
    counters->addWidget(lblCallCNT);
    counters->addWidget(Label4);
    preview->addLayout(counters);
    txtMessage1->setReadOnly(true);
    picMessage->setVisible(false);
    picMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mapping->SetPreviewPanel(picMessage, [this](const QString& text) { txtMessage1->setPlainText(text); });

    // Layout.
    auto* top = new QVBoxLayout(this);
    top->addWidget(pctMenuBar);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(pctLoad), static_cast<QWidget*>(pctInputMsg),
                       static_cast<QWidget*>(pctSpamBreak), static_cast<QWidget*>(pctSend),
                       static_cast<QWidget*>(pctCancel), static_cast<QWidget*>(pctExit)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    top->addLayout(buttons);
    // Two rows, so that the window fits the main window at its opening size:
    // the sender and the count, then the send kind and the colour legend.
    auto* sender = new QHBoxLayout;
    sender->addWidget(Label3);
    sender->addWidget(txtBackNo);
    sender->addWidget(cboBackNO);
    sender->addSpacing(12);
    sender->addWidget(CheckFull);
    sender->addWidget(Label2);
    sender->addWidget(Text1);
    sender->addWidget(Label1);
    sender->addStretch(1);
    top->addLayout(sender);
    auto* controls = new QHBoxLayout;
    controls->addWidget(Option2);
    controls->addWidget(Option1);
    controls->addWidget(DTPicker1);
    controls->addWidget(txtReservHour);
    controls->addWidget(Label10);
    controls->addWidget(txtReservMin);
    controls->addWidget(Label11);
    controls->addStretch(1);
    // The legend of the message colours by pages.
    const struct {
        quint32 colour;
        const char16_t* text;
    } legend[] = {
        {0xFFFFFF, u": 1콜"}, {0xC0FFC0, u": 2콜"}, {0x80FFFF, u": 3콜"}, {0xFFC0FF, u": 내용 잘림"}};
    int n = 0;
    for (const auto& item : legend) {
        auto* square = NamedLabel(u"lblLegend_%1"_s.arg(n), u"■"_s, this);
        const quint32 c = item.colour;
        square->setStyleSheet(
            u"color: rgb(%1, %2, %3);"_s.arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
        controls->addWidget(square);
        controls->addWidget(NamedLabel(u"lblLegendText_%1"_s.arg(n), QString::fromUtf16(item.text), this));
        ++n;
    }
    top->addLayout(controls);
    top->addWidget(FG, 1);

    // Events.
    connect(pctLoad, &PictureButton::released, this, &frmExcelSend::pctLoad_Release);
    connect(pctSend, &PictureButton::released, this, &frmExcelSend::pctSend_Release);
    connect(pctCancel, &PictureButton::released, this, &frmExcelSend::pctCancel_Release);
    connect(pctExit, &PictureButton::released, this, &frmExcelSend::pctExit_Release);
    connect(pctSpamBreak, &PictureButton::released, this, &frmExcelSend::pctSpamBreak_Release);
    connect(pctInputMsg, &PictureButton::released, this, &frmExcelSend::pctInputMsg_Release);
    connect(cboBackNO, &QComboBox::activated, this, [this](int) { cboBackNO_Click(); });
    connect(CheckFull, &QCheckBox::clicked, this, [this] { CheckFull_Click(); });
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(txtMessage1, &QPlainTextEdit::textChanged, this, &frmExcelSend::txtMessage1_Change);
    connect(m_mapping, &MappingRow::CheckedCountChanged, this,
            [this](int count) { Text1->setText(QString::number(count)); });
    txtReservHour->installEventFilter(this);
    txtReservMin->installEventFilter(this);

    // The load.
    WorkWindow(this, WorkWindowEvent::Load);
    Option2->setChecked(true);
    Option2_Click();
    SetFormFont(this);
    m_mapping->Rebuild(); // no column feeds any field yet
    FillSenderCombo();
}

frmExcelSend::~frmExcelSend() = default;

void frmExcelSend::closeEvent(QCloseEvent* event) {
    // Never unloaded in the middle of a sending, unless the program ends.
    if (m_sending && !IsEnding()) {
        event->ignore();
        return;
    }
    WorkWindow(this, WorkWindowEvent::Unload);
    QWidget::closeEvent(event);
}

int frmExcelSend::FieldColumn(int field) const {
    return m_mapping->FieldColumn(field);
}

QList<int> frmExcelSend::MappedMergeFields() const {
    return MergeFieldsOf(m_mapping->FieldColumnMap(), FG->Cols());
}

// ---- sender, check-all, send kind ----------------------------------------------------

void frmExcelSend::FillSenderCombo() {
    cboBackNO->clear();
    cboBackNO->addItem(gCallBackNo);
    cboBackNO->addItem(QString::fromUtf16(ExcelSendText::kSenderItem));
    cboBackNO->setCurrentIndex(0);
    cboBackNO_Click();
}

void frmExcelSend::cboBackNO_Click() {
    txtBackNo->setText(cboBackNO->currentText());
}

void frmExcelSend::CheckFull_Click() {
    const int rows = FG->Rows();
    if (CheckFull->isChecked()) {
        const int receiverCol = FieldColumn(kReceiverField);
        int count = 0;
        if (receiverCol > 0) {
            for (int r = kFirstDataRow; r < rows; ++r) {
                QString number = FG->TextMatrix(r, receiverCol);
                number.remove(u'-');
                number.remove(u' ');
                if (CheckHandPhone(number) != 0) continue; // keeps its state
                FG->SetCellChecked(r, 0, FlexGrid::Checked);
                ++count;
            }
        }
        Text1->setText(QString::number(count));
    } else {
        for (int r = kFirstDataRow; r < rows; ++r)
            FG->SetCellChecked(r, 0, FlexGrid::Unchecked);
        Text1->setText(u"0"_s);
    }
}

void frmExcelSend::Option1_Click() {
    if (!Option1->isChecked()) return;
    const QDateTime now = Clock::Now();
    DTPicker1->setEnabled(true);
    txtReservHour->setEnabled(true);
    txtReservMin->setEnabled(true);
    DTPicker1->setDate(now.date());
    txtReservHour->setText(QString::number(now.time().hour()));
    txtReservMin->setText(QString::number(now.time().minute()));
    Option2->setChecked(false);
}

void frmExcelSend::Option2_Click() {
    if (!Option2->isChecked()) return;
    Option1->setChecked(false);
    DTPicker1->setEnabled(false);
    txtReservHour->setEnabled(false);
    txtReservMin->setEnabled(false);
}

// ---- load --------------------------------------------------------------------------------

void frmExcelSend::pctLoad_Release() {
    WorkbookLoadHooks hooks;
    hooks.W1 = [this] { Text1->setText(u"0"_s); };
    hooks.W2 = [this] {
        // Setting the box runs its click handler only when its state changes.
        if (!CheckFull->isChecked()) {
            CheckFull->setChecked(true);
            CheckFull_Click();
        }
    };
    hooks.W3 = [this](int row) { ApplyRowRule(row); };
    hooks.W4 = [this] { FinishLoad(); };
    // A read that fails keeps the grid as it was, but W1 showed 0: the count
    // says again how many of the rows still there are ticked, which is what
    // a send takes.
    hooks.Failed = [this] { m_mapping->RecountChecked(); };
    // The main window holds this one: it is made busy first and normal last,
    // so that each restores the states it found (this window's controls are
    // among the main window's).
    QPointer<QWidget> main = FindForm(u"MDImain"_s);
    if (main) MouseBusy(main);
    ReadWorkbookToGrid(this, nullptr, FG, hooks);
    if (main) MouseNormal(main);
}

void frmExcelSend::ApplyRowRule(int r) {
    // Always columns 2, 3 and 4, whatever the mapping row says now.
    bool uncheck = false;
    const QString receiver = FG->TextMatrix(r, kReceiverField);
    const QString tidyReceiver = TidyReceiverCell(receiver, &uncheck);
    if (uncheck)
        FG->SetCellChecked(r, 0, FlexGrid::Unchecked);
    else if (tidyReceiver != receiver)
        FG->SetTextMatrix(r, kReceiverField, tidyReceiver);

    const QString sender = FG->TextMatrix(r, kSenderField);
    const QString tidySender = TidySenderCell(sender);
    if (tidySender != sender) FG->SetTextMatrix(r, kSenderField, tidySender);

    const QString message = FG->TextMatrix(r, kMessageField);
    const QString tidyMessage = TidyMessageCell(message);
    if (tidyMessage != message) FG->SetTextMatrix(r, kMessageField, tidyMessage);
    const quint32 colour = MessagePageColour(CountMessagePages(tidyMessage));
    if (colour != kWhite) FG->SetCellBackColor(r, kMessageField, colour);
}

void frmExcelSend::FinishLoad() {
    FG->SetRow(MappingRow::kMappingRow);
    const int cols = FG->Cols();
    // The count is what 전송 acts on: the ticked rows, so a row left
    // unticked for want of a receiver is not counted.
    m_mapping->RecountChecked();
    QStringList cells;
    for (int i = 1; i < cols; ++i) {
        if (FG->TextMatrix(0, i).isEmpty()) FG->SetTextMatrix(0, i, QString::number(i) + u'.');
        FG->SetColAlignment(i, Qt::AlignCenter);
        // With the account's number chosen no column feeds the sender.
        const bool noSender = i == kSenderField && cboBackNO->currentIndex() == 0;
        cells.append(noSender ? QString() : QString::number(i));
    }
    m_mapping->SetMappingCells(cells);
}

// ---- preview counter ------------------------------------------------------------------

void frmExcelSend::txtMessage1_Change() {
    const PreviewCount count = CountPreview(txtMessage1->toPlainText());
    lblByte->setText(PreviewByteText(count.bytes));
    lblCallCNT->setText(QString::number(count.pages));
}

// ---- send ----------------------------------------------------------------------------------

bool frmExcelSend::Refuse(const QString& text) {
    MsgInfo(text);
    FG->setFocus();
    return false;
}

bool frmExcelSend::ValidateBulkSend() {
    const int receiverCol = FieldColumn(kReceiverField);
    const int senderCol = FieldColumn(kSenderField);
    const int messageCol = FieldColumn(kMessageField);

    // 1. A callback number for every message.
    bool ownSender = false;
    if (TrimBlanks(gCallBackNo).isEmpty()) {
        if (!SenderFromColumn(cboBackNO->currentIndex(), cboBackNO->currentText(), txtBackNo->text())) {
            if (DigitsOf(txtBackNo->text()).isEmpty())
                return Refuse(QString::fromUtf16(ExcelSendText::kNoSender));
        } else if (TrimBlanks(txtBackNo->text()) == QString::fromUtf16(ExcelSendText::kSenderItem)) {
            ownSender = true;
            if (senderCol == 0) {
                FG->SetTopRow(1);
                FG->SetCol(0);
                return Refuse(QString::fromUtf16(ExcelSendText::kNoSender));
            }
        }
    }
    // 2, 3. The receiver and the message have source columns.
    if (receiverCol == 0) {
        FG->SetRow(kFirstDataRow);
        FG->SetCol(0);
        return Refuse(QString::fromUtf16(ExcelSendText::kNoReceiverField));
    }
    if (messageCol == 0) {
        FG->SetRow(kFirstDataRow);
        FG->SetCol(0);
        return Refuse(QString::fromUtf16(ExcelSendText::kNoMessageField));
    }
    // 4. Each row in order: tidied, then checked when it is checked.
    const int rows = FG->Rows();
    for (int r = kFirstDataRow; r < rows; ++r) {
        auto tidyNumber = [this, r](int col) {
            const QString cell = FG->TextMatrix(r, col);
            // A number in a form of its own stays as written (it is judged
            // as it stands); only digits lose their dashes and blanks.
            if (!TakesTelephoneLayout(cell)) return cell;
            QString t = cell;
            t.remove(u'-');
            t.remove(u' ');
            if (t != cell) FG->SetTextMatrix(r, col, t);
            return t;
        };
        const QString receiver = tidyNumber(receiverCol);
        const QString sender = senderCol > 0 ? tidyNumber(senderCol) : QString();
        const QString cellMessage = FG->TextMatrix(r, messageCol);
        const QString message = RemoveTrailingBlanks(cellMessage);
        if (message != cellMessage) FG->SetTextMatrix(r, messageCol, message);

        if (FG->CellChecked(r, 0) != FlexGrid::Checked) continue;

        auto refuseAt = [this, r](int col, const char16_t* text) {
            FG->SetTopRow(r);
            FG->SetRow(r);
            FG->SetCol(col);
            return Refuse(QString::fromUtf16(text));
        };
        if (receiver.isEmpty()) return refuseAt(receiverCol, ExcelSendText::kNotEnough);
        if (ownSender && sender.isEmpty()) return refuseAt(senderCol, ExcelSendText::kNotEnough);
        if (message.isEmpty()) return refuseAt(messageCol, ExcelSendText::kNotEnough);
        const int check = CheckHandPhone(TrimBlanks(receiver));
        if (check == -1) return refuseAt(receiverCol, ExcelSendText::kBadNumber);
        if (check != 0) return refuseAt(receiverCol, ExcelSendText::kBadPrefix);
    }
    if (rows > kFirstDataRow) {
        FG->SetRow(rows - 1);
        FG->SetCol(0);
    }
    return true;
}

class frmExcelSend::SendingScope {
public:
    // Busy in the reverse order of normal: the window lies inside the main
    // window, whose busy state records the window's controls as well.
    SendingScope(frmExcelSend* window, QWidget* main) : m_window(window), m_main(main) {
        window->m_sending = true;
        if (m_main) MouseBusy(m_main);
        MouseBusy(window);
    }
    ~SendingScope() { Release(); }
    SendingScope(const SendingScope&) = delete;
    SendingScope& operator=(const SendingScope&) = delete;

    // Both windows normal now (a refusal puts the focus on a box after it);
    // once only.
    void Release() {
        if (m_released) return;
        m_released = true;
        if (m_window) {
            m_window->m_sending = false;
            MouseNormal(m_window);
        }
        if (m_main) MouseNormal(m_main);
    }

private:
    QPointer<frmExcelSend> m_window;
    QPointer<QWidget> m_main;
    bool m_released = false;
};

void frmExcelSend::pctSend_Release() {
    // A sending already under way (this press, from inside its own waits)
    // is not started again over the same rows.
    if (m_sending) return;
    QPointer<frmExcelSend> self(this);
    // Both windows busy for the whole press, and normal again on every way
    // out of it, also when this window is gone by then.
    SendingScope busy(this, FindForm(u"MDImain"_s));
    auto normal = [&busy] { busy.Release(); };

    // No data to send.
    const int rows = FG->Rows();
    if (rows <= 1 ||
        (rows == 2 && FG->TextMatrix(MappingRow::kMappingRow, FieldColumn(kNameField)).isEmpty())) {
        MsgInfo(QString::fromUtf16(ExcelSendText::kNoData));
        normal();
        return;
    }
    if (!ValidateBulkSend()) {
        normal();
        return;
    }

    // The send kind and the delivery moment.
    QString level;
    QString delivery;
    if (Option2->isChecked()) {
        level = u"3"_s;
        delivery = Clock::Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    } else {
        level = u"4"_s;
        // A box that names no hour or minute is refused as when it is left.
        for (QLineEdit* box : {txtReservHour, txtReservMin}) {
            const bool invalid =
                box == txtReservHour ? ReservHourInvalid(box->text()) : ReservMinInvalid(box->text());
            if (invalid) {
                MsgPlain(QString::fromUtf16(ExcelSendText::kPastTime));
                normal();
                if (self) box->setFocus();
                return;
            }
        }
        delivery = ReservedMoment(DTPicker1->date(), txtReservHour->text(), txtReservMin->text());
    }

    clsSendInfo batch;
    QPointer<FrmSending> progress = Form<FrmSending>();
    progress->setWindowTitle(QString::fromUtf16(ExcelSendText::kProgressCaption));
    progress->show();
    auto closeProgress = [&progress] {
        if (progress) UnloadForm(progress);
    };

    const QString typedCallBack = DigitsOf(txtBackNo->text());
    if (typedCallBack.isEmpty()) {
        closeProgress();
        MsgInfo(QString::fromUtf16(ExcelSendText::kCheckSender));
        normal();
        return;
    }
    const QString fallback = DigitsOf(gCallBackNo);
    const bool fromColumn =
        SenderFromColumn(cboBackNO->currentIndex(), cboBackNO->currentText(), txtBackNo->text());
    const int receiverCol = FieldColumn(kReceiverField);
    const int senderCol = FieldColumn(kSenderField);
    const int messageCol = FieldColumn(kMessageField);

    QString title;
    bool titleKept = false;
    int shownPercent = -1;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (int r = kFirstDataRow; r < rows && self; ++r) {
        if (FG->CellChecked(r, 0) == FlexGrid::Checked) {
            const QString receiver = DigitsOf(FG->TextMatrix(r, receiverCol));
            if (CheckHandPhone(receiver) == 0) {
                auto item = std::make_shared<clsSendObject>();
                QString callBack = typedCallBack;
                if (fromColumn) {
                    callBack = senderCol > 0 ? DigitsOf(FG->TextMatrix(r, senderCol)) : QString();
                    if (callBack.isEmpty()) callBack = fallback;
                }
                item->SetCallBackNo(callBack);
                const QString cell = FG->TextMatrix(r, messageCol);
                const QString message = RemoveTrailingBlanks(cell);
                if (message != cell) FG->SetTextMatrix(r, messageCol, message);
                item->SetSendTime(delivery);
                item->SetSendTarget(receiver);
                item->SendMessage(MakeSMSPage(message));
                if (!titleKept) {
                    title = message;
                    titleKept = true;
                }
                batch.Regist(item);
            } else {
                FG->SetCellChecked(r, 0, FlexGrid::Unchecked);
            }
        }
        // The bar follows every whole percent; pending events (the repaint of
        // the progress window, timers, the socket) run every 50 ms, which
        // keeps a long press live without repainting for each row; a press
        // over sooner needs no progress on screen.
        const int percent = static_cast<int>(static_cast<qint64>(r) * 100 / (rows - 1));
        if (percent != shownPercent && progress) {
            shownPercent = percent;
            progress->SetProgress(r, rows - 1);
            if (sinceEvents.elapsed() >= 50) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        }
    }
    closeProgress();
    if (!self) return;
    if (rows > kFirstDataRow) {
        FG->SetRow(rows - 1);
        FG->SetCol(0);
    }

    // Nothing built: nothing to send.
    if (batch.Quant() == 0) {
        MsgInfo(QString::fromUtf16(ExcelSendText::kNoData));
        normal();
        return;
    }

    QString sendTime = Clock::Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    SendReport report;
    const int result = Dispatch(batch, level, sendTime, title, &report);
    batch.Clear();
    // The completion only for a sending the server accepted whole; a refused
    // or unanswered one says so.
    ShowSendOutcome(result, report, QString::fromUtf16(ExcelSendText::kSent));
    normal();
}

// ---- template merge -------------------------------------------------------------------

void frmExcelSend::pctInputMsg_Release() {
    if (FG->Rows() <= kFirstDataRow) {
        MsgInfo(QString::fromUtf16(ExcelSendText::kReadFirst));
        return;
    }
    const int messageCol = FieldColumn(kMessageField);
    if (messageCol == 0) {
        // No column to take the starting text from or to write the messages to.
        MsgInfo(QString::fromUtf16(ExcelSendText::kNoMessageField));
        return;
    }
    QPointer<frmExcelSend> self(this);
    ClearHandBack();
    OpenLibrary(WithCrLf(FG->TextMatrix(kFirstDataRow, messageCol)));
    if (!self) return;
    // Nothing handed back (cancelled, closed, or empty pages): the grid stays.
    if (gMsgPageCount == 0) return;
    const QString tmpl = RemoveTrailingBlanks(gMsgPage[1] + gMsgPage[2] + gMsgPage[3]);

    const QList<int> map = m_mapping->FieldColumnMap();
    const int cols = FG->Cols();
    const int rows = FG->Rows();
    for (int r = kFirstDataRow; r < rows; ++r) {
        if (FG->CellChecked(r, 0) != FlexGrid::Checked) continue;
        const QString text =
            MergeFieldTokens(tmpl, map, cols, [this, r](int col) { return FG->TextMatrix(r, col); });
        FG->SetTextMatrix(r, messageCol, text);
        FG->SetCellBackColor(r, messageCol, MessagePageColour(CountMessagePages(text)));
    }
    if (rows > kFirstDataRow) {
        FG->SetRow(rows - 1);
        FG->SetCol(0);
    }
    ClearHandBack();
    FG->SetColAlignment(messageCol, Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- refusal filter --------------------------------------------------------------------

void frmExcelSend::pctSpamBreak_Release() {
    QPointer<QWidget> main = FindForm(u"MDImain"_s);
    const int receiverCol = FieldColumn(kReceiverField);
    if (receiverCol == 0) {
        MsgInfo(QString::fromUtf16(ExcelSendText::kNoReceiverField));
        return;
    }
    if (main) MouseBusy(main);
    MouseBusy(this);
    auto normal = [this, &main] {
        MouseNormal(this);
        if (main) MouseNormal(main);
    };

    // Every lookup first, so that a failing one changes no row.
    SpamLookup lookup;
    QList<int> refusedRows;
    int examined = 0;
    bool failed = !lookup.ok();
    const int rows = FG->Rows();
    for (int r = kFirstDataRow; r < rows && !failed; ++r) {
        if (FG->CellChecked(r, 0) != FlexGrid::Checked) continue;
        const std::optional<bool> refused =
            lookup.IsRefused(SpamLookupNumber(FG->TextMatrix(r, receiverCol)));
        if (!refused) {
            failed = true;
            break;
        }
        if (*refused) refusedRows.append(r);
        ++examined;
    }
    if (failed) {
        normal();
        MsgPlain(DatabaseErrorText(lookup.error()));
        return;
    }

    const int lastCol = FG->Cols() - 1;
    for (const int r : refusedRows) {
        FG->SetCellChecked(r, 0, FlexGrid::Unchecked);
        FG->SetCellBackColor(r, 0, r, lastCol, kRefusedBack);
        bool ok = false;
        const qint64 count = Text1->text().trimmed().toLongLong(&ok);
        if (ok) Text1->setText(QString::number(count - 1));
    }
    if (rows > kFirstDataRow) {
        FG->SetRow(rows - 1);
        FG->SetCol(0);
    }
    normal();
    MsgPlain(SpamFilterOutcome(static_cast<int>(refusedRows.size()), examined));
}

// ---- reservation boxes, cancel, exit --------------------------------------------------

void frmExcelSend::txtReservHour_LostFocus() {
    const QDateTime now = Clock::Now();
    if (!ReservHourRefusedOnLeave(DTPicker1->date(), txtReservHour->text(), now)) return;
    MsgPlain(QString::fromUtf16(ExcelSendText::kPastTime));
    txtReservHour->setText(QString::number(now.time().hour()));
    txtReservHour->setFocus();
}

void frmExcelSend::txtReservMin_LostFocus() {
    const QDateTime now = Clock::Now();
    if (!ReservMinRefusedOnLeave(DTPicker1->date(), txtReservHour->text(), txtReservMin->text(), now)) return;
    MsgPlain(QString::fromUtf16(ExcelSendText::kPastTime));
    txtReservMin->setText(QString::number(now.time().minute()));
    txtReservMin->setFocus();
}

void frmExcelSend::QueueLeaveCheck(QLineEdit* box) {
    // Checked once the focus has moved, so that the message box and the focus
    // given back do not run inside the focus change; one check at a time.
    QPointer<QLineEdit> target = box;
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            if (!target || m_leaveCheckRunning || IsMouseBusy(this)) return;
            m_leaveCheckRunning = true;
            if (target == txtReservHour)
                txtReservHour_LostFocus();
            else
                txtReservMin_LostFocus();
            m_leaveCheckRunning = false;
        },
        Qt::QueuedConnection);
}

bool frmExcelSend::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtReservHour || watched == txtReservMin) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !m_leaveCheckRunning && !IsMouseBusy(this))
                QueueLeaveCheck(static_cast<QLineEdit*>(watched));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmExcelSend::pctCancel_Release() {
    FG->SetRows(1);
    FG->SetRows(2);
    FG->SetCols(5);
    m_mapping->Clear(); // every field unmapped, the headers in the unmapped colours
    Text1->setText(u"0"_s);
}

void frmExcelSend::pctExit_Release() {
    UnloadForm(this);
}

// ---- hooks and registration ---------------------------------------------------------------

ExcelSendDispatcher SetExcelSendDispatcher(ExcelSendDispatcher dispatcher) {
    return std::exchange(Dispatcher(), std::move(dispatcher));
}

ExcelLibraryOpener SetExcelLibraryOpener(ExcelLibraryOpener opener) {
    return std::exchange(LibraryOpener(), std::move(opener));
}

void RegisterExcelSendWindow() {
    if (IsWindowRegistered(u"frmExcelSend"_s)) return;
    RegisterWindow<frmExcelSend>();
    // The library's merge list in its spreadsheet mode.
    SetMappedColumnsAccessor([]() -> QList<int> {
        auto* window = qobject_cast<frmExcelSend*>(FindForm(u"frmExcelSend"_s));
        return window ? window->MappedMergeFields() : QList<int>();
    });
}
