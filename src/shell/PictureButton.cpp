#include "shell/PictureButton.h"

#include "server/globals.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {}

PictureButton::PictureButton(const QString& caption, int normalImage, int pressedImage, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_normal(normalImage), m_pressed(pressedImage),
      m_shown(normalImage) {}

void PictureButton::setFaces(const QString& caption, int normalImage, int pressedImage) {
    setCaption(caption);
    setImages(normalImage, pressedImage);
    showImage(normalImage);
}

void PictureButton::setImages(int normalImage, int pressedImage) {
    m_normal = normalImage;
    m_pressed = pressedImage;
    showImage(m_down ? m_pressed : m_normal);
}

void PictureButton::showImage(int image) {
    if (m_shown == image) return;
    m_shown = image;
    update();
}

void PictureButton::setCaption(const QString& caption) {
    m_caption = caption;
    updateGeometry();
    update();
}

QSize PictureButton::sizeHint() const {
    // A caption may have more than one line (the toolbar's glyph above its
    // caption).
    const QSize text = QFontMetrics(font()).size(0, m_caption);
    return QSize(text.width() + 24, text.height() + 12);
}

QSize PictureButton::minimumSizeHint() const {
    // The caption whole inside the face's shaded border.
    const QSize text = QFontMetrics(font()).size(0, m_caption);
    return QSize(text.width() + 8, text.height() + 4);
}

void PictureButton::paintEvent(QPaintEvent*) {
    // The face of the image shown: a sunken panel for the pressed image, a
    // raised one for any other.
    const bool sunken = m_shown == m_pressed && m_pressed != m_normal;
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    qDrawShadePanel(&painter, rect(), palette(), sunken, 2);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().translated(sunken ? 1 : 0, sunken ? 1 : 0), Qt::AlignCenter, m_caption);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    // Only the left button alone presses the button.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
        event->accept();
        return;
    }
    m_down = true;
    showImage(m_pressed);
    event->accept();
    emit pressed();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release of the left button alone; it reaches this widget wherever
    // the pointer is, as the press grabbed the mouse.
    // A press that did not show the pressed face (another button was held)
    // has no release either.
    if (event->button() != Qt::LeftButton) return;
    const bool wasDown = m_down;
    m_down = false;
    if (!wasDown || event->buttons() != Qt::NoButton) return;
    if (m_resetsIdle) IdleCount = 0;
    showImage(m_normal);
    emit released();
}
