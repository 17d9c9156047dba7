// The sender part and the label options of the label screen as a user meets
// them: stored sender sets chosen in the list, edited, offered for saving and
// deleted; the logo box with its file dialog; the option lists and the
// quantity; the clear button and the window's close.

#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "filechoices.h"
#include "filesizelimit.h"
#include "msgboxrecorder.h"
#include "pickerhost.h"
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "history/frmSearchSend.h"
#include "labels/frmDMPrint.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/inifile.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/PictureMenuBar.h"
#include "shell/WorkWindow.h"
#include "shell/database.h"
#include "shell/endprogram.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSave = u"발신자주소를 저장하시겠습니까?"_s;
const QString kName = u"발신자주소를 입력하시오"_s;
const QString kDelete = u"정말로 삭제하시겠습니까?"_s;
// The box of a save whose logo path the settings file did not take, up to
// its cause: then what to do, and the file named with its reason.
const QString kSettingsUnwritten = u"발신자주소를 저장하지 못했습니다.\r"
                                   "설정 파일에 로고 경로를 쓰지 못했습니다.\r"_s;
const QString kReadOnlyLines = u"설정 파일이나 그 폴더가 읽기 전용입니다.\r"
                               "설정 파일에 쓸 수 있게 한 후 다시 저장하십시오.\r"_s;
const QString kFullLines = u"디스크가 가득 찼거나 파일 크기 제한에 걸려 설정 파일에 쓸 수 없습니다.\r"
                           "디스크에 빈 공간을 만든 후 다시 저장하십시오.\r"_s;

// The user's choice in a list: the list opened, the item reached with the
// keys and taken with Enter.
void PickItem(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
}

// A click on the box of a check box.
void ClickCheck(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Replaces the text of a box as the user does: all selected and deleted,
// then typed.
void Retype(QLineEdit* box, const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Home);
    TypeText(box, text);
}

QImage Picture(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QStringList SetRows() {
    QSqlQuery q(
        u"SELECT SendName, SenderName, Address, Post FROM tblDM WHERE User_ID = 'u1' ORDER BY rowid"_s,
        gDBCon());
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()}
                    .join(u'|');
    return rows;
}

QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

class tst_labeloptions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void load();
    void loadWithoutSets();
    void setChoice();
    void unreadableLogo();
    void logoBox_data();
    void logoBox();
    void remove_data();
    void remove();
    void options_data();
    void options();
    void addressKind();
    void postRoundTrip_data();
    void postRoundTrip();
    void clearOffersTypedValues();
    void clearUnchanged();
    void clearWithoutSets();
    void failedSaveKeepsTheTyped_data();
    void failedSaveKeepsTheTyped();
    void keptWindowInFront_data();
    void keptWindowInFront();
    void unload_data();
    void unload();
    void unloadWhileEnding();

