#pragma once
// Where a window that opens beside the main window is put. Every such window
// (dialogs, the progress window, the composers) is placed by this one
// procedure, so they all keep the main window's menu bar and toolbars in
// sight and stay on the screen.

class QWidget;

// Places a window of its current size (decorations included, where the
// window manager's are known) over MDImain, or over the primary screen when
// MDImain is not shown:
// - centred on the main window when that leaves the main window's bars (those
//   marked by KeepInSight) uncovered;
// - else moved down just below them, still centred across;
// - else beside the main window, on the side with more room;
// - else, the screen having no room for any of these, as low as the screen
//   allows, so that as much of the menu and toolbars stays visible.
// It is always inside the screen's available area; a window taller than the
// screen keeps its top edge (the title bar) on it.
void PlaceBesideMain(QWidget* window);

// Marks a bar inside the main window that windows placed beside it leave in
// sight while the bar is shown: the main window's menu bar and toolbar, and
// the picture toolbar its work windows repeat at the top of the work area.
// Other toolbars inside a work window (a print preview's) are not marked.
void KeepInSight(QWidget* bar);
