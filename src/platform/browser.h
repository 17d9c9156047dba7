#pragma once
// Outside web pages open in the user's own browser, one window per call.

#include <QUrl>

#include <functional>

// Opens url with the desktop's browser. False when the desktop refused it.
bool OpenInBrowser(const QUrl& url);

// Tests put a recorder in place of the desktop (the previous one is
// returned); an empty opener brings the desktop back.
using BrowserOpener = std::function<bool(const QUrl& url)>;
BrowserOpener SetBrowserOpener(BrowserOpener opener);