private:
    // The sets 본사 (red logo, 400 × 200) and 지점 (no logo) of u1, and one of u2.
    void StoreSets();
    void Open();
    QString Quant() const { return m_w->txtQuant->text(); }
    QString Inputs() const {
        return QStringList{m_w->txtSenderName->text(), m_w->txtAddress->text(), m_w->mskPost->displayText()}
            .join(u'|');
    }
    QString LogoDir() const { return m_home->path() + u"/logo"_s; }
    QByteArray SettingsText() const {
        QFile file(m_home->iniFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    FileChoices* m_files = nullptr;
    QPointer<MDImain> m_main;
    QPointer<frmDMPrint> m_w;
};

void tst_labeloptions::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    LoadSqlFixture(u"labels_addressbook.sql"_s);
    gUserID = u"u1"_s;
    QVERIFY(QDir().mkpath(LogoDir()));
    QVERIFY(Picture(400, 200, Qt::red).save(LogoDir() + u"/red.bmp"_s));
    QVERIFY(Picture(30, 60, Qt::blue).save(LogoDir() + u"/blue.jpg"_s));
    QFile broken(LogoDir() + u"/broken.jpg"_s);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    m_boxes = new MsgBoxRecorder;
    m_files = new FileChoices;
    RegisterDMPrintWindow();
    m_main = Form<MDImain>();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void tst_labeloptions::cleanup() {
    // A window left with changed inputs offers to save them as it closes.
    m_boxes->allowAny(MsgResult::No);
    CloseAllForm(true);
    delete m_main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterWindow(u"frmDMPrint"_s);
    UnregisterWindow(u"frmSearchSend"_s);
    frmSocket::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_files;
    m_files = nullptr;
    delete m_boxes;
    m_boxes = nullptr;
    gUserID.clear();
    delete m_home;
    m_home = nullptr;
}

void tst_labeloptions::StoreSets() {
    const QString insert =
        u"INSERT INTO tblDM (SendName, SenderName, Address, Post, User_ID) VALUES (?, ?, ?, ?, ?)"_s;
    QVERIFY(ExecSql(insert, {u"본사"_s, u"홍길동"_s, u"서울 중구 'A' 빌딩"_s, u"100-011"_s, u"U1"_s}));
    QVERIFY(ExecSql(insert, {u"남의 세트"_s, u"x"_s, u"x"_s, u"___-___"_s, u"u2"_s}));
    QVERIFY(ExecSql(insert, {u"지점"_s, u"이순신"_s, u"부산 중구"_s, u"___-___"_s, u"u1"_s}));
    SetIniValue(m_home->iniFile(), u"DM_IMAGE"_s, u"IMG_본사"_s, LogoDir() + u"/red.bmp"_s);
}

void tst_labeloptions::Open() {
    QAction* item = m_main->MainMenu->findChild<QAction*>(u"mnuDM"_s);
    QVERIFY(item);
    item->trigger();
    m_w = qobject_cast<frmDMPrint*>(FindForm(u"frmDMPrint"_s));
    QVERIFY(m_w);
    QVERIFY(QTest::qWaitForWindowExposed(m_w));
}

void tst_labeloptions::load() {
    StoreSets();
    Open();
    QCOMPARE(Items(m_w->cmbSendName), (QStringList{u"본사"_s, u"지점"_s}));
    QCOMPARE(m_w->cmbSendName->currentIndex(), 0);
    QCOMPARE(Inputs(), u"홍길동|서울 중구 'A' 빌딩|100-011"_s);
    QVERIFY(m_w->chkLogo->isChecked());
    QCOMPARE(m_w->txtLogoFile->text(), LogoDir() + u"/red.bmp"_s);
    // The picture whole for the labels, scaled to fit on the screen.
    QCOMPARE(m_w->LogoImage().size(), QSize(400, 200));
    QCOMPARE(m_w->LogoImage().pixelColor(0, 0), QColor(Qt::red));
    const QPixmap shown = m_w->picLogo->pixmap();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.width() <= m_w->picLogo->width() && shown.height() <= m_w->picLogo->height());
    QVERIFY(m_files->requests.isEmpty());
    QVERIFY(m_boxes->texts().isEmpty());
    QVERIFY(!m_w->SenderChanged);
    for (QWidget* input : std::initializer_list<QWidget*>{
             m_w->cmbSendName, m_w->txtSenderName, m_w->txtAddress, m_w->mskPost, m_w->chkLogo,
             m_w->cmbPrtFlag, m_w->cmbEnvelope, m_w->cmbAddress, m_w->pctDelete, m_w->pctPrt})
        QVERIFY2(input->isEnabled(), qPrintable(input->objectName()));
}

void tst_labeloptions::loadWithoutSets() {
    Open();
    QCOMPARE(m_w->cmbSendName->count(), 0);
    QCOMPARE(m_w->cmbSendName->currentIndex(), -1);
    QCOMPARE(Inputs(), u"||___-___"_s);
    QVERIFY(!m_w->chkLogo->isChecked());
    QVERIFY(m_w->LogoImage().isNull());
    QVERIFY(!m_w->SenderChanged);
}

void tst_labeloptions::setChoice() {
    StoreSets();
    Open();
    // Unchanged inputs: no question; a set without logo clears the box, the
    // path and the picture.
    IdleCount = 3;
    PickItem(m_w->cmbSendName, 1);
    QCOMPARE(IdleCount, 0);
    QVERIFY(m_boxes->texts().isEmpty());
    QCOMPARE(Inputs(), u"이순신|부산 중구|___-___"_s);
    QVERIFY(!m_w->chkLogo->isChecked());
    QCOMPARE(m_w->txtLogoFile->text(), QString());
    QVERIFY(m_w->LogoImage().isNull());
    QVERIFY(m_w->picLogo->pixmap().isNull());

    // Changed inputs: the question first, then the chosen set with its logo,
    // ticked without a dialog.
    TypeText(m_w->txtSenderName, u"님"_s);
    QVERIFY(m_w->SenderChanged);
    m_boxes->expect(MsgResult::No);
    PickItem(m_w->cmbSendName, 0);
    QCOMPARE(m_boxes->texts(), QStringList{kSave});
    QCOMPARE(Inputs(), u"홍길동|서울 중구 'A' 빌딩|100-011"_s);
    QVERIFY(m_w->chkLogo->isChecked());
    QCOMPARE(m_w->LogoImage().size(), QSize(400, 200));
    QVERIFY(m_files->requests.isEmpty());
    QVERIFY(!m_w->SenderChanged);
    QCOMPARE(SetRows().size(), 2);
}

