/*
 * Builds the user-settings window: the ID shown read-only, three password boxes, two number boxes
 * rewritten by a dashing validator, a two-digit days box and a yes/no combo, all filled from the
 * account globals when the window is constructed. The save button gathers every field into a
 * UserSettingsInput and hands it to SaveUserSettings. The window closes only when that returns
 * true and the window still exists. An event filter on the days box decides key by key what
 * reaches it, on top of the digit-only binding that BindField sets up.
 */
#include "server/frmUserSet.h"

#include "server/globals.h"
#include "server/usersettings.h"
#include "shell/PictureButton.h"
#include "shell/fieldinput.h"
#include "shell/placement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

using namespace Qt::Literals::StringLiterals;

namespace {

// Also caps the read-only ID box, which is built with the same length.
constexpr int kPasswordLength = 8;
// Caps the callback and result-notice number boxes.
constexpr int kNumberLength = 14;
constexpr int kDaysLength = 2;

// The number fields are re-dashed on every change, typed, pasted or set by
// the load, and the caret goes to the end.
class DashValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Never answers Intermediate or Invalid, so every edit is accepted once DashSettingsNumber has
    // rewritten it; an edit made in the middle of the text still leaves the caret at the end.
    State validate(QString& input, int& pos) const override {
        input = DashSettingsNumber(input);
        pos = int(input.size());
        return Acceptable;
    }
};

QLineEdit* PasswordBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(kPasswordLength);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(u"lineedit-password-character: 42;"_s); // "*"
    return box;
}

QLineEdit* TextBox(const QString& name, int maxLength, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // A zero keeps the box's own default limit; the days box passes 0 and gets its two-digit limit
    // through BindField's options instead.
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

} // namespace

// The members are const pointers, so every box and button is created here in the initializer list,
// each parented to the window so it goes with it.
frmUserSet::frmUserSet(QWidget* parent)
    : QWidget(parent, Qt::Window), txtUser_ID(TextBox(u"txtUser_ID"_s, kPasswordLength, this)),
      txtPassWord(PasswordBox(u"txtPassWord"_s, this)),
      txtChangePass1(PasswordBox(u"txtChangePass1"_s, this)),
      txtChangePass2(PasswordBox(u"txtChangePass2"_s, this)),
      txtCallBackNo(TextBox(u"txtCallBackNo"_s, kNumberLength, this)),
      txtSendFlagNo(TextBox(u"txtSendFlagNo"_s, kNumberLength, this)),
      txtAutoDel(TextBox(u"txtAutoDel"_s, 0, this)), cmbItemFlag(new QComboBox(this)),
      pctSave(new PictureButton(u"저장"_s, 1, 2, this)), pctExit(new PictureButton(u"닫기"_s, 3, 4, this)) {
    setObjectName(u"frmUserSet"_s);
    setWindowTitle(u"사용자 설정"_s);
    cmbItemFlag->setObjectName(u"cmbItemFlag"_s);
    pctSave->setObjectName(u"pctSave"_s);
    pctExit->setObjectName(u"pctExit"_s);

    // The ID comes from gUserID and cannot be changed here.
    txtUser_ID->setReadOnly(true);
    for (QLineEdit* box : {txtPassWord, txtChangePass1, txtChangePass2, txtCallBackNo, txtSendFlagNo})
        BindField(box, FieldFlag::FocusColours | FieldFlag::Latin);
    // The days: digits, two at most as typed, a paste taking only what
    // could have been typed (a number the program shows stays whole).
    FieldOptions days;
    days.maxLength = kDaysLength;
    BindField(txtAutoDel, FieldFlag::FocusColours | FieldFlag::DigitsOnly, days);
    // Korean input is switched off only for the three password boxes.
    for (QLineEdit* box : {txtPassWord, txtChangePass1, txtChangePass2})
        HangulOff(box);
    txtCallBackNo->setValidator(new DashValidator(txtCallBackNo));
    txtSendFlagNo->setValidator(new DashValidator(txtSendFlagNo));
    // Keys reach eventFilter before the days box sees them.
    txtAutoDel->installEventFilter(this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts the label in column 0 and the field in column 1; with After, the field and that widget
    // share one row layout ending in a stretch, so the unit label sits right beside the narrow
    // box.
    auto addRow = [&](const QString& label, QWidget* field, QWidget* after = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        if (after) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(field);
            pair->addWidget(after);
            pair->addStretch();
            grid->addLayout(pair, row, 1);
        } else {
            grid->addWidget(field, row, 1);
        }
        ++row;
    };
    addRow(u"ID"_s, txtUser_ID);
    addRow(u"PassWord"_s, txtPassWord);
    addRow(u"변경PassWord"_s, txtChangePass1);
    addRow(u"확인PassWord"_s, txtChangePass2);
    addRow(u"발신자 번호"_s, txtCallBackNo);
    addRow(u"수신확인번호"_s, txtSendFlagNo);
    // Wide enough for four zeros plus 16 pixels of margin.
    txtAutoDel->setMaximumWidth(txtAutoDel->fontMetrics().horizontalAdvance(u"0000"_s) + 16);
    addRow(u"자동삭제주기"_s, txtAutoDel, new QLabel(u"일"_s, this));
    addRow(u"관리항목 사용"_s, cmbItemFlag);

    auto* note =
        new QLabel(u"사용자 설정을 하시면 주소록 관리나 DM, 자동 발송, 결과 조회등에서 사용이 가능합니다. "
                   u"사용자 설정을 하지 않을 경우에 전송 기능이 가능합니다."_s,
                   this);
    note->setObjectName(u"lblNote"_s);
    note->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pctSave);
    buttons->addWidget(pctExit);

    auto* layout = new QGridLayout(this);
    layout->addLayout(grid, 0, 0);
    layout->addWidget(note, 1, 0);
    layout->addLayout(buttons, 2, 0);

    connect(pctSave, &PictureButton::released, this, &frmUserSet::pctSave_Release);
    connect(pctExit, &PictureButton::released, this, &frmUserSet::pctExit_Release);

    // The load.
    cmbItemFlag->addItem(u"사용"_s);
    cmbItemFlag->addItem(u"사용안함"_s);
    txtUser_ID->setText(gUserID);
    txtCallBackNo->setText(gCallBackNo);
    txtSendFlagNo->setText(gSendResultNo);
    txtAutoDel->setText(QString::number(gAutoDel));
    // A true gUserField selects index 0, "사용".
    cmbItemFlag->setCurrentIndex(gUserField ? 0 : 1);
    SetFormFont(this);
    adjustSize();
    PlaceBesideMain(this);
}

