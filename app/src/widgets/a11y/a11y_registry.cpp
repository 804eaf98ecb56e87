#include "app/src/widgets/a11y/a11y_registry.h"

#include "ui/src/kept_layout.h"
#include "ui/src/window.h"

#include <algorithm>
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

std::vector<std::string> a11y_focus_order(const A11yRegistry& registry) {
  std::vector<const FocusOrderEntry*> sorted;
  sorted.reserve(registry.order.size());
  for (const FocusOrderEntry& e : registry.order) sorted.push_back(&e);
  std::ranges::stable_sort(sorted, [](const FocusOrderEntry* a, const FocusOrderEntry* b) {
    return a->group != b->group ? a->group < b->group : a->seq < b->seq;
  });
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> ids;
  ids.reserve(sorted.size());
  for (const FocusOrderEntry* e : sorted)
    if (seen.insert(e->id).second) ids.push_back(e->id);
  return ids;
}

std::vector<std::string> visible_focus_order(const A11yRegistry& registry) {
  std::unordered_set<std::string> seen;
  {
    std::lock_guard lock(registry.published_nodes->mutex);
    for (const A11yNode& node : registry.published_nodes->nodes) seen.insert(node.id);
  }
  std::vector<std::string> ids = a11y_focus_order(registry);
  std::erase_if(ids, [&](const std::string& id) { return !seen.contains(id); });
  return ids;
}

std::vector<std::string> keyboard_focus_order(const A11yRegistry& registry,
                                              const ui::Window& window) {
  std::vector<std::string> ids = visible_focus_order(registry);
  if (!registry.modal) return ids;
  const ui::FocusId panel = registry.modal->id();
  std::erase_if(ids, [&](const std::string& id) {
    const auto kept = registry.handles.find(id);
    return kept == registry.handles.end() ||
           !window.focus_ancestor_of(panel, kept->second.handle.id());
  });
  return ids;
}

void hold_keyboard_in(A11yRegistry& registry, const ui::FocusHandle& panel, std::uint32_t layer) {
  if (registry.modal && layer < registry.modal_layer) return;
  registry.modal = panel;
  registry.modal_layer = layer;
}

std::optional<std::string> next_focus_id(const std::vector<std::string>& ids,
                                         const std::optional<std::string>& current, bool forward) {
  const std::size_t n = ids.size();
  if (n == 0) return std::nullopt;
  const auto at = current ? std::ranges::find(ids, *current) : ids.end();
  if (at == ids.end()) return forward ? ids.front() : ids.back();
  const std::size_t k = static_cast<std::size_t>(at - ids.begin());
  return forward ? ids[(k + 1) % n] : ids[(k + n - 1) % n];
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

void publish_a11y_nodes(A11yRegistry& registry) {
  publish_recorded_nodes(*registry.frame_nodes, *registry.published_nodes);
}

std::vector<A11yNode> published_a11y_nodes(const A11yRegistry& registry) {
  std::lock_guard lock(registry.published_nodes->mutex);
  return registry.published_nodes->nodes;
}

}  // namespace app