// A stored path that gives no picture: no picture at all (never the one of
// the set shown before), the path kept, the box ticked.
void tst_labeloptions::unreadableLogo() {
    StoreSets();
    SetIniValue(m_home->iniFile(), u"DM_IMAGE"_s, u"IMG_지점"_s, u"C:\\로고\\logo.bmp"_s);
    Open();
    QVERIFY(!m_w->LogoImage().isNull());
    PickItem(m_w->cmbSendName, 1);
    QVERIFY(m_w->LogoImage().isNull());
    QVERIFY(m_w->picLogo->pixmap().isNull());
    QCOMPARE(m_w->txtLogoFile->text(), u"C:\\로고\\logo.bmp"_s);
    QVERIFY(m_w->chkLogo->isChecked());
    QVERIFY(m_files->requests.isEmpty());
}

void tst_labeloptions::logoBox_data() {
    QTest::addColumn<bool>("logoFolder"); // the program folder has "logo"
    QTest::addColumn<QString>("answer");  // the file chosen, under the logo folder
    QTest::addColumn<QSize>("picture");   // the picture loaded, invalid for none

    QTest::newRow("a picture") << true << u"blue.jpg"_s << QSize(30, 60);
    QTest::newRow("cancelled") << true << QString() << QSize();
    QTest::newRow("not a picture") << true << u"broken.jpg"_s << QSize();
    QTest::newRow("no logo folder") << false << u"blue.jpg"_s << QSize(30, 60);
}

void tst_labeloptions::logoBox() {
    QFETCH(bool, logoFolder);
    QFETCH(QString, answer);
    QFETCH(QSize, picture);
    QString folder = LogoDir();
    if (!logoFolder) {
        folder = m_home->path() + u"/pictures"_s;
        QVERIFY(QDir().rename(LogoDir(), folder));
    }
    const QString chosen = answer.isEmpty() ? QString() : folder + u'/' + answer;
    m_files->answers << chosen;
    Open();
    QVERIFY(!m_w->SenderChanged);

    ClickCheck(m_w->chkLogo);
    QVERIFY(m_w->chkLogo->isChecked());
    QCOMPARE(m_files->requests.size(), 1);
    const FileDialogRequest request = m_files->requests.first();
    QCOMPARE(request.kind, FileDialogRequest::Kind::Open);
    QCOMPARE(request.title, u"Open File"_s);
    QCOMPARE(request.filter, u"그림 파일 (*.bmp *.jpg *.gif)"_s);
    if (logoFolder)
        QCOMPARE(request.folder, LogoDir());
    else
        QVERIFY(request.folder != LogoDir());
    QCOMPARE(m_w->txtLogoFile->text(), chosen);
    QCOMPARE(m_w->LogoImage().isNull(), !picture.isValid());
    if (picture.isValid()) {
        QCOMPARE(m_w->LogoImage().size(), picture);
        QVERIFY(!m_w->picLogo->pixmap().isNull());
    }
    QVERIFY(m_w->SenderChanged);

    // Unticking empties the path and the picture without a dialog.
    m_w->SenderChanged = false;
    ClickCheck(m_w->chkLogo);
    QVERIFY(!m_w->chkLogo->isChecked());
    QCOMPARE(m_w->txtLogoFile->text(), QString());
    QVERIFY(m_w->LogoImage().isNull());
    QVERIFY(m_w->picLogo->pixmap().isNull());
    QCOMPARE(m_files->requests.size(), 1);
    QVERIFY(m_w->SenderChanged);
}

void tst_labeloptions::remove_data() {
    QTest::addColumn<bool>("sets");
    QTest::addColumn<int>("answer"); // MsgResult, or -1 for no question
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("rows");

    QTest::newRow("yes") << true << int(MsgResult::Yes) << QStringList{u"지점"_s} << 1;
    QTest::newRow("no") << true << int(MsgResult::No) << QStringList{u"본사"_s, u"지점"_s} << 2;
    QTest::newRow("empty list") << false << -1 << QStringList() << 0;
}

