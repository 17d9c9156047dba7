// The label document window as a user meets it: the label screen's print
// button opens "DM출력" over the screen with the pages of the labels, a
// second press while it is open shows the same document, a press after it
// closed builds anew, and the window leaves the main window's start pane
// and banner alone and closes with the work windows.

#include "labelhost.h"
#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "uiactions.h"

#include "labels/FrmDMPrt.h"
#include "labels/frmDMPrint.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/printpreview.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The names on the receiver labels of a document, in reading order.
QStringList ReceiverNames(const PrintDoc& doc) {
    QStringList names;
    for (const DocPage& page : doc.Pages())
        for (const DocCell& cell : page.cells)
            if (cell.text.endsWith(u"귀하"_s)) names << cell.text.split(u"  "_s).value(1);
    return names;
}

} // namespace

class tst_frmdmprt : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void printShowsTheLabels();
    void documentKeptWhileOpen();
    void startPaneUntouched();

private:
    void OpenScreen();
    // The screen's choices, as its lists would set them.
    void Choose(int sheetKind, int mode, int addressKind = 0);
    FrmDMPrt* Print();

    std::unique_ptr<LabelHost> m_host;
    QPointer<MDImain> m_main;
    QPointer<frmDMPrint> m_screen;
};

void tst_frmdmprt::init() {
    m_host = std::make_unique<LabelHost>();
    QVERIFY(m_host->ok());
    m_main = m_host->main();
}

void tst_frmdmprt::cleanup() {
    m_host.reset();
}

// The label screen from the main menu, with the contacts of folder 고객:
// eight printable rows (five "○", three "△") and two "×".
void tst_frmdmprt::OpenScreen() {
    m_screen = m_host->OpenScreen();
    QVERIFY(m_screen);
    ClickNode(m_screen->TV, 2);
    QCOMPARE(m_screen->FG->Rows(), 11);
    QCOMPARE(m_screen->txtQuant->text(), u"8"_s);
}

void tst_frmdmprt::Choose(int sheetKind, int mode, int addressKind) {
    m_screen->cmbEnvelope->setCurrentIndex(sheetKind);
    m_screen->cmbPrtFlag->setCurrentIndex(mode);
    m_screen->cmbAddress->setCurrentIndex(addressKind);
}

FrmDMPrt* tst_frmdmprt::Print() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(m_screen->parentWidget()))
        m_main->MDIClient->setActiveSubWindow(frame);
    QTest::qWait(0);
    Release(m_screen->pctPrt);
    auto* print = qobject_cast<FrmDMPrt*>(FindForm(u"FrmDMPrt"_s));
    if (print && !QTest::qWaitForWindowExposed(print)) return nullptr;
    return print;
}

