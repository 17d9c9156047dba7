/*
 * Fetches one address over HTTP and shows the reply in the text browser. Navigate records the
 * address, abandons any reply still running and starts a GET whose finished signal reaches Loaded.
 * Loaded ignores replies that are no longer m_pending. Otherwise it shows the error text, a
 * picture registered as a document resource under the address, or HTML decoded from code page 949
 * or UTF-8, with the address as the base URL. A process-wide flag set through SetFetching stops
 * requests while addresses are still recorded.
 */
#include "platform/webpane.h"

#include "platform/cp949.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

bool g_fetching = true;

// Korean pages of the period often come in code page 949 under one of its
// names; everything else is read as UTF-8.
QString DecodePage(const QByteArray& body, const QString& contentType) {
    const QString type = contentType.toLower();
    const QByteArray head = body.left(1024).toLower();
    // A charset name in the Content-Type header or in the first 1024 bytes, both lowercased,
    // selects code page 949. For example, the header "text/html; charset=EUC-KR" matches "euc-kr".
    for (const char* name : {"euc-kr", "cp949", "ks_c_5601", "x-windows-949"}) {
        if (type.contains(QLatin1StringView(name)) || head.contains(name)) return cp949::Decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace

WebPane::WebPane(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setReadOnly(true);
}

void WebPane::SetFetching(bool enabled) {
    g_fetching = enabled;
}

void WebPane::Navigate(const QUrl& url) {
    if (!url.isValid()) return;
    m_location = url;
    if (m_pending) {
        QNetworkReply* old = m_pending;
        // Cleared before abort because abort emits finished at once; Loaded then sees a reply that
        // is not m_pending and only schedules its deletion.
        m_pending = nullptr;
        old->abort();
        old->deleteLater();
    }
    if (!g_fetching) return;
    if (!m_network) m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_pending = m_network->get(request);
    QNetworkReply* reply = m_pending;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Loaded(reply); });
}

void WebPane::Loaded(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_pending) return; // abandoned for a newer address
    m_pending = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        // As a browser would: the page cannot be shown.
        setPlainText(reply->errorString());
        return;
    }
    const QByteArray body = reply->readAll();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (type.startsWith(u"image/"_s, Qt::CaseInsensitive)) {
        const QImage image = QImage::fromData(body);
        // Registering the picture under the address lets the img tag below resolve to it without a
        // second fetch.
        document()->addResource(QTextDocument::ImageResource, m_location, image);
        setHtml(u"<img src=\"%1\">"_s.arg(m_location.toString().toHtmlEscaped()));
        return;
    }
    // Relative links and pictures in the page resolve against the address asked for.
    document()->setBaseUrl(m_location);
    setHtml(DecodePage(body, type));
}
