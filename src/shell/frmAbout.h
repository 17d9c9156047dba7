#pragma once
// "Tessaro 정보": the program's version, a system-information button and OK.

#include "shell/windowprocs.h"

#include <QWidget>

class QLabel;
class QPushButton;
class PictureButton;

class frmAbout : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    explicit frmAbout(QWidget* parent = nullptr);

    // There is no system-information tool on this platform: tells so.
    void StartSysInfo();

    QLabel* lblVersion;
    QPushButton* cmdSysInfo;
    PictureButton* pctOk;

private:
    void cmdSysInfo_Click();
    void pctOk_Release();
};
