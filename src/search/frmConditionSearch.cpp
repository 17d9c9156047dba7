#include "search/frmConditionSearch.h"

#include "shell/placement.h"
#include "sms/ConditionPanel.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

frmConditionSearch::frmConditionSearch(QWidget* parent)
    : QDialog(parent), m_panel(new ConditionPanel(
                           u"m.*"_s,
                           [this](const PickerRecords& rows) {
                               m_result = rows;
                               emit Searched(rows);
                               accept();
                           },
                           this)) {
    setObjectName(u"frmConditionSearch"_s);
    setWindowTitle(u"조건검색"_s);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->show();

    m_panel->InitConditionLists();
    m_panel->Combo2->addItems({u"AND"_s, u"OR"_s});
    m_panel->Combo2->setCurrentIndex(0);
    // Every row starts empty: the kind click of the empty kind.
    for (int i = 0; i < m_panel->Combo3.size(); ++i)
        m_panel->Combo3_Click(i);
    SetFormFont(this);
    // At the size its rows ask for, beside the main window.
    adjustSize();
    PlaceBesideMain(this);
}

std::optional<PickerRecords> RunConditionSearch() {
    QPointer<frmConditionSearch> dialog = Form<frmConditionSearch>();
    // Kept here: the dialog is deleted as it closes.
    std::optional<PickerRecords> result;
    QObject::connect(dialog, &frmConditionSearch::Searched,
                     [&result](const PickerRecords& rows) { result = rows; });
    dialog->exec();
    if (dialog) UnloadForm(dialog);
    return result;
}
