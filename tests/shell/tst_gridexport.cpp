// Grid export to a workbook, read back apart from the writer (workbookcells.h).

#include "msgboxrecorder.h"
#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "shell/gridexport.h"
#include "workbookcells.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The file choice answered with a path, and a desktop whose handler for the
// file starts (true) or does not (false); each opening notes how many boxes
// the user had seen by then.
struct Answers {
    QList<FileDialogRequest> requests;
    QStringList opened;
    QList<qsizetype> boxesBeforeOpening;
    explicit Answers(const QString& answer, bool handlerStarts = true,
                     const MsgBoxRecorder* boxes = nullptr) {
        SetFileDialogResponder([this, answer](const FileDialogRequest& r) {
            requests << r;
            return answer;
        });
        SetFileOpener([this, handlerStarts, boxes](const QString& path) {
            opened << path;
            boxesBeforeOpening << (boxes ? boxes->boxes().size() : -1);
            return handlerStarts;
        });
    }
    ~Answers() {
        SetFileDialogResponder(nullptr);
        SetFileOpener(nullptr);
    }
};

// Captions padded with blanks to their column's width (one before it too), as the search grid
// shows them; one stored value padded too.
void Fill(FlexGrid& grid) {
    grid.SetCols(5);
    grid.SetRows(1);
    grid.SetTextMatrix(0, 0, u"선택"_s);
    grid.SetTextMatrix(0, 1, u"이  름  "_s);
    grid.SetTextMatrix(0, 2, u"핸드폰     "_s);
    grid.SetTextMatrix(0, 3, u" 우편번호"_s);
    grid.SetTextMatrix(0, 4, u"등급          "_s);
    grid.AddItem(u"x\t홍길동\t01012345678\t007\t'따옴표' & <꺾쇠>"_s);
    grid.AddItem(u"x\t김철수  \t011-123-4567\t12.50\t"_s);
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT

private slots:
    void writesTextsFromA1() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"주소록.xlsx"_s);
        FlexGrid grid;
        Fill(grid);
        Answers answers(path);
        MsgBoxRecorder boxes;
        boxes.expect(MsgResult::OK); // where it was written
        GridToExcel(&grid);

        QCOMPARE(answers.requests.size(), 1);
        QCOMPARE(answers.requests.first().defaultName, u"주소록.xlsx"_s);
        QCOMPARE(answers.opened, QStringList{path});

        const QJsonObject book = ReadWorkbook(path);
        QCOMPARE(book.value("sheets"_L1).toArray(), QJsonArray{u"주소록"_s});
        const QJsonObject cells = book.value("cells"_L1).toObject();
        // The captions without their padding (the blanks inside kept), the
        // data cells as stored.
        const QList<QStringList> expected{
            {u"이  름"_s, u"핸드폰"_s, u"우편번호"_s, u"등급"_s},
            {u"홍길동"_s, u"01012345678"_s, u"007"_s, u"'따옴표' & <꺾쇠>"_s},
            {u"김철수  "_s, u"011-123-4567"_s, u"12.50"_s, QString()},
        };
        int written = 0;
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected[r].size(); ++c) {
                const QString ref = QChar(u'A' + c) + QString::number(r + 1);
                const QJsonArray cell = cells.value(ref).toArray();
                if (expected[r][c].isEmpty()) {
                    QVERIFY2(cell.isEmpty() || cell.at(1).toString().isEmpty(), qPrintable(ref));
                    continue;
                }
                QCOMPARE(cell.at(0).toString(), u"s"_s); // a text, never a number
                QCOMPARE(cell.at(1).toString(), expected[r][c]);
                ++written;
            }
        }
        QCOMPARE(cells.size(), written); // nothing beyond the 3 x 4 block (column 0 left out)
    }

    // The user is told where the file went before the desktop is asked to
    // open it, whether its handler then starts, fails to start, or starts
    // and fails on its own (which looks like a start).
    void toldWhereItWent_data() {
        QTest::addColumn<bool>("handlerStarts");
        QTest::newRow("handler starts") << true;
        QTest::newRow("no handler") << false;
    }
    void toldWhereItWent() {
        QFETCH(bool, handlerStarts);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"주소록.xlsx"_s);
        FlexGrid grid;
        Fill(grid);
        MsgBoxRecorder boxes;
        boxes.expect(MsgResult::OK);
        Answers answers(path, handlerStarts, &boxes);
        GridToExcel(&grid);
        QVERIFY(QFile::exists(path));
        QCOMPARE(boxes.boxes().size(), 1);
        const MsgBoxRequest& box = boxes.boxes().first();
        QCOMPARE(box.text, u"엑셀 파일을 저장했습니다.\r\n"_s + QDir::toNativeSeparators(path));
        QCOMPARE(box.icon, MsgIcon::Information);
        QCOMPARE(box.title, u"확인"_s);
        // Then, and once, the file is handed to the desktop.
        QCOMPARE(answers.opened, QStringList{path});
        QCOMPARE(answers.boxesBeforeOpening, QList<qsizetype>{1});
    }

    void cancelDoesNothing() {
        FlexGrid grid;
        Fill(grid);
        Answers answers{QString()};
        MsgBoxRecorder boxes;
        GridToExcel(&grid);
        QCOMPARE(answers.requests.size(), 1);
        QVERIFY(answers.opened.isEmpty());
        QVERIFY(boxes.boxes().isEmpty());
    }

    void unwritablePathTells() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"없는폴더/주소록.xlsx"_s);
        FlexGrid grid;
        Fill(grid);
        Answers answers(path);
        MsgBoxRecorder boxes;
        boxes.expect(MsgResult::OK);
        GridToExcel(&grid);
        QCOMPARE(boxes.boxes().size(), 1);
        const MsgBoxRequest& box = boxes.boxes().first();
        QCOMPARE(box.text, u"정상적으로 수행할 수 없습니다."_s);
        QCOMPARE(box.buttons, MsgButtons::OKOnly);
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.title, u"Tessaro"_s);
        QVERIFY(answers.opened.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
