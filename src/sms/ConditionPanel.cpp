/*
 * Builds the search-condition panel: a join combo, then kConditionRows rows, each with a kind
 * combo, a value box sharing one grid cell with a year/month/day date group, and an operator
 * button. The row's widgets go into parallel lists, so index i reaches row i in every list.
 * Choosing a kind switches the cell between the value box and the date group and clears the row.
 * The search button collects Rows() and Join() into BuildConditionQuery; it either reports the
 * refusal and focuses the failing row, or runs the statement and hands the records to the show
 * callback. An event filter keeps number rows to digits and pads one-digit months and days.
 */
#include "sms/ConditionPanel.h"

#include "platform/clock.h"
#include "platform/inputmode.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/fieldinput.h"
#include "sms/RecipientPicker.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Object name of a row's widget: the name, an underscore and the row, e.g. ("txtYear", 2) gives
// "txtYear_2".
QString Indexed(const char16_t* name, int i) {
    return QString::fromUtf16(name) + u'_' + QString::number(i);
}

// The width leaves room for maxLength plus two digit widths and 8 pixels, so a year box (4) is six
// "0" widths plus 8 wide.
QLineEdit* DateBox(QWidget* parent, const QString& name, int maxLength, QHBoxLayout* into) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(u'0') * (maxLength + 2) + 8);
    BindField(box, FieldFlag::FocusColours | FieldFlag::DigitsOnly);
    into->addWidget(box);
    return box;
}

QLabel* DateLabel(QWidget* parent, const QString& name, const QString& text, QHBoxLayout* into) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    into->addWidget(label);
    return label;
}

