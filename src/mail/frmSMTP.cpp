#include "mail/frmSMTP.h"

#include "platform/flexgrid.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/placement.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The preset hosts. The providers' services are gone and a guessed real host
// name could now belong to anyone, so every host is a placeholder under the
// reserved "example" domain, and the numeric one is a documentation address.
struct Preset {
    const char16_t* provider;
    const char16_t* host;
};

constexpr Preset kPresets[] = {
    {u"코넷", u"smtp.kornet.example"},   {u"두루넷", u"smtp.thrunet.example"},
    {u"하나로", u"smtp.hanaro.example"}, {u"샤크/신비로", u"mx.shinbiro.example"},
    {u"엘림넷", u"smtp.elim.example"},   {u"하이텔", u"smtp.hitel.example"},
    {u"천리안", u"mx.chollian.example"}, {u"나우누리", u"smtp.nownuri.example"},
    {u"유니텔", u"smtp.unitel.example"}, {u"유니텔", u"mail.unitel.example"},
    {u"유니텔", u"192.0.2.25"},          {u"드림라인", u"mx.dreamline.example"},
};

} // namespace

frmSMTP::frmSMTP(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(u"frmSMTP"_s);
    setWindowTitle(u"SMTP 서버 선택"_s);

    FG = new FlexGrid(this);
    FG->setObjectName(u"FG"_s);
    FG->SetCols(2);
    FG->SetRows(1);
    FG->SetFixedRows(1);
    FG->SetFixedCols(0);
    FG->SetTextMatrix(0, 0, u"서비스 회사"_s);
    FG->SetTextMatrix(0, 1, u"SMTP 서버"_s);
    FG->SetColWidth(0, 1485);
    FG->SetColWidth(1, 2445);
    FG->SetSelectionMode(FlexGrid::SelectionByRow);
    for (const Preset& preset : kPresets)
        FG->AddItem(QString::fromUtf16(preset.provider) + u'\t' + QString::fromUtf16(preset.host));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FG);
    connect(FG, &FlexGrid::DblClick, this, &frmSMTP::FG_DblClick);

    SetFormFont(this);
    resize(TwipsToPixelsX(1485 + 2445 + 600), TwipsToPixelsY(13 * 300 + 600));
    PlaceBesideMain(this);
}

void frmSMTP::FG_DblClick() {
    const int row = FG->Row();
    if (row < FG->FixedRows() || row >= FG->Rows()) return;
    IdleCount = 0;
    if (m_target) m_target->setText(FG->TextMatrix(row, 1));
    UnloadForm(this);
}
