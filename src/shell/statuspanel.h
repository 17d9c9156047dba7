#pragma once
// The status bar of the main window, reachable from code that has no window:
// the login reply writes the service kind and the idle minutes, the readers of
// the balance block write the balance. The main window serves the panels
// while it exists; without it a write does nothing.

#include <QString>

#include <functional>

// Panel numbers of the main window's status bar, 1 to 11.
inline constexpr int kStatusPanelCount = 11;

using StatusPanelWriter = std::function<void(int panel, const QString& text)>;

// Writes text into panel (1 to 11); other numbers, or no main window, do
// nothing.
void SetStatusPanel(int panel, const QString& text);

// The main window installs its writer when it loads and removes it (an empty
// writer) when it goes.
void SetStatusPanelWriter(StatusPanelWriter writer);