void tst_labeloptions::remove() {
    QFETCH(bool, sets);
    QFETCH(int, answer);
    QFETCH(QStringList, items);
    QFETCH(int, rows);
    if (sets) StoreSets();
    Open();
    if (answer >= 0) m_boxes->expect(MsgResult(answer));
    TypeText(m_w->txtAddress, u" 3층"_s); // unsaved changes: still no save question
    const QString inputs = Inputs();
    IdleCount = 4;
    Release(m_w->pctDelete);
    QCOMPARE(IdleCount, 0);
    QCOMPARE(m_boxes->texts(), answer >= 0 ? QStringList{kDelete} : QStringList());
    QCOMPARE(Items(m_w->cmbSendName), items);
    QCOMPARE(SetRows().size(), rows);
    QCOMPARE(Inputs(), inputs);
    QVERIFY(m_w->SenderChanged);
    if (answer == int(MsgResult::Yes)) {
        // Nothing is chosen now, and a second press asks nothing.
        QCOMPARE(m_w->cmbSendName->currentIndex(), -1);
        QCOMPARE(GetIniValue(m_home->iniFile(), u"DM_IMAGE"_s, u"IMG_본사"_s), LogoDir() + u"/red.bmp"_s);
        Release(m_w->pctDelete);
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(SetRows().size(), 1);
    }
}

void tst_labeloptions::options_data() {
    QTest::addColumn<bool>("deselect"); // 201's mark clicked off first
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("typed");  // typed into txtQuant when it takes typing
    QTest::addColumn<int>("sheetAfter"); // the sheet kind chosen after, or -1
    QTest::addColumn<QString>("quant");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("발신, 소봉투") << false << 1 << 0 << QString() << -1 << u"14"_s << true;
    QTest::newRow("발신, 대봉투") << false << 1 << 1 << QString() << -1 << u"6"_s << true;
    QTest::newRow("발신, 엽서") << false << 1 << 2 << QString() << -1 << u"24"_s << true;
    QTest::newRow("발신, typed") << false << 1 << 0 << u"30"_s << -1 << u"30"_s << true;
    QTest::newRow("발신, typed, then 대봉투") << false << 1 << 0 << u"30"_s << 1 << u"6"_s << true;
    QTest::newRow("발신/수신 after 발신 counts the marks")
        << true << 0 << 2 << QString() << -1 << u"7"_s << false;
    QTest::newRow("수신 after 발신 counts the marks") << true << 2 << 0 << QString() << -1 << u"7"_s << false;
    QTest::newRow("수신, then another sheet") << true << 2 << 0 << QString() << 1 << u"7"_s << false;
}

void tst_labeloptions::options() {
    QFETCH(bool, deselect);
    QFETCH(int, mode);
    QFETCH(int, sheet);
    QFETCH(QString, typed);
    QFETCH(int, sheetAfter);
    QFETCH(QString, quant);
    QFETCH(bool, enabled);
    Open();
    ClickNode(m_w->TV, 2);
    QCOMPARE(Quant(), u"8"_s);
    const int row = GridRowOf(m_w->FG, 201);
    if (deselect) ClickCell(m_w->FG, row, kDmColMark);
    // Through 발신 first, so the other modes must count again.
    PickItem(m_w->cmbPrtFlag, 1);
    PickItem(m_w->cmbEnvelope, sheet);
    if (mode != 1) PickItem(m_w->cmbPrtFlag, mode);
    if (!typed.isEmpty()) Retype(m_w->txtQuant, typed);
    if (sheetAfter >= 0) PickItem(m_w->cmbEnvelope, sheetAfter);
    QCOMPARE(Quant(), quant);
    QCOMPARE(m_w->txtQuant->isEnabled(), enabled);
    // The marks stay as they were.
    QCOMPARE(m_w->FG->TextMatrix(row, kDmColMark), deselect ? u"×"_s : u"○"_s);
}

// The address kind marks every row again (toggled marks replaced), counts
// again, also over a typed quantity of 발신, and switches the columns.
void tst_labeloptions::addressKind() {
    Open();
    ClickNode(m_w->TV, 2);
    ClickCell(m_w->FG, GridRowOf(m_w->FG, 201), kDmColMark);
    PickItem(m_w->cmbPrtFlag, 1);
    Retype(m_w->txtQuant, u"50"_s);

    PickItem(m_w->cmbAddress, 1);
    QCOMPARE(Quant(), u"1"_s); // 207 alone has a home address
    QStringList marks;
    for (int r = 1; r < m_w->FG->Rows(); ++r)
        marks << m_w->FG->TextMatrix(r, kDmColMark);
    QCOMPARE(marks,
             (QStringList{u"×"_s, u"×"_s, u"×"_s, u"×"_s, u"×"_s, u"×"_s, u"×"_s, u"○"_s, u"×"_s, u"×"_s}));
    for (int c = kDmColPost; c <= kDmColOffAddress; ++c)
        QCOMPARE(m_w->FG->ColHidden(c), c > kDmColAddress);

    PickItem(m_w->cmbAddress, 0);
    QCOMPARE(Quant(), u"8"_s);
    QCOMPARE(m_w->FG->TextMatrix(GridRowOf(m_w->FG, 201), kDmColMark), u"○"_s);
    QVERIFY(m_w->FG->ColHidden(kDmColAddress));
    QVERIFY(!m_w->FG->ColHidden(kDmColOffAddress));
    QVERIFY(m_w->txtQuant->isEnabled());
}

