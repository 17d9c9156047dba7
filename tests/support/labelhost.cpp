/*
 * Builds and tears down the label windows' test setting: a test home, the database with the label
 * fixture, a fixed clock, user u1, a message-box recorder and the shown main window. The
 * destructor undoes these steps, closing forms and deleting the main window before it removes the
 * window registrations and the recorder.
 */
#include "labelhost.h"

#include "msgboxrecorder.h"
#include "sqlfixture.h"
#include "testhome.h"

#include "labels/frmDMPrint.h"
#include "platform/clock.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

LabelHost::LabelHost() : m_home(new TestHome) {
    // If the database does not open, construction stops here and ok() stays false.
    if (!OpenDatabase()) return;
    LoadSqlFixture(u"labels_addressbook.sql"_s);
    Clock::SetNow(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
    gUserID = u"u1"_s;
    m_boxes = new MsgBoxRecorder;
    RegisterDMPrintWindow();
    m_main = Form<MDImain>();
    m_main->show();
    // ok() is true only once the main window has been exposed.
    m_ok = QTest::qWaitForWindowExposed(m_main);
}

LabelHost::~LabelHost() {
    CloseAllForm(true);
    delete m_main;
    // Runs pending deferred deletes now, so the closed windows are destroyed before their
    // registrations and the recorder go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterWindow(u"FrmDMPrt"_s);
    UnregisterWindow(u"frmDMPrint"_s);
    delete m_boxes;
    gUserID.clear();
    Clock::Reset();
    delete m_home;
}

frmDMPrint* LabelHost::OpenScreen() {
    QAction* item = m_main ? m_main->MainMenu->findChild<QAction*>(u"mnuDM"_s) : nullptr;
    // The item must exist, be enabled and carry exactly this caption.
    if (!item || !item->isEnabled() || item->text() != u"DM발송출력"_s) return nullptr;
    item->trigger();
    auto* screen = qobject_cast<frmDMPrint*>(FindForm(u"frmDMPrint"_s));
    if (!screen || !QTest::qWaitForWindowExposed(screen)) return nullptr;
    return screen;
}
