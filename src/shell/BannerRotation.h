#pragma once
// The rotating web banner of the main window's start pane. The login reply
// fills gBanner and sets gBannerIdx to 1, then shows the first banner; from
// then on each minute's tick may move to the next banner.

#include "server/replies.h" // BannerInfo: the login reply's banner record

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The banners of the login reply, position 1 at gBanner[0].
extern QList<BannerInfo> gBanner;
// Position (1-based) of the banner on show.
extern int gBannerIdx;

// "http://" followed by the banner's URL without its trailing blanks, as a
// URL; nullopt when that makes no valid address with a host.
std::optional<QUrl> BannerUrl(const BannerInfo& banner);

// The minute counter of the rotation and its tick. The counter starts at 0
// while the first banner shows, so the first banner stays ShowMin + 1
// minutes and every later one ShowMin minutes.
class BannerRotation {
public:
    int MinuteCount() const { return m_minutes; }

    // One minute has passed. Counts the minute while the banner on show has
    // time left; otherwise moves gBannerIdx to the next position (after the
    // last, back to 1), restarts the count at 1 and answers the address of the
    // new banner (nullopt when it makes no valid address). With no banner, or
    // gBannerIdx outside the list, nothing changes.
    std::optional<QUrl> Tick();

private:
    int m_minutes = 0;
};
