/*
 * Sets up and tears down the program state the registration tests share, and opens the
 * registration window as a user does, through its main-menu action.
 */
#include "registhome.h"

#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "sqlfixture.h"
#include "testhome.h"

#include "addressbook/frmRegistAdd.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/foldertree.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

void RegistVariantRows() {
    QTest::addColumn<bool>("userField");
    QTest::newRow("plain") << false;
    QTest::newRow("user fields") << true;
}

// Order matters: the database opens and the fixture loads before the main window exists, and both
// recorders are in place before any window can show a box or end the program.
RegistHome::RegistHome() : m_home(std::make_unique<TestHome>()) {
    QVERIFY(OpenDatabase());
    gUserID = u"u1"_s;
    LoadSqlFixture(u"regist_addressbook.sql"_s);
    m_boxes = std::make_unique<MsgBoxRecorder>();
    m_end = std::make_unique<EndProgramRecorder>();
    m_main = Form<MDImain>();
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    RegisterRegistAddWindows();
}

// Tears down in reverse order. Forms are closed and deleted, and deferred deletions are flushed so
// no window outlives the database; then the registrations, folder dialog runner, recorders,
// database and folder go.
RegistHome::~RegistHome() {
    CloseAllForm(true);
    delete m_main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterWindow(u"frmRegistAdd"_s);
    UnregisterWindow(u"frmRegistAdd2"_s);
    UnregisterWindow(u"frmSMSSend"_s);
    SetFolderDialogRunner({});
    m_end.reset();
    m_boxes.reset();
    CloseDatabase();
    m_home.reset();
}

// The form looked up depends on userField.
frmRegistAdd* RegistHome::open(bool userField) {
    gUserField = userField;
    QAction* item = m_main->MainMenu->findChild<QAction*>(u"mnuRegist_Add"_s);
    if (!item || !item->isEnabled()) return nullptr;
    item->trigger();
    return qobject_cast<frmRegistAdd*>(FindForm(userField ? u"frmRegistAdd2"_s : u"frmRegistAdd"_s));
}
