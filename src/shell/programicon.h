#pragma once
// The program's own picture, drawn rather than loaded: a white letter on a
// round blue badge. It is the tray icon, the picture of status-bar panel 2
// and the icon of every window (so no toolkit logo stands in for it).

#include <QIcon>
#include <QPixmap>

// The badge drawn size x size pixels.
QPixmap ProgramPicture(int size);

// The badge at the sizes title bars, menus and task bars ask for.
QIcon ProgramIcon();
