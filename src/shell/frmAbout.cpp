/*
 * Builds the about window as a top-level dialog: a title, a version label filled from the build's
 * major, minor and patch numbers, a system-information button that only shows a message box, and
 * an OK picture button that unloads the form when released. Widgets are created and laid out
 * first, then the font is set, the size fitted and the window placed.
 */
#include "shell/frmAbout.h"

#include "platform/msgbox.h"
#include "shell/PictureButton.h"
#include "shell/placement.h"
#include "shell/windowprocs.h"
#include "tessaro_version.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

frmAbout::frmAbout(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"Tessaro 정보"_s);

    auto* title = new QLabel(u"Tessaro"_s, this);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(u"lblVersion"_s);
    cmdSysInfo = new QPushButton(u"시스템 정보(&S)..."_s, this);
    cmdSysInfo->setObjectName(u"cmdSysInfo"_s);
    pctOk = new PictureButton(u"확인"_s, 1, 2, this);
    pctOk->setObjectName(u"pctOk"_s);

    auto* layout = new QGridLayout(this);
    layout->addWidget(title, 0, 0);
    layout->addWidget(lblVersion, 1, 0);
    layout->addWidget(pctOk, 0, 1);
    layout->addWidget(cmdSysInfo, 1, 1);

    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // OK reacts on release rather than on a click, and closing goes through UnloadForm, not
    // close().
    connect(pctOk, &PictureButton::released, this, &frmAbout::pctOk_Release);

    lblVersion->setText(QString::number(TESSARO_VERSION_MAJOR) + u'.' +
                        QString::number(TESSARO_VERSION_MINOR) + u'.' +
                        QString::number(TESSARO_VERSION_PATCH));
    // The font is set before adjustSize so the fitted size follows the form's font, and placement
    // comes last because it needs that final size.
    SetFormFont(this);
    adjustSize();
    PlaceBesideMain(this);
}

void frmAbout::StartSysInfo() {
    // This platform has no system-information tool to start.
    MsgBox(u"지금은 시스템 정보를 사용할 수 없습니다."_s, MsgButtons::OKOnly, MsgIcon::None, ProgramTitle());
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

void frmAbout::pctOk_Release() {
    UnloadForm(this);
}
