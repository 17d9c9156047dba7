/*
 * Draws the program's badge with QPainter at any pixel size and gathers five drawn sizes into one
 * icon, so Qt can pick a drawn picture near the size asked for.
 */
#include "shell/programicon.h"

#include <QPainter>

using namespace Qt::Literals::StringLiterals;

QPixmap ProgramPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x00, 0x5A, 0x97));
    painter.setPen(Qt::NoPen);
    const double margin = size / 32.0;
    painter.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // The letter is five eighths of the side, for example 10 pixels at size 16; the floor of 1
    // keeps tiny sizes valid.
    font.setPixelSize(std::max(1, size * 5 / 8));
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, u"T"_s);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(ProgramPicture(size));
    return icon;
}
