#pragma once
// The selection of displayed text across many text elements. Elements do not survive a frame,
// so the selection and the geometry to hit-test it live here, keyed by element id: every
// selectable text records itself while it paints, and the next frame's highlighting reads the
// paint order of the frame before.
#include "app/src/text/shown_text.h"
#include "ui/src/geometry.h"
#include "ui/src/styled_text.h"
#include "ui/src/text_measurer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui {
class App;
class Window;
using HitboxId = uint32_t;
using FocusId = uint64_t;
}  // namespace ui

namespace app {

struct SelectionPoint {
  std::string id;
  std::size_t offset = 0;  // UTF-8 bytes into the region's text
  friend bool operator==(const SelectionPoint&, const SelectionPoint&) = default;
};

struct SelectableRegion {
  std::string id;
  std::shared_ptr<const std::string> text;
  ui::HitboxId hitbox = 0;
  ui::Bounds bounds;  // window pixels
  std::string_view group;
  std::shared_ptr<const ui::TextLayout> layout;
  // Where the text as drawn differs from the text itself (none: nowhere).
  std::shared_ptr<const ShownEdits> edits;
};

// A press on a link of a text, waiting for its release.
struct LinkPress {
  std::string id;
  std::size_t range = 0;
};

struct SelectionRegistry {
  std::optional<SelectionPoint> anchor;
  std::optional<SelectionPoint> head;
  std::vector<SelectableRegion> regions;               // painted since the frame began, in order
  std::unordered_map<std::string, std::size_t> order;  // paint order of the frame before
  bool selecting = false;
  std::optional<LinkPress> link_press;
  std::optional<ui::FocusId> focus;  // the focus the selection was made under (0: none)
};

using SelectionRange = std::pair<SelectionPoint, SelectionPoint>;

// The registry of the application's UI thread, made empty on first use.
SelectionRegistry& selection_registry(ui::App& app);

std::optional<SelectionRange> normalized_selection(const SelectionRegistry& registry);
bool has_text_selection(const SelectionRegistry& registry);
// Drops the selection (anchor, head and any drag under way).
void clear_selection(SelectionRegistry& registry);
// The part of a region's text the selection covers, or none.
std::optional<ui::ByteRange> covered_range(const SelectionRegistry& registry, std::string_view id,
                                           std::size_t text_length);
// The selected text, one piece per region joined by line feeds, each as its text itself holds it
// rather than as drawn.
std::string selected_text(const SelectionRegistry& registry);
// The word, white-space run or single character at byte `i` of `text`.
ui::ByteRange word_at(std::string_view text, std::size_t i);

// Called as the root view's render begins: the regions painted last frame become the paint
// order, and a focus that moved since the selection was made drops it.
void begin_selection_frame(ui::Window& window);

}  // namespace app
