// What the pointer is over in the last frame: hovered hitboxes, paths and groups, and the cursor.
#include "ui/src/window.h"

#include <algorithm>

#include "ui/src/app.h"
#include "ui/src/kept_layout.h"

namespace ui {

Window::HoverState Window::hover_in(const Frame& frame) const {
  HoverState hover;
  for (size_t i = frame.hitboxes.size(); i-- > 0;) {
    const Hitbox& h = frame.hitboxes[i];
    if (!h.bounds.contains(mouse_position_)) continue;
    hover.hitboxes.push_back(HitboxId(i));
    if (h.occlude) break;
  }
  for (HitboxId id : hover.hitboxes) hover.paths.emplace(frame.path_of(frame.hitboxes[id]));
  for (auto& [name, ids] : frame.groups)
    for (HitboxId id : ids)
      if (std::find(hover.hitboxes.begin(), hover.hitboxes.end(), id) != hover.hitboxes.end()) {
        hover.groups.insert(name);
        break;
      }
  return hover;
}

void Window::recompute_hover() {
  HoverState hover = hover_in(frame_);
  hovered_ = std::move(hover.hitboxes);
  CursorStyle cursor = CursorStyle::Arrow;
  // The topmost hovered hitbox that asks for a cursor wins.
  for (auto it = frame_.cursors.rbegin(); it != frame_.cursors.rend(); ++it) {
    if (hitbox_hovered(it->first)) {
      cursor = it->second;
      break;
    }
  }
  if (cursor != cursor_) {
    cursor_ = cursor;
    platform_->set_cursor(cursor);
  }
  if (hover.paths != hovered_paths_ || hover.groups != hovered_groups_) {
    hovered_paths_ = std::move(hover.paths);
    hovered_groups_ = std::move(hover.groups);
    // The frame just built used the old hover state; draw again with the new one. Kept
    // elements know which hover states they read, so this leaves them kept.
    refresh_positions();
  }
}

// A frame laid out under the pointer differently from the last one (a scroll moved another
// element there) is painted with the new hover state when only paint styles follow that change,
// rather than drawn once with the old state and again with the new.
bool Window::settle_hover_before_paint() {
  HoverState hover = hover_in(next_);
  if (hover.paths == hovered_paths_ && hover.groups == hovered_groups_) return false;
  auto layout_follows = [](const StringSet& before, const StringSet& after,
                           const StringSet& depended) {
    for (const std::string& key : depended)
      if (before.contains(key) != after.contains(key)) return true;
    return false;
  };
  if (layout_follows(hovered_paths_, hover.paths, next_.layout_hover_paths) ||
      layout_follows(hovered_groups_, hover.groups, next_.layout_hover_groups))
    return false;
  hovered_paths_ = std::move(hover.paths);
  hovered_groups_ = std::move(hover.groups);
  return true;
}

bool Window::read_pointer(PointerRead kind, std::string_view key) const {
  const auto& set = kind == PointerRead::HoveredPath   ? hovered_paths_
                    : kind == PointerRead::PressedPath ? pressed_paths_
                                                       : hovered_groups_;
  const bool on = !set.empty() && set.contains(key);
  if (KeptLayoutReads* reads = KeptLayoutRecording::current())
    reads->checks.push_back(
        [kind, k = std::string(key), on](Window& w) { return w.read_pointer(kind, k) == on; });
  return on;
}

void Window::layout_depends_on_hovered_path(const std::string& path) {
  next_.layout_hover_paths.insert(path);
  if (KeptLayoutReads* reads = KeptLayoutRecording::current()) reads->hover_paths.push_back(path);
}

void Window::layout_depends_on_hovered_group(const std::string& group) {
  next_.layout_hover_groups.insert(group);
  if (KeptLayoutReads* reads = KeptLayoutRecording::current()) reads->hover_groups.push_back(group);
}

bool Window::hitbox_hovered(HitboxId id) const {
  return std::find(hovered_.begin(), hovered_.end(), id) != hovered_.end();
}

}  // namespace ui
