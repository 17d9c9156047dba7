#include "sms/frmSMSSend.h"

#include "platform/clock.h"
#include "platform/datebox.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/fieldinput.h"
#include "shell/foldertree.h"
#include "shell/mergefields.h"
#include "shell/placement.h"
#include "sms/ComposerSend.h"
#include "sms/ConditionPanel.h"
#include "sms/FrmAddMsg.h"
#include "sms/MyMessages.h"
#include "sms/RecipientLists.h"
#include "sms/RecipientPicker.h"
#include "sms/clsSendInfo.h"
#include "sms/frmMessage.h"
#include "sms/messagepages.h"
#include "sms/modSMSSend.h"
#include "sms/reservbox.h"
#include "ui_frmSMSSend.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSymbolColumns = 9;

// A key that types a character (Enter and Tab included); arrows, Delete and
// Backspace, and shortcuts with Ctrl, Alt or Meta type none.
bool TypesCharacter(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

// The message box's face: a fixed-pitch Korean face when one is installed,
// else the system's fixed face.
QFont MessageFont(const QFont& base) {
    const QStringList families = QFontDatabase::families();
    for (const QString& face : {u"굴림체"_s, u"NanumGothicCoding"_s}) {
        if (families.contains(face)) {
            QFont font = base;
            font.setFamilies({face});
            return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF());
    return font;
}

} // namespace

frmSMSSend::frmSMSSend(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmSMSSend>()), m_recipients(new RecipientLists(this)) {
    ui->setupUi(this);
    setObjectName(u"frmSMSSend"_s);

    Text1 = ui->Text1;
    txtMsgLength = ui->txtMsgLength;
    Text12 = ui->Text12;
    lblPage = ui->lblPage;
    cmbMarge = ui->cmbMarge;
    pctInputMsg = ui->pctInputMsg;
    pctMsgSave = ui->pctMsgSave;
    txtBackNo = ui->txtBackNo;
    Option2 = ui->Option2;
    Option1 = ui->Option1;
    DTPicker1 = ui->DTPicker1;
    txtReservHour = ui->txtReservHour;
    txtReservMin = ui->txtReservMin;
    txtInstantSendTime = ui->txtInstantSendTime;
    txtSendNo = ui->txtSendNo;
    lstName = ui->lstName;
    lstID = ui->lstID;
    lstPhone = ui->lstPhone;
    Text2 = ui->Text2;
    txtQuant = ui->txtQuant;
    Text13 = ui->Text13;
    pctTrans = ui->pctTrans;
    pctDeleteList = ui->pctDeleteList;
    pctCancel = ui->pctCancel;
    pctExit = ui->pctExit;
    fraPanelButtons = ui->fraPanelButtons;
    fraPanels = ui->fraPanels;
    fraSearch = ui->fraSearch;
    fraResult = ui->fraResult;
    fraSelButtons = ui->fraSelButtons;
    fraAdd = ui->fraAdd;
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);

    // The picture buttons: normal and pressed image of the window's list.
    pctTrans->setFaces(u"전송"_s, 25, 26);
    pctMsgSave->setFaces(u"메세지 저장"_s, 9, 10);
    pctDeleteList->setFaces(u"삭제"_s, 23, 24);
    pctCancel->setFaces(u"새로 작성"_s, 27, 28);
    pctExit->setFaces(u"닫기"_s, 1, 2);
    pctInputMsg->setFaces(u"메세지함"_s, 11, 12);

    // The symbol pad: one button per symbol, inserting it at the caret.
    auto* pad = static_cast<QGridLayout*>(ui->pnlMyText->layout());
    for (int i = 0; i < kSymbolCount; ++i) {
        auto* button = new QPushButton(ComposerSymbol(i), ui->pnlMyText);
        button->setObjectName(u"cmdMyText_%1"_s.arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setFixedWidth(button->fontMetrics().height() * 2);
        pad->addWidget(button, i / kSymbolColumns, i % kSymbolColumns);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdMyText_Click(i); });
        cmdMyText.append(button);
    }

    // The three lists are the columns of one model.
    lstID->setModel(m_recipients);
    lstID->setModelColumn(RecipientLists::IdColumn);
    lstName->setModel(m_recipients);
    lstName->setModelColumn(RecipientLists::NameColumn);
    lstPhone->setModel(m_recipients);
    lstPhone->setModelColumn(RecipientLists::PhoneColumn);
    connect(m_recipients, &QAbstractItemModel::rowsInserted, this, &frmSMSSend::ShowRecipientCount);
    connect(m_recipients, &QAbstractItemModel::rowsRemoved, this, &frmSMSSend::ShowRecipientCount);
    connect(m_recipients, &QAbstractItemModel::modelReset, this, &frmSMSSend::ShowRecipientCount);

    // Hour and minute: the keys of the reservation boxes; their leave checks
    // in the event filter.
    SetupReservBox(txtReservHour, ReservPart::Hour);
    SetupReservBox(txtReservMin, ReservPart::Minute);
    for (QLineEdit* box : {txtReservHour, txtReservMin})
        box->installEventFilter(this);
    Text1->installEventFilter(this);
    BindField(Text1, FieldFlag::Hangul);
    BindField(txtBackNo, FieldFlag::FocusColours);

    connect(Text1, &QPlainTextEdit::textChanged, this, &frmSMSSend::Text1_Change);
    connect(txtMsgLength, &QLineEdit::textChanged, this,
            [this](const QString& left) { m_msgFull = BoxNumber(left) == 0 && !left.isEmpty(); });
    connect(cmbMarge, &QComboBox::activated, this, &frmSMSSend::cmbMarge_Click);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option2_Click();
    });
    SetupDateBox(DTPicker1);
    connect(DTPicker1, &QDateEdit::editingFinished, this, &frmSMSSend::DTPicker1_Change);
    if (QCalendarWidget* calendar = DTPicker1->calendarWidget()) {
        connect(calendar, &QCalendarWidget::clicked, this, &frmSMSSend::DTPicker1_Change);
        connect(calendar, &QCalendarWidget::activated, this, &frmSMSSend::DTPicker1_Change);
    }
    connect(Timer1, &QTimer::timeout, this, &frmSMSSend::Timer1_Timer);
    connect(pctTrans, &PictureButton::released, this, &frmSMSSend::pctTrans_Release);
    connect(pctMsgSave, &PictureButton::released, this, &frmSMSSend::pctMsgSave_Release);
    connect(pctDeleteList, &PictureButton::released, this, &frmSMSSend::pctDeleteList_Release);
    connect(pctCancel, &PictureButton::released, this, &frmSMSSend::pctCancel_Release);
    connect(pctExit, &PictureButton::released, this, &frmSMSSend::pctExit_Release);
    connect(pctInputMsg, &PictureButton::released, this, &frmSMSSend::pctInputMsg_Release);

    // The recipient finder fills the areas left for it; the condition panel
    // lies over its tree and index and lists into its grid.
    RecipientPickerHost host;
    host.window = this;
    host.panelButtons = fraPanelButtons;
    host.panels = fraPanels;
    host.search = fraSearch;
    host.result = fraResult;
    host.selButtons = fraSelButtons;
    host.add = fraAdd;
    host.txtSendNo = txtSendNo;
    host.lstName = lstName;
    host.lists = m_recipients;
    host.removeSelected = [this] { RemoveSelectedRecipient(); };
    m_picker = new RecipientPicker(host);
    pnlCondition = ConditionPanel::AttachTo(*m_picker, fraPanels);

    // The load.
    // 1. The message is not full.
    m_msgFull = false;
    // 3. The clock.
    Timer1->setInterval(100);
    Timer1->start();
    Timer1_Timer();
    // 4. The reservation inputs at the present moment; no recipient.
    const QDateTime now = Clock::Now();
    txtReservHour->setText(QString::number(now.time().hour()));
    txtReservMin->setText(QString::number(now.time().minute()));
    DTPicker1->setDate(now.date());
    ShowRecipientCount();
    // 6. The folder tree, then 7. the search field list.
    ShowFolderTree(m_picker->TV);
    m_picker->FillSearchFieldList();
    // 8. The callback number.
    LoadCallbackNumber();
    // 9. The merge fields, none chosen.
    cmbMarge->addItems(MergeFieldNames(gUserID));
    cmbMarge->setCurrentIndex(-1);
    // 9. The condition kinds, then 10. the join list showing "AND".
    pnlCondition->InitConditionLists();
    pnlCondition->Combo2->addItems({u"AND"_s, u"OR"_s});
    pnlCondition->Combo2->setCurrentIndex(0);
    // 11. The program's face, and the message box's own.
    SetFormFont(this);
    Text1->setFont(MessageFont(Text1->font()));
    // 2. Placed once the faces are set and the size is final, beside the
    // main window as every such window is.
    for (PictureButton* button : findChildren<PictureButton*>())
        button->setMinimumSize(button->sizeHint());
    lblPage->setMinimumWidth(lblPage->fontMetrics().horizontalAdvance(u"3Page"_s) + 4);
    resize(sizeHint());
    PlaceBesideMain(this);
    Text1->setFocus();
}