void tst_labeloptions::postRoundTrip_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // The untouched box's placeholder is no post code: it is stored empty.
    QTest::newRow("untouched") << QString() << u"___-___"_s << QString();
    QTest::newRow("whole") << u"123456"_s << u"123-456"_s << u"123-456"_s;
    QTest::newRow("partial") << u"12"_s << u"12_-___"_s << u"12_-___"_s;
}

// The post code is stored as the box shows it (empty for the untouched box)
// and comes back the same.
void tst_labeloptions::postRoundTrip() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    StoreSets();
    Open();
    Retype(m_w->mskPost, typed);
    QCOMPARE(m_w->mskPost->displayText(), shown);
    QVERIFY(m_w->SenderChanged);
    m_boxes->expect(MsgResult::Yes);
    m_boxes->expectText(u"우편"_s);
    PickItem(m_w->cmbSendName, 1);
    QCOMPARE(m_boxes->texts(), (QStringList{kSave, kName}));
    QCOMPARE(SetRows().last(), u"우편|홍길동|서울 중구 'A' 빌딩|"_s + stored);
    QCOMPARE(Items(m_w->cmbSendName), (QStringList{u"본사"_s, u"지점"_s, u"우편"_s}));
    QCOMPARE(m_w->cmbSendName->currentIndex(), 1);
    QCOMPARE(m_w->mskPost->displayText(), u"___-___"_s);
    PickItem(m_w->cmbSendName, 2);
    QCOMPARE(m_w->mskPost->displayText(), shown);
    // The new set took the logo of the inputs.
    QVERIFY(m_w->chkLogo->isChecked());
    QCOMPARE(m_w->LogoImage().size(), QSize(400, 200));
}

// Changed inputs are offered as typed before the clear empties them; then the
// first set loads without a second offer.
void tst_labeloptions::clearOffersTypedValues() {
    StoreSets();
    Open();
    ClickNode(m_w->TV, 2);
    PickItem(m_w->cmbSendName, 1);
    TypeText(m_w->txtAddress, u" 2층"_s);
    Retype(m_w->mskPost, u"612020"_s);
    m_boxes->expect(MsgResult::Yes);
    m_boxes->expectText(u"새 세트"_s);
    Release(m_w->pctCancel);
    QCOMPARE(m_boxes->texts(), (QStringList{kSave, kName}));
    QCOMPARE(SetRows().last(), u"새 세트|이순신|부산 중구 2층|612-020"_s);
    QCOMPARE(Items(m_w->cmbSendName).last(), u"새 세트"_s);
    QCOMPARE(m_w->cmbSendName->currentIndex(), 0);
    QCOMPARE(Inputs(), u"홍길동|서울 중구 'A' 빌딩|100-011"_s);
    QVERIFY(m_w->chkLogo->isChecked());
    QCOMPARE(m_w->FG->Rows(), 1);
    QCOMPARE(Quant(), u"0"_s);
    QVERIFY(!m_w->SenderChanged);
}

void tst_labeloptions::clearUnchanged() {
    StoreSets();
    Open();
    PickItem(m_w->cmbSendName, 1);
    PickItem(m_w->cmbPrtFlag, 1);
    Release(m_w->pctCancel);
    QVERIFY(m_boxes->texts().isEmpty());
    QCOMPARE(m_w->cmbSendName->currentIndex(), 0);
    QCOMPARE(Inputs(), u"홍길동|서울 중구 'A' 빌딩|100-011"_s);
    QCOMPARE(m_w->cmbPrtFlag->currentIndex(), 0);
    QCOMPARE(Quant(), u"0"_s);
    QVERIFY(!m_w->txtQuant->isEnabled());
}

