#include "app/src/widgets/a11y/a11y_registry.h"

#include "ui/src/kept_layout.h"
#include "ui/src/window.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace app {

ui::FocusHandle register_a11y_control(A11yRegistry& registry, std::string_view id,
                                      std::uint32_t group) {
  auto [it, added] = registry.handles.try_emplace(std::string(id));
  if (added) it->second.handle = ui::FocusHandle::create();
  push_a11y_focus_order(registry, id, group);
  return it->second.handle;
}

void register_a11y_control_with_focus(A11yRegistry& registry, std::string_view id,
                                      std::uint32_t group, const ui::FocusHandle& handle) {
  registry.handles.insert_or_assign(std::string(id), A11yRegistry::KeptHandle{handle});
  push_a11y_focus_order(registry, id, group);
}

namespace {

// The id's handle, if it has one, stays for the next frame.
void keep_handle(A11yRegistry& registry, const std::string& id) {
  if (registry.handles.empty()) return;
  const auto kept = registry.handles.find(id);
  if (kept != registry.handles.end()) kept->second.frame = registry.frame;
}

}  // namespace

void push_a11y_focus_order(A11yRegistry& registry, std::string_view id, std::uint32_t group) {
  registry.order.push_back(FocusOrderEntry{registry.order.size(), group, std::string(id)});
  keep_handle(registry, registry.order.back().id);
  // A control a list shows without rendering it again keeps its place and its handle.
  ui::repeat_while_kept([&registry, id = std::string(id), group](ui::Window&) {
    registry.order.push_back(FocusOrderEntry{registry.order.size(), group, id});
    keep_handle(registry, id);
  });
}

namespace {

// The frame's registrations by group, then registration; each id once, at its first place.
std::vector<const FocusOrderEntry*> entries_in_order(const A11yRegistry& registry) {
  std::vector<const FocusOrderEntry*> sorted;
  sorted.reserve(registry.order.size());
  for (const FocusOrderEntry& e : registry.order) sorted.push_back(&e);
  std::ranges::stable_sort(sorted, [](const FocusOrderEntry* a, const FocusOrderEntry* b) {
    return a->group != b->group ? a->group < b->group : a->seq < b->seq;
  });
  std::unordered_set<std::string_view> seen;
  std::erase_if(sorted, [&](const FocusOrderEntry* e) { return !seen.insert(e->id).second; });
  return sorted;
}

}  // namespace

std::vector<std::string> a11y_focus_order(const A11yRegistry& registry) {
  std::vector<std::string> ids;
  for (const FocusOrderEntry* e : entries_in_order(registry)) ids.push_back(e->id);
  return ids;
}

namespace {

// Whether two rectangles stand on one line: the middle of each lies within the other's height.
bool one_line(const ui::Bounds& a, const ui::Bounds& b) {
  const ui::Pixels ma = a.center().y, mb = b.center().y;
  return ma >= b.top() && ma <= b.bottom() && mb >= a.top() && mb <= a.bottom();
}

// Reading order, stable for what stands at one place: by top, then the items of a line (those
// on one line with its first) left to right.
template <class T, class Rect>
void sort_as_read(std::vector<T>& items, Rect rect) {
  std::ranges::stable_sort(items, [&](const T& a, const T& b) {
    const ui::Bounds ra = rect(a), rb = rect(b);
    return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
  });
  for (auto start = items.begin(); start != items.end();) {
    auto end = std::next(start);
    while (end != items.end() && one_line(rect(*start), rect(*end))) ++end;
    std::stable_sort(start, end,
                     [&](const T& a, const T& b) { return rect(a).left() < rect(b).left(); });
    start = end;
  }
}

// The stops of one group: each scrolled box a block where it lies on the screen, each other
// control a block of its own; the blocks as read, and a box's controls as its content reads.
void append_group(std::vector<const A11yPlace*>& group, std::vector<FocusStop>& out) {
  struct Block {
    ui::Bounds rect;
    std::vector<const A11yPlace*> places;
  };
  std::vector<Block> blocks;
  for (const A11yPlace* place : group) {
    if (place->box != 0) {
      const auto kept = std::ranges::find_if(blocks, [&](const Block& b) {
        return !b.places.empty() && b.places.front()->box == place->box;
      });
      if (kept != blocks.end()) {
        kept->places.push_back(place);
        continue;
      }
    }
    blocks.push_back(Block{place->box != 0 ? place->box_view : place->bounds, {place}});
  }
  sort_as_read(blocks, [](const Block& b) { return b.rect; });
  for (Block& block : blocks) {
    sort_as_read(block.places, [](const A11yPlace* p) { return p->bounds; });
    for (const A11yPlace* p : block.places) out.push_back(FocusStop{p->id, p->in_sight, p->box});
  }
  group.clear();
}

}  // namespace

