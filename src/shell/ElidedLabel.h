#pragma once
// A one-line label that never asks for more width than its layout gives it:
// a text too long for it is shown cut with "…", and the whole text (without
// the blanks a stored title is padded with) is its tooltip. text() stays the
// text as set.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Sets the text and, from it, the tooltip.
    void setText(const QString& text);
    // What the label shows at its present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
