/*
 * Builds the initial-consonant index strip. IndexBar makes one IndexPicture per entry from
 * IndexCaptions, lays them out column by column and routes each picture's clicked signal to
 * pctHIndex_Click. That handler zeroes IdleCount, leaves only the clicked picture marked through
 * setSelected, then emits listRequested, so the window lists an entry after the marking has
 * changed. Each picture paints its own shaded face and, while its label is hidden, draws the
 * caption itself; Marked scans the pictures for the marked entry.
 */
#include "sms/IndexBar.h"

#include "server/globals.h"
#include "sms/PickerQueries.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

using namespace Qt::Literals::StringLiterals;

// Index is the entry's position, sent back unchanged in clicked; the label is a child widget and
// goes with the picture.
IndexPicture::IndexPicture(int index, const QString& caption, QWidget* parent)
    : QWidget(parent), m_index(index), m_label(new QLabel(caption, this)) {
    setObjectName(u"pctHIndex_%1"_s.arg(index));
    m_label->setObjectName(u"Lblitem_%1"_s.arg(index));
    m_label->setAlignment(Qt::AlignCenter);
    // The picture lies over its label: clicks reach the picture.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_label);
}

void IndexPicture::setSelected(bool selected) {
    // Unchanged state returns early, so selecting the already marked entry emits no
    // selectedChanged.
    if (m_selected == selected) return;
    m_selected = selected;
    // The cool face: highlighted colours on a sunken panel.
    QPalette labelColours = m_label->palette();
    // The label's text colour follows the picture's palette, so a marked label reads against the
    // highlight fill painted in paintEvent.
    labelColours.setColor(QPalette::WindowText, selected ? palette().color(QPalette::HighlightedText)
                                                         : palette().color(QPalette::WindowText));
    m_label->setPalette(labelColours);
    QFont font = m_label->font();
    font.setBold(selected);
    m_label->setFont(font);
    update();
    emit selectedChanged(selected);
}

QSize IndexPicture::sizeHint() const {
    const QFontMetrics metrics(font());
    // Every picture asks for the width of "기타" plus 16 pixels, whatever its own caption, so all
    // pictures share one preferred size.
    return QSize(metrics.horizontalAdvance(u"기타"_s) + 16, metrics.height() + 10);
}

QSize IndexPicture::minimumSizeHint() const {
    // The entry's text whole inside the shaded border.
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(u"기타"_s) + 4, metrics.height() + 4);
}

void IndexPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_selected ? palette().highlight() : palette().button());
    // Sunken while marked, raised otherwise, with a line width of 1.
    qDrawShadePanel(&painter, rect(), palette(), m_selected, 1);
    // With its label hidden the picture shows the entry's text itself.
    if (m_label->isHidden()) {
        QFont font = painter.font();
        font.setBold(m_selected);
        painter.setFont(font);
        painter.setPen(m_selected ? palette().color(QPalette::HighlightedText)
                                  : palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, m_label->text());
    }
}

void IndexPicture::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click; any other press clears it, so a right press followed by a
    // left release emits nothing.
    m_down = event->button() == Qt::LeftButton;
    event->accept();
}

void IndexPicture::mouseReleaseEvent(QMouseEvent* event) {
    // A click: pressed and released with the left button over the picture.
    const bool click =
        m_down && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so a later release without a fresh press is no click.
    m_down = false;
    event->accept();
    if (click) emit clicked(m_index);
}

IndexBar::IndexBar(int rows, bool labelsShown, QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QStringList captions = IndexCaptions();
    // A value of 0 or less becomes 1, which keeps the division and remainder below from dividing
    // by zero.
    rows = std::max(rows, 1);
    // captions.at(i) needs IndexCaptions to hold at least kIndexEntries captions.
    for (int i = 0; i < kIndexEntries; ++i) {
        auto* picture = new IndexPicture(i, captions.at(i), this);
        picture->label()->setVisible(labelsShown);
        // Column-major: with rows 8, entries 0 to 7 fill column 0 and 8 to 15 column 1; with rows
        // 1 every entry lands in row 0, one strip.
        layout->addWidget(picture, i % rows, i / rows);
        pctHIndex << picture;
        Lblitem << picture->label();
        connect(picture, &IndexPicture::clicked, this, &IndexBar::pctHIndex_Click);
    }
}

int IndexBar::Marked() const {
    // Returns the first marked picture's index; pctHIndex_Click leaves at most one marked.
    for (const IndexPicture* picture : pctHIndex)
        if (picture->isSelected()) return picture->index();
    return -1;
}

void IndexBar::pctHIndex_Click(int index) {
    IdleCount = 0;
    // Each picture is set, so the previous mark is cleared before listRequested fires and
    // listeners see the new marking.
    for (IndexPicture* picture : std::as_const(pctHIndex))
        picture->setSelected(picture->index() == index);
    emit listRequested(index);
}
