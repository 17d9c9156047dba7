// Today's reservations in the main window's grid FG: listed by the load, and
// listed again after every sending that found any.

#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/webpane.h"
#include "server/globals.h"
#include "shell/MDImain.h"
#include "shell/database.h"
#include "shell/startupwork.h"
#include "shell/windowprocs.h"
#include "sms/modSMSSend.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Inserts one tblSend row with the values bound by position in column order, and returns whether
// the insert ran so the caller can QVERIFY it.
bool AddPage(const QString& user, const QString& sendTime, const QString& text, const QString& level,
             int count, const QString& setTime) {
    QSqlQuery q(gDBCon());
    q.prepare(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, SetTime) "
              "VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (const QVariant& v : QVariantList{user, sendTime, text, level, count, setTime})
        q.addBindValue(v);
    return q.exec();
}

// One line per data row, columns 0, 1 and 2 joined by '|', fixed rows skipped.
QStringList Lines(const FlexGrid* grid) {
    QStringList out;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 1) + u'|' + grid->TextMatrix(r, 2);
    return out;
}

} // namespace

class TestReserveGrid : public QObject {
    Q_OBJECT
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;

    // A sending with no connection: recorded, nothing answered.
    static void Send(const QString& level, const QString& sendTime, const QString& setTime, int recipients) {
        clsSendInfo info;
        for (int i = 0; i < recipients; ++i) {
            auto m = std::make_shared<clsSendObject>();
            m->SetSendTime(setTime);
            m->SetSendTarget(u"0101234%1"_s.arg(i, 4, 10, QLatin1Char('0')));
            m->SetCallBackNo(u"021234567"_s);
            m->SendMessage(u"예약 안내"_s);
            info.Regist(m);
        }
        QString moment = sendTime;
        QCOMPARE(SendSMS(info, level, moment, u"예약 안내"_s), 0);
    }

private slots:
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        // Fixes "now" at 2024-03-10 09:00, the day the reservations are compared against.
        Clock::SetNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0, 0)));
        gUserID = u"u1"_s;
        WebPane::SetFetching(false);
        m_boxes = new MsgBoxRecorder;
        // Clears any auto-send rule so it cannot affect the sendings.
        SetAutoSendRule({});
    }
    void cleanup() {
        // Forms and MDImain go first, with their deferred deletes flushed, before the recorder and
        // the home are deleted and the clock reset.
        CloseAllForm(true);
        delete FindForm(u"MDImain"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_boxes;
        Clock::Reset();
        delete m_home;
    }

    void loadListsTodaysReservations() {
        QVERIFY(
            AddPage(u"u1"_s, u"2024-03-10 08:00:01"_s, u"둘째 면"_s, u"2"_s, 3, u"2024-03-10 18:00:00"_s));
        // Inserted second but sent one second earlier, this page is expected first in the grid.
        QVERIFY(AddPage(u"u1"_s, u"2024-03-10 08:00:00"_s, u"첫 면"_s, u"2"_s, 3, u"2024-03-10 18:00:00"_s));
        QVERIFY(
            AddPage(u"u1"_s, u"2024-03-10 07:00:00"_s, u"workbook"_s, u"4"_s, 1, u"2024-03-10 19:00:00"_s));
        // The level-4 page and u2's page are not listed: two data rows plus the header make three.
        QVERIFY(AddPage(u"u2"_s, u"2024-03-10 07:30:00"_s, u"other"_s, u"2"_s, 1, u"2024-03-10 19:00:00"_s));
        auto* main = Form<MDImain>();
        QCOMPARE(main->FG->Rows(), 3);
        QCOMPARE(Lines(main->FG),
                 (QStringList{u"2024-03-10 18:00:00|첫 면|3"_s, u"2024-03-10 18:00:00|둘째 면|3"_s}));
        QCOMPARE(main->FG->TextMatrix(0, 1), u"메시지 내용"_s);

        // A same-text reservation sent now is listed with the earlier ones,
        // with its page as its text.
        Send(u"2"_s, u"2024-03-10 09:00:00"_s, u"2024-03-10 20:00:00"_s, 2);
        QCOMPARE(Lines(main->FG),
                 (QStringList{u"2024-03-10 18:00:00|첫 면|3"_s, u"2024-03-10 18:00:00|둘째 면|3"_s,
                              u"2024-03-10 20:00:00|예약 안내"_s + QString(71, u' ') + u"|2"_s}));
    }

    void noReservationLeavesTheGrid() {
        auto* main = Form<MDImain>();
        QCOMPARE(main->FG->Rows(), 1);
        // A hand-added row that a relisting would wipe.
        main->FG->AddItem(u"shown before\tkept\t1"_s);
        // An immediate sending: nothing of today is reserved.
        Send(u"1"_s, u"2024-03-10 09:00:00"_s, u"2024-03-10 09:00:00"_s, 1);
        QCOMPARE(Lines(main->FG), QStringList{u"shown before|kept|1"_s});
    }
};

QTEST_MAIN(TestReserveGrid)
#include "tst_reservegrid.moc"
