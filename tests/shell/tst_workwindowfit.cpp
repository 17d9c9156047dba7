// The main window at its opening size on a 1,280 x 1,024 screen, with every
// work window the program registers opened inside it: each control of the
// work window shows whole in the work area and no smaller than its least
// size, picture toolbars keep their height at the opening size and
// maximised, the main list shows six rows or more and gains the room of a
// larger main window, the status bar shows its eleven panels, the columns of
// moments show them whole, values padded with blanks show without them, a
// maximised window gives its free width to the columns whose values are cut
// and to the boxes of own fields, the counts of the send history's list stay
// in view, the windows carry the program's own icon, a
// window opened over the main window leaves its menu and toolbars in sight,
// every date box takes the digits typed into the part the user clicked, and
// every window, with the dialogs opened from them, opens inside the screen
// with its title and buttons whole (also run on a 1,024 x 768 screen).
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/ContactBrowser.h"
#include "addressbook/ContactEditPanel.h"
#include "addressbook/UserFieldSlots.h"
#include "addressbook/frmDetailAdd.h"
#include "addressbook/frmRegistAdd.h"
#include "autosend/frmSendSet.h"
#include "history/FrmTotalSend.h"
#include "history/frmMesgConf.h"
#include "history/frmSearchSend.h"
#include "labels/frmDMPrint.h"
#include "mail/OpenMailSend.h"
#include "mail/frmMailSearch.h"
#include "mail/frmMailSend.h"
#include "mail/frmMailSet.h"
#include "mail/frmSearchMail.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/qttranslation.h"
#include "platform/units.h"
#include "platform/webpane.h"
#include "search/frmItemSet.h"
#include "search/frmSearchAdd.h"
#include "server/accountwindows.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "shell/placement.h"
#include "shell/programicon.h"
#include "shell/statuspanel.h"
#include "sms/ConditionPanel.h"
#include "sms/FrmAddMsg.h"
#include "sms/IndexBar.h"
#include "sms/frmSMSSend.h"
#include "spreadsheet/frmExcelAdd.h"
#include "spreadsheet/frmExcelSend.h"
#include "spreadsheet/frmSpam.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The screen the tests run on: 1,280 x 1,024, the size the program was
// designed for, or the size TESSARO_TEST_SCREEN gives ("1024x768"), the
// smallest screen it is used on.
int kScreenWidth = 1280;
int kScreenHeight = 1024;

// The work window's main list: its largest visible grid.
FlexGrid* MainList(QWidget* form) {
    FlexGrid* largest = nullptr;
    for (FlexGrid* grid : form->findChildren<FlexGrid*>()) {
        if (!grid->isVisible()) continue;
        if (!largest || grid->width() * grid->height() > largest->width() * largest->height()) largest = grid;
    }
    return largest;
}

// Whole data rows the grid shows below its header.
int ShownRows(const FlexGrid* grid) {
    return grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
}

QList<int> ToolbarHeights(QWidget* form) {
    QList<int> heights;
    for (const PictureMenuBar* bar : form->findChildren<PictureMenuBar*>())
        if (bar->isVisible()) heights << bar->height();
    return heights;
}

// The height of each visible button, by name.
QMap<QString, int> ButtonHeights(QWidget* form) {
    QMap<QString, int> heights;
    for (const PictureButton* button : form->findChildren<PictureButton*>())
        if (button->isVisible()) heights.insert(button->objectName(), button->height());
    return heights;
}

// The buttons a larger window stretched: taller than both their natural
// height and their height before (a button squeezed at the opening size may
// grow back to its natural height, no further).
QStringList ButtonsStretched(QWidget* form, const QMap<QString, int>& before) {
    QStringList stretched;
    for (const PictureButton* button : form->findChildren<PictureButton*>()) {
        if (!button->isVisible()) continue;
        const int allowed = qMax(button->sizeHint().height(), before.value(button->objectName()));
        if (button->height() > allowed)
            stretched << u"%1 %2 > %3"_s.arg(button->objectName()).arg(button->height()).arg(allowed);
    }
    return stretched;
}

QList<int> ToolbarHints(QWidget* form) {
    QList<int> heights;
    for (const PictureMenuBar* bar : form->findChildren<PictureMenuBar*>())
        if (bar->isVisible()) heights << bar->sizeHint().height();
    return heights;
}

// The width a window's frame needs to show its title whole: the text in
// bold and, at the title bar's height each, the window icon and the three
// buttons.
int TitleNeeds(const QWidget* window) {
    QFont font = window->font();
    font.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * bar;
}

// The enabled buttons inside Root that are shown but not whole: cut by the
// edge of a widget holding them, up to the window. Buttons inside a
// scrolling view below Root are the view's to show.
QStringList ButtonsCut(const QWidget* root) {
    const QWidget* top = root->window();
    QStringList cut;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        bool scrolled = false;
        for (const QWidget* p = button->parentWidget(); p && p != root && !scrolled; p = p->parentWidget())
            if (const auto* view = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
                scrolled = view->viewport() == p;
        if (scrolled) continue;
        const QRect rect(button->mapTo(top, QPoint(0, 0)), button->size());
        QRect shown = rect;
        for (const QWidget* p = button->parentWidget(); p; p = p->parentWidget()) {
            shown &= QRect(p == top ? QPoint(0, 0) : p->mapTo(top, QPoint(0, 0)), p->size());
            if (p == top) break;
        }
        if (shown != rect)
            cut << u"%1 \"%2\" %3,%4 %5x%6"_s.arg(button->objectName(), button->text())
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(rect.width())
                       .arg(rect.height());
    }
    return cut;
}

// What of Window the user cannot reach or read: its frame outside the
// screen's available area, its title cut, buttons inside Root (the window,
// or the work window inside it) not shown whole; "" when nothing.
QString OutOfReach(const QWidget* window, const QWidget* root) {
    QStringList faults;
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    if (!area.contains(frame))
        faults << u"frame %1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    if (frame.width() < TitleNeeds(window))
        faults << u"title \"%1\" %2 < %3"_s.arg(window->windowTitle())
                      .arg(frame.width())
                      .arg(TitleNeeds(window));
    faults << ButtonsCut(root);
    return faults.join(u"; "_s);
}

