#pragma once
// A vertically scrolling pane with a thin overlay thumb that can be dragged. Views rebuild their
// trees every frame, so the scroll position lives in a handle kept per element id for the life
// of the UI thread, and the wheel and the thumb work through window listeners that the box
// registers while it paints.
#include "ui/src/color.h"
#include "ui/src/div.h"
#include "ui/src/element.h"
#include "ui/src/geometry.h"
#include "ui/src/scroll.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class App;
}  // namespace ui

namespace app {

// The same handle for the same id in every frame, made on first use and never dropped.
ui::ScrollHandle scroll_handle_for(ui::App& app, std::string_view id);

// The thumb of a viewport `h` high that can scroll `m` further, at scroll offset `y`.
struct ThumbGeometry {
  float length = 0;
  float top = 0;
  friend bool operator==(const ThumbGeometry&, const ThumbGeometry&) = default;
};
std::optional<ThumbGeometry> thumb_geometry(float h, float m, float y);

// A thumb press begins a drag that pointer moves turn into scrolling until a release.
void begin_thumb_drag(ui::App& app, std::string id, float pointer_y, float offset_y);

// `content` is the caller's box with its id, maximum height and scrolling overflow; the box
// tracks the handle of `id`, and the thumb (id followed by "-thumb") takes `thumb_color`.
ui::AnyElement scroll_box(ui::App& app, std::string id, ui::Div content, ui::Rgba thumb_color);

}  // namespace app