void tst_frmdmprt::printShowsTheLabels() {
    OpenScreen();
    QVERIFY(m_screen->pctPrt->isEnabled());
    // Small envelope pairs: seven a page.
    Choose(0, 0);
    // A logo larger than its label cell, chosen through the logo box.
    QTemporaryDir dir;
    const QString logo = dir.filePath(u"logo.png"_s);
    QImage picture(900, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(logo));
    const FileDialogResponder previous =
        SetFileDialogResponder([logo](const FileDialogRequest&) { return logo; });
    m_screen->chkLogo->click();
    SetFileDialogResponder(previous);
    QCOMPARE(m_screen->txtLogoFile->text(), logo);
    FrmDMPrt* print = Print();
    QVERIFY(print);
    QCOMPARE(print->windowTitle(), u"DM출력"_s);
    QCOMPARE(FormKindOf(print), FormKind::Work);
    auto* frame = qobject_cast<QMdiSubWindow*>(print->parentWidget());
    QVERIFY(frame && frame->isMaximized());
    QCOMPARE(m_main->MDIClient->activeSubWindow(), frame);
    QVERIFY(!IsMouseBusy(print));
    QVERIFY(print->pctMenuBar->isVisible());
    QCOMPARE(print->pctMenuBar->parentWidget(), print->CoolBar1);

    QCOMPARE(print->LogoFlag, 1);
    // The sender label holds the picture whole, not as the screen shows it.
    const DocCell* logoCell = nullptr;
    for (const DocCell& cell : print->Document().Pages().first().cells)
        if (cell.table == 0 && cell.row == 2 && cell.col == 1) logoCell = &cell;
    QVERIFY(logoCell);
    QCOMPARE(logoCell->picture.size(), QSize(900, 300));
    QVERIFY(logoCell->rect.contains(PrintDoc::PictureRect(*logoCell)));
    QCOMPARE(print->Geometry.W, 11216.0);
    QCOMPARE(print->Vs->PageCount(), 2);
    QTRY_COMPARE(print->Vs->view()->pageCount(), 2);
    QCOMPARE(ReceiverNames(print->Document()), (QStringList{u"O'Neil"_s, u"강감찬"_s, u"나미"_s, u"다래"_s,
                                                            u"라온"_s, u"마루"_s, u"바다"_s, u"자두"_s}));
    // The chosen logo is offered for saving when the screen closes: declined.
    m_host->boxes()->expect(MsgResult::No);

    // The preview's own commands turn the pages.
    print->Vs->toolBar()->findChild<QAction*>(u"actNextPage"_s)->trigger();
    QCOMPARE(print->Vs->view()->currentPage(), 2);
}

void tst_frmdmprt::documentKeptWhileOpen() {
    OpenScreen();
    Choose(2, 2); // postcard receivers: one page of three label rows
    QPointer<FrmDMPrt> first = Print();
    QVERIFY(first);
    QCOMPARE(first->Vs->PageCount(), 1);
    QCOMPARE(first->Document().Pages().first().tables.size(), 3);

    // Changes on the screen do not reach the open document.
    Choose(1, 0); // large envelope pairs: three a page
    FrmDMPrt* again = Print();
    QCOMPARE(again, first.data());
    QCOMPARE(again->Vs->PageCount(), 1);
    QCOMPARE(again->Document().Pages().first().tables.size(), 3);
    QCOMPARE(again->Document().PageOrientation(), PrintDoc::Portrait);

    // Closed, the next press builds from the screen as it is.
    qobject_cast<QMdiSubWindow*>(again->parentWidget())->close();
    QTRY_VERIFY(!first);
    QVERIFY(IsFormLoaded(u"frmDMPrint"_s));
    FrmDMPrt* fresh = Print();
    QVERIFY(fresh);
    QCOMPARE(fresh->Vs->PageCount(), 3);
    QCOMPARE(fresh->Document().PageOrientation(), PrintDoc::Landscape);
    QCOMPARE(fresh->Geometry.H, 10476.0);
}

void tst_frmdmprt::startPaneUntouched() {
    OpenScreen();
    QVERIFY(!m_main->pctMain->isVisible());
    QVERIFY(!m_main->Timer1->isActive());
    FrmDMPrt* print = Print();
    QVERIFY(print);
    QVERIFY(!m_main->pctMain->isVisible());
    QVERIFY(!m_main->Timer1->isActive());
    // Closing it leaves the pane hidden behind the label screen.
    UnloadForm(print);
    QVERIFY(!IsFormLoaded(u"FrmDMPrt"_s));
    QVERIFY(!m_main->pctMain->isVisible());
    QVERIFY(!m_main->Timer1->isActive());

    // Closing the work windows closes both.
    QVERIFY(Print());
    CloseAllForm(false);
    QVERIFY(!IsFormLoaded(u"FrmDMPrt"_s));
    QVERIFY(!IsFormLoaded(u"frmDMPrint"_s));
    QVERIFY(m_main->pctMain->isVisible());
    QVERIFY(m_main->Timer1->isActive());
}

QTEST_MAIN(tst_frmdmprt)
#include "tst_frmdmprt.moc"