// With no set yet, the typed sender is offered for saving before the clear
// empties it; No lets it go.
void tst_labeloptions::clearWithoutSets() {
    Open();
    TypeText(m_w->txtSenderName, u"홍"_s);
    TypeText(m_w->txtAddress, u"서울"_s);
    Retype(m_w->mskPost, u"123456"_s);
    m_boxes->expect(MsgResult::No);
    Release(m_w->pctCancel);
    QCOMPARE(m_boxes->texts(), QStringList{kSave});
    QCOMPARE(m_boxes->pending(), 0);
    QCOMPARE(Inputs(), u"||___-___"_s);
    QVERIFY(!m_w->SenderChanged);
    QCOMPARE(SetRows().size(), 0);
}

void tst_labeloptions::failedSaveKeepsTheTyped_data() {
    QTest::addColumn<bool>("sets");     // 본사 (shown) and 지점 stored
    QTest::addColumn<QString>("cause"); // why the settings file takes no logo path; "" writable
    QTest::addColumn<QString>("action");
    for (const QString& cause : {u"read-only"_s, u"full"_s, QString()})
        for (const QString& action : {u"닫기"_s, u"취소"_s, u"보내는 사람"_s})
            QTest::addRow("%s, %s", cause.isEmpty() ? "writable" : qPrintable(cause), qPrintable(action))
                << true << cause << action;
    QTest::newRow("no set yet, read-only, 취소") << false << u"read-only"_s << u"취소"_s;
    QTest::newRow("no set yet, full, 닫기") << false << u"full"_s << u"닫기"_s;
    QTest::newRow("no set yet, writable, 취소") << false << QString() << u"취소"_s;
}

