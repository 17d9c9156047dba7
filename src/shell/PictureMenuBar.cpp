#include "shell/PictureMenuBar.h"

#include "platform/browser.h"
#include "server/globals.h"
#include "shell/MainMenuBar.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"
#include "shell/placement.h"
#include "shell/windowprocs.h"

#include <QHBoxLayout>
#include <QUrl>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The picture of each item: a glyph over the caption of the matching menu item.
struct ItemFace {
    const char16_t* glyph;
    const char16_t* caption;
};

constexpr ItemFace kFaces[PictureMenuBar::kItems] = {
    {u"⌂", u"처음화면"},  {u"✉", u"SMS전송"},   {u"▦", u"엑셀전송"},  {u"☰", u"전송내역 조회"},
    {u"✎", u"메일 발송"}, {u"✚", u"주소 등록"}, {u"⌕", u"주소 조회"}, {u"◎", u"홈페이지"},
    {u"?", u"도움말"},    {u"✖", u"종료"},
};

// The window an item opens, and whether the work windows close first.
struct ItemWindow {
    QString name;
    bool closeWork = false;
};

std::optional<ItemWindow> WindowOf(int index) {
    switch (index) {
    case 1:
        return ItemWindow{u"frmSMSSend"_s, false};
    case 2:
        return ItemWindow{u"frmExcelSend"_s, true};
    case 3:
        return ItemWindow{u"frmSearchSend"_s, true};
    case 5:
        return ItemWindow{RegistAddWindow(), true};
    case 6:
        return ItemWindow{u"frmSearchAdd"_s, true};
    default:
        return std::nullopt;
    }
}

} // namespace

QString HomePageAddress() {
    qsizetype end = gHomeURL.size();
    while (end > 0 && gHomeURL.at(end - 1) == u' ')
        --end;
    return u"http://"_s + gHomeURL.left(end);
}

PictureMenuBar::PictureMenuBar(QWidget* owner) : QWidget(owner) {
    setObjectName(u"PictureMenuBar"_s);
    // Ten pictures fit the width of the main window.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < kItems; ++i) {
        const ItemFace& face = kFaces[i];
        auto* item =
            new PictureButton(QString::fromUtf16(face.glyph) + u'\n' + QString::fromUtf16(face.caption),
                              2 * i + 1, 2 * i + 2, this);
        item->setObjectName(u"pctMenu_"_s + QString::number(i));
        item->setToolTip(QString::fromUtf16(face.caption));
        connect(item, &PictureButton::released, this, [this, i] { pctMenu_Release(i); });
        row->addWidget(item);
        m_items.append(item);
    }
    row->addStretch(1);
    // The pictures keep their height whatever room the window has.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // In the main window and repeated at the top of its work area: windows
    // that open beside the main window leave it in sight.
    KeepInSight(this);
    connect(WindowCatalogue::Instance(), &WindowCatalogue::changed, this, &PictureMenuBar::RefreshEnabled);
    RefreshEnabled();
}

PictureButton* PictureMenuBar::pctMenu(int index) const {
    return index >= 0 && index < kItems ? m_items.at(index) : nullptr;
}

void PictureMenuBar::pctMenu_Release(int index) {
    if (index < 0 || index >= kItems) return;
    // The button has already reset the idle counter and shown picture 2i + 1.
    if (const auto window = WindowOf(index)) {
        // A work window that stays (its save failed) stays in front.
        if (window->closeWork && !CloseAllForm(false)) return;
        ShowWindow(window->name);
        return;
    }
    switch (index) {
    case 0:
        CloseAllForm(false);
        break;
    case 4:
        RunOpenMailSend();
        break;
    case 7:
        ShowWebPage(QUrl(HomePageAddress()));
        break;
    case 8:
        ShowHelp();
        break;
    case 9:
        ExitFromMenu();
        break;
    default:
        break;
    }
}

void PictureMenuBar::RefreshEnabled() {
    for (int i = 0; i < kItems; ++i) {
        bool enabled = true;
        if (const auto window = WindowOf(i))
            enabled = IsWindowRegistered(window->name);
        else if (i == 4)
            enabled = HasOpenMailSend();
        m_items.at(i)->setEnabled(enabled);
    }
}

void PictureMenuBar::showEvent(QShowEvent* event) {
    RefreshEnabled();
    QWidget::showEvent(event);
}
