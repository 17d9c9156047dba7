// The address-import window: its header, the target folder drop-down and its
// folder menu, loading and the mapping row, and registration end to end
// against a test database.
#include "msgboxrecorder.h"
#include "readwatch.h"
#include "testhome.h"
#include "timebounds.h"
#include "uiactions.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "search/fieldsettings.h"
#include "server/globals.h"
#include "shell/PictureButton.h"
#include "shell/database.h"
#include "shell/foldertree.h"
#include "sms/GroupFolderPopup.h"
#include "spreadsheet/ReadWorkbookToGrid.h"
#include "spreadsheet/frmExcelAdd.h"
#include "spreadsheet/mappingrow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Fixture(const QString& name) {
    return qEnvironmentVariable("TESSARO_SOURCE_DIR") + u"/tests/fixtures/"_s + name;
}

void Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(gDBCon());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    QVERIFY2(q.exec(), qPrintable(sql + u": "_s + q.lastError().text()));
}

QStringList Column(const QString& sql) {
    QStringList out;
    QSqlQuery q(gDBCon());
    if (!q.exec(sql)) return {u"error: "_s + q.lastError().text()};
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join(u'|');
    }
    return out;
}

int Count(const QString& sql) {
    QSqlQuery q(gDBCon());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// Folders, IDs as named. Another user's root has the lowest ID; u1's
// sub-folder "A(B)" has a lower ID than u1's root.
enum : int { kOtherRoot = 1, kAB = 2, kRoot = 3, kEmpty = 4, kParent = 5, kChild = 6, kWithContact = 7 };

void SeedFolders() {
    const QString folder =
        u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (?, ?, 1, ?, ?, ?)"_s;
    Exec(folder, {kOtherRoot, 0, 0, u"u2"_s, u"u2"_s});
    Exec(folder, {kAB, kRoot, 1, u"A(B)"_s, u"u1"_s});
    Exec(folder, {kRoot, 0, 0, u"u1"_s, u"u1"_s});
    Exec(folder, {kEmpty, kRoot, 1, u"빈폴더"_s, u"u1"_s});
    Exec(folder, {kParent, kRoot, 1, u"상위"_s, u"u1"_s});
    Exec(folder, {kChild, kParent, 2, u"하위"_s, u"u1"_s});
    Exec(folder, {kWithContact, kRoot, 1, u"연락처"_s, u"u1"_s});
    Exec(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (8, ?, 0, 2, '기존', 'u1')"_s,
         {kWithContact});
    // Defined out of order: FieldCode orders them.
    Exec(u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType) VALUES (3, 'u1', '취미', 3)"_s);
    Exec(
        u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType) VALUES (1, 'u1', '기념일', 2)"_s);
}

// The next file choices.
class FileChoices {
public:
    FileChoices() {
        m_previous = SetFileDialogResponder([this](const FileDialogRequest&) {
            ++asked;
            return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
        });
    }
    ~FileChoices() { SetFileDialogResponder(std::move(m_previous)); }
    void next(const QString& path) { m_paths << path; }
    int asked = 0;

private:
    FileDialogResponder m_previous;
    QStringList m_paths;
};

// A sheet of the given rows in place of a workbook file.
class FakeSheet {
public:
    explicit FakeSheet(const QList<QStringList>& rows) {
        SheetContent sheet;
        sheet.status = SheetStatus::Ok;
        for (const QStringList& r : rows)
            sheet.columns = std::max(sheet.columns, int(r.size()));
        for (QStringList r : rows) {
            while (r.size() < sheet.columns)
                r << QString();
            sheet.rows << r;
        }
        m_previous = SetSheetReader([sheet](const QString&) { return sheet; });
    }
    ~FakeSheet() { SetSheetReader(std::move(m_previous)); }

private:
    SheetReader m_previous;
};

// A workbook row of 홍길동 that reaches the own-field columns: Anniversary
// in grid column 20 (기념일), Hobby in column 21 (취미).
QStringList OwnFieldRow(const QString& anniversary, const QString& hobby) {
    QStringList cells(21);
    cells[0] = u"홍길동"_s;
    cells[1] = u"010-1234-5678"_s;
    cells[19] = anniversary;
    cells[20] = hobby;
    return cells;
}

// The centre of cell (Row, Col) in the grid's viewport.
QPoint CellCentre(FlexGrid* grid, int row, int col) {
    return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
}

QPoint NodeCentre(QTreeWidget* tree, int id) {
    QTreeWidgetItem* node = FindFolderNode(tree, id);
    return node ? tree->visualItemRect(node).center() : QPoint(-1, -1);
}

QString HeaderHighlights(FlexGrid* grid) {
    QStringList mapped;
    for (int c = 1; c < grid->Cols(); ++c)
        if (grid->CellBackColor(0, c) == frmExcelAdd::kMappedBack) mapped << QString::number(c);
    return mapped.join(u',');
}

QString MappingCells(FlexGrid* grid, int last) {
    QStringList cells;
    for (int c = 1; c <= last; ++c)
        cells << grid->TextMatrix(1, c);
    return cells.join(u',');
}

// Types Text where the focus is, one key at a time, then Enter.
void TypeAndEnter(const QString& text) {
    for (QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, ch.toLatin1());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor commits its text from the event loop.
    QCoreApplication::processEvents();
}

} // namespace

