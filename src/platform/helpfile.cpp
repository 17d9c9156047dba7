/*
 * Locates the help file in a given folder and opens it through a process-wide opener kept in a
 * function-local static or, when that opener is empty, through the desktop's handler for local
 * files; ShowHelpFile adds a message only when the file exists but did not open.
 */
#include "platform/helpfile.h"

#include "platform/msgbox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

HelpFileOpener& Opener() {
    static HelpFileOpener opener;
    return opener;
}

} // namespace

QString HelpFilePath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kHelpFileName));
}

bool OpenHelpFile(const QString& folder) {
    const QString path = HelpFilePath(folder);
    if (!QFileInfo(path).isFile()) return false;
    if (const HelpFileOpener& opener = Opener()) return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShowHelpFile(const QString& folder) {
    if (OpenHelpFile(folder) || !QFileInfo(HelpFilePath(folder)).isFile()) return;
    MsgBox(QStringLiteral("도움말 파일을 열 수 없습니다.\r") + QDir::toNativeSeparators(HelpFilePath(folder)),
           MsgButtons::OKOnly, MsgIcon::Information, QStringLiteral("확인"));
}

HelpFileOpener SetHelpFileOpener(HelpFileOpener opener) {
    // The old opener is moved out before the new one goes in, so the caller gets it back to
    // restore later.
    HelpFileOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