// A typed sender and logo offered for saving by 닫기, 취소 or the choice of
// another set, saved under a new name while the settings file cannot take
// the logo path: the box names the file, and the window stays with every
// input as typed (the recipients too, as the clear is held back), nothing
// stored. Once the file takes it, the same action saves what was typed and
// goes on.
void tst_labeloptions::failedSaveKeepsTheTyped() {
    QFETCH(bool, sets);
    QFETCH(QString, cause);
    QFETCH(QString, action);
    if (sets) StoreSets();
    const QString settings = m_home->iniFile();
    if (cause == u"full"_s) {
        // The settings file outgrows the database's files, so that a limit
        // at its size stops its rewrite and no write of the database.
        qint64 largest = 0;
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
            largest = std::max(largest, QFileInfo(m_home->databaseFile() + suffix).size());
        QFile file(settings);
        QVERIFY(file.open(QIODevice::Append));
        file.write("; " + QByteArray(largest + (1 << 20), 'x') + "\n");
    }
    Open();
    ClickNode(m_w->TV, 2);
    const int listed = m_w->FG->Rows();
    QVERIFY(listed > 1);
    Retype(m_w->txtSenderName, u"김철수"_s);
    Retype(m_w->txtAddress, u"부산 해운대구 'A' 빌딩"_s);
    Retype(m_w->mskPost, u"612020"_s);
    if (m_w->chkLogo->isChecked()) ClickCheck(m_w->chkLogo);
    const QString logo = LogoDir() + u"/blue.jpg"_s;
    m_files->answers << logo;
    ClickCheck(m_w->chkLogo);
    const QString typed = u"김철수|부산 해운대구 'A' 빌딩|612-020"_s;
    QCOMPARE(Inputs(), typed);
    const QStringList items = Items(m_w->cmbSendName);
    const QStringList stored = SetRows();
    const QByteArray settingsBefore = SettingsText();

    const auto act = [this, &action] {
        if (action == u"닫기"_s)
            Release(m_w->pctExit);
        else if (action == u"취소"_s)
            Release(m_w->pctCancel);
        else
            PickItem(m_w->cmbSendName, 1);
    };
    if (!cause.isEmpty()) {
        const QFileDevice::Permissions writable = QFile::permissions(settings);
        m_boxes->expect(MsgResult::Yes);
        m_boxes->expectText(u"새 세트"_s);
        m_boxes->expect(MsgResult::OK);
        {
            std::optional<FileSizeLimit> noRoom;
            if (cause == u"full"_s)
                noRoom.emplace(settingsBefore.size());
            else
                QVERIFY(
                    QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            act();
        }
        QCoreApplication::processEvents();
        QVERIFY(IsFormLoaded(u"frmDMPrint"_s));
        QVERIFY(m_w && m_w->isVisible());
        QCOMPARE(Inputs(), typed);
        QCOMPARE(m_w->txtLogoFile->text(), logo);
        QVERIFY(m_w->chkLogo->isChecked());
        QCOMPARE(m_w->LogoImage().size(), QSize(30, 60));
        QCOMPARE(Items(m_w->cmbSendName), items);
        QCOMPARE(m_w->cmbSendName->currentIndex(), sets ? 0 : -1);
        QCOMPARE(m_w->FG->Rows(), listed);
        QVERIFY(m_w->SenderChanged);
        QCOMPARE(SetRows(), stored);
        QCOMPARE(SettingsText(), settingsBefore);
        QCOMPARE(m_boxes->pending(), 0);
        QCOMPARE(m_boxes->texts().mid(0, 2), (QStringList{kSave, kName}));
        QCOMPARE(m_boxes->boxes().size(), 2);
        const MsgBoxRequest told = m_boxes->boxes().last();
        const QString named =
            kSettingsUnwritten + (cause == u"full"_s ? kFullLines : kReadOnlyLines) + settings + u": "_s;
        QVERIFY2(told.text.startsWith(named) && told.text.size() > named.size(), qPrintable(told.text));
        QCOMPARE(told.buttons, MsgButtons::OKOnly);
        QCOMPARE(told.icon, MsgIcon::Information);
        QCOMPARE(told.title, u"확인"_s);

        // The cause gone, the same action saves what was typed.
        QVERIFY(QFile::setPermissions(settings, writable));
        m_boxes->clear();
    }
    m_boxes->expect(MsgResult::Yes);
    m_boxes->expectText(u"새 세트"_s);
    act();
    QCOMPARE(m_boxes->texts(), (QStringList{kSave, kName}));
    QCOMPARE(SetRows(), stored + QStringList{u"새 세트|"_s + typed});
    QCOMPARE(GetIniValue(settings, u"DM_IMAGE"_s, u"IMG_새_세트"_s), logo);
    if (action == u"닫기"_s) {
        QTRY_VERIFY(!IsFormLoaded(u"frmDMPrint"_s));
        return;
    }
    QCOMPARE(Items(m_w->cmbSendName), items + QStringList{u"새 세트"_s});
    QVERIFY(!m_w->SenderChanged);
    if (action == u"취소"_s) {
        // The first set loads: 본사, or the one just saved.
        QCOMPARE(m_w->FG->Rows(), 1);
        QCOMPARE(m_w->cmbSendName->currentIndex(), 0);
        QCOMPARE(Inputs(), sets ? u"홍길동|서울 중구 'A' 빌딩|100-011"_s : typed);
        QCOMPARE(m_w->txtLogoFile->text(), sets ? LogoDir() + u"/red.bmp"_s : logo);
    } else {
        QCOMPARE(m_w->FG->Rows(), listed);
        QCOMPARE(m_w->cmbSendName->currentIndex(), 1);
        QCOMPARE(Inputs(), u"이순신|부산 중구|___-___"_s);
        QVERIFY(!m_w->chkLogo->isChecked());
    }
}

void tst_labeloptions::keptWindowInFront_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("닫기") << u"닫기"_s;
    QTest::newRow("the window's close keys") << u"Ctrl+F4"_s;
    QTest::newRow("the main window closed, 아니요") << u"main window"_s;
    QTest::newRow("another set") << u"보내는 사람"_s;
    QTest::newRow("the menu: another work window") << u"menu"_s;
}