void frmUserSet::pctSave_Release() {
    UserSettingsInput input;
    input.password = txtPassWord->text();
    input.newPassword = txtChangePass1->text();
    input.newPasswordAgain = txtChangePass2->text();
    input.callBackNo = txtCallBackNo->text();
    input.sendResultNo = txtSendFlagNo->text();
    input.autoDel = txtAutoDel->text();
    // Index 0, "사용", means the user-defined fields are used.
    input.userField = cmbItemFlag->currentIndex() == 0;
    // The save waits for the server and runs events meanwhile: the window
    // may be closed before it returns.
    const QPointer<frmUserSet> self(this);
    // The QPointer turns null if the window is destroyed during the wait, so UnloadForm is never
    // given a deleted window.
    if (SaveUserSettings(input) && self) UnloadForm(self);
}

void frmUserSet::pctExit_Release() {
    UnloadForm(this);
}

bool frmUserSet::eventFilter(QObject* watched, QEvent* event) {
    // Other watched objects and events other than key presses take the default path.
    if (watched != txtAutoDel || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Select all, copy, cut, undo and the like; a paste is typed in digit by
    // digit, or refused whole.
    if (IsBoxEditingKey(*key)) return false;
    switch (key->key()) {
    // Swallowed keys: in this box only Delete removes characters.
    case Qt::Key_Backspace: // discarded, as every character but a digit
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty()) return false; // arrows, Home, End: no character
    // A key that carries anything but a single digit is discarded.
    if (text.size() != 1 || text.at(0) < u'0' || text.at(0) > u'9') return true;
    // Two digits at most; typing over a selection replaces it.
    return txtAutoDel->text().size() - txtAutoDel->selectedText().size() >= kDaysLength;
}
