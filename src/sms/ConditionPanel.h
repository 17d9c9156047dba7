#pragma once
// The condition panel pnlCondition: seven condition rows and the join list
// Combo2, and the search button pctSearch1 that lists the matching contacts
// in a picker grid. Each row has its kind list Combo3(i), its value box
// Text15(i) or, for date kinds, the date group framDate(i) with txtYear(i),
// txtMonth(i) and txtDay(i) and their labels, and its operator button
// cmdCompare(i). Controls carry the objectName "<name>_<i>".
//
// The panel needs only the grid listing it fills: the select list and the
// row fill. AttachTo puts it into a recipient picker's panel place, so any
// window with a picker can host it. The rules of the rows and the statement
// live in conditionquery.h.

#include "sms/conditionquery.h"

#include <QList>
#include <QWidget>

#include <functional>

class PictureButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RecipientPicker;

class ConditionPanel : public QWidget {
    Q_OBJECT
public:
    using ShowRecordsFn = std::function<void(const PickerRecords&)>;

    // selectList: the listing's columns with the alias m ("m.ID, m.NAME,
    // m.HANDPHONE"); showRecords: the grid's row fill, given every matching
    // contact in order (nothing but its header when the database refuses).
    ConditionPanel(const QString& selectList, ShowRecordsFn showRecords, QWidget* parent = nullptr);

    // A panel for the picker: put into area (the place of TV and
    // pnlHanIndex, over them), hidden, listing in the picker's grid with the
    // picker's columns. The picker's pctCondition is enabled and shows the
    // panel, hiding the tree and the index.
    static ConditionPanel* AttachTo(RecipientPicker& picker, QWidget* area);

    // The picker's column list with each column taken from m:
    // "ID, Name, HandPhone" → "m.ID, m.Name, m.HandPhone".
    static QString QualifiedColumns(const QString& columns);

    // Appends to every kind list the fixed kinds and the user's fields and
    // selects the empty kind (no kind click runs, so nothing is emptied).
    // Run once per load: the lists are not emptied first.
    void InitConditionLists();
    // The width the panel needs at its widest: a row showing its whole date
    // group (year, month and day) in place of its value box.
    int WidestWidth() const;

    // The rows and the join as they stand.
    QList<ConditionRowInput> Rows() const;
    ConditionJoin Join() const;

    QComboBox* Combo2;
    QList<QComboBox*> Combo3;
    QList<QLineEdit*> Text15;
    QList<QFrame*> framDate;
    QList<QLineEdit*> txtYear;
    QList<QLabel*> lblYear;
    QList<QLineEdit*> txtMonth;
    QList<QLabel*> lblMonth;
    QList<QLineEdit*> txtDay;
    QList<QLabel*> lblDay;
    QList<QPushButton*> cmdCompare;
    PictureButton* pctSearch1;

    // Handlers.
    void Combo3_Click(int row);
    void cmdCompare_Click(int row);
    // Checks the rows and lists the matches, or reports the first bad row
    // and puts the focus on its kind list.
    void pctSearch1_Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether row's kind is one of the user's number fields now.
    bool IsNumberRow(int row) const;
    // The value box's input method: none for a number field, Hangul else.
    void SetValueInputMode(int row);

    QString m_select;
    ShowRecordsFn m_show;
};
