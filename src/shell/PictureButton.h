#pragma once
// A picture box used as a push button. It shows one of two faces, the
// normal and the pressed image, given by their numbers in the window's image
// list; the face is drawn as the caption on a raised (normal) or sunken
// (pressed) panel. A left press with no other button held shows the pressed
// face; the left release, wherever the pointer is by then, sets IdleCount to
// 0, shows the normal face and emits released(). Other buttons do nothing.

#include <QWidget>

class PictureButton : public QWidget {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    PictureButton(const QString& caption, int normalImage, int pressedImage, QWidget* parent = nullptr);

    void setImages(int normalImage, int pressedImage);
    // Caption and both images at once, the normal face shown: how a window
    // sets up a button its form placed.
    void setFaces(const QString& caption, int normalImage, int pressedImage);
    int normalImage() const { return m_normal; }
    int pressedImage() const { return m_pressed; }
    int image() const { return m_shown; } // the image shown now
    void showImage(int image);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Whether the release zeroes IdleCount (true unless the window's
    // description says otherwise).
    bool resetsIdle() const { return m_resetsIdle; }
    void setResetsIdle(bool reset) { m_resetsIdle = reset; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pressed();  // left press, pressed face shown
    void released(); // left release: idle reset and normal face done; the action

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    int m_normal = 1;
    int m_pressed = 2;
    int m_shown = 1;
    bool m_down = false;
    bool m_resetsIdle = true;
};
