#pragma once
// The command palette drawn over the whole window: a dimmed backdrop, the card with the search
// field and the close button, the rows grouped as actions and sessions, and the key hints.
#include "app/src/model/palette_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct KeyCapLook;
struct Root;

// None unless the palette is open and has its search field.
std::optional<ui::AnyElement> render_palette(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                             const ViewColors& colors);
// A footer hint: the label, then the key cap of the glyph.
ui::AnyElement footer_hint(std::string label, std::string glyph, const KeyCapLook& cap);
// Group headers are drawn only when sessions and actions form at most two runs.
bool palette_headers_shown(const std::vector<PaletteItem>& items);

}  // namespace app