bool SameImage(const QIcon& icon, int size) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32) ==
           ProgramPicture(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestWorkWindowFit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<EndProgramRecorder> m_end;

    MDImain* OpenMain() {
        auto* main = Form<MDImain>();
        main->show();
        if (!QTest::qWaitForWindowExposed(main)) return nullptr;
        return main;
    }

    // Window, opened over Main (with the work window Form open in it, or
    // none), lies where Where says: see placedClearOfTheBars.
    void VerifyClearOfTheBars(MDImain* main, QWidget* form, QWidget* window, const QString& where) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect placed = window->frameGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QString at =
            u"%1,%2 %3x%4"_s.arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height());
        if (placed.height() <= screen.height())
            QVERIFY2(screen.contains(placed), qPrintable(at));
        else // taller than the screen: its top edge, with the title bar, on it
            QVERIFY2(placed.top() == screen.top() && placed.left() >= screen.left() &&
                         placed.right() <= screen.right(),
                     qPrintable(at));
        // The main window's menu bar and toolbar, and the work window's own
        // toolbar below them.
        QList<QWidget*> bars{main->MainMenu, main->CoolBar1};
        if (form)
            for (PictureMenuBar* bar : form->findChildren<PictureMenuBar*>())
                if (bar->isVisible()) bars << bar;
        QCOMPARE(bars.size(), form ? 3 : 2);
        for (const QWidget* bar : bars)
            QVERIFY(bar->isVisible());
        if (where == u"inside"_s) return;
        int barsBottom = 0;
        for (const QWidget* bar : bars) {
            const QRect rect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            QVERIFY2(!placed.intersects(rect), qPrintable(at + u" over "_s + bar->objectName()));
            barsBottom = std::max(barsBottom, rect.bottom());
        }
        const QRect mainFrame = main->frameGeometry();
        if (where == u"below"_s) {
            QVERIFY2(placed.top() > barsBottom, qPrintable(at));
            // Centred on the main window, as far as the screen lets it, and
            // no lower than just below the bars.
            const int centre = std::clamp(mainFrame.center().x(), screen.left() + placed.width() / 2,
                                          screen.right() - placed.width() / 2);
            QVERIFY2(std::abs(placed.center().x() - centre) <= 2, qPrintable(at));
            const int centredTop = std::clamp(mainFrame.center().y() - placed.height() / 2, screen.top(),
                                              screen.bottom() + 1 - placed.height());
            const int top = std::max(centredTop, barsBottom + 1);
            QVERIFY2(std::abs(placed.top() - top) <= 2,
                     qPrintable(at + u", not at "_s + QString::number(top)));
        } else {
            QVERIFY2(placed.right() < mainFrame.left() || placed.left() > mainFrame.right(), qPrintable(at));
        }
    }

