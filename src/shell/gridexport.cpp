#include "shell/gridexport.h"

#include "platform/filedialog.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/workbookwriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {
FileOpener& Opener() {
    static FileOpener opener;
    return opener;
}

bool OpenWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A caption without the blanks that pad it to its column on screen ("등급"
// and ten blanks, " 그   룹     "): the workbook's user filters and looks up a
// column by its caption. Blanks inside it ("이  름") stay.
QString Caption(const QString& text) {
    return text.trimmed();
}
} // namespace

FileOpener SetFileOpener(FileOpener opener) {
    FileOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

void GridToExcel(FlexGrid* grid) {
    if (!grid) return;
    const QString path =
        ChooseSaveFile(grid->window(), u"엑셀로 저장"_s, u"주소록.xlsx"_s, u"Excel 통합 문서 (*.xlsx)"_s);
    if (path.isEmpty()) return; // cancelled

    WorkbookWriter writer(path);
    bool ok = writer.addSheet(u"주소록"_s);
    if (ok) {
        // Column 0, the selection column, is left out. The caption row
        // loses its padding; the data cells go as they are stored.
        const int rows = grid->Rows();
        const int cols = grid->Cols();
        const int captions = grid->FixedRows();
        for (int r = 0; r < rows; ++r) {
            for (int c = 1; c < cols; ++c) {
                const QString text = grid->TextMatrix(r, c);
                writer.writeText(r, c - 1, r < captions ? Caption(text) : text);
            }
        }
    }
    ok = writer.close() && ok;
    if (!ok) {
        MsgPlain(u"정상적으로 수행할 수 없습니다."_s);
        return;
    }
    // Where it was written, every time: whether the desktop opens the file
    // cannot be known (a handler that starts may still fail on its own), and
    // without a program for it the user would be left without a word.
    MsgInfo(u"엑셀 파일을 저장했습니다."_s + u"\r\n"_s + QDir::toNativeSeparators(path));
    if (Opener())
        Opener()(path);
    else
        OpenWithDesktop(path);
}
