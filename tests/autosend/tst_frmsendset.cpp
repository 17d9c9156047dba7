// The rule window as a user meets it: the editor's lists and switches, the
// message pick, the save tests, input, change, delete and the on/off save,
// loading a listed rule, and the preview. The message library is replaced
// by a test function; message boxes are answered by the recorder.

#include "autosendfixture.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"
#include "valuesreadfault.h"

#include "autosend/frmSendSet.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"
#include "sms/frmMessage.h"
#include "sms/messagepages.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The user's choice in a list: the item selected, then its click.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Typed text: ASCII key by key, Hangul as the input method commits it.
void Type(QLineEdit* box, const QString& text) {
    box->clear();
    box->setFocus();
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(box, QString(c));
        } else {
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QCoreApplication::sendEvent(box, &event);
        }
    }
}

QPoint CellCentre(FlexGrid* grid, int row, int col) {
    return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
}

QStringList Items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

int Count(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
}

QStringList Column(FlexGrid* grid, int col) {
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

} // namespace

class TestFrmSendSet : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<frmSendSet> w;
    QStringList m_libraryStarts;
    int m_libraryCount = 0;
    QStringList m_libraryPages;

    void Open() {
        w = std::make_unique<frmSendSet>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // A rule typed into the editor: daily at 09:30 to the contacts of 친구.
    void TypeRule(const QString& name, const QString& message = u"안녕하세요"_s) {
        Type(w->txtSendName, name);
        Type(w->txtTarget, u"친구들"_s);
        Choose(w->Combo1[0], 1);
        Type(w->Text3[0], u"친구"_s);
        Type(w->txtTime, u"09"_s);
        Type(w->txtMinute, u"30"_s);
        m_libraryCount = 1;
        m_libraryPages = {message};
        Release(w->pctInputMsg);
    }

    // Clicks the list's row in the name column.
    void ClickRow(int row) {
        QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, row, 1));
    }

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadAutoSendBook();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        Clock::SetNow(QDateTime(QDate(2020, 3, 15), QTime(9, 0)));
        m_libraryStarts.clear();
        m_libraryCount = 0;
        m_libraryPages.clear();
        gMsgPage[1] = u"지난 메세지"_s;
        SetRuleLibraryOpener([this](const QString& start) {
            m_libraryStarts << start;
            gMsgPageCount = m_libraryCount;
            for (int i = 1; i <= 3; ++i)
                gMsgPage[i] = m_libraryPages.value(i - 1);
            return m_libraryCount;
        });
    }
    void cleanup() {
        w.reset();
        SetRuleLibraryOpener({});
        m_boxes.reset();
        Clock::Reset();
        gUserID.clear();
        m_home.reset();
    }

    void intervals_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QStringList>("periods");
        QStringList monthDays;
        for (int d = 1; d <= 28; ++d)
            monthDays << QString::number(d) + u"일"_s;
        monthDays << u"말일"_s;
        QTest::newRow("매일") << 0 << QStringList{u"매일"_s} << QStringList{u"일전"_s, u"일후"_s};
        QTest::newRow("매주") << 1 << QStringList{u"일요일"_s, u"월요일"_s, u"화요일"_s, u"수요일"_s,
                                                  u"목요일"_s, u"금요일"_s, u"토요일"_s}
                              << QStringList{u"전주"_s, u"금주"_s, u"다음주"_s};
        QTest::newRow("매월") << 2 << monthDays << QStringList{u"전월"_s, u"당월"_s, u"익월"_s};
    }
    void intervals() {
        QFETCH(int, interval);
        QFETCH(QStringList, days);
        QFETCH(QStringList, periods);
        Open();
        Choose(w->cmbInterval, interval);
        QCOMPARE(Items(w->cmbSendDate), days);
        QCOMPARE(Items(w->cmbFromTo), periods);
        QCOMPARE(w->cmbSendDate->currentIndex(), 0);
        QCOMPARE(w->cmbFromTo->currentIndex(), 0);
        // Without a date condition only the day count of a daily rule shows.
        QCOMPARE(w->Text3[2]->isVisible(), interval == 0);
        QVERIFY(!w->cmbFromTo->isVisible());
        QVERIFY(!w->Label11_1->isVisible());
        Choose(w->Combo1[2], 1);
        QCOMPARE(w->Text3[2]->isVisible(), interval == 0);
        QVERIFY(w->cmbFromTo->isVisible());
        QVERIFY(w->Label11_1->isVisible());
        Choose(w->Combo1[2], 0);
        QVERIFY(!w->Text3[2]->isVisible());
        QVERIFY(!w->cmbFromTo->isVisible());
    }

    void editorSwitches() {
        Open();
        // No date field among the attribute kinds; only there in the date list.
        QCOMPARE(Items(w->Combo1[0]), (QStringList{QString(), u"그룹"_s, u"회사명"_s, u"직위"_s, u"성별"_s,
                                                   u"점수"_s, u"메모"_s, u"주소"_s}));
        QCOMPARE(Items(w->Combo1[2]), (QStringList{QString(), u"생년월일"_s, u"결혼기념일"_s, u"가입일"_s}));

        // Weekly to monthly: day and period back to their first items.
        Choose(w->cmbInterval, 1);
        Choose(w->cmbSendDate, 3);
        Choose(w->cmbFromTo, 2);
        Choose(w->cmbInterval, 2);
        QCOMPARE(w->cmbSendDate->currentText(), u"1일"_s);
        QCOMPARE(w->cmbFromTo->currentText(), u"전월"_s);

        // Condition 2 chosen with condition 1 empty moves up.
        Type(w->Text3[0], u"x"_s);
        Choose(w->Combo1[1], 2);
        QCOMPARE(w->Combo1[0]->currentText(), u"회사명"_s);
        QCOMPARE(w->Combo1[1]->currentIndex(), 0);
        QVERIFY(w->Text3[0]->text().isEmpty());
        QVERIFY(w->Text3[0]->isEnabled());
        QVERIFY(!w->Text3[1]->isEnabled());

        // The operator of a fixed kind never moves; a number field's cycles.
        QTest::mouseClick(w->cmdCompare[0], Qt::LeftButton);
        QCOMPARE(w->cmdCompare[0]->text(), u"="_s);
        Choose(w->Combo1[0], 5); // 점수
        const QStringList cycle{u"<"_s, u"<="_s, u">"_s, u">="_s, u"="_s};
        for (int k = 0; k < 5; ++k) {
            QTest::mouseClick(w->cmdCompare[0], Qt::LeftButton);
            QCOMPARE(w->cmdCompare[0]->text(), cycle.at(k));
            QCOMPARE(w->OpCode()[0], (k + 1) % 5);
        }
        QTest::mouseClick(w->cmdCompare[0], Qt::LeftButton);
        Type(w->Text3[0], u"30"_s);
        // Another kind empties the value and resets the operator.
        Choose(w->Combo1[0], 6); // 메모
        QVERIFY(w->Text3[0]->text().isEmpty());
        QCOMPARE(w->cmdCompare[0]->text(), u"="_s);
        QCOMPARE(w->OpCode()[0], 0);

        // Letters are dropped in the digit boxes; value boxes take any text.
        Type(w->txtTime, u"a1b2c"_s);
        QCOMPARE(w->txtTime->text(), u"12"_s);
        Type(w->Text3[1], u"abc"_s);
        QCOMPARE(w->Text3[1]->text(), QString());
        Choose(w->Combo1[1], 1);
        Type(w->Text3[1], u"a folder name longer than fifteen"_s);
        QCOMPARE(w->Text3[1]->text().size(), 15);
    }

    void messagePick() {
        Open();
        // A new rule starts from the last pick; a cancel changes nothing.
        m_libraryCount = 0;
        Release(w->pctInputMsg);
        QCOMPARE(m_libraryStarts, QStringList{QString()});
        QVERIFY(w->RuleMessage().isEmpty());
        // Two pages come back joined.
        m_libraryCount = 2;
        m_libraryPages = {u"첫 장"_s, u"둘째 장"_s};
        Release(w->pctInputMsg);
        QCOMPARE(w->RuleMessage(), u"첫 장둘째 장"_s);
        // The next pick starts from the rule's message; a close keeps it.
        m_libraryCount = 0;
        Release(w->pctInputMsg);
        QCOMPARE(m_libraryStarts.last(), u"첫 장둘째 장"_s);
        QCOMPARE(w->RuleMessage(), u"첫 장둘째 장"_s);
    }

    void libraryRowOfTheEditor() {
        // The library's own opening for the rule editor: count reset, box 1
        // from the start text or the last pick.
        SetRuleLibraryOpener({});
        gMsgPageCount = 2;
        frmMessage* form = LoadMessageLibrary(MsgLibraryCaller::RuleEditor, u"규칙 메세지"_s);
        QVERIFY(form);
        QCOMPARE(gMsgPageCount, 0);
        QCOMPARE(form->txtMessage.at(0)->toPlainText(), u"규칙 메세지"_s);
        form->close();
        form = LoadMessageLibrary(MsgLibraryCaller::RuleEditor);
        QCOMPARE(form->txtMessage.at(0)->toPlainText(), u"지난 메세지"_s);
        form->close();
    }

    void saveTests_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString day = u"발송일을 입력하시오."_s;
        QTest::newRow("no name") << u"txtSendName"_s << QString() << 0 << u"발송명을 입력하시오."_s
                                 << u"txtSendName"_s;
        QTest::newRow("no target") << u"txtTarget"_s << QString() << 0 << u"대상을 입력하시오."_s
                                   << u"txtTarget"_s;
        QTest::newRow("daily, no hour") << u"txtTime"_s << QString() << 0 << day << u"txtTime"_s;
        QTest::newRow("daily, hour 24") << u"txtTime"_s << u"24"_s << 0 << day << u"txtTime"_s;
        QTest::newRow("daily, minute 60") << u"txtMinute"_s << u"60"_s << 0 << day << u"txtTime"_s;
        QTest::newRow("weekly, no minute") << u"txtMinute"_s << QString() << 1 << day << u"cmbSendDate"_s;
        QTest::newRow("monthly, hour 24") << u"txtTime"_s << u"24"_s << 2 << day << u"cmbSendDate"_s;
        QTest::newRow("no message") << u"message"_s << QString() << 0 << u"메세지를 입력하시오."_s
                                    << QString();
        QTest::newRow("userB's name, other case")
            << u"txtSendName"_s << u"BIRTHDAY"_s << 0 << u"발송명이 중복됩니다."_s << QString();
    }
    void saveTests() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, interval);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Open();
        TypeRule(u"규칙"_s, field == u"message"_s ? QString() : u"안녕"_s);
        if (field == u"message"_s) QVERIFY(w->RuleMessage().isEmpty());
        Choose(w->cmbInterval, interval);
        if (auto* box = w->findChild<QLineEdit*>(field)) box->setText(text);
        QWidget* before = QApplication::focusWidget();
        m_boxes->expect(MsgResult::OK);
        QVERIFY(!w->SaveRule());
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);
        if (focus.isEmpty())
            QCOMPARE(QApplication::focusWidget(), before);
        else
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE User_ID = 'userA'"_s), 0);
    }

    void inputTwiceAndPadding() {
        Open();
        TypeRule(u"  "_s); // a name of blanks is a name
        Type(w->txtTime, u"7"_s);
        Type(w->txtMinute, u"5"_s);
        Release(w->pctInput);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE sendTime = '10705' AND SendName = '  '"_s),
                 1);
        QCOMPARE(Column(w->FG, 1), QStringList{u"  "_s});
        QCOMPARE(w->txtRow->text(), u"1"_s);
        QCOMPARE(w->FG->TextMatrix(1, 3), u"매일 07:05"_s);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctInput);
        QCOMPARE(m_boxes->texts(), QStringList{u"발송명이 중복됩니다."_s});
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend"_s), 2);
    }

    void changeAndDelete() {
        Open();
        TypeRule(u"인사"_s);
        Release(w->pctInput);
        TypeRule(u"다른"_s);
        Release(w->pctInput);
        ExecSql(u"INSERT INTO tblAutoSendDetail VALUES ('2020-03-16', '2020-03-15', '인사', 3, 'userA')"_s);

        // Unchanged name: one rule, its detail row kept.
        ClickRow(1);
        QCOMPARE(w->txtSendName->text(), u"인사"_s);
        Type(w->txtTarget, u"바뀐 대상"_s);
        Release(w->pctChange);
        QCOMPARE(
            Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '인사' AND Target = '바뀐 대상'"_s), 1);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendDetail WHERE SendName = '인사'"_s), 1);

        // A refused change keeps the stored rule.
        Type(w->txtTarget, QString());
        m_boxes->expect(MsgResult::OK);
        Release(w->pctChange);
        QCOMPARE(m_boxes->texts(), QStringList{u"대상을 입력하시오."_s});
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '인사'"_s), 1);

        // A rename onto another rule's name is refused.
        Type(w->txtTarget, u"대상"_s);
        Type(w->txtSendName, u"다른"_s);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctChange);
        QCOMPARE(m_boxes->texts().last(), u"발송명이 중복됩니다."_s);

        // A failing insert is undone whole; the box shows the database's text.
        ExecSql(u"CREATE TRIGGER refuse BEFORE INSERT ON tblAutoSend WHEN NEW.SendName = '거부' "
                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_s);
        Type(w->txtSendName, u"거부"_s);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctChange);
        QVERIFY(m_boxes->texts().last().contains(u"refused by test"_s));
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '인사'"_s), 1);
        // The changed rule was stored anew: it is listed last.
        QCOMPARE(Column(w->FG, 1), (QStringList{u"다른"_s, u"인사"_s}));

        // A rename carries the detail rows along.
        Type(w->txtSendName, u"새 인사"_s);
        Release(w->pctChange);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendDetail WHERE SendName = '새 인사'"_s), 1);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '인사'"_s), 0);
        QCOMPARE(w->LoadedRule(), u"새 인사"_s);

        // Delete: No changes nothing; Yes removes the rule, its rows and its list row.
        m_boxes->expect(MsgResult::No);
        Release(w->pctDelete);
        QCOMPARE(m_boxes->boxes().last().title, ProgramTitle());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '새 인사'"_s), 1);
        m_boxes->expect(MsgResult::Yes);
        Release(w->pctDelete);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '새 인사'"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendDetail"_s), 0);
        QCOMPARE(Column(w->FG, 1), QStringList{u"다른"_s});
        QVERIFY(w->txtRow->text().isEmpty());
        QVERIFY(w->txtSendName->text().isEmpty());
        // Nothing loaded: change and delete ask and do nothing.
        const int boxes = int(m_boxes->boxes().size());
        Release(w->pctDelete);
        Release(w->pctChange);
        QCOMPARE(int(m_boxes->boxes().size()), boxes);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend"_s), 2);
    }

    void onOffSave() {
        Open();
        TypeRule(u"인사"_s);
        Release(w->pctInput);
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Checked));
        Release(w->pctCancel);
        // A click on the box unticks it and loads the row's rule.
        QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, 1, 0));
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Unchecked));
        QCOMPARE(w->txtSendName->text(), u"인사"_s);
        // Only the box column is editable.
        QCOMPARE(w->FG->Editable(), 2);
        QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, 1, 1));
        QCOMPARE(w->FG->Editable(), 0);
        IdleCount = 7;
        Release(w->pctSave);
        QCOMPARE(IdleCount, 7);
        QCOMPARE(Count(u"SELECT UseFlag FROM tblAutoSend WHERE SendName = '인사'"_s), 0);
        QCOMPARE(Count(u"SELECT UseFlag FROM tblAutoSend WHERE SendName = 'Birthday'"_s), 1);
    }

    void loadAndList() {
        SendRule monthly = BlankRule(u"월간"_s, u"151230"_s);
        monthly.Interval = kIntervalMonthly;
        monthly.Target = u"월"_s;
        monthly.message = u"월 메세지"_s;
        SendRule weekly = BlankRule(u"주간"_s, u"41400"_s);
        weekly.Interval = kIntervalWeekly;
        weekly.ConditionBit = false;
        weekly.condition1 = u"점수"_s;
        weekly.value1 = u"5"_s;
        weekly.CompareValue0 = u"1"_s;
        weekly.condition2 = u"메모"_s;
        weekly.Value2 = u"vip"_s;
        weekly.CompareValue1 = u"3"_s;
        weekly.condition3 = u"생년월일"_s;
        weekly.Value4 = u"2"_s;
        SendRule gone = BlankRule(u"지운항목"_s, u"10930"_s);
        gone.condition1 = u"없는항목"_s;
        gone.value1 = u"3"_s;
        SendRule last = BlankRule(u"말일"_s, u"291830"_s);
        last.Interval = kIntervalMonthly;
        SendRule odd = BlankRule(u"이상"_s, u"10930"_s);
        odd.Interval = 5;
        SendRule damaged = BlankRule(u"손상"_s, u"1"_s);
        for (const SendRule& r : {monthly, weekly, gone, last, odd, damaged})
            QVERIFY(InsertSendRule(r));
        Open();
        // A damaged send time is listed as it is stored.
        QCOMPARE(Column(w->FG, 3), (QStringList{u"매월 15일 12:30"_s, u"수요일 14:00"_s, u"매일 09:30"_s,
                                                u"매월 마지막날 18:30"_s, u" 09:30"_s, u"1"_s}));

        ClickRow(1);
        QCOMPARE(w->cmbSendDate->currentIndex(), 14);
        QCOMPARE(w->txtTime->text(), u"12"_s);
        QCOMPARE(w->txtMinute->text(), u"30"_s);
        QCOMPARE(w->txtRow->text(), u"1"_s);

        ClickRow(2);
        QCOMPARE(w->cmbInterval->currentText(), u"매주"_s);
        QCOMPARE(w->Combo2->currentText(), u"OR"_s);
        QCOMPARE(w->Combo1[0]->currentText(), u"점수"_s);
        QCOMPARE(w->Text3[0]->text(), u"5"_s);
        QCOMPARE(w->cmdCompare[0]->text(), u"<"_s);
        QCOMPARE(w->cmdCompare[1]->text(), u">"_s);
        QCOMPARE(w->OpCode()[1], 3);
        QCOMPARE(w->cmbFromTo->currentText(), u"다음주"_s);
        QCOMPARE(w->cmbSendDate->currentText(), u"수요일"_s);

        // A kind that is gone shows the empty kind, not the previous rule's.
        ClickRow(3);
        QCOMPARE(w->Combo1[0]->currentIndex(), 0);
        QCOMPARE(w->cmdCompare[0]->text(), u"="_s);
        QCOMPARE(w->Combo2->currentText(), u"AND"_s);

        QAbstractItemModelTester listTester(w->FG->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester previewTester(w->FG1->model(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        w->chkView->setChecked(true);
        Release(w->pctView[0]);
    }

    void preview() {
        // A: three contacts of 자동 with valid numbers; B: 동창 (one bad number).
        SendRule a = BlankRule(u"A"_s);
        a.Target = u"a"_s;
        a.condition1 = u"회사명"_s;
        a.value1 = u"abc corp"_s;
        a.message = u"A 메세지"_s;
        SendRule b = BlankRule(u"B"_s);
        b.Target = u"b"_s;
        b.condition1 = u"그룹"_s;
        b.value1 = u"동창"_s;
        b.message = u"B 메세지"_s;
        QVERIFY(InsertSendRule(a));
        QVERIFY(InsertSendRule(b));
        ExecSql(u"UPDATE tblMyMdb SET handphone = '02-123-4567' WHERE ID = 110"_s);
        Open();
        QCOMPARE(w->lblListCount->text(), u"0 건"_s);
        QCOMPARE(w->DTPDate->date(), QDate(2020, 3, 15));

        w->chkView->setChecked(true);
        Release(w->pctView[0]);
        QCOMPARE(Column(w->FG1, 0), (QStringList{u"c370"_s, u"c371"_s, u"c373"_s, u"Carol"_s, u"이민호"_s}));
        QCOMPARE(w->lblListCount->text(), u"3 건"_s);
        QCOMPARE(w->txtSendName->text(), u"B"_s);
        QCOMPARE(w->FG1->TextMatrix(1, 1), u"2020-03-15"_s);
        QCOMPARE(w->FG1->TextMatrix(1, 2).trimmed(), u"A 메세지"_s);

        // The editor's message, not the stored one, for a saved rule.
        w->chkView->setChecked(false);
        m_libraryCount = 1;
        m_libraryPages = {u"[성명]님\r\n반갑습니다"_s};
        Release(w->pctInputMsg);
        Release(w->pctView[0]);
        QCOMPARE(w->FG1->TextMatrix(1, 2).trimmed(), u"Carol님\r반갑습니다"_s);
        QCOMPARE(gMsgPage[1], u"B 메세지"_s);

        // An unknown name: nothing, no box.
        Type(w->txtSendName, u"없는규칙"_s);
        Release(w->pctView[0]);
        QCOMPARE(w->FG1->Rows(), 1);
        QCOMPARE(w->lblListCount->text(), u"3 건"_s);
        // An empty name: "자료가 없습니다." after the grid was cut back.
        Type(w->txtSendName, QString());
        m_boxes->expect(MsgResult::OK);
        Release(w->pctView[0]);
        QCOMPARE(m_boxes->texts(), QStringList{u"자료가 없습니다."_s});

        // The editor's new rule: previewed, nothing stored, list unchanged.
        ClearEditor();
        TypeRule(u"새 규칙"_s, u"새 메세지"_s);
        Release(w->pctView[1]);
        // 친구: five contacts, three of them without a valid mobile number.
        QCOMPARE(Column(w->FG1, 0), (QStringList{u"김철수"_s, u"홍길동"_s}));
        QCOMPARE(w->lblListCount->text(), u"5 건"_s);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSend WHERE SendName = '새 규칙'"_s), 0);
        QCOMPARE(Column(w->FG, 1), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(gMsgPage[1], u"새 메세지"_s);
        QVERIFY(w->LoadedRule().isEmpty());

        // A stored name: the duplicate box; a row written meanwhile stays.
        Type(w->txtSendName, u"a"_s);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctView[1]);
        QCOMPARE(m_boxes->texts().last(), u"발송명이 중복됩니다."_s);
        QCOMPARE(w->FG1->Rows(), 1);
    }

    // The preview lists contacts only for a date the rule sends on, as the
    // start-up run decides: a Saturday rule previewed for a Wednesday, and a
    // rule whose send time is damaged, list nobody.
    void previewOnlyOnSendingDays_data() {
        QTest::addColumn<QString>("sendTime");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("listed");
        const QStringList abc{u"c370"_s, u"c371"_s, u"c373"_s};
        QTest::newRow("Saturday rule on a Saturday") << u"70930"_s << QDate(2020, 3, 21) << abc;
        QTest::newRow("Saturday rule on a Wednesday") << u"70930"_s << QDate(2020, 3, 18) << QStringList();
        QTest::newRow("damaged send time on a Saturday") << u"7"_s << QDate(2020, 3, 21) << QStringList();
    }
    void previewOnlyOnSendingDays() {
        QFETCH(QString, sendTime);
        QFETCH(QDate, date);
        QFETCH(QStringList, listed);
        SendRule rule = BlankRule(u"토요일"_s, sendTime);
        rule.Interval = kIntervalWeekly;
        rule.condition1 = u"회사명"_s;
        rule.value1 = u"abc corp"_s;
        QVERIFY(InsertSendRule(rule));
        Open();
        w->DTPDate->setDate(date);
        w->chkView->setChecked(true);
        Release(w->pctView[0]);
        QCOMPARE(Column(w->FG1, 0), listed);
        QCOMPARE(w->lblListCount->text(), QString::number(listed.size()) + u" 건"_s);
    }

    // The contacts' values behind the merge cannot be read, at once, at the
    // first row or part-way: the preview says why and lists nobody, rather
    // than a "**" for each value, and its count is that of no rows, not the
    // last preview's; read again, it lists each contact's own message.
    void previewWithUnreadValues_data() { AddValuesFaultRows(); }
    void previewWithUnreadValues() {
        QFETCH(ValuesFault, fault);
        SendRule rule = BlankRule(u"인사"_s);
        rule.condition1 = u"회사명"_s;
        rule.value1 = u"abc corp"_s;
        rule.message = u"[성명]님 [메모] 확인"_s;
        QVERIFY(InsertSendRule(rule));
        // 메모 is userA's field2; part-way the read stops at 371.
        for (const int id : {370, 371, 373})
            QVERIFY(
                ExecSql(u"INSERT INTO tblFieldValue (ID, field2) VALUES (?, ?)"_s, {id, u"M%1"_s.arg(id)}));
        const QStringList listed{u"c370"_s, u"c371"_s, u"c373"_s};
        Open();
        w->chkView->setChecked(true);
        Release(w->pctView[0]);
        QCOMPARE(Column(w->FG1, 0), listed);
        QCOMPARE(w->lblListCount->text(), u"3 건"_s);

        QVERIFY(BreakValuesRead(fault, 371));
        m_boxes->expect(MsgResult::OK);
        Release(w->pctView[0]);
        QCOMPARE(m_boxes->texts(), QStringList{u"주소록 정보를 읽지 못해 대상자를 표시할 수 없습니다.\r"_s +
                                               ValuesFaultReason(fault)});
        QCOMPARE(w->FG1->Rows(), 1);
        QCOMPARE(w->lblListCount->text(), u"0 건"_s);

        QVERIFY(MendValuesRead(fault));
        Release(w->pctView[0]);
        QCOMPARE(Column(w->FG1, 0), listed);
        QCOMPARE(w->FG1->TextMatrix(2, 2).trimmed(), u"c371님 M371 확인"_s);
        QCOMPARE(w->lblListCount->text(), u"3 건"_s);
    }

    // The rule's date typed part by part in any order, then the preview
    // pressed while the box still has the focus: the preview is for the date
    // typed, or the last day of its month.
    void typedDateIsPreviewed_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("date");
        QTest::newRow("day past February's end") << QStringList{u"M02"_s, u"d31"_s} << u"2020-02-29"_s;
        QTest::newRow("day first, then a longer month")
            << QStringList{u"M02"_s, u"d30"_s, u"M03"_s} << u"2020-03-30"_s;
        QTest::newRow("29, a common year, then the leap year again")
            << QStringList{u"M02"_s, u"d29"_s, u"y2021"_s, u"y2020"_s} << u"2020-02-29"_s;
        QTest::newRow("29, then a common year")
            << QStringList{u"M02"_s, u"d29"_s, u"y2021"_s} << u"2021-02-28"_s;
    }
    void typedDateIsPreviewed() {
        QFETCH(QStringList, steps);
        QFETCH(QString, date);
        SendRule rule = BlankRule(u"매일"_s);
        rule.condition1 = u"회사명"_s;
        rule.value1 = u"abc corp"_s;
        QVERIFY(InsertSendRule(rule));
        Open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->chkView->setChecked(true);
        QVERIFY(TypeDateParts(w->DTPDate, steps));
        Release(w->pctView[0]);
        QVERIFY(w->DTPDate->hasFocus());
        QCOMPARE(Column(w->FG1, 1), QStringList(3, date));
        QCOMPARE(w->DTPDate->text(), date);
    }

    void rowWrittenDuringThePreviewBoxStays() {
        Open();
        TypeRule(u"Birthday"_s);
        // The duplicate box is answered after a delivery result is written.
        SetMsgBoxPresenter([](const MsgBoxRequest&) {
            ExecSql(u"INSERT INTO tblAutoSendDetail VALUES ('2020-03-16', '2020-03-15', 'x', 1, 'userA')"_s);
            return MsgResult::OK;
        });
        Release(w->pctView[1]);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendDetail WHERE SendName = 'x'"_s), 1);
    }

private:
    void ClearEditor() { Release(w->pctCancel); }
};

QTEST_MAIN(TestFrmSendSet)
#include "tst_frmsendset.moc"
