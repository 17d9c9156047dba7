#include "platform/browser.h"

#include <QDesktopServices>

namespace {

BrowserOpener& Opener() {
    static BrowserOpener opener;
    return opener;
}

} // namespace

QUrl WebAddress(const QString& address) {
    if (address.contains(u"://")) return QUrl(address);
    return QUrl(QStringLiteral("http://") + address);
}

bool OpenInBrowser(const QUrl& url) {
    if (const BrowserOpener& opener = Opener()) return opener(url);
    return QDesktopServices::openUrl(url);
}

BrowserOpener SetBrowserOpener(BrowserOpener opener) {
    BrowserOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