// An empty text counts as digits, so an input-method event that commits nothing passes.
bool DigitsOnly(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

ConditionPanel::ConditionPanel(const QString& selectList, ShowRecordsFn showRecords, QWidget* parent)
    : QWidget(parent), m_select(selectList), m_show(std::move(showRecords)) {
    setObjectName(u"pnlCondition"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    Combo2 = new QComboBox(this);
    Combo2->setObjectName(u"Combo2"_s);
    auto* joinRow = new QHBoxLayout;
    joinRow->addStretch(1);
    joinRow->addWidget(Combo2);
    joinRow->addStretch(1);
    layout->addLayout(joinRow);

    auto* rows = new QGridLayout;
    rows->setSpacing(2);
    layout->addLayout(rows);
    for (int i = 0; i < kConditionRows; ++i) {
        auto* kind = new QComboBox(this);
        kind->setObjectName(Indexed(u"Combo3", i));
        kind->setEditable(false);
        rows->addWidget(kind, i, 0);
        Combo3 << kind;

        // The value box and the date group share one place.
        auto* value = new QLineEdit(ConditionPlaceholder(), this);
        value->setObjectName(Indexed(u"Text15", i));
        value->setMaxLength(50);
        BindField(value, FieldFlag::FocusColours);
        // The filter lets eventFilter see this box's focus, key and input-method events.
        value->installEventFilter(this);
        rows->addWidget(value, i, 1);
        Text15 << value;

        auto* frame = new QFrame(this);
        frame->setObjectName(Indexed(u"framDate", i));
        auto* dates = new QHBoxLayout(frame);
        dates->setContentsMargins(0, 0, 0, 0);
        dates->setSpacing(1);
        txtYear << DateBox(frame, Indexed(u"txtYear", i), 4, dates);
        lblYear << DateLabel(frame, Indexed(u"lblYear", i), u"년"_s, dates);
        txtMonth << DateBox(frame, Indexed(u"txtMonth", i), 2, dates);
        lblMonth << DateLabel(frame, Indexed(u"lblMonth", i), u"월"_s, dates);
        txtDay << DateBox(frame, Indexed(u"txtDay", i), 2, dates);
        lblDay << DateLabel(frame, Indexed(u"lblDay", i), u"일"_s, dates);
        dates->addStretch(1);
        // Only the month and day boxes are filtered, for the zero padding when they lose focus;
        // the year box is not padded.
        txtMonth.last()->installEventFilter(this);
        txtDay.last()->installEventFilter(this);
        // Each row starts with the value box shown and the date group hidden until a date kind is
        // chosen.
        frame->hide();
        rows->addWidget(frame, i, 1);
        framDate << frame;

        auto* op = new QPushButton(u"="_s, this);
        op->setObjectName(Indexed(u"cmdCompare", i));
        op->setAutoDefault(false);
        op->setFixedWidth(op->fontMetrics().horizontalAdvance(u">="_s) + 16);
        rows->addWidget(op, i, 2);
        cmdCompare << op;

        // activated fires only on a user's choice, so setCurrentIndex in InitConditionLists does
        // not run Combo3_Click.
        connect(kind, &QComboBox::activated, this, [this, i] { Combo3_Click(i); });
        connect(op, &QPushButton::clicked, this, [this, i] { cmdCompare_Click(i); });
    }
    rows->setColumnStretch(1, 1);

    pctSearch1 = new PictureButton(u"검색"_s, 13, 14, this);
    pctSearch1->setObjectName(u"pctSearch1"_s);
    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    searchRow->addWidget(pctSearch1);
    layout->addLayout(searchRow);
    layout->addStretch(1);
    connect(pctSearch1, &PictureButton::released, this, &ConditionPanel::pctSearch1_Release);
}

// Each non-empty comma-separated column is trimmed and prefixed with "m.", e.g. "a, b,,c" gives
// "m.a, m.b, m.c".
QString ConditionPanel::QualifiedColumns(const QString& columns) {
    QStringList out;
    for (const QString& column : columns.split(u',', Qt::SkipEmptyParts))
        out << u"m."_s + column.trimmed();
    return out.join(u", "_s);
}

ConditionPanel* ConditionPanel::AttachTo(RecipientPicker& picker, QWidget* area) {
    RecipientPicker* p = &picker;
    // The records of a search go to the picker's ShowRecords through the captured picker pointer.
    auto* panel = new ConditionPanel(
        QualifiedColumns(picker.format().select),
        [p](const PickerRecords& records) { p->ShowRecords(records); }, area);
    if (area) {
        if (auto* grid = qobject_cast<QGridLayout*>(area->layout())) {
            // Over the tree and the index, keeping its size while hidden as
            // they do, so the window's layout stays when they take turns.
            QSizePolicy policy = panel->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            panel->setSizePolicy(policy);
            grid->addWidget(panel, 0, 0);
        } else if (area->layout())
            area->layout()->addWidget(panel);
    }
    panel->hide();
    picker.pctCondition->setEnabled(true);
    // Releasing pctCondition hides the tree and the index and raises the panel over them; nothing
    // here hides the panel again.
    connect(picker.pctCondition, &PictureButton::released, panel, [p, panel] {
        p->TV->hide();
        panel->show();
        panel->raise();
        p->pnlHanIndex->hide();
    });
    return panel;
}

// A fixed-width widget counts its fixed width, any other its size hint. E.g. a 100-wide kind
// combo, a 30-wide button and date widgets summing with their spacings to 150 give 100 + 150 + 30
// + 4 = 284, unless the panel's own hint is wider.
int ConditionPanel::WidestWidth() const {
    // Every box and caption of a date group, whatever the row's kind hides.
    const auto width = [](const QWidget* w) {
        return w->minimumWidth() == w->maximumWidth() ? w->minimumWidth() : w->sizeHint().width();
    };
    int widest = sizeHint().width();
    for (int i = 0; i < Combo3.size(); ++i) {
        const QLayout* dates = framDate.at(i)->layout();
        int group = 0;
        for (int k = 0; k < dates->count(); ++k)
            if (const QWidget* w = dates->itemAt(k)->widget()) group += width(w) + dates->spacing();
        // The rows' grid has two gaps of 2 between its three columns.
        widest = std::max(widest, width(Combo3.at(i)) + group + width(cmdCompare.at(i)) + 4);
    }
    return widest;
}

// Every kind combo gets the same list read for gUserID and starts on its first item.
void ConditionPanel::InitConditionLists() {
    const QStringList items = ConditionKindItems(gUserID);
    for (QComboBox* kind : std::as_const(Combo3)) {
        kind->addItems(items);
        kind->setCurrentIndex(0);
    }
}

// Reads every input of every row, hidden ones included; BuildConditionQuery decides which of them
// count for the chosen kind.
QList<ConditionRowInput> ConditionPanel::Rows() const {
    QList<ConditionRowInput> rows;
    for (int i = 0; i < kConditionRows; ++i) {
        ConditionRowInput row;
        row.kind = Combo3.at(i)->currentIndex();
        row.kindText = Combo3.at(i)->currentText();
        row.value = Text15.at(i)->text();
        row.year = txtYear.at(i)->text();
        row.month = txtMonth.at(i)->text();
        row.day = txtDay.at(i)->text();
        row.op = cmdCompare.at(i)->text();
        rows << row;
    }
    return rows;
}

// Index 0 of Combo2 is And; any other index is Or.
ConditionJoin ConditionPanel::Join() const {
    return Combo2->currentIndex() == 0 ? ConditionJoin::And : ConditionJoin::Or;
}

// Age shows year and month, birthday and wedding show month and day, and built-in kinds below
// kKindFirstUserField show the value box. A user field of data type 2 shows the full date and any
// other type the value box.
void ConditionPanel::Combo3_Click(int row) {
    const int kind = Combo3.at(row)->currentIndex();
    QLineEdit* value = Text15.at(row);
    QFrame* frame = framDate.at(row);
    const auto dates = [&](bool year, bool month, bool day) {
        value->hide();
        frame->show();
        txtYear.at(row)->setVisible(year);
        lblYear.at(row)->setVisible(year);
        txtMonth.at(row)->setVisible(month);
        lblMonth.at(row)->setVisible(month);
        txtDay.at(row)->setVisible(day);
        lblDay.at(row)->setVisible(day);
    };
    const auto valueBox = [&] {
        value->show();
        frame->hide();
    };
    if (kind == kKindAge) {
        dates(true, true, false);
    } else if (kind == kKindBirthday || kind == kKindWedding) {
        dates(false, true, true);
    } else if (kind < kKindFirstUserField) {
        valueBox();
    } else if (const std::optional<int> type = FreeFieldDataType(gUserID, Combo3.at(row)->currentText())) {
        if (*type == 2)
            dates(true, true, true);
        else
            valueBox();
    } // a field that is gone changes no visibility
    // The row's inputs are cleared and its input mode reset whatever the kind, even for a field
    // that is gone.
    value->clear();
    txtYear.at(row)->clear();
    txtMonth.at(row)->clear();
    txtDay.at(row)->clear();
    SetValueInputMode(row);
}

void ConditionPanel::cmdCompare_Click(int row) {
    QPushButton* op = cmdCompare.at(row);
    // The operator shown on the button is the next one after its current text.
    op->setText(NextConditionOperator(op->text()));
}

void ConditionPanel::pctSearch1_Release() {
    const ConditionQuery query = BuildConditionQuery(Rows(), Join(), m_select, gUserID, Clock::Today());
    if (!query.ok()) {
        // A query that could not read the database shows its own error text; any other refusal
        // shows the text of its message code.
        MsgInfo(query.message == ConditionMessage::Unread ? query.error
                                                          : ConditionMessageText(query.message));
        Combo3.at(query.failedRow)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<PickerRecords> records = RunConditionQuery(query.statement);
    // A search whose statement fails shows an empty record set, replacing what the picker showed.
    if (m_show) m_show(records.value_or(PickerRecords{}));
}

// Only a user field of data type 1 is a number row; built-in kinds never are.
bool ConditionPanel::IsNumberRow(int row) const {
    if (Combo3.at(row)->currentIndex() < kKindFirstUserField) return false;
    return FreeFieldDataType(gUserID, Combo3.at(row)->currentText()) == 1;
}

// Number rows turn the input method off, others turn Hangul on. The digits validator is added once
// and removed again when the row stops being a number row.
void ConditionPanel::SetValueInputMode(int row) {
    QLineEdit* value = Text15.at(row);
    const bool number = IsNumberRow(row);
    if (number)
        SetInputMode(value, InputMode::Off);
    else
        HangulOn(value);
    // A paste (Ctrl+V, Shift+Insert, the box's menu, a drop) does not pass
    // the key filter: the validator refuses what would put anything but
    // digits into a number row, and the box keeps its text.
    static const QRegularExpression digits(u"[0-9]*"_s);
    if (number && !value->validator())
        value->setValidator(new QRegularExpressionValidator(digits, value));
    else if (!number && value->validator()) {
        const QValidator* validator = value->validator();
        value->setValidator(nullptr);
        // The box lets go of the validator before it is deleted, so it never points at a deleted
        // object.
        delete validator;
    }
}

// Value boxes are handled first; returning true swallows the event, false passes it on to the box.
bool ConditionPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return false;
    if (const int row = int(Text15.indexOf(box)); row >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            SetValueInputMode(row);
            break;
        case QEvent::KeyPress:
            // The user's number fields take digits only.
            if (IsNumberRow(row) && !NumberKeyOnly(*static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::InputMethod: {
            // Composed input (Hangul) arrives here, not as key presses.
            const auto* im = static_cast<QInputMethodEvent*>(event);
            // A preedit still being composed, or a commit with anything but digits, is swallowed
            // in a number row.
            if ((!im->preeditString().isEmpty() || !DigitsOnly(im->commitString())) && IsNumberRow(row))
                return true;
            break;
        }
        default:
            break;
        }
        return false;
    }
    // A one-digit month or day gets its "0" when the box is left.
    if (event->type() == QEvent::FocusOut && (txtMonth.contains(box) || txtDay.contains(box)))
        if (box->text().size() == 1) box->setText(u'0' + box->text());
    return false;
}