frmSMSSend::~frmSMSSend() = default;

void frmSMSSend::LoadCallbackNumber() {
    if (const std::optional<QString> number = LoadCallbackNumberOf(gUserID)) txtBackNo->setText(*number);
}

void frmSMSSend::ShowRecipientCount() {
    txtQuant->setText(QString::number(m_recipients->Count()));
}

// ---- the message box ------------------------------------------------------

void frmSMSSend::Text1_Change() {
    // Cutting the text changes it again; that change has nothing to do.
    if (m_inChange) return;
    const QScopedValueRollback guard(m_inChange, true);
    const QString box = Text1->toPlainText();
    int bytes = BoxByteLength(box);
    if (bytes > kMessageLimitBytes) {
        const QString kept = CutBoxText(box);
        MsgPlain(MessageFullText());
        // Removing the tail leaves the caret where it was, or at the new end.
        QTextCursor cut(Text1->document());
        cut.setPosition(static_cast<int>(kept.size()));
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        bytes = BoxByteLength(Text1->toPlainText());
    }
    txtMsgLength->setText(BytesLeftText(bytes));
    lblPage->setText(PageLabel(bytes));
}

void frmSMSSend::SetText1(const QString& boxText) {
    const QString current = Text1->toPlainText();
    if (boxText == current) return;
    if (current.startsWith(boxText)) {
        QTextCursor tail(Text1->document());
        tail.setPosition(static_cast<int>(boxText.size()));
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    } else {
        Text1->setPlainText(boxText);
    }
}

