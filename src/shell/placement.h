#pragma once
// Where a window that opens over the main window is put. Every such window
// (dialogs, the progress window, the mail composer) is placed by this one
// procedure, so they all keep the main window's menu bar and toolbars in
// sight and stay on the screen.

class QWidget;

// Places a window of its current size (decorations included, where the
// window manager's are known) over MDImain, or over the primary screen when
// MDImain is not shown:
// - centred on the main window when that leaves the main window's menu bar
//   and toolbars (those its work windows repeat included) uncovered;
// - else moved down just below them, still centred across;
// - else beside the main window, on the side with more room;
// - else, the screen having no room for any of these, as low as the screen
//   allows, so that as much of the menu and toolbars stays visible.
// It is always inside the screen's available area; a window taller than the
// screen keeps its top edge (the title bar) on it.
void CenterOverMain(QWidget* window);
