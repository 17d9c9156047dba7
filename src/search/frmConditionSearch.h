#pragma once
// "조건검색": the modal condition search of the contact search window. It
// hosts the condition panel with the select list "m.*", so a search hands
// over every contact column in table order, the form of the search window's
// own listings. A search that passes the panel's checks runs, keeps its rows
// and closes the dialog; a refused row leaves it open; the dialog closed
// without a search hands over nothing.

#include "shell/windowprocs.h"
#include "sms/PickerQueries.h"

#include <QDialog>

#include <optional>

class ConditionPanel;

class frmConditionSearch : public QDialog {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Dialog;

    // The load: every row on the empty kind with empty boxes, "AND" chosen.
    explicit frmConditionSearch(QWidget* parent = nullptr);

    ConditionPanel* panel() const { return m_panel; }
    // The rows of the search that closed the dialog (empty when the
    // database refused it); nothing when it closed without a search.
    const std::optional<PickerRecords>& Result() const { return m_result; }

signals:
    // A search ran and is about to close the dialog.
    void Searched(const PickerRecords& rows);

private:
    ConditionPanel* m_panel;
    std::optional<PickerRecords> m_result;
};

// Loads the dialog afresh, shows it modally and unloads it; its result.
std::optional<PickerRecords> RunConditionSearch();