void frmSMSSend::InsertIntoText1(const QString& piece) {
    QTextCursor caret = Text1->textCursor();
    const int p = caret.selectionStart();
    caret.clearSelection();
    caret.setPosition(p);
    caret.insertText(piece);
    // The insertion may have been cut back: the caret goes behind the piece,
    // or to the end of what is left.
    Text1->setFocus();
    QTextCursor after = Text1->textCursor();
    after.setPosition(
        std::min(p + static_cast<int>(piece.size()), static_cast<int>(Text1->toPlainText().size())));
    Text1->setTextCursor(after);
}

void frmSMSSend::cmbMarge_Click(int index) {
    if (index < 0) return;
    InsertIntoText1(u'[' + cmbMarge->itemText(index) + u']');
}

void frmSMSSend::cmdMyText_Click(int index) {
    InsertIntoText1(ComposerSymbol(index));
}

// ---- send time ------------------------------------------------------------

void frmSMSSend::Option1_Click() {
    DTPicker1->setEnabled(true);
    txtReservHour->setEnabled(true);
    txtReservMin->setEnabled(true);
    txtInstantSendTime->setEnabled(false);
    const QDateTime now = Clock::Now();
    DTPicker1->setDate(now.date());
    txtReservHour->setText(QString::number(now.time().hour()));
    txtReservMin->setText(QString::number(now.time().minute()));
}

void frmSMSSend::Option2_Click() {
    DTPicker1->setEnabled(false);
    txtReservHour->setEnabled(false);
    txtReservMin->setEnabled(false);
    txtInstantSendTime->setEnabled(true);
}

