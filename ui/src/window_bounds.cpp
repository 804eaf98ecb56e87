#include "ui/src/window_bounds.h"

namespace ui {

void FrameBounds::record(const PathKey& key, const Bounds& bounds) {
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key.text), Entry{}).first;
  Entry& e = it->second;
  if (e.frame == frame_) return;
  e = Entry{bounds, frame_};
  ++recorded_;
}

std::optional<Bounds> FrameBounds::find(std::string_view key) const {
  auto it = entries_.find(path_key(key));
  if (it == entries_.end() || it->second.frame != frame_) return std::nullopt;
  return it->second.bounds;
}

std::unordered_map<std::string, Bounds> FrameBounds::all() const {
  std::unordered_map<std::string, Bounds> out;
  for (const auto& [key, e] : entries_)
    if (e.frame == frame_) out.emplace(key, e.bounds);
  return out;
}

void FrameBounds::clear() {
  if (recorded_ == 0) return;  // every entry is of an earlier frame already
  // Entries of elements gone for good are let go once they outnumber the ones still shown.
  if (entries_.size() > 2 * recorded_ + 64)
    std::erase_if(entries_, [this](const auto& kept) { return kept.second.frame != frame_; });
  ++frame_;
  recorded_ = 0;
}

}  // namespace ui