private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        // What the program's start-up does before its first window.
        InstallQtTranslation();
        InstallKoreanLocale();
        QApplication::setWindowIcon(ProgramIcon());
        RegisterSmsWindows();
        RegisterStatisticsWindows();
        RegisterSearchSendWindow();
        RegisterMailSetWindow();
        RegisterSearchMailWindow();
        InstallOpenMailSend();
        RegisterSendSetWindow();
        RegisterRegistAddWindows();
        RegisterDetailAddWindows();
        RegisterDMPrintWindow();
        RegisterSearchWindows();
        RegisterItemSetWindow();
        RegisterSpamWindow();
        RegisterExcelAddWindow();
        RegisterExcelSendWindow();
        RegisterAccountWindows();
        // About, which the main window's load registers: listed by the data
        // of tests that run before any main window was opened.
        RegisterShellWindows();
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(kScreenWidth, kScreenHeight));
    }

    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        WebPane::SetFetching(false);
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_end = std::make_unique<EndProgramRecorder>();
    }

    void cleanup() {
        CloseAllForm(true);
        delete FindForm(u"MDImain"_s);
        frmSocket::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_end.reset();
        m_boxes.reset();
        Clock::Reset();
        m_home.reset();
    }

    // The opening size holds the status bar whole, and stays on the screen.
    void statusBarWhole() {
        MDImain* main = OpenMain();
        QVERIFY(main);
        QVERIFY(main->width() <= kScreenWidth && main->height() <= kScreenHeight);
        QVERIFY(main->width() >= TwipsToPixelsX(10035));
        const QRect bar = main->StatusBar1->rect();
        for (int n = 1; n <= kStatusPanelCount; ++n) {
            QLabel* panel = main->Panel(n);
            QVERIFY(panel->isVisible());
            const QRect rect(panel->mapTo(main->StatusBar1, QPoint(0, 0)), panel->size());
            QVERIFY2(bar.contains(rect), qPrintable(u"panel %1"_s.arg(n)));
        }
        // "30분 후" in panel 11 shows whole.
        SetStatusPanel(11, u"30분 후"_s);
        QVERIFY(main->Panel(11)->contentsRect().width() >=
                main->Panel(11)->fontMetrics().horizontalAdvance(u"30분 후"_s));
        QVERIFY(SameImage(main->windowIcon(), 16));
    }

    void eachWorkWindowFits_data() {
        QTest::addColumn<QString>("name");
        const QStringList names = RegisteredWindows(FormKind::Work);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void eachWorkWindowFits() {
        QFETCH(QString, name);
        MDImain* main = OpenMain();
        QVERIFY(main);
        const QSize opening = main->size();
        QWidget* form = ShowWindow(name);
        QVERIFY(form);
        QTest::qWait(0);
        QCOMPARE(main->size(), opening);
        auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        QVERIFY(frame && frame->isMaximized());
        QCOMPARE(ControlsOutside(form, main->MDIClient->viewport()).join(u"; "_s), QString());
        // Every control at least its least size; the toolbar at its own
        // height; the main list shows six rows or more.
        QCOMPARE(ControlsSqueezed(form).join(u"; "_s), QString());
        const QList<int> toolbars = ToolbarHints(form);
        QCOMPARE(ToolbarHeights(form), toolbars);
        FlexGrid* list = MainList(form);
        const int rows = list ? ShownRows(list) : 0;
        if (list) QVERIFY2(rows >= 6, qPrintable(u"%1 shows %2 rows"_s.arg(list->objectName()).arg(rows)));
        // Its own icon, not the toolkit's, where the frame shows one.
        QVERIFY(SameImage(frame->windowIcon(), 16));
        const QMap<QString, int> buttons = ButtonHeights(form);
        // The work window follows the frame when it is maximised; the room
        // it gains goes to the list, not to the toolbar or the buttons.
        main->showMaximized();
        QTRY_VERIFY(main->width() > opening.width());
        QTRY_COMPARE(frame->size(), main->MDIClient->viewport()->size());
        QCOMPARE(ToolbarHeights(form), toolbars);
        QCOMPARE(ButtonsStretched(form, buttons).join(u"; "_s), QString());
        QCOMPARE(ControlsSqueezed(form).join(u"; "_s), QString());
        if (list) QVERIFY2(ShownRows(list) > rows, qPrintable(list->objectName()));
    }

    // The values users tell rows apart by (moments, numbers, IDs, names)
    // show whole on the first screen of each list, at the opening size; a
    // value longer than the room its list leaves it shows its start, cut,
    // and whole in its tooltip.
    void firstScreenWhole_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("values"); // column 0, 1, ...; "" leaves a cell empty
        QTest::addColumn<int>("cut");            // the column of the value too long for its list, or -1
        const QString name = u"가나다라마바사아자차카타파하가"_s;
        const QString moment = u"2026-12-14 18:30:15"_s;
        // A message stored with the blanks that padded it.
        const QString padded = u"안녕하세요 고객님"_s + QString(60, u' ');
        const QStringList contact{u"123456"_s,
                                  QString(),
                                  name,
                                  u"010-1234-5678"_s,
                                  u"거래처 관리 그룹"_s,
                                  u"0505-123-4567"_s,
                                  u"한빛소프트웨어 주식회사"_s,
                                  u"대표이사"_s,
                                  u"남자"_s};
        for (const char* window : {"frmRegistAdd", "frmRegistAdd2", "frmDetailAdd", "frmDetailAdd2"})
            QTest::newRow(window) << QString::fromLatin1(window) << u"FG"_s << contact << -1;
        QTest::newRow("send history") << u"frmSearchSend"_s << u"FG"_s
                                      << QStringList{QString(), moment,    u"예약"_s, padded, u"1000"_s,
                                                     u"1000"_s, u"1000"_s, u"1000"_s, moment}
                                      << -1;
        QTest::newRow("send recipients")
            << u"frmSearchSend"_s << u"FG1"_s << QStringList{u"010-1234-5678"_s, u"전송실패"_s} << -1;
        QTest::newRow("mail history")
            << u"frmSearchMail"_s << u"FG"_s << QStringList{moment, QString(), u"1000"_s} << -1;
        QTest::newRow("mail recipients") << u"frmSearchMail"_s << u"FG1"_s
                                         << QStringList{u"someone.with.a.long.name@example.co.kr"_s} << 0;
        QTest::newRow("rules") << u"frmSendSet"_s << u"FG"_s
                               << QStringList{QString(), u"생일 축하 메시지"_s, u"생일 고객 전체"_s,
                                              u"매월 15일 10:00"_s, padded}
                               << -1;
        QTest::newRow("rule preview")
            << u"frmSendSet"_s << u"FG1"_s << QStringList{name, u"2026-12-15 10:00"_s, padded} << -1;
        QTest::newRow("field settings")
            << u"frmItemSet"_s << u"FG"_s
            << QStringList{u"첫 거래일"_s, u"날짜형"_s, u"고객이 처음 거래한 날짜 (예: 2026-12-14)"_s} << 2;
    }
    void firstScreenWhole() {
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QStringList, values);
        QFETCH(int, cut);
        MDImain* main = OpenMain();
        QVERIFY(main);
        QWidget* form = ShowWindow(window);
        QVERIFY(form);
        auto* fg = form->findChild<FlexGrid*>(grid);
        QVERIFY(fg);
        // Three rows, the last one's values longest.
        for (int n = 0; n < 3; ++n) {
            const int row = fg->Rows();
            fg->SetRows(row + 1);
            for (int c = 0; c < values.size(); ++c)
                if (!values.at(c).isEmpty())
                    fg->SetTextMatrix(row, c, n < 2 ? values.at(c).left(4) : values.at(c));
        }
        QTest::qWait(0);
        const int last = fg->Rows() - 1;
        QCOMPARE(ElidedCells(fg).join(u"; "_s),
                 cut < 0 ? QString() : u"%1,%2 %3"_s.arg(last).arg(cut).arg(values.at(cut)));
        if (cut >= 0) QCOMPARE(CellToolTip(fg, last, cut), values.at(cut));
    }

    // A larger window gives its free width to the columns whose values are
    // cut: maximised, a long value's column is wider than at the opening
    // size, no empty band stays right of the last column while the value
    // is cut, and back at the opening size the column has its first width.
    void freeWidthToCutColumns_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption"); // the column's, trimmed
        QTest::addColumn<QString>("field");   // the contact's field holding Value
        QTest::addColumn<QString>("value");
        const QString address =
            u"경기도 성남시 분당구 판교역로 235 에이치스퀘어 엔동 7층 701호 "_s.repeated(3).trimmed();
        QTest::newRow("search home address")
            << u"frmSearchAdd"_s << u"집  주  소"_s << u"address"_s << address;
        QTest::newRow("DM company") << u"frmDMPrint"_s << u"회사"_s << u"offname"_s
                                    << u"한빛소프트웨어 주식회사 판교 연구개발센터 "_s.repeated(3).trimmed();
    }
    void freeWidthToCutColumns() {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QVERIFY(ExecSql(
            u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (1, 0, 1, 0, 'u1', 'u1')"_s));
        QVERIFY(
            ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, post, address, "
                    "offname, User_ID) VALUES (101, 1, 0, 0, '홍길동', 14, '010-1234-5678', '123-456', "
                    "'서울시 중구', '한빛', 'u1')"_s));
        QVERIFY(ExecSql(u"UPDATE tblMyMdb SET %1 = ? WHERE ID = 101"_s.arg(field), {value}));
        MDImain* main = OpenMain();
        QVERIFY(main);
        const QSize opening = main->size();
        QWidget* form = ShowWindow(window);
        QVERIFY(form);
        // 주소 조회 lists the address beside the names and numbers only.
        for (QCheckBox* box : form->findChildren<QCheckBox*>(QRegularExpression(u"^Check"_s)))
            if (box->isChecked() && box->objectName() != u"CheckHomeAddress"_s)
                QTest::mouseClick(box, Qt::LeftButton);
        // The whole address book, from the index's first entry.
        if (auto* index = form->findChild<PictureButton*>(u"pctHanIndex"_s)) Release(index);
        IndexPicture* all = nullptr;
        for (IndexPicture* picture : form->findChildren<IndexPicture*>())
            if (picture->index() == 0 && picture->isVisible()) all = picture;
        QVERIFY(all);
        QTest::mouseClick(all, Qt::LeftButton);
        auto* grid = form->findChild<FlexGrid*>(u"FG"_s);
        QVERIFY(grid);
        QCOMPARE(grid->Rows(), 2);
        int col = 0;
        while (col < grid->Cols() && grid->TextMatrix(0, col).trimmed() != caption)
            ++col;
        QVERIFY(col < grid->Cols());
        QCOMPARE(grid->TextMatrix(1, col), value);
        QTest::qWait(0);
        const int first = grid->columnWidth(col);
        QCOMPARE(CellToolTip(grid, 1, col), value); // cut
        QVERIFY2(GridBand(grid) <= 0, qPrintable(QString::number(GridBand(grid))));

        main->showMaximized();
        QTRY_VERIFY(grid->columnWidth(col) > first);
        if (!CellToolTip(grid, 1, col).isEmpty()) // still cut: no band
            QVERIFY2(GridBand(grid) <= 0, qPrintable(QString::number(GridBand(grid))));
        main->showNormal();
        QTRY_COMPARE(main->size(), opening);
        QTRY_COMPARE(grid->columnWidth(col), first);
    }

    // The own-field slots of 상세 조회 and 주소 등록 take the room their
    // window gives: a text or number slot grows with the window and shows a
    // 24-character value whole when maximised; a date slot keeps the width
    // of its mask; back at the opening size every slot has its first width.
    void ownFieldSlotsTakeTheRoom_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("tab"); // the panel's tab of the own fields
        QTest::newRow("상세 조회") << u"frmDetailAdd2"_s << 1;
        QTest::newRow("주소 등록") << u"frmRegistAdd2"_s << 3;
    }
    void ownFieldSlotsTakeTheRoom() {
        QFETCH(QString, window);
        QFETCH(int, tab);
        QVERIFY(ExecSql(
            u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (1, 0, 1, 0, 'u1', 'u1')"_s));
        QVERIFY(ExecSql(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, namekey, handphone, User_ID, "
                        "ChkUserField) VALUES (101, 1, 0, 0, '홍길동', 14, '010-1234-5678', 'u1', 1)"_s));
        QVERIFY(
            ExecSql(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('u1', '회원번호', 3), "
                    "('u1', '가입일', 2), ('u1', '카드번호', 1)"_s));
        const QStringList values{u"LD-MEMBER-2024-000123456"_s, u"2024-03-15"_s,
                                 u"940012345678901234567890"_s};
        QVERIFY(ExecSql(u"INSERT INTO tblFieldValue (ID, field0, field1, field2) VALUES (101, ?, ?, ?)"_s,
                        {values.at(0), values.at(1), values.at(2)}));
        MDImain* main = OpenMain();
        QVERIFY(main);
        const QSize opening = main->size();
        QWidget* form = ShowWindow(window);
        QVERIFY(form);
        // The contact clicked in the whole list, then the own fields' tab.
        IndexPicture* all = nullptr;
        for (IndexPicture* picture : form->findChildren<IndexPicture*>())
            if (picture->index() == 0 && picture->isVisible()) all = picture;
        QVERIFY(all);
        QTest::mouseClick(all, Qt::LeftButton);
        auto* grid = form->findChild<FlexGrid*>(u"FG"_s);
        QVERIFY(grid);
        QCOMPARE(grid->Rows(), 2);
        ClickCell(grid, 1, ContactBrowser::ColName);
        auto* panel = form->findChild<ContactEditPanel*>();
        auto* fieldSlots = form->findChild<UserFieldSlots*>(u"UserFieldSlots"_s);
        QVERIFY(panel && fieldSlots);
        QTest::mouseClick(panel->Picture2.at(tab), Qt::LeftButton);
        const QList<QLineEdit*> shown{fieldSlots->txtfield.at(0), fieldSlots->mskDay.at(1),
                                      fieldSlots->txtfield.at(2)};
        QTest::qWait(0);
        QList<int> first;
        for (int k = 0; k < 3; ++k) {
            QVERIFY(shown.at(k)->isVisible());
            QCOMPARE(shown.at(k)->displayText(), values.at(k));
            first << shown.at(k)->width();
        }
        QCOMPARE(LineEditCut(shown.at(1)), QString());

        main->showMaximized();
        QTRY_VERIFY(shown.at(0)->width() > first.at(0));
        QVERIFY(shown.at(2)->width() > first.at(2));
        QCOMPARE(shown.at(1)->width(), first.at(1));
        for (const QLineEdit* slot : shown)
            QCOMPARE(LineEditCut(slot), QString());
        QCOMPARE(ControlsSqueezed(form).join(u"; "_s), QString());

        main->showNormal();
        QTRY_COMPARE(main->size(), opening);
        for (int k = 0; k < 3; ++k)
            QTRY_COMPARE(shown.at(k)->width(), first.at(k));
    }

    // A date kind chosen in a condition row of DM발송출력 changes nothing of
    // the window's layout: the column keeps its width, the date boxes show
    // whole and no control beside them is squeezed.
    void dmConditionDateRow_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("birthday") << u"생일"_s;
        QTest::newRow("wedding day") << u"결혼기념일"_s;
        QTest::newRow("age") << u"나이"_s;
    }
    void dmConditionDateRow() {
        QFETCH(QString, kind);
        MDImain* main = OpenMain();
        QVERIFY(main);
        auto* form = qobject_cast<frmDMPrint*>(ShowWindow(u"frmDMPrint"_s));
        QVERIFY(form);
        QTest::mouseClick(form->pctCondition, Qt::LeftButton);
        ConditionPanel* panel = form->pnlCondition;
        QTRY_VERIFY(panel->isVisible());
        const QRect column = panel->parentWidget()->geometry();
        QComboBox* row = panel->Combo3.at(0);
        const int index = row->findText(kind);
        QVERIFY(index > 0);
        row->setCurrentIndex(index);
        emit row->activated(index);
        QTest::qWait(0);
        QVERIFY(panel->framDate.at(0)->isVisible());
        QCOMPARE(panel->parentWidget()->geometry(), column);
        QVERIFY(panel->framDate.at(0)->width() >= panel->framDate.at(0)->minimumSizeHint().width());
        QCOMPARE(ControlsSqueezed(form).join(u"; "_s), QString());
        QCOMPARE(ControlsOutside(form, main->MDIClient->viewport()).join(u"; "_s), QString());
    }

    // Every window the program registers, and the dialogs and prompts the
    // user opens from them, opened over the main window at its opening size
    // and maximised: the frame lies inside the screen's available area and
    // shows the window's title whole, and every enabled button shows whole
    // inside the window. A window larger than the screen opens at the
    // largest size that fits; the mail picker, which grows when its 엑셀 view
    // is chosen, moves to stay inside.
    void windowsInsideTheScreen_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("dialog"); // opened from Window; "" none
        QTest::addColumn<bool>("maximised");
        const QStringList names = RegisteredWindows(FormKind::Work) + RegisteredWindows(FormKind::Separate);
        QVERIFY(names.size() > 20);
        const QList<std::pair<QString, QString>> dialogs{
            {u"frmMailSend"_s, u"주소록 검색"_s},   {u"frmMailSend"_s, u"엑셀"_s},
            {u"frmSMSSend"_s, u"메시지 제목"_s},    {u"frmSMSSend"_s, u"그룹 추가"_s},
            {u"frmSMSSend"_s, u"그룹 이름 변경"_s}, {u"frmSendSet"_s, u"메시지 편집"_s}};
        for (const bool maximised : {false, true}) {
            const QString main = maximised ? u"main maximised"_s : u"opening size"_s;
            for (const QString& name : names)
                QTest::newRow(qPrintable(name + u", "_s + main)) << name << QString() << maximised;
            for (const auto& [window, dialog] : dialogs)
                QTest::newRow(qPrintable(window + u" "_s + dialog + u", "_s + main))
                    << window << dialog << maximised;
        }
    }
    void windowsInsideTheScreen() {
        QFETCH(QString, window);
        QFETCH(QString, dialog);
        QFETCH(bool, maximised);
        MDImain* main = OpenMain();
        QVERIFY(main);
        if (maximised) {
            main->showMaximized();
            QTRY_COMPARE(main->frameGeometry().width(), main->screen()->availableGeometry().width());
        }
        QWidget* form = ShowWindow(window);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form->window()));
        QTest::qWait(0);
        if (dialog.isEmpty()) {
            QCOMPARE(OutOfReach(form->window(), form), QString());
            return;
        }
        // The dialog is modal: looked at while it is up, then closed.
        QString seen = u"not opened"_s;
        const auto look = [&](QWidget* shown) {
            if (!shown) return;
            QStringList faults;
            if (!QTest::qWaitForWindowExposed(shown)) faults << u"not exposed"_s;
            faults << OutOfReach(shown, shown);
            if (dialog == u"엑셀"_s) {
                auto* picker = qobject_cast<frmMailSearch*>(shown);
                const QSize before = shown->size();
                QTest::mouseClick(picker->optExcel, Qt::LeftButton);
                QTest::qWait(0);
                faults << u"엑셀: "_s + OutOfReach(shown, shown);
                if (shown->height() <= before.height()) faults << u"did not grow"_s;
            }
            faults.removeAll(QString());
            faults.removeAll(u"엑셀: "_s);
            seen = faults.join(u"; "_s);
            shown->close();
        };
        if (dialog.startsWith(u"그룹"_s)) {
            FolderDialogRunner previous = SetFolderDialogRunner([&](QDialog& prompt) {
                prompt.show();
                look(&prompt);
            });
            auto* tree = form->findChild<QTreeWidget*>(u"TV"_s);
            QVERIFY(tree);
            if (dialog == u"그룹 추가"_s)
                RunAddFolderDialog(tree);
            else
                RunRenameFolderDialog(tree);
            SetFolderDialogRunner(std::move(previous));
        } else {
            QTimer::singleShot(0, this, [&] { look(QApplication::activeModalWidget()); });
            if (dialog == u"메시지 제목"_s) {
                auto* sms = qobject_cast<frmSMSSend*>(form);
                TypeText(sms->Text1, u"안녕"_s);
                Release(sms->pctMsgSave);
            } else if (dialog == u"메시지 편집"_s) {
                Release(form->findChild<PictureButton*>(u"pctInputMsg"_s));
            } else {
                Release(qobject_cast<frmMailSend*>(form)->pctMailSearch);
            }
        }
        QCOMPARE(seen, QString());
    }

    // Dialogs open centred on the main window, at the size they are shown
    // at, and inside the screen when they are larger than the room beside
    // the main window.
    void dialogsCentred() {
        MDImain* main = OpenMain();
        QVERIFY(main);
        main->move(40, 30);
        auto* conf = Form<frmMesgConf>();
        conf->ShowMessage(u"안녕하세요"_s);
        QVERIFY(QTest::qWaitForWindowExposed(conf));
        const QPoint offset = conf->frameGeometry().center() - main->frameGeometry().center();
        QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
                 qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
        UnloadForm(conf);
        // The message-title prompt of SMS 보내기, at the size it is shown at.
        auto* sms = qobject_cast<frmSMSSend*>(ShowWindow(u"frmSMSSend"_s));
        QVERIFY(sms);
        TypeText(sms->Text1, u"안녕"_s);
        QPoint promptOffset(kScreenWidth, kScreenHeight);
        WithPrompt(
            [&](FrmAddMsg& prompt) {
                if (QTest::qWaitForWindowExposed(&prompt))
                    promptOffset = prompt.frameGeometry().center() - main->frameGeometry().center();
                prompt.close();
            },
            [&] { Release(sms->pctMsgSave); });
        QVERIFY2(std::abs(promptOffset.x()) <= 2 && std::abs(promptOffset.y()) <= 2,
                 qPrintable(u"%1,%2"_s.arg(promptOffset.x()).arg(promptOffset.y())));
        UnloadForm(sms);
        // A tall window over a main window near the screen's bottom edge.
        main->move(300, 600);
        QWidget tall;
        tall.resize(500, 800);
        PlaceBesideMain(&tall);
        tall.show(); // its frame, as the user sees it
        QVERIFY(QTest::qWaitForWindowExposed(&tall));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(tall.frameGeometry()));
        QCOMPARE(tall.frameGeometry().center().x(), main->frameGeometry().center().x());
    }

    // A window opened over the main window leaves the main window's menu bar
    // and toolbars in sight where the screen has room for it below them or
    // beside the main window; it stays inside the screen always. Placed
    // "below", it keeps the main window's centre line and lies no lower than
    // the bars make it; "beside", it leaves the main window's frame free;
    // "inside", the screen had no room. Other toolbars of a work window (a
    // print preview's) do not count as bars.
    void placedClearOfTheBars_data() {
        QTest::addColumn<QRect>("mainAt"); // frame position, window size; empty: as the program opens it
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QString>("work");  // a work window open in the main window first
        QTest::addColumn<QString>("opens"); // the window opened; "": a plain one of size Plain
        QTest::addColumn<QSize>("plain");
        QTest::addColumn<QString>("where");
        const QString mail = u"frmMailSend"_s;
        const QString sms = u"frmSMSSend"_s;
        // 메시지 편집, from the work window's 메세지 button.
        const QString library = u"frmMessage"_s;
        QTest::newRow("composer, opening size") << QRect() << false << u""_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer, main maximised")
            << QRect() << true << u""_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer over 주소 조회, opening size")
            << QRect() << false << u"frmSearchAdd"_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer over 주소 조회, main maximised")
            << QRect() << true << u"frmSearchAdd"_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer over a print preview, opening size")
            << QRect() << false << u"FrmTotalPrt"_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer, main at the top-left corner")
            << QRect(0, 0, 784, 642) << false << u""_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer, main at the right edge")
            << QRect(492, 100, 784, 642) << false << u""_s << mail << QSize() << u"below"_s;
        QTest::newRow("composer, main low on the screen")
            << QRect(0, 430, 784, 590) << false << u""_s << mail << QSize() << u"inside"_s;
        QTest::newRow("composer, main low and right")
            << QRect(492, 430, 784, 590) << false << u""_s << mail << QSize() << u"inside"_s;
        QTest::newRow("SMS 보내기, opening size")
            << QRect() << false << u""_s << sms << QSize() << u"below"_s;
        QTest::newRow("SMS 보내기, main maximised")
            << QRect() << true << u""_s << sms << QSize() << u"below"_s;
        QTest::newRow("메시지 편집 from 자동발송관리, opening size")
            << QRect() << false << u"frmSendSet"_s << library << QSize() << u"below"_s;
        QTest::newRow("메시지 편집 from 자동발송관리, main maximised")
            << QRect() << true << u"frmSendSet"_s << library << QSize() << u"below"_s;
        QTest::newRow("수신거부자 등록, opening size")
            << QRect() << false << u""_s << u"frmSpam"_s << QSize() << u"below"_s;
        QTest::newRow("tall window, room left of the main window")
            << QRect(492, 300, 784, 642) << false << u""_s << u""_s << QSize(480, 800) << u"beside"_s;
        QTest::newRow("tall window, room right of the main window")
            << QRect(0, 300, 784, 642) << false << u""_s << u""_s << QSize(480, 800) << u"beside"_s;
        QTest::newRow("window taller than the screen")
            << QRect(300, 200, 784, 642) << false << u""_s << u""_s << QSize(600, 1200) << u"inside"_s;
    }
    void placedClearOfTheBars() {
        QFETCH(QRect, mainAt);
        QFETCH(bool, maximised);
        QFETCH(QString, work);
        QFETCH(QString, opens);
        QFETCH(QSize, plain);
        QFETCH(QString, where);
        MDImain* main = OpenMain();
        QVERIFY(main);
        QWidget* form = work.isEmpty() ? nullptr : ShowWindow(work);
        QVERIFY(work.isEmpty() || form);
        if (maximised) {
            main->showMaximized();
            QTRY_VERIFY(main->width() > 784);
        } else if (!mainAt.isEmpty()) {
            main->resize(mainAt.size());
            main->move(mainAt.topLeft());
            QTRY_COMPARE(main->frameGeometry().topLeft(), mainAt.topLeft());
            QCOMPARE(main->size(), mainAt.size());
        }
        if (opens == u"frmMessage"_s) {
            // The library is modal: looked at while it is up, then closed.
            bool seen = false;
            QTimer::singleShot(0, this, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                if (!shown || shown->objectName() != opens) return;
                seen = true;
                VerifyClearOfTheBars(main, form, shown, where);
                shown->close();
            });
            auto* button = form->findChild<PictureButton*>(u"pctInputMsg"_s);
            QVERIFY(button);
            Release(button);
            QVERIFY2(seen, "메시지 편집 did not open");
            return;
        }
        std::unique_ptr<QWidget> plainWindow;
        QWidget* window = nullptr;
        if (opens == u"frmSMSSend"_s) {
            // From the main window's toolbar.
            Release(main->pctMenuBar->pctMenu(1));
            window = FindForm(opens);
        } else if (!opens.isEmpty()) {
            window = ShowWindow(opens);
        } else {
            plainWindow = std::make_unique<QWidget>();
            plainWindow->resize(plain);
            PlaceBesideMain(plainWindow.get());
            plainWindow->show();
            window = plainWindow.get();
        }
        QVERIFY(window);
        VerifyClearOfTheBars(main, form, window, where);
    }

    // Moments, dates and dashed numbers show whole in their columns, at the
    // program's font, whatever width the column was designed with.
    // Every date box of the program: the part the user clicks takes the
    // digits typed, and the box holds the date they make. The boxes of a
    // reservation are enabled by choosing it first.
    void dateBoxTakesDigits_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("choice"); // the option that enables the box; "" none
        QTest::addColumn<QDateTimeEdit::Section>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // today is 2024-03-10

        const auto year = QDateTimeEdit::YearSection, month = QDateTimeEdit::MonthSection,
                   day = QDateTimeEdit::DaySection;
        QTest::newRow("통계 from") << u"FrmTotalSend"_s << u"DtpDate1"_s << u""_s << month << u"09"_s
                                   << QDate(2024, 9, 1);
        QTest::newRow("통계 to") << u"FrmTotalSend"_s << u"DtpDate2"_s << u""_s << day << u"05"_s
                                 << QDate(2024, 3, 5);
        QTest::newRow("send history from")
            << u"frmSearchSend"_s << u"DtpDate1"_s << u""_s << year << u"2023"_s << QDate(2023, 3, 1);
        QTest::newRow("send history to")
            << u"frmSearchSend"_s << u"DtpDate2"_s << u""_s << month << u"02"_s << QDate(2024, 2, 10);
        QTest::newRow("mail history from")
            << u"frmSearchMail"_s << u"DtpDate1"_s << u""_s << day << u"15"_s << QDate(2024, 3, 15);
        QTest::newRow("mail history to")
            << u"frmSearchMail"_s << u"DtpDate2"_s << u""_s << month << u"11"_s << QDate(2024, 11, 10);
        QTest::newRow("cash from") << u"frmPayment"_s << u"DtpDate1"_s << u""_s << month << u"01"_s
                                   << QDate(2024, 1, 1);
        QTest::newRow("cash to") << u"frmPayment"_s << u"DtpDate2"_s << u""_s << year << u"2023"_s
                                 << QDate(2023, 3, 10);
        QTest::newRow("rule preview day")
            << u"frmSendSet"_s << u"DTPDate"_s << u""_s << month << u"12"_s << QDate(2024, 12, 10);
        QTest::newRow("workbook reservation")
            << u"frmExcelSend"_s << u"DTPicker1"_s << u"Option1"_s << day << u"25"_s << QDate(2024, 3, 25);
        QTest::newRow("SMS reservation")
            << u"frmSMSSend"_s << u"DTPicker1"_s << u"Option1"_s << month << u"04"_s << QDate(2024, 4, 10);
    }
    void dateBoxTakesDigits() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, choice);
        QFETCH(QDateTimeEdit::Section, part);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
        QVERIFY(OpenMain());
        QWidget* form = ShowWindow(window);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form->window()));
        if (!choice.isEmpty()) {
            auto* option = form->findChild<QAbstractButton*>(choice);
            QVERIFY(option);
            QTest::mouseClick(option, Qt::LeftButton);
        }
        auto* dateBox = form->findChild<QDateEdit*>(box);
        QVERIFY(dateBox && dateBox->isVisible() && dateBox->isEnabled());
        QVERIFY(ClickIntoDatePart(dateBox, part, 1)); // between the part's first two digits
        QTest::keyClicks(dateBox, typed);
        QCOMPARE(dateBox->date(), date);
        QCOMPARE(dateBox->text(), date.toString(u"yyyy-MM-dd"_s));
        QVERIFY(m_boxes->boxes().isEmpty());
    }

    void valuesWhole_data() {
        QTest::addColumn<QString>("window"); // "" for the main window's reservations
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::newRow("reservation moment") << u""_s << 0 << u"2026-12-14 11:00:00"_s;
        QTest::newRow("cash entry moment") << u"frmPayment"_s << 0 << u"2026-12-14 11:00:00"_s;
        QTest::newRow("import mobile") << u"frmExcelAdd"_s << 2 << u"010-1234-5678"_s;
        QTest::newRow("import telephone") << u"frmExcelAdd"_s << 3 << u"0505-123-4567"_s;
        QTest::newRow("import birthday") << u"frmExcelAdd"_s << 8 << u"1970-12-28"_s;
        QTest::newRow("import fax") << u"frmExcelAdd"_s << 19 << u"031-1234-5678"_s;
        QTest::newRow("refused number") << u"frmSpam"_s << 1 << u"010-1234-5678"_s;
    }
    void valuesWhole() {
        QFETCH(QString, window);
        QFETCH(int, col);
        QFETCH(QString, value);
        MDImain* main = OpenMain();
        QVERIFY(main);
        FlexGrid* grid = main->FG;
        if (!window.isEmpty()) {
            QWidget* form = ShowWindow(window);
            QVERIFY(form);
            grid = form->findChild<FlexGrid*>(window == u"frmSpam"_s ? u"vsSpam"_s : u"FG"_s);
        }
        QVERIFY(grid);
        const int row = grid->Rows();
        grid->SetRows(row + 1);
        grid->SetTextMatrix(row, col, value);
        QTest::qWait(0);
        const QRect cell = grid->visualRect(grid->model()->index(row - grid->FixedRows(), col));
        // The text inside the cell's margins, as the grid draws it.
        QVERIFY2(
            cell.width() >= grid->fontMetrics().horizontalAdvance(value) + 6,
            qPrintable(u"%1 < %2"_s.arg(cell.width()).arg(grid->fontMetrics().horizontalAdvance(value) + 6)));
    }
    // 전송내역 조회 searched with a long message of a large sending listed,
    // the main window at its opening size and maximised: the counts 건수,
    // 완료, 에러 and 미확인 lie whole inside the list's visible width with the
    // list scrolled to its left edge, their captions and values uncut and
    // clear of the vertical scroll bar; the message gives up width for them
    // and shows whole in its tooltip where it is cut. The work window
    // narrowed below its opening size, the message stops giving up width at
    // 80 pixels, so that its start stays readable, and the counts keep
    // theirs: the list scrolls to them then.
    void sendHistoryCountsInView_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("narrowed"); // then the work window narrowed as far as it goes
        QTest::newRow("opening size") << false << false;
        QTest::newRow("maximised") << true << false;
        QTest::newRow("narrowed below its opening size") << false << true;
    }
    void sendHistoryCountsInView() {
        QFETCH(bool, maximised);
        QFETCH(bool, narrowed);
        Clock::SetNow(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
        const QString message = u"연말 감사 인사드립니다. 한 해 동안 보내주신 성원에 깊이 감사드리며 "
                                "새해에도 변함없는 관심 부탁드립니다."_s;
        // 60,000 sent, 20,000 delivered, 40,000 not accepted of which 15,000
        // are not known yet: 에러 25,000, 미확인 15,000.
        QVERIFY(ExecSql(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                        "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) VALUES ('u1', "
                        "'2026-12-14 09:30:15', ?, '2', 60000, '0', 0, 40000, 20000, "
                        "'2026-12-14 09:30:15', '2026-12-14 10:02:47')"_s,
                        {message}));
        QVERIFY(ExecSql(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 15000) "
                        "INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                        "SELECT 'u1', '2026-12-14 09:30:15', i, '2', '010' || (10000000 + i), '' FROM n"_s));
        // Earlier sendings below it: more rows than the list shows, so its
        // vertical scroll bar takes its width.
        QVERIFY(ExecSql(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 39) "
                        "INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                        "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                        "SELECT 'u1', strftime('%Y-%m-%d %H:%M:%S', '2026-12-13 08:00:00', i || ' minutes'), "
                        "'안내', '1', 3, '0', 0, 0, 3, '', '' FROM n"_s));
        MDImain* main = OpenMain();
        QVERIFY(main);
        if (maximised) {
            main->showMaximized();
            QTRY_COMPARE(main->frameGeometry().width(), main->screen()->availableGeometry().width());
        }
        auto* form = qobject_cast<frmSearchSend*>(ShowWindow(u"frmSearchSend"_s));
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form->window()));
        Release(form->pctSearch);
        QCOMPARE(form->FG->Rows(), 41);
        FlexGrid* grid = form->FG;
        QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
        QHeaderView* header = grid->horizontalHeader();
        QCOMPARE(header->offset(), 0);
        const int margins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QStringList counts{u"60000"_s, u"20000"_s, u"25000"_s, u"15000"_s};
        const auto faults = [&] {
            QStringList found;
            for (int c = 4; c <= 7; ++c) {
                const QString caption = grid->TextMatrix(0, c);
                const int left = header->sectionViewportPosition(c);
                const int right = left + header->sectionSize(c);
                if (left < 0 || right > grid->viewport()->width())
                    found << u"%1 at %2..%3 of %4"_s.arg(caption).arg(left).arg(right).arg(
                        grid->viewport()->width());
                if (header->sectionSize(c) < header->fontMetrics().horizontalAdvance(caption) + margins)
                    found << u"%1 caption cut"_s.arg(caption);
                if (grid->TextMatrix(1, c) != counts.at(c - 4))
                    found << u"%1 reads %2"_s.arg(caption, grid->TextMatrix(1, c));
            }
            return found.join(u"; "_s);
        };
        // Once the list has laid out its columns for the room its scroll
        // bar leaves.
        QTRY_COMPARE(faults(), QString());
        QCOMPARE(ElidedCells(grid, {3}).join(u"; "_s), QString());
        // The message: cut at the opening size, whole in its tooltip.
        const QRect cell = grid->visualRect(grid->model()->index(0, 3));
        if (cell.width() < grid->fontMetrics().horizontalAdvance(message) + 6)
            QCOMPARE(CellToolTip(grid, 1, 3), message);
        else
            QVERIFY(maximised);
        if (!narrowed) return;

        // The work window restored and its right edge dragged as far left as
        // it goes.
        QList<int> countWidths;
        for (int c = 4; c <= 7; ++c)
            countWidths << header->sectionSize(c);
        auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        QVERIFY(frame);
        frame->showNormal();
        QTRY_VERIFY(!frame->isMaximized());
        const int wide = frame->width();
        const QPoint edge(frame->width() - 2, frame->height() / 2);
        QTest::mouseMove(frame, edge); // the frame takes a drag at its edge once the pointer is over it
        QTest::mousePress(frame, Qt::LeftButton, {}, edge);
        QTest::mouseMove(frame, edge - QPoint(wide, 0));
        QTest::mouseRelease(frame, Qt::LeftButton, {}, edge - QPoint(wide, 0));
        QTRY_VERIFY(frame->width() < wide);
        // The columns through 미확인 no longer fit beside the message at its
        // least width: it stops there, and the counts keep their widths.
        QTRY_COMPARE(header->sectionSize(3), 80);
        QVERIFY(header->sectionPosition(3) + 80 + countWidths.at(0) + countWidths.at(1) + countWidths.at(2) +
                    countWidths.at(3) >
                grid->viewport()->width());
        for (int c = 4; c <= 7; ++c)
            QCOMPARE(header->sectionSize(c), countWidths.at(c - 4));
        QCOMPARE(CellToolTip(grid, 1, 3), message);
    }
};

// The offscreen platform given a screen of 1,280 x 1,024 pixels (or the
// size TESSARO_TEST_SCREEN gives) at 96 dpi.
int main(int argc, char* argv[]) {
    const QList<QByteArray> given = qgetenv("TESSARO_TEST_SCREEN").split('x');
    if (given.size() == 2 && given.at(0).toInt() > 0 && given.at(1).toInt() > 0) {
        kScreenWidth = given.at(0).toInt();
        kScreenHeight = given.at(1).toInt();
    }
    const QString config =
        QDir::temp().filePath(u"tessaro-screen-%1.json"_s.arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )") +
                   QByteArray::number(kScreenWidth) + R"(, "height": )" + QByteArray::number(kScreenHeight) +
                   R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    int result = 0;
    {
        QApplication app(argc, argv);
        TestWorkWindowFit test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    QFile::remove(config);
    return result;
}

#include "tst_workwindowfit.moc"