class TestFrmExcelAdd : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        SeedFolders();
        m_boxes = new MsgBoxRecorder;
    }
    void cleanup() {
        if (m_form) {
            QVERIFY(!m_form->IsRegistering());
            UnloadForm(m_form);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_boxes;
        delete m_home;
    }

    // --- window ------------------------------------------------------------------

    void loadTakesTheRootFolder() {
        frmExcelAdd* w = Open();
        QCOMPARE(w->TxtSuchGroup->text(), u"u1"_s);
        QCOMPARE(w->Txtpid->text(), QString::number(kRoot));
        QVERIFY(!w->Txtpid->isVisible());
        QVERIFY(!w->TV->isVisible());
        QCOMPARE(w->windowTitle(), u"엑셀주소록등록"_s);
    }

    void header_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("ownHeaders");
        QTest::addColumn<QList<int>>("ownTypes");
        QTest::newRow("no own fields") << u"u3"_s << QStringList{} << QList<int>{};
        QTest::newRow("two own fields in code order")
            << u"u1"_s << QStringList{u"20.기념일"_s, u"21.취미"_s} << QList<int>{2, 3};
    }
    void header() {
        QFETCH(QString, user);
        QFETCH(QStringList, ownHeaders);
        QFETCH(QList<int>, ownTypes);
        gUserID = user;
        frmExcelAdd* w = Open();
        FlexGrid* fg = w->FG;
        QCOMPARE(fg->Cols(), 20 + int(ownHeaders.size()));
        QCOMPARE(fg->Rows(), 2);
        QCOMPARE(fg->TextMatrix(0, 0), u"선택"_s);
        QCOMPARE(fg->TextMatrix(0, 1), u"1.이  름"_s);
        QCOMPARE(fg->TextMatrix(0, 19), u"19.팩 스"_s);
        QCOMPARE(fg->ColWidth(6), 2000);
        QCOMPARE(fg->ColWidth(18), 1300);
        for (int c = 0; c < fg->Cols(); ++c)
            QVERIFY2(fg->CellAlignment(0, c) & Qt::AlignHCenter, qPrintable(QString::number(c)));
        for (int j = 0; j < ownHeaders.size(); ++j) {
            QCOMPARE(fg->TextMatrix(0, 20 + j), ownHeaders[j]);
            QCOMPARE(fg->ColWidth(20 + j), 1300);
            QCOMPARE(w->ColumnDataType().value(20 + j), ownTypes[j]);
        }
        QCOMPARE(HeaderHighlights(fg), QString());
        for (int c = 1; c < fg->Cols(); ++c)
            QCOMPARE(fg->CellBackColor(0, c), frmExcelAdd::kUnmappedBack);
    }

    // A second build after a wide load: back to the header and the own fields.
    void headerAgainAfterWideLoad() {
        frmExcelAdd* w = Open();
        QList<QStringList> rows = {QStringList(25, u"x"_s)};
        FakeSheet sheet(rows);
        FileChoices files;
        files.next(u"wide.xls"_s);
        w->pctLoad_Release();
        QCOMPARE(w->FG->Cols(), 26);
        QCOMPARE(HeaderHighlights(w->FG),
                 u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"_s);
        w->BuildImportGridHeader();
        QCOMPARE(w->FG->Cols(), 22);
        QCOMPARE(w->FG->Rows(), 2);
        QCOMPARE(HeaderHighlights(w->FG), QString());
        QCOMPARE(MappingCells(w->FG, 21), QString(20, u','));
        QCOMPARE(w->FieldColumnMap().value(1), 0);
    }

    void clickInCheckColumnRecounts() {
        frmExcelAdd* w = Open();
        LoadFixture(w, u"header_and_rows.xls"_s);
        QCOMPARE(w->Text1->text(), u"3"_s);
        w->FG->SetCellChecked(3, 0, FlexGrid::Unchecked);
        QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, 2, 1));
        QCOMPARE(w->Text1->text(), u"3"_s);
        QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, 4, 0));
        QCOMPARE(w->FG->CellChecked(4, 0), int(FlexGrid::Unchecked));
        QCOMPARE(w->Text1->text(), u"1"_s);

        // The mapping row's check box never stays checked.
        w->FG->SetCellChecked(1, 0, FlexGrid::Checked);
        w->FG->SetRow(1);
        w->FG->SetCol(0);
        QCOMPARE(w->FG->CellChecked(1, 0), int(FlexGrid::Unchecked));
    }

    // A press of the load button shows the busy pointer and the progress
    // window while the workbook is read; both are gone afterwards, and the
    // window before the failure's message.
    void loadShowsProgress_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("count");
        const QString during = u"read: pointer busy, 읽는중 on screen at 0%"_s;
        QTest::newRow("workbook") << u"header_and_rows.xls"_s << QStringList{during} << u"3"_s;
        QTest::newRow("not a workbook")
            << u"not_a_workbook.xls"_s << QStringList{during, u"box: no progress"_s} << u"0"_s;
    }
    void loadShowsProgress() {
        QFETCH(QString, file);
        QFETCH(QStringList, seen);
        QFETCH(QString, count);
        frmExcelAdd* w = Open();
        FileChoices files;
        files.next(Fixture(file));
        if (seen.size() > 1) m_boxes->expect(MsgResult::OK);
        ReadWatch watch;
        QTest::mouseClick(w->pctLoad, Qt::LeftButton);
        QCOMPARE(files.asked, 1);
        QCOMPARE(watch.seen, seen);
        QCOMPARE(PointerAndProgress(), u"pointer normal, no progress"_s);
        QCOMPARE(w->Text1->text(), count);
    }

    // After a read that fails the grid still holds the earlier workbook: the
    // count box says how many of its rows are ticked, from the failure's
    // message on, and the registration takes exactly those.
    void failedReadCountsWhatStays_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // What can be read is said with the failure.
        const QString cannotOpen =
            u"선택하신 Excel 문서를 열지 못했습니다.\rExcel 97-2003 통합 문서(.xls)만 열 수 있습니다."_s;
        QTest::newRow("not a workbook") << u"not_a_workbook.xls"_s << cannotOpen;
        QTest::newRow("office open workbook") << u"office_open.xlsx"_s << cannotOpen;
        QTest::newRow("no such file") << u"no_such_workbook.xls"_s << u"해당 화일이 없습니다."_s;
    }
    void failedReadCountsWhatStays() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        frmExcelAdd* w = Open();
        LoadFixture(w, u"header_and_rows.xls"_s);
        // The user unticks the header line.
        QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, 2, 0));
        QCOMPARE(w->Text1->text(), u"2"_s);

        m_boxes->expect(MsgResult::OK);
        {
            // Behind the failure's message the count is already the grid's.
            ReadWatch watch;
            watch.boxNote = [w] { return u"count "_s + w->Text1->text(); };
            LoadFixture(w, file);
            QCOMPARE(watch.seen, (QStringList{u"read: pointer busy, 읽는중 on screen at 0%"_s,
                                              u"box: no progress, count 2"_s}));
        }
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(w->FG->Rows(), 5);
        QCOMPARE(w->FG->CellChecked(2, 0), int(FlexGrid::Unchecked));
        QCOMPARE(w->Text1->text(), u"2"_s);

        m_boxes->clear();
        m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{u"2건의 주소가 등록되었습니다."_s});
        QCOMPARE(Column(u"SELECT Name FROM tblMyMdb WHERE User_ID = 'u1' AND Layer = 0 ORDER BY ID"_s),
                 (QStringList{u"기존"_s, u"홍길동"_s, u"김철수"_s}));
    }

    void cancelAfterLoad() {
        frmExcelAdd* w = Open();
        ChooseByClick(w, kEmpty);
        LoadFixture(w, u"header_and_rows.xls"_s);
        QCOMPARE(w->FG->Rows(), 5);
        QTest::mouseClick(w->pctCancel, Qt::LeftButton);
        QCOMPARE(w->FG->Rows(), 2);
        QCOMPARE(w->Text1->text(), u"0"_s);
        QCOMPARE(MappingCells(w->FG, 3), u",,"_s);
        QCOMPARE(HeaderHighlights(w->FG), QString());
        QCOMPARE(w->FieldColumnMap().value(1), 0);
        QCOMPARE(w->TxtSuchGroup->text(), u"빈폴더"_s);
        QCOMPARE(w->Txtpid->text(), QString::number(kEmpty));
    }

    // --- target folder ---------------------------------------------------------------

    void dropDownChoosing() {
        frmExcelAdd* w = Open();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->TV->isVisible());
        QCOMPARE(FindFolderNode(w->TV, kRoot)->text(0), u"u1(0)"_s);

        // A click chooses and leaves the tree open; the stored name is taken,
        // not the label with its count.
        QTest::mouseClick(w->TV->viewport(), Qt::LeftButton, {}, NodeCentre(w->TV, kAB));
        QCOMPARE(w->TxtSuchGroup->text(), u"A(B)"_s);
        QCOMPARE(w->Txtpid->text(), QString::number(kAB));
        QVERIFY(w->TV->isVisible());

        // Enter chooses and closes.
        w->TV->setCurrentItem(FindFolderNode(w->TV, kWithContact));
        QTest::keyClick(w->TV, Qt::Key_Return);
        QCOMPARE(w->TxtSuchGroup->text(), u"연락처"_s);
        QCOMPARE(w->Txtpid->text(), QString::number(kWithContact));
        QVERIFY(!w->TV->isVisible());

        // Esc closes and keeps the boxes.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        w->TV->setCurrentItem(FindFolderNode(w->TV, kParent));
        QTest::keyClick(w->TV, Qt::Key_Escape);
        QVERIFY(!w->TV->isVisible());
        QCOMPARE(w->TxtSuchGroup->text(), u"연락처"_s);
        QCOMPARE(w->Txtpid->text(), QString::number(kWithContact));

        // Focus going to another control closes it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->TV->hasFocus());
        w->Text1->setFocus(Qt::MouseFocusReason);
        QVERIFY(!w->TV->isVisible());
    }

    void deleteOfferedForEmptyFolderOnly_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<bool>("offered");
        QTest::newRow("nothing in it") << int(kEmpty) << true;
        QTest::newRow("a contact only") << int(kWithContact) << false;
        QTest::newRow("a sub-folder only") << int(kParent) << false;
    }
    void deleteOfferedForEmptyFolderOnly() {
        QFETCH(int, folder);
        QFETCH(bool, offered);
        frmExcelAdd* w = Open();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTest::mousePress(w->TV->viewport(), Qt::RightButton, {}, NodeCentre(w->TV, folder));
        QMenu* menu = w->popup->popGroup;
        QVERIFY(menu->isVisible());
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{u"그룹 추가"_s, u"이름바꾸기"_s, u"그룹삭제"_s}));
        QCOMPARE(w->popup->popDelete_Group->isEnabled(), offered);
        menu->hide();
    }

    // The folder menu deletes the chosen target: the boxes keep it, and
    // registration refuses it.
    void deletedTargetIsRefused() {
        frmExcelAdd* w = Open();
        ChooseByClick(w, kEmpty);
        QTest::mousePress(w->TV->viewport(), Qt::RightButton, {}, NodeCentre(w->TV, kEmpty));
        w->popup->popGroup->hide();
        w->popup->popDelete_Group->trigger();
        QVERIFY(!FindFolderNode(w->TV, kEmpty));
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 4"_s), 0);
        QCOMPARE(w->TxtSuchGroup->text(), u"빈폴더"_s);
        QCOMPARE(w->Txtpid->text(), QString::number(kEmpty));

        FakeSheet sheet({{u"홍길동"_s, u"010-1234-5678"_s}});
        LoadFixture(w, u"any.xls"_s);
        m_boxes->expect(MsgResult::OK);
        w->pctInput_Release();
        QCOMPARE(m_boxes->texts(), QStringList{u"그룹을 선택하십시요!"_s});
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0"_s), 1);
    }

    // --- mapping row -------------------------------------------------------------------

    // 26 columns (six own fields) after a workbook of three used columns.
    void mapping_data() {
        QTest::addColumn<QString>("edits"); // "col=text;..."
        QTest::addColumn<QString>("cells"); // mapping cells 1 to 6
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("map");     // "field=column;..."
        QTest::addColumn<QString>("message"); // the range message, or ""
        QTest::newRow("after the load")
            << u""_s << u"1,2,3,,,"_s << u"1,2,3"_s << u"1=1;2=2;3=3;4=0"_s << u""_s;
        QTest::newRow("moved") << u"5=2"_s << u"1,,3,,2,"_s << u"1,2,3"_s << u"2=5;5=0"_s << u""_s;
        QTest::newRow("zero maps nothing")
            << u"4=0"_s << u"1,2,3,0,,"_s << u"1,2,3"_s << u"0=0;4=0"_s << u""_s;
        QTest::newRow("leading zeros") << u"5=007"_s << u"1,2,3,,7,"_s << u"1,2,3,7"_s << u"7=5"_s << u""_s;
        QTest::newRow("last column") << u"4=25"_s << u"1,2,3,25,,"_s << u"1,2,3,25"_s << u"25=4"_s << u""_s;
        QTest::newRow("column count")
            << u"2=26"_s << u"1,,3,,,"_s << u"1,3"_s << u"2=0"_s << u"입력한 수가 범위를 초과하였습니다."_s;
        QTest::newRow("emptied") << u"3="_s << u"1,2,,,,"_s << u"1,2"_s << u"3=0"_s << u""_s;
        QTest::newRow("retyped and moved back")
            << u"5=2;2=2"_s << u"1,2,3,,,"_s << u"1,2,3"_s << u"2=2"_s << u""_s;
    }
    void mapping() {
        QFETCH(QString, edits);
        QFETCH(QString, cells);
        QFETCH(QString, highlighted);
        QFETCH(QString, map);
        QFETCH(QString, message);
        for (int code = 4; code <= 7; ++code)
            Exec(
                u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType) VALUES (?, 'u1', ?, 3)"_s,
                {code + 10, u"항목"_s + QString::number(code)});
        frmExcelAdd* w = Open();
        LoadFixture(w, u"header_and_rows.xls"_s);
        QCOMPARE(w->FG->Cols(), 26);
        if (!message.isEmpty()) m_boxes->expect(MsgResult::OK);
        for (const QString& edit : edits.split(u';', Qt::SkipEmptyParts)) {
            const int col = edit.section(u'=', 0, 0).toInt();
            w->FG->SetTextMatrix(1, col, edit.section(u'=', 1));
            w->Mapping()->ApplyMappingEdit(1, col);
        }
        QCOMPARE(MappingCells(w->FG, 6), cells);
        QCOMPARE(HeaderHighlights(w->FG), highlighted);
        for (const QString& entry : map.split(u';')) {
            const int field = entry.section(u'=', 0, 0).toInt();
            QCOMPARE(w->FieldColumnMap().value(field), entry.section(u'=', 1).toInt());
        }
        QCOMPARE(m_boxes->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::None);
    }

    void mappingRowTakesDigitsOnly() {
        frmExcelAdd* w = Open();
        LoadFixture(w, u"header_and_rows.xls"_s);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->FG->setFocus();
        w->FG->SetRow(1);
        w->FG->SetCol(4);
        TypeAndEnter(u"a5"_s);
        QCOMPARE(w->FG->TextMatrix(1, 4), u"5"_s);
        QCOMPARE(w->FieldColumnMap().value(5), 4);
        w->FG->setFocus();
        w->FG->SetRow(2);
        w->FG->SetCol(4);
        TypeAndEnter(u"a5"_s);
        QCOMPARE(w->FG->TextMatrix(2, 4), u"a5"_s);
    }

    // --- registration ------------------------------------------------------------------

    void registerFixture() {
        frmExcelAdd* w = Open();
        LoadFixture(w, u"import_rows.xls"_s);
        QCOMPARE(w->Text1->text(), u"5"_s);
        QCOMPARE(HeaderHighlights(w->FG), u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"_s);
        m_boxes->expect(MsgResult::OK);
        w->pctInput_Release();
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"4건의 주소가 등록되었습니다. (3건의 날짜 오류 정보가 초기화되었습니다.)"_s});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().first().title, u"확인"_s);

        const QStringList stored = Column(
            u"SELECT m.Name, m.handphone, m.phone1, m.phone2, m.post, m.address, m.sex, m.birthday, m.lunar, "
            "m.weddingday, m.wedding, m.email, m.homepage, m.offname, m.offpost, m.offaddress, m.offpart, "
            "m.offposition, m.fax, m.namekey, m.Lavel, m.pID, m.ChkUserField, m.T_memo1, m.T_memo2, "
            "f.field0, f.field1, f.field2 "
            "FROM tblMyMdb m LEFT JOIN tblFieldValue f ON f.ID = m.ID "
            "WHERE m.User_ID = 'u1' AND m.Layer = 0 AND m.pID = 3 ORDER BY m.ID"_s);
        const QStringList expected = {
            u"홍길동|010-1234-5678|02-123-4567|031-234-5678|123456|서울시|1|2007-04-17|1|2000-05-05|1|"
            "hong@example.com|www.example.com|Co'op|135080|강남구|영업부|과장|02-1234-5678|14|1|3|1|||"
            "2024-01-01|골프|"_s,
            u"O'Brien|010-1234-5678|||||0||0||0|||||||||15|1|3|0|||||"_s,
            u"이순신|000-000-0000|||||0||0||0|||||||||8|1|3|1|||||"_s,
            u"김철수|000-000-0000|||||0||0||0|||||||||1|1|3|1||||바둑|"_s,
        };
        QCOMPARE(stored, expected);
        // Rows whose dates were reset, and the row without a name, are unchecked.
        QList<int> checks;
        for (int r = 2; r < w->FG->Rows(); ++r)
            checks << w->FG->CellChecked(r, 0);
        const int on = FlexGrid::Checked;
        const int off = FlexGrid::Unchecked;
        QCOMPARE(checks, (QList<int>{on, off, on, off, off}));
        QCOMPARE(w->FG->TextMatrix(3, 2), u"010-1234-5678"_s);
        QVERIFY(!IsFormLoaded(u"FrmSending"_s));
        QVERIFY(w->pctInput->isEnabled());

        // The drop-down counts the new contacts.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(FindFolderNode(w->TV, kRoot)->text(0), u"u1(4)"_s);
    }

    // Telephone cells in forms of their own are stored as written (trimmed
    // at their ends, as every text cell); a number of digits, dashes and
    // blanks is stored laid out.
    void registerTelephonesAsWritten() {
        frmExcelAdd* w = Open();
        LoadFixture(w, u"import_telephones.xls"_s);
        QCOMPARE(w->Text1->text(), u"8"_s);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctInput);
        QCOMPARE(m_boxes->texts(), QStringList{u"8건의 주소가 등록되었습니다."_s});
        const QString longOdd =
            u"+82-2-555-1234 내선 305 (평일 09:00-18:00, 점심시간 제외 / 담당: 영업2팀)"_s;
        const QStringList forms = {u"+82-10-9999-8888"_s, u"02)555-1234"_s, u"010.1234.5678"_s,
                                   u"(02) 555-1234"_s,    u"-_-"_s,         longOdd,
                                   u"02-1234-5678"_s,     u"031-234-5678"_s};
        QStringList expected;
        for (int n = 0; n < forms.size(); ++n)
            expected
                << u"전화%1|010-1111-%2|%3|%3|%3"_s.arg(n + 1).arg(n + 1, 4, 10, QChar(u'0')).arg(forms[n]);
        QCOMPARE(Column(u"SELECT Name, handphone, phone1, phone2, fax FROM tblMyMdb "
                        "WHERE User_ID = 'u1' AND Layer = 0 AND pID = 3 ORDER BY ID"_s),
                 expected);
    }

    // A mobile cell whose digits are grouped by blanks is a mobile number:
    // stored, and shown in the grid, as the other windows store it.
    void registerMobilesGroupedByBlanks() {
        frmExcelAdd* w = Open();
        LoadFixture(w, u"import_mobiles.xls"_s);
        QCOMPARE(w->Text1->text(), u"4"_s);
        m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{u"4건의 주소가 등록되었습니다."_s});
        const QStringList expected = {u"공백1|010-2222-0003"_s, u"공백2|010-2222-0004"_s,
                                      u"공백3|011-234-5678"_s, u"공백4|016-123-4567"_s};
        QCOMPARE(Column(u"SELECT Name, handphone FROM tblMyMdb "
                        "WHERE User_ID = 'u1' AND Layer = 0 AND pID = 3 ORDER BY ID"_s),
                 expected);
        QStringList shown;
        for (int r = 2; r < w->FG->Rows(); ++r)
            shown << w->FG->TextMatrix(r, 1) + u'|' + w->FG->TextMatrix(r, 2);
        QCOMPARE(shown, expected);
    }

    // One wrong mobile among thousands of rows: nothing is stored, the box
    // names the row, and the cell is the grid's current cell, in sight, for
    // the user to correct; then the whole sheet goes in.
    void wrongMobileAmongThousands_data() {
        QTest::addColumn<int>("sheetRow");
        QTest::addColumn<QString>("cell");
        QTest::newRow("first row") << 1 << u"+82-10-3000-0002"_s;
        QTest::newRow("row 1,234") << 1234 << u"010-2222-O003"_s;
        QTest::newRow("last row") << 3000 << u"010.3000.0003"_s;
    }
    void wrongMobileAmongThousands() {
        QFETCH(int, sheetRow);
        QFETCH(QString, cell);
        constexpr int kSheetRows = 3000;
        QList<QStringList> rows;
        for (int i = 1; i <= kSheetRows; ++i)
            rows << QStringList{u"사람"_s + QString::number(i),
                                i == sheetRow ? cell : u"010 2000 %1"_s.arg(i, 4, 10, QChar(u'0'))};
        FakeSheet sheet(rows);
        frmExcelAdd* w = Open();
        LoadFixture(w, u"many.xls"_s);
        QCOMPARE(w->Text1->text(), QString::number(kSheetRows));

        m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{u"잘못된 핸드폰번호입니다. 핸드폰번호 수정후 입력하세요\r"_s +
                                               QString::number(sheetRow) + u"번째 줄 핸드폰번호: "_s + cell});
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), 0);
        const int gridRow = sheetRow + 1;
        QCOMPARE(w->FG->TextMatrix(gridRow, 2), cell);
        QCOMPARE(w->FG->Row(), gridRow);
        QCOMPARE(w->FG->Col(), 2);
        QCOMPARE(w->FG->currentIndex().column(), 2);
        const QRect shown = w->FG->visualRect(w->FG->currentIndex());
        QVERIFY2(w->FG->viewport()->rect().contains(shown),
                 qPrintable(u"cell at %1,%2"_s.arg(shown.x()).arg(shown.y())));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->FG));

        // The user types the right number over the cell, and registers again.
        TypeAndEnter(u"01030001234"_s);
        QCOMPARE(w->FG->TextMatrix(gridRow, 2), u"01030001234"_s);
        m_boxes->clear();
        m_boxes->expect(MsgResult::OK);
        // The registration of 3,000 rows is work of this thread, not a wait.
        const ThreadCpuTimer cpu;
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), QStringList{u"3000건의 주소가 등록되었습니다."_s});
        QVERIFY2(cpu.elapsed() < ScaledMs(10000), qPrintable(QString::number(cpu.elapsed())));
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), kSheetRows);
        QCOMPARE(Column(u"SELECT handphone FROM tblMyMdb WHERE Layer = 0 AND pID = 3 AND Name = '사람"_s +
                        QString::number(sheetRow) + u"'"_s),
                 QStringList{u"010-3000-1234"_s});
        QCOMPARE(
            Column(u"SELECT handphone FROM tblMyMdb WHERE Layer = 0 AND pID = 3 AND Name = '사람2999'"_s),
            QStringList{u"010-2000-2999"_s});
    }

    void refusals_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder name") << u"folder="_s << u"그룹을 선택하십시요!"_s;
        QTest::newRow("no folder ID") << u"pid="_s << u"그룹을 선택하십시요!"_s;
        QTest::newRow("another user's folder") << u"pid=1"_s << u"그룹을 선택하십시요!"_s;
        QTest::newRow("no data") << u"cancel"_s << u"주소록에 등록할 데이터가 없습니다."_s;
        QTest::newRow("name unmapped") << u"1="_s << u"성명을 선택하십시요!"_s;
        QTest::newRow("mobile unmapped") << u"2=0"_s << u"핸드폰번호를 선택하십시요!"_s;
        // The refusal names the data row (the sheet's row) and the cell as written.
        QTest::newRow("a digit too many between blanks")
            << u"mobile=010 1234 56789"_s
            << u"잘못된 핸드폰번호입니다. 핸드폰번호 수정후 입력하세요\r2번째 줄 핸드폰번호: 010 1234 56789"_s;
        QTest::newRow("letter in a mobile")
            << u"mobile=0101234567o"_s
            << u"잘못된 핸드폰번호입니다. 핸드폰번호 수정후 입력하세요\r2번째 줄 핸드폰번호: 0101234567o"_s;
    }
    void refusals() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        frmExcelAdd* w = Open();
        FakeSheet sheet({{u"홍길동"_s, u"010-1234-5678"_s}, {u"김철수"_s, u"010-2222-3333"_s}});
        LoadFixture(w, u"any.xls"_s);
        const QString key = setup.section(u'=', 0, 0);
        const QString value = setup.section(u'=', 1);
        if (key == u"folder"_s) w->TxtSuchGroup->setText(value);
        if (key == u"pid"_s) w->Txtpid->setText(value);
        if (key == u"cancel"_s) w->pctCancel_Release();
        if (key == u"mobile"_s) w->FG->SetTextMatrix(3, 2, value);
        if (key == u"1"_s || key == u"2"_s) {
            w->FG->SetTextMatrix(1, key.toInt(), value);
            w->Mapping()->ApplyMappingEdit(1, key.toInt());
        }
        m_boxes->expect(MsgResult::OK);
        w->pctInput_Release();
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::Information);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0"_s), 1);
    }

    // Own-field values of a workbook wider than the user's fields.
    void wideWorkbookKeepsOwnFields() {
        frmExcelAdd* w = Open();
        LoadFixture(w, u"import_thirty_columns.xls"_s);
        QCOMPARE(w->FG->Cols(), 31);
        QCOMPARE(w->FG->TextMatrix(2, 30), u"끝"_s);
        QCOMPARE(w->FieldColumnMap().value(30), 30);
        m_boxes->expect(MsgResult::OK);
        w->pctInput_Release();
        QCOMPARE(m_boxes->texts(), QStringList{u"1건의 주소가 등록되었습니다."_s});
        QCOMPARE(m_boxes->boxes().first().icon, MsgIcon::None);
        QCOMPARE(Column(u"SELECT m.Name, m.ChkUserField, f.field0, f.field1 FROM tblMyMdb m "
                        "JOIN tblFieldValue f ON f.ID = m.ID WHERE m.Layer = 0 AND m.pID = 3"_s),
                 QStringList{u"홍길동|1|2024-12-25|등산"_s});
    }

    // The field settings change the fields while the window is open: the
    // header follows, and a registration writes only the fields defined
    // when it stores, so a field added later starts empty.
    void ownFieldsFollowTheSettings_data() {
        QTest::addColumn<bool>("deleteBeforeLoad");
        QTest::newRow("deleted, then loaded") << true;
        QTest::newRow("loaded, then deleted") << false;
    }
    void ownFieldsFollowTheSettings() {
        QFETCH(bool, deleteBeforeLoad);
        frmExcelAdd* w = Open();
        QCOMPARE(w->FG->TextMatrix(0, 21), u"21.취미"_s);
        // Column 21 holds 취미's value in the workbook.
        FakeSheet sheet({OwnFieldRow(u"2024-12-25"_s, u"골프"_s)});
        const qint64 hobby = 3; // the last field
        if (deleteBeforeLoad) {
            QCOMPARE(DeleteField(u"u1"_s, hobby), FieldChange::Done);
            QCOMPARE(w->FG->Cols(), 21);
            LoadFixture(w, u"any.xls"_s);
        } else {
            LoadFixture(w, u"any.xls"_s);
            QCOMPARE(DeleteField(u"u1"_s, hobby), FieldChange::Done);
        }
        QCOMPARE(w->FG->TextMatrix(0, 20), u"20.기념일"_s);
        QCOMPARE(w->FG->TextMatrix(0, 21), u""_s);
        QCOMPARE(w->ColumnDataType().value(21), 0);
        QCOMPARE(w->FG->TextMatrix(2, 21), u"골프"_s);

        m_boxes->expect(MsgResult::OK);
        Release(w->pctInput);
        QCOMPARE(m_boxes->texts(), QStringList{u"1건의 주소가 등록되었습니다."_s});
        QCOMPARE(
            Column(u"SELECT m.Name, m.ChkUserField, f.field0, coalesce(f.field1, '<null>') "
                   "FROM tblMyMdb m JOIN tblFieldValue f ON f.ID = m.ID WHERE m.Layer = 0 AND m.pID = 3"_s),
            QStringList{u"홍길동|1|2024-12-25|<null>"_s});

        // A field added now takes column 21 and starts empty.
        QCOMPARE(AddField(u"u1"_s, u"등급"_s, u"문  자"_s, QString()), FieldChange::Done);
        QCOMPARE(w->FG->TextMatrix(0, 21), u"21.등급"_s);
        QCOMPARE(w->ColumnDataType().value(21), 3);
        QCOMPARE(w->FG->TextMatrix(2, 21), u"골프"_s); // the workbook's cell stays
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblFieldValue f JOIN tblMyMdb m ON m.ID = f.ID "
                       "WHERE m.Layer = 0 AND m.pID = 3 AND coalesce(f.field1, '') <> ''"_s),
                 0);
    }

    // Only what is written counts for the contact's flag: a row whose only
    // own value fed a deleted field has none.
    void flagCountsWrittenValuesOnly() {
        frmExcelAdd* w = Open();
        FakeSheet sheet({OwnFieldRow(QString(), u"골프"_s)});
        LoadFixture(w, u"any.xls"_s);
        QCOMPARE(DeleteField(u"u1"_s, 3), FieldChange::Done);
        m_boxes->expect(MsgResult::OK);
        Release(w->pctInput);
        QCOMPARE(Column(u"SELECT Name, ChkUserField FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s),
                 QStringList{u"홍길동|0"_s});
    }

    // A row the database refuses: the rows before it stay, the progress
    // window is gone before the error, and the report counts what was stored.
    void failingRowStopsTheRun() {
        Exec(u"CREATE TRIGGER refuse_name BEFORE INSERT ON tblMyMdb WHEN NEW.Name = '실패' "
             "BEGIN SELECT RAISE(ABORT, 'name refused'); END"_s);
        frmExcelAdd* w = Open();
        LoadFixture(w, u"import_failing_row.xls"_s);
        QCOMPARE(w->Text1->text(), u"4"_s);
        struct Shown {
            QString text;
            MsgIcon icon;
            bool progressLoaded;
        };
        QList<Shown> shown;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& r) {
            shown.append({r.text, r.icon, IsFormLoaded(u"FrmSending"_s)});
            return MsgResult::OK;
        });
        w->pctInput_Release();
        SetMsgBoxPresenter(previous);
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].text.contains(u"name refused"_s), qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon, MsgIcon::Information);
        QVERIFY(!shown[0].progressLoaded);
        QCOMPARE(shown[1].text, u"2건의 주소가 등록되었습니다."_s);
        QCOMPARE(Column(u"SELECT Name FROM tblMyMdb WHERE Layer = 0 AND pID = 3 ORDER BY ID"_s),
                 (QStringList{u"가"_s, u"나"_s}));
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblFieldValue"_s), 2);
        QVERIFY(!w->IsRegistering());
        QVERIFY(w->FG->isEnabled());

        // Only the rows stored count as registered: a press with the four
        // rows still ticked names the two.
        Exec(u"DROP TRIGGER refuse_name"_s);
        m_boxes->expect(MsgResult::No);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(
            m_boxes->texts(),
            QStringList{
                u"선택한 4건 중 2건은 이미 주소록에 등록한 주소입니다.\r4건을 모두 등록하시겠습니까?"_s});
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), 2);
    }

    // The own-field definitions cannot be read (their table gone for a
    // while), at the press or when the header was laid out: nothing is
    // registered and the database's message is shown, rather than rows
    // stored without their own values.
    void unreadDefinitionsStopTheImport_data() {
        QTest::addColumn<bool>("atTheHeader");
        QTest::newRow("at the press") << false;
        QTest::newRow("at the header") << true;
    }
    void unreadDefinitionsStopTheImport() {
        QFETCH(bool, atTheHeader);
        const QString away = u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s;
        const QString back = u"ALTER TABLE tblFreeFieldAway RENAME TO tblFreeField"_s;
        if (atTheHeader) Exec(away);
        frmExcelAdd* w = Open();
        FakeSheet sheet({OwnFieldRow(u"2024-12-25"_s, u"골프"_s)});
        LoadFixture(w, u"any.xls"_s);
        if (atTheHeader) {
            Exec(back);
            QCOMPARE(w->FG->TextMatrix(0, 20), u""_s);
        } else {
            Exec(away);
        }
        m_boxes->expect(MsgResult::OK);
        if (!atTheHeader) m_boxes->expect(MsgResult::OK);
        Release(w->pctInput);
        QStringList shown{u"no such table: tblFreeField"_s};
        if (!atTheHeader) shown << u"0건의 주소가 등록되었습니다."_s;
        QCOMPARE(m_boxes->texts(), shown);
        if (!atTheHeader) Exec(back);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0"_s), 1);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblFieldValue"_s), 0);
        QVERIFY(!IsFormLoaded(u"FrmSending"_s));
        QVERIFY(w->pctInput->isEnabled());

        // The definitions read again: the header names the own fields, and
        // the next press registers the row with its own values.
        QCOMPARE(w->FG->TextMatrix(0, 20), u"20.기념일"_s);
        QCOMPARE(w->FG->TextMatrix(0, 21), u"21.취미"_s);
        m_boxes->clear();
        m_boxes->expect(MsgResult::OK);
        Release(w->pctInput);
        QCOMPARE(m_boxes->texts(), QStringList{u"1건의 주소가 등록되었습니다."_s});
        QCOMPARE(Column(u"SELECT m.Name, m.ChkUserField, f.field0, f.field1 FROM tblMyMdb m "
                        "JOIN tblFieldValue f ON f.ID = m.ID WHERE m.Layer = 0 AND m.pID = 3"_s),
                 QStringList{u"홍길동|1|2024-12-25|골프"_s});
    }

    // A second 주소록 등록 of rows this window has already stored asks first,
    // naming how many of the ticked rows were stored; "no" stores nothing
    // more, "yes" stores them again (into another folder, say). A row stays
    // stored for the window while it stays in the grid (a mapping edit, a
    // refused workbook and other ticks keep it); a workbook loaded anew brings
    // rows never stored. The question counts the rows once the mobile check
    // has unticked those without a name, so it names what "yes" stores. No is
    // its default: Enter, keypad Enter and Space, pressed out of habit on the
    // box as the screen shows it, store nothing more, as Esc does.
    // mail_basic.xls: three contacts, grid rows 2 to 4.
    // Steps: "register" (a press that must store without asking), "tick R"
    // (a click in the check cell of grid row R), "map C=K" (K typed into the
    // mapping cell of column C), "unname R" (a blank typed over the name of
    // grid row R), "folder" (the empty folder chosen as target), "refused"
    // (not_a_workbook.xls chosen), "load F" (workbook F).
    void registeringAgainAsks_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<MsgResult>("answer");  // to the question, when one comes
        QTest::addColumn<QStringList>("boxes"); // of the last press
        QTest::addColumn<int>("inRoot");
        QTest::addColumn<int>("inEmpty");
        QTest::addColumn<int>("key"); // pressed on the question as shown, giving Answer; 0: none
        const QString again = u"선택한 3건은 이미 주소록에 등록한 주소입니다.\r다시 등록하시겠습니까?"_s;
        const QString stored3 = u"3건의 주소가 등록되었습니다."_s;
        QTest::newRow("twice, no") << u"register"_s << MsgResult::No << QStringList{again} << 3 << 0 << 0;
        QTest::newRow("twice, yes") << u"register"_s << MsgResult::Yes << QStringList{again, stored3} << 6
                                    << 0 << 0;
        QTest::newRow("twice, Enter")
            << u"register"_s << MsgResult::No << QStringList{again} << 3 << 0 << int(Qt::Key_Return);
        QTest::newRow("twice, Space")
            << u"register"_s << MsgResult::No << QStringList{again} << 3 << 0 << int(Qt::Key_Space);
        QTest::newRow("twice, Esc") << u"register"_s << MsgResult::No << QStringList{again} << 3 << 0
                                    << int(Qt::Key_Escape);
        QTest::newRow("again into another folder, yes")
            << u"register;folder"_s << MsgResult::Yes << QStringList{again, stored3} << 3 << 3 << 0;
        QTest::newRow("again into another folder, Enter")
            << u"register;folder"_s << MsgResult::No << QStringList{again} << 3 << 0 << int(Qt::Key_Return);
        QTest::newRow("after a refused workbook, no")
            << u"register;refused"_s << MsgResult::No << QStringList{again} << 3 << 0 << 0;
        QTest::newRow("after a refused workbook, yes")
            << u"register;refused"_s << MsgResult::Yes << QStringList{again, stored3} << 6 << 0 << 0;
        QTest::newRow("mapping edited, no")
            << u"register;map 3=12"_s << MsgResult::No << QStringList{again} << 3 << 0 << 0;
        QTest::newRow("other rows ticked: not asked")
            << u"tick 3;tick 4;register;tick 2;tick 3;tick 4"_s << MsgResult::OK
            << QStringList{u"2건의 주소가 등록되었습니다."_s} << 3 << 0 << 0;
        const QString mixed =
            u"선택한 3건 중 2건은 이미 주소록에 등록한 주소입니다.\r3건을 모두 등록하시겠습니까?"_s;
        QTest::newRow("stored and new rows, no")
            << u"tick 4;register;tick 4"_s << MsgResult::No << QStringList{mixed} << 2 << 0 << 0;
        QTest::newRow("stored and new rows, yes")
            << u"tick 4;register;tick 4"_s << MsgResult::Yes << QStringList{mixed, stored3} << 5 << 0 << 0;
        QTest::newRow("stored and new rows, keypad Enter")
            << u"tick 4;register;tick 4"_s << MsgResult::No << QStringList{mixed} << 2 << 0
            << int(Qt::Key_Enter);
        QTest::newRow("stored and new rows, Esc") << u"tick 4;register;tick 4"_s << MsgResult::No
                                                  << QStringList{mixed} << 2 << 0 << int(Qt::Key_Escape);
        // The mobile check unticks a row left without a name before the
        // question counts.
        QTest::newRow("a stored row's name blanked, yes")
            << u"register;unname 3"_s << MsgResult::Yes
            << QStringList{u"선택한 2건은 이미 주소록에 등록한 주소입니다.\r다시 등록하시겠습니까?"_s,
                           u"2건의 주소가 등록되었습니다."_s}
            << 5 << 0 << 0;
        QTest::newRow("a stored row's name blanked, no")
            << u"register;unname 3"_s << MsgResult::No
            << QStringList{u"선택한 2건은 이미 주소록에 등록한 주소입니다.\r다시 등록하시겠습니까?"_s} << 3
            << 0 << 0;
        QTest::newRow("a stored row's name blanked, Esc")
            << u"register;unname 3"_s << MsgResult::No
            << QStringList{u"선택한 2건은 이미 주소록에 등록한 주소입니다.\r다시 등록하시겠습니까?"_s} << 3
            << 0 << int(Qt::Key_Escape);
        QTest::newRow("stored and new rows, a stored row's name blanked, yes")
            << u"tick 4;register;tick 4;unname 2"_s << MsgResult::Yes
            << QStringList{u"선택한 2건 중 1건은 이미 주소록에 등록한 주소입니다.\r2건을 모두 등록하시겠습니까?"_s,
                           u"2건의 주소가 등록되었습니다."_s}
            << 4 << 0 << 0;
        QTest::newRow("another workbook: not asked")
            << u"register;load import_mobiles.xls"_s << MsgResult::OK
            << QStringList{u"4건의 주소가 등록되었습니다."_s} << 7 << 0 << 0;
        QTest::newRow("cancelled and loaded again: not asked")
            << u"register;cancel;load mail_basic.xls"_s << MsgResult::OK << QStringList{stored3} << 6 << 0
            << 0;
    }
    void registeringAgainAsks() {
        QFETCH(QString, steps);
        QFETCH(MsgResult, answer);
        QFETCH(QStringList, boxes);
        QFETCH(int, inRoot);
        QFETCH(int, inEmpty);
        QFETCH(int, key);
        frmExcelAdd* w = Open();
        ClickLoad(w, u"mail_basic.xls"_s);
        QCOMPARE(w->Text1->text(), u"3"_s);
        RunSteps(w, steps);
        if (QTest::currentTestFailed()) return;
        const int before = Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID IN (3, 4)"_s);

        m_boxes->clear();
        if (key != 0)
            m_boxes->expectKey(key);
        else if (boxes.size() > 1 || answer != MsgResult::OK)
            m_boxes->expect(answer);
        if (answer != MsgResult::No) m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), boxes);
        if (answer != MsgResult::OK) {
            const MsgBoxRequest& asked = m_boxes->boxes().first();
            QCOMPARE(asked.buttons, MsgButtons::YesNo);
            QCOMPARE(asked.icon, MsgIcon::Question);
            QCOMPARE(asked.title, u"확인"_s);
            QCOMPARE(asked.defaultButton, std::optional<MsgResult>(MsgResult::No));
        }
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), inRoot);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 4"_s), inEmpty);
        // The 건 box says how many rows are ticked, whatever the answer: the
        // mobile check may have unticked a row before the question.
        int ticked = 0;
        for (int r = MappingRow::kFirstDataRow; r < w->FG->Rows(); ++r)
            if (w->FG->CellChecked(r, 0) == FlexGrid::Checked) ++ticked;
        QCOMPARE(w->Text1->text(), QString::number(ticked));
        if (answer == MsgResult::No) {
            QCOMPARE(inRoot + inEmpty, before);
            QVERIFY(w->pctInput->isEnabled());
        }
    }

    // The count box says how many rows are ticked, also once 주소록 등록 has
    // unticked rows it does not store (the row without a name, the rows whose
    // dates it emptied): behind its boxes and after them, so that the next
    // question names the rows the box counts. import_rows.xls: five rows,
    // the fourth without a name, the second and fifth with dates reset.
    void countFollowsTheTicks_data() {
        QTest::addColumn<QString>("lastMobile"); // typed over the last row's mobile, or ""
        QTest::addColumn<bool>("again");         // a second press, answered by Enter
        QTest::addColumn<QStringList>("seen");   // each box and the count behind it
        QTest::addColumn<QString>("count");      // after the last press
        QTest::addColumn<int>("stored");
        const QString report =
            u"4건의 주소가 등록되었습니다. (3건의 날짜 오류 정보가 초기화되었습니다.) / count 2"_s;
        QTest::newRow("stored") << QString() << false << QStringList{report} << u"2"_s << 4;
        QTest::newRow("stored, then asked again")
            << QString() << true
            << QStringList{report,
                           u"선택한 2건은 이미 주소록에 등록한 주소입니다.\r다시 등록하시겠습니까? / count 2"_s}
            << u"2"_s << 4;
        QTest::newRow("a wrong mobile after the row without a name")
            << u"0101234567o"_s << false
            << QStringList{u"잘못된 핸드폰번호입니다. 핸드폰번호 수정후 입력하세요\r5번째 줄 핸드폰번호: "
                           "0101234567o / count 4"_s}
            << u"4"_s << 0;
    }
    void countFollowsTheTicks() {
        QFETCH(QString, lastMobile);
        QFETCH(bool, again);
        QFETCH(QStringList, seen);
        QFETCH(QString, count);
        QFETCH(int, stored);
        frmExcelAdd* w = Open();
        ClickLoad(w, u"import_rows.xls"_s);
        QCOMPARE(w->Text1->text(), u"5"_s);
        if (!lastMobile.isEmpty()) w->FG->SetTextMatrix(6, 2, lastMobile);
        // Each box, with the count the user sees behind it, answered by the
        // recorder.
        QStringList shown;
        MsgBoxPresenter recorder;
        recorder = SetMsgBoxPresenter([&](const MsgBoxRequest& request) {
            shown << request.text + u" / count "_s + w->Text1->text();
            return recorder(request);
        });
        m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        if (again) {
            m_boxes->expectKey(Qt::Key_Return);
            QTest::mouseClick(w->pctInput, Qt::LeftButton);
        }
        SetMsgBoxPresenter(recorder);
        QCOMPARE(shown, seen);
        QCOMPARE(w->Text1->text(), count);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), stored);
    }

    // A row counts as stored for the next question only once its transaction
    // is committed: a commit that fails (a deferred claim on a row that never
    // comes, checked when the transaction ends) leaves its rows unstored, and
    // the next press asks about the rows committed before it alone, if any.
    void failedCommitStoresNoMark_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("failing");      // the row whose contact spoils its transaction
        QTest::addColumn<QStringList>("next"); // the boxes of the next press
        QTest::addColumn<int>("stored");       // after the next press
        QTest::newRow("the only transaction")
            << 3 << 1 << QStringList{u"3건의 주소가 등록되었습니다."_s} << 3;
        const int rows = frmExcelAdd::kRowsPerTransaction + 50;
        QTest::newRow("the second of two")
            << rows << frmExcelAdd::kRowsPerTransaction + 20
            << QStringList{u"선택한 %1건 중 %2건은 이미 주소록에 등록한 주소입니다.\r%1건을 모두 등록하시겠습니까?"_s
                               .arg(rows)
                               .arg(frmExcelAdd::kRowsPerTransaction)}
            << frmExcelAdd::kRowsPerTransaction;
    }
    void failedCommitStoresNoMark() {
        QFETCH(int, rows);
        QFETCH(int, failing);
        QFETCH(QStringList, next);
        QFETCH(int, stored);
        QList<QStringList> sheetRows;
        for (int i = 0; i < rows; ++i)
            sheetRows << QStringList{u"사람"_s + QString::number(i), u"010%1"_s.arg(i, 8, 10, QChar(u'0'))};
        FakeSheet sheet(sheetRows);
        frmExcelAdd* w = Open();
        LoadFixture(w, u"many.xls"_s);
        for (const QString& sql :
             {u"PRAGMA foreign_keys = ON"_s, u"CREATE TABLE owner (id INTEGER PRIMARY KEY)"_s,
              u"CREATE TABLE claim (owner INTEGER REFERENCES owner(id) DEFERRABLE INITIALLY DEFERRED)"_s,
              u"CREATE TRIGGER spoil AFTER INSERT ON tblMyMdb WHEN NEW.Name = '사람%1' "
              "BEGIN INSERT INTO claim VALUES (1); END"_s.arg(failing)})
            Exec(sql);
        m_boxes->expect(MsgResult::OK);
        m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        const int committed =
            failing < frmExcelAdd::kRowsPerTransaction ? 0 : frmExcelAdd::kRowsPerTransaction;
        QCOMPARE(m_boxes->texts().size(), 2);
        QVERIFY2(m_boxes->texts()[0].contains(u"FOREIGN KEY"_s), qPrintable(m_boxes->texts()[0]));
        QCOMPARE(m_boxes->texts()[1], QString::number(committed) + u"건의 주소가 등록되었습니다."_s);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), committed);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblFieldValue"_s), committed);

        Exec(u"DROP TRIGGER spoil"_s);
        m_boxes->clear();
        if (next.size() == 1 && next.first().startsWith(u"선택한"_s))
            m_boxes->expectKey(Qt::Key_Return);
        else
            m_boxes->expect(MsgResult::OK);
        QTest::mouseClick(w->pctInput, Qt::LeftButton);
        QCOMPARE(m_boxes->texts(), next);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), stored);
    }

    // While a run goes on (events run between its transactions), a second
    // press starts nothing and the window cannot be closed.
    void secondPressDuringRun() {
        frmExcelAdd* w = Open();
        QList<QStringList> rows;
        const int n = frmExcelAdd::kRowsPerTransaction + 50;
        for (int i = 0; i < n; ++i)
            rows << QStringList{u"사람"_s + QString::number(i), u"010%1"_s.arg(i, 8, 10, QChar(u'0'))};
        FakeSheet sheet(rows);
        LoadFixture(w, u"many.xls"_s);
        bool ran = false;
        QTimer::singleShot(0, w, [&] {
            ran = true;
            QVERIFY(w->IsRegistering());
            QWidget* progress = FindForm(u"FrmSending"_s);
            QVERIFY(progress && progress->isVisible());
            QCOMPARE(progress->windowTitle(), u"엑셀 주소 등록중"_s);
            for (QWidget* c : QList<QWidget*>{w->pctInput, w->pctLoad, w->pctCancel, w->pctExit, w->FG,
                                              w->MainMenu, reinterpret_cast<QWidget*>(w->pctMenuBar)})
                QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
            w->pctInput_Release();
            QVERIFY(!UnloadForm(w));
            CloseAllForm(false);
            QVERIFY(IsFormLoaded(u"frmExcelAdd"_s));
        });
        m_boxes->expect(MsgResult::OK);
        w->pctInput_Release();
        QVERIFY(ran);
        QCOMPARE(m_boxes->texts(), QStringList{QString::number(n) + u"건의 주소가 등록되었습니다."_s});
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblMyMdb WHERE Layer = 0 AND pID = 3"_s), n);
        QCOMPARE(Count(u"SELECT COUNT(*) FROM tblFieldValue"_s), n);
        QVERIFY(w->pctInput->isEnabled());
    }

