#include "platform/helpfile.h"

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

bool OpenHelpFile(const QString& folder) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kHelpFileName));
    if (!QFileInfo(path).isFile()) return false;
    if (const HelpFileOpener& opener = Opener()) return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

HelpFileOpener SetHelpFileOpener(HelpFileOpener opener) {
    HelpFileOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