void frmSMSSend::Timer1_Timer() {
    txtInstantSendTime->setText(Clock::Now().toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

void frmSMSSend::txtReservHour_LostFocus() {
    const QDateTime now = Clock::Now();
    if (!HourRefused(DTPicker1->date(), txtReservHour->text(), now)) return;
    MsgPlain(PastTimeText());
    txtReservHour->setText(QString::number(now.time().hour()));
    txtReservHour->setFocus();
}

void frmSMSSend::txtReservMin_LostFocus() {
    const QDateTime now = Clock::Now();
    if (!MinuteRefused(DTPicker1->date(), txtReservHour->text(), txtReservMin->text(), now)) return;
    MsgPlain(PastTimeText());
    txtReservMin->setText(QString::number(now.time().minute()));
    txtReservMin->setFocus();
}

void frmSMSSend::DTPicker1_Change() {
    const QDateTime now = Clock::Now();
    if (!DateRefused(DTPicker1->date(), now)) return;
    MsgPlain(PastTimeText());
    DTPicker1->setDate(now.date());
}

bool frmSMSSend::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        // A full message takes no further character.
        if (m_msgFull && TypesCharacter(*static_cast<QKeyEvent*>(event))) {
            MsgPlain(MessageFullText());
            return true;
        }
        return false;
    }
    if (watched == txtReservHour || watched == txtReservMin) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the box for another control of the window; not another
            // window taking the activation, a pop-up, or the send disabling
            // the box while it runs.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !IsMouseBusy(this)) {
                // Checked once the focus has moved, so the message box and
                // the focus given back do not run inside the focus change.
                QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
                QMetaObject::invokeMethod(
                    this,
                    [this, box] {
                        if (!box || IsMouseBusy(this)) return;
                        if (box == txtReservHour)
                            txtReservHour_LostFocus();
                        else
                            txtReservMin_LostFocus();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- buttons --------------------------------------------------------------

void frmSMSSend::RemoveSelectedRecipient() {
    const QModelIndexList selected = lstName->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    const int next = m_recipients->RemoveAt(selected.first().row());
    if (next >= 0) {
        const QModelIndex index = m_recipients->index(next, RecipientLists::NameColumn);
        lstName->setCurrentIndex(index);
        lstName->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    } else {
        lstName->selectionModel()->clearSelection();
    }
}

void frmSMSSend::pctDeleteList_Release() {
    RemoveSelectedRecipient();
}

void frmSMSSend::pctCancel_Release() {
    m_recipients->Clear();
    txtSendNo->clear();
    Text1->clear();
    LoadCallbackNumber();
    ShowRecipientCount();
}

void frmSMSSend::pctExit_Release() {
    UnloadForm(this);
}

void frmSMSSend::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    QWidget::closeEvent(event);
}

void frmSMSSend::pctMsgSave_Release() {
    const QString message = BoxTextToMessage(Text1->toPlainText());
    if (message.isEmpty()) return;
    const QString title = AskMessageTitle();
    if (title.isEmpty()) return;
    const MyMessageSave saved = SaveMyMessage(gUserID, title, message);
    if (!saved.saved) MsgInfo(saved.error);
}

void frmSMSSend::pctInputMsg_Release() {
    // The library's Clear empties this message at once; the window may be
    // gone by the time the library closes.
    QPointer<frmSMSSend> self(this);
    const int count =
        OpenMessageLibrary(MsgLibraryCaller::Composer, BoxTextToMessage(Text1->toPlainText()), [self] {
            if (self) self->Text1->clear();
        });
    if (!self) return;
    if (count != 0) {
        // The pages joined, without the blanks that end them.
        QString message = JoinedMsgPages();
        qsizetype end = message.size();
        while (end > 0 && message.at(end - 1) == u' ')
            --end;
        message.truncate(end);
        SetText1(MessageToBoxText(message));
    }
    Text1->setFocus();
    Text1->moveCursor(QTextCursor::End);
    ClearHandBack();
}

void frmSMSSend::pctTrans_Release() {
    QPointer<frmSMSSend> self(this);
    QPointer<QWidget> main = FindForm(u"MDImain"_s);
    MouseBusy(this);
    if (main) MouseBusy(main);
    // Both windows as they were: every control back to its own state.
    auto normal = [&self, &main] {
        if (self) MouseNormal(self);
        if (main) MouseNormal(main);
    };

    ComposerForm form;
    form.message = BoxTextToMessage(Text1->toPlainText());
    form.backNo = txtBackNo->text();
    form.accountCallBackNo = gCallBackNo;
    form.typedNumber = txtSendNo->text();
    form.immediate = Option2->isChecked();
    form.reservDate = DTPicker1->date();
    form.reservHour = txtReservHour->text();
    form.reservMin = txtReservMin->text();
    form.now = Clock::Now();
    const ComposerPlan plan = PlanComposerSend(form, *m_recipients);
    SetText1(MessageToBoxText(plan.message));
    if (plan.typedNumberTaken) txtSendNo->clear();

    if (plan.refusal) {
        MsgInfo(plan.refusal->message);
        normal();
        if (!self) return;
        switch (plan.refusal->focus) {
        case ComposerControl::Text1:
            Text1->setFocus();
            break;
        case ComposerControl::txtBackNo:
            txtBackNo->setFocus();
            break;
        case ComposerControl::txtSendNo:
            txtSendNo->setFocus();
            break;
        case ComposerControl::txtReservHour:
            txtReservHour->setFocus();
            break;
        case ComposerControl::txtReservMin:
            txtReservMin->setFocus();
            break;
        }
        return;
    }

    SendReport report;
    int result;
    {
        clsSendInfo batch;
        // Own fields or contacts' values that cannot be read would reach
        // the recipients as brackets or "**": nothing is sent, the
        // recipients and the text that names them stay.
        if (const std::optional<QString> unread = BuildComposerBatch(batch, *m_recipients, plan)) {
            MsgInfo(UnreadMergeBox(UnreadMergeStop::NothingSent, *unread));
            normal();
            if (self) Text1->setFocus();
            return;
        }
        QString sendTime = Clock::Now().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        result = SendSMS(batch, plan.level, sendTime, plan.message, &report);
    }
    // The completion only for a sending the server accepted whole; a refused
    // or unanswered one says so, and the recipients and text stay.
    ShowSendOutcome(result, report, u"호출 전송이 완료되었습니다."_s);
    normal();
}

void RegisterSmsWindows() {
    if (!IsWindowRegistered(u"frmSMSSend"_s)) RegisterWindow<frmSMSSend>();
}