private:
    frmExcelAdd* Open() {
        m_form = Form<frmExcelAdd>();
        m_form->resize(1000, 700);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form)) qWarning("window not exposed");
        return m_form;
    }

    void LoadFixture(frmExcelAdd* w, const QString& name) {
        FileChoices files;
        files.next(Fixture(name));
        w->pctLoad_Release();
        QCOMPARE(files.asked, 1);
    }

    // Chooses the fixture Name with a click on the load button.
    void ClickLoad(frmExcelAdd* w, const QString& name) {
        FileChoices files;
        files.next(Fixture(name));
        QTest::mouseClick(w->pctLoad, Qt::LeftButton);
        QCOMPARE(files.asked, 1);
    }

    // Runs the steps of registeringAgainAsks (';' between two).
    void RunSteps(frmExcelAdd* w, const QString& steps) {
        // Text typed into cell (Row, Col) as a user types it, then Enter.
        auto type = [w](int row, int col, const QString& text) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            w->FG->setFocus();
            w->FG->SetRow(row);
            w->FG->SetCol(col);
            TypeAndEnter(text);
        };
        for (const QString& step : steps.split(u';')) {
            const QString verb = step.section(u' ', 0, 0);
            const QString arg = step.section(u' ', 1);
            if (verb == u"register"_s) {
                m_boxes->clear();
                m_boxes->expect(MsgResult::OK);
                QTest::mouseClick(w->pctInput, Qt::LeftButton);
                QCOMPARE(m_boxes->texts().size(), 1);
                QVERIFY2(m_boxes->texts().first().endsWith(u"건의 주소가 등록되었습니다."_s),
                         qPrintable(m_boxes->texts().first()));
            } else if (verb == u"tick"_s) {
                QTest::mouseClick(w->FG->viewport(), Qt::LeftButton, {}, CellCentre(w->FG, arg.toInt(), 0));
            } else if (verb == u"map"_s) {
                type(1, arg.section(u'=', 0, 0).toInt(), arg.section(u'=', 1));
                QCOMPARE(w->FieldColumnMap().value(arg.section(u'=', 1).toInt()),
                         arg.section(u'=', 0, 0).toInt());
            } else if (verb == u"unname"_s) {
                type(arg.toInt(), 1, u" "_s);
                QCOMPARE(w->FG->TextMatrix(arg.toInt(), 1), u" "_s);
            } else if (verb == u"folder"_s) {
                ChooseByClick(w, kEmpty);
                QTest::keyClick(w->TV, Qt::Key_Escape);
            } else if (verb == u"refused"_s) {
                m_boxes->expect(MsgResult::OK);
                ClickLoad(w, u"not_a_workbook.xls"_s);
                QCOMPARE(w->FG->Rows(), 5);
            } else if (verb == u"load"_s) {
                ClickLoad(w, arg);
            } else if (verb == u"cancel"_s) {
                QTest::mouseClick(w->pctCancel, Qt::LeftButton);
            } else {
                QFAIL(qPrintable(u"unknown step "_s + step));
            }
            if (QTest::currentTestFailed()) return;
        }
    }

    void ChooseByClick(frmExcelAdd* w, int folder) {
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTest::mouseClick(w->TV->viewport(), Qt::LeftButton, {}, NodeCentre(w->TV, folder));
        QCOMPARE(w->Txtpid->text(), QString::number(folder));
    }

    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    QPointer<frmExcelAdd> m_form;
};

QTEST_MAIN(TestFrmExcelAdd)
#include "tst_frmexceladd.moc"
