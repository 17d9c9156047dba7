#pragma once
// Where a window that opens beside the main window is put. Every such window
// (dialogs, the progress window, the composers) is placed by this one
// procedure, so they all keep the main window's menu bar and toolbars in
// sight, fit the screen and stay on it.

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
// It is always inside the screen's available area. A window larger than the
// area (frame included) is first made the largest size that fits, as far as
// its least size allows (its layout squeezes the controls), and a window
// narrower than its title needs is widened to show it; one that still
// cannot fit keeps its top-left corner (the title bar) on the screen.
// From then on the window stays inside: whenever it grows or is shown again
// it moves back inside the area, and shrinks where it is larger.
void PlaceBesideMain(QWidget* window);

// Marks a bar inside the main window that windows placed beside it leave in
// sight while the bar is shown: the main window's menu bar and toolbar, and
// the picture toolbar its work windows repeat at the top of the work area.
// Other toolbars inside a work window (a print preview's) are not marked.
void KeepInSight(QWidget* bar);
