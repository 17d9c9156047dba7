#pragma once
// A pane that shows one web address: a light text browser fed over HTTP. It
// runs no scripts (it has no script engine) and keeps the last address it was
// asked for; what it shows is the page's HTML or a picture.

#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class WebPane : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebPane(QWidget* parent = nullptr);

    // Shows url: fetched in the background, shown when it arrives; an earlier
    // fetch still running is abandoned. An invalid url is not asked for.
    void Navigate(const QUrl& url);
    // The address last asked for (empty before the first).
    QUrl LocationURL() const { return m_location; }

    // Whether panes fetch anything; tests switch it off so that nothing goes
    // out on the network (the address is still kept).
    static void SetFetching(bool enabled);

private:
    void Loaded(QNetworkReply* reply);

    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_pending = nullptr;
    QUrl m_location;
};
