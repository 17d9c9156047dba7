/*
 * Opens web pages through the desktop unless a test has put its own opener in place; that opener
 * lives in one function-local static that SetBrowserOpener swaps.
 */
#include "platform/browser.h"

#include "platform/msgbox.h"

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

bool ShowWebPage(const QUrl& url) {
    if (OpenInBrowser(url)) return true;
    MsgBox(QStringLiteral("웹 브라우저를 열 수 없습니다.\r") + url.toString(), MsgButtons::OKOnly,
           MsgIcon::Information, QStringLiteral("확인"));
    return false;
}

BrowserOpener SetBrowserOpener(BrowserOpener opener) {
    BrowserOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
