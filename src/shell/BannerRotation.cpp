/*
 * Keeps the login reply's banners and the position of the one on show, and moves through them on
 * each minute's tick: Tick checks the minute count against the current banner's ShowMin before it
 * changes position.
 */
#include "shell/BannerRotation.h"

using namespace Qt::Literals::StringLiterals;

QList<BannerInfo> gBanner;
int gBannerIdx = 1;

std::optional<QUrl> BannerUrl(const BannerInfo& banner) {
    qsizetype end = banner.URL.size();
    while (end > 0 && banner.URL.at(end - 1) == u' ')
        --end;
    const QUrl url(u"http://"_s + banner.URL.left(end), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return url;
}

std::optional<QUrl> BannerRotation::Tick() {
    const qsizetype count = gBanner.size();
    if (count == 0 || gBannerIdx < 1 || gBannerIdx > count) return std::nullopt;
    if (m_minutes < gBanner.at(gBannerIdx - 1).ShowMin) {
        ++m_minutes;
        return std::nullopt;
    }
    // Wraps after the last position: with three banners and gBannerIdx at 3, the next position is
    // 1.
    gBannerIdx = gBannerIdx >= count ? 1 : gBannerIdx + 1;
    m_minutes = 1;
    return BannerUrl(gBanner.at(gBannerIdx - 1));
}
