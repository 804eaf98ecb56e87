#pragma once
// The browser pane beside the transcript: the active session's tabs, the history buttons and
// the address field, the page (or its fetched text, or the start page).
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_browser_pane(Root& root, const ViewColors& colors, ui::Window& window,
                                   ui::Context<Root>& cx);
// Something of the root view covers the panes (an overlay, the palette, the chapter list): the
// page is hidden meanwhile.
bool browser_page_covered(const Root& root);
// The frame's part outside the pane: the current page is hidden while the pane is not shown.
void hide_browser_page_unless_shown(Root& root);
// What the region "browser-pane" is labelled.
std::string browser_pane_label(const Root& root);
// "375 × 812", and " · 86%" after it while the page is shown smaller.
std::string viewport_note_text(double width, double height, std::optional<double> zoom);

}  // namespace app