std::vector<FocusStop> reachable_focus_stops(const A11yRegistry& registry) {
  std::unordered_map<std::string_view, const A11yPlace*> placed;
  for (const A11yPlace& place : *registry.places) placed.try_emplace(place.id, &place);
  std::vector<FocusStop> stops;
  std::vector<const A11yPlace*> group;
  std::uint32_t group_number = 0;
  for (const FocusOrderEntry* e : entries_in_order(registry)) {
    const auto place = placed.find(e->id);
    if (place == placed.end()) continue;
    if (!group.empty() && e->group != group_number) append_group(group, stops);
    group_number = e->group;
    group.push_back(place->second);
  }
  append_group(group, stops);
  return stops;
}

std::vector<FocusStop> keyboard_focus_stops(const A11yRegistry& registry,
                                            const ui::Window& window) {
  std::vector<FocusStop> stops = reachable_focus_stops(registry);
  if (!registry.modal) return stops;
  const ui::FocusId panel = registry.modal->id();
  std::erase_if(stops, [&](const FocusStop& stop) {
    const auto kept = registry.handles.find(stop.id);
    return kept == registry.handles.end() ||
           !window.focus_ancestor_of(panel, kept->second.handle.id());
  });
  return stops;
}

std::optional<std::string> next_focus_stop(const std::vector<FocusStop>& stops,
                                           const std::optional<std::string>& current,
                                           bool forward) {
  const std::size_t n = stops.size();
  if (n == 0) return std::nullopt;
  const auto at = current ? std::ranges::find(stops, *current, &FocusStop::id) : stops.end();
  const bool listed = at != stops.end();
  const std::size_t k = listed ? static_cast<std::size_t>(at - stops.begin()) : 0;
  auto step = [&](std::size_t i) { return forward ? (i + 1) % n : (i + n - 1) % n; };
  const std::size_t next = listed ? step(k) : forward ? 0 : n - 1;
  const FocusStop& to = stops[next];
  if (to.in_sight || (listed && to.box == stops[k].box)) return to.id;
  // Into a scrolled box from outside it: what the person scrolled to comes first.
  std::size_t i = next;
  for (std::size_t walked = 0; walked < n && stops[i].box == to.box; ++walked, i = step(i))
    if (stops[i].in_sight) return stops[i].id;
  return to.id;
}

void hold_keyboard_in(A11yRegistry& registry, const ui::FocusHandle& panel, std::uint32_t layer) {
  if (registry.modal && layer < registry.modal_layer) return;
  registry.modal = panel;
  registry.modal_layer = layer;
}

std::optional<std::string> a11y_control_id_for_focus(const A11yRegistry& registry,
                                                     ui::FocusId focus) {
  for (const auto& [id, kept] : registry.handles)
    if (kept.handle.id() == focus) return id;
  return std::nullopt;
}

void begin_a11y_frame(A11yRegistry& registry) {
  // A handle whose id the last frame did not put in the order is let go.
  std::erase_if(registry.handles,
                [&](const auto& kept) { return kept.second.frame != registry.frame; });
  ++registry.frame;
  // The order keeps its room for this frame's registrations.
  registry.order.clear();
  registry.modal.reset();
  registry.modal_layer = 0;
}

void apply_pending_focus(A11yRegistry& registry, std::optional<std::string>& pending_focus,
                         ui::Window& window) {
  const std::optional<std::string> id = std::exchange(pending_focus, std::nullopt);
  if (!id) return;
  const auto kept = registry.handles.find(*id);
  if (kept == registry.handles.end()) return;
  if (!kept->second.handle.is_focused(window)) kept->second.handle.focus(window);
}

void publish_recorded_nodes(std::vector<A11yNode>& recorded, PublishedA11yNodes& published) {
  {
    std::lock_guard lock(published.mutex);
    if (recorded != published.nodes) std::swap(recorded, published.nodes);
  }
  // Emptied either way, keeping its room for the next frame's nodes.
  recorded.clear();
}

std::vector<A11yNode> published_a11y_nodes(const A11yRegistry& registry) {
  std::lock_guard lock(registry.published_nodes->mutex);
  return registry.published_nodes->nodes;
}

}  // namespace app
