#include "ui/src/text_recent_layouts.h"

namespace ui {

RecentTextLayouts::RecentTextLayouts(size_t max_layouts, size_t max_bytes)
    : max_layouts_(max_layouts), max_bytes_(max_bytes) {}

std::shared_ptr<const TextLayout> RecentTextLayouts::find(std::string_view key) {
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->layout;
}

void RecentTextLayouts::keep(std::string key, std::shared_ptr<const TextLayout> layout) {
  if (const auto found = by_key_.find(key); found != by_key_.end()) {
    found->second->layout = std::move(layout);
    order_.splice(order_.begin(), order_, found->second);
    return;
  }
  if (key.size() > max_bytes_ || max_layouts_ == 0) return;
  bytes_ += key.size();
  order_.push_front({std::move(key), std::move(layout)});
  by_key_.emplace(order_.front().key, order_.begin());
  while (by_key_.size() > max_layouts_ || bytes_ > max_bytes_) {
    const Entry& last = order_.back();
    bytes_ -= last.key.size();
    by_key_.erase(last.key);
    order_.pop_back();
  }
}

}  // namespace ui
