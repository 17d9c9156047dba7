#include "sms/FrmAddMsg.h"

#include "shell/folderstore.h"
#include "shell/placement.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

FrmAddMsg::FrmAddMsg(QWidget* parent) : NamePrompt(u"FrmAddMsg"_s, u"제목을 입력하세요"_s, u"10"_s, parent) {
    SetFormFont(this);
}

QString AskMessageTitle() {
    // One instance, registered so that closing every window also ends it;
    // unloaded afterwards, so the next opening starts afresh.
    QPointer<FrmAddMsg> prompt = Form<FrmAddMsg>();
    // Placed at the size it is shown at.
    prompt->adjustSize();
    PlaceBesideMain(prompt);
    prompt->exec();
    if (prompt) UnloadForm(prompt);
    return gInputName;
}
