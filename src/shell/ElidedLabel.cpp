/*
 * Paints the label's text cut to its contents width with a trailing ellipsis. Its size hints are
 * only one ellipsis wide, so layouts may shrink it freely. Trailing whitespace is dropped from
 * both the painted text and the tooltip, while text() keeps it.
 */
#include "shell/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace {

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // An ignored horizontal policy lets the layout give any width, so a long text never widens its
    // window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    setToolTip(WithoutTrailingBlanks(text));
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(WithoutTrailingBlanks(text()), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const {
    // The preferred size equals the minimum, so the label never asks a layout for its full text
    // width.
    return minimumSizeHint();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(u'…') + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
