// What the pointer is over in the last frame: hovered hitboxes, paths and groups, and the cursor.
#include "ui/src/window.h"

#include <algorithm>

#include "ui/src/app.h"

namespace ui {

void Window::recompute_hover() {
  hovered_.clear();
  for (size_t i = frame_.hitboxes.size(); i-- > 0;) {
    const Hitbox& h = frame_.hitboxes[i];
    if (!h.bounds.contains(mouse_position_)) continue;
    hovered_.push_back(HitboxId(i));
    if (h.occlude) break;
  }
  std::unordered_set<std::string> paths, groups;
  for (HitboxId id : hovered_) paths.insert(frame_.hitboxes[id].path);
  for (auto& [name, ids] : frame_.groups)
    for (HitboxId id : ids)
      if (hitbox_hovered(id)) groups.insert(name);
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
  if (paths != hovered_paths_ || groups != hovered_groups_) {
    hovered_paths_ = std::move(paths);
    hovered_groups_ = std::move(groups);
    // The frame just built used the old hover state; draw again with the new one.
    refresh();
  }
}

bool Window::hitbox_hovered(HitboxId id) const {
  return std::find(hovered_.begin(), hovered_.end(), id) != hovered_.end();
}

}  // namespace ui
