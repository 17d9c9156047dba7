#pragma once
// Outside web pages open in the user's own browser, one window per call.

#include <QString>
#include <QUrl>

#include <functional>

// The address as the desktop can open it: one that names no scheme
// ("localhost/member/regist.jsp") gets "http://" in front, since the desktop
// opens no address without one.
QUrl WebAddress(const QString& address);

// Opens url with the desktop's browser. False when the desktop refused it.
bool OpenInBrowser(const QUrl& url);

// Opens url as OpenInBrowser does; when the desktop cannot open it, says so
// with the address ("웹 브라우저를 열 수 없습니다.", information icon, title
// "확인"), since nothing else would tell the user. False in that case.
bool ShowWebPage(const QUrl& url);

// Tests put a recorder in place of the desktop (the previous one is
// returned); an empty opener brings the desktop back.
using BrowserOpener = std::function<bool(const QUrl& url)>;
BrowserOpener SetBrowserOpener(BrowserOpener opener);
