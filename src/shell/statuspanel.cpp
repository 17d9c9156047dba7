/*
 * Routes status-bar writes through one stored writer, dropping panel numbers outside 1 to 11
 * before the writer sees them.
 */
#include "shell/statuspanel.h"

namespace {

StatusPanelWriter& Writer() {
    static StatusPanelWriter writer;
    return writer;
}

} // namespace

void SetStatusPanel(int panel, const QString& text) {
    if (panel < 1 || panel > kStatusPanelCount) return;
    if (const StatusPanelWriter& writer = Writer()) writer(panel, text);
}

void SetStatusPanelWriter(StatusPanelWriter writer) {
    Writer() = std::move(writer);
}
