#include "server/loginreply.h"

#include "platform/msgbox.h"
#include "platform/webpane.h"
#include "server/FrmLogIn.h"
#include "server/accountwindows.h"
#include "server/balance.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/noticedownload.h"
#include "server/replies.h"
#include "server/wire.h"
#include "shell/BannerRotation.h"
#include "shell/MDImain.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/statuspanel.h"
#include "shell/windowprocs.h"
#include "shell/writelog.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

bool noSettingsRow = false;

// The entry at Index, removed from the queue; empty when there is none.
QByteArray TakeEntry(int index) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(index) : nullptr;
    if (!entry) return {};
    QByteArray frame = entry->RecvMessage();
    gRecvInfo->Delete(index);
    return frame;
}

// The user's settings row into the account globals; false when there is none
// (the defaults are set then).
bool LoadUserSettings() {
    QSqlQuery query(gDBCon());
    query.prepare(
        u"SELECT AutoDel, CallBackNumber, SendResultNo, UserField FROM tblUser WHERE User_ID = ?"_s);
    query.addBindValue(gUserID);
    if (!query.exec()) WriteLog(u"[DB] "_s + query.lastError().text());
    if (query.isActive() && query.next()) {
        gAutoDel = query.value(0).toInt();
        gCallBackNo = query.value(1).toString();
        gSendResultNo = query.value(2).toString();
        gUserField = query.value(3).toInt() != 0;
        return true;
    }
    gAutoDel = 0;
    gCallBackNo.clear();
    gSendResultNo.clear();
    gUserField = true;
    return false;
}

} // namespace

QString GradeName(int grade) {
    if (grade == 1) return u"STANDARD"_s;
    if (grade == 2) return u"PROFESSIONAL"_s;
    return u"BUSINESS"_s;
}

bool LoginFoundNoSettingsRow() {
    return noSettingsRow;
}

QString RecvLIR(int index) {
    // Out of the queue first: the notice download and the main window's load
    // wait inside this handler, and waits may shift queue positions.
    const QByteArray frame = TakeEntry(index);
    WriteLog(u"[LIR/Result]="_s + ReadText(frame, 16, 1));
    if (!LengthMatches(frame)) {
        WriteLog(u"[LIR] length digits differ from the reply's length; reply ignored"_s);
        return QString();
    }
    const LirReply reply = ReadLIR(frame);
    if (reply.loginResult != u"0") return reply.loginResult;

    if (!OpenDatabase()) return u"-1"_s;
    noSettingsRow = !LoadUserSettings();

    gGrade = reply.grade;
    gNotifyMax = reply.noticeMax;
    DownloadMissingNotices(gNotifyMax);
    if (IsEnding()) return QString();

    // Only the banner records the reply holds whole.
    gBanner = QList<BannerInfo>(reply.banners.size());

    if (auto* dialog = qobject_cast<FrmLogIn*>(FindForm(u"FrmLogIn"_s))) dialog->LoginOK = true;

    // The main window's load runs here: it sees the settings row and the
    // grade, but the cash flag, balances and idle limit of before.
    const QPointer<MDImain> main = Form<MDImain>();
    main->show();
    if (IsEnding()) return QString();

    SetStatusPanel(6, GradeName(gGrade));
    gCashFlag = reply.cashFlag;
    ApplyBalanceBlock(frame, 20);
    gLimitTime = reply.idleMinutes;
    gHomeURL = reply.homeUrl;
    for (qsizetype i = 0; i < reply.banners.size(); ++i)
        gBanner[i] = reply.banners.at(i);
    if (!gBanner.isEmpty()) {
        // "http://" and the address without its trailing blanks.
        if (const std::optional<QUrl> url = BannerUrl(gBanner.first()); url && main) main->wb->Navigate(*url);
        gBannerIdx = 1;
    }

    CloseAllForm(true);
    SetStatusPanel(11, QString::number(gLimitTime) + u"분 후"_s);

    if (noSettingsRow) {
        // A user without a settings row is due the user-settings window,
        // now that the login dialog has closed.
        IdleCount = 0;
        OpenUserSettings();
    }
    return u"0"_s;
}

void RecvDSC(int index) {
    TakeEntry(index);
    MsgInfo(u"연결이 끊어졌습니다."_s);
    EndProgram();
}
