// The SMTP server chooser as a user meets it: the rows, a pick by double
// click, a close without a pick, and a target that went away.
#include "pickerhost.h"

#include "mail/frmSMTP.h"
#include "platform/flexgrid.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/windowprocs.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class tst_frmSMTP : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test function, so the font substitutes are in place for each chooser
    // the tests create.
    void initTestCase() { InstallFontSubstitutes(); }
    void rows();
    void pickFillsTheTargetAndCloses();
    void closeChangesNothing();
    void destroyedTargetIsLeftAlone();
};

// Expects a caption row plus twelve provider rows, with every host short enough for the settings
// box and a placeholder name or the documentation address.
void tst_frmSMTP::rows() {
    QPointer<frmSMTP> chooser = Form<frmSMTP>();
    QCOMPARE(chooser->windowTitle(), u"SMTP 서버 선택"_s);
    FlexGrid* grid = chooser->FG;
    QCOMPARE(grid->Rows(), 13);
    QCOMPARE(grid->Cols(), 2);
    QCOMPARE(grid->TextMatrix(0, 0), u"서비스 회사"_s);
    QCOMPARE(grid->TextMatrix(0, 1), u"SMTP 서버"_s);
    QStringList providers;
    QSet<QString> hosts;
    QStringList unitel;
    for (int r = 1; r < grid->Rows(); ++r) {
        providers << grid->TextMatrix(r, 0);
        hosts << grid->TextMatrix(r, 1);
        if (grid->TextMatrix(r, 0) == u"유니텔"_s) unitel << grid->TextMatrix(r, 1);
        // Each fits the settings window's 20-character server box.
        QVERIFY(grid->TextMatrix(r, 1).size() <= 20);
        // Placeholders only: a reserved name or a documentation address.
        QVERIFY(grid->TextMatrix(r, 1).endsWith(u".example"_s) || grid->TextMatrix(r, 1) == u"192.0.2.25"_s);
    }
    QCOMPARE(providers,
             (QStringList{u"코넷"_s, u"두루넷"_s, u"하나로"_s, u"샤크/신비로"_s, u"엘림넷"_s, u"하이텔"_s,
                          u"천리안"_s, u"나우누리"_s, u"유니텔"_s, u"유니텔"_s, u"유니텔"_s, u"드림라인"_s}));
    // hosts is a set, so a size of 12 proves that all twelve rows carry different hosts, even the
    // three rows that share one provider caption.
    QCOMPARE(hosts.size(), 12);
    // One of the rows for the repeated provider carries the documentation address rather than a
    // name ending in ".example".
    QVERIFY(unitel.contains(u"192.0.2.25"_s));
    UnloadForm(chooser);
}

void tst_frmSMTP::pickFillsTheTargetAndCloses() {
    // The port box shares a parent with the host box, so its unchanged text shows that only the
    // widget given to SetTarget is written.
    QWidget settings;
    auto* host = new QLineEdit(u"old.example"_s, &settings);
    auto* port = new QLineEdit(u"2525"_s, &settings);
    settings.show();
    QPointer<frmSMTP> chooser = Form<frmSMTP>();
    chooser->SetTarget(host);
    chooser->show();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    // A nonzero start lets the check after the pick show that the double click set IdleCount back
    // to 0.
    IdleCount = 5;
    // The provider column is double-clicked, yet the host from column 1 of the same row lands in
    // the target.
    DoubleClickCell(chooser->FG, 7, 0); // 천리안
    QCOMPARE(host->text(), u"mx.chollian.example"_s);
    QCOMPARE(port->text(), u"2525"_s);
    QCOMPARE(IdleCount, 0);
    // The chooser is destroyed after the pick, so the QPointer goes null once that happens, and no
    // frmSMTP may then remain loaded.
    QTRY_VERIFY(!chooser);
    QVERIFY(!IsLoaded<frmSMTP>());
}

void tst_frmSMTP::closeChangesNothing() {
    QLineEdit host(u"old.example"_s);
    QPointer<frmSMTP> chooser = Form<frmSMTP>();
    chooser->SetTarget(&host);
    chooser->show();
    chooser->close();
    QTRY_VERIFY(!chooser);
    QCOMPARE(host.text(), u"old.example"_s);
}

// The target is deleted while the chooser is open; the pick must still close the chooser without
// touching the gone widget.
void tst_frmSMTP::destroyedTargetIsLeftAlone() {
    auto* host = new QLineEdit;
    QPointer<frmSMTP> chooser = Form<frmSMTP>();
    chooser->SetTarget(host);
    chooser->show();
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    delete host;
    DoubleClickCell(chooser->FG, 7, 1);
    QTRY_VERIFY(!chooser);
}

QTEST_MAIN(tst_frmSMTP)
#include "tst_frmSMTP.moc"
