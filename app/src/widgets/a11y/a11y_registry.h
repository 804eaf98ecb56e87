#pragma once
// The keyboard-reachable controls of a window: each registers once per frame under its element
// id and a focus-order group; the registry keeps one focus handle per id across frames, builds
// the keyboard order, and gathers the accessibility nodes the controls lay out, publishing them
// as one list that other threads may read.
#include "ui/src/focus.h"
#include "ui/src/geometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {
class Window;
}  // namespace ui

namespace app {

// A node of the accessibility tree: the control's id, its accessible name, its role and where
// it was laid out in window coordinates.
struct A11yNode {
  std::string id;
  std::string label;
  std::string_view role;
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const A11yNode&, const A11yNode&) = default;
};

// Where a control lay in the last layout: in sight, or out of sight within a box that scrolls,
// which a move of the keyboard to it scrolls to bring it into view. `box` tells the outermost
// such box from the frame's others (0: none), `box_view` is the part of the window it shows.
struct A11yPlace {
  std::string id;
  ui::Bounds bounds;
  bool in_sight = true;
  std::uint32_t box = 0;
  ui::Bounds box_view;
};

// One stop of the keyboard's round.
struct FocusStop {
  std::string id;
  bool in_sight = true;
  std::uint32_t box = 0;
  friend bool operator==(const FocusStop&, const FocusStop&) = default;
};

struct FocusOrderEntry {
  std::uint64_t seq = 0;
  std::uint32_t group = 0;
  std::string id;
};

// The published node list: the one value another thread may read (lock, copy, unlock).
struct PublishedA11yNodes {
  std::mutex mutex;
  std::vector<A11yNode> nodes;  // guarded by mutex
};

struct A11yRegistry {
  // Nodes recorded since the publisher last took them; shared with the node elements, which
  // record after the render returned.
  std::shared_ptr<std::vector<A11yNode>> frame_nodes = std::make_shared<std::vector<A11yNode>>();
  std::shared_ptr<PublishedA11yNodes> published_nodes = std::make_shared<PublishedA11yNodes>();
  // Where the controls lay, recorded as the nodes are, and as the last layout left them.
  std::shared_ptr<std::vector<A11yPlace>> frame_places = std::make_shared<std::vector<A11yPlace>>();
  std::shared_ptr<std::vector<A11yPlace>> places = std::make_shared<std::vector<A11yPlace>>();
  // True while the person moves the focus with the keyboard: only then is the ring painted.
  std::shared_ptr<bool> focus_ring_visible = std::make_shared<bool>(false);
  // Each control's handle, with the frame that last put its id in the order.
  struct KeptHandle {
    ui::FocusHandle handle;
    std::uint64_t frame = 0;
  };
  std::unordered_map<std::string, KeptHandle> handles;
  std::vector<FocusOrderEntry> order;
  std::uint64_t frame = 0;  // counts the frames begun
  // The element of the uppermost modal panel the frame drew: the keyboard's moves stay inside.
  std::optional<ui::FocusHandle> modal;
  std::uint32_t modal_layer = 0;
};

// The control's kept focus handle (made at its first registration), its place appended to the
// frame's order.
ui::FocusHandle register_a11y_control(A11yRegistry& registry, std::string_view id,
                                      std::uint32_t group);
// For a control that owns its handle (a text field): kept under the id in place of any other.
void register_a11y_control_with_focus(A11yRegistry& registry, std::string_view id,
                                      std::uint32_t group, const ui::FocusHandle& handle);
void push_a11y_focus_order(A11yRegistry& registry, std::string_view id, std::uint32_t group);

// The frame's control ids in keyboard order: by group, then registration; each id once, at its
// first place.
std::vector<std::string> a11y_focus_order(const A11yRegistry& registry);
// The keyboard's round as the last layout placed the controls: those in sight, and those a
// scrolled box holds out of sight (a row past its list's edge), but none that a clip which does
// not scroll hides. Group by group, as the screen reads: top to bottom, left to right along a
// line, a scrolled box's controls together where the box lies, in the order its content reads.
std::vector<FocusStop> reachable_focus_stops(const A11yRegistry& registry);
// The same within the frame's modal panel, when it drew one: the controls drawn inside it.
std::vector<FocusStop> keyboard_focus_stops(const A11yRegistry& registry, const ui::Window& window);
// The stop after (or before) `current`, wrapping at both ends; the first (or last) when `current`
// is none or not listed; none when there are no stops. A move within a scrolled box goes to the
// next control in it, in sight or not; a move into a box from outside it lands on the first of
// its controls in sight in the direction of travel (the first of all when none is).
std::optional<std::string> next_focus_stop(const std::vector<FocusStop>& stops,
                                           const std::optional<std::string>& current, bool forward);
// A modal panel tracking `panel` is drawn on `layer`; one on a higher layer, or drawn later on
// the same, lies above it and takes its place. A panel that renders as a view of its own is drawn
// after the window's render, so its layer, not the moment it registers, tells where it lies.
void hold_keyboard_in(A11yRegistry& registry, const ui::FocusHandle& panel, std::uint32_t layer);
std::optional<std::string> a11y_control_id_for_focus(const A11yRegistry& registry,
                                                     ui::FocusId focus);

// Frame start: the last frame's registrations are taken, and every handle of an id not
// registered in it is released.
void begin_a11y_frame(A11yRegistry& registry);
// The control asked for by a focus move takes the window focus, when its handle is still kept.
void apply_pending_focus(A11yRegistry& registry, std::optional<std::string>& pending_focus,
                         ui::Window& window);

// What the publisher does after layout: the recorded nodes replace the published list when they
// differ from it.
void publish_recorded_nodes(std::vector<A11yNode>& recorded, PublishedA11yNodes& published);
std::vector<A11yNode> published_a11y_nodes(const A11yRegistry& registry);

}  // namespace app