// A save that fails on the way out of the screen (the settings file
// read-only, its box answered on the screen by Enter) keeps the screen as
// the one in front: the active window of the work area, over the start
// pane, with everything typed, whichever road led to the save. Closing the
// main window and answering 아니요 leaves the main window up with it, and a
// menu's other work window does not open over it.
void tst_labeloptions::keptWindowInFront() {
    QFETCH(QString, road);
    ScriptedPeer peer;
    frmSocket::Load();
    ConnectServer(peer.host(), peer.port());
    QTRY_VERIFY(IsConnected());
    RegisterSearchSendWindow();
    StoreSets();
    Open();
    ClickNode(m_w->TV, 2);
    const int listed = m_w->FG->Rows();
    Retype(m_w->txtSenderName, u"김철수"_s);
    Retype(m_w->txtAddress, u"부산 해운대구"_s);
    const QString typed = u"김철수|부산 해운대구|100-011"_s;
    QCOMPARE(Inputs(), typed);
    auto* frame = qobject_cast<QMdiSubWindow*>(m_w->parentWidget());
    QVERIFY(frame);
    const auto inFront = [this] {
        const QPoint centre = m_w->FG->mapToGlobal(m_w->FG->rect().center());
        QWidget* shown = m_main->childAt(m_main->mapFromGlobal(centre));
        return shown && (shown == m_w || m_w->isAncestorOf(shown));
    };
    QVERIFY(inFront());
    QVERIFY(QFile::setPermissions(m_home->iniFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    if (road == u"main window"_s) m_boxes->expect(MsgResult::No);
    m_boxes->expect(MsgResult::Yes);
    m_boxes->expectText(u"새 세트"_s);
    m_boxes->expectKey(Qt::Key_Return);
    if (road == u"닫기"_s) {
        Release(m_w->pctExit);
    } else if (road == u"Ctrl+F4"_s) {
        m_w->txtAddress->setFocus();
        QTest::keyClick(m_w->txtAddress, Qt::Key_F4, Qt::ControlModifier);
    } else if (road == u"main window"_s) {
        // What Alt+F4 asks of the window.
        m_main->close();
    } else if (road == u"보내는 사람"_s) {
        PickItem(m_w->cmbSendName, 1);
    } else {
        QAction* item = m_main->MainMenu->findChild<QAction*>(u"mnuSearch_Send"_s);
        QVERIFY(item && item->isEnabled());
        item->trigger();
    }
    QCoreApplication::processEvents();

    QCOMPARE(m_boxes->pending(), 0);
    QVERIFY2(m_boxes->texts().last().startsWith(kSettingsUnwritten + kReadOnlyLines),
             qPrintable(m_boxes->texts().last()));
    QVERIFY(IsFormLoaded(u"frmDMPrint"_s));
    QVERIFY(!IsFormLoaded(u"frmSearchSend"_s));
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->isMinimized());
    QVERIFY(!m_main->pctMain->isVisible());
    QCOMPARE(m_main->MDIClient->activeSubWindow(), frame);
    QVERIFY(frame->isVisible() && m_w->isVisible());
    QVERIFY(inFront());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main));
    QCOMPARE(Inputs(), typed);
    QCOMPARE(m_w->FG->Rows(), listed);
    QVERIFY(m_w->SenderChanged);
    // Typing goes on in the screen.
    m_w->txtAddress->setFocus();
    QTest::keyClicks(m_w->txtAddress, u" 1F"_s);
    QCOMPARE(m_w->txtAddress->text(), u"부산 해운대구 1F"_s);
}

void tst_labeloptions::unload_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("toolbar");  // toolbar item 0 in place of pctExit
    QTest::addColumn<bool>("readOnly"); // the settings file, which holds the set's logo path already
    QTest::newRow("exit button, changed") << true << false << false;
    QTest::newRow("toolbar, changed") << true << true << false;
    QTest::newRow("exit button, unchanged") << false << false << false;
    QTest::newRow("exit button, changed, the logo path held by a read-only file") << true << false << true;
}

void tst_labeloptions::unload() {
    QFETCH(bool, changed);
    QFETCH(bool, toolbar);
    QFETCH(bool, readOnly);
    StoreSets();
    const QByteArray settings = SettingsText();
    if (readOnly)
        QVERIFY(
            QFile::setPermissions(m_home->iniFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Open();
    if (changed) {
        TypeText(m_w->txtSenderName, u" 대표"_s);
        m_boxes->expect(MsgResult::Yes);
        m_boxes->expectText(u"본사"_s);
        m_boxes->expect(MsgResult::Yes); // the name is in use: overwrite
    }
    Release(toolbar ? m_w->pctMenuBar->pctMenu(0) : m_w->pctExit);
    QTRY_VERIFY(!IsFormLoaded(u"frmDMPrint"_s));
    QCOMPARE(m_boxes->pending(), 0);
    QCOMPARE(m_boxes->boxes().size(), changed ? 2 : 0);
    QCOMPARE(SetRows().first(), changed ? u"본사|홍길동 대표|서울 중구 'A' 빌딩|100-011"_s
                                        : u"본사|홍길동|서울 중구 'A' 빌딩|100-011"_s);
    QCOMPARE(SettingsText(), settings);
    QVERIFY(m_main->pctMain->isVisible());
}

// While the program ends, the window closes without the offer.
void tst_labeloptions::unloadWhileEnding() {
    StoreSets();
    Open();
    TypeText(m_w->txtSenderName, u" 대표"_s);
    EndProgramRecorder end;
    EndProgram();
    UnloadForm(m_w);
    QTRY_VERIFY(!IsFormLoaded(u"frmDMPrint"_s));
    QVERIFY(m_boxes->texts().isEmpty());
    QCOMPARE(end.exits(), 1);
}

QTEST_MAIN(tst_labeloptions)
#include "tst_labeloptions.moc"
