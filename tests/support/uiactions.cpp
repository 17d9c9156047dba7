#include "uiactions.h"

#include "server/FrmLogIn.h"
#include "shell/MDImain.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "sms/FrmAddMsg.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

void Release(PictureButton* button) {
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

int QueryInt(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    if (!q.prepare(sql)) return -1;
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
}

void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool ExecSql(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    if (!q.prepare(sql)) return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

void WithPrompt(const std::function<void(FrmAddMsg&)>& answer, const std::function<void()>& action) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<FrmAddMsg*>(QApplication::activeModalWidget());
        if (!prompt) return;
        seen = true;
        answer(*prompt);
    });
    action();
    QVERIFY2(seen, "the title prompt did not open");
}

MDImain* LogInThroughDialog(const QString& id, const QString& password) {
    FrmLogIn* login = Form<FrmLogIn>();
    login->show();
    if (!QTest::qWaitForWindowExposed(login)) return nullptr;
    QTest::keyClicks(login->TxtUserID, id);
    QTest::keyClicks(login->TxtUserPWD, password);
    QTest::mouseClick(login->pctLogIn, Qt::LeftButton);
    return qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
}
